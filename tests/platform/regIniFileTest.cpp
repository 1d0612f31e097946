#include "platform/registry/regIniFile.h"

#include "platform/rtl/rtlFiles.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

using namespace fw;
using fwtest::Lines;

namespace {


TMemIniFile LoadText(const std::string& text) {
    std::string path = fwtest::MakeTempDir("ini") + "test.ini";
    fwtest::WriteFile(path, text);
    return TMemIniFile(path);
}

} // namespace

TEST(TMemIniFile, ReadsSectionsKeysAndExactValues) {
    // Mixed line ends, comments, blanks around names, values kept byte for byte.
    TMemIniFile ini = LoadText("stray=before any section\r\n"
                               "; comment=ignored\r\n"
                               "[general]\r\n"
                               "  dbmsname = Oracle 10g  \n"
                               "QUOTE='\r"
                               "empty=\r\n"
                               "   ;indented=comment\n"
                               "no equals sign here\n"
                               "template=a = \"b\" ; c\\n\r\n"
                               "\r\n"
                               "  [ Sch\xe9mas ]  \r\n"
                               "label=Schema\r\n"
                               "last=no line end");
    EXPECT_EQ(ini.ReadString("general", "dbmsname", "?"), " Oracle 10g  ");
    EXPECT_EQ(ini.ReadString("GENERAL", "quote", "?"), "'");
    EXPECT_EQ(ini.ReadString("general", "empty", "default"), "");
    EXPECT_EQ(ini.ReadString("general", "template", "?"), "a = \"b\" ; c\\n");
    EXPECT_EQ(ini.ReadString("general", "missing", "default"), "default");
    EXPECT_EQ(ini.ReadString("nowhere", "dbmsname", "default"), "default");
    EXPECT_FALSE(ini.ValueExists("general", "; comment"));
    EXPECT_FALSE(ini.ValueExists("general", ";indented"));
    EXPECT_FALSE(ini.ValueExists("general", "no equals sign here"));
    EXPECT_FALSE(ini.ValueExists("general", "stray"));
    // Section names fold by Windows-1252 (é / É).
    EXPECT_TRUE(ini.SectionExists("SCH\xc9MAS"));
    EXPECT_EQ(ini.ReadString("sch\xe9mas", "LABEL", "?"), "Schema");
    EXPECT_EQ(ini.ReadString("Sch\xe9mas", "last", "?"), "no line end");

    TStringList list;
    ini.ReadSections(list);
    EXPECT_EQ(Lines(list), "general|Sch\xe9mas|");
    ini.ReadSection("general", list);
    EXPECT_EQ(Lines(list), "dbmsname|QUOTE|empty|template|");
    ini.ReadSectionValues("general", list);
    EXPECT_EQ(Lines(list), "dbmsname= Oracle 10g  |QUOTE='|empty=|template=a = \"b\" ; c\\n|");
    ini.ReadSection("nowhere", list);
    EXPECT_TRUE(list.Empty());
}

TEST(TMemIniFile, FirstKeyWinsAndDuplicateSectionsAreJoined) {
    TMemIniFile ini = LoadText("[a]\nkey=first\nKEY=second\nonly1=x\n"
                               "[b]\nkey=b\n"
                               "[A]\nkey=third\nonly2=y\n");
    EXPECT_EQ(ini.ReadString("a", "key", ""), "first");
    EXPECT_EQ(ini.ReadString("a", "only2", ""), "y");
    TStringList list;
    ini.ReadSections(list);
    EXPECT_EQ(Lines(list), "a|b|");
    ini.ReadSectionValues("a", list);
    EXPECT_EQ(Lines(list), "key=first|KEY=second|only1=x|key=third|only2=y|");

    // Writing replaces the first; deleting removes every key of the name.
    ini.WriteString("a", "Key", "new");
    EXPECT_EQ(ini.ReadString("a", "key", ""), "new");
    ini.DeleteKey("a", "key");
    EXPECT_FALSE(ini.ValueExists("a", "key"));
    ini.ReadSection("a", list);
    EXPECT_EQ(Lines(list), "only1|only2|");
}

TEST(TMemIniFile, ReadsIntegersAndBooleans) {
    TMemIniFile ini = LoadText("[n]\nplain=30\nblank= 7\nhex=0x10\ndollar=$1F\nneg=-4\n"
                               "text=abc\ntrailing=5 \nempty=\nzero=0\ntwo=2\n");
    struct Case {
        const char* key;
        int want;
    } cases[] = {{"plain", 30}, {"blank", 7},     {"hex", 16},   {"dollar", 31}, {"neg", -4},
                 {"text", 99},  {"trailing", 99}, {"empty", 99}, {"absent", 99}};
    for (const auto& c : cases)
        EXPECT_EQ(ini.ReadInteger("n", c.key, 99), c.want) << c.key;
    EXPECT_FALSE(ini.ReadBool("n", "zero", true));
    EXPECT_TRUE(ini.ReadBool("n", "two", false));
    EXPECT_TRUE(ini.ReadBool("n", "text", true));
    EXPECT_FALSE(ini.ReadBool("n", "absent", false));
}

