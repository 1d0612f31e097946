#include "generator/values/zFWGenerateValue.h"

#include "core/model/zDatatype.h"
#include "core/text/zDateUtils.h"
#include "generator/project/zFWProject.h"
#include "platform/rtl/rtlStrings.h"
#include "support/fixedRandom.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using namespace fw;

namespace {

std::unique_ptr<TVORDataType> Type(const std::string& name, const std::string& length, int precision = 0) {
    auto type = std::make_unique<TVORDataType>(nullptr);
    type->ListName = name;
    type->Length = length;
    type->Precision = precision;
    return type;
}

// The texts of n values of the generator, from its first counter on, joined by "|".
std::string Values(const TFWGeneratorSettings& g, int n, TRandomSource& random, const TVORDataType* type = nullptr,
                   const std::string& dbid = "oracle10", TFWUsedValues* used = nullptr) {
    std::string counter = TFWProject::InitialCounter(g);
    std::string text;
    const TFWExpressionExpander expand = [](const std::string& e, int64_t row) {
        return e.empty() ? std::string() : e + "#" + IntToStr(row);
    };
    for (int i = 0; i < n; ++i) {
        const TVariant v = GenerateGeneratorValue(g, type, dbid, counter, used, expand, random);
        text += (v.IsNull() ? std::string("NULL") : v.AsString()) + "|";
    }
    return text;
}

} // namespace

