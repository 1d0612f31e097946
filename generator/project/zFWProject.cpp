#include "generator/project/zFWProject.h"

#include "core/definitions/zERDTypes.h"
#include "core/model/zAttribute.h"
#include "core/model/zConstraint.h"
#include "core/model/zDatatype.h"
#include "core/model/zERDUtils.h"
#include "core/model/zEntity.h"
#include "core/model/zIndex.h"
#include "core/model/zRelationship.h"
#include "core/text/zFileUtils.h"
#include "core/text/zMiscUtils.h"
#include "core/text/zNamingUtils.h"
#include "core/text/zStringUtils.h"
#include "core/text/zXMLUtils.h"
#include "db/zCreateDBConnection.h"
#include "db/zLoadDD.h"
#include "generator/project/zFWVersion10.h"
#include "generator/zFWGlobals.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"
#include "platform/secret/secretDigest.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace fw {

const char* const PasswordUnreadableMessage =
    "The database password of this project was saved under another user's key and cannot be read. "
    "Enter the password again in the connection settings.";

namespace {

const char* const kPasswordParam = "PASSWORD";
// A folder that older project files may name for the program's own files; read as the program
// folder, like %APPDIR%.
const char* const kOlderProgramFolder = "/usr/src/fillwright/build/bin/";

const char* const kGenerateTestData = "ep_GenerateTestData";
const char* const kVisibleInProject = "ep_VisibleInProject";
const char* const kEmptyTable = "ep_EmptyTable";
const char* const kRowsToGenerate = "ep_RowsToGenerate";

TFWAttributeGenerator* GeneratorOf(const TVORAttribute* column) {
    return column ? dynamic_cast<TFWAttributeGenerator*>(column->Data) : nullptr;
}

// A table's ep_RowsToGenerate as a whole number, the default when it is no number.
int64_t RowsOf(const TVOREntity* table, int64_t def) {
    int64_t rows = 0;
    return TryStrToInt64(Trim(table->ExtendedProperties.GetValue(kRowsToGenerate)), rows) ? rows : def;
}

// The largest value of the small integer and money types, whose range is narrower than the
// defaults of a column and than the rows a unique column can take; 0 for any other type name.
int64_t SmallTypeMaximum(const std::string& typeName) {
    static const std::pair<const char*, int64_t> kMaximums[] = {
        {"TINYINT", 127},       {"BYTE", 255}, {"SMALLINT", 32767},
        {"MEDIUMINT", 8388607}, {"YEAR", 99},  {"SMALLMONEY", 214748}};
    for (const auto& [name, maximum] : kMaximums)
        if (SameText(typeName, name)) return maximum;
    return 0;
}

// The rows, or fewer: no more than a unique column of a small type of the table has values.
int64_t UniqueRowsAtMost(const TVOREntity* table, int64_t rows) {
    for (TVORNamedObject* child : table->Attributes) {
        auto* column = static_cast<TVORAttribute*>(child);
        const TFWAttributeGenerator* generator = GeneratorOf(column);
        if (!generator || !generator->IsUniqueRequired() || !column->GetDataType()) continue;
        if (const int64_t cap = SmallTypeMaximum(column->GetDataType()->ListName)) rows = std::min(rows, cap);
    }
    return rows;
}

// A table that takes each row of a parent at most once, and that parent.
struct TUniqueParentLink {
    TVOREntity* child;
    TVOREntity* parent;
};

// The unique foreign keys of the tables whose parents are visible.
std::vector<TUniqueParentLink> UniqueParentLinks(const TVORNamedObjectsList& tables) {
    std::vector<TUniqueParentLink> links;
    for (TVORNamedObject* obj : tables) {
        auto* child = dynamic_cast<TVOREntity*>(obj);
        if (!child) continue;
        for (TVOREntity* parent : UniqueForeignKeyParents(child))
            if (TFWProject::IsVisible(parent)) links.push_back({child, parent});
    }
    return links;
}

// Lowers each child's rows to those of its parent (1000 when a count is unreadable); true when a
// count changed.
bool LowerToUniqueParents(const std::vector<TUniqueParentLink>& links) {
    bool changed = false;
    for (const TUniqueParentLink& link : links) {
        const int64_t parentRows = RowsOf(link.parent, 1000);
        if (RowsOf(link.child, 1000) <= parentRows) continue;
        link.child->ExtendedProperties.SetValue(kRowsToGenerate, IntToStr(std::max<int64_t>(parentRows, 0)));
        changed = true;
    }
    return changed;
}

// The tables of the list in the order of the dictionary (tables only).
void AppendTablesIf(const TVORDataDictionary& dictionary, TVORNamedObjectsList& list,
                    bool (*keep)(const TVOREntity*)) {
    for (TVORNamedObject* obj : dictionary) {
        auto* table = dynamic_cast<TVOREntity*>(obj);
        if (table && keep(table)) list.Add(table);
    }
}

// First the tables of the sorted list named by the custom order, in its order, then the rest.
void ApplyCustomOrder(const TStringList& order, TVORNamedObjectsList& list) {
    if (order.Count() == 0) return;
    TVORNamedObjectsList sorted;
    for (TVORNamedObject* obj : list)
        sorted.Add(obj);
    list.Clear();
    for (const std::string& entry : order) {
        for (TVORNamedObject* obj : sorted) {
            if (list.IndexOf(obj) < 0 && NonQuotedQualifiedNameOf(obj) == entry) {
                list.Add(obj);
                break;
            }
        }
    }
    for (TVORNamedObject* obj : sorted)
        if (list.IndexOf(obj) < 0) list.Add(obj);
}

// The tables of the dictionary with their non-quoted qualified names, in dictionary order.
// The tables of a dictionary with their non-quoted qualified names, in dictionary order, grouped by
// their names folded to upper case (names that differ in case only share a group).
using TNamedTables = std::unordered_map<std::string, std::vector<std::pair<std::string, TVOREntity*>>>;

TNamedTables NamedTables(const TVORDataDictionary& dictionary) {
    TNamedTables tables;
    for (TVORNamedObject* obj : dictionary)
        if (auto* table = dynamic_cast<TVOREntity*>(obj)) {
            std::string name = NonQuotedQualifiedNameOf(table);
            tables[AnsiUpperCase(name)].emplace_back(std::move(name), table);
        }
    return tables;
}

// The columns a generator names by its table's qualified name and its column's name (the empty name
// too: a table without a name, of a damaged file, keeps its columns' generators like any other).
// Quoted names may differ in case only: exact gives the columns of exactly both names; otherwise the
// columns whose names equal them ignoring case, those of exactly the table name first and, in each
// table, those of exactly the column name first.
std::vector<TVORAttribute*> ColumnsNamedBy(const TNamedTables& tables, const TFWAttributeGenerator* generator,
                                           bool exact) {
    std::vector<TVORAttribute*> columns;
    if (!generator) return columns;
    const std::string tableName = RemoveQuoteChars(generator->QualifiedEntityName);
    const std::string& columnName = generator->AttributeName;
    const auto group = tables.find(AnsiUpperCase(tableName));
    if (group == tables.end()) return columns;
    for (const bool exactTable : {true, false}) {
        for (const auto& [name, table] : group->second) {
            if (exactTable ? name != tableName : name == tableName) continue;
            for (const bool exactColumn : {true, false}) {
                if (exact != (exactTable && exactColumn)) continue;
                for (TVORNamedObject* column : table->Attributes) {
                    const std::string& own = column->GetName();
                    if (exactColumn ? own == columnName : own != columnName && SameText(own, columnName))
                        columns.push_back(static_cast<TVORAttribute*>(column));
                }
            }
        }
    }
    return columns;
}

// The settings without their password pair (older files kept the connection there).
void RemovePassword(TVORSettingsList& settings) {
    if (settings.IndexOf(kPasswordParam) < 0) return;
    TVORSettingsList kept;
    for (int i = 0; i < settings.Count(); ++i) {
        const std::string name = settings.GetName(i);
        if (!SameText(name, kPasswordParam)) kept.SetValue(name, settings.GetValue(name));
    }
    settings.Assign(kept);
}

} // namespace

