#include "platform/rtl/rtlStrings.h"
#include "platform/rtl/rtlCharacters.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

namespace fw {

namespace {

constexpr std::array<unsigned char, 256> MakeUpperTable() {
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<unsigned char>(i);
    for (int c = 'a'; c <= 'z'; ++c)
        t[c] = static_cast<unsigned char>(c - 32);
    t[0x9A] = 0x8A; // s caron
    t[0x9C] = 0x8C; // oe
    t[0x9E] = 0x8E; // z caron
    t[0xFF] = 0x9F; // y diaeresis
    for (int c = 0xE0; c <= 0xFE; ++c)
        if (c != 0xF7) t[c] = static_cast<unsigned char>(c - 32);
    return t;
}

constexpr std::array<unsigned char, 256> MakeLowerTable() {
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<unsigned char>(i);
    for (int c = 'A'; c <= 'Z'; ++c)
        t[c] = static_cast<unsigned char>(c + 32);
    t[0x8A] = 0x9A;
    t[0x8C] = 0x9C;
    t[0x8E] = 0x9E;
    t[0x9F] = 0xFF;
    for (int c = 0xC0; c <= 0xDE; ++c)
        if (c != 0xD7) t[c] = static_cast<unsigned char>(c + 32);
    return t;
}

constexpr auto kUpper = MakeUpperTable();
constexpr auto kLower = MakeLowerTable();

template <class Fold>
int CompareFolded(const std::string& a, const std::string& b, Fold fold) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int ca = static_cast<unsigned char>(fold(a[i]));
        int cb = static_cast<unsigned char>(fold(b[i]));
        if (ca != cb) return ca - cb;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::string ConvertErrorText(const std::string& fmtPrefix, const std::string& s, const char* what) {
    return fmtPrefix + s + "' is not a valid " + what;
}

} // namespace

const unsigned char* const AnsiUpperTable = kUpper.data();
const unsigned char* const AnsiLowerTable = kLower.data();

std::string UpperCase(const std::string& s) {
    std::string r(s);
    for (char& c : r)
        c = AsciiUpper(c);
    return r;
}

std::string LowerCase(const std::string& s) {
    std::string r(s);
    for (char& c : r)
        c = AsciiLower(c);
    return r;
}

std::string AnsiUpperCase(const std::string& s) {
    std::string r(s);
    for (char& c : r)
        c = AnsiUpperChar(c);
    return r;
}

std::string AnsiLowerCase(const std::string& s) {
    std::string r(s);
    for (char& c : r)
        c = AnsiLowerChar(c);
    return r;
}

int CompareStr(const std::string& a, const std::string& b) {
    return CompareFolded(a, b, [](char c) { return c; });
}
int CompareText(const std::string& a, const std::string& b) {
    return CompareFolded(a, b, AsciiUpper);
}
int AnsiCompareText(const std::string& a, const std::string& b) {
    return CompareFolded(a, b, AnsiUpperChar);
}
bool SameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && CompareText(a, b) == 0;
}
bool AnsiSameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && AnsiCompareText(a, b) == 0;
}

