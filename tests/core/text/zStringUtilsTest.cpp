#include "core/text/zStringUtils.h"

#include "platform/rtl/rtlStrings.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <vector>

using namespace fw;

namespace {

std::vector<std::string> Items(const TStringList& list) {
    return list.Items();
}

// The message of the std::runtime_error that fn raises (fails the test when nothing is raised).
template <class Fn>
std::string ErrorOf(Fn fn) {
    try {
        fn();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    ADD_FAILURE() << "no exception raised";
    return std::string();
}

} // namespace

// --- splitting and joining ----------------------------------------------------------------------

TEST(StringSplit, SplitStringAndSplitToStringsAgree) {
    struct Case {
        std::string text, separator;
        std::vector<std::string> want;
    } cases[] = {
        {"a;;b;", ";", {"a", "", "b", ""}},
        {"", ";", {}},
        {"abc", ";", {"abc"}},
        {";", ";", {"", ""}},
        {"a<>b<>", "<>", {"a", "b", ""}},
        {"aXb", "x", {"aXb"}}, // case-sensitive
    };
    for (const auto& c : cases) {
        TStringList a, b;
        a.Add("stale");
        b.Add("stale");
        SplitString(c.text, a, c.separator);
        SplitToStrings(b, c.text, c.separator);
        EXPECT_EQ(Items(a), c.want) << c.text;
        EXPECT_EQ(Items(b), c.want) << c.text;
    }
    // With an empty separator: the whole text, and SplitToStrings adds one empty item.
    TStringList a, b;
    SplitString("a;b", a, "");
    SplitToStrings(b, "a;b", "");
    EXPECT_EQ(Items(a), (std::vector<std::string>{"a;b"}));
    EXPECT_EQ(Items(b), (std::vector<std::string>{"a;b", ""}));
}

TEST(StringSplit, CutFirstFieldAndJoin) {
    std::string text = "one, two, three";
    EXPECT_EQ(CutFirstField(text, ", "), "one");
    EXPECT_EQ(text, "two, three");
    EXPECT_EQ(CutFirstField(text, ";"), "two, three");
    EXPECT_EQ(text, "");

    TStringList list({"a", "", "b"});
    EXPECT_EQ(JoinStrings(list, ", "), "a, , b");
    EXPECT_EQ(JoinStrings(TStringList(), ","), "");
}

TEST(StringSplit, SplitCSVHonoursQuotes) {
    struct Case {
        std::string line;
        std::vector<std::string> want;
    } cases[] = {
        {"a,\"b,c\",d", {"a", "b,c", "d"}},
        {"a,b,", {"a", "b", ""}},
        {"", {}},
        {",", {"", ""}},
        {"x\"y\"z", {"xyz"}},
    };
    for (const auto& c : cases) {
        TStringList list({"stale"});
        SplitCSV(c.line, list);
        EXPECT_EQ(Items(list), c.want) << c.line;
    }
}

TEST(StringSplit, NextDelimitedTokenTakesTheEarliestDelimiter) {
    TStringList delimiters({"ab", "a", "\r\n"});
    std::string text = "xxab-yy\r\nz", delimiter, token;
    // "ab" and "a" start at the same place: the one earlier in the list wins.
    NextDelimitedToken(text, delimiters, delimiter, token);
    EXPECT_EQ(token, "xx");
    EXPECT_EQ(delimiter, "ab");
    EXPECT_EQ(text, "-yy\r\nz");
    // The last delimiter is reported as "**" and removed as two characters.
    NextDelimitedToken(text, delimiters, delimiter, token);
    EXPECT_EQ(token, "-yy");
    EXPECT_EQ(delimiter, "**");
    EXPECT_EQ(text, "z");
    NextDelimitedToken(text, delimiters, delimiter, token);
    EXPECT_EQ(token, "z");
    EXPECT_EQ(delimiter, "");
    EXPECT_EQ(text, "");
}

TEST(StringSplit, SplitAtDelimitersAppendsTokensAndDelimiters) {
    TStringList tokens({"kept"});
    SplitAtDelimiters("a, b\r\nc", tokens, TStringList({",", " ", "\r\n"}));
    // a "," (empty token skipped) " " b "**", then c with the empty delimiter, then the remaining
    // empty text
    EXPECT_EQ(Items(tokens), (std::vector<std::string>{"kept", "a", ",", " ", "b", "**", "c", "", ""}));
    TStringList none;
    SplitAtDelimiters("", none, TStringList({","}));
    EXPECT_EQ(Items(none), (std::vector<std::string>{""}));
}

// --- searching and extracting -------------------------------------------------------------------

TEST(StringSearch, PosNoCaseFromFoldsByTheLocale) {
    EXPECT_EQ(PosNoCaseFrom("B", "abcab", 1), 2);
    EXPECT_EQ(PosNoCaseFrom("B", "abcab", 3), 5);
    EXPECT_EQ(PosNoCaseFrom("b", "abcab", -4), 2);
    EXPECT_EQ(PosNoCaseFrom("\xc9", "caf\xe9", 1), 4);
    EXPECT_EQ(PosNoCaseFrom("x", "abc", 1), 0);
}

TEST(StringSearch, GetWordAfterKeyword) {
    int position = -1;
    std::string word = "stale";
    GetWordAfterKeyword("CREATE VIEW V1", "CREATE VIEW ", position, word);
    EXPECT_EQ(position, 13);
    EXPECT_EQ(word, "V1");
    GetWordAfterKeyword("create view Emp_V\r\nAS SELECT", "CREATE VIEW ", position, word);
    EXPECT_EQ(position, 13);
    EXPECT_EQ(word, "Emp_V");
    GetWordAfterKeyword("CREATE TABLE T", "CREATE VIEW ", position, word);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(word, "");
}

TEST(StringSearch, TextBetweenAndTaggedSections) {
    std::string inner = "stale";
    EXPECT_TRUE(TextBetween("x<b>bold</b><b>2</b>", "<b>", "</b>", inner));
    EXPECT_EQ(inner, "bold");
    EXPECT_FALSE(TextBetween("x<B>bold</b>", "<b>", "</b>", inner)); // case-sensitive
    EXPECT_EQ(inner, "");
    EXPECT_FALSE(TextBetween("<b>open", "<b>", "</b>", inner));

    TStringList last({"0"}), first, inners;
    EXPECT_TRUE(CollectTaggedSections("ab{{x}}cd{{YZ]]", "{{", "}}", last, first, inners));
    EXPECT_EQ(Items(inners), (std::vector<std::string>{"x"}));
    EXPECT_EQ(Items(first), (std::vector<std::string>{"5"}));
    EXPECT_EQ(Items(last), (std::vector<std::string>{"0", "5"}));
    TStringList l2, f2, i2;
    EXPECT_TRUE(CollectTaggedSections("<S>one</s> <s></S>", "<s>", "</s>", l2, f2, i2));
    EXPECT_EQ(Items(i2), (std::vector<std::string>{"one", ""}));
    EXPECT_EQ(Items(f2), (std::vector<std::string>{"4", "15"}));
    EXPECT_EQ(Items(l2), (std::vector<std::string>{"6", "14"}));
    TStringList l3, f3, i3;
    EXPECT_FALSE(CollectTaggedSections("no tags", "<s>", "</s>", l3, f3, i3));

    EXPECT_EQ(RemoveTaggedSections("/*", "*/", "a/*x*/b/*Y*/c"), "abc");
    EXPECT_EQ(RemoveTaggedSections("<X>", "</x>", "a<x>1</X>b<x>open"), "ab<x>open");
}

// Only PosNoCaseFrom folds by the locale; every other search or comparison that ignores case folds
// the letters a to z only (keywords, tags, placeholders).
TEST(StringSearch, IgnoringCaseFoldsOnlyAToZ) {
    int position = -1;
    std::string word;
    GetWordAfterKeyword("CR\xc9"
                        "ER x",
                        "cr\xe9"
                        "er ",
                        position, word);
    EXPECT_EQ(position, 0);
    GetWordAfterKeyword("cr\xc9"
                        "er x",
                        "CR\xc9"
                        "ER ",
                        position, word);
    EXPECT_EQ(position, 7);
    EXPECT_EQ(word, "x");

    TStringList last, first, inners;
    EXPECT_FALSE(CollectTaggedSections("<\xc9>x</\xc9>", "<\xe9>", "</\xe9>", last, first, inners));
    EXPECT_TRUE(CollectTaggedSections("<T\xc9>x</t\xc9>", "<t\xc9>", "</T\xc9>", last, first, inners));
    EXPECT_EQ(Items(inners), (std::vector<std::string>{"x"}));
    EXPECT_EQ(RemoveTaggedSections("<\xe9>", "</\xe9>", "a<\xc9>x</\xc9>b"), "a<\xc9>x</\xc9>b");
    EXPECT_EQ(RemoveTaggedSections("<q\xe9>", "</Q\xe9>", "a<Q\xe9>x</q\xe9>b"), "ab");

    EXPECT_FALSE(StartsWithText("\xc9T\xc9", "\xe9t"));
    EXPECT_TRUE(StartsWithText("\xc9T\xc9", "\xc9t"));
    EXPECT_FALSE(EndsWithText("CAF\xc9", "caf\xe9"));
    EXPECT_TRUE(EndsWithText("CAF\xc9", "caf\xc9"));

    EXPECT_EQ(FillInOptionalSections("a{ %\xc9% }b", "%\xe9%", ""), "a{ %\xc9% }b");
    EXPECT_EQ(FillInOptionalSections("a{ %x\xc9% }b", "%X\xc9%", ""), "ab");
}

TEST(StringSearch, CountsAndComparisons) {
    EXPECT_EQ(CountOccurrences("aaa", "aa"), 2);
    EXPECT_EQ(CountOccurrences("aAa", "a"), 2);
    EXPECT_EQ(CountOccurrences("abc", ""), 0);
    EXPECT_TRUE(StartsWithText("Select x", "SELECT"));
    EXPECT_FALSE(StartsWithText("Sel", "SELECT"));
    EXPECT_TRUE(EndsWithText("file.FWP", ".fwp"));
    EXPECT_FALSE(EndsWithText("fwp", ".fwp"));
    EXPECT_TRUE(SameStringLists(TStringList({"a", "b"}), TStringList({"a", "b"})));
    EXPECT_FALSE(SameStringLists(TStringList({"a", "b"}), TStringList({"a", "B"})));
    EXPECT_FALSE(SameStringLists(TStringList({"a"}), TStringList({"a", ""})));
}

// --- quotes, trimming and filling ---------------------------------------------------------------

TEST(StringQuotes, StripQuotesAndIdentifierQuotes) {
    struct Case {
        std::string text, want;
    } cases[] = {
        {"\"abc\"", "abc"}, {"'abc'", "abc"}, {"\"'abc'\"", "abc"}, {"'\"abc\"'", "\"abc\""},
        {"\"abc", "\"abc"}, {"\"", "\""},     {"\"\"", ""},         {"abc", "abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StripQuotes(c.text), c.want) << c.text;
    EXPECT_EQ(StripIdentifierQuotes("[a].\"b\".`c`.'d'"), "a.b.c.d");
}

TEST(StringTrim, SpacesBreaksAndLines) {
    EXPECT_EQ(TrimSpacesAndBreaks(" \r\n\ta b\t \n"), "\ta b\t");
    EXPECT_EQ(TrimLeftSpacesAndBreaks("\r\n x "), "x ");
    EXPECT_EQ(TrimRightSpacesAndBreaks(" x \r\n"), " x");
    EXPECT_EQ(RemoveLastChar("abc"), "ab");
    EXPECT_EQ(RemoveLastChar(""), "");

    struct Case {
        std::string text, tabsRemoved, linesTrimmed;
    } cases[] = {
        {"\ta\n\t\tb", "a\r\n\tb", "\ta\r\n\t\tb"},
        {"\ta \r\n b\t\r\n", "a \r\n b\t\r\n", "\ta\r\n b\r\n"},
        {"x\r\ry\n", "x\r\n\r\ny\r\n", "x\r\n\r\ny\r\n"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RemoveLeadingTabs(c.text), c.tabsRemoved) << c.text;
        EXPECT_EQ(TrimLinesRight(c.text), c.linesTrimmed) << c.text;
    }
}

TEST(StringFill, PaddingAndBackslash) {
    EXPECT_EQ(PadRight("ab", '.', 5), "ab...");
    EXPECT_EQ(PadLeft("7", '0', 3), "007");
    EXPECT_EQ(PadLeft("1234", '0', 3), "1234");
    EXPECT_EQ(PadRight("ab", ' ', -1), "ab");
    EXPECT_EQ(AddTrailingBackslash("Software\\Key"), "Software\\Key\\");
    EXPECT_EQ(AddTrailingBackslash("Key\\"), "Key\\");
    EXPECT_EQ(AddTrailingBackslash(""), "");
}

TEST(StringFill, RepeatCharByTextAndRefusesAbsurdCounts) {
    EXPECT_EQ(RepeatCharByText("3", '*'), "***");
    EXPECT_EQ(RepeatCharByText("007", '-'), "-------");
    EXPECT_EQ(RepeatCharByText("abcd", 'x'), "xxxx");
    EXPECT_EQ(RepeatCharByText("-3", 'x'), "xx"); // not all digits: the length counts
    EXPECT_EQ(RepeatCharByText("0", 'x'), "");
    EXPECT_EQ(RepeatCharByText("", 'x'), "");
    EXPECT_EQ(RepeatCharByText("1000000", 'x').size(), 1000000u);
    EXPECT_EQ(ErrorOf([] { RepeatCharByText("1000001", 'x'); }), "Repeat count 1000001 is too large");
    EXPECT_EQ(ErrorOf([] { RepeatCharByText("99999999999999999999999", 'x'); }),
              "Repeat count 99999999999999999999999 is too large");
}

TEST(StringCase, CapitalizeAndRoutineNames) {
    EXPECT_EQ(CapitalizeWord("hELLO wORLD"), "Hello world");
    EXPECT_EQ(CapitalizeWord(""), "");
    EXPECT_EQ(CapitalizeWord("\xe9T\xc9"), "\xe9t\xc9"); // only a to z change
    EXPECT_EQ(NormalizeRoutineName(" sub str ( ) "), "SUBSTR");
    EXPECT_EQ(NormalizeRoutineName("arr[]"), "ARR");
    EXPECT_EQ(NormalizeRoutineName("f()()"), "F()");
    EXPECT_EQ(NormalizeRoutineName("g[]()"), "G[]");
}

// --- booleans -----------------------------------------------------------------------------------

TEST(StringBool, TextsAndParsing) {
    EXPECT_EQ(BoolToDigit(true), "1");
    EXPECT_EQ(BoolToDigit(false), "0");
    EXPECT_EQ(BoolToTrueFalse(true), "TRUE");
    EXPECT_EQ(BoolToTrueFalse(false), "FALSE");
    EXPECT_EQ(BoolToYesNo(true), "Yes");
    EXPECT_EQ(BoolToYesNo(false), "No");

    struct Case {
        std::string text;
        bool yesNo, plain, extended;
    } cases[] = {
        {"Yes", true, true, true},   {"YES", true, true, true},    {"yes", true, true, true},
        {"1", false, true, true},    {"true", false, false, true}, {"TRUE", false, false, true},
        {"y", false, false, true},   {"Y", false, false, true},    {"0", false, false, false},
        {"", false, false, false},   {"No", false, false, false},  {" Yes", false, false, false},
        {"01", false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(YesNoToBool(c.text), c.yesNo) << c.text;
        EXPECT_EQ(TextToBool(c.text), c.plain) << c.text;
        EXPECT_EQ(TextToBoolEx(c.text), c.extended) << c.text;
    }
}

// --- numbers ------------------------------------------------------------------------------------

TEST(StringNumbers, DigitAndIntegerTests) {
    struct Case {
        std::string text;
        bool all, digits, integer;
        int value;
    } cases[] = {
        {"", true, false, false, 0},
        {"0123", true, true, true, 123},
        {"-", false, false, true, 0},
        {"-42", false, false, true, -42},
        {"4-2", false, false, false, 0},
        {"+5", false, false, false, 0},
        {" 5", false, false, false, 0},
        {"$1F", false, false, false, 0},
        {"2147483648", true, true, true, 0}, // out of range: the conversion fails
        {"-2147483648", false, false, true, INT_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AllDigits(c.text), c.all) << c.text;
        EXPECT_EQ(IsDigits(c.text), c.digits) << c.text;
        EXPECT_EQ(IsInteger(c.text), c.integer) << c.text;
        EXPECT_EQ(TextToIntDef0(c.text), c.value) << c.text;
    }
}

TEST(StringNumbers, SafeTextToFloatTakesTheLastMarkAsDecimal) {
    struct Case {
        std::string text;
        double want;
    } cases[] = {
        {"1.234,5", 1234.5}, {"1,234.5", 1234.5}, {"abc", 0},  {"3,25", 3.25},
        {"1.000.000", 1000}, {"-0,5", -0.5},      {"", 0},     {"12", 12},
        {"1e3", 1000},       {",5", 0.5},         {"1,2x", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(SafeTextToFloat(c.text), c.want) << c.text;
}

TEST(StringNumbers, StrToFloatDotOrCommaRaisesOnFailure) {
    EXPECT_DOUBLE_EQ(StrToFloatDotOrComma("2,5"), 2.5);
    EXPECT_DOUBLE_EQ(StrToFloatDotOrComma("2.5"), 2.5);
    EXPECT_DOUBLE_EQ(StrToFloatDotOrComma(" -1,5E2 "), -150);
    EXPECT_EQ(ErrorOf([] { StrToFloatDotOrComma("1,2,3"); }), "'1.2.3' is not a valid floating point value");
    EXPECT_EQ(ErrorOf([] { StrToFloatDotOrComma("x"); }), "'x' is not a valid floating point value");
    EXPECT_THROW(StrToFloatDotOrComma(""), EConvertError);
}

TEST(StringNumbers, FloatToDotStr) {
    EXPECT_EQ(FloatToDotStr(1234.5), "1234.5");
    EXPECT_EQ(FloatToDotStr(-0.25), "-0.25");
    EXPECT_EQ(FloatToDotStr(3), "3");
    EXPECT_EQ(FloatToDotStr(1e20), "1E20");
}

// --- name case ----------------------------------------------------------------------------------

TEST(StringCaseModes, ApplyAndLookUp) {
    struct Case {
        uint8_t mode;
        std::string text, want;
    } cases[] = {
        {0, "oRDER_line", "oRDER_line"},
        {1, "order_Line\xe9", "ORDER_LINE\xe9"},
        {2, "ORDER_Line\xc9", "order_line\xc9"},
        {3, "oRDER_LINE_ITEM", "Order_line_item"},
        {4, "ORDER_LINE_ITEM", "Order_Line_Item"},
        {4, "_a__b_", "_A__B_"},
        {4, "", ""},
        {9, "AbC", "AbC"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ApplyCaseMode(c.mode, c.text), c.want) << int(c.mode) << c.text;

    for (uint8_t m = 0; m < 5; ++m)
        EXPECT_EQ(CaseModeIndex(CaseModeNames[m]), m);
    EXPECT_STREQ(CaseModeNames[4], "First char after \"_\" upper case");
    EXPECT_EQ(CaseModeIndex("upper case"), 0);
    EXPECT_EQ(CaseModeIndex("Lower case"), 2);
    EXPECT_EQ(CaseModeIndex(""), 0);
}

// --- template -----------------------------------------------------------------------------------

TEST(StringTemplate, FillInOptionalSections) {
    const std::string tmpl = "CREATE TABLE T (A INT){ TABLESPACE %TS%}";
    struct Case {
        std::string text, placeholder, value, want;
    } cases[] = {
        {tmpl, "%TS%", "", "CREATE TABLE T (A INT)"},
        {tmpl, "%ts%", "USERS", "CREATE TABLE T (A INT) TABLESPACE USERS"},
        {"A %X% B", "%X%", "1", "A 1 B"},
        {"A %X% B", "%X%", "", "A  B"},
        {"{A} %X% {B}", "%X%", "", "{A}  {B}"}, // a "}" before the placeholder: no section
        {"{A %X% {B}", "%X%", "", "{A  {B}"},   // a "{" after it: no section
        {"x{ %X%,%X%}y", "%X%", "", "xy"},
        {"x{ %X%,%X%}y", "%X%", "v", "x v,vy"},
        {"{a %X%} {b %X%}", "%X%", "", " {b }"}, // only the first section is resolved
        {"no placeholder {kept}", "%X%", "", "no placeholder {kept}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FillInOptionalSections(c.text, c.placeholder, c.value), c.want) << c.text;
}

TEST(StringTemplate, BracesAndMarkersInTheValueStayInTheValue) {
    // The section is decided from the template: the value is inserted unchanged.
    EXPECT_EQ(FillInOptionalSections("C INT{ DEFAULT %D%}", "%D%", "'}'"), "C INT DEFAULT '}'");
    EXPECT_EQ(FillInOptionalSections("C INT{ DEFAULT %D%}", "%D%", "'{x'"), "C INT DEFAULT '{x'");
    EXPECT_EQ(FillInOptionalSections("C{ CHECK (%V%)} NOT NULL", "%V%", "a &^ b"),
              "C CHECK (a &^ b) NOT NULL");
    EXPECT_EQ(FillInOptionalSections("{A %X%}{B %X%}", "%X%", "}"), "A }{B }}");
}

// --- text files ---------------------------------------------------------------------------------

class StringFiles : public ::testing::Test {
protected:
    std::string dir = fwtest::MakeTempDir("strfiles");
    std::string Write(const std::string& name, const std::string& data) {
        fwtest::WriteFile(dir + name, data);
        return dir + name;
    }
};

TEST_F(StringFiles, AppendLineToFileWritesCrLf) {
    const std::string file = dir + "log.txt";
    AppendLineToFile(file, "first");
    AppendLineToFile(file, "");
    AppendLineToFile(file, "third");
    EXPECT_EQ(fwtest::ReadFile(file), "first\r\n\r\nthird\r\n");
    const std::string bad = dir + "missing/folder/log.txt";
    EXPECT_EQ(ErrorOf([&] { AppendLineToFile(bad, "x"); }).rfind("Cannot open file \"" + bad + "\". ", 0),
              0u);
}

TEST_F(StringFiles, CountsAndReadsLinesWithAnyLineEnd) {
    struct Case {
        std::string data;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"\n", {""}},
        {"a\n\nb\r\n\r\n", {"a", "", "b", ""}},
        {"x\ry\n", {"x\ry"}}, // a CR alone does not end a line
    };
    for (const auto& c : cases) {
        const std::string file = Write("lines.txt", c.data);
        ASSERT_EQ(CountFileLines(file), static_cast<int>(c.lines.size())) << c.data;
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(ReadLineFromFile(file, static_cast<int>(i)), c.lines[i]) << c.data << " line " << i;
        EXPECT_EQ(ErrorOf([&] { ReadLineFromFile(file, static_cast<int>(c.lines.size())); }),
                  "List index out of bounds");
        EXPECT_EQ(ErrorOf([&] { ReadLineFromFile(file, -1); }), "List index out of bounds");
    }
    EXPECT_EQ(CountFileLines(dir + "none.txt"), 0);
    EXPECT_EQ(ErrorOf([&] { ReadLineFromFile(dir + "none.txt", 0); }),
              "File \"" + dir + "none.txt\" does not exist");
}

TEST_F(StringFiles, ReadsLinesAcrossBlocks) {
    // Lines longer than a read block, with a CR LF pair split between two blocks.
    std::string first(2047, 'a'), second(3000, 'b');
    const std::string file = Write("long.txt", first + "\r\n" + second + "\r\nend");
    EXPECT_EQ(CountFileLines(file), 3);
    EXPECT_EQ(ReadLineFromFile(file, 0), first);
    EXPECT_EQ(ReadLineFromFile(file, 1), second);
    EXPECT_EQ(ReadLineFromFile(file, 2), "end");
}

TEST_F(StringFiles, ReadCSVLineFromFile) {
    const std::string file = Write("values.csv", "id,name\n1,\"Smith, John\"\n");
    TStringList list;
    ReadCSVLineFromFile(file, 1, list);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"1", "Smith, John"}));
    EXPECT_EQ(ErrorOf([&] { ReadCSVLineFromFile(file, 2, list); }), "List index out of bounds");
}

TEST_F(StringFiles, ReadFileRange) {
    const std::string file = Write("range.bin", std::string("0123\0"
                                                            "56789",
                                                            10));
    EXPECT_EQ(ReadFileRange(file, 2, 5), std::string("23\0"
                                                     "5",
                                                     4));
    EXPECT_EQ(ReadFileRange(file, 8, 100), "89");
    EXPECT_EQ(ReadFileRange(file, 0, 0), "0");
    EXPECT_EQ(ReadFileRange(file, 5, 4), "");
    EXPECT_EQ(ReadFileRange(file, 20, 30), "");
    EXPECT_EQ(ErrorOf([&] { ReadFileRange(dir + "gone.bin", 0, 1); }),
              "File \"" + dir + "gone.bin\" does not exist.");
}

TEST_F(StringFiles, FindInFile) {
    EXPECT_EQ(FindInFile(Write("aab.txt", "aab"), "ab", 0), 1);
    // Matches that span two read blocks, and start offsets.
    std::string data(2047, 'x');
    data += "needle";
    data += std::string(5000, 'y');
    data += "needle";
    const std::string file = Write("big.bin", data);
    EXPECT_EQ(FindInFile(file, "needle", 0), 2047);
    EXPECT_EQ(FindInFile(file, "needle", 2047), 2047);
    EXPECT_EQ(FindInFile(file, "needle", 2048), 2047 + 6 + 5000);
    EXPECT_EQ(FindInFile(file, "needle", 9000), -1);
    EXPECT_EQ(FindInFile(file, "absent", 0), -1);
    EXPECT_EQ(FindInFile(dir + "gone.bin", "x", 0), -1);
}

TEST_F(StringFiles, NamesAreCoreTexts) {
    // A Windows-1252 name reaches the file system in its UTF-8 form.
    const std::string file = dir + "caf\xe9.txt";
    AppendLineToFile(file, "x");
    EXPECT_EQ(fwtest::ReadFile(dir + "caf\xc3\xa9.txt"), "x\r\n");
    EXPECT_EQ(CountFileLines(file), 1);
    EXPECT_EQ(ReadLineFromFile(file, 0), "x");
}

// --- format lists -------------------------------------------------------------------------------

TEST(StringFormats, DateAndTimeFormatNames) {
    TStringList list({"first"});
    AddDateFormats(list);
    EXPECT_EQ(list.Count(), 12);
    EXPECT_EQ(list[1], "YYYY-MM-DD");
    EXPECT_EQ(list[11], "DD MMM YYYY");
    TStringList times;
    AddTimeFormats(times);
    EXPECT_EQ(Items(times),
              (std::vector<std::string>{"HH:MM:SS", "HH:MM PM", "HH:MM:SS PM", "HH:MM:SS.000", "HH:MM"}));
}
