#include "platform/oracle/oraFunctions.h"

#include "platform/oracle/oraDictionary.h"
#include "platform/oracle/oraErrors.h"
#include "platform/oracle/oraServer.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlStrings.h"

#include <regex.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace fw {

namespace {

// The form in which dates are stored, read whatever the session's formats.
const char* const kStoredForm = "YYYY-MM-DD HH24:MI:SS.FF";

std::string Text(sqlite3_value* v) {
    const unsigned char* p = sqlite3_value_text(v);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_value_bytes(v))) : std::string();
}

void ResultText(sqlite3_context* ctx, const std::string& s) {
    sqlite3_result_text64(ctx, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void Fail(sqlite3_context* ctx, const EDatabaseError& e) {
    try {
        sqlite3_result_error(ctx, Win1252ToUtf8(e.what()).c_str(), -1);
    } catch (const std::exception&) {
        sqlite3_result_error_nomem(ctx);
    }
}

bool IsNullOrEmpty(sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_NULL || (sqlite3_value_type(v) == SQLITE_TEXT && sqlite3_value_bytes(v) == 0);
}

// --- numbers --------------------------------------------------------------------------------------

// A text read as Oracle reads a number; false when it is none.
bool ParseNumber(const std::string& in, sqlite3_int64& i, double& d, bool& isInt) {
    const std::string s = Trim(in);
    if (s.empty()) return false;
    size_t k = 0;
    if (s[k] == '+' || s[k] == '-') ++k;
    size_t digits = 0;
    bool dot = false, exp = false;
    for (; k < s.size(); ++k) {
        const char c = s[k];
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.' && !dot && !exp) {
            dot = true;
        } else if ((c == 'e' || c == 'E') && digits && !exp) {
            exp = true;
            if (k + 1 < s.size() && (s[k + 1] == '+' || s[k + 1] == '-')) ++k;
            if (k + 1 >= s.size()) return false;
        } else {
            return false;
        }
    }
    if (!digits) return false;
    isInt = !dot && !exp;
    int64_t v = 0;
    if (isInt && TryStrToInt64(s[0] == '+' ? s.substr(1) : s, v)) {
        i = v;
        return true;
    }
    isInt = false;
    char* end = nullptr;
    d = std::strtod(s.c_str(), &end);
    return end && *end == '\0';
}

// Oracle's text of a number: no trailing zeros, no leading zero before the point.
std::string NumberText(double d) {
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e18) return std::to_string(static_cast<long long>(d));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", d);
    std::string s = buf;
    if (StartsStr("0.", s)) s.erase(0, 1);
    else if (StartsStr("-0.", s)) s.erase(1, 1);
    return s;
}

// A number in decimal: Digits (without leading zeros, empty for zero) times 10^Exponent.
struct Decimal {
    bool Negative = false;
    std::string Digits;
    int Exponent = 0;
};

// Reads a number's text ([+-]digits[.digits][e[+-]digits], blanks around it) exactly.
bool ParseDecimal(const std::string& in, Decimal& d) {
    const std::string s = Trim(in);
    size_t k = 0;
    d = Decimal();
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) d.Negative = s[k++] == '-';
    bool dot = false, any = false;
    for (; k < s.size() && s[k] != 'e' && s[k] != 'E'; ++k) {
        const char c = s[k];
        if (c == '.' && !dot) {
            dot = true;
        } else if (c >= '0' && c <= '9') {
            any = true;
            if (!d.Digits.empty() || c != '0') d.Digits += c;
            if (dot) --d.Exponent;
        } else {
            return false;
        }
    }
    if (!any) return false;
    if (k < s.size()) {
        int e = 0;
        if (!TryStrToInt(s.substr(k + 1, 1) == "+" ? s.substr(k + 2) : s.substr(k + 1), e) || e > 1000 || e < -1000)
            return false;
        d.Exponent += e;
    }
    if (d.Digits.empty()) d.Exponent = 0;
    return true;
}

// Rounds half away from zero to a multiple of 10^exponent.
void RoundAt(Decimal& d, int exponent) {
    if (d.Digits.empty() || d.Exponent >= exponent) return;
    const int drop = exponent - d.Exponent;
    if (drop > static_cast<int>(d.Digits.size())) {
        d.Digits.clear();
        d.Exponent = 0;
        return;
    }
    const bool up = d.Digits[d.Digits.size() - static_cast<size_t>(drop)] >= '5';
    d.Digits.resize(d.Digits.size() - static_cast<size_t>(drop));
    d.Exponent = exponent;
    if (up) {
        size_t k = d.Digits.size();
        while (k > 0 && d.Digits[k - 1] == '9')
            d.Digits[--k] = '0';
        if (k == 0) d.Digits.insert(d.Digits.begin(), '1');
        else ++d.Digits[k - 1];
    }
    while (!d.Digits.empty() && d.Digits[0] == '0')
        d.Digits.erase(0, 1);
    if (d.Digits.empty()) d.Exponent = 0;
}

Decimal DecimalOf(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    Decimal d;
    ParseDecimal(buf, d);
    return d;
}

// The value a column of the form keeps of d; false when it refuses it (ORA-01438).
bool IntoForm(Decimal& d, const TOraNumberForm& form) {
    if (form.Kind == TOraNumberForm::Fixed) {
        RoundAt(d, -form.Scale);
        return d.Digits.empty() || static_cast<int>(d.Digits.size()) + d.Exponent <= form.Precision - form.Scale;
    }
    if (form.Kind == TOraNumberForm::Float && static_cast<int>(d.Digits.size()) > form.Precision)
        RoundAt(d, d.Exponent + static_cast<int>(d.Digits.size()) - form.Precision);
    return true;
}

// d as a whole number when it is one that fits 64 bits.
bool WholeNumber(const Decimal& d, int64_t& out) {
    if (d.Digits.empty()) {
        out = 0;
        return true;
    }
    if (d.Exponent < 0 || d.Digits.size() + static_cast<size_t>(d.Exponent) > 18) return false;
    int64_t v = 0;
    for (char c : d.Digits)
        v = v * 10 + (c - '0');
    for (int k = 0; k < d.Exponent; ++k)
        v *= 10;
    out = d.Negative ? -v : v;
    return true;
}

double RealNumber(const Decimal& d) {
    if (d.Digits.empty()) return 0.0;
    const std::string text = (d.Negative ? "-" : "") + d.Digits + "e" + std::to_string(d.Exponent);
    return std::strtod(text.c_str(), nullptr);
}

void ResultNumberOf(sqlite3_context* ctx, sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        sqlite3_result_value(ctx, v);
        return;
    case SQLITE_BLOB:
        Fail(ctx, OraError(932, "inconsistent datatypes: expected NUMBER got BINARY"));
        return;
    default: {
        const std::string s = Text(v);
        if (Trim(s).empty()) {
            sqlite3_result_null(ctx);
            return;
        }
        sqlite3_int64 i = 0;
        double d = 0;
        bool isInt = false;
        if (!ParseNumber(s, i, d, isInt)) {
            Fail(ctx, OraError(1722, "invalid number", TDBErrorCategory::Constraint));
            return;
        }
        if (isInt) sqlite3_result_int64(ctx, i);
        else sqlite3_result_double(ctx, d);
    }
    }
}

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

