// The values that the columns of a table cannot hold, in a run that writes a SQL file. A database
// refuses a row with a text or binary value longer than its column, a number with more digits
// before its point than the column's precision and scale leave (after rounding it to the scale), or
// a number beyond its type's range, and the run then makes the row again; a SQL file has no
// database to ask, so the run checks the row's values itself and fails the row with the message the
// database gives for it, as a row the database refuses:
//   Oracle     VARCHAR2, NVARCHAR2, CHAR, NCHAR (characters) and RAW (bytes) of a length:
//              "ORA-12899: value too large for column "OWNER"."TABLE"."COLUMN" (actual: n, maximum: m)";
//              NUMBER(p[,s]): "ORA-01438: value larger than specified precision allowed for this column"
//   MS Access  TEXT(n) (characters): "The field is too small to accept the amount of data you attempted
//              to add. Try inserting or pasting less data."; DECIMAL(p[,s]): "The decimal field's
//              precision is too small to accept the numeric you attempted to add."; BYTE (0 to 255),
//              SMALLINT (-32768 to 32767), INTEGER and LONG (-2147483648 to 2147483647), after
//              rounding to a whole number, halves to the even one, and CURRENCY (a 64-bit count of
//              ten-thousandths, from -922337203685477.5808 to 922337203685477.5807): "Numeric field
//              overflow."; a float is taken at its 15 digits
// A text's length is counted in its characters (the core text has one byte a character). Other
// types, and the other databases, which take any length, are not checked.
#pragma once

#include "db/zSQLUtils.h"
#include "platform/rtl/rtlVariant.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class TDBQuery;
class TFWRowFiller;
class TSQLiteParam;
class TVORAttribute;

// The digits before the point of the number that the text spells (an optional sign, digits with at
// most one point, an optional exponent) once rounded to that many decimals, halves away from zero;
// -1 for a text that spells no number.
int WholeDigitsAtScale(std::string_view text, int scale);
// Whether an MS Access currency holds the number that the text spells, once rounded to four
// decimals, halves to the even digit; true for a text that spells no number.
bool CurrencyHolds(std::string_view text);

class TFWColumnLimits {
public:
    // Finds the filled columns of the filler's table (after the filler's Prepare) whose values the
    // database of the id may refuse; owner is the schema that holds the table as the database names it.
    void Prepare(const TFWRowFiller& filler, const std::string& dbid, const std::string& owner);
    // Finds the columns' parameters of the query's INSERT (after the filler's BindParams).
    void Bind(TDBQuery& query);
    bool Empty() const { return limits_.empty(); }
    // Raises the database's message (EDatabaseError, a constraint error) for the first value of the
    // query's row that its column cannot hold.
    void Check();

private:
    // What a limit bounds: a length (named in the message), a length (not named), the digits of a
    // number before its point, the range of a number counted in units of its last place (a whole
    // number, or a currency's ten-thousandths).
    enum TKind { Length, Size, Digits, Range };
    struct Limit {
        const TVORAttribute* Column = nullptr;
        size_t State = 0; // the column's place in the filler's Columns
        TSQLiteParam* Param = nullptr;
        TKind Kind = Length;
        int64_t Maximum = 0; // the characters or bytes, or the digits before the point
        int64_t Least = 0, Most = 0; // a range: the whole numbers it takes
        int Places = 0; // a range: the places after the point that its count keeps
        uint64_t CountBelow = 0, CountAbove = 0; // a range: the largest count below and above zero
        int Scale = 0;
        uint64_t Bound = 0; // a number: 10 to the power of Maximum (0 when beyond 64 bits)
        std::string Message; // the message, or for a length its head ("... (actual: ")
        TSQLLiteralWriter Literal; // the text of a value that is no text (a length)
    };
    void Refuse(const Limit& limit, int64_t actual) const;

    std::vector<Limit> limits_;
    const TFWRowFiller* filler_ = nullptr;
    TDBQuery* query_ = nullptr;
    TVariant value_;
    std::string text_;
};

} // namespace fw
