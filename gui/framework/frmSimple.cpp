#include "gui/framework/frmSimple.h"

#include "ui_frmSimple.h"

#include "gui/framework/frmSTD.h"
#include "gui/framework/zApplication.h"
#include "gui/framework/zGraphicUtils.h"
#include "gui/framework/zServices.h"

#include <QPushButton>

namespace fw {

TFormSimple::TFormSimple(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::FormSimple>()) {
    ui_->setupUi(this);
    connect(ui_->bOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(ui_->bCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    ui_->pButtons->installEventFilter(this);
    ApplyMainFormFont(this);
}

TFormSimple::~TFormSimple() {
    ui_->pButtons->removeEventFilter(this);
    SavePlacement();
}

QWidget* TFormSimple::Panel1() const { return ui_->Panel1; }
QWidget* TFormSimple::ButtonPanel() const { return ui_->pButtons; }
QPushButton* TFormSimple::bOK() const { return ui_->bOK; }
QPushButton* TFormSimple::bCancel() const { return ui_->bCancel; }
QPushButton* TFormSimple::bHelp() const { return ui_->bHelp; }

void TFormSimple::LoadPlacement() {
    if (windowState() != Qt::WindowNoState || !MainForm()) return;
    try {
        formbase::LoadPlacement(this, sizeable_);
    } catch (...) {
    }
}

void TFormSimple::SavePlacement() {
    if (windowState() != Qt::WindowNoState) return;
    try {
        formbase::SavePlacement(this, sizeable_);
    } catch (...) {
    }
}

void TFormSimple::EnsureOnScreen() {
    formbase::EnsureOnScreen(this);
}

void TFormSimple::ArrangeButtons() {
    formbase::FitButtonPanel(ui_->pButtons, {ui_->bOK, ui_->bHelp, ui_->bCancel});
    formbase::ArrangeButtons(ui_->pButtons, {ui_->bOK, ui_->bHelp, ui_->bCancel});
}

void TFormSimple::setVisible(bool visible) {
    if (!visible || isVisible()) {
        QDialog::setVisible(visible);
        return;
    }
    ArrangeButtons(); // the buttons take the size of their captions; the panel follows
    if (layout()) layout()->activate();
    if (!sizeable_) setFixedSize(formbase::FixedSize(this));
    LoadPlacement();
    EnsureOnScreen();
    ArrangeButtons();
    BeforeShow();
    formbase::PutButtonsLastInTabOrder(this, {ui_->bOK, ui_->bCancel, ui_->bHelp});
    QDialog::setVisible(true);
}

void TFormSimple::reject() {
    done(mrCancel);
}

bool TFormSimple::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->pButtons && event->type() == QEvent::Resize) ArrangeButtons();
    return QDialog::eventFilter(watched, event);
}

} // namespace fw
