#include "platform/rtl/rtlDateTime.h"

#include "platform/rtl/rtlStrings.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>

namespace fw {

namespace {

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
constexpr long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

// Constant-initialised, so that dates encoded by the static initialisers of other units are right.
constexpr long long kEpochOffset = DaysFromCivil(1899, 12, 30); // days 1970 -> 1899-12-30

std::function<TDateTime()>& ClockRef() {
    static std::function<TDateTime()> clock;
    return clock;
}

const char* const kLongMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
const char* const kShortMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongDays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};
const char* const kShortDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// The rounded milliseconds of a date-time's time of day (the fraction's absolute value); a whole
// day when the time rounds up to midnight.
long long DayMilliseconds(TDateTime dt) {
    return std::llround(std::fabs(dt - std::trunc(dt)) * MSecsPerDay);
}

// 1 for Sunday to 7 for Saturday of a day number (1899-12-30, day 0, was a Saturday).
int WeekdayOfDay(long long day) {
    return static_cast<int>(((day % 7) + 13) % 7) + 1;
}

} // namespace

bool IsLeapYear(int year) {
    return (year % 4 == 0) && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    out = static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                              kEpochOffset);
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& out) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 ||
        msec > 999)
        return false;
    out = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / MSecsPerDay;
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime r;
    if (!TryEncodeDate(year, month, day, r)) throw EConvertError("Invalid argument to date encode");
    return r;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
    TDateTime r;
    if (!TryEncodeTime(hour, minute, second, msec, r)) throw EConvertError("Invalid argument to time encode");
    return r;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec) {
    return DateAtTime(EncodeDate(year, month, day), EncodeTime(hour, minute, second, msec));
}

double DateTimeToLine(TDateTime dt) {
    const double day = std::trunc(dt);
    return day + std::fabs(dt - day);
}

TDateTime LineToDateTime(double line) {
    double day = std::floor(line);
    double time = line - day;
    // Just below a whole day the difference may round up to the whole day.
    if (time >= 1.0) {
        day += 1.0;
        time = 0.0;
    }
    return DateAtTime(day, time);
}

TDateTime DateAtTime(TDateTime date, TDateTime time) {
    // Before the epoch the time still counts forwards within the day.
    return date >= 0 ? date + time : date - time;
}

// The calendar the runtime covers: 0001-01-01 (day -693593) to 9999-12-31 (day 2958465).
bool InCalendar(TDateTime dt) {
    return std::isfinite(dt) && std::trunc(dt) >= -693593.0 && std::trunc(dt) <= 2958465.0;
}

int MilliSecondOf(TDateTime dt) {
    // A time rounded up to midnight leaves 0, as in DecodeDateTime.
    return InCalendar(dt) ? static_cast<int>(DayMilliseconds(dt) % 1000) : 0;
}

DateTimeParts DecodeDateTime(TDateTime dt) {
    DateTimeParts p;
    if (!InCalendar(dt)) return p;
    double whole = std::trunc(dt);
    long long days = static_cast<long long>(whole);
    long long ms = DayMilliseconds(dt);
    if (ms >= static_cast<long long>(MSecsPerDay)) {
        // Rounded up to midnight: the next day, which is one day later before the epoch too
        // (there the time runs forwards from the day's integer part as well).
        ms -= static_cast<long long>(MSecsPerDay);
        ++days;
    }
    CivilFromDays(days + kEpochOffset, p.year, p.month, p.day);
    p.msec = static_cast<int>(ms % 1000);
    ms /= 1000;
    p.second = static_cast<int>(ms % 60);
    ms /= 60;
    p.minute = static_cast<int>(ms % 60);
    p.hour = static_cast<int>(ms / 60);
    return p;
}

void DecodeDate(TDateTime dt, int& year, int& month, int& day) {
    DateTimeParts p = DecodeDateTime(dt);
    year = p.year;
    month = p.month;
    day = p.day;
}

void DecodeTime(TDateTime dt, int& hour, int& minute, int& second, int& msec) {
    DateTimeParts p = DecodeDateTime(dt);
    hour = p.hour;
    minute = p.minute;
    second = p.second;
    msec = p.msec;
}

int DayOfWeek(TDateTime dt) {
    if (!InCalendar(dt)) return 0;
    return WeekdayOfDay(static_cast<long long>(std::trunc(dt)));
}

TDateTime Now() {
    if (ClockRef()) return ClockRef()();
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                          local.tm_sec, ms);
}

TDateTime Date() {
    return std::trunc(Now());
}

