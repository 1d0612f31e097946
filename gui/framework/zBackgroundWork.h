// Long work of a window on a worker thread: the window stays painted while the work runs, no user
// input reaches any window of the program until it is back (but the busy box's Cancel button, when
// the work can be cancelled), and its end is handed to the window's thread as a queued call.
//
//   work_.Start([this] { project->RefreshFromDatabase(); },
//               [this](std::exception_ptr failure) { ReloadTree(); ... });
//
// The work must not touch widgets; what it reports for the busy box goes through SetProgress,
// which the window's thread shows a few times a second.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace fw {

// Swallows the user's input to every window of the program while it is installed.
class TInputBlocker : public QObject {
    Q_OBJECT
public:
    explicit TInputBlocker(QObject* parent = nullptr);
    ~TInputBlocker() override;
    void Block(bool on);
    bool Blocking() const { return blocking_; }
    // Set: input to the busy box (see ShowProgress) passes.
    void AllowBusyBox(bool on) { allowBusyBox_ = on; }
    // Whether the event is user input (mouse, keys, wheel, shortcuts, touch, context menu).
    static bool IsInputEvent(const QEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool blocking_ = false;
    bool allowBusyBox_ = false;
};

class TBackgroundWork : public QObject {
    Q_OBJECT
public:
    using TDone = std::function<void(std::exception_ptr failure)>;

    explicit TBackgroundWork(QObject* parent = nullptr);
    // Waits for a running work (its end is not handed on).
    ~TBackgroundWork() override;

    // The busy box shows BusyText once the work has run for BusyDelayMs (at once for 0); once the
    // work reports progress, ProgressPrefix followed by the last progress text. An empty BusyText
    // shows no busy box.
    QString BusyText;
    QString ProgressPrefix;
    int BusyDelayMs = 0;
    // Set before Start: the busy box has a Cancel button (Escape presses it too) that calls this on
    // the window's thread, and takes the user's input while the work runs. It holds for one work.
    std::function<void()> OnCancel;

    // Starts the work; done runs on this object's thread once the work is back, with the work's
    // exception (null when it ended normally). A work already running is waited for first.
    void Start(std::function<void()> work, TDone done);
    bool Running() const { return running_; }
    // Waits for a running work and hands its end on at once.
    void Wait();
    // Waits for a running work and drops its end (its owner is going).
    void Abandon();
    // Called by the work (on its thread): the text shown after ProgressPrefix.
    void SetProgress(const std::string& text);

private:
    void Finish(unsigned generation);
    void ShowBusyBox();

    std::thread thread_;
    bool running_ = false;
    unsigned generation_ = 0;
    TDone done_;
    std::exception_ptr failure_;
    TInputBlocker blocker_;
    QTimer progressTimer_;
    QTimer busyTimer_;
    bool busyShown_ = false;
    std::mutex progressMutex_;
    std::string progress_;
};

} // namespace fw
