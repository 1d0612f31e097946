// The settings of value generators.
//
// TFWGeneratorSettings is one generator: its fill type and every parameter that any fill type needs
// (ranges, seeds, increments, the pick list, sources, expression, formula, file folder, value file).
// TFWAttributeGenerator is the generator of one column of a project; it adds the NULL fill factor,
// uniqueness, value repetition and the link to a named generator. TFWNamedGenerator is a reusable
// generator kept in a ".gen" file of its own, with rules that say to which columns it applies and how
// well it fits a column by the column's name.
//
// All three are named objects: the windows read and edit them only through the property access by
// name, and they read and write their XML content. Element formats:
//   generator   the named-object elements, then FILLTYPE (the fill type's name), DPEXPRESSION,
//               FORMULA, PICKLISTITEMS, FWRANDOMFILE, EXTERNALFILE, EXTERNALFILEFIELD, DBTABLE,
//               DBTABLECOLUMN, DBVIEW, DBVIEWCOLUMN, DBQUERY, DBQUERYCOLUMN, INTRANGETO, INTRANGEFROM,
//               FLOATRANGETO, FLOATRANGEFROM, FLOATSEED, FLOATINCREMENTBY, DATERANGETO,
//               DATERANGEFROM, INTSEED, INTINCREMENTBY, PARENTCOLUMN, DATETIMESEQUENCESEED,
//               DATETIMESEQUENCEINTERVALTYPE (the unit's index), DATETIMESEQUENCEINTERVAL,
//               LISTSELECTMODE; floats with "." as decimal mark.
//   column      the generator's elements, then NULLFILLFACTOR, SINGLEUNIQUE, SINGLEUNIQUECONSTRAINT,
//               USESAMEVALUEFROM, USESAMEVALUETO, QUALIFIEDENTITYNAME, ATTRIBUTENAME,
//               NAMEDGENERATORNAME, UNIQUEVALUESONLY; booleans "1"/"0".
//   named       the generator's elements, then CATEGORY, GENERATORDESC, COUNTRY, DTMINLENGTH,
//               DTMAXLENGTH, then DATATYPES and FIELDMATCHES, one escaped line after another.
// An element that is absent on load takes the value of the field tables below (not the values of a
// new column's default generator).
//
// The ".gen" file of a named generator: the element NAMEDGENERATOR followed by CR LF, written through a
// temporary file and a rename. Its file name is the generator's name made safe for the file system
// (NamedGeneratorFileName); on load the generator takes the name of its file, whatever its NAME
// element says.
#pragma once

#include "core/model/zNamedObject.h"
#include "generator/project/zFillColumns.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace fw {

class TVORAttribute;

// "Random" and "Sequential": how a value is picked from a list, a file or a source.
extern const char* const ListSelectModeRandom;
extern const char* const ListSelectModeSequential;
// "Synchronized selection": a "Value from table" or "Value from view" column takes its value from
// the row that the other columns of its table on the same source stand on.
extern const char* const ListSelectModeSynchronized;
// " (missing)": follows the name of a named generator that the library lacks, where a column shows it.
extern const char* const MissingNamedGeneratorMark;

class TFWGeneratorSettings : public TVORNamedObject {
public:
    // Every field zero or empty.
    explicit TFWGeneratorSettings(TObject* owner);

