// Generation runs into the emulated Oracle server.
#include "generator/run/zFWGenerationRun.h"

#include "db/support/oracleEmulation.h"
#include "db/support/recordingDriver.h"
#include "db/zDBQuery.h"
#include "db/zDBScript.h"
#include "generator/run/runTestSupport.h"
#include "generator/run/zFWRunLock.h"
#include "generator/run/zFWTriggerJournal.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"
#include "platform/sqlite/sqliteQuery.h"
#include "support/envGuard.h"
#include "support/fixedRandom.h"
#include "support/testSupport.h"
#include "support/unwritableFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace fw;
using namespace fwtest;

namespace {

// CUSTOMERS (NAME NOT NULL) and ORDERS (CUSTOMER_ID a foreign key, one trigger) in the database
// and in a project that fills 5 customers and 8 orders, 3 rows a transaction, triggers disabled.
struct OracleRun : RunProject {
    EmulatedOracle db;
    std::unique_ptr<TDBConnection> check;
    TVOREntity* customers;
    TVOREntity* orders;
    TVORAttribute* name;
    TVORTrigger* trigger;
    TScriptedRandom random{{50, 10, 60, 70, 80, 90}};

    // folder: the emulated database's folder, a fresh one when empty
    explicit OracleRun(const std::string& folder = std::string()) : db({{"SCOTT", "tiger"}}, folder) {
        check = EmulatedOracle::Connect("scott", "tiger");
        RunSQLScript(check.get(),
                     "CREATE TABLE CUSTOMERS (ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(20) NOT NULL);\r\n"
                     "CREATE TABLE ORDERS (ID NUMBER(10) PRIMARY KEY, CUSTOMER_ID NUMBER(10) NOT NULL "
                     "REFERENCES CUSTOMERS (ID));\r\n"
                     "CREATE TABLE AUDITS (N NUMBER(10));\r\n"
                     "CREATE OR REPLACE TRIGGER ORD_TRG\r\n"
                     "BEFORE INSERT ON ORDERS FOR EACH ROW\r\n"
                     "BEGIN\r\n"
                     "  INSERT INTO AUDITS (N) VALUES (1);\r\n"
                     "END;\r\n"
                     "/\r\n");
        customers = Table("CUSTOMERS", 5);
        orders = Table("ORDERS", 8);
        TVORAttribute* id = Column(customers, "ID", "NUMBER", "10");
        id->SetPrimaryKey(true);
        name = Column(customers, "NAME", "VARCHAR2", "20");
        TVORAttribute* oid = Column(orders, "ID", "NUMBER", "10");
        oid->SetPrimaryKey(true);
        TVORAttribute* customer = Column(orders, "CUSTOMER_ID", "NUMBER", "10");
        trigger = Trigger(orders, "ORD_TRG");
        ForeignKey(id, customer);
        Link();
        Sequence(id, 1);
        List(name, "ann\r\nbob");
        Gen(name)->NullFillFactor = 30; // the second draw (10) makes a NULL that the database refuses
        Sequence(oid, 1);
        Parent(customer, "CUSTOMERS.ID");
        project->Random = &random;
        project->Settings->SetValue("RECORDSPERTRANSACTION", "3");
        project->Settings->SetValue("DISABLETRIGGERS", "1");
        project->Settings->SetValue("POSTGENERATIONSCRIPT", "INSERT INTO AUDITS (N) VALUES (99)");
        EmulatedOracle::LogOnParams(*project->DBParams, "scott", "tiger");
    }
    bool TriggerEnabled() { return !check->IsTriggerDisabled(trigger); }
    // Rows already in the tables (the statements run with ORD_TRG off), which the run is to empty first.
    void KeptRowsToEmpty(const std::string& inserts) {
        RunSQLScript(check.get(), "ALTER TRIGGER ORD_TRG DISABLE;\r\n" + inserts +
                                      "ALTER TRIGGER ORD_TRG ENABLE;\r\nCOMMIT;\r\n");
        customers->ExtendedProperties.SetValue("ep_EmptyTable", "Yes");
        orders->ExtendedProperties.SetValue("ep_EmptyTable", "Yes");
    }
    bool Logged(const std::string& part) const {
        return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
};

// How a run commits (3 rows a transaction, or no transactions of its own) and whether it disables
// the triggers: what the closing steps and the emptying must hold under.
struct RunSettings {
    const char* rowsPerTransaction;
    const char* disableTriggers;