void SetClock(std::function<TDateTime()> clock) {
    ClockRef() = std::move(clock);
}

namespace {

template <class Out>
void AppendNumber(Out& out, int v, int width) {
    if ((width == 2 && v >= 0 && v < 100) || (width == 4 && v >= 0 && v < 10000)) {
        char digits[4];
        if (width == 4) PutTwoDigits(digits, v / 100);
        PutTwoDigits(digits + width - 2, v);
        out.append(digits, static_cast<size_t>(width));
        return;
    }
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    for (int k = static_cast<int>(r.ptr - buf); k < width; ++k)
        out += '0';
    out.append(buf, static_cast<size_t>(r.ptr - buf));
}

// Writes at a pointer into room the caller has made (the format's longest text).
class TCharCursor {
public:
    explicit TCharCursor(char* p) : p_(p) {}
    void append(const char* s, size_t n) {
        std::memcpy(p_, s, n);
        p_ += n;
    }
    TCharCursor& operator+=(char c) {
        *p_++ = c;
        return *this;
    }
    TCharCursor& operator+=(const std::string& s) {
        append(s.data(), s.size());
        return *this;
    }
    TCharCursor& operator+=(const char* s) {
        append(s, std::strlen(s));
        return *this;
    }
    char* end() const { return p_; }

private:
    char* p_;
};

} // namespace

