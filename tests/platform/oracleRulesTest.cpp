// The emulated Oracle server where Oracle and SQL*Plus have rules of their own: how text functions
// read a RAW, what a script's "." and "/" lines and client commands do, which user names exist,
// DEFAULT NULL, the catalogue views read without a column, the session's current schema, unique
// keys over NULLs and the codes of what the engine refuses.
#include "oracleTestSupport.h"

#include "platform/oracle/oraDictionary.h"
#include "platform/oracle/oraEmuTool.h"
#include "platform/oracle/oraErrors.h"
#include "platform/rtl/rtlStrings.h"

#include <sqlite3.h>

#include <new>
#include <sstream>

using namespace fw;
using fwtest::ErrorOf;

namespace {

struct Case {
    std::string sql;
    std::string answer; // rows, "done", or the ORA error
};

class OracleRules : public fwtest::OracleTest {
protected:
    // The answer of a statement through the driver: its rows, or "done" for a statement without
    // rows; or the message of its failure.
    static std::string Answer(TUniConnection& c, const std::string& sql) {
        try {
            if (StartsStr("SELECT", UpperCase(TrimLeft(sql)))) return Rows(c, sql);
            Exec(c, {sql});
            return "done";
        } catch (const EDatabaseError& e) {
            return e.what();
        }
    }
    // Runs the cases in order on one connection, each on what the ones before left.
    static void Check(TUniConnection& c, const std::vector<Case>& cases) {
        for (const Case& k : cases)
            EXPECT_EQ(k.answer, Answer(c, k.sql)) << k.sql;
    }

