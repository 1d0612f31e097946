#include "platform/rtl/rtlFiles.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

using namespace fw;

TEST(RtlFolders, ProgramFileAndXdgFolders) {
    std::string exe = GetExeFileName();
    EXPECT_EQ(ExtractFileName(exe), "fw_platform_tests");
    EXPECT_EQ(ExtractFilePath(exe), GetExeFolder());

    std::string home = std::getenv("HOME");
    std::string oldData = std::getenv("XDG_DATA_HOME");
    ::setenv("XDG_DATA_HOME", "/some/data/", 1);
    EXPECT_EQ(GetXdgFolder("XDG_DATA_HOME", ".local/share"), "/some/data");
    ::setenv("XDG_DATA_HOME", "relative", 1); // not absolute: ignored
    EXPECT_EQ(GetXdgFolder("XDG_DATA_HOME", ".local/share"), home + "/.local/share");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(GetXdgFolder("XDG_DATA_HOME", ".local/share"), home + "/.local/share");
    ::setenv("HOME", "", 1);
    EXPECT_EQ(GetHomeFolder(), "");
    EXPECT_EQ(GetXdgFolder("XDG_DATA_HOME", ".local/share"), "");
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", oldData.c_str(), 1);
    EXPECT_EQ(GetHomeFolder(), home);
}
