#include "gui/framework/zBackgroundWork.h"

#include "gui/dialogs/frmProgress.h"
#include "gui/dialogs/zProgress.h"
#include "gui/framework/zQtText.h"

#include <QCoreApplication>
#include <QEvent>

namespace fw {

namespace {
// How often the busy box takes the work's last progress text.
constexpr int kProgressIntervalMs = 250;

bool InBusyBox(QObject* watched) {
    QWidget* box = ProgressForm();
    return box && (watched == box || box->isAncestorOf(static_cast<QWidget*>(watched)));
}
} // namespace

// --- input blocker -------------------------------------------------------------------------------

TInputBlocker::TInputBlocker(QObject* parent) : QObject(parent) {}

TInputBlocker::~TInputBlocker() {
    Block(false);
}

void TInputBlocker::Block(bool on) {
    if (on == blocking_ || !QCoreApplication::instance()) return;
    blocking_ = on;
    if (on)
        QCoreApplication::instance()->installEventFilter(this);
    else
        QCoreApplication::instance()->removeEventFilter(this);
}

bool TInputBlocker::IsInputEvent(const QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

bool TInputBlocker::eventFilter(QObject* watched, QEvent* event) {
    if (blocking_ && watched->isWidgetType() && IsInputEvent(event) && !(allowBusyBox_ && InBusyBox(watched))) {
        // A window's close button is input too: the window stays until the work is back.
        if (event->type() == QEvent::Close) event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// --- work ----------------------------------------------------------------------------------------

TBackgroundWork::TBackgroundWork(QObject* parent) : QObject(parent) {
    progressTimer_.setInterval(kProgressIntervalMs);
    connect(&progressTimer_, &QTimer::timeout, this, [this] {
        if (busyShown_) ShowBusyBox();
    });
    busyTimer_.setSingleShot(true);
    connect(&busyTimer_, &QTimer::timeout, this, [this] {
        if (!running_ || BusyText.isEmpty()) return;
        busyShown_ = true;
        ShowBusyBox();
    });
}

TBackgroundWork::~TBackgroundWork() {
    if (thread_.joinable()) thread_.join();
    blocker_.Block(false);
    if (busyShown_) HideProgress();
}

void TBackgroundWork::Start(std::function<void()> work, TDone done) {
    Wait();
    running_ = true;
    const unsigned generation = ++generation_;
    done_ = std::move(done);
    failure_ = nullptr;
    {
        std::lock_guard<std::mutex> lock(progressMutex_);
        progress_.clear();
    }
    blocker_.Block(true);
    busyShown_ = false;
    if (!BusyText.isEmpty()) {
        if (BusyDelayMs <= 0) {
            busyShown_ = true;
            ShowBusyBox();
        } else {
            busyTimer_.start(BusyDelayMs);
        }
    }
    progressTimer_.start();
    thread_ = std::thread([this, generation, work = std::move(work)] {
        try {
            work();
        } catch (...) {
            failure_ = std::current_exception();
        }
        // Handed to the window's thread; dropped when this object is gone by then.
        QMetaObject::invokeMethod(
            this, [this, generation] { Finish(generation); }, Qt::QueuedConnection);
    });
}

void TBackgroundWork::Wait() {
    if (!running_) return;
    if (thread_.joinable()) thread_.join();
    Finish(generation_);
}

void TBackgroundWork::Abandon() {
    if (!running_) return;
    if (thread_.joinable()) thread_.join();
    done_ = nullptr;
    Finish(generation_);
}

void TBackgroundWork::SetProgress(const std::string& text) {
    std::lock_guard<std::mutex> lock(progressMutex_);
    progress_ = text;
}

void TBackgroundWork::ShowBusyBox() {
    QString text = BusyText;
    {
        std::lock_guard<std::mutex> lock(progressMutex_);
        if (!progress_.empty()) text = ProgressPrefix + QStr(progress_);
    }
    blocker_.AllowBusyBox(bool(OnCancel));
    ShowProgress(text, OnCancel);
}

void TBackgroundWork::Finish(unsigned generation) {
    if (!running_ || generation != generation_) return;
    if (thread_.joinable()) thread_.join();
    running_ = false;
    busyTimer_.stop();
    progressTimer_.stop();
    blocker_.Block(false);
    blocker_.AllowBusyBox(false);
    OnCancel = nullptr;
    if (busyShown_) HideProgress();
    busyShown_ = false;
    TDone done = std::move(done_);
    done_ = nullptr;
    std::exception_ptr failure = failure_;
    failure_ = nullptr;
    if (done) done(failure);
}

} // namespace fw
