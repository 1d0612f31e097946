#include "gui/framework/frmSTD.h"

#include "ui_frmSTD.h"

#include "core/text/zGlobals.h"
#include "gui/framework/zApplication.h"
#include "gui/framework/zFormPlacement.h"
#include "gui/framework/zGraphicUtils.h"
#include "gui/framework/zQtText.h"
#include "gui/framework/zDialogs.h"
#include "gui/framework/zServices.h"
#include "gui/framework/zSlotGuard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace fw {

namespace formbase {

void LoadPlacement(QWidget* form, bool sizeable) {
    const QRect r = ReadFormPlacement(AnsiStr(form->objectName()), sizeable, form->geometry());
    form->move(r.topLeft());
    if (sizeable) form->resize(r.size());
}

void SavePlacement(QWidget* form, bool sizeable) {
    WriteFormPlacement(AnsiStr(form->objectName()), sizeable, QRect(form->pos(), form->size()));
}

void EnsureOnScreen(QWidget* form) {
    QWidget* main = MainForm();
    if (!main || form->windowState() != Qt::WindowNoState) return;
    std::vector<QRect> monitors;
    for (QScreen* s : QGuiApplication::screens())
        monitors.push_back(s->geometry());
    const QRect mainRect(main->pos(), main->frameGeometry().size());
    form->move(EnsureOnScreenPos(form->pos(), form->size(), monitors, mainRect));
    FitWindowToScreen(form);
}

void FitButtonPanel(QWidget* panel, std::initializer_list<QPushButton*> standard) {
    int row = 0, shown = 0;
    for (QPushButton* b : standard) {
        b->resize(FitButtonSize(b, QSize(75, 25)));
        if (b->isHidden()) continue;
        row += b->width();
        ++shown;
    }
    int tallest = 0;
    for (QObject* o : panel->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow() && !w->isHidden())
            tallest = std::max(tallest, w->height());
    panel->setFixedHeight(std::max(41, tallest + 16));
    panel->setMinimumWidth(8 + row + 5 * std::max(0, shown - 1) + 8);
}

void ArrangeButtons(QWidget* panel, std::initializer_list<QPushButton*> standard) {
    std::vector<QPushButton*> children;
    for (QObject* o : panel->children())
        if (auto* b = qobject_cast<QPushButton*>(o)) children.push_back(b);
    std::vector<TPanelButton> layout;
    for (QPushButton* b : children) {
        TPanelButton pb;
        pb.Standard = std::find(standard.begin(), standard.end(), b) != standard.end();
        pb.Visible = !b->isHidden();
        pb.Geometry = b->geometry();
        layout.push_back(pb);
    }
    ArrangePanelButtons(panel->width(), panel->height(), layout);
    for (size_t i = 0; i < children.size(); ++i)
        if (layout[i].Visible) children[i]->setGeometry(layout[i].Geometry);
}

void PutButtonsLastInTabOrder(QWidget* form, std::initializer_list<QPushButton*> buttons) {
    QWidget* last = nullptr;
    for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain())
        if (w->window() == form && std::find(buttons.begin(), buttons.end(), w) == buttons.end()) last = w;
    for (QPushButton* b : buttons) {
        if (last) QWidget::setTabOrder(last, b);
        last = b;
    }
}

QSize FixedSize(QWidget* form) {
    // Text that wraps (info labels) needs a height that depends on the width: take the height
    // at the window's width, not the one at the narrowest width the layout allows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); // nested layouts first
    if (QLayout* l = form->layout(); l && l->hasHeightForWidth())
        return QSize(form->width(), l->totalHeightForWidth(form->width()));
    return form->size().expandedTo(form->minimumSizeHint());
}

} // namespace formbase

TFormSTD::TFormSTD(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::FormSTD>()) {
    ui_->setupUi(this);
    connect(ui_->bOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(ui_->bCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(ui_->bHelp, &QPushButton::clicked, this, Guard([this] { HelpClick(); }));
    ui_->pButtons->installEventFilter(this);
}

TFormSTD::~TFormSTD() {
    ui_->pButtons->removeEventFilter(this);
    RunGuarded([this] { SavePlacement(); });
}

QWidget* TFormSTD::Panel1() const { return ui_->Panel1; }
QWidget* TFormSTD::ButtonPanel() const { return ui_->pButtons; }
QPushButton* TFormSTD::bOK() const { return ui_->bOK; }
QPushButton* TFormSTD::bCancel() const { return ui_->bCancel; }
QPushButton* TFormSTD::bHelp() const { return ui_->bHelp; }

void TFormSTD::HelpClick() {
    if (!HelpUrl.isEmpty())
        Services().OpenURL(QStr(HelpBaseURL) + HelpUrl);
    else
        ShowHelpTopic(HelpTopic);
}

void TFormSTD::LoadPlacement() {
    if (!StoreFormPosition || windowState() != Qt::WindowNoState || !MainForm() || ProductRegistryKey.empty())
        return;
    try {
        formbase::LoadPlacement(this, sizeable_);
    } catch (...) { // a registry failure leaves the window where it was
    }
}

void TFormSTD::SavePlacement() {
    if (!StoreFormPosition || windowState() != Qt::WindowNoState || ProductRegistryKey.empty()) return;
    try {
        formbase::SavePlacement(this, sizeable_);
    } catch (...) {
    }
}

void TFormSTD::EnsureOnScreen() {
    formbase::EnsureOnScreen(this);
}

void TFormSTD::ArrangeButtons() {
    formbase::FitButtonPanel(ui_->pButtons, {ui_->bOK, ui_->bHelp, ui_->bCancel});
    formbase::ArrangeButtons(ui_->pButtons, {ui_->bOK, ui_->bHelp, ui_->bCancel});
}

void TFormSTD::setVisible(bool visible) {
    if (!visible || isVisible()) {
        QDialog::setVisible(visible);
        return;
    }
    ApplyMainFormFont(this);
    ui_->bHelp->setVisible(!HelpUrl.isEmpty() || !HelpTopic.isEmpty());
    ArrangeButtons(); // the buttons take the size of their captions; the panel follows
    if (layout()) layout()->activate();
    if (!sizeable_) setFixedSize(formbase::FixedSize(this));
    LoadPlacement();
    EnsureOnScreen();
    ArrangeButtons();
    RunGuarded([this] { LoadControls(); });
    formbase::PutButtonsLastInTabOrder(this, {ui_->bOK, ui_->bCancel, ui_->bHelp});
    QDialog::setVisible(true);
    QMetaObject::invokeMethod(this, [this] { RunGuarded([this] { AfterShow(); }); }, Qt::QueuedConnection);
}

void TFormSTD::done(int result) {
    if (result == mrOk && !RunGuarded([this] { ApplyChanges(); })) return; // stays open
    QDialog::done(result);
}

void TFormSTD::reject() {
    done(mrCancel);
}

bool TFormSTD::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->pButtons && event->type() == QEvent::Resize) ArrangeButtons();
    return QDialog::eventFilter(watched, event);
}

} // namespace fw
