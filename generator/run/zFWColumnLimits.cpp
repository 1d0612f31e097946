/*
 * Checks the values of a row against what an Oracle or MS Access column can hold, so that a run
 * writing a SQL file can fail a row without a database. Prepare turns the filled columns into
 * limits, Bind ties each limit to its INSERT parameter, and Check compares the current parameter
 * values and throws through Refuse at the first that does not fit. The calls must come in that
 * order: Bind reads the filler that Prepare kept, and Check the query that Bind kept. Numbers
 * given as text or floats are judged by their decimal digits.
 */
#include "generator/run/zFWColumnLimits.h"

#include "core/definitions/zERDTypes.h"
#include "core/model/zAttribute.h"
#include "core/model/zDatatype.h"
#include "core/model/zEntity.h"
#include "core/text/zStringUtils.h"
#include "db/zDBDrivers.h"
#include "db/zDBQuery.h"
#include "generator/run/zFWRowFiller.h"
#include "platform/rtl/rtlStrings.h"

#include <sqlite3.h>

namespace fw {

namespace {

const char* const OracleNumberRefused = "ORA-01438: value larger than specified precision allowed for this column";
const char* const AccessDecimalRefused =
    "The decimal field's precision is too small to accept the numeric you attempted to add.";
const char* const AccessNumberRefused = "Numeric field overflow.";
const char* const AccessTextRefused =
    "The field is too small to accept the amount of data you attempted to add. Try inserting or pasting less data.";
// A currency is a 64-bit count of ten-thousandths: the largest count above and below zero, and
// the largest whole number either way.
constexpr uint64_t CurrencyMostCount = 9223372036854775807u;
constexpr uint64_t CurrencyLeastCount = 9223372036854775808u;
constexpr int64_t CurrencyMostWhole = 922337203685477;

// The whole numbers that an MS Access integer field takes.
struct TWholeRange {
    const char* Type;
    int64_t Least, Most;
};
constexpr TWholeRange AccessWholeRanges[] = {{"BYTE", 0, 255},
                                             {"SMALLINT", -32768, 32767},
                                             {"INTEGER", INT32_MIN, INT32_MAX},
                                             {"LONG", INT32_MIN, INT32_MAX}};

// Null means the type has no fixed whole-number range here, and Prepare then goes on to the limits
// that need a length.
const TWholeRange* AccessWholeRangeOf(const std::string& type) {
    for (const TWholeRange& range : AccessWholeRanges)
        if (SameText(type, range.Type)) return &range;
    return nullptr;
}

// The magnitude of the whole number.
uint64_t Magnitude(int64_t n) {
    // Subtracting in unsigned arithmetic keeps the lowest 64-bit value defined: negating it as a
    // signed number would overflow, while here it gives 9223372036854775808.
    return n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
}

// The number the text spells (an optional sign, digits with at most one point, an optional
// exponent; blanks around it): its sign, its digits from the first that is not 0, and how many of
// them stand before the point (fewer than none: zeros after the point come first). False for a
// text that spells no number.
bool ReadNumber(std::string_view text, bool& negative, std::string& digits, long& point) {
    const size_t n = text.size();
    size_t i = 0;
    while (i < n && text[i] == ' ') ++i;
    negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    digits.clear();
    // Minus one marks that no point was seen yet. A second point ends the loop, and the test for
    // leftover characters then rejects the text.
    point = -1;
    for (; i < n; ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            digits += text[i];
        else if (text[i] == '.' && point < 0)
            point = static_cast<long>(digits.size());
        else
            break;
    }
    if (digits.empty()) return false;
    if (point < 0) point = static_cast<long>(digits.size());
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
        long exponent = 0;
        const size_t start = i;
        // The exponent stops growing once it reaches 100000, so a long one cannot overflow, but
        // its remaining digits are still consumed.
        for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
            if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
        if (i == start) return false;
        // An exponent only moves the point: "12e3" keeps the digits 12 while its point goes from 2
        // to 5.
        point += negativeExponent ? -exponent : exponent;
    }
    while (i < n && text[i] == ' ') ++i;
    if (i != n) return false;
    // Dropping leading zeros moves the point back by as many places: "0.05" reads as 005 with
    // point 1 and ends as 5 with point -1. A zero ends with no digits at all.
    size_t lead = 0;
    while (lead < digits.size() && digits[lead] == '0') ++lead;
    digits.erase(0, lead);
    point -= static_cast<long>(lead);
    return true;
}

} // namespace

