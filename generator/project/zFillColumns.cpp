#include "generator/project/zFillColumns.h"

#include "core/definitions/zDatabaseSettings.h"
#include "core/definitions/zERDTypes.h"
#include "core/model/zAttribute.h"
#include "core/model/zDatatype.h"
#include "core/text/zStringUtils.h"
#include "generator/zFWGlobals.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

#include <initializer_list>

namespace fw {

const char* const FillTypeNames[FillTypeCount] = {
    "[ None ]",                      // 0
    "Random date",                   // 1
    "Random value using expression", // 2
    "Random number",                 // 3
    "Random integer",                // 4
    "Value from list",               // 5
    "Random boolean",                // 6
    "Random text",                   // 7
    "Value from parent field",       // 8
    "Sequential integer",            // 9
    "Value from table",              // 10
    "Random ROWID",                  // 11
    "Random unique identifier",      // 12
    "Random geometry",               // 13
    "Random geography",              // 14
    "Random hierarchy ID",           // 15
    "Random bit",                    // 16
    "Random IP address",             // 17
    "Random MAC address",            // 18
    "Random interval",               // 19
    "Random money amount",           // 20
    "Value from view",               // 21
    "Value from query",              // 22
    "File from directory",           // 23
    "Sequential date",               // 24
    "Formula",                       // 25
    "Sequential number",             // 26
    "Sequential money amount",       // 27
    "Value from file",               // 28
};

const char* const IntervalUnitNames[IntervalUnitCount] = {"Year(s)", "Month(s)",  "Week(s)",  "Day(s)",
                                                          "Hour(s)", "Minute(s)", "Second(s)"};

std::string FillTypeName(TFillType fillType) {
    return fillType < FillTypeCount ? FillTypeNames[fillType] : std::string();
}

TFillType FillTypeIndex(const std::string& name) {
    TFillType result = fillNone;
    for (int i = 0; i < FillTypeCount; ++i)
        if (SameText(name, FillTypeNames[i])) result = static_cast<TFillType>(i);
    return result;
}

std::string FillTypeSetText(TFillTypeSet set) {
    std::string text;
    for (int i = 0; i < FillTypeCount; ++i) {
        if (!InFillTypes(set, static_cast<TFillType>(i))) continue;
        if (!text.empty()) text += ",";
        text += IntToStr(i);
    }
    return text;
}

std::string IntervalUnitName(uint8_t unit) {
    return unit < IntervalUnitCount ? IntervalUnitNames[unit] : std::string();
}

uint8_t IntervalUnitIndex(const std::string& name) {
    uint8_t result = iuDays;
    for (int i = 0; i < IntervalUnitCount; ++i)
        if (SameText(name, IntervalUnitNames[i])) result = static_cast<uint8_t>(i);
    return result;
}

namespace {

bool SameAsOneOf(const std::string& text, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (SameText(text, name)) return true;
    return false;
}

// The fill types of a string type that the DBMS treats as a type of its own; 0 when the type is an
// ordinary string type.
TFillTypeSet SpecialStringFillTypes(const std::string& dbid, const std::string& phys) {
    if (StartsStr("oracle", dbid) && SameAsOneOf(phys, {"ROWID", "UROWID"}))
        return FillTypeBit(fillRandomText) | FillTypeBit(fillRandomRowID);
    if (StartsStr("mssqlserver", dbid)) {
        if (SameText(phys, "UNIQUEIDENTIFIER")) return FillTypeBit(fillRandomUniqueIdentifier);
        if (SameText(phys, "GEOMETRY")) return FillTypeBit(fillRandomGeometry);
        if (SameText(phys, "GEOGRAPHY")) return FillTypeBit(fillRandomGeography);
        if (SameText(phys, "HIERARCHYID")) return FillTypeBit(fillRandomHierarchyID);
    }
    if (StartsStr("postgresql", dbid)) {
        if (SameText(phys, "UUID"))
            return FillTypeBit(fillRandomText) | FillTypeBit(fillRandomUniqueIdentifier);
        if (SameText(phys, "BIT VARYING") || SameText(Copy(phys, 1, 3), "BIT"))
            return FillTypeBit(fillRandomBit);
        if (SameAsOneOf(phys, {"BOX", "LSEG", "LINE", "POINT", "CIRCLE", "PATH", "POLYGON"}))
            return FillTypeBit(fillRandomGeometry);
        if (SameAsOneOf(phys, {"CIDR", "INET"})) return FillTypeBit(fillRandomIPAddress);
        if (SameText(phys, "MACADDR")) return FillTypeBit(fillRandomMACAddress);
        if (phys == "INTERVAL") return FillTypeBit(fillRandomInterval);
        if (phys == "MONEY") return FillTypeBit(fillRandomMoney) | FillTypeBit(fillSequentialMoney);
    }
    if (StartsStr("mysql", dbid) && phys == "GEOMETRY") return FillTypeBit(fillRandomGeometry);
    return 0;
}

} // namespace

bool IsExactNumericWithFraction(const TVORDataType* type) {
    return type && type->GetTypeGroup() == tgExactNumeric &&
           (type->Precision > 0 || SameText(type->ListName, "CURRENCY") || SameText(type->PhysName, "CURRENCY"));
}

TFillTypeSet GetAllowedFillTypes(const TVORAttribute* column) {
    const TVORDataType* type = column->DataType;
    const TTypeGroup g = type->GetTypeGroup();
    const std::string& phys = type->PhysName;
    const TVORDatabaseSettings& settings = SettingsOf(column);
    const std::string& dbid = settings.DBID;
    const bool autoNumber = type->AutoNumber;

    if ((SameText(phys, "TIMESTAMP") || SameText(type->ListName, "COMPUTEDFIELD")) &&
        StartsStr("mssqlserver", dbid))
        return FillTypeBit(fillNone);

    TFillTypeSet set = FillTypeBit(fillNone);
    if (g == tgDateAndTime) set |= FillTypeBit(fillRandomDate) | FillTypeBit(fillSequentialDate);
    if (g >= tgExactNumeric && g <= tgDateAndTime) set |= FillTypeBit(fillExpression);
    if (g == tgBinary) set |= FillTypeBit(fillFileFromDirectory);
    // Oracle's RAW holds a few bytes, fewer than the files of a folder have: a unique identifier's
    // fit (a new column's defaults take it).
    if (g == tgBinary && StartsStr("oracle", dbid) && SameText(type->ListName, "RAW"))
        set |= FillTypeBit(fillRandomUniqueIdentifier);
    // MS Access keeps a unique identifier in a type of its own (GUID, also called a replication ID).
    if (StartsStr("msaccess", dbid) && SameAsOneOf(type->ListName, {"GUID", "UNIQUEIDENTIFIER", "REPLICATIONID"}))
        set |= FillTypeBit(fillRandomUniqueIdentifier);
    if ((g == tgApproximateNumeric || IsExactNumericWithFraction(type)) && !autoNumber)
        set |= FillTypeBit(fillRandomNumber) | FillTypeBit(fillSequentialNumber);
    if (g == tgExactNumeric && !autoNumber) set |= FillTypeBit(fillRandomInteger);
    if (g == tgExactNumeric || g == tgApproximateNumeric || g == tgString || g == tgSet)
        set |= FillTypeBit(fillValueFromList);
    if (g == tgBoolean) set |= FillTypeBit(fillRandomBoolean);
    if (g == tgString) {
        const TFillTypeSet special = SpecialStringFillTypes(dbid, phys);
        set |= special ? special : FillTypeBit(fillRandomText);
    }
    if (column->IsForeignKey()) set |= FillTypeBit(fillParentField);
    if (g == tgExactNumeric) set |= FillTypeBit(fillSequentialInteger);
    if (g == tgExactNumeric || g == tgString) set |= FillTypeBit(fillValueFromFile);
    if ((g >= tgExactNumeric && g <= tgBinary) || g == tgBoolean) {
        set |= FillTypeBit(fillValueFromTable) | FillTypeBit(fillValueFromQuery);
        if (settings.EnableViews) set |= FillTypeBit(fillValueFromView);
    }
    if (g == tgExactNumeric || g == tgApproximateNumeric) set |= FillTypeBit(fillFormula);
    return set;
}

namespace {

void AddFileNames(const std::string& folder, const std::string& mask, TStringList& list) {
    for (const DirEntry& entry : ListDirectory(folder, mask))
        if (!entry.isDirectory && !AnsiSameText(entry.name, PredefinedExpressionsFileName)) list.Add(entry.name);
}

} // namespace

void ListValueFiles(const std::string& folder, TStringList& list) {
    list.Clear();
    if (!DirectoryExists(folder)) return;
    AddFileNames(folder, "*.txt", list);
    AddFileNames(folder, "*.csv", list);
}

void ListValueFileFields(const std::string& fileName, TStringList& list) {
    list.Clear();
    std::string bytes;
    if (!FileExists(fileName) || !ReadFileBytes(fileName, bytes) || bytes.empty()) return;
    const size_t end = bytes.find_first_of("\r\n");
    TStringList values;
    SplitCSV(bytes.substr(0, end), values);
    for (int i = 1; i <= values.Count(); ++i)
        list.Add("Field " + IntToStr(i));
}

std::string TextBeforeColon(const std::string& text) {
    const int p = Pos(":", text);
    return p > 0 ? Copy(text, 1, p - 1) : text;
}

std::string TextAfterColon(const std::string& text) {
    const int p = Pos(":", text);
    return p > 0 ? Copy(text, p + 1, static_cast<int>(text.size())) : std::string();
}

} // namespace fw
