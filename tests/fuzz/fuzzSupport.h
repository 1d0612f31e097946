// Shared by the loader fuzz targets: a private home for the process, the definitions they load, and
// the check that what a loader makes of a text survives a save unchanged.
#pragma once

#include "core/definitions/zDatabaseSettings.h"
#include "support/testSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fwfuzz {

// Once per process: HOME, the XDG folders and TMPDIR in a private folder that goes at exit, and a
// definitions folder holding the shipped DBMSs and the test DBMS of the project fixtures.
inline void Prepare() {
    static const bool ready = [] {
        namespace fs = std::filesystem;
        fwtest::PrepareTestEnvironment();
        std::atexit(fwtest::RemoveTestRoot);
        const std::string folder = fwtest::MakeTempDir("definitions");
        for (const std::string source : {FW_SOURCE_DIR "/definitions", FW_FIXTURES_DIR "/project/definitions"})
            fs::copy(source, folder, fs::copy_options::overwrite_existing);
        fw::SetDefinitionsFolder(folder);
        return true;
    }();
    (void)ready;
}

// The text with CR, LF and other control characters shown, for a report.
inline std::string Visible(const std::string& text) {
    std::string shown;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= ' ') {
            shown += c;
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
            shown += code;
        }
    }
    return shown;
}

// The invariant of every loader: loading the text saved after the first load and saving it again
// gives that text. Aborts, showing where the two texts part, when they differ.
inline void RequireSameText(const std::string& first, const std::string& second) {
    if (first == second) return;
    size_t at = 0;
    while (at < first.size() && at < second.size() && first[at] == second[at])
        ++at;
    const size_t from = at > 80 ? at - 80 : 0;
    std::fprintf(stderr, "load -> save -> load -> save changed the text at offset %zu\nfirst:  %s\nsecond: %s\n", at,
                 Visible(first.substr(from, 200)).c_str(), Visible(second.substr(from, 200)).c_str());
    std::abort();
}

} // namespace fwfuzz
