#include "gui/windows/frmProjectSettings.h"

#include "ui_frmProjectSettings.h"

#include "core/text/zSettingsList.h"
#include "core/text/zStringUtils.h"
#include "gui/controls/zCodePanel.h"
#include "gui/controls/zSettingsListInspector.h"
#include "gui/framework/zApplication.h"
#include "gui/framework/zQtText.h"
#include "gui/framework/zServices.h"
#include "platform/rtl/rtlStrings.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QTabWidget>

#include <algorithm>
#include <stdexcept>

namespace fw {

namespace {

struct TNumberRule {
    const char* Key;
    const char* Required;
    int Least, Most;
    const char* OutOfRange;
};

// The checks in the order OK runs them.
const TNumberRule NumberRules[] = {
    {"TIMEOUTSECONDS", "Time out after X seconds is required.", 1, INT32_MAX,
     "Time out after X seconds must be 1 or more than 1."},
    {"NULLFILLFACTOR", "Default NULL fill factor is required.", 0, 100,
     "Default NULL fill factor must be a value between 0 and 100."},
    {"ROWSTOGENERATE", "Default number of rows to generate is required.", 1, INT32_MAX,
     "Default number of rows to generate must be 1 or more than 1."},
    {"RECORDSPERTRANSACTION", "Records per transaction is required.", 0, INT32_MAX,
     "Records per transaction must be greater than 0."},
};

std::string JoinedNames(void (*add)(TStringList&)) {
    TStringList names;
    add(names);
    std::string joined;
    for (int i = 0; i < names.Count(); ++i)
        joined += (i ? "," : "") + names[i];
    return joined;
}

} // namespace

void CheckProjectSettingValues(TVORSettingsList& values) {
    for (const TNumberRule& rule : NumberRules) {
        const std::string text = Trim(values.GetValue(rule.Key));
        if (text.empty()) throw std::runtime_error(rule.Required);
        int value = 0;
        if (!TryStrToInt(text, value) || value < rule.Least || value > rule.Most)
            throw std::runtime_error(rule.OutOfRange);
        values.SetValue(rule.Key, IntToStr(value));
    }
}

TFormProjectSettings::TFormProjectSettings(QWidget* owner, TVORSettingsList* settings)
    : TFormSTD(owner), content_(std::make_unique<Ui::FormProjectSettingsContent>()), settings_(settings) {
    setObjectName(QStringLiteral("FormProjectSettings"));
    setWindowTitle(QStringLiteral("Project settings"));
    SetSizeable(false);
    auto* content = new QWidget(Panel1());
    content_->setupUi(content);
    Panel1()->layout()->addWidget(content);
    content_->Inspector->CheckBoxes = true;
    content_->Inspector->SetSplitter(280);
    FitInspectorWidth();
    resize(560, 480);
}

// The inspector is wide enough for its longest caption and a value beside it, in its font.
void TFormProjectSettings::FitInspectorWidth() {
    TVORSettingsListInspector* inspector = content_->Inspector;
    const QFontMetrics metrics(inspector->font());
    const int captions = std::max(
        280, metrics.horizontalAdvance(QStringLiteral("Records per transaction (0 for auto-commit)")) +
                 2 * inspector->indentation() + 16);
    inspector->setMinimumWidth(captions + metrics.horizontalAdvance(QStringLiteral("DD-MMM-YYYY")) + 48);
}

void TFormProjectSettings::changeEvent(QEvent* event) {
    TFormSTD::changeEvent(event);
    if (event->type() == QEvent::FontChange) FitInspectorWidth();
}

TFormProjectSettings::~TFormProjectSettings() = default;

TVORSettingsListInspector* TFormProjectSettings::Inspector() const {
    return content_->Inspector;
}
TCodePanel* TFormProjectSettings::PreScript() const {
    return content_->cpPreScript;
}
TCodePanel* TFormProjectSettings::PostScript() const {
    return content_->cpPostScript;
}

void TFormProjectSettings::LoadControls() {
    content_->PageControl->setCurrentWidget(content_->tsGeneral);
    TVORSettingsListInspector* inspector = content_->Inspector;
    inspector->Clear();
    auto add = [&](const char* caption, const char* key, uint8_t buttonStyle, uint8_t editStyle,
                   const std::string& items = std::string()) {
        inspector->AddSetting(QStr(caption), QStr(key), bkNone, QStr(items), buttonStyle, editStyle,
                              key[0] ? QStr(settings_->GetValue(key)) : QString());
    };
    add("Defaults", "", bsNone, esNone);
    add("Default NULL fill factor", "NULLFILLFACTOR", bsUpDown, esText);
    add("Default number of rows to generate", "ROWSTOGENERATE", bsNone, esText);
    add("Date & time formats", "", bsNone, esNone);
    add("Date format", "DATEFORMAT", bsPickList, esText, JoinedNames(AddDateFormats));
    add("Time format", "TIMEFORMAT", bsPickList, esText, JoinedNames(AddTimeFormats));
    add("Data generation", "", bsNone, esNone);
    add("Records per transaction (0 for auto-commit)", "RECORDSPERTRANSACTION", bsUpDown, esText);
    add("Disable triggers", "DISABLETRIGGERS", bsNone, esCheckBox);
    add("Time out after X seconds", "TIMEOUTSECONDS", bsUpDown, esText);
    inspector->Rebuild();
    content_->cpPreScript->SetText(QStr(settings_->GetValue("PREGENERATIONSCRIPT")));
    content_->cpPostScript->SetText(QStr(settings_->GetValue("POSTGENERATIONSCRIPT")));
}

void TFormProjectSettings::ApplyChanges() {
    TVORSettingsList values;
    for (const TSettingRow& row : content_->Inspector->Rows())
        if (!row.Key.isEmpty())
            values.SetValue(AnsiStr(row.Key), AnsiStr(content_->Inspector->GetSettingValue(row.Key)));
    CheckProjectSettingValues(values);
    for (const TSettingRow& row : content_->Inspector->Rows())
        if (!row.Key.isEmpty()) settings_->SetValue(AnsiStr(row.Key), values.GetValue(AnsiStr(row.Key)));
    settings_->SetValue("PREGENERATIONSCRIPT", AnsiStr(content_->cpPreScript->GetText()));
    settings_->SetValue("POSTGENERATIONSCRIPT", AnsiStr(content_->cpPostScript->GetText()));
}

bool EditProjectSettings(TVORSettingsList* settings) {
    TFormProjectSettings form(MainForm(), settings);
    return form.exec() == mrOk;
}

} // namespace fw
