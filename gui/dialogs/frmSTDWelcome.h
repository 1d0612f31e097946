// The welcome dialog: a new project, a recent file or the open dialog, when the program starts
// without a document.
#pragma once

#include "gui/framework/frmSTDDialog.h"

#include <QStringList>

#include <memory>

class QListWidget;
class QRadioButton;

namespace Ui {
class FormSTDWelcomeContent;
}

namespace fw {

class TVORMRU;

// The choices of the welcome dialog.
enum TWelcomeChoice { wcNothing = 0, wcNewProject = 1, wcRecentFile = 2, wcOpenDialog = 3 };

// The choice for the dialog's state: nothing when not left with OK; a new project when that is
// checked; the open dialog for item 0 ("More files..."); else the recent file at the selected item
// less 1. A selection outside the list (none at all included) is nothing chosen.
int WelcomeChoice(bool ok, bool newChecked, int selected, const QStringList& files, QString& fileName);

class TFormSTDWelcome : public TFormSTDDialog {
    Q_OBJECT
public:
    explicit TFormSTDWelcome(QWidget* owner = nullptr);
    ~TFormSTDWelcome() override;

    QRadioButton* rbNew() const;
    QRadioButton* rbSavedWork() const;
    QListWidget* lbFiles() const;
    void SetInfo(const QString& text);
    // The recent files (full paths), shown shortened after "More files...", item 0 selected.
    void SetFiles(const QStringList& files);
    const QStringList& Files() const { return files_; }

    void LoadControls() override;
    void rbNewClick();
    void rbSavedWorkClick();
    void lbFilesDblClick();

private:
    void UpdateListEnabled();
    std::unique_ptr<Ui::FormSTDWelcomeContent> content_;
    QStringList files_;
};

// Shows the welcome dialog; the choice, with fileName set for a recent file.
int ShowWelcome(const QString& infoText, const QString& newCaption, const TVORMRU* recentFiles,
                QString& fileName);

} // namespace fw
