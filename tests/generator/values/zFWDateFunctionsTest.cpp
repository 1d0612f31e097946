#include "generator/values/zFWDateFunctions.h"

#include "core/text/zDateUtils.h"
#include "support/fixedRandom.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

using namespace fw;

TEST(DateFunctions, MoveTheSourceValueInAnyCase) {
    const TVariant source = TVariant::FromDateTime(EncodeDateTime(2000, 1, 31, 8, 30, 0, 0));
    struct Case {
        const char* function;
        const char* expected;
    } cases[] = {
        {"INCDAY(5)", "2000-02-05 08:30:00"},
        {"incday(5)", "2000-02-05 08:30:00"},
        {"IncDay(RANDOM(3,3))", "2000-02-03 08:30:00"}, // lower case with a RANDOM inside too
        {"incmonth(random(1,1))", "2000-02-29 08:30:00"},
        {"INCWEEK(-1)", "2000-01-24 08:30:00"},
        {"INCHOUR(16)", "2000-02-01 00:30:00"},
        {"INCMINUTE(30)", "2000-01-31 09:00:00"},
        {"INCSECOND(59)", "2000-01-31 08:30:59"},
        {"INCYEAR(RANDOM(-2,-2))", "1998-01-31 08:30:00"},
        {"NEXTDAY(1)", "2000-01-31 08:30:00"},
        {"", "2000-01-31 08:30:00"},
    };
    for (const Case& c : cases) {
        auto random = fwtest::LowestRandom();
        EXPECT_EQ(c.expected, ApplyDateFunction(c.function, source, random).AsString()) << c.function;
    }
    auto low = fwtest::LowestRandom();
    auto high = fwtest::HighestRandom();
    EXPECT_EQ("2000-02-01 08:30:00", ApplyDateFunction("INCDAY(RANDOM(1,30))", source, low).AsString());
    EXPECT_EQ("2000-03-01 08:30:00", ApplyDateFunction("INCDAY(RANDOM(1,30))", source, high).AsString());
    // A date written as text in the fixed form.
    EXPECT_EQ("2000-02-01 00:00:00", ApplyDateFunction("incday(1)", TVariant("2000-01-31"), low).AsString());
}

// Source values before 1899-12-30, as date-times and as texts, move on the same time line.
TEST(DateFunctions, MoveValuesBeforeTheEpochAndFarBeforeIt) {
    const struct {
        TVariant source;
        const char* function;
        const char* expected;
    } cases[] = {
        {TVariant::FromDateTime(EncodeDateTime(1899, 12, 29, 18, 0, 0, 0)), "INCHOUR(7)",
         "1899-12-30 01:00:00"},
        {TVariant("1899-12-29 18:00:00"), "INCDAY(-1)", "1899-12-28 18:00:00"},
        {TVariant("1899-12-30 06:00:00"), "INCMINUTE(-390)", "1899-12-29 23:30:00"},
        {TVariant("1850-06-15 12:00:00"), "INCWEEK(RANDOM(2,2))", "1850-06-29 12:00:00"},
        {TVariant("1800-02-28 22:00:00"), "INCSECOND(7200)", "1800-03-01 00:00:00"},
        {TVariant("0100-01-01 00:00:00"), "INCMONTH(13)", "0101-02-01 00:00:00"},
        {TVariant("0100-12-31 23:59:59"), "INCSECOND(1)", "0101-01-01 00:00:00"},
    };
    for (const auto& c : cases) {
        auto random = fwtest::LowestRandom();
        EXPECT_EQ(c.expected, ApplyDateFunction(c.function, c.source, random).AsString())
            << c.source.AsString() << " " << c.function;
    }
}

TEST(DateFunctions, MalformedFunctionsAndValuesRaise) {
    const TVariant source = TVariant::FromDateTime(EncodeDate(2000, 1, 31));
    auto random = fwtest::LowestRandom();
    for (const char* f : {"INCDAY(RANDOM(1", "INCDAY(RANDOM(1,2", "INCDAY(RANDOM(a,2))", "INCDAY(x)"})
        EXPECT_NE("(no error)", fwtest::ErrorOf([&] { ApplyDateFunction(f, source, random); })) << f;
    EXPECT_NE("(no error)", fwtest::ErrorOf([&] { ApplyDateFunction("INCDAY(1)", TVariant("soon"), random); }));
    // Counts far beyond the calendar end with the conversion error, whatever their size.
    for (const char* f : {"INCYEAR(1000000000000000000)", "INCYEAR(-1000000000000000000)",
                          "INCMONTH(9223372036854775807)", "INCMONTH(-9223372036854775807)"})
        EXPECT_EQ("Invalid argument to date encode", fwtest::ErrorOf([&] { ApplyDateFunction(f, source, random); }))
            << f;

    TStringList arguments;
    SplitFunctionArguments("INCDAY(1, 2)", arguments);
    EXPECT_EQ("1| 2|", fwtest::Lines(arguments));
    SplitFunctionArguments("INCDAY", arguments);
    EXPECT_EQ(0, arguments.Count());
}
