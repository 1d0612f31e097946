#include "platform/registry/regRegistry.h"

#include "platform/rtl/rtlFiles.h"
#include "support/envGuard.h"
#include "support/testSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace fw;
using fwtest::Lines;
using fwtest::EnvGuard;

namespace {


template <class F>
std::string ErrorOf(F f) {
    try {
        f();
    } catch (const ERegistryException& e) {
        return e.what();
    }
    return "(no error)";
}

// Every test keeps its registry in a folder of its own.
class Registry : public ::testing::Test {
protected:
    void SetUp() override {
        static int n = 0;
        SetRegistryFolderName("Registry Test " + std::to_string(++n));
    }
    void TearDown() override { SetRegistryFolderName(""); }
    std::string Folder() const { return GetRegistryFolder(); }
};

const char* const kOptions = "SOFTWARE\\Vorlent\\Vorlent Fillwright for Oracle V6\\Options";

} // namespace

TEST_F(Registry, FolderFollowsTheConfigHomeAndTheFolderName) {
    std::string config = std::getenv("XDG_CONFIG_HOME");
    SetRegistryFolderName("Vorlent Fillwright for Oracle V6");
    EXPECT_EQ(GetRegistryFolder(), config + "/Vorlent/Vorlent Fillwright for Oracle V6/");
    SetRegistryFolderName("");
    EXPECT_EQ(GetRegistryFolderName(), "Vorlent Fillwright");
    {
        EnvGuard xdg("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ(GetRegistryFolder(),
                  std::string(std::getenv("HOME")) + "/.config/Vorlent/Vorlent Fillwright/");
        EnvGuard home("HOME", nullptr);
        EXPECT_EQ(GetRegistryFolder(), "");
    }
    {
        EnvGuard xdg("XDG_CONFIG_HOME", "relative/config");
        EXPECT_EQ(GetRegistryFolder(),
                  std::string(std::getenv("HOME")) + "/.config/Vorlent/Vorlent Fillwright/");
    }
}

TEST_F(Registry, RoundTripOfTypedValues) {
    {
        TRegistry reg;
        EXPECT_EQ(reg.RootKey, HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey(kOptions, true));
        EXPECT_EQ(reg.CurrentPath(), kOptions);
        reg.WriteString("datadirectory", "/home/u/data/");
        reg.WriteInteger("count", 5);
        reg.WriteInteger("negative", -7);
        reg.WriteBool("flag", true);
        reg.WriteString("empty", "");
    }
    // The file holds one section named after the key path, integers marked with their type.
    EXPECT_EQ(fwtest::ReadFile(Folder() + "registry.ini"),
              std::string("[") + kOptions +
                  "]\r\ndatadirectory=/home/u/data/\r\ncount=dword:5\r\nnegative=dword:-7\r\nflag=dword:1\r\n"
                  "empty=\r\n");
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(std::string("\\") + kOptions, false));
    EXPECT_EQ(reg.ReadString("DataDirectory"), "/home/u/data/");
    EXPECT_EQ(reg.ReadInteger("count"), 5);
    EXPECT_EQ(reg.ReadInteger("negative"), -7);
    EXPECT_TRUE(reg.ReadBool("flag"));
    EXPECT_TRUE(reg.ValueExists("empty"));
    EXPECT_EQ(reg.ReadString("empty"), "");
    EXPECT_EQ(reg.GetDataType("count"), rdInteger);
    EXPECT_EQ(reg.GetDataType("empty"), rdString);
    EXPECT_EQ(reg.GetDataType("absent"), rdUnknown);
    TStringList names;
    reg.GetValueNames(names);
    EXPECT_EQ(Lines(names), "datadirectory|count|negative|flag|empty|");
}

