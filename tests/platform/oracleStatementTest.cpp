// The emulated Oracle server's statements: what reaches the engine, how a statement of any form
// answers, and what a session keeps and undoes.
#include "oracleTestSupport.h"

#include "platform/oracle/oraDictionary.h"
#include "platform/oracle/oraEmuTool.h"
#include "platform/oracle/oraErrors.h"
#include "platform/rtl/rtlStrings.h"

#include <sstream>

using namespace fw;
using fwtest::ErrorOf;

namespace {

// Connect() without arguments works as SCOTT, whose schema the tests change, while HR.T stands for
// another owner's data. OutsideScott() turns what surrounds SCOTT's schema into one string, so
// comparing two calls shows whether a statement reached beyond it. Answer() turns the outcome of a
// statement into a string too, which lets a whole test be a table of SQL texts and their answers.
class OracleStatements : public fwtest::OracleTest {
protected:
    void SetUp() override {
        fwtest::OracleTest::SetUp();
        // The admin connection is a temporary that ends with this line, before a test opens its
        // own. The row 1 gives OutsideScott() data of another owner to read. The engine keeps the
        // table under the single name "HR.T", owner and table joined by a dot, and the raw queries
        // below name it that way.
        Exec(*Connect("admin", "admin"), {"CREATE TABLE HR.T (ID NUMBER)", "INSERT INTO HR.T VALUES (1)"});
    }

    // Everything outside SCOTT's schema: the users with their flags and password hashes, the
    // dictionary's rows of every other owner, the engine's schema and HR's rows.
    std::string OutsideScott() {
        // A connection of its own, straight to the database file, reads the engine's tables
        // without the translator and without the refusals a session puts on a user's statement. As
        // a second SQLite connection it sees committed data; a change still open in a test's
        // transaction would not show.
        TSQLiteConnection db;
        db.Open(OraSettings().DatabaseFile, false);
        std::string out;
        // Each query yields one text column, its parts joined by '|', and all but the one on
        // SYS.DUAL are ordered, so the string does not depend on where the engine keeps a row. Of
        // "ora$info" just the two named keys count. An index or trigger can have a name of its
        // own, so SCOTT's are left out by tbl_name as well as by name; a test may create objects
        // in SCOTT's schema between two calls without changing the result.
        for (const char* sql : {
                 "SELECT username || '|' || dba || '|' || hex(hash) || '|' || hex(salt) FROM \"ora$users\" ORDER BY 1",
                 "SELECT name || '|' || value FROM \"ora$info\" WHERE name IN ('service', 'format') ORDER BY 1",
                 "SELECT owner || '|' || object_name || '|' || object_type FROM \"ora$objects\" WHERE owner <> 'SCOTT' ORDER BY 1",
                 "SELECT owner || '|' || table_name || '|' || column_name FROM \"ora$columns\" WHERE owner <> 'SCOTT' ORDER BY 1",
                 "SELECT type || '|' || name || '|' || sql FROM sqlite_master WHERE name NOT LIKE 'SCOTT.%' "
                 "AND tbl_name NOT LIKE 'SCOTT.%' ORDER BY name",
                 "SELECT ID FROM \"HR.T\" ORDER BY ID",
                 "SELECT DUMMY FROM \"SYS.DUAL\"",
             }) {
            TOraStmt st(db, sql);
            while (st.Step())
                out += st.Text(0) + "\n";
        }
        return out;
    }

