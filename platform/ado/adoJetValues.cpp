#include "platform/ado/adoJetValues.h"

#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlStrings.h"
#include "platform/sqlite/sqliteQuery.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace fw::jet {

namespace {

const TValueRefusal kValueOverflow = {"JETVALUE: overflow", "Numeric field overflow."};
const TValueRefusal kDecimalOverflow = {
    "JETVALUE: decimal precision",
    "The decimal field's precision is too small to accept the numeric you attempted to add."};
const TValueRefusal kValueMismatch = {"JETVALUE: type mismatch", "Data type mismatch in criteria expression."};
const TValueRefusal kYesNoNull = {"JETVALUE: null",
                                  "You tried to assign the Null value to a variable that is not a Variant data type."};
const TValueRefusal kTextTooLong = {
    "JETVALUE: text size",
    "The field is too small to accept the amount of data you attempted to add. Try inserting or pasting less data."};
const TValueRefusal* const kValueRefusals[] = {&kValueOverflow, &kDecimalOverflow, &kValueMismatch,
                                               &kYesNoNull, &kTextTooLong};

// The number a text spells (blanks around it allowed); false for any other text.
bool ReadNumber(const std::string& text, double& out) {
    const std::string t = Trim(text);
    const char* first = t.data();
    const char* last = first + t.size();
    if (first != last && *first == '+') ++first;
    const auto r = std::from_chars(first, last, out);
    return first != last && r.ec == std::errc() && r.ptr == last && std::isfinite(out);
}

} // namespace

TValueCheck ValueCheckOf(const TJetType& t) {
    switch (t.kind) {
    case TJetKind::Text:
        return vcText;
    case TJetKind::Byte:
        return vcByte;
    case TJetKind::Short:
        return vcShort;
    case TJetKind::Long:
    case TJetKind::Counter:
        return vcLong;
    case TJetKind::Single:
        return vcSingle;
    case TJetKind::Double:
        return vcDouble;
    case TJetKind::Currency:
        return vcCurrency;
    case TJetKind::Decimal:
        return vcDecimal;
    case TJetKind::DateTime:
        return vcDateTime;
    case TJetKind::YesNo:
        return vcYesNo;
    default:
        return vcNone;
    }
}

const TValueRefusal* ValueRefusalOf(const std::string& message) {
    for (const TValueRefusal* r : kValueRefusals)
        if (message == r->reason) return r;
    return nullptr;
}

bool ReadExactNumber(const std::string& text, TExactNumber& out) {
    const std::string t = Trim(text);
    size_t i = 0;
    out = TExactNumber();
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) out.negative = t[i++] == '-';
    std::string digits;
    long point = -1;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9')
            digits += t[i];
        else if (t[i] == '.' && point < 0)
            point = static_cast<long>(digits.size());
        else
            break;
    }
    if (digits.empty()) return false;
    if (point < 0) point = static_cast<long>(digits.size());
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) negativeExponent = t[i++] == '-';
        long exponent = 0;
        const size_t firstDigit = i;
        for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
            if ((exponent = exponent * 10 + (t[i] - '0')) > 400) return false; // far beyond any column
        if (i == firstDigit) return false;
        point += negativeExponent ? -exponent : exponent;
    }
    if (i != t.size()) return false;
    if (point < 0) {
        digits.insert(0, static_cast<size_t>(-point), '0');
        point = 0;
    }
    if (point > static_cast<long>(digits.size())) digits.append(static_cast<size_t>(point) - digits.size(), '0');
    out.whole = digits.substr(0, static_cast<size_t>(point));
    out.fraction = digits.substr(static_cast<size_t>(point));
    out.whole.erase(0, std::min(out.whole.find_first_not_of('0'), out.whole.size()));
    out.fraction.erase(out.fraction.find_last_not_of('0') + 1);
    if (out.whole.empty() && out.fraction.empty()) out.negative = false;
    return true;
}

bool ReadJetDate(const std::string& text, TDateTime& out) {
    const std::string s = Trim(text);
    if (ParseIsoDateTime(s, out)) return true;
    size_t i = 0;
    auto number = [&](size_t most, int& v) {
        size_t n = 0;
        for (v = 0; n < most && i < s.size() && s[i] >= '0' && s[i] <= '9'; ++n, ++i)
            v = v * 10 + (s[i] - '0');
        return n;
    };
    auto symbol = [&](char c) { return i < s.size() && s[i] == c ? (++i, true) : false; };
    int month = 0, day = 0, year = 0;
    if (!number(2, month) || !symbol('/') || !number(2, day) || !symbol('/') || number(4, year) != 4) return false;
    TDateTime date = 0, time = 0;
    if (!TryEncodeDate(year, month, day, date)) return false;
    if (i < s.size()) {
        if (!symbol(' ')) return false;
        int hour = 0, minute = 0, second = 0;
        if (!number(2, hour) || !symbol(':') || number(2, minute) != 2) return false;
        if (symbol(':') && number(2, second) != 2) return false;
        const std::string half = UpperCase(Trim(s.substr(i)));
        if (half == "AM" || half == "PM") {
            if (hour < 1 || hour > 12) return false;
            hour = hour % 12 + (half == "PM" ? 12 : 0);
        } else if (!half.empty()) {
            return false;
        }
        if (!TryEncodeTime(hour, minute, second, 0, time)) return false;
    }
    out = DateAtTime(date, time);
    return true;
}