int Pos(const std::string& sub, const std::string& s, int from) {
    if (from < 1) from = 1;
    if (sub.empty() || static_cast<size_t>(from) > s.size()) return 0;
    size_t p = s.find(sub, static_cast<size_t>(from - 1));
    return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

int AnsiPosNoCase(const std::string& sub, std::string_view s, int from) {
    if (from < 1) from = 1;
    const size_t m = sub.size();
    if (m == 0 || static_cast<size_t>(from) > s.size() || m > s.size() - static_cast<size_t>(from - 1))
        return 0;
    // Boyer-Moore-Horspool over folded characters: element reads scan long texts from their
    // start for every property, so the skip table pays off.
    std::string pat(m, '\0');
    for (size_t k = 0; k < m; ++k)
        pat[k] = AnsiUpperChar(sub[k]);
    size_t skip[256];
    for (size_t& v : skip)
        v = m;
    for (size_t k = 0; k + 1 < m; ++k)
        skip[static_cast<unsigned char>(pat[k])] = m - 1 - k;
    const char last = pat[m - 1];
    size_t pos = static_cast<size_t>(from - 1);
    while (pos + m <= s.size()) {
        const char c = AnsiUpperChar(s[pos + m - 1]);
        if (c == last) {
            size_t k = 0;
            while (k + 1 < m && AnsiUpperChar(s[pos + k]) == pat[k])
                ++k;
            if (k + 1 >= m) return static_cast<int>(pos) + 1;
        }
        pos += skip[static_cast<unsigned char>(c)];
    }
    return 0;
}

std::string Copy(const std::string& s, int index, int count) {
    if (index < 1) index = 1;
    if (count <= 0 || static_cast<size_t>(index) > s.size()) return std::string();
    return s.substr(static_cast<size_t>(index - 1), static_cast<size_t>(count));
}

void Delete(std::string& s, int index, int count) {
    if (index < 1 || count <= 0 || static_cast<size_t>(index) > s.size()) return;
    s.erase(static_cast<size_t>(index - 1), static_cast<size_t>(count));
}

void Insert(const std::string& sub, std::string& s, int index) {
    if (index < 1) index = 1;
    size_t at = std::min(static_cast<size_t>(index - 1), s.size());
    s.insert(at, sub);
}

std::string StringReplace(const std::string& s, const std::string& from, const std::string& to,
                          unsigned flags) {
    if (from.empty()) return s;
    std::string result;
    result.reserve(s.size());
    size_t start = 0;
    const bool ignoreCase = (flags & rfIgnoreCase) != 0;
    while (start <= s.size()) {
        size_t hit;
        if (ignoreCase) {
            int p = AnsiPosNoCase(from, s, static_cast<int>(start) + 1);
            hit = p == 0 ? std::string::npos : static_cast<size_t>(p - 1);
        } else {
            hit = s.find(from, start);
        }
        if (hit == std::string::npos) break;
        result.append(s, start, hit - start);
        result += to;
        start = hit + from.size();
        if (!(flags & rfReplaceAll)) break;
    }
    if (start < s.size()) result.append(s, start, std::string::npos);
    return result;
}

std::string Trim(const std::string& s) {
    return TrimRight(TrimLeft(s));
}

std::string TrimLeft(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ')
        ++i;
    return s.substr(i);
}

std::string TrimRight(const std::string& s) {
    size_t n = s.size();
    while (n > 0 && static_cast<unsigned char>(s[n - 1]) <= ' ')
        --n;
    return s.substr(0, n);
}

bool StartsStr(const std::string& prefix, const std::string& s) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

bool EndsStr(const std::string& suffix, const std::string& s) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string IntToStr(int64_t v) {
    return std::to_string(v);
}

void AssignIntToStr(std::string& out, int64_t v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.assign(buf, static_cast<size_t>(r.ptr - buf));
}

bool TryStrToInt64(const std::string& s, int64_t& out) {
    // The common case first: an optional "-" and up to 18 decimal digits, which cannot overflow.
    {
        const size_t first = !s.empty() && s[0] == '-' ? 1 : 0;
        const size_t n = s.size();
        if (n > first && n - first <= 18) {
            int64_t acc = 0;
            size_t k = first;
            for (; k < n; ++k) {
                const unsigned d = static_cast<unsigned char>(s[k]) - static_cast<unsigned>('0');
                if (d > 9) break;
                acc = acc * 10 + static_cast<int64_t>(d);
            }
            if (k == n) {
                out = first ? -acc : acc;
                return true;
            }
        }
    }
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    int base = 10;
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= s.size()) return false;
    unsigned long long acc = 0;
    for (; i < s.size(); ++i) {
        int d;
        char c = s[i];
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        if (__builtin_mul_overflow(acc, static_cast<unsigned long long>(base), &acc) ||
            __builtin_add_overflow(acc, static_cast<unsigned long long>(d), &acc))
            return false;
    }
    if (neg) {
        if (acc > static_cast<unsigned long long>(INT64_MAX) + 1ULL) return false;
        out =
            acc == static_cast<unsigned long long>(INT64_MAX) + 1ULL ? INT64_MIN : -static_cast<int64_t>(acc);
    } else {
        if (acc > static_cast<unsigned long long>(INT64_MAX)) return false;
        out = static_cast<int64_t>(acc);
    }
    return true;
}