// --- creation ------------------------------------------------------------------------------------

TFWProject::TFWProject()
    : DataDictionary(std::make_unique<TVORDataDictionary>()), DBParams(std::make_unique<TVORSettingsList>()) {
    RunScripts = true;
    RowsPercentage = 100;
    Header = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><fillwright>";
    Footer = "</fillwright>";
    FileFormatVersion = "50";
    DBParams->TagNames = true;
    SetDefaultSettings();
    ErrorCount = 0;
}

TFWProject::~TFWProject() {
    FreeGenerators();
    DataDictionary->DeleteAllObjects();
}

void TFWProject::FreeGenerators() {
    if (DataDictionary) {
        TVORNamedObjectsList columns;
        DataDictionary->GetAttributes(columns);
        for (TVORNamedObject* column : columns)
            if (GeneratorOf(static_cast<TVORAttribute*>(column))) column->Data = nullptr;
    }
    for (int i = AttributeGenerators.Count() - 1; i >= 0; --i) {
        TVORNamedObject* generator = AttributeGenerators[i];
        AttributeGenerators.Delete(i);
        delete generator;
    }
}

void TFWProject::SetDefaultSettings() {
    Settings->SetValue("PROJECTNAME", "Untitled project");
    Settings->SetValue("NULLFILLFACTOR", "20");
    Settings->SetValue("ROWSTOGENERATE", "1000");
    Settings->SetValue("RECORDSPERTRANSACTION", "0");
    Settings->SetValue("DATEFORMAT", "");
    Settings->SetValue("TIMEFORMAT", "");
    Settings->SetValue("PREGENERATIONSCRIPT", "");
    Settings->SetValue("POSTGENERATIONSCRIPT", "");
    Settings->SetValue("DISABLETRIGGERS", "Yes");
    Settings->SetValue("TIMEOUTSECONDS", "300");
}

TVORDatabaseSettings* TFWProject::GetDatabaseSettings() {
    return DataDictionary ? &DataDictionary->DatabaseSettings : nullptr;
}

std::string TFWProject::GetConnectionDescription() {
    TVORDatabaseSettings* settings = GetDatabaseSettings();
    return GetConnectionDisplayText(settings ? settings->DriverName : std::string(), *DBParams);
}

void TFWProject::Log(TFWProject* sender, uint8_t level, const std::string& text, TVORNamedObject* obj) {
    if (level == mlError) ++ErrorCount;
    if (OnLog) OnLog(sender, level, text, obj);
}

std::string TFWProject::GetDefaultFileName() {
    return MakeUniqueFileName(GetDefaultSaveFolder(), "myproject", ".fwp");
}

// --- the password ----------------------------------------------------------------------------------

std::string TFWProject::ProtectedPassword(const std::string& clear) {
    if (hasStoredPassword_ && clear == storedPasswordClear_) return storedPassword_;
    if (clear.empty()) return std::string();
    // Raises when no key can be had: the save then fails instead of writing the password in clear.
    std::string notice;
    storedPassword_ = PasswordProtection.Protect(clear, &notice);
    if (!notice.empty()) Log(this, mlWarning, notice, nullptr);
    storedPasswordClear_ = clear;
    hasStoredPassword_ = true;
    return storedPassword_;
}