TEST_F(Registry, WrongTypeAndMissingValues) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kOptions, true));
    reg.WriteString("text", "5");
    reg.WriteInteger("number", 5);
    EXPECT_EQ(ErrorOf([&] { reg.ReadInteger("text"); }), "Invalid data type for 'text'");
    EXPECT_EQ(ErrorOf([&] { reg.ReadBool("text"); }), "Invalid data type for 'text'");
    EXPECT_EQ(ErrorOf([&] { reg.ReadString("number"); }), "Invalid data type for 'number'");
    EXPECT_EQ(ErrorOf([&] { reg.ReadInteger("absent"); }), "Invalid data type for 'absent'");
    EXPECT_EQ(reg.ReadString("absent"), "");
    // A value that claims to be an integer but is none has no type.
    fwtest::WriteFile(Folder() + "registry.ini", std::string("[") + kOptions + "]\nodd=dword:x\n");
    ASSERT_TRUE(reg.OpenKey(std::string("\\") + kOptions, false));
    EXPECT_EQ(reg.GetDataType("odd"), rdUnknown);
    EXPECT_EQ(ErrorOf([&] { reg.ReadString("odd"); }), "Invalid data type for 'odd'");
    EXPECT_EQ(ErrorOf([&] { reg.ReadInteger("odd"); }), "Invalid data type for 'odd'");
}

TEST_F(Registry, StringsThatLookLikeMarksOrHoldLineBreaksSurvive) {
    const std::string values[] = {
        "dword:5", "str:x", "line one\r\nline two\n", "back\\slash\\r", "  blanks  ", "=;[x]", "C:\\data\\"};
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("Values", true));
        for (size_t i = 0; i < std::size(values); ++i)
            reg.WriteString("v" + std::to_string(i), values[i]);
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Values", false));
    for (size_t i = 0; i < std::size(values); ++i) {
        EXPECT_EQ(reg.GetDataType("v" + std::to_string(i)), rdString) << i;
        EXPECT_EQ(reg.ReadString("v" + std::to_string(i)), values[i]) << i;
    }
}

TEST_F(Registry, KeysNestOpenRelativeAndDelete) {
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey("App", false));
    EXPECT_FALSE(FileExists(Folder() + "registry.ini"));
    ASSERT_TRUE(reg.OpenKey("\\App\\Forms\\FormA", true));
    reg.WriteInteger("Left", 10);
    ASSERT_TRUE(reg.OpenKey("\\App\\MRU\\MRU\\Menu0", true));
    reg.WriteString("FileName", "/p/a.fwp");
    ASSERT_TRUE(reg.OpenKey("\\App", false)); // exists through its subkeys
    reg.WriteString("runningforthefirsttime", "0");

    // A path without a leading "\" counts from the open key; empty parts are ignored.
    ASSERT_TRUE(reg.OpenKey("forms\\\\FormB\\", true));
    EXPECT_EQ(reg.CurrentPath(), "App\\forms\\FormB");
    reg.CloseKey();
    EXPECT_FALSE(reg.HasCurrentKey());
    EXPECT_TRUE(reg.KeyExists("APP\\FORMS"));
    EXPECT_FALSE(reg.KeyExists("App\\Form"));
    ASSERT_TRUE(reg.OpenKey("app", false));
    EXPECT_TRUE(reg.KeyExists("mru\\MRU")); // relative to the open key
    EXPECT_EQ(reg.ReadString("RunningForTheFirstTime"), "0");
    TStringList names;
    reg.GetKeyNames(names);
    EXPECT_EQ(Lines(names), "Forms|MRU|");

    EXPECT_TRUE(reg.DeleteValue("runningforthefirsttime"));
    EXPECT_FALSE(reg.DeleteValue("runningforthefirsttime"));
    EXPECT_FALSE(reg.ValueExists("runningforthefirsttime"));
    EXPECT_TRUE(reg.DeleteKey("Forms"));
    EXPECT_FALSE(reg.DeleteKey("Forms"));
    reg.GetKeyNames(names);
    EXPECT_EQ(Lines(names), "MRU|");
    EXPECT_FALSE(reg.KeyExists("\\App\\Forms\\FormA"));
    TRegistry other;
    EXPECT_TRUE(other.OpenKey("App\\MRU\\MRU\\Menu0", false));
    EXPECT_EQ(other.ReadString("FileName"), "/p/a.fwp");
}

