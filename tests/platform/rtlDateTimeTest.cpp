#include "platform/rtl/rtlDateTime.h"

#include "platform/rtl/rtlStrings.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using namespace fw;

namespace {

// Encoded while the program's static objects are made, possibly before those of the date unit.
const TDateTime kStaticDate = EncodeDate(2000, 1, 1);

std::string Parts(TDateTime dt) {
    DateTimeParts p = DecodeDateTime(dt);
    return Format("%.4d-%.2d-%.2d %.2d:%.2d:%.2d.%.3d",
                  {p.year, p.month, p.day, p.hour, p.minute, p.second, p.msec});
}

} // namespace

TEST(RtlDateTime, EncodesDaysSince1899_12_30) {
    struct Case {
        int y, m, d;
        double want;
    } cases[] = {{1899, 12, 30, 0},     {1899, 12, 31, 1},    {1900, 1, 1, 2},
                 {2000, 1, 1, 36526},   {2024, 2, 29, 45351}, {1899, 12, 29, -1},
                 {1850, 6, 15, -18095}, {1, 1, 1, -693593},   {9999, 12, 31, 2958465}};
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.want) << c.y << "-" << c.m << "-" << c.d;
        int y, m, d;
        DecodeDate(c.want, y, m, d);
        EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d);
    }
    EXPECT_DOUBLE_EQ(EncodeTime(18, 0, 0, 0), 0.75);
    EXPECT_DOUBLE_EQ(EncodeDateTime(2000, 1, 1, 6, 0, 0, 0), 36526.25);
    // Before the epoch the integer part is the day and the fraction's absolute value the time.
    EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
    EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 30, 12, 0, 0, 0), 0.5);
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_EQ(DaysInMonth(2023, 2), 28);
    EXPECT_EQ(DaysInMonth(2024, 13), 0);
}

TEST(RtlDateTime, EncodesRightDuringStaticInitialisation) {
    EXPECT_EQ(kStaticDate, 36526.0);
}

TEST(RtlDateTime, ImpossibleDatesAndTimesRaise) {
    struct DateCase {
        int y, m, d;
    } dates[] = {{0, 1, 1},    {10000, 1, 1}, {2023, 2, 29}, {1900, 2, 29},
                 {2024, 0, 1}, {2024, 13, 1}, {2024, 4, 31}, {2024, 1, 0}};
    for (const auto& c : dates) {
        TDateTime out = -5;
        EXPECT_FALSE(TryEncodeDate(c.y, c.m, c.d, out));
        EXPECT_EQ(out, -5);
        try {
            EncodeDate(c.y, c.m, c.d);
            ADD_FAILURE() << c.y << "-" << c.m << "-" << c.d;
        } catch (const EConvertError& e) {
            EXPECT_STREQ(e.what(), "Invalid argument to date encode");
        }
    }
    struct TimeCase {
        int h, n, s, z;
    } times[] = {{24, 0, 0, 0}, {-1, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}, {0, 0, 0, -1}};
    for (const auto& c : times) {
        TDateTime out = -5;
        EXPECT_FALSE(TryEncodeTime(c.h, c.n, c.s, c.z, out));
        try {
            EncodeDateTime(2024, 1, 1, c.h, c.n, c.s, c.z);
            ADD_FAILURE() << c.h << ":" << c.n << ":" << c.s << "." << c.z;
        } catch (const EConvertError& e) {
            EXPECT_STREQ(e.what(), "Invalid argument to time encode");
        }
    }
    EXPECT_THROW(EncodeDateTime(2023, 2, 29, 0, 0, 0, 0), EConvertError);
}

