// The MS Access driver: connection, query and restructure over ADO and ADOX.
#include "db/drivers/msaccess/zMSAccessDriver.h"

#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zAttribute.h"
#include "core/model/zConstraint.h"
#include "core/model/zDataDictionary.h"
#include "core/model/zDatatype.h"
#include "core/model/zEntity.h"
#include "core/model/zIndex.h"
#include "core/model/zRelationship.h"
#include "platform/ado/adoConnectionString.h"
#include "platform/rtl/rtlStrings.h"

#include <exception>

namespace fw {

namespace {

// GetConnectionString writes this piece and Connect searches for the same text to find the end of
// the part it cuts out. Both must use this constant, or the second attempt to connect would not
// find its place.
const char* const kExtendedProperties = ";Extended Properties=\"\"";

// Parameter values pass through here on their way into a connection string, where a bare semicolon
// would end the value.
std::string Q(const std::string& value) {
    return QuoteConnectionValue(value);
}

// The field's text; empty for a missing field or NULL.
std::string Text(const TADODataSet& rows, const std::string& name) {
    TSQLiteField* field = rows.FindField(name);
    return field && !field->IsNull() ? field->AsString() : std::string();
}

// A missing field and NULL both give 0, the same as a stored 0. AccessTypeName builds on this: a
// text column without a maximum length arrives there with length 0.
int Integer(const TADODataSet& rows, const std::string& name) {
    TSQLiteField* field = rows.FindField(name);
    if (!field || field->IsNull()) return 0;
    return static_cast<int>(field->Value().AsInteger());
}

// A missing field or NULL reads as false, which matters where the caller negates the result.
bool Boolean(const TADODataSet& rows, const std::string& name) {
    TSQLiteField* field = rows.FindField(name);
    return field && !field->IsNull() && field->Value().AsBoolean();
}

// Gives null for a null table, an unknown name or an object that is no attribute, so callers test
// just the result.
TVORAttribute* ColumnNamed(const TVOREntity* table, const std::string& name) {
    return table ? dynamic_cast<TVORAttribute*>(table->Attributes.FindByName(name)) : nullptr;
}

// Stands for a schema rowset over the whole database; the callers pick their rows themselves.
const std::vector<std::string> kNoRestrictions;

} // namespace

std::string AccessTypeName(int adoType, int maximumLength) {
    std::string name;
    switch (adoType) {
    case 2:
        name = "SMALLINT";
        break;
    case 3:
    case 20:
        name = "INTEGER";
        break;
    case 4:
        name = "REAL";
        break;
    case 5:
        name = "FLOAT";
        break;
    case 6:
        name = "MONEY";
        break;
    case 7:
    case 135:
        name = "DATETIME";
        break;
    case 11:
        name = "BOOLEAN";
        break;
    case 12:
    case 130:
    case 200:
    case 202:
        name = "TEXT";
        break;
    case 14:
    case 131:
        name = "DECIMAL";
        break;
    case 17:
        name = "TINYINT";
        break;
    case 72:
        name = "UNIQUEIDENTIFIER";
        break;
    case 128:
    case 204:
    case 205:
        name = "BINARY";
        break;
    case 129:
        name = "VARCHAR";
        break;
    case 201:
    case 203:
        name = "MEMO";
        break;
    default:
        // The number is kept in the name, so that an unmapped type can be recognised in the model:
        // 999 gives "UNKNOWN [999]".
        name = "UNKNOWN [" + IntToStr(adoType) + "]";
        break;
    }
    // A text without a maximum length is a memo. Type 130 with length 50 stays "TEXT" and with
    // length 0 becomes "MEMO"; type 129 is "VARCHAR" and is not affected by the length.
    if (name == "TEXT" && maximumLength == 0) name = "MEMO";
    return name;
}

// Accepts the flag as a boolean or as a number in any form that reads as text. "1" and "-1" count
// as unique; "0", an empty text and a text that is no number do not.
bool AccessIndexIsUnique(const TSQLiteField* unique) {
    if (!unique || unique->IsNull()) return false;
    const TVariant value = unique->Value();
    if (unique->DataType() == ftBoolean) return value.AsBoolean();
    return StrToIntDef(Trim(value.AsString()), 0) != 0;
}

// Case and outer blanks do not matter: " cascade " gives 2. Any other text gives 0, including the
// empty text that Text returns for a NULL rule.
uint8_t AccessRuleAction(const std::string& rule) {
    const std::string text = UpperCase(Trim(rule));
    if (text == "CASCADE") return 2;
    if (text == "SET NULL") return 3;
    if (text == "SET DEFAULT") return 4;
    return 0;
}

// --- connection -----------------------------------------------------------------------------------

TMSAccessConnection::TMSAccessConnection() : ADOConnection(std::make_unique<TADOConnection>()) {
    // Without this the component could ask for a login in a dialog; the user name and password
    // come from the parameters instead.
    ADOConnection->SetLoginPrompt(false);
    // The ADO connection must exist by now, because the query's dataset takes a plain pointer to
    // it. Called from a constructor, CreateQuery is this class's own version, also when a derived
    // connection is being built.
    DefaultQuery = CreateQuery();
    Restructure = std::make_shared<TMSAccessRestructure>(this);
}

TMSAccessConnection::~TMSAccessConnection() {
    // The order matters: the default query's dataset points to the ADO connection and the
    // restructure points to this object, so both go before the ADO connection does.
    DefaultQuery.reset();
    Restructure.reset();
    ADOConnection.reset();
}

TMSAccessConnection97::TMSAccessConnection97() {
    // The suffix enters the catalogue's connection string and not the one Connect uses, so it
    // takes effect when a file is created or altered through the catalogue.
    EngineTypeSuffix = ";Jet OLEDB:Engine Type=4";
}

TMSAccessConnection2000::TMSAccessConnection2000() {
    EngineTypeSuffix = ";Jet OLEDB:Engine Type=5";
}

std::string TMSAccessConnection::DatabaseFile() const {
    return Params.GetValue("DatabaseFile");
}

std::string TMSAccessConnection::UserName() const {
    return Params.GetValue("UserName");
}

std::string TMSAccessConnection::PassWord() const {
    return Params.GetValue("PassWord");
}

// The order of the pieces is part of the contract with Connect, which removes everything from
// ";User ID=" to the end of the extended properties for its second attempt. A setting that must
// survive that has to stand outside this stretch.
void TMSAccessConnection::GetConnectionString(std::string& text) {
    text = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Q(DatabaseFile()) + ";User ID=" + Q(UserName()) +
           ";Password=" + Q(PassWord()) + kExtendedProperties + ";Persist Security Info=False";
}

// Used for the separate catalogue connection of the restructure, both to open an existing file and
// to create a new one.
void TMSAccessConnection::GetCatalogConnectionString(std::string& text) {
    text = "Provider=Microsoft.Jet.OLEDB.4.0;User ID=" + Q(UserName()) + ";Password=" + Q(PassWord()) +
           kExtendedProperties + ";Data Source=" + Q(DatabaseFile()) + EngineTypeSuffix;
}

void TMSAccessConnection2007::GetConnectionString(std::string& text) {
    // The password is not kept in the connection string once connected.
    text = "Provider=Microsoft.ACE.OLEDB.12.0;User ID=" + Q(UserName()) + ";Password=\"\";Data Source=" +
           Q(DatabaseFile()) + ";Persist Security Info=False;Jet OLEDB:Database Password=" + Q(PassWord());
}

void TMSAccessConnection2007::GetCatalogConnectionString(std::string& text) {
    text = "Provider=Microsoft Office 12.0 Access Database Engine OLE DB Provider;User ID=" + Q(UserName()) +
           ";Password=" + Q(PassWord()) + kExtendedProperties + ";Data Source=" + Q(DatabaseFile()) +
           EngineTypeSuffix;
}

// Tries the user name and password first and, if that fails, the password as a database password.
// The provider's first error decides whether there is a second attempt at all.
void TMSAccessConnection::Connect() {
    std::string text;
    GetConnectionString(text);
    ADOConnection->SetConnectionString(text);
    try {
        ADOConnection->SetConnected(true);
    } catch (const std::exception& e) {
        // A file that another process holds (waited for in vain, or the wait stopped) is no matter
        // of the password: it is not waited for twice.
        if (const auto* database = dynamic_cast<const EDatabaseError*>(&e);
            database && (database->Category() == TDBErrorCategory::Busy ||
                         database->Category() == TDBErrorCategory::Interrupted))
            throw;
        // A database protected by a database password: the password goes in as that. A form
        // without the user part (2007) fails with the provider's error as it came.
        const std::string first = ADOConnection->ConnectionString();
        // The search skips quoted values, so a file name or password that contains such a text is
        // not taken for the setting itself.
        const size_t user = FindOutsideQuotes(first, ";User ID=");
        const size_t extended = FindOutsideQuotes(first, kExtendedProperties);
        // A bare throw passes on the original exception with its own type and text.
        if (user == std::string::npos || extended == std::string::npos) throw;
        // Cuts the login out and appends the database password. From "Provider=P;Data
        // Source=F;User ID=U;Password=W;Extended Properties="";Persist Security Info=False"
        // remains "Provider=P;Data Source=F;Persist Security Info=False", followed by the new
        // setting.
        const std::string second = first.substr(0, user) +
                                   first.substr(extended + std::string(kExtendedProperties).size()) +
                                   ";Jet OLEDB:Database Password=" + Q(PassWord());
        ADOConnection->SetConnectionString(second);
        // If this fails too, the caller gets the second error, and the component keeps the second
        // connection string.
        ADOConnection->SetConnected(true);
    }
}

// Takes the file from the open connection and not from the parameter, so there is no identity
// before Connect.
std::string TMSAccessConnection::GetDatabaseIdentity() {
    if (!ADOConnection->Connected()) return std::string();
    return PathIdentity("msaccess", ADOConnection->Database().Connection().FileName());
}

// Unlike the identity, the location is known without a connection: the file that is really open
// comes first, then the trimmed parameter. If both are empty, so is the result.
std::string TMSAccessConnection::GetDatabaseLocation() {
    std::string file = ADOConnection->Connected() ? ADOConnection->Database().Connection().FileName() : std::string();
    if (file.empty()) file = Trim(DatabaseFile());
    return file.empty() ? std::string() : ResolvedPath(file);
}

void TMSAccessConnection::Disconnect() {
    ADOConnection->SetConnected(false);
}

bool TMSAccessConnection::IsConnected() {
    return ADOConnection->Connected();
}

void TMSAccessConnection::StartTransaction() {
    ADOConnection->BeginTrans();
}

void TMSAccessConnection::Commit() {
    // Without an open transaction this does nothing, and so does Rollback, so callers may end one
    // without asking first.
    if (ADOConnection->InTransaction()) ADOConnection->CommitTrans();
}

void TMSAccessConnection::Rollback() {
    if (ADOConnection->InTransaction()) ADOConnection->RollbackTrans();
}

std::unique_ptr<TDBQuery> TMSAccessConnection::CreateQuery() {
    return std::make_unique<TMSAccessQuery>(this);
}

void TMSAccessConnection::GetConnectionCaption(std::string& caption) {
    caption = DatabaseFile();
}

void TMSAccessConnection::GetTableNames(TStringList& names, bool) {
    names.Clear();
    TADODataSet rows;
    rows.OpenSchema(*ADOConnection, siTables, kNoRestrictions);
    // The rowset also lists views and system tables; the exact type "TABLE" keeps them out.
    for (rows.First(); !rows.Eof(); rows.Next())
        if (Text(rows, "TABLE_TYPE") == "TABLE") names.Add(Text(rows, "TABLE_NAME"));
}

// --- reverse engineering --------------------------------------------------------------------------

void TMSAccessConnection::ReverseEngineerTables(TVORDataDictionary* dictionary) {
    {
        // The inner block ends the life of this rowset before the indexes and primary keys are
        // read.
        TADODataSet rows;
        rows.OpenSchema(*ADOConnection, siTables, kNoRestrictions);
        for (rows.First(); !rows.Eof(); rows.Next()) {
            const std::string name = Text(rows, "TABLE_NAME");
            if (Text(rows, "TABLE_TYPE") != "TABLE") continue;
            bool selected = false;
            // Compares ignoring case and stops at the first hit. With nothing selected, no table
            // is read.
            for (int i = 0; i < SelectedObjects.Count() && !selected; ++i)
                selected = AnsiSameText(SelectedObjects[i], name);
            if (!selected) continue;
            try {
                auto* table = static_cast<TVOREntity*>(dictionary->AddObject(ClassOf<TVOREntity>(), true));
                table->SetName(name);
                table->Comment = Text(rows, "DESCRIPTION");
                Log(LogLevelInfo, table, Format("Adding table \"%s\".", {table->GetName()}));
                // Reported before its columns are read, so a receiver sees the entity with its
                // name and comment but still without columns.
                DoObjectReverseEngineered(table);
                // The check constraints are matched against the attributes, so the columns must be
                // read first. An error in either step is logged for this table, and the loop goes
                // on.
                ReadColumns(table);
                ReadColumnChecks(table);
            } catch (const std::exception& e) {
                LogREError(Format("Error while retrieving table \"%s\".", {name}) + e.what());
            }
        }
    }
    // Both steps walk the indexes of the whole database once and assign each row to an entity of
    // the dictionary, so they wait until all the selected tables have their columns.
    ReadIndexes(dictionary);
    ReadPrimaryKeys(dictionary);
}

// Combines two sources: the schema rowset describes the columns, while the opened table tells
// which of them count up by themselves.
void TMSAccessConnection::ReadColumns(TVOREntity* table) {
    TADOTable fields(ADOConnection.get());
    // The brackets let a table name with blanks or a reserved word through.
    fields.SetTableName("[" + table->GetName() + "]");
    fields.Open();
    TADODataSet rows;
    // The third restriction is the table name; the empty ones leave catalogue, schema and column
    // open.
    rows.OpenSchema(*ADOConnection, siColumns, {"", "", table->GetName(), ""});
    for (rows.First(); !rows.Eof(); rows.Next()) {
        // Keeps just the rows whose table name matches exactly, including case.
        if (Text(rows, "TABLE_NAME") != table->GetName()) continue;
        const std::string name = Text(rows, "COLUMN_NAME");
        try {
            auto* column = static_cast<TVORAttribute*>(table->AddChild(ClassOf<TVORAttribute>(), true));
            column->SetName(name);
            const int dataType = Integer(rows, "DATA_TYPE");
            column->DataType->SetListName(AccessTypeName(dataType, Integer(rows, "CHARACTER_MAXIMUM_LENGTH")));
            if (dataType == 131 || dataType == 14) {
                // A decimal's length is its precision, its precision the scale.
                column->DataType->SetLength(IntToStr(Integer(rows, "NUMERIC_PRECISION")));
            } else {
                // A column without a maximum length, such as a number, gets the length "0".
                column->DataType->SetLength(IntToStr(Integer(rows, "CHARACTER_MAXIMUM_LENGTH")));
            }
            // For a decimal with 18 digits, 4 of them after the point, the length becomes "18" and
            // the precision 4.
            column->DataType->SetPrecision(Integer(rows, "NUMERIC_SCALE"));
            if (dataType == 3) {
                const TADOFieldDef* def = fields.FindFieldDef(name);
                // Replaces the "INTEGER" set above. If the opened table has no definition of that
                // name, the column stays an ordinary integer.
                if (def && def->AutoIncrement) column->DataType->SetListName("COUNTER");
            }
            Log(LogLevelInfo, column, Format("Adding column \"%s.%s\".", {table->GetName(), column->GetName()}));
            // Boolean gives false for a missing value, so a column whose nullability is unknown is
            // taken as NOT NULL.
            column->SetNotNull(!Boolean(rows, "IS_NULLABLE"));
            // The flag is asked first, so that a column without a default is not given an empty
            // one.
            if (Boolean(rows, "COLUMN_HASDEFAULT")) column->SetDefaultValue(Text(rows, "COLUMN_DEFAULT"));
            column->Comment = Text(rows, "DESCRIPTION");
            column->PosNR = Integer(rows, "ORDINAL_POSITION");
        } catch (const std::exception& e) {
            LogREError(Format("Error while retrieving column \"%s.%s\".", {table->GetName(), name}) + e.what());
        }
    }
    // The rowset need not deliver the columns in table order; the positions stored above restore
    // it.
    table->Attributes.SortByPosition();
}

// Finds column rules by their name, which has the form [Table].[Column].ValidationRule.
void TMSAccessConnection::ReadColumnChecks(TVOREntity* table) {
    TADODataSet rows;
    try {
        rows.OpenSchema(*ADOConnection, siCheckConstraints, kNoRestrictions);
    } catch (const std::exception&) {
        return; // the provider offers no check constraints
    }
    // The closing bracket and the point belong to the prefix, so "[ORDER]." does not match the
    // rules of a table Orders.
    const std::string prefix = UpperCase("[" + table->GetName() + "].");
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const std::string name = UpperCase(Text(rows, "CONSTRAINT_NAME"));
        try {
            if (!StartsStr(prefix, name)) continue;
            for (TVORNamedObject* object : table->Attributes) {
                auto* column = static_cast<TVORAttribute*>(object);
                // Both sides are in upper case: for table Orders and column Qty the name is
                // "[ORDERS].[QTY].VALIDATIONRULE". A constraint with the right prefix but no such
                // column is passed over.
                if (name == UpperCase(Format("[%s].[%s].ValidationRule", {table->GetName(), column->GetName()}))) {
                    column->CheckConstraint->Value = Text(rows, "CHECK_CLAUSE");
                    column->CheckConstraint->SetName(Text(rows, "CONSTRAINT_NAME"));
                    break;
                }
            }
        } catch (const std::exception& e) {
            LogREError(Format("Error while retrieving check constraint \"%s\".", {name}) + e.what());
        }
    }
}

