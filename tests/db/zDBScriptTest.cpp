/*
 * Checks how a SQL script is cut into statements and what reaches the database. A script object
 * takes its text, replaces literals by markers, removes comments, splits at the terminator, puts
 * the literals back and runs each statement on its connection. Most tests use a recording
 * connection and compare the recorded statements; the last one runs on a SQLite file to see the
 * effect of joined statements. Terminator and quote character come from the connection's settings
 * and are filled in before the script runs.
 */
#include "db/zDBScript.h"

#include "db/dbQueryTestSupport.h"
#include "db/support/recordingDriver.h"
#include "db/zDBDrivers.h"

#include <gtest/gtest.h>

namespace fwtest {
namespace {

using fw::TDBScript;

// The statements that the script runs on a recording connection whose definition has the
// terminator and the quote character.
std::vector<std::string> RunScript(const std::string& script, const std::string& terminator = ";",
                                   bool join = true, const std::string& quote = "'") {
    // A new connection for each call, so the recorded list holds the statements of this script
    // alone.
    RecordingConnection connection;
    connection.DatabaseSettings.Terminator = terminator;
    connection.DatabaseSettings.Quote = quote;
    auto run = connection.CreateScript();
    run->JoinContinuations = join;
    run->SQL.SetText(script);
    // With false a failing statement ends the script with an exception instead of being passed
    // over.
    run->Execute(false);
    return connection.RecordedSQL();
}

using Statements = std::vector<std::string>;

// One script with the statements it should run. The last three members have defaults, so a case
// names them only where it differs; they are filled by position, which is why a case that changes
// join also has to repeat the terminator.
struct ScriptCase {
    const char* name;
    std::string script;
    Statements expected;
    std::string terminator = ";";
    bool join = true;
    std::string quote = "'";
};

TEST(DBScript, SplitsAndRunsScripts) {
    // With joining, a piece that starts no new statement is appended to the one before it: the
    // terminator between them stays, a line break follows it, and only the last terminator is
    // dropped. Thus the procedure's two UPDATE pieces and END remain one statement until DROP
    // begins another. The terminator "go" is found in any case, and its line breaks are not
    // required at the very end of the script. An empty terminator leaves even the final semicolon
    // in place.
    const ScriptCase cases[] = {
        {"two CREATE statements",
         "CREATE TABLE A (X INT); CREATE TABLE B (X INT);",
         {"CREATE TABLE A (X INT)", "CREATE TABLE B (X INT)"}},
        {"DML joined to the statement before it",
         "INSERT INTO A VALUES (1); INSERT INTO A VALUES (2);",
         {"INSERT INTO A VALUES (1);\nINSERT INTO A VALUES (2)"}},
        {"DML as statements of their own without joining",
         "INSERT INTO A VALUES (1);\nINSERT INTO A VALUES (2);",
         {"INSERT INTO A VALUES (1)", "INSERT INTO A VALUES (2)"},
         ";",
         false},
        {"a procedure body with inner terminators runs whole",
         "CREATE PROCEDURE P AS BEGIN UPDATE A SET X = 1; UPDATE A SET X = 2; END;\nDROP TABLE Q;",
         {"CREATE PROCEDURE P AS BEGIN UPDATE A SET X = 1;\nUPDATE A SET X = 2;\nEND", "DROP TABLE Q"}},
        {"a last statement without terminator",
         "CREATE TABLE A (X INT);\nALTER TABLE A ADD Y INT",
         {"CREATE TABLE A (X INT)", "ALTER TABLE A ADD Y INT"}},
        {"a script without any terminator", "CREATE TABLE A (X INT)", {"CREATE TABLE A (X INT)"}},
        {"an empty terminator runs the script as one statement",
         "CREATE TABLE A (X INT);\nCREATE TABLE B (X INT);",
         {"CREATE TABLE A (X INT);\nCREATE TABLE B (X INT);"},
         ""},
        {"a terminator of its own with line-break escapes",
         "CREATE TABLE A (X INT)\nGO\nCREATE TABLE B (X INT)\nGO",
         {"CREATE TABLE A (X INT)", "CREATE TABLE B (X INT)"},
         "#13#10go#13#10"},
        {"SET TERM",
         "SET TERM ^ ;\nCREATE PROCEDURE P AS BEGIN INSERT INTO A VALUES (1); END^\nSET TERM ; ^\n"
         "CREATE TABLE B (X INT);",
         {"CREATE PROCEDURE P AS BEGIN INSERT INTO A VALUES (1); END", "CREATE TABLE B (X INT)"}},
        {"DELIMITER",
         "DELIMITER $$\nCREATE PROCEDURE P() BEGIN SELECT 1; END$$\nDELIMITER ;\nCREATE TABLE B (X INT);",
         {"CREATE PROCEDURE P() BEGIN SELECT 1; END", "CREATE TABLE B (X INT)"}},
        {"terminators in literals and quoted names",
         "CREATE TABLE \"A;B\" (X VARCHAR(9) DEFAULT 'x;y'); CREATE TABLE [C;D] (X INT);",
         {"CREATE TABLE \"A;B\" (X VARCHAR(9) DEFAULT 'x;y')", "CREATE TABLE [C;D] (X INT)"}},
        {"comment marks in literals stay",
         "CREATE VIEW V AS SELECT 'a--b', '#1', 'x//y', '{x}', '/*z*/', 'REM r' FROM T;",
         {"CREATE VIEW V AS SELECT 'a--b', '#1', 'x//y', '{x}', '/*z*/', 'REM r' FROM T"}},
        {"comment marks in a literal with a double-quote definition",
         "CREATE VIEW V AS SELECT 'a--b' AS \"x--y\" FROM T; CREATE TABLE B (X INT);",
         {"CREATE VIEW V AS SELECT 'a--b' AS \"x--y\" FROM T", "CREATE TABLE B (X INT)"},
         ";",
         true,
         "\""},
        {"comments are removed",
         "/* first; 'x */ CREATE TABLE A (X INT); // y; z\n{ z; } CREATE TABLE B (X INT); -- w;\n"
         "REM note; it\nCREATE TABLE C (X INT);",
         {"CREATE TABLE A (X INT)", "CREATE TABLE B (X INT)", "CREATE TABLE C (X INT)"}},
        {"an apostrophe in a line comment opens nothing",
         "CREATE TABLE A (X INT); -- don't\nCREATE TABLE B (X VARCHAR(3) DEFAULT 'b');\n-- it's\nCREATE "
         "TABLE C (X INT);",
         {"CREATE TABLE A (X INT)", "CREATE TABLE B (X VARCHAR(3) DEFAULT 'b')", "CREATE TABLE C (X INT)"}},
        {"a doubled quote stays inside the literal",
         "CREATE TABLE A (X VARCHAR(9) DEFAULT 'it''s; ok');",
         {"CREATE TABLE A (X VARCHAR(9) DEFAULT 'it''s; ok')"}},
        {"a literal over two lines keeps its line break",
         "CREATE VIEW V AS SELECT 'a;\nb' AS X FROM T;",
         {"CREATE VIEW V AS SELECT 'a;\nb' AS X FROM T"}},
        {"a literal holding the escape text stays as written",
         "CREATE VIEW V AS SELECT 'a#13#10b' AS X FROM T;",
         {"CREATE VIEW V AS SELECT 'a#13#10b' AS X FROM T"}},
        {"tabs become blanks", "CREATE\tTABLE A (X\tINT);", {"CREATE TABLE A (X INT)"}},
        {"an empty script runs nothing", "  \n-- only a comment\n", {}},
    };
    for (const ScriptCase& c : cases) {
        // Names the case in a failure message, as all cases share one assertion.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunScript(c.script, c.terminator, c.join, c.quote), c.expected);
    }
}

// Looks at the step before the splitting, where every literal, quoted name and bracketed name
// becomes a numbered marker, so that terminators and comment marks inside them cannot be mistaken
// for real ones.
TEST(DBScript, LiteralsTableAndMarkers) {
    RecordingConnection connection;
    connection.DatabaseSettings.Quote = "'";
    TDBScript script(&connection);
    // Prepare is called directly and works on WorkText, so nothing is executed here.
    script.WorkText.SetText("SELECT 'a\r\nb', \"c\", [d e] FROM T -- 'e'");
    script.Prepare();
    // A line break inside a literal is stored in its escaped form, which keeps each literal on one
    // line of the table. The 'e' is missing because it stands in a comment.
    EXPECT_EQ(Lines(script.Literals), "'a#13#10b'|\"c\"|[d e]|");
    // The blank before the removed comment remains, and the text ends with a line break.
    EXPECT_EQ(script.WorkText.Text(), "SELECT %s0%, %s1%, %s2% FROM T \r\n");
}

TEST(DBScript, FailingStatementStopsTheScript) {
    const std::string script = "CREATE TABLE A (X INT);\nCREATE TABLE B (X VARCHAR(3) DEFAULT 'x;y');\n"
                               "CREATE TABLE C (X INT);";
    RecordingConnection connection;
    connection.DatabaseSettings.Terminator = ";";
    connection.FailOn("CREATE TABLE B", "no such thing");
    // The message shows the statement with its literal 'x;y' put back, not with the marker.
    EXPECT_EQ(ErrorOf([&] { fw::RunSQLScript(&connection, script); }),
              "Error executing script on statement: CREATE TABLE B (X VARCHAR(3) DEFAULT 'x;y')\n\r"
              "Error Message:no such thing");
    // The failing statement is recorded as well, since it was sent; table C is never reached.
    EXPECT_EQ(connection.RecordedSQL(),
              (Statements{"CREATE TABLE A (X INT)", "CREATE TABLE B (X VARCHAR(3) DEFAULT 'x;y')"}));

    RecordingConnection ignoring;
    ignoring.FailOn("CREATE TABLE B", "no such thing");
    auto run = ignoring.CreateScript();
    run->SQL.SetText(script);
    // With true the error is passed over, and all three statements are sent.
    run->Execute(true);
    EXPECT_EQ(ignoring.RecordedSQL().size(), 3u);
}

// Progress is reported per phase and not per statement, always with level 4 and without an object.
// The callback gets the script itself as sender.
TEST(DBScript, ReportsProgress) {
    RecordingConnection connection;
    auto script = connection.CreateScript();
    std::string seen;
    script->OnProgress = [&](TDBScript* sender, uint8_t level, fw::TVORNamedObject* object,
                             const std::string& text) {
        EXPECT_EQ(sender, script.get());
        EXPECT_EQ(level, 4);
        EXPECT_EQ(object, nullptr);
        seen += text + "|";
    };
    script->SQL.SetText("CREATE TABLE A (X INT);");
    script->Execute(false);
    EXPECT_EQ(seen, "Start prepare.|Preparing the SQL script.|Building strings table.|End prepare.|"
                    "Start parsing.|End parsing.|End executing script.|");
}

// A connection whose queries run on a SQLite file, the way the drivers' queries do.
class SQLiteConnection : public fw::TDBConnection {
public:
    SQLiteConnection() {
        database.Open(MakeTempDir("script") + "/test.db");
        DatabaseSettings.Terminator = ";";
        DatabaseSettings.Quote = "'";
    }
    // Every query works on the one open database of this connection through a pointer, so it must
    // not outlive the connection.
    std::unique_ptr<fw::TDBQuery> CreateQuery() override {
        return std::make_unique<SQLiteTestQuery>(this, &database);
    }
    fw::TSQLiteConnection database;
};

// Statements joined to the one before them are all run, none dropped after the first.
TEST(DBScript, JoinedStatementsAllRunOnTheEngine) {
    SQLiteConnection connection;
    // The literals contain a terminator and a comment mark; they have to arrive in the table
    // unchanged. The last INSERT has no terminator and must run all the same.
    fw::RunSQLScript(&connection, "CREATE TABLE A (X VARCHAR(9));\nINSERT INTO A VALUES ('a;b');\n"
                                  "INSERT INTO A VALUES ('c--d');\nINSERT INTO A VALUES ('e')");
    fw::TSQLiteQuery query(&connection.database);
    query.SetSQLText("SELECT X FROM A ORDER BY X");
    query.Open();
    std::string rows;
    // Three rows prove that each INSERT ran; an engine call that stops after the first statement
    // of a joined text would leave fewer.
    for (; !query.Eof(); query.Next())
        rows += query.Fields(0).AsString() + "|";
    EXPECT_EQ(rows, "a;b|c--d|e|");
}

} // namespace
} // namespace fwtest