TEST(RtlDateTime, RoundTripsAtMillisecondPrecision) {
    const int dates[][3] = {{1, 1, 1},      {1600, 2, 29}, {1899, 12, 29}, {1899, 12, 30},
                            {1899, 12, 31}, {1970, 1, 1},  {2024, 2, 29},  {9999, 12, 31}};
    const int times[][4] = {{0, 0, 0, 0},     {0, 0, 0, 1},      {12, 0, 0, 0},    {6, 30, 15, 499},
                            {6, 30, 15, 500}, {23, 59, 59, 998}, {23, 59, 59, 999}};
    for (const auto& d : dates)
        for (const auto& t : times) {
            TDateTime dt = EncodeDateTime(d[0], d[1], d[2], t[0], t[1], t[2], t[3]);
            DateTimeParts p = DecodeDateTime(dt);
            EXPECT_EQ((std::array<int, 7>{p.year, p.month, p.day, p.hour, p.minute, p.second, p.msec}),
                      (std::array<int, 7>{d[0], d[1], d[2], t[0], t[1], t[2], t[3]}))
                << Parts(dt);
            int h, n, s, z;
            DecodeTime(dt, h, n, s, z);
            EXPECT_EQ(h * 10000000 + n * 100000 + s * 1000 + z,
                      t[0] * 10000000 + t[1] * 100000 + t[2] * 1000 + t[3]);
        }
}

TEST(RtlDateTime, RoundingNeverGivesHour24) {
    const double almostDay = (MSecsPerDay - 0.4) / MSecsPerDay; // 23:59:59.9996
    struct Case {
        TDateTime dt;
        const char* want;
    } cases[] = {
        {EncodeDate(2024, 1, 31) + almostDay, "2024-02-01 00:00:00.000"},
        {EncodeDate(2023, 12, 31) + almostDay, "2024-01-01 00:00:00.000"},
        // Before the epoch the time still runs forwards: the next day is one day later.
        {-1 - almostDay, "1899-12-30 00:00:00.000"},
        {-almostDay, "1899-12-31 00:00:00.000"},
        {EncodeDate(1850, 6, 15) - almostDay, "1850-06-16 00:00:00.000"},
        {-0.5, "1899-12-30 12:00:00.000"},
        {-1.25, "1899-12-29 06:00:00.000"},
        {EncodeDate(1850, 6, 15) - EncodeTime(18, 30, 0, 1), "1850-06-15 18:30:00.001"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parts(c.dt), c.want) << c.dt;
    EXPECT_EQ(FormatDateTime("dddd", -1 - almostDay), "Saturday");
    EXPECT_EQ(FormatDateTime("ddd", EncodeDate(2024, 1, 31) + almostDay), "Thu");
}

TEST(RtlDateTime, ValuesOutsideTheCalendarDecodeAsZero) {
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       1e300, -1e18, -693594.5, 2958466.0}) {
        EXPECT_EQ(Parts(bad), "0000-00-00 00:00:00.000") << bad;
        EXPECT_EQ(FormatDateTime("mmm|mmmm|ddd|dddd", bad), "|||") << bad;
        EXPECT_EQ(DayOfWeek(bad), 0) << bad;
    }
    EXPECT_EQ(Parts(-693593.5), "0001-01-01 12:00:00.000");
}

TEST(RtlDateTime, DayOfWeekCountsFromSunday) {
    EXPECT_EQ(DayOfWeek(0), 7);
    EXPECT_EQ(DayOfWeek(-0.5), 7);
    EXPECT_EQ(DayOfWeek(-1.5), 6);
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 5)), 3);
    EXPECT_EQ(DayOfWeek(EncodeDate(1, 1, 1)), 2);
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 10) + 0.99), 1);
}

