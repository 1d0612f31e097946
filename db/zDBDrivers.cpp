/*
 * Supplies the behaviour that drivers share: catalogue texts are formatted, run and turned into
 * name lists, rows are counted and deleted, and a DBMS definition is taken over. A driver
 * overrides the virtual methods that answer an SQL text or make a query, and the shared methods
 * call those and do the rest. An empty text or a missing query mostly means there is nothing to
 * do, so a driver needs to override only what its DBMS supports. Names pass through two steps,
 * escaping and then formatting, and the order of the two matters.
 */
#include "db/zDBDrivers.h"

#include "core/text/zFilterUtils.h"
#include "db/zDBScript.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

#include <cstdlib>
#include <utility>

namespace fw {

namespace {

// Joins the mask lists with a ";" between them unless the first already ends with one.
std::string JoinMasks(const std::string& mask, const std::string& extra) {
    // An empty first list gives the second alone, so the result never starts with a separator of
    // its own: "A*" and "B*" give "A*;B*", while "" and "B*" give "B*".
    std::string result = Trim(mask);
    if (extra.empty()) return result;
    if (result.empty()) return extra;
    if (!EndsStr(";", result)) result += ";";
    return result + extra;
}

// The text of the field of that name; empty for a missing or NULL field.
std::string FieldText(TDBQuery& query, const std::string& name) {
    return query.GetFieldText(query.FieldByName(name));
}

// Joins the parts without quotes, in the form that SelectedObjects takes. The result is a name for
// lists and comparison, not one quoted for an SQL text.
std::string Qualified(const std::string& schema, const std::string& name, bool unqualified) {
    if (unqualified || schema.empty()) return name;
    return schema + "." + name;
}

std::string DoubleApostrophes(const std::string& text) {
    return StringReplace(text, "'", "''");
}

// The counterpart of the "%%" rule in FormatCatalogText: a name treated here comes out of the
// formatting unchanged.
std::string DoublePercents(const std::string& text) {
    return StringReplace(text, "%", "%%");
}

// "%%" becomes "%" and every "%s" (any case) the argument; any other "%" stays as written. The
// argument is put in as it is: nothing of it is read as a directive.
std::string FormatCatalogText(const std::string& text, const std::string* argument) {
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The null character stands in after the last character, so a single "%" at the end of the
        // text is copied as it is.
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        // Tested before "%s" and consumes both characters, so "%%s" gives the plain text "%s" and
        // not a "%" followed by the argument.
        if (c == '%' && next == '%') {
            result += '%';
            ++i;
        } else if (c == '%' && argument && (next == 's' || next == 'S')) {
            result += *argument;
            ++i;
        } else {
            result += c;
        }
    }
    return result;
}

} // namespace

TDBConnection::TDBConnection() {
    DatabaseSettings.EnableSchemas = false;
}

// The header only declares the class of Restructure. That is enough here because a shared_ptr
// carries its deleter from the place where the object was made; a unique_ptr would need the full
// class.
TDBConnection::~TDBConnection() = default;

// --- virtual operations ---------------------------------------------------------------------------

void TDBConnection::BeforeReverseEngineer() {}

bool TDBConnection::IsObjectIncluded(const std::string& name) {
    const std::string includes = JoinMasks(IncludeMask, ExtraIncludeMask);
    const std::string excludes = JoinMasks(ExcludeMask, ExtraExcludeMask);
    if (includes.empty() && excludes.empty()) return true;
    // Exclusion wins: a name that passes the include masks is still refused when the exclude masks
    // answer 1.
    return MatchesMasks(name, includes) != -1 && MatchesMasks(name, excludes) != 1;
}

void TDBConnection::GetConnectionCaption(std::string& caption) {
    caption.clear();
}

void TDBConnection::GetExtraText(std::string& text) {
    text.clear();
}

