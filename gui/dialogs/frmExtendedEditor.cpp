#include "gui/dialogs/frmExtendedEditor.h"

#include "ui_frmExtendedEditor.h"

#include "gui/controls/zEditor.h"
#include "gui/framework/zApplication.h"
#include "gui/framework/zServices.h"

#include <QLayout>
#include <QPushButton>

namespace fw {

TFormExtendedEditor::TFormExtendedEditor(QWidget* owner)
    : TFormSTD(owner), content_(std::make_unique<Ui::FormExtendedEditorContent>()) {
    setObjectName(QStringLiteral("FormExtendedEditor"));
    setWindowTitle(QStringLiteral("Editor"));
    auto* content = new QWidget(Panel1());
    content_->setupUi(content);
    Panel1()->layout()->addWidget(content);
    setTabOrder(content_->Editor->Control(), bOK());
    setTabOrder(bOK(), bCancel());
    setTabOrder(bCancel(), bHelp());
    resize(660, 507);
}

TFormExtendedEditor::~TFormExtendedEditor() = default;

TVOREditor* TFormExtendedEditor::Editor() const {
    return content_->Editor;
}

bool ExecuteExtendedEditor(const QString& caption, QString& text) {
    TFormExtendedEditor form(MainForm());
    form.setWindowTitle(caption);
    form.Editor()->SetText(text);
    form.Editor()->ApplySettings();
    if (form.exec() != mrOk) return false;
    text = form.Editor()->Text();
    return true;
}

} // namespace fw
