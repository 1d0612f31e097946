#include "oracleTestSupport.h"

#include "platform/oracle/oraEmuTool.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

#include <csignal>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace fw;

namespace {

struct ToolRun {
    int code = 0;
    std::string out, err;
};

class OracleTool : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = OraSettings();
        OraSettings().HashIterations = 100;
        folder = fwtest::MakeTempDir("emu");
    }
    void TearDown() override { OraSettings() = saved_; }

    ToolRun Tool(std::vector<std::string> args, const std::string& input = std::string()) {
        args.insert(args.begin(), {"--folder", folder});
        std::istringstream in(input);
        std::ostringstream out, err;
        ToolRun r;
        r.code = OraEmuTool(args, in, out, err);
        r.out = out.str();
        r.err = err.str();
        return r;
    }

    std::string folder;

private:
    TOraSettings saved_;
};

TEST_F(OracleTool, UsageAndCommandLineErrors) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{}, "fw-oracle-emu: No command given\n"},
        {{"drop"}, "fw-oracle-emu: Unknown command \"drop\"\n"},
        {{"create", "--colour"}, "fw-oracle-emu: Unknown option --colour\n"},
        {{"create", "extra"}, "fw-oracle-emu: create takes no arguments\n"},
        {{"add-user"}, "fw-oracle-emu: add-user needs one user name\n"},
        {{"run", "scott"}, "fw-oracle-emu: run needs a user name and a script file\n"},
        {{"create", "--service"}, "fw-oracle-emu: The option --service needs a value\n"},
        {{"create", "--service", "A B"}, "fw-oracle-emu: The service name \"A B\" is not valid\n"},
    };
    for (const Case& c : cases) {
        const ToolRun r = Tool(c.args);
        EXPECT_EQ(2, r.code);
        EXPECT_TRUE(StartsStr(c.error, r.err)) << r.err;
        EXPECT_NE(std::string::npos, r.err.find("Usage:\n  fw-oracle-emu create"));
    }
    const ToolRun help = Tool({"help"});
    EXPECT_EQ(0, help.code);
    EXPECT_EQ(OraEmuUsage(), help.out);
}

TEST_F(OracleTool, CreatesAddsUsersAndRunsScripts) {
    ToolRun r = Tool({"create", "--service", "orcl"});
    ASSERT_EQ(0, r.code) << r.err;
    EXPECT_EQ("Created the database " + folder + "emulated.db with the service ORCL.\n", r.out);
    EXPECT_TRUE(FileExists(folder + "tnsnames.ora"));
    // An existing database is kept unless asked.
    r = Tool({"create"});
    EXPECT_EQ(1, r.code);
    EXPECT_EQ("fw-oracle-emu: The database \"" + folder + "emulated.db\" exists already (use --force to replace it)\n", r.err);
    // The password comes from the standard input and appears nowhere.
    r = Tool({"add-user", "scott"}, "s3cret!\n");
    ASSERT_EQ(0, r.code) << r.err;
    EXPECT_EQ("Added the user SCOTT.\n", r.out);
    EXPECT_EQ(std::string::npos, (r.out + r.err).find("s3cret"));
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(folder + "emulated.db", bytes));
    EXPECT_EQ(std::string::npos, bytes.find("s3cret!"));
    EXPECT_EQ(1, Tool({"add-user", "scott", "--password", "x"}).code);
    EXPECT_EQ(2, Tool({"add-user", "hr"}, "").code);
    EXPECT_EQ(2, Tool({"add-user", "hr", "--password", "x", "--password-stdin"}).code);
    EXPECT_EQ(0, Tool({"add-user", "hr", "--password", "hr", "--dba"}).code);

    fwtest::WriteFile(folder + "ok.sql", "CREATE TABLE T (ID NUMBER);\nINSERT INTO T VALUES (1);\nBEGIN\n  INSERT INTO T VALUES (2);\nEND;\n/\n");
    r = Tool({"run", "scott", folder + "ok.sql"});
    EXPECT_EQ(0, r.code) << r.err;
    EXPECT_TRUE(StartsStr("3 statements run.\n2 rows written in ", r.out)) << r.out;
    fwtest::WriteFile(folder + "bad.sql", "INSERT INTO T VALUES (3);\n\nINSERT INTO NOPE VALUES (1);\nINSERT INTO T VALUES (4);\n");
    r = Tool({"run", "scott", folder + "bad.sql"});
    EXPECT_EQ(1, r.code);
    EXPECT_EQ("fw-oracle-emu: statement 2 (line 3) failed: ORA-00942: table or view does not exist\n"
              "  INSERT INTO NOPE VALUES (1)\n",
              r.err);
    EXPECT_TRUE(StartsStr("3 statements run, 1 failed.\n2 rows written in ", r.out)) << r.out;
    r = Tool({"run", "nobody", folder + "ok.sql"});
    EXPECT_EQ(1, r.code);
    EXPECT_EQ("fw-oracle-emu: ORA-01918: user 'NOBODY' does not exist\n", r.err);
    EXPECT_EQ(1, Tool({"run", "scott", folder + "missing.sql"}).code);

    // What the tool made, a client reaches with the TNS alias it wrote.
    OraSettings().Folder = folder;
    OraSettings().DatabaseFile = folder + "emulated.db";
    TUniConnection c;
    c.Server = "ORCL";
    c.Username = "scott";
    c.Password = "s3cret!";
    c.SetConnected(true);
    TUniQuery q(&c);
    q.SetSQLText("SELECT COUNT(*) FROM T");
    q.Open();
    EXPECT_EQ("4", q.Fields(0).AsString());

    EXPECT_EQ(0, Tool({"create", "--force"}).code);
    EXPECT_EQ(1, Tool({"run", "scott", folder + "ok.sql"}).code);
}