bool OraDateStoredAsIs(const char* text, size_t length, bool timestamp, int digits) {
    size_t end = 0;
    return CanonicalDate(text, length, timestamp, end) && StoredAsIs(length, end) &&
           (end <= 20 || end - 20 <= static_cast<size_t>(digits));
}

TOraNumberForm OraNumberForm(const std::string& dataType, const std::optional<int64_t>& precision,
                             const std::optional<int64_t>& scale) {
    TOraNumberForm form;
    if (dataType == "NUMBER" && (precision || scale)) {
        form.Kind = TOraNumberForm::Fixed;
        form.Precision = static_cast<int>(precision.value_or(38));
        form.Scale = static_cast<int>(scale.value_or(0));
    } else if (dataType == "FLOAT" && precision) {
        // b binary digits hold ceil(b * log10(2)) decimal ones; a real holds no more than 15 of them.
        const int digits = static_cast<int>(std::ceil(static_cast<double>(*precision) * 0.30103));
        if (digits < 15) {
            form.Kind = TOraNumberForm::Float;
            form.Precision = digits;
        }
    }
    return form;
}

bool OraNumberFits(int64_t value, const TOraNumberForm& form) {
    if (form.Kind == TOraNumberForm::Any) return true;
    if (form.Kind == TOraNumberForm::Fixed && form.Scale >= 0) {
        const int digits = form.Precision - form.Scale;
        if (digits >= 19) return true;
        return digits <= 0 ? value == 0 : OraKeyFits(value, OraKeyLimit(digits));
    }
    Decimal d;
    ParseDecimal(std::to_string(value), d);
    int64_t kept = 0;
    return IntoForm(d, form) && WholeNumber(d, kept) && kept == value;
}

bool OraNumberFits(double value, const TOraNumberForm& form) {
    if (form.Kind == TOraNumberForm::Any) return true;
    if (!std::isfinite(value)) return false;
    // The value of every generated row, without texts: value is kept when it is the double nearest
    // to a number of at most 15 digits, Scale of them decimals (which its 15 digits give back
    // exactly), k / 10^Scale for the whole number k nearest to value * 10^Scale.
    static const double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (form.Kind == TOraNumberForm::Fixed && form.Scale >= 0 && form.Scale <= 15) {
        const double k = std::nearbyint(value * kPowers[form.Scale]);
        if (std::fabs(k) < 1e15) return k / kPowers[form.Scale] == value && std::fabs(k) < kPowers[std::min(form.Precision, 15)];
    }
    Decimal d = DecimalOf(value);
    return IntoForm(d, form) && RealNumber(d) == value;
}

int64_t OraKeyLimit(int precision) {
    int64_t limit = 1;
    for (int k = 0; k < precision && k < 18; ++k)
        limit *= 10;
    return limit;
}