// The rowset has one row for each column of an index. The first row creates the index and later
// rows add their column to it, so the order of the rows becomes the order of the columns.
void TMSAccessConnection::ReadIndexes(TVORDataDictionary* dictionary) {
    try {
        TADODataSet rows, keys;
        rows.OpenSchema(*ADOConnection, siIndexes, kNoRestrictions);
        // Access keeps an index for a relationship under the relationship's name. These names are
        // collected first, so that such an index is not modelled beside the foreign key.
        keys.OpenSchema(*ADOConnection, siForeignKeys, {"", "", "", "", "", ""});
        std::vector<std::string> keyNames;
        for (keys.First(); !keys.Eof(); keys.Next())
            keyNames.push_back(Text(keys, "FK_NAME"));
        for (rows.First(); !rows.Eof(); rows.Next()) {
            TVORIndex* index = nullptr;
            TVOREntity* table = nullptr;
            try {
                const std::string tableName = Text(rows, "TABLE_NAME");
                table = dictionary->FindEntity(tableName);
                // FindEntity alone is not enough: the name must match exactly too. Primary keys
                // are left to ReadPrimaryKeys.
                if (!table || table->GetName() != tableName || Boolean(rows, "PRIMARY_KEY")) continue;
                const std::string indexName = Text(rows, "INDEX_NAME");
                bool foreignKey = false;
                for (const std::string& key : keyNames)
                    foreignKey = foreignKey || SameText(key, indexName);
                if (foreignKey) continue;
                // For IX_Date over Year and Month, the row of Year finds nothing and creates the
                // index; the row of Month finds it and just adds a column.
                index = dynamic_cast<TVORIndex*>(table->Indexes.FindByName(indexName));
                if (!index) {
                    index = static_cast<TVORIndex*>(table->AddChild(ClassOf<TVORIndex>(), true));
                    index->SetNameTemplate(indexName);
                    Log(LogLevelInfo, index, Format("Adding index \"%s.%s\".", {table->GetName(), index->GetName()}));
                    if (AccessIndexIsUnique(rows.FindField("UNIQUE"))) index->IndexType = "UNIQUE";
                }
                if (TVORAttribute* column = ColumnNamed(table, Text(rows, "COLUMN_NAME")))
                    index->AddColumn(column, std::string());
            } catch (const std::exception& e) {
                // An index is set only after its table was found, so the table's name can be used
                // here. The text goes to the error list and to the log, where it is tied to the
                // index; without an index the general error text is used. The next row follows in
                // both cases.
                if (index) {
                    const std::string text =
                        Format("Error while retrieving index \"%s.%s\".", {table->GetName(), index->GetName()}) +
                        e.what();
                    REErrors.Add(text);
                    Log(LogLevelError, index, text);
                } else {
                    LogREError(std::string("Error while retrieving index.") + e.what());
                }
            }
        }
    } catch (const std::exception&) {
        // a failing rowset ends this step
    }
}