TEST(RtlDateTime, FormatsTokens) {
    const TDateTime dt = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
    const TDateTime early = EncodeDateTime(2009, 11, 28, 0, 30, 5, 7);
    struct Case {
        const char* format;
        TDateTime dt;
        const char* want;
    } cases[] = {
        {"yyyy-mm-dd hh:nn:ss.zzz", dt, "2024-03-05 14:07:09.045"},
        {"yyyy-mm-dd hh:mm", dt, "2024-03-05 14:07"},
        {"HH:MM:SS", dt, "14:07:09"},
        {"hh 'at' mm", dt, "14 at 07"},
        {"mm/dd hh:mm", dt, "03/05 14:07"},
        {"yy/m/d h:m:s z", dt, "24/3/5 14:7:9 45"},
        {"yymmdd", early, "091128"},
        {"y", early, "09"},
        {"mmm mmmm ddd dddd", dt, "Mar March Tue Tuesday"},
        {"DD.MM.YYYY", early, "28.11.2009"},
        {"DD-MMM-YYYY", early, "28-Nov-2009"},
        {"hh:nn am/pm", dt, "02:07 pm"},
        {"h:nn AM/PM", early, "12:30 AM"},
        {"h a/p", dt, "2 p"},
        {"h A/P", early, "12 A"},
        {"hh ampm", dt, "02 PM"},
        {"'hh' \"mm\" hh", dt, "hh mm 14"},
        {"'it''s' d", dt, "its 5"},
        {"c", dt, "2024-03-05 14:07:09"},
        {"n:s.zzz", early, "30:5.007"},
        {"hh:mm:ss", EncodeTime(23, 59, 59, 999) + EncodeDate(2024, 1, 1), "23:59:59"},
        {"hh x mm", dt, "14 x 03"}, // any other letter ends the hour, so "mm" is the month again
        {"h:mmmm", dt, "14:07"},
        {"yyyy 'open", dt, "2024 open"},
        {"", dt, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTime(c.format, c.dt), c.want) << c.format;
    // Formats whose texts can run long are written the same way.
    const std::string pad(200, 'x');
    EXPECT_EQ(FormatDateTime("'" + pad + "' yyyy-mm-dd dddd c", dt), pad + " 2024-03-05 Tuesday 2024-03-05 14:07:09");
    EXPECT_EQ(FormatDateTime("dddd mmmm dddd mmmm dddd mmmm dddd mmmm dddd mmmm c c", dt),
              "Tuesday March Tuesday March Tuesday March Tuesday March Tuesday March "
              "2024-03-05 14:07:09 2024-03-05 14:07:09");
}

// Formats made only of numbers with all their digits and literal text are written from a pattern;
// the same format with a literal too long for that, and the decoded parts, must agree with it.
TEST(RtlDateTime, FixedWidthFormatsAgreeWithTheGeneralWriting) {
    const std::string fixed = "yyyy-mm-dd hh:nn:ss.zzz|yy|yymmddhhnnss";
    const std::string tail(TDateTimeFormat::ShortText, 'x');
    const TDateTimeFormat general(fixed + "'" + tail + "'");
    ASSERT_GT(general.Longest(), TDateTimeFormat::ShortText);
    const double almostDay = (MSecsPerDay - 0.4) / MSecsPerDay;
    std::vector<TDateTime> values = {0,
                                     -0.5,
                                     -1.25,
                                     -1 - almostDay,
                                     EncodeDate(1, 1, 1),
                                     EncodeDate(9999, 12, 31) + almostDay - 0.5,
                                     EncodeDate(999, 2, 3) + EncodeTime(4, 5, 6, 7),
                                     EncodeDate(2023, 12, 31) + almostDay,
                                     std::numeric_limits<double>::quiet_NaN(),
                                     2958466.0};
    for (double v = -693593.0; v < 2958466.0; v += 7919.123456789)
        values.push_back(v);
    for (TDateTime v : values) {
        const std::string p = Parts(v);
        const std::string want = p + "|" + p.substr(2, 2) + "|" + p.substr(2, 2) + p.substr(5, 2) + p.substr(8, 2) +
                                 p.substr(11, 2) + p.substr(14, 2) + p.substr(17, 2);
        EXPECT_EQ(FormatDateTime(fixed, v), want) << v;
        EXPECT_EQ(FormatDateTime(fixed + "'" + tail + "'", v), want + tail) << v;
        std::string out = "head ";
        general.AppendTo(out, v);
        EXPECT_EQ(out, "head " + want + tail) << v;
    }
    // The last instant of 9999-12-31 rounds up into a fifth digit of the year.
    const TDateTime last = EncodeDate(9999, 12, 31) + almostDay;
    EXPECT_EQ(FormatDateTime(fixed, last), "10000-01-01 00:00:00.000|00|000101000000");
    std::string out = "head ";
    general.AppendTo(out, last);
    EXPECT_EQ(out, "head 10000-01-01 00:00:00.000|00|000101000000" + tail);
    // Not of a fixed width: a 12-hour clock, one-digit numbers, names.
    const TDateTime dt = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn am/pm", dt), "2024-03-05 02:07 pm");
    EXPECT_EQ(FormatDateTime("yyyy-m-d h:n:s.z", dt), "2024-3-5 14:7:9.45");
    EXPECT_EQ(FormatDateTime("yyyy-mmm-dd", dt), "2024-Mar-05");
}

TEST(RtlDateTime, ClockCanBeReplaced) {
    SetClock([] { return 45356.75; });
    EXPECT_EQ(Now(), 45356.75);
    EXPECT_EQ(Date(), 45356.0);
    SetClock({});
    TDateTime now = Now();
    EXPECT_GE(now, EncodeDate(2024, 1, 1));
    EXPECT_LT(now, EncodeDate(2200, 1, 1));
}

// The time line runs straight through 1899-12-30: a date-time before it holds the time of day
// counted forward from midnight, so sums and differences are made on the line.
TEST(RtlDateTime, TheTimeLineRunsStraightThroughTheEpoch) {
    struct Case {
        const char* text;
        TDateTime dt;
        double line;
    } const cases[] = {
        {"1899-12-30 00:00:00.000", 0, 0},
        {"1899-12-30 06:00:00.000", -0.25, 0.25},
        {"1899-12-29 06:00:00.000", -1.25, -0.75},
        {"1899-12-29 12:00:00.000", -1.5, -0.5},
        {"1899-12-28 18:00:00.000", -2.75, -1.25},
        {"1899-12-31 18:00:00.000", 1.75, 1.75},
        {"1800-06-15 12:00:00.000", EncodeDate(1800, 6, 15) - 0.5, EncodeDate(1800, 6, 15) + 0.5},
        {"0100-01-01 00:00:00.000", EncodeDate(100, 1, 1), EncodeDate(100, 1, 1)},
        {"0100-01-01 23:59:59.000", EncodeDateTime(100, 1, 1, 23, 59, 59, 0),
         EncodeDate(100, 1, 2) - 1 / 86400.0},
        {"9999-12-31 12:00:00.000", EncodeDate(9999, 12, 31) + 0.5, EncodeDate(9999, 12, 31) + 0.5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Parts(c.dt), c.text);
        EXPECT_NEAR(DateTimeToLine(c.dt), c.line, 1e-9) << c.text;
        EXPECT_EQ(Parts(LineToDateTime(c.line)), c.text);
    }
    // A date and a time of day make the date-time whose parts they are, on either side.
    EXPECT_EQ(Parts(DateAtTime(EncodeDate(1899, 12, 29), EncodeTime(12, 0, 0, 0))),
              "1899-12-29 12:00:00.000");
    EXPECT_EQ(Parts(DateAtTime(EncodeDate(1850, 1, 1), EncodeTime(1, 2, 3, 4))), "1850-01-01 01:02:03.004");
    // Just before a day on the line the time never rounds into a day too far.
    EXPECT_EQ(Parts(LineToDateTime(-1e-20)), "1899-12-30 00:00:00.000");
    EXPECT_EQ(Parts(LineToDateTime(EncodeDate(1850, 6, 15) - 1e-11)), "1850-06-15 00:00:00.000");
    // Every hour from 0100-01-01 to 9999-12-31 comes back from the line as it went.
    for (TDateTime day = EncodeDate(100, 1, 1); day <= EncodeDate(9999, 12, 31); day += 997)
        for (int hour = 0; hour < 24; hour += 5) {
            const TDateTime dt = DateAtTime(day, EncodeTime(hour, 30, 15, 250));
            ASSERT_EQ(Parts(LineToDateTime(DateTimeToLine(dt))), Parts(dt));
            ASSERT_EQ(DecodeDateTime(dt).hour, hour) << Parts(dt);
        }
}
