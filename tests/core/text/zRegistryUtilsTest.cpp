#include "core/text/zRegistryUtils.h"

#include "platform/rtl/rtlFiles.h"
#include "support/envGuard.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

using namespace fw;
using fwtest::EnvGuard;

namespace {

class RegistryUtils : public ::testing::Test {
protected:
    void SetUp() override {
        static int n = 0;
        SetRegistryFolderName("Registry Utils Test " + std::to_string(++n));
    }
    void TearDown() override { SetRegistryFolderName(""); }
};

template <class F>
std::string ErrorOf(F f) {
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(no error)";
}

std::string DefaultValue(const std::string& key) {
    TRegistry reg(HKEY_CLASSES_ROOT);
    if (!reg.OpenKey(key, false)) return "(no key)";
    return reg.ReadString("");
}

} // namespace

TEST_F(RegistryUtils, RegisterFileTypeWritesTheAssociation) {
    const std::string program = GetExeFileName();
    RegisterFileType(".fwp", "Vorlent Fillwright Project");
    EXPECT_EQ(DefaultValue(".fwp"), "Vorlent Fillwright Project");
    EXPECT_EQ(DefaultValue("Vorlent Fillwright Project"), "Vorlent Fillwright Project");
    EXPECT_EQ(DefaultValue("Vorlent Fillwright Project\\DefaultIcon"), program + ",1");
    EXPECT_EQ(DefaultValue("Vorlent Fillwright Project\\Shell\\Open"), "&Open");
    EXPECT_EQ(DefaultValue("Vorlent Fillwright Project\\Shell\\Open\\Command"), "\"" + program + "\" \"%1\"");
    TRegistry user;
    EXPECT_FALSE(user.KeyExists(".fwp")); // nothing under HKEY_CURRENT_USER

    SetFileTypeIcon("Vorlent Fillwright Project", "/opt/fw/fwp_filetype.ico", 0);
    EXPECT_EQ(DefaultValue("Vorlent Fillwright Project\\DefaultIcon"), "/opt/fw/fwp_filetype.ico,0");
}

TEST_F(RegistryUtils, KeysThatCannotBeCreated) {
    TRegistry reg;
    EXPECT_EQ(ErrorOf([&] { OpenOrCreateKey(reg, "bad\nkey"); }), "Cannot create key bad\nkey");
    std::string dir = fwtest::MakeTempDir("regutil");
    fwtest::WriteFile(dir + "file", "x");
    EnvGuard xdg("XDG_CONFIG_HOME", dir + "file");
    EXPECT_EQ(ErrorOf([&] { OpenOrCreateKey(reg, "SOFTWARE\\Vorlent\\X"); }),
              "Cannot create key SOFTWARE\\Vorlent\\X");
    EXPECT_EQ(ErrorOf([] { RegisterFileType(".fwp", "T"); }), "Cannot create key .fwp");
    EXPECT_EQ(ErrorOf([] { SetFileTypeIcon("T", "/i.ico", 2); }), "Cannot create key T\\DefaultIcon");
}

TEST_F(RegistryUtils, ReadsGiveTheDefaultForAbsentOrWrongTypedValues) {
    TRegistry reg;
    OpenOrCreateKey(reg, "SOFTWARE\\Vorlent\\Test\\Options");
    reg.WriteString("text", "hello");
    reg.WriteString("empty", "");
    reg.WriteString("digits", "12");
    reg.WriteInteger("number", 12);
    reg.WriteBool("flag", true);
    EXPECT_EQ(ReadRegString(reg, "text", "def"), "hello");
    EXPECT_EQ(ReadRegString(reg, "empty", "def"), ""); // present and empty: no default
    EXPECT_EQ(ReadRegString(reg, "absent", "def"), "def");
    EXPECT_EQ(ReadRegString(reg, "number", "def"), "def");
    EXPECT_EQ(ReadRegInteger(reg, "number", 7), 12);
    EXPECT_EQ(ReadRegInteger(reg, "digits", 7), 7);
    EXPECT_EQ(ReadRegInteger(reg, "absent", 7), 7);
    EXPECT_TRUE(ReadRegBool(reg, "flag", false));
    EXPECT_FALSE(ReadRegBool(reg, "text", false));
    EXPECT_TRUE(ReadRegBool(reg, "absent", true));
    reg.WriteBool("flag", false);
    EXPECT_FALSE(ReadRegBool(reg, "flag", true));
    TRegistry closed;
    EXPECT_EQ(ReadRegString(closed, "text", "def"), "def");
}
