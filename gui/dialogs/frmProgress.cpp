#include "gui/dialogs/frmProgress.h"

#include "gui/dialogs/zProgress.h"
#include "gui/framework/zApplication.h"
#include "gui/framework/zGraphicUtils.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace fw {

namespace {
QPointer<TFormProgress> gProgressForm;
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
    setFixedSize(487, 80);
    ApplyMainFormFont(this);
    auto* panel = new TGradientPanel(this);
    panel->setObjectName(QStringLiteral("W7Panel1"));
    panel->setGeometry(0, 0, 487, 80);
    label1_ = new QLabel(panel);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setGeometry(74, 18, 401, 51);
    label1_->setWordWrap(true);
    label1_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    animate_ = new TBusyAnimation(panel);
    animate_->setObjectName(QStringLiteral("FAnimate"));
    animate_->setGeometry(8, 8, 40, 40);
    animate_->move(14, 20);
}

TFormProgress::~TFormProgress() = default;

void TFormProgress::SetBusyText(const QString& text) {
    label1_->setText(text);
    label1_->repaint();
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

void ShowProgress(const QString& text) {
    if (!gProgressForm) gProgressForm = new TFormProgress(MainForm());
    gProgressForm->SetBusyText(text);
    if (!gProgressForm->isVisible()) {
        if (QWidget* main = MainForm())
            gProgressForm->move(main->geometry().center() - QPoint(487 / 2, 80 / 2));
        else
            CenterForm(gProgressForm);
        gProgressForm->show();
    }
    // Paint what is pending; no input event of any window runs inside the busy box.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void HideProgress() {
    if (gProgressForm) gProgressForm->hide();
}

void FreeProgressForm() {
    delete gProgressForm.data();
}

} // namespace fw