// With an empty text ForEachCatalogRow returns at once, so the name lists of a driver without
// catalogue queries stay as they were.
void TDBConnection::GetCatalogSQL(int, std::string& sql) {
    sql.clear();
}

bool TDBConnection::IsDomainHandled(TVORDataDictionary*, const std::string&, const std::string&,
                                    const std::string&) {
    return false;
}

void TDBConnection::HandleComputedColumn(TVORAttribute*) {}

// A rule outside the list gives 0, so "NO ACTION", an empty text and an unknown word cannot be
// told apart by the code.
uint8_t TDBConnection::GetReferentialActionCode(const std::string& rule) {
    const std::string text = AnsiUpperCase(rule);
    if (text == "RESTRICT") return 1;
    if (text == "CASCADE") return 2;
    if (text == "SET NULL" || text == "SET_NULL") return 3;
    if (text == "SET DEFAULT" || text == "SET_DEFAULT") return 4;
    return 0;
}

void TDBConnection::GetSortOptionText(const std::string& text, std::string& result) {
    result = AnsiUpperCase(text);
}

void TDBConnection::StartTransaction() {}

void TDBConnection::Commit() {}

void TDBConnection::Rollback() {}

// The shared methods that run SQL through a new query test for this nullptr and then do nothing,
// or count 0 rows.
std::unique_ptr<TDBQuery> TDBConnection::CreateQuery() {
    return nullptr;
}

std::unique_ptr<TDBScript> TDBConnection::CreateScript() {
    return std::make_unique<TDBScript>(this);
}

int32_t TDBConnection::GetExtraNumber(int32_t) {
    return 0;
}

void TDBConnection::Connect() {}

void TDBConnection::GetDatabaseNames(TStringList&) {}

void TDBConnection::Disconnect() {}

// A driver that does not override this counts as open at all times, which fits the empty Connect
// and Disconnect of the base.
bool TDBConnection::IsConnected() {
    return true;
}

// --- catalogue name lists -------------------------------------------------------------------------

void TDBConnection::ForEachCatalogRow(int kind, const std::function<void(TDBQuery& query)>& row) {
    std::string sql;
    GetCatalogSQL(kind, sql);
    if (sql.empty()) return;
    std::unique_ptr<TDBQuery> query = CreateQuery();
    if (!query) return;
    // Formatting is needed even without arguments, because the texts write a literal "%" twice:
    // "LIKE 'SYS%%'" must reach the server as "LIKE 'SYS%'".
    query->SetSQLText(FormatCatalogSQL(sql));
    query->Open();
    // The callback gets the query that drives this loop, so it may read fields but must not move
    // or close it. If it raises, the Close below is skipped and the query is freed on the way out.
    for (query->First(); !query->Eof(); query->Next())
        row(*query);
    query->Close();
}

// Takes the schemas from the table names query, so a schema that owns no listed table does not
// appear.
void TDBConnection::GetSchemaNames(TStringList& names) {
    ForEachCatalogRow(CatalogTableNames, [&](TDBQuery& query) {
        const std::string schema = Trim(FieldText(query, "RE_SCHEMANAME"));
        // The test looks at the whole list, including names that were there before the call, so
        // those are not added twice either.
        if (!schema.empty() && names.IndexOf(schema) < 0) names.Add(schema);
    });
}

void TDBConnection::GetTableNames(TStringList& names, bool unqualified) {
    ForEachCatalogRow(CatalogTableNames, [&](TDBQuery& query) {
        // A schema of blanks only counts as none and gives the bare name. The schema is trimmed,
        // while the table name stays as the catalogue gives it.
        names.Add(Qualified(Trim(FieldText(query, "RE_SCHEMANAME")), FieldText(query, "RE_TABLENAME"),
                            unqualified));
    });
}

void TDBConnection::GetViewNames(TStringList& names, bool unqualified) {
    ForEachCatalogRow(CatalogViews, [&](TDBQuery& query) {
        names.Add(
            Qualified(Trim(FieldText(query, "RE_SCHEMANAME")), FieldText(query, "RE_VIEWNAME"), unqualified));
    });
}