TEST(TMemIniFile, WritesAndSavesWithCrLfAtomically) {
    std::string dir = fwtest::MakeTempDir("iniw");
    std::string path = dir + "out.ini";
    fwtest::WriteFile(path, "; old comment\n[keep]\nv=1\n[drop]\nx=1\n");
    TMemIniFile ini(path);
    ini.WriteString("keep", "text", " spaced = \"quoted\" ");
    ini.WriteInteger("keep", "count", -12);
    ini.WriteBool("New", "flag", true);
    ini.WriteBool("New", "off", false);
    ini.WriteString("New", "", "default value");
    ini.EraseSection("DROP");
    ini.AddSection("empty");
    ini.UpdateFile();
    EXPECT_EQ(fwtest::ReadFile(path), "[keep]\r\nv=1\r\ntext= spaced = \"quoted\" \r\ncount=-12\r\n\r\n"
                                      "[New]\r\nflag=1\r\noff=0\r\n=default value\r\n\r\n[empty]\r\n");
    TMemIniFile again(path);
    EXPECT_EQ(again.ReadString("keep", "text", ""), " spaced = \"quoted\" ");
    EXPECT_EQ(again.ReadInteger("keep", "count", 0), -12);
    EXPECT_TRUE(again.ReadBool("new", "flag", false));
    EXPECT_EQ(again.ReadString("new", "", ""), "default value");
    EXPECT_TRUE(again.SectionExists("empty"));
    EXPECT_FALSE(again.SectionExists("drop"));
    // Only the file itself is left in the folder: the temporary file was renamed over it.
    auto entries = ListDirectory(dir);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "out.ini");
}

TEST(TMemIniFile, RefusesEntriesThatCannotBeReadBack) {
    TMemIniFile ini;
    struct Case {
        const char *section, *key, *value, *message;
    } cases[] = {
        {"s", "a=b", "v", "Invalid INI file entry [s] a=b"},
        {"s", " a", "v", "Invalid INI file entry [s]  a"},
        {"s", ";a", "v", "Invalid INI file entry [s] ;a"},
        {"s", "[a", "v", "Invalid INI file entry [s] [a"},
        {"s", "a", "one\r\ntwo", "Invalid INI file entry [s] a"},
        {"s\n", "a", "v", "Invalid INI file entry [s\n] a"},
        {" s", "a", "v", "Invalid INI file entry [ s] a"},
    };
    for (const auto& c : cases) {
        try {
            ini.WriteString(c.section, c.key, c.value);
            ADD_FAILURE() << c.key;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    TStringList list;
    ini.ReadSections(list);
    EXPECT_TRUE(list.Empty());
}

TEST(TMemIniFile, MissingUnreadableAndUnwritableFiles) {
    std::string dir = fwtest::MakeTempDir("inie");
    TMemIniFile missing(dir + "none.ini");
    EXPECT_FALSE(missing.SectionExists("a"));
    EXPECT_FALSE(FileExists(dir + "none.ini"));

    // A folder where the file should be cannot be read.
    CreateDir(dir + "folder.ini");
    try {
        TMemIniFile bad(dir + "folder.ini");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + dir + "folder.ini\"");
    }

    // Saving below a plain file fails and leaves the old file whole.
    fwtest::WriteFile(dir + "plain", "x");
    TMemIniFile ini(dir + "plain/sub.ini");
    ini.WriteString("a", "b", "c");
    try {
        ini.UpdateFile();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Cannot create file \"" + dir + "plain/sub.ini\". ", 0), 0u)
            << e.what();
    }
    EXPECT_EQ(fwtest::ReadFile(dir + "plain"), "x");
}

TEST(TMemIniFile, SetAndGetStrings) {
    TStringList lines;
    lines.SetText("[x]\r\na=1\r\n[y]\r\nb = two\r\n");
    TMemIniFile ini;
    ini.SetStrings(lines);
    EXPECT_EQ(ini.ReadString("y", "b", ""), " two");
    TStringList out;
    ini.GetStrings(out);
    EXPECT_EQ(Lines(out), "[x]|a=1||[y]|b= two|");
    ini.Clear();
    ini.ReadSections(out);
    EXPECT_TRUE(out.Empty());
}
