#include "gui/windows/frmOrderItems.h"

#include "ui_frmOrderItems.h"

#include "gui/controls/vorlentctrls.h"
#include "gui/controls/zOrderBox.h"
#include "gui/framework/zApplication.h"
#include "gui/framework/zGraphicUtils.h"
#include "gui/framework/zServices.h"
#include "gui/framework/zSlotGuard.h"

#include <QLayout>
#include <QPushButton>

#include <algorithm>

namespace fw {

TFormOrderItems::TFormOrderItems(QWidget* owner, const QString& title, const QString& info,
                                 const QStringList& names, const QString& extraCaption,
                                 TOrderItemsCallback callback)
    : TFormSTD(owner), content_(std::make_unique<Ui::FormOrderItemsContent>()), info_(info),
      extraCaption_(extraCaption), callback_(std::move(callback)) {
    setObjectName(QStringLiteral("FormOrderItems"));
    setWindowTitle(title);
    auto* content = new QWidget(Panel1());
    content_->setupUi(content);
    Panel1()->layout()->addWidget(content);
    content_->OrderBox->SetItems(names);
    connect(content_->bAdditional, &QPushButton::clicked, this, Guard([this] {
                if (callback_) callback_(content_->OrderBox);
            }));
    resize(420, 420);
}

TFormOrderItems::~TFormOrderItems() = default;

TVORInfoLabel* TFormOrderItems::lInfo() const {
    return content_->lInfo;
}
TVOROrderBox* TFormOrderItems::OrderBox() const {
    return content_->OrderBox;
}
QPushButton* TFormOrderItems::bAdditional() const {
    return content_->bAdditional;
}
QWidget* TFormOrderItems::pBottom() const {
    return content_->pBottom;
}

void TFormOrderItems::LoadControls() {
    content_->lInfo->SetCaption(info_);
    content_->lInfo->setVisible(!info_.isEmpty());
    content_->pBottom->setVisible(!extraCaption_.isEmpty());
    QPushButton* extra = content_->bAdditional;
    extra->setText(extraCaption_);
    const int width = extra->fontMetrics().horizontalAdvance(extraCaption_) + 16;
    extra->setFixedWidth(std::max({75, width, FitButtonSize(extra, QSize(75, 25)).width()}));
}

bool OrderItems(const QString& title, const QString& info, const TOrderItemsCallback& callback,
                QStringList& names, const QString& extraCaption) {
    TFormOrderItems form(MainForm(), title, info, names, extraCaption, callback);
    if (form.exec() != mrOk) return false;
    names = form.OrderBox()->Items();
    return true;
}

} // namespace fw