// Each row stands for one key column. The name is set again with each row, and the columns are
// added in the order of the rows. An error ends the whole step, but what was read before it stays.
void TMSAccessConnection::ReadPrimaryKeys(TVORDataDictionary* dictionary) {
    try {
        TADODataSet rows;
        rows.OpenSchema(*ADOConnection, siIndexes, kNoRestrictions);
        for (rows.First(); !rows.Eof(); rows.Next()) {
            const std::string tableName = Text(rows, "TABLE_NAME");
            TVOREntity* table = dictionary->FindEntity(tableName);
            if (!table || table->GetName() != tableName || !Boolean(rows, "PRIMARY_KEY")) continue;
            table->PrimaryKey->SetNameTemplate(Text(rows, "INDEX_NAME"));
            Log(LogLevelInfo, table->PrimaryKey,
                Format("Adding primary key constraint \"%s.%s\".", {table->GetName(), table->PrimaryKey->GetName()}));
            if (TVORAttribute* column = ColumnNamed(table, Text(rows, "COLUMN_NAME")))
                table->PrimaryKey->GetAttributeIDs().AddAttribute(column);
        }
    } catch (const std::exception&) {
        LogREError("Error while retrieving primary key constraints.");
    }
}

// Expects the dictionary to hold the tables and columns already. There is no handler here, so a
// failing rowset reaches the caller.
void TMSAccessConnection::ReverseEngineerRelationships(TVORDataDictionary* dictionary) {
    TADODataSet rows;
    rows.OpenSchema(*ADOConnection, siForeignKeys, {"", "", "", "", "", ""});
    for (rows.First(); !rows.Eof(); rows.Next()) {
        TVOREntity* child = dictionary->FindEntity(Text(rows, "FK_TABLE_NAME"));
        TVOREntity* parent = dictionary->FindEntity(Text(rows, "PK_TABLE_NAME"));
        // A relationship needs both ends; if one table was not selected for reading, its rows are
        // skipped. The same holds for a missing column below.
        if (!child || !parent) continue;
        TVORAttribute* childColumn = ColumnNamed(child, Text(rows, "FK_COLUMN_NAME"));
        TVORAttribute* parentColumn = ColumnNamed(parent, Text(rows, "PK_COLUMN_NAME"));
        if (!childColumn || !parentColumn) continue;
        const std::string name = Text(rows, "FK_NAME");
        // The rows of one relationship share its child table and name.
        TVORRelationship* relationship = nullptr;
        for (TVORNamedObject* object : *dictionary) {
            auto* candidate = dynamic_cast<TVORRelationship*>(object);
            // For a key over OrderID and LineNo, the first row creates the relationship and the
            // second finds it here, so one relationship ends up with two column pairs.
            if (candidate && candidate->ChildID == child->ID && AnsiSameText(candidate->NameTemplate, name)) {
                relationship = candidate;
                break;
            }
        }
        if (!relationship) {
            relationship = static_cast<TVORRelationship*>(dictionary->AddObject(ClassOf<TVORRelationship>(), true));
            relationship->SetParentID(parent->ID);
            relationship->SetChildID(child->ID);
            relationship->FKConstraint->SetNameTemplate(name);
            // The search above compares this name. Without it, each further row of the same key
            // would create another relationship.
            relationship->SetNameTemplate(name);
            relationship->DeleteRule = AccessRuleAction(Text(rows, "DELETE_RULE"));
            relationship->UpdateRule = AccessRuleAction(Text(rows, "UPDATE_RULE"));
            // Reported once for each relationship, at its first row, when the rules are set but no
            // column pair has been added yet.
            DoObjectReverseEngineered(relationship);
        }
        relationship->AddPair(parentColumn->ID, childColumn->ID);
    }
}