TEST(GenerateValue, EveryFillTypeOverATableOfSettings) {
    struct Case {
        const char* name;
        std::function<void(TFWGeneratorSettings&)> set;
        std::string typeName, typeLength, dbid;
        bool highest;
        int count;
        const char* expected;
    };
    const Case cases[] = {
        {"date", [](auto& g) { g.FillType = fillRandomDate; g.DateRangeFrom = "2001-02-03"; g.DateRangeTo = "2001-02-05"; },
         "", "", "oracle10", true, 1, "2001-02-05 10:58:00|"},
        {"expression", [](auto& g) { g.FillType = fillExpression; g.Expression = "X"; }, "", "", "oracle10", false, 3,
         "X#0|X#1|X#2|"},
        {"empty expression", [](auto& g) { g.FillType = fillExpression; }, "", "", "oracle10", false, 1, "NULL|"},
        {"number", [](auto& g) { g.FillType = fillRandomNumber; g.FloatRangeFrom = 0; g.FloatRangeTo = 5; },
         "FLOAT", "2", "oracle10", true, 1, "5|"},
        {"negative integers", [](auto& g) { g.FillType = fillRandomInteger; g.IntRangeFrom = -9; g.IntRangeTo = -7; },
         "", "", "oracle10", false, 1, "-9|"},
        {"list has no generator of its own", [](auto& g) { g.FillType = fillValueFromList; }, "", "", "oracle10", false,
         1, "NULL|"},
        {"boolean", [](auto& g) { g.FillType = fillRandomBoolean; }, "", "", "oracle10", true, 1, "True|"},
        {"text", [](auto& g) { g.FillType = fillRandomText; }, "VARCHAR", "3", "oracle10", true, 1, "888|"},
        {"sequential integer", [](auto& g) { g.FillType = fillSequentialInteger; g.IntSeed = 10; g.IntIncrementBy = 5; },
         "", "", "oracle10", false, 3, "10|15|20|"},
        {"descending integer", [](auto& g) { g.FillType = fillSequentialInteger; g.IntSeed = 1; g.IntIncrementBy = -2; },
         "", "", "oracle10", false, 3, "1|-1|-3|"},
        {"row id", [](auto& g) { g.FillType = fillRandomRowID; }, "", "", "oracle10", false, 1, "000011.0000.0000|"},
        {"guid", [](auto& g) { g.FillType = fillRandomUniqueIdentifier; }, "", "", "mssqlserver2008", true, 1,
         "ffffffff-ffff-ffff-ffff-ffffffffffff|"},
        {"mssql geometry", [](auto& g) { g.FillType = fillRandomGeometry; }, "GEOMETRY", "0", "mssqlserver2008", false,
         1, "LINESTRING (000 000 ,000 000 ,000 000 ,000 000 ,000 000 )|"},
        {"mysql point", [](auto& g) { g.FillType = fillRandomGeometry; }, "GEOMETRY", "0", "mysql5", true, 1,
         "POINT(99999 99999)|"},
        {"postgresql box", [](auto& g) { g.FillType = fillRandomGeometry; }, "box", "0", "postgresql83", false, 1,
         "(1,1)(1,1)|"},
        {"postgresql point", [](auto& g) { g.FillType = fillRandomGeometry; }, "POINT", "0", "postgresql83", false, 1,
         "(1,1)|"},
        {"postgresql circle", [](auto& g) { g.FillType = fillRandomGeometry; }, "CIRCLE", "0", "postgresql83", true, 1,
         "50,50,49|"},
        {"postgresql path", [](auto& g) { g.FillType = fillRandomGeometry; }, "PATH", "0", "postgresql83", false, 1,
         "1,1|"},
        {"geometry elsewhere", [](auto& g) { g.FillType = fillRandomGeometry; }, "GEOMETRY", "0", "oracle10", false, 1,
         "NULL|"},
        {"geography", [](auto& g) { g.FillType = fillRandomGeography; }, "", "", "mssqlserver2008", false, 1,
         "LINESTRING (-00.000 00.000 ,-00.000 00.000 )|"},
        {"hierarchy", [](auto& g) { g.FillType = fillRandomHierarchyID; }, "", "", "mssqlserver2008", true, 1,
         "/10000/|"},
        {"bits", [](auto& g) { g.FillType = fillRandomBit; }, "BIT", "4", "postgresql83", true, 1, "1111|"},
        {"ip", [](auto& g) { g.FillType = fillRandomIPAddress; }, "", "", "postgresql83", false, 1, "1.0.0.0|"},
        {"mac", [](auto& g) { g.FillType = fillRandomMACAddress; }, "", "", "postgresql83", false, 1,
         "11:11:11:11:11:11|"},
        {"interval", [](auto& g) { g.FillType = fillRandomInterval; }, "", "", "postgresql83", true, 1,
         "3000 22:58:58|"},
        {"money with dollar", [](auto& g) { g.FillType = fillRandomMoney; }, "", "", "mssqlserver2008", true, 1,
         "$9999999.98|"},
        {"money", [](auto& g) { g.FillType = fillRandomMoney; }, "", "", "postgresql83", false, 1, "0.0|"},
        {"monthly dates", [](auto& g) {
             g.FillType = fillSequentialDate; g.DateTimeSequenceSeed = "2000-01-31 00:00:00";
             g.DateTimeSequenceIntervalType = iuMonths; g.DateTimeSequenceInterval = 1; },
         "", "", "oracle10", false, 4, "2000-01-31 00:00:00|2000-02-29 00:00:00|2000-03-31 00:00:00|2000-04-30 00:00:00|"},
        {"weekly dates", [](auto& g) {
             g.FillType = fillSequentialDate; g.DateTimeSequenceSeed = "2000-12-25 08:00:00";
             g.DateTimeSequenceIntervalType = iuWeeks; g.DateTimeSequenceInterval = 2; },
         "", "", "oracle10", false, 2, "2000-12-25 08:00:00|2001-01-08 08:00:00|"},
        {"sequential number", [](auto& g) { g.FillType = fillSequentialNumber; g.FloatSeed = 1.5; g.FloatIncrementBy = 0.5; },
         "", "", "oracle10", false, 3, "1.5|2|2.5|"},
        {"sequential money", [](auto& g) { g.FillType = fillSequentialMoney; g.FloatSeed = 0.1; g.FloatIncrementBy = 0.1; },
         "", "", "oracle10", false, 3, "0.1|0.2|0.3|"},
        {"none", [](auto& g) { g.FillType = fillNone; }, "", "", "oracle10", false, 1, "NULL|"},
        {"formula", [](auto& g) { g.FillType = fillFormula; }, "", "", "oracle10", false, 1, "NULL|"},
    };
    for (const Case& c : cases) {
        TFWGeneratorSettings g(nullptr);
        c.set(g);
        auto type = Type(c.typeName, c.typeLength);
        auto random = c.highest ? fwtest::HighestRandom() : fwtest::LowestRandom();
        EXPECT_EQ(c.expected, Values(g, c.count, random, c.typeName.empty() ? nullptr : type.get(), c.dbid)) << c.name;
    }
}