    std::string Described() const {
        return std::string("rows per transaction ") + rowsPerTransaction + ", disable triggers " +
               disableTriggers;
    }
    void ApplyTo(TFWProject& project) const {
        project.Settings->SetValue("RECORDSPERTRANSACTION", rowsPerTransaction);
        project.Settings->SetValue("DISABLETRIGGERS", disableTriggers);
    }
};

const RunSettings kEveryRunSettings[] = {{"3", "1"}, {"3", "0"}, {"0", "1"}, {"0", "0"}};

} // namespace

TEST(GenerationRunOracle, ParentsFirstWithValidKeysAndFailedRowsLogged) {
    OracleRun r;
    int failures = 0;
    r.project->OnInsertFailure = [&](TFWProject*) { ++failures; };
    TFWGenerationRun run(*r.project);
    ASSERT_TRUE(run.Execute(RunModeDatabase));
    EXPECT_EQ("5", Scalar(*r.check, "SELECT COUNT(*) FROM CUSTOMERS"));
    EXPECT_EQ("8", Scalar(*r.check, "SELECT COUNT(*) FROM ORDERS"));
    EXPECT_EQ("0", Scalar(*r.check, "SELECT COUNT(*) FROM ORDERS O WHERE NOT EXISTS "
                                    "(SELECT 1 FROM CUSTOMERS C WHERE C.ID = O.CUSTOMER_ID)"));
    // the trigger was off while the orders went in, and is on again
    EXPECT_EQ("1", Scalar(*r.check, "SELECT COUNT(*) FROM AUDITS"));
    EXPECT_TRUE(r.TriggerEnabled());
    // the refused NULL: the database's message, " SQL: " and the statement with its values
    EXPECT_EQ(1, failures);
    EXPECT_TRUE(r.Logged("ORA-01400"));
    EXPECT_TRUE(r.Logged(" SQL: INSERT INTO \"CUSTOMERS\" (\"ID\",\"NAME\") VALUES (2,NULL)"));
}

TEST(GenerationRunOracle, TimeOutWithInjectedClock) {
    OracleRun r;
    RunProject::Gen(r.name)->NullFillFactor = 100; // every customer row is refused
    r.project->Settings->SetValue("TIMEOUTSECONDS", "2");
    SteppingClock clock;
    clock.Step = 400;
    TFWGenerationRun run(*r.project);
    run.Clock = &clock;
    EXPECT_FALSE(run.Execute(RunModeDatabase));
    EXPECT_TRUE(run.Result.TimedOut);
    EXPECT_TRUE(r.project->TimedOut);
    EXPECT_TRUE(r.Logged("Timing out due to no successful generation for 2 seconds."));
    EXPECT_EQ("0", Scalar(*r.check, "SELECT COUNT(*) FROM ORDERS"));
    EXPECT_TRUE(r.TriggerEnabled());
    EXPECT_EQ("1", Scalar(*r.check, "SELECT COUNT(*) FROM AUDITS WHERE N = 99"));
}

TEST(GenerationRunOracle, CancelBeforeTheChildTable) {
    OracleRun r;
    r.project->OnTableStart = [](TFWProject* sender, const std::string&, int number, int) {
        if (number == 2) sender->Running = false;
    };
    TFWGenerationRun run(*r.project);
    EXPECT_FALSE(run.Execute(RunModeDatabase));
    EXPECT_TRUE(run.Result.Cancelled);
    EXPECT_EQ("5", Scalar(*r.check, "SELECT COUNT(*) FROM CUSTOMERS"));
    EXPECT_EQ("0", Scalar(*r.check, "SELECT COUNT(*) FROM ORDERS"));
    EXPECT_TRUE(r.TriggerEnabled());
    EXPECT_EQ("1", Scalar(*r.check, "SELECT COUNT(*) FROM AUDITS WHERE N = 99"));
}

TEST(GenerationRunOracle, FailureInsideTheRunRestoresTriggersAndClosesTheTransaction) {
    OracleRun r;
    r.project->Settings->SetValue("RECORDSPERTRANSACTION", "100");
    r.project->OnTableProgress = [](TFWProject*, int, int64_t rows, int64_t done) {
        if (done >= 5 && rows == 2) throw std::runtime_error("window closed");
    };
    TFWGenerationRun run(*r.project);
    EXPECT_EQ("window closed", ErrorOf([&] { run.Execute(RunModeDatabase); }));
    EXPECT_TRUE(run.Result.Failed);
    EXPECT_EQ("Rolled back the open transaction.", run.Result.Restored.at(0));
    EXPECT_TRUE(run.Result.RestoreFailures.empty());
    EXPECT_TRUE(r.TriggerEnabled());
    // the two orders of the open batch were rolled back; nothing holds the tables any more
    EXPECT_EQ("5", Scalar(*r.check, "SELECT COUNT(*) FROM CUSTOMERS"));
    EXPECT_EQ("0", Scalar(*r.check, "SELECT COUNT(*) FROM ORDERS"));
    r.check->ExecuteSQL("INSERT INTO AUDITS (N) VALUES (5)");
    EXPECT_EQ("1", Scalar(*r.check, "SELECT COUNT(*) FROM AUDITS WHERE N = 99"));
}

// The emptying of the run's tables goes or stays as a whole. Here the customers cannot be emptied
// (rows of KEEPER, a table outside the project, refer to them): the run stops before its first row
// and every table keeps its rows, also when the run disables triggers (a data definition, which
// commits) and when it makes no transactions of its own; the triggers it disabled are on again.
TEST(GenerationRunOracle, EmptyingThatFailsLeavesEveryTableAsItWas) {
    for (const RunSettings& c : kEveryRunSettings) {
        SCOPED_TRACE(c.Described());
        OracleRun r;
        RunSQLScript(r.check.get(),
                     "CREATE TABLE KEEPER (CUSTOMER_ID NUMBER(10) REFERENCES CUSTOMERS (ID));\r\n");
        r.KeptRowsToEmpty("INSERT INTO CUSTOMERS (ID, NAME) VALUES (101, 'kept');\r\n"
                          "INSERT INTO CUSTOMERS (ID, NAME) VALUES (102, 'kept');\r\n"
                          "INSERT INTO ORDERS (ID, CUSTOMER_ID) VALUES (201, 101);\r\n"
                          "INSERT INTO ORDERS (ID, CUSTOMER_ID) VALUES (202, 102);\r\n"
                          "INSERT INTO ORDERS (ID, CUSTOMER_ID) VALUES (203, 102);\r\n"
                          "INSERT INTO KEEPER (CUSTOMER_ID) VALUES (102);\r\n");
        c.ApplyTo(*r.project);
        TFWGenerationRun run(*r.project);
        const std::string error = ErrorOf([&] { run.Execute(RunModeDatabase); });
        EXPECT_TRUE(StartsStr("Error while deleting all records from table \"CUSTOMERS\". ORA-02292", error)) << error;
        EXPECT_TRUE(EndsStr(" The run stopped before making any row.", error)) << error;
        EXPECT_TRUE(run.Result.Tables.empty());
        EXPECT_EQ("2", Scalar(*r.check, "SELECT COUNT(*) FROM CUSTOMERS"));
        EXPECT_EQ("3", Scalar(*r.check, "SELECT COUNT(*) FROM ORDERS"));
        EXPECT_EQ("1", Scalar(*r.check, "SELECT COUNT(*) FROM KEEPER"));
        EXPECT_TRUE(r.TriggerEnabled());
        EXPECT_TRUE(run.Result.EmptiedNotRefilled.empty());
        // nothing holds the tables: another session writes to them
        r.check->ExecuteSQL("DELETE FROM KEEPER");
        EXPECT_EQ("0", Scalar(*r.check, "SELECT COUNT(*) FROM KEEPER"));
    }
}

// A stop asked for before the emptying has committed (the front end turns it into a cleared Running
// flag when the run next reports): while the pre-generation script ran, while the tables were
// emptied (between the DELETEs) and after the last DELETE. The emptying is rolled back whole, every
// table keeps its rows, the closing steps run (the trigger is on again, the post-generation script
// ran), no row is made, and the run says that no table was emptied; also when the run disables no
// trigger and when it makes no transactions of its own.
TEST(GenerationRunOracle, AStopBeforeTheEmptyingCommitsLeavesEveryTableAsItWas) {
    enum Moment { DuringThePreScript, BetweenTheDeletes, AfterTheLastDelete };
    const struct {
        const char* what;
        Moment moment;
    } moments[] = {{"during the pre-generation script", DuringThePreScript},
                   {"between the DELETEs", BetweenTheDeletes},
                   {"after the last DELETE", AfterTheLastDelete}};
    const RunSettings settings[] = {{"3", "1"}, {"0", "0"}};
    for (const auto& m : moments) {
        for (const RunSettings& c : settings) {
            SCOPED_TRACE(std::string(m.what) + ", " + c.Described());
            OracleRun r;
            r.KeptRowsToEmpty("INSERT INTO CUSTOMERS (ID, NAME) VALUES (101, 'kept');\r\n"
                              "INSERT INTO ORDERS (ID, CUSTOMER_ID) VALUES (201, 101);\r\n"
                              "INSERT INTO ORDERS (ID, CUSTOMER_ID) VALUES (202, 101);\r\n");
            c.ApplyTo(*r.project);
            r.project->Settings->SetValue("PREGENERATIONSCRIPT", "INSERT INTO AUDITS (N) VALUES (1)");
            bool lastDeleteLogged = false;
            r.project->OnOverallProgress = [&](TFWProject* sender, int) {
                if (m.moment == DuringThePreScript || (m.moment == AfterTheLastDelete && lastDeleteLogged))
                    sender->Running = false;
            };
            const auto log = r.project->OnLog;
            r.project->OnLog = [&](TFWProject* sender, uint8_t level, const std::string& text, TVORNamedObject* object) {
                log(sender, level, text, object);
                // children first: the orders are gone (in the open transaction) when the customers come
                if (text == "Delete all records in table \"CUSTOMERS\".") {
                    lastDeleteLogged = true;
                    if (m.moment == BetweenTheDeletes) sender->Running = false;
                }
            };
            int tables = 0;
            r.project->OnTableStart = [&](TFWProject*, const std::string&, int, int) { ++tables; };
            TFWGenerationRun run(*r.project);
            EXPECT_FALSE(run.Execute(RunModeDatabase));
            EXPECT_TRUE(run.Result.Cancelled);
            EXPECT_TRUE(run.Result.StoppedBeforeEmptying);
            EXPECT_TRUE(run.Result.EmptiedNotRefilled.empty());
            EXPECT_TRUE(r.Logged(StoppedBeforeEmptyingMessage));
            EXPECT_FALSE(r.Logged("Tables emptied"));
            EXPECT_EQ(0, tables);
            EXPECT_EQ("1", Scalar(*r.check, "SELECT COUNT(*) FROM CUSTOMERS"));
            EXPECT_EQ("2", Scalar(*r.check, "SELECT COUNT(*) FROM ORDERS"));
            EXPECT_TRUE(r.TriggerEnabled());
            EXPECT_EQ("1", Scalar(*r.check, "SELECT COUNT(*) FROM AUDITS WHERE N = 99"));
            EXPECT_TRUE(run.Result.RestoreFailures.empty());
            // nothing holds the tables: another session writes to them
            r.check->ExecuteSQL("DELETE FROM AUDITS");
            EXPECT_EQ("0", Scalar(*r.check, "SELECT COUNT(*) FROM AUDITS"));
        }
    }
}

// The closing steps enable the triggers first (each a data definition, which commits) and then run
// the post-generation script in one transaction with its commit: a script whose second statement
// fails leaves nothing of its first, with or without triggers to enable, with or without
// transactions of the run's own.
TEST(GenerationRunOracle, APostGenerationScriptGoesOrStaysWhole) {
    for (const RunSettings& c : kEveryRunSettings) {
        SCOPED_TRACE(c.Described());
        OracleRun r;
        c.ApplyTo(*r.project);
        r.project->Settings->SetValue("POSTGENERATIONSCRIPT",
                                      "INSERT INTO AUDITS (N) VALUES (99);#13#10INSERT INTO NOWHERE (N) VALUES (98);");
        if (c.disableTriggers[0] == '0') r.check->ExecuteSQL("ALTER TRIGGER ORD_TRG DISABLE");
        TFWGenerationRun run(*r.project);
        const std::string error = ErrorOf([&] { run.Execute(RunModeDatabase); });
        EXPECT_NE(std::string::npos, error.find("ORA-00942: table or view does not exist")) << error;
        EXPECT_EQ("0", Scalar(*r.check, "SELECT COUNT(*) FROM AUDITS WHERE N = 99"));
        EXPECT_EQ("8", Scalar(*r.check, "SELECT COUNT(*) FROM ORDERS"));
        EXPECT_EQ(c.disableTriggers[0] == '1', r.TriggerEnabled());
        ASSERT_FALSE(run.Result.Restored.empty());
        EXPECT_EQ("Rolled back the open transaction.", run.Result.Restored.back());
    }
}

// A trigger whose journal cannot be written is not disabled, and the run ends before it empties a
// table: every table keeps its rows. The message tells why the journal cannot be written: a file
// stands where the journals' folder would be, or the per-user folder cannot be made (as on a
// read-only file system), not that a folder is missing.
TEST(GenerationRunOracle, ATriggerThatCannotBeJournalledStopsTheRunBeforeTheEmptying) {
    const struct {
        const char* what;
        bool fileInTheWay;
        const char* reason; // the end of the journal's message; "" for any
    } cases[] = {
        {"a file where the journals' folder would be", true, ""},
        {"a per-user folder that cannot be made", false, "Permission denied."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OracleRun r;
        r.KeptRowsToEmpty("INSERT INTO CUSTOMERS (ID, NAME) VALUES (101, 'kept');\r\n"
                          "INSERT INTO ORDERS (ID, CUSTOMER_ID) VALUES (201, 101);\r\n");
        // a per-user folder of the test's own
        const std::string data = MakeTempDir("data");
        EnvGuard dataHome("XDG_DATA_HOME", c.fileInTheWay ? data : data + "locked/data");
        const std::string folder = ExcludeTrailingPathDelimiter(TFWTriggerJournal::Folder());
        ASSERT_FALSE(folder.empty());
        std::string error;
        if (c.fileInTheWay) {
            ASSERT_TRUE(ForceDirectories(ExtractFilePath(folder)));
            WriteFile(folder, "no folder");
            TFWGenerationRun run(*r.project);
            error = ErrorOf([&] { run.Execute(RunModeDatabase); });
            DeleteFile(folder);
            EXPECT_TRUE(run.Result.Tables.empty());
            EXPECT_TRUE(run.Result.EmptiedNotRefilled.empty());
        } else {
            TUnwritableFolder locked(data + "locked");
            TFWGenerationRun run(*r.project);
            error = ErrorOf([&] { run.Execute(RunModeDatabase); });
            EXPECT_TRUE(run.Result.Tables.empty());
        }
        EXPECT_TRUE(StartsStr("Error disabling trigger ORD_TRG. The journal of disabled triggers cannot be written: ",
                              error))
            << error;
        EXPECT_TRUE(EndsStr(std::string(c.reason) + " The run stopped before emptying the tables.", error)) << error;
        EXPECT_EQ(std::string::npos, error.find(std::strerror(ENOENT))) << error;
        EXPECT_EQ("1", Scalar(*r.check, "SELECT COUNT(*) FROM CUSTOMERS"));
        EXPECT_EQ("1", Scalar(*r.check, "SELECT COUNT(*) FROM ORDERS"));
        EXPECT_TRUE(r.TriggerEnabled());
    }
}

namespace {

// The journals in the journals' folder (names in the system's form).
std::vector<std::string> JournalNames() {
    std::vector<std::string> names;
    for (const DirEntry& e : ListDirectory(TFWTriggerJournal::Folder(), "*.triggers"))
        names.push_back(ToOsPath(e.name));
    return names;
}

// Runs the project in a child process that is killed (ends at once) when the first table starts:
// after the triggers were disabled and the tables emptied, before the closing steps.
::testing::AssertionResult KilledRun(TFWProject& project) {
    const auto previous = project.OnTableStart;
    project.OnTableStart = [](TFWProject*, const std::string&, int, int) { ::_exit(0); };
    const pid_t pid = ::fork();
    if (pid == 0) {
        project.Generate(RunModeDatabase);
        ::_exit(1);
    }
    project.OnTableStart = previous;
    int status = -1;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the run was not killed in its first table";
}

// Whether the text is whole UTF-8: every character's bytes complete, none cut.
bool IsWholeUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        const size_t length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

} // namespace

// Where the per-user folder comes from when HOME names none, as in services and containers: HOME
// unset, empty or relative, and XDG_DATA_HOME relative, count as unset, and the home folder of the
// user's account stands in. A run that disables triggers keeps their journal there, so that the
// next run enables the triggers of a run that was killed; when the account has no home folder
// either, no journal can be kept, and the run disables no trigger and stops before the emptying:
// every table keeps its rows. A trigger is never left disabled without a journal, and nothing is
// made in the working folder.
TEST(GenerationRunOracle, TriggersOfAKilledRunAreEnabledAgainWhereverTheHomeFolderComesFrom) {
    const struct {
        const char* what;
        const char* home;     // nullptr: unset
        const char* dataHome; // nullptr: unset
        bool accountHome;     // whether the user's account has a home folder
    } cases[] = {
        {"no HOME", nullptr, nullptr, true},
        {"an empty HOME", "", nullptr, true},
        {"a relative HOME", "home", nullptr, true},
        {"a relative HOME and XDG_DATA_HOME", "home", "home/.local/share", true},
        {"an empty HOME and XDG_DATA_HOME", "", "", true},
        {"no HOME, and an account without a home folder", nullptr, nullptr, false},
        {"an empty HOME, and an account without a home folder", "", nullptr, false},
        {"a relative HOME and XDG_DATA_HOME, and an account without a home folder", "home", "data", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OracleRun r;
        r.KeptRowsToEmpty("INSERT INTO CUSTOMERS (ID, NAME) VALUES (101, 'kept');\r\n"
                          "INSERT INTO ORDERS (ID, CUSTOMER_ID) VALUES (201, 101);\r\n");
        const std::string account = MakeTempDir("account");
        const std::string working = MakeTempDir("working");
        WorkingFolderGuard cwd(working);
        EnvGuard home("HOME", c.home);
        EnvGuard data("XDG_DATA_HOME", c.dataHome);
        AccountHomeGuard accountHome(c.accountHome ? account : std::string());
        if (c.accountHome) {
            EXPECT_TRUE(StartsStr(account + ".local/share/", TFWTriggerJournal::Folder())) << TFWTriggerJournal::Folder();
            ASSERT_TRUE(KilledRun(*r.project));
            ASSERT_FALSE(r.TriggerEnabled());
            EXPECT_EQ(1u, JournalNames().size());
            EXPECT_TRUE(r.project->Generate(RunModeDatabase));
            EXPECT_TRUE(r.Logged("Enabling the triggers that an earlier run left disabled: ORD_TRG."));
            EXPECT_TRUE(r.TriggerEnabled());
            EXPECT_TRUE(JournalNames().empty());
        } else {
            EXPECT_EQ("", TFWTriggerJournal::Folder());
            const std::string error = ErrorOf([&] { r.project->Generate(RunModeDatabase); });
            EXPECT_EQ(Format("Error disabling trigger ORD_TRG. The journal of disabled triggers cannot be written: "
                             "%s The run stopped before emptying the tables.",
                             {NoJournalFolderMessage}),
                      error);
            EXPECT_TRUE(r.TriggerEnabled());
            EXPECT_EQ("1", Scalar(*r.check, "SELECT COUNT(*) FROM CUSTOMERS"));
            EXPECT_EQ("1", Scalar(*r.check, "SELECT COUNT(*) FROM ORDERS"));
        }
        EXPECT_TRUE(ListDirectory(working).empty());
    }
}

// A killed run's journal is found again by the next run whatever the characters of its database's
// path, and however long it is: the journal's name is whole UTF-8 (never cut inside a character)
// within the system's limit for a name, and the next run enables the trigger and removes the
// journal.
TEST(GenerationRunOracle, AKilledRunsJournalIsFoundWhateverTheDatabasesPath) {
    const std::string cyrillic = "ЖжЖжЖжЖжЖж";
    std::string longCyrillic;
    for (int i = 0; i < 8; ++i)
        longCyrillic += cyrillic;
    // 200 Cyrillic characters, in folders of 50 (one folder's name is at most 255 bytes)
    std::string twoHundred;
    for (int folder = 0; folder < 4; ++folder)
        twoHundred += (folder ? "/" : "") + std::string(cyrillic.data(), 2) + longCyrillic.substr(0, 98);
    const std::string folders[] = {cyrillic,   "a" + cyrillic, "Ελληνικά φάκελος", "日本語 dir",
                                   longCyrillic, twoHundred,    "é-ora",            "CAFÉ’S"};
    for (const std::string& name : folders) {
        SCOPED_TRACE(name);
        OracleRun r(FromOsPath(MakeTempDir("db") + name + "/oracle/"));
        ASSERT_TRUE(KilledRun(*r.project));
        ASSERT_FALSE(r.TriggerEnabled());
        const std::vector<std::string> journals = JournalNames();
        ASSERT_EQ(1u, journals.size());
        EXPECT_TRUE(IsWholeUtf8(journals[0])) << journals[0];
        // with room for the suffix of the temporary file that a journal is written through
        EXPECT_LE(journals[0].size() + std::string(".tmp4194304-4294967295").size(), 255u) << journals[0];
        EXPECT_TRUE(r.project->Generate(RunModeDatabase));
        EXPECT_TRUE(r.Logged("Enabling the triggers that an earlier run left disabled: ORD_TRG."));
        EXPECT_TRUE(r.TriggerEnabled());
        EXPECT_TRUE(JournalNames().empty());
    }
}

// A SQL file that is a file of the run's database (the database file by any of its names, its
// journal, write-ahead log, shared-memory file and run lock) is refused before anything is written:
// the database stays as it was.
TEST(GenerationRunOracle, ASqlFileNeverReplacesAFileOfTheDatabase) {
    OracleRun r;
    const std::string database = OraSettings().DatabaseFile;
    const std::string linked = ExtractFilePath(database) + "other-name.db";
    ASSERT_EQ(0, ::link(database.c_str(), linked.c_str()));
    const std::string symlinked = MakeTempDir("dblink") + "db";
    ASSERT_EQ(0, ::symlink(database.c_str(), symlinked.c_str()));
    const std::string bytes = ReadFile(database);
    for (const std::string& file : {database, linked, symlinked, database + "-wal", database + "-shm",
                                    database + "-journal", database + ".fwlock",
                                    ExtractFilePath(database) + "sub/../emulated.db"}) {
        SCOPED_TRACE(file);
        r.project->OutputFileName = file;
        EXPECT_EQ(Format(OutputIsDatabaseFileMessage, {file}), ErrorOf([&] { r.project->Generate(RunModeSQLFile); }));
        EXPECT_EQ(bytes, ReadFile(database));
    }
    EXPECT_EQ("0", Scalar(*r.check, "SELECT COUNT(*) FROM CUSTOMERS"));
    r.project->OutputFileName = ExtractFilePath(database) + "out.sql";
    EXPECT_TRUE(r.project->Generate(RunModeSQLFile));
}

// The journal of a killed run belongs to the database that the run reached, not to its connection
// parameters: a run on another database reached with the same parameters (another emulation
// folder) leaves alone a same-named trigger that is disabled there on purpose, and the journal,
// which the next run on the killed run's own database replays there. (The emulated server refuses
// rows of a table whose trigger is on: the runs that fill ORDERS have it off.)
TEST(GenerationRunOracle, AKilledRunsJournalIsReplayedOnlyOnItsOwnDatabase) {
    const auto journals = [] {
        std::vector<std::string> names;
        for (const DirEntry& e : ListDirectory(TFWTriggerJournal::Folder()))
            names.push_back(e.name);
        return names;
    };
    OracleRun a;
    const TOraSettings settingsOfA = OraSettings();
    {
        a.project->OnTableStart = [](TFWProject*, const std::string&, int, int) { ::_exit(0); };
        const pid_t pid = ::fork();
        if (pid == 0) {
            a.project->Generate(RunModeDatabase);
            ::_exit(1);
        }
        int status = -1;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ASSERT_FALSE(a.TriggerEnabled());
    ASSERT_EQ(1u, journals().size());

    OracleRun b; // another folder, the same connection parameters
    ASSERT_NE(settingsOfA.DatabaseFile, OraSettings().DatabaseFile);
    ASSERT_EQ(a.project->GetConnectionDescription(), b.project->GetConnectionDescription());
    b.check->ExecuteSQL("ALTER TRIGGER ORD_TRG DISABLE");
    b.project->Settings->SetValue("DISABLETRIGGERS", "0");
    EXPECT_TRUE(b.project->Generate(RunModeDatabase));
    EXPECT_FALSE(b.TriggerEnabled());
    EXPECT_FALSE(b.Logged("an earlier run left disabled"));
    EXPECT_EQ(1u, journals().size());
    EXPECT_FALSE(a.TriggerEnabled());

    OraSettings() = settingsOfA;
    a.project->OnTableStart = nullptr;
    EXPECT_TRUE(a.project->Generate(RunModeDatabase));
    EXPECT_TRUE(a.Logged("Enabling the triggers that an earlier run left disabled: ORD_TRG."));
    EXPECT_TRUE(a.TriggerEnabled());
    EXPECT_TRUE(journals().empty());
    EXPECT_FALSE(b.TriggerEnabled());
}

// Two runs into one database at once: the second, however its connection names the database (here
// through a TNS alias instead of host, port and service), and whoever starts it (a user with other
// per-user folders), is refused before it does anything. The lock lies beside the database file
// while the run goes on, and goes with the run.
TEST(GenerationRunOracle, ARunIsRefusedWhileAnotherFillsTheDatabase) {
    const struct {
        const char* what;
        bool tnsAlias;
        bool otherUser;
    } cases[] = {{"the database named through a TNS alias", true, false}, {"another user's folders", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OracleRun r;
        const std::string lockFile = TFWRunLock::FileNameAt(TDBConnection::ResolvedPath(OraSettings().DatabaseFile));
        EXPECT_EQ(OraSettings().DatabaseFile + ".fwlock", lockFile);
        std::string refusal;
        bool lockBesideTheDatabase = false;
        r.project->OnTableStart = [&](TFWProject*, const std::string&, int number, int) {
            if (number != 1) return;
            lockBesideTheDatabase = FileExists(lockFile);
            const std::string home = MakeTempDir("otheruser");
            std::unique_ptr<EnvGuard> homeGuard, dataGuard;
            if (c.otherUser) {
                homeGuard = std::make_unique<EnvGuard>("HOME", home);
                dataGuard = std::make_unique<EnvGuard>("XDG_DATA_HOME", home + ".local/share");
            }
            RunProject other;
            TVORAttribute* n = other.Column(other.Table("AUDITS", 1), "N", "NUMBER", "10");
            other.Link();
            RunProject::Sequence(n, 7);
            EmulatedOracle::LogOnParams(*other.project->DBParams, "scott", "tiger");
            if (c.tnsAlias) {
                other.project->DBParams->SetValue("CONNECTIONTYPE", "Tns name");
                other.project->DBParams->SetValue("TNSNAME", "SALES_TNS");
            }
            refusal = ErrorOf([&] { other.project->Generate(RunModeDatabase); });
        };
        EXPECT_TRUE(r.project->Generate(RunModeDatabase));
        EXPECT_TRUE(lockBesideTheDatabase);
        EXPECT_FALSE(EntryExists(lockFile));
        EXPECT_TRUE(StartsStr("Another data generation run (process " + std::to_string(::getpid()) + ", ", refusal))
            << refusal;
        EXPECT_EQ("0", Scalar(*r.check, "SELECT COUNT(*) FROM AUDITS WHERE N = 7"));
    }
}

// A lock file that cannot be made beside the database (here a folder stands in its place) refuses
// the run with the reason, before it does anything.
TEST(GenerationRunOracle, ALockFileThatCannotBeMadeRefusesTheRun) {
    OracleRun r;
    const std::string lockFile = TDBConnection::ResolvedPath(OraSettings().DatabaseFile) + ".fwlock";
    ASSERT_TRUE(ForceDirectories(lockFile));
    int tables = 0;
    r.project->OnTableStart = [&](TFWProject*, const std::string&, int, int) { ++tables; };
    EXPECT_EQ("Cannot lock the database for the run: \"" + lockFile + "\". " + std::strerror(EISDIR),
              ErrorOf([&] { r.project->Generate(RunModeDatabase); }));
    EXPECT_EQ(0, tables);
    EXPECT_EQ("0", Scalar(*r.check, "SELECT COUNT(*) FROM CUSTOMERS"));
    EXPECT_TRUE(r.TriggerEnabled());
    EXPECT_TRUE(DirectoryExists(lockFile));
}

namespace {

std::vector<std::string> Rows(TDBConnection& conn, const std::string& sql) {
    auto query = conn.CreateQuery();
    query->SetSQLText(sql);
    query->Open();
    std::vector<std::string> rows;
    for (; !query->Eof(); query->Next()) {
        std::string row;
        for (int k = 0; k < query->GetFields()->FieldCount(); ++k)
            row += (k ? "," : "") + query->GetFieldText(&query->GetFields()->Fields(k));
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST(GenerationRunOracle, KeptParentValuesFollowTheRowTheirQueryStandsOn) {
    EmulatedOracle db{{{"SCOTT", "tiger"}}};
    auto check = EmulatedOracle::Connect("scott", "tiger");
    RunSQLScript(check.get(),
                 "CREATE TABLE CUSTOMERS (ID NUMBER(10) PRIMARY KEY);\r\n"
                 "CREATE TABLE ORDERS (ID NUMBER(10) PRIMARY KEY);\r\n"
                 "CREATE TABLE PAIRS (A NUMBER(10), B NUMBER(10), C NUMBER(10));\r\n");
    RunProject p;
    TVOREntity* customers = p.Table("CUSTOMERS", 4);
    TVOREntity* orders = p.Table("ORDERS", 5);
    TVOREntity* pairs = p.Table("PAIRS", 9);
    TVORAttribute* cid = p.Column(customers, "ID", "NUMBER", "10");
    TVORAttribute* oid = p.Column(orders, "ID", "NUMBER", "10");
    TVORAttribute* a = p.Column(pairs, "A", "NUMBER", "10");
    TVORAttribute* b = p.Column(pairs, "B", "NUMBER", "10");
    TVORAttribute* c = p.Column(pairs, "C", "NUMBER", "10");
    p.ForeignKey(cid, a);
    p.ForeignKey(oid, c);
    p.Link();
    RunProject::Sequence(cid, 10, 10);
    RunProject::Sequence(oid, 100, 100);
    // A moves the customers' query every row; B reads the same query and keeps its value for 3
    // rows, so it reads again where A moved it; C alone reads the orders and keeps its value.
    RunProject::Parent(a, "CUSTOMERS.ID");
    RunProject::Parent(b, "CUSTOMERS.ID");
    RunProject::Parent(c, "ORDERS.ID");
    for (TVORAttribute* kept : {b, c}) {
        RunProject::Gen(kept)->UseSameValueFrom = 3;
        RunProject::Gen(kept)->UseSameValueTo = 3;
    }
    TScriptedRandom random{{0}};
    p.project->Random = &random;
    EmulatedOracle::LogOnParams(*p.project->DBParams, "scott", "tiger");
    TFWGenerationRun run(*p.project);
    ASSERT_TRUE(run.Execute(RunModeDatabase));
    const std::vector<std::string> customerIds = Rows(*check, "SELECT ID FROM CUSTOMERS");
    const std::vector<std::string> orderIds = Rows(*check, "SELECT ID FROM ORDERS");
    ASSERT_EQ(4u, customerIds.size());
    ASSERT_EQ(5u, orderIds.size());
    // Sequential selection takes the query's second row first.
    std::vector<std::string> expected;
    for (size_t i = 0; i < 9; ++i) {
        const std::string& customer = customerIds[(1 + i) % customerIds.size()];
        expected.push_back(customer + "," + customer + "," + orderIds[(1 + i / 3) % orderIds.size()]);
    }
    EXPECT_EQ(expected, Rows(*check, "SELECT A, B, C FROM PAIRS"));
}

namespace {

// How far the database's write-ahead log can be checkpointed from a connection of its own: the
// frames in the log and those copied back into the database file.
struct LogCheckpoint {
    int64_t frames = 0;
    int64_t copied = 0;
};

LogCheckpoint CheckpointFromOutside() {
    TSQLiteConnection other;
    other.Open(OraSettings().DatabaseFile, false);
    TSQLiteQuery pragma(&other);
    pragma.SetSQLText("PRAGMA wal_checkpoint(PASSIVE)");
    pragma.Open();
    return {pragma.Fields(1).Value().AsInteger(), pragma.Fields(2).Value().AsInteger()};
}

} // namespace

// The children's parent keys come from a query on the parents. Between the children's
// transactions no statement of the run may keep reading: a reader's snapshot keeps every later
// frame of the log from being copied back, so the log would grow with every row of the table.
TEST(GenerationRunOracle, ParentKeysHoldNoSnapshotAcrossTheTransactions) {
    struct Case {
        const char* Mode;
        std::vector<int64_t> Draws;
    };
    const Case cases[] = {{fw::ListSelectModeSequential, {0}}, {fw::ListSelectModeRandom, {3, 7, 0, 9, 5, 2}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Mode);
        EmulatedOracle db{{{"SCOTT", "tiger"}}};
        auto check = EmulatedOracle::Connect("scott", "tiger");
        RunSQLScript(check.get(), "CREATE TABLE PARENTS (ID NUMBER(10) PRIMARY KEY);\r\n"
                                  "CREATE TABLE CHILDREN (ID NUMBER(10) PRIMARY KEY, PARENT_ID NUMBER(10) NOT NULL "
                                  "REFERENCES PARENTS (ID));\r\n");
        RunProject p;
        TVOREntity* parents = p.Table("PARENTS", 7);
        TVOREntity* children = p.Table("CHILDREN", 60);
        TVORAttribute* pid = p.Column(parents, "ID", "NUMBER", "10");
        TVORAttribute* cid = p.Column(children, "ID", "NUMBER", "10");
        TVORAttribute* parent = p.Column(children, "PARENT_ID", "NUMBER", "10");
        pid->SetPrimaryKey(true);
        cid->SetPrimaryKey(true);
        p.ForeignKey(pid, parent);
        p.Link();
        RunProject::Sequence(pid, 10, 10);
        RunProject::Sequence(cid, 1);
        RunProject::Parent(parent, "PARENTS.ID");
        RunProject::Gen(parent)->ListSelectMode = k.Mode;
        TScriptedRandom random{k.Draws};
        p.project->Random = &random;
        p.project->Settings->SetValue("RECORDSPERTRANSACTION", "10");
        EmulatedOracle::LogOnParams(*p.project->DBParams, "scott", "tiger");
        std::string table;
        p.project->OnTableStart = [&](TFWProject*, const std::string& name, int, int) { table = name; };
        // After each commit of the children (before the next row, and after the table's last row),
        // the log is checkpointed from outside.
        std::vector<LogCheckpoint> checkpoints;
        p.project->OnTableProgress = [&](TFWProject*, int, int64_t rows, int64_t) {
            if (table == "CHILDREN" && rows > 0 && rows % 10 == 0) checkpoints.push_back(CheckpointFromOutside());
        };
        TFWGenerationRun run(*p.project);
        ASSERT_TRUE(run.Execute(RunModeDatabase));

        ASSERT_EQ(6u, checkpoints.size());
        for (size_t i = 0; i < checkpoints.size(); ++i) {
            EXPECT_GT(checkpoints[i].frames, 0) << "after transaction " << i + 1;
            EXPECT_EQ(checkpoints[i].frames, checkpoints[i].copied) << "after transaction " << i + 1;
            // once copied back, the log starts again from its beginning: it does not grow with the rows
            EXPECT_LE(checkpoints[i].frames, checkpoints[0].frames) << "after transaction " << i + 1;
        }
        // The values are the parents' keys, taken as the list mode says: a sequential selection
        // moves one row on from the first, a random one 1 to 10 rows, wrapping after the last.
        const std::vector<std::string> keys = Rows(*check, "SELECT ID FROM PARENTS ORDER BY ID");
        ASSERT_EQ(7u, keys.size());
        std::vector<std::string> expected;
        size_t at = 0;
        for (size_t i = 0; i < 60; ++i) {
            const bool random = std::string(k.Mode) == fw::ListSelectModeRandom;
            at = (at + 1 + (random ? static_cast<size_t>(k.Draws[i % k.Draws.size()]) : 0)) % keys.size();
            expected.push_back(std::to_string(i + 1) + "," + keys[at]);
        }
        EXPECT_EQ(expected, Rows(*check, "SELECT ID, PARENT_ID FROM CHILDREN ORDER BY ID"));
    }
}

// The rows of a source are read once; a field whose values are not all whole numbers (a NULL, a
// text) keeps every value as it came, and the cursor wraps after the last row.
TEST(SourceRows, ValuesAsTheQueryGaveThemAndAWrappingCursor) {
    EmulatedOracle db{{{"SCOTT", "tiger"}}};
    auto conn = EmulatedOracle::Connect("scott", "tiger");
    RunSQLScript(conn.get(), "CREATE TABLE SRC (POS NUMBER(3), N NUMBER(10), T VARCHAR2(10));\r\n"
                             "INSERT INTO SRC VALUES (1, 10, 'a');\r\n"
                             "INSERT INTO SRC VALUES (2, 20, NULL);\r\n"
                             "INSERT INTO SRC VALUES (3, NULL, 'c');\r\n"
                             "INSERT INTO SRC VALUES (4, 40, 'd');\r\n");
    auto query = conn->CreateQuery();
    query->SetSQLText("SELECT POS, N, T FROM SRC ORDER BY POS");
    query->Open();
    TFWSourceRows rows;
    rows.Read(*query, {2, 0, 1}); // slots: T, POS, N
    ASSERT_EQ(4, rows.Count());
    auto row = [&]() {
        std::string text;
        for (int slot = 0; slot < 3; ++slot) {
            TVariant v;
            rows.Get(slot, v);
            text += (slot ? "," : "") + (v.IsNull() ? std::string("NULL") : v.AsString()) +
                    (v.Type() == TVarType::Integer ? "i" : "");
        }
        return text;
    };
    const char* const expected[] = {"a,1i,10i", "NULL,2i,20i", "c,3i,NULL", "d,4i,40i"};
    EXPECT_EQ(expected[0], row());
    int at = 0;
    for (int step : {1, 1, 1, 1, 7}) {
        at = (at + step) % 4;
        rows.Move(step);
        EXPECT_EQ(expected[at], row()) << step;
    }
}

// Values with NUL characters written into a SQL file load into the database whole.
TEST(GenerationRunOracle, ValuesWithNulCharactersLoadFromTheSqlFile) {
    EmulatedOracle db{{{"SCOTT", "tiger"}}};
    auto check = EmulatedOracle::Connect("scott", "tiger");
    RunSQLScript(check.get(), "CREATE TABLE NAMES (ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(20));\r\n");
    const std::string nul(1, '\0');
    const std::vector<std::string> names = {"a" + nul + "b", nul, "it's" + nul + nul, "plain"};
    RunProject p;
    TVOREntity* t = p.Table("NAMES", static_cast<int>(names.size()));
    TVORAttribute* id = p.Column(t, "ID", "NUMBER", "10");
    TVORAttribute* name = p.Column(t, "NAME", "VARCHAR2", "20");
    p.Link();
    RunProject::Sequence(id, 1);
    std::string items;
    for (const std::string& n : names)
        items += n + "\r\n";
    RunProject::List(name, items);
    p.project->OutputFileName = MakeTempDir("nul") + "names.sql";
    ASSERT_TRUE(p.project->Generate(RunModeSQLFile));
    const std::string file = ReadFile(p.project->OutputFileName);
    EXPECT_EQ(std::string::npos, file.find('\0'));

    RunSQLScript(check.get(), file);
    std::vector<std::string> loaded;
    auto query = check->CreateQuery();
    query->SetSQLText("SELECT NAME FROM NAMES ORDER BY ID");
    query->Open();
    for (; !query->Eof(); query->Next())
        loaded.push_back(query->GetFieldText(&query->GetFields()->Fields(0)));
    EXPECT_EQ(names, loaded);
}

// Dates and times as a SQL file writes them load into DATE and TIMESTAMP columns whatever the
// session's date formats are: Oracle's defaults, or others that a script set.
TEST(GenerationRunOracle, DatesOfTheSqlFileLoadUnderEverySessionFormat) {
    EmulatedOracle db{{{"SCOTT", "tiger"}}};
    auto check = EmulatedOracle::Connect("scott", "tiger");
    RunSQLScript(check.get(), "CREATE TABLE EVENTS (ID NUMBER(10) PRIMARY KEY, HAPPENED DATE, STAMPED TIMESTAMP(0));\r\n");
    RunProject p;
    TVOREntity* t = p.Table("EVENTS", 3);
    TVORAttribute* id = p.Column(t, "ID", "NUMBER", "10");
    TVORAttribute* happened = p.Column(t, "HAPPENED", "DATE");
    TVORAttribute* stamped = p.Column(t, "STAMPED", "TIMESTAMP");
    p.Link();
    RunProject::Sequence(id, 1);
    for (TVORAttribute* column : {happened, stamped}) {
        TFWAttributeGenerator* g = RunProject::Gen(column);
        g->FillType = fillSequentialDate;
        g->DateTimeSequenceSeed = "2003-06-17 10:11:12";
        g->DateTimeSequenceInterval = 1;
        g->DateTimeSequenceIntervalType = 3; // days
    }
    p.project->OutputFileName = MakeTempDir("dates") + "events.sql";
    ASSERT_TRUE(p.project->Generate(RunModeSQLFile));
    const std::string file = ReadFile(p.project->OutputFileName);
    EXPECT_NE(std::string::npos, file.find("'2003-06-17 10:11:12'")) << file;
    for (const char* session : {"", "ALTER SESSION SET NLS_DATE_FORMAT = 'DD.MM.YYYY' "
                                    "NLS_TIMESTAMP_FORMAT = 'DD-MON-RR HH.MI.SSXFF AM';\r\n"}) {
        RunSQLScript(check.get(), std::string(session) + "DELETE FROM EVENTS;\r\n" + file);
        EXPECT_EQ("3", Scalar(*check, "SELECT COUNT(*) FROM EVENTS")) << session;
        EXPECT_EQ("2003-06-19 10:11:12|2003-06-19 10:11:12",
                  Scalar(*check, "SELECT TO_CHAR(HAPPENED, 'YYYY-MM-DD HH24:MI:SS') || '|' || "
                                 "TO_CHAR(STAMPED, 'YYYY-MM-DD HH24:MI:SS') FROM EVENTS WHERE ID = 3"))
            << session;
    }
}

// A table whose identity column's next values already stand in it (a script inserted its keys):
// each refused row uses a value up, so the run goes on past them; after START WITH LIMIT VALUE no
// row is refused.
TEST(GenerationRunOracle, AnIdentityTableThatHoldsRowsIsFilled) {
    for (const bool limitValue : {false, true}) {
        EmulatedOracle db{{{"SCOTT", "tiger"}}};
        auto check = EmulatedOracle::Connect("scott", "tiger");
        RunSQLScript(check.get(), "CREATE TABLE PRODUCTS (ID NUMBER GENERATED BY DEFAULT ON NULL AS IDENTITY PRIMARY KEY, "
                                  "NAME VARCHAR2(20) NOT NULL);\r\n"
                                  "INSERT INTO PRODUCTS (ID, NAME) VALUES (1, 'kept');\r\n"
                                  "INSERT INTO PRODUCTS (ID, NAME) VALUES (2, 'kept');\r\n"
                                  "INSERT INTO PRODUCTS (ID, NAME) VALUES (3, 'kept');\r\n"
                                  "COMMIT;\r\n");
        if (limitValue)
            RunSQLScript(check.get(), "ALTER TABLE PRODUCTS MODIFY ID GENERATED BY DEFAULT ON NULL AS IDENTITY "
                                      "(START WITH LIMIT VALUE);\r\n");
        RunProject p;
        TVOREntity* t = p.Table("PRODUCTS", 4);
        TVORAttribute* id = p.Column(t, "ID", "NUMBER");
        id->SetPrimaryKey(true);
        TVORAttribute* name = p.Column(t, "NAME", "VARCHAR2", "20");
        p.Link();
        RunProject::List(name, "new");
        EmulatedOracle::LogOnParams(*p.project->DBParams, "scott", "tiger");
        p.project->Settings->SetValue("RECORDSPERTRANSACTION", "2");
        p.project->Settings->SetValue("TIMEOUTSECONDS", "2");
        int failures = 0;
        p.project->OnInsertFailure = [&](TFWProject*) { ++failures; };
        SteppingClock clock;
        clock.Step = 100;
        TFWGenerationRun run(*p.project);
        run.Clock = &clock;
        EXPECT_TRUE(run.Execute(RunModeDatabase)) << limitValue;
        EXPECT_EQ(limitValue ? 0 : 3, failures) << limitValue;
        EXPECT_EQ("3|4|4|7", Scalar(*check, "SELECT SUM(CASE WHEN NAME = 'kept' THEN 1 END) || '|' || "
                                            "SUM(CASE WHEN NAME = 'new' THEN 1 END) || '|' || MIN(CASE WHEN NAME = 'new' "
                                            "THEN ID END) || '|' || MAX(ID) FROM PRODUCTS"))
            << limitValue;
    }
}

// A BLOB and a CLOB filled from files: the SQL file puts them in as values (the bytes as
// hexadecimal digits), and loading it gives the rows that a run into the database gives.
TEST(GenerationRunOracle, LargeObjectsFromFilesLoadFromTheSqlFile) {
    EmulatedOracle db{{{"SCOTT", "tiger"}}};
    auto check = EmulatedOracle::Connect("scott", "tiger");
    const std::string schema = "CREATE TABLE DOCS (ID NUMBER(10) PRIMARY KEY, PIC BLOB, NOTE CLOB, N NUMBER(5));\r\n";
    RunSQLScript(check.get(), schema);
    const std::string folder = MakeTempDir("lobs");
    ForceDirectories(folder + "pic");
    ForceDirectories(folder + "note");
    const std::string bytes("\x89PNG\r\n\x1a\n\0\0'\xff\"x", 14);
    WriteFile(folder + "pic/p.png", bytes);
    WriteFile(folder + "note/n.txt", "it's a note");
    RunProject p;
    TVOREntity* t = p.Table("DOCS", 3);
    TVORAttribute* id = p.Column(t, "ID", "NUMBER", "10");
    TVORAttribute* pic = p.Column(t, "PIC", "BLOB");
    TVORAttribute* note = p.Column(t, "NOTE", "CLOB");
    TVORAttribute* n = p.Column(t, "N", "NUMBER", "5");
    p.Link();
    RunProject::Sequence(id, 1);
    RunProject::Sequence(n, 7);
    for (const auto& [column, sub] : {std::pair{pic, "pic/"}, std::pair{note, "note/"}}) {
        RunProject::Gen(column)->FillType = fillFileFromDirectory;
        RunProject::Gen(column)->RandomFileFolder = folder + sub;
        RunProject::Gen(column)->NullFillFactor = 0;
    }
    EmulatedOracle::LogOnParams(*p.project->DBParams, "scott", "tiger");
    const auto rows = [&] {
        std::string text;
        auto query = check->CreateQuery();
        query->SetSQLText("SELECT ID, RAWTOHEX(PIC) AS P, NOTE, N FROM DOCS ORDER BY ID");
        query->Open();
        for (; !query->Eof(); query->Next())
            for (int i = 0; i < 4; ++i)
                text += query->GetFieldText(&query->GetFields()->Fields(i)) + (i < 3 ? "," : "|");
        return text;
    };
    const std::string expected = "1,89504E470D0A1A0A000027FF2278,it's a note,7|2,89504E470D0A1A0A000027FF2278,it's a "
                                 "note,8|3,89504E470D0A1A0A000027FF2278,it's a note,9|";
    ASSERT_TRUE(p.project->Generate(RunModeDatabase));
    EXPECT_EQ(rows(), expected);

    RunSQLScript(check.get(), "DELETE FROM DOCS;\r\n");
    p.project->OutputFileName = folder + "docs.sql";
    ASSERT_TRUE(p.project->Generate(RunModeSQLFile));
    const std::string file = ReadFile(p.project->OutputFileName);
    EXPECT_EQ(std::string::npos, file.find("RETURNING")) << file;
    RunSQLScript(check.get(), file);
    EXPECT_EQ(rows(), expected);
}

// A SQL file for a table that keeps its rows and has a unique key of two nullable columns: the run
// refuses the rows that repeat a key the table holds or the file wrote already, by Oracle's rule
// for NULLs (a row whose key columns are all NULL never conflicts; one whose other columns repeat
// those of a row with NULL in the same columns does), with the database's message; the file then
// loads into the table without a failure.
TEST(GenerationRunOracle, ASqlFileRepeatsNoKeyOfTwoColumns) {
    EmulatedOracle db{{{"SCOTT", "tiger"}}};
    auto check = EmulatedOracle::Connect("scott", "tiger");
    RunSQLScript(check.get(), "CREATE TABLE K (A NUMBER(10), B VARCHAR2(5), CONSTRAINT K_U UNIQUE (A, B));\r\n"
                              "INSERT INTO K (A, B) VALUES (1, 'x');\r\n"
                              "INSERT INTO K (A, B) VALUES (NULL, 'y');\r\n");
    RunProject p;
    TVOREntity* t = p.Table("K", 8);
    TVORAttribute* a = p.Column(t, "A", "NUMBER", "10");
    TVORAttribute* b = p.Column(t, "B", "VARCHAR2", "5");
    RunProject::UniqueKey(t, "K_U", {a, b});
    p.Link();
    // The tries make (1,x) (-,y) (2,-) (-,x) (1,y) (-,-) (2,x) (-,y) (1,-) (-,x) (2,y) (-,-): the
    // first two repeat rows of the table, the 8th one of them and the 10th the 4th.
    RunProject::List(a, "1\r\n\r\n2\r\n\r\n");
    RunProject::List(b, "x\r\ny\r\n\r\n");
    EmulatedOracle::LogOnParams(*p.project->DBParams, "scott", "tiger");
    p.project->OutputFileName = MakeTempDir("keys") + "k.sql";
    TFWRunResult result;
    ASSERT_TRUE(p.project->Generate(RunModeSQLFile, &result));
    ASSERT_EQ(1u, result.Tables.size());
    EXPECT_EQ(8, result.Tables[0].Rows);
    EXPECT_EQ(4, result.Tables[0].FailedRows);
    ASSERT_EQ(1u, result.Tables[0].Failures.size());
    EXPECT_EQ("ORA-00001: unique constraint (SCOTT.K_U) violated", result.Tables[0].Failures[0].Message);
    EXPECT_EQ(4, result.Tables[0].Failures[0].Count);

    RunSQLScript(check.get(), ReadFile(p.project->OutputFileName));
    EXPECT_EQ("10", Scalar(*check, "SELECT COUNT(*) FROM K"));
    EXPECT_EQ("2", Scalar(*check, "SELECT COUNT(*) FROM K WHERE A IS NULL AND B IS NULL"));
}

// Tables whose row triggers fill the key from a sequence (one always, one when none is given) and
// the time of the change, as public schema scripts write them: the run into the database makes
// every row without a failed try, and the children refer to the keys the trigger gave.
TEST(GenerationRunOracle, RowTriggersOfTheSchemaFillTheRowsBeforeTheyAreChecked) {
    EmulatedOracle db{{{"SCOTT", "tiger"}}};
    auto check = EmulatedOracle::Connect("scott", "tiger");
    RunSQLScript(check.get(),
                 "CREATE TABLE CATEGORY (CATEGORY_ID NUMBER(10) NOT NULL PRIMARY KEY, NAME VARCHAR2(25) NOT NULL, "
                 "LAST_UPDATE DATE NOT NULL);\r\n"
                 "CREATE SEQUENCE CATEGORY_SEQ START WITH 3;\r\n"
                 "CREATE OR REPLACE TRIGGER CATEGORY_BI BEFORE INSERT ON CATEGORY FOR EACH ROW\r\n"
                 "BEGIN\r\n"
                 "  SELECT CATEGORY_SEQ.NEXTVAL INTO :NEW.CATEGORY_ID FROM DUAL;\r\n"
                 "  :NEW.LAST_UPDATE := current_date;\r\n"
                 "END;\r\n"
                 "/\r\n"
                 "CREATE TABLE FILM (FILM_ID NUMBER(10) NOT NULL PRIMARY KEY, CATEGORY_ID NUMBER(10) NOT NULL "
                 "REFERENCES CATEGORY (CATEGORY_ID), LAST_UPDATE DATE NOT NULL);\r\n"
                 "CREATE SEQUENCE FILM_SEQ;\r\n"
                 "CREATE OR REPLACE TRIGGER FILM_BIU BEFORE INSERT OR UPDATE ON FILM FOR EACH ROW\r\n"
                 "BEGIN\r\n"
                 "  IF :NEW.FILM_ID IS NULL THEN\r\n"
                 "    SELECT FILM_SEQ.NEXTVAL INTO :NEW.FILM_ID FROM DUAL;\r\n"
                 "  END IF;\r\n"
                 "  :NEW.LAST_UPDATE := current_date;\r\n"
                 "END;\r\n"
                 "/\r\n");
    RunProject p;
    TVOREntity* category = p.Table("CATEGORY", 5);
    TVORAttribute* id = p.Column(category, "CATEGORY_ID", "NUMBER", "10");
    id->SetPrimaryKey(true);
    TVORAttribute* name = p.Column(category, "NAME", "VARCHAR2", "25");
    TVOREntity* film = p.Table("FILM", 8);
    TVORAttribute* filmId = p.Column(film, "FILM_ID", "NUMBER", "10");
    filmId->SetPrimaryKey(true);
    TVORAttribute* filmCategory = p.Column(film, "CATEGORY_ID", "NUMBER", "10");
    p.ForeignKey(id, filmCategory);
    p.Link();
    RunProject::Sequence(id, 1);
    RunProject::List(name, "drama\r\ncomedy");
    RunProject::Sequence(filmId, 1);
    RunProject::Parent(filmCategory, "CATEGORY.CATEGORY_ID");
    EmulatedOracle::LogOnParams(*p.project->DBParams, "scott", "tiger");
    p.project->Settings->SetValue("RECORDSPERTRANSACTION", "3");
    p.project->Settings->SetValue("TIMEOUTSECONDS", "30");
    int failures = 0;
    p.project->OnInsertFailure = [&](TFWProject*) { ++failures; };
    TFWGenerationRun run(*p.project);
    ASSERT_TRUE(run.Execute(RunModeDatabase));
    EXPECT_EQ(0, failures);
    EXPECT_EQ("5|3|7", Scalar(*check, "SELECT COUNT(*) || '|' || MIN(CATEGORY_ID) || '|' || MAX(CATEGORY_ID) FROM CATEGORY "
                                      "WHERE LAST_UPDATE IS NOT NULL"));
    EXPECT_EQ("8|1|8", Scalar(*check, "SELECT COUNT(*) || '|' || MIN(FILM_ID) || '|' || MAX(FILM_ID) FROM FILM F "
                                      "WHERE EXISTS (SELECT 1 FROM CATEGORY C WHERE C.CATEGORY_ID = F.CATEGORY_ID)"));
}

// Dates before 1899-12-30 and far before it, listed, drawn and counted on, are the same in the
// database and in the SQL file of every DBMS: no day or hour moves.
TEST(GenerationRunOracle, DatesBeforeTheEpochAreTheSameInTheDatabaseAndInEverySqlFile) {
    const std::vector<std::string> listed = {"1899-12-29 12:00:00", "1899-12-28 18:00:00",
                                             "1800-06-15 12:00:00", "0100-01-01 06:07:08",
                                             "1899-12-30 00:00:00", "1899-12-31 23:59:59"};
    const std::vector<std::string> stepped = {"1899-12-29 20:00:00", "1899-12-29 22:00:00",
                                              "1899-12-30 00:00:00", "1899-12-30 02:00:00",
                                              "1899-12-30 04:00:00", "1899-12-30 06:00:00"};
    const int rows = static_cast<int>(listed.size());
    auto project = [&](const std::string& dbid, const std::string& type) {
        auto p = std::make_unique<RunProject>();
        p->project->DataDictionary->SetDBID(dbid);
        TVOREntity* t = p->Table("OLD", rows);
        TVORAttribute* id = p->Column(t, "ID", "NUMBER", "10");
        TVORAttribute* list = p->Column(t, "LISTED", type);
        TVORAttribute* drawn = p->Column(t, "DRAWN", type);
        TVORAttribute* step = p->Column(t, "STEPPED", type);
        p->Link();
        RunProject::Sequence(id, 1);
        std::string items;
        for (const std::string& d : listed)
            items += d + "\r\n";
        RunProject::List(list, items);
        TFWAttributeGenerator* g = RunProject::Gen(drawn);
        g->FillType = fillRandomDate;
        g->DateRangeFrom = "1850-01-01";
        g->DateRangeTo = "1850-12-31";
        g = RunProject::Gen(step);
        g->FillType = fillSequentialDate;
        g->DateTimeSequenceSeed = stepped[0];
        g->DateTimeSequenceInterval = 2;
        g->DateTimeSequenceIntervalType = 4; // hours
        p->project->OutputFileName = MakeTempDir("old" + dbid) + "old.sql";
        return p;
    };
    // Every SQL file writes each listed and counted date as it is (the run logs on to a database
    // that only records what it is told).
    for (const auto& [dbid, type] : {std::pair<std::string, std::string>{"oracle9", "DATE"},
                                     {"msaccess2000", "DATETIME"},
                                     {"dbisam4", "TIMESTAMP"}}) {
        TDBDriverRegistration driver(dbid == "oracle9" ? "oracle" : dbid,
                                     [] { return std::make_unique<RecordingConnection>(); });
        auto p = project(dbid, type);
        ASSERT_TRUE(p->project->Generate(RunModeSQLFile)) << dbid;
        const std::string file = ReadFile(p->project->OutputFileName);
        for (int i = 0; i < rows; ++i) {
            const std::string row = "(" + std::to_string(i + 1) + ",'" + listed[i] + "','1850-";
            EXPECT_NE(std::string::npos, file.find(row)) << dbid << ": " << row << "\n" << file;
            EXPECT_NE(std::string::npos, file.find("','" + stepped[i] + "')")) << dbid << ": " << stepped[i];
        }
    }
    // The database holds the same, from a run into it and from the Oracle SQL file.
    EmulatedOracle db{{{"SCOTT", "tiger"}}};
    auto check = EmulatedOracle::Connect("scott", "tiger");
    RunSQLScript(check.get(),
                 "CREATE TABLE OLD (ID NUMBER(10) PRIMARY KEY, LISTED DATE, DRAWN DATE, STEPPED DATE);\r\n");
    auto p = project("oracle9", "DATE");
    EmulatedOracle::LogOnParams(*p->project->DBParams, "scott", "tiger");
    for (const char* how : {"database run", "SQL file"}) {
        SCOPED_TRACE(how);
        RunSQLScript(check.get(), "DELETE FROM OLD;\r\n");
        if (std::string(how) == "database run") {
            ASSERT_TRUE(p->project->Generate(RunModeDatabase));
        } else {
            ASSERT_TRUE(p->project->Generate(RunModeSQLFile));
            RunSQLScript(check.get(), ReadFile(p->project->OutputFileName));
        }
        for (int i = 0; i < rows; ++i)
            EXPECT_EQ(listed[i] + "|" + stepped[i],
                      Scalar(*check, "SELECT TO_CHAR(LISTED, 'YYYY-MM-DD HH24:MI:SS') || '|' || "
                                     "TO_CHAR(STEPPED, 'YYYY-MM-DD HH24:MI:SS') FROM OLD WHERE ID = " +
                                         std::to_string(i + 1)));
        EXPECT_EQ("0",
                  Scalar(*check, "SELECT COUNT(*) FROM OLD WHERE DRAWN < TO_DATE('1850-01-01', 'YYYY-MM-DD') "
                                 "OR DRAWN > TO_DATE('1850-12-31 10:58:00', 'YYYY-MM-DD HH24:MI:SS') "
                                 "OR TO_NUMBER(TO_CHAR(DRAWN, 'HH24')) > 10"));
    }
}

// Two tables whose NOT NULL keys point at each other (A.B_ID at B, B.A_ID at A), filled A first: a
// run into the database that finds no row to take a key from stops that table at once, with a
// warning, as a table stopped short, and goes on; a key that finds a row is taken as ever.
TEST(GenerationRunOracle, ANotNullKeyWithoutParentRowsStopsItsTableAtOnce) {
    const std::string noValuesOfB =
        "2:No values to take from \"B.ID\" for field \"B_ID\", which may not be NULL.";
    const std::string noValuesOfA =
        "2:No values to take from \"A.ID\" for field \"A_ID\", which may not be NULL.";
    const struct {
        const char* name;
        bool rowOfB; // B holds a row before the run
        const char* rowsOfA;
        const char* rowsOfB;
        std::vector<std::string> tablesShort;
        std::vector<std::string> warnings;
    } cases[] = {
        {"both tables empty", false, "0", "0", {"A", "B"}, {noValuesOfB, noValuesOfA}},
        {"a row of B to start from", true, "3", "4", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmulatedOracle db{{{"SCOTT", "tiger"}}};
        auto check = EmulatedOracle::Connect("scott", "tiger");
        RunSQLScript(check.get(), "CREATE TABLE A (ID NUMBER(10) PRIMARY KEY, B_ID NUMBER(10) NOT NULL);\r\n"
                                  "CREATE TABLE B (ID NUMBER(10) PRIMARY KEY, A_ID NUMBER(10) NOT NULL);\r\n");
        if (c.rowOfB) RunSQLScript(check.get(), "INSERT INTO B (ID, A_ID) VALUES (100, 100);\r\n");
        RunProject p;
        TVOREntity* a = p.Table("A", 3);
        TVOREntity* b = p.Table("B", 3);
        TVORAttribute* aId = p.Column(a, "ID", "NUMBER", "10");
        TVORAttribute* bOfA = p.Column(a, "B_ID", "NUMBER", "10");
        TVORAttribute* bId = p.Column(b, "ID", "NUMBER", "10");
        TVORAttribute* aOfB = p.Column(b, "A_ID", "NUMBER", "10");
        for (TVORAttribute* key : {aId, bId}) key->SetPrimaryKey(true);
        for (TVORAttribute* column : {aId, bOfA, bId, aOfB}) column->SetNotNull(true);
        p.ForeignKey(bId, bOfA);
        p.ForeignKey(aId, aOfB);
        p.Link();
        RunProject::Sequence(aId, 1);
        RunProject::Sequence(bId, 1);
        RunProject::Parent(bOfA, "B.ID");
        RunProject::Parent(aOfB, "A.ID");
        p.project->CustomProcessingOrder.Add("A");
        p.project->CustomProcessingOrder.Add("B");
        EmulatedOracle::LogOnParams(*p.project->DBParams, "scott", "tiger");
        std::vector<std::string> warnings;
        p.project->OnLog = [&](TFWProject*, uint8_t level, const std::string& text, TVORNamedObject*) {
            if (level != 4) warnings.push_back(IntToStr(level) + ":" + text);
        };
        // (a row that failed would be tried again until the time-out, one second a try)
        SteppingClock clock;
        clock.Step = 1000;
        TFWGenerationRun run(*p.project);
        run.Clock = &clock;
        EXPECT_TRUE(run.Execute(RunModeDatabase));
        EXPECT_FALSE(run.Result.TimedOut);
        EXPECT_EQ(0, run.Result.FailedRows);
        EXPECT_EQ(c.tablesShort, run.Result.TablesShort);
        EXPECT_EQ(c.warnings, warnings);
        EXPECT_EQ(c.rowsOfA, Scalar(*check, "SELECT COUNT(*) FROM A"));
        EXPECT_EQ(c.rowsOfB, Scalar(*check, "SELECT COUNT(*) FROM B"));
    }
}
