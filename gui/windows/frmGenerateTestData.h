// "Generate test data": a full run or a test run of 50, 10 or 1 percent of the rows, and whether the
// pre- and post-generation scripts are left out of a test run. The OK button reads "Go".
#pragma once

#include "gui/framework/frmSTD.h"

#include <memory>

class QCheckBox;
class QRadioButton;

namespace Ui {
class FormGenerateTestDataContent;
}

namespace fw {

class TFWProject;

class TFormGenerateTestData : public TFormSTD {
    Q_OBJECT
public:
    // Sets the project's RowsPercentage to 100 and RunScripts on at once.
    TFormGenerateTestData(QWidget* owner, TFWProject* project);
    ~TFormGenerateTestData() override;

    QRadioButton* ch1() const;
    QRadioButton* ch2() const;
    QRadioButton* ch3() const;
    QRadioButton* ch4() const;
    QCheckBox* chScripts() const;

    // The check box shows only when the project has a pre- or post-generation script.
    void LoadControls() override;
    // RowsPercentage by the chosen run; RunScripts the opposite of the check box when it shows.
    void ApplyChanges() override;

private:
    void RunChosen();
    std::unique_ptr<Ui::FormGenerateTestDataContent> content_;
    TFWProject* project_;
};

// Shows the dialog over the main window; true when the user chose "Go".
bool ShowGenerateTestData(TFWProject* project);

} // namespace fw