bool TryStrToInt(const std::string& s, int& out) {
    int64_t v;
    if (!TryStrToInt64(s, v) || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

int StrToInt(const std::string& s) {
    int v;
    if (!TryStrToInt(s, v)) throw EConvertError(ConvertErrorText("'", s, "integer value"));
    return v;
}

int StrToIntDef(const std::string& s, int def) {
    int v;
    return TryStrToInt(s, v) ? v : def;
}

int64_t StrToInt64(const std::string& s) {
    int64_t v;
    if (!TryStrToInt64(s, v)) throw EConvertError(ConvertErrorText("'", s, "integer value"));
    return v;
}

int64_t StrToInt64Def(const std::string& s, int64_t def) {
    int64_t v;
    return TryStrToInt64(s, v) ? v : def;
}

bool TryStrToFloat(const std::string& s, double& out) {
    // [blanks] [sign] digits [. digits] [(e|E) [sign] digits] [blanks]
    size_t i = 0, n = s.size();
    while (i < n && s[i] == ' ')
        ++i;
    size_t start = i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9')
        ++i, ++digits;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && s[i] >= '0' && s[i] <= '9')
            ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < n && s[i] >= '0' && s[i] <= '9')
            ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    size_t end = i;
    while (i < n && s[i] == ' ')
        ++i;
    if (i != n) return false;
    std::string num = s.substr(start, end - start);
    errno = 0;
    char* endp = nullptr;
    double v = std::strtod(num.c_str(), &endp);
    if (errno == ERANGE && std::isinf(v)) return false;
    out = v;
    return true;
}

double StrToFloat(const std::string& s) {
    double v;
    if (!TryStrToFloat(s, v)) throw EConvertError(ConvertErrorText("'", s, "floating point value"));
    return v;
}

double StrToFloatDef(const std::string& s, double def) {
    double v;
    return TryStrToFloat(s, v) ? v : def;
}

namespace {

// Special values as the runtime writes them.
bool SpecialFloat(double v, std::string& out) {
    if (std::isnan(v)) {
        out = "NAN";
        return true;
    }
    if (std::isinf(v)) {
        out = v < 0 ? "-INF" : "INF";
        return true;
    }
    return false;
}

// Up to 18 significant digits, held without a heap block.
class DigitText {
public:
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const char* data() const { return chars_; }
    char operator[](size_t k) const { return chars_[k]; }
    char& back() { return chars_[size_ - 1]; }
    void pop_back() { --size_; }
    void push_back(char c) { chars_[size_++] = c; }
    void resize(size_t n) { size_ = n; }
    void clear() { size_ = 0; }

private:
    char chars_[24];
    size_t size_ = 0;
};

// A finite float as decimal digits, the way the runtime renders floats: first converted to 18
// significant digits, then rounded to what is shown with ties going away from zero (0.125 shows as
// "0.13" with two decimals). The value is 0.d1d2d3... * 10^exponent; zero has no digits and no sign.
struct DecimalDigits {
    bool negative = false;
    DigitText digits; // without trailing zeros
    int exponent = 0;

    DecimalDigits() = default;

    explicit DecimalDigits(double v) {
        if (v == 0) return;
        negative = v < 0;
        char buf[64];
        // d.ddddddddddddddddde+x, correctly rounded (as printf "%.17e" writes it)
        const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 17);
        const char* p = buf;
        for (; p < r.ptr && *p != 'e'; ++p)
            if (*p != '.') digits.push_back(*p);
        int e = 0;
        const char* q = p + 1;
        if (q < r.ptr && *q == '+') ++q;
        std::from_chars(q, r.ptr, e);
        exponent = e + 1;
        Normalize();
    }

    // The shortest digits that read back as v, when there are at most count of them: rounded to
    // count digits or fewer they give what the 18 digits give, for both lie within far less than
    // half a unit of the count-th digit from these digits. False when more digits are needed.
    bool ReadShortest(double v, int count) {
        digits.clear();
        exponent = 0;
        negative = false;
        if (v == 0) return true;
        // below the normal range the binary steps are coarser and the shortest digits too few
        if (std::fabs(v) < std::numeric_limits<double>::min()) return false;
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
        const char* p = buf;
        int n = 0;
        for (; p < r.ptr && *p != 'e'; ++p)
            if (*p != '.') ++n;
        if (n > count) return false;
        for (const char* q = buf; q < p; ++q)
            if (*q != '.') digits.push_back(*q);
        int e = 0;
        const char* q = p + 1;
        if (q < r.ptr && *q == '+') ++q;
        std::from_chars(q, r.ptr, e);
        negative = v < 0;
        exponent = e + 1;
        Normalize();
        return true;
    }