void TDBConnection::GetProcedureNames(TStringList& names, bool unqualified) {
    ForEachCatalogRow(CatalogProcedures, [&](TDBQuery& query) {
        names.Add(
            Qualified(Trim(FieldText(query, "RE_SCHEMANAME")), FieldText(query, "RE_PROCNAME"), unqualified));
    });
}

void TDBConnection::GetSequenceNames(TStringList& names, bool unqualified) {
    ForEachCatalogRow(CatalogSequences, [&](TDBQuery& query) {
        names.Add(Qualified(Trim(FieldText(query, "RE_SCHEMANAME")), FieldText(query, "RE_SEQUENCENAME"),
                            unqualified));
    });
}

void TDBConnection::GetDomainNames(TStringList& names, bool unqualified) {
    ForEachCatalogRow(CatalogDomains, [&](TDBQuery& query) {
        names.Add(Qualified(Trim(FieldText(query, "RE_SCHEMANAME")), FieldText(query, "RE_DOMAINNAME"),
                            unqualified));
    });
}

void TDBConnection::GetRelationshipNames(TStringList& names, bool unqualified) {
    ForEachCatalogRow(CatalogRelationships, [&](TDBQuery& query) {
        std::string parent = FieldText(query, "RE_PARENT");
        std::string child = FieldText(query, "RE_CHILD");
        const std::string parentSchema = Trim(FieldText(query, "RE_PARENTSCHEMA"));
        const std::string childSchema = Trim(FieldText(query, "RE_CHILDSCHEMA"));
        // Both sides are qualified or neither is: one missing schema leaves both names bare.
        if (!unqualified && !parentSchema.empty() && !childSchema.empty()) {
            parent = parentSchema + "." + parent;
            child = childSchema + "." + child;
        }
        // With the schema HR on both sides, parent DEPT with ID and child EMP with DEPT_ID give
        // "HR.DEPT.ID - HR.EMP.DEPT_ID".
        names.Add(parent + "." + FieldText(query, "RE_PARENTCOLUMN") + " - " + child + "." +
                  FieldText(query, "RE_CHILDCOLUMN"));
    });
}

// --- rows -------------------------------------------------------------------------------------------

int64_t TDBConnection::GetRecordCount(const std::string& tableName) {
    // The name goes into the text as written, so the caller must pass it already quoted and
    // qualified. The answer is also 0 when the driver makes no query, so 0 alone does not prove
    // that the table is empty.
    std::unique_ptr<TDBQuery> query = CreateQuery();
    if (!query) return 0;
    query->SetSQLText("SELECT COUNT(*) FROM " + tableName);
    query->Open();
    query->First();
    int64_t count = 0;
    // A result without a row or without a field leaves the count at 0, and so does a NULL or empty
    // value below, which is not converted.
    if (!query->Eof() && query->GetFields() && query->GetFields()->FieldCount() > 0) {
        TVariant value;
        query->GetFieldValue(&query->GetFields()->Fields(0), value);
        if (!value.IsNull() && !value.IsEmpty()) count = value.AsInteger();
    }
    query->Close();
    return count;
}

// Neither starts nor commits a transaction. A caller that wants to be able to undo the deletion
// must call StartTransaction first.
void TDBConnection::DeleteAllRecords(const std::string& tableName) {
    std::unique_ptr<TDBQuery> query = CreateQuery();
    if (!query) return;
    query->SetSQLText("DELETE FROM " + tableName);
    query->ExecSQL();
}

void TDBConnection::GetBeforeIdentityInsertSQL(const std::string&, std::string& sql) {
    sql.clear();
}

