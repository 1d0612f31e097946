// The data types of one target DBMS, read from its ".typ" file: which type a name or synonym
// denotes, how a type of another DBMS maps onto one of these, which options a type takes, and the
// DDL text of a column's type built from the type's physical-type templates.
//
// A ".typ" file holds a header line, then one line per type of 16 fields separated by ";" (see
// TDefRec); blank lines are ignored.
//
// Physical-type templates (PhysName, PhysExtra, PhysAutoNumber): placeholders "%L", "%P", "%S",
// "%I", "%ITEMS", "%SUBTYPE", "%SEGMENTSIZE", "%CHARACTERSET", "%COLLATION", "%EXPRESSION",
// "%DTOPT", "%ARRAYOPTIONS", "%UNSIGNED", "%ZEROFILL" and "%ALLOWZEROLENGTH" (any case) take the
// column's values; "[...]" is an optional section, nestable, kept without its brackets when a
// placeholder of its own text has a value and dropped otherwise; "~[" and "~]" are literal brackets.
// Values are put in as they are: brackets or placeholder names inside a value are never expanded.
#pragma once

#include "platform/rtl/rtlStringList.h"

#include <cstdint>
#include <string>

namespace fw {

// The header line of a ".typ" file.
extern const char* const DatatypesFileHeader;

// One type definition, the fields of a ".typ" line in order.
struct TDefRec {
    std::string ListName;
    std::string PhysName;
    std::string PhysExtra;
    std::string PhysAutoNumber;
    std::string TypeGroup;
    int32_t DefLength = 0;
    int32_t DefPrecision = 0;
    bool IsDefaultDataType = false;
    bool EnableAutoNumber = false;
    bool IsAutoNumber = false;
    std::string FKPhysName;
    int32_t MaxLength = 0;
    std::string Synonyms;
    int32_t DefinitionID = 0;
    bool ViewInDomainOnly = false;
    bool CreateAsType = false;
};

// The values of a column that a physical-type template takes.
struct TPhysicalTypeValues {
    std::string Length;
    int Precision = 0;
    int Seed = 0;
    int Increment = 0;
    bool Unsigned = false;
    bool ZeroFill = false;
    bool AllowZeroLength = false;
    std::string Items;
    std::string Expression;
    std::string CharacterSet;
    std::string Collation;
    std::string SubType;
    std::string SegmentSize;
    std::string DTOptions;
    std::string ArrayOptions;
};

// Capability bits of a type: which placeholders its templates hold.
inline constexpr uint32_t dtcLength = 0x1;
inline constexpr uint32_t dtcPrecision = 0x2;
inline constexpr uint32_t dtcZeroFill = 0x4;
inline constexpr uint32_t dtcUnsigned = 0x8;
inline constexpr uint32_t dtcSeed = 0x10;
inline constexpr uint32_t dtcIncrement = 0x20;
inline constexpr uint32_t dtcItems = 0x40;
inline constexpr uint32_t dtcAutoNumber = 0x80;
inline constexpr uint32_t dtcAllowZeroLength = 0x400;
inline constexpr uint32_t dtcExpression = 0x800;
inline constexpr uint32_t dtcCharacterSet = 0x1000;
inline constexpr uint32_t dtcSubType = 0x2000;
inline constexpr uint32_t dtcSegmentSize = 0x4000;
inline constexpr uint32_t dtcDTOptions = 0x8000;
inline constexpr uint32_t dtcArrayOptions = 0x10000;
inline constexpr uint32_t dtcCollation = 0x20000;

// Each item is the text line of one type, in file order.
class TSLDatatypes : public TStringList {
public:
    TSLDatatypes();

    // Loads the type lines of the file (the header and blank lines dropped) and rebuilds the
    // indexes. A missing file raises "Cannot open file \"%s\"".
    void LoadFromFile(const std::string& fileName);
    // Writes the header and every type line re-formatted, with an empty line before each run of
    // lines of the same type group.
    void SaveToFile(const std::string& fileName) const;
    // Rebuilds the list-name index, the name-and-synonym list and the capability union from the
    // lines (LoadFromFile does it; call it after changing the lines otherwise).
    void RebuildIndexes();