TDateTimeFormat::TDateTimeFormat(const std::string& format) {
    const std::string lower = LowerCase(format);
    // A 12-hour clock when any am/pm marker appears outside quotes.
    {
        char quote = 0;
        for (size_t i = 0; i < lower.size(); ++i) {
            char c = lower[i];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '\'' || c == '"') {
                quote = c;
            } else if (lower.compare(i, 5, "am/pm") == 0 || lower.compare(i, 3, "a/p") == 0 ||
                       lower.compare(i, 4, "ampm") == 0) {
                twelve_ = true;
            }
        }
    }
    auto add = [&](Kind kind, int width = 0) {
        Token t;
        t.kind = kind;
        t.width = width;
        tokens_.push_back(std::move(t));
        if (kind == DayName) weekday_ = true;
    };
    auto literal = [&](const std::string& text) {
        if (text.empty()) return;
        if (!tokens_.empty() && tokens_.back().kind == Literal)
            tokens_.back().text += text;
        else {
            Token t;
            t.kind = Literal;
            t.text = text;
            tokens_.push_back(std::move(t));
        }
    };
    auto marker = [&](const std::string& am, const std::string& pm) {
        Token t;
        t.kind = AmPm;
        t.text = am;
        t.other = pm;
        tokens_.push_back(std::move(t));
    };
    bool afterHour = false;
    size_t i = 0;
    auto run = [&](char c) {
        size_t n = 0;
        while (i + n < lower.size() && lower[i + n] == c)
            ++n;
        return static_cast<int>(n);
    };
    while (i < format.size()) {
        char c = lower[i];
        if (c == '\'' || c == '"') {
            size_t close = format.find(format[i], i + 1);
            if (close == std::string::npos) close = format.size();
            literal(format.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        if (lower.compare(i, 5, "am/pm") == 0) {
            marker(format.substr(i, 2), format.substr(i + 3, 2));
            i += 5;
            afterHour = false;
            continue;
        }
        if (lower.compare(i, 3, "a/p") == 0) {
            marker(format.substr(i, 1), format.substr(i + 2, 1));
            i += 3;
            afterHour = false;
            continue;
        }
        if (lower.compare(i, 4, "ampm") == 0) {
            marker("AM", "PM");
            i += 4;
            afterHour = false;
            continue;
        }
        int n;
        switch (c) {
        case 'y':
            n = run('y');
            add(n <= 2 ? Year2 : Year4);
            i += static_cast<size_t>(n);
            afterHour = false;
            break;
        case 'm':
            n = run('m');
            if (afterHour) // minutes, however many "m"
                add(Minute, n == 1 ? 1 : 2);
            else if (n <= 2)
                add(Month, n);
            else
                add(MonthName, n > 3 ? 1 : 0);
            i += static_cast<size_t>(n);
            afterHour = false;
            break;
        case 'd':
            n = run('d');
            if (n <= 2)
                add(Day, n);
            else
                add(DayName, n > 3 ? 1 : 0);
            i += static_cast<size_t>(n);
            afterHour = false;
            break;
        case 'h':
            n = run('h');
            add(Hour, n == 1 ? 1 : 2);
            i += static_cast<size_t>(n);
            afterHour = true;
            break;
        case 'n':
            n = run('n');
            add(Minute, n == 1 ? 1 : 2);
            i += static_cast<size_t>(n);
            afterHour = false;
            break;
        case 's':
            n = run('s');
            add(Second, n == 1 ? 1 : 2);
            i += static_cast<size_t>(n);
            afterHour = false;
            break;
        case 'z':
            n = run('z');
            add(Millisecond, n == 1 ? 1 : 3);
            i += static_cast<size_t>(n);
            afterHour = false;
            break;
        case 'c':
            add(Full);
            ++i;
            afterHour = false;
            break;
        default:
            // Any other letter ends an hour token's reach: "hh x mm" shows the month.
            if ((c >= 'a' && c <= 'z')) afterHour = false;
            literal(std::string(1, format[i]));
            ++i;
            break;
        }
    }
    for (const Token& t : tokens_) {
        switch (t.kind) {
        case Literal:
            longest_ += t.text.size();
            break;
        case AmPm:
            longest_ += std::max(t.text.size(), t.other.size());
            break;
        case Full:
            longest_ += 64;
            break;
        default: // a number (an int with its sign) or a name
            longest_ += 12;
            break;
        }
    }
    // Every part of a fixed width: the text is a pattern with the numbers' digits put in.
    fixed_ = longest_ <= ShortText;
    for (const Token& t : tokens_) {
        const auto at = static_cast<uint8_t>(pattern_.size());
        switch (t.kind) {
        case Literal:
            pattern_ += t.text;
            continue;
        case Year2:
            fields_.push_back({at, FieldYear2});
            pattern_ += "00";
            continue;
        case Year4:
            fields_.push_back({at, FieldYear4});
            pattern_ += "0000";
            continue;
        case Month:
        case Day:
        case Minute:
        case Second:
            if (t.width != 2) break;
            fields_.push_back({at, t.kind == Month ? FieldMonth
                                   : t.kind == Day ? FieldDay
                                   : t.kind == Minute ? FieldMinute
                                                      : FieldSecond});
            pattern_ += "00";
            continue;
        case Hour:
            if (t.width != 2 || twelve_) break;
            fields_.push_back({at, FieldHour});
            pattern_ += "00";
            continue;
        case Millisecond:
            if (t.width != 3) break;
            fields_.push_back({at, FieldMillisecond});
            pattern_ += "000";
            continue;
        default:
            break;
        }
        fixed_ = false;
    }
    if (!fixed_) {
        pattern_.clear();
        fields_.clear();
    }
}

void TDateTimeFormat::AppendTo(std::string& out, TDateTime dt) const {
    if (longest_ <= ShortText) {
        char text[ShortText];
        out.append(text, static_cast<size_t>(WriteTo(text, dt) - text));
        return;
    }
    Write(out, dt);
}

char* TDateTimeFormat::WriteTo(char* p, TDateTime dt) const {
    const DateTimeParts parts = fixed_ ? DecodeDateTime(dt) : DateTimeParts();
    // (the last instant of 9999-12-31 rounds up into a fifth year digit)
    if (fixed_ && parts.year <= 9999) {
        std::memcpy(p, pattern_.data(), pattern_.size());
        for (const Field& f : fields_) {
            char* d = p + f.at;
            switch (f.kind) {
            case FieldYear2:
                PutTwoDigits(d, parts.year % 100);
                break;
            case FieldYear4:
                PutTwoDigits(d, parts.year / 100);
                PutTwoDigits(d + 2, parts.year % 100);
                break;
            case FieldMonth:
                PutTwoDigits(d, parts.month);
                break;
            case FieldDay:
                PutTwoDigits(d, parts.day);
                break;
            case FieldHour:
                PutTwoDigits(d, parts.hour);
                break;
            case FieldMinute:
                PutTwoDigits(d, parts.minute);
                break;
            case FieldSecond:
                PutTwoDigits(d, parts.second);
                break;
            case FieldMillisecond:
                d[0] = static_cast<char>('0' + parts.msec / 100);
                PutTwoDigits(d + 1, parts.msec % 100);
                break;
            }
        }
        return p + pattern_.size();
    }
    TCharCursor cursor(p);
    Write(cursor, dt);
    return cursor.end();
}

template <class Out>
void TDateTimeFormat::Write(Out& out, TDateTime dt) const {
    const DateTimeParts p = DecodeDateTime(dt);
    // Names follow the decoded (rounded) date; a value outside the calendar has none.
    const int weekday = !weekday_ || p.month < 1
                            ? 0
                            : WeekdayOfDay(DaysFromCivil(p.year, static_cast<unsigned>(p.month),
                                                         static_cast<unsigned>(p.day)) -
                                           kEpochOffset);
    for (const Token& t : tokens_) {
        switch (t.kind) {
        case Literal:
            if (t.text.size() == 1)
                out += t.text[0];
            else
                out += t.text;
            break;
        case Year2:
            AppendNumber(out, p.year % 100, 2);
            break;
        case Year4:
            AppendNumber(out, p.year, 4);
            break;
        case Month:
            AppendNumber(out, p.month, t.width);
            break;
        case MonthName:
            if (p.month >= 1) out += t.width ? kLongMonths[p.month - 1] : kShortMonths[p.month - 1];
            break;
        case Day:
            AppendNumber(out, p.day, t.width);
            break;
        case DayName:
            if (weekday != 0) out += t.width ? kLongDays[weekday - 1] : kShortDays[weekday - 1];
            break;
        case Hour: {
            int h = p.hour;
            if (twelve_) {
                h %= 12;
                if (h == 0) h = 12;
            }
            AppendNumber(out, h, t.width);
            break;
        }
        case Minute:
            AppendNumber(out, p.minute, t.width);
            break;
        case Second:
            AppendNumber(out, p.second, t.width);
            break;
        case Millisecond:
            AppendNumber(out, p.msec, t.width);
            break;
        case AmPm:
            out += p.hour < 12 ? t.text : t.other;
            break;
        case Full: {
            static const TDateTimeFormat full("yyyy-mm-dd hh:nn:ss");
            full.Write(out, dt);
            break;
        }
        }
    }
}

std::string FormatDateTime(const std::string& format, TDateTime dt) {
    std::string out;
    TDateTimeFormat(format).AppendTo(out, dt);
    return out;
}

} // namespace fw