// --- query ----------------------------------------------------------------------------------------

TMSAccessQuery::TMSAccessQuery(TMSAccessConnection* connection) : TDBQuery(connection), owner_(connection) {
    CreateDataSet();
}

// Holds as long as DataSet was made by CreateDataSet, which gives it exactly this type.
TADOQuery& TMSAccessQuery::Component() const {
    return static_cast<TDataSet&>(*DataSet).Component;
}

int64_t TMSAccessQuery::RowsAffected() {
    return Component().RowsAffected();
}

void TMSAccessQuery::CreateDataSet() {
    // The dataset keeps a plain pointer to the connection's ADO component, which therefore has to
    // outlive the query. A new dataset also makes pointers from GetSQL and GetParams invalid.
    DataSet = std::make_unique<TDataSet>(owner_->ADOConnection.get());
}

TStringList* TMSAccessQuery::GetSQL() {
    return &Component().SQL();
}

TSQLiteParams* TMSAccessQuery::GetParams() {
    return &Component().Parameters();
}

void TMSAccessQuery::ExecSQL() {
    // The base's part comes first; then the component executes the statement.
    TDBQuery::ExecSQL();
    Component().ExecSQL();
}

// The column name is encoded in the way parameter names are, then looked up quoted and, failing
// that, unquoted. Without settings the encoded name is used both times, and null comes back if
// neither is found.
TSQLiteParam* TMSAccessQuery::FindParam(const std::string& columnName) {
    const std::string name = EncodeParamName(columnName);
    TVORDatabaseSettings* settings = GetDatabaseSettings();
    TSQLiteParams& params = Component().Parameters();
    if (TSQLiteParam* param = params.FindParam(settings ? settings->QuoteDDLName(name) : name)) return param;
    return params.FindParam(settings ? settings->UnquoteDDLName(name) : name);
}

