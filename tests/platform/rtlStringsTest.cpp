#include "platform/rtl/rtlStrings.h"

#include <gtest/gtest.h>

using namespace fw;

TEST(RtlFormat, RendersDirectivesAsTheRuntimeDoes) {
    struct Case {
        std::string got, want;
    } cases[] = {
        {Format("%s-%d", {"a", 42}), "a-42"},
        {Format("%f", {3.14159}), "3.14"},
        {Format("%.3f", {2.0}), "2.000"},
        {Format("%e", {242234.0}), "2.42234000000000E+005"},
        {Format("%e", {-0.00125}), "-1.25000000000000E-003"},
        {Format("100%%", {}), "100%"},
        {Format("%5d|%-4s|", {7, "ab"}), "    7|ab  |"},
        {Format("%.3d", {-5}), "-005"},
        {Format("%1:s %0:s", {"a", "b"}), "b a"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
    EXPECT_THROW(Format("%d", {"text"}), EConvertError);
    EXPECT_THROW(Format("%s %s", {"one"}), EConvertError);
}

TEST(RtlFloatToStr, UsesFifteenDigitsAndDot) {
    struct Case {
        double v;
        const char* want;
    } cases[] = {{0, "0"},           {1.5, "1.5"},          {-2.25, "-2.25"},     {0.1 + 0.2, "0.3"},
                 {1e20, "1E20"},     {1.5e-7, "1.5E-7"},    {0.0001, "0.0001"},   {123456789012345.0, "123456789012345"},
                 {1e15, "1E15"},     {1.0 / 3, "0.333333333333333"}};
    for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.v), c.want) << c.v;
}

TEST(RtlCase, FoldsAsciiOrWindows1252) {
    EXPECT_EQ(UpperCase("abc\xe9"), "ABC\xe9");
    EXPECT_EQ(AnsiUpperCase("abc\xe9\x9a\xff"), "ABC\xc9\x8a\x9f");
    EXPECT_EQ(AnsiLowerCase("\xc9\xd7\xdf"), "\xe9\xd7\xdf");
    EXPECT_TRUE(AnsiSameText("\xc9t\xc9", "\xe9T\xe9"));
    EXPECT_FALSE(SameText("\xc9", "\xe9"));
}

TEST(RtlConvert, IntegersAndFloats) {
    EXPECT_EQ(StrToInt("-12"), -12);
    EXPECT_EQ(StrToInt("$1F"), 31);
    EXPECT_EQ(StrToIntDef("1x", 9), 9);
    EXPECT_EQ(StrToIntDef("2147483648", 9), 9);
    try {
        StrToInt("abc");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
    }
    EXPECT_DOUBLE_EQ(StrToFloat(" 1.5e3 "), 1500.0);
    EXPECT_THROW(StrToFloat("1,5"), EConvertError);
    EXPECT_THROW(StrToFloat("inf"), EConvertError);
}

TEST(RtlText, SearchCopyReplaceTrim) {
    EXPECT_EQ(Pos("b", "abcb"), 2);
    EXPECT_EQ(Pos("b", "abcb", 3), 4);
    EXPECT_EQ(Pos("x", "abc"), 0);
    EXPECT_EQ(AnsiPosNoCase("\xc9T", "a\xe9t"), 2);
    EXPECT_EQ(Copy("hello", 2, 3), "ell");
    EXPECT_EQ(Copy("hello", 4, 10), "lo");
    EXPECT_EQ(StringReplace("aXbxc", "x", "-", rfReplaceAll | rfIgnoreCase), "a-b-c");
    EXPECT_EQ(StringReplace("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
}

TEST(RtlEncoding, Windows1252RoundTrip) {
    std::string all;
    for (int c = 1; c < 256; ++c)
        if (c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D) all += char(c);
    EXPECT_EQ(Utf8ToWin1252(Win1252ToUtf8(all)), all);
    EXPECT_EQ(Win1252ToUtf8("\x80"), "\xe2\x82\xac");
    EXPECT_EQ(Utf8ToWin1252("\xe4\xb8\xad"), "?");
}