    bool Zero() const { return digits.empty(); }

    // Keeps count significant digits, rounding half away from zero; with count 0 only a carry into
    // the next higher place can remain (0.6 becomes 1), below 0 the value becomes zero.
    void Round(int count) {
        if (count < 0) { // even the first digit lies beyond what is kept
            digits.clear();
            Normalize();
            return;
        }
        if (static_cast<int>(digits.size()) <= count) return;
        const bool up = digits[static_cast<size_t>(count)] >= '5';
        digits.resize(static_cast<size_t>(count));
        if (up) {
            while (!digits.empty() && digits.back() == '9')
                digits.pop_back();
            if (digits.empty()) {
                digits.push_back('1');
                ++exponent;
            } else {
                ++digits.back();
            }
        }
        Normalize();
    }

    // The digit at a position counted from the first significant one (zeros outside).
    char At(int k) const {
        return k >= 0 && k < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(k)] : '0';
    }

private:
    void Normalize() {
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
        if (digits.empty()) {
            negative = false;
            exponent = 0;
        }
    }
};

// A value with few decimals (a price, an amount) in the general format without the digit
// machinery. When N / 10^d gives back exactly v for a whole N of at most precision digits, N * 10^-d
// is a decimal form of v that rounding v's 18 digits to precision digits gives too (both lie within
// half a binary step of v); fixed point is then the general format from 0.0001 up to 10^15.
// Written at p; nil when the value is not such a one.
char* WriteShortDecimal(char* p, double v, int precision) {
    const double a = std::fabs(v);
    if (!(a >= 1e-4 && a < 1e15)) return nullptr;
    static constexpr double Tens[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    for (int d = 0; d < static_cast<int>(std::size(Tens)); ++d) {
        const double scaled = a * Tens[d];
        if (scaled >= 9007199254740992.0) return nullptr; // 2^53: beyond, N is no longer exact
        // Rounded without a library call: from 2^52 on every double is whole; below, adding a
        // half differs from llround only next to a half, where neither whole number passes the
        // test below.
        const auto n = static_cast<int64_t>(scaled >= 4503599627370496.0 ? scaled : scaled + 0.5);
        if (static_cast<double>(n) / Tens[d] != a) continue;
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, n);
        const int len = static_cast<int>(r.ptr - buf);
        if (len > precision) return nullptr;
        if (v < 0) *p++ = '-';
        if (len <= d) {
            *p++ = '0';
            *p++ = '.';
            for (int k = len; k < d; ++k)
                *p++ = '0';
            std::memcpy(p, buf, static_cast<size_t>(len));
            return p + len;
        }
        std::memcpy(p, buf, static_cast<size_t>(len - d));
        p += len - d;
        if (d > 0) {
            *p++ = '.';
            std::memcpy(p, buf + len - d, static_cast<size_t>(d));
            p += d;
        }
        return p;
    }
    return nullptr;
}