// The rows of a query as SCOTT (password "tiger") sees them: fields joined by "|", rows by "\n".
std::string ScottRows(const std::string& folder, const std::string& sql) {
    OraSettings().Folder = folder;
    OraSettings().DatabaseFile = folder + "emulated.db";
    TUniConnection c;
    c.Server = "EMU";
    c.Username = "scott";
    c.Password = "tiger";
    c.SetConnected(true);
    TUniQuery q(&c);
    q.SetSQLText(sql);
    q.Open();
    std::string out;
    for (; !q.Eof(); q.Next()) {
        for (int k = 0; k < q.FieldCount(); ++k)
            out += (k ? "|" : "") + q.Fields(k).AsString();
        out += "\n";
    }
    return out;
}

// As SQL*Plus does, a failing statement is reported and the script goes on: a view of a function
// the emulation lacks leaves the tables after it made.
TEST_F(OracleTool, ARunGoesOnAfterAFailingStatementAndCountsTheFailures) {
    ASSERT_EQ(0, Tool({"create"}).code);
    ASSERT_EQ(0, Tool({"add-user", "scott", "--password", "tiger"}).code);
    fwtest::WriteFile(folder + "schema.sql",
                      "CREATE TABLE DEPT (DEPTNO NUMBER PRIMARY KEY, DNAME VARCHAR2(14));\n"
                      "INSERT INTO DEPT VALUES (10, 'SALES');\n"
                      "CREATE VIEW DEPT_NAMES AS\n"
                      "  SELECT SOUNDEX(DNAME) AS NAMES FROM DEPT;\n"
                      "CREATE TABLE EMP (EMPNO NUMBER PRIMARY KEY, DEPTNO NUMBER REFERENCES DEPT);\n"
                      "INSERT INTO EMP VALUES (1, 99);\n"
                      "INSERT INTO EMP VALUES (2, 10);\n"
                      "COMMENT ON TABLE EMP IS 'Employees';\n");
    ToolRun r = Tool({"run", "scott", folder + "schema.sql"});
    EXPECT_EQ(1, r.code);
    EXPECT_EQ("fw-oracle-emu: statement 3 (line 3) failed: ORA-03001: not supported by the emulated server: function "
              "SOUNDEX\n  CREATE VIEW DEPT_NAMES AS\n"
              "fw-oracle-emu: statement 5 (line 6) failed: ORA-02291: integrity constraint violated - parent key not "
              "found\n  INSERT INTO EMP VALUES (1, 99)\n",
              r.err);
    EXPECT_TRUE(StartsStr("7 statements run, 2 failed.\n2 rows written in ", r.out)) << r.out;
    EXPECT_EQ("DEPT|\nEMP|Employees\n",
              ScottRows(folder, "SELECT t.table_name, c.comments FROM all_tables t, all_tab_comments c WHERE "
                                "t.owner = 'SCOTT' AND c.owner(+) = t.owner AND c.table_name(+) = t.table_name ORDER BY 1"));
    EXPECT_EQ("2|10\n", ScottRows(folder, "SELECT EMPNO, DEPTNO FROM EMP"));

    // --stop-at-error stops at the first failure, what ran before committed.
    fwtest::WriteFile(folder + "more.sql", "INSERT INTO EMP VALUES (3, 10);\nINSERT INTO EMP VALUES (3, 10);\n"
                                           "INSERT INTO EMP VALUES (4, 10);\n");
    r = Tool({"run", "scott", folder + "more.sql", "--stop-at-error"});
    EXPECT_EQ(1, r.code);
    EXPECT_TRUE(StartsStr("fw-oracle-emu: statement 2 (line 2) failed: ORA-00001: unique constraint", r.err)) << r.err;
    EXPECT_TRUE(StartsStr("2 statements run, 1 failed.\n", r.out)) << r.out;
    EXPECT_EQ("2\n3\n", ScottRows(folder, "SELECT EMPNO FROM EMP ORDER BY 1"));

    // A WHENEVER line the tool does not understand is reported and left out.
    fwtest::WriteFile(folder + "odd.sql", "WHENEVER SQLERROR EXIT :status\nINSERT INTO NOPE VALUES (1);\n"
                                          "INSERT INTO EMP VALUES (5, 10);\n");
    r = Tool({"run", "scott", folder + "odd.sql"});
    EXPECT_EQ(1, r.code);
    EXPECT_TRUE(StartsStr("fw-oracle-emu: line 1: unknown WHENEVER option \":STATUS\", left out\n", r.err)) << r.err;
    EXPECT_EQ("2\n3\n5\n", ScottRows(folder, "SELECT EMPNO FROM EMP ORDER BY 1"));
}

