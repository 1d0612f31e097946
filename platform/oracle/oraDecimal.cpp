/*
 * Does exact decimal arithmetic on numbers held as a sign, a string of digits and a power of ten
 * by which the digits are scaled, so 12.5 is "125" with exponent -1. Text, integers and doubles
 * are read into that form, computed on digit by digit as on paper, and turned back into text, a
 * 64-bit integer or a double. Results pass through Normalize, and the functions rely on its form
 * in their operands: no zeros at either end, and zero as an empty string without a sign. Sums,
 * products and quotients then go through Limit, which cuts them to the digits kept.
 */
#include "platform/oracle/oraDecimal.h"

#include "platform/rtl/rtlStrings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace fw::orafunc {

namespace {

// Drops the leading and trailing zeros of the digits; zero has no sign.
void Normalize(TOraDecimal& d) {
    size_t lead = 0;
    while (lead < d.Digits.size() && d.Digits[lead] == '0')
        ++lead;
    d.Digits.erase(0, lead);
    size_t trail = 0;
    while (trail < d.Digits.size() && d.Digits[d.Digits.size() - 1 - trail] == '0')
        ++trail;
    // Trailing zeros move into the exponent, so the value stays the same: "1500" with exponent 0
    // becomes "15" with exponent 2.
    d.Digits.resize(d.Digits.size() - trail);
    d.Exponent += static_cast<int>(trail);
    if (d.Digits.empty()) {
        d.Exponent = 0;
        d.Negative = false;
    }
}

// Keeps the kOraDecimalDigits most significant digits, rounded half away from zero.
void Limit(TOraDecimal& d) {
    const int excess = static_cast<int>(d.Digits.size()) - kOraDecimalDigits;
    if (excess > 0) OraRoundDecimal(d, d.Exponent + excess);
}

// Digit strings of the same length: a + b, and a - b for a >= b.
std::string AddDigits(const std::string& a, const std::string& b) {
    // One place longer than the inputs to hold a final carry; when there is none the result starts
    // with '0', which the caller's Normalize removes.
    std::string out(a.size() + 1, '0');
    int carry = 0;
    for (size_t k = a.size(); k-- > 0;) {
        const int s = (a[k] - '0') + (b[k] - '0') + carry;
        out[k + 1] = static_cast<char>('0' + s % 10);
        carry = s / 10;
    }
    out[0] = static_cast<char>('0' + carry);
    return out;
}

// The order a >= b matters: a borrow left after the first digit would be lost and the result
// wrong.
std::string SubtractDigits(const std::string& a, const std::string& b) {
    std::string out(a.size(), '0');
    int borrow = 0;
    for (size_t k = a.size(); k-- > 0;) {
        int s = (a[k] - '0') - (b[k] - '0') - borrow;
        borrow = s < 0;
        if (s < 0) s += 10;
        out[k] = static_cast<char>('0' + s);
    }
    return out;
}

int CompareMagnitudes(const TOraDecimal& a, const TOraDecimal& b) {
    if (a.IsZero() || b.IsZero()) return a.IsZero() ? (b.IsZero() ? 0 : -1) : 1;
    // The first digit is never zero, so the number with more places before the point is the
    // larger. With equal places, plain string order is numeric order: "15" and "152" stand for 1.5
    // and 1.52, and the shorter prefix is the smaller.
    if (a.WholeDigits() != b.WholeDigits()) return a.WholeDigits() < b.WholeDigits() ? -1 : 1;
    const int c = a.Digits.compare(b.Digits);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

} // namespace

// The result is reset first and filled as the text is read, so after a false return it may hold
// part of a number and must not be used.
bool OraReadDecimal(const std::string& in, TOraDecimal& d) {
    const std::string s = Trim(in);
    size_t k = 0;
    d = TOraDecimal();
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) d.Negative = s[k++] == '-';
    bool dot = false, any = false;
    for (; k < s.size() && s[k] != 'e' && s[k] != 'E'; ++k) {
        const char c = s[k];
        if (c == '.' && !dot) {
            dot = true;
        } else if (c >= '0' && c <= '9') {
            any = true;
            // Leading zeros are not stored, but those after the point still lower the exponent:
            // "0.05" gives "5" with exponent -2.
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
    Normalize(d);
    return true;
}

TOraDecimal OraDecimalOf(int64_t value) {
    TOraDecimal d;
    d.Negative = value < 0;
    // The magnitude of the least 64-bit number has no positive counterpart.
    d.Digits = std::to_string(value);
    if (d.Negative) d.Digits.erase(0, 1);
    Normalize(d);
    return d;
}

TOraDecimal OraDecimalOf(double value) {
    TOraDecimal d;
    if (!std::isfinite(value) || value == 0) return d;
    // Whole values take the integer path, which is exact; 9e18 lies below the 64-bit limit, so the
    // cast can't overflow.
    if (value == std::floor(value) && std::fabs(value) < 9e18) return OraDecimalOf(static_cast<int64_t>(value));
    // Read by its 15 significant digits when they give it back, or when it lies within a few steps
    // of the real they give (the trace of a computation in binary: 0.1 + 0.2); else by the shortest
    // digits that give it back, up to 17 of them.
    char buf[64];
    if (value != std::floor(value)) {
        std::snprintf(buf, sizeof buf, "%.15g", value);
        const double near = std::strtod(buf, nullptr);
        const double step = std::nextafter(std::fabs(value), HUGE_VAL) - std::fabs(value);
        // 0.1 + 0.2 prints as 0.300000000000000, and 0.3 is one step away from the sum, so it is
        // read as 0.3.
        if (near == value || std::fabs(near - value) <= 4 * step) {
            OraReadDecimal(buf, d);
            return d;
        }
    }
    const auto r = std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::scientific);
    *r.ptr = '\0';
    OraReadDecimal(buf, d);
    return d;
}

int OraCompareDecimals(const TOraDecimal& a, const TOraDecimal& b) {
    // Zero never carries a minus sign, so differing signs settle the order without a look at the
    // digits.
    if (a.Negative != b.Negative) return a.Negative ? -1 : 1;
    const int m = CompareMagnitudes(a, b);
    return a.Negative ? -m : m;
}

TOraDecimal OraAddDecimals(const TOraDecimal& a, const TOraDecimal& b) {
    if (a.IsZero()) return b;
    if (b.IsZero()) return a;
    // Beyond the digits kept, the smaller side adds nothing.
    if (std::abs(a.WholeDigits() - b.WholeDigits()) > kOraDecimalDigits + 2)
        return CompareMagnitudes(a, b) > 0 ? a : b;
    // Both numbers are padded to the lower exponent and then to the same width, which the digit
    // helpers need. For 1.5 + 0.25 that gives "150" and "025" at exponent -2, and the sum "0175"
    // is 1.75.
    const int exponent = std::min(a.Exponent, b.Exponent);
    std::string x = a.Digits + std::string(static_cast<size_t>(a.Exponent - exponent), '0');
    std::string y = b.Digits + std::string(static_cast<size_t>(b.Exponent - exponent), '0');
    const size_t width = std::max(x.size(), y.size());
    x.insert(0, width - x.size(), '0');
    y.insert(0, width - y.size(), '0');
    TOraDecimal out;
    out.Exponent = exponent;
    if (a.Negative == b.Negative) {
        out.Negative = a.Negative;
        // Equal widths make the string comparison a numeric one, so the smaller magnitude is
        // always taken from the larger and the larger one gives the sign. Equal magnitudes leave
        // only zeros, which Normalize turns into unsigned zero.
        out.Digits = AddDigits(x, y);
    } else if (x >= y) {
        out.Negative = a.Negative;
        out.Digits = SubtractDigits(x, y);
    } else {
        out.Negative = b.Negative;
        out.Digits = SubtractDigits(y, x);
    }
    Normalize(out);
    Limit(out);
    return out;
}

TOraDecimal OraMultiplyDecimals(const TOraDecimal& a, const TOraDecimal& b) {
    TOraDecimal out;
    if (a.IsZero() || b.IsZero()) return out;
    std::vector<int> sum(a.Digits.size() + b.Digits.size(), 0);
    // Column sums are gathered first and carried afterwards. 12 * 34 gives the columns 0, 3, 10,
    // 8, which the carry pass turns into 0408.
    for (size_t i = a.Digits.size(); i-- > 0;)
        for (size_t j = b.Digits.size(); j-- > 0;)
            sum[i + j + 1] += (a.Digits[i] - '0') * (b.Digits[j] - '0');
    for (size_t k = sum.size(); k-- > 1;) {
        sum[k - 1] += sum[k] / 10;
        sum[k] %= 10;
    }
    for (int v : sum)
        out.Digits += static_cast<char>('0' + v);
    out.Negative = a.Negative != b.Negative;
    out.Exponent = a.Exponent + b.Exponent;
    Normalize(out);
    Limit(out);
    return out;
}

TOraDecimal OraDivideDecimals(const TOraDecimal& a, const TOraDecimal& b) {
    TOraDecimal out;
    // A zero divisor gives zero just as a zero dividend does, so a caller that must tell them
    // apart has to test b first. The check also keeps the loop below finite: nothing is less than
    // an empty divisor.
    if (a.IsZero() || b.IsZero()) return out;
    // The whole quotient of a's digits, followed by zeros enough for one digit more than is kept,
    // by b's digits: long division.
    const int zeros = std::max(0, static_cast<int>(b.Digits.size()) + kOraDecimalDigits + 1 - static_cast<int>(a.Digits.size()));
    const std::string dividend = a.Digits + std::string(static_cast<size_t>(zeros), '0');
    const std::string& divisor = b.Digits;
    // Comparing lengths first is valid only because the remainder is kept without leading zeros.
    auto less = [&](const std::string& x) { return x.size() != divisor.size() ? x.size() < divisor.size() : x < divisor; };
    std::string rest;
    for (char c : dividend) {
        if (!rest.empty() || c != '0') rest += c;
        int q = 0;
        // The remainder is below the divisor before each new digit is brought down, so at most
        // nine subtractions follow and q stays a single digit.
        while (!less(rest)) {
            rest = SubtractDigits(rest, std::string(rest.size() - divisor.size(), '0') + divisor);
            const size_t lead = rest.find_first_not_of('0');
            rest = lead == std::string::npos ? std::string() : rest.substr(lead);
            ++q;
        }
        out.Digits += static_cast<char>('0' + q);
    }
    // What the digits leave over rounds as a digit beyond them would.
    if (!rest.empty()) out.Digits += '1';
    else out.Digits += '0';
    // The last -1 accounts for the extra digit appended for the remainder.
    out.Exponent = a.Exponent - zeros - b.Exponent - 1;
    out.Negative = a.Negative != b.Negative;
    Normalize(out);
    Limit(out);
    return out;
}

// The exponent names the last place kept: -1 rounds to tenths, 2 to hundreds. A number with no
// digits below that place is left as it is.
void OraRoundDecimal(TOraDecimal& d, int exponent, TOraRounding how) {
    if (d.IsZero() || d.Exponent >= exponent) return;
    const int drop = exponent - d.Exponent;
    // Something other than zero goes (the digits hold no trailing zeros): up and down move away.
    bool up = how == TOraRounding::Up ? !d.Negative : how == TOraRounding::Down && d.Negative;
    // Every digit lies below the first dropped place, so rounding to the nearest gives zero: 4 to
    // hundreds. When the count is equal the leading digit still decides: 60 to hundreds gives 100.
    if (drop > static_cast<int>(d.Digits.size())) {
        d.Digits.clear();
    } else {
        const char first = d.Digits[d.Digits.size() - static_cast<size_t>(drop)];
        d.Digits.resize(d.Digits.size() - static_cast<size_t>(drop));
        if (how == TOraRounding::HalfAwayFromZero) up = first >= '5';
    }
    d.Exponent = exponent;
    if (up) {
        size_t k = d.Digits.size();
        // Nines roll over to zeros, and a carry past the front adds a digit: 9.96 to tenths leaves
        // "99", which becomes "100" at exponent -1, that is 10.
        while (k > 0 && d.Digits[k - 1] == '9')
            d.Digits[--k] = '0';
        if (k == 0) d.Digits.insert(d.Digits.begin(), '1');
        else ++d.Digits[k - 1];
    }
    const bool negative = d.Negative;
    Normalize(d);
    if (!d.IsZero()) d.Negative = negative;
}

bool OraWholeDecimal(const TOraDecimal& d, int64_t& out) {
    if (d.IsZero()) {
        out = 0;
        return true;
    }
    // With no trailing zeros stored, a negative exponent means a real fraction. The limit of 19
    // places also bounds the padding; whether a 19-digit number fits is left to the parse.
    if (d.Exponent < 0 || d.WholeDigits() > 19) return false;
    const std::string text = (d.Negative ? "-" : "") + d.Digits + std::string(static_cast<size_t>(d.Exponent), '0');
    return TryStrToInt64(text, out);
}

double OraRealOf(const TOraDecimal& d) {
    if (d.IsZero()) return 0.0;
    const std::string text = (d.Negative ? "-" : "") + d.Digits + "e" + std::to_string(d.Exponent);
    return std::strtod(text.c_str(), nullptr);
}

std::string OraDecimalText(const TOraDecimal& d) {
    if (d.IsZero()) return "0";
    std::string out = d.Negative ? "-" : "";
    const int whole = d.WholeDigits();
    if (whole > 64 || whole < -64) {
        // Oracle's scientific form: one digit before the point.
        out += d.Digits.substr(0, 1);
        out += d.Digits.size() > 1 ? "." + d.Digits.substr(1) : std::string(".0");
        const int e = whole - 1;
        return out + (e < 0 ? "E-" : "E+") + std::to_string(std::abs(e));
    }
    // No zero is written before the point: 0.05 comes out as ".05".
    if (whole <= 0) return out + "." + std::string(static_cast<size_t>(-whole), '0') + d.Digits;
    if (d.Exponent >= 0) return out + d.Digits + std::string(static_cast<size_t>(d.Exponent), '0');
    return out + d.Digits.substr(0, static_cast<size_t>(whole)) + "." + d.Digits.substr(static_cast<size_t>(whole));
}

} // namespace fw::orafunc
