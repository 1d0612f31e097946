#include "generator/values/zFWDateFunctions.h"

#include "core/text/zDateUtils.h"
#include "support/fixedRandom.h"

#include <gtest/gtest.h>

using namespace fw;

// Date functions across the ends of months and years: a day that the target month lacks becomes
// that month's last day; leap years count.
TEST(DateFunctions, AcrossMonthEnds) {
    struct Case {
        int year, month, day, hour, minute, second;
        const char* function;
        const char* expected;
    } cases[] = {
        {2000, 1, 31, 0, 0, 0, "INCMONTH(1)", "2000-02-29 00:00:00"},
        {2001, 1, 31, 0, 0, 0, "INCMONTH(1)", "2001-02-28 00:00:00"},
        {2000, 3, 31, 12, 0, 0, "incmonth(-1)", "2000-02-29 12:00:00"},
        {2000, 8, 31, 0, 0, 0, "INCMONTH(1)", "2000-09-30 00:00:00"},
        {2000, 1, 31, 0, 0, 0, "INCMONTH(13)", "2001-02-28 00:00:00"},
        {2000, 12, 31, 0, 0, 0, "INCMONTH(2)", "2001-02-28 00:00:00"},
        {2000, 5, 31, 0, 0, 0, "IncMonth(RANDOM(1,1))", "2000-06-30 00:00:00"},
        {2000, 2, 29, 0, 0, 0, "INCYEAR(1)", "2001-02-28 00:00:00"},
        {2000, 2, 29, 0, 0, 0, "INCYEAR(4)", "2004-02-29 00:00:00"},
        {1999, 12, 31, 23, 30, 0, "INCDAY(1)", "2000-01-01 23:30:00"},
        {2000, 2, 28, 0, 0, 0, "INCDAY(1)", "2000-02-29 00:00:00"},
        {2001, 2, 28, 0, 0, 0, "incday(1)", "2001-03-01 00:00:00"},
        {2000, 3, 1, 0, 0, 0, "INCDAY(-1)", "2000-02-29 00:00:00"},
        {2000, 2, 25, 6, 0, 0, "INCWEEK(1)", "2000-03-03 06:00:00"},
        {2000, 2, 29, 23, 0, 0, "INCHOUR(1)", "2000-03-01 00:00:00"},
        {2000, 4, 30, 23, 59, 0, "INCMINUTE(1)", "2000-05-01 00:00:00"},
        {1999, 12, 31, 23, 59, 59, "INCSECOND(1)", "2000-01-01 00:00:00"},
        {2000, 1, 1, 0, 0, 0, "INCSECOND(-1)", "1999-12-31 23:59:59"},
    };
    for (const Case& c : cases) {
        auto random = fwtest::LowestRandom();
        const TVariant source =
            TVariant::FromDateTime(EncodeDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second, 0));
        EXPECT_EQ(c.expected, ApplyDateFunction(c.function, source, random).AsString()) << c.function;
    }
}
