#include "generator/values/zFWValueGenerators.h"

#include "core/model/zDatatype.h"
#include "platform/rtl/rtlStrings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>

namespace fw {

namespace {

const std::string kTextCharacters = "qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM0123456789";
// Random texts use the first 61 characters: the last "9" never occurs, as in every text the
// system has ever made.
constexpr int64_t kTextCharacterCount = 61;

const char kHexDigits[] = "1234567890abcdef";

// Appends count characters of "1234567890abcdef", each drawn below 16.
void AppendHexCharacters(std::string& text, int count, TRandomSource& random) {
    for (int i = 0; i < count; ++i)
        text += kHexDigits[static_cast<size_t>(random.Below(16))];
}

// Appends count digits, each a random number below 9 (0 to 8).
void AppendLowDigits(std::string& text, int count, TRandomSource& random) {
    for (int i = 0; i < count; ++i)
        text += static_cast<char>('0' + random.Below(9));
}

// Whole numbers of up to 15 digits and the powers of ten up to 1e22 are exact doubles.
constexpr size_t kExactDigits = 15;
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The number of decimal digits of a non-negative whole number.
int DigitCount(uint64_t value) {
    int count = 1;
    while (value >= 10) {
        value /= 10;
        ++count;
    }
    return count;
}

// Reads "yyyy-mm-dd" at its fixed positions.
TDateTime ReadRangeDate(const std::string& text) {
    return EncodeDate(StrToInt(Copy(text, 1, 4)), StrToInt(Copy(text, 6, 2)), StrToInt(Copy(text, 9, 2)));
}

} // namespace

std::string DataTypeNameOf(const TVORDataType* type) {
    return type ? type->ListName : std::string();
}

int64_t GenerateRandomInteger(int64_t from, int64_t to, TRandomSource& random) {
    if (to < from) return from;
    // The span of two 64-bit bounds may not fit in 64 signed bits; it is drawn in two parts then.
    const uint64_t span = static_cast<uint64_t>(to) - static_cast<uint64_t>(from);
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    if (span < static_cast<uint64_t>(kMax)) {
        const int64_t n = static_cast<int64_t>(span) + 1;
        if (TDefaultRandom* source = random.AsDefault()) return from + source->Below(n);
        return from + random.Below(n);
    }
    uint64_t value = (static_cast<uint64_t>(random.Below(kMax)) << 1) ^ static_cast<uint64_t>(random.Below(2));
    if (span != std::numeric_limits<uint64_t>::max()) value %= span + 1;
    return static_cast<int64_t>(static_cast<uint64_t>(from) + value);
}

bool GenerateRandomBoolean(TRandomSource& random) {
    return random.Below(2) == 1;
}

std::string GenerateRandomText(const TVORDataType* type, TRandomSource& random) {
    int64_t length = 0;
    if (!type) {
        length = random.Below(100);
    } else if (type->Length == "0") {
        length = SameText(type->ListName, "SYSNAME") ? 128 : random.Below(254);
    } else {
        int64_t declared = 0;
        if (SameText(type->Length, "max") || !TryStrToInt64(type->Length, declared))
            length = random.Below(254);
        else
            length = random.Below(declared < std::numeric_limits<int64_t>::max() ? declared + 1 : declared);
    }
    if (length < 1) length = 1;
    std::string text;
    text.reserve(static_cast<size_t>(length));
    for (int64_t i = 0; i < length; ++i)
        text += kTextCharacters[static_cast<size_t>(random.Below(kTextCharacterCount))];
    return text;
}

TFWRandomNumberShape RandomNumberShape(const TVORDataType* type, double from, double to) {
    int digits = 8, decimals = 2;
    if (type) {
        digits = StrToIntDef(type->Length, 0);
        decimals = type->Precision;
        if (decimals > digits || (digits == 0 && decimals == 0)) {
            digits = 8;
            decimals = 2;
        }
        if (digits == 0) digits = 8;
    }
    // Up to as many digits as the larger bound has in its whole part, plus the decimals, so that
    // the draws cover the whole range (and its negative part when the range reaches below 0).
    int most = 6;
    const double largest = std::max(std::fabs(from), std::fabs(to));
    if (std::isfinite(largest) && largest < 9.2e18) most = DigitCount(static_cast<uint64_t>(largest)) + decimals;
    TFWRandomNumberShape shape;
    shape.Digits = digits;
    shape.Decimals = decimals;
    shape.Most = std::min(most, digits);
    return shape;
}

namespace {

// The draws of GenerateRandomNumber from any source: R is TRandomSource, or the default source
// itself so that its draws are made inline.
template <class R>
double DrawRandomNumber(const TFWRandomNumberShape& shape, double from, double to, R& random) {
    const int digits = shape.Digits, decimals = shape.Decimals, most = shape.Most;
    const size_t decimalCount = static_cast<size_t>(std::max(decimals, 0));
    for (int attempt = 0; attempt < 101; ++attempt) {
        bool negative = false;
        if (to < 0)
            negative = true;
        else if (from < 0)
            negative = random.Below(2) == 1;
        // The digits drawn, leading zeros dropped; the last `decimals` of them (all of them when
        // there are fewer) are the fraction. Up to kExactDigits of them are kept as a number; the
        // text is written only for longer ones.
        size_t length = 0;
        std::string text;
        uint64_t whole = 0;
        const int64_t count = 1 + random.Below(most);
        for (int64_t i = 0; i < count; ++i) {
            const int64_t digit = random.Below(10);
            if (length < kExactDigits) {
                whole = whole * 10 + static_cast<uint64_t>(digit);
                // a leading zero is dropped
                if (whole != 0) ++length;
            } else {
                if (length == kExactDigits) text = std::to_string(whole);
                text += static_cast<char>('0' + digit);
                ++length;
            }
        }
        double value;
        const size_t fraction = std::min(length, decimalCount);
        if (length <= kExactDigits) {
            // Both numbers are exact doubles, so the division rounds as reading the text would.
            value = static_cast<double>(whole) / kPowersOfTen[fraction];
        } else {
            if (decimals > 0) text.insert(text.size() - fraction, ".");
            value = StrToFloatDef(text, 0.0);
        }
        if (negative) value = -value;
        if (value >= from && value <= to) return value;
    }

    // No draw fell into the range: the upper bound cut to the format.
    const std::string bound = FloatToStr(to);
    const size_t mark = bound.find_first_of(".,");
    const int wholeDigits = std::max(digits - decimals, 0);
    std::string whole = bound.substr(0, mark), fraction;
    if (mark != std::string::npos) fraction = bound.substr(mark + 1);
    whole = whole.substr(0, static_cast<size_t>(wholeDigits));
    fraction = fraction.substr(0, decimalCount);
    const std::string cut = fraction.empty() ? whole : whole + "." + fraction;
    return StrToFloatDef(cut, 0.0);
}

} // namespace

double GenerateRandomNumber(const TFWRandomNumberShape& shape, double from, double to, TRandomSource& random) {
    if (TDefaultRandom* source = random.AsDefault()) return DrawRandomNumber(shape, from, to, *source);
    return DrawRandomNumber(shape, from, to, random);
}

double GenerateRandomNumber(const TVORDataType* type, double from, double to, TRandomSource& random) {
    // The shape of the draws, worked out again only when the type or the range changes (a column
    // asks with the same ones on every row).
    struct Memo {
        bool known = false;
        const TVORDataType* type = nullptr;
        std::string length;
        int precision = 0;
        double from = 0, to = 0;
        TFWRandomNumberShape shape;
    };
    static thread_local Memo memo;
    if (!memo.known || memo.type != type || memo.from != from || memo.to != to ||
        (type && (memo.precision != type->Precision || memo.length != type->Length))) {
        memo.known = true;
        memo.type = type;
        memo.length = type ? type->Length : std::string();
        memo.precision = type ? type->Precision : 0;
        memo.from = from;
        memo.to = to;
        memo.shape = RandomNumberShape(type, from, to);
    }
    return GenerateRandomNumber(memo.shape, from, to, random);
}

TDateTime GenerateRandomDate(const std::string& from, const std::string& to, TRandomSource& random) {
    static thread_local TFWDateTextMemo firstDate, lastDate;
    const TDateTime first = firstDate.Read(from, ReadRangeDate);
    const TDateTime last = lastDate.Read(to, ReadRangeDate);
    const int hour = static_cast<int>(random.Below(11));
    const int minute = static_cast<int>(random.Below(59));
    // Whole days from the first to the last date: the last date is drawn as often as any other.
    const int64_t days = static_cast<int64_t>(std::fabs(last - first));
    return LineToDateTime(DateTimeToLine(first) + static_cast<double>(random.Below(days + 1)) +
                          EncodeTime(hour, minute, 0, 0));
}

TDateTime IncrementDateTime(int intervalType, int64_t n, TDateTime dt) {
    switch (intervalType) {
    case 0:
        return IncYear(dt, n);
    case 1:
        return IncMonth(dt, n);
    case 2:
        return IncWeek(dt, n);
    case 3:
        return IncDay(dt, n);
    case 4:
        return IncHour(dt, n);
    case 5:
        return IncMinute(dt, n);
    case 6:
        return IncSecond(dt, n);
    default:
        return dt;
    }
}

std::string GenerateRowID(TRandomSource& random) {
    std::string text;
    text.reserve(18);
    AppendLowDigits(text, 4, random);
    AppendHexCharacters(text, 2, random);
    text += '.';
    AppendLowDigits(text, 4, random);
    text += '.';
    AppendLowDigits(text, 4, random);
    return text;
}

std::string GenerateGUID(TRandomSource& random) {
    std::string text;
    text.reserve(36);
    AppendHexCharacters(text, 8, random);
    for (int part : {4, 4, 4, 12}) {
        text += '-';
        AppendHexCharacters(text, part, random);
    }
    return text;
}

std::string GenerateIdentifierBytes(const TVORDataType* type, TRandomSource& random) {
    int64_t count = 16;
    if (type) {
        const int64_t length = StrToInt64Def(Trim(type->Length), 0);
        if (length > 0 && length < count) count = length;
    }
    std::string bytes;
    bytes.reserve(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i)
        bytes += static_cast<char>(random.Below(256));
    return bytes;
}

std::string GenerateMACAddress(TRandomSource& random) {
    std::string text;
    text.reserve(17);
    for (int i = 0; i < 6; ++i) {
        if (i > 0) text += ':';
        AppendHexCharacters(text, 2, random);
    }
    return text;
}

std::string GenerateIPAddress(TRandomSource& random) {
    std::string text = IntToStr(random.Below(250) + 1);
    for (int i = 0; i < 3; ++i)
        text += "." + IntToStr(random.Below(250));
    return text;
}

std::string GenerateMSSQLGeometry(TRandomSource& random) {
    std::string text = "LINESTRING (";
    for (int point = 0; point < 5; ++point) {
        if (point > 0) text += ',';
        for (int coordinate = 0; coordinate < 2; ++coordinate) {
            AppendLowDigits(text, 3, random);
            text += ' ';
        }
    }
    return text + ")";
}

std::string GenerateGeography(TRandomSource& random) {
    std::string text = "LINESTRING (";
    for (int point = 0; point < 2; ++point) {
        if (point > 0) text += ',';
        text += '-';
        for (int coordinate = 0; coordinate < 2; ++coordinate) {
            AppendLowDigits(text, 2, random);
            text += '.';
            AppendLowDigits(text, 3, random);
            text += ' ';
        }
    }
    return text + ")";
}

std::string GenerateMySQLPoint(TRandomSource& random) {
    const int64_t x = random.Below(100000);
    const int64_t y = random.Below(100000);
    return "POINT(" + IntToStr(x) + " " + IntToStr(y) + ")";
}

std::string GeneratePostgreSQLGeometry(int points, bool withRadius, bool inParentheses, TRandomSource& random) {
    const std::string open = inParentheses ? "(" : "";
    const std::string close = inParentheses ? ")" : "";
    std::string text;
    for (int point = 0; point < std::max(points, 1); ++point) {
        const int64_t x = 1 + random.Below(50);
        const int64_t y = 1 + random.Below(50);
        const int64_t radius = random.Below(std::min(x, y));
        if (point > 0 && !inParentheses) text += ",";
        text += open + IntToStr(x) + "," + IntToStr(y) + close;
        if (withRadius) text += "," + IntToStr(radius);
    }
    return text;
}

std::string GenerateHierarchyID(TRandomSource& random) {
    return "/" + IntToStr(1 + random.Below(10000)) + "/";
}

std::string GenerateBits(const TVORDataType* type, TRandomSource& random) {
    int64_t count = 16;
    if (type && type->Length != "0") count = StrToInt64Def(type->Length, 16);
    if (count < 1) count = 1;
    std::string text;
    for (int64_t i = 0; i < count; ++i)
        text += random.Below(2) == 1 ? '1' : '0';
    return text;
}

std::string GenerateInterval(TRandomSource& random) {
    const int64_t days = 1 + random.Below(3000);
    const int64_t hours = random.Below(23);
    const int64_t minutes = random.Below(59);
    const int64_t seconds = random.Below(59);
    return IntToStr(days) + " " + IntToStr(hours) + ":" + IntToStr(minutes) + ":" + IntToStr(seconds);
}

std::string GenerateMoneyAmount(bool dollarPrefix, TRandomSource& random) {
    const int64_t whole = random.Below(10000000);
    const int64_t cents = random.Below(99);
    return (dollarPrefix ? "$" : "") + IntToStr(whole) + "." + IntToStr(cents);
}

} // namespace fw