// Drivers normally need to supply only the statement. It runs on a query of its own, so the text
// and any open rows of DefaultQuery are not disturbed.
void TDBConnection::ExecuteBeforeIdentityInsert(const std::string& tableName) {
    std::string sql;
    GetBeforeIdentityInsertSQL(tableName, sql);
    if (sql.empty()) return;
    std::unique_ptr<TDBQuery> query = CreateQuery();
    if (!query) return;
    query->SetSQLText(sql);
    query->ExecSQL();
}

void TDBConnection::GetAfterIdentityInsertSQL(const std::string&, std::string& sql) {
    sql.clear();
}

// The closing half of the pair: call it for the same table once its rows are in, so that the
// setting made before them can be ended.
void TDBConnection::ExecuteAfterIdentityInsert(const std::string& tableName) {
    std::string sql;
    GetAfterIdentityInsertSQL(tableName, sql);
    if (sql.empty()) return;
    std::unique_ptr<TDBQuery> query = CreateQuery();
    if (!query) return;
    query->SetSQLText(sql);
    query->ExecSQL();
}

bool TDBConnection::IsTriggerDisabled(TVORTrigger*) {
    return false;
}

std::string TDBConnection::GetDatabaseIdentity() {
    return std::string();
}

std::string TDBConnection::GetDatabaseLocation() {
    return std::string();
}

// The path is resolved before it is compared as text, so a link and the file it points to give one
// identity. The kind in front keeps equal paths of different kinds apart.
std::string TDBConnection::PathIdentity(const std::string& kind, const std::string& path) {
    return kind + ":" + ResolvedPath(path);
}

std::string TDBConnection::ResolvedPath(const std::string& path) {
    return RealFileName(path);
}

// --- non-virtual operations -----------------------------------------------------------------------

void TDBConnection::SetDBID(const std::string& id) {
    // The same id is not loaded again, so changes made to DatabaseSettings since then survive.
    // Going from "oracle9" to the empty id and back does load it again, because DBID is empty in
    // between.
    if (id == DBID) return;
    if (!id.empty()) {
        // Loaded aside and taken over only once whole: a failed load raises and leaves the id and
        // the definition before as they were.
        TVORDatabaseSettings loaded;
        loaded.DBID = id;
        loaded.LoadDefinition();
        DatabaseSettings.AdoptDefinition(std::move(loaded));
    }
    DBID = id;
}

void TDBConnection::ExecuteSQL(const std::string& text) {
    if (!DefaultQuery) throw std::runtime_error("The connection has no query");
    // All calls share this one query, so rows still open on it from earlier work are lost here.
    DefaultQuery->Close();
    DefaultQuery->SetSQLText(std::string());
    DefaultQuery->SetSQLText(text);
    DefaultQuery->ExecSQL();
}

void TDBConnection::DoObjectReverseEngineered(TVORNamedObject* object) {
    if (OnObject && object) OnObject(object);
}

std::string TDBConnection::FormatCatalogSQL(const std::string& sql, const std::string& schema,
                                            const std::string& table) {
    const std::string argument = DoubleApostrophes(table);
    // The schema must go in before the formatting, since "%schemaobject" itself begins with "%s"
    // and would otherwise be taken for the table name. Schema "A%s" and table "O'Neil" turn
    // "'%schemaobject' '%s'" first into "'A%%s' '%s'" and then into "'A%s' 'O''Neil'".
    return FormatCatalogText(CatalogName(sql, "%schemaobject", schema), &argument);
}

std::string TDBConnection::FormatCatalogSQL(const std::string& sql) {
    // Without an argument a "%s" in the text stays as written.
    return FormatCatalogText(sql, nullptr);
}

std::string TDBConnection::CatalogName(const std::string& sql, const std::string& placeholder,
                                       const std::string& name) {
    if (placeholder.empty()) return sql;
    // The result still has to pass through FormatCatalogSQL once. Used without it, a "%" of the
    // name would stay doubled; formatted twice, what is left of the name could be read as a
    // directive.
    return StringReplace(sql, placeholder, DoublePercents(DoubleApostrophes(name)));
}

} // namespace fw