void TFWProject::ReadPassword() {
    hasStoredPassword_ = false;
    storedPassword_.clear();
    storedPasswordClear_.clear();
    PasswordUnreadable = false;
    if (DBParams->IndexOf(kPasswordParam) < 0) return;
    const std::string stored = DBParams->GetValue(kPasswordParam);
    // A clear value of an older file is used as it is and protected at the next save.
    if (!TDataProtection::IsProtected(stored)) return;
    const TUnprotected result = PasswordProtection.Unprotect(stored);
    storedPassword_ = stored;
    storedPasswordClear_ = result.Clear;
    hasStoredPassword_ = true;
    DBParams->SetValue(kPasswordParam, result.Clear);
    if (!result.Notice.empty()) Log(this, mlWarning, result.Notice, nullptr);
    if (!result.Ok()) {
        PasswordUnreadable = true;
        Log(this, mlWarning, PasswordUnreadableMessage, nullptr);
    }
}

// --- file ------------------------------------------------------------------------------------------

std::string TFWProject::WriteContent() {
    std::string text;
    AppendContent(text);
    return text;
}

void TFWProject::AppendContent(std::string& text) {
    if (DBParams) {
        TVORSettingsList params;
        params.Assign(*DBParams);
        if (params.IndexOf(kPasswordParam) >= 0)
            params.SetValue(kPasswordParam, ProtectedPassword(params.GetValue(kPasswordParam)));
        const std::string folder = FileFolder();
        for (const TWrittenDatabasePath& path : writtenDatabasePaths_)
            if (path.Folder == folder && params.GetValue(path.Name) == path.Resolved)
                params.SetValue(path.Name, path.Written);
        text += params.SaveToXML("DBPARAMS");
    }
    if (DataDictionary) DataDictionary->AppendElement(text);
    AppendStartTag(text, "ATTRIBUTEGENERATORS");
    for (TVORNamedObject* generator : AttributeGenerators)
        text += generator->SaveElement("ATTRIBUTEGENERATOR");
    AppendEndTag(text, "ATTRIBUTEGENERATORS");
    text += WrapElement("CUSTOMPROCESSINGORDER", EncodeXMLText(JoinStrings(CustomProcessingOrder, ",")));
}

void TFWProject::ReadContent(const std::string& text, bool converted) {
    FreeGenerators();
    DataDictionary->Reset();
    Settings->Clear();

    int position = 0;
    LoadedAppVersion = ReadElement("APPVERSION", position, text, std::string());
    // The content stands inside VERSION (a text without a whole VERSION element is read as it is),
    // each element at the top level there: an element of the same name inside another one (a setting
    // or an extended property named DATADICT) is never taken for it.
    position = 0;
    // (read in place: the content is most of the file)
    std::string_view content = ReadElementRawView("VERSION", position, text, std::string_view());
    if (position == 0) content = text;
    ReadSettings(content);

    DBParams->Clear();
    const std::string params = ReadOwnElementRaw("DBPARAMS", content, std::string());
    if (!Trim(params).empty())
        DBParams->LoadFromXML(params);
    else
        DBParams->Assign(*Settings);
    // The program's folder goes into the values however they came, from DBPARAMS or (older files)
    // from the settings: a value that kept "%APPDIR%" would be saved as DBPARAMS and read otherwise
    // the next time. Only values change; the names stay as written.
    for (int i = 0; i < DBParams->Count(); ++i) {
        const std::string name = DBParams->GetName(i);
        const std::string value = DBParams->GetValue(name);
        std::string local = StringReplace(value, "%APPDIR%", GetAppFolder(), rfReplaceAll | rfIgnoreCase);
        local = StringReplace(local, kOlderProgramFolder, GetAppFolder(), rfReplaceAll | rfIgnoreCase);
        if (local != value) DBParams->SetValue(name, local);
    }
    ResolveDatabasePaths();
    // The password lives in the connection parameters only, never in the settings.
    RemovePassword(*Settings);
    ReadPassword();

    // An object that the dictionary changes (or drops) after reading it, while it links its tables
    // and relationships, is one the file said otherwise about.
    LoadAdjustments.clear();
    {
        // (each object's text as read is kept as its digest: the texts would be a copy of the
        // dictionary's part of the file)
        struct TRead {
            TVORNamedObject* Object;
            std::string Name;
            std::string Digest;
        };
        std::vector<TRead> read;
        const TVORObjectLoadedEvent saved = DataDictionary->OnObjectLoaded;
        DataDictionary->OnObjectLoaded = [&read](TObject*, TVORNamedObject* obj, const std::string&) {
            if (dynamic_cast<TVORRelationship*>(obj) || dynamic_cast<TVOREntity*>(obj))
                read.push_back({obj, obj->GetName(), Sha256Digest(obj->SaveContent())});
        };
        struct TRestore {
            TVORDataDictionary& dictionary;
            TVORObjectLoadedEvent saved;
            ~TRestore() { dictionary.OnObjectLoaded = std::move(saved); }
        } restore{*DataDictionary, saved};
        DataDictionary->LoadFromXML(ReadOwnElementRawView("DATADICT", content, std::string_view()));
        // (a dropped object is known by its address alone: it is freed)
        const std::unordered_set<const TVORNamedObject*> kept(DataDictionary->begin(), DataDictionary->end());
        for (const TRead& r : read)
            if (!kept.count(r.Object) || Sha256Digest(r.Object->SaveContent()) != r.Digest)
                LoadAdjustments.push_back(r.Name);
    }
    DBParams->SetValue("DBID", DataDictionary->GetDBID());

    const std::string_view generators = ReadOwnElementRawView("ATTRIBUTEGENERATORS", content, std::string_view());
    for (int at = 0;;) {
        const int before = at;
        const std::string element = ReadElementRaw("ATTRIBUTEGENERATOR", at, generators, std::string());
        if (at == before) break;
        auto* generator = new TFWAttributeGenerator(nullptr);
        AttributeGenerators.Add(generator);
        generator->LoadContent(element);
        if (converted && LoadedFileFormatVersion == "10") FixVersion10Generator(generator);
    }

    LinkGenerators();

    CustomProcessingOrder.Clear();
    SplitString(ReadOwnElement("CUSTOMPROCESSINGORDER", content, std::string()), CustomProcessingOrder, ",");

    if (Settings->GetValue("TIMEOUTSECONDS").empty()) Settings->SetValue("TIMEOUTSECONDS", "300");
    if (Settings->GetValue("ROWSTOGENERATE").empty()) Settings->SetValue("ROWSTOGENERATE", "1000");
}