// A script that is valid UTF-8 is read as UTF-8 (with or without its byte order mark); any other
// as Windows-1252. A character that Windows-1252 lacks becomes "?", as everywhere in the texts.
TEST_F(OracleTool, AScriptInUtf8IsReadAsUtf8AndAnyOtherAsWindows1252) {
    ASSERT_EQ(0, Tool({"create"}).code);
    ASSERT_EQ(0, Tool({"add-user", "scott", "--password", "tiger"}).code);
    struct Case {
        std::string script, err;
    } cases[] = {
        {"CREATE TABLE C (ID NUMBER, NAME VARCHAR2(12));\nINSERT INTO C VALUES (1, 'S\xC3\xA3o Paulo');\n", ""},
        {"\xEF\xBB\xBFINSERT INTO C VALUES (2, 'Z\xC3\xBCrich \xE2\x82\xAC');\n", ""},
        {"INSERT INTO C VALUES (3, 'S\xE3o Paulo \x80');\n", ""},
        {"INSERT INTO C VALUES (4, '\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0');\n", ""},
        {"INSERT INTO C VALUES (5, 'S\xC3\xA3o Paulo e Bras\xC3\xADlia');\n",
         "fw-oracle-emu: statement 1 (line 1) failed: ORA-12899: value too large for column \"SCOTT\".\"C\".\"NAME\" "
         "(actual: 20, maximum: 12)\n  INSERT INTO C VALUES (5, 'S\xC3\xA3o Paulo e Bras\xC3\xADlia')\n"},
        {"INSERT INTO C VALUES (6, 'S\xE3o Paulo e Bras\xEDlia');\n",
         "fw-oracle-emu: statement 1 (line 1) failed: ORA-12899: value too large for column \"SCOTT\".\"C\".\"NAME\" "
         "(actual: 20, maximum: 12)\n  INSERT INTO C VALUES (6, 'S\xC3\xA3o Paulo e Bras\xC3\xADlia')\n"},
    };
    for (const Case& c : cases) {
        fwtest::WriteFile(folder + "text.sql", c.script);
        const ToolRun r = Tool({"run", "scott", folder + "text.sql"});
        EXPECT_EQ(c.err.empty() ? 0 : 1, r.code) << c.script;
        EXPECT_EQ(c.err, r.err) << c.script;
    }
    EXPECT_EQ("1|S\xE3o Paulo|9\n2|Z\xFCrich \x80|8\n3|S\xE3o Paulo \x80|11\n4|??????|6\n",
              ScottRows(folder, "SELECT ID, NAME, LENGTH(NAME) FROM C ORDER BY ID"));
}