// General format with the given significant digits, written at p (FloatTextSize characters of
// room): fixed point unless the value needs more digits before the point than the precision
// allows or lies below 0.0001; then scientific with an exponent without leading zeros or "+".
char* WriteGeneralFloat(char* p, double v, int precision) {
    if (!std::isfinite(v)) {
        std::string special;
        SpecialFloat(v, special);
        std::memcpy(p, special.data(), special.size());
        return p + special.size();
    }
    if (precision < 1 || precision > 15) precision = 15;
    if (char* end = WriteShortDecimal(p, v, precision)) return end;
    DecimalDigits d;
    if (!d.ReadShortest(v, precision)) d = DecimalDigits(v);
    d.Round(precision);
    if (d.Zero()) {
        *p++ = '0';
        return p;
    }
    if (d.negative) *p++ = '-';
    const int n = static_cast<int>(d.digits.size());
    if (d.exponent > precision || d.exponent < -3) {
        *p++ = d.digits[0];
        if (n > 1) {
            *p++ = '.';
            std::memcpy(p, d.digits.data() + 1, static_cast<size_t>(n - 1));
            p += n - 1;
        }
        *p++ = 'E';
        return std::to_chars(p, p + 8, d.exponent - 1).ptr;
    }
    if (d.exponent <= 0) {
        *p++ = '0';
        *p++ = '.';
        for (int k = d.exponent; k < 0; ++k)
            *p++ = '0';
        std::memcpy(p, d.digits.data(), d.digits.size());
        return p + d.digits.size();
    }
    for (int k = 0; k < d.exponent; ++k)
        *p++ = d.At(k);
    if (n > d.exponent) {
        *p++ = '.';
        std::memcpy(p, d.digits.data() + d.exponent, static_cast<size_t>(n - d.exponent));
        p += n - d.exponent;
    }
    return p;
}

void AppendGeneralFloat(std::string& out, double v, int precision) {
    char text[FloatTextSize];
    out.append(text, static_cast<size_t>(WriteGeneralFloat(text, v, precision) - text));
}

std::string GeneralFloat(double v, int precision) {
    std::string out;
    AppendGeneralFloat(out, v, precision);
    return out;
}

// Scientific format: precision significant digits, a signed exponent of at least three digits.
std::string ScientificFloat(double v, int precision) {
    std::string special;
    if (SpecialFloat(v, special)) return special;
    if (precision < 1 || precision > 18) precision = 15;
    DecimalDigits d(v);
    d.Round(precision);
    std::string out = d.negative ? "-" : "";
    out += d.At(0);
    if (precision > 1) out += '.';
    for (int k = 1; k < precision; ++k)
        out += d.At(k);
    const int exponent = d.Zero() ? 0 : d.exponent - 1;
    std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return out.append(exponent < 0 ? "E-" : "E+").append(digits);
}

// Fixed format with the given decimals; thousands separates groups of three digits with ",".
std::string FixedFloat(double v, int decimals, bool thousands) {
    std::string special;
    if (SpecialFloat(v, special)) return special;
    if (decimals < 0) decimals = 0;
    if (decimals > 18) decimals = 18;
    DecimalDigits d(v);
    d.Round(d.exponent + decimals);
    std::string whole;
    for (int k = 0; k < d.exponent; ++k)
        whole += d.At(k);
    if (whole.empty()) whole.assign(1, '0');
    if (thousands)
        for (int k = static_cast<int>(whole.size()) - 3; k > 0; k -= 3)
            whole.insert(static_cast<size_t>(k), 1, ',');
    std::string out = (d.negative ? "-" : "") + whole;
    if (decimals > 0) {
        out += '.';
        for (int k = 0; k < decimals; ++k)
            out += d.At(d.exponent + k);
    }
    return out;
}

} // namespace

std::string FloatToStr(double v) {
    return GeneralFloat(v, 15);
}

void AppendFloatToStr(std::string& out, double v) {
    AppendGeneralFloat(out, v, 15);
}

char* WriteFloatToStr(char* p, double v) {
    return WriteGeneralFloat(p, v, 15);
}

std::string FloatToStrFixed(double v, int decimals) {
    return FixedFloat(v, decimals, false);
}

