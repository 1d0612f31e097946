// The text of a script file as the emulations' tools read it: UTF-8 when it is well-formed UTF-8,
// Windows-1252 otherwise.
#include "platform/rtl/rtlScriptText.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace fw;

TEST(RtlScriptText, AWellFormedUtf8FileIsReadAsUtf8AndAnyOtherAsWindows1252) {
    struct Case {
        const char* what;
        std::string bytes, text;
        bool utf8;
    } cases[] = {
        {"ASCII", "SELECT 1;", "SELECT 1;", true},
        {"UTF-8", "'\xC3\xA4\xE2\x82\xAC'", "'\xE4\x80'", true},
        {"UTF-8 after a byte-order mark", "\xEF\xBB\xBF" "DROP TABLE [\xC3\xA9]", "DROP TABLE [\xE9]", true},
        {"a byte-order mark alone", "\xEF\xBB\xBF", "", true},
        {"a character Windows-1252 lacks keeps its bytes", "'\xCE\x95'", "'\x81\xCE\x81\x95'", true},
        {"Windows-1252", "'\xE4\xF6\xFC'", "'\xE4\xF6\xFC'", false},
        {"a character cut short at the end", "'\xC3\xA4'\xC3", "'\xC3\xA4'\xC3", false},
        {"an overlong form", "'\xC0\xAF'", "'\xC0\xAF'", false},
        {"a surrogate", "'\xED\xA0\x80'", "'\xED\xA0\x80'", false},
        {"beyond U+10FFFF", "'\xF4\x90\x80\x80'", "'\xF4\x90\x80\x80'", false},
        {"a byte-order mark before Windows-1252", "\xEF\xBB\xBF\xE4", "\xEF\xBB\xBF\xE4", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScriptFileText(c.bytes), c.text) << c.what;
        std::istringstream in(c.bytes);
        EXPECT_EQ(IsUtf8Stream(in), c.utf8) << c.what;
    }
}

// A character may be cut between two pieces of a file read a piece at a time.
TEST(RtlScriptText, ACharacterCutBetweenPiecesIsWhole) {
    const std::string text = "a\xF0\x9F\x98\x80" "b\xE2\x82\xAC";
    for (size_t cut = 0; cut <= text.size(); ++cut) {
        TUtf8Check check;
        EXPECT_TRUE(check.Add(text.data(), cut)) << cut;
        EXPECT_TRUE(check.Add(text.data() + cut, text.size() - cut)) << cut;
        EXPECT_TRUE(check.WellFormed()) << cut;
    }
    TUtf8Check cutShort;
    EXPECT_TRUE(cutShort.Add(text.data(), 3));
    EXPECT_FALSE(cutShort.WellFormed());
}