std::string JetDateText(TDateTime date) {
    return FormatDateTime(MilliSecondOf(date) ? "yyyy-mm-dd hh:nn:ss.zzz" : "yyyy-mm-dd hh:nn:ss", date);
}

std::string ExactNumberText(const TExactNumber& n) {
    return (n.negative ? "-" : "") + (n.whole.empty() ? std::string("0") : n.whole) +
           (n.fraction.empty() ? std::string() : "." + n.fraction);
}

namespace {

// Now() of Jet SQL, for defaults such as DEFAULT Now().
void SqlNow(sqlite3_context* context, int, sqlite3_value**) {
    const std::string text = FormatDateTime("yyyy-mm-dd hh:nn:ss", Now());
    sqlite3_result_text(context, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Rounds to the places after the point, a half to the even digit as Jet rounds.
void RoundExactNumber(TExactNumber& n, int places) {
    const size_t keep = static_cast<size_t>(std::max(places, 0));
    if (n.fraction.size() <= keep) return;
    const char next = n.fraction[keep];
    const bool beyond = n.fraction.find_first_not_of('0', keep + 1) != std::string::npos;
    std::string digits = n.whole + n.fraction.substr(0, keep);
    const bool odd = !digits.empty() && (digits.back() - '0') % 2 == 1;
    if (next > '5' || (next == '5' && (beyond || odd))) {
        size_t k = digits.size();
        while (k > 0 && digits[k - 1] == '9')
            digits[--k] = '0';
        if (k == 0)
            digits.insert(0, 1, '1');
        else
            ++digits[k - 1];
    }
    n.whole = digits.substr(0, digits.size() - keep);
    n.fraction = digits.substr(digits.size() - keep);
    n.whole.erase(0, std::min(n.whole.find_first_not_of('0'), n.whole.size()));
    n.fraction.erase(n.fraction.find_last_not_of('0') + 1);
    if (n.whole.empty() && n.fraction.empty()) n.negative = false;
}

// -1, 0 or 1 as a is below, equal to or above b.
int CompareExactNumbers(const TExactNumber& a, const TExactNumber& b) {
    if (a.negative != b.negative) return a.negative ? -1 : 1;
    int c = 0;
    if (a.whole.size() != b.whole.size())
        c = a.whole.size() < b.whole.size() ? -1 : 1;
    else if (int w = a.whole.compare(b.whole))
        c = w < 0 ? -1 : 1;
    else if (int f = a.fraction.compare(b.fraction))
        c = f < 0 ? -1 : 1;
    return a.negative ? -c : c;
}

// The currency limits: a 64-bit count of ten-thousandths.
const TExactNumber kCurrencyMost = {false, "922337203685477", "5807"};
const TExactNumber kCurrencyLeast = {true, "922337203685477", "5808"};

// Collation JETNUMBER: numbers by their value, below every text that is no number, which compare
// as bytes.
int CompareNumberTexts(void*, int sizeA, const void* a, int sizeB, const void* b) {
    const std::string textA(static_cast<const char*>(a), static_cast<size_t>(sizeA));
    const std::string textB(static_cast<const char*>(b), static_cast<size_t>(sizeB));
    TExactNumber numberA, numberB;
    const bool isA = ReadExactNumber(textA, numberA);
    const bool isB = ReadExactNumber(textB, numberB);
    if (isA && isB) return CompareExactNumbers(numberA, numberB);
    if (isA != isB) return isA ? -1 : 1;
    const int c = textA.compare(textB);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// The shortest text that reads back as the double.
std::string ShortestText(double value) {
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, written.ptr);
}

// JETVALUE(value, check, precision, scale): the value as a column of the check's type keeps it.
void SqlJetValue(sqlite3_context* context, int, sqlite3_value** argv) {
    sqlite3_value* value = argv[0];
    const int check = sqlite3_value_int(argv[1]);
    const int precision = sqlite3_value_int(argv[2]);
    const int scale = sqlite3_value_int(argv[3]);
    auto refuse = [context](const TValueRefusal& refusal) {
        sqlite3_result_error(context, refusal.reason, -1);
        sqlite3_result_error_code(context, SQLITE_CONSTRAINT_FUNCTION);
    };
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_NULL) {
        if (check == vcYesNo)
            refuse(kYesNoNull);
        else
            sqlite3_result_null(context);
        return;
    }
    if (type == SQLITE_BLOB) return refuse(kValueMismatch);
    std::string text;
    if (type == SQLITE_TEXT)
        text.assign(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                    static_cast<size_t>(sqlite3_value_bytes(value)));
    double number = 0;
    switch (check) {
    case vcDateTime: {
        // Kept in one spelling, however the date came: a text Jet reads as a date, or a number of
        // days since 1899-12-30.
        TDateTime date = 0;
        if (type == SQLITE_TEXT) {
            if (!ReadJetDate(text, date)) return refuse(kValueMismatch);
        } else {
            date = sqlite3_value_double(value);
            if (!InCalendar(date)) return refuse(kValueOverflow);
        }
        const std::string kept = JetDateText(date);
        sqlite3_result_text(context, kept.c_str(), static_cast<int>(kept.size()), SQLITE_TRANSIENT);
        return;
    }
    case vcYesNo:
        if (type != SQLITE_TEXT)
            number = sqlite3_value_double(value);
        else if (SameText(Trim(text), "True"))
            number = 1;
        else if (!SameText(Trim(text), "False") && !ReadNumber(text, number))
            return refuse(kValueMismatch);
        sqlite3_result_int(context, number != 0 ? -1 : 0);
        return;
    case vcCurrency:
    case vcDecimal: {
        // Worked out on the exact decimal text of the value: a currency is a 64-bit count of
        // ten-thousandths, a decimal holds at most its precision in digits.
        const TValueRefusal& overflow = check == vcCurrency ? kValueOverflow : kDecimalOverflow;
        if (type == SQLITE_INTEGER) {
            text = IntToStr(sqlite3_value_int64(value));
        } else if (type == SQLITE_FLOAT) {
            const double d = sqlite3_value_double(value);
            if (!std::isfinite(d)) return refuse(overflow);
            text = ShortestText(d);
        }
        TExactNumber n;
        if (!ReadExactNumber(text, n)) return refuse(kValueMismatch);
        RoundExactNumber(n, check == vcCurrency ? 4 : scale);
        if (check == vcCurrency ? CompareExactNumbers(n, kCurrencyMost) > 0 ||
                                      CompareExactNumbers(n, kCurrencyLeast) < 0
                                : static_cast<int>(n.whole.size()) > precision - scale)
            return refuse(overflow);
        const std::string kept = ExactNumberText(n);
        sqlite3_result_text(context, kept.c_str(), static_cast<int>(kept.size()), SQLITE_TRANSIENT);
        return;
    }
    case vcByte:
    case vcShort:
    case vcLong: {
        // The column's affinity has made a number of any text that spells one; a number with a
        // fraction is kept rounded, a half to the even whole number, and refused beyond the range.
        // Any other text is refused.
        if (type == SQLITE_TEXT) return refuse(kValueMismatch);
        const double least = check == vcByte ? 0 : check == vcShort ? -32768.0 : -2147483648.0;
        const double most = check == vcByte ? 255 : check == vcShort ? 32767.0 : 2147483647.0;
        const double whole = type == SQLITE_INTEGER ? static_cast<double>(sqlite3_value_int64(value))
                                                    : std::nearbyint(sqlite3_value_double(value));
        if (!(whole >= least && whole <= most)) return refuse(kValueOverflow);
        if (type == SQLITE_FLOAT) return sqlite3_result_int64(context, static_cast<sqlite3_int64>(whole));
        break;
    }
    case vcSingle:
    case vcDouble: {
        // A text that spells a number has become one by the column's affinity; any other is refused.
        if (type == SQLITE_TEXT) {
            if (!ReadNumber(text, number)) return refuse(kValueMismatch);
            return sqlite3_result_double(context, number);
        }
        const double most = check == vcSingle ? 3.402823466e38 : 1.7976931348623157e308;
        if (type == SQLITE_FLOAT && !(std::fabs(sqlite3_value_double(value)) <= most)) return refuse(kValueOverflow);
        break;
    }
    case vcText: {
        // The size counts characters: the bytes of the UTF-8 text that start one.
        if (type != SQLITE_TEXT) break;
        int characters = 0;
        for (const char c : text)
            characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        if (characters > precision) return refuse(kTextTooLong);
        break;
    }
    default:
        break;
    }
    sqlite3_result_value(context, value);
}

} // namespace

void RegisterFunctions(sqlite3* db) {
    sqlite3_create_function(db, "NOW", 0, SQLITE_UTF8, nullptr, SqlNow, nullptr, nullptr);
    sqlite3_create_function(db, "JETVALUE", 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, SqlJetValue, nullptr,
                            nullptr);
    sqlite3_create_collation(db, "JETNUMBER", SQLITE_UTF8, nullptr, CompareNumberTexts);
    RegisterExpressionFunctions(db);
}

} // namespace fw::jet
