#include "gui/dialogs/frmProgress.h"

#include "gui/dialogs/zProgress.h"
#include "gui/framework/zApplication.h"
#include "gui/framework/zGraphicUtils.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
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
#include <QWindow>

#include <algorithm>
#include <cmath>

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define FW_BUSY_BOX_XCB 1
#endif

namespace fw {

namespace {
QPointer<TFormProgress> gProgressForm;
constexpr int kMinWidth = 487, kMinHeight = 80;

// What had the keyboard as the busy box came up: the window that was active and its control with
// the focus.
QPointer<QWidget> gKeyboardWindow;
QPointer<QWidget> gKeyboardWidget;

void RememberKeyboard() {
    QWidget* window = QApplication::activeWindow();
    gKeyboardWindow = window == gProgressForm.data() ? nullptr : window;
    gKeyboardWidget = gKeyboardWindow ? QApplication::focusWidget() : nullptr;
}

bool Usable(const QWidget* widget) {
    return widget && widget->isVisible() && widget->isEnabled();
}

// The busy box takes the activation while it shows (it is modal). Hidden while it holds it, it
// gives it back: to the window that was active as it came up (or, when none was, to the window it
// stands over), and the keyboard to the control that had it, unless the work gave the focus to
// another control of that window meanwhile. Where the program was not active when the box went,
// nothing is taken from the window that is.
void GiveKeyboardBack() {
    QPointer<QWidget> window = gKeyboardWindow, widget = gKeyboardWidget;
    gKeyboardWindow = nullptr;
    gKeyboardWidget = nullptr;
    if (!gProgressForm || !gProgressForm->windowHandle() ||
        QGuiApplication::focusWindow() != gProgressForm->windowHandle())
        return;
    if (!Usable(window)) window = gProgressForm->parentWidget() ? gProgressForm->parentWidget()->window() : nullptr;
    if (!Usable(window)) return;
    // (asked of the window itself: QWidget::activateWindow counts the box, a transient of the
    // window, as the window's own active part and would see nothing to do)
    if (QWindow* handle = window->windowHandle()) handle->requestActivate();
    if (Usable(widget) && widget->window() == window && !Usable(window->focusWidget()))
        widget->setFocus(Qt::ActiveWindowFocusReason);
}

#ifdef FW_BUSY_BOX_XCB
// Under X, the box asks to be activated as it shows; where the work between showing and hiding it
// lets no event through, that request (and the window manager's focus) reaches the program only
// once the box is hidden again, and would make the hidden box the window that takes the keys.
// A hidden busy box takes no focus and no activation from the window system.
class THiddenBusyBoxFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t" || !gProgressForm || gProgressForm->isVisible()) return false;
        const WId box = gProgressForm->internalWinId();
        if (!box) return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
        case XCB_FOCUS_IN:
            return reinterpret_cast<const xcb_focus_in_event_t*>(event)->event == box;
        case XCB_CLIENT_MESSAGE:
            return reinterpret_cast<const xcb_client_message_event_t*>(event)->window == box;
        default:
            return false;
        }
    }
};

void FilterHiddenBusyBox() {
    static THiddenBusyBoxFilter filter;
    static QPointer<QCoreApplication> installedOn;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || installedOn == app) return;
    app->installNativeEventFilter(&filter);
    installedOn = app;
}
#else
void FilterHiddenBusyBox() {}
#endif

} // namespace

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
    // The box belongs to the main window and shows in its font: one made before the main window
    // (or for a former one) is made anew, and the font follows the main window's changes.
    if (gProgressForm && !gProgressForm->isVisible() && gProgressForm->parentWidget() != MainForm())
        FreeProgressForm();
    if (!gProgressForm) {
        gProgressForm = new TFormProgress(MainForm());
        FilterHiddenBusyBox();
    } else if (!gProgressForm->isVisible()) {
        ApplyMainFormFont(gProgressForm);
    }
    gProgressForm->SetCancelHandler(std::move(onCancel));
    gProgressForm->SetBusyText(text);
    if (!gProgressForm->isVisible()) {
        RememberKeyboard();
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
    const bool shown = gProgressForm->isVisible();
    gProgressForm->hide();
    gProgressForm->SetCancelHandler({});
    if (shown) GiveKeyboardBack();
}

void FreeProgressForm() {
    delete gProgressForm.data();
}

} // namespace fw
