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
