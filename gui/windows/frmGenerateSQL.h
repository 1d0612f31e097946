// "Generate SQL": the generated INSERT statements go into one file or into one file per table in a
// folder.
#pragma once

#include "gui/framework/frmSTD.h"

#include <memory>
#include <string>

class QRadioButton;

namespace Ui {
class FormGenerateSQLContent;
}

namespace fw {

class TVORLabeledDirectoryPicker;
class TVORLabeledFilePicker;

class TFormGenerateSQL : public TFormSTD {
    Q_OBJECT
public:
    explicit TFormGenerateSQL(QWidget* owner);
    ~TFormGenerateSQL() override;

    QRadioButton* rbSingleFile() const;
    QRadioButton* rbMultipleFiles() const;
    TVORLabeledFilePicker* eFile() const;
    TVORLabeledDirectoryPicker* eDirectory() const;

    // The dialog always opens with the single file chosen.
    void LoadControls() override;
    // Refuses, with the dialog still open, a single file whose name is empty, names a folder or
    // lies in a folder that does not exist ("Invalid file name."), a single file that is a file of
    // the project's database (OutputIsDatabaseFileMessage), and an empty folder for one file per
    // table ("Invalid directory name.").
    void ApplyChanges() override;

    // Where the project's database lies (ProjectDatabaseLocation); empty for none.
    std::string DatabaseLocation;

protected:
    void changeEvent(QEvent* event) override;

private:
    // Room for the pickers' captions and buttons in the current font.
    void FitPickerRows();
    void OptionChosen();
    std::unique_ptr<Ui::FormGenerateSQLContent> content_;
};

// Runs "Generate SQL" over the main window, its pickers starting with the file and the folder, for
// a project whose database lies at the location (ProjectDatabaseLocation). On OK true, with
// singleFile and either the file or the folder from the dialog (the other as it came); on Cancel
// false, nothing changed.
bool SelectSQLOutput(bool& singleFile, QString& fileName, QString& folder,
                     const std::string& databaseLocation = std::string());

} // namespace fw
