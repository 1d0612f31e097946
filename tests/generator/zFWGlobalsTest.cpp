#include "generator/zFWGlobals.h"

#include "core/text/zGlobals.h"
#include "core/text/zMiscUtils.h"
#include "platform/registry/regRegistry.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"
#include "support/envGuard.h"
#include "support/testSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace fw;
using fwtest::EnvGuard;

namespace {

const char* const kOptionsKey = "SOFTWARE\\Vorlent\\Vorlent Fillwright for Oracle V6\\Options";

// Every test runs with empty configuration and data homes of its own.
class FWGlobals : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fwtest::MakeTempDir("fwglobals");
        config_ = std::make_unique<EnvGuard>("XDG_CONFIG_HOME", root_ + "config");
        data_ = std::make_unique<EnvGuard>("XDG_DATA_HOME", root_ + "data");
        ClearProductGlobals();
        DataDirectory.clear();
        InitProductGlobals();
    }
    void TearDown() override {
        ClearProductGlobals();
        DataDirectory.clear();
        SetRegistryFolderName("");
    }
    void Store(const std::function<void(TRegistry&)>& write) {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kOptionsKey, true));
        write(reg);
    }
    std::string UserDataDir() const { return root_ + "data/Vorlent/Vorlent Fillwright for Oracle V6/data/"; }

    std::string root_;
    std::unique_ptr<EnvGuard> config_, data_;
};

} // namespace

TEST_F(FWGlobals, InitProductGlobalsSetsTheIdentity) {
    EXPECT_EQ(ProductName, "Vorlent Fillwright");
    EXPECT_EQ(ProductEdition, "for Oracle");
    EXPECT_EQ(ProductVersion, "6.1.0");
    EXPECT_EQ(ProductRegistryKey, "SOFTWARE\\Vorlent\\Vorlent Fillwright for Oracle V6");
    EXPECT_EQ(UserFolderName, "Vorlent Fillwright for Oracle V6");
    EXPECT_TRUE(EndsStr("for Oracle V6", ProductRegistryKey));
    EXPECT_TRUE(EndsStr("for Oracle V6", UserFolderName));
    EXPECT_TRUE(StartsStr("https://", HelpBaseURL));
    EXPECT_EQ(HelpBaseURL.back(), '/');
    // The registry and the per-user folder are named after the user folder name.
    EXPECT_EQ(GetRegistryFolder(), root_ + "config/Vorlent/Vorlent Fillwright for Oracle V6/");
    EXPECT_EQ(GetUserFolderPath(), root_ + "data/Vorlent/Vorlent Fillwright for Oracle V6/");
}

TEST_F(FWGlobals, FirstStartUsesThePerUserDataFolder) {
    ReadDataDirectory();
    EXPECT_EQ(DataDirectory, UserDataDir());
    EXPECT_TRUE(DirectoryExists(DataDirectory));
    // Reading stores nothing, but the Options key now exists.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kOptionsKey, false));
    EXPECT_FALSE(reg.ValueExists("datadirectory"));
}

TEST_F(FWGlobals, StoredValueWinsEvenWhenEmpty) {
    struct Case {
        const char *stored, *want;
    } cases[] = {
        {"/srv/fillwright/data/", "/srv/fillwright/data/"},
        {"", ""},
        {"data\\generators\\", "data/generators/"}, // a relative path written with "\"
        {"/keep\\this/", "/keep\\this/"},
    };
    for (const auto& c : cases) {
        Store([&](TRegistry& reg) { reg.WriteString("datadirectory", c.stored); });
        ReadDataDirectory();
        EXPECT_EQ(DataDirectory, c.want) << c.stored;
    }
    EXPECT_FALSE(DirectoryExists(UserDataDir())); // the default was never needed
    // A value of the wrong type counts as absent.
    Store([](TRegistry& reg) { reg.WriteInteger("datadirectory", 3); });
    ReadDataDirectory();
    EXPECT_EQ(DataDirectory, UserDataDir());
}

TEST_F(FWGlobals, WriteDataDirectoryRoundTrip) {
    DataDirectory = "/home/u/my data/";
    WriteDataDirectory();
    EXPECT_EQ(fwtest::ReadFile(GetRegistryFolder() + "registry.ini"),
              std::string("[") + kOptionsKey + "]\r\ndatadirectory=/home/u/my data/\r\n");
    DataDirectory.clear();
    ReadDataDirectory();
    EXPECT_EQ(DataDirectory, "/home/u/my data/");
    DataDirectory = "";
    WriteDataDirectory();
    DataDirectory = "x";
    ReadDataDirectory();
    EXPECT_EQ(DataDirectory, "");
}

TEST_F(FWGlobals, RegistryThatCannotBeCreated) {
    fwtest::WriteFile(root_ + "file", "x");
    EnvGuard blocked("XDG_CONFIG_HOME", root_ + "file");
    DataDirectory = "/d/";
    try {
        WriteDataDirectory();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), std::string("Cannot create key ") + kOptionsKey);
    }
    // Reading falls back to the default.
    ReadDataDirectory();
    EXPECT_EQ(DataDirectory, UserDataDir());
}

