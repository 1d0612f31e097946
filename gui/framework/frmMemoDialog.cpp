#include "gui/framework/frmMemoDialog.h"

#include "gui/framework/zApplication.h"
#include "gui/framework/zServices.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fw {

TFormMemoDialog::TFormMemoDialog(QWidget* owner) : TFormSTD(owner) {
    setObjectName(QStringLiteral("FormMemoDialog"));
    setWindowTitle(QStringLiteral("Editor"));
    auto* panel2 = new QWidget(Panel1());
    panel2->setObjectName(QStringLiteral("Panel2"));
    auto* layout = new QVBoxLayout(panel2);
    layout->setContentsMargins(8, 8, 8, 8);
    memText_ = new QPlainTextEdit(panel2);
    memText_->setObjectName(QStringLiteral("memText"));
    layout->addWidget(memText_);
    Panel1()->layout()->addWidget(panel2);
    bHelp()->setVisible(false);
    setTabOrder(memText_, bOK());
}

void TFormMemoDialog::showEvent(QShowEvent* event) {
    TFormSTD::showEvent(event);
    if (memText_->isEnabled()) memText_->setFocus();
}

QString EditTextInMemo(const QString& text) {
    TFormMemoDialog dialog(MainForm());
    dialog.memText()->setPlainText(text);
    if (dialog.exec() == mrOk) return dialog.memText()->toPlainText();
    return text;
}

} // namespace fw