std::string OraParseDate(const std::string& text, const std::string& format, bool fraction) {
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

namespace {

TOraSession* SessionOf(sqlite3_context* ctx) {
    return static_cast<TOraSession*>(sqlite3_user_data(ctx));
}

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

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool HexToBytes(const std::string& hex, std::string& out) {
    out.clear();
    std::string h = hex;
    if (h.size() % 2) h = "0" + h;
    for (size_t k = 0; k < h.size(); k += 2) {
        const int a = HexDigit(h[k]), b = HexDigit(h[k + 1]);
        if (a < 0 || b < 0) return false;
        out += static_cast<char>(a * 16 + b);
    }
    return true;
}

std::string BytesToHex(const void* p, int n) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (int k = 0; k < n; ++k) {
        out += kHex[b[k] >> 4];
        out += kHex[b[k] & 15];
    }
    return out;
}

size_t Utf8Length(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// A value as a text function reads it: a RAW is read as its hex digits, as Oracle reads it.
std::string TextOf(sqlite3_value* v) {
    if (sqlite3_value_type(v) == SQLITE_BLOB)
        return BytesToHex(sqlite3_value_blob(v), sqlite3_value_bytes(v));
    return Text(v);
}

// --- the functions ------------------------------------------------------------------------------

void FnSysdate(sqlite3_context* ctx, int, sqlite3_value**) {
    ResultText(ctx, FormatDateTime("yyyy-mm-dd hh:nn:ss", OraNow()));
}

void FnSystimestamp(sqlite3_context* ctx, int, sqlite3_value**) {
    ResultText(ctx, FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", OraNow()));
}

void FnUser(sqlite3_context* ctx, int, sqlite3_value**) {
    ResultText(ctx, Win1252ToUtf8(SessionOf(ctx)->UserName()));
}

void SequenceName(const std::string& full, std::string& owner, std::string& name) {
    const size_t dot = full.find('.');
    owner = full.substr(0, dot);
    name = dot == std::string::npos ? std::string() : full.substr(dot + 1);
}

void FnNextval(sqlite3_context* ctx, int, sqlite3_value** argv) {
    TOraSession* s = SessionOf(ctx);
    const std::string full = Utf8ToWin1252(Text(argv[0]));
    try {
        std::string owner, name;
        SequenceName(full, owner, name);
        TOraStmt st(s->Db(), "SELECT min_value, max_value, increment_by, cycle_flag, last_number FROM \"ora$sequences\" "
                             "WHERE sequence_owner = ? AND sequence_name = ?");
        st.Bind(1, owner).Bind(2, name);
        if (!st.Step()) throw OraError(2289, "sequence does not exist");
        auto limit = [&](int col, int64_t beyond) {
            if (st.IsNull(col)) return beyond;
            int64_t v = 0;
            if (TryStrToInt64(st.Text(col), v)) return v;
            return StartsStr("-", st.Text(col)) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
        };
        const int64_t minV = limit(0, std::numeric_limits<int64_t>::min());
        const int64_t maxV = limit(1, std::numeric_limits<int64_t>::max());
        const int64_t inc = st.Int(2);
        const bool cycle = st.Text(3) == "Y";
        // Beyond what this session drew before, when a rollback has taken the sequence back.
        int64_t v = s->DrawnBeyond(full, st.Int(4));
        if ((inc > 0 && v > maxV) || (inc < 0 && v < minV)) {
            if (!cycle)
                throw OraError(8004, "sequence " + name + ".NEXTVAL " + (inc > 0 ? "exceeds MAXVALUE" : "goes below MINVALUE") +
                                         " and cannot be instantiated");
            v = inc > 0 ? minV : maxV;
        }
        int64_t next = 0;
        if (__builtin_add_overflow(v, inc, &next)) next = inc > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
        TOraStmt up(s->Db(), "UPDATE \"ora$sequences\" SET last_number = ? WHERE sequence_owner = ? AND sequence_name = ?");
        up.Bind(1, next).Bind(2, owner).Bind(3, name).Run();
        s->NoteDrawn(full, next, inc);
        s->CurrentValues()[full] = v;
        sqlite3_result_int64(ctx, v);
    } catch (const EDatabaseError& e) {
        Fail(ctx, OraMapError(e, s));
    }
}

void FnCurrval(sqlite3_context* ctx, int, sqlite3_value** argv) {
    TOraSession* s = SessionOf(ctx);
    const std::string full = Utf8ToWin1252(Text(argv[0]));
    auto it = s->CurrentValues().find(full);
    if (it == s->CurrentValues().end()) {
        const size_t dot = full.find('.');
        Fail(ctx, OraError(8002, "sequence " + full.substr(dot + 1) + ".CURRVAL is not yet defined in this session"));
        return;
    }
    sqlite3_result_int64(ctx, it->second);
}

void FnToDate(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool timestamp) {
    if (IsNullOrEmpty(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    try {
        if (argc > 2) {
            // A DATE or TIMESTAMP literal: a day beyond its month's last is ORA-01847 there.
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
        default:
            if (argc > 1) ResultText(ctx, OraFormatDate(Text(v), Text(argv[1])));
            else sqlite3_result_value(ctx, v);
        }
    } catch (const EDatabaseError& e) {
        Fail(ctx, e);
    }
}

void FnRawToHex(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    if (sqlite3_value_type(v) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    if (sqlite3_value_type(v) == SQLITE_BLOB) {
        ResultText(ctx, BytesToHex(sqlite3_value_blob(v), sqlite3_value_bytes(v)));
        return;
    }
    // A text reaches RAWTOHEX as a hexadecimal text (Oracle converts it to RAW first).
    std::string bytes;
    const std::string s = Text(v);
    if (!HexToBytes(s, bytes)) {
        Fail(ctx, OraError(1465, "invalid hex number"));
        return;
    }
    ResultText(ctx, BytesToHex(bytes.data(), static_cast<int>(bytes.size())));
}

void RawValue(sqlite3_context* ctx, sqlite3_value* v) {
    if (IsNullOrEmpty(v) || (sqlite3_value_type(v) == SQLITE_BLOB && sqlite3_value_bytes(v) == 0)) {
        sqlite3_result_null(ctx);
        return;
    }
    if (sqlite3_value_type(v) == SQLITE_BLOB) {
        sqlite3_result_value(ctx, v);
        return;
    }
    std::string bytes;
    if (!HexToBytes(Trim(Text(v)), bytes)) {
        Fail(ctx, OraError(1465, "invalid hex number"));
        return;
    }
    sqlite3_result_blob64(ctx, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
}

void FnHexToRaw(sqlite3_context* ctx, int, sqlite3_value** argv) {
    RawValue(ctx, argv[0]);
}

void FnRaw(sqlite3_context* ctx, int, sqlite3_value** argv) {
    RawValue(ctx, argv[0]);
}

void FnNumber(sqlite3_context* ctx, int, sqlite3_value** argv) {
    ResultNumberOf(ctx, argv[0]);
}

// ora_number(value, precision, scale), ora_float(value, digits): the value of a NUMBER(p,s)
// or FLOAT(b) column (TOraNumberForm).
void NumberInForm(sqlite3_context* ctx, sqlite3_value* v, const TOraNumberForm& form) {
    Decimal d;
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return;
    case SQLITE_INTEGER: {
        const int64_t i = sqlite3_value_int64(v);
        if (OraNumberFits(i, form)) {
            sqlite3_result_int64(ctx, i);
            return;
        }
        ParseDecimal(std::to_string(i), d);
        break;
    }
    case SQLITE_FLOAT:
        if (!std::isfinite(sqlite3_value_double(v))) {
            Fail(ctx, OraError(1426, "numeric overflow"));
            return;
        }
        d = DecimalOf(sqlite3_value_double(v));
        break;
    case SQLITE_BLOB:
        Fail(ctx, OraError(932, "inconsistent datatypes: expected NUMBER got BINARY"));
        return;
    default: {
        const std::string s = Text(v);
        if (Trim(s).empty()) {
            sqlite3_result_null(ctx);
            return;
        }
        if (!ParseDecimal(s, d)) {
            Fail(ctx, OraError(1722, "invalid number", TDBErrorCategory::Constraint));
            return;
        }
    }
    }
    if (!IntoForm(d, form)) {
        Fail(ctx, OraError(1438, "value larger than specified precision allowed for this column"));
        return;
    }
    int64_t whole = 0;
    if (WholeNumber(d, whole)) sqlite3_result_int64(ctx, whole);
    else sqlite3_result_double(ctx, RealNumber(d));
}

void FnNumberFixed(sqlite3_context* ctx, int, sqlite3_value** argv) {
    NumberInForm(ctx, argv[0], {TOraNumberForm::Fixed, sqlite3_value_int(argv[1]), sqlite3_value_int(argv[2])});
}

void FnNumberFloat(sqlite3_context* ctx, int, sqlite3_value** argv) {
    NumberInForm(ctx, argv[0], {TOraNumberForm::Float, sqlite3_value_int(argv[1]), 0});
}

// ora_key(value, precision, message): the value of a table's whole-number key NUMBER(p) (the
// database table's own row key). NULL fails with the message (ORA-01400 or ORA-01407); a number is
// rounded half away from zero; more than p digits fail with ORA-01438.
void FnKey(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL || (type == SQLITE_TEXT && Trim(Text(v)).empty())) {
        sqlite3_result_error(ctx, reinterpret_cast<const char*>(sqlite3_value_text(argv[2])), -1);
        return;
    }
    const sqlite3_int64 limit = OraKeyLimit(sqlite3_value_int(argv[1]));
    sqlite3_int64 i = 0;
    double d = 0;
    bool isInt = type == SQLITE_INTEGER;
    if (isInt) {
        i = sqlite3_value_int64(v);
    } else if (type == SQLITE_FLOAT) {
        d = sqlite3_value_double(v);
    } else if (type == SQLITE_BLOB) {
        Fail(ctx, OraError(932, "inconsistent datatypes: expected NUMBER got BINARY"));
        return;
    } else if (!ParseNumber(Text(v), i, d, isInt)) {
        Fail(ctx, OraError(1722, "invalid number", TDBErrorCategory::Constraint));
        return;
    }
    if (!isInt) {
        d = std::round(d);
        if (!(std::fabs(d) < static_cast<double>(limit))) {
            Fail(ctx, OraError(1438, "value larger than specified precision allowed for this column"));
            return;
        }
        i = static_cast<sqlite3_int64>(d);
    }
    if (!OraKeyFits(i, limit)) {
        Fail(ctx, OraError(1438, "value larger than specified precision allowed for this column"));
        return;
    }
    sqlite3_result_int64(ctx, i);
}

void FnDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    DateValue(ctx, argv[0], false);
}

void FnTimestamp(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    DateValue(ctx, argv[0], true, argc > 1 ? sqlite3_value_int(argv[1]) : 9);
}

// CHAR(n): an empty text is NULL, a shorter text is padded with blanks.
void FnChar(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNullOrEmpty(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    std::string s = Text(argv[0]);
    const size_t n = static_cast<size_t>(sqlite3_value_int64(argv[1]));
    const size_t len = Utf8Length(s);
    if (len < n) s.append(n - len, ' ');
    ResultText(ctx, s);
}

void FnNvl2(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_value(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? argv[2] : argv[1]);
}

bool SameValue(sqlite3_value* a, sqlite3_value* b) {
    const int ta = sqlite3_value_type(a), tb = sqlite3_value_type(b);
    if (ta == SQLITE_NULL || tb == SQLITE_NULL) return ta == tb; // DECODE matches NULL with NULL
    if ((ta == SQLITE_INTEGER || ta == SQLITE_FLOAT) && (tb == SQLITE_INTEGER || tb == SQLITE_FLOAT))
        return sqlite3_value_double(a) == sqlite3_value_double(b);
    return Text(a) == Text(b);
}

void FnDecode(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    for (int k = 1; k + 1 < argc; k += 2) {
        if (SameValue(argv[0], argv[k])) {
            sqlite3_result_value(ctx, argv[k + 1]);
            return;
        }
    }
    if (argc % 2 == 0) sqlite3_result_value(ctx, argv[argc - 1]);
    else sqlite3_result_null(ctx);
}

// --- texts that functions build --------------------------------------------------------------------

// The byte where the character after the first n characters of s begins (s.size() when it has no
// more than n).
size_t Utf8Offset(const std::string& s, uint64_t n) {
    uint64_t chars = 0;
    for (size_t k = 0; k < s.size(); ++k) {
        if ((static_cast<unsigned char>(s[k]) & 0xC0) == 0x80) continue;
        if (chars == n) return k;
        ++chars;
    }
    return s.size();
}

// Whether a text is longer than a VARCHAR2 may be: only a CLOB's value is.
bool IsLobText(const std::string& s) {
    return s.size() > static_cast<size_t>(kOraMaxTextLength) && Utf8Length(s) > static_cast<size_t>(kOraMaxTextLength);
}

// The engine's longest value, in bytes.
uint64_t EngineLimit(sqlite3_context* ctx) {
    return static_cast<uint64_t>(sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1));
}

EDatabaseError TooLong() {
    return OraError(1489, "result of string concatenation is too long");
}

// A text of the given bytes, written by fill straight into memory of the engine's, handed to the
// engine as the function's answer: no second copy of it is made.
template <class TFill>
void ResultBuilt(sqlite3_context* ctx, uint64_t bytes, TFill fill) {
    char* p = static_cast<char*>(sqlite3_malloc64(bytes ? bytes : 1));
    if (!p) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    fill(p);
    sqlite3_result_text64(ctx, p, bytes, sqlite3_free, SQLITE_UTF8);
}

// CONCAT and ||: Oracle reads NULL as the empty text. The result's length is known before it is
// built: a VARCHAR2 of more than kOraMaxTextLength characters is refused, as is a CLOB (an operand
// longer than a VARCHAR2) beyond the engine's longest value.
void FnConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    std::vector<std::string> parts;
    uint64_t bytes = 0;
    bool lob = false;
    for (int k = 0; k < argc; ++k) {
        if (sqlite3_value_type(argv[k]) == SQLITE_NULL) continue;
        parts.push_back(TextOf(argv[k]));
        bytes += parts.back().size();
        lob = lob || IsLobText(parts.back());
    }
    if (bytes == 0) {
        sqlite3_result_null(ctx);
        return;
    }
    bool fits = lob ? bytes <= EngineLimit(ctx) : true;
    if (!lob && bytes > static_cast<uint64_t>(kOraMaxTextLength)) {
        uint64_t chars = 0;
        for (const std::string& p : parts)
            chars += Utf8Length(p);
        fits = chars <= static_cast<uint64_t>(kOraMaxTextLength);
    }
    if (!fits) {
        Fail(ctx, TooLong());
        return;
    }
    ResultBuilt(ctx, bytes, [&](char* out) {
        for (const std::string& p : parts) {
            std::memcpy(out, p.data(), p.size());
            out += p.size();
        }
    });
}

// LPAD and RPAD: n characters (Oracle takes the whole part of n), the text cut or padded with
// the pad text repeated. Padding stops at the longest text the result may be: kOraMaxTextLength
// characters, or for a CLOB the engine's longest value.
void FnPad(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const std::string s = TextOf(argv[0]);
    const int64_t n = sqlite3_value_int64(argv[1]);
    const std::string pad = argc > 2 ? TextOf(argv[2]) : std::string(" ");
    // A pad without a character (the empty text, which is NULL, or bytes that begin none) pads
    // nothing: the answer is NULL.
    const uint64_t padChars = Utf8Length(pad);
    if (n <= 0 || padChars == 0) {
        sqlite3_result_null(ctx);
        return;
    }
    const bool lob = IsLobText(s);
    const uint64_t want = std::min(static_cast<uint64_t>(n), lob ? EngineLimit(ctx) : static_cast<uint64_t>(kOraMaxTextLength));
    const uint64_t have = Utf8Length(s);
    if (have >= want) {
        ResultText(ctx, s.substr(0, Utf8Offset(s, want)));
        return;
    }
    const uint64_t fill = want - have;
    const uint64_t whole = fill / padChars;
    const size_t rest = Utf8Offset(pad, fill % padChars);
    const uint64_t bytes = s.size() + whole * pad.size() + rest;
    if (lob && bytes > EngineLimit(ctx)) {
        Fail(ctx, TooLong());
        return;
    }
    ResultBuilt(ctx, bytes, [&](char* out) {
        if (!left) {
            std::memcpy(out, s.data(), s.size());
            out += s.size();
        }
        // The pad text once, then what is written so far doubled until the whole ones are there.
        const uint64_t fill = whole * pad.size();
        if (fill > 0) {
            std::memcpy(out, pad.data(), pad.size());
            for (uint64_t done = pad.size(); done < fill; done *= 2)
                std::memcpy(out + done, out, std::min(done, fill - done));
            out += fill;
        }
        std::memcpy(out, pad.data(), rest);
        out += rest;
        if (left) std::memcpy(out, s.data(), s.size());
    });
}

// REPLACE(text, search[, replacement]): every search text replaced; a NULL or missing replacement removes it,
// a NULL search leaves the text as it is. The result's length is known before it is built: a
// VARCHAR2 of more than kOraMaxTextLength characters is refused, as is a CLOB (a text longer than
// a VARCHAR2) beyond the engine's longest value.
void FnReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const std::string s = Text(argv[0]), search = Text(argv[1]), by = argc > 2 ? Text(argv[2]) : std::string();
    if (search.empty()) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    uint64_t found = 0;
    for (size_t at = s.find(search); at != std::string::npos; at = s.find(search, at + search.size()))
        ++found;
    const uint64_t bytes = s.size() - found * search.size() + found * by.size();
    if (bytes == 0) {
        sqlite3_result_null(ctx);
        return;
    }
    const bool lob = IsLobText(s);
    const bool fits = lob ? bytes <= EngineLimit(ctx)
                          : bytes <= static_cast<uint64_t>(kOraMaxTextLength) ||
                                Utf8Length(s) - found * Utf8Length(search) + found * Utf8Length(by) <=
                                    static_cast<uint64_t>(kOraMaxTextLength);
    if (!fits) {
        Fail(ctx, TooLong());
        return;
    }
    ResultBuilt(ctx, bytes, [&](char* out) {
        size_t from = 0;
        for (size_t at = s.find(search); at != std::string::npos; at = s.find(search, from)) {
            std::memcpy(out, s.data() + from, at - from);
            out += at - from;
            std::memcpy(out, by.data(), by.size());
            out += by.size();
            from = at + search.size();
        }
        std::memcpy(out, s.data() + from, s.size() - from);
    });
}

void FnInitcap(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    std::string s = Text(argv[0]);
    bool start = true;
    for (char& c : s) {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (alnum) c = start ? AsciiUpper(c) : AsciiLower(c);
        start = !alnum;
    }
    ResultText(ctx, s);
}

void FnTrunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    if (sqlite3_value_type(v) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    if (sqlite3_value_type(v) == SQLITE_TEXT) {
        if (argc > 1 && !SameText(Text(argv[1]), "DD")) {
            Fail(ctx, OraNotSupported("TRUNC with the format " + Text(argv[1])));
            return;
        }
        const std::string s = Text(v);
        ResultText(ctx, s.substr(0, 10) + " 00:00:00");
        return;
    }
    if (sqlite3_value_type(v) == SQLITE_INTEGER && argc < 2) {
        sqlite3_result_value(ctx, v);
        return;
    }
    const int digits = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    const double scale = std::pow(10.0, digits);
    sqlite3_result_double(ctx, std::trunc(sqlite3_value_double(v) * scale) / scale);
}

void FnMod(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
        const int64_t a = sqlite3_value_int64(argv[0]), b = sqlite3_value_int64(argv[1]);
        sqlite3_result_int64(ctx, b == 0 ? a : (b == -1 ? 0 : a % b));
        return;
    }
    const double a = sqlite3_value_double(argv[0]), b = sqlite3_value_double(argv[1]);
    sqlite3_result_double(ctx, b == 0 ? a : std::fmod(a, b));
}

void FnRound(sqlite3_context* ctx, sqlite3_value* v, double (*fn)(double)) {
    if (sqlite3_value_type(v) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    if (sqlite3_value_type(v) == SQLITE_INTEGER) {
        sqlite3_result_value(ctx, v);
        return;
    }
    const double d = fn(sqlite3_value_double(v));
    if (std::fabs(d) < 9e18) sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(d));
    else sqlite3_result_double(ctx, d);
}

void FnSign(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const double d = sqlite3_value_double(argv[0]);
    sqlite3_result_int(ctx, d > 0 ? 1 : d < 0 ? -1 : 0);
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

// A number argument (a text is read as Oracle reads a number, ORA-01722 when it is none).
double NumberArgument(sqlite3_value* v) {
    if (sqlite3_value_type(v) == SQLITE_INTEGER || sqlite3_value_type(v) == SQLITE_FLOAT) return sqlite3_value_double(v);
    if (sqlite3_value_type(v) == SQLITE_BLOB) throw OraError(932, "inconsistent datatypes: expected NUMBER got BINARY");
    sqlite3_int64 i = 0;
    double d = 0;
    bool isInt = false;
    if (!ParseNumber(Text(v), i, d, isInt)) throw OraError(1722, "invalid number", TDBErrorCategory::Constraint);
    return isInt ? static_cast<double>(i) : d;
}

bool AnyNull(int argc, sqlite3_value** argv) {
    for (int k = 0; k < argc; ++k)
        if (IsNullOrEmpty(argv[k])) return true;
    return false;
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

// --- texts: TRANSLATE, SYS_GUID ----------------------------------------------------------------------

// TRANSLATE(text, from, to): each character of from in the text becomes the one at the same place
// of to, or is dropped when to is shorter; any NULL (or empty) argument gives NULL.
void FnTranslate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
    const std::string s = Utf8ToWin1252(Text(argv[0])), from = Utf8ToWin1252(Text(argv[1])),
                      to = Utf8ToWin1252(Text(argv[2]));
    std::string out;
    out.reserve(s.size());
    for (const char c : s) {
        const size_t at = from.find(c);
        if (at == std::string::npos) out += c;
        else if (at < to.size()) out += to[at];
    }
    if (out.empty()) return sqlite3_result_null(ctx);
    ResultText(ctx, Win1252ToUtf8(out));
}

// SYS_GUID(): 16 random bytes, a RAW(16).
void FnSysGuid(sqlite3_context* ctx, int, sqlite3_value**) {
    unsigned char bytes[16];
    sqlite3_randomness(sizeof bytes, bytes);
    sqlite3_result_blob(ctx, bytes, sizeof bytes, SQLITE_TRANSIENT);
}

// --- regular expressions ------------------------------------------------------------------------

// A pattern compiled with its match parameter: 'i' ignores case, 'c' tells it (the last of the two
// holds), 'n' lets "." match a line break, 'm' makes "^" and "$" match at every line, 'x' drops the
// pattern's blanks. Patterns are POSIX extended ones (with \d, \w, \s and back references), matched
// over the database's one-byte characters by the C library, whose matching does not recurse over
// the text: a text of any length is matched in the same stack.
struct TOraRegex {
    std::string pattern, match;
    regex_t re{};
    bool compiled = false;
    ~TOraRegex() {
        if (compiled) regfree(&re);
    }
};

// The groups of one match: [0] the whole, [1..9] the parentheses (rm_so -1 when not taken).
struct TRegexMatch {
    regmatch_t g[10];
    bool Has(size_t k) const { return k < 10 && g[k].rm_so >= 0; }
    size_t Begin(size_t k = 0) const { return static_cast<size_t>(g[k].rm_so); }
    size_t End(size_t k = 0) const { return static_cast<size_t>(g[k].rm_eo); }
};

EDatabaseError RegexError(int code) {
    switch (code) {
    case REG_EPAREN:
        return OraError(12725, "unmatched parentheses in regular expression");
    case REG_EBRACK:
        return OraError(12726, "unmatched bracket in regular expression");
    case REG_ESUBREG:
        return OraError(12727, "invalid back reference in regular expression");
    case REG_ERANGE:
        return OraError(12728, "invalid range in regular expression");
    case REG_ECTYPE:
        return OraError(12729, "invalid character class in regular expression");
    case REG_ECOLLATE:
        return OraError(12731, "invalid collation class in regular expression");
    case REG_EBRACE:
    case REG_BADBR:
        return OraError(12732, "invalid interval value in regular expression");
    case REG_ESPACE:
        return OraError(12733, "regular expression too long");
    default:
        return OraError(12722, "regular expression internal error");
    }
}

// The compiled pattern of argument patternArg (with the match parameter of argument matchArg, -1
// for none), kept with the statement while the arguments stay the same.
const regex_t& CompiledRegex(sqlite3_context* ctx, sqlite3_value** argv, int patternArg, int matchArg, int argc) {
    const std::string pattern = Text(argv[patternArg]);
    const std::string match = matchArg >= 0 && matchArg < argc ? Text(argv[matchArg]) : std::string();
    if (auto* kept = static_cast<TOraRegex*>(sqlite3_get_auxdata(ctx, patternArg)))
        if (kept->pattern == pattern && kept->match == match) return kept->re;
    bool icase = false, dotAll = false, multiline = false, blanks = true;
    for (const char c : match) {
        if (c == 'i') icase = true;
        else if (c == 'c') icase = false;
        else if (c == 'n') dotAll = true;
        else if (c == 'm') multiline = true;
        else if (c == 'x') blanks = false;
        else throw OraError(1760, "illegal argument for function");
    }
    // Perl's \d and \D become POSIX classes; "." stops at a line break unless 'n' is given.
    const std::string source = Utf8ToWin1252(pattern);
    std::string written;
    bool inBrackets = false;
    for (size_t k = 0; k < source.size(); ++k) {
        const char c = source[k];
        if (c == '\\' && k + 1 < source.size() && !inBrackets) {
            const char e = source[++k];
            written += e == 'd' ? std::string("[[:digit:]]") : e == 'D' ? std::string("[^[:digit:]]") : std::string{'\\', e};
            continue;
        }
        if (!blanks && !inBrackets && (c == ' ' || c == '\t' || c == '\n' || c == '\r')) continue;
        if (c == '[' && !inBrackets) {
            inBrackets = true;
            written += c;
            // A "]" (after a "^") right after the opening bracket is one of its characters.
            if (k + 1 < source.size() && source[k + 1] == '^') written += source[++k];
            if (k + 1 < source.size() && source[k + 1] == ']') written += source[++k];
            continue;
        }
        if (inBrackets && c == '[' && k + 1 < source.size() && (source[k + 1] == ':' || source[k + 1] == '=' || source[k + 1] == '.')) {
            const size_t close = source.find(std::string(1, source[k + 1]) + "]", k + 2);
            if (close != std::string::npos) {
                written += source.substr(k, close + 2 - k);
                k = close + 1;
                continue;
            }
        }
        if (c == ']' && inBrackets) inBrackets = false;
        written += !dotAll && !multiline && c == '.' && !inBrackets ? std::string("[^\n]") : std::string(1, c);
    }
    auto compiled = std::make_unique<TOraRegex>();
    compiled->pattern = pattern;
    compiled->match = match;
    const int rc = regcomp(&compiled->re, written.c_str(), REG_EXTENDED | (icase ? REG_ICASE : 0) | (multiline ? REG_NEWLINE : 0));
    if (rc != 0) throw RegexError(rc);
    compiled->compiled = true;
    TOraRegex* kept = compiled.release();
    sqlite3_set_auxdata(ctx, patternArg, kept, [](void* p) { delete static_cast<TOraRegex*>(p); });
    // The engine may drop it at once (it then frees it): read it back.
    if (auto* again = static_cast<TOraRegex*>(sqlite3_get_auxdata(ctx, patternArg))) return again->re;
    throw std::bad_alloc();
}

// A whole-number argument of at least min (ORA-01428 below it).
int64_t CountArgument(sqlite3_value* v, int64_t min) {
    const double d = std::trunc(NumberArgument(v));
    if (d < static_cast<double>(min) || d > 1e15)
        throw OraError(1428, "argument '" + NumberText(d) + "' is out of range");
    return static_cast<int64_t>(d);
}

// The matches of re in s from byte from on, in order: f(match) for each until it answers false.
// After an empty match the search goes on one character later. What comes before from is the
// matches' context ("^" does not match there).
template <class F>
void EachMatch(const regex_t& re, const std::string& s, size_t from, F f) {
    while (from <= s.size()) {
        TRegexMatch m;
        m.g[0].rm_so = static_cast<regoff_t>(from);
        m.g[0].rm_eo = static_cast<regoff_t>(s.size());
        if (regexec(&re, s.c_str(), 10, m.g, REG_STARTEND | (from > 0 ? REG_NOTBOL : 0)) != 0) return;
        if (!f(m)) return;
        from = m.End() > m.Begin() ? m.End() : m.End() + 1;
    }
}

// REGEXP_LIKE(text, pattern[, match]): 1 when the pattern matches somewhere in the text.
void FnRegexpLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (IsNullOrEmpty(argv[0]) || IsNullOrEmpty(argv[1])) return sqlite3_result_null(ctx);
    const regex_t& re = CompiledRegex(ctx, argv, 1, 2, argc);
    const std::string s = Utf8ToWin1252(Text(argv[0]));
    bool found = false;
    EachMatch(re, s, 0, [&](const TRegexMatch&) { return found = true, false; });
    sqlite3_result_int(ctx, found ? 1 : 0);
}

// REGEXP_COUNT(text, pattern[, position[, match]]).
void FnRegexpCount(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (IsNullOrEmpty(argv[0]) || IsNullOrEmpty(argv[1]) || AnyNull(std::min(argc, 3), argv))
        return sqlite3_result_null(ctx);
    const int64_t position = argc > 2 ? CountArgument(argv[2], 1) : 1;
    const regex_t& re = CompiledRegex(ctx, argv, 1, 3, argc);
    const std::string s = Utf8ToWin1252(Text(argv[0]));
    int64_t count = 0;
    EachMatch(re, s, static_cast<size_t>(position - 1), [&](const TRegexMatch&) { return ++count, true; });
    sqlite3_result_int64(ctx, count);
}

// The occurrence-th match of re in s from position on (1-based), with what f reads of it; false
// when there is none.
template <class F>
bool NthMatch(const regex_t& re, const std::string& s, int64_t position, int64_t occurrence, F f) {
    int64_t seen = 0;
    bool found = false;
    EachMatch(re, s, static_cast<size_t>(position - 1), [&](const TRegexMatch& m) {
        if (++seen < occurrence) return true;
        f(m);
        found = true;
        return false;
    });
    return found;
}

// REGEXP_SUBSTR(text, pattern[, position[, occurrence[, match[, subexpression]]]]).
void FnRegexpSubstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (IsNullOrEmpty(argv[0]) || IsNullOrEmpty(argv[1]) || AnyNull(std::min(argc, 4), argv) ||
        (argc > 5 && IsNullOrEmpty(argv[5])))
        return sqlite3_result_null(ctx);
    const int64_t position = argc > 2 ? CountArgument(argv[2], 1) : 1;
    const int64_t occurrence = argc > 3 ? CountArgument(argv[3], 1) : 1;
    const int64_t group = argc > 5 ? CountArgument(argv[5], 0) : 0;
    if (group > 9) throw OraError(1428, "argument '" + std::to_string(group) + "' is out of range");
    const regex_t& re = CompiledRegex(ctx, argv, 1, 4, argc);
    const std::string s = Utf8ToWin1252(Text(argv[0]));
    std::string found;
    NthMatch(re, s, position, occurrence, [&](const TRegexMatch& m) {
        const size_t g = static_cast<size_t>(group);
        if (g <= re.re_nsub && m.Has(g)) found = s.substr(m.Begin(g), m.End(g) - m.Begin(g));
    });
    if (found.empty()) return sqlite3_result_null(ctx);
    ResultText(ctx, Win1252ToUtf8(found));
}

