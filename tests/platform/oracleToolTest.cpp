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
    EXPECT_EQ("fw-oracle-emu: statement 2 (line 3) failed: ORA-00942: table or view does not exist\n", r.err);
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
    EXPECT_EQ("3", q.Fields(0).AsString());

    EXPECT_EQ(0, Tool({"create", "--force"}).code);
    EXPECT_EQ(1, Tool({"run", "scott", folder + "ok.sql"}).code);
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