TEST(GenerateValue, UniqueValuesAreRetriedAndExhaustionFailsTheRow) {
    TFWGeneratorSettings g(nullptr);
    g.FillType = fillRandomInteger;
    g.IntRangeFrom = 1;
    g.IntRangeTo = 3;
    // Draws 0, 0, 1, 1, 2: the repeated draws are made again.
    fwtest::TScriptedRandom random({0, 0, 1, 1, 2});
    TFWUsedValues used;
    EXPECT_EQ("1|2|3|", Values(g, 3, random, nullptr, "oracle10", &used));
    EXPECT_EQ(5, random.Draws);

    // The range is used up: the next value fails after 51 attempts instead of repeating one.
    std::string counter;
    auto any = fwtest::LowestRandom();
    EXPECT_EQ(NoUniqueValueMessage(), fwtest::ErrorOf([&] {
                  GenerateGeneratorValue(g, nullptr, "oracle10", counter, &used, nullptr, random);
              }));
    EXPECT_EQ(3u, used.Count());

    // Texts compare ignoring case.
    TFWUsedValues texts;
    EXPECT_TRUE(texts.Add("abc"));
    EXPECT_FALSE(texts.Add("ABC"));

    // A boolean column gets no retries: its second value repeats the first.
    TFWGeneratorSettings flag(nullptr);
    flag.FillType = fillRandomBoolean;
    TFWUsedValues usedFlags;
    auto low = fwtest::LowestRandom();
    EXPECT_EQ("False|False|", Values(flag, 2, low, nullptr, "oracle10", &usedFlags));

    // Without used values nothing is checked.
    EXPECT_EQ("1|1|", Values(g, 2, low));
}

