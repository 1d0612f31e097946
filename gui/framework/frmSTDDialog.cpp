#include "gui/framework/frmSTDDialog.h"

#include <QLayout>
#include <QVBoxLayout>

namespace fw {

TFormSTDDialog::TFormSTDDialog(QWidget* owner) : TFormSTD(owner) {
    setObjectName(QStringLiteral("FormSTDDialog"));
    setWindowTitle(QStringLiteral("FormSTDDialog"));
    SetSizeable(false);
    pMain_ = new QWidget(Panel1());
    pMain_->setObjectName(QStringLiteral("pMain"));
    Panel1()->layout()->addWidget(pMain_);
}

} // namespace fw
