// A commit of the emulated Oracle server and of the emulated Access database: it does not wait for
// the disk (write-ahead log, synchronous=NORMAL), and what was committed outlives a process that is
// killed with SIGKILL, in a file that stays whole.
#include "platform/ado/adoComponents.h"
#include "platform/ado/adoScript.h"
#include "platform/oracle/oraCatalog.h"
#include "platform/oracle/oraServer.h"
#include "platform/sqlite/sqliteConnection.h"

#include "support/testSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace fw;

namespace {

// A connection of an emulation, opened on its database.
class EmulatedConnection {
public:
    virtual ~EmulatedConnection() = default;
    // Runs one statement on its own, committed when it returns.
    virtual void Execute(const std::string& sql) = 0;
    virtual sqlite3* Handle() = 0;
};

class OracleConnection : public EmulatedConnection {
public:
    explicit OracleConnection(const std::string& file) : session_(TOraSession::OpenAs(file, "SCOTT")) {}
    void Execute(const std::string& sql) override { session_->Execute(sql); }
    sqlite3* Handle() override { return session_->Db().Handle(); }

private:
    std::unique_ptr<TOraSession> session_;
};

class AccessConnection : public EmulatedConnection {
public:
    explicit AccessConnection(const std::string& file) {
        connection_.SetConnectionString(AccessEmuConnectionString(file, "2003", "", false));
        connection_.Open();
    }
    void Execute(const std::string& sql) override { connection_.Execute(sql); }
    sqlite3* Handle() override { return connection_.Database().Connection().Handle(); }

private:
    TADOConnection connection_;
};

struct Emulation {
    const char* name;
    // T as the engine underneath names it.
    const char* stored;
    // Makes the database, with the table T (A whole number), in the folder; answers its file.
    std::function<std::string(const std::string& folder)> make;
    std::function<std::unique_ptr<EmulatedConnection>(const std::string& file)> connect;
};

const Emulation kEmulations[] = {
    {"emulated Oracle server", "\"SCOTT.T\"",
     [](const std::string& folder) {
         const std::string file = folder + "emulated.db";
         OraSettings().HashIterations = 100;
         OraCreateDatabase(file, "EMU", false);
         {
             TSQLiteConnection db;
             db.Open(file, false);
             OraAddUser(db, "SCOTT", "tiger", false);
         }
         OracleConnection(file).Execute("CREATE TABLE T (A NUMBER(10))");
         return file;
     },
     [](const std::string& file) { return std::make_unique<OracleConnection>(file); }},
    {"emulated Access database", "T",
     [](const std::string& folder) {
         const std::string file = folder + "db.mdb";
         TADOXCatalog catalog;
         catalog.Create(AccessEmuConnectionString(file, "2003", "", true));
         AccessConnection(file).Execute("CREATE TABLE [T] ([A] LONG)");
         return file;
     },
     [](const std::string& file) { return std::make_unique<AccessConnection>(file); }},
};

std::string Answer(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(st, 0);
        out = text ? reinterpret_cast<const char*>(text) : "NULL";
    }
    sqlite3_finalize(st);
    return out;
}

class EmulatedCommit : public ::testing::Test {
protected:
    void SetUp() override { saved_ = OraSettings(); }
    void TearDown() override { OraSettings() = saved_; }

private:
    TOraSettings saved_;
};

// Every row is committed on its own in a child process that is then killed with SIGKILL, with its
// connection open (no destructor runs, nothing is closed or written back): the next connection
// finds every row, the file passes the engine's integrity check, and a row written then is kept too.
// While it is connected, the emulation keeps the write-ahead log and does not wait for the disk
// at a commit.
TEST_F(EmulatedCommit, CommitsDoNotWaitForTheDiskAndOutliveAKilledProcess) {
    for (const Emulation& emulation : kEmulations) {
        SCOPED_TRACE(emulation.name);
        const std::string file = emulation.make(fwtest::MakeTempDir("commit"));
        {
            std::unique_ptr<EmulatedConnection> c = emulation.connect(file);
            EXPECT_EQ(Answer(c->Handle(), "PRAGMA journal_mode"), "wal");
            EXPECT_EQ(Answer(c->Handle(), "PRAGMA synchronous"), "1"); // NORMAL
        }
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            try {
                std::unique_ptr<EmulatedConnection> c = emulation.connect(file);
                for (int i = 1; i <= 50; ++i)
                    c->Execute("INSERT INTO T (A) VALUES (" + std::to_string(i) + ")");
                ::kill(::getpid(), SIGKILL);
            } catch (...) {
            }
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child failed before it was killed";
        std::unique_ptr<EmulatedConnection> c = emulation.connect(file);
        const std::string t = emulation.stored;
        EXPECT_EQ(Answer(c->Handle(), ("SELECT count(*) || ' ' || sum(A) FROM " + t).c_str()), "50 1275");
        EXPECT_EQ(Answer(c->Handle(), "PRAGMA integrity_check"), "ok");
        c->Execute("INSERT INTO T (A) VALUES (51)");
        c.reset();
        c = emulation.connect(file);
        EXPECT_EQ(Answer(c->Handle(), ("SELECT count(*) FROM " + t).c_str()), "51");
    }
}

} // namespace