    //                                     element                         absent on load
    TFillType FillType = fillNone;            // FILLTYPE (name)                0
    std::string PickListItems;                // PICKLISTITEMS, one per line     empty
    std::string Expression;                   // DPEXPRESSION                   empty
    std::string Formula;                      // FORMULA                        empty
    std::string ParentColumn;                 // PARENTCOLUMN                   empty
    std::string DBTable;                      // DBTABLE                        empty
    std::string DBTableColumn;                // DBTABLECOLUMN                  empty
    std::string DBView;                       // DBVIEW                         empty
    std::string DBViewColumn;                 // DBVIEWCOLUMN                   empty
    std::string DBQuery;                      // DBQUERY                        empty
    std::string DBQueryColumn;                // DBQUERYCOLUMN                  empty
    std::string RandomFileFolder;             // FWRANDOMFILE                   empty
    std::string ExternalFile;                 // EXTERNALFILE                   empty
    std::string ExternalFileField;            // EXTERNALFILEFIELD              empty
    int32_t IntRangeTo = 0;                   // INTRANGETO                     100
    int32_t IntRangeFrom = 0;                 // INTRANGEFROM                   1
    double FloatRangeTo = 0;                  // FLOATRANGETO                   100
    double FloatRangeFrom = 0;                // FLOATRANGEFROM                 1
    std::string DateRangeTo;                  // DATERANGETO, "yyyy-mm-dd"      empty
    std::string DateRangeFrom;                // DATERANGEFROM                  empty
    std::string DateTimeSequenceSeed;         // DATETIMESEQUENCESEED           empty
    int32_t DateTimeSequenceInterval = 0;     // DATETIMESEQUENCEINTERVAL       1
    uint8_t DateTimeSequenceIntervalType = 0; // DATETIMESEQUENCEINTERVALTYPE 3 (days)
    int32_t IntSeed = 0;                      // INTSEED                        1
    int32_t IntIncrementBy = 0;               // INTINCREMENTBY                 1
    double FloatSeed = 0;                     // FLOATSEED                      1
    double FloatIncrementBy = 0;              // FLOATINCREMENTBY               1
    std::string ListSelectMode;               // LISTSELECTMODE                 "Random"
    // The FILLTYPE text of a loaded file that names no fill type (FillType is then 0): a save writes
    // it back as it was read, and validation reports it, while FillType stays 0; setting a fill type
    // through "FillType" or the project clears it.
    std::string UnknownFillTypeName;

    // The fill type takes its values from a source prepared before the rows (5, 8, 10, 21, 22, 23,
    // 28).
    bool UsesValueSource() const;

    // Properties: "FillType" (the fill type's name; set through FillTypeIndex), "PickListItems",
    // "Expression", "Formula", "ParentColumn", "DBTable", "DBTableColumn", "DBView", "DBViewColumn",
    // "DBQuery", "DBQueryColumn", "FWRandomFile", "ExternalFile", "ExternalFileField", "IntRangeTo",
    // "IntRangeFrom", "FloatRangeTo", "FloatRangeFrom", "DateRangeTo", "DateRangeFrom",
    // "DateTimeSequenceSeed", "DateTimeSequenceInterval", "DateTimeSequenceIntervalType" (the unit's
    // name; set through IntervalUnitIndex), "intseed", "intincrementby", "FloatSeed",
    // "FloatIncrementBy", "ListSelectMode" (an empty value reads as "Random"). Integers are set from
    // decimal text (the conversion error for a text that is no integer); floats through
    // SafeTextToFloat (the last "." or "," is the decimal mark, 0 for no number).
    std::string GetPropertyValue(const std::string& name) override;
    void SetPropertyValue(const std::string& name, const std::string& value) override;
    // A parameter that the fill type does not use is hidden (2); everything else is editable.
    uint8_t GetPropertyAccess(const std::string& name) override;
    // The named-object fields, then, from a generator, every generator field.
    void AssignFrom(TObject* source, bool copyLinks = false) override;
    std::string SaveContent() const override;
    // An integer that is no integer and a float that is no number (with "." or ",") end the load
    // with the conversion error; a fill-type name that matches none loads as 0 and is kept in
    // UnknownFillTypeName.
    bool LoadContent(const std::string& text) override;
};

class TFWAttributeGenerator;

// (the generator, the fill method's text): the project applies a fill method chosen by name.
using TFWSetFillMethodEvent = std::function<void(TFWAttributeGenerator* sender, const std::string& text)>;

class TFWAttributeGenerator : public TFWGeneratorSettings {
public:
    explicit TFWAttributeGenerator(TObject* owner);

    //                                     element                         absent on load
    int32_t UseSameValueFrom = 0;  // USESAMEVALUEFROM               1
    int32_t UseSameValueTo = 0;    // USESAMEVALUETO                 1
    bool UniqueValuesOnly = false; // UNIQUEVALUESONLY               false
    // The column alone forms a unique constraint or index (set by the project).
    bool SingleUnique = false;          // SINGLEUNIQUE                   false
    std::string SingleUniqueConstraint; // SINGLEUNIQUECONSTRAINT         empty
    int32_t NullFillFactor = 0;         // NULLFILLFACTOR, percent        50
    // The column's table (non-quoted qualified name) and the column's name.
    std::string QualifiedEntityName; // QUALIFIEDENTITYNAME            empty
    std::string AttributeName;       // ATTRIBUTENAME                  empty
    // The named generator the column follows; empty for none.
    std::string NamedGeneratorName; // NAMEDGENERATORNAME             empty
    // That generator's category (set by the project, not stored).
    std::string NamedGeneratorCategory;
    // The library lacks the named generator the column follows (set by the project, not stored):
    // the column keeps the name and the settings it copied last, and shows the name as missing.
    bool NamedGeneratorMissing = false;
    // The column the generator belongs to; not owned, linked by the project.
    TVORAttribute* Column = nullptr;
    TFWSetFillMethodEvent OnSetFillMethod;