TSQLiteParam* TMSAccessQuery::GetParam(int index) {
    return &Component().Parameters().Items(index);
}

void TMSAccessQuery::GetParamName(int index, std::string& name) {
    name = Component().Parameters().Items(index).Name();
}

void TMSAccessQuery::GetParamValue(TSQLiteParam* param, TVariant& value) {
    // For a null parameter the caller's value stays as it was.
    if (param) value = param->Value();
}

void TMSAccessQuery::SetParamValue(TSQLiteParam* param, const TVariant& value) {
    if (param) param->SetValue(value);
}

void TMSAccessQuery::LoadParamFromFile(TSQLiteParam* param, const std::string& fileName, TFieldType) {
    if (!param) return;
    // The type the caller asks for plays no part: the file goes in as variable-length bytes.
    param->SetDataType(ftVarBytes);
    param->LoadFromFile(fileName, ftVarBytes);
}

void TMSAccessQuery::ClearParams() {
    Component().Parameters().Clear();
}

void TMSAccessQuery::ClearParamValues() {
    Component().Parameters().ClearValues();
}

// --- restructure ----------------------------------------------------------------------------------

TMSAccessRestructure::TMSAccessRestructure(TMSAccessConnection* connection)
    : TDBRestructure(connection), owner_(connection) {}

