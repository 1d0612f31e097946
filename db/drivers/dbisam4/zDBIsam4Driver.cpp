// The DBISAM 4 driver: connection, query and restructure over the table engine.
#include "db/drivers/dbisam4/zDBIsam4Driver.h"

#include "core/model/zAttribute.h"
#include "core/model/zDataDictionary.h"
#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zDatatype.h"
#include "core/model/zEntity.h"
#include "core/text/zFileUtils.h"
#include "core/model/zIndex.h"
#include "db/zSQLUtils.h"
#include "platform/dbisam/dbisamStore.h"
#include "platform/dbisam/dbisamTable.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

#include <exception>
#include <vector>

namespace fw {

namespace {

// Decides by the variant's own type, so a NULL or a number is not compared with the empty-text
// marker.
bool IsText(const TVariant& value) {
    return value.Type() == TVarType::String;
}

// Opens the table of the folder with fresh field and index definitions.
void OpenTable(TDBISAMTable& table, const std::string& folder, const std::string& name) {
    table.SetDatabaseName(folder);
    table.SetTableName(name);
    table.Open();
    table.FieldDefs().Update();
    table.IndexDefs().Update();
}

// The primary index counts only in position 0. ReverseEngineerColumns takes the key columns from
// it and ReverseEngineerIndexes skips it, so both must ask here, or a key could be read twice or
// lost. The count is tested first because an empty list has no item 0.
bool HasPrimaryIndexFirst(const TDBISAMIndexDefs& indexes) {
    return indexes.Count() > 0 && indexes.Items(0).HasOption(ixPrimary);
}

} // namespace

// The mapping cannot be reversed: "VARCHAR" comes back for ftString and also for each type that
// has no case here.
std::string DBISAMTypeName(TFieldType type) {
    switch (type) {
    case ftString:
        return "VARCHAR";
    case ftSmallint:
        return "SMALLINT";
    case ftInteger:
        return "INTEGER";
    case ftWord:
        return "WORD";
    case ftBoolean:
        return "BOOLEAN";
    case ftFloat:
        return "FLOAT";
    case ftCurrency:
        return "MONEY";
    case ftBCD:
        return "DECIMAL";
    case ftDate:
        return "DATE";
    case ftTime:
        return "TIME";
    case ftDateTime:
        return "TIMESTAMP";
    case ftBytes:
        return "BYTES";
    case ftAutoInc:
        return "AUTOINC";
    case ftBlob:
        return "BLOB";
    case ftMemo:
        return "MEMO";
    case ftGraphic:
        return "GRAPHIC";
    case ftFixedChar:
        return "CHAR";
    case ftLargeint:
        return "LARGEINT";
    case ftGuid:
        return "GUID";
    default:
        return "VARCHAR";
    }
}

// --- connection ---------------------------------------------------------------------------------

TDBISAM4Connection::TDBISAM4Connection() : Database(std::make_unique<TDBISAMDatabase>()) {
    // A virtual call inside a constructor reaches this class's own CreateQuery. EmptyTextMarker
    // already holds its default by then, and that value is copied into the default query; a marker
    // set on the connection later does not reach this query.
    DefaultQuery = CreateQuery();
    Restructure = std::make_shared<TDBISAM4Restructure>(this);
}

TDBISAM4Connection::~TDBISAM4Connection() {
    // The query and the restructure hold plain pointers to this connection, so they go first,
    // while its members still exist.
    DefaultQuery.reset();
    Restructure.reset();
    Database.reset();
}

std::string TDBISAM4Connection::DatabaseDirectory() const {
    return Params.GetValue("DatabaseDirectory");
}

void TDBISAM4Connection::GetConnectionCaption(std::string& caption) {
    caption = DatabaseDirectory();
}

// Reads the selected tables one by one. An error is logged with the table's name and the loop goes
// on with the next; an entity added before the error stays in the dictionary.
void TDBISAM4Connection::ReverseEngineerTables(TVORDataDictionary* dictionary) {
    TStringList names;
    GetTableNames(names, false);
    for (int i = 0; i < names.Count(); ++i) {
        const std::string name = names[i];
        if (SelectedObjects.IndexOf(name) < 0) continue;
        try {
            TDBISAMTable file;
            // Opened before the entity is added, so a table file that cannot be opened leaves no
            // empty entity behind.
            OpenTable(file, DatabaseDirectory(), name);
            auto* table = static_cast<TVOREntity*>(dictionary->AddObject(ClassOf<TVOREntity>(), true));
            // The name must be set before the columns and indexes are read, because both methods
            // open the file again by the entity's name.
            table->SetName(file.TableName());
            table->Comment = file.Description();
            Log(4, table, Format("Adding table \"%s\".", {table->Name}));
            // Columns come before indexes: the index step looks up its columns among the
            // attributes created here. The notification follows last, when the entity is filled.
            ReverseEngineerColumns(table);
            ReverseEngineerIndexes(table);
            DoObjectReverseEngineered(table);
        } catch (const std::exception& e) {
            LogREError(Format("Error while retrieving table \"%s\".", {name}) + e.what());
        }
    }
}

void TDBISAM4Connection::ReverseEngineerColumns(TVOREntity* table) {
    TDBISAMTable file;
    OpenTable(file, DatabaseDirectory(), table->Name);
    // Stays empty when there is no leading primary index; then no column is marked as key.
    std::vector<std::string> keyColumns;
    if (HasPrimaryIndexFirst(file.IndexDefs()))
        keyColumns = SplitFieldNames(file.IndexDefs().Items(0).Fields);
    for (const TDBISAMFieldDef& field : file.FieldDefs()) {
        auto* column = static_cast<TVORAttribute*>(table->AddChild(ClassOf<TVORAttribute>(), false));
        column->SetName(field.Name);
        column->SetNotNull(field.Required);
        column->DataType->SetListName(DBISAMTypeName(field.DataType));
        // The defined size goes in as text for each type, not just for the character types.
        column->DataType->SetLength(IntToStr(field.Size));
        // Compares ignoring case: with the key columns OrderID and LineNo, a field "LINENO" fails
        // on the first, matches the second and becomes part of the key.
        for (const std::string& key : keyColumns)
            if (AnsiSameText(key, field.Name)) {
                column->SetPrimaryKey(true);
                break;
            }
    }
}

void TDBISAM4Connection::ReverseEngineerIndexes(TVOREntity* table) {
    TDBISAMTable file;
    OpenTable(file, DatabaseDirectory(), table->Name);
    const TDBISAMIndexDefs& defs = file.IndexDefs();
    // Starts behind a leading primary index. With three definitions, 1 and 2 are read when item 0
    // is the primary one, otherwise 0, 1 and 2.
    for (int i = HasPrimaryIndexFirst(defs) ? 1 : 0; i < defs.Count(); ++i) {
        const TDBISAMIndexDef& def = defs.Items(i);
        auto* index = static_cast<TVORIndex*>(table->AddChild(ClassOf<TVORIndex>(), false));
        // An index is named by its name template: the name is kept there too, or the index would
        // read back without a name.
        index->SetName(def.Name);
        index->SetNameTemplate(def.Name);
        // Uniqueness and sort order are written for each index, with "" and "ASC" as the plain
        // case, whereas CaseProp is touched only for a case-insensitive index.
        index->SetPropertyValue("IndexType", def.HasOption(ixUnique) ? "UNIQUE" : "");
        index->SetPropertyValue("IndexSortOption", def.HasOption(ixDescending) ? "DESC" : "ASC");
        if (def.HasOption(ixCaseInsensitive)) index->SetPropertyValue("CaseProp", "NOCASE");
        // Columns are added in the order of the definition, which is the order of the index key. A
        // field without a matching attribute is left out and the rest of the index is kept.
        for (const std::string& fieldName : SplitFieldNames(def.Fields))
            if (auto* column = static_cast<TVORAttribute*>(table->Attributes.FindByName(fieldName)))
                index->AddColumn(column, "");
    }
}

// The marker is handed over after construction, so the query's constructor must not depend on it.
std::unique_ptr<TDBQuery> TDBISAM4Connection::CreateQuery() {
    auto query = std::make_unique<TDBISAM4Query>(this);
    query->EmptyTextMarker = EmptyTextMarker;
    return query;
}

// A wrong folder does not show here; it comes to light when a table or query first uses it.
void TDBISAM4Connection::Connect() {
    if (!Engine().Active()) Engine().SetLargeFileSupport(true);
}

void TDBISAM4Connection::Disconnect() {}

// The trimmed text serves just for the test: a directory of blanks gives an empty identity, while
// any other value is passed on with its blanks.
std::string TDBISAM4Connection::GetDatabaseIdentity() {
    return Trim(DatabaseDirectory()).empty() ? std::string() : PathIdentity("dbisam", DatabaseDirectory());
}

// The path is resolved first and the delimiter added to the result, so the ending does not depend
// on how the parameter was written.
std::string TDBISAM4Connection::GetDatabaseLocation() {
    return Trim(DatabaseDirectory()).empty() ? std::string()
                                             : IncludeTrailingPathDelimiter(ResolvedPath(DatabaseDirectory()));
}

// Lists the folder again on each call, so the answer follows the tables present now. A folder
// without tables answers false even after Connect.
bool TDBISAM4Connection::IsConnected() {
    TStringList names;
    GetTableNames(names, false);
    return names.Count() > 0;
}

// The list is not cleared first, so a caller that reuses one must empty it itself.
void TDBISAM4Connection::GetTableNames(TStringList& names, bool) {
    for (const std::string& name : DBISAMTableNames(DatabaseDirectory()))
        names.Add(name);
}

// --- query --------------------------------------------------------------------------------------

TDBISAM4Query::TDBISAM4Query(TDBISAM4Connection* connection) : TDBQuery(connection), owner_(connection) {
    CreateDataSet();
}

// The cast relies on DataSet having been made by CreateDataSet; a dataset of another type in its
// place would break each method that goes through here.
TDBISAMQuery& TDBISAM4Query::Component() const {
    return static_cast<TDataSet&>(*DataSet).Component;
}

int64_t TDBISAM4Query::RowsAffected() {
    return Component().RowsAffected();
}

// Replaces the dataset, so references and pointers obtained earlier from Component, GetSQL or
// GetParams are no longer valid.
void TDBISAM4Query::CreateDataSet() {
    DataSet = std::make_unique<TDataSet>();
    TDBISAMQuery& query = Component();
    query.SetDatabaseName(owner_->DatabaseDirectory());
    // DBISAM puts a session's temporary tables in its private directory; this keeps them in the
    // temp folder.
    query.DBSession().SetPrivateDir(IncludeTrailingPathDelimiter(GetTempFolder()));
}

TStringList* TDBISAM4Query::GetSQL() {
    return &Component().SQL();
}

TSQLiteParams* TDBISAM4Query::GetParams() {
    return &Component().Params();
}

void TDBISAM4Query::Open() {
    // The folder is read again at each opening because the parameter may have changed since the
    // dataset was created. The connection's default query, for one, is created in the connection's
    // constructor.
    Component().SetDatabaseName(owner_->DatabaseDirectory());
    TDBQuery::Open();
}

// The base's part runs first, then the component gets the current folder and executes the
// statement.
void TDBISAM4Query::ExecSQL() {
    TDBQuery::ExecSQL();
    Component().SetDatabaseName(owner_->DatabaseDirectory());
    Component().ExecSQL();
}

// A null field leaves the value as the caller passed it.
void TDBISAM4Query::GetFieldValue(TSQLiteField* field, TVariant& value) {
    if (!field) return;
    // This is a copy, so it can be moved out below without emptying the field itself.
    TVariant fieldValue = field->Value();
    // An empty text was written as the marker; a lone backquote reads as empty as well.
    if (IsText(fieldValue) && (fieldValue.StringRef() == "`" || fieldValue.StringRef() == EmptyTextMarker))
        value = TVariant(std::string());
    else
        value = std::move(fieldValue);
}

// A missing field answers false, so false alone does not prove that there is a value.
bool TDBISAM4Query::IsFieldNull(TSQLiteField* field) {
    return field && field->IsNull();
}

TSQLiteParam* TDBISAM4Query::FindParam(const std::string& columnName) {
    // A delimited column name ("Mixed", [z]) names its parameter without the delimiters.
    const std::string name = ParamNameOfColumn(columnName);
    TVORDatabaseSettings* settings = GetDatabaseSettings();
    TSQLiteParams& params = Component().Params();
    // The parameter may stand in the SQL under the quoted or the plain name, so the quoted form is
    // tried first and the unquoted one after it. Without settings both searches use the same name.
    // If the second finds nothing, its null goes to the caller.
    if (TSQLiteParam* param = params.FindParam(settings ? settings->QuoteDDLName(name) : name)) return param;
    return params.FindParam(settings ? settings->UnquoteDDLName(name) : name);
}

// The index is passed on unchecked, and the parameter still belongs to the component.
TSQLiteParam* TDBISAM4Query::GetParam(int index) {
    return &Component().Params().Items(index);
}

void TDBISAM4Query::GetParamName(int index, std::string& name) {
    name = Component().Params().Items(index).Name();
}

// Turns back the marker alone. Unlike in GetFieldValue, a parameter holding "`" reads back as "`".
void TDBISAM4Query::GetParamValue(TSQLiteParam* param, TVariant& value) {
    if (!param) return;
    const TVariant& stored = param->Value();
    if (IsText(stored) && stored.StringRef() == EmptyTextMarker)
        value = TVariant(std::string());
    else
        value = stored;
}

// Just the empty text is replaced. A NULL is no text and passes unchanged, so NULL and empty text
// stay distinct in the table.
void TDBISAM4Query::SetParamValue(TSQLiteParam* param, const TVariant& value) {
    if (!param) return;
    if (IsText(value) && value.StringRef().empty())
        param->SetValue(TVariant(EmptyTextMarker));
    else
        param->SetValue(value);
}

void TDBISAM4Query::LoadParamFromFile(TSQLiteParam* param, const std::string& fileName, TFieldType) {
    if (!param) return;
    param->SetDataType(ftBlob);
    param->LoadFromFile(fileName, ftBlob);
}

void TDBISAM4Query::ClearParams() {
    Component().Params().Clear();
}

void TDBISAM4Query::ClearParamValues() {
    Component().Params().ClearValues();
}

// Needs the SQL text and its parameters in place. It asks the engine for the field definitions of
// the target table through a second query, leaving this query's own dataset alone.
void TDBISAM4Query::PrepareParamTypes() {
    const std::string table = GetInsertTargetTable(GetSQLText());
    // A text that inserts into no table has no parameters to type.
    if (table.empty()) return;
    TVORDatabaseSettings* settings = GetDatabaseSettings();
    TDBISAMQuery fields;
    fields.SetDatabaseName(owner_->DatabaseDirectory());
    fields.SetSQLText("SELECT * FROM " + (settings ? settings->QuoteDDLName(table) : table));
    fields.FieldDefs().Update();
    // Fields that the INSERT does not mention find no parameter and are skipped; parameters that
    // match no field keep their type.
    for (const TDBISAMFieldDef& def : fields.FieldDefs())
        if (TSQLiteParam* param = FindParam(def.Name)) param->SetDataType(def.DataType);
}

// --- restructure --------------------------------------------------------------------------------

TDBISAM4Restructure::TDBISAM4Restructure(TDBISAM4Connection* connection)
    : TDBRestructure(connection), owner_(connection) {}

bool TDBISAM4Restructure::CreateTable(TVOREntity* table) {
    std::string sql;
    // The statement runs only when the template could be filled; a failed fill answers false and
    // leaves the database untouched.
    return TemplateFiller->FillTable(table, Template("SQLCreateTable"), sql) && ExecuteStatement(sql, table);
}

bool TDBISAM4Restructure::AddColumn(TVORAttribute*) {
    return false;
}

bool TDBISAM4Restructure::CreateIndex(TVORIndex* index) {
    std::string sql;
    return TemplateFiller->FillIndexAndMarkAdded(index, Template("SQLCreateIndex"), sql) &&
           ExecuteStatement(sql, index);
}

bool TDBISAM4Restructure::DropIndex(TVORIndex*) {
    return false;
}

bool TDBISAM4Restructure::DropColumn(TVORAttribute*) {
    return false;
}

bool TDBISAM4Restructure::ModifyTableComment(TVOREntity*) {
    return false;
}

// Needs the old dictionary, since the file still bears the old name. Without it, or without a
// counterpart in it, nothing is renamed and the answer is false. An engine error is logged and
// also ends in false.
bool TDBISAM4Restructure::RenameTable(TVOREntity* table) {
    if (!OldDictionary) return false;
    auto* old = static_cast<TVOREntity*>(OldDictionary->FindMatchingObject(table));
    if (!old) return false;
    try {
        TDBISAMTable file;
        file.SetDatabaseName(owner_->DatabaseDirectory());
        file.SetTableName(old->Name);
        // Works on the closed table: with "Cust" in the old dictionary and "Customer" in the new
        // one, the component names "Cust" and is told to become "Customer".
        file.RenameTable(table->Name);
        return true;
    } catch (const std::exception& e) {
        Log(3, table,
            Format("Error while renaming table from \"%s\" to \"%s\".", {old->Name, table->Name}) + e.what());
        return false;
    }
}

bool TDBISAM4Restructure::RenameColumn(TVORAttribute*) {
    return false;
}

} // namespace fw