std::string TFWProject::FileFolder() const {
    return FileName.empty() ? std::string() : ExtractFilePath(ExpandFileName(FileName));
}

void TFWProject::ResolveDatabasePaths() {
    writtenDatabasePaths_.clear();
    // (a project read from no file keeps them relative to the current folder)
    const std::string folder = FileFolder();
    for (int i = 0; i < DBParams->Count(); ++i) {
        const std::string name = DBParams->GetName(i);
        if (!IsDatabasePathParam(name)) continue;
        const std::string written = DBParams->GetValue(name);
        const std::string resolved = DatabasePathAt(written, folder);
        if (resolved == written) continue;
        DBParams->SetValue(name, resolved);
        writtenDatabasePaths_.push_back({name, written, resolved, folder});
    }
}

std::string TFWProject::ConvertVersion10(const std::string& fileName) {
    TStringList lines;
    lines.LoadFromFile(fileName);
    return ConvertVersion10Text(lines.Text(), DataDirectory);
}

std::string TFWProject::ConvertFile(const std::string& fileName) {
    if (LoadedFileFormatVersion == "10") {
        const std::string text = ConvertVersion10(fileName);
        if (!text.empty()) return text;
    }
    return TVORBaseProject::ConvertFile(fileName);
}

void TFWProject::FixVersion10Generator(TFWAttributeGenerator* generator) {
    if (!generator || !DataDictionary->DatabaseSettings.EnableSchemas) return;
    if (generator->FillType != fillValueFromTable) return;
    for (TVORNamedObject* obj : *DataDictionary) {
        auto* table = dynamic_cast<TVOREntity*>(obj);
        if (table && table->GetName() == generator->DBTable) {
            generator->DBTable = table->GetNonQuotedQualifiedName();
            return;
        }
    }
}

// --- tables ----------------------------------------------------------------------------------------

bool TFWProject::IsGenerated(const TVOREntity* table) {
    return YesNoToBool(table->ExtendedProperties.GetValue(kGenerateTestData));
}

bool TFWProject::IsVisible(const TVOREntity* table) {
    return TextToBool(table->ExtendedProperties.GetValue(kVisibleInProject));
}

bool TFWProject::IsEmptied(const TVOREntity* table) {
    return YesNoToBool(table->ExtendedProperties.GetValue(kEmptyTable));
}

void TFWProject::SetEmptied(TVOREntity* table, bool emptied) {
    table->ExtendedProperties.SetValue(kEmptyTable, BoolToYesNo(emptied));
}

void TFWProject::AddTablesToGenerate(TVORNamedObjectsList& list) {
    AppendTablesIf(*DataDictionary, list, [](const TVOREntity* t) { return IsGenerated(t) && IsVisible(t); });
}

void TFWProject::GetTablesToGenerateSorted(TVORNamedObjectsList& list) {
    list.Clear();
    AddTablesToGenerate(list);
    SortByDependencies(list);
    // A DBISAM folder has no relationships: the parent fields of a hand-made project tell which
    // tables are parents, and each comes before the tables that take their values from it.
    if (!SameText(DataDictionary->GetDBID(), "dbisam4")) return;
    std::vector<TVORNamedObject*> order = list.Objects();
    const auto parentPosition = [&](size_t at) {
        size_t last = at;
        for (TVORNamedObject* item : static_cast<TVOREntity*>(order[at])->Attributes) {
            const TFWAttributeGenerator* generator = GeneratorOf(static_cast<TVORAttribute*>(item));
            if (!generator || generator->FillType != fillParentField) continue;
            const size_t dot = generator->ParentColumn.rfind('.');
            if (dot == std::string::npos) continue;
            TVOREntity* parent = DataDictionary->FindEntity(generator->ParentColumn.substr(0, dot));
            for (size_t j = at + 1; j < order.size(); ++j)
                if (order[j] == parent) last = std::max(last, j);
        }
        return last;
    };
    // Tables on a loop of parent fields stop moving after as many passes as there are tables.
    for (size_t pass = 0, at = 0; at < order.size() && pass < order.size() * order.size(); ++pass) {
        const size_t parent = parentPosition(at);
        if (parent == at) {
            ++at;
            continue;
        }
        TVORNamedObject* child = order[at];
        order.erase(order.begin() + static_cast<std::ptrdiff_t>(at));
        order.insert(order.begin() + static_cast<std::ptrdiff_t>(parent), child);
    }
    list.Clear();
    for (TVORNamedObject* table : order)
        list.Add(table);
}

void TFWProject::GetGenerationOrder(TVORNamedObjectsList& list) {
    GetTablesToGenerateSorted(list);
    ApplyCustomOrder(CustomProcessingOrder, list);
}

void TFWProject::GetVisibleTables(TVORNamedObjectsList& list) {
    AppendTablesIf(*DataDictionary, list, [](const TVOREntity* t) { return IsVisible(t); });
}

void TFWProject::GetVisibleTablesSorted(TVORNamedObjectsList& list) {
    list.Clear();
    GetVisibleTables(list);
    SortByDependencies(list);
}

void TFWProject::GetVisibleTablesInProcessingOrder(TVORNamedObjectsList& list) {
    GetVisibleTablesSorted(list);
    ApplyCustomOrder(CustomProcessingOrder, list);
}

void TFWProject::GetTablesToEmpty(TVORNamedObjectsList& list) {
    list.Clear();
    AddTablesToGenerate(list);
    for (int i = list.Count() - 1; i >= 0; --i)
        if (!IsEmptied(static_cast<TVOREntity*>(list[i]))) list.Delete(i);
    SortByDependencies(list);
}

int TFWProject::CountTablesToEmpty() {
    TVORNamedObjectsList list;
    GetTablesToEmpty(list);
    return list.Count();
}

