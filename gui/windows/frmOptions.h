// "Application settings": the predefined expressions (the user's own copy of the list, kept in the
// per-user folder) and the data directory.
#pragma once

#include "gui/framework/frmSTD.h"

#include <memory>

class QPlainTextEdit;
class QTabWidget;

namespace Ui {
class FormOptionsContent;
}

namespace fw {

class TVORLabeledDirectoryPicker;

class TFormOptions : public TFormSTD {
    Q_OBJECT
public:
    explicit TFormOptions(QWidget* owner);
    ~TFormOptions() override;

    QTabWidget* PageControl() const;
    QPlainTextEdit* memPredefinedExpressions() const;
    TVORLabeledDirectoryPicker* eDataDirectory() const;

    void LoadControls() override;
    // Refuses an empty folder, and one that does not exist unless the user has it made; otherwise
    // DataDirectory becomes the folder with a trailing "/" and
    // the expressions are saved as the user's copy (a failure to write raises; DataDirectory has
    // then already changed).
    void ApplyChanges() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    std::unique_ptr<Ui::FormOptionsContent> content_;
};

// Edits the application settings over the main window; true when the dialog closed with OK.
bool EditApplicationSettings();

} // namespace fw
