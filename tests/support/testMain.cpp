// Every test program runs with its own HOME, XDG folders and TMPDIR, so that no test touches the
// real home folder; the folder is removed at the end.
#include "testSupport.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const std::string root = fwtest::TestRoot();
    for (const char* sub : {"home", "home/.config", "home/.local/share", "tmp"})
        fs::create_directories(fs::path(root) / sub);
    ::setenv("HOME", (root + "/home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root + "/home/.config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/home/.local/share").c_str(), 1);
    ::setenv("TMPDIR", (root + "/tmp").c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    std::error_code ec;
    fs::remove_all(root, ec);
    return rc;
}