void TFWProject::IncludeTables(const TVORNamedObjectsList& tables) {
    for (TVORNamedObject* obj : tables) {
        auto* table = dynamic_cast<TVOREntity*>(obj);
        if (!table) continue;
        int64_t rows = StrToInt64Def(Trim(Settings->GetValue("ROWSTOGENERATE")), 0);
        if (rows <= 0) rows = 100;
        table->ExtendedProperties.SetValue(kRowsToGenerate, IntToStr(UniqueRowsAtMost(table, rows)));
        table->ExtendedProperties.SetValue(kGenerateTestData, "Yes");
        table->ExtendedProperties.SetValue(kVisibleInProject, "1");
        table->ExtendedProperties.SetValue(kEmptyTable, "No");
    }
    // (a chain of such keys lowers one more table a pass)
    const std::vector<TUniqueParentLink> links = UniqueParentLinks(tables);
    for (int pass = 0; pass < 100 && LowerToUniqueParents(links); ++pass) {
    }
}

void TFWProject::ExcludeTables(const TVORNamedObjectsList& tables) {
    for (TVORNamedObject* obj : tables) {
        auto* table = dynamic_cast<TVOREntity*>(obj);
        if (!table) continue;
        table->ExtendedProperties.SetValue(kVisibleInProject, "0");
        table->ExtendedProperties.SetValue(kGenerateTestData, "No");
    }
}

void TFWProject::SetRowsToGenerate(TVOREntity* table, int rowsForAll, int rowsForTable) {
    TVORNamedObjectsList visible;
    GetVisibleTables(visible);
    if (rowsForAll > 0)
        for (TVORNamedObject* obj : visible)
            obj->ExtendedProperties.SetValue(
                kRowsToGenerate, IntToStr(UniqueRowsAtMost(static_cast<TVOREntity*>(obj), rowsForAll)));
    if (!table) table = GetEntityWithMostDescendants(*DataDictionary);
    if (table)
        table->ExtendedProperties.SetValue(kRowsToGenerate, IntToStr(UniqueRowsAtMost(table, rowsForTable)));

    // The parent-field links between visible tables: child, parent and the average run length.
    struct TLink {
        TVOREntity* child;
        TVOREntity* parent;
        int64_t average;
    };
    std::vector<TLink> links;
    for (TVORNamedObject* obj : visible) {
        auto* child = static_cast<TVOREntity*>(obj);
        for (TVORNamedObject* item : child->Attributes) {
            const TFWAttributeGenerator* generator = GeneratorOf(static_cast<TVORAttribute*>(item));
            if (!generator || generator->FillType != fillParentField) continue;
            const int64_t from = generator->UseSameValueFrom;
            const int64_t average = from + (static_cast<int64_t>(generator->UseSameValueTo) - from) / 2;
            const std::string& parentColumn = generator->ParentColumn;
            const size_t dot = parentColumn.rfind('.');
            const std::string parentName = dot == std::string::npos ? std::string() : parentColumn.substr(0, dot);
            TVOREntity* parent = DataDictionary->FindEntity(parentName);
            if (parent && parent != child && IsVisible(parent)) links.push_back({child, parent, average});
        }
    }

    // A link that lies on a loop (its parent is reached again from its child through parent
    // links) would raise the tables of the loop on every pass without end: it raises nothing.
    const auto reaches = [&links](TVOREntity* from, TVOREntity* target) {
        std::set<TVOREntity*> seen{from};
        std::vector<TVOREntity*> open{from};
        while (!open.empty()) {
            TVOREntity* at = open.back();
            open.pop_back();
            for (const TLink& link : links) {
                if (link.child != at) continue;
                if (link.parent == target) return true;
                if (seen.insert(link.parent).second) open.push_back(link.parent);
            }
        }
        return false;
    };
    std::vector<TLink> acyclic;
    for (const TLink& link : links)
        if (!reaches(link.parent, link.child)) acyclic.push_back(link);
    // A table that takes each row of a parent at most once gets no more rows than that parent, also
    // where a parent field of another foreign key would raise it.
    const std::vector<TUniqueParentLink> uniqueParents = UniqueParentLinks(visible);
    std::unordered_map<const TVOREntity*, std::vector<const TVOREntity*>> parentsOf;
    for (const TUniqueParentLink& link : uniqueParents)
        parentsOf[link.child].push_back(link.parent);
    const auto parentsAllow = [&parentsOf](const TVOREntity* child, int64_t rows) {
        const auto found = parentsOf.find(child);
        if (found != parentsOf.end())
            for (const TVOREntity* parent : found->second)
                rows = std::min(rows, std::max<int64_t>(RowsOf(parent, 1000), 0));
        return rows;
    };

    constexpr int64_t kMaxRows = std::numeric_limits<int32_t>::max();
    for (int pass = 0; pass < 100; ++pass) {
        bool changed = false;
        for (const TLink& link : acyclic) {
            const int64_t parentRows = std::clamp<int64_t>(RowsOf(link.parent, 1000), 0, kMaxRows);
            const int64_t average = std::clamp<int64_t>(link.average, 0, kMaxRows);
            // Both factors are at most 2^31 - 1, so the product fits; it saturates at the 32-bit maximum.
            const int64_t needed =
                parentsAllow(link.child, UniqueRowsAtMost(link.child, std::min(parentRows * average, kMaxRows)));
            if (RowsOf(link.child, 1000) < needed) {
                link.child->ExtendedProperties.SetValue(kRowsToGenerate, IntToStr(needed));
                changed = true;
            }
        }
        if (LowerToUniqueParents(uniqueParents)) changed = true;
        if (!changed) break;
    }
}

std::string TFWProject::GetTableGeneratorsXML(TVOREntity* table) {
    std::string generators;
    if (table)
        for (TVORNamedObject* column : table->Attributes)
            if (TFWAttributeGenerator* generator = GeneratorOf(static_cast<TVORAttribute*>(column)))
                generators += generator->SaveElement("ATTRIBUTEGENERATOR");
    return WrapElement("ATTRIBUTEGENERATORS", generators);
}

