#include "gui/dialogs/frmProgress.h"

#include "gui/dialogs/zProgress.h"
#include "gui/framework/zApplication.h"
#include "gui/framework/zGraphicUtils.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace fw {

namespace {
QPointer<TFormProgress> gProgressForm;
constexpr int kMinWidth = 487, kMinHeight = 80;
}

TBusyAnimation::TBusyAnimation(QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {
    timer_->setInterval(80);
    connect(timer_, &QTimer::timeout, this, [this] {
        frame_ = (frame_ + 1) % 12;
        update();
    });
}

void TBusyAnimation::Play() {
    frame_ = 0;
    timer_->start();
}

void TBusyAnimation::Stop() {
    timer_->stop();
}

bool TBusyAnimation::Active() const {
    return timer_->isActive();
}

void TBusyAnimation::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double radius = std::min(width(), height()) / 2.0 - 5;
    for (int i = 0; i < 12; ++i) {
        const double angle = (i * 30.0) * M_PI / 180.0;
        const int age = (frame_ - i + 12) % 12;
        QColor c(0x20, 0x42, 0x88);
        c.setAlpha(255 - age * 18);
        p.setBrush(c);
        p.setPen(Qt::NoPen);
        p.drawEllipse(centre + QPointF(radius * std::cos(angle), radius * std::sin(angle)), 3.2, 3.2);
    }
}

TGradientPanel::TGradientPanel(QWidget* parent) : QWidget(parent) {}

void TGradientPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, ToQColor(clCream));
    g.setColorAt(1, QColor(0xD6, 0xE2, 0xF2));
    p.fillRect(rect(), g);
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

TFormProgress::TFormProgress(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FormProgress"));
    // Input to every other window of the program is blocked while the busy box shows.
    setWindowModality(Qt::ApplicationModal);
    auto* panel = new TGradientPanel(this);
    panel->setObjectName(QStringLiteral("W7Panel1"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    // The animation 14 pixels from the left, the text 20 pixels right of it.
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(14, 12, 12, 12);
    row->setSpacing(20);
    animate_ = new TBusyAnimation(panel);
    animate_->setObjectName(QStringLiteral("FAnimate"));
    animate_->setFixedSize(40, 40);
    row->addWidget(animate_, 0, Qt::AlignVCenter);
    label1_ = new QLabel(panel);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setWordWrap(true);
    label1_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(label1_, 1);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), panel);
    cancel_->setObjectName(QStringLiteral("bCancel"));
    cancel_->hide();
    row->addWidget(cancel_, 0, Qt::AlignVCenter);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (auto handler = onCancel_) handler();
    });
    // Once its parts are made: a change of font fits the window to its text.
    ApplyMainFormFont(this);
    FitToText();
}

TFormProgress::~TFormProgress() = default;

void TFormProgress::FitToText() {
    cancel_->setFixedSize(FitButtonSize(cancel_, QSize(75, 25)));
    QLayout* l = layout();
    l->activate();
    const int width = std::max(kMinWidth, l->totalMinimumSize().width());
    const int height = std::max(kMinHeight, l->hasHeightForWidth() ? l->totalHeightForWidth(width)
                                                                    : l->totalSizeHint().height());
    setFixedSize(width, height);
}

void TFormProgress::SetBusyText(const QString& text) {
    label1_->setText(text);
    FitToText();
    label1_->repaint();
}

void TFormProgress::SetCancelHandler(std::function<void()> onCancel) {
    onCancel_ = std::move(onCancel);
    cancel_->setVisible(bool(onCancel_));
    FitToText();
}

void TFormProgress::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && cancel_->isVisible()) {
        cancel_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFormProgress::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) FitToText();
}

void TFormProgress::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    animate_->Play();
}

void TFormProgress::hideEvent(QHideEvent* event) {
    animate_->Stop();
    QWidget::hideEvent(event);
}

TFormProgress* ProgressForm() {
    return gProgressForm.data();
}

void ShowProgress(const QString& text, std::function<void()> onCancel) {
    if (!gProgressForm) gProgressForm = new TFormProgress(MainForm());
    gProgressForm->SetCancelHandler(std::move(onCancel));
    gProgressForm->SetBusyText(text);
    if (!gProgressForm->isVisible()) {
        if (QWidget* main = MainForm())
            gProgressForm->move(main->geometry().center() - QPoint(gProgressForm->width() / 2, gProgressForm->height() / 2));
        else
            CenterForm(gProgressForm);
        FitWindowToScreen(gProgressForm);
        gProgressForm->show();
    }
    // Paint what is pending; no input event of any window runs inside the busy box.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void HideProgress() {
    if (!gProgressForm) return;
    gProgressForm->hide();
    gProgressForm->SetCancelHandler({});
}

void FreeProgressForm() {
    delete gProgressForm.data();
}

} // namespace fw
