#include "gui/windows/frmGenerateDataProgress.h"

#include "ui_frmGenerateDataProgress.h"

#include "generator/project/zFWProject.h"
#include "gui/framework/zApplication.h"
#include "gui/framework/zDialogs.h"
#include "gui/framework/zGraphicUtils.h"
#include "gui/framework/zQtText.h"
#include "gui/framework/zServices.h"
#include "gui/framework/zSlotGuard.h"
#include "platform/rtl/rtlFiles.h"

#include <QCloseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

namespace fw {

namespace {

QPointer<TFormGenerateDataProgress> gActiveRun;

} // namespace

TFormGenerateDataProgress::TFormGenerateDataProgress(QWidget* owner, int mode, TFWProject* project)
    : QDialog(owner), ui_(std::make_unique<Ui::FormGenerateDataProgress>()), project_(project),
      run_(std::make_unique<TGenerationProgress>(*project, mode)) {
    ui_->setupUi(this);
    // the lines the run repeats stand once with their count, and the view keeps the last lines
    ui_->reMessages->setMaximumBlockCount(MaxViewLines);
    // a fixed border without border icons
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    TVORNamedObjectsList tables;
    project_->GetGenerationOrder(tables);
    ui_->lOverall->setText(OverallText(tables.Count()));
    // the texts that come later keep their line from the start
    for (QLabel* label : {ui_->lTotal, ui_->lEstimatedTimeRemaining, ui_->lTable, ui_->lTableTotal})
        label->setMinimumHeight(label->fontMetrics().height());
    trailing_ = new QTimer(this);
    trailing_->setSingleShot(true);
    trailing_->setInterval(int(2 * TGenerationProgress::ChangeInterval));
    connect(trailing_, &QTimer::timeout, this, [this] {
        if (run_->Running()) ShowChanges();
    });
    connect(run_.get(), &TGenerationProgress::Changed, this, [this] {
        ShowChanges();
        // what the run reports in the pause after a change shows a moment later
        trailing_->start();
    });
    connect(run_.get(), &TGenerationProgress::Finished, this, Guard([this] { RunFinished(); }));
    connect(ui_->bCancel, &QPushButton::clicked, this, Guard([this] { bCancelClick(); }));
    connect(ui_->bSave, &QPushButton::clicked, this, Guard([this] { bSaveClick(); }));
}

TFormGenerateDataProgress::~TFormGenerateDataProgress() = default;

QLabel* TFormGenerateDataProgress::lOverall() const {
    return ui_->lOverall;
}
QLabel* TFormGenerateDataProgress::lEstimatedTimeRemaining() const {
    return ui_->lEstimatedTimeRemaining;
}
QLabel* TFormGenerateDataProgress::lTotal() const {
    return ui_->lTotal;
}
QLabel* TFormGenerateDataProgress::lTable() const {
    return ui_->lTable;
}
QLabel* TFormGenerateDataProgress::lTableTotal() const {
    return ui_->lTableTotal;
}
QProgressBar* TFormGenerateDataProgress::gaugeOverall() const {
    return ui_->gaugeOverall;
}
QProgressBar* TFormGenerateDataProgress::gaugeitem() const {
    return ui_->gaugeitem;
}
QPlainTextEdit* TFormGenerateDataProgress::reMessages() const {
    return ui_->reMessages;
}
QPushButton* TFormGenerateDataProgress::bSave() const {
    return ui_->bSave;
}
QPushButton* TFormGenerateDataProgress::bCancel() const {
    return ui_->bCancel;
}

TFormGenerateDataProgress* TFormGenerateDataProgress::ActiveRun() {
    return gActiveRun.data();
}

QStringList TFormGenerateDataProgress::LogLines() const {
    return ui_->reMessages->toPlainText().split(QLatin1Char('\n'));
}

void TFormGenerateDataProgress::LogLine(const QString& text) {
    run_->AddLine(text);
    ShowChanges();
}

void TFormGenerateDataProgress::ShowLogLines(const std::vector<TLogViewLine>& lines) {
    if (lines.empty()) return;
    QPlainTextEdit* view = ui_->reMessages;
    for (const TLogViewLine& line : lines) {
        if (line.Group == shownGroup_) {
            // the line shown last came again: it shows its new count
            QTextCursor cursor(view->document()->lastBlock());
            cursor.movePosition(QTextCursor::StartOfBlock);
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            cursor.insertText(LogViewText(line));
        } else {
            view->appendPlainText(LogViewText(line));
        }
        shownGroup_ = line.Group;
    }
    QScrollBar* bar = view->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void TFormGenerateDataProgress::showEvent(QShowEvent* event) {
    if (!started_) {
        // centred on the main window
        if (QWidget* main = MainForm(); main && main != this) {
            const QRect m = main->frameGeometry();
            move(m.left() + (m.width() - width()) / 2, m.top() + (m.height() - height()) / 2);
        }
        FitWindowToScreen(this);
    }
    QDialog::showEvent(event);
    if (!started_) {
        started_ = true;
        // the run starts once the window is on screen
        QMetaObject::invokeMethod(this, Guard([this] { StartRun(); }), Qt::QueuedConnection);
    }
}

void TFormGenerateDataProgress::StartRun() {
    ui_->gaugeOverall->setValue(0);
    ui_->gaugeitem->setValue(0);
    ui_->bSave->setEnabled(false);
    for (const QString& line : run_->StartLines())
        run_->AddLine(line);
    ShowChanges();
    gActiveRun = this;
    run_->Start();
}

void TFormGenerateDataProgress::ShowChanges() {
    const TGenerationView view = run_->Take();
    ShowLogLines(view.NewLines);
    if (!view.TableText.isEmpty()) ui_->lTable->setText(view.TableText);
    ui_->gaugeitem->setValue(view.TablePercent);
    ui_->gaugeOverall->setValue(view.OverallPercent);
    ui_->lTableTotal->setText(TableTotalText(view.TableRows, view.Failures));
    if (!view.TableText.isEmpty()) ui_->lTotal->setText(TotalText(view.RunRows));
    // no time is left to tell once the run is stopped, at its end or over
    if (!run_->Running() || run_->StopRequested() || view.OverallPercent >= 100)
        ui_->lEstimatedTimeRemaining->clear();
    else if (view.HasEstimate)
        ui_->lEstimatedTimeRemaining->setText(TimeLeftText(view.EstimateMilliseconds));
}

void TFormGenerateDataProgress::RunFinished() {
    trailing_->stop();
    ShowChanges();
    if (gActiveRun == this) gActiveRun = nullptr;
    ui_->bCancel->setText(QStringLiteral("Close"));
    ui_->bSave->setEnabled(true);
    if (run_->Failure() || closeWhenDone_) {
        // the exception passes on to the caller of the window
        done(mrCancel);
        if (closeWhenDone_ && MainForm())
            QMetaObject::invokeMethod(
                MainForm(),
                [] {
                    if (MainForm()) MainForm()->close();
                },
                Qt::QueuedConnection);
        return;
    }
    if (!run_->Completed()) return; // stopped: the log holds the reason
    LogLine(QStringLiteral("Finished data generation without user interruption."));
    if (run_->Mode() == 1) {
        ShowInfo(QStringLiteral("Finished"));
    } else if (run_->MultipleFiles()) {
        ShowInfo(QStringLiteral("You can find the generated SQL files in the following directory: ") +
                 QStr(run_->SQLDirectory()));
    } else if (AskYesNo(QStringLiteral("Finished. Would you like to open the generated SQL file now?"))) {
        ShellOpen(QStr(ExtractFilePath(run_->SQLFile())), QStr(ExtractFileName(run_->SQLFile())));
    }
}

void TFormGenerateDataProgress::bCancelClick() {
    if (ui_->bCancel->text().compare(QStringLiteral("Cancel"), Qt::CaseInsensitive) != 0) {
        done(mrCancel);
        return;
    }
    if (!run_->Running() || run_->StopRequested()) return;
    // the run logs the stop where it stops, below the rows it worked on until then
    run_->Stop();
    ShowChanges();
}

void TFormGenerateDataProgress::StopAndClose() {
    closeWhenDone_ = true;
    bCancelClick();
}

void TFormGenerateDataProgress::bSaveClick() {
    TFileDialogRequest request;
    request.Filter = QStringLiteral("Text file (*.txt)|*.txt|All files (*.*)|*.*");
    request.DefaultExt = QStringLiteral("txt");
    if (Services().SaveFileDialog(request) && !request.FileName.isEmpty() &&
        ConfirmOverwriteFile(request.FileName))
        run_->SaveLog(AnsiStr(request.FileName));
    done(mrCancel);
}

void TFormGenerateDataProgress::reject() {
    // Esc is the Cancel button: it stops the run, and closes the window only afterwards
    RunGuarded([this] { bCancelClick(); });
}

void TFormGenerateDataProgress::closeEvent(QCloseEvent* event) {
    // the window closes only once its run has ended
    if (run_->Running()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool ShowGenerateDataProgress(int mode, TFWProject* project) {
    TFormGenerateDataProgress form(MainForm(), mode, project);
    const int result = form.exec();
    if (std::exception_ptr failure = form.Run().Failure()) std::rethrow_exception(failure);
    return result == mrOk;
}

bool CloseQueryDuringGeneration() {
    TFormGenerateDataProgress* form = TFormGenerateDataProgress::ActiveRun();
    if (!form) return true;
    if (AskYesNo(QStringLiteral("Test data is being generated. Stop generating and close the program?")))
        form->StopAndClose();
    return false;
}

} // namespace fw