    // SingleUnique or UniqueValuesOnly.
    bool IsUniqueRequired() const;
    bool HasNamedGenerator() const { return !NamedGeneratorName.empty(); }
    // The notes the editors show for the column: autonumber, default value, unique constraints.
    std::string GetNotes() const;

    // Adds "FillMethodEx", "FillMethod", "BasedOn", "UseSameValueFrom", "UseSameValueTo",
    // "NullFillFactor", "NamedGeneratorName", "UniqueValuesOnly", and the column's "ObjectName",
    // "GetDisplayDataType", "NotNull", "PK" and "fwNotes". Setting "FillMethod" hands the text to
    // OnSetFillMethod; "FillMethodEx" sets "FillMethod" to the part after the first " - ".
    // A missing named generator reads "<category> - <name> (missing)" in "FillMethodEx" (without
    // a category, the name and the mark); setting that text again changes nothing.
    std::string GetPropertyValue(const std::string& name) override;
    void SetPropertyValue(const std::string& name, const std::string& value) override;
    // With a named generator linked every property that is not hidden is read only, except
    // "FillMethodEx" and the column's own settings (run lengths, NULL fill factor, uniqueness).
    uint8_t GetPropertyAccess(const std::string& name) override;
    std::string SaveContent() const override;
    bool LoadContent(const std::string& text) override;
};

// A new column generator without owner: the column's named-object fields, then the defaults of a new
// column (fill type 0, integer range 1 to 65000, float range 1 to 214748, dates from "2000-01-01" to
// today, date sequence from "2000-01-01 00:00:01" by 1 day, seeds and increments 1, "Random", the
// program's "blobs/" folder, run lengths 1 to 1); every other field zero or empty.
std::unique_ptr<TFWAttributeGenerator> CreateDefaultAttributeGenerator(TVORAttribute* column);

// The values that every new column's generator starts with, whatever its column: integer seed,
// increment and range start 1, float seed, increment and range start 1, dates from "2000-01-01" to
// today, a date sequence from "2000-01-01 00:00:01" by 1 day, and "Random" picks.
void SetNewGeneratorDefaults(TFWGeneratorSettings& generator);

class TFWNamedGenerator : public TFWGeneratorSettings {
public:
    explicit TFWNamedGenerator(TObject* owner);

    TStringList DataTypes;     // DATATYPES: one data-type name per line
    TStringList FieldMatches;  // FIELDMATCHES: one rule per line, "pattern(weight)"
    std::string Category;      // CATEGORY
    std::string GeneratorDesc; // GENERATORDESC
    std::string Country;       // COUNTRY
    int32_t DTMinLength = 0;   // DTMINLENGTH, 0 for none
    int32_t DTMaxLength = 0;   // DTMAXLENGTH, 0 for none

    // The generator's fill type is allowed for the column, the column's length lies within the
    // generator's bounds (columns of exact numeric types never qualify when a bound is set) and,
    // when DataTypes has lines, one of them occurs in the column's type text.
    bool IsApplicable(const TVORAttribute* column) const;
    // The highest weight of a rule that matches the column's name (and table, for a rule with a table
    // prefix); 0 when the generator does not apply or no rule matches.
    int MatchScore(const TVORAttribute* column) const;

    // The whole text of the generator's ".gen" file.
    std::string GetFileText() const;
    // Writes the ".gen" file into the folder (NamedGeneratorFileName) through a temporary file and a
    // rename; returns its path. Raises when the file cannot be written.
    std::string SaveToFolder(const std::string& folder) const;
    // Reads a ".gen" file; the generator takes the file's name without folder and extension. Raises
    // when the file cannot be read, is in an encoding it cannot read (DocumentTextOfBytes), is no
    // well-formed document (DocumentFault) or holds a value that does not convert. The file is read
    // in the form the system writes its own (the readable text of DocumentFault).
    void LoadFromFile(const std::string& fileName);