std::string Format(const std::string& fmt, std::initializer_list<FormatArg> args) {
    std::string out;
    const FormatArg* argv = args.begin();
    const size_t argc = args.size();
    size_t next = 0;
    size_t i = 0;
    auto fail = [&]() -> void {
        throw EConvertError("Format '" + fmt + "' invalid or incompatible with argument");
    };
    while (i < fmt.size()) {
        char c = fmt[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        ++i;
        if (i >= fmt.size()) fail();
        if (fmt[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // [index ":"] ["-"] [width] ["." precision] type
        auto readNumber = [&](int& v) {
            bool any = false;
            v = 0;
            while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
                v = v * 10 + (fmt[i] - '0');
                if (v > 100000) fail();
                ++i;
                any = true;
            }
            return any;
        };
        int num = 0;
        size_t save = i;
        if (readNumber(num) && i < fmt.size() && fmt[i] == ':') {
            next = static_cast<size_t>(num);
            ++i;
        } else {
            i = save;
        }
        bool left = false;
        if (i < fmt.size() && fmt[i] == '-') {
            left = true;
            ++i;
        }
        int width = 0;
        readNumber(width);
        int precision = -1;
        if (i < fmt.size() && fmt[i] == '.') {
            ++i;
            readNumber(precision);
        }
        if (i >= fmt.size()) fail();
        char type = AsciiLower(fmt[i++]);
        if (next >= argc) fail();
        const auto& val = argv[next++].value();
        std::string piece;
        switch (type) {
        case 'd':
        case 'u':
        case 'x': {
            if (!std::holds_alternative<int64_t>(val)) fail();
            int64_t v = std::get<int64_t>(val);
            if (type == 'x') {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(v));
                piece = buf;
            } else {
                piece = std::to_string(v < 0 ? -(v + 1) + 1ULL : static_cast<unsigned long long>(v));
            }
            while (precision > 0 && piece.size() < static_cast<size_t>(precision))
                piece.insert(piece.begin(), '0');
            if (type != 'x' && v < 0) piece.insert(piece.begin(), '-');
            break;
        }
        case 's':
            if (!std::holds_alternative<std::string>(val)) fail();
            piece = std::get<std::string>(val);
            if (precision >= 0 && piece.size() > static_cast<size_t>(precision)) piece.resize(precision);
            break;
        case 'f':
        case 'e':
        case 'g':
        case 'n': {
            double v;
            if (std::holds_alternative<double>(val))
                v = std::get<double>(val);
            else
                fail(), v = 0;
            if (type == 'f' || type == 'n')
                piece = FixedFloat(v, precision < 0 ? 2 : precision, type == 'n');
            else if (type == 'e')
                piece = ScientificFloat(v, precision < 0 ? 15 : precision);
            else
                piece = GeneralFloat(v, precision < 0 ? 15 : precision);
            break;
        }
        default:
            fail();
        }
        if (piece.size() < static_cast<size_t>(width)) {
            std::string pad(static_cast<size_t>(width) - piece.size(), ' ');
            piece = left ? piece + pad : pad + piece;
        }
        out += piece;
    }
    return out;
}

namespace {

// Unicode code points of the bytes 0x80 to 0x9F in Windows-1252 (0 where the byte is undefined).
constexpr char32_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Win1252ToUtf8(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char ch : s) {
        unsigned char b = static_cast<unsigned char>(ch);
        char32_t cp = b;
        if (b >= 0x80 && b <= 0x9F) cp = kCp1252High[b - 0x80] ? kCp1252High[b - 0x80] : b;
        AppendUtf8(out, cp);
    }
    return out;
}

namespace {

// Reads the UTF-8 character at s[i] and moves i past it. False for a byte that starts no character,
// for a sequence cut short (by the end or by a byte that does not continue it: i then stands on that
// byte) and for an overlong form ("\xC0\xAF" for "/" must not turn into a path separator).
bool NextUtf8(const std::string& s, size_t& i, char32_t& cp) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    size_t len;
    if (b < 0x80) {
        cp = b;
        len = 1;
    } else if ((b & 0xE0) == 0xC0) {
        cp = b & 0x1F;
        len = 2;
    } else if ((b & 0xF0) == 0xE0) {
        cp = b & 0x0F;
        len = 3;
    } else if ((b & 0xF8) == 0xF0) {
        cp = b & 0x07;
        len = 4;
    } else {
        ++i;
        return false;
    }
    size_t k = 1;
    while (k < len && i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80) {
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        ++k;
    }
    i += k;
    static constexpr char32_t kShortest[5] = {0, 0, 0x80, 0x800, 0x10000};
    return k == len && cp >= kShortest[len];
}

// The Windows-1252 byte of a character; false when the encoding has none.
bool Win1252Byte(char32_t cp, char& byte) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        byte = static_cast<char>(cp);
        return true;
    }
    for (int k = 0; k < 32; ++k) {
        if (kCp1252High[k] == cp || (cp == char32_t(0x80 + k) && kCp1252High[k] == 0)) {
            byte = static_cast<char>(0x80 + k);
            return true;
        }
    }
    return false;
}

} // namespace