// --- column generators -------------------------------------------------------------------------------

TVORAttribute* TFWProject::FindColumnOfGenerator(const TFWAttributeGenerator* generator) {
    for (const bool exact : {true, false}) {
        const std::vector<TVORAttribute*> columns = ColumnsNamedBy(NamedTables(*DataDictionary), generator, exact);
        if (!columns.empty()) return columns.front();
    }
    return nullptr;
}

void TFWProject::LinkGenerators() {
    TVORNamedObjectsList columns;
    DataDictionary->GetAttributes(columns);
    for (TVORNamedObject* column : columns)
        column->Data = nullptr;
    for (TVORNamedObject* generator : AttributeGenerators)
        static_cast<TFWAttributeGenerator*>(generator)->Column = nullptr;

    // Each generator takes the first column of its names that no generator before it took, so that
    // tables or columns of the same names keep theirs in order; columns of exactly its names go first,
    // to every generator, before those whose names differ in case only. A generator left without a
    // column (its column is gone, or every column of its names has its generator) is dropped.
    const TNamedTables tables = NamedTables(*DataDictionary);
    for (const bool exact : {true, false}) {
        for (TVORNamedObject* obj : AttributeGenerators) {
            auto* generator = static_cast<TFWAttributeGenerator*>(obj);
            if (generator->Column) continue;
            for (TVORAttribute* column : ColumnsNamedBy(tables, generator, exact)) {
                if (column->Data) continue;
                column->Data = generator;
                generator->Column = column;
                break;
            }
        }
    }
    for (int i = AttributeGenerators.Count() - 1; i >= 0; --i) {
        auto* generator = static_cast<TFWAttributeGenerator*>(AttributeGenerators[i]);
        if (generator->Column) continue;
        AttributeGenerators.Delete(i);
        delete generator;
    }

    for (TVORNamedObject* obj : columns) {
        if (obj->Data) continue;
        auto* column = static_cast<TVORAttribute*>(obj);
        auto* generator = new TFWAttributeGenerator(nullptr);
        generator->QualifiedEntityName = column->GetTable() ? column->GetTable()->GetNonQuotedQualifiedName() : "";
        generator->AttributeName = column->GetName();
        AttributeGenerators.Add(generator);
        column->Data = generator;
        generator->Column = column;
        SetDefaultGenerator(column);
        if (NamedGenerators) AssignBestNamedGenerator(column, *NamedGenerators);
    }

    for (TVORNamedObject* obj : AttributeGenerators)
        static_cast<TFWAttributeGenerator*>(obj)->OnSetFillMethod =
            [this](TFWAttributeGenerator* sender, const std::string& text) { SetFillMethodByName(sender, text); };

    ReapplyNamedGenerators();
}

void TFWProject::SetFillMethodByName(TFWAttributeGenerator* generator, const std::string& name) {
    if (!generator) return;
    generator->NamedGeneratorMissing = false;
    for (int index = 0; index < FillTypeCount; ++index) {
        if (SameText(name, FillTypeNames[index])) {
            generator->NamedGeneratorName.clear();
            generator->NamedGeneratorCategory.clear();
            generator->FillType = static_cast<TFillType>(index);
            generator->UnknownFillTypeName.clear();
            return;
        }
    }
    auto* named = NamedGenerators ? dynamic_cast<TFWNamedGenerator*>(NamedGenerators->FindByName(name)) : nullptr;
    if (named) {
        LinkNamedGenerator(*generator, *named);
        return;
    }
    generator->NamedGeneratorName.clear();
    generator->NamedGeneratorCategory.clear();
}

void TFWProject::ReapplyNamedGenerators() {
    for (TVORNamedObject* obj : AttributeGenerators) {
        auto* generator = static_cast<TFWAttributeGenerator*>(obj);
        if (generator->NamedGeneratorName.empty()) continue;
        // A library without the generator (another data directory, a file gone) takes nothing away:
        // the column keeps the link and its settings, shows the generator as missing, and
        // validation reports it, until the library holds the generator again.
        if (!NamedGenerators || !NamedGenerators->FindByName(generator->NamedGeneratorName)) {
            generator->NamedGeneratorMissing = true;
            continue;
        }
        SetFillMethodByName(generator, generator->NamedGeneratorName);
    }
}