    static TDefRec ParseDefinition(const std::string& line);
    static std::string FormatDefinition(const TDefRec& def);

    // Raises "List index out of bounds (<index>)." for an index outside the list.
    TDefRec GetDefinition(int index) const;
    int IndexOfListName(const std::string& name) const;
    int IndexOfNameOrSynonym(const std::string& name) const;
    int IndexOfDefinitionID(int definitionID) const;
    std::string FindListNameBySynonym(const std::string& name) const;
    // Raise "Data type with list name \"%s\" not found." when no type matches.
    TDefRec GetDefinitionByName(const std::string& listName) const;
    TDefRec GetDefinitionByNameOrSynonym(const std::string& name) const;
    // The first type flagged as the default; false (and an empty record) when none is flagged.
    bool GetDefaultDefinition(TDefRec& def) const;
    std::string GetAutoNumberTypeName() const;
    void GetListNames(TStringList& list) const;

    bool IsNumericType(const std::string& name) const;
    bool IsCreateAsType(const std::string& name) const;
    // True when the length placeholder of PhysName stands outside every optional section.
    bool LengthRequired(const std::string& name) const;
    bool PrecisionRequired(const std::string& name, const std::string& lengthText) const;
    uint32_t GetCapabilities(const std::string& name) const;

    // Maps a type of another DBMS onto one of this list: by DefinitionID, list name, synonym, type
    // family, else the default type with a message.
    void ResolveDataType(int definitionID, const std::string& foreignName, TDefRec& def,
                         std::string& message) const;

    std::string GetPhysicalText(const std::string& listName, bool autoNumber,
                                const TPhysicalTypeValues& values) const;
    std::string GetPhysicalName(const std::string& listName, const TPhysicalTypeValues& values) const;
    std::string GetAutoNumberText(const std::string& listName, bool autoNumber,
                                  const TPhysicalTypeValues& values) const;

