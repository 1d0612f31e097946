#include "generator/run/zFWRowFiller.h"

#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zAttribute.h"
#include "core/model/zDataDictionary.h"
#include "core/model/zDatatype.h"
#include "core/model/zERDUtils.h"
#include "core/model/zEntity.h"
#include "core/model/zRelationship.h"
#include "core/text/zFileUtils.h"
#include "db/zDBDrivers.h"
#include "db/zDBQuery.h"
#include "db/zSQLUtils.h"
#include "generator/project/zFWGeneratorSettings.h"
#include "generator/project/zFWProject.h"
#include "generator/project/zFWUtils.h"
#include "generator/values/zFWDateFunctions.h"
#include "generator/zFWGlobals.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <unordered_map>

namespace fw {

namespace {

const char* const NullMarker = "`~~`";

// The columns whose values FillColumn draws itself (TFWColumnState::DirectDraw).
[[maybe_unused]] constexpr uint8_t DrawGeneral = 0;
constexpr uint8_t DrawRandomNumber = 1;
constexpr uint8_t DrawRandomInteger = 2;
constexpr uint8_t DrawSequentialInteger = 3;

bool IsDatabaseSource(uint8_t fillType) {
    return fillType == fillParentField || fillType == fillValueFromTable || fillType == fillValueFromView ||
           fillType == fillValueFromQuery;
}

bool NeedsSource(uint8_t fillType) {
    return fillType == fillValueFromList || IsDatabaseSource(fillType) || fillType == fillFileFromDirectory ||
           fillType == fillValueFromFile;
}

std::string ParentTableOf(const TFWAttributeGenerator* g) {
    const size_t dot = g->ParentColumn.rfind('.');
    return dot == std::string::npos ? std::string() : g->ParentColumn.substr(0, dot);
}

// Whether a run empties the table before its rows (the tables to empty of the project).
bool EmptiedByTheRun(const TVOREntity* table) {
    return table && TFWProject::IsGenerated(table) && TFWProject::IsVisible(table) && TFWProject::IsEmptied(table);
}

TVariant TextOrNull(const std::string& text) {
    return text.empty() ? TVariant::Null() : TVariant(text);
}

// Splits the text into lines: LF or CR LF (or a lone CR) end a line; a final break adds none.
void SplitLines(const std::string& text, std::vector<std::string>& lines) {
    lines.clear();
    size_t start = 0;
    const size_t n = text.size();
    while (start < n) {
        size_t i = start;
        while (i < n && text[i] != '\n' && text[i] != '\r') ++i;
        lines.emplace_back(text, start, i - start);
        if (i < n && text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
}

bool HasDotDotPart(const std::string& name) {
    std::string n = StringReplace(name, "\\", "/");
    size_t start = 0;
    while (start <= n.size()) {
        size_t slash = n.find('/', start);
        if (slash == std::string::npos) slash = n.size();
        if (n.compare(start, slash - start, "..") == 0 && slash - start == 2) return true;
        start = slash + 1;
    }
    return false;
}

} // namespace

// --- value files --------------------------------------------------------------------------------------

void SplitCSVRecords(const std::string& text, std::vector<std::vector<std::string>>& records) {
    records.clear();
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        std::vector<std::string> fields;
        std::string field;
        bool endOfRecord = false;
        while (!endOfRecord) {
            if (i < n && text[i] == '"') {
                ++i;
                while (i < n) {
                    if (text[i] == '"') {
                        if (i + 1 < n && text[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    field += text[i++];
                }
                // Text after the closing quote belongs to the field as written.
                while (i < n && text[i] != ',' && text[i] != '\n' && text[i] != '\r') field += text[i++];
            } else {
                while (i < n && text[i] != ',' && text[i] != '\n' && text[i] != '\r') field += text[i++];
            }
            fields.push_back(std::move(field));
            field.clear();
            if (i < n && text[i] == ',') {
                ++i;
                continue;
            }
            if (i < n && text[i] == '\r') {
                ++i;
                if (i < n && text[i] == '\n') ++i;
            } else if (i < n && text[i] == '\n') {
                ++i;
            }
            endOfRecord = true;
        }
        if (fields.size() == 1 && fields[0].empty())
            records.emplace_back();
        else
            records.push_back(std::move(fields));
    }
}

std::string ResolveValueFile(const std::string& name, const std::string& projectFolder) {
    auto refuse = [&]() {
        return std::runtime_error("Value file \"" + name + "\" is not inside the data directory or the project's folder.");
    };
    const std::string n = NativePath(name);
    if (n.empty() || n[0] == '/' || HasDotDotPart(n)) throw refuse();
    if (!DataDirectory.empty()) {
        const std::string path = IncludeTrailingPathDelimiter(DataDirectory) + n;
        if (FileExists(path)) return path;
    }
    if (!projectFolder.empty()) {
        const std::string path = IncludeTrailingPathDelimiter(projectFolder) + n;
        if (FileExists(path)) return path;
    }
    if (DataDirectory.empty() && projectFolder.empty()) throw refuse();
    // Not found: the data directory's path, so that the message names where it was looked for.
    return IncludeTrailingPathDelimiter(DataDirectory.empty() ? projectFolder : DataDirectory) + n;
}

const std::vector<std::vector<std::string>>& TFWRunSources::ValueFile(const std::string& name,
                                                                       const std::string& projectFolder) {
    const std::string path = ResolveValueFile(name, projectFolder);
    auto it = files_.find(path);
    if (it != files_.end()) return it->second;
    std::string text;
    ++fileReads_;
    if (!ReadFileBytes(path, text)) text.clear();
    // (an editor that saves UTF-8 puts a byte-order mark before it)
    if (std::string decoded; TextOfByteOrderMarkedBytes(text, decoded)) text.swap(decoded);
    auto& records = files_[path];
    SplitCSVRecords(text, records);
    return records;
}

// --- rows of source queries ---------------------------------------------------------------------------

void TFWSourceRows::Read(TDBQuery& query, const std::vector<int>& fields) {
    auto read = std::make_shared<std::vector<Field>>(fields.size());
    fields_ = read;
    count_ = 0;
    position_ = 0;
    TDBDataSet* set = query.GetFields();
    if (!set) return;
    std::vector<TSQLiteField*> source;
    for (size_t k = 0; k < fields.size(); ++k) {
        source.push_back(&set->Fields(fields[k]));
        (*read)[k].blob = source.back()->IsBlob();
    }
    for (; !query.Eof(); query.Next()) {
        for (size_t k = 0; k < read->size(); ++k) {
            Field& f = (*read)[k];
            TVariant value;
            query.GetFieldValue(source[k], value);
            if (f.wholeNumbers && value.Type() == TVarType::Integer) {
                f.numbers.push_back(value.AsInteger());
                continue;
            }
            if (f.wholeNumbers) {
                f.wholeNumbers = false;
                f.values.reserve(f.numbers.size() + 1);
                for (const int64_t n : f.numbers) f.values.emplace_back(n);
                std::vector<int64_t>().swap(f.numbers);
            }
            f.values.push_back(std::move(value));
        }
        ++count_;
    }
}

void TFWSourceRows::Get(int slot, TVariant& value) const {
    if (count_ == 0) {
        value.SetNull();
        return;
    }
    const Field& f = (*fields_)[static_cast<size_t>(slot)];
    if (f.wholeNumbers)
        value.SetInteger(f.numbers[static_cast<size_t>(position_)]);
    else
        value = f.values[static_cast<size_t>(position_)];
}

// --- preparing a table --------------------------------------------------------------------------------

TFWRowFiller::TFWRowFiller(TFWProject& project, TFWRunSources& sources) : project_(project), sources_(sources) {}

TFWRowFiller::~TFWRowFiller() {
    Free();
}

void TFWRowFiller::Free() {
    Columns.clear();
    queries_.clear();
    sourceRows_.clear();
    relationships_.clear();
    table_ = nullptr;
    insert_ = nullptr;
    hasFormulas_ = false;
    formulas_.Clear();
    retried_ = false;
}

namespace {

// The tables of the project's model by their names, for the source columns of parent fields (8)
// and "Value from table" (10): each table under its non-quoted qualified name and under its name,
// folded to upper case, in dictionary order.
using TTablesByName = std::unordered_map<std::string, std::vector<TVOREntity*>>;

TTablesByName TablesByName(TFWProject& project) {
    TTablesByName byName;
    if (!project.DataDictionary) return byName;
    TVORNamedObjectsList tables;
    project.DataDictionary->GetEntities(tables);
    for (TVORNamedObject* obj : tables) {
        auto* t = dynamic_cast<TVOREntity*>(obj);
        if (!t) continue;
        const std::string qualified = AnsiUpperCase(t->GetNonQuotedQualifiedName());
        const std::string name = AnsiUpperCase(t->GetName());
        byName[qualified].push_back(t);
        if (name != qualified) byName[name].push_back(t);
    }
    return byName;
}

// The column that a parent field or a "Value from table" reads: of the tables of that qualified name
// or name, the first in dictionary order with a column of that name.
TVORAttribute* FindSourceColumn(const TTablesByName& tables, const TFWAttributeGenerator* g) {
    std::string tableName, columnName;
    if (g->FillType == fillParentField) {
        tableName = ParentTableOf(g);
        const size_t dot = g->ParentColumn.rfind('.');
        columnName = dot == std::string::npos ? g->ParentColumn : g->ParentColumn.substr(dot + 1);
    } else if (g->FillType == fillValueFromTable) {
        tableName = g->DBTable;
        columnName = g->DBTableColumn;
    } else {
        return nullptr;
    }
    const auto found = tables.find(AnsiUpperCase(tableName));
    if (found == tables.end()) return nullptr;
    for (TVOREntity* t : found->second)
        for (TVORNamedObject* obj : t->Attributes)
            if (AnsiSameText(obj->GetName(), columnName)) return dynamic_cast<TVORAttribute*>(obj);
    return nullptr;
}

// The field of an open source query that a column reads: the one of the source column's name,
// else the first; -1 when the query has no fields.
int SourceFieldIndex(TDBQuery& query, const std::string& name) {
    TDBDataSet* fields = query.GetFields();
    if (!fields || fields->FieldCount() == 0) return -1;
    int index = 0;
    if (TSQLiteField* f = fields->FindField(name)) {
        for (int k = 0; k < fields->FieldCount(); ++k)
            if (&fields->Fields(k) == f) index = k;
    }
    return index;
}

// The relationship whose parent rows a parent field's column takes, among the table's
// relationships as the child: of those to the parent table that PARENTCOLUMN names, one that pairs
// the column with the parent column named there, else one that holds the column, else (a column of
// no foreign key that copies another column of the parent) any; among equals the one of the most
// pairs (a key that holds a smaller one to the same table), then the first. Nil when no relationship
// leads from the table to that parent table.
const TVORRelationship* RelationshipOf(const std::vector<TVORRelationship*>& relationships, const TVORAttribute* column,
                                       const TFWAttributeGenerator* g) {
    const std::string parentTable = ParentTableOf(g);
    const size_t dot = g->ParentColumn.rfind('.');
    const std::string parentColumn = dot == std::string::npos ? g->ParentColumn : g->ParentColumn.substr(dot + 1);
    const TVORRelationship* best = nullptr;
    int bestFit = -1;
    int bestPairs = -1;
    for (const TVORRelationship* rel : relationships) {
        const TVOREntity* parent = rel->GetParentEntity();
        if (!parent || (!AnsiSameText(parent->GetNonQuotedQualifiedName(), parentTable) &&
                        !AnsiSameText(parent->GetName(), parentTable)))
            continue;
        int fit = 0;
        for (const TVORNamedObject* obj : rel->Pairs) {
            const auto* pair = static_cast<const TVORPair*>(obj);
            if (pair->ForeignKeyID != column->ID) continue;
            const TVORAttribute* key = parent->FindAttributeByID(pair->KeyID);
            fit = std::max(fit, key && AnsiSameText(key->GetName(), parentColumn) ? 2 : 1);
        }
        const int pairs = rel->Pairs.Count();
        if (fit > bestFit || (fit == bestFit && pairs > bestPairs)) {
            best = rel;
            bestFit = fit;
            bestPairs = pairs;
        }
    }
    return best;
}

} // namespace

std::string TFWRowFiller::SourceKeyOf(int index) const {
    const TFWColumnState& c = Columns[index];
    const TFWAttributeGenerator* g = c.Generator;
    switch (c.FillType) {
    case fillParentField: {
        // The columns of one foreign key take one parent row; another foreign key to the same
        // table (or to the table itself) draws its own.
        if (const TVORRelationship* rel = c.Column ? RelationshipOf(relationships_, c.Column, g) : nullptr)
            return "Relationship:" + IntToStr(rel->ID);
        return "Table:" + ParentTableOf(g);
    }
    case fillValueFromQuery:
        return "Query:" + g->DBQuery;
    case fillValueFromTable:
    case fillValueFromView: {
        const bool table = c.FillType == fillValueFromTable;
        std::string key = (table ? "Table:" : "View:") + (table ? g->DBTable : g->DBView);
        if (SameText(g->ListSelectMode, ListSelectModeSynchronized)) {
            for (size_t j = 0; j < Columns.size(); ++j) {
                const TFWColumnState& o = Columns[j];
                if (o.FillType != c.FillType || !o.Generator) continue;
                const std::string& src = table ? o.Generator->DBTable : o.Generator->DBView;
                if (src == (table ? g->DBTable : g->DBView) && !SameText(o.Generator->ListSelectMode, ListSelectModeSynchronized))
                    key += IntToStr(static_cast<int>(j));
            }
        } else {
            key += IntToStr(index);
        }
        return key;
    }
    default:
        return std::string();
    }
}

void TFWRowFiller::Prepare(TVOREntity* table, TDBConnection* connection, int mode) {
    Free();
    table_ = table;
    connection_ = connection;
    mode_ = mode;
    dbid_ = project_.DataDictionary ? project_.DataDictionary->GetDBID() : std::string();

    // Source columns of the project whose values other tables read (modes 2 and 3), found once for
    // the run.
    if ((mode == RunModeSQLFile || mode == RunModePreview) && !sourcesFound_) {
        sourcesFound_ = true;
        const TTablesByName byName = TablesByName(project_);
        TVORNamedObjectsList visible;
        project_.GetVisibleTables(visible);
        for (int i = 0; i < visible.Count(); ++i) {
            auto* t = dynamic_cast<TVOREntity*>(visible[i]);
            if (!t) continue;
            for (TVORNamedObject* obj : t->Attributes) {
                auto* col = dynamic_cast<TVORAttribute*>(obj);
                auto* g = col ? dynamic_cast<TFWAttributeGenerator*>(col->Data) : nullptr;
                if (!g || (g->FillType != fillParentField && g->FillType != fillValueFromTable)) continue;
                if (TVORAttribute* src = FindSourceColumn(byName, g)) {
                    sourceOf_[col] = src;
                    recordedSources_.insert(src);
                }
            }
        }
    }
    const bool readsSources = mode == RunModeSQLFile || mode == RunModePreview;

    for (TVORNamedObject* obj : table->Attributes) {
        TFWColumnState c;
        c.Column = dynamic_cast<TVORAttribute*>(obj);
        c.Generator = c.Column ? dynamic_cast<TFWAttributeGenerator*>(c.Column->Data) : nullptr;
        c.FillType = c.Generator ? c.Generator->FillType : fillNone;
        if (c.Column) {
            c.PrimaryKey = c.Column->IsPrimaryKey();
            c.NotNull = c.Column->IsNotNull();
            c.Type = c.Column->GetDataType();
        }
        c.UniqueRequired = c.Generator && c.Generator->IsUniqueRequired();
        c.NeedsSource = NeedsSource(c.FillType);
        if (c.Generator) {
            c.SequentialMode = IsSequentialListMode(c.Generator->ListSelectMode);
            c.RandomMoves = SameText(c.Generator->ListSelectMode, ListSelectModeRandom);
        }
        if (c.Column && c.Column->DataType && IsDatabaseSource(c.FillType))
            c.TypeGroup = c.Column->DataType->GetTypeGroup();
        if (readsSources && c.Column) {
            c.RecordsValues = recordedSources_.count(c.Column) > 0;
            const auto source = sourceOf_.find(c.Column);
            if (source != sourceOf_.end()) c.SourceColumn = source->second;
        }
        if (c.RecordsValues) sources_.ClearRecorded(c.Column);
        Columns.push_back(std::move(c));
    }
    // A parent field takes the rows of its foreign key: the table's relationships, from the
    // dictionary's index of them by child table (made once while the dictionary is unchanged).
    if (std::any_of(Columns.begin(), Columns.end(), [](const TFWColumnState& c) { return c.FillType == fillParentField; }))
        if (const auto* root = dynamic_cast<const TVORNamedObjectsList*>(GetRootOwner(table)))
            relationships_ = RelationshipsOfChild(*root, table);
    for (size_t i = 0; i < Columns.size(); ++i)
        PrepareColumn(static_cast<int>(i));
    // A SQL file never gets a row with NULL in a column that may not be NULL: a column that takes
    // another table's values with none to take (validation tells before the run) ends the run here.
    if (mode == RunModeSQLFile)
        for (const TFWColumnState& c : Columns)
            if (c.NotNull && c.FromRecordedValues && c.SourceCount == 0)
                throw std::runtime_error(NoValuesToTakeMessage(c));
    ReadSourceRows();
    // A foreign key that is a unique key of the table takes each parent row once: its columns never
    // keep a value for the next row (that row would repeat the key), and its owner, unless it moves
    // through the rows in turn, draws them in a shuffled order.
    if (!relationships_.empty()) {
        for (const TVORRelationship* rel : UniqueForeignKeys(table, true)) {
            const std::string key = "Relationship:" + IntToStr(rel->ID);
            for (TFWColumnState& c : Columns) {
                if (c.FillType != fillParentField || c.SourceKey != key) continue;
                c.RunLengthDrawn = false;
                c.FixedRunLength = 1;
                if (c.SourceOwner && !c.SequentialMode) c.EachParentOnce = true;
            }
        }
    }
    for (TFWColumnState& c : Columns) {
        if (!IsDatabaseSource(c.FillType) || c.FromRecordedValues) continue;
        c.SoleReader = true;
        for (const TFWColumnState& o : Columns)
            if (&o != &c && IsDatabaseSource(o.FillType) && o.SourceKey == c.SourceKey) c.SoleReader = false;
    }

    // Formulas: inlined and parsed once per table.
    std::vector<std::string> names, formulas;
    for (const TFWColumnState& c : Columns) {
        names.push_back(c.Column ? c.Column->GetName() : std::string());
        formulas.push_back(c.FillType == fillFormula ? c.Formula : std::string());
    }
    formulas_.Prepare(names, formulas);
    hasFormulas_ = formulas_.HasFormulas();
    // A whole number written into the SQL file gives the same literal as its digits as a text,
    // except in a date column; formulas and uniqueness keep reading the texts.
    for (TFWColumnState& c : Columns)
        c.RecordedNumbers = c.FromRecordedValues && mode_ == RunModeSQLFile && !hasFormulas_ && !c.UniqueRequired &&
                            c.TypeGroup != tgDateAndTime && c.TypeGroup != tgUnknown;
}

void TFWRowFiller::PrepareColumn(int index) {
    TFWColumnState& c = Columns[index];
    const TFWAttributeGenerator* g = c.Generator;
    if (!g) return;
    c.RunLengthDrawn = !c.UniqueRequired && g->UseSameValueFrom != g->UseSameValueTo;
    c.FixedRunLength = c.UniqueRequired ? 1 : g->UseSameValueFrom;
    c.NullFactor = c.NotNull ? 0 : std::max(g->NullFillFactor, 0);
    if (c.FillType == fillRandomNumber && !c.UniqueRequired) {
        c.DirectDraw = DrawRandomNumber;
        c.NumberShape = RandomNumberShape(c.Type, g->FloatRangeFrom, g->FloatRangeTo);
    } else if (c.FillType == fillRandomInteger && !c.UniqueRequired) {
        c.DirectDraw = DrawRandomInteger;
    } else if (c.FillType == fillSequentialInteger) {
        // (a sequence's values are never made again for uniqueness)
        c.DirectDraw = DrawSequentialInteger;
        c.SequenceValue = g->IntSeed;
    }
    switch (c.FillType) {
    case fillExpression:
    case fillSequentialInteger:
    case fillSequentialDate:
    case fillSequentialNumber:
    case fillSequentialMoney:
        c.Counter = TFWProject::InitialCounter(*g);
        break;
    case fillFormula:
        c.Formula = g->Formula;
        break;
    case fillValueFromList: {
        SplitLines(g->PickListItems, c.Items);
        c.Counter = "0";
        break;
    }
    case fillFileFromDirectory: {
        const std::string folder = IncludeTrailingPathDelimiter(NativePath(g->RandomFileFolder));
        for (const DirEntry& e : ListDirectory(folder, "*.*"))
            if (!e.isDirectory) c.Items.push_back(folder + e.name);
        break;
    }
    case fillValueFromFile: {
        c.FileRecords = &sources_.ValueFile(g->ExternalFile, ProjectFolder);
        c.SourceCount = static_cast<int>(c.FileRecords->size());
        c.Counter = "0";
        std::string f = StringReplace(g->ExternalFileField, "Field ", "", rfReplaceAll | rfIgnoreCase);
        c.FileField = StrToIntDef(Trim(f), 1);
        c.SourceOwner = true;
        for (int j = 0; j < index; ++j) {
            const TFWColumnState& o = Columns[j];
            if (o.FillType == fillValueFromFile && o.Generator->ExternalFile == g->ExternalFile &&
                o.Generator->ExternalFileField != g->ExternalFileField) {
                c.SourceOwner = false;
                c.FollowsColumn = o.FollowsColumn >= 0 ? o.FollowsColumn : j;
                break;
            }
        }
        break;
    }
    case fillParentField:
    case fillValueFromTable:
    case fillValueFromView:
    case fillValueFromQuery:
        c.Counter = "0";
        OpenSourceQuery(index);
        break;
    default:
        break;
    }
}

std::string TFWRowFiller::SourceSQL(int index) const {
    const TFWColumnState& c = Columns[index];
    const TFWAttributeGenerator* g = c.Generator;
    TVORDatabaseSettings* settings = project_.GetDatabaseSettings();
    if (c.FillType == fillParentField || c.FillType == fillValueFromTable) {
        const std::string sourceTable = c.FillType == fillParentField ? ParentTableOf(g) : g->DBTable;
        std::string names;
        for (const TFWColumnState& o : Columns) {
            if (!o.Generator) continue;
            const bool same = (o.FillType == fillValueFromTable && AnsiSameText(o.Generator->DBTable, sourceTable)) ||
                              (o.FillType == fillParentField && AnsiSameText(ParentTableOf(o.Generator), sourceTable));
            if (!same) continue;
            const std::string name = project_.GetSourceColumnName(o.Generator);
            names += (names.empty() ? "" : ",") + (settings ? settings->QuoteDMLName(name) : name);
        }
        return "SELECT " + names + " FROM " + (settings ? settings->QuoteDDLName(sourceTable) : sourceTable);
    }
    if (c.FillType == fillValueFromView) return "SELECT * FROM " + (settings ? settings->QuoteDDLName(g->DBView) : g->DBView);
    return g->DBQuery;
}

void TFWRowFiller::OpenSourceQuery(int index) {
    TFWColumnState& c = Columns[index];
    c.SourceKey = SourceKeyOf(index);
    c.SourceColumnName = project_.GetSourceColumnName(c.Generator);
    int owner = -1;
    for (int j = 0; j < index && owner < 0; ++j)
        if (Columns[j].SourceOwner && IsDatabaseSource(Columns[j].FillType) && Columns[j].SourceKey == c.SourceKey)
            owner = j;
    if (owner >= 0) {
        // The key's cursor is the owner's: this column reads its own field where the owner stands.
        c.QueryOwner = owner;
        c.FromRecordedValues = Columns[owner].FromRecordedValues && c.SourceColumn;
        c.Query = Columns[owner].Query;
        if (c.Query) c.FieldIndex = SourceFieldIndex(*c.Query, c.SourceColumnName);
    } else {
        c.SourceOwner = true;
        c.QueryOwner = index;
        if (!connection_) {
            c.Query = nullptr;
        } else {
            // One query per statement: another key that reads the same statement shares its rows.
            const std::string sql = SourceSQL(index);
            TOpenQuery& open = queries_[sql];
            if (!open.Query) {
                open.Query = connection_->CreateQuery();
                if (open.Query) {
                    open.Query->SetSQLText(sql);
                    try {
                        open.Query->Open();
                        open.Opened = true;
                    } catch (const std::exception&) {
                        // A source that cannot be opened has no rows.
                        open.Query->Close();
                    }
                }
            }
            c.Query = open.Opened ? open.Query.get() : nullptr;
            if (c.Query) c.FieldIndex = SourceFieldIndex(*c.Query, c.SourceColumnName);
            // A SQL file that empties the source table first leaves none of its rows in the
            // database: the values are those the run makes for it, as for an empty table.
            const bool sourceEmptied =
                mode_ == RunModeSQLFile && c.SourceColumn && EmptiedByTheRun(c.SourceColumn->GetTable());
            if ((mode_ == RunModeSQLFile || mode_ == RunModePreview) && c.SourceColumn &&
                (c.FillType == fillParentField || c.FillType == fillValueFromTable) &&
                (!c.Query || c.Query->Eof() || sourceEmptied))
                c.FromRecordedValues = true;
        }
        if (!connection_ && (mode_ == RunModeSQLFile || mode_ == RunModePreview) && c.SourceColumn)
            c.FromRecordedValues = true;
    }
    if (c.FromRecordedValues) {
        c.RecordedSource = sources_.FindRecorded(c.SourceColumn);
        c.SourceCount = c.RecordedSource ? static_cast<int>(c.RecordedSource->Count()) : 0;
    }
}

void TFWRowFiller::ReadSourceRows() {
    for (auto& [sql, open] : queries_) {
        TDBQuery* query = open.Query.get();
        if (!query) continue;
        // The fields that the columns reading this query take, each kept once.
        std::vector<int> fields;
        for (TFWColumnState& c : Columns) {
            if (c.Query != query || c.FromRecordedValues || c.FieldIndex < 0) continue;
            const auto at = std::find(fields.begin(), fields.end(), c.FieldIndex);
            c.RowsSlot = static_cast<int>(at - fields.begin());
            if (at == fields.end()) fields.push_back(c.FieldIndex);
        }
        if (!fields.empty()) {
            TFWSourceRows read;
            bool readable = true;
            try {
                read.Read(*query, fields);
            } catch (const std::exception&) {
                // A source that cannot be read has no rows, as one that cannot be opened.
                readable = false;
            }
            // Each key gets a cursor of its own over the rows read once.
            for (TFWColumnState& c : Columns) {
                if (c.Query != query || !readable) continue;
                std::unique_ptr<TFWSourceRows>& rows = sourceRows_[c.SourceKey];
                if (!rows) rows = std::make_unique<TFWSourceRows>(read);
                c.Rows = rows.get();
            }
        }
        query->Close();
    }
    queries_.clear();
    for (TFWColumnState& c : Columns) c.Query = nullptr;
}

void TFWRowFiller::BindParams(TDBQuery& query) {
    insert_ = &query;
    const int count = query.ParamCount();
    for (TFWColumnState& c : Columns) {
        if (c.FillType == fillNone || !c.Column) continue;
        c.Param = query.FindParam(c.Column->GetName());
        if (!c.Param) throw ParamNotFoundError(c.Column->GetName());
        c.ParamIndex = -1;
        for (int i = 0; i < count; ++i)
            if (query.GetParam(i) == c.Param) c.ParamIndex = i;
    }
    PrepareRecording();
}

// --- filling a row ------------------------------------------------------------------------------------

void TFWRowFiller::SetParam(TFWColumnState& c, const TVariant& value) {
    if (c.Param) insert_->SetParamValue(c.Param, value);
}

void TFWRowFiller::SetItemValue(TFWColumnState& c, int position, const std::string& text) {
    bool expression = false;
    if (LooksLikeExpression && ExpandExpression) {
        if (position >= 0) {
            if (static_cast<size_t>(position) >= c.ItemIsExpression.size())
                c.ItemIsExpression.resize(static_cast<size_t>(position) + 1, -1);
            int8_t& known = c.ItemIsExpression[static_cast<size_t>(position)];
            if (known < 0) known = LooksLikeExpression(text) ? 1 : 0;
            expression = known == 1;
        } else {
            expression = LooksLikeExpression(text);
        }
    }
    if (!expression) {
        if (text.empty())
            c.LastValue.SetNull();
        else
            c.LastValue.SetText(text);
    } else {
        const int64_t row = StrToInt64Def(c.Counter, 0);
        c.LastValue = TextOrNull(ExpandExpression(text, row));
        AssignIntToStr(c.Counter, row + 1);
    }
    SetParam(c, c.LastValue);
}

void TFWRowFiller::FillRow(bool retry) {
    random_ = &project_.RandomSourceOf();
    // (no column is added or removed while a row is filled)
    const size_t count = Columns.size();
    TFWColumnState* const columns = Columns.data();
    // A retry after a retry: the row failed again with the values kept for it, so none is kept
    // this time (a key made of kept values would otherwise be tried again and again).
    const bool failedRetry = retry && retried_;
    retried_ = retry;
    for (size_t i = 0; i < count; ++i)
        if (columns[i].FillType != fillFormula) FillColumn(static_cast<int>(i), retry, failedRetry);
    if (hasFormulas_) {
        formulas_.Evaluate([this](int column) -> const TVariant& { return Columns[column].LastValue; }, results_);
        for (int k : formulas_.FormulaColumns()) {
            TFWColumnState& c = Columns[k];
            c.LastValue = TVariant(results_[k]);
            SetParam(c, c.LastValue);
        }
    }
    for (size_t i = 0; i < count; ++i) {
        const TFWColumnState& c = columns[i];
        if (c.FillType == fillNone) continue;
        // Only a text longer than 4 characters can hold a date function between double quotes.
        if (c.LastValue.Type() != TVarType::String) continue;
        const std::string& text = c.LastValue.StringRef();
        if (text.size() > 4 && std::memchr(text.data(), '"', text.size())) ResolveDateFunctions(static_cast<int>(i));
    }
    if (mode_ == RunModePreview) RecordValues();
}

void TFWRowFiller::FillColumn(int index, bool retry, bool failedRetry) {
    TFWColumnState& c = Columns[index];
    if (c.FillType == fillNone) return;
    try {
        bool keep;
        if (failedRetry)
            keep = false;
        else if (retry)
            keep = (c.RunLength > 1 && c.RunPosition > 1) ||
                   ((c.FillType == fillSequentialInteger || c.FillType == fillSequentialDate ||
                     c.FillType == fillSequentialNumber) &&
                    !c.PrimaryKey && !c.UniqueRequired && c.RunLength > 0);
        else
            keep = c.RunLength > 1 && c.RunPosition < c.RunLength;

        if (!keep) {
            const TFWAttributeGenerator* g = c.Generator;
            TRandomSource& random = *random_;
            if (c.RunLengthDrawn)
                c.RunLength = g->UseSameValueFrom +
                              static_cast<int>(random.Below(static_cast<int64_t>(g->UseSameValueTo) - g->UseSameValueFrom + 1));
            else
                c.RunLength = c.FixedRunLength;
            c.RunPosition = 1;

            bool isNull = false;
            if (c.NullFactor > 0) {
                isNull = c.NullFactor >= 100 || c.NullFactor >= 1 + static_cast<int>(random.Below(99));
                if (isNull && c.PrimaryKey)
                    isNull = false;
                else if (isNull && c.UniqueRequired)
                    isNull = c.UsedValues.Add(NullMarker);
            }
            if (isNull) {
                c.LastValue.SetNull();
                SetParam(c, c.LastValue);
            } else if (c.NeedsSource) {
                AdvanceCursor(index);
                ReadSourceValue(index);
                if (c.UniqueRequired) {
                    for (int tries = 0; tries < 100 && !c.UsedValues.AddValue(c.LastValue); ++tries) {
                        AdvanceCursor(index);
                        ReadSourceValue(index);
                    }
                }
            } else {
                switch (c.DirectDraw) {
                case DrawRandomNumber:
                    c.LastValue.SetFloat(GenerateRandomNumber(c.NumberShape, g->FloatRangeFrom, g->FloatRangeTo, random));
                    break;
                case DrawRandomInteger:
                    c.LastValue.SetInteger(GenerateRandomInteger(g->IntRangeFrom, g->IntRangeTo, random));
                    break;
                case DrawSequentialInteger:
                    c.LastValue.SetInteger(c.SequenceValue);
                    c.SequenceValue += g->IntIncrementBy;
                    break;
                default:
                    GenerateGeneratorValue(*g, c.Type, dbid_, c.Counter, c.UniqueRequired ? &c.UsedValues : nullptr,
                                           project_.ExpressionExpander, random, c.LastValue);
                    break;
                }
                SetParam(c, c.LastValue);
            }
        } else {
            if (!retry) ++c.RunPosition;
            // A column that reads recorded values where an earlier column of the same source
            // stands (the columns of one foreign key) follows it also while keeping its value, as
            // the columns sharing a query do: their values always come from one row.
            bool moved = false;
            if (c.FromRecordedValues && c.QueryOwner >= 0 && c.QueryOwner != index) {
                const int at = Columns[c.QueryOwner].Cursor;
                moved = at != c.Cursor;
                c.Cursor = at;
            }
            // A query that only this column moves still stands on the row its number, date or
            // other value that is no text (no date function resolved in it) came from; a recorded
            // whole number is read at the same place again.
            const bool unchanged =
                (c.SoleReader && c.TypeGroup != tgBinary && c.LastValue.Type() != TVarType::String) ||
                (c.RecordedNumbers && c.LastValue.Type() == TVarType::Integer && !moved);
            if (c.NeedsSource && !c.LastValue.IsNull() && !c.LastValue.IsEmpty() && !unchanged)
                ReadSourceValue(index);
            else
                SetParam(c, c.LastValue);
        }
    } catch (const std::exception& e) {
        throw std::runtime_error("Field: " + (c.Column ? c.Column->GetName() : std::string()) + " " + e.what());
    }
}

namespace {

// The next parent row of a key that takes each parent row once: the rows in a shuffled order, shuffled
// anew once all were taken (or when their number changed).
int64_t NextParentRow(TFWColumnState& c, int64_t count, TRandomSource& random) {
    if (count <= 0) return 0;
    if (c.ParentOrderNext >= c.ParentOrder.size() || static_cast<int64_t>(c.ParentOrder.size()) != count) {
        c.ParentOrder.resize(static_cast<size_t>(count));
        for (int64_t k = 0; k < count; ++k) c.ParentOrder[static_cast<size_t>(k)] = k;
        for (int64_t k = count - 1; k > 0; --k)
            std::swap(c.ParentOrder[static_cast<size_t>(k)], c.ParentOrder[static_cast<size_t>(random.Below(k + 1))]);
        c.ParentOrderNext = 0;
    }
    return c.ParentOrder[c.ParentOrderNext++];
}

} // namespace

void TFWRowFiller::AdvanceCursor(int index) {
    TFWColumnState& c = Columns[index];
    TRandomSource& random = *random_;
    const bool sequential = c.SequentialMode;
    if (c.EachParentOnce) {
        if (c.FromRecordedValues)
            c.Cursor = static_cast<int>(NextParentRow(c, c.RecordedSource ? c.RecordedSource->Count() : 0, random));
        else if (c.Rows)
            c.Rows->MoveTo(NextParentRow(c, c.Rows->Count(), random));
        if (c.Cursor < 0) c.Cursor = 0;
        return;
    }
    if (c.FromRecordedValues) {
        if (c.QueryOwner == index || c.QueryOwner < 0) {
            // The values recorded so far: a table that refers to itself records its own rows while
            // it is filled, so each row draws among all the rows before it.
            const int count = c.RecordedSource ? static_cast<int>(c.RecordedSource->Count()) : 0;
            AdvanceListCursorInMode(c.Cursor, count, sequential, random);
        } else
            c.Cursor = Columns[c.QueryOwner].Cursor;
    } else {
        switch (c.FillType) {
        case fillValueFromList:
            AdvanceListCursorInMode(c.Cursor, static_cast<int>(c.Items.size()), sequential, random);
            break;
        case fillParentField:
        case fillValueFromTable:
        case fillValueFromView:
        case fillValueFromQuery:
            if (c.SourceOwner && c.Rows) c.Rows->Move(c.RandomMoves ? 1 + random.Below(10) : 1);
            break;
        case fillFileFromDirectory:
            c.Cursor = static_cast<int>(random.Below(static_cast<int64_t>(c.Items.size())));
            break;
        case fillValueFromFile:
            if (c.SourceOwner)
                AdvanceListCursorInMode(c.Cursor, c.SourceCount, sequential, random);
            else
                c.Cursor = Columns[c.FollowsColumn].Cursor;
            break;
        default:
            break;
        }
    }
    if (c.Cursor < 0) c.Cursor = 0;
}

void TFWRowFiller::ReadSourceValue(int index) {
    TFWColumnState& c = Columns[index];
    if (c.Cursor < 0) c.Cursor = 0;
    if (c.FromRecordedValues) {
        const TFWRecordedValues* values = c.RecordedSource;
        int64_t number = 0;
        if (c.RecordedNumbers && values && values->GetWholeNumber(c.Cursor, number)) {
            c.LastValue.SetInteger(number);
            SetParam(c, c.LastValue);
            return;
        }
        if (values)
            values->Get(c.Cursor, c.LastValue);
        else
            c.LastValue.SetNull();
        SetParam(c, c.LastValue);
        return;
    }
    switch (c.FillType) {
    case fillValueFromList: {
        if (c.Cursor < static_cast<int>(c.Items.size()))
            SetItemValue(c, c.Cursor, c.Items[c.Cursor]);
        else
            SetItemValue(c, -1, std::string());
        break;
    }
    case fillParentField:
    case fillValueFromTable:
    case fillValueFromView:
    case fillValueFromQuery: {
        if (!c.Rows || c.RowsSlot < 0 || c.Rows->Count() == 0) {
            c.LastValue = TVariant::Null();
            SetParam(c, c.LastValue);
            break;
        }
        TVariant v;
        c.Rows->Get(c.RowsSlot, v);
        if (v.IsNull() || v.IsEmpty()) {
            v = TVariant::Null();
            SetParam(c, v);
        } else if (c.TypeGroup == tgBinary) {
            CopySourceValueToParam(c.Column, v, c.Rows->IsBlob(c.RowsSlot), table_, BlobFilePrefix, *insert_);
        } else {
            if (v.Type() == TVarType::String && StartsStr(insert_->EmptyTextMarker, v.StringRef())) {
                const std::string rest = v.StringRef().substr(insert_->EmptyTextMarker.size());
                v = TVariant(std::string(static_cast<size_t>(std::max<int64_t>(0, StrToInt64Def(rest, 0))), ' '));
            }
            SetParam(c, v);
        }
        c.LastValue = std::move(v);
        break;
    }
    case fillFileFromDirectory: {
        const std::string file = c.Cursor < static_cast<int>(c.Items.size()) ? c.Items[c.Cursor] : std::string();
        const std::string dbid = project_.DataDictionary ? project_.DataDictionary->GetDBID() : std::string();
        if (StartsStr("postgresql83", dbid) && c.Column->DataType && SameText(c.Column->DataType->PhysName, "XML")) {
            std::string text;
            ReadFileBytes(file, text);
            SetParam(c, TVariant(text));
        } else if (c.Param) {
            insert_->LoadParamFromFile(c.Param, file, insert_->GetBlobFieldType(c.Column));
        }
        c.LastValue = TVariant(file);
        break;
    }
    case fillValueFromFile: {
        static const std::string empty;
        const std::string* text = &empty;
        if (c.FileRecords && c.Cursor < static_cast<int>(c.FileRecords->size())) {
            const std::vector<std::string>& record = (*c.FileRecords)[c.Cursor];
            if (!record.empty()) {
                if (c.FileField < 1 || c.FileField > static_cast<int>(record.size()))
                    throw std::runtime_error("List index out of bounds (" + IntToStr(c.FileField - 1) + ")");
                text = &record[c.FileField - 1];
            }
        }
        SetItemValue(c, text->empty() ? -1 : c.Cursor, *text);
        break;
    }
    default:
        break;
    }
}

void TFWRowFiller::ResolveDateFunctions(int index) {
    TFWColumnState& c = Columns[index];
    const std::string& value = c.LastValue.StringRef();
    if (value.size() <= 4) return;
    const size_t first = value.find('"');
    if (first == std::string::npos) return;
    size_t quotes = 0;
    for (size_t k = first; k < value.size(); ++k)
        if (value[k] == '"') ++quotes;
    if (quotes < 2 || quotes % 2 != 0) return;
    std::string t = value;
    bool replaced = false;
    size_t from = 0;
    while (true) {
        const size_t open = t.find('"', from);
        if (open == std::string::npos) break;
        const size_t close = t.find('"', open + 1);
        if (close == std::string::npos) break;
        const std::string section = t.substr(open + 1, close - open - 1);
        const size_t colon = section.find(':');
        int source = -1;
        if (colon != std::string::npos) {
            const std::string name = section.substr(0, colon);
            for (size_t j = 0; j < Columns.size(); ++j)
                if (Columns[j].Column && AnsiSameText(Columns[j].Column->GetName(), name)) source = static_cast<int>(j);
        }
        if (source < 0) {
            from = close + 1;
            continue;
        }
        const TVariant result = ApplyDateFunction(section.substr(colon + 1), Columns[source].LastValue, project_.RandomSourceOf());
        t.replace(open, close - open + 1, result.AsString());
        replaced = true;
        from = 0;
    }
    if (replaced) {
        c.LastValue = TVariant(t);
        SetParam(c, c.LastValue);
    }
}

void TFWRowFiller::PrepareRecording() {
    recordLiterals_.assign(Columns.size(), TSQLLiteralWriter());
    recording_.clear();
    if (mode_ != RunModeSQLFile && mode_ != RunModePreview) return;
    for (size_t i = 0; i < Columns.size(); ++i) {
        TFWColumnState& c = Columns[i];
        if (c.FillType == fillNone || !c.RecordsValues || c.ParamIndex < 0) continue;
        const TVORAttribute* column = ParamColumn(*insert_, table_, c.ParamIndex);
        recordLiterals_[i] =
            TSQLLiteralWriter(*insert_, table_, column, ParamColumnTypeGroup(column), DateFormat, TimeFormat);
        c.RecordInto = &sources_.Recorded(c.Column);
        recording_.push_back(i);
    }
}

// Each recorded value is the text of the column's literal, unquoted.
void TFWRowFiller::RecordValues() {
    for (const size_t i : recording_) {
        TFWColumnState& c = Columns[i];
        TFWRecordedValues& values = *c.RecordInto;
        if (c.Param->IsNull()) {
            values.AddNull();
            continue;
        }
        const TVariant& value = insert_->ParamValueOf(c.Param, recordValue_);
        const TSQLLiteralWriter& literal = recordLiterals_[i];
        if (value.Type() == TVarType::Integer && literal.WritesWholeNumbersAsDigits()) {
            values.AddWholeNumber(value.AsInteger());
            continue;
        }
        recordText_.clear();
        literal.Append(value, false, recordText_);
        values.Add(recordText_);
    }
}

// --- tables whose rows cannot be made -----------------------------------------------------------------

const char* const NoColumnToFillMessage = "Table \"%s\" has no column to fill, so no row of it can be inserted.";
const char* const NoColumnToFillAdvice = "Give one of its columns a fill type, or leave the table out of the run.";

bool FillsNoColumn(const TFWRowFiller& filler) {
    return std::none_of(filler.Columns.begin(), filler.Columns.end(),
                        [](const TFWColumnState& c) { return c.FillType != fillNone && c.Column; });
}

const TFWColumnState* ColumnWithoutValues(const TFWRowFiller& filler) {
    for (const TFWColumnState& c : filler.Columns) {
        if (!c.NotNull || !c.Column || !IsDatabaseSource(c.FillType)) continue;
        const bool none = c.FromRecordedValues ? c.SourceCount == 0 : !c.Rows || c.Rows->Count() == 0;
        if (none) return &c;
    }
    return nullptr;
}

std::string NoValuesToTakeMessage(const TFWColumnState& column) {
    const TFWAttributeGenerator* g = column.Generator;
    std::string source;
    switch (column.FillType) {
    case fillParentField:
        source = g->ParentColumn;
        break;
    case fillValueFromTable:
        source = g->DBTable + "." + g->DBTableColumn;
        break;
    case fillValueFromView:
        source = g->DBView + "." + g->DBViewColumn;
        break;
    default:
        source = g->DBQuery;
        break;
    }
    return Format("No values to take from \"%s\" for field \"%s\", which may not be NULL.",
                  {source, column.Column ? column.Column->GetName() : std::string()});
}

} // namespace fw