// REGEXP_INSTR(text, pattern[, position[, occurrence[, return option[, match[, subexpression]]]]]):
// where the match begins (return option 0) or the character after it (1), 0 when there is none.
void FnRegexpInstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (IsNullOrEmpty(argv[0]) || IsNullOrEmpty(argv[1]) || AnyNull(std::min(argc, 5), argv) ||
        (argc > 6 && IsNullOrEmpty(argv[6])))
        return sqlite3_result_null(ctx);
    const int64_t position = argc > 2 ? CountArgument(argv[2], 1) : 1;
    const int64_t occurrence = argc > 3 ? CountArgument(argv[3], 1) : 1;
    const bool after = argc > 4 && CountArgument(argv[4], 0) > 0;
    const int64_t group = argc > 6 ? CountArgument(argv[6], 0) : 0;
    if (group > 9) throw OraError(1428, "argument '" + std::to_string(group) + "' is out of range");
    const regex_t& re = CompiledRegex(ctx, argv, 1, 5, argc);
    const std::string s = Utf8ToWin1252(Text(argv[0]));
    int64_t at = 0;
    NthMatch(re, s, position, occurrence, [&](const TRegexMatch& m) {
        const size_t g = static_cast<size_t>(group);
        if (g > re.re_nsub || !m.Has(g)) return;
        at = static_cast<int64_t>(after ? m.End(g) : m.Begin(g)) + 1;
    });
    sqlite3_result_int64(ctx, at);
}

