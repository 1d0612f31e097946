// The progress window of a generation run: it starts the run once it is on screen, shows the
// progress of the run and of the current table, the estimate of the time left and the log, stops
// the run on Cancel (or Esc), and afterwards offers Close and "Save log...". While it shows, no
// other window of the program takes input.
#pragma once

#include "gui/windows/zGenerationProgress.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace Ui {
class FormGenerateDataProgress;
}

namespace fw {

class TFWProject;

class TFormGenerateDataProgress : public QDialog {
    Q_OBJECT
public:
    // mode 1 inserts into the database, 2 writes SQL (the file or folder of the project's settings).
    TFormGenerateDataProgress(QWidget* owner, int mode, TFWProject* project);
    ~TFormGenerateDataProgress() override;

    TGenerationProgress& Run() { return *run_; }
    QLabel* lOverall() const;
    QLabel* lEstimatedTimeRemaining() const;
    QLabel* lTotal() const;
    QLabel* lTable() const;
    QLabel* lTableTotal() const;
    QProgressBar* gaugeOverall() const;
    QProgressBar* gaugeitem() const;
    QPlainTextEdit* reMessages() const;
    QPushButton* bSave() const;
    QPushButton* bCancel() const;

    // The log view's lines (the whole log goes to "Save log...").
    QStringList LogLines() const;
    // A line of the window's own, after what the run reported so far.
    void LogLine(const QString& text);

    // The lines the log view keeps at most (the last ones).
    static constexpr int MaxViewLines = 2000;

    // Cancel while the run lasts, Close afterwards.
    void bCancelClick();
    // Saves the log to a chosen file (asking before overwriting one), then closes the window.
    void bSaveClick();
    // Stops the run as Cancel does and closes the window once the run has ended.
    void StopAndClose();

    // The progress window whose run is going on; null when none.
    static TFormGenerateDataProgress* ActiveRun();

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void StartRun();
    void ShowChanges();
    void ShowLogLines(const std::vector<TLogViewLine>& lines);
    void RunFinished();

    std::unique_ptr<Ui::FormGenerateDataProgress> ui_;
    TFWProject* project_;
    std::unique_ptr<TGenerationProgress> run_;
    QTimer* trailing_;
    bool started_ = false;
    bool closeWhenDone_ = false;
    // the group of the line the view shows last
    uint64_t shownGroup_ = 0;
};

// Shows the progress window modally over the main window and runs the project in the mode. An
// exception that ended the run passes on once the window has closed. True only when the window
// closed with OK, which none of its buttons gives.
bool ShowGenerateDataProgress(int mode, TFWProject* project);

// For the main window's close: true when no run is going on. Otherwise asks whether to stop the
// run; on Yes the run is stopped through its stop flag and the main window is closed once the run
// has ended. False means: do not close now.
bool CloseQueryDuringGeneration();

} // namespace fw