namespace fw {

namespace {

// The time of day of a date-time (0 to below 1).
double TimeOfDay(TDateTime dt) {
    const double line = DateTimeToLine(dt);
    return line - std::floor(line);
}

// Moves a date-time by a span on the time line.
TDateTime AddMilliseconds(TDateTime dt, long double ms) {
    const TDateTime result =
        LineToDateTime(static_cast<double>(DateTimeToLine(dt) + ms / static_cast<long double>(MSecsPerDay)));
    int year = 0, month = 0, day = 0;
    DecodeDate(result, year, month, day);
    if (year == 0) throw EConvertError("Invalid argument to date encode");
    return result;
}

} // namespace

namespace {

// More months than the calendar holds (years 1 to 9999) always leave it; so do more years.
constexpr int64_t kCalendarMonths = 12 * 9999;

} // namespace

TDateTime IncMonth(TDateTime dt, int64_t months) {
    int year = 0, month = 0, day = 0;
    DecodeDate(dt, year, month, day);
    if (year == 0 || months > kCalendarMonths || months < -kCalendarMonths)
        throw EConvertError("Invalid argument to date encode");
    const int64_t total = static_cast<int64_t>(year) * 12 + (month - 1) + months;
    const int64_t newYear = total >= 0 ? total / 12 : (total - 11) / 12;
    const int newMonth = static_cast<int>(total - newYear * 12) + 1;
    if (newYear < 1 || newYear > 9999) throw EConvertError("Invalid argument to date encode");
    const int y = static_cast<int>(newYear);
    const int d = day > DaysInMonth(y, newMonth) ? DaysInMonth(y, newMonth) : day;
    return DateAtTime(EncodeDate(y, newMonth, d), TimeOfDay(dt));
}

TDateTime IncYear(TDateTime dt, int64_t years) {
    if (years > kCalendarMonths / 12 || years < -kCalendarMonths / 12)
        throw EConvertError("Invalid argument to date encode");
    return IncMonth(dt, years * 12);
}

TDateTime IncWeek(TDateTime dt, int64_t weeks) {
    return AddMilliseconds(dt, static_cast<long double>(weeks) * 7 * MSecsPerDay);
}

TDateTime IncDay(TDateTime dt, int64_t days) {
    return AddMilliseconds(dt, static_cast<long double>(days) * MSecsPerDay);
}

TDateTime IncHour(TDateTime dt, int64_t hours) {
    return AddMilliseconds(dt, static_cast<long double>(hours) * 3600000.0L);
}

TDateTime IncMinute(TDateTime dt, int64_t minutes) {
    return AddMilliseconds(dt, static_cast<long double>(minutes) * 60000.0L);
}

TDateTime IncSecond(TDateTime dt, int64_t seconds) {
    return AddMilliseconds(dt, static_cast<long double>(seconds) * 1000.0L);
}

} // namespace fw
