#include "platform/rtl/rtlStrings.h"

#include <climits>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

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
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want);
    EXPECT_THROW(Format("%d", {"text"}), EConvertError);
    EXPECT_THROW(Format("%s %s", {"one"}), EConvertError);
}

TEST(RtlFloatToStr, UsesFifteenDigitsAndDot) {
    struct Case {
        double v;
        const char* want;
    } cases[] = {{0, "0"},           {1.5, "1.5"},
                 {-2.25, "-2.25"},   {0.1 + 0.2, "0.3"},
                 {1e20, "1E20"},     {1.5e-7, "1.5E-7"},
                 {0.0001, "0.0001"}, {123456789012345.0, "123456789012345"},
                 {1e15, "1E15"},     {1.0 / 3, "0.333333333333333"}};
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStr(c.v), c.want) << c.v;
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

// Every byte of both Windows-1252 fold tables: letters a-z, the four pairs in 0x80-0x9F and the
// accented block map to each other; everything else (0xB5, 0xDF, 0xD7, 0xF7 included) is unchanged.
TEST(RtlCase, FoldTablesCoverEveryByte) {
    unsigned char upper[256], lower[256];
    for (int b = 0; b < 256; ++b)
        upper[b] = lower[b] = static_cast<unsigned char>(b);
    auto pair = [&](int big, int small) {
        upper[small] = static_cast<unsigned char>(big);
        lower[big] = static_cast<unsigned char>(small);
    };
    for (int c = 'A'; c <= 'Z'; ++c)
        pair(c, c + 0x20);
    pair(0x8A, 0x9A);
    pair(0x8C, 0x9C);
    pair(0x8E, 0x9E);
    pair(0x9F, 0xFF);
    for (int c = 0xC0; c <= 0xDE; ++c)
        if (c != 0xD7) pair(c, c + 0x20);
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(AnsiUpperTable[b], upper[b]) << "upper of byte " << b;
        EXPECT_EQ(AnsiLowerTable[b], lower[b]) << "lower of byte " << b;
    }
    for (unsigned char b : {0xB5, 0xDF, 0xD7, 0xF7, 0x83, 0xAA, 0xBA}) {
        EXPECT_EQ(AnsiUpperTable[b], b);
        EXPECT_EQ(AnsiLowerTable[b], b);
    }
    EXPECT_EQ(AnsiCompareText("\x9a\x9c\x9e\xff", "\x8a\x8c\x8e\x9f"), 0);
    EXPECT_LT(AnsiCompareText("a", "B"), 0);
    EXPECT_GT(CompareStr("a", "B"), 0);
    EXPECT_LT(CompareText("ab", "AbC"), 0);
}

