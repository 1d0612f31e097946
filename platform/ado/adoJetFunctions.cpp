// The functions that the statements of the emulated Access database are translated into: Jet's
// operators and the functions of Jet SQL that the emulation runs, computed with Jet's rules, and the
// collation JETTEXT.
//
// Each operator function is told, beside each value, what the translation knew of it (TExprKind):
// SQLite keeps a currency and a date as texts, which Jet adds as a number and a date, not as texts.
#include "platform/ado/adoJetValues.h"

#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlStrings.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace fw::jet {

namespace {

// These messages travel inside a TJetFailure and reach SQLite through Guarded. Nothing is
// formatted into them, so a failure carries only a pointer to a string that lives as long as the
// program.
const char* const kMismatch = "Data type mismatch in criteria expression.";
const char* const kDivisionByZero = "Division by zero";
const char* const kOverflow = "Overflow";
const char* const kInvalidCall = "Invalid procedure call or argument";
const char* const kInvalidNull = "Invalid use of Null";

// --- texts ----------------------------------------------------------------------------------------

// The next character of a UTF-8 text from at (moved on); a byte of no well-formed sequence stands
// for itself.
unsigned NextCharacter(const unsigned char*& at, const unsigned char* end) {
    const unsigned c = *at++;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (c < 0x80 || end - at < more) return c;
    // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. C3 A9 gives 3, then (3 << 6) | 0x29, which is 0xE9.
    unsigned cp = c & (0x3F >> more);
    for (int k = 0; k < more; ++k) {
        if ((at[k] & 0xC0) != 0x80) return c;
        cp = (cp << 6) | (at[k] & 0x3F);
    }
    // The place moves past the following bytes only after all of them were checked, which is what
    // lets a broken sequence give back its lead byte alone.
    at += more;
    return cp;
}

// The letters of Windows-1252 in the other case (others unchanged).
unsigned LowerCharacter(unsigned cp) {
    // In both letter blocks the small letter lies 0x20 above the capital. 0xD7 is the
    // multiplication sign within the accented block, so it is left out; 0xF7, the division sign,
    // is left out the same way in UpperCharacter.
    if ((cp >= 'A' && cp <= 'Z') || (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7)) return cp + 0x20;
    // These three capitals lie outside Latin-1, where the small letter is the next code point.
    if (cp == 0x160 || cp == 0x152 || cp == 0x17D) return cp + 1;
    if (cp == 0x178) return 0xFF;
    return cp;
}

// The inverse of LowerCharacter. 0xDF has no single capital in this set and lies below the range,
// so it stays as it is. 0xFF goes to 0x178, since 0xFF - 0x20 would be 0xDF, a different letter.
unsigned UpperCharacter(unsigned cp) {
    if ((cp >= 'a' && cp <= 'z') || (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7)) return cp - 0x20;
    if (cp == 0x161 || cp == 0x153 || cp == 0x17E) return cp - 1;
    if (cp == 0xFF) return 0x178;
    return cp;
}

// Collation JETTEXT: texts letter by letter, ignoring case.
int CompareTexts(void*, int sizeA, const void* a, int sizeB, const void* b) {
    const unsigned char* p = static_cast<const unsigned char*>(a);
    const unsigned char* q = static_cast<const unsigned char*>(b);
    const unsigned char* endP = p + sizeA;
    const unsigned char* endQ = q + sizeB;
    while (p < endP && q < endQ) {
        const unsigned x = LowerCharacter(NextCharacter(p, endP));
        const unsigned y = LowerCharacter(NextCharacter(q, endQ));
        if (x != y) return x < y ? -1 : 1;
    }
    // When one text is the beginning of the other, the longer one sorts after it; two texts that
    // end together are equal.
    return p < endP ? 1 : q < endQ ? -1 : 0;
}

// Splits a text into code points, so that the functions below can index and count characters;
// TextOf is the way back to UTF-8.
std::vector<unsigned> Characters(const std::string& text) {
    std::vector<unsigned> out;
    const unsigned char* at = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = at + text.size();
    while (at < end)
        out.push_back(NextCharacter(at, end));
    return out;
}

// A first behind the end gives an empty text and a count that is too large stops at the end, so
// callers such as SqlMid need not clamp their arguments.
std::string TextOf(const std::vector<unsigned>& characters, size_t first, size_t count) {
    std::string out;
    for (size_t k = first; k < characters.size() && k < first + count; ++k)
        AppendUtf8(out, characters[k]);
    return out;
}

// --- exact numbers --------------------------------------------------------------------------------

// A decimal number as a whole count of units of 10^-scale.
struct TDecimal {
    __int128 units = 0;
    int scale = 0;
};

// The most digits kept after the point. It also bounds the power of ten that WholeExact builds:
// 10^28 fits an __int128 with room to spare.
constexpr int kMostScale = 28;

// The limit of 36 digits is what allows the loop to multiply without overflow checks, as an
// __int128 holds every number of 38 digits. Callers treat false in their own way: ValueOf leaves
// the value a text, SumStep goes on with a double, Currency reports an overflow.
bool ToDecimal(const TExactNumber& n, TDecimal& out) {
    const std::string digits = n.whole + n.fraction;
    if (digits.size() > 36 || n.fraction.size() > kMostScale) return false;
    out.units = 0;
    for (const char c : digits)
        out.units = out.units * 10 + (c - '0');
    if (n.negative) out.units = -out.units;
    out.scale = static_cast<int>(n.fraction.size());
    return true;
}

std::string DecimalText(const TDecimal& d) {
    __int128 v = d.units < 0 ? -d.units : d.units;
    std::string digits;
    // The loop runs at least once, so that zero gives the digit "0" and not an empty text.
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
        v /= 10;
    } while (v != 0);
    // Pads with zeros until one digit stands before the point. Units 5 with scale 2 has one digit,
    // gets two zeros and becomes "005", which is then cut into "0" and "05" and written as 0.05.
    if (static_cast<int>(digits.size()) <= d.scale) digits.insert(0, static_cast<size_t>(d.scale) + 1 - digits.size(), '0');
    std::string text = (d.units < 0 ? "-" : "") + digits.substr(0, digits.size() - static_cast<size_t>(d.scale));
    if (d.scale > 0) text += "." + digits.substr(digits.size() - static_cast<size_t>(d.scale));
    return text;
}

// Going through the text lets strtod choose the nearest double once, where dividing the units by
// powers of ten would round at several steps.
double DecimalValue(const TDecimal& d) {
    return std::strtod(DecimalText(d).c_str(), nullptr);
}

// Only raises the scale; a number that already has more places is left alone. On false the number
// is partly changed, which is harmless in AddDecimals because it works on its own copies.
bool Rescale(TDecimal& d, int scale) {
    for (; d.scale < scale; ++d.scale)
        if (__builtin_mul_overflow(d.units, static_cast<__int128>(10), &d.units)) return false;
    return true;
}

// a + b (or a - b); false when the digits do not fit.
bool AddDecimals(TDecimal a, TDecimal b, bool subtract, TDecimal& out) {
    // Both sides are brought to the finer scale first: 1.5 + 0.25 becomes 150 + 25 units at scale
    // 2, which is 175 or 1.75.
    const int scale = std::max(a.scale, b.scale);
    if (!Rescale(a, scale) || !Rescale(b, scale)) return false;
    out.scale = scale;
    return subtract ? !__builtin_sub_overflow(a.units, b.units, &out.units)
                    : !__builtin_add_overflow(a.units, b.units, &out.units);
}

bool MultiplyDecimals(const TDecimal& a, const TDecimal& b, TDecimal& out) {
    // Units multiply and scales add: 1.5 * 0.25 is 15 * 25 = 375 at scale 3, or 0.375. No common
    // scale is needed.
    out.scale = a.scale + b.scale;
    if (__builtin_mul_overflow(a.units, b.units, &out.units)) return false;
    // Places beyond the limit are cut off, not rounded, so that the result keeps to the same bound
    // as a number read by ToDecimal.
    while (out.scale > kMostScale) {
        out.units /= 10;
        --out.scale;
    }
    return true;
}

// --- values ---------------------------------------------------------------------------------------

// A value as Jet sees it: its type, from the kind the translation knew and SQLite's storage class.
struct TValue {
    enum Type { Null, Integer, Real, Exact, Text, Date } type = Null;
    int64_t integer = 0;
    double real = 0;
    TDecimal exact;
    std::string text;
};