void TFWProject::SetDefaultGenerator(TVORAttribute* column) {
    TFWAttributeGenerator* generator = GeneratorOf(column);
    if (!generator) return;
    const TVORDataType* type = column->GetDataType();
    const TTypeGroup group = type ? type->GetTypeGroup() : tgUnknown;
    const std::string typeName = type ? type->ListName : std::string();

    generator->NullFillFactor = StrToIntDef(Trim(Settings->GetValue("NULLFILLFACTOR")), 0);
    generator->UnknownFillTypeName.clear();

    const TFillTypeSet allowed = GetAllowedFillTypes(column);
    for (int index = FillTypeCount - 1; index >= 0; --index) {
        if (InFillTypes(allowed, static_cast<TFillType>(index))) {
            generator->FillType = static_cast<TFillType>(index);
            break;
        }
    }
    int allowedCount = 0;
    for (int index = 0; index < FillTypeCount; ++index)
        if (InFillTypes(allowed, static_cast<TFillType>(index))) ++allowedCount;
    if (allowedCount > 1) {
        const bool key = column->IsPrimaryKey();
        switch (group) {
        case tgDateAndTime:
            generator->FillType = fillRandomDate;
            break;
        case tgBoolean:
            generator->FillType = fillRandomBoolean;
            break;
        case tgString:
            generator->FillType = fillRandomText;
            break;
        case tgExactNumeric:
            // A key is numbered; a number with digits after its point gets them (within the
            // range below).
            if (key)
                generator->FillType = fillSequentialInteger;
            else
                generator->FillType = InFillTypes(allowed, fillRandomNumber) ? fillRandomNumber : fillRandomInteger;
            break;
        case tgApproximateNumeric:
            generator->FillType = key ? fillSequentialNumber : fillRandomNumber;
            break;
        default:
            break;
        }
    }
    if (group == tgAutonumber || (type && type->AutoNumber)) generator->FillType = fillNone;
    if (group == tgSet && type) {
        generator->FillType = fillValueFromList;
        TStringList items;
        SplitString(type->Items, items, ",");
        std::string list;
        for (int i = 0; i < items.Count(); ++i) {
            std::string item = items[i];
            if (item.size() >= 2 && item.front() == '"' && item.back() == '"')
                item = item.substr(1, item.size() - 2);
            else if (item.size() >= 2 && item.front() == '\'' && item.back() == '\'')
                item = item.substr(1, item.size() - 2);
            if (i > 0) list += "\r\n";
            list += item;
        }
        generator->PickListItems = list;
    }
    for (TFillType special = fillRandomRowID; special <= fillRandomMoney; ++special)
        if (InFillTypes(allowed, special)) generator->FillType = special;

    generator->UseSameValueFrom = 1;
    generator->UseSameValueTo = 1;
    if (InFillTypes(allowed, fillParentField)) {
        generator->FillType = fillParentField;
        TVORNamedObjectsList parents;
        column->GetParentAttributes(parents);
        generator->ParentColumn.clear();
        if (parents.Count() > 0) {
            auto* parent = static_cast<TVORAttribute*>(parents[0]);
            const std::string table = parent->GetTable() ? parent->GetTable()->GetNonQuotedQualifiedName() : "";
            generator->ParentColumn = table + "." + parent->GetName();
        }
        generator->UseSameValueTo = column->IsPrimaryKey() ? 1 : 3;
    }

    generator->RandomFileFolder = GetAppFolder() + (SameText(typeName, "XML") ? "blobs/xml/" : "blobs/");
    SetNewGeneratorDefaults(*generator);

    if (group == tgExactNumeric || group == tgApproximateNumeric) {
        generator->IntRangeTo = 1000000;
        generator->FloatRangeTo = 1000000.0;
        const std::string length = type ? type->Length : std::string();
        const int precision = type ? type->Precision : 0;
        const bool includesScale = DataDictionary->DatabaseSettings.PrecisionIncludeScale;
        if (!length.empty() && AllDigits(length) && length != "0" && length.size() <= 9) {
            const int digits = StrToInt(length);
            if (includesScale && precision > 0 && digits <= precision) {
                // A scale as large as the precision (NUMBER(2,2)): no digit before the point, every
                // value below 1; the only whole number is 0.
                generator->IntRangeFrom = 0;
                generator->IntRangeTo = 0;
                generator->FloatRangeFrom = 0.0;
                generator->FloatRangeTo = (std::pow(10.0, digits) - 1) / std::pow(10.0, precision);
            } else if ((includesScale && digits - precision <= 6) || (!includesScale && digits <= 6)) {
                std::string nines(static_cast<size_t>(digits), '9');
                if (includesScale) nines = nines.substr(0, static_cast<size_t>(std::max(digits - precision, 0)));
                if (nines.empty()) nines = "9";
                generator->FloatRangeTo = StrToFloat(nines);
                generator->IntRangeTo = StrToInt(nines);
            }
        }
    }
    if (const int64_t maximum = SmallTypeMaximum(typeName)) {
        if (SameText(typeName, "SMALLMONEY"))
            generator->FloatRangeTo = static_cast<double>(maximum);
        else
            generator->IntRangeTo = static_cast<int32_t>(maximum);
    }
}

void TFWProject::SetSingleUniqueFlags() {
    for (TVORNamedObject* obj : *DataDictionary) {
        auto* table = dynamic_cast<TVOREntity*>(obj);
        if (!table) continue;
        TVORNamedObjectsList keyColumns;
        table->GetPrimaryKeyAttributes(keyColumns);
        TVORConstraintsList& constraints = table->GetConstraints();
        for (TVORNamedObject* item : table->Attributes) {
            auto* column = static_cast<TVORAttribute*>(item);
            TFWAttributeGenerator* generator = GeneratorOf(column);
            if (!generator) continue;
            bool unique = false;
            std::string name;
            if (keyColumns.Count() == 1 && keyColumns[0] == column) {
                unique = true;
                name = table->PrimaryKey ? table->PrimaryKey->GetName() : std::string();
                if (Trim(name).empty()) name = "PRIMARY KEY";
            }
            if (!unique) {
                for (TVORNamedObject* index : table->Indexes) {
                    auto* idx = static_cast<TVORIndex*>(index);
                    if (!SameText(idx->IndexType, "UNIQUE") || idx->Columns.Count() != 1) continue;
                    if (static_cast<TVORIndexColumn*>(idx->Columns[0])->GetAttribute() != column) continue;
                    unique = true;
                    name = idx->GetName();
                }
            }
            if (!unique) {
                for (TVORNamedObject* item2 : constraints) {
                    auto* constraint = static_cast<TVORConstraint*>(item2);
                    if (constraint->ConstraintType != ctUnique || constraint->AttributeIDs.Count() != 1) continue;
                    if (StrToIntDef(constraint->AttributeIDs[0], -1) != column->ID) continue;
                    unique = true;
                    name = constraint->GetName();
                }
            }
            generator->SingleUnique = unique;
            generator->SingleUniqueConstraint = unique ? name : std::string();
        }
    }
}

