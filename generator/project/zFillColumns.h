// The vocabulary of the value generators: the 29 fill types (how a column's values are made) with
// the names that project and named-generator files store, the interval units of date sequences,
// the rule that decides which fill types a column may use given its data type, its keys and the
// target DBMS, and two small services for value files.
//
// A generator stores its fill type by name; the engine and the windows work with the index. A set of
// fill types is a 32-bit mask in which bit n stands for fill type n.
#pragma once

#include "platform/rtl/rtlStringList.h"

#include <cstdint>
#include <string>

namespace fw {

class TVORAttribute;
class TVORDataType;

// --- fill types ---------------------------------------------------------------------------------

using TFillType = uint8_t;

inline constexpr TFillType fillNone = 0;
inline constexpr TFillType fillRandomDate = 1;
inline constexpr TFillType fillExpression = 2;
inline constexpr TFillType fillRandomNumber = 3;
inline constexpr TFillType fillRandomInteger = 4;
inline constexpr TFillType fillValueFromList = 5;
inline constexpr TFillType fillRandomBoolean = 6;
inline constexpr TFillType fillRandomText = 7;
inline constexpr TFillType fillParentField = 8;
inline constexpr TFillType fillSequentialInteger = 9;
inline constexpr TFillType fillValueFromTable = 10;
inline constexpr TFillType fillRandomRowID = 11;
inline constexpr TFillType fillRandomUniqueIdentifier = 12;
inline constexpr TFillType fillRandomGeometry = 13;
inline constexpr TFillType fillRandomGeography = 14;
inline constexpr TFillType fillRandomHierarchyID = 15;
inline constexpr TFillType fillRandomBit = 16;
inline constexpr TFillType fillRandomIPAddress = 17;
inline constexpr TFillType fillRandomMACAddress = 18;
inline constexpr TFillType fillRandomInterval = 19;
inline constexpr TFillType fillRandomMoney = 20;
inline constexpr TFillType fillValueFromView = 21;
inline constexpr TFillType fillValueFromQuery = 22;
inline constexpr TFillType fillFileFromDirectory = 23;
inline constexpr TFillType fillSequentialDate = 24;
inline constexpr TFillType fillFormula = 25;
inline constexpr TFillType fillSequentialNumber = 26;
inline constexpr TFillType fillSequentialMoney = 27;
inline constexpr TFillType fillValueFromFile = 28;

inline constexpr int FillTypeCount = 29;

// "[ None ]", "Random date", ... "Value from file", by index.
extern const char* const FillTypeNames[FillTypeCount];

// The name of a fill type; the empty text for an index outside 0 to 28.
std::string FillTypeName(TFillType fillType);
// The index of the name among the 29 names, ignoring case (the last that matches); 0 ("[ None ]")
// when none matches.
TFillType FillTypeIndex(const std::string& name);

// --- sets of fill types -------------------------------------------------------------------------

using TFillTypeSet = uint32_t;

constexpr TFillTypeSet FillTypeBit(TFillType fillType) {
    return fillType < FillTypeCount ? TFillTypeSet(1) << fillType : 0;
}
constexpr bool InFillTypes(TFillTypeSet set, TFillType fillType) {
    return (set & FillTypeBit(fillType)) != 0;
}

// The fill types a named generator may use: 1, 2, 3, 4, 5, 7, 9, 20, 24, 26, 27, 28.
inline constexpr TFillTypeSet NamedGeneratorFillTypes =
    FillTypeBit(fillRandomDate) | FillTypeBit(fillExpression) | FillTypeBit(fillRandomNumber) |
    FillTypeBit(fillRandomInteger) | FillTypeBit(fillValueFromList) | FillTypeBit(fillRandomText) |
    FillTypeBit(fillSequentialInteger) | FillTypeBit(fillRandomMoney) | FillTypeBit(fillSequentialDate) |
    FillTypeBit(fillSequentialNumber) | FillTypeBit(fillSequentialMoney) | FillTypeBit(fillValueFromFile);

// The fill types that read their values from a source prepared before the rows: 5, 8, 10, 21, 22,
// 23, 28.
inline constexpr TFillTypeSet ValueSourceFillTypes =
    FillTypeBit(fillValueFromList) | FillTypeBit(fillParentField) | FillTypeBit(fillValueFromTable) |
    FillTypeBit(fillValueFromView) | FillTypeBit(fillValueFromQuery) | FillTypeBit(fillFileFromDirectory) |
    FillTypeBit(fillValueFromFile);

// The fill types that need a database connection even when a run writes an SQL file: 8, 10, 21, 22.
inline constexpr TFillTypeSet DatabaseSourceFillTypes =
    FillTypeBit(fillParentField) | FillTypeBit(fillValueFromTable) | FillTypeBit(fillValueFromView) |
    FillTypeBit(fillValueFromQuery);

// The fill types of a set, ascending.
std::string FillTypeSetText(TFillTypeSet set);

// --- interval units -----------------------------------------------------------------------------

inline constexpr uint8_t iuYears = 0;
inline constexpr uint8_t iuMonths = 1;
inline constexpr uint8_t iuWeeks = 2;
inline constexpr uint8_t iuDays = 3;
inline constexpr uint8_t iuHours = 4;
inline constexpr uint8_t iuMinutes = 5;
inline constexpr uint8_t iuSeconds = 6;

inline constexpr int IntervalUnitCount = 7;

// "Year(s)", "Month(s)", "Week(s)", "Day(s)", "Hour(s)", "Minute(s)", "Second(s)".
extern const char* const IntervalUnitNames[IntervalUnitCount];

// The name of a unit; the empty text for an index outside 0 to 6.
std::string IntervalUnitName(uint8_t unit);
// The index of the name among the 7 unit names, ignoring case (the last that matches); 3 ("Day(s)")
// when none matches.
uint8_t IntervalUnitIndex(const std::string& name);

// --- the fill types of a column -----------------------------------------------------------------

// The fill types the column may use, from its data type's group, physical name and autonumber flag,
// the database id of its DBMS definition (several DBMS families have types of their own), whether
// the definition enables views, and whether the column is a foreign-key column. "[ None ]" is always
// among them. An exact-numeric type with digits after its point (a scale above 0, or a currency
// type) also takes "Random number" and "Sequential number", as an approximate-numeric one does.
// Oracle's RAW and MS Access's GUID also take "Random unique identifier".
TFillTypeSet GetAllowedFillTypes(const TVORAttribute* column);

// Whether the type is exact numeric with digits after its point: its scale is above 0, or it is
// the currency type (whose scale is fixed and not written).
bool IsExactNumericWithFraction(const TVORDataType* type);

// --- value files --------------------------------------------------------------------------------

// Clears the list; when the folder exists, adds the names (without folder) of its "*.txt" files,
// then of its "*.csv" files, each group in name order; the predefined expressions
// ("predefinedexpressions.txt") are no value file and are left out.
void ListValueFiles(const std::string& folder, TStringList& list);
// Clears the list; when the file exists and is not empty, splits its first line as CSV and adds
// "Field 1", "Field 2" and so on, one per value.
void ListValueFileFields(const std::string& fileName, TStringList& list);

// --- column references of formulas -------------------------------------------------------------

// The part before the first ":" (the whole text when there is none).
std::string TextBeforeColon(const std::string& text);
// The part after the first ":" (empty when there is none).
std::string TextAfterColon(const std::string& text);

} // namespace fw
