#include "core/text/zGlobals.h"

#include "core/text/zFileUtils.h"
#include "core/text/zMiscUtils.h"
#include "platform/registry/regRegistry.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"
#include "support/envGuard.h"
#include "support/testSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace fw;
using fwtest::EnvGuard;

namespace {

// Every test starts with empty globals and a product name of its own.
class Globals : public ::testing::Test {
protected:
    void SetUp() override {
        static int n = 0;
        ClearProductGlobals();
        name_ = "Globals Test " + std::to_string(++n);
    }
    void TearDown() override {
        ClearProductGlobals();
        SetRegistryFolderName("");
    }
    std::string DataHome() const { return std::getenv("XDG_DATA_HOME"); }
    std::string name_;
};

} // namespace

TEST_F(Globals, InitUserDataFolderMakesTheFolderAndItsSubfolders) {
    ProductName = name_;
    // Before it ran, the user folders are the private temporary folder.
    EXPECT_EQ(GetUserTempFolder(), GetTempFolder());
    EXPECT_EQ(GetUserSamplesFolder(), GetTempFolder());
    EXPECT_EQ(GetUserDataFolder(), GetTempFolder());

    InitUserDataFolder();
    const std::string folder = DataHome() + "/Vorlent/" + name_ + "/";
    EXPECT_EQ(UserFolderName, name_); // taken from the product name
    EXPECT_EQ(GetRegistryFolderName(), name_);
    EXPECT_EQ(UserDataFolder, folder);
    EXPECT_EQ(GetUserDataFolder(), folder);
    EXPECT_EQ(GetUserTempFolder(), folder + "temp/");
    EXPECT_EQ(GetUserSamplesFolder(), folder + "samples/");
    EXPECT_TRUE(DirectoryExists(folder + "temp"));
    EXPECT_TRUE(DirectoryExists(folder + "samples"));

    // A subfolder that went away falls back to the temporary folder.
    RemoveDir(folder + "samples");
    EXPECT_EQ(GetUserSamplesFolder(), GetTempFolder());
}

TEST_F(Globals, UserFolderNameWinsAndMissingParentsAreMade) {
    std::string data = fwtest::MakeTempDir("xdg") + "not/yet/there";
    EnvGuard xdg("XDG_DATA_HOME", data);
    ProductName = "Product";
    UserFolderName = name_;
    EXPECT_EQ(GetUserFolderPath(), data + "/Vorlent/" + name_ + "/");
    InitUserDataFolder();
    EXPECT_EQ(UserDataFolder, data + "/Vorlent/" + name_ + "/");
    EXPECT_TRUE(DirectoryExists(UserDataFolder + "temp"));
}

TEST_F(Globals, NoUserFolderWithoutHomeNorXdg) {
    std::string cwd = GetCurrentDir();
    std::string dir = fwtest::MakeTempDir("cwd");
    ASSERT_EQ(::chdir(dir.c_str()), 0);
    {
        EnvGuard home("HOME", nullptr);
        EnvGuard xdg("XDG_DATA_HOME", nullptr);
        ProductName = name_;
        EXPECT_EQ(GetUserFolderPath(), "");
        InitUserDataFolder();
        EXPECT_EQ(UserDataFolder, "");
        CopySampleFiles();
    }
    EXPECT_TRUE(ListDirectory(dir, "*").empty());
    ASSERT_EQ(::chdir(cwd.c_str()), 0);
}

TEST_F(Globals, CopySampleFilesOnlyOnce) {
    const std::string shipped = GetAppFolder() + "samples/";
    if (!FileExists(shipped + "samples.txt")) GTEST_SKIP() << "no samples beside the test program";
    ProductName = name_;
    InitUserDataFolder();
    const std::string target = GetUserSamplesFolder();
    CopySampleFiles();
    EXPECT_EQ(fwtest::ReadFile(target + "samples.txt"), fwtest::ReadFile(shipped + "samples.txt"));
    // "samples.txt" marks the samples as copied: nothing is copied again.
    fwtest::WriteFile(target + "samples.txt", "mine");
    CopySampleFiles();
    EXPECT_EQ(fwtest::ReadFile(target + "samples.txt"), "mine");
}

TEST_F(Globals, UpdatePageNames) {
    ProductName = "Vorlent Fillwright";
    ProductEdition = "for Oracle";
    ProductVersion = "6.1.0";
    EXPECT_EQ(GetVersionForURL(), "6-1-0");
    EXPECT_EQ(GetUpdatePageName(), "vorlent-fillwright-for-oracle-6-1-0.html");
    EXPECT_EQ(GetUpdateCheckURL(),
              std::string(UpdateSiteURL) + "cfu/vorlent-fillwright-for-oracle-6-1-0.html");
    ProductVersion = "V6.2.0 Beta";
    EXPECT_EQ(GetVersionForURL(), "6-2-0 beta");
    EXPECT_EQ(GetUpdatePageName(), "vorlent-fillwright-for-oracle-6-2-0-beta.html");
    ProductEdition = "";
    EXPECT_EQ(GetUpdatePageName(), "vorlent-fillwright--6-2-0-beta.html");
}
