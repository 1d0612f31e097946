// The date functions of the emulated server: Oracle's date formats read and written, the values
// written into DATE and TIMESTAMP columns, SYSDATE, TO_DATE, TO_CHAR, ADD_MONTHS, MONTHS_BETWEEN,
// LAST_DAY and NEXT_DAY, and + and - over dates and numbers.
#include "platform/oracle/oraFunctions.h"

#include "platform/oracle/oraDecimal.h"
#include "platform/oracle/oraFunctionSupport.h"
#include "platform/oracle/oraServer.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlStrings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace fw {

namespace orafunc {

namespace {

// The form in which dates are stored, read whatever the session's formats.
const char* const kStoredForm = "YYYY-MM-DD HH24:MI:SS.FF";

// --- dates ----------------------------------------------------------------------------------------

struct DateParts {
    int year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    std::string fraction; // digits
    bool pm = false, hasMeridian = false, twelve = false;
};

int MonthDays(int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
    return kDays[m - 1];
}

bool StartsNoCase(const std::string& s, size_t pos, const char* word) {
    for (size_t k = 0; word[k]; ++k)
        if (pos + k >= s.size() || AsciiUpper(s[pos + k]) != word[k]) return false;
    return true;
}

const char* const kMonthNames[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                   "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
const char* const kDayNames[] = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};

// Reads an English month or day name at pos, whole or its first three letters, any case: its
// index, or -1.
int ReadName(const std::string& text, size_t& pos, const char* const* names, int count) {
    for (int k = 0; k < count; ++k) {
        if (StartsNoCase(text, pos, names[k])) {
            pos += std::strlen(names[k]);
            return k;
        }
    }
    for (int k = 0; k < count; ++k) {
        const std::string abbr(names[k], 3);
        if (StartsNoCase(text, pos, abbr.c_str())) {
            pos += 3;
            return k;
        }
    }
    return -1;
}

// The Julian day of a date (Oracle's years: 1 BC is -1): the Julian calendar before 15 October
// 1582, the Gregorian one from then on.
int64_t JulianDay(int year, int month, int day) {
    const int64_t y = year < 0 ? year + 1 : year;
    const int64_t a = (14 - month) / 12;
    const int64_t yy = y + 4800 - a, mm = month + 12 * a - 3;
    const int64_t base = day + (153 * mm + 2) / 5 + 365 * yy + yy / 4;
    const bool gregorian = year > 1582 || (year == 1582 && (month > 10 || (month == 10 && day >= 15)));
    return gregorian ? base - yy / 100 + yy / 400 - 32045 : base - 32083;
}

void FromJulianDay(int64_t j, int& year, int& month, int& day) {
    int64_t b = 0, c = 0;
    if (j >= 2299161) {
        const int64_t a = j + 32044;
        b = (4 * a + 3) / 146097;
        c = a - 146097 * b / 4;
    } else {
        c = j + 32082;
    }
    const int64_t d = (4 * c + 3) / 1461, e = c - 1461 * d / 4, m = (5 * e + 2) / 153;
    day = static_cast<int>(e - (153 * m + 2) / 5 + 1);
    month = static_cast<int>(m + 3 - 12 * (m / 10));
    const int64_t y = 100 * b + d - 4800 + m / 10;
    year = static_cast<int>(y <= 0 ? y - 1 : y);
}

// 0 for Sunday.
int WeekDay(int year, int month, int day) {
    return static_cast<int>((JulianDay(year, month, day) + 1) % 7);
}

// The year of two digits y by the RR rule: in the century of the current year when both are on
// the same side of 50, else in the century before (y of 50 or more) or after.
int RRYear(int y) {
    const int now = DecodeDateTime(OraNow()).year;
    const int century = now / 100 * 100, last = now % 100;
    if (y < 50) return last < 50 ? century + y : century + 100 + y;
    return last < 50 ? century - 100 + y : century + y;
}

// Rounds the fraction of the parts to digits places, half up, carrying into the seconds and on.
void RoundFraction(DateParts& p, size_t digits) {
    if (p.fraction.size() <= digits) return;
    const bool up = p.fraction[digits] >= '5';
    p.fraction.resize(digits);
    if (!up) return;
    size_t k = p.fraction.size();
    while (k > 0 && p.fraction[k - 1] == '9')
        p.fraction[--k] = '0';
    if (k > 0) {
        ++p.fraction[k - 1];
        return;
    }
    if (++p.second < 60) return;
    p.second = 0;
    if (++p.minute < 60) return;
    p.minute = 0;
    if (++p.hour < 24) return;
    p.hour = 0;
    FromJulianDay(JulianDay(p.year, p.month, p.day) + 1, p.year, p.month, p.day);
}

// "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS[.f...]", already in the stored form: checked without
// the general reader (the values of every row come this way).
// end: how many bytes of the text the stored form keeps (10: the time " 00:00:00" follows).
bool CanonicalDate(const char* p, size_t n, bool fraction, size_t& end) {
    auto digits = [&](size_t at, size_t count, int& v) {
        v = 0;
        for (size_t k = at; k < at + count; ++k) {
            if (p[k] < '0' || p[k] > '9') return false;
            v = v * 10 + (p[k] - '0');
        }
        return true;
    };
    int y, m, d, h = 0, mi = 0, sec = 0;
    if (n < 10 || p[4] != '-' || p[7] != '-' || !digits(0, 4, y) || !digits(5, 2, m) || !digits(8, 2, d)) return false;
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > 31) return false;
    if (d > 28) {
        static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        if (d > kDays[m - 1] || (m == 2 && d == 29 && !((y % 4 == 0 && y % 100 != 0) || y % 400 == 0))) return false;
    }
    end = 10;
    if (n > 10) {
        if (n < 19 || p[10] != ' ' || p[13] != ':' || p[16] != ':' || !digits(11, 2, h) || !digits(14, 2, mi) ||
            !digits(17, 2, sec) || h > 23 || mi > 59 || sec > 59)
            return false;
        end = 19;
        if (n > 19) {
            if (p[19] != '.' || n == 20) return false;
            for (size_t k = 20; k < n; ++k)
                if (p[k] < '0' || p[k] > '9') return false;
            if (n > 29) return false;
            if (fraction) {
                size_t last = n;
                while (last > 20 && p[last - 1] == '0')
                    --last;
                end = last > 20 ? last : 19;
            }
        }
    }
    return true;
}

// Whether a text CanonicalDate took, keeping end of its n bytes, is the stored form itself (a date
// alone is not: its time follows).
bool StoredAsIs(size_t n, size_t end) {
    return end == n && n != 10;
}

std::string IsoOf(const DateParts& p, bool fraction) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute, p.second);
    std::string out = buf;
    if (fraction) {
        std::string f = p.fraction;
        while (!f.empty() && f.back() == '0')
            f.pop_back();
        if (!f.empty()) out += "." + f;
    }
    return out;
}

} // namespace

} // namespace orafunc