TEST_F(Registry, ChangesOfTwoObjectsAreBothKept) {
    TRegistry a, b;
    ASSERT_TRUE(a.OpenKey(kOptions, true));
    ASSERT_TRUE(b.OpenKey(kOptions, true));
    a.WriteString("one", "1");
    b.WriteString("two", "2");
    a.WriteString("three", "3");
    TRegistry c;
    ASSERT_TRUE(c.OpenKey(kOptions, false));
    TStringList names;
    c.GetValueNames(names);
    EXPECT_EQ(Lines(names), "one|two|three|");
    auto entries = ListDirectory(Folder());
    ASSERT_EQ(entries.size(), 1u); // no temporary file left beside it
    EXPECT_EQ(entries[0].name, "registry.ini");
}

TEST_F(Registry, ClassesRootHasItsOwnFile) {
    TRegistry reg(HKEY_CLASSES_ROOT);
    ASSERT_TRUE(reg.OpenKey(".fwp", true));
    reg.WriteString("", "Vorlent Fillwright Project");
    reg.RootKey = HKEY_CURRENT_USER;
    EXPECT_FALSE(reg.KeyExists(".fwp"));
    ASSERT_TRUE(reg.OpenKey("fwp", true)); // another root: the path counts from its root
    EXPECT_EQ(reg.CurrentPath(), "fwp");
    EXPECT_EQ(fwtest::ReadFile(Folder() + "classes.ini"), "[.fwp]\r\n=Vorlent Fillwright Project\r\n");
    EXPECT_EQ(fwtest::ReadFile(Folder() + "registry.ini"), "[fwp]\r\n");
}

TEST_F(Registry, FailuresToCreateOrWrite) {
    TRegistry reg;
    EXPECT_EQ(ErrorOf([&] { reg.WriteString("x", "y"); }), "Failed to set data for 'x'");
    ASSERT_TRUE(reg.OpenKey("Key", true));
    for (const char* name : {"a=b", " lead", "trail ", ";c", "[d", "e\nf"})
        EXPECT_EQ(ErrorOf([&] { reg.WriteString(name, "v"); }),
                  std::string("Failed to set data for '") + name + "'");
    EXPECT_FALSE(reg.OpenKey("bad\nkey", true));
    EXPECT_FALSE(reg.OpenKey("\\ blank", true));
    // The INI file replaced by something that cannot be read: writes fail, the old key stays open.
    ASSERT_TRUE(DeleteFile(Folder() + "registry.ini"));
    ASSERT_TRUE(CreateDir(Folder() + "registry.ini"));
    EXPECT_EQ(ErrorOf([&] { reg.WriteInteger("n", 1); }), "Failed to set data for 'n'");
    EXPECT_FALSE(reg.DeleteValue("n"));
    EXPECT_FALSE(TRegistry().OpenKey("Key", false));
    RemoveDir(Folder() + "registry.ini");

    // A configuration folder that cannot be made: creation fails, reading finds nothing.
    std::string dir = fwtest::MakeTempDir("regfail");
    fwtest::WriteFile(dir + "file", "x");
    {
        EnvGuard xdg("XDG_CONFIG_HOME", (dir + "file").c_str());
        TRegistry blocked;
        EXPECT_FALSE(blocked.OpenKey("Key", true));
        EXPECT_FALSE(blocked.OpenKey("Key", false));
        EXPECT_FALSE(blocked.KeyExists("Key"));
    }
    // Without any configuration home nothing is created, least of all in the current folder.
    {
        EnvGuard xdg("XDG_CONFIG_HOME", nullptr);
        EnvGuard home("HOME", nullptr);
        std::string cwd = GetCurrentDir();
        auto before = ListDirectory(cwd).size();
        TRegistry none;
        EXPECT_FALSE(none.OpenKey("Key", true));
        EXPECT_EQ(ListDirectory(cwd).size(), before);
    }
}