// A text function builds no text longer than a VARCHAR2: the built tool answers paddings to two
// billion characters at once, under a memory limit of 1 GiB, and a concatenation beyond a
// VARCHAR2 with ORA-01489.
TEST_F(OracleTool, HugePaddingsStopAtTheLongestTextWithinAMemoryLimit) {
    const std::string tool = GetExeFolder() + "/fw-oracle-emu";
    if (!FileExists(tool)) GTEST_SKIP() << "fw-oracle-emu is not built";
    ASSERT_EQ(0, Tool({"create"}).code);
    ASSERT_EQ(0, Tool({"add-user", "scott", "--password", "tiger"}).code);
    fwtest::WriteFile(folder + "pad.sql", "SELECT RPAD('x', 2000000000) FROM DUAL;\n"
                                          "CREATE TABLE T (A VARCHAR2(4000));\n"
                                          "INSERT INTO T VALUES (LPAD('x', 2000000000, 'ab'));\n"
                                          "INSERT INTO T VALUES (RPAD('x', 4000) || 'y');\n"
                                          "INSERT INTO T VALUES (RPAD('y', 1e30, 'cd'));\n");
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's shadow memory needs more address space than the limit leaves.
    const std::string limit;
#else
    const std::string limit = "ulimit -v 1048576 && ";
#endif
    const std::string command = limit + "exec '" + tool + "' run scott '" + folder + "pad.sql' --folder '" + folder +
                                "' > '" + folder + "out.txt' 2> '" + folder + "err.txt'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(1, WEXITSTATUS(status));
    EXPECT_EQ("fw-oracle-emu: statement 4 (line 4) failed: ORA-01489: result of string concatenation is too long\n"
              "  INSERT INTO T VALUES (RPAD('x', 4000) || 'y')\n",
              fwtest::ReadFile(folder + "err.txt"));
    EXPECT_TRUE(StartsStr("5 statements run, 1 failed.\n2 rows written in ", fwtest::ReadFile(folder + "out.txt")));
    EXPECT_EQ("4000|abax\n4000|dcdc\n", ScottRows(folder, "SELECT LENGTH(A), SUBSTR(A, 3997) FROM T ORDER BY 2"));
}

// A create killed half-way (here by the file size limit, at its first write) leaves no database
// in the way of the next create, which also removes what the killed one left.
TEST_F(OracleTool, ACreateKilledHalfWayLeavesNothingInTheWay) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        Tool({"create"});
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    EXPECT_FALSE(EntryExists(folder + "emulated.db"));
    const ToolRun r = Tool({"create"});
    EXPECT_EQ(0, r.code) << r.err;
    std::vector<std::string> names;
    for (const DirEntry& e : ListDirectory(folder))
        names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"emulated.db", "tnsnames.ora"}));
}

} // namespace
