#include "gui/windows/frmOptions.h"

#include "ui_frmOptions.h"

#include "generator/zFWGlobals.h"
#include "gui/controls/vorlentctrls.h"
#include "gui/framework/zApplication.h"
#include "gui/framework/zDialogs.h"
#include "gui/framework/zQtText.h"
#include "gui/framework/zServices.h"
#include "gui/windows/zWindowLayout.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

#include <QEvent>
#include <QLayout>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <stdexcept>

namespace fw {

TFormOptions::TFormOptions(QWidget* owner)
    : TFormSTD(owner), content_(std::make_unique<Ui::FormOptionsContent>()) {
    setObjectName(QStringLiteral("FormOptions"));
    setWindowTitle(QStringLiteral("Application settings"));
    SetSizeable(false);
    auto* content = new QWidget(Panel1());
    content_->setupUi(content);
    Panel1()->layout()->addWidget(content);
    FitLabeledRow(content_->eDataDirectory, content_->layoutDataDirectory);
    resize(500, 400);
}

TFormOptions::~TFormOptions() = default;

QTabWidget* TFormOptions::PageControl() const {
    return content_->PageControl;
}
QPlainTextEdit* TFormOptions::memPredefinedExpressions() const {
    return content_->memPredefinedExpressions;
}
TVORLabeledDirectoryPicker* TFormOptions::eDataDirectory() const {
    return content_->eDataDirectory;
}

void TFormOptions::changeEvent(QEvent* event) {
    TFormSTD::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FitLabeledRow(content_->eDataDirectory, content_->layoutDataDirectory);
}

void TFormOptions::LoadControls() {
    QStringList lines;
    for (const std::string& line : LoadPredefinedExpressions())
        lines << QStr(line);
    content_->memPredefinedExpressions->setPlainText(lines.join(QLatin1Char('\n')));
    content_->eDataDirectory->setText(QStr(DataDirectory));
    content_->PageControl->setCurrentIndex(0);
}

void TFormOptions::ApplyChanges() {
    const std::string folder = AnsiStr(content_->eDataDirectory->text());
    if (Trim(folder).empty()) throw std::runtime_error("Data directory may not be empty.");
    // A folder that does not exist would empty the library of every open project: it is made on
    // the user's word, or refused.
    if (!ConfirmCreateDirectory(content_->eDataDirectory->text()) || !DirectoryExists(folder))
        throw std::runtime_error("Data directory \"" + folder + "\" does not exist.");
    DataDirectory = IncludeTrailingPathDelimiter(folder);
    std::vector<std::string> lines;
    for (const QString& line : content_->memPredefinedExpressions->toPlainText().split(QLatin1Char('\n')))
        lines.push_back(AnsiStr(line));
    SavePredefinedExpressions(lines);
}

bool EditApplicationSettings() {
    TFormOptions form(MainForm());
    return form.exec() == mrOk;
}

} // namespace fw