// The storage class decides the type first, then the kind can raise it to Date or Exact. A text
// that cannot be read as the kind promises stays a Text, so this function reports no failure
// itself; the functions that need a number or a date raise the mismatch later.
TValue ValueOf(sqlite3_value* v, int kind) {
    TValue out;
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return out;
    case SQLITE_INTEGER:
        out.type = TValue::Integer;
        out.integer = sqlite3_value_int64(v);
        break;
    case SQLITE_FLOAT:
        out.type = TValue::Real;
        out.real = sqlite3_value_double(v);
        break;
    // A blob is handled like a text. sqlite3_value_text is called before sqlite3_value_bytes
    // because the first may convert the value, and the byte count must be that of the converted
    // text.
    default:
        out.type = TValue::Text;
        out.text.assign(reinterpret_cast<const char*>(sqlite3_value_text(v)), static_cast<size_t>(sqlite3_value_bytes(v)));
        break;
    }
    if (kind == ekDate) {
        TDateTime date = 0;
        // A text must be readable as a date, while a number is taken directly as a date value; the
        // comma expression makes that second branch true in every case.
        if (out.type == TValue::Text ? ReadJetDate(out.text, date) : (date = sqlite3_value_double(v), true)) {
            out.type = TValue::Date;
            out.real = date;
        }
    } else if (kind == ekExact && out.type == TValue::Text) {
        TExactNumber n;
        if (ReadExactNumber(out.text, n) && ToDecimal(n, out.exact)) out.type = TValue::Exact;
    }
    return out;
}

// Failures of a function: thrown inside, answered as the function's error.
struct TJetFailure {
    const char* message;
};

// The number of a value in arithmetic: a text that spells a number is that number (a double);
// a date its days since 1899-12-30.
TValue Numeric(const TValue& v) {
    if (v.type != TValue::Text) {
        if (v.type != TValue::Date) return v;
        TValue out;
        out.type = TValue::Real;
        out.real = v.real;
        return out;
    }
    TExactNumber n;
    if (!ReadExactNumber(v.text, n)) throw TJetFailure{kMismatch};
    TValue out;
    // A whole number stays whole (so that it reads back without a fraction).
    if (n.fraction.empty() && n.whole.size() <= 18) {
        out.type = TValue::Integer;
        out.integer = n.whole.empty() ? 0 : std::stoll(n.whole);
        if (n.negative) out.integer = -out.integer;
        return out;
    }
    out.type = TValue::Real;
    out.real = std::strtod(ExactNumberText(n).c_str(), nullptr);
    return out;
}

// For a Text or a Null this would answer the untouched real field, so pass such values through
// Numeric first. A Date gives its stored date value.
double RealOf(const TValue& v) {
    switch (v.type) {
    case TValue::Integer:
        return static_cast<double>(v.integer);
    case TValue::Exact:
        return DecimalValue(v.exact);
    default:
        return v.real;
    }
}

// Only for Integer and Exact values. An integer becomes units with scale 0; a Real has nothing in
// the fields read here, which is why Arithmetic and Operate rule it out before calling.
TDecimal DecimalOf(const TValue& v) {
    TDecimal d;
    d.units = v.integer;
    return v.type == TValue::Exact ? v.exact : d;
}

// A whole number as Jet rounds an argument: a half to the even one.
int64_t WholeOf(const TValue& v) {
    if (v.type == TValue::Integer) return v.integer;
    // In the default rounding mode nearbyint takes halves to the even neighbour: 2.5 gives 2 and
    // 3.5 gives 4.
    const double r = std::nearbyint(RealOf(v));
    // The bounds are -2^63, included, and 2^63, excluded, as the double nearest to the largest
    // int64_t is already 2^63. The test is written as a negation so that NaN, for which each
    // comparison is false, fails it too.
    if (!(r >= -9.2233720368547758e18 && r < 9.2233720368547758e18)) throw TJetFailure{kOverflow};
    return static_cast<int64_t>(r);
}

// An operand of "\", MOD and the logical operators, which Jet rounds to a long integer: beyond its
// range an overflow.
int64_t LongOf(const TValue& v) {
    const int64_t whole = WholeOf(v);
    if (whole < -2147483648LL || whole > 2147483647LL) throw TJetFailure{kOverflow};
    return whole;
}

// A number as Jet writes it when it makes a text of it: at most 15 significant digits.
std::string NumberText(double d) {
    // Whole numbers below 1e15 have at most 15 digits and are written without point or exponent.
    // From 1e15 on "%.15G" switches to the exponent form, 1E+15.
    if (d == std::floor(d) && std::fabs(d) < 1e15) return IntToStr(static_cast<int64_t>(d));
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15G", d);
    std::string s = buffer;
    const size_t e = s.find('E');
    std::string mantissa = s.substr(0, e);
    if (mantissa.find('.') != std::string::npos) {
        mantissa.erase(mantissa.find_last_not_of('0') + 1);
        if (mantissa.back() == '.') mantissa.pop_back();
    }
    return mantissa + (e == std::string::npos ? std::string() : s.substr(e));
}

// A date as a text: the date alone at midnight, the time alone on 1899-12-30.
std::string DateText(TDateTime d) {
    const DateTimeParts p = DecodeDateTime(d);
    // Milliseconds do not count: a value with nothing but milliseconds after midnight is written
    // as a date alone.
    const bool time = p.hour || p.minute || p.second;
    // Midnight on 1899-12-30 has no time to show, so it falls through and is written as a date.
    if (p.year == 1899 && p.month == 12 && p.day == 30 && time) return FormatDateTime("hh:nn:ss", d);
    return FormatDateTime(time ? "yyyy-mm-dd hh:nn:ss" : "yyyy-mm-dd", d);
}

// The text used by concatenation, CStr and the text functions. Null gives an empty text, which is
// what makes Null & "a" come out as "a"; callers that must answer Null for Null have to test for
// it before.
std::string TextOfValue(const TValue& v) {
    switch (v.type) {
    case TValue::Null:
        return std::string();
    case TValue::Integer:
        return IntToStr(v.integer);
    case TValue::Real:
        return NumberText(v.real);
    case TValue::Exact: {
        // Without the zeros a scale leaves at the end.
        std::string t = DecimalText(v.exact);
        // The zeros are removed only if there is a point, since otherwise 100 would turn into 1.
        // 12.50 becomes 12.5, and 12.00 becomes 12 after the point is dropped as well.
        if (t.find('.') != std::string::npos) {
            t.erase(t.find_last_not_of('0') + 1);
            if (t.back() == '.') t.pop_back();
        }
        return t;
    }
    case TValue::Date:
        return DateText(v.real);
    case TValue::Text:
        break;
    }
    return v.text;
}

