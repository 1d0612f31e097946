/*
 * Holds the rules by which one column is filled with generated data, and turns them into property
 * texts, XML elements and back. A column's own generator adds null share, repetition and
 * uniqueness to the common settings; a library generator adds the data types, lengths and weighted
 * field name rules that decide which columns it suits. Scoring a column against the library picks
 * the best generator, and linking copies its settings into the column's generator, which keeps the
 * name as the reference. The library lives as one ".gen" file per generator, the file name being
 * the generator's name, so name checks and file handling depend on each other. A new setting has
 * to be added to the property getter and setter, AssignFrom, SaveContent and LoadContent alike, or
 * it is lost on one of these paths.
 */
#include "generator/project/zFWGeneratorSettings.h"

#include "core/definitions/zERDTypes.h"
#include "core/model/zAttribute.h"
#include "core/model/zDatatype.h"
#include "core/model/zEntity.h"
#include "core/text/zMiscUtils.h"
#include "core/text/zStringUtils.h"
#include "core/text/zXMLUtils.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

namespace fw {

// These texts are what ListSelectMode holds and what SaveContent writes, so they are part of the
// file format as well as captions. Changing one would leave the value in existing files matching
// none of the constants.
const char* const ListSelectModeRandom = "Random";
const char* const ListSelectModeSequential = "Sequential";
const char* const ListSelectModeSynchronized = "Synchronized selection";
// Appended to the FillMethodEx text of a generator whose named generator is missing. It is for
// display only: the setter recognises the whole text again and drops it, so the mark never becomes
// part of a name.
const char* const MissingNamedGeneratorMark = " (missing)";

namespace {

const char* const kCrLf = "\r\n";

// --- property access of the generator parameters ---

struct ParameterAccess {
    // Compared ignoring case; a property not listed in the table falls through to the inherited
    // access.
    const char* Name;
    // One bit per fill type, as built by Shown. The property is editable while the current fill
    // type's bit is in the set and hidden otherwise.
    TFillTypeSet ShownFor;
};

// Folds the list into a bit set at compile time, so a membership test needs no search.
// Shown({fillRandomNumber, fillRandomMoney}) has exactly those two bits set, and an empty list
// would hide the property for every fill type.
constexpr TFillTypeSet Shown(std::initializer_list<TFillType> fillTypes) {
    TFillTypeSet set = 0;
    for (TFillType f : fillTypes)
        set |= FillTypeBit(f);
    return set;
}

// Decides which parameters a user sees for each fill type. The first entry with the name wins, so
// a property used by several fill types needs one entry naming them all, as ListSelectMode has,
// and not a second row.
const ParameterAccess kParameterAccess[] = {
    {"IntRangeFrom", Shown({fillRandomInteger})},
    {"IntRangeTo", Shown({fillRandomInteger})},
    {"FloatRangeFrom", Shown({fillRandomNumber, fillRandomMoney})},
    {"FloatRangeTo", Shown({fillRandomNumber, fillRandomMoney})},
    {"FloatSeed", Shown({fillSequentialNumber, fillSequentialMoney})},
    {"FloatIncrementBy", Shown({fillSequentialNumber, fillSequentialMoney})},
    {"DateRangeFrom", Shown({fillRandomDate})},
    {"DateRangeTo", Shown({fillRandomDate})},
    {"DateTimeSequenceSeed", Shown({fillSequentialDate})},
    {"DateTimeSequenceIntervalType", Shown({fillSequentialDate})},
    {"DateTimeSequenceInterval", Shown({fillSequentialDate})},
    {"Expression", Shown({fillExpression})},
    {"Formula", Shown({fillFormula})},
    {"PickList", Shown({fillValueFromList})},
    {"PickListItems", Shown({fillValueFromList})},
    {"FWRandomFile", Shown({fillFileFromDirectory})},
    {"ExternalFile", Shown({fillValueFromFile})},
    {"ExternalFileField", Shown({fillValueFromFile})},
    {"DBTable", Shown({fillValueFromTable})},
    {"DBTableColumn", Shown({fillValueFromTable})},
    {"DBView", Shown({fillValueFromView})},
    {"DBViewColumn", Shown({fillValueFromView})},
    {"DBQuery", Shown({fillValueFromQuery})},
    {"DBQueryColumn", Shown({fillValueFromQuery})},
    {"IntSeed", Shown({fillSequentialInteger})},
    {"IntIncrementBy", Shown({fillSequentialInteger})},
    {"ParentColumn", Shown({fillParentField})},
    {"ListSelectMode", Shown({fillValueFromList, fillParentField, fillValueFromTable, fillValueFromView,
                              fillValueFromQuery, fillValueFromFile})},
};

// --- reading elements ---

int32_t ReadInt(const std::string& tag, const std::string& text, const char* def) {
    // The default is passed as text so that it takes the same conversion as a value from the file.
    // Unlike the StrToIntDef used for the length bounds of named generators, no fallback is given
    // here for text that is no number.
    return StrToInt(ReadOwnElement(tag, text, def));
}

// Takes either decimal sign, so files remain readable whichever one they were written with, while
// SaveContent writes floats through FloatToDotStr.
double ReadFloat(const std::string& tag, const std::string& text, const char* def) {
    return StrToFloatDotOrComma(ReadOwnElement(tag, text, def));
}

bool ReadBool(const std::string& tag, const std::string& text) {
    // Both "1", which BoolToDigit writes, and "YES" in any case count as true. Everything else is
    // false, including a missing element and a text such as "true".
    const std::string value = ReadOwnElement(tag, text, "0");
    return value == "1" || SameText(value, "YES");
}

std::string ListText(const TStringList& list) {
    // The list as one text for the property window; the setters split it into lines again with
    // SetText.
    return JoinStrings(list, kCrLf);
}

// The element of a list, each line followed by CR LF. The lines are escaped like any value, so that
// a line holding a tag cannot cut the element short; lines written unescaped by older files read the
// same unless they hold an entity.
std::string WriteLinesElement(const std::string& tag, const TStringList& lines) {
    // Each line is escaped by itself before the line breaks are added, and the finished text is
    // then wrapped as it is. An empty list gives an element without lines.
    std::string inner;
    for (int i = 0; i < lines.Count(); ++i)
        inner += EncodeXMLText(lines[i]) + kCrLf;
    return WrapElement(tag, inner);
}

// The lines of a list element's text. Empty lines at either end are line breaks around the element's
// text, which the element does not keep, so they are no lines of the list.
void ReadLinesElement(const std::string& tag, const std::string& text, TStringList& lines) {
    // The line break after the last written line is removed by the loops below. Both test Count
    // first, so a text of nothing but line breaks ends as an empty list, while empty lines between
    // two filled ones are kept.
    lines.SetText(ReadOwnElement(tag, text, ""));
    while (lines.Count() > 0 && lines[lines.Count() - 1].empty())
        lines.Delete(lines.Count() - 1);
    while (lines.Count() > 0 && lines[0].empty())
        lines.Delete(0);
}

} // namespace

// --- generator settings -------------------------------------------------------------------------

TFWGeneratorSettings::TFWGeneratorSettings(TObject* owner) : TVORNamedObject(owner) {}

bool TFWGeneratorSettings::UsesValueSource() const {
    // Depends on the fill type alone, not on whether a table, view, query or file has been entered
    // yet.
    return InFillTypes(ValueSourceFillTypes, FillType);
}

// Gives every setting as text under its property name, which is neither always the field's name
// nor the element's: "FWRandomFile" is the field RandomFileFolder, and "Expression" is saved as
// DPEXPRESSION. Names are compared ignoring case, and a name unknown here goes to the base class.
std::string TFWGeneratorSettings::GetPropertyValue(const std::string& name) {
    if (SameText(name, "FillType")) return FillTypeName(FillType);
    if (SameText(name, "PickListItems")) return PickListItems;
    if (SameText(name, "Expression")) return Expression;
    if (SameText(name, "Formula")) return Formula;
    if (SameText(name, "ParentColumn")) return ParentColumn;
    if (SameText(name, "DBTable")) return DBTable;
    if (SameText(name, "DBTableColumn")) return DBTableColumn;
    if (SameText(name, "DBView")) return DBView;
    if (SameText(name, "DBViewColumn")) return DBViewColumn;
    if (SameText(name, "DBQuery")) return DBQuery;
    if (SameText(name, "DBQueryColumn")) return DBQueryColumn;
    if (SameText(name, "FWRandomFile")) return RandomFileFolder;
    if (SameText(name, "ExternalFile")) return ExternalFile;
    if (SameText(name, "ExternalFileField")) return ExternalFileField;
    if (SameText(name, "IntRangeTo")) return IntToStr(IntRangeTo);
    if (SameText(name, "IntRangeFrom")) return IntToStr(IntRangeFrom);
    if (SameText(name, "FloatRangeTo")) return FloatToStr(FloatRangeTo);
    if (SameText(name, "FloatRangeFrom")) return FloatToStr(FloatRangeFrom);
    if (SameText(name, "DateRangeTo")) return DateRangeTo;
    if (SameText(name, "DateRangeFrom")) return DateRangeFrom;
    if (SameText(name, "DateTimeSequenceSeed")) return DateTimeSequenceSeed;
    if (SameText(name, "DateTimeSequenceInterval")) return IntToStr(DateTimeSequenceInterval);
    // The interval unit is shown by name but saved as its number, so the property text and the
    // file text of this setting are not interchangeable.
    if (SameText(name, "DateTimeSequenceIntervalType")) return IntervalUnitName(DateTimeSequenceIntervalType);
    if (SameText(name, "IntSeed")) return IntToStr(IntSeed);
    if (SameText(name, "IntIncrementBy")) return IntToStr(IntIncrementBy);
    if (SameText(name, "FloatSeed")) return FloatToStr(FloatSeed);
    if (SameText(name, "FloatIncrementBy")) return FloatToStr(FloatIncrementBy);
    // An empty mode is shown as random selection without changing the field, so SaveContent still
    // writes it empty.
    if (SameText(name, "ListSelectMode"))
        return ListSelectMode.empty() ? ListSelectModeRandom : ListSelectMode;
    return TVORNamedObject::GetPropertyValue(name);
}

// The counterpart of GetPropertyValue, taking the same names. Each bound of a range is stored by
// itself, without comparing it with the other, so the order in which two bounds are set does not
// matter.
void TFWGeneratorSettings::SetPropertyValue(const std::string& name, const std::string& value) {
    if (SameText(name, "FillType")) {
        FillType = FillTypeIndex(value);
        // A fill type chosen now replaces the unreadable one from the file. Without clearing the
        // name, choosing no fill type would make SaveContent write the old unknown name again.
        UnknownFillTypeName.clear();
    } else if (SameText(name, "PickListItems"))
        PickListItems = value;
    else if (SameText(name, "Expression"))
        Expression = value;
    else if (SameText(name, "Formula"))
        Formula = value;
    else if (SameText(name, "ParentColumn"))
        ParentColumn = value;
    else if (SameText(name, "DBTable"))
        DBTable = value;
    else if (SameText(name, "DBTableColumn"))
        DBTableColumn = value;
    else if (SameText(name, "DBView"))
        DBView = value;
    else if (SameText(name, "DBViewColumn"))
        DBViewColumn = value;
    else if (SameText(name, "DBQuery"))
        DBQuery = value;
    else if (SameText(name, "DBQueryColumn"))
        DBQueryColumn = value;
    else if (SameText(name, "FWRandomFile"))
        RandomFileFolder = value;
    else if (SameText(name, "ExternalFile"))
        ExternalFile = value;
    else if (SameText(name, "ExternalFileField"))
        ExternalFileField = value;
    else if (SameText(name, "IntRangeTo"))
        IntRangeTo = StrToInt(value);
    else if (SameText(name, "IntRangeFrom"))
        IntRangeFrom = StrToInt(value);
    else if (SameText(name, "FloatRangeTo"))
        FloatRangeTo = SafeTextToFloat(value);
    else if (SameText(name, "FloatRangeFrom"))
        FloatRangeFrom = SafeTextToFloat(value);
    else if (SameText(name, "DateRangeTo"))
        DateRangeTo = value;
    else if (SameText(name, "DateRangeFrom"))
        DateRangeFrom = value;
    else if (SameText(name, "DateTimeSequenceSeed"))
        DateTimeSequenceSeed = value;
    else if (SameText(name, "DateTimeSequenceInterval"))
        DateTimeSequenceInterval = StrToInt(value);
    else if (SameText(name, "DateTimeSequenceIntervalType"))
        DateTimeSequenceIntervalType = IntervalUnitIndex(value);
    else if (SameText(name, "IntSeed"))
        IntSeed = StrToInt(value);
    else if (SameText(name, "IntIncrementBy"))
        IntIncrementBy = StrToInt(value);
    else if (SameText(name, "FloatSeed"))
        FloatSeed = SafeTextToFloat(value);
    else if (SameText(name, "FloatIncrementBy"))
        FloatIncrementBy = SafeTextToFloat(value);
    else if (SameText(name, "ListSelectMode"))
        ListSelectMode = value;
    else
        TVORNamedObject::SetPropertyValue(name, value);
}

// Hidden parameters keep their values; only the display depends on the fill type. With
// fillRandomInteger, for example, "IntRangeFrom" is editable and "IntSeed" hidden, and switching
// to fillSequentialInteger turns this round.
uint8_t TFWGeneratorSettings::GetPropertyAccess(const std::string& name) {
    for (const ParameterAccess& p : kParameterAccess)
        if (SameText(name, p.Name)) return InFillTypes(p.ShownFor, FillType) ? paEditable : paHidden;
    return TVORNamedObject::GetPropertyAccess(name);
}

// The base part is copied from whatever source is given, the generator settings only if the source
// is a generator too. This lets a column's generator take over the settings of a named one, since
// both share this class.
void TFWGeneratorSettings::AssignFrom(TObject* source, bool copyLinks) {
    TVORNamedObject::AssignFrom(source, copyLinks);
    auto* src = dynamic_cast<TFWGeneratorSettings*>(source);
    // A source of another kind, such as a column, leaves the fill settings untouched; copying from
    // itself has nothing left to do.
    if (!src || src == this) return;
    FillType = src->FillType;
    // Goes along with FillType, so that a copy of a generator with an unreadable fill type is
    // still refused by validation and saved under the same name.
    UnknownFillTypeName = src->UnknownFillTypeName;
    PickListItems = src->PickListItems;
    Expression = src->Expression;
    Formula = src->Formula;
    ParentColumn = src->ParentColumn;
    DBTable = src->DBTable;
    DBTableColumn = src->DBTableColumn;
    DBView = src->DBView;
    DBViewColumn = src->DBViewColumn;
    DBQuery = src->DBQuery;
    DBQueryColumn = src->DBQueryColumn;
    RandomFileFolder = src->RandomFileFolder;
    ExternalFile = src->ExternalFile;
    ExternalFileField = src->ExternalFileField;
    IntRangeTo = src->IntRangeTo;
    IntRangeFrom = src->IntRangeFrom;
    FloatRangeTo = src->FloatRangeTo;
    FloatRangeFrom = src->FloatRangeFrom;
    DateRangeTo = src->DateRangeTo;
    DateRangeFrom = src->DateRangeFrom;
    DateTimeSequenceSeed = src->DateTimeSequenceSeed;
    DateTimeSequenceInterval = src->DateTimeSequenceInterval;
    DateTimeSequenceIntervalType = src->DateTimeSequenceIntervalType;
    IntSeed = src->IntSeed;
    IntIncrementBy = src->IntIncrementBy;
    FloatSeed = src->FloatSeed;
    FloatIncrementBy = src->FloatIncrementBy;
    ListSelectMode = src->ListSelectMode;
}

// Writes every setting, not only those the current fill type uses, so parameters entered for
// another fill type survive saving and loading.
std::string TFWGeneratorSettings::SaveContent() const {
    std::string text = TVORNamedObject::SaveContent();
    // An unknown fill type goes back to the file unchanged. A file with the fill type "Fibonacci",
    // if no fill type has that name, loads as fillNone with the name remembered, and saving writes
    // "Fibonacci" again.
    text += WriteElement("FILLTYPE", FillType == fillNone && !UnknownFillTypeName.empty() ? UnknownFillTypeName
                                                                                         : FillTypeName(FillType));
    text += WriteElement("DPEXPRESSION", Expression);
    text += WriteElement("FORMULA", Formula);
    text += WriteElement("PICKLISTITEMS", PickListItems);
    text += WriteElement("FWRANDOMFILE", RandomFileFolder);
    text += WriteElement("EXTERNALFILE", ExternalFile);
    text += WriteElement("EXTERNALFILEFIELD", ExternalFileField);
    text += WriteElement("DBTABLE", DBTable);
    text += WriteElement("DBTABLECOLUMN", DBTableColumn);
    text += WriteElement("DBVIEW", DBView);
    text += WriteElement("DBVIEWCOLUMN", DBViewColumn);
    text += WriteElement("DBQUERY", DBQuery);
    text += WriteElement("DBQUERYCOLUMN", DBQueryColumn);
    text += WriteElement("INTRANGETO", IntToStr(IntRangeTo));
    text += WriteElement("INTRANGEFROM", IntToStr(IntRangeFrom));
    // Floats are written through FloatToDotStr and not through the FloatToStr of the property
    // texts, which in this runtime's style follows the user's decimal sign.
    text += WriteElement("FLOATRANGETO", FloatToDotStr(FloatRangeTo));
    text += WriteElement("FLOATRANGEFROM", FloatToDotStr(FloatRangeFrom));
    text += WriteElement("FLOATSEED", FloatToDotStr(FloatSeed));
    text += WriteElement("FLOATINCREMENTBY", FloatToDotStr(FloatIncrementBy));
    text += WriteElement("DATERANGETO", DateRangeTo);
    text += WriteElement("DATERANGEFROM", DateRangeFrom);
    text += WriteElement("INTSEED", IntToStr(IntSeed));
    text += WriteElement("INTINCREMENTBY", IntToStr(IntIncrementBy));
    text += WriteElement("PARENTCOLUMN", ParentColumn);
    text += WriteElement("DATETIMESEQUENCESEED", DateTimeSequenceSeed);
    text += WriteElement("DATETIMESEQUENCEINTERVALTYPE", IntToStr(DateTimeSequenceIntervalType));
    text += WriteElement("DATETIMESEQUENCEINTERVAL", IntToStr(DateTimeSequenceInterval));
    text += WriteElement("LISTSELECTMODE", ListSelectMode);
    return text;
}

// The defaults here stand for elements an existing file lacks and are not those of a new
// generator: a missing INTRANGETO reads as 100, while CreateDefaultAttributeGenerator starts with
// 65000. Changing one changes the meaning of files already saved without the element.
bool TFWGeneratorSettings::LoadContent(const std::string& text) {
    TVORNamedObject::LoadContent(text);
    const std::string fillTypeName = ReadOwnElement("FILLTYPE", text, FillTypeNames[fillNone]);
    // Gives fillNone for an unknown name as well as for the real "none", so the name itself has to
    // be looked at to tell the two apart.
    FillType = FillTypeIndex(fillTypeName);
    // A name that matches no fill type (a typing error, a file of a later version) stays known, so
    // that validation refuses the column rather than a run filling it with nothing.
    const bool unknown = FillType == fillNone && !Trim(fillTypeName).empty() &&
                         !SameText(fillTypeName, FillTypeNames[fillNone]);
    // Assigned in both cases, so that loading into a generator that held an unknown name before
    // does not keep the old one.
    UnknownFillTypeName = unknown ? fillTypeName : std::string();
    PickListItems = ReadOwnElement("PICKLISTITEMS", text, "");
    Expression = ReadOwnElement("DPEXPRESSION", text, "");
    Formula = ReadOwnElement("FORMULA", text, "");
    ParentColumn = ReadOwnElement("PARENTCOLUMN", text, "");
    DBTable = ReadOwnElement("DBTABLE", text, "");
    DBTableColumn = ReadOwnElement("DBTABLECOLUMN", text, "");
    DBView = ReadOwnElement("DBVIEW", text, "");
    DBViewColumn = ReadOwnElement("DBVIEWCOLUMN", text, "");
    DBQuery = ReadOwnElement("DBQUERY", text, "");
    DBQueryColumn = ReadOwnElement("DBQUERYCOLUMN", text, "");
    // A folder under the program's folder is kept as "%APPDIR%..." by files that go from one
    // installation to another (the samples), as the connection parameters keep it.
    RandomFileFolder = StringReplace(ReadOwnElement("FWRANDOMFILE", text, ""), "%APPDIR%", GetAppFolder(),
                                     rfReplaceAll | rfIgnoreCase);
    ExternalFile = ReadOwnElement("EXTERNALFILE", text, "");
    ExternalFileField = ReadOwnElement("EXTERNALFILEFIELD", text, "");
    IntRangeTo = ReadInt("INTRANGETO", text, "100");
    IntRangeFrom = ReadInt("INTRANGEFROM", text, "1");
    FloatRangeTo = ReadFloat("FLOATRANGETO", text, "100");
    FloatRangeFrom = ReadFloat("FLOATRANGEFROM", text, "1");
    DateRangeTo = ReadOwnElement("DATERANGETO", text, "");
    DateRangeFrom = ReadOwnElement("DATERANGEFROM", text, "");
    DateTimeSequenceSeed = ReadOwnElement("DATETIMESEQUENCESEED", text, "");
    DateTimeSequenceInterval = ReadInt("DATETIMESEQUENCEINTERVAL", text, "1");
    // Read as the number that SaveContent writes, not as the unit's name.
    DateTimeSequenceIntervalType = static_cast<uint8_t>(ReadInt("DATETIMESEQUENCEINTERVALTYPE", text, "3"));
    IntSeed = ReadInt("INTSEED", text, "1");
    IntIncrementBy = ReadInt("INTINCREMENTBY", text, "1");
    FloatSeed = ReadFloat("FLOATSEED", text, "1");
    FloatIncrementBy = ReadFloat("FLOATINCREMENTBY", text, "1");
    ListSelectMode = ReadOwnElement("LISTSELECTMODE", text, ListSelectModeRandom);
    return true;
}

// --- column generator ---------------------------------------------------------------------------

TFWAttributeGenerator::TFWAttributeGenerator(TObject* owner) : TFWGeneratorSettings(owner) {}

bool TFWAttributeGenerator::IsUniqueRequired() const {
    // Uniqueness has two sources: SingleUnique stands for a unique constraint or index on the
    // column, UniqueValuesOnly for the user's own choice. Either is enough.
    return SingleUnique || UniqueValuesOnly;
}

// Builds the read-only notes from the column's current state at each call, in the order
// autonumber, default value, unique constraints. Without a column the notes are empty, even if
// SingleUnique is set.
std::string TFWAttributeGenerator::GetNotes() const {
    std::string notes;
    if (!Column) return notes;
    const TVORDataType* type = Column->DataType;
    // Two tests, because a type can be flagged as autonumber without belonging to the autonumber
    // type group, or the other way round. The std::string around the literal is needed, as two C
    // strings cannot be joined with "+".
    if (type->AutoNumber || type->GetTypeGroup() == tgAutonumber)
        notes += std::string("Field is a auto increment/auto number/identity field") + kCrLf + kCrLf;
    const std::string defaultValue = Column->GetDefaultValue();
    if (!defaultValue.empty()) notes += "Default value for this field: " + defaultValue + kCrLf + kCrLf;
    if (SingleUnique)
        notes += std::string(kCrLf) + "Field is part of the following unique constraints/indexes:" + kCrLf +
                 SingleUniqueConstraint;
    return notes;
}

// Adds the column's own properties to the common ones. Several are taken live from Column and fall
// back to the generator's own name, an empty text or "No" when there is none.
std::string TFWAttributeGenerator::GetPropertyValue(const std::string& name) {
    if (SameText(name, "FillMethodEx")) {
        // The marked form leaves out the separator when the category is empty. That happens easily
        // here, because the file holds the generator's name but not its category.
        if (HasNamedGenerator() && NamedGeneratorMissing)
            return (NamedGeneratorCategory.empty() ? std::string() : NamedGeneratorCategory + " - ") +
                   NamedGeneratorName + MissingNamedGeneratorMark;
        return HasNamedGenerator() ? NamedGeneratorCategory + " - " + NamedGeneratorName
                                   : FillTypeName(FillType);
    }
    // The bare name without category, which is also the form that OnSetFillMethod receives.
    if (SameText(name, "FillMethod"))
        return HasNamedGenerator() ? NamedGeneratorName : FillTypeName(FillType);
    if (SameText(name, "BasedOn")) return FillTypeName(FillType);
    if (SameText(name, "UseSameValueFrom")) return IntToStr(UseSameValueFrom);
    if (SameText(name, "UseSameValueTo")) return IntToStr(UseSameValueTo);
    if (SameText(name, "NullFillFactor")) return IntToStr(NullFillFactor);
    if (SameText(name, "NamedGeneratorName")) return NamedGeneratorName;
    if (SameText(name, "UniqueValuesOnly")) return BoolToYesNo(UniqueValuesOnly);
    if (SameText(name, "ObjectName")) return Column ? Column->GetName() : GetName();
    if (SameText(name, "GetDisplayDataType")) return Column ? Column->GetPhysicalTypeName() : std::string();
    if (SameText(name, "NotNull")) return BoolToYesNo(Column && Column->IsNotNull());
    if (SameText(name, "PK")) return BoolToYesNo(Column && Column->IsPrimaryKey());
    if (SameText(name, "fwNotes")) return GetNotes();
    return TFWGeneratorSettings::GetPropertyValue(name);
}

// Takes a chosen fill method apart and hands it on; the choice itself is carried out by the
// OnSetFillMethod handler. Values computed from the column or the fill type are swallowed here, so
// that they do not reach the base class as unknown names.
void TFWAttributeGenerator::SetPropertyValue(const std::string& name, const std::string& value) {
    if (SameText(name, "FillMethodEx")) {
        // The missing generator shown again is no choice of another one.
        if (NamedGeneratorMissing && HasNamedGenerator() && value == GetPropertyValue("FillMethodEx")) return;
        // Removes the category in front of the first " - ". In "Person - First name" the separator
        // is found at 7, so the copy starts at 10 and gives "First name". A plain fill type name
        // has no separator and is passed on whole.
        const int p = Pos(" - ", value);
        SetPropertyValue("FillMethod", p > 0 ? Copy(value, p + 3, static_cast<int>(value.size())) : value);
    } else if (SameText(name, "FillMethod")) {
        // This class knows no library and cannot tell a generator's name from a fill type's.
        // Without a handler the choice has no effect.
        if (OnSetFillMethod) OnSetFillMethod(this, value);
    } else if (SameText(name, "BasedOn") || SameText(name, "GetDisplayDataType") ||
               SameText(name, "NotNull") || SameText(name, "PK") || SameText(name, "fwNotes")) {
        // read only
    } else if (SameText(name, "UseSameValueFrom")) {
        UseSameValueFrom = StrToInt(value);
    } else if (SameText(name, "UseSameValueTo")) {
        UseSameValueTo = StrToInt(value);
    } else if (SameText(name, "NullFillFactor")) {
        NullFillFactor = StrToInt(value);
    } else if (SameText(name, "NamedGeneratorName")) {
        NamedGeneratorName = value;
    } else if (SameText(name, "UniqueValuesOnly")) {
        // Expects the "Yes" or "No" that GetPropertyValue gives; the digits used in the file are
        // read by ReadBool instead.
        UniqueValuesOnly = SameText(value, "Yes");
    } else {
        TFWGeneratorSettings::SetPropertyValue(name, value);
    }
}

// Narrows the access given by the fill type according to the column and a linked named generator.
// The column's own properties are decided first, so they stay editable when a named generator is
// linked.
uint8_t TFWAttributeGenerator::GetPropertyAccess(const std::string& name) {
    const bool none = FillType == fillNone;
    if (SameText(name, "BasedOn")) return HasNamedGenerator() ? paReadOnly : paHidden;
    // Where a constraint already demands unique values, repeating a value is no option and asking
    // for uniqueness is superfluous, so all three are hidden.
    if (SameText(name, "UseSameValueFrom") || SameText(name, "UseSameValueTo") ||
        SameText(name, "UniqueValuesOnly"))
        return none || SingleUnique ? paHidden : paEditable;
    // A NOT NULL column cannot receive nulls, so there is no share of them to set.
    if (SameText(name, "NullFillFactor"))
        return none || (Column && Column->IsNotNull()) ? paHidden : paEditable;
    if (SameText(name, "ObjectName") || SameText(name, "GetDisplayDataType") || SameText(name, "NotNull") ||
        SameText(name, "PK"))
        return paEditable;
    if (SameText(name, "fwNotes")) return paReadOnly;
    const uint8_t access = TFWGeneratorSettings::GetPropertyAccess(name);
    // Settings taken from a named generator can be seen but not changed here, as the column would
    // otherwise differ from the generator it names. FillMethodEx is left out so that another
    // method can still be chosen.
    if (HasNamedGenerator() && access != paHidden && !SameText(name, "FillMethodEx")) return paReadOnly;
    return access;
}

// The full settings are saved even when a named generator is linked, so the column's generator
// does not need the library to know its parameters. Of the link, only the name is written.
std::string TFWAttributeGenerator::SaveContent() const {
    std::string text = TFWGeneratorSettings::SaveContent();
    text += WriteElement("NULLFILLFACTOR", IntToStr(NullFillFactor));
    text += WriteElement("SINGLEUNIQUE", BoolToDigit(SingleUnique));
    text += WriteElement("SINGLEUNIQUECONSTRAINT", SingleUniqueConstraint);
    text += WriteElement("USESAMEVALUEFROM", IntToStr(UseSameValueFrom));
    text += WriteElement("USESAMEVALUETO", IntToStr(UseSameValueTo));
    text += WriteElement("QUALIFIEDENTITYNAME", QualifiedEntityName);
    text += WriteElement("ATTRIBUTENAME", AttributeName);
    text += WriteElement("NAMEDGENERATORNAME", NamedGeneratorName);
    text += WriteElement("UNIQUEVALUESONLY", BoolToDigit(UniqueValuesOnly));
    return text;
}

// NamedGeneratorCategory is not in the text, so loading leaves it as it was. Loading also does not
// look the named generator up or refresh its settings; they are those saved with the column.
bool TFWAttributeGenerator::LoadContent(const std::string& text) {
    TFWGeneratorSettings::LoadContent(text);
    NullFillFactor = ReadInt("NULLFILLFACTOR", text, "50");
    SingleUnique = ReadBool("SINGLEUNIQUE", text);
    SingleUniqueConstraint = ReadOwnElement("SINGLEUNIQUECONSTRAINT", text, "");
    UseSameValueFrom = ReadInt("USESAMEVALUEFROM", text, "1");
    UseSameValueTo = ReadInt("USESAMEVALUETO", text, "1");
    QualifiedEntityName = ReadOwnElement("QUALIFIEDENTITYNAME", text, "");
    AttributeName = ReadOwnElement("ATTRIBUTENAME", text, "");
    NamedGeneratorName = ReadOwnElement("NAMEDGENERATORNAME", text, "");
    UniqueValuesOnly = ReadBool("UNIQUEVALUESONLY", text);
    return true;
}

// column may be null, which gives a generator without the column's base properties. The caller
// owns the result, as it is made without an owner.
std::unique_ptr<TFWAttributeGenerator> CreateDefaultAttributeGenerator(TVORAttribute* column) {
    auto generator = std::make_unique<TFWAttributeGenerator>(nullptr);
    // A column is no generator, so this copies only what the base class TVORNamedObject takes
    // over; the fill settings all come from the lines below.
    if (column) generator->AssignFrom(column);
    generator->FillType = fillNone;
    generator->RandomFileFolder = GetAppFolder() + "blobs/";
    // The upper bounds are set here because SetNewGeneratorDefaults deliberately sets only the
    // lower ones.
    generator->IntRangeTo = 65000;
    generator->FloatRangeTo = 214748.0;
    SetNewGeneratorDefaults(*generator);
    generator->UseSameValueFrom = 1;
    generator->UseSameValueTo = 1;
    return generator;
}

// Sets the starting values shared by new generators of any kind. FillType, the random file folder
// and the upper bounds of the integer and float ranges are left as they are and remain the
// caller's task.
void SetNewGeneratorDefaults(TFWGeneratorSettings& generator) {
    generator.IntRangeFrom = 1;
    generator.FloatRangeFrom = 1.0;
    // The day of creation is stored as fixed text, so the range does not move on when the
    // generator is used on a later day.
    generator.DateRangeTo = FormatDateTime("yyyy-mm-dd", Date());
    generator.DateRangeFrom = "2000-01-01";
    generator.DateTimeSequenceSeed = "2000-01-01 00:00:01";
    generator.DateTimeSequenceInterval = 1;
    generator.DateTimeSequenceIntervalType = iuDays;
    generator.IntSeed = 1;
    generator.IntIncrementBy = 1;
    generator.FloatSeed = 1.0;
    generator.FloatIncrementBy = 1.0;
    generator.ListSelectMode = ListSelectModeRandom;
}

// --- named generator ----------------------------------------------------------------------------

bool ParseFieldMatchRule(const std::string& line, TFWFieldMatchRule& rule) {
    // Splits a rule of the form "table.pattern(weight)", the table being optional. For
    // "Customers.^LAST(80)" the bracket is at 16, the weight is 80, the dot at 10 gives the table
    // "Customers", and the pattern is "^LAST". Positions count from 1, with 0 for not found. After
    // a false result the rule may be partly filled and must not be used.
    rule = TFWFieldMatchRule();
    const int open = Pos("(", line);
    if (open <= 0) return false;
    const int close = Pos(")", line, open + 1);
    if (close <= 0) return false;
    // Text that is no number becomes 0 and is refused together with zero and negative weights,
    // because MatchScore uses 0 for "no match". Anything after the closing bracket is ignored.
    rule.Weight = StrToIntDef(Trim(Copy(line, open + 1, close - open - 1)), 0);
    if (rule.Weight <= 0) return false;
    std::string pattern = Trim(Copy(line, 1, open - 1));
    if (pattern.empty()) return false;
    const int dot = Pos(".", pattern);
    // Only the first dot separates. Without a dot the table stays empty, and the rule holds for
    // columns of every table.
    if (dot > 0) {
        rule.Table = Copy(pattern, 1, dot - 1);
        pattern = Copy(pattern, dot + 1, static_cast<int>(pattern.size()));
    }
    rule.Pattern = pattern;
    return true;
}

namespace {

// The first character chooses the comparison: "^" begins with, "$" ends with, "*" contains, "=" or
// no marker equals. Both sides are put in upper case, so "*NAME" matches "LastName". A marker with
// nothing after it, other than "=", matches every name.
bool PatternMatches(const std::string& pattern, const std::string& columnName) {
    const std::string name = UpperCase(columnName);
    const char marker = pattern.empty() ? '\0' : pattern[0];
    const bool hasMarker = marker == '^' || marker == '$' || marker == '*' || marker == '=';
    const std::string x = UpperCase(hasMarker ? pattern.substr(1) : pattern);
    switch (hasMarker ? marker : '=') {
    case '^':
        // A name shorter than the pattern compares unequal, so no length test is needed here.
        return name.compare(0, x.size(), x) == 0;
    case '$':
        // The length test has to come first: for "$NUMBER" against "NO" the unsigned difference
        // would wrap round to a huge position, and compare would throw.
        return name.size() >= x.size() && name.compare(name.size() - x.size(), x.size(), x) == 0;
    case '*':
        return name.find(x) != std::string::npos;
    default:
        return name == x;
    }
}

} // namespace

TFWNamedGenerator::TFWNamedGenerator(TObject* owner) : TFWGeneratorSettings(owner) {}

// Three filters in turn: the fill type must be allowed for the column, the length must fit the
// bounds, and the type must match the list of data types. The column and its DataType must not be
// null.
bool TFWNamedGenerator::IsApplicable(const TVORAttribute* column) const {
    if (!InFillTypes(GetAllowedFillTypes(column), FillType)) return false;
    // A bound of 0 means no limit. Once either bound is set, exact numeric columns are ruled out
    // altogether, since their length is no text length.
    if (DTMinLength > 0 || DTMaxLength > 0) {
        if (column->DataType->GetTypeGroup() == tgExactNumeric) return false;
        // A missing length, or one that is no number, becomes 0 and passes the bounds. With bounds
        // 10 and 50, a length of 60 is refused, while 30 or an unknown length goes on to the type
        // list.
        const int length = StrToIntDef(column->DataType->Length, 0);
        if (length > 0 &&
            ((DTMinLength > 0 && length < DTMinLength) || (DTMaxLength > 0 && length > DTMaxLength)))
            return false;
    }
    bool anyLine = false;
    std::string typeText = UpperCase(column->GetDataTypeText());
    // Length and precision are cut off, so that "VARCHAR(60)" is compared as "VARCHAR". A line of
    // the list that held a bracket could therefore never match, which is why the editor's check
    // refuses it.
    const size_t paren = typeText.find('(');
    if (paren != std::string::npos) typeText.erase(paren);
    for (int i = 0; i < DataTypes.Count(); ++i) {
        const std::string line = UpperCase(Trim(DataTypes[i]));
        if (line.empty()) continue;
        anyLine = true;
        // A part of the type name is enough: the line "CHAR" accepts VARCHAR and NCHAR columns
        // too.
        if (typeText.find(line) != std::string::npos) return true;
    }
    // A list that is empty or holds only blank lines sets no restriction; otherwise none of its
    // lines matched.
    return !anyLine;
}

// The score is the highest weight among the matching rules, not their sum: with "*NAME(40)" and
// "LASTNAME(90)" the column LastName scores 90. 0 means that the generator does not apply or that
// no rule matches.
int TFWNamedGenerator::MatchScore(const TVORAttribute* column) const {
    if (!IsApplicable(column)) return 0;
    const TVOREntity* table = column->GetTable();
    const std::string tableName = table ? table->GetName() : std::string();
    int score = 0;
    for (int i = 0; i < FieldMatches.Count(); ++i) {
        TFWFieldMatchRule rule;
        // Blank and malformed lines are passed over, so one bad rule does not disable the others.
        if (!ParseFieldMatchRule(FieldMatches[i], rule)) continue;
        if (!rule.Table.empty() && !SameText(rule.Table, tableName)) continue;
        // The weight is compared first, as a rule that cannot raise the score needs no pattern
        // test.
        if (rule.Weight > score && PatternMatches(rule.Pattern, column->GetName())) score = rule.Weight;
    }
    return score;
}

std::string TFWNamedGenerator::GetPropertyValue(const std::string& name) {
    if (SameText(name, "DataTypes")) return ListText(DataTypes);
    if (SameText(name, "FieldMatches")) return ListText(FieldMatches);
    if (SameText(name, "Category")) return Category;
    if (SameText(name, "GeneratorDesc")) return GeneratorDesc;
    if (SameText(name, "Country")) return Country;
    if (SameText(name, "DTMinLength")) return IntToStr(DTMinLength);
    if (SameText(name, "DTMaxLength")) return IntToStr(DTMaxLength);
    return TFWGeneratorSettings::GetPropertyValue(name);
}

// The two lists take their text line by line. A length that is no number becomes 0 and so removes
// the bound instead of failing.
void TFWNamedGenerator::SetPropertyValue(const std::string& name, const std::string& value) {
    if (SameText(name, "DataTypes"))
        DataTypes.SetText(value);
    else if (SameText(name, "FieldMatches"))
        FieldMatches.SetText(value);
    else if (SameText(name, "Category"))
        Category = value;
    else if (SameText(name, "GeneratorDesc"))
        GeneratorDesc = value;
    else if (SameText(name, "Country"))
        Country = value;
    else if (SameText(name, "DTMinLength"))
        DTMinLength = StrToIntDef(value, 0);
    else if (SameText(name, "DTMaxLength"))
        DTMaxLength = StrToIntDef(value, 0);
    else
        TFWGeneratorSettings::SetPropertyValue(name, value);
}

// Refuses a name while it is being entered, by raising the reason as an exception. Checking it
// this early matters because the name becomes the file name; the remaining conditions wait for
// CheckNamedGeneratorLibrary.
void TFWNamedGenerator::CheckPropertyValue(const std::string& name, const std::string& value) {
    TFWGeneratorSettings::CheckPropertyValue(name, value);
    if (SameText(name, "ObjectName")) {
        const std::string refusal = NamedGeneratorNameRefusal(Trim(value));
        if (!refusal.empty()) throw std::runtime_error(refusal);
    }
}

// Copying from a column's generator fills only the common settings; category, data types, rules
// and length bounds keep their values, since the source has none.
void TFWNamedGenerator::AssignFrom(TObject* source, bool copyLinks) {
    TFWGeneratorSettings::AssignFrom(source, copyLinks);
    auto* src = dynamic_cast<TFWNamedGenerator*>(source);
    if (!src || src == this) return;
    DataTypes = src->DataTypes;
    FieldMatches = src->FieldMatches;
    Category = src->Category;
    GeneratorDesc = src->GeneratorDesc;
    Country = src->Country;
    DTMinLength = src->DTMinLength;
    DTMaxLength = src->DTMaxLength;
}

std::string TFWNamedGenerator::SaveContent() const {
    std::string text = TFWGeneratorSettings::SaveContent();
    text += WriteElement("CATEGORY", Category);
    text += WriteElement("GENERATORDESC", GeneratorDesc);
    text += WriteElement("COUNTRY", Country);
    text += WriteElement("DTMINLENGTH", IntToStr(DTMinLength));
    text += WriteElement("DTMAXLENGTH", IntToStr(DTMaxLength));
    text += WriteLinesElement("DATATYPES", DataTypes);
    text += WriteLinesElement("FIELDMATCHES", FieldMatches);
    return text;
}

// Accepts either a whole document with its NAMEDGENERATOR element or just that element's content.
bool TFWNamedGenerator::LoadContent(const std::string& text) {
    // The element is taken raw because its content is markup that is read again below, where each
    // value is decoded once by its own read.
    const std::string content =
        HasOwnElement("NAMEDGENERATOR", text) ? ReadOwnElementRaw("NAMEDGENERATOR", text, "") : text;
    TFWGeneratorSettings::LoadContent(content);
    Category = ReadOwnElement("CATEGORY", content, "");
    GeneratorDesc = ReadOwnElement("GENERATORDESC", content, "");
    Country = ReadOwnElement("COUNTRY", content, "");
    // A damaged length reads as 0, no bound, and does not keep the generator from loading.
    DTMinLength = StrToIntDef(ReadOwnElement("DTMINLENGTH", content, "0"), 0);
    DTMaxLength = StrToIntDef(ReadOwnElement("DTMAXLENGTH", content, "0"), 0);
    ReadLinesElement("DATATYPES", content, DataTypes);
    ReadLinesElement("FIELDMATCHES", content, FieldMatches);
    return true;
}

// The one place that makes a file's content, so that saving a single generator and saving the
// whole library write the same text.
std::string TFWNamedGenerator::GetFileText() const {
    return SaveElement("NAMEDGENERATOR") + kCrLf;
}

// Writes this generator alone and leaves the folder's other files as they are. After a renaming,
// the file under the old name therefore stays until SaveNamedGeneratorFiles clears it away.
std::string TFWNamedGenerator::SaveToFolder(const std::string& folder) const {
    const std::string fileName = NamedGeneratorFileName(folder, GetName());
    WriteFileAtomic(fileName, GetFileText());
    return fileName;
}

// The bytes are first turned into text, then checked for damage, and only then loaded, so a file
// refused by either check leaves the generator unchanged. Each failure is raised with the file's
// name.
void TFWNamedGenerator::LoadFromFile(const std::string& fileName) {
    std::string bytes;
    if (!ReadFileBytes(fileName, bytes)) throw std::runtime_error("Cannot open file \"" + fileName + "\"");
    std::string fault;
    std::string text = DocumentTextOfBytes(bytes, fault);
    if (!fault.empty())
        throw std::runtime_error("The named generator file \"" + fileName + "\" cannot be read: " + fault + ".");
    // (the lines of these two are written unescaped by older programs)
    std::string readable;
    fault = DocumentFault(text, {"DATATYPES", "FIELDMATCHES"}, readable);
    if (!fault.empty())
        throw std::runtime_error("The named generator file \"" + fileName + "\" is damaged: " + fault + ".");
    // The check may hand back a corrected text for lists with unescaped lines; if it gives none,
    // the text is loaded as it was read.
    LoadContent(readable.empty() ? text : readable);
    // Set after loading, so that the file name prevails over a name inside the document: a file
    // copied or renamed to "Last name.gen" gives the generator "Last name". This returns the saved
    // name only because NamedGeneratorNameRefusal admits just names that SafeFileName keeps.
    Name = ChangeFileExt(ExtractFileName(fileName), "");
}

// Both saving and the clearing of old files rely on this exact form of folder, separator, file
// name and ".gen".
std::string NamedGeneratorFileName(const std::string& folder, const std::string& name) {
    return IncludeTrailingPathDelimiter(folder) + SafeFileName(name) + ".gen";
}

std::unique_ptr<TFWNamedGenerator> LoadNamedGeneratorFile(const std::string& fileName) {
    // Held by the smart pointer from the start, so it is freed if LoadFromFile raises.
    auto generator = std::make_unique<TFWNamedGenerator>(nullptr);
    generator->LoadFromFile(fileName);
    return generator;
}

// Makes the folder mirror the list: one file for each named generator and no other ".gen" file. An
// empty list therefore removes them all. Objects of other kinds in the list are skipped.
void SaveNamedGeneratorFiles(const std::string& folder, const TVORNamedObjectsList& generators) {
    // Without a folder the files would land in (and ".gen" files be deleted from) the root folder.
    if (folder.empty()) throw std::runtime_error("No data directory is set.");
    // Every file is made whole beside its target before the first one replaces anything, so that a
    // failure while writing leaves the library on disk as it was; old files go only at the end.
    std::vector<std::unique_ptr<TAtomicFile>> files;
    // The full names of the files that belong to the library now; whatever the last loop does not
    // find here is deleted.
    std::set<std::string> written;
    for (TVORNamedObject* obj : generators) {
        auto* generator = dynamic_cast<TFWNamedGenerator*>(obj);
        if (!generator) continue;
        const std::string fileName = NamedGeneratorFileName(folder, generator->GetName());
        const std::string text = generator->GetFileText();
        files.push_back(std::make_unique<TAtomicFile>(fileName));
        files.back()->Write(text.data(), text.size());
        written.insert(fileName);
    }
    // Reached only when every file has been written in full. An exception here also skips the
    // deletion below, so no old file is lost before its successor is in place.
    for (const auto& file : files)
        file->Commit();
    // Built the same way as in NamedGeneratorFileName, so that base plus entry name can be looked
    // up directly among the written names.
    const std::string base = IncludeTrailingPathDelimiter(folder);
    for (const DirEntry& entry : ListDirectory(base, "*.gen"))
        if (!entry.isDirectory && !written.count(base + entry.name)) DeleteFile(base + entry.name);
}

void CollectApplicableNamedGenerators(const TVORAttribute* column, const TVORNamedObjectsList& generators,
                                      TVORNamedObjectsList& applicable) {
    // Appends in library order and does not empty the list first, so the caller passes an empty
    // one if it wants only this column's generators. Field name rules play no part here.
    for (TVORNamedObject* obj : generators) {
        auto* generator = dynamic_cast<TFWNamedGenerator*>(obj);
        if (generator && generator->IsApplicable(column)) applicable.Add(generator);
    }
}

// Starting from 0 with a strict comparison has two effects: a generator that scores 0 is never
// chosen, and of several with the same score the first in the list wins. Null means that none
// matched.
TFWNamedGenerator* FindBestNamedGenerator(const TVORAttribute* column, const TVORNamedObjectsList& generators) {
    TFWNamedGenerator* winner = nullptr;
    int best = 0;
    for (TVORNamedObject* obj : generators) {
        auto* generator = dynamic_cast<TFWNamedGenerator*>(obj);
        if (!generator) continue;
        const int score = generator->MatchScore(column);
        if (score > best) {
            best = score;
            winner = generator;
        }
    }
    return winner;
}

// The settings are copied, so later changes to the named generator reach the column only when it
// is linked again. Null share, repetition and uniqueness remain the column's own, as a named
// generator has none.
void LinkNamedGenerator(TFWAttributeGenerator& generator, TFWNamedGenerator& named) {
    generator.NamedGeneratorName = named.GetName();
    generator.NamedGeneratorCategory = named.Category;
    generator.AssignFrom(&named);
}

// Returns false and changes nothing if the column is a foreign key, carries no generator in Data
// or matches no named generator. An existing choice is overwritten when a match is found.
bool AssignBestNamedGenerator(TVORAttribute* column, const TVORNamedObjectsList& generators) {
    // The values of a foreign key must come from the parent table, whatever its name suggests.
    if (column->IsForeignKey()) return false;
    auto* target = dynamic_cast<TFWAttributeGenerator*>(column->Data);
    if (!target) return false;
    TFWNamedGenerator* winner = FindBestNamedGenerator(column, generators);
    if (!winner) return false;
    LinkNamedGenerator(*target, *winner);
    return true;
}

// --- checks -------------------------------------------------------------------------------------------

std::string NamedGeneratorNameRefusal(const std::string& name) {
    // Returns the reason for refusal, or an empty text for a usable name. Since LoadFromFile takes
    // the name back from the file, a name that SafeFileName would alter could not survive saving
    // and loading.
    bool control = false;
    // The cast keeps bytes from 0x80 on, as in UTF-8 letters, from being negative and so counted
    // as control characters where char is signed.
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) control = true;
    // SafeFileName is what the library's files would make of the name: it must keep it as it is.
    if (!control && SafeFileName(name) == name && name.find("..") == std::string::npos) return std::string();
    return Format("Name for generator \"%s\" may not contain \"/\", \"\\\", \"..\" or control characters, "
                  "nor start with \".\".",
                  {name});
}

