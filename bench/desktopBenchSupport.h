// Shared frame of the benchmarks that drive the desktop program's windows: a private home for the
// settings Qt and the program write, services that answer No to every question, and a failure exit.
#pragma once

#include "gui/framework/zServices.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fwbench {

// Answers No to every question (such as a run's "open the generated SQL file now?") and cancels
// every other dialog.
class TAnswerNo : public fw::TDesktopServices {
public:
    int ShowDialog(const QString&, const QString&, const QString&, int) override { return fw::mrNo; }
    bool OpenFileDialog(fw::TFileDialogRequest&) override { return false; }
    bool SaveFileDialog(fw::TFileDialogRequest&) override { return false; }
    bool BrowseForFolder(const QString&, const QString&, QString&) override { return false; }
    bool ChooseColor(fw::TColor&) override { return false; }
    bool ChooseFont(fw::TFontInfo&) override { return false; }
    bool OpenURL(const QString&) override { return false; }
    bool ShowHelp(const QString&) override { return false; }
};

// Prints the message and ends the benchmark with a failure.
[[noreturn]] inline void Fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::exit(1);
}

// Makes a fresh private folder, points HOME, the XDG folders and Qt's runtime folder into it and
// selects Qt's offscreen platform unless one is chosen already. Returns the folder with a trailing
// "/", or an empty string when the folder could not be made.
inline std::string MakePrivateHome() {
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "fwbench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return {};
    const std::string dir = tmpl + "/";
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const std::string folder = dir + name;
        fs::create_directories(folder);
        ::setenv(name, folder.c_str(), 1);
    }
    const std::string runtime = dir + "runtime";
    ::mkdir(runtime.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return dir;
}

} // namespace fwbench