void TFWProject::RefreshFromDatabase() {
    auto fresh = std::make_unique<TVORDataDictionary>();
    fresh->SetDBID(DBParams->GetValue("DBID"));
    TVORSettingsList options;
    options.SetValue("RevEngSequences", "0");
    options.SetValue("RevEngTriggers", "1");
    options.SetValue("RevEngProcedures", "0");
    options.SetValue("RevEngViews", "1");
    options.SetValue("RevEngRelationships", "1");
    const TDBConnection::TObjectEvent progress = [this](TVORNamedObject* object) {
        if (OnObjectProgress) OnObjectProgress(this, object->GetName());
    };
    LoadDataDictionary(fresh.get(), *DBParams, &options, progress, DBParams->GetValue("EXCLUDEFILTER"),
                       DBParams->GetValue("INCLUDEFILTER"));

    TVORNamedObjectsList known, read;
    DataDictionary->GetEntities(known);
    fresh->GetEntities(read);
    for (TVORNamedObject* table : read) {
        const std::string name = NonQuotedQualifiedNameOf(table);
        for (TVORNamedObject* old : known)
            if (NonQuotedQualifiedNameOf(old) == name) {
                table->ExtendedProperties.Assign(old->ExtendedProperties);
                break;
            }
    }
    DataDictionary->Reset();
    DataDictionary->CopyFrom(*fresh);
    LinkGenerators();
    SetSingleUniqueFlags();
}

std::string TFWProject::GetSourceColumnName(const TFWAttributeGenerator* generator) const {
    if (!generator) return std::string();
    switch (generator->FillType) {
    case fillParentField: {
        const size_t dot = generator->ParentColumn.rfind('.');
        return dot == std::string::npos ? generator->ParentColumn : generator->ParentColumn.substr(dot + 1);
    }
    case fillValueFromTable:
        return generator->DBTableColumn;
    case fillValueFromView:
        return generator->DBViewColumn;
    case fillValueFromQuery:
        // The query's chosen column; without one the first field is read.
        return generator->DBQueryColumn;
    default:
        return std::string();
    }
}

// --- unique foreign keys ------------------------------------------------------------------------------

std::vector<TVOREntity*> UniqueForeignKeyParents(TVOREntity* table) {
    std::vector<TVOREntity*> parents;
    for (TVORRelationship* relationship : UniqueForeignKeys(table)) {
        TVOREntity* parent = relationship->GetParentEntity();
        if (std::find(parents.begin(), parents.end(), parent) == parents.end()) parents.push_back(parent);
    }
    return parents;
}

std::vector<TVORRelationship*> UniqueForeignKeys(TVOREntity* table, bool takingNull) {
    std::vector<TVORRelationship*> unique;
    auto* root = table ? dynamic_cast<TVORNamedObjectsList*>(GetRootOwner(table)) : nullptr;
    if (!root) return unique;
    // (a copy: the index is this thread's and may be made again for another dictionary)
    const std::vector<TVORRelationship*> relationships = RelationshipsOfChild(*root, table);
    if (relationships.empty()) return unique;

    // The columns of the primary key and of each unique key.
    std::vector<std::vector<const TVORAttribute*>> keys;
    const auto addConstraint = [&](const TVORConstraint* constraint) {
        std::vector<const TVORAttribute*> columns;
        for (int i = 0; i < constraint->AttributeIDs.Count(); ++i)
            columns.push_back(table->FindAttributeByID(StrToIntDef(constraint->AttributeIDs[i], -1)));
        keys.push_back(std::move(columns));
    };
    if (table->PrimaryKey && table->PrimaryKey->AttributeIDs.Count() > 0) addConstraint(table->PrimaryKey);
    for (TVORNamedObject* obj : table->Constraints) {
        auto* constraint = dynamic_cast<TVORConstraint*>(obj);
        if (constraint && constraint->ConstraintType == ctUnique && constraint->AttributeIDs.Count() > 0)
            addConstraint(constraint);
    }
    for (TVORNamedObject* obj : table->Indexes) {
        auto* index = dynamic_cast<TVORIndex*>(obj);
        if (!index || !SameText(index->IndexType, "UNIQUE") || index->HasExpressionColumn() || index->Columns.Count() == 0)
            continue;
        std::vector<const TVORAttribute*> columns;
        for (TVORNamedObject* column : index->Columns)
            columns.push_back(static_cast<TVORIndexColumn*>(column)->GetAttribute());
        keys.push_back(std::move(columns));
    }

    for (TVORRelationship* relationship : relationships) {
        TVOREntity* parent = relationship->GetParentEntity();
        if (!parent || parent == table || relationship->GetChildEntity() != table || relationship->Pairs.Count() == 0)
            continue;
        // Every column of the key holds a value, so every row refers to a parent row (unless keys
        // that take NULL are asked for too).
        std::set<const TVORAttribute*> columns;
        bool required = true;
        for (TVORNamedObject* obj : relationship->Pairs) {
            const TVORAttribute* column = table->FindAttributeByID(static_cast<TVORPair*>(obj)->ForeignKeyID);
            if (!column || (!takingNull && !column->IsNotNull() && !column->IsPrimaryKey())) {
                required = false;
                break;
            }
            columns.insert(column);
        }
        if (!required) continue;
        const bool holdsAKey = std::any_of(keys.begin(), keys.end(), [&columns](const auto& key) {
            return std::all_of(key.begin(), key.end(), [&columns](const TVORAttribute* c) { return columns.count(c) > 0; });
        });
        if (holdsAKey) unique.push_back(relationship);
    }
    return unique;
}

// --- named generators ---------------------------------------------------------------------------------

void LoadNamedGenerators(TVORNamedObjectsList& list) {
    for (int i = list.Count() - 1; i >= 0; --i) {
        TVORNamedObject* obj = list[i];
        list.Delete(i);
        delete obj;
    }
    if (DataDirectory.empty()) return;
    TStringList files;
    ListFiles(IncludeTrailingPathDelimiter(DataDirectory), "*.gen", files);
    for (const std::string& file : files) {
        try {
            list.Add(LoadNamedGeneratorFile(file).release());
        } catch (const std::exception&) {
            // A damaged file is skipped; the others load.
        }
    }
}

} // namespace fw
