// Date and time values of the runtime library: a TDateTime is the number of days since
// 1899-12-30, the fraction being the time of day. Nothing here depends on the locale.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fw {

using TDateTime = double;

constexpr double MSecsPerDay = 86400000.0;

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// Encoding raises EConvertError "Invalid argument to date encode" / "... time encode" for an
// impossible date (year 1 to 9999) or time (hour 0 to 23, minute and second 0 to 59, ms 0 to 999).
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& out);
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec);

struct DateTimeParts {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
};
// Splits a date-time into its parts. Milliseconds are rounded, and a time that rounds up to
// midnight gives the next day at 00:00:00.000. Before 1899-12-30 (negative values) the integer
// part is the day and the fraction's absolute value the time. A value outside 0001-01-01 to
// 9999-12-31 (or not a number) gives all parts 0.
DateTimeParts DecodeDateTime(TDateTime dt);
void DecodeDate(TDateTime dt, int& year, int& month, int& day);
void DecodeTime(TDateTime dt, int& hour, int& minute, int& second, int& msec);
// A date-time and its place on the time line, days since 1899-12-30 counted straight on: before
// that day a date-time holds its day in the integer part and the time of day, counted forward from
// midnight, as the fraction's absolute value (-1.25 is 1899-12-29 06:00, at -0.75 on the line).
// Every sum, difference and comparison of date-times is made on the line.
double DateTimeToLine(TDateTime dt);
TDateTime LineToDateTime(double line);
// The date-time of a date (whole days) at a time of day (0 to below 1).
TDateTime DateAtTime(TDateTime date, TDateTime time);

// 1 for Sunday to 7 for Saturday (0 outside the calendar).
int DayOfWeek(TDateTime dt);
// Whether the date-time lies within 0001-01-01 to 9999-12-31 (a number).
bool InCalendar(TDateTime dt);
// The milliseconds of the time, as DecodeDateTime gives them, without splitting the date.
int MilliSecondOf(TDateTime dt);

// The current date-time from the process clock; tests can replace the clock.
TDateTime Now();
TDateTime Date();                                // today, time 0
void SetClock(std::function<TDateTime()> clock); // an empty function restores the system clock

// Formats with the runtime's tokens: y/yy (two-digit year), yyyy, m, mm, mmm, mmmm (month; minutes
// when an hour token came before with no other letter in between, as in "hh:mm"), d, dd, ddd, dddd,
// h, hh, n, nn, s, ss, z, zzz, am/pm, a/p, ampm (12-hour clock), "c" (yyyy-mm-dd hh:nn:ss), quoted
// literal text; every other character stands for itself.
std::string FormatDateTime(const std::string& format, TDateTime dt);

// A FormatDateTime format read once, for writing many values in it.
class TDateTimeFormat {
public:
    explicit TDateTimeFormat(const std::string& format = std::string());
    // Appends the value in the format (as FormatDateTime writes it).
    void AppendTo(std::string& out, TDateTime dt) const;
    // The most characters a value can take in the format.
    size_t Longest() const { return longest_; }
    // Writes the value in the format at p, which has room for Longest() characters; the end of the
    // text.
    char* WriteTo(char* p, TDateTime dt) const;
    // Formats up to this long are written on the stack first.
    static constexpr size_t ShortText = 128;

private:
    template <class Out>
    void Write(Out& out, TDateTime dt) const;

    enum Kind {
        Literal,
        Year2,
        Year4,
        Month,
        MonthName,
        Day,
        DayName,
        Hour,
        Minute,
        Second,
        Millisecond,
        AmPm,
        Full
    };
    struct Token {
        Kind kind = Literal;
        int width = 0;     // digits at least; for names 1 = the long name
        std::string text;  // the literal text, or the morning mark
        std::string other; // the afternoon mark
    };
    std::vector<Token> tokens_;
    // A format whose every part has a fixed width (numbers with all their digits, no names, a
    // 24-hour clock) is written as its pattern with the numbers put in at their places.
    enum FieldKind : uint8_t {
        FieldYear2,
        FieldYear4,
        FieldMonth,
        FieldDay,
        FieldHour,
        FieldMinute,
        FieldSecond,
        FieldMillisecond
    };
    struct Field {
        uint8_t at; // where its digits go in the pattern
        FieldKind kind;
    };
    bool fixed_ = false;
    std::string pattern_;
    std::vector<Field> fields_;
    bool twelve_ = false;  // a 12-hour clock
    bool weekday_ = false; // a day's name is written
    size_t longest_ = 0;   // the most characters a value can take
};

} // namespace fw

namespace fw {

// Calendar arithmetic. IncMonth and IncYear keep the time of day and clip the day to the length of
// the month reached (31 January plus one month is 29 February in a leap year); the others move by
// exact spans. Raise the date-encode error when the result leaves the calendar.
TDateTime IncYear(TDateTime dt, int64_t years);
TDateTime IncMonth(TDateTime dt, int64_t months);
TDateTime IncWeek(TDateTime dt, int64_t weeks);
TDateTime IncDay(TDateTime dt, int64_t days);
TDateTime IncHour(TDateTime dt, int64_t hours);
TDateTime IncMinute(TDateTime dt, int64_t minutes);
TDateTime IncSecond(TDateTime dt, int64_t seconds);

} // namespace fw
