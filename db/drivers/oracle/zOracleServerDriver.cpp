// The Oracle driver: connection, query, script, restructure and catalogue reading.
#include "db/drivers/oracle/zOracleServerDriver.h"

#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zAttribute.h"
#include "core/model/zConstraint.h"
#include "core/model/zDataDictionary.h"
#include "core/model/zDatatype.h"
#include "core/model/zDomain.h"
#include "core/model/zEntity.h"
#include "core/model/zIndex.h"
#include "core/model/zProcedure.h"
#include "core/model/zSequence.h"
#include "core/model/zTrigger.h"
#include "core/model/zView.h"
#include "core/text/zNamingUtils.h"
#include "core/text/zStringUtils.h"
#include "platform/oracle/oraServer.h"
#include "platform/rtl/rtlStrings.h"

#include <cctype>
#include <exception>
#include <stdexcept>
#include <unordered_map>

namespace fw {

// The list is pasted as it stands after "NOT IN", so it brings its own parentheses and
// apostrophes. The names are in upper case because the catalogue comparison is case sensitive.
// Most catalogue queries use it only when no schema is named, while ReadIndexes leaves these
// schemas out in either case.
const char* const OracleSystemSchemas =
    "('CTXSYS', 'DBSNMP', 'FLOWS_020100', 'MDSYS', 'SYS', 'OUTLN', 'ORDSYS', 'DSSYS', 'ORDPLUGINS', "
    "'WKSYS', 'WMSYS', 'CHANGEMANAGER', 'SYSTEM', 'XDB', 'TSMSYS', 'OLAPSYS', 'FLOWS_FILES')";

// Windows-1252 text: \x93 and \x94 are the curly quotation marks.
const char* const OracleLogOnAdvice =
    "\r\n\r\nCommon mistakes:\r\n\r\n"
    "* Case sensitive\r\n"
    "All fields (database name, schema/owner etc) are case sensitive when connecting to an Oracle "
    "database. Please be sure you use the correct casing.\r\n\r\n"
    "* Special characters in password\r\n"
    "Sometimes, special characters such as %, $, # etc in the password will result in a \x93NET: Invalid "
    "SID\x94 error. Please try to connect with a different user/password.\r\n\r\n"
    "* Firewall\r\n"
    "Your firewall can block TCP/IP connections to your server. You will see the  \x93NET: Invalid SID\x94 "
    "error in that case. It is also possible that traffic from Tessaly for Databases is blocked on the "
    "client side.\r\n\r\n"
    "* Owner/Schema name\r\n"
    "When you don't see any tables but you can connect to your Oracle database, then please try it with "
    "an empty Owner/Schema name field.";

namespace {

std::string Text(TDBQuery& query, const std::string& name) {
    return query.GetFieldText(query.FieldByName(name));
}

// A column that the result does not have counts as NULL. ReadTableOptions depends on this: it
// reads "SELECT *" and asks for columns by name without knowing that the view has them.
bool IsNull(TDBQuery& query, const std::string& name) {
    TSQLiteField* field = query.FieldByName(name);
    return !field || query.IsFieldNull(field);
}

// A name or value written between apostrophes into a query.
std::string Literal(const std::string& text) {
    // An apostrophe within the text is doubled, so O'NEIL becomes O''NEIL and stays inside the
    // literal. The caller writes the two outer apostrophes itself.
    return StringReplace(text, "'", "''");
}

std::string Upper(const std::string& text) {
    return AnsiUpperCase(text);
}

// Gives null for a null object and for one that is no column, so callers test the result or pass
// it on to a helper that accepts null.
const TVORAttribute* AsColumn(const TVORNamedObject* object) {
    return dynamic_cast<const TVORAttribute*>(object);
}

// A null column or one without a data type gives an empty name, which matches none of the type
// names it is compared with. The callers therefore need no null test of their own before
// comparing.
std::string TypeNameOf(const TVORAttribute* column) {
    return column && column->DataType ? column->DataType->ListName : std::string();
}

// A type whose declared length the catalogue gives in bytes only: a binary or other type (RAW,
// UROWID) whose template takes a length. Numbers have their precision, texts their characters.
bool IsByteLengthType(const TVORDataType* type) {
    TDefRec def;
    // A null type becomes tgUnknown, which fails the group test below, so the type is not
    // dereferenced in that case. Keep the group test first in the condition.
    const TTypeGroup group = type ? type->GetTypeGroup() : tgUnknown;
    return (group == tgBinary || group == tgOthers) && type->GetTypeDefinition(def) &&
           Pos("%L", UpperCase(def.PhysName)) > 0;
}

// These are the types that GetParamExpression writes as EMPTY_BLOB() or EMPTY_CLOB(). The two
// lists must agree: a type found only there would store an empty value with no parameter left to
// carry the data, and one found only here would bind its parameter twice.
bool IsReturnedLob(const TVORAttribute* column) {
    const std::string type = Upper(TypeNameOf(column));
    return type == "BLOB" || type == "CLOB" || type == "NCLOB";
}

// Database objects give their quoted, qualified name for data statements; any other object gives
// its plain name. The object must not be null.
std::string DMLName(const TVORNamedObject* object) {
    auto* dbObject = dynamic_cast<const TVORDatabaseObject*>(object);
    return dbObject ? dbObject->GetDMLQuotedQualifiedName() : object->GetName();
}

// Plain ASCII ranges instead of the C library's tests, so that the answer does not change with the
// locale and a char above 127 is simply no letter.
bool IsIdentifierStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Digits, "_", "$" and "#" may follow the first letter of an unquoted Oracle name but may not
// begin it, hence the two separate tests.
bool IsIdentifierChar(char c) {
    return IsIdentifierStart(c) || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#';
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A sequence limit as exact digits: a whole number within 64 bits as its digits, anything else
// (Oracle's default limits of 28 digits) as the catalogue wrote it.
std::string ExactNumber(TDBQuery& query, const std::string& name) {
    // A missing field, a NULL and an empty value all give an empty text, which callers can tell
    // from the number 0.
    TSQLiteField* field = query.FieldByName(name);
    if (!field) return std::string();
    TVariant value;
    query.GetFieldValue(field, value);
    if (value.IsNull() || value.IsEmpty()) return std::string();
    if (value.Type() == TVarType::Integer) return IntToStr(value.AsInteger());
    std::string text = Trim(value.Type() == TVarType::String ? value.StringRef() : field->AsString());
    int64_t number = 0;
    // Going through the number normalises the digits, so "007" would come back as "7". A limit
    // such as 9999999999999999999999999999 does not fit in 64 bits, fails here and is returned
    // further down as its own text, without the rounding a floating-point number would bring.
    if (TryStrToInt64(text, number)) return IntToStr(number);
    if (value.Type() == TVarType::Float) {
        const double d = value.AsFloat();
        if (d == static_cast<double>(static_cast<int64_t>(d)) && d > -9.2e18 && d < 9.2e18)
            return IntToStr(static_cast<int64_t>(d));
    }
    return text;
}

// The rows of a query, each as a text of a column.
std::string JoinLines(const std::vector<std::string>& lines) {
    // Each line gets its CR LF, the last one too, so a list that is not empty ends with a line
    // break and an empty list gives an empty text.
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

} // namespace

// --- the not-null check --------------------------------------------------------------------------

TVORAttribute* OracleNotNullCheck(TVOREntity* table, const std::string& checkText) {
    // Recognises a check that says no more than "this column is not null" and turns it into the
    // column's own flag. The result is the column that was marked, or null when the text is any
    // other condition or names no column of the table; the caller then keeps it as an ordinary
    // check. Nothing is changed before the whole text has matched.
    if (!table) return nullptr;
    const std::string text = Trim(checkText);
    // The whole text must be one identifier (bare or in double quotes) followed by IS NOT NULL.
    size_t i = 0;
    std::string name;
    // In the quoted form the name is whatever stands between the quotes, blanks included. For
    // "ORDER NO" IS NOT NULL the closing quote is at 9, the name is the 8 characters from 1, and i
    // goes on at 10. An empty pair of quotes or a missing closing quote is no match.
    if (i < text.size() && text[i] == '"') {
        const size_t close = text.find('"', 1);
        if (close == std::string::npos || close == 1) return nullptr;
        name = text.substr(1, close - 1);
        i = close + 1;
    } else {
        if (i >= text.size() || !IsIdentifierStart(text[i])) return nullptr;
        while (i < text.size() && IsIdentifierChar(text[i]))
            ++i;
        name = text.substr(0, i);
    }
    // Each word needs at least one blank before it and may be in any case. The blank after a word
    // is checked by the next round, so "ISNOT NULL" fails at NOT, where no blank was skipped.
    for (const char* word : {"IS", "NOT", "NULL"}) {
        const size_t start = i;
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        if (i == start) return nullptr; // the words are separated by blanks
        const size_t length = std::char_traits<char>::length(word);
        if (Upper(text.substr(i, length)) != word) return nullptr;
        i += length;
    }
    // Text left over means a larger condition, such as A IS NOT NULL OR B > 0. Taking that as a
    // not-null check would make the column stricter than the database has it.
    if (i != text.size()) return nullptr;
    auto* column = dynamic_cast<TVORAttribute*>(table->Attributes.FindByName(name));
    if (!column) return nullptr;
    column->SetNotNull(true);
    return column;
}

// --- connection ------------------------------------------------------------------------------------

TOracleConnection::TOracleConnection() : Component(std::make_unique<TUniConnection>()) {
    Component->ProviderName = "Oracle";
    // The user name and password are set from the parameters in Connect, so the component need not
    // ask for them.
    Component->LoginPrompt = false;
    Component->SpecificOptions.SetValue("UseUnicode", "TRUE");
    DefaultQuery = CreateQuery();
    Restructure = std::make_shared<TOracleRestructure>(this);
}

// The reverse of the constructor: DefaultQuery works on the raw Component pointer and Restructure
// holds a pointer to this connection, so both are released while the component still exists.
TOracleConnection::~TOracleConnection() {
    DefaultQuery.reset();
    Restructure.reset();
    Component.reset();
}

std::string TOracleConnection::SchemaName() const {
    // An empty name means that no single schema was chosen. The catalogue queries then read every
    // owner visible to the user, in most cases without the system schemas.
    return Params.GetValue("SCHEMANAME");
}

void TOracleConnection::GetConnectionCaption(std::string& caption) {
    // For the user SCOTT and the database ORCL on host db1, port 1521, the direct form reads
    // "SCOTT@ORCL on db1:1521:ORCL". The other form is the user name and the TNS name only.
    if (AnsiSameText(Params.GetValue("CONNECTIONTYPE"), "Direct"))
        caption = Params.GetValue("UserName") + "@" + Params.GetValue("DatabaseName") + " on " +
                  Params.GetValue("Host") + ":" + Params.GetValue("Port") + ":" + Params.GetValue("DatabaseName");
    else
        caption = Params.GetValue("UserName") + "@" + Params.GetValue("TNSNAME");
}

void TOracleConnection::Connect() {
    std::string server;
    bool direct = false;
    // Only "Tns name", in any case, selects the TNS entry; every other value, an empty one
    // included, connects directly. The direct server text is host, port and name, for example
    // "db1:1521:sn=ORCL", and the "Direct" option must be set to match the form of the text.
    if (AnsiSameText(Params.GetValue("CONNECTIONTYPE"), "Tns name")) {
        server = Params.GetValue("TNSNAME");
    } else {
        server = Params.GetValue("Host") + ":" + Params.GetValue("Port") + ":sn=" + Params.GetValue("DatabaseName");
        direct = true;
    }
    // All settings are written anew on each call and before SetConnected, so changed parameters
    // take effect at the next log-on.
    Component->SpecificOptions.SetValue("Direct", direct ? "TRUE" : "FALSE");
    Component->Server = server;
    Component->Username = Params.GetValue("UserName");
    Component->Password = Params.GetValue("Password");
    try {
        Component->SetConnected(true);
    } catch (const std::exception& e) {
        // A database file that cannot be written (a read-only folder, a missing folder, a full or
        // failing disk) is no matter of the log-on: its message, which names the file or folder, is
        // the whole answer.
        if (OraIsDatabaseFileFailure(e)) throw;
        // The new exception is a plain runtime_error: the driver's message comes first and the
        // advice follows it, but the type of the original exception is gone for the callers.
        throw std::runtime_error(std::string(e.what()) + OracleLogOnAdvice);
    }
}

void TOracleConnection::Disconnect() {
    Component->SetConnected(false);
}

bool TOracleConnection::IsConnected() {
    return Component->Connected();
}

std::string TOracleConnection::GetDatabaseIdentity() {
    // Without a session there is no database to identify, and the result is empty.
    // GetDatabaseLocation differs here: it falls back on the configured file and so can answer
    // before a log-on.
    TOraSession* session = Component->Session();
    return session ? PathIdentity("oracle", session->Db().FileName()) : std::string();
}

std::string TOracleConnection::GetDatabaseLocation() {
    TOraSession* session = Component->Session();
    // every log-on reaches the emulated server's one database
    std::string file = session ? session->Db().FileName() : std::string();
    if (file.empty()) file = OraSettings().DatabaseFile;
    return file.empty() ? std::string() : ResolvedPath(file);
}

void TOracleConnection::StartTransaction() {
    Component->StartTransaction();
}

void TOracleConnection::Commit() {
    // The test makes a commit without an open transaction do nothing, so callers may call it at
    // the end of their work without keeping track. Rollback follows the same rule.
    if (Component->InTransaction()) Component->Commit();
}

void TOracleConnection::Rollback() {
    if (Component->InTransaction()) Component->Rollback();
}

std::unique_ptr<TDBQuery> TOracleConnection::CreateQuery() {
    return std::make_unique<TOracleQuery>(this);
}

std::unique_ptr<TDBScript> TOracleConnection::CreateScript() {
    return std::make_unique<TOracleScript>(this);
}

// --- catalogue texts -------------------------------------------------------------------------------

std::string TOracleConnection::WithSchemaName(const std::string& sql) const {
    // For the query texts that this class runs itself. The schema name is doubled like any
    // literal, and the text is then ready to run; GetCatalogSQL uses CatalogName instead, because
    // its result is still to be formatted.
    return StringReplace(sql, "%schemaname", Literal(SchemaName()));
}

// Each kind builds a SELECT whose column aliases (re_...) are the names under which the rows are
// read later, so an alias is part of the contract with the reader. Every kind has two forms: the
// chosen schema only, or all owners. The "%schemaname" mark is filled once, after the switch.
void TOracleConnection::GetCatalogSQL(int kind, std::string& sql) {
    const bool schema = !SchemaName().empty();
    const std::string system = OracleSystemSchemas;
    switch (kind) {
    case CatalogTableNames:
        sql = "SELECT owner as re_schemaname, table_name as re_tablename";
        sql += schema ? std::string(" FROM all_tables WHERE") + " owner='%schemaname'"
                      : " FROM all_tables WHERE OWNER NOT IN " + system;
        break;
    case CatalogTables:
        sql = "SELECT t.owner as re_schemaname, t.table_name as re_tablename, c.comments as re_comment";
        sql += " FROM all_tables t, all_tab_comments c";
        if (schema)
            sql += std::string(" WHERE t.owner = c.owner") + " AND t.table_name = c.table_name" +
                   " AND t.owner='%schemaname'";
        else
            sql += " WHERE t.owner = c.owner AND t.table_name = c.table_name AND t.OWNER NOT IN " + system;
        break;
    // One query for one table. The "%s" and "%schemaobject" marks are not filled here and stay in
    // the text for the caller to replace. Owner, table and column are all compared in the join,
    // since tables of the same name in two schemas would otherwise mix their comments.
    case CatalogColumns:
        sql = std::string("select") + " col.column_name as re_columnname" + " ,col.data_type as re_datatype" +
              " ,col.data_length as re_length" + " ,col.char_length as re_char_length" +
              " ,col.data_precision as re_precision" + " ,col.data_scale as re_scale" +
              " ,col.nullable as re_notrequired" + " ,col.column_id as re_pos" +
              " ,col.data_default as re_defaultvalue" + " ,col.character_set_name as re_characterset" +
              " , c.COMMENTS as re_comment" + " FROM ALL_TAB_COLUMNS col, ALL_COL_COMMENTS c" +
              " WHERE col.TABLE_NAME = '%s' AND col.TABLE_NAME = c.TABLE_NAME" +
              " AND col.COLUMN_NAME = c.COLUMN_NAME AND col.OWNER = '%schemaobject' " + " AND col.OWNER = c.OWNER";
        if (schema) sql += " AND (col.OWNER='%schemaname')";
        // The position in the table, so that columns are added to the model in their declared
        // order.
        sql += " ORDER BY col.COLUMN_ID";
        break;
    case CatalogViews:
        sql = std::string("SELECT") + " VIEW_NAME AS re_viewname" + " ,TEXT AS re_body, OWNER as RE_SCHEMANAME" +
              " FROM";
        sql += schema ? std::string(" ALL_VIEWS") + " WHERE OWNER='%schemaname'"
                      : " ALL_VIEWS WHERE OWNER NOT IN " + system;
        break;
    // Procedures and functions share one set of aliases and differ only in the object type.
    // Functions inside packages are not listed, because the package itself is the object that
    // ALL_OBJECTS names.
    case CatalogProcedures:
    case CatalogFunctions:
        sql = kind == CatalogProcedures ? "SELECT OWNER as re_schemaname,OBJECT_NAME as re_procname FROM "
                                          "ALL_OBJECTS WHERE OBJECT_TYPE='PROCEDURE'"
                                        : "SELECT OWNER as re_schemaname,OBJECT_NAME as re_procname FROM "
                                          "ALL_OBJECTS WHERE OBJECT_TYPE='FUNCTION'";
        sql += schema ? std::string(" AND (OWNER='%schemaname')") : " AND OWNER NOT IN " + system;
        break;
    case CatalogSequences:
        sql = "SELECT SEQUENCE_OWNER RE_SCHEMANAME, SEQUENCE_NAME RE_SEQUENCENAME FROM ALL_SEQUENCES ";
        sql += schema ? std::string(" WHERE SEQUENCE_OWNER='%schemaname' ")
                      : " WHERE SEQUENCE_OWNER NOT IN " + system;
        break;
    // Gives one row for each pair of parent and child columns. The foreign key (fkc) leads to the
    // primary or unique key it refers to (pkc) through r_owner and r_constraint_name, and both
    // sides are then joined to their columns. A foreign key with two columns gives two rows.
    case CatalogRelationships:
        sql = std::string("SELECT") + " pkc.OWNER as re_parentschema" + " , pkc.TABLE_NAME as re_parent" +
              " , pkacc.COLUMN_NAME as re_parentcolumn" + " , fkc.OWNER as re_childschema" +
              " , fkc.TABLE_NAME as re_child" + " , fkacc.COLUMN_NAME as re_childcolumn" +
              " , pkacc.POSITION as re_pos" + " , fkc.DELETE_RULE as re_deleterule" +
              " , fkc.constraint_name as re_conname" + " , pkc.constraint_name as re_parentconname" +
              " , fkc.deferrable as re_deferrable" + " FROM" + " ALL_CONS_COLUMNS pkacc, ALL_CONS_COLUMNS fkacc," +
              " ALL_CONSTRAINTS pkc, ALL_CONSTRAINTS fkc" + " WHERE";
        // The schema filter is on the parent's side: the rows are the keys that refer to tables of
        // the chosen schema, whatever schema the child table is in. Matching position with
        // position pairs the first column with the first and the second with the second; without
        // it a key of two columns would give four rows.
        if (schema)
            sql += std::string(" pkacc.constraint_name = pkc.constraint_name") + " AND pkacc.owner = pkc.owner" +
                   " AND pkacc.owner = '%schemaname'" + " AND pkacc.table_name = pkc.table_name" +
                   " AND fkacc.constraint_name = fkc.constraint_name" + " AND fkacc.owner = fkc.owner" +
                   " AND fkacc.table_name = fkc.table_name" + " AND pkacc.position = fkacc.position" +
                   " AND pkc.constraint_name = fkc.r_constraint_name" + " AND pkc.owner = fkc.r_owner" +
                   " AND (pkc.constraint_type = 'U' or pkc.constraint_type = 'P')" +
                   " AND fkc.constraint_type = 'R'";
        else
            sql += std::string(" (pkc.constraint_type = 'U' OR pkc.constraint_type = 'P')") +
                   " AND fkc.constraint_type = 'R'" + " AND pkacc.constraint_name = pkc.constraint_name" +
                   " AND pkacc.owner = pkc.owner" + " AND pkacc.table_name = pkc.table_name" +
                   " AND fkacc.constraint_name = fkc.constraint_name" + " AND fkacc.owner = fkc.owner" +
                   " AND fkacc.table_name = fkc.table_name" + " AND pkacc.position = fkacc.position" +
                   " AND pkc.constraint_name = fkc.r_constraint_name" + " AND pkc.owner = fkc.r_owner";
        // Sorted by position alone, so rows of different foreign keys come interleaved. The
        // columns of each key are still in order, but a reader has to group them by re_conname and
        // may not take neighbouring rows as one key.
        sql += std::string(" ORDER BY") + " pkacc.POSITION ASC";
        break;
    default:
        // An unknown kind gives an empty text and leaves before the name replacement below.
        sql.clear();
        return;
    }
    // The base formats the catalogue texts, so the name keeps a "%" of its own doubled.
    sql = CatalogName(sql, "%schemaname", SchemaName());
}

// --- the whole-schema passes -----------------------------------------------------------------------

namespace {

// The tables of a dictionary by their non-quoted qualified names (ignoring case), the first of each
// name in ID order: found once for a pass over the catalogue's rows.
class TTablesByName {
public:
    // Built once, so each catalogue row costs one hash lookup instead of a walk over all tables.
    // The pointers are borrowed from the dictionary: tables added after this are not found, and
    // none may be deleted while the object is in use.
    explicit TTablesByName(const TVORDataDictionary& dictionary) {
        TVORNamedObjectsList tables;
        dictionary.GetEntities(tables);
        for (TVORNamedObject* obj : tables)
            byName_.emplace(AnsiUpperCase(NonQuotedQualifiedNameOf(obj)), static_cast<TVOREntity*>(obj));
    }
    TVOREntity* Find(const std::string& text) const {
        // The text is brought to the same form as the keys, without quotes and in upper case, so
        // "HR"."Emp" and hr.EMP find the same table. Null means that the dictionary has no such
        // table.
        const auto found = byName_.find(AnsiUpperCase(RemoveQuoteChars(text)));
        return found == byName_.end() ? nullptr : found->second;
    }

private:
    std::unordered_map<std::string, TVOREntity*> byName_;
};

} // namespace

// The common loop of the table passes: runs the query, finds the table of each row and hands both
// to the handler. The query must return RE_TABLENAME and RE_SCHEMANAME. The perTable text is a
// format with one "%s" for the table name, and overall is put before any error that ends the pass.
// No exception derived from std::exception leaves this method.
void TOracleConnection::ForEachTableRow(TVORDataDictionary* dictionary, const std::string& sql,
                                        const std::string& perTable, const std::string& overall,
                                        const std::function<void(TDBQuery& query, TVOREntity* table)>& handle) {
    try {
        std::unique_ptr<TDBQuery> query = CreateQuery();
        const TTablesByName tables(*dictionary);
        query->SetSQLText(sql);
        query->Open();
        for (query->First(); !query->Eof(); query->Next()) {
            const std::string name = Text(*query, "RE_TABLENAME");
            const std::string schema = Trim(Text(*query, "RE_SCHEMANAME"));
            // With an owner the key is "HR.EMP", without one only "EMP". The form must match the
            // qualified names of the dictionary.
            TVOREntity* table = tables.Find(schema.empty() ? name : schema + "." + name);
            // The catalogue also lists tables that were not read into the dictionary; their rows
            // are passed over without a message.
            if (!table) continue;
            // Without a per-table text, an exception of the handler goes to the outer catch and
            // ends the whole pass. With one, only the failing row is lost and the loop goes on.
            if (perTable.empty()) {
                handle(*query, table);
                continue;
            }
            try {
                handle(*query, table);
            } catch (const std::exception& e) {
                // The exception's message is appended after formatting, so a "%" in it is not
                // taken as a format mark.
                LogREError(Format(perTable, {table->GetName()}) + e.what());
            }
        }
        query->Close();
    } catch (const std::exception& e) {
        LogREError(overall + e.what());
    }
}

void TOracleConnection::ReverseEngineerTables(TVORDataDictionary* dictionary) {
    // The base call has to come first: the passes below only fill tables and columns that are
    // already in the dictionary, and skip the rows of any others.
    TDBConnection::ReverseEngineerTables(dictionary);
    ReadPrimaryKeys(dictionary);
    ReadIdentityColumns(dictionary);
    // Checks, unique constraints, indexes and triggers depend on the user's options. Primary keys,
    // identity columns and table options are read in any case.
    if (REOptionOn("RevEngCheckConstraints")) ReadCheckConstraints(dictionary);
    if (REOptionOn("RevEngUniqueConstraints")) ReadUniqueConstraints(dictionary);
    if (REOptionOn("RevEngIndexes")) ReadIndexes(dictionary);
    if (REOptionOn("RevEngTriggers")) ReadTriggers(dictionary);
    ReadTableOptions(dictionary);
}

void TOracleConnection::ReadPrimaryKeys(TVORDataDictionary* dictionary) {
    std::string sql = std::string("SELECT C.CONSTRAINT_NAME as re_conname, COLS.COLUMN_NAME as re_columnname, "
                                  "C.TABLE_NAME as re_tablename") +
                      " ,COLS.POSITION as re_pos, C.OWNER as re_schemaname FROM ALL_CONSTRAINTS C,ALL_CONS_COLUMNS COLS" +
                      " WHERE C.CONSTRAINT_TYPE = 'P' AND COLS.TABLE_NAME=C.TABLE_NAME AND" +
                      " COLS.CONSTRAINT_NAME=C.CONSTRAINT_NAME AND c.OWNER=COLS.OWNER";
    if (!SchemaName().empty()) sql += " AND COLS.OWNER='%schemaname' ";
    // Table, owner and position in this order keep the rows of one key together, with its columns
    // in key order. The handler below relies on both.
    sql += " ORDER BY C.TABLE_NAME, C.OWNER, COLS.POSITION ASC";
    const TVOREntity* current = nullptr;
    ForEachTableRow(dictionary, WithSchemaName(sql), "", "Error while retrieving primary keys for tables. ",
                    [&](TDBQuery& q, TVOREntity* table) {
                        // The first row of a table carries the name of the key; further rows of
                        // the same table only add columns. Comparing the pointers is enough
                        // because the rows of one table follow one another.
                        if (table != current) {
                            table->PrimaryKey->SetNameTemplate(Text(q, "RE_CONNAME"));
                            current = table;
                        }
                        // A column that the table does not have is left out of the key without an
                        // error.
                        if (auto* column =
                                dynamic_cast<TVORAttribute*>(table->Attributes.FindByName(Text(q, "RE_COLUMNNAME"))))
                            table->PrimaryKey->GetAttributeIDs().AddAttribute(column);
                    });
}

// Identity columns (GENERATED ... AS IDENTITY) are auto-numbered, their sequence's START WITH
// and INCREMENT BY their seed and increment; the default the catalogue shows for them (their
// sequence's NEXTVAL) is none of their own. A catalogue without identity columns (before Oracle
// 12c) lacks the view: nothing to read then.
void TOracleConnection::ReadIdentityColumns(TVORDataDictionary* dictionary) {
    // The probe fetches nothing useful: "WHERE 1 = 0" keeps it cheap, and only whether the view
    // can be opened counts. Without it, ForEachTableRow would log an error for each database that
    // lacks the view. Any failure here ends the method silently.
    try {
        std::unique_ptr<TDBQuery> probe = CreateQuery();
        probe->SetSQLText("SELECT COUNT(*) FROM ALL_TAB_IDENTITY_COLS WHERE 1 = 0");
        probe->Open();
    } catch (const std::exception&) {
        return;
    }
    std::string sql = "SELECT OWNER as re_schemaname, TABLE_NAME as re_tablename, COLUMN_NAME as re_columnname, "
                      "IDENTITY_OPTIONS as re_options FROM ALL_TAB_IDENTITY_COLS";
    if (!SchemaName().empty()) sql += " WHERE OWNER='%schemaname'";
    // Reads one number from a text like "START WITH: 100, INCREMENT BY: 5". For "START WITH" the
    // name is found at 0, the value starts at 0 + 10 + 2 = 12 and runs to the comma at 15, which
    // gives 100. A missing name, or a value that is no int, gives 1.
    auto option = [](const std::string& options, const std::string& name) {
        const size_t at = options.find(name + ": ");
        if (at == std::string::npos) return 1;
        const size_t from = at + name.size() + 2;
        // For the last option no comma follows; find then returns npos and the very large length
        // is cut by substr to the rest of the text.
        return StrToIntDef(Trim(options.substr(from, options.find(',', from) - from)), 1);
    };
    ForEachTableRow(dictionary, WithSchemaName(sql), "Error while retrieving identity columns for table \"%s\". ",
                    "Error while retrieving identity columns for tables. ", [&](TDBQuery& q, TVOREntity* table) {
                        auto* column =
                            dynamic_cast<TVORAttribute*>(table->Attributes.FindByName(Text(q, "RE_COLUMNNAME")));
                        if (!column) return;
                        const std::string options = Text(q, "RE_OPTIONS");
                        column->DataType->SetSeed(option(options, "START WITH"));
                        column->DataType->SetIncrement(option(options, "INCREMENT BY"));
                        column->DataType->SetAutoNumber(true);
                        // A default that calls the identity's own sequence would otherwise stay in
                        // the model next to the auto-number setting.
                        column->SetDefaultValue(std::string());
                    });
}

// Oracle lists a NOT NULL column as a check constraint too, with a condition like "NAME" IS NOT
// NULL. Each condition is therefore offered to OracleNotNullCheck first, and only what it refuses
// becomes a check constraint of the table.
void TOracleConnection::ReadCheckConstraints(TVORDataDictionary* dictionary) {
    std::string sql = std::string("SELECT C.CONSTRAINT_NAME as re_conname,C.SEARCH_CONDITION as re_constraint, ") +
                      " C.TABLE_NAME as re_tablename, C.OWNER as re_schemaname " +
                      " FROM ALL_CONSTRAINTS C WHERE C.CONSTRAINT_TYPE = 'C' ";
    if (!SchemaName().empty()) sql += " AND (OWNER='%schemaname')";
    ForEachTableRow(dictionary, WithSchemaName(sql), "Error while retrieving check table constraint for table \"%s\". ",
                    "Error while retrieving check constraints for tables. ", [&](TDBQuery& q, TVOREntity* table) {
                        const std::string name = Text(q, "RE_CONNAME");
                        std::string check = Text(q, "RE_CONSTRAINT");
                        if (check.size() >= 2 && check.front() == '(' && check.back() == ')')
                            check = check.substr(1, check.size() - 2);
                        if (TVORAttribute* column = OracleNotNullCheck(table, check)) {
                            // The constraint's catalogue name is kept on the column's not-null
                            // constraint, so that it can later be addressed by that name.
                            column->NotNullConstraint->SetNameTemplate(name);
                            return;
                        }
                        TVORConstraint* constraint = table->AddConstraint(ctCheck, clTable);
                        constraint->SetNameTemplate(name);
                        constraint->Value = check;
                    });
}

void TOracleConnection::ReadUniqueConstraints(TVORDataDictionary* dictionary) {
    std::string sql =
        std::string("SELECT C.CONSTRAINT_NAME as re_conname, COLS.COLUMN_NAME as re_columnname, COLS.POSITION as "
                    "re_pos,") +
        " C.TABLE_NAME as re_tablename, C.OWNER as re_schemaname " + " FROM ALL_CONSTRAINTS C,ALL_CONS_COLUMNS COLS" +
        " WHERE C.CONSTRAINT_TYPE = 'U' AND COLS.TABLE_NAME=C.TABLE_NAME" +
        " AND COLS.CONSTRAINT_NAME=C.CONSTRAINT_NAME AND c.OWNER= COLS.OWNER";
    if (!SchemaName().empty()) sql += " AND COLS.OWNER='%schemaname' ";
    // Sorted by position only, so the constraints of all tables come mixed. For U1 on (A, B) and
    // U2 on (C) the rows may be A, C, B: column B arrives after U2 was begun.
    sql += " ORDER BY COLS.POSITION ASC";
    ForEachTableRow(dictionary, WithSchemaName(sql), "Error while retrieving unique constraints for table \"%s\". ",
                    "Error while retrieving unique constraints for tables. ", [&](TDBQuery& q, TVOREntity* table) {
                        const std::string name = Text(q, "RE_CONNAME");
                        // The constraint is looked up by name for each row, since the rows of one
                        // constraint need not be neighbours. The first row finds nothing and
                        // creates it; the later ones add their columns to the same object.
                        TVORConstraint* unique = nullptr;
                        for (TVORNamedObject* object : table->Constraints) {
                            auto* constraint = dynamic_cast<TVORConstraint*>(object);
                            if (constraint && AnsiSameText(constraint->NameTemplate, name)) {
                                unique = constraint;
                                break;
                            }
                        }
                        if (!unique) unique = table->AddConstraint(ctUnique, clTable);
                        unique->SetNameTemplate(name);
                        if (auto* column =
                                dynamic_cast<TVORAttribute*>(table->Attributes.FindByName(Text(q, "RE_COLUMNNAME"))))
                            unique->GetAttributeIDs().AddAttribute(column);
                    });
}

// One row for each index column. The expressions view is joined with the outer join mark (+),
// because only columns that are computed or descending have an entry there; a plain join would
// lose all ordinary index columns. The index is assigned by the owner of its table, not by its own
// owner.
void TOracleConnection::ReadIndexes(TVORDataDictionary* dictionary) {
    std::string sql = std::string("SELECT IND.INDEX_NAME AS re_indexname, ") + " IND.TABLE_OWNER AS re_schemaname, " +
                      " COLS.COLUMN_NAME AS re_columnname, " + " COLS.DESCEND AS re_sortoption, " +
                      " IND.UNIQUENESS AS re_indextype, " + " IND.TABLE_NAME as re_tablename, " +
                      " EXPS.COLUMN_EXPRESSION as re_expression " +
                      " FROM ALL_INDEXES IND, ALL_IND_COLUMNS COLS, ALL_IND_EXPRESSIONS EXPS " +
                      " WHERE IND.TABLE_OWNER NOT IN " + OracleSystemSchemas +
                      " AND IND.TABLE_NAME = COLS.TABLE_NAME " + " AND IND.TABLE_OWNER = COLS.TABLE_OWNER " +
                      " AND IND.INDEX_NAME = COLS.INDEX_NAME " + " AND COLS.TABLE_NAME = EXPS.TABLE_NAME(+) " +
                      " AND COLS.INDEX_NAME = EXPS.INDEX_NAME(+) " + " AND COLS.TABLE_OWNER = EXPS.TABLE_OWNER(+) " +
                      " AND COLS.COLUMN_POSITION = EXPS.COLUMN_POSITION(+) ";
    if (!SchemaName().empty()) sql += " AND IND.TABLE_OWNER='%schemaname' ";
    // Within an index the columns must come in position order, as AddColumn is called in the order
    // of the rows.
    sql += " ORDER BY IND.INDEX_NAME, COLS.COLUMN_POSITION ASC ";
    ForEachTableRow(
        dictionary, WithSchemaName(sql), "Error while retrieving index for table \"%s\". ",
        "Error while retrieving indexes for tables. ", [&](TDBQuery& q, TVOREntity* table) {
            const std::string indexName = Text(q, "RE_INDEXNAME");
            auto* index = dynamic_cast<TVORIndex*>(table->Indexes.FindByName(indexName));
            // Only the first row of an index creates it and sets what belongs to the whole index;
            // the rows after it go straight to adding their column.
            if (!index) {
                index = static_cast<TVORIndex*>(table->AddChild(ClassOf<TVORIndex>(), true));
                index->SetNameTemplate(indexName);
                Log(LogLevelInfo, index, Format("Adding index \"%s.%s\".", {table->GetName(), index->GetName()}));
                const std::string indexType = Text(q, "RE_INDEXTYPE");
                // Takes the spelling of the settings' own list, compared without case. A
                // uniqueness that is not in the list leaves IndexType as the new index has it.
                for (int i = 0; i < DatabaseSettings.IdxTypeCodes.Count(); ++i)
                    if (AnsiSameText(DatabaseSettings.IdxTypeCodes[i], indexType)) {
                        index->IndexType = DatabaseSettings.IdxTypeCodes[i];
                        break;
                    }
                index->Clustering = Upper(Text(q, "RE_CLUSTERING"));
                GetSortOptionText(Text(q, "RE_SORTOPTION"), index->IndexSortOption);
            }
            const std::string columnName = Text(q, "RE_COLUMNNAME");
            const std::string expression = Text(q, "RE_EXPRESSION");
            auto* column = dynamic_cast<TVORAttribute*>(table->Attributes.FindByName(columnName));
            // A descending column appears in the catalogue under a generated name, with the real
            // one in the expression as "HIRED". Cutting the first and last character gives HIRED,
            // which is found. UPPER("NAME") cut in the same way matches no column and remains an
            // expression. The length test keeps substr in range.
            if (!column && expression.size() >= 2)
                column = dynamic_cast<TVORAttribute*>(
                    table->Attributes.FindByName(expression.substr(1, expression.size() - 2)));
            // Either the column or the expression is passed, not both: once a column was found,
            // the expression is only its quoted name.
            TVORIndexColumn* indexColumn = index->AddColumn(column, column ? std::string() : expression);
            if (!DatabaseSettings.IdxColumnOrderCodesText.empty())
                GetSortOptionText(Text(q, "RE_SORTOPTION"), indexColumn->SortOption);
        });
}

// The list query gives only names and tables; the source of each trigger is read by a second query
// through GetSourceCode, so the cost grows with the number of triggers.
void TOracleConnection::ReadTriggers(TVORDataDictionary* dictionary) {
    std::string sql = std::string("SELECT TRIGGER_NAME as re_triggername, table_OWNER as RE_SCHEMANAME, "
                                  "table_name as RE_TABLENAME ") +
                      " FROM ALL_TRIGGERS ";
    if (!SchemaName().empty()) sql += "WHERE OWNER = '%schemaname' ";
    ForEachTableRow(dictionary, WithSchemaName(sql), "Error while retrieving trigger for table \"%s\". ",
                    "Error while retrieving triggers for tables. ", [&](TDBQuery& q, TVOREntity* table) {
                        const std::string name = Text(q, "RE_TRIGGERNAME");
                        auto* trigger = dynamic_cast<TVORTrigger*>(table->Triggers.FindByName(name));
                        // A trigger that the table already has under this name is reused, and only
                        // its code is replaced.
                        if (!trigger) {
                            trigger = static_cast<TVORTrigger*>(table->AddChild(ClassOf<TVORTrigger>(), true));
                            trigger->SetName(name);
                            Log(LogLevelInfo, trigger,
                                Format("Adding trigger \"%s.%s\".", {table->GetName(), trigger->GetName()}));
                        }
                        std::string source;
                        GetSourceCode(name, table->SchemaName, source, "TRIGGER");
                        // The catalogue's source starts at the word TRIGGER, so the creating words
                        // are put in front. GetSourceCode logs its own errors, so after a failed
                        // read this text stands with little or nothing behind it.
                        trigger->Code = "CREATE OR REPLACE " + source;
                    });
}

// Rebuilds the clauses that follow the column list of a CREATE TABLE from the catalogue's values.
// DBA_TABLES needs more rights than the ALL_ views; without them opening it fails, one error is
// logged and the tables keep their options. It has its own loop because the view's columns are not
// called RE_TABLENAME and RE_SCHEMANAME.
void TOracleConnection::ReadTableOptions(TVORDataDictionary* dictionary) {
    std::string sql = "SELECT * FROM DBA_TABLES";
    if (!SchemaName().empty()) sql += " WHERE OWNER='%schemaname' ";
    sql += " ORDER BY TABLE_NAME, OWNER ASC";
    try {
        std::unique_ptr<TDBQuery> query = CreateQuery();
        const TTablesByName tables(*dictionary);
        query->SetSQLText(WithSchemaName(sql));
        query->Open();
        for (query->First(); !query->Eof(); query->Next()) {
            TDBQuery& q = *query;
            const std::string name = Text(q, "TABLE_NAME");
            const std::string owner = Trim(Text(q, "OWNER"));
            TVOREntity* table = tables.Find(owner.empty() ? name : owner + "." + name);
            if (!table) continue;
            std::vector<std::string> lines;
            const std::string cluster = Text(q, "CLUSTER_NAME");
            // A table in a cluster takes its storage from the cluster, so it gets a CLUSTER clause
            // with its columns in place of the PCTFREE, STORAGE and TABLESPACE parts.
            if (IsNull(q, "CLUSTER_NAME")) {
                const std::pair<const char*, const char*> heads[] = {
                    {"PCTFREE ", "PCT_FREE"}, {"PCTUSED ", "PCT_USED"}, {"INITRANS ", "INI_TRANS"}};
                for (const auto& [keyword, column] : heads)
                    if (!IsNull(q, column)) lines.push_back(keyword + Text(q, column));
                // Looks ahead for a value, so that no empty "STORAGE ()" is written. PCT_INCREASE
                // and the free lists do not open the clause by themselves; they are only added
                // when one of the five columns tested here has a value.
                bool storage = false;
                for (const char* column : {"MIN_EXTENTS", "MAX_EXTENTS", "BUFFER_POOL", "INITIAL_EXTENT", "NEXT_EXTENT"})
                    storage = storage || !IsNull(q, column);
                if (storage) {
                    lines.push_back("STORAGE (");
                    const std::pair<const char*, const char*> parts[] = {
                        {"    INITIAL ", "INITIAL_EXTENT"},   {"    NEXT ", "NEXT_EXTENT"},
                        {"    MINEXTENTS ", "MIN_EXTENTS"},   {"    MAXEXTENTS ", "MAX_EXTENTS"},
                        {"    PCTINCREASE ", "PCT_INCREASE"}, {"    FREELISTS ", "FREELISTS"},
                        {"    FREELIST GROUPS ", "FREELIST_GROUPS"}, {"    BUFFER_POOL ", "BUFFER_POOL"}};
                    for (const auto& [keyword, column] : parts)
                        if (!IsNull(q, column)) lines.push_back(keyword + Text(q, column));
                    lines.push_back(") ");
                }
                if (!IsNull(q, "TABLESPACE_NAME")) lines.push_back("TABLESPACE " + Text(q, "TABLESPACE_NAME"));
            } else {
                // A second query while the outer one is still open, hence its own query object. It
                // runs once for each clustered table.
                std::unique_ptr<TDBQuery> columns = CreateQuery();
                std::string clusterSQL = "SELECT * FROM dba_clu_columns WHERE TABLE_NAME = '" + Literal(name) + "' " +
                                         " AND CLUSTER_NAME = '" + Literal(cluster) + "' ";
                if (!owner.empty()) clusterSQL += " AND OWNER = '" + Literal(owner) + "'";
                columns->SetSQLText(clusterSQL);
                columns->Open();
                std::string names;
                for (columns->First(); !columns->Eof(); columns->Next())
                    names += (names.empty() ? "" : ",") + Text(*columns, "TAB_COLUMN_NAME");
                columns->Close();
                // For the cluster EMP_DEPT and the column DEPTNO the line reads "CLUSTER
                // EMP_DEPT(DEPTNO)". Without any column the clause is left out, as it would not be
                // valid.
                if (!names.empty()) lines.push_back("CLUSTER " + cluster + "(" + names + ")");
            }
            if (AnsiSameText(Text(q, "LOGGING"), "YES")) lines.push_back("LOGGING");
            // The catalogue pads this flag with blanks on the left, so a comparison without
            // TrimLeft would not recognise a "Y". One of CACHE and NOCACHE is always written.
            lines.push_back(AnsiSameText(TrimLeft(Text(q, "CACHE")), "Y") ? "CACHE" : "NOCACHE");
            if (AnsiSameText(Text(q, "MONITORING"), "YES")) lines.push_back("MONITORING");
            lines.push_back(AnsiSameText(Text(q, "DEPENDENCIES"), "ENABLED") ? "ROWDEPENDENCIES"
                                                                             : "NOROWDEPENDENCIES");
            table->TableOptions = JoinLines(lines);
        }
        query->Close();
    } catch (const std::exception& e) {
        LogREError(std::string("Error while retrieving table options. ") + e.what());
    }
}

// --- columns and data types ------------------------------------------------------------------------

TVORAttribute* TOracleConnection::AddColumnFromRow(TVOREntity* table, TDBQuery* query) {
    TVORAttribute* column = TDBConnection::AddColumnFromRow(table, query);
    // The catalogue gives a character length (CHAR_LENGTH) to the character types only, whose
    // CHAR_USED says so; any other type that takes a length (RAW, UROWID) has its data length.
    if (column && IsByteLengthType(column->DataType)) {
        const std::string length = Trim(Text(*query, "RE_LENGTH"));
        // Only a length that the base left empty or "0" is filled. A RAW(16) column has the
        // character length 0 and the data length 16, and so gets 16.
        const std::string current = column->DataType->Length;
        if ((current.empty() || current == "0") && !length.empty()) column->DataType->SetLength(length);
    }
    return column;
}

// Sets the type of a column or a domain from the catalogue's values; other objects are ignored. In
// the model, Length holds the total digits of a number and Precision its decimal places, so
// Oracle's precision goes to Length and its scale to Precision.
void TOracleConnection::SetDataType(TVORDatabaseObject* object, const std::string& typeName,
                                    const std::string& length, int32_t precision, const std::string& scale, bool,
                                    int32_t, int32_t) {
    TVORDataType* dataType = nullptr;
    if (auto* column = dynamic_cast<TVORAttribute*>(object))
        dataType = column->DataType;
    else if (auto* domain = dynamic_cast<TVORDomain*>(object))
        dataType = domain->DataType;
    if (!dataType) return;
    // Some catalogue names already carry their size, such as TIMESTAMP(6). They are parsed like a
    // type in a script, and the separate length and precision values are not used.
    if (typeName.find('(') != std::string::npos) {
        SetDataTypeFromScript(object, typeName);
        return;
    }
    dataType->SetListName(typeName);
    // NUMBER(10,2) arrives as precision 10 and scale "2" and becomes length "10", precision 2.
    // Other types with a precision, such as FLOAT, take the same branch. A VARCHAR2(30) has none
    // and goes to the branch below with its length.
    if (AnsiSameText(dataType->ListName, "NUMBER") || precision != 0) {
        // INTEGER and NUMBER(*,s) have no precision but a scale: up to 38 digits.
        const bool scaleOnly = precision == 0 && !Trim(scale).empty();
        dataType->SetLength(IntToStr(scaleOnly ? 38 : precision));
        dataType->SetPrecision(StrToIntDef(Trim(scale), 0));
    } else {
        dataType->SetLength(length.empty() ? std::string("0") : length);
    }
}

// --- sequences and code objects --------------------------------------------------------------------

void TOracleConnection::ReverseEngineerSequences(TVORDataDictionary* dictionary) {
    // The text goes to the query directly and not through GetCatalogSQL, since the whole row is
    // needed for the sequence's properties. The schema name is therefore put in with Literal here.
    const std::string sql =
        SchemaName().empty()
            ? std::string("SELECT * FROM ALL_SEQUENCES WHERE SEQUENCE_OWNER NOT IN ") + OracleSystemSchemas
            : "SELECT * FROM ALL_SEQUENCES WHERE SEQUENCE_OWNER='" + Literal(SchemaName()) + "'";
    try {
        std::unique_ptr<TDBQuery> query = CreateQuery();
        query->SetSQLText(sql);
        query->Open();
        for (query->First(); !query->Eof(); query->Next()) {
            TDBQuery& q = *query;
            const std::string name = Text(q, "SEQUENCE_NAME");
            // The sequence Oracle makes for an identity column (ISEQ$$_...) belongs to that column,
            // which reads as auto-numbered.
            if (StartsStr("ISEQ$$_", name)) continue;
            // One bad sequence is logged and the loop goes on. It was already added to the
            // dictionary by then and stays there with the properties set so far.
            try {
                auto* sequence = static_cast<TVORSequence*>(dictionary->AddObject(ClassOf<TVORSequence>(), true));
                sequence->SetName(name);
                sequence->SchemaName = Text(q, "SEQUENCE_OWNER");
                Log(LogLevelInfo, sequence, Format("Adding sequence \"%s\".", {sequence->GetName()}));
                DoObjectReverseEngineered(sequence);
                sequence->SetPropertyValue("Increment", ExactNumber(q, "INCREMENT_BY"));
                const std::string min = ExactNumber(q, "MIN_VALUE");
                // The minimum is only set when the catalogue gives one; the maximum, the increment
                // and the seed are set even when empty.
                if (!min.empty()) sequence->SetPropertyValue("Min", min);
                sequence->SetPropertyValue("Max", ExactNumber(q, "MAX_VALUE"));
                // The seed is where the sequence stands now, not its first START WITH. A sequence
                // created from the model thus goes on after the numbers already handed out instead
                // of repeating them.
                sequence->SetPropertyValue("Seed", ExactNumber(q, "LAST_NUMBER"));
                sequence->SetPropertyValue("Cycle", AnsiSameText(Text(q, "CYCLE_FLAG"), "N") ? "nocycle" : "cycle");
                sequence->SetPropertyValue("Order", AnsiSameText(Text(q, "ORDER_FLAG"), "N") ? "noorder" : "order");
                // "nocache" is the default and is overwritten only by a cache size above 0: a size
                // of 20 gives "20", while 0 or an unreadable value leaves "nocache".
                sequence->SetPropertyValue("Cache", "nocache");
                int64_t cache = 0;
                if (TryStrToInt64(ExactNumber(q, "CACHE_SIZE"), cache) && cache > 0)
                    sequence->SetPropertyValue("Cache", IntToStr(cache));
            } catch (const std::exception& e) {
                LogREError(Format("Error while retrieving sequence \"%s\".", {name}) + e.what());
            }
        }
        query->Close();
    } catch (const std::exception& e) {
        LogREError(std::string("Error while retrieving sequences.") + e.what());
    }
}

// Joins the source lines of one object in line order. Errors are logged and not thrown, and the
// text then holds the lines read up to that point, possibly none. The type must be in upper case,
// as in "TRIGGER" or "PROCEDURE", because the comparison is case sensitive.
void TOracleConnection::GetSourceCode(const std::string& name, const std::string& owner, std::string& text,
                                      const std::string& objectType) {
    text.clear();
    try {
        std::unique_ptr<TDBQuery> query = CreateQuery();
        if (!owner.empty())
            query->SetSQLText("SELECT * FROM ALL_SOURCE WHERE NAME='" + Literal(name) + "' AND TYPE='" +
                              Literal(objectType) + "' AND OWNER='" + Literal(owner) + "' ORDER BY LINE ASC");
        else
            query->SetSQLText("SELECT * FROM ALL_SOURCE WHERE NAME='" + Literal(name) + "' AND TYPE='" +
                              Literal(objectType) + "' ORDER BY LINE ASC");
        query->Open();
        for (query->First(); !query->Eof(); query->Next()) {
            // A line that already ends with CR LF keeps it as it is.
            const std::string line = StringReplace(Text(*query, "TEXT"), "\r\n", "\n");
            text += StringReplace(line, "\n", "\r\n");
        }
        query->Close();
    } catch (const std::exception& e) {
        LogREError(Format("Error while retrieving code for object \"%s\".", {name}) + e.what());
    }
}

void TOracleConnection::ReverseEngineerViews(TVORDataDictionary* dictionary) {
    // The base reads the bodies only, as the catalogue has them without the CREATE part. The head
    // is then put before every view of the dictionary, not just the new ones, so a second run on
    // the same dictionary would add it twice.
    TDBConnection::ReverseEngineerViews(dictionary);
    TVORNamedObjectsList views;
    dictionary->GetViews(views);
    for (TVORNamedObject* object : views)
        if (auto* view = dynamic_cast<TVORView*>(object)) view->Code = "CREATE OR REPLACE VIEW %viewname%\r\nAS\r\n" + view->Code;
}

// Objects whose code is still empty get it from the catalogue. Procedures and functions are in the
// same list, and emptiness is the only sign of what is still to be done. Each pass leaves at least
// "CREATE OR REPLACE " behind, so objects of one kind must have their code before those of the
// other kind are added.
void TOracleConnection::ReverseEngineerProcedures(TVORDataDictionary* dictionary) {
    TDBConnection::ReverseEngineerProcedures(dictionary);
    TVORNamedObjectsList procedures;
    dictionary->GetProcedures(procedures);
    for (TVORNamedObject* object : procedures) {
        auto* procedure = dynamic_cast<TVORProcedure*>(object);
        if (!procedure || !procedure->Code.empty()) continue;
        std::string source;
        GetSourceCode(procedure->GetName(), procedure->SchemaName, source, "PROCEDURE");
        source = TrimLeft(source);
        // The word has nine letters and substr(10) also skips the character after it; TrimLeft
        // removes the rest of the gap. "PROCEDURE   ADD_EMP" becomes "PROCEDURE ADD_EMP", with a
        // single blank before the name.
        if (StartsStr("PROCEDURE", source)) source = "PROCEDURE " + TrimLeft(source.substr(10));
        procedure->Code = "CREATE OR REPLACE " + source;
    }
}

void TOracleConnection::ReverseEngineerFunctions(TVORDataDictionary* dictionary) {
    TDBConnection::ReverseEngineerFunctions(dictionary);
    TVORNamedObjectsList procedures;
    dictionary->GetProcedures(procedures);
    for (TVORNamedObject* object : procedures) {
        auto* procedure = dynamic_cast<TVORProcedure*>(object);
        // Procedures filled by ReverseEngineerProcedures are skipped here because their code is no
        // longer empty; otherwise they would be looked up with the type FUNCTION and find no
        // source.
        if (!procedure || !procedure->Code.empty()) continue;
        std::string source;
        GetSourceCode(procedure->GetName(), procedure->SchemaName, source, "FUNCTION");
        procedure->Code = "CREATE OR REPLACE " + source;
    }
}

// --- triggers ----------------------------------------------------------------------------------------

bool TOracleConnection::IsTriggerDisabled(TVORTrigger* trigger) {
    // Asks the database for the present state and not the model. A null trigger, or one that the
    // database does not know, counts as not disabled. Errors of the query are not caught here and
    // reach the caller.
    if (!trigger) return false;
    // The trigger belongs to its table's owner: the table's schema, else the schema read, else the
    // user logged on (whose own schema holds unqualified names).
    std::string owner;
    if (const TVOREntity* table = trigger->GetEntity()) owner = table->SchemaName;
    if (owner.empty()) owner = SchemaName();
    // Oracle keeps unquoted user names in upper case, so a log-on as "scott" must be compared as
    // SCOTT.
    if (owner.empty()) owner = Upper(Params.GetValue("UserName"));
    std::unique_ptr<TDBQuery> query = CreateQuery();
    std::string sql = std::string("SELECT TRIGGER_NAME as re_triggername, table_OWNER as RE_SCHEMANAME, ") +
                      " table_name as RE_TABLENAME, status as RE_DISABLED FROM ALL_TRIGGERS " +
                      " WHERE TRIGGER_NAME = :TRIGGERNAME ";
    if (!owner.empty()) sql += " AND TABLE_OWNER = :TABLEOWNER ";
    query->SetSQLText(sql);
    // The parameters exist only once the SQL text is set, so the values come after SetSQLText. The
    // names are bound as parameters and need no doubling of apostrophes.
    query->SetParamValue(query->GetParams()->FindParam("TRIGGERNAME"), TVariant(trigger->GetName()));
    // This must follow the same condition as the line that adds :TABLEOWNER to the text; otherwise
    // the parameter would be missing or left without a value.
    if (!owner.empty()) query->SetParamValue(query->GetParams()->FindParam("TABLEOWNER"), TVariant(owner));
    query->Open();
    query->First();
    const bool disabled = !query->Eof() && Text(*query, "RE_DISABLED") == "DISABLED";
    query->Close();
    return disabled;
}

// --- query -------------------------------------------------------------------------------------------

TOracleQuery::TOracleQuery(TOracleConnection* connection) : TDBParamsQuery(connection), owner_(connection) {
    // The base constructor cannot reach this class's override, so the data set is made here.
    // Component() may be used only after this call.
    CreateDataSet();
}

TUniQuery& TOracleQuery::Component() const {
    // The cast is unchecked. It holds because CreateDataSet fills DataSet with exactly this type;
    // putting another kind of data set there would break every method that goes through here.
    return static_cast<TDataSet&>(*DataSet).Component;
}

int64_t TOracleQuery::RowsAffected() {
    return Component().RowsAffected();
}

void TOracleQuery::SetUniDirectional(bool flag) {
    // Works in one direction only: true switches the mode on, and false leaves the component as it
    // is.
    if (flag) Component().UniDirectional = true;
}

void TOracleQuery::SetFetchAll(bool flag) {
    Component().SpecificOptions.SetValue("FetchAll", flag ? "TRUE" : "FALSE");
}

void TOracleQuery::SetFetchRows(int count) {
    Component().FetchRows = count;
}

void TOracleQuery::CreateDataSet() {
    DataSet = std::make_unique<TDataSet>(owner_ ? owner_->Component.get() : nullptr);
    // Values of CHAR columns keep the blanks that fill them up to their length, so that they are
    // read as they are stored.
    Component().Options.TrimFixedChar = false;
}

TStringList* TOracleQuery::GetSQL() {
    return &Component().SQL();
}

TSQLiteParams* TOracleQuery::GetParams() {
    return &Component().Params();
}

// BFILE parameters are set to NULL just before execution, whatever value the caller gave them.
// This is done only while the query still holds the text noted by NoteBFileParams: a statement set
// by hand may have parameters of the same names, and those keep their values.
void TOracleQuery::ExecSQL() {
    TDBParamsQuery::ExecSQL();
    // The lines are compared first: the same lines are the same text, without joining them for
    // every row.
    if (!bfileParams_.empty() && (Component().SQL().Items() == builtLines_ || GetSQLText() == builtSQL_))
        for (const std::string& name : bfileParams_)
            if (TSQLiteParam* param = Component().Params().FindParam(name)) {
                param->SetDataType(ftUnknown);
                param->SetNull();
            }
    Component().ExecSQL();
}

void TOracleQuery::LoadParamFromFile(TSQLiteParam* param, const std::string& fileName, TFieldType dataType) {
    // ftUnknown means that the parameter keeps the type it has; any other type replaces it before
    // loading. LoadFromFile is given the parameter's resulting type, so the type has to be settled
    // first.
    if (!param) return;
    if (dataType != ftUnknown) {
        param->SetDataType(ftUnknown);
        param->SetDataType(dataType);
    }
    param->SetParamType(ptInput);
    param->LoadFromFile(fileName, param->DataType());
}

TFieldType TOracleQuery::GetBlobFieldType(const TVORAttribute* column) {
    // The base's answer is kept for every type not named here, so only Oracle's own large types
    // need a line below.
    const TFieldType base = TDBParamsQuery::GetBlobFieldType(column);
    const std::string type = Upper(TypeNameOf(column));
    // The ftOra types are for values held in LOB columns. LONG, LONG RAW and RAW carry their data
    // in the row itself and use the plain ftBlob.
    if (type == "BLOB" || type == "LONG BLOB" || type == "BFILE") return ftOraBlob;
    if (type == "CLOB" || type == "NCLOB") return ftOraClob;
    if (type == "LONG" || type == "LONG RAW" || type == "RAW") return ftBlob;
    return base;
}

// Gives the text that stands for the column's value in a statement. For a LOB this is an empty
// value without parameter, and AppendReturning binds the parameter in the RETURNING clause
// instead. For a RAW column with the parameter :P it is RAWTOHEX(:P), and for the other types just
// :P.
void TOracleQuery::GetParamExpression(const TVORAttribute* column, std::string& text) {
    text = ":" + GetColumnParamName(column);
    // Type names compared ignoring case, as for the RETURNING list and the field types.
    const std::string type = Upper(TypeNameOf(column));
    if (type == "BLOB")
        text = "EMPTY_BLOB()";
    else if (type == "CLOB" || type == "NCLOB")
        text = "EMPTY_CLOB()";
    else if (type == "RAW")
        text = Format("RAWTOHEX(%s)", {text});
    // A BFILE column keeps its plain parameter, which ExecSQL sends as NULL.
}

// Completes the handling of LOB columns: the row is stored with an empty LOB, and RETURNING hands
// its locator to the parameter, through which the data is written. An INSERT with the one LOB
// column DOC ends in RETURNING, the quoted name of DOC, INTO and its parameter. Without LOB
// columns the text is unchanged.
void TOracleQuery::AppendReturning(const TVORNamedObjectsList& columns, std::string& sql) {
    std::string returning;
    std::string into;
    for (const TVORNamedObject* object : columns) {
        const TVORAttribute* column = AsColumn(object);
        if (!IsReturnedLob(column)) continue;
        // The same quoted name as in the column list, so that any name of a column reaches it.
        returning += DMLName(object) + ",";
        // Both lists grow in the same step, as Oracle assigns the first column to the first
        // parameter and so on.
        into += ":" + GetColumnParamName(column) + ",";
    }
    if (returning.empty()) return;
    // Each list ends with one comma too many; both are known not to be empty at this point.
    returning.pop_back();
    into.pop_back();
    sql += " RETURNING " + returning + " INTO " + into + " ";
}

void TOracleQuery::NoteBFileParams(const TVORNamedObjectsList& columns, const std::string& sql) {
    // Replaces what an earlier statement left, so the names, the text and the lines belong to one
    // statement. ExecSQL compares the query's text with the copies kept here.
    bfileParams_.clear();
    for (const TVORNamedObject* object : columns) {
        const TVORAttribute* column = AsColumn(object);
        if (column && Upper(TypeNameOf(column)) == "BFILE") bfileParams_.push_back(GetColumnParamName(column));
    }
    // The text as GetSQLText gives it back once it is set.
    TStringList lines;
    lines.SetText(sql);
    builtSQL_ = lines.Text();
    builtLines_ = lines.Items();
}

void TOracleQuery::BuildInsertSQL(const TVOREntity* table, const TVORNamedObjectsList& columns, std::string& sql) {
    TDBParamsQuery::BuildInsertSQL(table, columns, sql);
    // RETURNING is added before the text is noted. In the other order the noted text would differ
    // from the one executed, and ExecSQL would not set the BFILE parameters to NULL.
    AppendReturning(columns, sql);
    NoteBFileParams(columns, sql);
}

void TOracleQuery::BuildUpdateSQL(const TVOREntity* table, const TVORNamedObjectsList& setColumns,
                                  const TVORNamedObjectsList& keyColumns, const TVORNamedObjectsList& nullKeyColumns,
                                  std::string& sql) {
    TDBParamsQuery::BuildUpdateSQL(table, setColumns, keyColumns, nullKeyColumns, sql);
    // Only the columns being set are passed on. Key columns stand in the WHERE part, where there
    // is no new LOB to fill.
    AppendReturning(setColumns, sql);
    NoteBFileParams(setColumns, sql);
}

void TOracleQuery::BuildDeleteSQL(const TVOREntity* table, const TVORNamedObjectsList& keyColumns,
                                  const TVORNamedObjectsList& nullKeyColumns, std::string& sql) {
    // The text is built here without the base. The conditions follow the order of the table's
    // columns, not of the key list, and a key column that is not one of the table's is ignored.
    std::string where = " WHERE ";
    for (const TVORNamedObject* object : table->Attributes) {
        if (keyColumns.IndexOf(object) < 0) continue;
        // A comparison with NULL by "=" is not true for any row, so key columns whose value is
        // NULL are tested with "is NULL" and have no parameter. The caller must not expect one for
        // them.
        if (nullKeyColumns.IndexOf(object) >= 0) {
            where += "(" + DMLName(object) + " is NULL) AND ";
        } else {
            std::string expression;
            GetParamExpression(AsColumn(object), expression);
            where += DMLName(object) + " = " + expression + " AND ";
        }
    }
    // Removes the five characters of the last " AND ". With no key column the text ends in a bare
    // WHERE, which is no complete statement, so it does not turn into a delete of all rows.
    if (EndsWithText(where, " AND ")) where.resize(where.size() - 5);
    sql = "DELETE FROM " + table->GetDMLQuotedQualifiedName() + where;
    // A delete sets no BFILE column. The notes of an earlier insert or update are dropped, so
    // ExecSQL changes no parameter.
    bfileParams_.clear();
    builtSQL_.clear();
    builtLines_.clear();
}

// --- script ------------------------------------------------------------------------------------------

void TOracleScript::StripComments() {
    const std::string text = WorkText.Text();
    std::string result;
    result.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const char c = text[i];
        const char next = i + 1 < n ? text[i + 1] : '\0';
        // Copied whole, so that the "--" in '--x' is not taken for a comment. A doubled apostrophe
        // needs no case of its own: 'it''s' is read as two literals side by side. Without a
        // closing quote the rest of the text is copied.
        if (c == '\'' || c == '"') { // a literal or a quoted name runs to its closing quote
            const size_t close = text.find(c, i + 1);
            const size_t end = close == std::string::npos ? n : close + 1;
            result.append(text, i, end - i);
            i = end;
        } else if (c == '-' && next == '-') {
            // Stops at the line break and leaves it in the text; otherwise the next line would be
            // joined to this one.
            i = text.find_first_of("\r\n", i);
            if (i == std::string::npos) i = n;
        } else if (c == '/' && next == '*') {
            const size_t close = text.find("*/", i + 2);
            i = close == std::string::npos ? n : close + 2;
        } else {
            result += c;
            ++i;
        }
    }
    // Lines that SQL*Plus takes as remarks or messages: REM, REMARK or PROMPT at the start of a
    // line between statements (inside a statement such a word is a name).
    TStringList lines;
    lines.SetText(result);
    // True while a statement has begun and not ended. In a SELECT whose second line is "PROMPT
    // FROM T;" that line is kept, because the first line has left the statement open.
    bool open = false;
    // The counter moves only when a line is kept: after Delete the next line is already at
    // position k.
    for (int k = 0; k < lines.Count();) {
        const std::string line = Upper(Trim(lines[k]));
        bool remark = false;
        if (!open)
            for (const char* word : {"REM", "REMARK", "PROMPT"}) {
                const std::string w = word;
                // The word must stand alone or be followed by a blank, so REMOVE or REMARKS does
                // not count.
                remark = remark || line == w || StartsStr(w + " ", line);
            }
        if (remark) {
            lines.Delete(k);
            continue;
        }
        // A ";" at the end or a lone "/" closes the statement, and any other text opens it or
        // keeps it open. Blank lines do not change the state.
        if (!line.empty()) open = !(EndsStr(";", line) || line == "/");
        ++k;
    }
    WorkText.SetText(lines.Text());
}

namespace {

// The remark word (REM, REMARK or PROMPT, any case, then a blank or the line's end) that the line
// from i begins with, or nothing.
bool StartsWithRemarkWord(const std::string& text, size_t i) {
    for (const char* word : {"REMARK", "PROMPT", "REM"}) {
        const size_t length = std::char_traits<char>::length(word);
        // Upper makes the comparison ignore case. A match alone is not enough: for REMARK the word
        // REM also fits the first letters, but the A after it rules that word out.
        if (i + length > text.size() || Upper(text.substr(i, length)) != word) continue;
        // The end of the text counts as the end of a line, so a last line with just "REM" is
        // recognised.
        const char after = i + length < text.size() ? text[i + length] : '\n';
        if (after == ' ' || after == '\t' || after == '\r' || after == '\n') return true;
    }
    return false;
}

// Whether the text before lineStart ends between statements: after a ";", a line of "/", or
// nothing but blank, "--" and remark lines.
bool BetweenStatements(const std::string& text, size_t lineStart) {
    // Goes back line by line until one decides the question. For "COMMIT;", "-- x" and then the
    // line in question, the comment line is passed over and "COMMIT;" gives true; had the first
    // line been "SELECT A", the answer would be false.
    size_t end = lineStart;
    while (end > 0) {
        size_t begin = text.find_last_of("\r\n", end - 1);
        begin = begin == std::string::npos ? 0 : begin + 1;
        const std::string line = Trim(text.substr(begin, end - begin));
        if (!line.empty() && !StartsStr("--", line) && !StartsWithRemarkWord(line, 0))
            return EndsStr(";", line) || line == "/";
        // Back over the line break before this line.
        end = begin;
        // Takes all line breaks in a row at once, CR LF pairs and empty lines alike. It also makes
        // sure that end gets smaller in every round, so the loop comes to an end.
        while (end > 0 && (text[end - 1] == '\r' || text[end - 1] == '\n'))
            --end;
    }
    // The start of the text was reached without meeting a statement, so a remark may stand here.
    return true;
}

} // namespace

bool TOracleScript::IsRemarkAt(const std::string& text, size_t lineStart, size_t i) const {
    // Only blanks and tabs may stand between the start of the line and i. A remark word after
    // other text on the line is part of that text.
    for (size_t k = lineStart; k < i; ++k)
        if (text[k] != ' ' && text[k] != '\t') return false;
    // The cheap test of the word comes first, and the walk back through the text is made only when
    // it succeeds.
    return StartsWithRemarkWord(text, i) && BetweenStatements(text, lineStart);
}

void TOracleScript::ParseStatements() {
    // This connection is not opened. It only tells the script component, by its provider name, to
    // split the text by Oracle's rules. It is declared before the script, so it outlives it.
    TUniConnection parserConnection;
    parserConnection.ProviderName = "Oracle";
    TUniScript script(&parserConnection);
    script.SetSQLText(WorkText.Text());
    for (const TUniScriptStatement& statement : script.Statements())
        if (statement.EndPos >= statement.StartPos)
            Statements.push_back(std::make_unique<TVORStatement>(statement.SQL));
}

// --- restructure -------------------------------------------------------------------------------------

bool TOracleRestructure::DropNotNullConstraint(TVORConstraint* constraint) {
    // A not-null constraint without a name that the base did not drop is reported as dropped, so
    // the caller does not take it as a failure. With a name, the base's answer stands; a null
    // constraint also gets the base's answer.
    const bool dropped = TDBRestructure::DropNotNullConstraint(constraint);
    if (!dropped && constraint && constraint->NameTemplate.empty()) return true;
    return dropped;
}

bool TOracleRestructure::MustRecreateTable(TVOREntity* newTable, TVOREntity* oldTable) {
    // Without both tables there is nothing to compare, and no new table is asked for.
    if (!newTable || !oldTable) return false;
    for (TVORNamedObject* object : oldTable->Attributes) {
        auto* oldColumn = dynamic_cast<TVORAttribute*>(object);
        auto* newColumn = oldColumn ? dynamic_cast<TVORAttribute*>(newTable->Attributes.FindMatchingObject(oldColumn))
                                    : nullptr;
        // Only a change of the type's name counts, so a new length or precision alone does not ask
        // for the table to be rebuilt. The group is taken from the old column, and columns without
        // a match in the new table are passed over. One such column is enough for the answer.
        if (newColumn && newColumn->DataType->ListName != oldColumn->DataType->ListName &&
            oldColumn->DataType->GetTypeGroup() == 5)
            return true;
    }
    return false;
}

} // namespace fw