// REGEXP_REPLACE(text, pattern[, replacement[, position[, occurrence[, match]]]]): the matches from
// position on (all of them for occurrence 0, else the occurrence-th) replaced; "\n" in the
// replacement is the n-th parenthesis of the match, "\\" a backslash. A NULL pattern leaves the
// text as it is.
void FnRegexpReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (IsNullOrEmpty(argv[0]) || (argc > 3 && IsNullOrEmpty(argv[3])) || (argc > 4 && IsNullOrEmpty(argv[4])))
        return sqlite3_result_null(ctx);
    if (IsNullOrEmpty(argv[1])) return sqlite3_result_value(ctx, argv[0]);
    const int64_t position = argc > 3 ? CountArgument(argv[3], 1) : 1;
    const int64_t occurrence = argc > 4 ? CountArgument(argv[4], 0) : 0;
    const regex_t& re = CompiledRegex(ctx, argv, 1, 5, argc);
    const std::string s = Utf8ToWin1252(Text(argv[0]));
    const std::string by = argc > 2 ? Utf8ToWin1252(Text(argv[2])) : std::string();
    std::string out;
    size_t copied = 0;
    int64_t seen = 0;
    EachMatch(re, s, static_cast<size_t>(position - 1), [&](const TRegexMatch& m) {
        ++seen;
        if (occurrence && seen < occurrence) return true;
        out.append(s, copied, m.Begin() - copied);
        for (size_t k = 0; k < by.size(); ++k) {
            if (by[k] == '\\' && k + 1 < by.size() && by[k + 1] >= '1' && by[k + 1] <= '9') {
                const size_t g = static_cast<size_t>(by[++k] - '0');
                if (g <= re.re_nsub && m.Has(g)) out.append(s, m.Begin(g), m.End(g) - m.Begin(g));
            } else if (by[k] == '\\' && k + 1 < by.size() && by[k + 1] == '\\') {
                out += by[++k];
            } else {
                out += by[k];
            }
        }
        copied = m.End();
        return occurrence == 0;
    });
    out.append(s, copied, std::string::npos);
    if (out.empty()) return sqlite3_result_null(ctx);
    if (out.size() > static_cast<size_t>(kOraMaxTextLength) && !IsLobText(s)) throw TooLong();
    ResultText(ctx, Win1252ToUtf8(out));
}