// Each call opens a connection of its own beside the one of the owner, and the caller owns the
// catalogue. What one connection changes may reach the other late, which is why CreateTable probes
// and RenameTable reconnects.
std::unique_ptr<TADOXCatalog> TMSAccessRestructure::OpenCatalog() {
    std::string text;
    owner_->GetCatalogConnectionString(text);
    auto catalog = std::make_unique<TADOXCatalog>();
    catalog->SetActiveConnection(text);
    return catalog;
}

// Takes all the foreign keys of the old dictionary, whatever the comparison found:
// MustRecreateTable answers true for every pair, and a foreign key would stand in the way of
// replacing its tables.
void TMSAccessRestructure::CollectConstraintsToDrop(TVORNamedObjectsList& list, const TCompareList&) {
    if (!OldDictionary) return;
    TVORNamedObjectsList keys;
    OldDictionary->GetForeignKeyConstraints(keys);
    for (TVORNamedObject* key : keys)
        list.Add(key);
}

// The counterpart of CollectConstraintsToDrop: all the foreign keys of the new dictionary are
// added, including those that did not change, since they were dropped as well.
void TMSAccessRestructure::CollectConstraintsToAdd(TVORNamedObjectsList& list, const TCompareList&) {
    if (!Dictionary) return;
    TVORNamedObjectsList keys;
    Dictionary->GetForeignKeyConstraints(keys);
    for (TVORNamedObject* key : keys)
        list.Add(key);
}