TEST(GenerateValue, UsedValuesKeepNumbersAndTextsApart) {
    TFWUsedValues used;
    // Whole numbers in their plain form are one value with the number's own text.
    EXPECT_TRUE(used.Add(int64_t(42)));
    EXPECT_FALSE(used.Add("42"));
    EXPECT_TRUE(used.Contains("42"));
    // Other writings of the number are other texts.
    for (const char* text : {"042", "+42", "42.0", " 42", "-0", "0x2A"}) {
        EXPECT_FALSE(used.Contains(text)) << text;
        EXPECT_TRUE(used.Add(text)) << text;
        EXPECT_FALSE(used.Add(text)) << text;
    }
    // The ends of the 64-bit range, and numbers too large for it, which stay texts.
    for (const char* text : {"0", "-9223372036854775808", "9223372036854775807", "9223372036854775808",
                             "-9223372036854775809", "123456789012345678901234567890"}) {
        EXPECT_TRUE(used.Add(text)) << text;
        EXPECT_FALSE(used.Add(text)) << text;
        EXPECT_TRUE(used.Contains(text)) << text;
    }
    EXPECT_FALSE(used.Add(std::numeric_limits<int64_t>::min()));
    // Texts compare ignoring case, Windows-1252 letters too; the empty text is a value of its own.
    EXPECT_TRUE(used.Add("M\xe9lange"));
    EXPECT_FALSE(used.Add("M\xc9LANGE"));
    EXPECT_TRUE(used.Add(""));
    EXPECT_FALSE(used.Add(""));
    EXPECT_EQ(15u, used.Count());
    // Values as the generators give them: by their text.
    EXPECT_FALSE(used.AddValue(TVariant(int64_t(42))));
    EXPECT_FALSE(used.AddValue(TVariant(std::string("m\xe9lange"))));
    EXPECT_TRUE(used.AddValue(TVariant(2.5)));
    EXPECT_FALSE(used.Add("2.5"));
    EXPECT_TRUE(used.AddValue(TVariant(7.0)));
    EXPECT_FALSE(used.Add(FloatToStr(7.0)));

    // A date-time is the value of its text, with milliseconds only when it has them.
    TFWUsedValues dates;
    const TDateTime noon = EncodeDateTime(2024, 2, 29, 12, 30, 5, 0);
    const TDateTime later = EncodeDateTime(2024, 2, 29, 12, 30, 5, 7);
    EXPECT_TRUE(dates.AddValue(TVariant::FromDateTime(noon)));
    EXPECT_FALSE(dates.Add("2024-02-29 12:30:05"));
    EXPECT_TRUE(dates.Add("2024-02-29 12:30:05.000"));
    EXPECT_TRUE(dates.AddValue(TVariant::FromDateTime(later)));
    EXPECT_FALSE(dates.Add(TVariant::FromDateTime(later).AsString()));
    EXPECT_TRUE(dates.Contains("2024-02-29 12:30:05.007"));
    EXPECT_FALSE(dates.Contains("2024-02-29 12:30:06"));
    // Near misses of the form are texts of their own.
    for (const char* text : {"2024-02-29T12:30:05", "2024-02-29 12:30:5", "2024-02-29 12:30:05.07", "x024-02-29 12:30:05"})
        EXPECT_TRUE(dates.Add(text)) << text;
    // A date-time outside the calendar is written as zeros.
    EXPECT_TRUE(dates.AddValue(TVariant::FromDateTime(1e12)));
    EXPECT_FALSE(dates.Add(TVariant::FromDateTime(1e12).AsString()));
    EXPECT_EQ(8u, dates.Count());
    // Date-times over the whole calendar, before 1899 too, with and without milliseconds.
    TDefaultRandom random(23);
    TFWUsedValues spread;
    for (int i = 0; i < 2000; ++i) {
        const double day = static_cast<double>(random.Below(2958465 + 693593)) - 693593;
        const double time = static_cast<double>(random.Below(86400000)) / 86400000.0;
        const TVariant value = TVariant::FromDateTime(day + (i % 2 ? time : std::floor(time * 86400) / 86400));
        spread.AddValue(value);
        ASSERT_TRUE(spread.Contains(value.AsString())) << value.AsString();
    }

    // Many values: every one is found again, nothing else is, and each costs little.
    TFWUsedValues many;
    const int count = 200000;
    for (int i = 0; i < count; ++i) {
        ASSERT_TRUE(many.Add(int64_t(i) * 7919));
        ASSERT_TRUE(many.Add("Name " + IntToStr(i)));
    }
    for (int i = 0; i < count; ++i) {
        ASSERT_FALSE(many.Add(IntToStr(int64_t(i) * 7919)));
        ASSERT_FALSE(many.Add("NAME " + IntToStr(i)));
        ASSERT_FALSE(many.Contains("name x" + IntToStr(i)));
    }
    // Texts of every length: one byte, a few hundred, and more than a chunk of the store holds.
    for (size_t length : {size_t(1), size_t(127), size_t(128), size_t(300), size_t(3) << 20}) {
        const std::string text(length, 'q');
        ASSERT_TRUE(many.Add(text)) << length;
        ASSERT_TRUE(many.Add("x" + text)) << length;
        ASSERT_FALSE(many.Add(std::string(length, 'Q'))) << length;
    }
    EXPECT_FALSE(many.Add("name 0"));
    EXPECT_EQ(size_t(2 * count + 10), many.Count());
    EXPECT_LT(many.MemoryUsed(), size_t(2 * count) * 40 + (size_t(7) << 20));
    many.Clear();
    EXPECT_EQ(0u, many.Count());
    EXPECT_TRUE(many.Add("Name 1"));
}

TEST(GenerateValue, SequentialCountersAdvanceOncePerValueNotPerRetry) {
    TFWGeneratorSettings g(nullptr);
    g.FillType = fillExpression;
    g.Expression = "E";
    TFWUsedValues used;
    used.Add("E#1");
    std::string counter = TFWProject::InitialCounter(g);
    auto low = fwtest::LowestRandom();
    // The expression gives the same text for a counter on every try: "E#0", then "E#1" is used.
    EXPECT_EQ("E#0", GenerateGeneratorValue(g, nullptr, "", counter, &used,
                                            [](const std::string& e, int64_t r) { return e + "#" + IntToStr(r); }, low)
                         .AsString());
    EXPECT_EQ("1", counter);
    EXPECT_NE("(no error)", fwtest::ErrorOf([&] {
                  GenerateGeneratorValue(g, nullptr, "", counter, &used,
                                         [](const std::string& e, int64_t r) { return e + "#" + IntToStr(r); }, low);
              }));
    EXPECT_EQ("1", counter);
}