bool OraDateStoredAsIs(const char* text, size_t length, bool timestamp, int digits) {
    using namespace orafunc;
    size_t end = 0;
    return CanonicalDate(text, length, timestamp, end) && StoredAsIs(length, end) &&
           (end <= 20 || end - 20 <= static_cast<size_t>(digits));
}

std::string OraParseDate(const std::string& text, const std::string& format, bool fraction) {
    using namespace orafunc;
    DateParts p;
    bool haveYear = false;
    int weekDay = -1;
    int64_t julian = -1;
    size_t t = 0, f = 0;
    auto number = [&](size_t maxDigits, int& out) {
        while (t < text.size() && text[t] == ' ')
            ++t;
        size_t n = 0;
        int v = 0;
        bool neg = false;
        if (t < text.size() && text[t] == '-' && maxDigits == 4) {
            neg = true;
            ++t;
        }
        while (n < maxDigits && t < text.size() && text[t] >= '0' && text[t] <= '9') {
            v = v * 10 + (text[t++] - '0');
            ++n;
        }
        if (!n) throw OraError(1858, "a non-numeric character was found where a numeric was expected");
        out = neg ? -v : v;
        return n;
    };
    // A year of two digits may be written with four where punctuation or the end follows it.
    auto yearDigits = [&]() -> size_t {
        return f >= format.size() || std::strchr("-/,.;: T", format[f]) ? 4 : 2;
    };
    auto skipBlanks = [&] {
        while (t < text.size() && text[t] == ' ')
            ++t;
    };
    while (f < format.size()) {
        if (t >= text.size()) break; // the rest of the format keeps its defaults
        const char fc = format[f];
        if (StartsNoCase(format, f, "FX") || StartsNoCase(format, f, "FM")) {
            f += 2;
        } else if (StartsNoCase(format, f, "YYYY") || StartsNoCase(format, f, "RRRR")) {
            const bool rr = AsciiUpper(fc) == 'R';
            f += 4;
            const size_t n = number(4, p.year);
            if (rr && n <= 2 && p.year >= 0) p.year = RRYear(p.year);
            haveYear = true;
        } else if (StartsNoCase(format, f, "YY") || StartsNoCase(format, f, "RR")) {
            const bool rr = AsciiUpper(fc) == 'R';
            f += 2;
            int y = 0;
            const size_t n = number(yearDigits(), y);
            const int century = DecodeDateTime(OraNow()).year / 100 * 100;
            p.year = n > 2 ? y : (rr ? RRYear(y) : century + y);
            haveYear = true;
        } else if (StartsNoCase(format, f, "MONTH") || StartsNoCase(format, f, "MON")) {
            f += StartsNoCase(format, f, "MONTH") ? 5 : 3;
            skipBlanks();
            const int m = ReadName(text, t, kMonthNames, 12);
            if (m < 0) throw OraError(1843, "not a valid month");
            p.month = m + 1;
            if (f >= format.size() || format[f] != ' ') skipBlanks();
        } else if (StartsNoCase(format, f, "MM")) {
            f += 2;
            number(2, p.month);
            if (p.month < 1 || p.month > 12) throw OraError(1843, "not a valid month");
        } else if (StartsNoCase(format, f, "MI")) {
            f += 2;
            number(2, p.minute);
            if (p.minute > 59) throw OraError(1851, "minutes must be between 0 and 59");
        } else if (StartsNoCase(format, f, "DAY") || StartsNoCase(format, f, "DY")) {
            f += StartsNoCase(format, f, "DAY") ? 3 : 2;
            skipBlanks();
            weekDay = ReadName(text, t, kDayNames, 7);
            if (weekDay < 0) throw OraError(1846, "not a valid day of the week");
            if (f >= format.size() || format[f] != ' ') skipBlanks();
        } else if (StartsNoCase(format, f, "DD")) {
            f += 2;
            number(2, p.day);
            if (p.day < 1 || p.day > 31) throw OraError(1847, "day of month must be between 1 and last day of month");
        } else if (StartsNoCase(format, f, "J")) {
            f += 1;
            int j = 0;
            number(7, j);
            if (j < 1 || j > 5373484) throw OraError(1854, "julian date must be between 1 and 5373484");
            julian = j;
        } else if (StartsNoCase(format, f, "HH24")) {
            f += 4;
            number(2, p.hour);
            if (p.hour > 23) throw OraError(1850, "hour must be between 0 and 23");
        } else if (StartsNoCase(format, f, "HH12") || StartsNoCase(format, f, "HH")) {
            f += StartsNoCase(format, f, "HH12") ? 4 : 2;
            number(2, p.hour);
            p.twelve = true;
            if (p.hour < 1 || p.hour > 12) throw OraError(1849, "hour must be between 1 and 12");
        } else if (StartsNoCase(format, f, "SS")) {
            f += 2;
            number(2, p.second);
            if (p.second > 59) throw OraError(1852, "seconds must be between 0 and 59");
        } else if (StartsNoCase(format, f, "FF")) {
            f += 2;
            size_t maxDigits = 9;
            if (f < format.size() && format[f] >= '1' && format[f] <= '9') maxDigits = static_cast<size_t>(format[f++] - '0');
            const size_t b = t;
            while (t < text.size() && t - b < maxDigits && text[t] >= '0' && text[t] <= '9')
                ++t;
            if (t == b) throw OraError(1858, "a non-numeric character was found where a numeric was expected");
            p.fraction = text.substr(b, t - b);
        } else if (StartsNoCase(format, f, "AM") || StartsNoCase(format, f, "PM")) {
            f += 2;
            skipBlanks();
            if (StartsNoCase(text, t, "AM") || StartsNoCase(text, t, "PM")) {
                p.pm = StartsNoCase(text, t, "PM");
                p.hasMeridian = true;
                t += 2;
            } else {
                throw OraError(1855, "AM/A.M. or PM/P.M. required");
            }
        } else if (StartsNoCase(format, f, "X")) {
            // The decimal point before the fraction of the seconds.
            ++f;
            if (text[t] == '.') ++t;
            else throw OraError(1861, "literal does not match format string");
        } else if (fc == '"') {
            const size_t e = format.find('"', f + 1);
            const std::string lit = format.substr(f + 1, (e == std::string::npos ? format.size() : e) - f - 1);
            if (text.compare(t, lit.size(), lit) != 0) throw OraError(1861, "literal does not match format string");
            t += lit.size();
            f = e == std::string::npos ? format.size() : e + 1;
        } else if (std::strchr("-/,.;: T", fc)) {
            // Punctuation of the format matches any punctuation of the text.
            ++f;
            if (t < text.size() && std::strchr("-/,.;: T", text[t])) ++t;
            else if (t < text.size()) throw OraError(1861, "literal does not match format string");
        } else if ((fc >= 'A' && fc <= 'Z') || (fc >= 'a' && fc <= 'z')) {
            size_t e = f;
            while (e < format.size() && ((format[e] >= 'A' && format[e] <= 'Z') || (format[e] >= 'a' && format[e] <= 'z')))
                ++e;
            throw OraNotSupported("date format element " + UpperCase(format.substr(f, e - f)));
        } else {
            throw OraError(1821, "date format not recognized");
        }
    }
    while (t < text.size() && text[t] == ' ')
        ++t;
    if (t < text.size()) throw OraError(1830, "date format picture ends before converting entire input string");
    if (julian >= 0) {
        FromJulianDay(julian, p.year, p.month, p.day);
        haveYear = true;
    }
    if (!haveYear) {
        const DateTimeParts now = DecodeDateTime(OraNow());
        p.year = now.year;
    }
    if (p.year < -4712 || p.year == 0 || p.year > 9999) throw OraError(1841, "(full) year must be between -4713 and +9999, and not be 0");
    // The stored form sorts and computes the years from 1 on only.
    if (p.year < 1) throw OraNotSupported("dates before the year 1");
    if (p.day > MonthDays(p.year, p.month)) throw OraError(1839, "date not valid for month specified");
    if (weekDay >= 0 && weekDay != WeekDay(p.year, p.month, p.day))
        throw OraError(1835, "day of week conflicts with Julian date");
    if (p.twelve) {
        if (p.hour == 12) p.hour = 0;
        if (p.pm) p.hour += 12;
    }
    return IsoOf(p, fraction);
}