// Rounds on the digit string, so the length of the number does not matter. At scale 2, "999.996"
// has the digits 999996 and point 3; the kept 99999 carries over to 100000 and the point moves to
// 4, one digit too many for a NUMBER(5,2).
int WholeDigitsAtScale(std::string_view text, int scale) {
    bool negative = false;
    std::string digits;
    long point = 0;
    if (!ReadNumber(text, negative, digits, point)) return -1;
    if (digits.empty()) return 0;
    const long keep = point + scale; // the digits kept at the scale
    // The first digit lies beyond the one that decides the rounding, so the result is zero:
    // "0.004" at scale 1 has point -2 and keep -1.
    if (keep < 0) return 0;
    if (keep < static_cast<long>(digits.size())) {
        const bool up = digits[static_cast<size_t>(keep)] >= '5';
        digits.resize(static_cast<size_t>(keep));
        if (up) {
            long k = keep - 1;
            while (k >= 0 && digits[static_cast<size_t>(k)] == '9') digits[static_cast<size_t>(k--)] = '0';
            // Every kept digit was a 9, or none was kept, so the carry becomes a new first digit:
            // "0.5" at scale 0 turns into 1 with point 1.
            if (k < 0) {
                digits.insert(0, "1");
                ++point;
            } else {
                ++digits[static_cast<size_t>(k)];
            }
        } else if (digits.find_first_not_of('0') == std::string::npos) {
            return 0;
        }
    }
    // The point counts places, not stored digits, so "12e3" gives 5. A number below 1 has none
    // before its point.
    return point > 0 ? static_cast<int>(point) : 0;
}

namespace {

// Whether the number that the text spells, once rounded to the places after its point (halves to
// the even digit) and counted in units of the last place, is at most most above zero and least
// below it; true for a text that spells no number.
bool RoundedCountHolds(std::string_view text, int places, uint64_t most, uint64_t least) {
    bool negative = false;
    std::string digits;
    long point = 0;
    if (!ReadNumber(text, negative, digits, point)) return true;
    const long keep = point + places; // the digits of the count
    if (digits.empty() || keep < 0) return true; // zero, or below a tenth of the unit
    // The first digit is not 0, so a count of 20 digits exceeds both 64-bit limits; up to 19
    // digits, the sum below cannot overflow.
    if (keep > 19) return false;
    const size_t size = digits.size();
    const size_t kept = static_cast<size_t>(keep);
    uint64_t count = 0;
    // Places past the last digit count as zeros: "7" at four places becomes 70000.
    for (size_t k = 0; k < kept; ++k)
        count = count * 10 + (k < size ? static_cast<uint64_t>(digits[k] - '0') : 0);
    if (kept < size) {
        // a half goes to the even count
        const char next = digits[kept];
        // Any digit other than 0 further on makes this more than a half: 2.5 stays at 2 and 3.5
        // goes to 4, but 2.51 goes to 3.
        const bool beyond = digits.find_first_not_of('0', kept + 1) != std::string::npos;
        if (next > '5' || (next == '5' && (count % 2 == 1 || beyond))) ++count;
    }
    return count <= (negative ? least : most);
}

} // namespace

bool CurrencyHolds(std::string_view text) {
    return RoundedCountHolds(text, 4, CurrencyMostCount, CurrencyLeastCount);
}

// Starts afresh on each call. It keeps the filler's address, so the filler must still exist when
// Bind runs.
void TFWColumnLimits::Prepare(const TFWRowFiller& filler, const std::string& dbid, const std::string& owner) {
    limits_.clear();
    filler_ = &filler;
    query_ = nullptr;
    const bool oracle = StartsWithText(dbid, "oracle");
    const bool access = StartsWithText(dbid, "msaccess");
    // For any other database the list stays empty, and the run then drops the object after asking
    // Empty.
    if (!oracle && !access) return;
    const TVOREntity* table = filler.Table();
    for (size_t i = 0; i < filler.Columns.size(); ++i) {
        const TFWColumnState& c = filler.Columns[i];
        const TVORDataType* type = c.Column && c.FillType != fillNone ? c.Column->GetDataType() : nullptr;
        if (!type) continue;
        Limit limit;
        limit.Column = c.Column;
        limit.State = i;
        const uint8_t group = type->GetTypeGroup();
        // A missing or unreadable length becomes 0, which leaves the column unchecked unless its
        // type has a fixed range.
        const int64_t length = StrToInt64Def(Trim(type->Length), 0);
        const std::string& name = type->ListName;
        // The types with a fixed range are tested before the length, because their limits do not
        // depend on one.
        if (access && group == tgExactNumeric && SameText(name, "CURRENCY")) {
            limit.Kind = Range;
            // Integer values are compared with Least and Most directly; text and floats go through
            // the two counts instead.
            limit.Least = -CurrencyMostWhole;
            limit.Most = CurrencyMostWhole;
            limit.Places = 4;
            limit.CountBelow = CurrencyLeastCount;
            limit.CountAbove = CurrencyMostCount;
            limit.Message = AccessNumberRefused;
        } else if (const TWholeRange* range =
                       access && group == tgExactNumeric ? AccessWholeRangeOf(name) : nullptr) {
            limit.Kind = Range;
            limit.Least = range->Least;
            limit.Most = range->Most;
            limit.CountBelow = Magnitude(range->Least);
            limit.CountAbove = static_cast<uint64_t>(range->Most);
            limit.Message = AccessNumberRefused;
        } else if (length <= 0) {
            continue;
        } else if (oracle && (group == tgString || group == tgBinary)) {
            limit.Kind = Length;
            limit.Maximum = length;
            limit.Message = "ORA-12899: value too large for column \"" + owner + "\".\"" +
                            (table ? table->GetName() : std::string()) + "\".\"" + c.Column->GetName() +
                            "\" (actual: ";
        } else if (access && group == tgString) {
            limit.Kind = Size;
            limit.Maximum = length;
            limit.Message = AccessTextRefused;
        } else if (group == tgExactNumeric &&
                   (oracle || SameText(type->ListName, "DECIMAL"))) {
            // Precision holds the decimals here: a length of 5 with a Precision of 2 leaves a
            // Maximum of 3 digits before the point and a Bound of 1000.
            if (type->Precision < 0 || type->Precision > length) continue;
            limit.Kind = Digits;
            limit.Scale = type->Precision;
            limit.Maximum = length - type->Precision;
            limit.Bound = 1;
            // The power fits 64 bits up to a Maximum of 19; beyond that Bound turns 0, which ends
            // the loop and tells Check that any integer fits.
            for (int64_t k = 0; k < limit.Maximum && limit.Bound; ++k)
                limit.Bound = limit.Bound <= UINT64_MAX / 10 ? limit.Bound * 10 : 0;
            limit.Message = oracle ? OracleNumberRefused : AccessDecimalRefused;
        } else {
            continue;
        }
        limits_.push_back(std::move(limit));
    }
}