    struct ToolRun {
        int code = 0;
        std::string out, err;
    };
    // fw-oracle-emu run USER on the script, on the test's database.
    ToolRun RunScript(const std::string& user, const std::string& script) {
        fwtest::WriteFile(folder + "script.sql", script);
        std::istringstream in;
        std::ostringstream out, err;
        ToolRun r;
        r.code = OraEmuTool({"run", user, folder + "script.sql", "--folder", folder}, in, out, err);
        r.out = out.str();
        r.err = err.str();
        return r;
    }
};

// A RAW in a text function is read as its hex digits, as Oracle reads it; a pad of continuation
// bytes alone never ends the program.
TEST_F(OracleRules, TextFunctionsReadARawAsItsHexDigits) {
    auto c = Connect();
    Check(*c,
          {
              {"SELECT RPAD('a', 5, HEXTORAW('80')), LPAD('a', 4, HEXTORAW('80')) FROM DUAL", "a8080|808a\n"},
              {"SELECT RPAD('a', 5, SUBSTR(HEXTORAW('80') || 'b', 1, 1)) FROM DUAL", "a8888\n"},
              {"SELECT RPAD(HEXTORAW('0A'), 4, '-'), 'x' || HEXTORAW('C3A9'), CONCAT(HEXTORAW('FF'), 'y') "
               "FROM DUAL",
               "0A--|xC3A9|FFy\n"},
              {"SELECT LPAD('x', 4, SUBSTR('\xE9\x80', 2, 1)), RPAD('x', 3, SUBSTR('\xE9', 1, 1)) FROM DUAL",
               "\x80\x80\x80x|x\xE9\xE9\n"},
          });
}

// SQL*Plus keeps a statement ended by a "." line in its buffer, and a "/" line after it runs it
// once; its own commands come with or without a ";".
TEST_F(OracleRules, ADotLineKeepsTheStatementForASlashLineToRun) {
    struct SplitCase {
        const char* script;
        const char* statements; // "|" between them; "!" after one not to be run, "@" after a CONNECT
    } cases[] = {
        {"SELECT 1 FROM DUAL\n.\n", "SELECT 1 FROM DUAL!"},
        {"SELECT 1 FROM DUAL\n.\n/\n", "SELECT 1 FROM DUAL"},
        {"SELECT 1 FROM DUAL\n.\n\n-- run it\nSET ECHO ON\n.\n  /  \n/\n", "SELECT 1 FROM DUAL"},
        {"SELECT 1 FROM DUAL\n.\nSELECT 2 FROM DUAL;\n/\n", "SELECT 1 FROM DUAL!|SELECT 2 FROM DUAL"},
        {"BEGIN\n  NULL;\nEND;\n.\n/\n", "BEGIN\n  NULL;\nEND;"},
        {"exit;\nQUIT ;\nset echo on;\nprompt done;\nSELECT 1 FROM DUAL;\nEXIT", "SELECT 1 FROM DUAL"},
        {"CONNECT scott/tiger;\nconn hr/x@EMU\nSELECT 1 FROM DUAL;",
         "CONNECT scott/tiger;@|conn hr/x@EMU@|SELECT 1 FROM DUAL"},
    };
    for (const SplitCase& k : cases) {
        std::string got;
        for (const TUniScriptStatement& st : OraSplitScript(k.script, true))
            got += (got.empty() ? "" : "|") + st.SQL + (st.Discarded ? "!" : "") + (st.Connect ? "@" : "");
        EXPECT_EQ(k.statements, got) << k.script;
    }
    const ToolRun r =
        RunScript("SCOTT", "CREATE TABLE T4 (A NUMBER)\n.\n/\nBEGIN\nNULL;\nEND;\n.\n/\nexit;\n");
    EXPECT_EQ(0, r.code) << r.err;
    EXPECT_TRUE(StartsStr("2 statements run.\n", r.out)) << r.out;
    EXPECT_EQ("", r.err);
    auto c = Connect();
    EXPECT_EQ("0\n", Rows(*c, "SELECT COUNT(*) FROM T4"));
}

// CONNECT user/password[@service] in a script logs on as that user, what ran before committed; a
// log-on that fails stops the script.
TEST_F(OracleRules, ConnectInAScriptSwitchesTheUser) {
    const ToolRun r = RunScript("SCOTT", "CREATE TABLE S1 (A NUMBER);\n"
                                         "INSERT INTO S1 VALUES (1);\n"
                                         "CONNECT hr/hr#Pass1\n"
                                         "CREATE TABLE S2 (A NUMBER);\n"
                                         "conn \"SCOTT\"/tiger@EMU;\n"
                                         "INSERT INTO S1 VALUES (2);\n"
                                         "CONNECT hr/hr#Pass1@//localhost:1521/EMU\n"
                                         "INSERT INTO S2 VALUES (3);\n"
                                         "CONNECT scott/wrong\n"
                                         "INSERT INTO S1 VALUES (4);\n");
    EXPECT_EQ(1, r.code);
    EXPECT_EQ("fw-oracle-emu: line 9: CONNECT failed: ORA-01017: invalid username/password; logon denied\n",
              r.err);
    EXPECT_TRUE(StartsStr("5 statements run.\n", r.out)) << r.out;
    auto c = Connect("admin", "admin");
    EXPECT_EQ("HR|S2\nSCOTT|S1\n",
              Rows(*c, "SELECT OWNER, TABLE_NAME FROM ALL_TABLES WHERE TABLE_NAME LIKE 'S_' ORDER BY 1"));
    EXPECT_EQ("1\n2\n", Rows(*c, "SELECT A FROM SCOTT.S1 ORDER BY 1"));
    EXPECT_EQ("3\n", Rows(*c, "SELECT A FROM HR.S2"));
    const std::pair<const char*, const char*> failures[] = {
        {"CONNECT scott\n", "ORA-01005: null password given; logon denied"},
        {"CONNECT nobody/x\n", "ORA-01017: invalid username/password; logon denied"},
        {"CONNECT scott/tiger@NOWHERE\n",
         "ORA-12154: TNS:could not resolve the connect identifier specified"},
        {"CONNECT / AS SYSDBA\n", "ORA-03001: not supported by the emulated server: CONNECT AS SYSDBA"},
    };
    for (const auto& [script, answer] : failures) {
        const ToolRun f = RunScript("SCOTT", script);
        EXPECT_EQ(1, f.code) << script;
        EXPECT_EQ(std::string("fw-oracle-emu: line 1: CONNECT failed: ") + answer + "\n", f.err) << script;
    }
    // A log-on through substitution variables, which the tool does not replace, is left out.
    const ToolRun kept = RunScript(
        "SCOTT", "DEFINE pass = hr#Pass1\nCONNECT hr/&&pass@&connect_string\nCREATE TABLE S3 (A NUMBER);\n");
    EXPECT_EQ(0, kept.code) << kept.err;
    EXPECT_EQ("fw-oracle-emu: line 2: CONNECT with a substitution variable left out\n", kept.err);
    EXPECT_EQ("SCOTT\n", Rows(*c, "SELECT OWNER FROM ALL_TABLES WHERE TABLE_NAME = 'S3'"));
}

// A user name is an identifier as Oracle takes one unquoted (letters in any case when quoted), of
// at most 30 bytes; no owner's name holds a ".", so that no two owners' objects meet in the engine.
TEST_F(OracleRules, UserNamesAreOracleIdentifiers) {
    TSQLiteConnection db;
    db.Open(OraSettings().DatabaseFile, false);
    const std::pair<std::string, std::string> cases[] = {
        {"HR.X", "ORA-00922: missing or invalid option"},
        {"SYS.X", "ORA-00922: missing or invalid option"},
        {"ORA$X", "ORA-00922: missing or invalid option"},
        {"ora$users", "ORA-00922: missing or invalid option"},
        {"SQLITE_X", "ORA-00922: missing or invalid option"},
        {"A\"B", "ORA-00922: missing or invalid option"},
        {"A\nB", "ORA-00922: missing or invalid option"},
        {"A B", "ORA-00922: missing or invalid option"},
        {"1A", "ORA-00922: missing or invalid option"},
        {"_A", "ORA-00922: missing or invalid option"},
        {"Z\xFCrich", "ORA-00922: missing or invalid option"},
        {std::string(31, 'A'), "ORA-00972: identifier is too long"},
        {"", "ORA-01935: missing user or role name"},
        {"SYS", "ORA-01920: user name 'SYS' conflicts with another user or role name"},
        {"PUBLIC", "ORA-01920: user name 'PUBLIC' conflicts with another user or role name"},
        {"DBA", "ORA-01920: user name 'DBA' conflicts with another user or role name"},
        {"CONNECT", "ORA-01920: user name 'CONNECT' conflicts with another user or role name"},
        {"RESOURCE", "ORA-01920: user name 'RESOURCE' conflicts with another user or role name"},
        {std::string(30, 'A'), "(no error)"},
        {"A1_$#", "(no error)"},
        {"Mixed", "(no error)"},
    };
    for (const auto& [name, answer] : cases)
        EXPECT_EQ(answer, ErrorOf([&] { OraAddUser(db, name, "pw", false); })) << name;
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(1, OraEmuTool({"add-user", "HR.X", "--password", "x", "--folder", folder}, in, out, err));
    EXPECT_EQ("fw-oracle-emu: ORA-00922: missing or invalid option\n", err.str());
    err.str("");
    EXPECT_EQ(1, OraEmuTool({"add-user", "public", "--password", "x", "--folder", folder}, in, out, err));
    EXPECT_EQ("fw-oracle-emu: ORA-01920: user name 'PUBLIC' conflicts with another user or role name\n", err.str());
    // A table named as another owner's engine name would read is the user's own.
    auto hr = Connect("hr", "hr#Pass1");
    auto mixed = Connect("\"Mixed\"", "pw");
    Exec(*hr, {"CREATE TABLE \"Mixed.T\" (A NUMBER)", "INSERT INTO \"Mixed.T\" VALUES (1)"});
    Exec(*mixed, {"CREATE TABLE T (A NUMBER)", "INSERT INTO T VALUES (2)"});
    EXPECT_EQ("1\n", Rows(*hr, "SELECT A FROM \"Mixed.T\""));
    EXPECT_EQ("2\n", Rows(*mixed, "SELECT A FROM T"));
}

// DEFAULT NULL is a default (of a column that may still be NOT NULL), not the column's NULL.
TEST_F(OracleRules, DefaultNullIsADefault) {
    auto c = Connect();
    Check(*c, {
                  {"CREATE TABLE D (A NUMBER DEFAULT NULL, B VARCHAR2(5) DEFAULT NULL NOT NULL, "
                   "C DATE DEFAULT NULL CONSTRAINT D_C_NN NOT NULL)",
                   "done"},
                  {"SELECT COLUMN_NAME, DATA_DEFAULT, NULLABLE FROM ALL_TAB_COLUMNS WHERE TABLE_NAME = 'D' "
                   "ORDER BY 1",
                   "A|NULL|Y\nB|NULL|N\nC|NULL|N\n"},
                  {"INSERT INTO D (B, C) VALUES ('x', SYSDATE)", "done"},
                  {"INSERT INTO D (C) VALUES (SYSDATE)",
                   "ORA-01400: cannot insert NULL into (\"SCOTT\".\"D\".\"B\")"},
                  {"SELECT NVL(A, -1), B FROM D", "-1|x\n"},
                  {"ALTER TABLE D MODIFY (A DEFAULT 5)", "done"},
                  {"ALTER TABLE D MODIFY (A DEFAULT NULL)", "done"},
                  {"INSERT INTO D (B, C) VALUES ('y', SYSDATE)", "done"},
                  {"SELECT NVL(A, -1) FROM D WHERE B = 'y'", "-1\n"},
                  {"CREATE TABLE E (A NUMBER DEFAULT)", "ORA-00936: missing expression"},
              });
}

// Every ALL_* view is read without naming a column (COUNT(*), a constant) by every user, as any of
// its columns is.
TEST_F(OracleRules, CatalogueViewsAreReadWithoutAColumn) {
    std::vector<std::string> views;
    {
        TSQLiteConnection db;
        db.Open(OraSettings().DatabaseFile, false);
        TOraStmt st(db, "SELECT substr(name, 5) FROM sqlite_master WHERE type = 'view' AND name LIKE "
                        "'SYS.ALL\\_%' ESCAPE '\\'");
        while (st.Step())
            views.push_back(st.Text(0));
    }
    ASSERT_GE(views.size(), 10u);
    for (const auto& [user, password] :
         {std::pair<const char*, const char*>{"scott", "tiger"}, {"admin", "admin"}}) {
        auto c = Connect(user, password);
        for (const std::string& view : views) {
            const std::string count = Answer(*c, "SELECT COUNT(*) FROM " + view);
            EXPECT_FALSE(StartsStr("ORA-", count)) << user << " " << view << ": " << count;
            EXPECT_EQ(count, Answer(*c, "SELECT COUNT(1) FROM (SELECT 1 FROM " + view + ")"))
                << user << " " << view;
        }
        EXPECT_EQ("1\n", Answer(*c, "SELECT 1 FROM ALL_USERS WHERE USERNAME = 'SCOTT'")) << user;
        EXPECT_EQ("1\n", Answer(*c, "SELECT COUNT(*) FROM ALL_USERS WHERE USERNAME = 'HR'")) << user;
    }
    // The dictionary itself stays closed.
    auto c = Connect();
    EXPECT_EQ("ORA-00942: table or view does not exist", Answer(*c, "SELECT COUNT(*) FROM \"ora$users\""));
}

// ALTER SESSION SET CURRENT_SCHEMA: unqualified names are looked up and made in that schema, with
// the session user's privileges.
TEST_F(OracleRules, TheCurrentSchemaResolvesUnqualifiedNames) {
    Exec(*Connect("hr", "hr#Pass1"),
         {"CREATE TABLE T (ID NUMBER)", "INSERT INTO T VALUES (1)", "CREATE SEQUENCE S"});
    auto admin = Connect("admin", "admin");
    Check(*admin, {
                      {"ALTER SESSION SET CURRENT_SCHEMA = HR", "done"},
                      {"CREATE TABLE T6 (A NUMBER)", "done"},
                      {"INSERT INTO T6 VALUES (S.NEXTVAL)", "done"},
                      {"SELECT A FROM HR.T6", "1\n"},
                      {"SELECT OWNER FROM ALL_TABLES WHERE TABLE_NAME = 'T6'", "HR\n"},
                      {"SELECT USER, ID FROM T", "ADMIN|1\n"},
                      {"ALTER SESSION SET CURRENT_SCHEMA = nobody", "ORA-01435: user does not exist"},
                      {"SELECT ID FROM T", "1\n"},
                      // Anything but one name after CURRENT_SCHEMA = sets nothing.
                      {"ALTER SESSION SET CURRENT_SCHEMA = SYS OTHER", "ORA-00922: missing or invalid option"},
                      {"ALTER SESSION SET CURRENT_SCHEMA", "ORA-00922: missing or invalid option"},
                      {"ALTER SESSION SET CURRENT_SCHEMA = ", "ORA-00922: missing or invalid option"},
                      {"ALTER SESSION SET CURRENT_SCHEMA = SYS; DROP TABLE T6", "ORA-00922: missing or invalid option"},
                      {"ALTER SESSION SET CURRENT_SCHEMA = SYS.DUAL", "ORA-00922: missing or invalid option"},
                      {"ALTER SESSION SET CURRENT_SCHEMA = 'SYS'", "ORA-00922: missing or invalid option"},
                      {"ALTER SESSION SET CURRENT_SCHEMA = SYS, NLS_LANGUAGE = AMERICAN", "ORA-00922: missing or invalid option"},
                      {"ALTER SESSION SET", "ORA-00922: missing or invalid option"},
                      {"SELECT A FROM T6", "1\n"},
                      {"ALTER SESSION SET NLS_LANGUAGE = AMERICAN \"_ORACLE_SCRIPT\" = TRUE CURRENT_SCHEMA = \"SYS\" "
                       "OPTIMIZER_INDEX_COST_ADJ = 50 TIME_ZONE = -5 EVENTS '10046 trace name context off'",
                       "done"},
                      {"SELECT COUNT(*) FROM DUAL", "1\n"},
                      {"SELECT A FROM T6", "ORA-00942: table or view does not exist"},
                      {"ALTER SESSION ENABLE PARALLEL DML", "done"},
                  });
    auto scott = Connect();
    Check(*scott, {
                      {"CREATE TABLE T (ID NUMBER)", "done"},
                      {"ALTER SESSION SET CURRENT_SCHEMA = HR", "done"},
                      {"SELECT ID FROM T", "1\n"},
                      {"CREATE TABLE T7 (A NUMBER)", "ORA-01031: insufficient privileges"},
                      {"ALTER SESSION SET CURRENT_SCHEMA = SCOTT", "done"},
                      {"SELECT COUNT(*) FROM T", "0\n"},
                      {"CREATE TABLE T7 (A NUMBER)", "done"},
                      {"SELECT OWNER FROM ALL_TABLES WHERE TABLE_NAME = 'T7'", "SCOTT\n"},
                  });
}

// A unique key of several columns compares rows with a NULL in some of its columns on the others;
// rows with NULL in all of them never conflict.
TEST_F(OracleRules, AUniqueKeyComparesRowsWithSomeNullsOnTheOtherColumns) {
    auto c = Connect();
    const std::string taken = "ORA-00001: unique constraint (SCOTT.U_AB) violated";
    Check(*c, {
                  {"CREATE TABLE U (A NUMBER, B NUMBER, C NUMBER, CONSTRAINT U_AB UNIQUE (A, B))", "done"},
                  {"INSERT INTO U VALUES (1, NULL, 1)", "done"},
                  {"INSERT INTO U VALUES (1, NULL, 2)", taken},
                  {"INSERT INTO U VALUES (NULL, 1, 3)", "done"},
                  {"INSERT INTO U VALUES (NULL, 1, 4)", taken},
                  {"INSERT INTO U VALUES (NULL, NULL, 5)", "done"},
                  {"INSERT INTO U VALUES (NULL, NULL, 6)", "done"},
                  {"INSERT INTO U VALUES (1, 1, 7)", "done"},
                  {"INSERT INTO U VALUES (1, 1, 8)", taken},
                  {"INSERT INTO U VALUES (2, NULL, 9)", "done"},
                  {"UPDATE U SET A = 1 WHERE C = 9", taken},
                  {"SELECT COUNT(*) FROM U", "6\n"},
                  {"ALTER TABLE U DISABLE CONSTRAINT U_AB", "done"},
                  {"INSERT INTO U VALUES (1, NULL, 10)", "done"},
                  // A unique index of several columns likewise, also after its table was rebuilt.
                  {"CREATE TABLE W (A NUMBER, B VARCHAR2(5))", "done"},
                  {"CREATE UNIQUE INDEX W_AB ON W (A, B)", "done"},
                  {"INSERT INTO W VALUES (1, NULL)", "done"},
                  {"INSERT INTO W VALUES (1, NULL)", "ORA-00001: unique constraint (SCOTT.W_AB) violated"},
                  {"INSERT INTO W VALUES (NULL, NULL)", "done"},
                  {"INSERT INTO W VALUES (NULL, NULL)", "done"},
                  {"ALTER TABLE W ADD (C NUMBER)", "done"},
                  {"INSERT INTO W VALUES (1, NULL, 3)", "ORA-00001: unique constraint (SCOTT.W_AB) violated"},
                  {"DROP INDEX W_AB", "done"},
                  {"INSERT INTO W VALUES (1, NULL, 4)", "done"},
                  {"CREATE TABLE P (A NUMBER PRIMARY KEY, B NUMBER UNIQUE)", "done"},
                  {"INSERT INTO P VALUES (1, NULL)", "done"},
                  {"INSERT INTO P VALUES (2, NULL)", "done"},
              });
}

// What the engine refuses answers with Oracle's own code, never ORA-00600.
TEST_F(OracleRules, WhatTheEngineRefusesAnswersWithOraclesCode) {
    auto c = Connect();
    Check(*c, {
                  {"CREATE TABLE T (A NUMBER, D DATE)", "done"},
                  {"CREATE TABLE C1 (A NUMBER CHECK (A IN (SELECT 1 FROM DUAL)))",
                   "ORA-02251: subquery not allowed here"},
                  {"CREATE TABLE C2 (A NUMBER DEFAULT (SELECT 1 FROM DUAL))",
                   "ORA-22818: subquery expressions not allowed here"},
                  {"CREATE TABLE C3 (A NUMBER, B NUMBER DEFAULT A)", "ORA-00984: column not allowed here"},
                  {"ALTER TABLE T ADD CONSTRAINT T_A CHECK (A < (SELECT 2 FROM DUAL))",
                   "ORA-02251: subquery not allowed here"},
                  {"CREATE INDEX I1 ON T ((SELECT 1 FROM DUAL))",
                   "ORA-22818: subquery expressions not allowed here"},
                  {"SELECT COUNT(*) FROM T", "0\n"},
              });
    // Memory that runs out, in the engine or in the server's own code; whatever else the engine
    // refuses is beyond the emulation.
    const EDatabaseError noMemory("out of memory", SQLITE_NOMEM, SQLITE_NOMEM, TDBErrorCategory::Other);
    EXPECT_EQ(std::string("ORA-04030: out of process memory"), OraMapError(noMemory, *c->Session()).what());
    EXPECT_EQ(std::string("ORA-04030: out of process memory"), OraInternalError(std::bad_alloc()).what());
    const EDatabaseError other("no such savepoint: X", SQLITE_ERROR, SQLITE_ERROR, TDBErrorCategory::Other);
    EXPECT_EQ(std::string(
                  "ORA-03001: not supported by the emulated server: a statement the engine refuses (no such "
                  "savepoint: X)"),
              OraMapError(other, *c->Session()).what());
}

} // namespace