std::string OraFormatDate(const std::string& iso, const std::string& format) {
    using namespace orafunc;
    DateParts p;
    if (std::sscanf(iso.c_str(), "%d-%d-%d %d:%d:%d", &p.year, &p.month, &p.day, &p.hour, &p.minute, &p.second) < 3 ||
        p.month < 1 || p.month > 12 || p.day < 1 || p.day > 31)
        throw OraError(1722, "invalid number");
    const size_t dot = iso.find('.');
    if (dot != std::string::npos) p.fraction = iso.substr(dot + 1);
    std::string out;
    bool fill = true; // FM switches the padding of names and the leading zeros of numbers off and on
    char buf[16];
    for (size_t f = 0; f < format.size();) {
        auto put = [&](int v, int width, size_t n) {
            std::snprintf(buf, sizeof buf, "%0*d", fill ? width : 1, v);
            out += buf;
            f += n;
        };
        // A name in the case of the element: "MON" upper, "Mon" capitalised, "mon" lower.
        auto name = [&](const char* full, bool whole, size_t n) {
            std::string s = whole ? std::string(full) : std::string(full, 3);
            const bool lower = format[f] >= 'a' && format[f] <= 'z';
            const bool capital = !lower && format[f + 1] >= 'a' && format[f + 1] <= 'z';
            for (size_t k = 0; k < s.size(); ++k)
                if (lower || (capital && k > 0)) s[k] = AsciiLower(s[k]);
            if (whole && fill) s.resize(9, ' ');
            out += s;
            f += n;
        };
        if (StartsNoCase(format, f, "FM")) {
            fill = !fill;
            f += 2;
        } else if (StartsNoCase(format, f, "FX")) f += 2;
        else if (StartsNoCase(format, f, "YYYY") || StartsNoCase(format, f, "RRRR")) put(p.year, 4, 4);
        else if (StartsNoCase(format, f, "YY") || StartsNoCase(format, f, "RR")) put(std::abs(p.year) % 100, 2, 2);
        else if (StartsNoCase(format, f, "MONTH")) name(kMonthNames[p.month - 1], true, 5);
        else if (StartsNoCase(format, f, "MON")) name(kMonthNames[p.month - 1], false, 3);
        else if (StartsNoCase(format, f, "MM")) put(p.month, 2, 2);
        else if (StartsNoCase(format, f, "MI")) put(p.minute, 2, 2);
        else if (StartsNoCase(format, f, "DAY")) name(kDayNames[WeekDay(p.year, p.month, p.day)], true, 3);
        else if (StartsNoCase(format, f, "DY")) name(kDayNames[WeekDay(p.year, p.month, p.day)], false, 2);
        else if (StartsNoCase(format, f, "DD")) put(p.day, 2, 2);
        else if (StartsNoCase(format, f, "J")) {
            out += std::to_string(JulianDay(p.year, p.month, p.day));
            ++f;
        } else if (StartsNoCase(format, f, "HH24")) put(p.hour, 2, 4);
        else if (StartsNoCase(format, f, "HH12") || StartsNoCase(format, f, "HH"))
            put(p.hour % 12 == 0 ? 12 : p.hour % 12, 2, StartsNoCase(format, f, "HH12") ? 4 : 2);
        else if (StartsNoCase(format, f, "SS")) put(p.second, 2, 2);
        else if (StartsNoCase(format, f, "AM") || StartsNoCase(format, f, "PM")) {
            out += p.hour >= 12 ? "PM" : "AM";
            f += 2;
        } else if (StartsNoCase(format, f, "FF")) {
            f += 2;
            size_t n = 6;
            if (f < format.size() && format[f] >= '1' && format[f] <= '9') n = static_cast<size_t>(format[f++] - '0');
            std::string frac = p.fraction;
            frac.resize(n, '0');
            out += frac;
        } else if (StartsNoCase(format, f, "X")) {
            out += '.';
            ++f;
        } else if (format[f] == '"') {
            const size_t e = format.find('"', f + 1);
            out += format.substr(f + 1, (e == std::string::npos ? format.size() : e) - f - 1);
            f = e == std::string::npos ? format.size() : e + 1;
        } else if ((format[f] >= 'A' && format[f] <= 'Z') || (format[f] >= 'a' && format[f] <= 'z')) {
            throw OraNotSupported("date format element " + std::string(1, AsciiUpper(format[f])));
        } else {
            out += format[f++];
        }
    }
    return out;
}