void TMSAccessRestructure::SetColumnDescriptions(TVOREntity* table) {
    // A script only collects the statements: there is no table to describe yet.
    if (ScriptOnly) return;
    std::unique_ptr<TADOXCatalog> catalog = OpenCatalog();
    for (TVORNamedObject* object : table->Attributes) {
        auto* column = static_cast<TVORAttribute*>(object);
        // Written for each column, also with an empty comment, so that the description in the file
        // matches the model.
        catalog->SetProperty(table->GetName(), column->GetName(), "Description", column->Comment);
    }
}

bool TMSAccessRestructure::CreateTable(TVOREntity* table) {
    const bool result = TDBRestructure::CreateTable(table);
    // The new table must be visible to the catalogue before its columns are described.
    const std::string probe = "SELECT * FROM " + table->GetDMLQuotedQualifiedName();
    // Repeats the query until it raises no exception, at most 100 times and without a pause. After
    // the hundredth failure the loop ends quietly, and an error then comes from the catalogue if
    // the table is still not visible.
    for (int tries = 1;; ++tries) {
        try {
            ExecuteStatement(probe, table);
            break;
        } catch (const std::exception&) {
            if (tries >= 100) break;
        }
    }
    SetColumnDescriptions(table);
    return result;
}

bool TMSAccessRestructure::RecreateTable(TVOREntity* newTable, TVOREntity* oldTable) {
    const bool result = TDBRestructure::RecreateTable(newTable, oldTable);
    // The rebuilt table is a new one, and the descriptions are not carried over by its statements,
    // so they are written again.
    SetColumnDescriptions(newTable);
    return result;
}