// --- CAST into a text, LISTAGG ---------------------------------------------------------------------

// ora_cast_text(value, length, pad): CAST(value AS VARCHAR2(length)) (CHAR(length): pad 1; a CLOB:
// length 0). A number becomes Oracle's text of it, bytes their hexadecimal digits; more characters
// than the length fail with ORA-25137, a CHAR is padded to it.
void FnCastText(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    std::string s;
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return sqlite3_result_null(ctx);
    case SQLITE_INTEGER:
        s = std::to_string(sqlite3_value_int64(v));
        break;
    case SQLITE_FLOAT:
        s = NumberText(sqlite3_value_double(v));
        break;
    case SQLITE_BLOB:
        s = BytesToHex(sqlite3_value_blob(v), sqlite3_value_bytes(v));
        break;
    default:
        s = Text(v);
    }
    if (s.empty()) return sqlite3_result_null(ctx);
    const uint64_t length = static_cast<uint64_t>(std::max<sqlite3_int64>(0, sqlite3_value_int64(argv[1])));
    const uint64_t chars = Utf8Length(s);
    if (length && chars > length) throw OraError(25137, "Data value out of range");
    if (length && sqlite3_value_int(argv[2]) && chars < length) s.append(length - chars, ' ');
    ResultText(ctx, s);
}