std::string OraReadDateText(const std::string& text, const std::string& format, bool timestamp) {
    using namespace orafunc;
    try {
        return OraParseDate(text, format, timestamp);
    } catch (const EDatabaseError& bySession) {
        try {
            return OraParseDate(text, kStoredForm, timestamp);
        } catch (const EDatabaseError& stored) {
            // The failure of the form that the text looks like.
            const std::string s = TrimLeft(text);
            const bool looksStored = s.size() > 4 && s[4] == '-' &&
                                     std::all_of(s.begin(), s.begin() + 4, [](char c) { return c >= '0' && c <= '9'; });
            throw looksStored ? stored : bySession;
        }
    }
}

namespace orafunc {

namespace {

// The stored form of a date-time with its fraction rounded to digits places.
std::string RoundedIso(const std::string& iso, int digits) {
    DateParts p;
    std::sscanf(iso.c_str(), "%d-%d-%d %d:%d:%d", &p.year, &p.month, &p.day, &p.hour, &p.minute, &p.second);
    const size_t dot = iso.find('.');
    if (dot != std::string::npos) p.fraction = iso.substr(dot + 1);
    RoundFraction(p, static_cast<size_t>(digits));
    return IsoOf(p, true);
}

// A date value written into a column: a text in the session's form or in the stored form; numbers
// and bytes refused. digits: the places of the fraction that a TIMESTAMP(digits) keeps.
void DateValue(sqlite3_context* ctx, sqlite3_value* v, bool timestamp, int digits = 9) {
    if (IsNullOrEmpty(v)) {
        sqlite3_result_null(ctx);
        return;
    }
    if (sqlite3_value_type(v) != SQLITE_TEXT) {
        Fail(ctx, OraError(932, std::string("inconsistent datatypes: expected ") + (timestamp ? "TIMESTAMP" : "DATE") +
                                    " got " + (sqlite3_value_type(v) == SQLITE_BLOB ? "BINARY" : "NUMBER")));
        return;
    }
    const char* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    const size_t n = static_cast<size_t>(sqlite3_value_bytes(v));
    size_t end = 0;
    if (CanonicalDate(text, n, timestamp, end)) {
        if (timestamp && end > 20 + static_cast<size_t>(digits)) {
            ResultText(ctx, RoundedIso(std::string(text, end), digits));
        } else if (StoredAsIs(n, end)) {
            // Already the stored form (the way every row's value comes): passed on as it is.
            sqlite3_result_value(ctx, v);
        } else if (end == 10) {
            char full[20];
            std::memcpy(full, text, 10);
            std::memcpy(full + 10, " 00:00:00", 9);
            sqlite3_result_text64(ctx, full, 19, SQLITE_TRANSIENT, SQLITE_UTF8);
        } else {
            sqlite3_result_text64(ctx, text, end, SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        return;
    }
    try {
        const TOraSession* s = SessionOf(ctx);
        const std::string iso = OraReadDateText(Text(v), timestamp ? s->TimestampFormat() : s->DateFormat(), timestamp);
        ResultText(ctx, timestamp && digits < 9 ? RoundedIso(iso, digits) : iso);
    } catch (const EDatabaseError& e) {
        Fail(ctx, e);
    }
}

void FnSysdate(sqlite3_context* ctx, int, sqlite3_value**) {
    ResultText(ctx, FormatDateTime("yyyy-mm-dd hh:nn:ss", OraNow()));
}

void FnSystimestamp(sqlite3_context* ctx, int, sqlite3_value**) {
    ResultText(ctx, FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", OraNow()));
}

// Whether a DATE literal's text is a year, a month and a day: digits joined by "-", blanks around.
bool DateLiteralForm(const std::string& text) {
    const std::string t = Trim(text);
    int parts = 0;
    size_t run = 0;
    for (size_t k = 0; k <= t.size(); ++k) {
        if (k < t.size() && t[k] >= '0' && t[k] <= '9') {
            ++run;
            continue;
        }
        if (run == 0 || run > (parts == 0 ? 4u : 2u)) return false;
        ++parts;
        run = 0;
        if (k < t.size() && (t[k] != '-' || parts == 3)) return false;
    }
    return parts == 3;
}

void FnToDate(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool timestamp) {
    if (IsNullOrEmpty(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    try {
        if (argc > 2) {
            // A DATE or TIMESTAMP literal: a day beyond its month's last is ORA-01847 there. A DATE
            // literal has its year, month and day, and nothing else.
            if (!timestamp && !DateLiteralForm(Text(argv[0]))) throw OraError(1861, "literal does not match format string");
            try {
                ResultText(ctx, OraParseDate(Text(argv[0]), Text(argv[1]), timestamp));
            } catch (const EDatabaseError& e) {
                if (!StartsStr("ORA-01839", e.what())) throw;
                throw OraError(1847, "day of month must be between 1 and last day of month");
            }
        } else if (argc > 1) {
            ResultText(ctx, OraParseDate(Text(argv[0]), Text(argv[1]), timestamp));
        } else {
            const TOraSession* s = SessionOf(ctx);
            ResultText(ctx, OraReadDateText(Text(argv[0]), timestamp ? s->TimestampFormat() : s->DateFormat(), timestamp));
        }
    } catch (const EDatabaseError& e) {
        Fail(ctx, e);
    }
}

void FnToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    try {
        switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
            sqlite3_result_null(ctx);
            return;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            if (argc > 1) throw OraNotSupported("TO_CHAR with a number format");
            ResultText(ctx, sqlite3_value_type(v) == SQLITE_INTEGER ? std::to_string(sqlite3_value_int64(v))
                                                                    : NumberText(sqlite3_value_double(v)));
            return;
        default: {
            // A number of many digits is kept as its text: a format is a number format for it.
            TOraDecimal number;
            if (argc > 1 && OraReadDecimal(Text(v), number)) throw OraNotSupported("TO_CHAR with a number format");
            if (argc > 1) ResultText(ctx, OraFormatDate(Text(v), Text(argv[1])));
            else sqlite3_result_value(ctx, v);
        }
        }
    } catch (const EDatabaseError& e) {
        Fail(ctx, e);
    }
}

void FnDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    DateValue(ctx, argv[0], false);
}

void FnTimestamp(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    DateValue(ctx, argv[0], true, argc > 1 ? sqlite3_value_int(argv[1]) : 9);
}

// --- dates that functions compute ------------------------------------------------------------------

// A date argument as its parts: a DATE or TIMESTAMP value (the stored form), or a text read by the
// session's date format; numbers and bytes are refused as Oracle refuses them.
DateParts DateArgument(sqlite3_context* ctx, sqlite3_value* v) {
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        throw OraError(932, std::string("inconsistent datatypes: expected DATE got ") +
                                (sqlite3_value_type(v) == SQLITE_BLOB ? "BINARY" : "NUMBER"));
    const char* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    const size_t n = static_cast<size_t>(sqlite3_value_bytes(v));
    size_t end = 0;
    const std::string iso = CanonicalDate(text, n, true, end) ? std::string(text, end)
                                                              : OraReadDateText(Text(v), SessionOf(ctx)->DateFormat(), false);
    DateParts p;
    std::sscanf(iso.c_str(), "%d-%d-%d %d:%d:%d", &p.year, &p.month, &p.day, &p.hour, &p.minute, &p.second);
    return p;
}

void ResultDate(sqlite3_context* ctx, const DateParts& p) {
    if (p.year < 1 || p.year > 9999) throw OraError(1841, "(full) year must be between -4713 and +9999, and not be 0");
    ResultText(ctx, IsoOf(p, false));
}

// ADD_MONTHS(date, n): the date n months on (n taken whole); the last day of a month, or a day the
// new month lacks, becomes the new month's last day.
void FnAddMonths(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
    DateParts p = DateArgument(ctx, argv[0]);
    const double n = std::trunc(NumberArgument(argv[1]));
    if (std::fabs(n) > 120000) throw OraError(1841, "(full) year must be between -4713 and +9999, and not be 0");
    const bool last = p.day == MonthDays(p.year, p.month);
    const int64_t months = static_cast<int64_t>(p.year) * 12 + (p.month - 1) + static_cast<int64_t>(n);
    p.year = static_cast<int>(months >= 0 ? months / 12 : (months - 11) / 12);
    p.month = static_cast<int>(months - static_cast<int64_t>(p.year) * 12) + 1;
    if (p.year >= 1 && p.year <= 9999 && (last || p.day > MonthDays(p.year, p.month))) p.day = MonthDays(p.year, p.month);
    ResultDate(ctx, p);
}

// MONTHS_BETWEEN(date1, date2): whole months when both days of the month are the same or both are
// their months' last days, else the difference counted in months of 31 days, times of day included.
void FnMonthsBetween(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
    const DateParts a = DateArgument(ctx, argv[0]), b = DateArgument(ctx, argv[1]);
    const int64_t months = (static_cast<int64_t>(a.year) - b.year) * 12 + (a.month - b.month);
    if (a.day == b.day || (a.day == MonthDays(a.year, a.month) && b.day == MonthDays(b.year, b.month)))
        return sqlite3_result_int64(ctx, months);
    const double seconds = (a.day - b.day) * 86400.0 + (a.hour - b.hour) * 3600.0 + (a.minute - b.minute) * 60.0 +
                           (a.second - b.second);
    sqlite3_result_double(ctx, static_cast<double>(months) + seconds / (31 * 86400.0));
}

// LAST_DAY(date): the last day of its month, at the same time of day.
void FnLastDay(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
    DateParts p = DateArgument(ctx, argv[0]);
    p.day = MonthDays(p.year, p.month);
    ResultDate(ctx, p);
}

// NEXT_DAY(date, day): the first later date that is that day of the week (an English day name,
// whole or its first three letters), at the same time of day.
void FnNextDay(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
    DateParts p = DateArgument(ctx, argv[0]);
    const std::string name = Trim(Text(argv[1]));
    size_t pos = 0;
    const int day = ReadName(name, pos, kDayNames, 7);
    if (day < 0 || pos != name.size()) throw OraError(1846, "not a valid day of the week");
    const int64_t j = JulianDay(p.year, p.month, p.day);
    const int64_t ahead = (day - WeekDay(p.year, p.month, p.day) + 7) % 7;
    FromJulianDay(j + (ahead ? ahead : 7), p.year, p.month, p.day);
    ResultDate(ctx, p);
}

// --- ROUND and TRUNC of dates ---------------------------------------------------------------------

} // namespace

bool OraIsDateValue(sqlite3_value* v) {
    if (sqlite3_value_type(v) != SQLITE_TEXT) return false;
    const size_t n = static_cast<size_t>(sqlite3_value_bytes(v));
    size_t end = 0;
    return n >= 19 && CanonicalDate(reinterpret_cast<const char*>(sqlite3_value_text(v)), n, true, end);
}

std::string OraRoundedDate(const std::string& iso, const std::string& format, bool truncate) {
    DateParts p;
    std::sscanf(iso.c_str(), "%d-%d-%d %d:%d:%d", &p.year, &p.month, &p.day, &p.hour, &p.minute, &p.second);
    const std::string f = UpperCase(Trim(format));
    auto is = [&](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (f == n) return true;
        return false;
    };
    const int64_t day = JulianDay(p.year, p.month, p.day);
    const int64_t seconds = p.hour * 3600 + p.minute * 60 + p.second;
    int64_t j = day;
    int64_t secs = 0;
    auto firstOf = [&](int year, int month) {
        // A month beyond December is January of the next year.
        if (month > 12) {
            month -= 12;
            ++year;
        }
        if (year > 9999) throw OraError(1841, "(full) year must be between -4713 and +9999, and not be 0");
        j = JulianDay(year, month, 1);
    };
    if (is({"SYYYY", "YYYY", "YEAR", "SYEAR", "YYY", "YY", "Y"})) {
        firstOf(p.year + (!truncate && p.month >= 7 ? 1 : 0), 1);
    } else if (f == "Q") {
        const int first = (p.month - 1) / 3 * 3 + 1;
        firstOf(p.year, first + (!truncate && (p.month > first + 1 || (p.month == first + 1 && p.day >= 16)) ? 3 : 0));
    } else if (is({"MONTH", "MON", "MM", "RM"})) {
        firstOf(p.year, p.month + (!truncate && p.day >= 16 ? 1 : 0));
    } else if (is({"DDD", "DD", "J"})) {
        j = day + (!truncate && seconds >= 43200 ? 1 : 0);
    } else if (is({"HH", "HH12", "HH24"})) {
        secs = (seconds / 3600 + (!truncate && seconds % 3600 >= 1800 ? 1 : 0)) * 3600;
    } else if (f == "MI") {
        secs = (seconds / 60 + (!truncate && seconds % 60 >= 30 ? 1 : 0)) * 60;
    } else if (is({"CC", "SCC", "IYYY", "IYY", "IY", "I", "WW", "IW", "W", "DAY", "DY", "D"})) {
        if (!truncate) throw OraNotSupported("ROUND of a date to " + f);
        // The day of the week, Monday 0 (the Julian day 0 is a Monday).
        auto weekday = [](int64_t jd) { return static_cast<int>(((jd % 7) + 7) % 7); };
        if (is({"CC", "SCC"})) {
            // A century begins with its year 1: 1901, 2001.
            firstOf((p.year - 1) / 100 * 100 + 1, 1);
        } else if (is({"IYYY", "IYY", "IY", "I"})) {
            // The Monday of the first week of the ISO year, the week that holds its 4 January;
            // the ISO year is the one that holds the Thursday of the date's week.
            const int64_t thursday = day - weekday(day) + 3;
            DateParts t;
            FromJulianDay(thursday, t.year, t.month, t.day);
            const int64_t january4 = JulianDay(t.year, 1, 4);
            j = january4 - weekday(january4);
        } else if (f == "WW") {
            // The same day of the week as the year's first day.
            j = day - (day - JulianDay(p.year, 1, 1)) % 7;
        } else if (f == "IW") {
            j = day - weekday(day); // Monday
        } else if (f == "W") {
            j = day - (p.day - 1) % 7; // the same day of the week as the month's first day
        } else {
            j = day - (weekday(day) + 1) % 7; // Sunday, the first day of the week in America
        }
    } else {
        throw OraError(1821, "date format not recognized");
    }
    j += secs / 86400;
    secs %= 86400;
    DateParts out;
    FromJulianDay(j, out.year, out.month, out.day);
    if (out.year < 1 || out.year > 9999) throw OraError(1841, "(full) year must be between -4713 and +9999, and not be 0");
    out.hour = static_cast<int>(secs / 3600);
    out.minute = static_cast<int>(secs / 60 % 60);
    return IsoOf(out, false);
}

namespace {

// ora_extract(field, date): EXTRACT(YEAR | MONTH | DAY | HOUR | MINUTE | SECOND FROM date); the
// seconds with their fraction.
void FnExtract(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNullOrEmpty(argv[1])) return sqlite3_result_null(ctx);
    const DateParts p = DateArgument(ctx, argv[1]);
    const std::string field = Text(argv[0]);
    if (field == "SECOND") {
        // The fraction of a value in the stored form "YYYY-MM-DD HH:MM:SS.FF".
        const std::string value = Text(argv[1]);
        size_t end = 0;
        const bool fraction = CanonicalDate(value.data(), value.size(), true, end) && end > 20 && value[19] == '.';
        TOraDecimal seconds;
        OraReadDecimal(std::to_string(p.second) + (fraction ? value.substr(19, end - 19) : std::string()), seconds);
        return ResultDecimal(ctx, seconds);
    }
    sqlite3_result_int(ctx, field == "YEAR"    ? p.year
                            : field == "MONTH" ? p.month
                            : field == "DAY"   ? p.day
                            : field == "HOUR"  ? p.hour
                                               : p.minute);
}

// --- + and -: dates and numbers ------------------------------------------------------------------

// An operand of + and -: a date (a DATE's or TIMESTAMP's value: a text in the stored form, with its
// time; a fraction of a second makes it a TIMESTAMP's), a number (a text is read as Oracle reads a
// number, ORA-01722 when it is none), or NULL (an empty text too).
struct TArithmeticValue {
    enum TKind { Null, WholeNumber, RealNumber, Date } Kind = Null;
    sqlite3_int64 Int = 0;
    TOraDecimal Real; // RealNumber: every digit of it
    int64_t Seconds = 0;   // Date: seconds from the Julian day 0
    bool Timestamp = false; // Date: with a fraction of a second
};

TArithmeticValue ArithmeticValue(sqlite3_value* v) {
    TArithmeticValue a;
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return a;
    case SQLITE_INTEGER:
        a.Kind = TArithmeticValue::WholeNumber;
        a.Int = sqlite3_value_int64(v);
        return a;
    case SQLITE_FLOAT:
        a.Kind = TArithmeticValue::RealNumber;
        if (!std::isfinite(sqlite3_value_double(v))) throw OraError(1426, "numeric overflow");
        a.Real = OraDecimalOf(sqlite3_value_double(v));
        return a;
    case SQLITE_BLOB:
        throw OraError(932, "inconsistent datatypes: expected NUMBER got BINARY");
    default:
        break;
    }
    const char* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    const size_t n = static_cast<size_t>(sqlite3_value_bytes(v));
    if (n == 0) return a;
    size_t end = 0;
    if (n >= 19 && CanonicalDate(text, n, true, end)) {
        DateParts p;
        std::sscanf(text, "%d-%d-%d %d:%d:%d", &p.year, &p.month, &p.day, &p.hour, &p.minute, &p.second);
        a.Kind = TArithmeticValue::Date;
        a.Seconds = JulianDay(p.year, p.month, p.day) * 86400 + p.hour * 3600 + p.minute * 60 + p.second;
        a.Timestamp = n > 19;
        return a;
    }
    if (!OraReadDecimal(Text(v), a.Real)) throw OraError(1722, "invalid number", TDBErrorCategory::Constraint);
    int64_t whole = 0;
    a.Kind = OraWholeDecimal(a.Real, whole) ? TArithmeticValue::WholeNumber : TArithmeticValue::RealNumber;
    a.Int = whole;
    return a;
}

double RealOf(const TArithmeticValue& a) {
    return a.Kind == TArithmeticValue::WholeNumber ? static_cast<double>(a.Int) : OraRealOf(a.Real);
}

// A date moved by a number of days (whole seconds, half a second away from zero); a TIMESTAMP's
// fraction is lost, as in Oracle, where the result is a DATE.
TArithmeticValue DateMoved(const TArithmeticValue& date, const TArithmeticValue& days, int sign) {
    const double seconds = std::round(RealOf(days) * 86400.0) * sign;
    // Beyond the years a date may have.
    if (!(std::fabs(seconds) < 86400.0 * 4e6)) throw OraError(1841, "(full) year must be between -4713 and +9999, and not be 0");
    TArithmeticValue out;
    out.Kind = TArithmeticValue::Date;
    out.Seconds = date.Seconds + static_cast<int64_t>(seconds);
    return out;
}

TArithmeticValue Sum(const TArithmeticValue& a, const TArithmeticValue& b, int sign, bool timestamps) {
    const bool dateA = a.Kind == TArithmeticValue::Date, dateB = b.Kind == TArithmeticValue::Date;
    if (dateA && dateB) {
        if (sign > 0) throw OraError(975, "date + date not allowed");
        // The difference of two TIMESTAMPs (or of a DATE and a TIMESTAMP) is an INTERVAL.
        if (timestamps || a.Timestamp || b.Timestamp) throw OraNotSupported("the difference of TIMESTAMP values (an INTERVAL)");
        const int64_t seconds = a.Seconds - b.Seconds;
        TArithmeticValue out;
        if (seconds % 86400 == 0) {
            out.Kind = TArithmeticValue::WholeNumber;
            out.Int = seconds / 86400;
        } else {
            out.Kind = TArithmeticValue::RealNumber;
            out.Real = OraDivideDecimals(OraDecimalOf(static_cast<int64_t>(seconds)), OraDecimalOf(static_cast<int64_t>(86400)));
        }
        return out;
    }
    if (dateA) return DateMoved(a, b, sign);
    if (dateB) {
        if (sign < 0)
            throw OraError(932, std::string("inconsistent datatypes: expected NUMBER got ") +
                                    (b.Timestamp || timestamps ? "TIMESTAMP" : "DATE"));
        return DateMoved(b, a, 1);
    }
    TArithmeticValue out;
    sqlite3_int64 r = 0;
    if (a.Kind == TArithmeticValue::WholeNumber && b.Kind == TArithmeticValue::WholeNumber &&
        !(sign > 0 ? __builtin_add_overflow(a.Int, b.Int, &r) : __builtin_sub_overflow(a.Int, b.Int, &r))) {
        out.Kind = TArithmeticValue::WholeNumber;
        out.Int = r;
        return out;
    }
    // Computed in decimal, as Oracle's NUMBER is: 0.1 + 0.2 is 0.3.
    auto decimal = [](const TArithmeticValue& v) {
        return v.Kind == TArithmeticValue::WholeNumber ? OraDecimalOf(static_cast<int64_t>(v.Int)) : v.Real;
    };
    TOraDecimal y = decimal(b);
    if (sign < 0 && !y.IsZero()) y.Negative = !y.Negative;
    const TOraDecimal sum = OraAddDecimals(decimal(a), y);
    int64_t whole = 0;
    if (OraWholeDecimal(sum, whole)) {
        out.Kind = TArithmeticValue::WholeNumber;
        out.Int = whole;
    } else {
        out.Kind = TArithmeticValue::RealNumber;
        out.Real = sum;
    }
    return out;
}

// ora_add(a, s1, b, s2, c ...): a + b - c ... as Oracle computes it, s 1 for + and -1 for - (-2:
// a - where a side is known to be a TIMESTAMP). A date plus or minus a number of days is a DATE, a
// DATE minus a DATE the days between them; any NULL makes the result NULL. What Oracle refuses
// fails: date + date (ORA-00975), a number minus a date (ORA-00932), a text that is no number
// (ORA-01722); the difference of TIMESTAMPs (an INTERVAL) is refused with ORA-03001.
void FnAdd(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc < 3 || argc % 2 == 0) throw OraError(909, "invalid number of arguments");
    TArithmeticValue acc = ArithmeticValue(argv[0]);
    bool null = acc.Kind == TArithmeticValue::Null;
    for (int k = 1; k + 1 < argc; k += 2) {
        const int sign = sqlite3_value_int(argv[k]);
        const TArithmeticValue b = ArithmeticValue(argv[k + 1]);
        null = null || b.Kind == TArithmeticValue::Null;
        if (!null) acc = Sum(acc, b, sign > 0 ? 1 : -1, sign == -2);
    }
    if (null) return sqlite3_result_null(ctx);
    switch (acc.Kind) {
    case TArithmeticValue::WholeNumber:
        return sqlite3_result_int64(ctx, acc.Int);
    case TArithmeticValue::RealNumber:
        return ResultDecimal(ctx, acc.Real);
    default: {
        DateParts p;
        const int64_t day = acc.Seconds >= 0 ? acc.Seconds / 86400 : (acc.Seconds - 86399) / 86400;
        const int64_t rest = acc.Seconds - day * 86400;
        if (day < 1 || day > 5373484) throw OraError(1841, "(full) year must be between -4713 and +9999, and not be 0");
        FromJulianDay(day, p.year, p.month, p.day);
        p.hour = static_cast<int>(rest / 3600);
        p.minute = static_cast<int>(rest / 60 % 60);
        p.second = static_cast<int>(rest % 60);
        ResultDate(ctx, p);
    }
    }
}

void FnToDateOf(sqlite3_context* c, int n, sqlite3_value** v) {
    FnToDate(c, n, v, false);
}
void FnToTimestampOf(sqlite3_context* c, int n, sqlite3_value** v) {
    FnToDate(c, n, v, true);
}
void FnDateFormat(sqlite3_context* c, int, sqlite3_value**) {
    ResultText(c, SessionOf(c)->DateFormat());
}
void FnTimestampFormat(sqlite3_context* c, int, sqlite3_value**) {
    ResultText(c, SessionOf(c)->TimestampFormat());
}

} // namespace

