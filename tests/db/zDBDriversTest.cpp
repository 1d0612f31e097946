/*
 * Exercises the base connection class through the recording connection, which keeps the statements
 * and calls it receives and answers canned rows, so results can be compared without a database
 * engine. The tests first give the connection its catalogue texts and rows, then call a method,
 * and then compare the filled list or the recorded statements. They cover loading the definition
 * for a database id, the include and exclude masks, the name lists, the escaping of names in
 * catalogue texts, and the statements run on rows. Tests that load definitions write them to a
 * temporary folder first.
 */
#include "db/zDBDrivers.h"

#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zEntity.h"
#include "db/dbQueryTestSupport.h"
#include "db/support/recordingDriver.h"
#include "db/zDBScript.h"

#include <gtest/gtest.h>

namespace fwtest {
namespace {

using fw::TDBConnection;
using fw::TStringList;
using fw::TVariant;

// Points the definitions folder, a setting shared by the whole process, at a new temporary folder
// and resets it to an empty name on destruction. A test declares it before it calls SetDBID, which
// looks for the *.def files there. File names are appended to folder directly, so the path has to
// end with a separator.
class DefinitionsFolder {
public:
    DefinitionsFolder() : folder(MakeTempDir("defs")) { fw::SetDefinitionsFolder(folder); }
    ~DefinitionsFolder() { fw::SetDefinitionsFolder(std::string()); }
    const std::string folder;
};

TEST(DBConnection, SetDBIDLoadsTheDefinitionOnce) {
    DefinitionsFolder defs;
    WriteFile(defs.folder + "one.def", "[general]\r\ndbmsname=One\r\n[scriptelements]\r\nterminator=;\r\n");
    WriteFile(defs.folder + "two.def", "[general]\r\ndbmsname=Two\r\n");
    RecordingConnection connection;
    EXPECT_FALSE(connection.DatabaseSettings.EnableSchemas);
    int loads = 0;
    // The counter separates a real load from a call that merely leaves the right values in place,
    // which the settings alone could not show.
    connection.DatabaseSettings.OnLoaded = [&](fw::TVORDatabaseSettings*) { ++loads; };

    connection.SetDBID("one");
    EXPECT_EQ(connection.DBID, "one");
    EXPECT_EQ(connection.DatabaseSettings.DBMSName, "One");
    connection.SetDBID("one");
    EXPECT_EQ(loads, 1) << "the same id does not reload";
    // The empty id is assigned but loads nothing, so from here on DBID is empty while the settings
    // still describe "one".
    connection.SetDBID("");
    EXPECT_EQ(connection.DBID, "");
    EXPECT_EQ(connection.DatabaseSettings.DBMSName, "One") << "an empty id keeps the definition";
    connection.SetDBID("two");
    EXPECT_EQ(connection.DatabaseSettings.DBMSName, "Two");
    EXPECT_EQ(loads, 2);
}

// A failed load leaves the id as it was, so that asking for the id again tries again.
TEST(DBConnection, SetDBIDAssignsTheIdOnlyAfterTheLoad) {
    DefinitionsFolder defs;
    RecordingConnection connection;
    EXPECT_EQ(ErrorOf([&] { connection.SetDBID("late"); }),
              "Database definition file \"late.def\" not found. Project is based on a non existing target "
              "DBMS. Did you remove a definition (*.def) file?");
    EXPECT_EQ(connection.DBID, "");
    // The file appears only after the first attempt. Had that attempt stored "late" as the id, the
    // next call would take it for the same id and load nothing.
    WriteFile(defs.folder + "late.def", "[general]\r\ndbmsname=Late\r\n");
    connection.SetDBID("late");
    EXPECT_EQ(connection.DBID, "late");
    EXPECT_EQ(connection.DatabaseSettings.DBMSName, "Late");
    EXPECT_EQ(connection.DatabaseSettings.LoadedDBID, "late");
}

// A failed load leaves the definition loaded before as well: id and definition still agree, and
// asking for that id again changes nothing.
TEST(DBConnection, AFailedSetDBIDKeepsTheDefinitionBefore) {
    DefinitionsFolder defs;
    WriteFile(defs.folder + "one.def", "[general]\r\ndbmsname=One\r\n[scriptelements]\r\nterminator=^\r\n");
    RecordingConnection connection;
    int loads = 0;
    // The event has to name the connection's own settings object as its sender. The final count of
    // 1 shows that neither the failed load nor the repeated id raised it.
    connection.DatabaseSettings.OnLoaded = [&](fw::TVORDatabaseSettings* sender) {
        EXPECT_EQ(sender, &connection.DatabaseSettings);
        ++loads;
    };
    connection.SetDBID("one");
    EXPECT_FALSE(ErrorOf([&] { connection.SetDBID("nosuch"); }).empty());
    EXPECT_EQ(connection.DBID, "one");
    EXPECT_EQ(connection.DatabaseSettings.DBMSName, "One");
    EXPECT_EQ(connection.DatabaseSettings.Terminator, "^");
    EXPECT_EQ(connection.DatabaseSettings.LoadedDBID, "one");
    // The id is still "one", so this call finds nothing to do and the count of loads stays at 1.
    connection.SetDBID("one");
    EXPECT_EQ(connection.DatabaseSettings.DBMSName, "One");
    EXPECT_EQ(loads, 1);
    EXPECT_FALSE(connection.DatabaseSettings.EnableSchemas);
}

TEST(DBConnection, IsObjectIncluded) {
    RecordingConnection connection;
    for (const char* name : {"A", "ABC", "", "X.Y"})
        EXPECT_TRUE(connection.IsObjectIncluded(name)) << name;
    // The blanks around the mask do not count. "AC" fits A* and passes, "ABC" fits both masks and
    // the exclusion wins, and "B" fits no include mask.
    connection.IncludeMask = " A* ";
    connection.ExcludeMask = "AB*";
    EXPECT_TRUE(connection.IsObjectIncluded("AC"));
    EXPECT_FALSE(connection.IsObjectIncluded("ABC"));
    EXPECT_FALSE(connection.IsObjectIncluded("B"));
    // The extra mask adds to the include mask: "B" now passes although A* still does not fit it.
    connection.ExtraIncludeMask = "B*";
    EXPECT_TRUE(connection.IsObjectIncluded("B"));
    connection.IncludeMask = "";
    connection.ExcludeMask = "";
    // Now only the extra include mask B* selects. "BA" fits it, "BXA" fits it but is taken out by
    // BX*, and "C" fits nothing. An empty IncludeMask therefore lets everything in only while
    // ExtraIncludeMask is empty too.
    connection.ExtraExcludeMask = "BX*";
    EXPECT_TRUE(connection.IsObjectIncluded("BA"));
    EXPECT_FALSE(connection.IsObjectIncluded("BXA"));
    EXPECT_FALSE(connection.IsObjectIncluded("C"));
}

TEST(DBConnection, ReferentialActionCodesAndSortOptions) {
    RecordingConnection connection;
    // Case is ignored and an underscore counts as a blank, but the blank must be a single one:
    // "SET  NULL" with two blanks is not recognised and gives 0, the same code as "NO ACTION" and
    // the empty text.
    const std::pair<const char*, int> cases[] = {
        {"RESTRICT", 1},    {"cascade", 2},   {"SET NULL", 3}, {"set_null", 3},  {"Set Default", 4},
        {"SET_DEFAULT", 4}, {"NO ACTION", 0}, {"", 0},         {"SET  NULL", 0},
    };
    for (const auto& [rule, code] : cases)
        EXPECT_EQ(connection.GetReferentialActionCode(rule), code) << rule;
    std::string text;
    connection.GetSortOptionText("desc", text);
    EXPECT_EQ(text, "DESC");
}

TEST(DBConnection, BaseAnswers) {
    fw::TDBConnection base;
    EXPECT_EQ(base.CreateQuery(), nullptr);
    EXPECT_TRUE(base.IsConnected());
    EXPECT_FALSE(base.IsTriggerDisabled(nullptr));
    // The text starts as "x" so that the test can tell a method that clears its out parameter from
    // one that leaves it alone.
    std::string text = "x";
    base.GetConnectionCaption(text);
    EXPECT_EQ(text, "");
    text = "x";
    base.GetBeforeIdentityInsertSQL("T", text);
    EXPECT_EQ(text, "");
    // The list methods add to the list they are given, so a base class without a catalogue must
    // leave the entry that is already there.
    TStringList names({"kept"});
    base.GetTableNames(names, false);
    base.GetSchemaNames(names);
    base.GetDatabaseNames(names);
    EXPECT_EQ(Lines(names), "kept|");
    auto script = base.CreateScript();
    // The script refers back to the connection that made it, so the connection has to outlive the
    // script.
    EXPECT_EQ(script->Connection, &base);
    EXPECT_TRUE(script->JoinContinuations);
}

TEST(DBConnection, CatalogueNameLists) {
    RecordingConnection connection;
    connection.CatalogSQL[fw::CatalogTableNames] = "SELECT TABLES";
    // The rows cover the forms a schema can take: a NULL or blank schema gives the bare table
    // name, and " HR " is trimmed, giving "HR.JOBS". Passing true as the last argument of
    // GetTableNames leaves the schema out.
    connection.AddRows("SELECT TABLES", {"RE_SCHEMANAME", "RE_TABLENAME"},
                       {{"SCOTT", "EMP"},
                        {TVariant::Null(), "DEPT"},
                        {"  ", "BONUS"},
                        {" HR ", "JOBS"},
                        {"SCOTT", "SALGRADE"}});
    TStringList names({"kept"});
    connection.GetTableNames(names, false);
    EXPECT_EQ(Lines(names), "kept|SCOTT.EMP|DEPT|BONUS|HR.JOBS|SCOTT.SALGRADE|");
    names.Clear();
    connection.GetTableNames(names, true);
    EXPECT_EQ(Lines(names), "EMP|DEPT|BONUS|JOBS|SALGRADE|");
    names.Clear();
    // "hr" is in the list beforehand, so the trimmed "HR" of the rows counts as a repetition.
    // "SCOTT" comes twice in the rows and is added once, and the NULL and blank schemas add no
    // entry.
    names.Add("hr");
    connection.GetSchemaNames(names);
    EXPECT_EQ(Lines(names), "hr|SCOTT|") << "not repeated, ignoring case";
    // There is no catalogue query of its own for the schemas: GetSchemaNames runs the table query
    // as well, which makes three runs with the two calls of GetTableNames.
    EXPECT_EQ(connection.RecordedSQL(), (std::vector<std::string>(3, "SELECT TABLES")));

    // A catalogue without the schema column.
    connection.CatalogSQL[fw::CatalogViews] = "SELECT VIEWS";
    connection.AddRows("SELECT VIEWS", {"RE_VIEWNAME"}, {{"V1"}});
    names.Clear();
    connection.GetViewNames(names, false);
    EXPECT_EQ(Lines(names), "V1|");

    connection.CatalogSQL[fw::CatalogProcedures] = "SELECT PROCS";
    connection.AddRows("SELECT PROCS", {"RE_SCHEMANAME", "RE_PROCNAME"}, {{"S", "P"}});
    connection.CatalogSQL[fw::CatalogSequences] = "SELECT SEQS";
    connection.AddRows("SELECT SEQS", {"RE_SCHEMANAME", "RE_SEQUENCENAME"}, {{"S", "Q"}});
    connection.CatalogSQL[fw::CatalogDomains] = "SELECT DOMAINS";
    connection.AddRows("SELECT DOMAINS", {"RE_SCHEMANAME", "RE_DOMAINNAME"}, {{"", "D"}});
    // The four calls share one list and add to it in turn, so the sequence appears twice, as "S.Q"
    // with its schema and as "Q" without.
    names.Clear();
    connection.GetProcedureNames(names, false);
    connection.GetSequenceNames(names, false);
    connection.GetDomainNames(names, false);
    connection.GetSequenceNames(names, true);
    EXPECT_EQ(Lines(names), "S.P|S.Q|D|Q|");

    // Relationships: schemas only when both are known.
    connection.CatalogSQL[fw::CatalogRelationships] = "SELECT FKS";
    // The second row has a parent schema but a NULL child schema, so both sides are written
    // without one: "A.X - B.Y". The first row loses its schemas only in the call that passes true.
    connection.AddRows(
        "SELECT FKS",
        {"RE_PARENT", "RE_PARENTCOLUMN", "RE_CHILD", "RE_CHILDCOLUMN", "RE_PARENTSCHEMA", "RE_CHILDSCHEMA"},
        {{"DEPT", "ID", "EMP", "DEPT_ID", "S", "T"}, {"A", "X", "B", "Y", "S", TVariant::Null()}});
    names.Clear();
    connection.GetRelationshipNames(names, false);
    connection.GetRelationshipNames(names, true);
    EXPECT_EQ(Lines(names), "S.DEPT.ID - T.EMP.DEPT_ID|A.X - B.Y|DEPT.ID - EMP.DEPT_ID|A.X - B.Y|");

    // A kind without catalogue query runs nothing and leaves the list alone.
    connection.Statements.clear();
    // Without an entry in CatalogSQL, GetCatalogSQL answers an empty text, and that is what tells
    // the name lists to run nothing.
    connection.CatalogSQL.erase(fw::CatalogViews);
    names.Clear();
    names.Add("kept");
    connection.GetViewNames(names, false);
    EXPECT_EQ(Lines(names), "kept|");
    EXPECT_TRUE(connection.Statements.empty());
}

// Names go into catalogue texts as plain text: a "%" in them is no format directive, an apostrophe
// is doubled.
TEST(DBConnection, CatalogueTextsTakeNamesAsPlainText) {
    // The "%schemaobject" placeholder begins with the characters of "%s", so it has to be
    // recognised as a whole, or the table name would land in the middle of it. The schema is
    // passed before the object name, and "%%" becomes a single "%".
    const std::string perTable = "SELECT * FROM COLS WHERE T = '%s' AND S = '%schemaobject' AND N LIKE 'A%%'";
    EXPECT_EQ(TDBConnection::FormatCatalogSQL(perTable, "SC%sOTT", "E%dM'P"),
              "SELECT * FROM COLS WHERE T = 'E%dM''P' AND S = 'SC%sOTT' AND N LIKE 'A%'");
    EXPECT_EQ(TDBConnection::FormatCatalogSQL(perTable, "O'Brien", "T"),
              "SELECT * FROM COLS WHERE T = 'T' AND S = 'O''Brien' AND N LIKE 'A%'");

    // CatalogName puts a name into a text that is formatted later, so the percent signs of the
    // name must survive that second step. "A%s'%%" ends up as "A%s''%%" at both places, with only
    // its apostrophe doubled.
    const std::string listed = TDBConnection::CatalogName(
        "SELECT X FROM Y WHERE OWNER='%schemaname' AND %schemaname", "%schemaname", "A%s'%%");
    EXPECT_EQ(TDBConnection::FormatCatalogSQL(listed), "SELECT X FROM Y WHERE OWNER='A%s''%%' AND A%s''%%");

    // The name lists run their catalogue text formatted, so the schema arrives as it was.
    RecordingConnection connection;
    connection.CatalogSQL[fw::CatalogTableNames] = listed;
    TStringList names;
    connection.GetTableNames(names, false);
    EXPECT_EQ(connection.RecordedSQL(),
              (std::vector<std::string>{"SELECT X FROM Y WHERE OWNER='A%s''%%' AND A%s''%%"}));
}

TEST(DBConnection, StatementsOnRows) {
    RecordingConnection connection;
    connection.ExecuteSQL("CREATE TABLE T (X INT)");
    connection.DeleteAllRecords("[S].[T]");
    // The canned row is found by the text of the statement, so it has to match what GetRecordCount
    // builds; otherwise the query would answer no rows.
    connection.AddRows("SELECT COUNT(*) FROM [T]", {"C"}, {{42}});
    EXPECT_EQ(connection.GetRecordCount("[T]"), 42);
    // The connection gives no identity insert statements, so these two calls add nothing to the
    // record, which ends with the count.
    connection.ExecuteBeforeIdentityInsert("T");
    connection.ExecuteAfterIdentityInsert("T");
    EXPECT_EQ(connection.RecordedSQL(),
              (std::vector<std::string>{"CREATE TABLE T (X INT)", "DELETE FROM [S].[T]",
                                        "SELECT COUNT(*) FROM [T]"}));
    EXPECT_FALSE(connection.Statements[0].Opened);
    EXPECT_TRUE(connection.Statements[2].Opened);

    // ExecuteSQL replaces the text of the default query.
    connection.ExecuteSQL("DROP TABLE T");
    // The query holds its text as a list of lines and gives it back with a line break after the
    // last one. The record trims it, hence the two spellings.
    EXPECT_EQ(connection.DefaultQuery->GetSQLText(), "DROP TABLE T\r\n");
    EXPECT_EQ(connection.RecordedSQL().back(), "DROP TABLE T");
}

TEST(DBConnection, IdentityInsertStatementsRunWhenGiven) {
    class Identity : public RecordingConnection {
    public:
        // The statement text is handed back through the out parameter. A text that is not empty is
        // what makes ExecuteBeforeIdentityInsert run something.
        void GetBeforeIdentityInsertSQL(const std::string& table, std::string& sql) override {
            sql = "SET IDENTITY_INSERT " + table + " ON";
        }
        void GetAfterIdentityInsertSQL(const std::string& table, std::string& sql) override {
            sql = "SET IDENTITY_INSERT " + table + " OFF";
        }
    } connection;
    connection.ExecuteBeforeIdentityInsert("[T]");
    connection.ExecuteAfterIdentityInsert("[T]");
    EXPECT_EQ(connection.RecordedSQL(),
              (std::vector<std::string>{"SET IDENTITY_INSERT [T] ON", "SET IDENTITY_INSERT [T] OFF"}));
}

TEST(DBConnection, ReportsObjects) {
    RecordingConnection connection;
    FakeDictionary dict;
    fw::TVOREntity* table = dict.AddTable("EMP", 1);
    connection.DoObjectReverseEngineered(table); // no handler: nothing
    std::vector<fw::TVORNamedObject*> seen;
    connection.OnObject = [&](fw::TVORNamedObject* object) { seen.push_back(object); };
    connection.DoObjectReverseEngineered(table);
    connection.DoObjectReverseEngineered(nullptr);
    // Three calls leave one entry: the first came before the handler was set, and the last passed
    // a null object, which is not reported.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], table);
}

TEST(DBConnection, RecordsBoundParameters) {
    RecordingConnection connection;
    auto query = connection.CreateQuery();
    // A parameter name with a blank is quoted in the statement, but is looked up as B C without
    // the quotes.
    query->SetSQLText("UPDATE T SET A = :A, B = :\"B C\" WHERE K = :K");
    query->GetParams()->ParamByName("A").SetValue(TVariant(1));
    query->GetParams()->ParamByName("B C").SetValue(TVariant("x"));
    query->GetParams()->ParamByName("K").SetNull();
    // The recording query copies this answer while it executes, so it must be set before ExecSQL.
    connection.RowsAffectedAnswer = 3;
    query->ExecSQL();
    EXPECT_EQ(query->RowsAffected(), 3);
    ASSERT_EQ(connection.Statements.size(), 1u);
    const RecordedStatement& s = connection.Statements[0];
    ASSERT_EQ(s.Params.size(), 3u);
    EXPECT_EQ(s.Params[1].first, "B C");
    // The parameter was bound as "A"; Param ignores case, so "a" finds it too.
    EXPECT_EQ(s.Param("a"), TVariant(1));
    EXPECT_EQ(s.Param("B C"), TVariant("x"));
    EXPECT_TRUE(s.Param("K").IsNull());
    connection.Connect();
    connection.StartTransaction();
    connection.Commit();
    connection.Disconnect();
    EXPECT_EQ(connection.Calls,
              (std::vector<std::string>{"Connect", "StartTransaction", "Commit", "Disconnect"}));
}

} // namespace
} // namespace fwtest
