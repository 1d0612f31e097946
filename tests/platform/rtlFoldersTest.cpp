#include "platform/rtl/rtlFiles.h"
#include "support/envGuard.h"
#include "support/testSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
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

// HOME unset, empty or relative (as in some services and containers) counts as unset, and so does a
// relative or empty XDG variable: the home folder of the user's account stands in for HOME. Without
// that either there is no home folder, and no XDG folder below it.
TEST(RtlFolders, WithoutAUsableHomeTheAccountsHomeFolderStandsIn) {
    const std::string home = fwtest::MakeTempDir("home");
    const std::string account = fwtest::MakeTempDir("account");
    const std::string homeFolder = ExcludeTrailingPathDelimiter(home);
    const std::string accountFolder = ExcludeTrailingPathDelimiter(account);
    const struct {
        const char* what;
        std::optional<std::string> home, data; // unset when empty
        std::string accountHome;               // of the user's account; none when empty
        std::string wantHome, wantData;
    } cases[] = {
        {"HOME", home, std::nullopt, account, homeFolder, homeFolder + "/.local/share"},
        {"HOME and XDG_DATA_HOME", home, "/data/", account, homeFolder, "/data"},
        {"no HOME", std::nullopt, std::nullopt, account, accountFolder, accountFolder + "/.local/share"},
        {"an empty HOME", "", std::nullopt, account, accountFolder, accountFolder + "/.local/share"},
        {"a relative HOME", "home", std::nullopt, account, accountFolder, accountFolder + "/.local/share"},
        {"a relative HOME and XDG_DATA_HOME", "home", "home/data", account, accountFolder,
         accountFolder + "/.local/share"},
        {"no HOME and an absolute XDG_DATA_HOME", std::nullopt, "/data", account, accountFolder, "/data"},
        {"an account whose home folder is relative", std::nullopt, std::nullopt, "home", "", ""},
        {"no HOME and an account without a home folder", std::nullopt, std::nullopt, "", "", ""},
        {"a relative HOME and XDG_DATA_HOME, and an account without a home folder", "home", "data", "", "", ""},
        {"no HOME, an absolute XDG_DATA_HOME, and an account without a home folder", std::nullopt, "/data", "",
         "", "/data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fwtest::EnvGuard homeVariable("HOME", c.home ? c.home->c_str() : nullptr);
        fwtest::EnvGuard dataVariable("XDG_DATA_HOME", c.data ? c.data->c_str() : nullptr);
        fwtest::AccountHomeGuard accountHome(c.accountHome);
        EXPECT_EQ(c.wantHome, GetHomeFolder());
        EXPECT_EQ(c.wantData, GetXdgFolder("XDG_DATA_HOME", ".local/share"));
    }
}