void RegisterDateFunctions(sqlite3* db, TOraSession* session) {
    const TFunctionDef defs[] = {
        {"ora_sysdate", 0, kImpure, Guarded<FnSysdate>},
        {"ora_systimestamp", 0, kImpure, Guarded<FnSystimestamp>},
        {"ora_to_date", 1, kPure, Guarded<FnToDateOf>},
        {"ora_to_date", 2, kPure, Guarded<FnToDateOf>},
        {"ora_to_date", 3, kPure, Guarded<FnToDateOf>},
        {"ora_to_timestamp", 1, kPure, Guarded<FnToTimestampOf>},
        {"ora_to_timestamp", 2, kPure, Guarded<FnToTimestampOf>},
        {"ora_to_timestamp", 3, kPure, Guarded<FnToTimestampOf>},
        {"ora_to_char", 1, kPure, Guarded<FnToChar>},
        {"ora_date_format", 0, kImpure, Guarded<FnDateFormat>},
        {"ora_timestamp_format", 0, kImpure, Guarded<FnTimestampFormat>},
        {"ora_to_char", 2, kPure, Guarded<FnToChar>},
        {"ora_date", 1, kPure, Guarded<FnDate>},
        {"ora_timestamp", 1, kPure, Guarded<FnTimestamp>},
        {"ora_timestamp", 2, kPure, Guarded<FnTimestamp>},
        {"ora_add_months", 2, kPure, Guarded<FnAddMonths>},
        {"ora_months_between", 2, kPure, Guarded<FnMonthsBetween>},
        {"ora_last_day", 1, kPure, Guarded<FnLastDay>},
        {"ora_next_day", 2, kPure, Guarded<FnNextDay>},
        {"ora_extract", 2, kPure, Guarded<FnExtract>},
        {"ora_add", -1, kPure, Guarded<FnAdd>},
    };
    Register(db, session, defs);
}

} // namespace orafunc

} // namespace fw