    // Adds "DataTypes" and "FieldMatches" (the lines joined with CR LF), "Category",
    // "GeneratorDesc", "Country", "DTMinLength" and "DTMaxLength" (0 for a text that is no integer).
    std::string GetPropertyValue(const std::string& name) override;
    void SetPropertyValue(const std::string& name, const std::string& value) override;
    // A name that NamedGeneratorNameRefusal refuses raises with its message ("ObjectName").
    void CheckPropertyValue(const std::string& name, const std::string& value) override;
    // The generator's copy, then, from a named generator, its own fields.
    void AssignFrom(TObject* source, bool copyLinks = false) override;
    std::string SaveContent() const override;
    // Reads the content; a text whose top level is the whole NAMEDGENERATOR element (a ".gen" file's
    // text) is read from inside it.
    bool LoadContent(const std::string& text) override;
};

// One field-match rule of a named generator, "[table.]pattern(weight)".
struct TFWFieldMatchRule {
    std::string Table;   // the table prefix before the first "."; empty without one
    std::string Pattern; // the rest of the text before the first "(", trimmed, with its marker
    int Weight = 0;      // the whole number between the first "(" and the next ")"
};

// Reads one line of FieldMatches. False for a line that is no rule, which never scores: no "(" with
// a ")" after it, a weight that is no whole number above 0, or an empty pattern.
bool ParseFieldMatchRule(const std::string& line, TFWFieldMatchRule& rule);

// The path of a named generator's file: the folder, the name with "/", "\", NUL and leading dots
// replaced (SafeFileName), and ".gen".
std::string NamedGeneratorFileName(const std::string& folder, const std::string& name);

// A generator read from a ".gen" file (see TFWNamedGenerator::LoadFromFile); raises when the file
// cannot be read.
std::unique_ptr<TFWNamedGenerator> LoadNamedGeneratorFile(const std::string& fileName);

// Writes every named generator of the list to its file in the folder, then deletes every other ".gen"
// file of the folder, so that the folder holds exactly one file per generator. All files are written
// in full before the first one is replaced: when one cannot be written, the call raises and every
// ".gen" file of the folder stays as it was. An empty folder name raises "No data directory is set.".
void SaveNamedGeneratorFiles(const std::string& folder, const TVORNamedObjectsList& generators);

// Appends every named generator of the list that applies to the column, in list order.
void CollectApplicableNamedGenerators(const TVORAttribute* column, const TVORNamedObjectsList& generators,
                                      TVORNamedObjectsList& applicable);
// The named generator of the list that scores highest for the column (MatchScore above 0; of equal
// scores the first in list order); nil when none scores. Links nothing, and looks at foreign keys
// like at any column.
TFWNamedGenerator* FindBestNamedGenerator(const TVORAttribute* column, const TVORNamedObjectsList& generators);
// Links the column generator to the named generator: it takes the named generator's name (as
// NamedGeneratorName), its category and a copy of its settings.
void LinkNamedGenerator(TFWAttributeGenerator& generator, TFWNamedGenerator& named);
// Links the column's generator (the column's Data) to FindBestNamedGenerator's winner. Foreign-key
// columns are never linked. True when the column was linked.
bool AssignBestNamedGenerator(TVORAttribute* column, const TVORNamedObjectsList& generators);

// --- checks of the named-generator editor and of making a named generator ---------------------------

// Why the text cannot name a named generator, or empty when it can: a name reaches the file name of
// the generator's ".gen" file, which gives the generator its name back when the library is read, so
// a name with "/", "\", "..", a control character or a leading "." is refused.
std::string NamedGeneratorNameRefusal(const std::string& name);

// The first reason for which the named-generator editor refuses its list on OK, or empty when it
// accepts the list: first two generators whose names differ only in letter case ("Duplicate names
// for generators not allowed."), then for each generator in list order a blank name, a name that
// NamedGeneratorNameRefusal refuses, fill type 0, a blank category, a negative minimum or maximum
// length, a maximum below the minimum (both above 0), a "(" in the data-type lines, and a non-blank
// field-match line that ParseFieldMatchRule does not read. When failing is given it receives the
// generator concerned (for duplicate names the later of the two), nil when the list is accepted; the
// editor selects it before it shows the message.
std::string CheckNamedGeneratorLibrary(const TVORNamedObjectsList& generators,
                                       TFWNamedGenerator** failing = nullptr);

// Why a named generator cannot be made from the selected object, or empty when it can; selected is
// the main window's selected row: a column generator or a column (whose Data is its generator), nil
// or anything else when no column is selected. The checks, in this order: no column selected, the
// generator already follows a named generator, its fill type is not one of NamedGeneratorFillTypes,
// the column is a foreign key. The caller raises the text.
std::string MakeNamedGeneratorRefusal(const TVORNamedObject* selected);

} // namespace fw