TEST_F(FWGlobals, WithoutAPerUserFolderTheShippedDataFolderIsTheDefault) {
    EnvGuard home("HOME", nullptr);
    EnvGuard data("XDG_DATA_HOME", nullptr);
    ReadDataDirectory();
    EXPECT_EQ(DataDirectory, GetAppFolder() + "data/");
}

TEST_F(FWGlobals, CopyMissingDataFilesKeepsTheUsersFiles) {
    std::string shipped = root_ + "shipped/";
    std::string target = root_ + "target/";
    CreateDir(shipped);
    CreateDir(target);
    CreateDir(shipped + "subfolder");
    fwtest::WriteFile(shipped + "firstnames.txt", "shipped");
    fwtest::WriteFile(shipped + "Email address.gen", "shipped");
    fwtest::WriteFile(shipped + ".gitkeep", "");
    fwtest::WriteFile(shipped + "predefinedexpressions.txt", "N(5)\r\n");
    fwtest::WriteFile(target + "firstnames.txt", "edited by the user");
    CopyMissingDataFiles(shipped, ExcludeTrailingPathDelimiter(target));
    EXPECT_EQ(fwtest::ReadFile(target + "firstnames.txt"), "edited by the user");
    EXPECT_EQ(fwtest::ReadFile(target + "Email address.gen"), "shipped");
    EXPECT_FALSE(EntryExists(target + ".gitkeep"));
    EXPECT_FALSE(EntryExists(target + "subfolder"));
    // The predefined expressions are no value file: they stay out of the data directory.
    EXPECT_FALSE(EntryExists(target + "predefinedexpressions.txt"));
}

// --- predefined expressions ---------------------------------------------------------------------------

TEST_F(FWGlobals, PredefinedExpressionsComeFromTheShippedFileUntilTheUserSavesHisOwn) {
    const std::vector<std::string> shipped = LoadPredefinedExpressions();
    ASSERT_TRUE(FileExists(ShippedPredefinedExpressionsFile()));
    EXPECT_GE(shipped.size(), 24u);
    EXPECT_EQ(ShippedPredefinedExpressionsFile(), GetAppFolder() + "data/predefinedexpressions.txt");
    EXPECT_EQ(UserPredefinedExpressionsFile(), GetUserFolderPath() + "predefinedexpressions.txt");
    EXPECT_FALSE(FileExists(UserPredefinedExpressionsFile()));

    // What is written is what is read back: lines unchanged (blanks inside and around kept, CR LF,
    // LF and CR alike), blank lines left out.
    struct Case {
        std::vector<std::string> written, read;
    } cases[] = {
        {{"A(3)N(4)", "[Mr|Mrs] ", "  N(5)"}, {"A(3)N(4)", "[Mr|Mrs] ", "  N(5)"}},
        {{"", "N(2)", "   ", "[x|y]", ""}, {"N(2)", "[x|y]"}},
        {{"/* only one */ a{3}"}, {"/* only one */ a{3}"}},
    };
    for (const Case& c : cases) {
        SavePredefinedExpressions(c.written);
        EXPECT_EQ(c.read, LoadPredefinedExpressions());
    }
    EXPECT_EQ(fwtest::ReadFile(UserPredefinedExpressionsFile()), "/* only one */ a{3}\r\n");
    // One file name for reading and writing, and never a file in the data directory or the
    // program's folder.
    EXPECT_EQ(ListDirectory(GetUserFolderPath(), "predefined*").size(), 1u);
    ReadDataDirectory();
    EXPECT_FALSE(EntryExists(DataDirectory + "predefinedexpressions.txt"));
    // An empty list is the user's choice too.
    SavePredefinedExpressions({});
    EXPECT_TRUE(LoadPredefinedExpressions().empty());
    // A copy that cannot be read gives the shipped lines.
    DeleteFile(UserPredefinedExpressionsFile());
    CreateDir(UserPredefinedExpressionsFile());
    EXPECT_EQ(shipped, LoadPredefinedExpressions());
}

TEST_F(FWGlobals, PredefinedExpressionsThatCannotBeWrittenRaise) {
    fwtest::WriteFile(root_ + "file", "x");
    struct Case {
        const char* dataHome; // nullptr: none (and no HOME either)
        const char* message;
    } cases[] = {
        {"file/below", "Cannot create file \""},
        {nullptr, "Cannot create file \"predefinedexpressions.txt\". There is no per-user folder."},
    };
    for (const Case& c : cases) {
        EnvGuard home("HOME", c.dataHome ? getenv("HOME") : nullptr);
        EnvGuard data("XDG_DATA_HOME", c.dataHome ? (root_ + c.dataHome).c_str() : nullptr);
        try {
            SavePredefinedExpressions({"N(4)"});
            ADD_FAILURE() << c.message;
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(StartsStr(c.message, e.what())) << e.what();
        }
    }
}
