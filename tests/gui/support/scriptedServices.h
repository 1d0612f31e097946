// Desktop services answered from a script, and helpers that answer modal windows from a timer.
#pragma once

#include "gui/framework/zServices.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace fwtest {

class TScriptedServices : public fw::TDesktopServices {
public:
    // Every request, as "<kind>:<text>" ("dialog:<message>", "url:<address>", "help:<topic>", ...).
    std::vector<QString> Calls;
    // The ids, captions and kind of the last message dialog.
    QString LastIds, LastCaptions;
    int LastKind = -1;

    // Answers, taken in order; an empty queue answers mrOk / cancels / fails.
    std::deque<int> DialogAnswers;
    std::deque<std::optional<QString>> FileAnswers;
    std::deque<std::optional<QString>> FolderAnswers;
    std::deque<std::optional<fw::TColor>> ColorAnswers;
    std::deque<std::optional<fw::TFontInfo>> FontAnswers;
    // What opening an address and opening a help page answer (false: no program opens it).
    bool OpenResult = true;
    bool HelpResult = true;
    // What the last file dialog was asked with.
    fw::TFileDialogRequest LastFileRequest;
    QString LastFolderTitle, LastFolderStart;

    int ShowDialog(const QString& ids, const QString& captions, const QString& message, int kind) override {
        Calls.push_back(QStringLiteral("dialog:") + message);
        LastIds = ids;
        LastCaptions = captions;
        LastKind = kind;
        return Take(DialogAnswers, int(fw::mrOk));
    }
    bool OpenFileDialog(fw::TFileDialogRequest& r) override { return File(r, QStringLiteral("open:")); }
    bool SaveFileDialog(fw::TFileDialogRequest& r) override { return File(r, QStringLiteral("save:")); }
    bool BrowseForFolder(const QString& title, const QString& root, QString& folder) override {
        Calls.push_back(QStringLiteral("folder:") + title);
        LastFolderTitle = title;
        LastFolderStart = folder;
        (void)root;
        auto answer = Take(FolderAnswers, std::optional<QString>());
        if (!answer) return false;
        folder = *answer;
        return true;
    }
    bool ChooseColor(fw::TColor& color) override {
        Calls.push_back(QStringLiteral("color:") + QString::number(color));
        auto answer = Take(ColorAnswers, std::optional<fw::TColor>());
        if (!answer) return false;
        color = *answer;
        return true;
    }
    bool ChooseFont(fw::TFontInfo& font) override {
        Calls.push_back(QStringLiteral("font:"));
        auto answer = Take(FontAnswers, std::optional<fw::TFontInfo>());
        if (!answer) return false;
        font = *answer;
        return true;
    }
    bool OpenURL(const QString& url) override {
        Calls.push_back(QStringLiteral("url:") + url);
        return OpenResult;
    }
    bool ShowHelp(const QString& topic) override {
        Calls.push_back(QStringLiteral("help:") + topic);
        return HelpResult;
    }

private:
    template <class T>
    static T Take(std::deque<T>& queue, T fallback) {
        if (queue.empty()) return fallback;
        T v = queue.front();
        queue.pop_front();
        return v;
    }
    bool File(fw::TFileDialogRequest& r, const QString& kind) {
        Calls.push_back(kind + r.Title);
        LastFileRequest = r;
        auto answer = Take(FileAnswers, std::optional<QString>());
        if (!answer) return false;
        r.FileName = *answer;
        return true;
    }
};

// Installs the services for the lifetime of the scope.
class TServicesScope {
public:
    explicit TServicesScope(fw::TDesktopServices& services) { fw::SetServices(&services); }
    ~TServicesScope() { fw::SetServices(nullptr); }
    TServicesScope(const TServicesScope&) = delete;
    TServicesScope& operator=(const TServicesScope&) = delete;
};

// Runs the action on the modal window that shows next (polled by a timer until one shows).
inline void WhenModalShows(std::function<void(QWidget*)> action) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        action(modal);
    });
    timer->start();
}

// Runs the action on the next modal window of the class T, passing over other modal windows (the
// busy box) that show before it. Where the window may never show, the caller deletes the timer
// it gets (it is gone once the action ran).
template <class T>
QPointer<QTimer> WhenFormShows(std::function<void(T*)> action) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        auto* form = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!form || !form->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        action(form);
    });
    timer->start();
    return timer;
}

} // namespace fwtest