// LISTAGG: ora_listagg(value, delimiter, directions, key...) collects the values that are not NULL
// with their sort keys; the answer is the values in the keys' order (directions: one letter per
// key, see the translator), joined by the delimiter.
struct TListaggRow {
    std::string value;
    std::vector<std::pair<int, std::string>> keys; // the engine's type and the value's text
    std::vector<double> numbers;
};
struct TListagg {
    std::string delimiter, directions;
    std::vector<TListaggRow> rows;
};

TListagg*& ListaggOf(sqlite3_context* ctx) {
    return *static_cast<TListagg**>(sqlite3_aggregate_context(ctx, sizeof(TListagg*)));
}

void FnListaggStep(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (!sqlite3_aggregate_context(ctx, sizeof(TListagg*))) return sqlite3_result_error_nomem(ctx);
    TListagg*& state = ListaggOf(ctx);
    if (!state) {
        state = new TListagg;
        state->delimiter = Text(argv[1]);
        state->directions = Text(argv[2]);
    }
    if (IsNullOrEmpty(argv[0])) return;
    TListaggRow row;
    row.value = Text(argv[0]);
    for (int k = 3; k < argc; ++k) {
        row.keys.emplace_back(sqlite3_value_type(argv[k]), Text(argv[k]));
        row.numbers.push_back(sqlite3_value_double(argv[k]));
    }
    state->rows.push_back(std::move(row));
}

void FnListaggFinal(sqlite3_context* ctx) noexcept {
    TListagg** slot = static_cast<TListagg**>(sqlite3_aggregate_context(ctx, 0));
    std::unique_ptr<TListagg> state(slot ? *slot : nullptr);
    if (slot) *slot = nullptr;
    if (!state || state->rows.empty()) return sqlite3_result_null(ctx);
    try {
        // The engine's order of values: NULL, numbers, texts, bytes.
        auto rank = [](int type) { return type == SQLITE_NULL ? 0 : type == SQLITE_TEXT ? 2 : type == SQLITE_BLOB ? 3 : 1; };
        const std::string& dir = state->directions;
        std::stable_sort(state->rows.begin(), state->rows.end(), [&](const TListaggRow& a, const TListaggRow& b) {
            for (size_t k = 0; k < a.keys.size() && k < dir.size(); ++k) {
                const bool desc = dir[k] == 'd' || dir[k] == 'D', nullsFirst = dir[k] == 'A' || dir[k] == 'd';
                const int ra = rank(a.keys[k].first), rb = rank(b.keys[k].first);
                if ((ra == 0) != (rb == 0)) return (ra == 0) == nullsFirst;
                int c = ra < rb ? -1 : ra > rb ? 1 : 0;
                if (c == 0 && ra == 1) c = a.numbers[k] < b.numbers[k] ? -1 : a.numbers[k] > b.numbers[k] ? 1 : 0;
                if (c == 0 && ra > 1) c = a.keys[k].second.compare(b.keys[k].second);
                if (c != 0) return desc ? c > 0 : c < 0;
            }
            return false;
        });
        std::string out;
        for (size_t k = 0; k < state->rows.size(); ++k) {
            if (k) out += state->delimiter;
            out += state->rows[k].value;
        }
        if (!IsLobText(out) || out.size() <= static_cast<size_t>(kOraMaxTextLength)) return ResultText(ctx, out);
        Fail(ctx, TooLong());
    } catch (const std::exception&) {
        sqlite3_result_error_nomem(ctx);
    }
}

