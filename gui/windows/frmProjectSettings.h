// "Project settings": the project's defaults, date and time formats, transaction size, trigger
// switch and time-out in a settings inspector, and the pre- and post-generation scripts. OK checks
// the numbers and stores every setting; Cancel stores nothing.
#pragma once

#include "gui/framework/frmSTD.h"

#include <memory>

namespace Ui {
class FormProjectSettingsContent;
}

namespace fw {

class TCodePanel;
class TVORSettingsList;
class TVORSettingsListInspector;

// Checks the numbers of the project settings in the dialog's order (time-out, NULL fill factor, rows
// to generate, records per transaction) and raises the first refusal. A value must be a whole number
// in its range, typed with blanks around it or not; each accepted value is put back as that number.
void CheckProjectSettingValues(TVORSettingsList& values);

class TFormProjectSettings : public TFormSTD {
    Q_OBJECT
public:
    TFormProjectSettings(QWidget* owner, TVORSettingsList* settings);
    ~TFormProjectSettings() override;

    TVORSettingsListInspector* Inspector() const;
    TCodePanel* PreScript() const;
    TCodePanel* PostScript() const;

    void LoadControls() override;
    void ApplyChanges() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void FitInspectorWidth();
    std::unique_ptr<Ui::FormProjectSettingsContent> content_;
    TVORSettingsList* settings_;
};

// Edits the settings in the dialog over the main window; true when it closed with OK.
bool EditProjectSettings(TVORSettingsList* settings);

} // namespace fw
