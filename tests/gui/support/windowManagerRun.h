// Runs tests of this test program in a child process on a virtual X server (Xvfb) with a window
// manager (openbox) that frames, places and focuses the windows as a desktop does. The window
// manager runs on the server before the program starts, and ends with it.
#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>

#include <map>

namespace fwtest {

struct TChildRun {
    bool Started = false;
    int ExitCode = -1;
    QString Output;
};

// Whether xvfb-run, Xvfb and openbox are there to run a child.
inline bool WindowManagerAvailable() {
    for (const char* program : {"xvfb-run", "Xvfb", "openbox"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) return false;
    return true;
}

// The tests of the filter in a child of this program on a screen of the size ("1366x768"), with the
// variables set (an empty value removes the variable). Waits for it (four minutes at most).
inline TChildRun RunUnderAWindowManager(const QString& filter, const QString& screen,
                                        const std::map<QString, QString>& variables) {
    TChildRun run;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // (the X libraries keep a buffer to the end, which a leak check in a sanitizer build reports)
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    env.remove(QStringLiteral("QT_FONT_DPI"));
    // The child runs its tests whole, whichever share of the tests this process runs.
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    for (const auto& [name, value] : variables) {
        if (value.isEmpty())
            env.remove(name);
        else
            env.insert(name, value);
    }
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStandardPaths::findExecutable(QStringLiteral("xvfb-run")),
                {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 %1x24").arg(screen),
                 QStringLiteral("sh"), QStringLiteral("-c"),
                 // (the windows are shown once the window manager says it has started, as a loaded
                 // machine may take longer than any fixed wait)
                 QStringLiteral("ready=$(mktemp -u); \"$0\" --startup \"touch $ready\" >/dev/null 2>&1 & "
                                "i=0; while [ ! -e \"$ready\" ] && [ $i -lt 600 ]; do sleep 0.1; "
                                "i=$((i+1)); done; rm -f \"$ready\"; \"$1\" \"$2\"; status=$?; "
                                "kill $! 2>/dev/null; exit $status"),
                 QStandardPaths::findExecutable(QStringLiteral("openbox")), QCoreApplication::applicationFilePath(),
                 QStringLiteral("--gtest_filter=") + filter});
    run.Started = child.waitForStarted();
    if (!run.Started) return run;
    if (!child.waitForFinished(240000)) {
        child.kill();
        child.waitForFinished();
    }
    run.ExitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    run.Output = QString::fromLocal8Bit(child.readAll());
    return run;
}

} // namespace fwtest