// Answers false when the old name cannot be found. An error from the catalogue or from
// reconnecting is not caught here and reaches the caller.
bool TMSAccessRestructure::RenameTable(TVOREntity* table) {
    if (!OldDictionary) return false;
    auto* old = dynamic_cast<TVOREntity*>(OldDictionary->FindMatchingObject(table));
    if (!old) return false;
    // The catalogue is a temporary that is gone at the end of this statement, before the main
    // connection is closed and opened again to see the new name.
    OpenCatalog()->RenameTable(old->GetName(), table->GetName());
    owner_->Disconnect();
    owner_->Connect();
    return true;
}

bool TMSAccessRestructure::SetValidationRule(TVORConstraint* constraint, const std::string& rule) {
    // The rule is a property of a column, so a constraint at table level is refused and left as it
    // is.
    if (constraint->Level == clTable) return false;
    auto* column = dynamic_cast<TVORAttribute*>(constraint->Owner);
    TVOREntity* table = column ? column->GetTable() : nullptr;
    if (!column || !table) return false;
    OpenCatalog()->SetProperty(table->GetName(), column->GetName(), "Jet OLEDB:Column Validation Rule", rule);
    // Reached only if the property was written without an exception, so a failed change leaves the
    // state alone.
    constraint->RestructureState = 2;
    return true;
}

bool TMSAccessRestructure::AddCheckConstraint(TVORConstraint* constraint) {
    return SetValidationRule(constraint, constraint->Value);
}

bool TMSAccessRestructure::DropCheckConstraint(TVORConstraint* constraint) {
    // Dropping means writing an empty rule to the same column property.
    return SetValidationRule(constraint, std::string());
}

bool TMSAccessRestructure::CreateDatabaseFile() {
    std::string text;
    owner_->GetCatalogConnectionString(text);
    TADOXCatalog catalog;
    // Creates the file named in the connection string. A failure shows as an exception, since the
    // method itself answers true whenever it returns.
    catalog.Create(text);
    return true;
}

// Every altered table is rebuilt as a whole instead of being changed in place; RecreateTable and
// the collecting of the foreign keys build on this.
bool TMSAccessRestructure::MustRecreateTable(TVOREntity*, TVOREntity*) {
    return true;
}

} // namespace fw