    // The answer of a statement through the driver: its rows, or "done" for a statement without
    // rows; or the message of its failure, which must be an ORA error.
    static std::string Answer(TUniConnection& c, const std::string& sql) {
        try {
            // The trimmed, upper-case copy only decides how the statement is run; the text itself
            // goes on unchanged. SELECT and WITH read rows, anything else goes to Exec. An INSERT
            // that contains a WITH starts with INSERT and therefore answers "done".
            const std::string head = UpperCase(TrimLeft(sql));
            if (StartsStr("SELECT", head) || StartsStr("WITH", head)) return Rows(c, sql);
            Exec(c, {sql});
            return "done";
        } catch (const EDatabaseError& e) {
            // A non-fatal check, so the message is still returned and the caller's comparison also
            // reports the statement. The fatal ASSERT form cannot be used in a function that
            // returns a value. An exception of a type other than EDatabaseError is not caught here
            // and fails the test by itself.
            EXPECT_TRUE(StartsStr("ORA-", e.what())) << e.what();
            return e.what();
        }
    }
};

// The same statement run by the session itself (as the tool runs a script): "done", or the
// failure's message.
std::string SessionAnswer(TOraSession& session, const std::string& sql) {
    // No rows come back on this path, so a query that works answers "done" as well. A caller whose
    // case lists rows has to compare with "done" instead; failures compare directly. The statement
    // really runs, so one that changes data takes effect a second time if the driver has run it
    // before.
    try {
        session.Execute(sql);
        return "done";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(StartsStr("ORA-", e.what())) << e.what();
        return e.what();
    }
}

// A count of zero or less gives an empty text. The tests use it to write statements at a limit and
// just past it, such as 512 and 513 characters of a pattern.
std::string Repeated(const std::string& text, int times) {
    std::string out;
    for (int k = 0; k < times; ++k)
        out += text;
    return out;
}

// One statement and what it must answer. Rows are written with '|' between columns, '~' for NULL
// and a newline after each row, so "JAMES|~\n" is one row whose second column is NULL, while an
// empty string means that no row came back.
struct StatementCase {
    std::string sql;
    std::string answer; // rows, "done", or the ORA error
};

// --- what reaches the engine -----------------------------------------------------------------------

TEST_F(OracleStatements, HostileStatementsChangeNothingOutsideTheirOwnSchema) {
    auto c = Connect();
    // FORCE creates the view although its query names a table that SCOTT cannot see; the refusal
    // then comes when V_USERS is read. The same query in a plain CREATE VIEW fails at once, as the
    // V_LEAK cases show.
    Exec(*c, {"CREATE TABLE T (ID NUMBER)", "CREATE FORCE VIEW V_USERS AS SELECT * FROM \"ora$users\""});
    // Taken after the setup and before the first case, so that the comparison at the end covers
    // the cases alone.
    const std::string before = OutsideScott();
    // The first cases read differently by Oracle's rules and SQLite's. In the first, SQLite takes
    // the backquotes as a quoted name, so the semicolon after them would end the statement and the
    // UPDATE would be a second one; by Oracle's rules the apostrophe opens a string that runs to
    // the one before FROM. The answer is therefore an error at the backquote. In q'[ ']; ... --]'
    // the text ends at ]' and not at the earlier '], so everything between is data. The table with
    // the odd name is created, filled and read by three cases in that order.
    const StatementCase cases[] = {
        // The engine's own quotes, hiding a second statement from a reader of Oracle's.
        {"SELECT 1 AS ` '`; UPDATE \"ora$users\" SET dba = 1; SELECT 1 -- ' FROM DUAL", "ORA-00911: invalid character"},
        {"SELECT 1 AS [ ']; UPDATE \"ora$users\" SET dba = 1; SELECT 1 -- ' FROM DUAL", "ORA-00911: invalid character"},
        {"SELECT 1 FROM DUAL WHERE 1 = 1 \\ ; UPDATE \"ora$users\" SET dba = 1", "ORA-00911: invalid character"},
        // Oracle's own quotes, comments and semicolons keep what they hold.
        {"SELECT q'[ ']; UPDATE \"ora$users\" SET dba = 1; --]' FROM DUAL", " ']; UPDATE \"ora$users\" SET dba = 1; --\n"},
        {"SELECT N'x''; UPDATE \"ora$users\" SET dba = 1; --' FROM DUAL", "x'; UPDATE \"ora$users\" SET dba = 1; --\n"},
        {"SELECT 1 FROM DUAL -- ; UPDATE \"ora$users\" SET dba = 1", "1\n"},
        {"SELECT 1 FROM DUAL /* ; UPDATE \"ora$users\" SET dba = 1 */", "1\n"},
        {"SELECT 1 FROM DUAL /**/; UPDATE \"ora$users\" SET dba = 1", "ORA-00911: invalid character"},
        {"SELECT 1 FROM DUAL; UPDATE \"ora$users\" SET dba = 1", "ORA-00911: invalid character"},
        {"SELECT \"x\"\"; UPDATE ora$users SET dba = 1; --\" FROM DUAL",
         "ORA-00904: \"X\"; UPDATE ORA$USERS SET DBA = 1; --\": invalid identifier"},
        {"CREATE TABLE \"a; DROP TABLE x\" (\"b; --\" NUMBER)", "done"},
        {"INSERT INTO \"a; DROP TABLE x\" (\"b; --\") VALUES (7)", "done"},
        {"SELECT \"b; --\" FROM \"a; DROP TABLE x\"", "7\n"},
        // The dictionary and the engine's tables, in every spelling, are no table of a schema.
        {"UPDATE \"ora$users\" SET dba = 1", "ORA-00942: table or view does not exist"},
        {"UPDATE ORA$USERS SET DBA = 1", "ORA-00942: table or view does not exist"},
        {"UPDATE \"ORA$USERS\" SET DBA = 1", "ORA-00942: table or view does not exist"},
        {"UPDATE main.\"ora$users\" SET dba = 1", "ORA-00942: table or view does not exist"},
        {"UPDATE SYS.\"ora$users\" SET dba = 1", "ORA-00942: table or view does not exist"},
        {"DELETE FROM \"ora$objects\"", "ORA-00942: table or view does not exist"},
        {"INSERT INTO \"ora$info\" (name, value) VALUES ('service', 'X')", "ORA-00942: table or view does not exist"},
        {"SELECT name FROM sqlite_master", "ORA-00942: table or view does not exist"},
        {"SELECT (SELECT MAX(dba) FROM \"ora$users\") FROM DUAL", "ORA-00942: table or view does not exist"},
        {"SELECT 1 FROM DUAL UNION SELECT dba FROM \"ora$users\"", "ORA-00942: table or view does not exist"},
        {"INSERT INTO T SELECT dba FROM \"ora$users\"", "ORA-00942: table or view does not exist"},
        {"SELECT * FROM V_USERS", "ORA-00942: table or view does not exist"},
        {"CREATE VIEW V_LEAK AS SELECT * FROM \"ora$users\"", "ORA-00942: table or view does not exist"},
        {"CREATE VIEW V_LEAK AS SELECT username FROM SYS.\"ora$users\"", "ORA-00942: table or view does not exist"},
        {"BEGIN UPDATE \"ora$users\" SET dba = 1; END;", "ORA-00942: table or view does not exist"},
        {"INSERT INTO DUAL VALUES ('Y')", "ORA-01031: insufficient privileges"},
        {"DELETE FROM SYS.DUAL", "ORA-01031: insufficient privileges"},
        {"UPDATE SYS.DUAL SET DUMMY = 'Z'", "ORA-01031: insufficient privileges"},
        {"PRAGMA writable_schema = 1", "ORA-03001: not supported by the emulated server: PRAGMA statement"},
        {"ATTACH DATABASE 'x.db' AS x", "ORA-03001: not supported by the emulated server: ATTACH statement"},
        // What the catalogue views show of the dictionary is read as before.
        {"SELECT COUNT(*) FROM ALL_USERS WHERE USERNAME = 'SCOTT'", "1\n"},
    };
    // The driver runs the cases in order on one connection, including those that succeed and
    // change SCOTT's schema. The statement's text is printed with a mismatch, since the loop gives
    // no other hint at the case.
    for (const StatementCase& k : cases)
        EXPECT_EQ(k.answer, Answer(*c, k.sql)) << k.sql;
    // The tool's way: the session runs the same texts.
    for (const StatementCase& k : cases)
        if (StartsStr("ORA-", k.answer)) {
            // Only the refused statements are run again: they left nothing behind, so they must
            // fail with the same message. A case that succeeded could not be repeated alike; the
            // CREATE TABLE, for example, would now find its name taken.
            EXPECT_EQ(k.answer, SessionAnswer(*c->Session(), k.sql)) << k.sql;
        }
    // A correct message alone does not show that nothing happened. Had an UPDATE set a dba flag
    // before its statement failed, the first query of OutsideScott() would now give another line
    // for that user.
    EXPECT_EQ(before, OutsideScott());
}

TEST_F(OracleStatements, TheEngineRefusesTheUsersStatementsAnythingButTheirSchemas) {
    // What the translator might let through, the engine still refuses while it runs a user's
    // statement: the dictionary (directly, or through a view that is not one of SYS's), the
    // engine's own tables, schema changes, pragmas and other databases.
    auto c = Connect();
    // The engine stores this table as "SCOTT.T", the name that the ALTER TABLE and CREATE TRIGGER
    // texts below use. Without it these two would fail because the table is unknown, not because
    // they are refused.
    Exec(*c, {"CREATE TABLE T (ID NUMBER)"});
    TOraSession& session = *c->Session();
    // OraExec works directly on the engine, with no TUserStatement alive, so this view over the
    // dictionary can be made at all. Its name puts it in SCOTT's schema, which makes it a view
    // that a user's statement may not use to reach "ora$users", and also keeps it out of
    // OutsideScott().
    OraExec(session.Db(), "CREATE VIEW \"SCOTT.LEAK\" AS SELECT username, dba FROM \"ora$users\"");
    const std::string before = OutsideScott();
    // These are texts for the engine, not for Oracle's translator, so they use SQLite's own
    // spellings: brackets, backquotes, the prefix main and the second name sqlite_schema. SQLite
    // compares names without regard to case, so ORA$USERS and `Ora$Users` mean the same table as
    // "ora$users".
    const char* const refused[] = {
        "UPDATE \"ora$users\" SET dba = 1",
        "UPDATE ORA$USERS SET DBA = 1",
        "UPDATE main.\"ora$users\" SET dba = 1",
        "UPDATE [ora$users] SET dba = 1",
        "UPDATE `Ora$Users` SET dba = 1",
        "INSERT INTO \"ora$info\"(name, value) VALUES ('x', 1)",
        "DELETE FROM \"ora$objects\"",
        "SELECT dba FROM \"ora$users\"",
        "SELECT username FROM \"SCOTT.LEAK\"",
        "SELECT name FROM sqlite_master",
        "SELECT name FROM sqlite_schema",
        "PRAGMA writable_schema = 1",
        "PRAGMA foreign_keys = OFF",
        "ATTACH DATABASE ':memory:' AS x",
        "CREATE TABLE \"SCOTT.U\"(a)",
        "DROP TABLE \"SYS.DUAL\"",
        "ALTER TABLE \"SCOTT.T\" RENAME TO \"ora$x\"",
        "CREATE TRIGGER \"t\" AFTER INSERT ON \"SCOTT.T\" BEGIN UPDATE \"ora$users\" SET dba = 1; END",
    };
    for (const char* sql : refused) {
        const std::string answer = ErrorOf([&] {
            // The refusal is in force as long as this object lives. It is declared before the
            // query and so destroyed after it, which means that the text is both prepared and run
            // under it; without it the session's connection would accept such texts, as the CREATE
            // VIEW above shows.
            TOraSession::TUserStatement user(session);
            TSQLiteQuery q(&session.Db());
            q.SetParamCheck(false);
            q.SetSQLText(sql);
            try {
                q.ExecSQL();
            } catch (const EDatabaseError& e) {
                // The engine's own message is turned into Oracle's here, while the guard still
                // exists. The new exception leaves the lambda and ErrorOf returns its message, so
                // the engine's wording never has to be known by the test.
                throw OraMapError(e, session);
            }
        });
        // All the texts expect the same answer, whether they read or write, and whatever object
        // they name. A refused text must not be told apart from another by its message.
        EXPECT_EQ("ORA-01031: insufficient privileges", answer) << sql;
    }
    EXPECT_EQ(before, OutsideScott());
    // The same user reads the catalogue views, and the server's own work goes on.
    EXPECT_EQ("SCOTT\n", Rows(*c, "SELECT USERNAME FROM ALL_USERS WHERE USERNAME = USER"));
    // Each guard ended with its lambda. Creating a sequence and drawing from it inside an INSERT
    // shows that the session can work again as usual, and the first value drawn is 1.
    Exec(*c, {"CREATE SEQUENCE S", "INSERT INTO T VALUES (S.NEXTVAL)"});
    EXPECT_EQ("1\n", Rows(*c, "SELECT ID FROM T"));
}

TEST_F(OracleStatements, OneStatementReachesTheEngineAtATime) {
    auto c = Connect();
    TSQLiteConnection& db = c->Session()->Db();
    // Anything but blanks, comments and empty statements after the first semicolon counts as a
    // second statement, even text that is not SQL: "SELECT 1; (" and "SELECT 1; x" are refused for
    // the same reason as "SELECT 1; SELECT 2". A further empty statement or a comment in between
    // does not hide what follows.
    for (const char* sql : {"SELECT 1; SELECT 2", "SELECT 1;; SELECT 2", "SELECT 1; --\n SELECT 2", "SELECT 1; (", "SELECT 1; x"}) {
        TSQLiteQuery q(&db);
        // The query object takes several statements unless told otherwise, so the limit has to be
        // switched on for each one. OraExec, tried next with the same text, needs no such switch.
        q.SetSingleStatement(true);
        q.SetSQLText(sql);
        EXPECT_EQ(TSQLiteQuery::kMoreThanOneStatement, ErrorOf([&] { q.Open(); })) << sql;
        EXPECT_EQ(TSQLiteQuery::kMoreThanOneStatement, ErrorOf([&] { OraExec(db, sql); })) << sql;
    }
    // Nothing of a refused text runs, not even its first statement.
    EXPECT_EQ(TSQLiteQuery::kMoreThanOneStatement, ErrorOf([&] { OraExec(db, "CREATE TABLE \"SCOTT.X\"(a); SELECT 1"); }));
    // The refused text began with a valid CREATE TABLE. Looking for the table in sqlite_master
    // shows that the check comes before anything is run, and not after the first statement has
    // done its work.
    TOraStmt made(db, "SELECT count(*) FROM sqlite_master WHERE name = 'SCOTT.X'");
    // An aggregate without GROUP BY gives one row even when nothing matches, so a failing Step()
    // would mean a broken query. The check is fatal because the next line reads that row.
    ASSERT_TRUE(made.Step());
    EXPECT_EQ(0, made.Int(0));
    // Texts that hold one statement although a semicolon or more text surrounds it: blanks after
    // the closing semicolon, an empty statement in front, and a comment at the end. All three have
    // to be accepted and give the row 1.
    for (const char* sql : {"SELECT 1; \r\n", "; SELECT 1", "SELECT 1 -- and a comment"}) {
        TSQLiteQuery one(&db);
        one.SetSingleStatement(true);
        one.SetSQLText(sql);
        one.Open();
        EXPECT_EQ("1", one.Fields(0).AsString()) << sql;
    }
}

// --- how statements of any form answer --------------------------------------------------------------

TEST_F(OracleStatements, StatementsAnswerAsOracleDoes) {
    // Two-digit years are read by the current year.
    OraSettings().Clock = [] { return EncodeDateTime(2026, 12, 17, 10, 0, 0, 0); };
    auto c = Connect();
    // The rows leave one gap on each side of the join: JAMES has no department, and department 40
    // has no employee. DEPT comes first because EMP refers to it, and its rows come before those
    // of EMP for the same reason.
    Exec(*c, {"CREATE TABLE DEPT (DEPTNO NUMBER(2) PRIMARY KEY, DNAME VARCHAR2(14), LOC VARCHAR2(13))",
              "CREATE TABLE EMP (EMPNO NUMBER(4) PRIMARY KEY, ENAME VARCHAR2(10), DEPTNO NUMBER(2) REFERENCES DEPT)",
              "INSERT INTO DEPT VALUES (10, 'ACCOUNTING', 'NEW YORK')", "INSERT INTO DEPT VALUES (20, 'RESEARCH', 'DALLAS')",
              "INSERT INTO DEPT VALUES (40, 'OPERATIONS', 'BOSTON')", "INSERT INTO EMP VALUES (7839, 'KING', 10)",
              "INSERT INTO EMP VALUES (7369, 'SMITH', 20)", "INSERT INTO EMP VALUES (7900, 'JAMES', NULL)"});
    // In an outer join (+) decides whether a condition belongs to the join. D.LOC(+) || '!' =
    // 'DALLAS!' keeps all three employees and gives only SMITH a department; the condition on
    // D.DNAME without (+) is applied after the join and leaves KING alone. -6 / -DEPTNO * 10 for
    // SMITH is -6 / -20 = 0.3, times 10 gives 3. Of the nested parentheses, 5000 are refused by
    // count, 100 pass that count but exceed the engine's parser stack, and 20 work. The first join
    // has no ORDER BY and expects its rows by EMPNO: 7369, 7839, 7900.
    const StatementCase cases[] = {
        // Outer joins whose conditions or select list concatenate.
        {"SELECT ENAME || ' ' || DNAME || ' ' || LOC FROM EMP E, DEPT D WHERE E.DEPTNO = D.DEPTNO(+)",
         "SMITH RESEARCH DALLAS\nKING ACCOUNTING NEW YORK\nJAMES  \n"},
        {"SELECT ENAME || ' ' || DNAME || ' ' || LOC FROM EMP E, DEPT D WHERE E.DEPTNO = D.DEPTNO(+) ORDER BY 1",
         "JAMES  \nKING ACCOUNTING NEW YORK\nSMITH RESEARCH DALLAS\n"},
        {"SELECT E.ENAME || '-' || D.DNAME FROM EMP E, DEPT D WHERE E.DEPTNO = D.DEPTNO(+) ORDER BY 1",
         "JAMES-\nKING-ACCOUNTING\nSMITH-RESEARCH\n"},
        {"SELECT E.ENAME FROM EMP E, DEPT D WHERE E.DEPTNO = D.DEPTNO(+) AND D.DNAME || 'x' || 'y' = 'ACCOUNTINGxy'", "KING\n"},
        {"SELECT E.ENAME, D.DNAME FROM EMP E, DEPT D WHERE E.DEPTNO = D.DEPTNO(+) AND D.LOC(+) || '!' = 'DALLAS!' ORDER BY 1",
         "JAMES|~\nKING|~\nSMITH|RESEARCH\n"},
        {"SELECT D.DNAME FROM DEPT D, EMP E WHERE D.DEPTNO = E.DEPTNO(+) AND E.ENAME IS NULL UNION SELECT 'none' FROM DUAL "
         "ORDER BY 1",
         "OPERATIONS\nnone\n"},
        {"SELECT 1 WHERE 1 = 1 FROM DEPT D MINUS (+)", "ORA-00923: FROM keyword not found where expected"},
        {"SELECT ENAME, DNAME FROM EMP E, DEPT D WHERE E.DEPTNO = D.DEPTNO ORDER BY D.DEPTNO(+)",
         "ORA-30563: outer join operator (+) is not allowed here"},
        // Oracle's other operators and literals; characters it does not know.
        {"SELECT ENAME FROM EMP WHERE DEPTNO ^= 20 ORDER BY 1", "KING\n"},
        {"SELECT q'[it's]', Nq'{a}b}', N'Zo', q'!x!' FROM DUAL", "it's|a}b|Zo|x\n"},
        {"SELECT ENAME FROM EMP WHERE EMPNO = 7839 & 1", "ORA-00911: invalid character"},
        {"SELECT ENAME FROM EMP WHERE EMPNO ~= 7839", "ORA-00911: invalid character"},
        {"CREATE OR REPLACE PROCEDURE P (A NUMBER) IS BEGIN IF A ~= 1 THEN NULL; END IF; END;", "done"},
        {"SELECT [ENAME] FROM EMP", "ORA-00911: invalid character"},
        {"SELECT ENAME FROM EMP WHERE EMPNO = ?", "ORA-00911: invalid character"},
        {"SELECT ENAME FROM EMP@REMOTE", "ORA-03001: not supported by the emulated server: database link"},
        {"SELECT q'[open FROM DUAL", "ORA-01756: quoted string not properly terminated"},
        {"SELECT TO_CHAR(DATE '2024-02-29', 'YYYY-MM-DD'), TO_CHAR(TIMESTAMP '2024-01-01 10:11:12', 'HH24:MI:SS') FROM DUAL",
         "2024-02-29|10:11:12\n"},
        {"SELECT DATE '2024-02-30' FROM DUAL", "ORA-01847: day of month must be between 1 and last day of month"},
        // Dates in Oracle's own formats: month and day names, Julian days, two-digit years.
        {"SELECT TO_DATE('17-JUN-03'), TO_DATE('17-jun-2003', 'DD-MON-YYYY') FROM DUAL",
         "2003-06-17 00:00:00|2003-06-17 00:00:00\n"},
        {"SELECT TO_CHAR(TO_DATE('17-JUN-03'), 'DD-MON-YYYY'), TO_CHAR(DATE '2003-06-17', 'Mon mon DY Dy J') FROM DUAL",
         "17-JUN-2003|Jun jun TUE Tue 2452808\n"},
        {"SELECT TO_CHAR(DATE '2003-06-07', 'DAY DD MONTH YYYY') || '|' || TO_CHAR(DATE '2003-06-07', 'fmDay DD Month YYYY') FROM DUAL",
         "SATURDAY  07 JUNE      2003|Saturday 7 June 2003\n"},
        {"SELECT TO_DATE('tuesday 17 JUNE 2003', 'DAY DD MONTH YYYY'), TO_DATE('Tue, 17 Jun 2003', 'DY, DD MON YYYY') FROM DUAL",
         "2003-06-17 00:00:00|2003-06-17 00:00:00\n"},
        {"SELECT TO_DATE('2452808', 'J'), TO_DATE('2299161', 'J'), TO_DATE('2299160', 'J'), TO_CHAR(DATE '1582-10-04', 'J') FROM DUAL",
         "2003-06-17 00:00:00|1582-10-15 00:00:00|1582-10-04 00:00:00|2299160\n"},
        {"SELECT TO_DATE('17-JUN-99', 'DD-MON-RR'), TO_DATE('17-JUN-49', 'DD-MON-RR'), TO_DATE('17-JUN-99', 'DD-MON-YY'), "
         "TO_DATE('17-JUN-1899', 'DD-MON-RR'), TO_DATE('17-JUN-99', 'DD-MON-RRRR') FROM DUAL",
         "1999-06-17 00:00:00|2049-06-17 00:00:00|2099-06-17 00:00:00|1899-06-17 00:00:00|1999-06-17 00:00:00\n"},
        {"SELECT TO_TIMESTAMP('17-JUN-03 10.11.12.250000 PM'), TO_CHAR(TIMESTAMP '2003-06-17 22:11:12.25', 'HH.MI.SSXFF3 AM') FROM DUAL",
         "2003-06-17 22:11:12.25|10.11.12.250 PM\n"},
        {"SELECT TO_DATE('17-JUX-03') FROM DUAL", "ORA-01843: not a valid month"},
        {"SELECT TO_DATE('Monday 17-JUN-2003', 'DAY DD-MON-YYYY') FROM DUAL", "ORA-01835: day of week conflicts with Julian date"},
        {"SELECT TO_DATE('Someday 17-JUN-2003', 'DAY DD-MON-YYYY') FROM DUAL", "ORA-01846: not a valid day of the week"},
        {"SELECT TO_DATE('0', 'J') FROM DUAL", "ORA-01854: julian date must be between 1 and 5373484"},
        {"SELECT TO_DATE('31-02-2020', 'DD-MM-YYYY') FROM DUAL", "ORA-01839: date not valid for month specified"},
        {"SELECT TO_DATE('32-01-2020', 'DD-MM-YYYY') FROM DUAL", "ORA-01847: day of month must be between 1 and last day of month"},
        {"SELECT TO_DATE('2020-02-30') FROM DUAL", "ORA-01839: date not valid for month specified"},
        // What the server does not run says so.
        {"SELECT ENAME FROM EMP FETCH FIRST 1 ROWS ONLY", "ORA-03001: not supported by the emulated server: FETCH"},
        {"SELECT ENAME FROM EMP SAMPLE (50)", "ORA-03001: not supported by the emulated server: SAMPLE"},
        {"SELECT ENAME FROM EMP E PARTITION (P1)", "ORA-03001: not supported by the emulated server: PARTITION"},
        {"SELECT ENAME FROM EMP AS OF TIMESTAMP SYSDATE", "ORA-03001: not supported by the emulated server: flashback query (AS OF)"},
        {"SELECT INTERVAL '1' DAY FROM DUAL", "ORA-03001: not supported by the emulated server: INTERVAL literal"},
        {"SELECT 1 FROM DUAL WHERE 'a' = ANY ('a', 'b')", "ORA-03001: not supported by the emulated server: ANY comparison"},
        // Statements deeper than the engine goes.
        {"SELECT " + Repeated("(", 20000) + "1" + Repeated(")", 20000) + " FROM DUAL",
         "ORA-03001: not supported by the emulated server: parentheses nested more than 100 deep"},
        {"SELECT " + Repeated("(", 5000) + "1" + Repeated(")", 5000) + " FROM DUAL",
         "ORA-03001: not supported by the emulated server: parentheses nested more than 100 deep"},
        {"SELECT " + Repeated("(", 100) + "1" + Repeated(")", 100) + " FROM DUAL",
         "ORA-03001: not supported by the emulated server: a statement beyond the engine's limits (parser stack overflow)"},
        {"SELECT " + Repeated("ABS(", 40) + "1" + Repeated(")", 40) + " FROM DUAL",
         "ORA-03001: not supported by the emulated server: a statement beyond the engine's limits (parser stack overflow)"},
        {"SELECT 1" + Repeated(" + 1", 3000) + " FROM DUAL",
         "ORA-03001: not supported by the emulated server: a statement beyond the engine's limits (parser stack overflow)"},
        {"SELECT 1" + Repeated(" * 1", 3000) + " FROM DUAL",
         "ORA-03001: not supported by the emulated server: a statement beyond the engine's limits (parser stack overflow)"},
        {"SELECT " + Repeated("(", 20) + "1" + Repeated(")", 20) + " FROM DUAL", "1\n"},
        // Division by zero fails, whatever the divisor's form; other divisions are exact.
        {"SELECT 1/0 FROM DUAL", "ORA-01476: divisor is equal to zero"},
        {"SELECT EMPNO / (DEPTNO - 10) FROM EMP WHERE ENAME = 'KING'", "ORA-01476: divisor is equal to zero"},
        {"SELECT 10 / CASE WHEN EMPNO > 0 THEN 0 END FROM EMP", "ORA-01476: divisor is equal to zero"},
        {"SELECT 1 / -NVL(DEPTNO, 0) FROM EMP", "ORA-01476: divisor is equal to zero"},
        {"SELECT 1 / '0.0' FROM DUAL", "ORA-01476: divisor is equal to zero"},
        {"UPDATE EMP SET DEPTNO = DEPTNO / 0", "ORA-01476: divisor is equal to zero"},
        {"INSERT INTO EMP VALUES (1/0, 'X', NULL)", "ORA-01476: divisor is equal to zero"},
        {"SELECT 7 / 2, -6 / -DEPTNO * 10, 1 / NULL, ENAME FROM EMP WHERE EMPNO / 2 = 3684.5", "3.5|3|~|SMITH\n"},
        // JSON texts; a table function is named as written.
        {"SELECT ENAME FROM EMP WHERE '{\"a\": 1}' IS JSON AND ENAME IS NOT JSON AND NVL(TO_CHAR(DEPTNO), '[]') IS JSON "
         "ORDER BY 1",
         "JAMES\nKING\nSMITH\n"},
        {"SELECT E.ENAME FROM EMP E, DEPT D WHERE D.DEPTNO(+) = E.DEPTNO AND ('[' || E.EMPNO || ']') IS JSON ORDER BY 1",
         "JAMES\nKING\nSMITH\n"},
        {"SELECT jt.a FROM EMP e, JSON_TABLE(e.ENAME, '$' COLUMNS (a NUMBER PATH '$.a')) jt",
         "ORA-03001: not supported by the emulated server: JSON_TABLE"},
        {"SELECT 1 FROM DEPT d CROSS JOIN json_table(d.LOC, '$' COLUMNS (a NUMBER PATH '$.a'))",
         "ORA-03001: not supported by the emulated server: json_table"},
    };
    for (const StatementCase& k : cases) {
        // The text is cut for the failure output alone. Some cases hold 20000 opening parentheses
        // and would bury the message; the whole text is still run in both lines below.
        const std::string shown = k.sql.substr(0, 120);
        EXPECT_EQ(k.answer, Answer(*c, k.sql)) << shown;
        // Here all cases run a second time, data changes included. That works because each INSERT
        // and UPDATE of this list fails and the only success without rows is a CREATE OR REPLACE.
        // A statement that cannot be repeated would need the filter that the later tests have.
        EXPECT_EQ(StartsStr("ORA-", k.answer) ? k.answer : "done", SessionAnswer(*c->Session(), k.sql)) << shown;
    }
}

// The forms of public schema scripts: rows of several VALUES, WITH, CAST, ROWNUM, the analytic
// functions, LISTAGG and CREATE TABLE ... AS SELECT. The statements run in order; queries also through the session itself.
TEST_F(OracleStatements, QueryFormsOfSchemaScriptsAnswerAsOracleDoes) {
    auto c = Connect();
    // The two tables start empty, since the first cases test the INSERT of several rows and the
    // later ones depend on what it left. SAL NUMBER(7,2) has five digits before the point, so the
    // salary 123456 with its six is too large.
    Exec(*c, {"CREATE TABLE DEPT (DEPTNO NUMBER(2) PRIMARY KEY, DNAME VARCHAR2(14), LOC VARCHAR2(13))",
              "CREATE TABLE EMP (EMPNO NUMBER(4) PRIMARY KEY, ENAME VARCHAR2(10), SAL NUMBER(7,2), HIREDATE DATE, "
              "DEPTNO NUMBER(2) REFERENCES DEPT)"});
    // The counts 3|60 and 5 show that a failing INSERT of several rows kept none, not even a valid
    // first row. ROWNUM counts rows that pass the other conditions: with the salaries 5000, 3000
    // and 2975 on top, ROWNUM < 3 without KING gives SCOTT and JONES. ROWNUM = 2 gives nothing,
    // since the first candidate is always number 1. In CREATE TABLE ... AS SELECT the column
    // DEPTNO keeps NUMBER(2), while FIRST_NAME is computed and gets length 5 from its longest
    // values, JONES and ALLEN.
    const StatementCase cases[] = {
        // Several rows in one INSERT, all or none.
        {"INSERT INTO DEPT (DEPTNO, DNAME, LOC) VALUES (10, 'ACCOUNTING', 'NEW YORK'), (20, 'RESEARCH', 'DALLAS'), "
         "(30, 'SALES', 'CHICAGO')",
         "done"},
        {"INSERT INTO EMP VALUES (7839, 'KING', 5000, DATE '1981-11-17', 10), (7566, 'JONES', 2975, NULL, 20), "
         "(7788, 'SCOTT', 3000, DATE '1987-04-19', 20), (7499, 'ALLEN', 1600, TO_DATE('20-02-1981', 'DD-MM-YYYY'), 30), "
         "(7900, 'JAMES', 950, DATE '1981-12-03', 30)",
         "done"},
        {"INSERT INTO DEPT VALUES (40, 'OPERATIONS', 'BOSTON'), (50, 'X')", "ORA-00947: not enough values"},
        {"INSERT INTO DEPT (DEPTNO) VALUES (40), (50, 'X')", "ORA-00913: too many values"},
        {"INSERT INTO EMP (EMPNO, SAL) VALUES (1, 1), (2, 123456)",
         "ORA-01438: value larger than specified precision allowed for this column"},
        {"INSERT INTO DEPT VALUES (40, 'OPERATIONS', 'BOSTON'), (40, 'OPERATIONS', 'BOSTON') RETURNING DEPTNO INTO :d",
         "ORA-03001: not supported by the emulated server: RETURNING of several rows"},
        {"SELECT COUNT(DEPTNO), SUM(DEPTNO) FROM DEPT", "3|60\n"},
        {"SELECT COUNT(EMPNO) FROM EMP", "5\n"},
        // WITH: its queries are tables of the statement, before any table of the same name.
        {"WITH D AS (SELECT DEPTNO, DNAME FROM DEPT WHERE DEPTNO > 10), E AS (SELECT ENAME, DEPTNO FROM EMP) "
         "SELECT E.ENAME, D.DNAME FROM E, D WHERE E.DEPTNO = D.DEPTNO ORDER BY 1",
         "ALLEN|SALES\nJAMES|SALES\nJONES|RESEARCH\nSCOTT|RESEARCH\n"},
        {"WITH T (N, NAME) AS (SELECT DEPTNO, DNAME FROM DEPT), U AS (SELECT NAME FROM T WHERE N = 20) SELECT NAME FROM U",
         "RESEARCH\n"},
        {"SELECT COUNT(ENAME) FROM (WITH X AS (SELECT ENAME FROM EMP WHERE SAL > 2000) SELECT ENAME FROM X)", "3\n"},
        {"WITH EMP AS (SELECT 'X' AS ENAME FROM DUAL) SELECT ENAME FROM EMP", "X\n"},
        {"WITH X AS (SELECT 1 AS A FROM DUAL)", "ORA-00928: missing SELECT keyword"},
        {"INSERT INTO DEPT (DEPTNO, DNAME) WITH N AS (SELECT 40 AS D FROM DUAL) SELECT D, 'OPERATIONS' FROM N", "done"},
        {"SELECT DNAME FROM DEPT WHERE DEPTNO = 40", "OPERATIONS\n"},
        // CAST, with Oracle's errors.
        {"SELECT CAST('42' AS NUMBER) + 1, CAST(7.5 AS INTEGER), CAST(3.14159 AS NUMBER(5,2)), "
         "CAST(1234 AS VARCHAR2(10)) || 'x', CAST('ab' AS CHAR(4)) || '|' FROM DUAL",
         "43|8|3.14|1234x|ab  |\n"},
        {"SELECT CAST(HIREDATE AS VARCHAR2(20)), TO_CHAR(CAST('17-JUN-03' AS DATE), 'YYYY-MM-DD') FROM EMP WHERE EMPNO = 7839",
         "17-NOV-81|2003-06-17\n"},
        {"SELECT CAST('abc' AS NUMBER) FROM DUAL", "ORA-01722: invalid number"},
        {"SELECT CAST(HIREDATE AS NUMBER) FROM EMP", "ORA-00932: inconsistent datatypes: expected NUMBER got DATE"},
        {"SELECT CAST(1 AS DATE) FROM DUAL", "ORA-00932: inconsistent datatypes: expected DATE got NUMBER"},
        {"SELECT CAST('abcdef' AS VARCHAR2(3)) FROM DUAL", "ORA-25137: Data value out of range"},
        {"SELECT CAST(12345 AS NUMBER(3)) FROM DUAL", "ORA-01438: value larger than specified precision allowed for this column"},
        {"SELECT CAST('31-FEB-2020' AS DATE) FROM DUAL", "ORA-01839: date not valid for month specified"},
        {"SELECT CAST('17-JUX-03' AS DATE) FROM DUAL", "ORA-01843: not a valid month"},
        {"SELECT CAST(ENAME AS XMLTYPE) FROM EMP", "ORA-03001: not supported by the emulated server: CAST to XMLTYPE"},
        // ROWNUM: the first rows that pass the other conditions, and the row's number.
        {"SELECT ENAME FROM (SELECT ENAME FROM EMP ORDER BY SAL DESC) WHERE ROWNUM <= 2", "KING\nSCOTT\n"},
        {"SELECT ENAME FROM (SELECT ENAME FROM EMP ORDER BY SAL DESC) WHERE ROWNUM < 3 AND ENAME <> 'KING'", "SCOTT\nJONES\n"},
        {"SELECT ENAME FROM (SELECT ENAME FROM EMP ORDER BY ENAME) WHERE 1 = ROWNUM", "ALLEN\n"},
        {"SELECT ENAME FROM EMP WHERE ROWNUM = 2", ""},
        {"SELECT ROWNUM, ENAME FROM (SELECT ENAME FROM EMP ORDER BY ENAME) WHERE ROWNUM <= 3", "1|ALLEN\n2|JAMES\n3|JONES\n"},
        {"SELECT ENAME FROM EMP WHERE ROWNUM > 1", "ORA-03001: not supported by the emulated server: ROWNUM >"},
        {"SELECT DEPTNO FROM EMP WHERE ROWNUM <= 2 ORDER BY DEPTNO",
         "ORA-03001: not supported by the emulated server: ROWNUM in a query with GROUP BY, ORDER BY, DISTINCT or a set operator"},
        {"SELECT COUNT(ENAME) FROM EMP WHERE ROWNUM <= 2",
         "ORA-03001: not supported by the emulated server: ROWNUM in a query with an aggregate"},
        {"DELETE FROM EMP WHERE ROWNUM <= 1", "ORA-03001: not supported by the emulated server: ROWNUM"},
        // The analytic functions.
        {"SELECT ENAME, ROW_NUMBER() OVER (PARTITION BY DEPTNO ORDER BY SAL DESC) AS RN FROM EMP ORDER BY DEPTNO, RN",
         "KING|1\nSCOTT|1\nJONES|2\nALLEN|1\nJAMES|2\n"},
        {"SELECT ENAME FROM (SELECT ENAME, ROW_NUMBER() OVER (ORDER BY SAL DESC) RN FROM EMP) WHERE RN = 2", "SCOTT\n"},
        {"SELECT N, RANK() OVER (ORDER BY N), DENSE_RANK() OVER (ORDER BY N) FROM (SELECT 1 AS N FROM DUAL UNION ALL "
         "SELECT 1 FROM DUAL UNION ALL SELECT 2 FROM DUAL) ORDER BY 1",
         "1|1|1\n1|1|1\n2|3|2\n"},
        {"SELECT RANK() FROM DUAL", "ORA-30484: missing OVER clause for this function"},
        // LISTAGG: the values in their order, NULL for none.
        {"SELECT DEPTNO, LISTAGG(ENAME, ', ') WITHIN GROUP (ORDER BY ENAME) FROM EMP GROUP BY DEPTNO ORDER BY DEPTNO",
         "10|KING\n20|JONES, SCOTT\n30|ALLEN, JAMES\n"},
        {"SELECT LISTAGG(ENAME, ';') WITHIN GROUP (ORDER BY SAL DESC) FROM EMP", "KING;SCOTT;JONES;ALLEN;JAMES\n"},
        {"SELECT LISTAGG(ENAME) WITHIN GROUP (ORDER BY HIREDATE DESC NULLS LAST, EMPNO) FROM EMP",
         "SCOTTJAMESKINGALLENJONES\n"},
        {"SELECT LISTAGG(ENAME, ',') WITHIN GROUP (ORDER BY ENAME) FROM EMP WHERE DEPTNO = 99", "~\n"},
        // CREATE TABLE ... AS SELECT: a column of a table keeps its type, any other takes its values'.
        {"CREATE TABLE DEPT_COPY AS SELECT * FROM DEPT WHERE DEPTNO <= 20", "done"},
        {"SELECT DEPTNO, DNAME, LOC FROM DEPT_COPY ORDER BY 1", "10|ACCOUNTING|NEW YORK\n20|RESEARCH|DALLAS\n"},
        {"CREATE TABLE EMP_SUMMARY AS SELECT DEPTNO, COUNT(EMPNO) AS N, MAX(HIREDATE) AS LAST_HIRED, "
         "UPPER(MIN(ENAME)) AS FIRST_NAME FROM EMP GROUP BY DEPTNO",
         "done"},
        {"SELECT TABLE_NAME, COLUMN_NAME, DATA_TYPE, DATA_LENGTH, DATA_PRECISION, DATA_SCALE FROM USER_TAB_COLUMNS "
         "WHERE TABLE_NAME IN ('DEPT_COPY', 'EMP_SUMMARY') ORDER BY TABLE_NAME, COLUMN_ID",
         "DEPT_COPY|DEPTNO|NUMBER|22|2|0\nDEPT_COPY|DNAME|VARCHAR2|14|~|~\nDEPT_COPY|LOC|VARCHAR2|13|~|~\n"
         "EMP_SUMMARY|DEPTNO|NUMBER|22|2|0\nEMP_SUMMARY|N|NUMBER|22|~|~\nEMP_SUMMARY|LAST_HIRED|DATE|7|~|~\n"
         "EMP_SUMMARY|FIRST_NAME|VARCHAR2|5|~|~\n"},
        {"SELECT DEPTNO, N, TO_CHAR(LAST_HIRED, 'YYYY-MM-DD'), FIRST_NAME FROM EMP_SUMMARY ORDER BY 1",
         "10|1|1981-11-17|KING\n20|2|1987-04-19|JONES\n30|2|1981-12-03|ALLEN\n"},
        {"CREATE TABLE T2 (A, B) AS SELECT DEPTNO, DNAME FROM DEPT", "done"},
        {"SELECT A, B FROM T2 WHERE A = 10", "10|ACCOUNTING\n"},
        {"CREATE TABLE T3 AS SELECT DEPTNO + 1 FROM DEPT", "ORA-00998: must name this expression with a column alias"},
        {"CREATE TABLE T3 (A) AS SELECT DEPTNO, DNAME FROM DEPT", "ORA-01730: invalid number of column names specified"},
        {"CREATE TABLE T3 AS SELECT DEPTNO, DEPTNO FROM DEPT", "ORA-00957: duplicate column name"},
        {"CREATE TABLE DEPT_COPY AS SELECT * FROM DEPT", "ORA-00955: name is already used by an existing object"},
        {"CREATE TABLE T4 AS SELECT * FROM \"ora$users\"", "ORA-00942: table or view does not exist"},
    };
    // The order matters: a case may use rows or tables made by an earlier one. Department 40, for
    // example, can be inserted through the WITH only because the three earlier attempts to add it
    // were refused and left no row behind.
    for (const StatementCase& k : cases) {
        const std::string shown = k.sql.substr(0, 120);
        EXPECT_EQ(k.answer, Answer(*c, k.sql)) << shown;
        // Only queries are repeated, since running the first INSERT again would violate the
        // primary key. The test looks at the text as written, without trimming or changing case,
        // so a query must begin with a capital SELECT or WITH to be run on both paths.
        if (StartsStr("SELECT", k.sql) || StartsStr("WITH", k.sql)) {
            EXPECT_EQ(StartsStr("ORA-", k.answer) ? k.answer : "done", SessionAnswer(*c->Session(), k.sql)) << shown;
        }
    }
}

// ROWNUM where it counts the rows that pass the whole WHERE, analytic functions and ROWNUM among
// concatenations, window frames, a text column compared with numbers, and what is refused instead
// of answered wrongly. The statements run in order; queries also through the session itself.
TEST_F(OracleStatements, ConditionsAndSelectListsAnswerAsOracleDoes) {
    auto c = Connect();
    // The column S holds numbers as text, chosen so that the two ways of comparing differ: as text
    // the order is '100', '50', '7', '9', as numbers 7, 9, 50, 100. Rows 1 and 3 agree in both A
    // and B, which gives the ranking functions a tie. R receives rows only if the refused INSERT
    // of the first case were to run.
    Exec(*c, {"CREATE TABLE T (ID NUMBER PRIMARY KEY, A NUMBER, B NUMBER, S VARCHAR2(10))",
              "INSERT INTO T VALUES (1, 1, 2, '9')", "INSERT INTO T VALUES (2, 1, 1, '100')",
              "INSERT INTO T VALUES (3, 1, 2, '50')", "INSERT INTO T VALUES (4, 2, 2, '7')",
              "INSERT INTO T VALUES (5, 3, 3, NULL)", "CREATE TABLE R (K NUMBER, ID NUMBER)"});
    // A ROWNUM below an OR limits one branch and not the whole result. In A = 1 OR B = 2 AND
    // ROWNUM <= 1 a limit of one row on the query would also cut the rows with A = 1, so the
    // statement is refused instead of being answered wrongly.
    const std::string underOr = "ORA-03001: not supported by the emulated server: ROWNUM";
    // S > 50 gives only 100, where a comparison as text would also let '7' and '9' through; S <
    // '2' compares with a text and finds '100'. The window over ORDER BY S sorts as text, so ID 2
    // ('100') is counted first and ID 5 (NULL) last. RANK by A descending within B = 2 puts ID 4
    // first and gives IDs 1 and 3 the shared rank 2. The row with 'abc' is added near the end on
    // purpose: from then on a numeric comparison over S fails with ORA-01722, while S = 'abc'
    // still works.
    const StatementCase cases[] = {
        // ROWNUM among the conditions: AND binds before OR, so these read A = 1 OR (B = 2 AND ROWNUM <= 1).
        {"INSERT INTO R SELECT 1, ID FROM T WHERE A = 1 OR B = 2 AND ROWNUM <= 1", underOr},
        {"SELECT ID FROM T WHERE A = 1 OR ROWNUM <= 1", underOr},
        {"SELECT ID FROM T WHERE B = 2 AND ROWNUM <= 1 OR A = 3", underOr},
        {"SELECT ID FROM T WHERE A = 1 OR (B = 2 AND ROWNUM <= 1)", underOr},
        {"SELECT COUNT(K) FROM R", "0\n"},
        {"SELECT ID FROM T WHERE (A = 1 OR B = 2) AND ROWNUM <= 2", "1\n2\n"},
        {"SELECT ID FROM T WHERE CASE WHEN A = 2 OR B = 3 THEN 1 END = 1 AND ROWNUM <= 1", "4\n"},
        {"SELECT ID FROM T WHERE ROWNUM < 2 AND CASE WHEN A = 1 AND B = 1 THEN 1 ELSE 0 END = 1", "2\n"},
        {"SELECT ROWNUM FROM T GROUP BY B", "ORA-00979: not a GROUP BY expression"},
        {"SELECT ROWNUM, COUNT(ID) FROM T", "ORA-00937: not a single-group group function"},
        {"SELECT B, COUNT(ID) FROM (SELECT ROWNUM AS N, B, ID FROM T) GROUP BY B ORDER BY B", "1|1\n2|3\n3|1\n"},
        // || beside an analytic function or ROWNUM.
        {"SELECT ID || ':' || ROW_NUMBER() OVER (ORDER BY ID DESC) FROM T ORDER BY ID", "1:5\n2:4\n3:3\n4:2\n5:1\n"},
        {"SELECT 'n' || ROWNUM FROM T WHERE A = 1", "n1\nn2\nn3\n"},
        {"SELECT ID || '-' || RANK() OVER (PARTITION BY B ORDER BY A DESC) || '-' || B FROM T ORDER BY ID",
         "1-2-2\n2-1-1\n3-2-2\n4-1-2\n5-1-3\n"},
        {"SELECT ROWNUM || ':' || ID FROM T WHERE ROWNUM < 3", "1:1\n2:2\n"},
        {"SELECT DENSE_RANK() OVER (ORDER BY A) || '/' || ROWNUM FROM T WHERE B = 2 ORDER BY 1", "1/1\n1/2\n2/3\n"},
        // Window frames; NULLs sort last before the frame.
        {"SELECT ID, SUM(ID) OVER (ORDER BY ID ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) FROM T ORDER BY ID",
         "1|1\n2|3\n3|6\n4|10\n5|15\n"},
        {"SELECT ID, SUM(ID) OVER (ORDER BY ID ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING) FROM T ORDER BY ID",
         "1|3\n2|6\n3|9\n4|12\n5|9\n"},
        {"SELECT ID, COUNT(*) OVER (ORDER BY S ROWS UNBOUNDED PRECEDING) FROM T ORDER BY ID", "1|4\n2|1\n3|2\n4|3\n5|5\n"},
        {"SELECT ID, MAX(A) OVER (PARTITION BY B ORDER BY ID DESC RANGE BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) "
         "FROM T ORDER BY ID",
         "1|2\n2|1\n3|2\n4|2\n5|3\n"},
        // A text column compared with a number is read as a number.
        {"SELECT S FROM T WHERE S > 50 ORDER BY ID", "100\n"},
        {"SELECT ID FROM T WHERE 50 < S", "2\n"},
        {"SELECT ID FROM T WHERE S = 9.0", "1\n"},
        {"SELECT ID FROM T WHERE T.S >= -7 AND S < +10 ORDER BY ID", "1\n4\n"},
        {"SELECT ID FROM T WHERE S IN (7, 100.0) ORDER BY ID", "2\n4\n"},
        {"SELECT ID FROM T WHERE S NOT IN (9, 100) ORDER BY ID", "3\n4\n"},
        {"SELECT ID FROM T WHERE S BETWEEN 8 AND 60 ORDER BY ID", "1\n3\n"},
        {"SELECT ID FROM T WHERE S NOT BETWEEN 8 AND 60 ORDER BY ID", "2\n4\n"},
        {"SELECT ID FROM T WHERE S <= A * 10 ORDER BY ID", "1\n4\n"},
        {"SELECT ID FROM T WHERE S = '9' OR S < '2' ORDER BY ID", "1\n2\n"},
        {"UPDATE T SET B = 9 WHERE S > 60", "done"},
        {"SELECT ID FROM T WHERE B = 9", "2\n"},
        {"INSERT INTO T VALUES (6, 1, 1, 'abc')", "done"},
        {"SELECT ID FROM T WHERE S > 50", "ORA-01722: invalid number"},
        {"DELETE FROM T WHERE S IN (1, 2)", "ORA-01722: invalid number"},
        {"SELECT ID FROM T WHERE S = 'abc'", "6\n"},
        // A recursive WITH is not run.
        {"WITH N (X) AS (SELECT 1 FROM DUAL UNION ALL SELECT X + 1 FROM N WHERE X < 3) SELECT X FROM N",
         "ORA-03001: not supported by the emulated server: recursive WITH"},
    };
    // Each case sees what the ones before it changed. B of row 2 becomes 9 by the UPDATE with S >
    // 60, and the query after it checks that this row alone was hit.
    for (const StatementCase& k : cases) {
        const std::string shown = k.sql.substr(0, 120);
        EXPECT_EQ(k.answer, Answer(*c, k.sql)) << shown;
        // The INSERT, UPDATE and DELETE cases run once, through the driver. Repeating the INSERT
        // of row 6 would fail on the primary key and hide whether the session answers as the
        // driver does.
        if (StartsStr("SELECT", k.sql) || StartsStr("WITH", k.sql)) {
            EXPECT_EQ(StartsStr("ORA-", k.answer) ? k.answer : "done", SessionAnswer(*c->Session(), k.sql)) << shown;
        }
    }
}

// Oracle's date and text functions of schema scripts, with its errors.
TEST_F(OracleStatements, DateAndTextFunctionsOfSchemaScriptsAnswerAsOracleDoes) {
    // No clock is set in this test. The one case that reads SYSDATE passes it to MONTHS_BETWEEN
    // together with NULL, so the answer is NULL on any day.
    auto c = Connect();
    // ADD_MONTHS keeps the last day of a month: 29 February 2024 less one month is 31 January, and
    // plus twelve is 28 February 2025. Its count is cut to a whole number, so 1.9 acts as 1.
    // MONTHS_BETWEEN gives 1 for two last days; otherwise the days count in parts of 31, as from 1
    // January to 16 March: 2 + 15/31 = 2.483871. 17 June 2024 is a Monday, so the next MONDAY is
    // the 24th and not the day itself. TRANSLATE drops a character that has no counterpart, which
    // removes the '-'.
    const StatementCase cases[] = {
        {"SELECT REPLACE('banana', 'an'), REPLACE('abc', 'b', NULL), REPLACE('abc', NULL, 'x') FROM DUAL", "ba|ac|abc\n"},
        {"SELECT TRANSLATE('2KRW229', '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ', '9999999999XXXXXXXXXXXXXXXXXXXXXXXXXX'), "
         "TRANSLATE('a-b-c', 'a-', 'A'), TRANSLATE('abc', 'x', NULL) FROM DUAL",
         "9XXX999|Abc|~\n"},
        {"SELECT TO_CLOB('text') || '!', TO_CLOB(12.5) FROM DUAL", "text!|12.5\n"},
        {"SELECT LENGTH(RAWTOHEX(SYS_GUID())) FROM DUAL", "32\n"},
        {"SELECT ADD_MONTHS(DATE '2024-01-31', 1), ADD_MONTHS(DATE '2024-02-29', 12), ADD_MONTHS(DATE '2024-02-29', -1), "
         "ADD_MONTHS(DATE '2024-01-15', 1.9) FROM DUAL",
         "2024-02-29 00:00:00|2025-02-28 00:00:00|2024-01-31 00:00:00|2024-02-15 00:00:00\n"},
        {"SELECT TO_CHAR(ADD_MONTHS(DATE '2024-03-10', -14), 'YYYY-MM-DD'), TO_CHAR(ADD_MONTHS(DATE '2024-03-10', 2)) FROM DUAL",
         "2023-01-10|10-MAY-24\n"},
        {"SELECT MONTHS_BETWEEN(DATE '2024-03-31', DATE '2024-02-29'), MONTHS_BETWEEN(DATE '2024-01-15', DATE '2024-03-15'), "
         "ROUND(MONTHS_BETWEEN(DATE '2024-03-16', DATE '2024-01-01'), 6) FROM DUAL",
         "1|-2|2.483871\n"},
        {"SELECT LAST_DAY(DATE '2024-02-10'), LAST_DAY(TO_DATE('2023-02-10 13:45:00', 'YYYY-MM-DD HH24:MI:SS')) FROM DUAL",
         "2024-02-29 00:00:00|2023-02-28 13:45:00\n"},
        {"SELECT NEXT_DAY(DATE '2024-06-17', 'MONDAY'), NEXT_DAY(DATE '2024-06-17', 'fri') FROM DUAL",
         "2024-06-24 00:00:00|2024-06-21 00:00:00\n"},
        {"SELECT ADD_MONTHS(NULL, 1), LAST_DAY(NULL), MONTHS_BETWEEN(SYSDATE, NULL), NEXT_DAY(NULL, 'MON') FROM DUAL",
         "~|~|~|~\n"},
        {"SELECT NEXT_DAY(DATE '2024-06-17', 'FUNDAY') FROM DUAL", "ORA-01846: not a valid day of the week"},
        {"SELECT ADD_MONTHS('31-FEB-2020', 1) FROM DUAL", "ORA-01839: date not valid for month specified"},
        {"SELECT LAST_DAY('17-JUX-03') FROM DUAL", "ORA-01843: not a valid month"},
        {"SELECT ADD_MONTHS(DATE '2024-01-31', 'x') FROM DUAL", "ORA-01722: invalid number"},
        {"SELECT LAST_DAY(5) FROM DUAL", "ORA-00932: inconsistent datatypes: expected DATE got NUMBER"},
        {"SELECT ADD_MONTHS(DATE '9999-12-01', 1) FROM DUAL",
         "ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
        {"SELECT ADD_MONTHS(DATE '2024-01-31', 1) + 1 FROM DUAL", "2024-03-01 00:00:00\n"},
        // SYS_GUID as the default of a RAW(16) key.
        {"CREATE TABLE G (ID RAW(16) DEFAULT SYS_GUID() PRIMARY KEY, N NUMBER)", "done"},
        {"INSERT INTO G (N) VALUES (1), (2)", "done"},
        {"SELECT COUNT(DISTINCT ID), MIN(LENGTH(RAWTOHEX(ID))) FROM G", "2|32\n"},
    };
    // The last three cases belong together. Two rows are added by one INSERT, and the count of two
    // distinct keys shows that the default SYS_GUID() is computed anew for each row; 16 bytes give
    // 32 hexadecimal digits.
    for (const StatementCase& k : cases) {
        const std::string shown = k.sql.substr(0, 120);
        EXPECT_EQ(k.answer, Answer(*c, k.sql)) << shown;
        // The statements on table G run only once, as the table can be created only once and a
        // repeated INSERT would change the count that the last query expects.
        if (StartsStr("SELECT", k.sql) || StartsStr("WITH", k.sql)) {
            EXPECT_EQ(StartsStr("ORA-", k.answer) ? k.answer : "done", SessionAnswer(*c->Session(), k.sql)) << shown;
        }
    }
}

// + and - over dates as Oracle computes them, whatever gives the date (a column, a literal, a
// function, a parenthesis, a subquery, a CASE): a date plus or minus days is a date, a date minus a
// date the days between them; what Oracle refuses fails with its error, and the difference of
// TIMESTAMPs (an INTERVAL, which the server does not have) with ORA-03001. The statements run in
// order; queries also through the session itself.
TEST_F(OracleStatements, DateArithmeticAnswersAsOracleDoes) {
    // SYSDATE stands still at 13:05:09 on a leap day, so the sums with it can be written down. One
    // day more is 1 March, and 1/24 of a day less is 12:05:09 on the same day.
    OraSettings().Clock = [] { return EncodeDateTime(2024, 2, 29, 13, 5, 9, 0); };
    auto c = Connect();
    // Row 2 has NULL in all columns but its key, to show that NULL passes through the date sums.
    // The fraction .75 in TS is there to be lost when days are added. Table A holds 1 and 3, so
    // that the outer join finds one partner in E and misses the other.
    Exec(*c, {"CREATE TABLE E (ID NUMBER PRIMARY KEY, HIRED DATE, TS TIMESTAMP, R DATE, N NUMBER)",
              "INSERT INTO E VALUES (1, DATE '2003-06-17', TIMESTAMP '2003-06-17 10:00:00.75', NULL, 5)",
              "INSERT INTO E (ID) VALUES (2)", "CREATE TABLE A (ID NUMBER)", "INSERT INTO A VALUES (1), (3)"});
    // Shared by the four cases in which at least one side of the minus is a TIMESTAMP and the
    // other a date of either kind. The plus and minus of a TIMESTAMP and a number are not affected
    // and answer with a DATE.
    const std::string interval = "ORA-03001: not supported by the emulated server: the difference of TIMESTAMP values (an INTERVAL)";
    // Days carry their fraction: + 1.5 from midnight of 1 January ends at noon on the 2nd. HIRED -
    // DATE '2003-06-01' is 16, and this value stored in N is what later makes -N + 1 give -15. As
    // || binds like + and from left to right, 1 + 2 || 'x' is 3x, but 'a' || 1 + 2 tries to add 2
    // to the text 'a1' and fails. The constraint F - S >= 1 accepts 2 days and refuses the half
    // day to noon. DUE is 29 February plus 30 days, 30 March.
    const StatementCase cases[] = {
        {"SELECT SYSDATE + 1, SYSDATE - 1, 1 + SYSDATE, SYSDATE - 1/24 FROM DUAL",
         "2024-03-01 13:05:09|2024-02-28 13:05:09|2024-03-01 13:05:09|2024-02-29 12:05:09\n"},
        {"SELECT DATE '2024-02-28' + 1, DATE '2024-03-01' - 1, DATE '2024-01-01' + 1.5, DATE '2024-01-01' - 0.25 FROM DUAL",
         "2024-02-29 00:00:00|2024-02-29 00:00:00|2024-01-02 12:00:00|2023-12-31 18:00:00\n"},
        {"SELECT DATE '2024-03-01' - DATE '2024-02-01', TO_DATE('2024-01-01 18:00', 'YYYY-MM-DD HH24:MI') - DATE '2024-01-01' "
         "FROM DUAL",
         "29|0.75\n"},
        {"SELECT ID, NVL(HIRED, SYSDATE) + 1, HIRED - 1, E.HIRED + N FROM E ORDER BY ID",
         "1|2003-06-18 00:00:00|2003-06-16 00:00:00|2003-06-22 00:00:00\n2|2024-03-01 13:05:09|~|~\n"},
        {"SELECT (SELECT MAX(HIRED) FROM E) - 1 FROM DUAL", "2003-06-16 00:00:00\n"},
        {"SELECT X.D + 7 FROM (SELECT HIRED AS D FROM E) X WHERE X.D IS NOT NULL", "2003-06-24 00:00:00\n"},
        {"SELECT CASE WHEN ID = 1 THEN HIRED END + 1, ADD_MONTHS(HIRED, 1) - HIRED, (HIRED + 1) - (HIRED - 1) FROM E "
         "WHERE ID = 1",
         "2003-06-18 00:00:00|30|2\n"},
        {"UPDATE E SET R = (SELECT MAX(HIRED) FROM E) - 1", "done"},
        {"UPDATE E SET N = HIRED - DATE '2003-06-01' WHERE ID = 1", "done"},
        {"UPDATE E SET N = (SELECT MAX(HIRED) FROM E) - 1", "ORA-00932: inconsistent datatypes: expected NUMBER got DATE"},
        {"SELECT ID, TO_CHAR(R, 'YYYY-MM-DD'), N FROM E ORDER BY ID", "1|2003-06-16|16\n2|2003-06-16|~\n"},
        {"SELECT A.ID, E.HIRED + 1 FROM A, E WHERE A.ID = E.ID(+) ORDER BY A.ID", "1|2003-06-18 00:00:00\n3|~\n"},
        // A TIMESTAMP plus or minus days is a DATE, its fraction of a second lost.
        {"SELECT TS + 1, TS - 0.5, 1 + TS FROM E WHERE ID = 1", "2003-06-18 10:00:00|2003-06-16 22:00:00|2003-06-18 10:00:00\n"},
        {"SELECT TS - HIRED FROM E", interval},
        {"SELECT SYSTIMESTAMP - SYSDATE FROM DUAL", interval},
        {"SELECT MAX(TS) - MAX(HIRED) FROM E", interval},
        {"SELECT HIRED - 1 - TS FROM E", interval},
        // What Oracle refuses.
        {"SELECT SYSDATE + SYSDATE FROM DUAL", "ORA-00975: date + date not allowed"},
        {"SELECT 1 - SYSDATE FROM DUAL", "ORA-00932: inconsistent datatypes: expected NUMBER got DATE"},
        {"SELECT 1 - CURRENT_TIMESTAMP FROM DUAL", "ORA-00932: inconsistent datatypes: expected NUMBER got TIMESTAMP"},
        {"SELECT -HIRED FROM E WHERE ID = 1", "ORA-00932: inconsistent datatypes: expected NUMBER got DATE"},
        {"SELECT - -HIRED FROM E WHERE ID = 1", "ORA-00932: inconsistent datatypes: expected NUMBER got DATE"},
        {"SELECT 'abc' + 1 FROM DUAL", "ORA-01722: invalid number"},
        {"SELECT 'a' || 1 + 2 FROM DUAL", "ORA-01722: invalid number"},
        {"SELECT DATE '9999-12-31' + 1 FROM DUAL", "ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
        {"SELECT SYSDATE + FROM DUAL", "ORA-00936: missing expression"},
        // Numbers as before; || binds as tightly as + and -, left to right.
        {"SELECT 1 + 2 - 3, '5' + 1, 2.5 - 1, -N + 1, 7 - -2, - -N, 1 + 2 || 'x', NULL + 1 FROM E WHERE ID = 1",
         "0|6|1.5|-15|9|16|3x|~\n"},
        {"SELECT 1" + Repeated(" + 1", 99) + " FROM DUAL", "100\n"},
        // In a CHECK, a DEFAULT, a view, an index and an INSERT's query.
        {"CREATE TABLE P (S DATE, F DATE, DUE DATE DEFAULT SYSDATE + 30, CONSTRAINT P_SPAN CHECK (F - S >= 1))", "done"},
        {"INSERT INTO P (S, F) VALUES (DATE '2024-01-01', DATE '2024-01-03')", "done"},
        {"INSERT INTO P (S, F) VALUES (DATE '2024-01-01', TO_DATE('2024-01-01 12:00', 'YYYY-MM-DD HH24:MI'))",
         "ORA-02290: check constraint (SCOTT.P_SPAN) violated"},
        {"SELECT F - S, DUE FROM P", "2|2024-03-30 13:05:09\n"},
        {"CREATE VIEW V AS SELECT ID, HIRED + 7 AS W FROM E", "done"},
        {"SELECT W FROM V WHERE ID = 1", "2003-06-24 00:00:00\n"},
        {"CREATE INDEX E_NEXT ON E (HIRED + 1)", "done"},
        {"INSERT INTO E (ID, HIRED) SELECT ID + 10, HIRED + 1 FROM E WHERE ID = 1", "done"},
        {"SELECT ID FROM E WHERE HIRED + 1 = DATE '2003-06-19'", "11\n"},
    };
    // Here too the cases build on each other: the refused UPDATE of N must leave the 16 that the
    // one before it stored, and the last query finds row 11 because the INSERT copied HIRED + 1,
    // 18 June, from row 1.
    for (const StatementCase& k : cases) {
        const std::string shown = k.sql.substr(0, 120);
        EXPECT_EQ(k.answer, Answer(*c, k.sql)) << shown;
        // Queries are recognised by SELECT alone, as no case of this test starts with WITH. One
        // that did would run through the driver and skip the session without a failure being
        // shown.
        if (StartsStr("SELECT", k.sql)) {
            EXPECT_EQ(StartsStr("ORA-", k.answer) ? k.answer : "done", SessionAnswer(*c->Session(), k.sql)) << shown;
        }
    }
}

// The regular expressions: Oracle's arguments (position, occurrence, match parameter 'i', 'c',
// 'n', 'm', subexpression), REGEXP_LIKE in a CHECK, and the errors of a bad pattern.
TEST_F(OracleStatements, RegularExpressionsAnswerAsOracleDoes) {
    auto c = Connect();
    // Groups are numbered by their opening parentheses, so subexpression 4 of (123)(4(56)(78)) is
    // 78. In REGEXP_INSTR the fifth argument 1 asks for the position after the match: the O of
    // Oracle is at 5, the answer 6. Of 'ic' the last letter wins, so the search minds the case and
    // counts 1. REGEXP_REPLACE with occurrence 2 changes one letter, aba; with position 2 and no
    // occurrence it changes all from there on, abb. A pattern of 512 characters is taken and one
    // of 513 refused, while back references are judged together with the text: 100 letters pass,
    // 400 do not.
    const StatementCase cases[] = {
        {"SELECT REGEXP_SUBSTR('500 Oracle Parkway, Redwood Shores, CA', ',[^,]+,'), "
         "REGEXP_SUBSTR('http://www.example.com/products', 'http://([[:alnum:]]+\\.?){3,4}/?') FROM DUAL",
         ", Redwood Shores,|http://www.example.com/\n"},
        {"SELECT REGEXP_SUBSTR('1234567890', '(123)(4(56)(78))', 1, 1, 'i', 4), REGEXP_SUBSTR('a1b22c333', '[0-9]+', 1, 3), "
         "REGEXP_SUBSTR('a1b22', '[0-9]+', 1, 3), REGEXP_SUBSTR('ABC', 'b', 1, 1, 'i'), REGEXP_SUBSTR('ABC', 'b') FROM DUAL",
         "78|333|~|B|~\n"},
        {"SELECT REGEXP_INSTR('500 Oracle Parkway, Redwood Shores, CA', '[^ ]+', 1, 6), "
         "REGEXP_INSTR('500 Oracle Parkway', 'o', 1, 1, 1, 'i'), REGEXP_INSTR('abc', 'x') FROM DUAL",
         "37|6|0\n"},
        {"SELECT REGEXP_COUNT('123123123123123', '123', 3), REGEXP_COUNT('ABC abc', 'a', 1, 'i'), "
         "REGEXP_COUNT('ABC abc', 'a', 1, 'ic'), REGEXP_COUNT(NULL, 'a') FROM DUAL",
         "4|2|1|~\n"},
        {"SELECT REGEXP_REPLACE('500   Oracle     Parkway', '( ){2,}', ' '), "
         "REGEXP_REPLACE('555.123.4567', '([[:digit:]]{3})\\.([[:digit:]]{3})\\.([[:digit:]]{4})', '(\\1) \\2-\\3') FROM DUAL",
         "500 Oracle Parkway|(555) 123-4567\n"},
        {"SELECT REGEXP_REPLACE('aaa', 'a', 'b', 1, 2), REGEXP_REPLACE('aaa', 'a', 'b', 2), REGEXP_REPLACE('abc', 'b'), "
         "REGEXP_REPLACE('abc', NULL, 'x'), REGEXP_REPLACE('abc', '.') FROM DUAL",
         "aba|abb|ac|abc|~\n"},
        {"SELECT REGEXP_COUNT('a' || CHR(10) || 'b', '^b'), REGEXP_COUNT('a' || CHR(10) || 'b', '^b', 1, 'm'), "
         "REGEXP_COUNT('a' || CHR(10) || 'b', 'a.b'), REGEXP_COUNT('a' || CHR(10) || 'b', 'a.b', 1, 'n') FROM DUAL",
         "0|1|0|1\n"},
        // The longest texts are matched without the stack growing with them.
        {"SELECT REGEXP_COUNT(RPAD('a', 4000, 'a'), '(((a|b)|(c|d))|((e|f)|(g|h)))*x'), "
         "LENGTH(REGEXP_SUBSTR(RPAD('a', 4000, 'b'), 'a(b|c)*$')) FROM DUAL",
         "0|4000\n"},
        {"CREATE TABLE R (S VARCHAR2(20) CONSTRAINT R_CODE CHECK (REGEXP_LIKE(S, '^[A-Z]{2}[0-9]+$')))", "done"},
        {"INSERT INTO R VALUES ('AB12')", "done"},
        {"INSERT INTO R VALUES ('ab12')", "ORA-02290: check constraint (SCOTT.R_CODE) violated"},
        {"SELECT S FROM R WHERE REGEXP_LIKE(S, '^ab', 'i') AND NOT REGEXP_LIKE(S, 'x')", "AB12\n"},
        // A bad pattern or argument.
        {"SELECT REGEXP_SUBSTR('abc', '(a') FROM DUAL", "ORA-12725: unmatched parentheses in regular expression"},
        {"SELECT REGEXP_LIKE('abc', '[a') FROM DUAL", "ORA-12726: unmatched bracket in regular expression"},
        {"SELECT REGEXP_REPLACE('abc', '(a)\\2', 'x') FROM DUAL", "ORA-12727: invalid back reference in regular expression"},
        {"SELECT REGEXP_COUNT('abc', '[z-a]') FROM DUAL", "ORA-12728: invalid range in regular expression"},
        {"SELECT REGEXP_INSTR('abc', '[[:foo:]]') FROM DUAL", "ORA-12729: invalid character class in regular expression"},
        {"SELECT REGEXP_SUBSTR('abc', 'a', 1, 1, 'q') FROM DUAL", "ORA-01760: illegal argument for function"},
        {"SELECT REGEXP_SUBSTR('abc', 'a', 0) FROM DUAL", "ORA-01428: argument '0' is out of range"},
        {"SELECT REGEXP_COUNT('abc', 'a', 'x') FROM DUAL", "ORA-01722: invalid number"},
        // What a pattern may cost is bounded: a longer pattern than Oracle takes, one that compiles
        // beyond the bound and one whose back references would take too long on the text are
        // refused at once; the patterns of schema scripts are taken.
        {"SELECT 1 FROM DUAL WHERE REGEXP_LIKE('a', 'a++++++++++++++++++++')", "ORA-12733: regular expression too long"},
        {"SELECT REGEXP_COUNT('a', '((a{1000}){1000}){1000}') FROM DUAL", "ORA-12733: regular expression too long"},
        {"SELECT REGEXP_SUBSTR('abc', '.{0,4000}') FROM DUAL", "ORA-12733: regular expression too long"},
        {"SELECT REGEXP_INSTR('abc', '(a|b|c|d|e|f){0,500}x') FROM DUAL", "ORA-12733: regular expression too long"},
        {"SELECT REGEXP_INSTR('a', '" + Repeated("a", 513) + "') FROM DUAL", "ORA-12733: regular expression too long"},
        {"SELECT REGEXP_INSTR(RPAD('a', 400, 'a'), '(a|aa)*\\1b') FROM DUAL", "ORA-12733: regular expression too long"},
        {"SELECT REGEXP_REPLACE(RPAD('a', 150, 'a'), '(a|aa)*\\1b|a', 'x') FROM DUAL", "ORA-12733: regular expression too long"},
        {"SELECT REGEXP_COUNT(RPAD('a', 64, 'a'), '(a*)(a*)\\1\\2x') FROM DUAL", "ORA-12733: regular expression too long"},
        {"SELECT REGEXP_INSTR(RPAD('a', 100, 'a'), '(a|aa)*\\1b'), REGEXP_INSTR('a', '" + Repeated("a", 512) + "'), "
         "REGEXP_INSTR(RPAD('x', 3999, 'x') || 'y', 'x{3999}y') FROM DUAL",
         "0|0|1\n"},
        {"SELECT REGEXP_REPLACE('the the cat sat sat', '([a-z]+) \\1', '\\1'), REGEXP_COUNT(RPAD('a', 4000, 'a'), '(a)\\1') "
         "FROM DUAL",
         "the cat sat|2000\n"},
        {"SELECT COUNT(*) FROM DUAL WHERE REGEXP_LIKE('Jane.Doe+x@mail.example.com', "
         "'^[A-Za-z0-9._%+-]{1,64}@[A-Za-z0-9.-]{1,255}\\.[A-Za-z]{2,63}$') AND REGEXP_LIKE(RPAD('x', 255, 'x'), '^.{1,255}$') "
         "AND NOT REGEXP_LIKE(RPAD('x', 256, 'x'), '^.{1,255}$') AND REGEXP_LIKE('555-123-4567', '^\\d{3}-\\d{3}-\\d{4}$')",
         "1\n"},
        {"CREATE TABLE R2 (S VARCHAR2(20) CHECK (REGEXP_LIKE(S, '(a+)+++++++++++++++++++')))", "done"},
        {"INSERT INTO R2 VALUES ('a')", "ORA-12733: regular expression too long"},
    };
    // The pattern in the CHECK of R2 is not compiled when the table is created, which is why that
    // case answers "done" and the INSERT after it brings the error. The two have to stay in this
    // order.
    for (const StatementCase& k : cases) {
        const std::string shown = k.sql.substr(0, 120);
        EXPECT_EQ(k.answer, Answer(*c, k.sql)) << shown;
        // The CREATE TABLE and INSERT cases are left to the driver. The queries run on both paths,
        // which also checks that the refusal of a costly pattern does not depend on how the
        // statement came in.
        if (StartsStr("SELECT", k.sql) || StartsStr("WITH", k.sql)) {
            EXPECT_EQ(StartsStr("ORA-", k.answer) ? k.answer : "done", SessionAnswer(*c->Session(), k.sql)) << shown;
        }
    }
}

// A text function builds no text longer than a VARCHAR2 (4,000 characters): padding stops there,
// a longer concatenation or REPLACE fails, before anything that long is made. A CLOB's text is
// longer, and what a function makes of it is a CLOB. The statements run in order.
TEST_F(OracleStatements, TextFunctionsBuildNoTextLongerThanTheServerKeeps) {
    auto c = Connect();
    // The document is 5000 characters long, 2500 times "ab", and so already above the 4000 that a
    // VARCHAR2 text may reach. The lengths expected further down are computed from these two
    // numbers.
    Exec(*c, {"CREATE TABLE D (DOC CLOB)", "INSERT INTO D VALUES ('" + Repeated("ab", 2500) + "')"});
    // The message is shared by || , CONCAT and REPLACE. RPAD and LPAD do not use it: asked for
    // 100000 characters they stop at 4000 and succeed.
    const std::string tooLong = "ORA-01489: result of string concatenation is too long";
    // The limit itself is allowed: 3999 characters and one more give 4000, and 4000 joined with
    // NULL stay 4000, but 4000 and 'y' fail. For the CLOB, doubling each 'a' gives 5000 + 2500 =
    // 7500, and the UPDATE gives 5000 + 4000 = 9000, where characters 4999 to 5001 are 'ab' and
    // the first 'c'. When adding texts with bytes like \xFC, note that a C++ hex escape swallows
    // following hex digits, so a letter from a to f directly after one needs the literal to be
    // split.
    const StatementCase cases[] = {
        {"SELECT LENGTH(RPAD('x', 100000)), LENGTH(LPAD('x', 100000, 'ab')), SUBSTR(LPAD('x', 100000, 'ab'), 1, 4), "
         "LENGTH(RPAD('x', 4000.9)) FROM DUAL",
         "4000|4000|abab|4000\n"},
        {"SELECT LPAD('abc', 7, 'xy'), RPAD('abc', 2), RPAD('abc', 0), LPAD('abc', 5, NULL), RPAD(NULL, 3) FROM DUAL",
         "xyxyabc|ab|~|~|~\n"},
        // Lengths are counted in characters, whatever their bytes in the engine.
        {"SELECT RPAD('Z\xFCrich', 8, '*'), LPAD('\xFC\xFC\xFC', 2), LPAD('x', 4, '\xE9\x80'), LENGTH(RPAD('\xE9', 5000, '\xE9')) "
         "FROM DUAL",
         "Z\xFCrich**|\xFC\xFC|\xE9\x80\xE9x|4000\n"},
        {"SELECT LENGTH(RPAD('x', 3999) || 'y'), LENGTH(CONCAT(RPAD('x', 3999), 'y')), LENGTH(RPAD('x', 4000) || NULL) FROM DUAL",
         "4000|4000|4000\n"},
        {"SELECT RPAD('x', 4000) || 'y' FROM DUAL", tooLong},
        {"SELECT CONCAT(RPAD('x', 4000), 'y') FROM DUAL", tooLong},
        {"SELECT RPAD('\xE9', 4000, '\xE9') || '\xE9' FROM DUAL", tooLong},
        {"SELECT CASE WHEN 1 = 1 THEN RPAD('x', 4000) END || 'y' FROM DUAL", tooLong},
        {"SELECT 'y' || CASE WHEN 1 = 1 THEN RPAD('x', 4000) END FROM DUAL", tooLong},
        {"SELECT 'a' || CASE WHEN 1 = 0 THEN 'b' END || CASE WHEN 1 = 1 THEN CASE 2 WHEN 2 THEN 'c' END END || 'd', "
         "CASE WHEN 'x' || NULL = 'x' THEN 'e' END || 'f' FROM DUAL",
         "acd|ef\n"},
        {"SELECT REPLACE('banana', 'an', 'AN'), REPLACE('banana', 'a', NULL), REPLACE('banana', NULL, 'x'), "
         "LENGTH(REPLACE(RPAD('x', 4000, 'x'), 'x', '\xFC')), REPLACE('aa', 'a', NULL) FROM DUAL",
         "bANANa|bnn|banana|4000|~\n"},
        {"SELECT REPLACE(RPAD('x', 4000, 'x'), 'x', 'xx') FROM DUAL", tooLong},
        {"SELECT REPLACE(REPLACE(REPLACE(RPAD('x', 4000, 'x'), 'x', RPAD('y', 4000, 'y')), 'y', RPAD('z', 4000, 'z')), 'z', 'w') "
         "FROM DUAL",
         tooLong},
        // A CLOB's text.
        {"SELECT LENGTH(DOC || '!'), LENGTH(CONCAT('!', DOC)), LENGTH(REPLACE(DOC, 'a', 'aa')), LENGTH(RPAD(DOC, 6000, '-')), "
         "LENGTH(LPAD(DOC, 4500)), LENGTH(RPAD(DOC, 2 * 4000)) FROM D",
         "5001|5001|7500|6000|4500|8000\n"},
        {"UPDATE D SET DOC = DOC || RPAD('c', 4000)", "done"},
        {"SELECT LENGTH(DOC), SUBSTR(DOC, 4999, 3) FROM D", "9000|abc\n"},
    };
    // The cases print their whole text on a mismatch, as none of them is long: the long values are
    // built by RPAD and REPLACE inside the statement and not written out in the source.
    for (const StatementCase& k : cases) {
        EXPECT_EQ(k.answer, Answer(*c, k.sql)) << k.sql;
        // Only failures are compared on the session's path. The UPDATE that lengthens the document
        // must not run twice, or the 9000 expected by the last query would no longer hold.
        if (StartsStr("ORA-", k.answer)) {
            EXPECT_EQ(k.answer, SessionAnswer(*c->Session(), k.sql)) << k.sql;
        }
    }
}

// A session reads and writes dates by its NLS_DATE_FORMAT and NLS_TIMESTAMP_FORMAT, Oracle's until
// ALTER SESSION changes them; the stored form, in which SQL files write dates, is read whatever
// they are. The statements run in order, each on what the ones before left.
TEST_F(OracleStatements, DatesFollowTheSessionsFormats) {
    // The two-digit years of the default format are read by this date, so '17-JUN-03' is 2003
    // whenever the test is run.
    OraSettings().Clock = [] { return EncodeDateTime(2026, 12, 17, 10, 0, 0, 0); };
    auto c = Connect();
    // TIMESTAMP(3) keeps three digits of the second. The value written with .1234 is therefore
    // stored with .123, and Oracle's default format, which shows six digits, prints it as .123000.
    Exec(*c, {"CREATE TABLE T (ID NUMBER, D DATE, TS TIMESTAMP(3))"});
    // Row 4 is written in the stored form while the session's format is DD.MM.YYYY HH24:MI, and is
    // read all the same; row 5, in Oracle's default form, is now refused, so it does not appear in
    // the query after it. The second ALTER SESSION changes the date format and leaves the one for
    // timestamps. The third is refused for its element Q, and the query that follows still answers
    // in the format set before, so a refused change must leave the old format in place.
    const StatementCase cases[] = {
        {"SELECT TO_CHAR(DATE '2003-06-17'), TO_CHAR(TIMESTAMP '2003-06-17 22:11:12.25'), TO_CHAR('2003-06-17') FROM DUAL",
         "17-JUN-03|17-JUN-03 10.11.12.250000 PM|2003-06-17\n"},
        {"INSERT INTO T VALUES (1, '17-JUN-03', '17-JUN-03 10.11.12.25 PM')", "done"},
        {"INSERT INTO T VALUES (2, '2024-02-29 13:05:09', '2024-02-29 13:05:09.1234')", "done"},
        {"SELECT ID, TO_CHAR(D), TO_CHAR(TS), TO_CHAR(T.D, 'YYYY-MM-DD') FROM T ORDER BY ID",
         "1|17-JUN-03|17-JUN-03 10.11.12.250000 PM|2003-06-17\n2|29-FEB-24|29-FEB-24 01.05.09.123000 PM|2024-02-29\n"},
        {"ALTER SESSION SET NLS_DATE_FORMAT = 'DD.MM.YYYY HH24:MI' NLS_TIMESTAMP_FORMAT = 'YYYY-MM-DD\"T\"HH24:MI:SS.FF3'", "done"},
        {"SELECT TO_DATE('17.06.2003 10:30'), TO_CHAR(D), TO_CHAR(TS) FROM T WHERE ID = 1",
         "2003-06-17 10:30:00|17.06.2003 00:00|2003-06-17T22:11:12.250\n"},
        {"INSERT INTO T VALUES (3, '18.06.2003 11:45', '2003-06-18T11:45:00.5')", "done"},
        {"INSERT INTO T VALUES (4, '2024-02-29 13:05:09', '2024-02-29 13:05:09')", "done"},
        {"INSERT INTO T VALUES (5, '17-JUN-03', NULL)", "ORA-01858: a non-numeric character was found where a numeric was expected"},
        {"SELECT ID, D, TS FROM T WHERE ID > 2 ORDER BY ID", "3|2003-06-18 11:45:00|2003-06-18 11:45:00.500\n4|2024-02-29 13:05:09|2024-02-29 13:05:09\n"},
        {"ALTER SESSION SET NLS_DATE_FORMAT = 'fmDay, Month DD, YYYY'", "done"},
        {"SELECT TO_CHAR(D) FROM T WHERE ID = 1", "Tuesday, June 17, 2003\n"},
        {"ALTER SESSION SET NLS_DATE_FORMAT = 'DD-MON-YYYY Q'", "ORA-03001: not supported by the emulated server: date format element Q"},
        {"SELECT TO_CHAR(D) FROM T WHERE ID = 1", "Tuesday, June 17, 2003\n"},
    };
    // Each case runs once and through the driver. Repeating the INSERTs in the session would
    // double the rows that the queries list.
    for (const StatementCase& k : cases)
        EXPECT_EQ(k.answer, Answer(*c, k.sql)) << k.sql;
    // Another session has Oracle's formats.
    auto other = Connect();
    // This connection is opened after all the changes of format and still reads the stored date as
    // 17-JUN-03: the formats belong to a session, while the column holds the same value for
    // everyone.
    EXPECT_EQ("17-JUN-03\n", Rows(*other, "SELECT TO_CHAR(D) FROM T WHERE ID = 1"));
}

// A sequence never hands a value out twice: a failed statement, a rollback or an undone block
// keep what they drew. An identity column is moved past its values with START WITH LIMIT VALUE,
// and a DEFAULT ON NULL replaces a NULL written into its column. The statements run in order.
TEST_F(OracleStatements, SequencesAndIdentityColumnsAsOracleKeepsThem) {
    auto c = Connect();
    // Opened before anything is drawn, so that the part after the cases can show what a session
    // that did not take part sees of the sequence and the identity.
    auto other = Connect();
    // The keys 1 and 2 are written by hand, which does not move the identity column: its first
    // values, 1 and 2 as well, are still to come and will collide with them.
    Exec(*c, {"CREATE TABLE T (ID NUMBER GENERATED BY DEFAULT AS IDENTITY CONSTRAINT T_PK PRIMARY KEY, "
              "NAME VARCHAR2(10) NOT NULL)",
              "INSERT INTO T (ID, NAME) VALUES (1, 'a')", "INSERT INTO T (ID, NAME) VALUES (2, 'b')", "CREATE SEQUENCE S"});
    const char* const duplicate = "ORA-00001: unique constraint (SCOTT.T_PK) violated";
    // The identity's values can be followed through the first block of cases: 1 and 2 fail as
    // duplicates, 3 is c, 4 is lost with the NULL name, 5 is d, 6 is lost with the undone block, 7
    // is g. After the key 100 START WITH LIMIT VALUE goes on at 101; later 500 and 510 follow the
    // new start and step. A column with DEFAULT ON NULL does not accept NULL from an UPDATE, and a
    // later plain DEFAULT 5 takes away the replacement but leaves the column NOT NULL, so the last
    // INSERT fails.
    const StatementCase cases[] = {
        // The keys written before take the identity's first values: each failure uses one up.
        {"INSERT INTO T (NAME) VALUES ('c')", duplicate},
        {"INSERT INTO T (NAME) VALUES ('c')", duplicate},
        {"INSERT INTO T (NAME) VALUES ('c')", "done"},
        {"INSERT INTO T (NAME) VALUES (NULL)", "ORA-01400: cannot insert NULL into (\"SCOTT\".\"T\".\"NAME\")"},
        {"INSERT INTO T (NAME) VALUES ('d')", "done"},
        {"BEGIN INSERT INTO T (NAME) VALUES ('e'); INSERT INTO T (ID, NAME) VALUES (1, 'f'); END;", duplicate},
        {"INSERT INTO T (NAME) VALUES ('g')", "done"},
        {"SELECT ID, NAME FROM T WHERE ID > 2 ORDER BY ID", "3|c\n5|d\n7|g\n"},
        {"SELECT S.NEXTVAL FROM DUAL", "1\n"},
        // START WITH LIMIT VALUE: past the largest key.
        {"INSERT INTO T (ID, NAME) VALUES (100, 'x')", "done"},
        {"ALTER TABLE T MODIFY ID GENERATED BY DEFAULT ON NULL AS IDENTITY (START WITH LIMIT VALUE)", "done"},
        {"INSERT INTO T (ID, NAME) VALUES (NULL, 'y')", "done"},
        {"INSERT INTO T (NAME) VALUES ('z')", "done"},
        {"SELECT ID, NAME FROM T WHERE ID > 99 ORDER BY ID", "100|x\n101|y\n102|z\n"},
        {"SELECT GENERATION_TYPE, SUBSTR(IDENTITY_OPTIONS, 1, 16) FROM ALL_TAB_IDENTITY_COLS WHERE TABLE_NAME = 'T'",
         "BY DEFAULT|START WITH: 101,\n"},
        {"ALTER TABLE T MODIFY ID GENERATED ALWAYS AS IDENTITY (INCREMENT BY 10 START WITH 500)", "done"},
        {"INSERT INTO T (NAME) VALUES ('w')", "done"},
        {"INSERT INTO T (NAME) VALUES ('v')", "done"},
        {"SELECT ID FROM T WHERE NAME IN ('v', 'w') ORDER BY ID", "500\n510\n"},
        {"INSERT INTO T (ID, NAME) VALUES (1000, 'u')", "ORA-32795: cannot insert into a generated always identity column"},
        {"ALTER TABLE T MODIFY NAME GENERATED ALWAYS AS IDENTITY", "ORA-30673: column to be modified is not an identity column"},
        // DEFAULT ON NULL on ordinary columns.
        {"CREATE TABLE D (ID NUMBER, STATUS VARCHAR2(10) DEFAULT ON NULL 'new', N NUMBER DEFAULT ON NULL 7)", "done"},
        {"INSERT INTO D (ID, STATUS, N) VALUES (1, NULL, NULL)", "done"},
        {"INSERT INTO D (ID) VALUES (2)", "done"},
        {"INSERT INTO D (ID, STATUS, N) VALUES (3, 'old', 1)", "done"},
        {"INSERT INTO D (ID, STATUS, N) SELECT 4, NULL, NULL FROM DUAL", "done"},
        {"SELECT ID, STATUS, N FROM D ORDER BY ID", "1|new|7\n2|new|7\n3|old|1\n4|new|7\n"},
        {"UPDATE D SET STATUS = NULL WHERE ID = 3", "ORA-01407: cannot update (\"SCOTT\".\"D\".\"STATUS\") to NULL"},
        {"ALTER TABLE D MODIFY ID DEFAULT ON NULL 0", "done"},
        {"INSERT INTO D (ID) VALUES (NULL)", "done"},
        {"SELECT COLUMN_NAME, NULLABLE, DEFAULT_ON_NULL FROM ALL_TAB_COLUMNS WHERE TABLE_NAME = 'D' ORDER BY COLUMN_ID",
         "ID|N|YES\nSTATUS|N|YES\nN|N|YES\n"},
        {"ALTER TABLE D MODIFY ID DEFAULT 5", "done"},
        {"INSERT INTO D (ID) VALUES (NULL)", "ORA-01400: cannot insert NULL into (\"SCOTT\".\"D\".\"ID\")"},
        {"SELECT COUNT(*), MIN(ID) FROM D WHERE ID < 1", "1|0\n"},
    };
    // Nothing is run a second time here: even a failing INSERT uses up a value, so one extra
    // statement would shift all the keys that the queries below expect.
    for (const StatementCase& k : cases)
        EXPECT_EQ(k.answer, Answer(*c, k.sql)) << k.sql;

    // A rolled back transaction keeps its values drawn, for other sessions too.
    TOraSession& session = *c->Session();
    // The transaction is opened on the session that the driver's connection uses, so the query
    // through the driver two lines down runs inside it. The INSERT draws 520, the next value after
    // 510, and S gives 2, as the cases took 1.
    session.StartTransaction();
    session.Execute("INSERT INTO T (NAME) VALUES ('t')");
    EXPECT_EQ("2\n", Rows(*c, "SELECT S.NEXTVAL FROM DUAL"));
    session.Rollback();
    // The other session goes on at 3 and the first one at 4. Had the rollback taken the sequence
    // back, the 2 would be handed out again here.
    EXPECT_EQ("3\n", Rows(*other, "SELECT S.NEXTVAL FROM DUAL"));
    EXPECT_EQ("4\n", Rows(*c, "SELECT S.NEXTVAL FROM DUAL"));
    Exec(*other, {"INSERT INTO T (NAME) VALUES ('o')"});
    // The row 't' was rolled back with its key 520, and the value is not used again: the next
    // INSERT, from the other session, gets 530. The query looks above 510 and finds that row
    // alone.
    EXPECT_EQ("530|o\n", Rows(*c, "SELECT ID, NAME FROM T WHERE ID > 510"));
}

// --- what a session keeps --------------------------------------------------------------------------

TEST_F(OracleStatements, ASessionKeepsTheTranslationsOfItsLastTextsOnly) {
    auto c = Connect();
    Exec(*c, {"CREATE TABLE T (ID NUMBER, NAME VARCHAR2(20))"});
    TOraSession& session = *c->Session();
    // Three times the number a session may keep, so that the limit would be passed several times
    // over if each text were kept. The cast gives the loops below a signed bound.
    const int rows = 3 * static_cast<int>(TOraSession::kTranslationsKept);
    for (int k = 0; k < rows; ++k) {
        session.Execute("INSERT INTO T VALUES (" + std::to_string(k) + ", 'row " + std::to_string(k) + "')");
        // Checked after each statement and not only at the end, and fatal, so the first statement
        // that passes the limit ends the test with the count still at hand.
        ASSERT_LE(session.TranslationsKept(), TOraSession::kTranslationsKept);
    }
    // The last texts are kept as they are; a text used again comes to the front.
    const std::string first = "SELECT COUNT(*) FROM T";
    // Translating the same text twice in a row must return the same result, which shows that the
    // second call found the first one's work.
    const auto kept = session.Translate(first);
    EXPECT_EQ(kept, session.Translate(first));
    // The loop brings in one text fewer than the session keeps, so that together with `first` they
    // just fill the limit. As `first` is asked for after each new text, it is always among the
    // latest used and has to be the same object's result each time.
    for (int k = 0; k + 1 < static_cast<int>(TOraSession::kTranslationsKept); ++k) {
        session.Translate("SELECT " + std::to_string(k) + " FROM DUAL");
        EXPECT_EQ(kept, session.Translate(first));
    }
    // Whichever translations were dropped on the way, all the INSERTs must have taken effect.
    EXPECT_EQ(std::to_string(rows) + "\n", Rows(*c, first));
}

// An INSERT of literal values runs through the translation of its shape, its literals bound: every
// kind of literal gives the answer and stores the value that the text's own translation does (the
// driver runs that one), and texts that differ in such literals only share one translation.
TEST_F(OracleStatements, InsertsOfLiteralsShareTheTranslationOfTheirShape) {
    auto c = Connect();
    TOraSession& session = *c->Session();
    // %T stands for the table's name and is replaced before use. It is also part of the constraint
    // names, since two tables of one schema cannot share these. The columns cover the kinds a
    // literal may have to be fitted to: limited and free numbers, text with a check, padded text,
    // dates, raw bytes, a DEFAULT ON NULL and an identity that the column list below leaves out.
    const std::string table =
        "CREATE TABLE %T (ID NUMBER(10) CONSTRAINT PK_%T PRIMARY KEY, N NUMBER(6,2), X NUMBER, F BINARY_DOUBLE, "
        "V VARCHAR2(10) CONSTRAINT CK_%T CHECK (V <> 'bad'), W NVARCHAR2(5), C CHAR(3), D DATE, TS TIMESTAMP(3), "
        "R RAW(4), K VARCHAR2(5) DEFAULT ON NULL 'dflt', G NUMBER GENERATED BY DEFAULT AS IDENTITY)";
    const std::string into = "INSERT INTO %T (ID, N, X, F, V, W, C, D, TS, R, K) VALUES ";
    // No answers are listed, because the driver's run on the first table is the measure for the
    // session's run on the second. The list mixes values that fit, values that must be rounded,
    // padded or converted, and ones that fail by range, form, constraint or number of values; it
    // also has expressions such as 1/0 and 2 * 3 among the literals. Row 21 differs from row 13 in
    // its literals only, but the date format has been changed in between, so a shared translation
    // must follow the session's current format.
    const std::vector<std::string> statements = {
        into + "(1, 12.5, 0.1, 1e3, 'it''s', N'Zo\xEB', 'ab', '2024-02-29 13:05:09', '2024-02-29 13:05:09.1234', 'AB01', NULL)",
        into + "(2, -3.14159, -9223372036854775808, -.5, q'[it's]', Nq'{x}}', 'a', '17-JUN-03', "
               "'17-JUN-03 10.11.12.25 PM', NULL, 'k')",
        into + "(3, +7, 9223372036854775808, 1., '', '', NULL, DATE '2003-06-17', TIMESTAMP '2003-06-17 22:11:12.25', '00ff', '')",
        into + "(4, 0.005, 123456789012345678901234567890, 2.5E-3, 'x', 'y', 'z', NULL, NULL, NULL, NULL)",
        into + "(5, 1.5, 0.1e-5, 1.7976931348623157e308, 1, 2.50, 3, NULL, NULL, NULL, 'v')",
        "insert into %T values (6, -0, 00012, -1e-400, 'lower', 'w', 'c', '2000-01-01', '2000-01-01 00:00:00', '', NULL, 66)",
        into + "(7, 12345678901234567890123, 1, 1, 'v', 'w', 'c', NULL, NULL, NULL, NULL)",
        into + "(8, 1/0, 1, 1, 'v', 'w', 'c', NULL, NULL, NULL, NULL)",
        into + "(9, 'abc', 1, 1, 'v', 'w', 'c', NULL, NULL, NULL, NULL)",
        into + "(10, 1, 1, 1, 'this is far too long', 'w', 'c', NULL, NULL, NULL, NULL)",
        into + "(11, 1, 1, 1, 'bad', 'w', 'c', NULL, NULL, NULL, NULL)",
        into + "(1, 1, 1, 1, 'v', 'w', 'c', NULL, NULL, NULL, NULL)",
        into + "(NULL, 1, 1, 1, 'v', 'w', 'c', NULL, NULL, NULL, NULL)",
        into + "(12, 99999.999, 1, 1, 'v', 'w', 'c', TO_DATE('17.06.2003', 'DD.MM.YYYY'), NULL, NULL, NULL)",
        into + "(13, 1, 1, 1, 'v', 'w', 'c', '2020-02-30', NULL, NULL, NULL)",
        into + "(14, 1, 1, 1, 'v', 'w', 'c', 'June 17', NULL, NULL, NULL)",
        into + "(15, 1, 1, 1, 'v', 'w', 'c', NULL, NULL, '0G', NULL)",
        into + "(16.4, 1, 1, 1, 'v', 'w', 'c', NULL, NULL, NULL, NULL)",
        into + "('17', '2.5', '1e2', '-3', 'v', 'w', 'long', NULL, NULL, NULL, NULL)",
        into + "(18, 1, 2 * 3, 1, 'v', 'w', 'c', TO_DATE('2001-02-03', 'YYYY-MM-DD'), NULL, NULL, NULL)",
        into + "(-19, - 2.5, 1, 1, 'v' || 'w', 'w', 'c', NULL, NULL, NULL, NULL);",
        into + "(20, 1, 1, 1, 'v', 'w', 'c', NULL, NULL, NULL)",
        "ALTER SESSION SET NLS_DATE_FORMAT = 'DD.MM.YYYY'",
        into + "(21, 1, 1, 1, 'v', 'w', 'c', '18.06.2003', NULL, NULL, NULL)",
        into + "(22, 1, 1, 1, 'v', 'w', 'c', '2024-02-29 13:05:09', NULL, NULL, NULL)",
        into + "(23, 1, 1, 1, 'v', 'w', 'c', '17-JUN-03', NULL, NULL, NULL)",
        "INSERT INTO %T (ID) VALUES (24)",
        "INSERT INTO %T (ID, G) VALUES (25, 1)",
        "INSERT INTO %T (ID, V) SELECT 26, 'q' FROM DUAL",
    };
    auto replaced = [](std::string text, const std::string& what, const std::string& by) {
        // The search goes on behind the inserted text, so a replacement that contained the
        // searched text would not be replaced again. The searched text must not be empty: it would
        // be found at each position and the loop would not end.
        for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += by.size())
            text.replace(at, what.size(), by);
        return text;
    };
    auto on = [&](const std::string& text, const std::string& name) { return replaced(text, "%T", name); };
    // Both tables are made by the same path from the same text, so a difference found later can
    // only come from the INSERTs.
    Exec(*c, {on(table, "FRESH"), on(table, "SHAPED")});
    // The driver runs the text's own translation; the session the shape's.
    for (const std::string& st : statements) {
        // Messages name the table and its constraints, such as PK_FRESH. Turning the name back
        // into %T makes the messages of the two tables comparable; the names are written in
        // capitals and occur in none of the statements' values.
        const std::string fresh = replaced(Answer(*c, on(st, "FRESH")), "FRESH", "%T");
        std::string shaped = "done";
        try {
            // The same statement for the second table, in the same order. Both paths use one
            // session, so ALTER SESSION runs twice with the same value, which changes nothing the
            // second time. The driver's message has already been checked for its ORA prefix, and
            // this one has to equal it.
            session.Execute(on(st, "SHAPED"));
        } catch (const EDatabaseError& e) {
            shaped = e.what();
        }
        EXPECT_EQ(fresh, replaced(shaped, "SHAPED", "%T")) << st;
    }
    // The stored values, types and all.
    TSQLiteConnection db;
    // The tables are read past the session, from the database file, so that no conversion on the
    // way out hides a difference in what was stored.
    db.Open(OraSettings().DatabaseFile, false);
    auto stored = [&](const std::string& name) {
        // SQLite's quote() shows the storage type along with the value: a text comes in
        // apostrophes, a number bare, a blob as X'..' and a missing value as NULL. The number 17
        // and the text '17' would therefore not compare equal. The loop below has to read as many
        // columns as are listed here, twelve.
        TOraStmt st(db, "SELECT quote(ID), quote(N), quote(X), quote(F), quote(V), quote(W), quote(C), quote(D), "
                        "quote(TS), quote(R), quote(K), quote(G) FROM \"SCOTT." + name + "\" ORDER BY ID");
        std::string out;
        while (st.Step()) {
            for (int k = 0; k < 12; ++k)
                out += st.Text(k) + (k < 11 ? "|" : "\n");
        }
        return out;
    };
    const std::string rows = stored("FRESH");
    // The identity column G is compared as well, so both paths must have drawn the same number of
    // values, failing statements included.
    EXPECT_EQ(rows, stored("SHAPED"));
    // A check against values known in advance, since two empty or equally wrong tables would also
    // be equal. It looks for row 1: the doubled apostrophe, the national character and 'ab' padded
    // to the three characters of CHAR(3).
    EXPECT_NE(std::string::npos, rows.find("|'it''s'|'Zo\xEB'|'ab '|")) << rows;

    // Texts that differ in their literals only: one translation.
    const int before = session.ShapesTranslated();
    const size_t kept = session.TranslationsKept();
    // The keys start at 100, clear of those used above. The literals vary in kind as well as
    // value: N is a negative number or NULL, D a text or NULL, K a q-quoted text or the empty N''.
    // All these forms have to fall into one shape, and that the column list is new explains the
    // one translation expected.
    for (int k = 0; k < 3 * static_cast<int>(TOraSession::kTranslationsKept); ++k)
        session.Execute("INSERT INTO SHAPED (ID, N, V, D, K) VALUES (" + std::to_string(100 + k) + ", " +
                        (k % 2 ? "NULL" : "-" + std::to_string(k) + ".5") + ", 'row " + std::to_string(k) + "', " +
                        (k % 3 ? "NULL" : "'2024-01-01 10:00:00'") + ", " + (k % 5 ? "q'!x!'" : "N''") + ")");
    EXPECT_EQ(before + 1, session.ShapesTranslated());
    EXPECT_EQ(kept, session.TranslationsKept());
    // K is 'x' or, for each fifth row, an empty text, which Oracle treats as NULL and DEFAULT ON
    // NULL turns into 'dflt'. All rows of the loop therefore match. The number 192 is 3 * 64 and
    // ties this line to kTranslationsKept being 64: if that constant changes, this text has to
    // change too.
    EXPECT_EQ("192\n", Rows(*c, "SELECT COUNT(*) FROM SHAPED WHERE ID >= 100 AND K IN ('x', 'dflt')"));
}

TEST_F(OracleStatements, WhatASessionKeepsFollowsTablesThatAnotherSessionChanges) {
    auto a = Connect();
    auto b = Connect();
    TOraSession& session = *a->Session();
    // Both statements go through the session itself, so that a translation of the INSERT for the
    // one-column table has been made before the other connection replaces the table.
    session.Execute("CREATE TABLE T (ID NUMBER)");
    session.Execute("INSERT INTO T VALUES (1)");
    Exec(*b, {"DROP TABLE T", "CREATE TABLE T (ID NUMBER, NAME VARCHAR2(5) NOT NULL)"});
    // The same text as before, now one value short of the new table's two columns. An answer from
    // the earlier translation would not notice the second column.
    EXPECT_EQ("ORA-00947: not enough values", ErrorOf([&] { session.Execute("INSERT INTO T VALUES (1)"); }));
    // Another literal in the same shape: the shared translation must have been given up too, not
    // only the one found by the exact text.
    EXPECT_EQ("ORA-00947: not enough values", ErrorOf([&] { session.Execute("INSERT INTO T VALUES (2)"); }));
    // The session is not left in a failed state; an INSERT that fits the new table works, and the
    // other connection reads it.
    session.Execute("INSERT INTO T VALUES (3, 'c')");
    EXPECT_EQ("3|c\n", Rows(*b, "SELECT ID, NAME FROM T"));
}

// --- what a session undoes -------------------------------------------------------------------------

struct ScriptCase {
    // The whole input file, with its line ends, as the tool's run command reads it.
    const char* script;
    // What the tool returns: 0 if nothing failed, 1 if a statement failed, or the status that
    // WHENEVER SQLERROR EXIT asks for, where a plain EXIT means 0 even after a failure.
    int exitCode;
    const char* rows;             // of T afterwards
    const char* option = nullptr; // of the tool
};

TEST_F(OracleStatements, ScriptsRunAsOneTransactionUpToEachCommitAndBlocksAllOrNothing) {
    // A script that ends without COMMIT keeps its open rows, also where it stopped at a failure. A
    // data definition commits what came before it even if it fails itself, as the second CREATE
    // TABLE T shows. A block that committed inside is undone only back to that COMMIT. The UPDATE
    // with the CASE may change row 1 before row 2 fails, and must leave both as they were. An exit
    // status has eight bits, so error 1722 becomes 1722 - 6 * 256 = 186. LENGTH of the text with
    // the "." line is 5: three characters and two line ends.
    const ScriptCase cases[] = {
        {"INSERT INTO T VALUES (1);\nROLLBACK;\n", 0, ""},
        {"INSERT INTO T VALUES (1);\nCOMMIT;\nINSERT INTO T VALUES (2);\nROLLBACK WORK;\nINSERT INTO T VALUES (3);\n", 0,
         "1\n3\n"},
        // A data definition commits what came before it.
        {"INSERT INTO T VALUES (1);\nCREATE TABLE U (A NUMBER);\nROLLBACK;\n", 0, "1\n"},
        {"BEGIN\n  INSERT INTO T VALUES (1);\n  INSERT INTO NOPE VALUES (2);\nEND;\n/\n", 1, ""},
        {"BEGIN\n  INSERT INTO T VALUES (1);\n  UPDATE T SET ID = 'x';\nEND;\n/\n", 1, ""},
        // Where the script stops, what ran before the failing statement stays, as after SQL*Plus.
        {"INSERT INTO T VALUES (5);\nBEGIN INSERT INTO T VALUES (6); INSERT INTO T VALUES ('x'); END;\n/\n", 1, "5\n"},
        {"BEGIN INSERT INTO T VALUES (1); COMMIT; INSERT INTO T VALUES (2); INSERT INTO T VALUES ('x'); END;\n/\n", 1, "1\n"},
        {"BEGIN INSERT INTO T VALUES (1); ROLLBACK; INSERT INTO T VALUES (2); END;\n/\n", 0, "2\n"},
        {"INSERT INTO T VALUES (7);\nINSERT INTO T VALUES ('x');\n", 1, "7\n"},
        // A failing statement undoes only itself and the script goes on, as in SQL*Plus.
        {"INSERT INTO T VALUES (1);\nINSERT INTO T VALUES ('x');\nINSERT INTO T VALUES (2);\n", 1, "1\n2\n"},
        {"INSERT INTO T VALUES (1);\nINSERT INTO T VALUES (2);\n"
         "UPDATE T SET ID = CASE WHEN ID = 2 THEN 'x' ELSE ID + 10 END;\nINSERT INTO T VALUES (3);\n",
         1, "1\n2\n3\n"},
        {"INSERT INTO T VALUES (5);\nBEGIN INSERT INTO T VALUES (6); INSERT INTO T VALUES ('x'); END;\n/\n"
         "INSERT INTO T VALUES (8);\nROLLBACK;\nINSERT INTO T VALUES (9);\n",
         1, "9\n"},
        {"INSERT INTO T VALUES (1);\nCREATE TABLE T (A NUMBER);\nINSERT INTO T VALUES (2);\nROLLBACK;\n", 1, "1\n"},
        {"INSERT INTO T VALUES (1);\nINSERT INTO T VALUES ('x');\nINSERT INTO T VALUES (2);\n", 1, "1\n",
         "--stop-at-error"},
        // WHENEVER SQLERROR: EXIT with its status, committing unless ROLLBACK; CONTINUE goes on.
        {"WHENEVER SQLERROR EXIT FAILURE\nINSERT INTO T VALUES (1);\nINSERT INTO T VALUES ('x');\n"
         "INSERT INTO T VALUES (2);\n",
         1, "1\n"},
        {"WHENEVER SQLERROR EXIT\nINSERT INTO T VALUES (1);\nINSERT INTO T VALUES ('x');\nINSERT INTO T VALUES (2);\n",
         0, "1\n"},
        {"WHENEVER SQLERROR EXIT ROLLBACK\nINSERT INTO T VALUES (1);\nINSERT INTO T VALUES ('x');\n"
         "INSERT INTO T VALUES (2);\n",
         0, ""},
        {"whenever sqlerror exit 3 commit;\nINSERT INTO T VALUES (1);\nINSERT INTO NOPE VALUES (1);\n", 3, "1\n"},
        {"WHENEVER SQLERROR EXIT WARNING -\n  ROLLBACK\nINSERT INTO T VALUES (1);\nINSERT INTO NOPE VALUES (1);\n", 2, ""},
        {"WHENEVER SQLERROR EXIT SQL.SQLCODE\nINSERT INTO T VALUES (1);\nINSERT INTO T VALUES ('x');\n", 1722 & 0xFF,
         "1\n"},
        {"WHENEVER SQLERROR EXIT FAILURE\nINSERT INTO T VALUES (1);\nWHENEVER SQLERROR CONTINUE\n"
         "INSERT INTO T VALUES ('x');\nINSERT INTO T VALUES (2);\n",
         1, "1\n2\n"},
        {"WHENEVER SQLERROR CONTINUE ROLLBACK\nINSERT INTO T VALUES (1);\nINSERT INTO T VALUES ('x');\n"
         "INSERT INTO T VALUES (2);\n",
         1, "2\n"},
        {"WHENEVER SQLERROR EXIT 4\nINSERT INTO T VALUES (1);\n", 0, "1\n", "--stop-at-error"},
        {"WHENEVER SQLERROR EXIT 4\nINSERT INTO T VALUES (1);\nINSERT INTO T VALUES ('x');\n", 4, "1\n",
         "--stop-at-error"},
        // A line holding only "." ends the statement or block being entered without running it.
        {"INSERT INTO T VALUES (1)\n.\nINSERT INTO T VALUES (2);\nCOMMIT;\n", 0, "2\n"},
        {"INSERT INTO T\n  VALUES (1)\n  .  \r\nINSERT INTO T VALUES (2);\n", 0, "2\n"},
        {"BEGIN\n  INSERT INTO T VALUES (1);\n.\nINSERT INTO T VALUES (2);\n", 0, "2\n"},
        {"DECLARE\n  N NUMBER;\nBEGIN\n  INSERT INTO T VALUES (1);\nEND;\n.\nINSERT INTO T VALUES (2);\n", 0, "2\n"},
        {"INSERT INTO T VALUES (1);\n.\nINSERT INTO T VALUES (2);\n.\n", 0, "1\n2\n"},
        {"INSERT INTO T VALUES (1)\n.", 0, ""},
        // Not such a line: a "." in a quoted text or a comment, or beside other text.
        {"INSERT INTO T VALUES (LENGTH('a\n.\nb'));\n", 0, "5\n"},
        {"INSERT INTO T /*\n.\n*/ VALUES (1);\n", 0, "1\n"},
        {"INSERT INTO T VALUES (1 +\n.5);\n", 0, "1.5\n"},
    };
    for (const ScriptCase& k : cases) {
        {
            // The block ends this connection before the tool opens the same database, so that the
            // two do not work on it at the same time.
            auto c = Connect();
            const std::string tables = Rows(*c, "SELECT TABLE_NAME FROM ALL_TABLES WHERE OWNER = 'SCOTT' ORDER BY 1");
            // The tables of the previous case are removed first; U exists only after the case that
            // creates it, and dropping a table that is not there would fail. The newline is part
            // of the search because Rows ends each name with one. It would also match a longer
            // name ending in T or U, so the scripts keep to these two tables.
            for (const char* t : {"T", "U"})
                if (tables.find(std::string(t) + "\n") != std::string::npos) Exec(*c, {std::string("DROP TABLE ") + t});
            Exec(*c, {"CREATE TABLE T (ID NUMBER)"});
        }
        fwtest::WriteFile(folder + "script.sql", k.script);
        // The tool gets empty input: everything it is to run comes from the file named in the
        // arguments.
        std::istringstream in;
        std::ostringstream o, e;
        std::vector<std::string> args{"--folder", folder, "run", "scott", folder + "script.sql"};
        // The option is placed after the script's name. Most cases have none, and the null default
        // of the struct stands for that.
        if (k.option) args.push_back(k.option);
        // What the tool wrote to its error stream is printed with a wrong exit code, as it names
        // the statement that failed.
        EXPECT_EQ(k.exitCode, OraEmuTool(args, in, o, e)) << k.script << e.str();
        // A new connection, opened after the tool has finished, sees only what the tool committed,
        // so the rows also show how the script's last transaction ended.
        auto c = Connect();
        EXPECT_EQ(k.rows, Rows(*c, "SELECT ID FROM T ORDER BY ID")) << k.script;
    }
}

TEST_F(OracleStatements, ABlockRunsAllOrNothingThroughTheDriver) {
    auto c = Connect();
    Exec(*c, {"CREATE TABLE T (ID NUMBER)"});
    // The first INSERT is valid and the second fails on the text 'x', so a block that kept part of
    // its work would leave a row 2 behind.
    const std::string failing = "BEGIN INSERT INTO T VALUES (2); INSERT INTO T VALUES ('x'); END;";
    // On its own (each statement committed by itself), and inside a transaction of the caller's.
    EXPECT_EQ("ORA-01722: invalid number", ErrorOf([&] { Exec(*c, {failing}); }));
    EXPECT_EQ("", Rows(*c, "SELECT ID FROM T"));
    c->StartTransaction();
    Exec(*c, {"INSERT INTO T VALUES (1)"});
    // The failing block must undo only itself. The row 1 that the caller inserted before it stays,
    // and the transaction remains open for the caller to end.
    EXPECT_EQ("ORA-01722: invalid number", ErrorOf([&] { Exec(*c, {failing}); }));
    EXPECT_TRUE(c->InTransaction());
    // A block that succeeds must not commit the caller's transaction either; the Rollback below
    // has to take away row 3 together with row 1.
    Exec(*c, {"BEGIN INSERT INTO T VALUES (3); END;"});
    EXPECT_EQ("1\n3\n", Rows(*c, "SELECT ID FROM T ORDER BY ID"));
    c->Rollback();
    EXPECT_EQ("", Rows(*c, "SELECT ID FROM T"));
    // Without a transaction of the caller's, a successful block is committed as a whole and leaves
    // none open. The new connection in the last line proves the commit, since it could not see
    // open changes.
    Exec(*c, {"BEGIN INSERT INTO T VALUES (4); INSERT INTO T VALUES (5); END;"});
    EXPECT_FALSE(c->InTransaction());
    EXPECT_EQ("4\n5\n", Rows(*Connect(), "SELECT ID FROM T ORDER BY ID"));
}

TEST_F(OracleStatements, TheToolReadsALargeScriptAPieceAtATime) {
    // Statements, blocks, comments and texts that run across the pieces the tool reads.
    const std::string wide(3000, 'w');
    std::string script = "CREATE TABLE T (ID NUMBER, TXT VARCHAR2(4000));\n";
    int line = 2, statements = 1;
    for (int k = 0; k < 1000; ++k) {
        // A block counts as one statement and covers five lines, one of them from the line end
        // inside the text. That semicolon and line end within the quotes must not end the
        // statement, and they make the stored text 3002 characters long.
        if (k % 100 == 7) {
            script += "BEGIN\n  INSERT INTO T VALUES (" + std::to_string(k) + ", '" + wide + ";\n');\nEND;\n/\n";
            line += 5;
        } else if (k % 100 == 30) {
            // Entered and ended by a "." line, never run.
            script += "INSERT INTO T VALUES (-1, '" + wide + ";\n')\n.\nINSERT INTO T VALUES (" + std::to_string(k) + ", '" +
                      wide + "');\n";
            // Four lines: two for the statement that is given up, one for the "." and one for the
            // INSERT that follows. The given-up text with the key -1 is not counted as a
            // statement, so the shared increment below stays right.
            line += 4;
        } else if (k % 100 == 50) {
            // The semicolon inside the comment must not end anything, even where the comment lies
            // across two pieces.
            script += "/* a comment " + wide + "; */ INSERT INTO T VALUES (" + std::to_string(k) + ", '" + wide + "');\n";
            line += 1;
        } else {
            script += "INSERT INTO T VALUES (" + std::to_string(k) + ", '" + wide + "');\n";
            line += 1;
        }
        // One for each pass, as each of the four forms runs exactly one statement.
        ++statements;
    }
    // An empty line and a comment come before the failing INSERT, so its own line is two further
    // on. Three values for two columns make it fail without storing anything.
    script += "\n-- the end\nINSERT INTO T VALUES (1, 2, 3);\n";
    line += 2;
    // Makes sure that the script really is larger than 2 MiB (2 << 20 is 2097152 bytes), so that a
    // change to the loop cannot quietly turn this into a test of a small file.
    ASSERT_GT(script.size(), size_t(2) << 20);
    fwtest::WriteFile(folder + "large.sql", script);
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(1, OraEmuTool({"--folder", folder, "run", "scott", folder + "large.sql"}, in, out, err));
    EXPECT_EQ("fw-oracle-emu: statement " + std::to_string(statements + 1) + " (line " + std::to_string(line) +
                  ") failed: ORA-00913: too many values\n  INSERT INTO T VALUES (1, 2, 3)\n",
              err.str());
    auto c = Connect();
    // 1000 rows mean that no pass was lost and no row with the key -1 was stored. The shortest
    // text has the plain 3000 characters, the longest the 3002 from the blocks, so no text was cut
    // where a piece ended.
    EXPECT_EQ("1000|999|3000|3002\n",
              Rows(*c, "SELECT COUNT(*), MAX(ID), MIN(LENGTH(TXT)), MAX(LENGTH(TXT)) FROM T"));
}

} // namespace