TEST(RtlFormat, FloatsRoundHalfAwayFromZero) {
    struct Case {
        std::string got, want;
    } cases[] = {
        {Format("%f", {0.125}), "0.13"},
        {Format("%f", {-0.125}), "-0.13"},
        {Format("%f", {0.375}), "0.38"},
        {Format("%.0f", {2.5}), "3"},
        {Format("%.0f", {0.5}), "1"},
        {Format("%.1f", {0.25}), "0.3"},
        {Format("%f", {1.005}), "1.00"}, // the double lies below 1.005
        {Format("%f", {9.999}), "10.00"},
        {Format("%f", {0.004}), "0.00"},
        {Format("%f", {-0.004}), "0.00"},
        {Format("%f", {0.006}), "0.01"},
        {Format("%f", {1234567.891}), "1234567.89"},
        {Format("%f", {0.0}), "0.00"},
        {Format("%.3e", {0.00012345}), "1.23E-004"},
        {Format("%.3e", {1.125}), "1.13E+000"},
        {Format("%e", {9.9999999999999999e5}), "1.00000000000000E+006"},
        {Format("%e", {0.0}), "0.00000000000000E+000"},
        {Format("%e", {1e-300}), "1.00000000000000E-300"},
        {Format("%e", {123456789012344.5}), "1.23456789012345E+014"},
        {Format("%g", {0.1 + 0.2}), "0.3"},
        {Format("%n", {1234567.891}), "1,234,567.89"},
        {Format("%.0n", {-999.5}), "-1,000"},
        {Format("%8.2f|%-8.1e|", {3.14159, 2.0}), "    3.14|2E+000  |"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(RtlFormat, IntegersTextsAndErrors) {
    struct Case {
        std::string got, want;
    } cases[] = {
        {Format("%d", {int64_t(INT64_MIN)}), "-9223372036854775808"},
        {Format("%x", {255}), "FF"},
        {Format("%.4x", {10}), "000A"},
        {Format("%.2s", {"abc"}), "ab"},
        {Format("%-3d|", {5}), "5  |"},
        {Format("%s%%%s", {"a", "b"}), "a%b"},
        {Format("%D %S", {1, "x"}), "1 x"},
        {Format("%0:s%0:s%s", {"a", "b"}), "aab"},
        {Format("no directives", {}), "no directives"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want);
    for (const char* bad : {"%d", "%s %s", "%f", "%q", "abc%", "%5"}) {
        try {
            Format(bad, {"one"});
            ADD_FAILURE() << bad;
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("Format '") + bad + "' invalid or incompatible with argument");
        }
    }
    EXPECT_THROW(Format("%e", {3}), EConvertError);
    EXPECT_THROW(Format("%s", {2.5}), EConvertError);
}

TEST(RtlFloatToStr, GeneralFormatEdges) {
    struct Case {
        double v;
        const char* want;
    } cases[] = {
        {0.00001, "1E-5"},
        {0.00012, "0.00012"},
        {-1.5e-7, "-1.5E-7"},
        {999999999999999.0, "999999999999999"},
        {999999999999999.9, "1E15"},
        {1000000000000005.0, "1.00000000000001E15"}, // a tie rounds away from zero
        {123456789012344.5, "123456789012345"},
        {2.5e-5, "2.5E-5"},
        {1.23e300, "1.23E300"},
        {-0.0, "0"},
        {100, "100"},
        {12345.678, "12345.678"},
        {0.1, "0.1"},
        {1.15, "1.15"},
        {0.1 + 0.2, "0.3"},
        {0.0001, "0.0001"},
        {-68.43, "-68.43"},
        {123456789.012345, "123456789.012345"},
        // below the normal range: 15 digits of the value, not of its shortest text ("5E-324")
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
        {-std::numeric_limits<double>::min(), "-2.2250738585072E-308"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FloatToStr(c.v), c.want) << c.v;
        std::string appended = "x";
        AppendFloatToStr(appended, c.v);
        EXPECT_EQ(appended, std::string("x") + c.want) << c.v;
    }
    // Written in place: the longest texts fit the room the writers reserve.
    for (double v : {-1.23456789012345e-308, -0.000123456789012345, -123456789012345.0, -0.00012345678901234,
                     -9.87654321098765e-100, -12.34, 0.0, -std::numeric_limits<double>::infinity()}) {
        char text[FloatTextSize + 1];
        text[FloatTextSize] = '#';
        const char* end = WriteFloatToStr(text, v);
        EXPECT_EQ(std::string(text, static_cast<size_t>(end - text)), FloatToStr(v)) << v;
        EXPECT_EQ(text[FloatTextSize], '#');
    }
    EXPECT_EQ(FloatToStr(-1.23456789012345e-308), "-1.23456789012345E-308");
    EXPECT_EQ(Format("%.2g|%.3g", {1.15, 0.125}), "1.1|0.125"); // fewer digits than the shortest text
    EXPECT_EQ(FloatToStr(std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(FloatToStr(-std::numeric_limits<double>::infinity()), "-INF");
    EXPECT_EQ(FloatToStrFixed(2.675, 2), "2.67");
    EXPECT_EQ(FloatToStrFixed(0.5, 0), "1");
}

TEST(RtlConvert, IntegerTexts) {
    struct Case {
        const char* text;
        bool ok;
        int64_t value;
    } cases[] = {
        {"0", true, 0},
        {"+7", true, 7},
        {" 12", true, 12},
        {"0x1f", true, 31},
        {"-$10", true, -16},
        {"", false, 0},
        {"-", false, 0},
        {"$", false, 0},
        {"0x", false, 0},
        {"12 ", false, 0},
        {"1.0", false, 0},
        {"9223372036854775807", true, INT64_MAX},
        {"-9223372036854775808", true, INT64_MIN},
        {"9223372036854775808", false, 0},
    };
    for (const auto& c : cases) {
        int64_t v = -1;
        EXPECT_EQ(TryStrToInt64(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    int i = 0;
    EXPECT_TRUE(TryStrToInt("-2147483648", i));
    EXPECT_EQ(i, INT_MIN);
    EXPECT_FALSE(TryStrToInt("-2147483649", i));
    EXPECT_EQ(StrToInt64Def("x", -3), -3);
    try {
        StrToFloat("1e");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'1e' is not a valid floating point value");
    }
    struct FloatCase {
        const char* text;
        bool ok;
        double value;
    } floats[] = {{".5", true, 0.5},   {"-1.", true, -1.0}, {"+2E-2", true, 0.02}, {".", false, 0},
                  {"1e999", false, 0}, {"1 2", false, 0},   {"", false, 0}};
    for (const auto& c : floats) {
        double v = 0;
        EXPECT_EQ(TryStrToFloat(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

TEST(RtlText, EdgesOfCuttingAndReplacing) {
    EXPECT_EQ(Pos("", "abc"), 0);
    EXPECT_EQ(Pos("c", "abc", 4), 0);
    EXPECT_EQ(Pos("a", "abc", -3), 1);
    EXPECT_EQ(AnsiPosNoCase("\x8a", "x\x9a"), 2);
    EXPECT_EQ(Copy("hello", 0, 2), "he");
    EXPECT_EQ(Copy("hello", 6, 1), "");
    EXPECT_EQ(Copy("hello", 2, -1), "");
    std::string s = "hello";
    Delete(s, 2, 2);
    EXPECT_EQ(s, "hlo");
    Delete(s, 0, 5);
    EXPECT_EQ(s, "hlo");
    Delete(s, 3, 100);
    EXPECT_EQ(s, "hl");
    Insert("XY", s, 2);
    EXPECT_EQ(s, "hXYl");
    Insert("!", s, 99);
    EXPECT_EQ(s, "hXYl!");
    Insert("<", s, 0);
    EXPECT_EQ(s, "<hXYl!");
    struct Case {
        std::string got, want;
    } cases[] = {
        {StringReplace("a.b.c", ".", "", rfNone), "ab.c"},
        {StringReplace("a.b.c", ".", ""), "abc"},
        {StringReplace("abc", "", "x"), "abc"},
        {StringReplace("abab", "ab", "b"), "bb"},
        {StringReplace("\xe9t\xc9", "\xc9", "e", rfReplaceAll | rfIgnoreCase), "ete"},
        {StringReplace("xAx", "a", "b", rfReplaceAll), "xAx"},
        {StringReplace("end.", ".", "!"), "end!"},
        {TrimLeft("  a "), "a "},
        {TrimRight("  a \x01"), "  a"},
        {Trim("\xa0x\xa0"), "\xa0x\xa0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want);
    EXPECT_TRUE(StartsStr("ab", "abc"));
    EXPECT_FALSE(StartsStr("abcd", "abc"));
    EXPECT_TRUE(EndsStr("", "abc"));
    EXPECT_FALSE(EndsStr("B", "ab"));
}

TEST(RtlEncoding, BrokenUtf8BecomesQuestionMarksWithoutLosingText) {
    const std::string lead = "\xe4", cut = "\xe2\x82", overlongSlash = "\xc0\xaf";
    struct Case {
        std::string utf8, want;
        const char* what;
    } cases[] = {
        {lead + "A", "?A", "a lead byte without its continuation bytes"},
        {"a\xc3", "a?", "cut at the end"},
        {cut + "b", "?b", "two of three bytes"},
        {"\x80x", "?x", "a stray continuation byte"},
        {"\xc3\xa9\xc5\xa0", "\xe9\x8a", "e acute, S caron"},
        {"\xf0\x9f\x98\x80!", "?!", "outside Windows-1252"},
        {"\xc2\x81", "\x81", "an undefined byte survives a round trip"},
        {"a" + overlongSlash + "b", "a?b", "an overlong slash is no separator"},
        {"\xc0\x80", "?", "an overlong NUL is no NUL"},
        {"\xe0\x82\xa9", "?", "an overlong copyright sign"},
        {"\xf0\x80\x80\xaf", "?", "a four-byte overlong slash"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8ToWin1252(c.utf8), c.want) << c.what;
}

namespace {

// How the core keeps bytes of the system's text that are no Windows-1252 character: each behind 0x81.
std::string Kept(const std::string& bytes) {
    std::string out;
    for (char b : bytes) {
        out += '\x81';
        out += b;
    }
    return out;
}

} // namespace

// Texts of the system (paths, arguments, environment variables) in the core: what Windows-1252 has
// becomes its byte, every other byte is kept, and the way back gives the system's bytes again.
TEST(RtlEncoding, SystemTextsKeepWhatWindows1252Lacks) {
    const std::string cyrillic = "\xd0\xbf\xd1\x80\xd0\xbe\xd0\xb5\xd0\xba\xd1\x82"; // a project, in Russian
    const std::string greek = "\xce\xad\xcf\x81\xce\xb3\xce\xbf";
    const std::string cjk = "\xe9\xa1\xb9\xe7\x9b\xae";
    const std::string emoji = "\xf0\x9f\x98\x80";
    struct Case {
        std::string system, core;
        const char* what;
    } cases[] = {
        {"/tmp/caf\xc3\xa9 \xe2\x82\xac", "/tmp/caf\xe9 \x80", "Windows-1252 only"},
        {"/tmp/" + cyrillic + "/x.fwp", "/tmp/" + Kept(cyrillic) + "/x.fwp", "Cyrillic"},
        {greek + "/" + cjk + emoji, Kept(greek) + "/" + Kept(cjk + emoji),
         "Greek, CJK, beyond the first plane"},
        {cyrillic + "/caf\xc3\xa9.txt", Kept(cyrillic) + "/caf\xe9.txt", "both kinds in one text"},
        {"\xc3\xa9" + cyrillic + "\xc2\x80", "\xe9" + Kept(cyrillic + "\xc2\x80"),
         "an accent, Cyrillic, a C1 control"},
        {"\xc3\x9c\xc2\x90", "\xdc\x90", "an undefined byte of Windows-1252 after a letter"},
        {"\xc2\x81", Kept("\xc2\x81"), "the character of the mark itself"},
        {"/tmp/caf\xe9.fwp", "/tmp/caf" + Kept("\xe9") + ".fwp", "a Latin-1 name"},
        {"\xff\xfe\x80\xbf\xc0", Kept("\xff\xfe\x80\xbf\xc0"), "bytes that never start a character"},
        {"\xd0" + cyrillic + "\xe9\xa1", Kept("\xd0" + cyrillic + "\xe9\xa1"), "sequences cut short"},
        {"\xed\xa0\x80", Kept("\xed\xa0\x80"), "a surrogate"},
        {"a\xc0\xaf"
         "b",
         "a" + Kept("\xc0\xaf") + "b", "an overlong slash is no separator"},
        {"\xc9\x92\xc9\x80", Kept("\xc9\x92\xc9\x80"), "characters whose bytes are two 1252 letters each"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SystemToCoreText(c.system), c.core) << c.what;
        EXPECT_EQ(CoreTextToSystem(c.core), c.system) << c.what;
    }
    // Texts of Windows-1252 letters go out as those letters, whatever other character their bytes
    // would spell in UTF-8, and come back as they were.
    const struct {
        std::string core, system;
    } typed[] = {
        {"CAF\xc9\x92S.fwp", "CAF\xc3\x89\xe2\x80\x99S.fwp"}, // É’ (as ɒ in UTF-8)
        {"\xc9\x80", "\xc3\x89\xe2\x82\xac"},                 // É€
        {"\xdc\x90", "\xc3\x9c\xc2\x90"},                     // Ü and U+0090
        {"\xed\xb2\x80", "\xc3\xad\xc2\xb2\xe2\x82\xac"},     // í²€
        {"\xce\xa9", "\xc3\x8e\xc2\xa9"},                     // Î©
    };
    for (const auto& t : typed) {
        EXPECT_EQ(CoreTextToSystem(t.core), t.system) << t.core;
        EXPECT_EQ(SystemToCoreText(t.system), t.core) << t.core;
    }
}

// Every byte string the system gives comes back byte for byte, and every text of Windows-1252
// characters (what a user types), joined with kept system texts in any way, too.
TEST(RtlEncoding, EveryTextRoundTripsBetweenTheSystemAndTheCore) {
    // Bytes drawn so that well-formed UTF-8 of every length, its pieces and stray bytes all occur.
    const std::string pieces[] = {"a",
                                  "/",
                                  "\xc3\xa9",
                                  "\xc9\x92",
                                  "\xc2\x81",
                                  "\xc2\x90",
                                  "\xe2\x82\xac",
                                  "\xed\xb2\x80",
                                  "\xd0\xbf",
                                  "\xf0\x9f\x98\x80",
                                  "\xe2\x80",
                                  "\x80",
                                  "\xff",
                                  "\xc0\xaf",
                                  "\x81"};
    uint64_t state = 0x9e3779b97f4a7c15ULL;
    auto next = [&](uint64_t below) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state % below;
    };
    for (int round = 0; round < 20000; ++round) {
        std::string system;
        const uint64_t length = next(12);
        for (uint64_t k = 0; k < length; ++k) {
            if (next(3) == 0)
                system += static_cast<char>(next(256));
            else
                system += pieces[next(std::size(pieces))];
        }
        const std::string core = SystemToCoreText(system);
        ASSERT_EQ(CoreTextToSystem(core), system) << round;
        ASSERT_EQ(SystemToCoreText(CoreTextToSystem(core)), core) << round;

        // A typed text: any bytes but the mark (which Windows-1252 leaves without a character),
        // also between kept texts of the system. (Two kept texts side by side name the bytes of
        // both, which may spell a character together: the system gets them right, and the core
        // holds that character when the joined text comes back.)
        std::string typed;
        for (uint64_t k = next(8); k > 0; --k) {
            const char b = static_cast<char>(next(256));
            if (b != '\x81') typed += b;
        }
        ASSERT_EQ(SystemToCoreText(CoreTextToSystem(typed)), typed) << round;
        if (typed.empty()) typed = "x";
        const std::string joined = core + typed + core;
        ASSERT_EQ(SystemToCoreText(CoreTextToSystem(joined)), joined) << round;
        ASSERT_EQ(CoreTextToSystem(joined), system + CoreTextToSystem(typed) + system) << round;
    }
}

TEST(RtlText, PosNoCaseAgreesWithAPlainSearch) {
    // Random texts over a small alphabet (with letters of both cases and Windows-1252 letters)
    // exercise every skip of the search against a plain folded scan.
    const std::string alphabet = "aAbB\xe9\xc9 ";
    unsigned seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    for (int round = 0; round < 3000; ++round) {
        std::string text, pat;
        for (unsigned n = next() % 30; n > 0; --n) text += alphabet[next() % alphabet.size()];
        for (unsigned n = 1 + next() % 4; n > 0; --n) pat += alphabet[next() % alphabet.size()];
        int from = static_cast<int>(next() % 32) - 1;
        int want = 0;
        for (size_t i = from < 1 ? 0 : size_t(from - 1); i + pat.size() <= text.size() && !want; ++i)
            if (AnsiSameText(text.substr(i, pat.size()), pat)) want = int(i) + 1;
        ASSERT_EQ(AnsiPosNoCase(pat, text, from), want) << text << " / " << pat << " from " << from;
    }
}