// --- Oracle's answers to values it refuses --------------------------------------------------------

// ora_divisor(x): the right side of "/"; a zero fails as in Oracle.
void FnDivisor(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    const int type = sqlite3_value_numeric_type(v);
    if ((type == SQLITE_INTEGER || type == SQLITE_FLOAT) && sqlite3_value_double(v) == 0.0) {
        Fail(ctx, OraError(1476, "divisor is equal to zero"));
        return;
    }
    sqlite3_result_value(ctx, v);
}

// ora_too_large(column, length, maximum): the check of a column's length when the value is longer.
void FnTooLarge(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL || sqlite3_value_int64(argv[1]) <= sqlite3_value_int64(argv[2])) {
        sqlite3_result_int(ctx, 1);
        return;
    }
    Fail(ctx, OraError(12899, "value too large for column " + Utf8ToWin1252(Text(argv[0])) +
                                  " (actual: " + std::to_string(sqlite3_value_int64(argv[1])) +
                                  ", maximum: " + std::to_string(sqlite3_value_int64(argv[2])) + ")"));
}

// The functions as the engine calls them: no exception crosses its frames. An Oracle error is the
// function's answer; any other failure (no memory left, say) answers ORA-00600.
using TFunction = void (*)(sqlite3_context*, int, sqlite3_value**);

template <TFunction F>
void Guarded(sqlite3_context* ctx, int argc, sqlite3_value** argv) noexcept {
    try {
        F(ctx, argc, argv);
    } catch (const EDatabaseError& e) {
        Fail(ctx, e);
    } catch (const std::exception& e) {
        try {
            Fail(ctx, OraInternalError(e));
        } catch (const std::exception&) {
            sqlite3_result_error_nomem(ctx);
        }
    } catch (...) {
        sqlite3_result_error(ctx, "ORA-00600: internal error code, arguments: []", -1);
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
void FnLpad(sqlite3_context* c, int n, sqlite3_value** v) {
    FnPad(c, n, v, true);
}
void FnRpad(sqlite3_context* c, int n, sqlite3_value** v) {
    FnPad(c, n, v, false);
}
void FnCeil(sqlite3_context* c, int, sqlite3_value** v) {
    FnRound(c, v[0], std::ceil);
}
void FnFloor(sqlite3_context* c, int, sqlite3_value** v) {
    FnRound(c, v[0], std::floor);
}

} // namespace

void OraRegisterFunctions(sqlite3* db, TOraSession* session) {
    const int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    const int impure = SQLITE_UTF8;
    struct Def {
        const char* name;
        int argc;
        int flags;
        TFunction fn;
    };
    const Def defs[] = {
        {"ora_sysdate", 0, impure, Guarded<FnSysdate>},
        {"ora_systimestamp", 0, impure, Guarded<FnSystimestamp>},
        {"ora_user", 0, impure, Guarded<FnUser>},
        {"ora_nextval", 1, impure, Guarded<FnNextval>},
        {"ora_currval", 1, impure, Guarded<FnCurrval>},
        {"ora_to_date", 1, pure, Guarded<FnToDateOf>},
        {"ora_to_date", 2, pure, Guarded<FnToDateOf>},
        {"ora_to_date", 3, pure, Guarded<FnToDateOf>},
        {"ora_to_timestamp", 1, pure, Guarded<FnToTimestampOf>},
        {"ora_to_timestamp", 2, pure, Guarded<FnToTimestampOf>},
        {"ora_to_timestamp", 3, pure, Guarded<FnToTimestampOf>},
        {"ora_to_char", 1, pure, Guarded<FnToChar>},
        {"ora_date_format", 0, impure, Guarded<FnDateFormat>},
        {"ora_timestamp_format", 0, impure, Guarded<FnTimestampFormat>},
        {"ora_to_char", 2, pure, Guarded<FnToChar>},
        {"ora_to_number", 1, pure, Guarded<FnNumber>},
        {"ora_rawtohex", 1, pure, Guarded<FnRawToHex>},
        {"ora_hextoraw", 1, pure, Guarded<FnHexToRaw>},
        {"ora_raw", 1, pure, Guarded<FnRaw>},
        {"ora_number", 1, pure, Guarded<FnNumber>},
        {"ora_number", 3, pure, Guarded<FnNumberFixed>},
        {"ora_float", 2, pure, Guarded<FnNumberFloat>},
        {"ora_key", 3, pure, Guarded<FnKey>},
        {"ora_date", 1, pure, Guarded<FnDate>},
        {"ora_timestamp", 1, pure, Guarded<FnTimestamp>},
        {"ora_timestamp", 2, pure, Guarded<FnTimestamp>},
        {"ora_char", 2, pure, Guarded<FnChar>},
        {"ora_nvl2", 3, pure, Guarded<FnNvl2>},
        {"ora_decode", -1, pure, Guarded<FnDecode>},
        {"ora_concat", -1, pure, Guarded<FnConcat>},
        {"ora_lpad", -1, pure, Guarded<FnLpad>},
        {"ora_rpad", -1, pure, Guarded<FnRpad>},
        {"ora_replace", 2, pure, Guarded<FnReplace>},
        {"ora_replace", 3, pure, Guarded<FnReplace>},
        {"ora_initcap", 1, pure, Guarded<FnInitcap>},
        {"ora_trunc", 1, pure, Guarded<FnTrunc>},
        {"ora_trunc", 2, pure, Guarded<FnTrunc>},
        {"ora_mod", 2, pure, Guarded<FnMod>},
        {"ora_ceil", 1, pure, Guarded<FnCeil>},
        {"ora_floor", 1, pure, Guarded<FnFloor>},
        {"ora_sign", 1, pure, Guarded<FnSign>},
        {"ora_divisor", 1, pure, Guarded<FnDivisor>},
        {"ora_too_large", 3, pure, Guarded<FnTooLarge>},
        {"ora_add_months", 2, pure, Guarded<FnAddMonths>},
        {"ora_months_between", 2, pure, Guarded<FnMonthsBetween>},
        {"ora_last_day", 1, pure, Guarded<FnLastDay>},
        {"ora_next_day", 2, pure, Guarded<FnNextDay>},
        {"ora_translate", 3, pure, Guarded<FnTranslate>},
        {"ora_sys_guid", 0, impure, Guarded<FnSysGuid>},
        {"ora_regexp_like", -1, pure, Guarded<FnRegexpLike>},
        {"ora_regexp_count", -1, pure, Guarded<FnRegexpCount>},
        {"ora_regexp_substr", -1, pure, Guarded<FnRegexpSubstr>},
        {"ora_regexp_instr", -1, pure, Guarded<FnRegexpInstr>},
        {"ora_regexp_replace", -1, pure, Guarded<FnRegexpReplace>},
        {"ora_cast_text", 3, pure, Guarded<FnCastText>},
    };
    for (const Def& d : defs)
        sqlite3_create_function_v2(db, d.name, d.argc, d.flags, session, d.fn, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ora_listagg", -1, pure, session, nullptr, Guarded<FnListaggStep>, FnListaggFinal, nullptr);
}

} // namespace fw
