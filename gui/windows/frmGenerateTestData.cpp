#include "gui/windows/frmGenerateTestData.h"

#include "ui_frmGenerateTestData.h"

#include "core/text/zStringUtils.h"
#include "generator/project/zFWProject.h"
#include "gui/framework/zApplication.h"
#include "gui/framework/zServices.h"
#include "platform/rtl/rtlStrings.h"

#include <QCheckBox>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>

namespace fw {

TFormGenerateTestData::TFormGenerateTestData(QWidget* owner, TFWProject* project)
    : TFormSTD(owner), content_(std::make_unique<Ui::FormGenerateTestDataContent>()), project_(project) {
    setObjectName(QStringLiteral("FormGenerateTestData"));
    setWindowTitle(QStringLiteral("Generate test data"));
    SetSizeable(false);
    auto* content = new QWidget(Panel1());
    content_->setupUi(content);
    Panel1()->layout()->addWidget(content);
    bOK()->setText(QStringLiteral("Go"));
    project_->RowsPercentage = 100;
    project_->RunScripts = true;
    for (QRadioButton* rb : {content_->ch1, content_->ch2, content_->ch3, content_->ch4})
        connect(rb, &QRadioButton::clicked, this, [this] { RunChosen(); });
}

TFormGenerateTestData::~TFormGenerateTestData() = default;

QRadioButton* TFormGenerateTestData::ch1() const {
    return content_->ch1;
}
QRadioButton* TFormGenerateTestData::ch2() const {
    return content_->ch2;
}
QRadioButton* TFormGenerateTestData::ch3() const {
    return content_->ch3;
}
QRadioButton* TFormGenerateTestData::ch4() const {
    return content_->ch4;
}
QCheckBox* TFormGenerateTestData::chScripts() const {
    return content_->chScripts;
}

void TFormGenerateTestData::LoadControls() {
    const bool scripts = !Trim(project_->Settings->GetValue("PREGENERATIONSCRIPT")).empty() ||
                         !Trim(project_->Settings->GetValue("POSTGENERATIONSCRIPT")).empty();
    content_->chScripts->setVisible(scripts);
}

// Choosing the full run ticks the check box and locks it; a test run leaves the tick as it was and
// lets the user change it.
void TFormGenerateTestData::RunChosen() {
    if (content_->chScripts->isHidden()) return;
    if (content_->ch1->isChecked()) {
        content_->chScripts->setChecked(true);
        content_->chScripts->setEnabled(false);
    } else {
        content_->chScripts->setEnabled(true);
    }
}

void TFormGenerateTestData::ApplyChanges() {
    project_->RowsPercentage = content_->ch2->isChecked()   ? 50
                               : content_->ch3->isChecked() ? 10
                               : content_->ch4->isChecked() ? 1
                                                            : 100;
    if (!content_->chScripts->isHidden()) project_->RunScripts = !content_->chScripts->isChecked();
}

bool ShowGenerateTestData(TFWProject* project) {
    TFormGenerateTestData form(MainForm(), project);
    return form.exec() == mrOk;
}

} // namespace fw