// The parameters are looked up here rather than in Prepare because the filler has them only after
// its BindParams.
void TFWColumnLimits::Bind(TDBQuery& query) {
    query_ = &query;
    for (Limit& limit : limits_) {
        limit.Param = filler_->Columns[limit.State].Param;
        if (!limit.Param) throw ParamNotFoundError(limit.Column->GetName());
        if (limit.Kind == Length || limit.Kind == Size)
            limit.Literal = TSQLLiteralWriter(query, filler_->Table(), limit.Column, tgString, "", "");
    }
}

void TFWColumnLimits::Refuse(const Limit& limit, int64_t actual) const {
    const std::string message = limit.Kind == Length ? limit.Message + IntToStr(actual) + ", maximum: " +
                                                   IntToStr(limit.Maximum) + ")"
                                             : limit.Message;
    // The Constraint category matters: the run ends on IO and Interrupted errors, but records this
    // one as a failed row and tries again.
    throw EDatabaseError(message, SQLITE_CONSTRAINT, SQLITE_CONSTRAINT_CHECK, TDBErrorCategory::Constraint);
}

// The run calls this before it writes the row's statement, so a refused row leaves nothing in the
// file. Limits stand in column order, which decides the column that is reported.
void TFWColumnLimits::Check() {
    for (const Limit& limit : limits_) {
        const TVariant& v = query_->ParamValueOf(limit.Param, value_);
        const TVarType type = v.Type();
        if (type == TVarType::Null || type == TVarType::Empty) continue;
        if (limit.Kind == Length || limit.Kind == Size) {
            int64_t size = 0;
            if (type == TVarType::String || type == TVarType::Bytes) {
                size = static_cast<int64_t>(v.StringRef().size());
            } else {
                text_.clear();
                // A value that is neither text nor bytes is measured by the text that the literal
                // writer makes of it.
                limit.Literal.Append(v, false, text_);
                size = static_cast<int64_t>(text_.size());
            }
            if (size > limit.Maximum) Refuse(limit, size);
            continue;
        }
        if (limit.Kind == Range) {
            // A number is rounded to the places its count keeps, a half to the even count; the
            // database takes a float as its text of 15 digits, and any other number exactly.
            bool holds = true;
            // An integer needs no rounding, so it is compared as it is. Types not named in this
            // chain pass.
            if (type == TVarType::Integer) {
                holds = v.AsInteger() <= limit.Most && v.AsInteger() >= limit.Least;
            } else if (type == TVarType::Float) {
                char text[FloatTextSize];
                const size_t size = static_cast<size_t>(WriteFloatToStr(text, v.AsFloat()) - text);
                holds = RoundedCountHolds(std::string_view(text, size), limit.Places, limit.CountAbove,
                                          limit.CountBelow);
            } else if (type == TVarType::String || type == TVarType::Bytes) {
                holds = RoundedCountHolds(v.StringRef(), limit.Places, limit.CountAbove, limit.CountBelow);
            }
            if (!holds) Refuse(limit, 0);
            continue;
        }
        int digits = 0;
        if (type == TVarType::Integer) {
            if (limit.Bound == 0 || Magnitude(v.AsInteger()) < limit.Bound) continue;
            // One more than the maximum is enough to be refused below; the true number of digits
            // is not needed, as this message does not name it.
            digits = static_cast<int>(limit.Maximum) + 1;
        } else if (type == TVarType::Float) {
            char text[FloatTextSize];
            const size_t size = static_cast<size_t>(WriteFloatToStr(text, v.AsFloat()) - text);
            digits = WholeDigitsAtScale(std::string_view(text, size), limit.Scale);
        } else if (type == TVarType::String || type == TVarType::Bytes) {
            digits = WholeDigitsAtScale(v.StringRef(), limit.Scale);
        } else {
            continue;
        }
        // Text that spells no number came back as -1 and so passes.
        if (digits > limit.Maximum) Refuse(limit, digits);
    }
}

} // namespace fw