namespace {

std::string ForGenerator(const char* format, const TFWNamedGenerator& generator) {
    return Format(format, {generator.GetName()});
}

// The first reason why the editor refuses the generator, or empty.
std::string FirstRefusalOf(const TFWNamedGenerator& g) {
    // The order matters: the name is settled first because the later messages quote it, and only
    // the first reason is reported. An empty name gets its own message before its characters are
    // checked.
    const std::string name = Trim(g.GetName());
    if (name.empty()) return "Name for generator is required.";
    std::string refusal = NamedGeneratorNameRefusal(name);
    if (!refusal.empty()) return refusal;
    if (g.FillType == fillNone) return ForGenerator("Fill type for generator \"%s\" is required.", g);
    if (Trim(g.Category).empty()) return ForGenerator("Category name for generator \"%s\" is required.", g);
    if (g.DTMinLength < 0) return ForGenerator("Min. length for generator \"%s\" may not be less than zero.", g);
    if (g.DTMaxLength < 0) return ForGenerator("Max. length for generator \"%s\" may not be less than zero.", g);
    // Compared only when both are set, as 0 stands for no bound: a minimum of 10 with a maximum of
    // 0 is valid.
    if (g.DTMinLength > 0 && g.DTMaxLength > 0 && g.DTMaxLength < g.DTMinLength)
        return ForGenerator("Min. length may not be greater than max. length for generator \"%s\".", g);
    for (int i = 0; i < g.DataTypes.Count(); ++i)
        if (g.DataTypes[i].find('(') != std::string::npos)
            return ForGenerator("Invalid character \"(\" in list of data types for generator \"%s\".", g);
    // Applies the same parser as MatchScore, so a rule accepted here is one that scoring will use.
    // Blank lines are allowed.
    for (int i = 0; i < g.FieldMatches.Count(); ++i) {
        TFWFieldMatchRule rule;
        if (!Trim(g.FieldMatches[i]).empty() && !ParseFieldMatchRule(g.FieldMatches[i], rule))
            return ForGenerator("Missing score \"MyFieldName(score)\" for matching fields for generator \"%s\".", g);
    }
    return std::string();
}

} // namespace

