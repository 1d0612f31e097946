// The value generators of the fill types that do not draw from a source: each makes one value
// from its settings, the column's data type (nil when there is none) and a random source. Their
// forms and ranges are what users see in their databases and SQL files.
#pragma once

#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlRandom.h"

#include <cstdint>
#include <string>

namespace fw {

class TVORDataType;

// The type name that decides the special forms (TINYINT, SYSNAME, XML, BOX, ...): the data type's
// list name; empty without a type.
std::string DataTypeNameOf(const TVORDataType* type);

// from + a number below (to - from + 1): from to to, both included; from when to is below from.
int64_t GenerateRandomInteger(int64_t from, int64_t to, TRandomSource& random);
bool GenerateRandomBoolean(TRandomSource& random);
// 1 to L characters of the first 61 of "qwerty...0123456789", L drawn by the type's length (below
// 100 without a type; below 254 for the length "0", "max" or no number, 128 for SYSNAME).
std::string GenerateRandomText(const TVORDataType* type, TRandomSource& random);
// A number from `from` to `to` with at most b digits of which d decimals (b and d from the type's
// length and precision, 8 and 2 without a type). Negative ranges are reached; after 101 draws
// outside the range the result is `to` cut to the format.
double GenerateRandomNumber(const TVORDataType* type, double from, double to, TRandomSource& random);
// The same with the shape of the draws worked out once (RandomNumberShape) for a type and range:
// at most Digits digits of which Decimals decimals, up to Most of them drawn.
struct TFWRandomNumberShape {
    int Digits = 8;
    int Decimals = 2;
    int Most = 6;
};
TFWRandomNumberShape RandomNumberShape(const TVORDataType* type, double from, double to);
double GenerateRandomNumber(const TFWRandomNumberShape& shape, double from, double to, TRandomSource& random);
// A date-time read from a text and kept: the text is read again only when it differs from the one
// read last. A text that cannot be read raises every time.
class TFWDateTextMemo {
public:
    TDateTime Read(const std::string& text, TDateTime (*read)(const std::string&)) {
        if (!known_ || text != text_) {
            value_ = read(text);
            text_ = text;
            known_ = true;
        }
        return value_;
    }

private:
    std::string text_;
    TDateTime value_ = 0;
    bool known_ = false;
};

// A date-time from the first to the last day of the range, both included, at a random hour below 11
// and minute below 59. The texts are read as year (characters 1-4), month (6-7) and day (9-10); an
// unreadable or impossible date raises the conversion error.
TDateTime GenerateRandomDate(const std::string& from, const std::string& to, TRandomSource& random);
// The date-time moved by n units of the interval type (0 years, 1 months, 2 weeks, 3 days, 4 hours,
// 5 minutes, 6 seconds); any other type leaves it unchanged.
TDateTime IncrementDateTime(int intervalType, int64_t n, TDateTime dt);

std::string GenerateRowID(TRandomSource& random);
std::string GenerateGUID(TRandomSource& random);
// The bytes of a unique identifier for a binary column of the type: 16 random bytes, or as many as
// its length when that is shorter.
std::string GenerateIdentifierBytes(const TVORDataType* type, TRandomSource& random);
std::string GenerateMACAddress(TRandomSource& random);
std::string GenerateIPAddress(TRandomSource& random);
std::string GenerateMSSQLGeometry(TRandomSource& random);
std::string GenerateGeography(TRandomSource& random);
std::string GenerateMySQLPoint(TRandomSource& random);
// max(points, 1) points of 1 to 50 per coordinate; in parentheses "(x,y)" one after the other,
// without them "x,y" separated by ","; with a radius each point is followed by "," and a radius
// below the smaller coordinate.
std::string GeneratePostgreSQLGeometry(int points, bool withRadius, bool inParentheses, TRandomSource& random);
std::string GenerateHierarchyID(TRandomSource& random);
// As many "0"/"1" characters as the type's length (16 without a type or for the length "0").
std::string GenerateBits(const TVORDataType* type, TRandomSource& random);
std::string GenerateInterval(TRandomSource& random);
std::string GenerateMoneyAmount(bool dollarPrefix, TRandomSource& random);

} // namespace fw