// A counter moves on as the whole number after the value, whatever text it started from: across
// carries, from texts with signs, blanks or leading zeros, and for steps other than 1.
TEST(GenerateValue, SequenceCountersMoveOnAsWholeNumbers) {
    struct Case {
        const char* start;
        int step;
        const char* values;
        const char* counter;
    } cases[] = {
        {"8", 1, "8|9|10|", "11"},
        {"998", 1, "998|999|1000|", "1001"},
        {"0", 1, "0|1|2|", "3"},
        {"999999999999999998", 1, "999999999999999998|999999999999999999|1000000000000000000|", "1000000000000000001"},
        {"+7", 1, "7|8|9|", "10"},
        {" 5", 1, "5|6|7|", "8"},
        {"007", 1, "7|8|9|", "10"},
        {"-2", 1, "-2|-1|0|", "1"},
        {"19", 10, "19|29|39|", "49"},
    };
    for (const Case& c : cases) {
        TFWGeneratorSettings g(nullptr);
        g.FillType = fillSequentialInteger;
        g.IntIncrementBy = c.step;
        std::string counter = c.start;
        std::string values;
        auto low = fwtest::LowestRandom();
        for (int i = 0; i < 3; ++i)
            values += GenerateGeneratorValue(g, nullptr, "", counter, nullptr, nullptr, low).AsString() + "|";
        EXPECT_EQ(c.values, values) << c.start;
        EXPECT_EQ(c.counter, counter) << c.start;
    }
}

TEST(GenerateValue, ListCursorsInEachSelectionMode) {
    struct Case {
        const char* mode;
        bool highest;
        const char* expected;
    } cases[] = {
        {"Sequential", false, "0 1 2 0 1 "},
        {"sequential", true, "0 1 2 0 1 "},
        {"Random", false, "0 0 0 0 0 "},
        {"Random", true, "2 2 2 2 2 "},
        {"", true, "2 2 2 2 2 "},
    };
    for (const Case& c : cases) {
        auto random = c.highest ? fwtest::HighestRandom() : fwtest::LowestRandom();
        int cursor = -1;
        std::string seen;
        for (int i = 0; i < 5; ++i) {
            AdvanceListCursor(cursor, 3, c.mode, random);
            seen += IntToStr(cursor) + " ";
        }
        EXPECT_EQ(c.expected, seen) << c.mode;
    }
    int cursor = -1;
    auto random = fwtest::HighestRandom();
    AdvanceListCursor(cursor, 0, "Random", random);
    EXPECT_EQ(0, cursor);
}

// Numbers that come in rising order (kept one after the other) and in any other order (hashed),
// mixed: each is found, once, whichever way it was kept; a rising sequence takes at most 16 bytes a
// number.
TEST(GenerateValue, UsedNumbersInAnyOrderAreEachFoundOnce) {
    TFWUsedValues used;
    for (int64_t i = 0; i < 1000; i += 2)
        ASSERT_TRUE(used.Add(i)) << i;
    for (int64_t i = 999; i > 0; i -= 2)
        ASSERT_TRUE(used.Add(i)) << i;
    ASSERT_TRUE(used.Add(int64_t(5000)));
    for (int64_t i = -2; i <= 1001; ++i)
        EXPECT_EQ(i >= 0 && i < 1000, used.Contains(i)) << i;
    EXPECT_TRUE(used.Contains("5000"));
    EXPECT_FALSE(used.Add(int64_t(5000)));
    EXPECT_TRUE(used.Add(int64_t(1000)));
    EXPECT_FALSE(used.Add("1000"));
    EXPECT_TRUE(used.Add(std::numeric_limits<int64_t>::min()));
    EXPECT_TRUE(used.Add(std::numeric_limits<int64_t>::max()));
    EXPECT_FALSE(used.Add(std::numeric_limits<int64_t>::max()));
    EXPECT_EQ(1004u, used.Count());

    TFWUsedValues sequence;
    const int64_t count = 100000;
    for (int64_t i = 1; i <= count; ++i)
        ASSERT_TRUE(sequence.Add(i * 3));
    for (int64_t i = 1; i <= count; ++i)
        ASSERT_FALSE(sequence.Add(i * 3));
    EXPECT_LE(sequence.MemoryUsed(), size_t(count) * 16);
}