// Returns the first message, or an empty text if the library can be saved. failing may be null;
// otherwise it receives the generator concerned, or null if there is none, so that the editor can
// select it.
std::string CheckNamedGeneratorLibrary(const TVORNamedObjectsList& generators, TFWNamedGenerator** failing) {
    if (failing) *failing = nullptr;
    std::vector<TFWNamedGenerator*> list;
    for (TVORNamedObject* obj : generators)
        if (auto* generator = dynamic_cast<TFWNamedGenerator*>(obj)) list.push_back(generator);
    // Duplicates are looked for across the whole list before any generator is checked by itself.
    // Names are trimmed and compared ignoring case, so "City" and "city " clash, and the later of
    // the two is reported.
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string name = Trim(list[i]->GetName());
        // Several unnamed generators are no duplicates; the second loop reports the missing name
        // instead.
        if (name.empty()) continue;
        for (size_t k = 0; k < i; ++k) {
            if (!SameText(name, Trim(list[k]->GetName()))) continue;
            if (failing) *failing = list[i];
            return "Duplicate names for generators not allowed.";
        }
    }
    for (TFWNamedGenerator* generator : list) {
        std::string message = FirstRefusalOf(*generator);
        if (message.empty()) continue;
        if (failing) *failing = generator;
        return message;
    }
    return std::string();
}

// Accepts a column's generator or the column itself, whose generator is then taken from Data. A
// null selection passes through the casts as null and ends in the first message. An empty result
// means that a named generator can be made from the selection.
std::string MakeNamedGeneratorRefusal(const TVORNamedObject* selected) {
    const auto* generator = dynamic_cast<const TFWAttributeGenerator*>(selected);
    if (!generator)
        if (const auto* column = dynamic_cast<const TVORAttribute*>(selected))
            generator = dynamic_cast<const TFWAttributeGenerator*>(column->Data);
    if (!generator || !generator->Column) return "No field has been selected in the main window.";
    if (generator->HasNamedGenerator()) return "Selected generator is already a \"named generator\".";
    // Not every fill type can serve in a library shared by many columns; the set is narrower than
    // what a column may use.
    if (!InFillTypes(NamedGeneratorFillTypes, generator->FillType))
        return "Fill type of selected generator can't be used for named generators.";
    if (generator->Column->IsForeignKey()) return "Unable to create a named generator when the field is a foreign key.";
    return std::string();
}

} // namespace fw