    // The union of the capability bits of all types.
    uint32_t CapabilityUnion = 0;
    // The list names in line order (case-insensitive).
    TStringList ListNames;
    // Each type's list name followed by its synonyms.
    TStringList NamesAndSynonyms;
};

// --- conversion rules ----------------------------------------------------------------------------
//
// A DBMS may have two rule files in the definitions folder, named after its id: "<id>.dcr" (how the
// data types of other DBMSs convert into its own) and "<id>.fcr" (how function names inside default
// values and code convert). Both are text files of ";"-separated fields, one rule a line; a first
// line that begins with "Source" is a header; blank lines are ignored. Every rule begins with the id
// of the DBMS it converts from, and a rule list holds only the rules of one such source.

// The extensions of the two rule files.
extern const char* const DataTypeConversionRulesExt;
extern const char* const FunctionConversionRulesExt;

// One line of a ".dcr" file, each field trimmed.
struct TDataTypeConversionRule {
    std::string SourceDBID;
    std::string SourceDataType;
    std::string LengthRangeFrom;
    std::string LengthRangeFromText; // the From field as written (untrimmed)
    std::string LengthRangeTo;
    std::string DestinationDataType;
    std::string LengthConversion;
    std::string PrecisionConversion;
    // The bounds as integers: 0 when empty, the leading digits of a bound that is no integer (0
    // when it has none), -1 when the line has no such field.
    int32_t RangeFrom = -1;
    int32_t RangeTo = -1;
};

// The rules of a ".dcr" file for one source DBMS; each item is a rule line. The rules of one source
// type are ordered by their lower length bound, and the first rule whose range fits a length wins.
class TSLDataTypeConversionRules : public TStringList {
public:
    // Loads the rule lines of the file whose source is the DBMS id (ignoring case), then SortRules.
    // A missing file raises "Cannot open file \"%s\"".
    void LoadRules(const std::string& fileName, const std::string& sourceDBID);
    // Loads the rules of the ".dcr" file of dbid in the definitions folder for the source id; false
    // (and no rules) when dbid names no such file.
    bool LoadDefinitionRules(const std::string& dbid, const std::string& sourceDBID);
    // Orders the lines by source type (ignoring case), then by lower bound (bounds that are no
    // integer after the numbers, empty bounds last); lines that compare equal keep their order.
    void SortRules();
    // The index of the first line at or after start whose source type is the name (ignoring case);
    // -1 when none.
    int FindRule(const std::string& typeName, int start) const;
    // A bad index raises "List index out of bounds (<index>)".
    TDataTypeConversionRule GetRule(int index) const;
    // Converts a type with its length text and precision by the first rule of the type that
    // matches the length. Without a matching rule the result is false and the outputs hold the
    // inputs.
    bool ConvertDataType(const std::string& sourceType, const std::string& length, int precision,
                         std::string& newType, std::string& newLength, int& newPrecision) const;
    // The length after a conversion: "" keeps it, a text without "+" and "-" replaces it, "+n" /
    // "-n" add or subtract n, "+PREC" / "-PREC" the precision; anything else (or a length that is
    // no integer) gives the conversion text itself.
    static std::string ConvertLength(const std::string& length, const std::string& conversion, int precision);
    // The precision after a conversion: "" keeps it, "+n" / "-n" add or subtract n, an integer
    // replaces it, anything else keeps it.
    static int ConvertPrecision(int precision, const std::string& conversion);
};

// One line of a ".fcr" file, each field trimmed.
struct TFunctionConversionRule {
    std::string SourceDBID;
    std::string SourceFunction;
    std::string DestinationFunction;
};

// The rules of a ".fcr" file for one source DBMS, in file order; each item is a rule line.
// Function names are compared without blanks, without one trailing "()" or "[]" and ignoring case.
// A rule applies to a text that is its function name, or that begins with its function name
// followed by a character that cannot continue a name (an argument list, an operator, a blank):
// a rule for DATE rewrites "date()" and "date + 1" but never "datediff(a, b)".
class TSLFunctionConversionRules : public TStringList {
public:
    // Loads the rule lines of the file whose source is the DBMS id (ignoring case), in file order.
    // A missing file raises "Cannot open file \"%s\"".
    void LoadRules(const std::string& fileName, const std::string& sourceDBID);
    // Loads the rules of the ".fcr" file of dbid in the definitions folder for the source id; false
    // (and no rules) when dbid names no such file.
    bool LoadDefinitionRules(const std::string& dbid, const std::string& sourceDBID);
    // A bad index raises "List index out of bounds (<index>)".
    TFunctionConversionRule GetRule(int index) const;
    // From start on: the first rule whose function name is the text's, else the last rule whose
    // function name begins the text; -1 when none. Rules without a function name never apply.
    int FindRule(const std::string& functionText, int start) const;
    // Rewrites the text by the rule that applies: the destination name takes the place of the
    // source name and the rest of the text (an argument list) follows it; a destination written
    // with "()" or "[]" keeps that pair when the text has no arguments; an empty destination drops
    // the text. False (converted text = the text) when no rule applies.
    bool ConvertFunction(const std::string& functionText, std::string& converted) const;
};

// The family of a type name (integer, string, binary, boolean, date and time, autonumber,
// numeric): appends its members to list and answers true; false when no family holds the name.
bool GetTypeFamily(const std::string& name, TStringList& list);

// The template expanded with the values; with optional set the result is empty when no placeholder
// of the template's own text (outside its inner sections) has a value.
std::string ExpandPhysicalType(const std::string& templ, const TPhysicalTypeValues& values,
                               bool optional = false);
// Every placeholder of the text replaced by its value (no section handling); with optional set the
// result is empty when no placeholder present has a value.
std::string ReplaceTypePlaceholders(const std::string& text, const TPhysicalTypeValues& values,
                                    bool optional);
// The inner text of the first complete top-level optional section, or the whole text when there is
// none; start and length, when given, receive the 1-based position and the length of the section
// with its brackets (0 and 0 when there is none).
std::string FindOptionalSection(const std::string& text, int* start = nullptr, int* length = nullptr);
// "~[" made "[" and "~]" made "]".
std::string UnescapeBrackets(const std::string& text);

} // namespace fw