// The single place where a TValue becomes an SQLite result. It can throw for a double that is not
// finite or a date outside the calendar, so it has to run inside Guarded. SQLITE_TRANSIENT makes
// SQLite copy the text, which is needed because the local strings end with this call.
void Answer(sqlite3_context* c, const TValue& v) {
    switch (v.type) {
    case TValue::Null:
        return sqlite3_result_null(c);
    case TValue::Integer:
        return sqlite3_result_int64(c, v.integer);
    case TValue::Real:
        if (!std::isfinite(v.real)) throw TJetFailure{kOverflow};
        return sqlite3_result_double(c, v.real);
    case TValue::Exact: {
        // As a double while a double holds it exactly enough (15 significant digits), else as its
        // exact text (which a currency or decimal column keeps whole).
        const std::string t = TextOfValue(v);
        size_t digits = 0;
        // Counts significant digits: zeros at the end are cut off first, and zeros before the
        // first other digit are skipped. 0.05 counts as 1 and goes out as a double;
        // 1234567890123.4567 counts as 17 and goes out as text.
        for (const char ch : t.substr(0, t.find_last_not_of('0') + 1))
            digits += ch >= '0' && ch <= '9' && (digits > 0 || ch != '0');
        if (digits <= 15) return sqlite3_result_double(c, DecimalValue(v.exact));
        return sqlite3_result_text(c, t.c_str(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    }
    case TValue::Date: {
        if (!InCalendar(v.real)) throw TJetFailure{kOverflow};
        const std::string t = JetDateText(v.real);
        return sqlite3_result_text(c, t.c_str(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    }
    case TValue::Text:
        return sqlite3_result_text(c, v.text.c_str(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
    }
}

TValue RealValue(double d) {
    TValue v;
    v.type = TValue::Real;
    v.real = d;
    return v;
}

TValue IntegerValue(int64_t i) {
    TValue v;
    v.type = TValue::Integer;
    v.integer = i;
    return v;
}

TValue TextValue(std::string t) {
    TValue v;
    v.type = TValue::Text;
    v.text = std::move(t);
    return v;
}

// Takes a place on the time line, not a TDateTime, and converts it back. Every sum made with
// DateTimeToLine has to return through here or through LineToDateTime.
TValue DateValue(double line) {
    TValue v;
    v.type = TValue::Date;
    v.real = LineToDateTime(line);
    return v;
}

// a op b for + - * of numbers: whole numbers stay whole while they fit, exact ones exact, any
// double makes a double.
TValue Arithmetic(int op, const TValue& a, const TValue& b) {
    if (a.type == TValue::Integer && b.type == TValue::Integer) {
        int64_t r = 0;
        const bool overflow = op == joAdd        ? __builtin_add_overflow(a.integer, b.integer, &r)
                              : op == joSubtract ? __builtin_sub_overflow(a.integer, b.integer, &r)
                                                 : __builtin_mul_overflow(a.integer, b.integer, &r);
        // A whole result that does not fit 64 bits falls through to the doubles at the end, so it
        // loses precision but raises no error here.
        if (!overflow) return IntegerValue(r);
    } else if (a.type != TValue::Real && b.type != TValue::Real) {
        TValue r;
        r.type = TValue::Exact;
        if (op == joMultiply ? MultiplyDecimals(DecimalOf(a), DecimalOf(b), r.exact)
                             : AddDecimals(DecimalOf(a), DecimalOf(b), op == joSubtract, r.exact))
            return r;
    }
    const double x = RealOf(a), y = RealOf(b);
    return RealValue(op == joAdd ? x + y : op == joSubtract ? x - y : x * y);
}

// The order of the tests carries the rules. Concatenation comes first because it accepts Null;
// then Null on either side gives Null; then two texts under + are joined; then dates are handled;
// only what is left is turned into numbers. So "1" + "2" is "12", while "1" + 2 is 3.
TValue Operate(int op, TValue a, TValue b) {
    if (op == joConcat) {
        // Null & Null stays Null; with one Null only, the other side's text is the result.
        if (a.type == TValue::Null && b.type == TValue::Null) return a;
        return TextValue(TextOfValue(a) + TextOfValue(b));
    }
    if (a.type == TValue::Null || b.type == TValue::Null) return TValue();
    if (op == joAdd && a.type == TValue::Text && b.type == TValue::Text) return TextValue(a.text + b.text);
    if ((op == joAdd || op == joSubtract) && (a.type == TValue::Date || b.type == TValue::Date)) {
        // Sums and differences of dates on the time line; a date less a date is the days between.
        const double x = a.type == TValue::Date ? DateTimeToLine(a.real) : RealOf(Numeric(a));
        const double y = b.type == TValue::Date ? DateTimeToLine(b.real) : RealOf(Numeric(b));
        if (op == joSubtract && a.type == TValue::Date && b.type == TValue::Date) return RealValue(x - y);
        // A date plus or minus a number is a date again. Two dates added also give a date, and a
        // number less a date does as well.
        return DateValue(op == joAdd ? x + y : x - y);
    }
    a = Numeric(a);
    b = Numeric(b);
    switch (op) {
    case joAdd:
    case joSubtract:
    case joMultiply:
        return Arithmetic(op, a, b);
    case joDivide: {
        // The zero test comes before the exact branch, which divides by the units. 0 / 0 is
        // reported as an overflow, any other number over zero as a division by zero.
        if (RealOf(b) == 0) throw TJetFailure{RealOf(a) == 0 ? kOverflow : kDivisionByZero};
        if (a.type != TValue::Real && b.type != TValue::Real) {
            // Exact numbers divide without the errors of their binary fractions: 0.3 / 0.1 is 3.
            const TDecimal x = DecimalOf(a), y = DecimalOf(b);
            long double r = static_cast<long double>(x.units) / static_cast<long double>(y.units);
            // The units are divided first and the difference of the scales is put right after. For
            // 0.3 / 0.01 the units give 3 / 1, and one step from scale 1 to scale 2 multiplies by
            // 10, which makes 30.
            for (int k = x.scale; k < y.scale; ++k)
                r *= 10;
            for (int k = y.scale; k < x.scale; ++k)
                r /= 10;
            return RealValue(static_cast<double>(r));
        }
        return RealValue(RealOf(a) / RealOf(b));
    }
    case joIntDivide:
    case joMod: {
        // Both operands are rounded before the division, so a divisor of 0.4 becomes 0 and is
        // reported as a division by zero.
        const int64_t x = LongOf(a), y = LongOf(b);
        if (y == 0) throw TJetFailure{kDivisionByZero};
        // With -1 the quotient is just the negated operand and the rest is 0. The result can be
        // 2147483648, one beyond a long integer, which the 64-bit value holds.
        if (y == -1) return IntegerValue(op == joMod ? 0 : -x);
        return IntegerValue(op == joMod ? x % y : x / y);
    }
    case joPower: {
        // A negative base with a fractional exponent gives NaN, which is refused here. An infinite
        // result is passed on and becomes an overflow in Answer.
        const double r = std::pow(RealOf(a), RealOf(b));
        if (std::isnan(r)) throw TJetFailure{kInvalidCall};
        return RealValue(r);
    }
    default:
        break;
    }
    return TValue();
}

// Runs the body; a failure it throws becomes the function's error.
template <typename Body>
void Guarded(sqlite3_context* c, Body body) {
    try {
        body();
    } catch (const TJetFailure& f) {
        sqlite3_result_error(c, f.message, -1);
    }
}

// JETOP(op, a, kindA, b, kindB)
void SqlOperator(sqlite3_context* c, int, sqlite3_value** argv) {
    // The operands arrive as value and kind in turn after the operator, which is why the kinds are
    // at places 2 and 4.
    Guarded(c, [&] {
        Answer(c, Operate(sqlite3_value_int(argv[0]), ValueOf(argv[1], sqlite3_value_int(argv[2])),
                          ValueOf(argv[3], sqlite3_value_int(argv[4]))));
    });
}

// JETBIT(op, a, b): Jet's logical operators on values, bit by bit, with Null as Jet treats it
// (Null And False is False, Null Or True is True).
void SqlLogic(sqlite3_context* c, int, sqlite3_value** argv) {
    Guarded(c, [&] {
        const int op = sqlite3_value_int(argv[0]);
        const TValue a = ValueOf(argv[1], ekUnknown);
        const TValue b = ValueOf(argv[2], ekUnknown);
        const bool nullA = a.type == TValue::Null, nullB = b.type == TValue::Null;
        // Both operands are checked before the operator is looked at, so a text that is no number
        // is an error even if the other side is Null. NOT uses only a, but b is read all the same.
        const int64_t x = nullA ? 0 : LongOf(Numeric(a));
        const int64_t y = nullB ? 0 : LongOf(Numeric(b));
        if (op == jlNot) return nullA ? sqlite3_result_null(c) : sqlite3_result_int64(c, ~x);
        if (nullA || nullB) {
            // With one side Null, known is the other side's value. The result is certain only
            // where the missing side cannot change it: 0 for And, -1 for Or, and for Imp a left
            // side of 0 or a right side of -1. Both sides Null leave nothing certain.
            const int64_t known = nullA ? y : x;
            if (!(nullA && nullB)) {
                if (op == jlAnd && known == 0) return sqlite3_result_int64(c, 0);
                if (op == jlOr && known == -1) return sqlite3_result_int64(c, -1);
                if (op == jlImp && ((nullB && known == 0) || (nullA && known == -1)))
                    return sqlite3_result_int64(c, -1);
            }
            return sqlite3_result_null(c);
        }
        // False is 0 and True is -1, all bits set, so the bitwise operators serve for truth values
        // and for numbers alike: 6 And 3 is 2, and -1 And -1 is -1. The last branch is Imp,
        // computed as Not a Or b.
        const int64_t r = op == jlAnd ? (x & y) : op == jlOr ? (x | y) : op == jlXor ? (x ^ y)
                          : op == jlEqv ? ~(x ^ y) : (~x | y);
        sqlite3_result_int64(c, r);
    });
}

// JETNUM(x): an exact number (a currency or decimal kept as its text) as the number it is, for
// comparing with numbers.
void SqlNumber(sqlite3_context* c, int, sqlite3_value** argv) {
    const TValue v = ValueOf(argv[0], ekExact);
    if (v.type == TValue::Exact) return sqlite3_result_double(c, DecimalValue(v.exact));
    // Whatever does not read as an exact number, Null included, is handed back with its own
    // storage class.
    sqlite3_result_value(c, argv[0]);
}

// JETDATE(x): a number as the date it counts (the text a date column keeps), to compare with dates;
// any other value as it is.
void SqlDate(sqlite3_context* c, int, sqlite3_value** argv) {
    Guarded(c, [&] {
        // Read as ekExact so that a number kept as text counts as days too. A text that does not
        // spell a number, such as a date already in its stored form, is returned unchanged.
        const TValue v = ValueOf(argv[0], ekExact);
        if (v.type != TValue::Integer && v.type != TValue::Real && v.type != TValue::Exact)
            return sqlite3_result_value(c, argv[0]);
        TValue date;
        date.type = TValue::Date;
        date.real = RealOf(v);
        Answer(c, date);
    });
}

// --- text functions -------------------------------------------------------------------------------

// The text of an argument (its number or date as Jet writes it); false for Null.
bool TextArgument(sqlite3_value* v, std::string& out) {
    const TValue value = ValueOf(v, ekUnknown);
    if (value.type == TValue::Null) return false;
    out = TextOfValue(value);
    return true;
}

// A whole-number argument; Null gives false, a text that is no number a type mismatch.
bool WholeArgument(sqlite3_value* v, int64_t& out) {
    const TValue value = ValueOf(v, ekUnknown);
    if (value.type == TValue::Null) return false;
    out = WholeOf(Numeric(value));
    return true;
}

void AnswerText(sqlite3_context* c, const std::string& t) {
    sqlite3_result_text(c, t.c_str(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
}

// JETLEN(s)
void SqlLen(sqlite3_context* c, int, sqlite3_value** argv) {
    Guarded(c, [&] {
        std::string s;
        if (!TextArgument(argv[0], s)) return sqlite3_result_null(c);
        sqlite3_result_int64(c, static_cast<int64_t>(Characters(s).size()));
    });
}

// JETMID(s, start[, length]), JETLEFT(s, n), JETRIGHT(s, n): characters, not bytes.
void SqlMid(sqlite3_context* c, int argc, sqlite3_value** argv) {
    Guarded(c, [&] {
        std::string s;
        int64_t start = 0, length = -1;
        const bool have = TextArgument(argv[0], s);
        // A Null place or length is no number.
        if (!WholeArgument(argv[1], start)) throw TJetFailure{kInvalidNull};
        if (argc > 2 && !WholeArgument(argv[2], length)) throw TJetFailure{kInvalidNull};
        if (start < 1 || (argc > 2 && length < 0)) throw TJetFailure{kInvalidCall};
        if (!have) return sqlite3_result_null(c);
        const std::vector<unsigned> chars = Characters(s);
        // A length of -1 stands for "not given" and takes the rest; a negative length given by the
        // caller was already refused. Places count from 1, so start 2 and length 3 on "abcde" take
        // the characters 1 to 3 from zero, "bcd".
        AnswerText(c, TextOf(chars, static_cast<size_t>(start - 1), length < 0 ? chars.size() : static_cast<size_t>(length)));
    });
}

template <bool Right>
void SqlSide(sqlite3_context* c, int, sqlite3_value** argv) {
    Guarded(c, [&] {
        std::string s;
        int64_t n = 0;
        const bool have = TextArgument(argv[0], s);
        if (!WholeArgument(argv[1], n)) throw TJetFailure{kInvalidNull};
        if (n < 0) throw TJetFailure{kInvalidCall};
        if (!have) return sqlite3_result_null(c);
        const std::vector<unsigned> chars = Characters(s);
        // The clamp keeps chars.size() - count from running below zero: asking for 5 characters of
        // "abc" gives a count of 3 and the whole text.
        const size_t count = std::min(chars.size(), static_cast<size_t>(n));
        AnswerText(c, TextOf(chars, Right ? chars.size() - count : 0, count));
    });
}

// JETUCASE(s), JETLCASE(s)
template <bool Upper>
void SqlCase(sqlite3_context* c, int, sqlite3_value** argv) {
    Guarded(c, [&] {
        std::string s;
        if (!TextArgument(argv[0], s)) return sqlite3_result_null(c);
        std::string out;
        for (const unsigned cp : Characters(s))
            AppendUtf8(out, Upper ? UpperCharacter(cp) : LowerCharacter(cp));
        AnswerText(c, out);
    });
}

// JETTRIM(s, which): 1 leading, 2 trailing, 3 both spaces.
void SqlTrim(sqlite3_context* c, int, sqlite3_value** argv) {
    Guarded(c, [&] {
        std::string s;
        if (!TextArgument(argv[0], s)) return sqlite3_result_null(c);
        const int which = sqlite3_value_int(argv[1]);
        // Works on bytes, which is correct for UTF-8 because the byte of a space does not occur
        // inside a longer sequence. The limits first < last and last > first end both loops on a
        // text of spaces only.
        size_t first = 0, last = s.size();
        if (which & 1)
            while (first < last && s[first] == ' ')
                ++first;
        if (which & 2)
            while (last > first && s[last - 1] == ' ')
                --last;
        AnswerText(c, s.substr(first, last - first));
    });
}

// JETINSTR([start,] s1, s2[, compare]): the place of s2 in s1 from start, 0 when it is not there;
// a text comparison (compare 1, as Jet compares texts) ignores case, a binary one (0) does not.
void SqlInStr(sqlite3_context* c, int argc, sqlite3_value** argv) {
    Guarded(c, [&] {
        int64_t start = 1;
        int first = 0;
        // A start is present only with three or more arguments, and it moves the two texts one
        // place to the right; the comparison can be given only together with it.
        if (argc >= 3) {
            if (!WholeArgument(argv[0], start)) throw TJetFailure{kInvalidNull};
            first = 1;
        }
        int64_t compare = 1;
        if (argc == 4 && !WholeArgument(argv[3], compare)) throw TJetFailure{kInvalidNull};
        if (start < 1 || compare < 0 || compare > 1) throw TJetFailure{kInvalidCall};
        std::string s1, s2;
        const bool have1 = TextArgument(argv[first], s1);
        const bool have2 = TextArgument(argv[first + 1], s2);
        if (!have1 || !have2) return sqlite3_result_null(c);
        std::vector<unsigned> a = Characters(s1), b = Characters(s2);
        // A start behind the end gives 0 even for an empty s2, so this test has to stay before the
        // next one. Within the text an empty s2 is found at the start itself.
        if (static_cast<size_t>(start) > a.size()) return sqlite3_result_int64(c, 0);
        if (b.empty()) return sqlite3_result_int64(c, start);
        if (compare == 1) {
            for (unsigned& x : a)
                x = LowerCharacter(x);
            for (unsigned& x : b)
                x = LowerCharacter(x);
        }
        // Written as k + b.size() <= a.size() because a subtraction of sizes would wrap around
        // when s2 is longer than s1. The result counts from the beginning of s1, not from start.
        for (size_t k = static_cast<size_t>(start - 1); k + b.size() <= a.size(); ++k)
            if (std::equal(b.begin(), b.end(), a.begin() + static_cast<std::ptrdiff_t>(k)))
                return sqlite3_result_int64(c, static_cast<int64_t>(k + 1));
        sqlite3_result_int64(c, 0);
    });
}

// One element of a LIKE pattern at p (moved on) matches the character c: "_" any, "[...]" one of the
// listed characters or ranges ("[!...]" none of them), any other itself, ignoring case.
bool MatchesOne(const std::vector<unsigned>& pattern, size_t& p, unsigned c) {
    const unsigned x = LowerCharacter(c);
    if (pattern[p] == '_') {
        ++p;
        return true;
    }
    if (pattern[p] == '[') {
        size_t k = p + 1;
        const bool negated = k < pattern.size() && pattern[k] == '!';
        if (negated) ++k;
        bool found = false;
        const size_t first = k;
        // A "]" directly after the "[" or the "!" is a member of the list and does not close it,
        // so "[]a]" matches either "]" or "a".
        for (; k < pattern.size() && (pattern[k] != ']' || k == first); ++k) {
            const unsigned low = LowerCharacter(pattern[k]);
            // A "-" makes a range only with a character on both sides. In "[a-]" the closing
            // bracket follows it, so "a" and "-" are both taken as single characters.
            if (k + 2 < pattern.size() && pattern[k + 1] == '-' && pattern[k + 2] != ']') {
                const unsigned high = LowerCharacter(pattern[k + 2]);
                found = found || (x >= low && x <= high);
                k += 2;
            } else {
                found = found || x == low;
            }
        }
        // The bracket was never closed. This is noticed only when matching gets to it, so a text
        // that already differs before that point gives False without an error.
        if (k >= pattern.size()) throw TJetFailure{"Invalid pattern string."};
        p = k + 1;
        return found != negated;
    }
    return LowerCharacter(pattern[p++]) == x;
}

// Matches without recursion by remembering the last "%" only. For "abcbd" and "a%bd" the rest "bd"
// is tried at the first b, fails at c, and is tried again one character later until it fits at the
// second b. Going back to an earlier "%" is not needed, since the last one can take in whatever an
// earlier one would.
bool Like(const std::vector<unsigned>& text, const std::vector<unsigned>& pattern) {
    size_t t = 0, p = 0;
    size_t starP = std::string::npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '%') {
            // starP is the place behind the "%" and starT the first text character not yet given
            // to it. At first the sign takes nothing.
            starP = ++p;
            starT = t;
            continue;
        }
        size_t next = p;
        if (p < pattern.size() && MatchesOne(pattern, next, text[t])) {
            p = next;
            ++t;
            continue;
        }
        if (starP == std::string::npos) return false;
        // The last "%" takes one character more, and the pattern after it starts over.
        p = starP;
        t = ++starT;
    }
    // At the end of the text the pattern may still hold "%" signs, which match nothing; any other
    // element left means no match.
    while (p < pattern.size() && pattern[p] == '%')
        ++p;
    return p == pattern.size();
}

// JETLIKE(text, pattern): Jet's LIKE, ignoring case, with "%", "_" and "[...]".
void SqlLike(sqlite3_context* c, int, sqlite3_value** argv) {
    Guarded(c, [&] {
        std::string text, pattern;
        const bool haveText = TextArgument(argv[0], text);
        const bool havePattern = TextArgument(argv[1], pattern);
        if (!haveText || !havePattern) return sqlite3_result_null(c);
        sqlite3_result_int(c, Like(Characters(text), Characters(pattern)) ? 1 : 0);
    });
}

// --- date functions -------------------------------------------------------------------------------

// A date argument: a date, a text Jet reads as one, or a number of days; false for Null.
bool DateArgument(sqlite3_value* v, TDateTime& out) {
    // The kind is fixed to ekDate whatever the caller knew, so stored dates, date texts and plain
    // numbers all arrive as Date. What is still a Text could not be read as a date.
    const TValue value = ValueOf(v, ekDate);
    if (value.type == TValue::Null) return false;
    if (value.type != TValue::Date) throw TJetFailure{kMismatch};
    if (!InCalendar(value.real)) throw TJetFailure{kInvalidCall};
    out = value.real;
    return true;
}

// JETDATEPART(part, date)
void SqlDatePart(sqlite3_context* c, int, sqlite3_value** argv) {
    Guarded(c, [&] {
        TDateTime d = 0;
        if (!DateArgument(argv[1], d)) return sqlite3_result_null(c);
        DateTimeParts p = DecodeDateTime(d);
        const int part = sqlite3_value_int(argv[0]);
        sqlite3_result_int(c, part == dpYear    ? p.year
                              : part == dpMonth ? p.month
                              : part == dpDay   ? p.day
                              : part == dpHour  ? p.hour
                              : part == dpMinute ? p.minute
                                                 : p.second);
    });
}

// The interval names of DateAdd and DateDiff.
enum TInterval { ivYear, ivQuarter, ivMonth, ivDayOfYear, ivDay, ivWeekday, ivWeek, ivHour, ivMinute, ivSecond };

// Blanks around the name and its case are ignored, so " YYYY " is a year. "m" is the month and "n"
// the minute; a Null or unknown name is refused.
TInterval IntervalOf(sqlite3_value* v) {
    std::string name;
    if (!TextArgument(v, name)) throw TJetFailure{kInvalidCall};
    static const std::pair<const char*, TInterval> kNames[] = {
        {"yyyy", ivYear}, {"q", ivQuarter}, {"m", ivMonth},   {"y", ivDayOfYear}, {"d", ivDay},
        {"w", ivWeekday}, {"ww", ivWeek},   {"h", ivHour},    {"n", ivMinute},    {"s", ivSecond}};
    for (const auto& [n, i] : kNames)
        if (SameText(Trim(name), n)) return i;
    throw TJetFailure{kInvalidCall};
}

// The month must lie in 1 to 12, as it indexes the table directly. 1900 is no leap year, 2000 is
// one.
int DaysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// JETDATEADD(interval, number, date): months and years keep the day, or the month's last.
void SqlDateAdd(sqlite3_context* c, int, sqlite3_value** argv) {
    Guarded(c, [&] {
        const TInterval interval = IntervalOf(argv[0]);
        int64_t n = 0;
        TDateTime d = 0;
        const bool haveN = WholeArgument(argv[1], n);
        const bool haveD = DateArgument(argv[2], d);
        if (!haveN || !haveD) return sqlite3_result_null(c);
        TValue out;
        // Quarters and years are turned into months, which have no fixed length in days; the other
        // intervals are fixed numbers of days and are added on the time line.
        if (interval == ivYear || interval == ivQuarter || interval == ivMonth) {
            const DateTimeParts p = DecodeDateTime(d);
            const int64_t months = n * (interval == ivYear ? 12 : interval == ivQuarter ? 3 : 1);
            // Months are counted from year 0, with January as 0. 2023-01-31 plus one month is
            // 24277: the year is 24277 / 12 = 2023, the rest 1 means February, and the day is
            // lowered from 31 to 28.
            const int64_t index = static_cast<int64_t>(p.year) * 12 + (p.month - 1) + months;
            const int64_t year = index / 12, month = index % 12 + 1;
            // This also stops a negative count of months before the month, which would then be out
            // of range, is used.
            if (year < 100 || year > 9999) throw TJetFailure{kInvalidCall};
            TDateTime date = 0, time = 0;
            TryEncodeDate(static_cast<int>(year), static_cast<int>(month),
                          std::min(p.day, DaysInMonth(static_cast<int>(year), static_cast<int>(month))), date);
            TryEncodeTime(p.hour, p.minute, p.second, p.msec, time);
            out.type = TValue::Date;
            out.real = DateAtTime(date, time);
        } else {
            // The number was rounded to a whole one before, so half days cannot be added with "d".
            // The day of the year and the weekday count as plain days here.
            const double unit = interval == ivHour ? 1.0 / 24 : interval == ivMinute ? 1.0 / 1440
                                : interval == ivSecond ? 1.0 / 86400 : interval == ivWeek ? 7 : 1;
            out = DateValue(DateTimeToLine(d) + static_cast<double>(n) * unit);
        }
        if (!InCalendar(out.real)) throw TJetFailure{kInvalidCall};
        Answer(c, out);
    });
}

// JETDATEDIFF(interval, date1, date2): how many interval boundaries lie from date1 to date2.
void SqlDateDiff(sqlite3_context* c, int argc, sqlite3_value** argv) {
    Guarded(c, [&] {
        const TInterval interval = IntervalOf(argv[0]);
        TDateTime a = 0, b = 0;
        const bool haveA = DateArgument(argv[1], a);
        const bool haveB = DateArgument(argv[2], b);
        int64_t firstDay = 1; // Sunday
        // Null or 0 as the first day means Sunday; Null leaves firstDay at its initial 1.
        if (argc > 3 && WholeArgument(argv[3], firstDay) && firstDay == 0) firstDay = 1;
        if (firstDay < 1 || firstDay > 7) throw TJetFailure{kInvalidCall};
        if (!haveA || !haveB) return sqlite3_result_null(c);
        const DateTimeParts p = DecodeDateTime(a), q = DecodeDateTime(b);
        const double lineA = DateTimeToLine(a), lineB = DateTimeToLine(b);
        const int64_t dayA = static_cast<int64_t>(std::floor(lineA)), dayB = static_cast<int64_t>(std::floor(lineB));
        // Counts boundaries by comparing whole units since the start of the line. Rounding to a
        // thousandth of a unit first removes binary errors: 10:00 may be 9.9999999 hours as a
        // double, which floor alone would make 9.
        auto units = [&](double perDay) {
            return static_cast<int64_t>(std::floor(std::round(lineB * perDay * 1000) / 1000)) -
                   static_cast<int64_t>(std::floor(std::round(lineA * perDay * 1000) / 1000));
        };
        int64_t r = 0;
        switch (interval) {
        case ivYear:
            // Boundaries are counted, not full spans: from December 31 to January 1 is one year,
            // one quarter and one month.
            r = q.year - p.year;
            break;
        case ivQuarter:
            r = (q.year * 4 + (q.month - 1) / 3) - (p.year * 4 + (p.month - 1) / 3);
            break;
        case ivMonth:
            r = (q.year * 12 + q.month) - (p.year * 12 + p.month);
            break;
        case ivDayOfYear:
        case ivDay:
            r = dayB - dayA;
            break;
        case ivWeekday:
            // Unlike "ww", which counts week starts, this counts full spans of seven days between
            // the dates: six days apart gives 0, even across a Sunday.
            r = (dayB - dayA) / 7;
            break;
        case ivWeek: {
            // The first days of the week passed: day 1 (1899-12-31) was a Sunday.
            auto weekStart = [&](int64_t day) {
                // Days since the last start of a week. The second "+ 7) % 7" keeps the result in 0
                // to 6 for days before 1899-12-30, whose numbers are negative. With Sunday first,
                // day 7 goes back 6 to day 1 and day 8 goes back 0, so from 7 to 8 one week has
                // begun.
                const int64_t back = ((day - 1 - (firstDay - 1)) % 7 + 7) % 7;
                return day - back;
            };
            r = (weekStart(dayB) - weekStart(dayA)) / 7;
            break;
        }
        case ivHour:
            r = units(24);
            break;
        case ivMinute:
            r = units(1440);
            break;
        case ivSecond:
            r = units(86400);
            break;
        }
        sqlite3_result_int64(c, r);
    });
}

// --- numbers, conversions, characters and dates of JETCALL ---------------------------------------

// A number as a value: whole while it is one and a double holds it exactly.
TValue NumberValue(double d) {
    // The bound is 2^53, below which each whole number has its own double.
    if (d == std::floor(d) && std::fabs(d) < 9007199254740992.0) return IntegerValue(static_cast<int64_t>(d));
    return RealValue(d);
}

// An exact number cut to a whole one: towards minus infinity (Int) or towards zero (Fix).
TValue WholeExact(TDecimal d, bool floor) {
    __int128 divisor = 1;
    for (int k = 0; k < d.scale; ++k)
        divisor *= 10;
    __int128 whole = d.units / divisor;
    // The division of __int128 cuts towards zero, so Int needs one less for a negative number with
    // a fraction: -2.5 is -25 / 10 = -2, and since -20 is not -25 it becomes -3. Fix keeps -2.
    if (floor && d.units < 0 && whole * divisor != d.units) --whole;
    d.units = whole;
    d.scale = 0;
    TValue v;
    v.type = TValue::Exact;
    v.exact = d;
    return v;
}

// A number rounded to a whole one (a half to the even one) within least and most, or Overflow.
TValue Converted(const TValue& v, int64_t least, int64_t most) {
    const TValue n = Numeric(v);
    const double r = n.type == TValue::Integer ? static_cast<double>(n.integer) : std::nearbyint(RealOf(n));
    // The range is checked after rounding, so 32767.4 passes as an integer for CInt while 32767.5
    // rounds to 32768 and overflows. NaN fails the negated test as well.
    if (!(r >= static_cast<double>(least) && r <= static_cast<double>(most))) throw TJetFailure{kOverflow};
    return IntegerValue(static_cast<int64_t>(r));
}

// A currency: four places after the point, a half to the even one, within its 64-bit limits.
TValue Currency(const TValue& v) {
    TDecimal d;
    const TValue n = v.type == TValue::Text ? TValue() : v;
    TExactNumber exact;
    // A double is taken through its text of at most 15 digits, so 0.1 enters as exactly 0.1 and
    // not as its binary neighbour.
    if (!ReadExactNumber(v.type == TValue::Text ? v.text : TextOfValue(Numeric(n)), exact))
        throw TJetFailure{kMismatch};
    if (!ToDecimal(exact, d)) throw TJetFailure{kOverflow};
    if (!Rescale(d, 4)) throw TJetFailure{kOverflow};
    while (d.scale > 4) {
        const __int128 rest = d.units % 10;
        d.units /= 10;
        --d.scale;
        const bool odd = d.units % 2 != 0;
        const __int128 size = rest < 0 ? -rest : rest;
        // A later digit beyond this one is only ever cut; that keeps "x.xxxx5" halves exact.
        if (size > 5 || (size == 5 && odd)) d.units += rest < 0 ? -1 : 1;
    }
    // The units at scale 4 must fit a signed 64-bit integer, so the largest currency is
    // 922337203685477.5807.
    const __int128 most = static_cast<__int128>(9223372036854775807LL);
    if (d.units > most || d.units < -most - 1) throw TJetFailure{kOverflow};
    TValue out;
    out.type = TValue::Exact;
    out.exact = d;
    return out;
}

// Val(text): the number at the start of the text, blanks left out; 0 when there is none.
double ValOf(const std::string& text) {
    std::string s;
    // Blanks are dropped everywhere, also between digits, so "12 34 Main" reads as 1234.
    for (const char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') s += c;
    size_t i = 0;
    if (s.size() > 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h' || s[1] == 'O' || s[1] == 'o')) {
        // "&H1F", "&O17": a whole number in hex or octal digits.
        const int base = s[1] == 'H' || s[1] == 'h' ? 16 : 8;
        int64_t value = 0;
        for (i = 2; i < s.size(); ++i) {
            const char ch = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
            const int digit = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : 99;
            if (digit >= base) break;
            // Checked before each multiplication, so that value * 16 + 15 stays far within 64
            // bits.
            if (value > (int64_t{1} << 40)) throw TJetFailure{kOverflow};
            value = value * base + digit;
        }
        return static_cast<double>(value);
    }
    std::string number;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) number += s[i++];
    bool digits = false, point = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9') {
            digits = true;
        } else if (s[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
        number += s[i];
    }
    if (!digits) return 0;
    // The exponent may be marked with e or d and is passed to strtod as e: "1.5d2" is 150. It is
    // added only if at least one digit follows, so "3em" reads as 3 and stops there.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        size_t k = i + 1;
        std::string exponent = "e";
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) exponent += s[k++];
        const size_t first = k;
        while (k < s.size() && s[k] >= '0' && s[k] <= '9')
            exponent += s[k++];
        if (k > first) number += exponent;
    }
    const double d = std::strtod(number.c_str(), nullptr);
    if (!std::isfinite(d)) throw TJetFailure{kOverflow};
    return d;
}

// The Windows-1252 characters 0x80 to 0x9F as Unicode (0 where the code page has none).
const unsigned kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

unsigned CharacterOfCode(int64_t code) {
    if (code < 0 || code > 255) throw TJetFailure{kInvalidCall};
    // A code that the table marks with 0 has no character of its own and keeps its number as the
    // code point.
    if (code >= 0x80 && code < 0xA0 && kCp1252High[code - 0x80]) return kCp1252High[code - 0x80];
    return static_cast<unsigned>(code);
}

int CodeOfCharacter(unsigned cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    // The zeros in the table cannot match, since a code point of 0 was answered by the first test.
    // A character outside the code page gives the code of "?".
    for (int k = 0; k < 32; ++k)
        if (kCp1252High[k] == cp) return 0x80 + k;
    return '?';
}

// The weekday of a date, 1 for the first day of the week (firstDay: 1 Sunday to 7 Saturday).
int WeekdayOf(TDateTime date, int64_t firstDay) {
    // The + 7 keeps the rest from being negative. With Monday first (2), a Wednesday (4) gives (4
    // - 2 + 7) % 7 + 1 = 3, the third day of the week.
    return static_cast<int>((DayOfWeek(date) - firstDay + 7) % 7 + 1);
}

// The first day of the week argument (0 and Null the default, Sunday).
int64_t FirstDayOf(int argc, sqlite3_value** argv, int at) {
    int64_t firstDay = 1;
    if (at < argc && WholeArgument(argv[at], firstDay) && firstDay == 0) firstDay = 1;
    if (firstDay < 1 || firstDay > 7) throw TJetFailure{kInvalidCall};
    return firstDay;
}

// JETCALL(function, value, kind, value, kind ...): the functions of TJetFunction.
void SqlCall(sqlite3_context* c, int argc, sqlite3_value** argv) {
    Guarded(c, [&] {
        const int f = sqlite3_value_int(argv[0]);
        // The values (after the function, each followed by its kind).
        const int count = (argc - 1) / 2;
        // Two views of the same arguments: v holds them read with the kind the translation gave,
        // raw is for DateArgument and WholeArgument, which choose the kind themselves.
        sqlite3_value* raw[8] = {};
        TValue v[8];
        for (int k = 0; k < count && k < 8; ++k) {
            raw[k] = argv[1 + 2 * k];
            v[k] = ValueOf(raw[k], sqlite3_value_int(argv[2 + 2 * k]));
        }
        // A value that was not passed is not Null for this test, although v holds a Null there; so
        // a function with optional values has to look at count too.
        auto isNull = [&](int k) { return k < count && v[k].type == TValue::Null; };
        // The conversions refuse Null; the other functions answer Null for it.
        const bool conversion = f >= jfCInt && f <= jfVal;
        if ((conversion || f == jfSpace || f == jfChr || f == jfAsc) && isNull(0))
            throw TJetFailure{kInvalidNull};
        switch (f) {
        case jfInt:
        case jfFix: {
            if (isNull(0)) return sqlite3_result_null(c);
            if (v[0].type == TValue::Date) {
                // Cutting a date on the time line gives midnight of the same day, for Int and Fix
                // alike.
                const double day = std::floor(DateTimeToLine(v[0].real));
                return Answer(c, DateValue(day));
            }
            const TValue n = Numeric(v[0]);
            if (n.type == TValue::Integer) return Answer(c, n);
            if (n.type == TValue::Exact) return Answer(c, WholeExact(n.exact, f == jfInt));
            return Answer(c, RealValue(f == jfInt ? std::floor(n.real) : std::trunc(n.real)));
        }
        case jfAbs: {
            if (isNull(0)) return sqlite3_result_null(c);
            TValue n = Numeric(v[0]);
            // The smallest int64_t has no positive counterpart, so it goes to the last branch and
            // becomes a double.
            if (n.type == TValue::Integer && n.integer != INT64_MIN)
                n.integer = std::llabs(n.integer);
            else if (n.type == TValue::Exact)
                n.exact.units = n.exact.units < 0 ? -n.exact.units : n.exact.units;
            else
                n = RealValue(std::fabs(RealOf(n)));
            return Answer(c, n);
        }
        case jfSgn: {
            if (isNull(0)) return sqlite3_result_null(c);
            const double d = RealOf(Numeric(v[0]));
            return sqlite3_result_int(c, d > 0 ? 1 : d < 0 ? -1 : 0);
        }
        case jfSqr: {
            if (isNull(0)) return sqlite3_result_null(c);
            const double d = RealOf(Numeric(v[0]));
            if (d < 0) throw TJetFailure{kInvalidCall};
            return Answer(c, NumberValue(std::sqrt(d)));
        }
        case jfCInt:
            return Answer(c, Converted(v[0], -32768, 32767));
        case jfCLng:
            return Answer(c, Converted(v[0], -2147483648LL, 2147483647LL));
        case jfCByte:
            return Answer(c, Converted(v[0], 0, 255));
        case jfCDbl:
            return Answer(c, NumberValue(RealOf(Numeric(v[0]))));
        case jfCCur:
            return Answer(c, Currency(v[0].type == TValue::Date ? RealValue(v[0].real) : v[0]));
        case jfCStr:
            return AnswerText(c, TextOfValue(v[0]));
        case jfCDate: {
            TValue d = v[0];
            if (d.type == TValue::Text) {
                TDateTime date = 0;
                if (!ReadJetDate(d.text, date)) throw TJetFailure{kMismatch};
                d.real = date;
            } else if (d.type != TValue::Date) {
                d.real = RealOf(Numeric(d));
            }
            d.type = TValue::Date;
            return Answer(c, d);
        }
        case jfTruth:
            // A value as a condition: CBool's, Null staying Null.
            if (isNull(0)) return sqlite3_result_null(c);
            [[fallthrough]];
        case jfCBool: {
            if (v[0].type == TValue::Text && SameText(Trim(v[0].text), "True"))
                return sqlite3_result_int(c, -1);
            if (v[0].type == TValue::Text && SameText(Trim(v[0].text), "False"))
                return sqlite3_result_int(c, 0);
            // Any other text must spell a number, or it is a type mismatch. True is -1, all bits
            // set, as JETBIT expects it.
            return sqlite3_result_int(c, RealOf(Numeric(v[0])) != 0 ? -1 : 0);
        }
        case jfVal:
            return Answer(c, NumberValue(ValOf(TextOfValue(v[0]))));
        case jfSpace:
        case jfString: {
            if (f == jfString && (isNull(0) || isNull(1))) return sqlite3_result_null(c);
            const int64_t n = WholeOf(Numeric(v[0]));
            if (n < 0) throw TJetFailure{kInvalidCall};
            unsigned character = ' ';
            if (f == jfString) {
                if (v[1].type == TValue::Text || v[1].type == TValue::Date) {
                    const std::vector<unsigned> chars = Characters(TextOfValue(v[1]));
                    if (chars.empty()) throw TJetFailure{kInvalidCall};
                    character = chars[0];
                } else {
                    // Codes wrap at 256, so 321 gives 65, the letter "A".
                    character = CharacterOfCode(WholeOf(Numeric(v[1])) % 256);
                }
            }
            if (n > 10000000) throw TJetFailure{kOverflow}; // beyond what the emulation makes
            std::string out;
            for (int64_t k = 0; k < n; ++k)
                AppendUtf8(out, character);
            return AnswerText(c, out);
        }
        case jfChr: {
            std::string out;
            AppendUtf8(out, CharacterOfCode(WholeOf(Numeric(v[0]))));
            return AnswerText(c, out);
        }
        case jfAsc: {
            const std::vector<unsigned> chars = Characters(TextOfValue(v[0]));
            if (chars.empty()) throw TJetFailure{kInvalidCall};
            return sqlite3_result_int(c, CodeOfCharacter(chars[0]));
        }
        case jfStrComp: {
            int64_t compare = 1;
            // A comparison that is left out or Null means the one that ignores case. An invalid
            // one is refused before the texts are tested for Null.
            if (count > 2 && !isNull(2)) compare = WholeOf(Numeric(v[2]));
            if (compare < 0 || compare > 1) throw TJetFailure{kInvalidCall};
            if (isNull(0) || isNull(1)) return sqlite3_result_null(c);
            std::vector<unsigned> a = Characters(TextOfValue(v[0])), b = Characters(TextOfValue(v[1]));
            if (compare == 1) {
                for (unsigned& x : a)
                    x = LowerCharacter(x);
                for (unsigned& x : b)
                    x = LowerCharacter(x);
            }
            // Vectors compare character by character in order of code points, and a text that is
            // the beginning of the other one is the smaller.
            return sqlite3_result_int(c, a < b ? -1 : b < a ? 1 : 0);
        }
        case jfDateSerial: {
            if (isNull(0) || isNull(1) || isNull(2)) return sqlite3_result_null(c);
            int64_t year = WholeOf(Numeric(v[0]));
            const int64_t month = WholeOf(Numeric(v[1])), day = WholeOf(Numeric(v[2]));
            // A year of two digits lies in 1930 to 2029.
            if (year >= 0 && year < 30)
                year += 2000;
            else if (year >= 30 && year < 100)
                year += 1900;
            if (std::llabs(month) > 120000 || std::llabs(day) > 4000000) throw TJetFailure{kInvalidCall};
            // Months outside 1 to 12 carry into the year: year 2024 with month 14 gives 24301, so
            // y is 2025 and m is 2.
            const int64_t index = year * 12 + (month - 1);
            // Rounds down for negative counts too, which keeps m within 1 to 12.
            const int64_t y = index >= 0 ? index / 12 : (index - 11) / 12;
            const int64_t m = index - y * 12 + 1;
            TDateTime first = 0;
            if (y < 100 || y > 9999 || !TryEncodeDate(static_cast<int>(y), static_cast<int>(m), 1, first))
                throw TJetFailure{kInvalidCall};
            // The day is added as a distance from the first of the month, so it may lie outside
            // the month: day 0 of March 2024 is February 29.
            const TValue date = DateValue(DateTimeToLine(first) + static_cast<double>(day - 1));
            if (!InCalendar(date.real) || DecodeDateTime(date.real).year < 100)
                throw TJetFailure{kInvalidCall};
            return Answer(c, date);
        }
        case jfDateValue:
        case jfTimeValue: {
            if (isNull(0)) return sqlite3_result_null(c);
            TDateTime d = 0;
            if (!DateArgument(raw[0], d)) return sqlite3_result_null(c);
            const DateTimeParts p = DecodeDateTime(d);
            TDateTime part = 0;
            if (f == jfDateValue)
                TryEncodeDate(p.year, p.month, p.day, part);
            else
                TryEncodeTime(p.hour, p.minute, p.second, 0, part);
            TValue out;
            out.type = TValue::Date;
            out.real = part;
            return Answer(c, out);
        }
        case jfWeekday: {
            const int64_t firstDay = FirstDayOf(argc, argv, 3);
            TDateTime d = 0;
            if (!DateArgument(raw[0], d)) return sqlite3_result_null(c);
            return sqlite3_result_int(c, WeekdayOf(d, firstDay));
        }
        case jfDatePart: {
            const TInterval interval = IntervalOf(raw[0]);
            // The date is the second value here, so the first day of the week is the third and
            // stands at argv[5]; for jfWeekday it is the second, at argv[3].
            const int64_t firstDay = FirstDayOf(argc, argv, 5);
            int64_t firstWeek = 1;
            if (count > 3 && WholeArgument(raw[3], firstWeek) && firstWeek == 0) firstWeek = 1;
            if (firstWeek < 1 || firstWeek > 3) throw TJetFailure{kInvalidCall};
            if (firstWeek != 1)
                throw TJetFailure{"'DATEPART' with a first week of the year other than the one of January 1 "
                                  "is not supported by the emulated database."};
            TDateTime d = 0;
            if (!DateArgument(raw[1], d)) return sqlite3_result_null(c);
            const DateTimeParts p = DecodeDateTime(d);
            TDateTime january = 0;
            TryEncodeDate(p.year, 1, 1, january);
            // Both days are cut to midnight first, so the time of day has no influence; January 1
            // is day 1.
            const int64_t dayOfYear =
                static_cast<int64_t>(std::floor(DateTimeToLine(d)) - std::floor(DateTimeToLine(january))) + 1;
            int64_t r = 0;
            switch (interval) {
            case ivYear:
                r = p.year;
                break;
            case ivQuarter:
                r = (p.month - 1) / 3 + 1;
                break;
            case ivMonth:
                r = p.month;
                break;
            case ivDayOfYear:
                r = dayOfYear;
                break;
            case ivDay:
                r = p.day;
                break;
            case ivWeekday:
                r = WeekdayOf(d, firstDay);
                break;
            // Week 1 holds January 1; a week begins on the first day of the week.
            case ivWeek:
                // The days of the first week that lie before January 1 are added in. If January 1
                // is the seventh day of its week, day 1 gives (0 + 6) / 7 + 1 = 1 and day 2 gives
                // (1 + 6) / 7 + 1 = 2.
                r = (dayOfYear - 1 + (WeekdayOf(january, firstDay) - 1)) / 7 + 1;
                break;
            case ivHour:
                r = p.hour;
                break;
            case ivMinute:
                r = p.minute;
                break;
            case ivSecond:
                r = p.second;
                break;
            }
            return sqlite3_result_int64(c, r);
        }
        case jfDate:
        case jfTime: {
            TValue out;
            out.type = TValue::Date;
            // The clock is read once and then split, so the parts belong to one moment.
            const TDateTime now = Now();
            const DateTimeParts p = DecodeDateTime(now);
            if (f == jfDate)
                TryEncodeDate(p.year, p.month, p.day, out.real);
            else
                TryEncodeTime(p.hour, p.minute, p.second, 0, out.real);
            return Answer(c, out);
        }
        default:
            break;
        }
        sqlite3_result_null(c);
    });
}

// --- aggregates -----------------------------------------------------------------------------------

// JETSUM(x, kind) and JETAVG(x, kind): whole numbers summed as such, exact numbers (currencies,
// decimals) exactly, doubles as doubles.
struct TSum {
    int64_t count;
    int64_t integer;
    bool integerOverflow;
    TDecimal exact;
    bool haveExact;
    bool exactOverflow;
    double real;
    bool haveReal;
};

// The sum kept in the aggregate's context, which SQLite aligns for 8 bytes only: copied in and out.
struct TSumPlace {
    // make is true in the step, which allocates the place on the first row, and false at the end,
    // where a size of 0 gives a null place if no row was ever stepped.
    explicit TSumPlace(sqlite3_context* c, bool make) {
        place = sqlite3_aggregate_context(c, make ? static_cast<int>(sizeof(TSum)) : 0);
        if (place) std::memcpy(static_cast<void*>(&sum), place, sizeof(TSum));
    }
    // Writes the sum back on every way out of the step, so the steps change only the local copy. A
    // __int128 may need 16-byte alignment, which is why the place is not used directly as a TSum.
    ~TSumPlace() {
        if (place) std::memcpy(place, static_cast<const void*>(&sum), sizeof(TSum));
    }
    TSumPlace(const TSumPlace&) = delete;
    TSumPlace& operator=(const TSumPlace&) = delete;
    void* place;
    TSum sum{};
};

void SumStep(sqlite3_context* c, int, sqlite3_value** argv) {
    TSumPlace placed(c, true);
    if (!placed.place) return sqlite3_result_error_nomem(c);
    TSum* s = &placed.sum;
    Guarded(c, [&] {
        const int kind = sqlite3_value_int(argv[1]);
        // Any kind other than exact or date is treated as unknown, and a text is then read as a
        // number below.
        TValue v = ValueOf(argv[0], kind == ekExact || kind == ekDate ? kind : ekUnknown);
        if (v.type == TValue::Null) return;
        if (v.type == TValue::Text) {
            TExactNumber n;
            if (!ReadExactNumber(v.text, n)) throw TJetFailure{kMismatch};
            // Numbers kept as text are summed exactly while their digits fit a TDecimal, and as
            // doubles otherwise.
            if (ToDecimal(n, v.exact))
                v.type = TValue::Exact;
            else
                v = RealValue(std::strtod(ExactNumberText(n).c_str(), nullptr));
        }
        if (v.type == TValue::Date) v = RealValue(v.real);
        // Counted only after Null was skipped and the text was accepted, as AVG divides by this
        // number.
        ++s->count;
        if (v.type == TValue::Integer && !s->integerOverflow &&
            !__builtin_add_overflow(s->integer, v.integer, &s->integer))
            return;
        if (v.type == TValue::Integer) {
            s->integerOverflow = true;
            s->real += static_cast<double>(v.integer);
            s->haveReal = true;
            return;
        }
        if (v.type == TValue::Exact && !s->exactOverflow) {
            TDecimal sum;
            // The result goes to a separate variable, so on failure the exact sum so far stays
            // valid. This value and the later exact ones then go to the double part, and SumTotal
            // adds both.
            if (AddDecimals(s->exact, v.exact, false, sum)) {
                s->exact = sum;
                s->haveExact = true;
                return;
            }
            s->exactOverflow = true;
        }
        s->real += RealOf(v);
        s->haveReal = true;
    });
}

// The total of the sum: NULL without values.
TValue SumTotal(const TSum& s) {
    if (s.count == 0) return TValue();
    if (s.haveReal || s.exactOverflow || s.integerOverflow) {
        double total = s.real + (s.haveExact ? DecimalValue(s.exact) : 0);
        if (!s.integerOverflow) total += static_cast<double>(s.integer);
        return RealValue(total);
    }
    // Whole numbers alone give a whole total; together with exact ones they are added exactly at
    // the end, so 2 and 0.5 give 2.5 without a detour through doubles.
    if (!s.haveExact) return IntegerValue(s.integer);
    TValue v;
    v.type = TValue::Exact;
    TDecimal whole;
    whole.units = s.integer;
    if (!AddDecimals(s.exact, whole, false, v.exact)) return RealValue(DecimalValue(s.exact) + static_cast<double>(s.integer));
    return v;
}

void SumFinal(sqlite3_context* c) {
    TSumPlace placed(c, false);
    const TSum* s = placed.place ? &placed.sum : nullptr;
    // Without a place no row was stepped, and the answer is Null, the same as for rows that held
    // only Null.
    Guarded(c, [&] { Answer(c, s ? SumTotal(*s) : TValue()); });
}

void AvgFinal(sqlite3_context* c) {
    TSumPlace placed(c, false);
    const TSum* s = placed.place ? &placed.sum : nullptr;
    Guarded(c, [&] {
        if (!s || s->count == 0) return sqlite3_result_null(c);
        const TValue total = SumTotal(*s);
        if (total.type == TValue::Exact) {
            // The units are divided by the count before the scale is applied: 0.10, 0.20 and 0.30
            // are 60 units, 60 / 3 is 20, and two steps of ten give 0.2. The average is a double
            // even for exact values.
            long double r = static_cast<long double>(total.exact.units) / static_cast<long double>(s->count);
            for (int k = 0; k < total.exact.scale; ++k)
                r /= 10;
            return sqlite3_result_double(c, static_cast<double>(r));
        }
        sqlite3_result_double(c, RealOf(total) / static_cast<double>(s->count));
    });
}

void Register(sqlite3* db, const char* name, int args, void (*f)(sqlite3_context*, int, sqlite3_value**)) {
    sqlite3_create_function(db, name, args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, f, nullptr, nullptr);
}

} // namespace

// SQLite keeps functions and collations per connection, so this has to run on each connection
// before a statement that uses these names is prepared on it.
void RegisterExpressionFunctions(sqlite3* db) {
    sqlite3_create_collation(db, "JETTEXT", SQLITE_UTF8, nullptr, CompareTexts);
    Register(db, "JETOP", 5, SqlOperator);
    Register(db, "JETBIT", 3, SqlLogic);
    Register(db, "JETNUM", 1, SqlNumber);
    Register(db, "JETDATE", 1, SqlDate);
    // The number of arguments is odd: the function and up to four pairs of value and kind. A
    // function with more values needs a higher limit here.
    for (int n = 1; n <= 9; n += 2)
        Register(db, "JETCALL", n, SqlCall);
    Register(db, "JETLEN", 1, SqlLen);
    Register(db, "JETMID", 2, SqlMid);
    Register(db, "JETMID", 3, SqlMid);
    Register(db, "JETLEFT", 2, SqlSide<false>);
    Register(db, "JETRIGHT", 2, SqlSide<true>);
    Register(db, "JETUCASE", 1, SqlCase<true>);
    Register(db, "JETLCASE", 1, SqlCase<false>);
    Register(db, "JETTRIM", 2, SqlTrim);
    Register(db, "JETLIKE", 2, SqlLike);
    for (int n = 2; n <= 4; ++n)
        Register(db, "JETINSTR", n, SqlInStr);
    Register(db, "JETDATEPART", 2, SqlDatePart);
    Register(db, "JETDATEADD", 3, SqlDateAdd);
    Register(db, "JETDATEDIFF", 3, SqlDateDiff);
    Register(db, "JETDATEDIFF", 4, SqlDateDiff);
    // The two aggregates share SumStep and the TSum it fills, and differ only in the final
    // function.
    sqlite3_create_function(db, "JETSUM", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr, SumStep, SumFinal);
    sqlite3_create_function(db, "JETAVG", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr, SumStep, AvgFinal);
}

} // namespace fw::jet