std::string Utf8ToWin1252(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        // A sequence cut short is one "?"; the bytes after it are read again on their own.
        char32_t cp = 0;
        char byte = '?';
        if (!NextUtf8(s, i, cp) || !Win1252Byte(cp, byte)) byte = '?';
        out += byte;
    }
    return out;
}

namespace {

// A byte of the system's text that is no Windows-1252 character (a byte of a character that
// Windows-1252 lacks, or of no character at all) is held in a core text behind the byte 0x81,
// which Windows-1252 leaves without a character: 0x81 and the byte (0x80 to 0xFF). So every text
// of Windows-1252 characters means itself, and what it cannot spell keeps the system's bytes.
constexpr unsigned char kSystemByteMark = 0x81;

// The core byte of a character: its Windows-1252 byte, unless that is the mark.
bool CoreByte(char32_t cp, char& byte) {
    return Win1252Byte(cp, byte) && static_cast<unsigned char>(byte) != kSystemByteMark;
}

// The system's byte that a core text holds at text[i] behind the mark.
bool MarkedByteAt(const std::string& text, size_t i, unsigned char& byte) {
    if (i + 1 >= text.size() || static_cast<unsigned char>(text[i]) != kSystemByteMark) return false;
    byte = static_cast<unsigned char>(text[i + 1]);
    return byte >= 0x80;
}

void AppendMarkedBytes(std::string& out, const std::string& bytes) {
    for (char b : bytes) {
        out += static_cast<char>(kSystemByteMark);
        out += b;
    }
}

} // namespace

bool NextCharBeyondWin1252(const std::string& text, size_t& i, char32_t& cp) {
    // The marked bytes from i, as many as the first one's character needs.
    std::string bytes;
    size_t next = i;
    unsigned char b = 0;
    while (bytes.size() < 4 && MarkedByteAt(text, next, b)) {
        bytes += static_cast<char>(b);
        next += 2;
        const unsigned char lead = static_cast<unsigned char>(bytes[0]);
        const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if (bytes.size() == length) break;
    }
    if (bytes.empty()) return false;
    size_t k = 0;
    char32_t found = 0;
    char byte;
    if (!NextUtf8(bytes, k, found) || k != bytes.size() || found > 0x10FFFF ||
        (found >= 0xD800 && found <= 0xDFFF) || CoreByte(found, byte))
        return false;
    i = next;
    cp = found;
    return true;
}

std::string CoreTextOfCharBeyondWin1252(char32_t cp) {
    char byte;
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || CoreByte(cp, byte)) return std::string();
    std::string utf8, out;
    AppendUtf8(utf8, cp);
    AppendMarkedBytes(out, utf8);
    return out;
}

std::string SystemToCoreText(const std::string& system) {
    std::string out;
    out.reserve(system.size());
    size_t i = 0;
    while (i < system.size()) {
        const size_t at = i;
        char32_t cp = 0;
        char byte = 0;
        if (NextUtf8(system, i, cp) && CoreByte(cp, byte)) {
            out += byte;
            continue;
        }
        // One byte at a time: the rest of a character that Windows-1252 lacks follows as the
        // bytes that continue it, which start no character of their own.
        out += static_cast<char>(kSystemByteMark);
        out += system[at];
        i = at + 1;
    }
    return out;
}

std::string CoreTextToSystem(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char marked = 0;
        if (MarkedByteAt(text, i, marked)) {
            out += static_cast<char>(marked);
            ++i;
            continue;
        }
        const unsigned char b = static_cast<unsigned char>(text[i]);
        char32_t cp = b;
        if (b >= 0x80 && b <= 0x9F) cp = kCp1252High[b - 0x80] ? kCp1252High[b - 0x80] : b;
        AppendUtf8(out, cp);
    }
    return out;
}

std::string EscapeLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::string UnescapeLineBreaks(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\\' && i + 1 < line.size()) {
            const char n = line[i + 1];
            if (n == '\\' || n == 'r' || n == 'n') {
                out += n == '\\' ? '\\' : (n == 'r' ? '\r' : '\n');
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace fw
