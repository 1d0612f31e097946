#include "generator/run/zFWGenerationRun.h"
#include "generator/run/zFWRowFiller.h"
#include "generator/run/zFWRunLock.h"
#include "generator/run/zFWTriggerJournal.h"

#include "db/zCreateDBConnection.h"
#include "core/text/zFileUtils.h"
#include "core/text/zGlobals.h"
#include "generator/zFWGlobals.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"
#include "platform/sqlite/sqliteConnection.h"
#include "generator/run/runTestSupport.h"
#include "support/fixedRandom.h"
#include "support/smallFileSystem.h"
#include "support/testSupport.h"
#include "db/support/recordingDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace fw;
using namespace fwtest;

namespace {

// The small fixture project: CUSTOMERS (3 rows) before ORDERS (2 rows, emptied first, one
// trigger), two rows a transaction, both scripts, triggers disabled.
struct FileFixture : RunProject {
    TVOREntity* customers;
    TVOREntity* orders;
    FileFixture() {
        customers = Table("CUSTOMERS", 3);
        orders = Table("ORDERS", 2);
        TVORAttribute* id = Column(customers, "ID", "NUMBER", "10");
        TVORAttribute* name = Column(customers, "NAME", "VARCHAR2", "20");
        Column(customers, "SKIPPED", "VARCHAR2", "20");
        TVORAttribute* oid = Column(orders, "ID", "NUMBER", "10");
        TVORAttribute* note = Column(orders, "NOTE", "VARCHAR2", "20");
        Trigger(orders, "ORD_TRG");
        orders->ExtendedProperties.SetValue("ep_EmptyTable", "Yes");
        Link();
        Sequence(id, 1);
        List(name, "ann\r\nbob's");
        Sequence(oid, 100, 10);
        List(note, "a,b\nc");
        project->Settings->SetValue("RECORDSPERTRANSACTION", "2");
        project->Settings->SetValue("PREGENERATIONSCRIPT", "CREATE TABLE X (A NUMBER)");
        project->Settings->SetValue("POSTGENERATIONSCRIPT", "DROP TABLE X#13#10");
        project->Settings->SetValue("DISABLETRIGGERS", "1");
        project->OutputFileName = MakeTempDir("sqlfile") + "out.sql";
    }
};

const char* const ExpectedFile =
    " \r\nSET TRANSACTION READ WRITE\r\n/\r\n \r\n"
    " \r\nCREATE TABLE X (A NUMBER)\r\n \r\n"
    " \r\nCOMMIT\r\n/\r\n \r\n"
    // the triggers disabled between the transactions, before the emptying
    "/* Disable triggers.                                                      */\r\n"
    " \r\nALTER TRIGGER \"ORD_TRG\" DISABLE\r\n/\r\n \r\n"
    " \r\nSET TRANSACTION READ WRITE\r\n/\r\n \r\n"
    "DELETE FROM \"ORDERS\"\r\n/\r\n"
    " \r\nCOMMIT\r\n/\r\n \r\n"
    // CUSTOMERS: 3 rows in transactions of 2, the last one closed at the table's end
    " \r\nSET TRANSACTION READ WRITE\r\n/\r\n \r\n"
    " \r\nINSERT INTO \"CUSTOMERS\" (\"ID\",\"NAME\") VALUES (1,'ann')\r\n/\r\n \r\n"
    " \r\nINSERT INTO \"CUSTOMERS\" (\"ID\",\"NAME\") VALUES (2,'bob''s')\r\n/\r\n \r\n"
    " \r\nCOMMIT\r\n/\r\n \r\n"
    " \r\nSET TRANSACTION READ WRITE\r\n/\r\n \r\n"
    " \r\nINSERT INTO \"CUSTOMERS\" (\"ID\",\"NAME\") VALUES (3,'ann')\r\n/\r\n \r\n"
    " \r\nCOMMIT\r\n/\r\n \r\n"
    "\r\n\r\n\r\n"
    // ORDERS: exactly one transaction of 2, no second end text
    " \r\nSET TRANSACTION READ WRITE\r\n/\r\n \r\n"
    " \r\nINSERT INTO \"ORDERS\" (\"ID\",\"NOTE\") VALUES (100,'a,b')\r\n/\r\n \r\n"
    " \r\nINSERT INTO \"ORDERS\" (\"ID\",\"NOTE\") VALUES (110,'c')\r\n/\r\n \r\n"
    " \r\nCOMMIT\r\n/\r\n \r\n"
    "\r\n\r\n\r\n"
    // the triggers enabled before the closing transaction, which holds the post-generation script
    "/* Enable triggers.                                                       */\r\n"
    " \r\nALTER TRIGGER \"ORD_TRG\" ENABLE\r\n/\r\n \r\n"
    " \r\nSET TRANSACTION READ WRITE\r\n/\r\n \r\n"
    " \r\nDROP TABLE X\r\n\r\n \r\n"
    " \r\nCOMMIT\r\n/\r\n \r\n";

} // namespace

// --- SQL files ---------------------------------------------------------------------------------------

TEST(GenerationRunFile, WholeFileOfTheFixtureProject) {
    FileFixture f;
    ASSERT_TRUE(f.project->Generate(RunModeSQLFile));
    EXPECT_EQ(ExpectedFile, ReadFile(f.project->OutputFileName));
    // A second run starts the file afresh rather than appending to it.
    ASSERT_TRUE(f.project->Generate(RunModeSQLFile));
    EXPECT_EQ(ExpectedFile, ReadFile(f.project->OutputFileName));
}

namespace {

std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const DirEntry& e : ListDirectory(folder))
        names.push_back(e.name);
    return names;
}

const std::string OldContent = "-- written before\r\n";

} // namespace

// The file changes only when the run ends by itself (finished, cancelled or timed out), and then
// holds the run's statements in place of the old content; a run that fails or dies leaves it as it was, and
// while the run goes on the file is the old one.
TEST(GenerationRunFile, TheFileIsReplacedOnlyWhenTheRunEndsByItself) {
    enum End { Finished, Cancelled, TimedOut, Failed, Died };
    const struct {
        const char* what;
        End end;
    } cases[] = {
        {"finished", Finished}, {"cancelled", Cancelled}, {"timed out", TimedOut},
        {"failed", Failed},     {"died", Died},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FileFixture f;
        const std::string name = f.project->OutputFileName;
        WriteFile(name, OldContent);
        std::vector<std::string> seenMeanwhile;
        SteppingClock clock;
        clock.Step = 600;
        f.project->Settings->SetValue("TIMEOUTSECONDS", "1");
        if (c.end == TimedOut) { // every row of ORDERS fails
            RunProject::Gen(dynamic_cast<TVORAttribute*>(f.orders->Attributes.FindByName("NOTE")))->FillType =
                fillFormula;
            RunProject::Gen(dynamic_cast<TVORAttribute*>(f.orders->Attributes.FindByName("NOTE")))->Formula =
                "\"A\" +* (";
        }
        f.project->OnTableStart = [&](TFWProject* sender, const std::string&, int number, int) {
            seenMeanwhile.push_back(ReadFile(name));
            if (number < 2) return;
            if (c.end == Cancelled) sender->Running = false;
            if (c.end == Failed) throw std::runtime_error("window closed");
            if (c.end == Died) ::_exit(0);
        };
        TFWGenerationRun run(*f.project);
        run.Clock = &clock;
        if (c.end == Died) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                run.Execute(RunModeSQLFile);
                ::_exit(1);
            }
            int status = -1;
            ::waitpid(pid, &status, 0);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            EXPECT_EQ(OldContent, ReadFile(name));
            // its temporary file is left, and goes with the next run into the file
            EXPECT_EQ(2u, FolderNames(ExtractFilePath(name)).size());
            f.project->OnTableStart = nullptr;
            ASSERT_TRUE(f.project->Generate(RunModeSQLFile));
            EXPECT_EQ(ExpectedFile, ReadFile(name));
            EXPECT_EQ(std::vector<std::string>{"out.sql"}, FolderNames(ExtractFilePath(name)));
            continue;
        }
        std::string error = "(no error)";
        bool result = false;
        try {
            result = run.Execute(RunModeSQLFile);
        } catch (const std::exception& e) {
            error = e.what();
        }
        const std::string text = ReadFile(name);
        EXPECT_EQ(c.end == Failed ? "window closed" : "(no error)", error);
        EXPECT_EQ(c.end == Finished, result);
        EXPECT_EQ(c.end == TimedOut, run.Result.TimedOut);
        EXPECT_EQ(std::vector<std::string>(seenMeanwhile.size(), OldContent), seenMeanwhile);
        EXPECT_EQ(std::vector<std::string>{"out.sql"}, FolderNames(ExtractFilePath(name)));
        if (c.end == Failed) {
            EXPECT_EQ(OldContent, text);
        } else if (c.end == Finished) {
            EXPECT_EQ(ExpectedFile, text);
        } else {
            // the rows of CUSTOMERS and the closing steps in place of the old content
            EXPECT_TRUE(StartsStr(" \r\nSET TRANSACTION", text)) << text;
            EXPECT_NE(std::string::npos, text.find("VALUES (3,'ann')")) << text;
            EXPECT_TRUE(
                EndsStr("/* Enable triggers.                                                       */\r\n"
                        " \r\nALTER TRIGGER \"ORD_TRG\" ENABLE\r\n/\r\n \r\n"
                        " \r\nSET TRANSACTION READ WRITE\r\n/\r\n \r\n"
                        " \r\nDROP TABLE X\r\n\r\n \r\n"
                        " \r\nCOMMIT\r\n/\r\n \r\n",
                        text))
                << text;
        }
    }
}

namespace {

// A disk that is full once `room` bytes have been written to it; with freedAgain it has room again
// after the first failed write. Every write after a failed one is counted.
struct FillingDisk {
    size_t room = 0;
    bool freedAgain = false;
    size_t written = 0;
    int failures = 0;
    int writesAfterFailure = 0;
    long Write(int fd, const char* data, size_t size) {
        if (failures > 0) ++writesAfterFailure;
        if (failures == 0 || !freedAgain) {
            if (written >= room) {
                ++failures;
                errno = ENOSPC;
                return -1;
            }
            size = std::min(size, room - written);
        }
        const ssize_t n = ::write(fd, data, size);
        if (n > 0) written += static_cast<size_t>(n);
        return n;
    }
};

// T: 4000 rows of about 150 bytes, so that the file is written in several pieces; then U.
struct LargeFileFixture : RunProject {
    std::vector<std::string> started;
    LargeFileFixture() {
        TVOREntity* t = Table("T", 4000);
        TVOREntity* u = Table("U", 3);
        TVORAttribute* id = Column(t, "ID", "NUMBER", "10");
        TVORAttribute* text = Column(t, "TEXT", "VARCHAR2", "200");
        TVORAttribute* uid = Column(u, "ID", "NUMBER", "10");
        Link();
        Sequence(id, 1);
        Sequence(uid, 1);
        List(text, std::string(100, 'x'));
        project->OutputFileName = MakeTempDir("full") + "out.sql";
        project->OnTableStart = [this](TFWProject*, const std::string& name, int, int) {
            started.push_back(name);
        };
    }
};

} // namespace

// A failed write of the file ends the run at once with its message, and the file stays as it was:
// no rows of the run go missing from it, whether the disk stays full or has room again.
TEST(GenerationRunFile, AFailedWriteEndsTheRunAndLeavesTheFileAsItWas) {
    size_t whole = 0;
    {
        LargeFileFixture f;
        ASSERT_TRUE(f.project->Generate(RunModeSQLFile));
        whole = static_cast<size_t>(FileSize(f.project->OutputFileName));
        ASSERT_GT(whole, 500000u);
    }
    const struct {
        const char* what;
        size_t room;
        bool freedAgain;
        bool secondTableStarted;
    } cases[] = {
        {"full from the first byte", 0, false, false},
        {"full half-way, then freed again", 100000, true, false},
        {"full half-way for good", 100000, false, false},
        {"full at the last bytes", whole - 10, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LargeFileFixture f;
        const std::string name = f.project->OutputFileName;
        WriteFile(name, OldContent);
        FillingDisk disk;
        disk.room = c.room;
        disk.freedAgain = c.freedAgain;
        TFWGenerationRun run(*f.project);
        run.WriteBytes = [&](int fd, const char* data, size_t size) { return disk.Write(fd, data, size); };
        EXPECT_EQ("Cannot write to file \"" + name + "\". No space left on device",
                  ErrorOf([&] { run.Execute(RunModeSQLFile); }));
        EXPECT_TRUE(run.Result.Failed);
        EXPECT_EQ(1, disk.failures);
        EXPECT_EQ(0, disk.writesAfterFailure);
        EXPECT_EQ(c.secondTableStarted ? 2u : 1u, f.started.size());
        EXPECT_EQ(OldContent, ReadFile(name));
        EXPECT_EQ(std::vector<std::string>{"out.sql"}, FolderNames(ExtractFilePath(name)));
    }
}

TEST(GenerationRunFile, ExistingFileRefusedWhenAsked) {
    FileFixture f;
    WriteFile(f.project->OutputFileName, "keep me");
    f.project->RefuseExistingOutputFile = true;
    EXPECT_NE("", ErrorOf([&] { f.project->Generate(RunModeSQLFile); }));
    EXPECT_EQ("keep me", ReadFile(f.project->OutputFileName));
}

TEST(GenerationRunFile, PercentageOutsideOneToHundredRefused) {
    for (int percent : {0, -5, 101}) {
        FileFixture f;
        f.project->RowsPercentage = percent;
        EXPECT_EQ(InvalidRowsPercentageMessage, ErrorOf([&] { f.project->Generate(RunModeSQLFile); })) << percent;
        EXPECT_FALSE(FileExists(f.project->OutputFileName));
    }
    FileFixture f;
    f.project->RowsPercentage = 50; // every count halved
    ASSERT_TRUE(f.project->Generate(RunModeSQLFile));
    const std::string text = ReadFile(f.project->OutputFileName);
    EXPECT_NE(std::string::npos, text.find("VALUES (1,'ann')"));
    EXPECT_EQ(std::string::npos, text.find("VALUES (2,"));
}

TEST(GenerationRunFile, ChildTakesParentValuesRecordedInTheRun) {
    // No database holds the parents: the child reads the values generated earlier in the run, whole
    // (a "," inside a value does not cut it) and typed (a NULL stays NULL); so it does when they
    // have moved on to the run's temporary files.
    struct RestoreLimit {
        ~RestoreLimit() { TFWRecordedValues::SetMemoryLimit(0); }
    } restoreLimit;
    for (size_t memoryLimit : {size_t(0), size_t(1)}) {
        SCOPED_TRACE(memoryLimit);
        TFWRecordedValues::SetMemoryLimit(memoryLimit);
        RunProject p;
        TVOREntity* parent = p.Table("P", 3);
        TVOREntity* child = p.Table("C", 3);
        TVORAttribute* code = p.Column(parent, "CODE", "VARCHAR2", "10");
        TVORAttribute* ref = p.Column(child, "PCODE", "VARCHAR2", "10");
        p.ForeignKey(code, ref);
        p.Link();
        RunProject::List(code, "x,y\n\nz");
        RunProject::Parent(ref, "P.CODE");
        TDBDriverRegistration driver("oracle", [] { return std::make_unique<RecordingConnection>(); });
        p.project->OutputFileName = MakeTempDir("rec") + "out.sql";
        ASSERT_TRUE(p.project->Generate(RunModeSQLFile));
        const std::string text = ReadFile(p.project->OutputFileName);
        EXPECT_NE(std::string::npos, text.find("INSERT INTO \"P\" (\"CODE\") VALUES (NULL)"));
        // read in order from the values recorded for the parent
        const size_t a = text.find("INSERT INTO \"C\" (\"PCODE\") VALUES ('x,y')");
        const size_t b = text.find("INSERT INTO \"C\" (\"PCODE\") VALUES (NULL)");
        const size_t c = text.find("INSERT INTO \"C\" (\"PCODE\") VALUES ('z')");
        ASSERT_NE(std::string::npos, a);
        ASSERT_NE(std::string::npos, b);
        ASSERT_NE(std::string::npos, c);
        EXPECT_LT(a, b);
        EXPECT_LT(b, c);
    }
}

TEST(GenerationRunFile, RecordedWholeNumbersWriteTheirDigitsInEveryKindOfColumn) {
    // Parent keys recorded as whole numbers reach number, text and fixed-text columns of the child
    // as the literal their text gives.
    RunProject p;
    TVOREntity* parent = p.Table("P", 3);
    TVOREntity* child = p.Table("C", 3);
    TVORAttribute* id = p.Column(parent, "ID", "NUMBER", "10");
    TVORAttribute* number = p.Column(child, "PID", "NUMBER", "10");
    TVORAttribute* text = p.Column(child, "PTEXT", "VARCHAR2", "10");
    TVORAttribute* fixed = p.Column(child, "PCHAR", "CHAR", "4");
    p.ForeignKey(id, number);
    p.Link();
    RunProject::Sequence(id, 8);
    for (TVORAttribute* c : {number, text, fixed})
        RunProject::Parent(c, "P.ID");
    TDBDriverRegistration driver("oracle", [] { return std::make_unique<RecordingConnection>(); });
    p.project->OutputFileName = MakeTempDir("recnum") + "out.sql";
    ASSERT_TRUE(p.project->Generate(RunModeSQLFile));
    const std::string file = ReadFile(p.project->OutputFileName);
    for (const char* row : {"VALUES (8,'8','8')", "VALUES (9,'9','9')", "VALUES (10,'10','10')"})
        EXPECT_NE(std::string::npos, file.find(row)) << row << "\n" << file;
}

TEST(GenerationRunFile, RecordedValuesRepeatedInRunsAreTheValuesRead) {
    // A repeated recorded whole number is sent again as it was read; a recorded text (here a
    // NULL between two texts) is read again at the same place.
    RunProject p;
    TVOREntity* parent = p.Table("P", 3);
    TVOREntity* child = p.Table("C", 7);
    TVORAttribute* id = p.Column(parent, "ID", "NUMBER", "10");
    TVORAttribute* code = p.Column(parent, "CODE", "VARCHAR2", "10");
    TVORAttribute* pid = p.Column(child, "PID", "NUMBER", "10");
    TVORAttribute* pcode = p.Column(child, "PCODE", "VARCHAR2", "10");
    p.ForeignKey(id, pid);
    p.Link();
    RunProject::Sequence(id, 8);
    RunProject::List(code, "a\n\nc");
    RunProject::Parent(pid, "P.ID");
    RunProject::Parent(pcode, "P.CODE");
    for (TVORAttribute* c : {pid, pcode}) {
        RunProject::Gen(c)->UseSameValueFrom = 2;
        RunProject::Gen(c)->UseSameValueTo = 2;
    }
    TDBDriverRegistration driver("oracle", [] { return std::make_unique<RecordingConnection>(); });
    p.project->OutputFileName = MakeTempDir("recruns") + "out.sql";
    ASSERT_TRUE(p.project->Generate(RunModeSQLFile));
    const std::string file = ReadFile(p.project->OutputFileName);
    std::vector<std::string> rows;
    for (size_t at = file.find("INSERT INTO \"C\""); at != std::string::npos; at = file.find("INSERT INTO \"C\"", at + 1))
        rows.push_back(file.substr(file.find("VALUES", at), file.find("\r\n", at) - file.find("VALUES", at)));
    const std::vector<std::string> expected = {"VALUES (8,'a')", "VALUES (8,'a')", "VALUES (9,NULL)", "VALUES (9,NULL)",
                                               "VALUES (10,'c')", "VALUES (10,'c')", "VALUES (8,'a')"};
    EXPECT_EQ(expected, rows) << file;
}

TEST(GenerationRunFile, ARowWhoseValueCannotBeWrittenLeavesNothingInTheFile) {
    RunProject p;
    TVOREntity* t = p.Table("T", 3);
    TVORAttribute* id = p.Column(t, "ID", "NUMBER", "10");
    TVORAttribute* day = p.Column(t, "DAY", "DATE");
    p.Link();
    RunProject::Sequence(id, 1);
    RunProject::List(day, "2024-01-02\nno date\n2024-01-03");
    TDBDriverRegistration driver("oracle", [] { return std::make_unique<RecordingConnection>(); });
    p.project->OutputFileName = MakeTempDir("bad") + "out.sql";
    TFWGenerationRun run(*p.project);
    ASSERT_TRUE(run.Execute(RunModeSQLFile));
    EXPECT_EQ(1, run.Result.FailedRows);
    EXPECT_EQ(3, run.Result.RowsDone);
    ASSERT_FALSE(p.log.empty());
    EXPECT_NE(std::string::npos, p.log.front().find("is not a valid date and time value")) << p.log.front();
    // three whole statements, nothing of the failed one
    const std::string text = ReadFile(p.project->OutputFileName);
    int statements = 0;
    for (size_t at = text.find(" \r\nINSERT INTO"); at != std::string::npos;
         at = text.find(" \r\nINSERT INTO", at + 1)) {
        ++statements;
        const size_t end = text.find(")\r\n/\r\n \r\n", at);
        ASSERT_NE(std::string::npos, end);
        EXPECT_LT(end, text.find("INSERT INTO", at + 5));
    }
    EXPECT_EQ(3, statements);
    EXPECT_EQ(std::string::npos, text.find("no date"));
}

TEST(GenerationRunFile, PerTableFileNames) {
    const struct {
        const char* folder;
        int number;
        const char* table;
        const char* file;
    } cases[] = {
        {"out", 3, "hr.emp", "out/00003_hr.emp.sql"},
        {"/tmp/out/", 120, "ORDERS", "/tmp/out/00120_ORDERS.sql"},
        {"out", 1, "../etc/passwd", "out/00001____etc_passwd.sql"},
        {"out", 2, "a\\b", "out/00002_a_b.sql"},
        {"out", 99998, ".x", "out/99998__x.sql"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.file, PerTableSQLFileName(c.folder, c.number, c.table)) << c.table;
}

// One file per table: the opening statements, each table's and the closing ones, in files whose name
// order is the order of the single file; the project's single file (here a stale one of an earlier
// run) is not touched, and a stale file of a table is replaced.
TEST(GenerationRunFile, OneFilePerTableReadInNameOrderIsTheSingleFile) {
    FileFixture f;
    const std::string stale = f.project->OutputFileName;
    WriteFile(stale, OldContent);
    const std::string folder = MakeTempDir("pertable");
    WriteFile(folder + "00002_ORDERS.sql", OldContent);
    f.project->OutputFolder = folder;
    std::vector<std::string> filesAtStart;
    f.project->OnTableStart = [&](TFWProject* sender, const std::string&, int, int) {
        filesAtStart.push_back(sender->CurrentRun->Tables.back().FileName);
    };
    TFWRunResult result;
    ASSERT_TRUE(f.project->Generate(RunModeSQLFile, &result));
    const std::vector<std::string> names = {"00000_begin.sql", "00001_CUSTOMERS.sql", "00002_ORDERS.sql",
                                            "99999_end.sql"};
    std::vector<std::string> found = FolderNames(folder);
    std::sort(found.begin(), found.end());
    ASSERT_EQ(names, found);
    std::string whole;
    for (const std::string& name : names)
        whole += ReadFile(folder + name);
    EXPECT_EQ(ExpectedFile, whole);
    EXPECT_EQ(OldContent, ReadFile(stale));
    ASSERT_EQ(2u, result.Tables.size());
    EXPECT_EQ(folder + "00001_CUSTOMERS.sql", result.Tables[0].FileName);
    EXPECT_EQ(folder + "00002_ORDERS.sql", result.Tables[1].FileName);
    EXPECT_EQ((std::vector<std::string>{"", ""}), filesAtStart); // named once the handler has run
    EXPECT_EQ(5, result.RowsDone);

    // Without opening or closing statements the first and the last file are there, empty.
    f.project->Settings->SetValue("RECORDSPERTRANSACTION", "0");
    f.project->Settings->SetValue("PREGENERATIONSCRIPT", "");
    f.project->Settings->SetValue("POSTGENERATIONSCRIPT", "");
    f.project->Settings->SetValue("DISABLETRIGGERS", "0");
    f.orders->ExtendedProperties.SetValue("ep_EmptyTable", "No");
    ASSERT_TRUE(f.project->Generate(RunModeSQLFile));
    EXPECT_EQ("", ReadFile(folder + "00000_begin.sql"));
    EXPECT_EQ("", ReadFile(folder + "99999_end.sql"));
    EXPECT_TRUE(StartsStr(" \r\nINSERT INTO \"ORDERS\"", ReadFile(folder + "00002_ORDERS.sql")));
}

namespace {

const std::vector<std::string> FolderSet = {"00000_begin.sql", "00001_CUSTOMERS.sql", "00002_ORDERS.sql",
                                            "99999_end.sql"};

// The folder of a run with one file per table, holding the set of an earlier run.
std::string FolderOfAnEarlierRun(const std::string& folder) {
    for (const std::string& name : FolderSet)
        WriteFile(folder + name, OldContent + name);
    return folder;
}

void ExpectTheEarlierSet(const std::string& folder) {
    EXPECT_EQ(FolderSet, FolderNames(folder)); // no temporary file left either
    for (const std::string& name : FolderSet)
        EXPECT_EQ(OldContent + name, ReadFile(folder + name)) << name;
}

} // namespace

// The files of a run with one file per table are one set: the opening file disables the trigger and
// empties the tables, the closing one enables it again. A run that fails anywhere (the disk full in
// the opening, a table's or the closing file, a window closed) leaves every file of the folder as it
// was, never a new opening file without its tables and closing file; one that ends by itself puts
// its whole set in place.
TEST(GenerationRunFile, AFolderRunThatFailsLeavesTheFolderAsItWas) {
    size_t opening = 0, firstTable = 0, whole = 0;
    {
        FileFixture f;
        const std::string folder = MakeTempDir("set");
        f.project->OutputFolder = folder;
        ASSERT_TRUE(f.project->Generate(RunModeSQLFile));
        opening = ReadFile(folder + FolderSet[0]).size();
        firstTable = ReadFile(folder + FolderSet[1]).size();
        for (const std::string& name : FolderSet)
            whole += ReadFile(folder + name).size();
        ASSERT_GT(opening, 0u);
        ASSERT_GT(firstTable, 0u);
    }
    enum End { DiskFull, WindowClosed, Cancelled };
    const struct {
        const char* what;
        End end;
        size_t room;
    } cases[] = {
        {"disk full in the opening file", DiskFull, 10},
        {"disk full in the second table's file", DiskFull, opening + firstTable + 10},
        {"disk full in the closing file", DiskFull, whole - 10},
        {"window closed in the second table", WindowClosed, 0},
        {"cancelled in the second table", Cancelled, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FileFixture f;
        const std::string folder = FolderOfAnEarlierRun(MakeTempDir("set"));
        f.project->OutputFolder = folder;
        f.project->OnTableStart = [&](TFWProject* sender, const std::string&, int number, int) {
            if (number < 2) return;
            if (c.end == WindowClosed) throw std::runtime_error("window closed");
            if (c.end == Cancelled) sender->Running = false;
        };
        FillingDisk disk;
        disk.room = c.room;
        TFWGenerationRun run(*f.project);
        if (c.end == DiskFull)
            run.WriteBytes = [&](int fd, const char* data, size_t size) { return disk.Write(fd, data, size); };
        if (c.end == Cancelled) {
            EXPECT_FALSE(run.Execute(RunModeSQLFile));
            EXPECT_NE(OldContent + FolderSet[0], ReadFile(folder + FolderSet[0]));
            EXPECT_NE(OldContent + FolderSet[3], ReadFile(folder + FolderSet[3]));
            EXPECT_NE(std::string::npos, ReadFile(folder + FolderSet[3]).find("ENABLE"));
            continue;
        }
        EXPECT_NE("(no error)", ErrorOf([&] { run.Execute(RunModeSQLFile); }));
        EXPECT_TRUE(run.Result.Failed);
        EXPECT_EQ(0, run.Result.RowsDone);
        EXPECT_TRUE(run.Result.EmptiedNotRefilled.empty());
        ExpectTheEarlierSet(folder);
    }
}

// The same on a real file system that fills during the run: a folder run on a disk with room for
// little more than its opening file fails, and the earlier set stays as it was.
TEST(GenerationRunFile, AFolderRunOnAFullFileSystemLeavesTheFolderAsItWas) {
    const std::string folder = MakeTempDir("small");
    TSmallFileSystem disk(folder, "64k");
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small file system here";
    FolderOfAnEarlierRun(folder);
    // the disk is filled but for two pages: the opening file and the first table's take them
    {
        const std::string filler = folder + "filler";
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        const std::string page(4096, 'x');
        off_t size = 0;
        while (::write(fd, page.data(), page.size()) == static_cast<ssize_t>(page.size()))
            size += static_cast<off_t>(page.size());
        ASSERT_GE(size, 2 * 4096);
        ASSERT_EQ(0, ::ftruncate(fd, size - 2 * 4096));
        ::close(fd);
    }
    FileFixture f;
    f.project->OutputFolder = folder;
    // rows enough for a table's file to fill a page
    f.customers->ExtendedProperties.SetValue("ep_RowsToGenerate", "200");
    f.orders->ExtendedProperties.SetValue("ep_RowsToGenerate", "200");
    TFWRunResult result;
    EXPECT_NE(std::string::npos, ErrorOf([&] { f.project->Generate(RunModeSQLFile, &result); })
                                     .find("No space left on device"));
    EXPECT_TRUE(result.Failed);
    ASSERT_EQ(0, ::unlink((folder + "filler").c_str()));
    ExpectTheEarlierSet(folder);
}

// The table-end line tells the rows a table really got, in a test run and after failed rows.
TEST(GenerationRunFile, TableEndLineTellsTheRowsMadeInATestRunAndAfterFailures) {
    const struct {
        const char* what;
        int percent;
        int rows;
        const char* days; // the list of DAY values; "no date" fails
        std::vector<std::string> lines;
    } cases[] = {
        {"full run", 100, 3, "2024-01-02",
         {"Finished data generation for table \"T\": 3 Rows generated, 0 Insert failures",
          "Finished data generation for table \"U\": 3 Rows generated, 0 Insert failures"}},
        {"1 % test run", 1, 500, "2024-01-02",
         {"Finished data generation for table \"T\": 5 Rows generated, 0 Insert failures",
          "Finished data generation for table \"U\": 5 Rows generated, 0 Insert failures"}},
        {"failing rows in a 10 % test run", 10, 30, "2024-01-02\nno date\n2024-01-03",
         {"Finished data generation for table \"T\": 3 Rows generated, 1 Insert failures",
          "Finished data generation for table \"U\": 3 Rows generated, 0 Insert failures"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunProject p;
        TVOREntity* t = p.Table("T", c.rows);
        TVORAttribute* id = p.Column(t, "ID", "NUMBER", "10");
        TVORAttribute* day = p.Column(t, "DAY", "DATE");
        TVOREntity* u = p.Table("U", c.rows);
        TVORAttribute* uid = p.Column(u, "ID", "NUMBER", "10");
        p.Link();
        RunProject::Sequence(id, 1);
        RunProject::Sequence(uid, 1);
        RunProject::List(day, c.days);
        TDBDriverRegistration driver("oracle", [] { return std::make_unique<RecordingConnection>(); });
        p.project->OutputFileName = MakeTempDir("testrun") + "out.sql";
        p.project->RowsPercentage = c.percent;
        std::vector<std::string> lines;
        p.project->OnTableEnd = [&](TFWProject* sender, const std::string&, int index, int) {
            lines.push_back(TableFinishedMessage(sender->CurrentRun->Tables.at(static_cast<size_t>(index))));
        };
        TFWRunResult result;
        ASSERT_TRUE(p.project->Generate(RunModeSQLFile, &result));
        EXPECT_EQ(c.lines, lines);
        EXPECT_EQ(nullptr, p.project->CurrentRun);
        ASSERT_EQ(2u, result.Tables.size());
        EXPECT_EQ(result.Tables[0].Rows + result.Tables[1].Rows, result.RowsDone);
        EXPECT_EQ(result.Tables[0].FailedRows, result.FailedRows);
        EXPECT_EQ(result.Tables[0].Rows, result.Tables[0].Target);
    }
}

// --- value files -------------------------------------------------------------------------------------

TEST(ValueFiles, RecordsOfLfAndCrLfFilesWithoutPhantomLine) {
    struct Case {
        const char* text;
        std::vector<std::vector<std::string>> records;
    };
    const Case cases[] = {
        {"a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
        {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"a,b\r\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"a\n\nb\n", {{"a"}, {}, {"b"}}},
        {"\"x,y\",\"line\r\nbreak\",\"say \"\"hi\"\"\"\n2", {{"x,y", "line\r\nbreak", "say \"hi\""}, {"2"}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<std::string>> records;
        SplitCSVRecords(c.text, records);
        EXPECT_EQ(c.records, records) << c.text;
    }
}

TEST(ValueFiles, ReadOnlyFromTheDataDirectoryOrTheProjectFolderAndOncePerRun) {
    const std::string saved = DataDirectory;
    DataDirectory = MakeTempDir("data");
    const std::string projectFolder = MakeTempDir("proj");
    WriteFile(DataDirectory + "names.txt", "a\nb\n");
    WriteFile(projectFolder + "own.csv", "c\n");
    WriteFile(projectFolder + "../secret.txt", "no\n");
    for (const char* name : {"../secret.txt", "sub/../../secret.txt", "..\\secret.txt", "/etc/passwd"})
        EXPECT_NE("", ErrorOf([&] { ResolveValueFile(name, projectFolder); })) << name;
    EXPECT_EQ(DataDirectory + "names.txt", ResolveValueFile("names.txt", projectFolder));
    EXPECT_EQ(projectFolder + "own.csv", ResolveValueFile("own.csv", projectFolder));

    TFWRunSources sources;
    EXPECT_EQ(2u, sources.ValueFile("names.txt", projectFolder).size());
    EXPECT_EQ(2u, sources.ValueFile("names.txt", projectFolder).size());
    EXPECT_EQ(1, sources.FileReads());
    DataDirectory = saved;
}

// A value file that an editor saved as UTF-8 (or UTF-16) with a byte-order mark gives its values
// in the program's text, the mark no part of the first value; one without a mark is taken byte for byte.
TEST(ValueFiles, FileWithAByteOrderMarkIsReadInItsEncoding) {
    const std::string saved = DataDirectory;
    DataDirectory = MakeTempDir("data");
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"utf8.txt", "\xEF\xBB\xBFZ\xC3\xBCrich,\xE2\x82\xAC\r\nOslo,\xCE\xA9\r\n"},
        {"utf16.txt", std::string("\xFF\xFEZ\0\xFC\0r\0i\0c\0h\0,\0\xAC\x20\r\0\n\0O\0s\0l\0o\0,\0\xA9\x03", 34)},
        {"single.txt", "Z\xFCrich,\x80\r\nOslo,?\r\n"},
    };
    TFWRunSources sources;
    for (const auto& c : cases) {
        WriteFile(DataDirectory + c.name, c.bytes);
        EXPECT_EQ(sources.ValueFile(c.name, std::string()),
                  (std::vector<std::vector<std::string>>{{"Z\xFCrich", "\x80"}, {"Oslo", "?"}}))
            << c.name;
    }
    DataDirectory = saved;
}

// --- runs into a recording database --------------------------------------------------------------------

namespace {

// A recording connection whose INSERT of a row raises a database error of the category while
// Failing is set.
class FailingConnection;

class FailingQuery : public RecordingQuery {
public:
    FailingQuery(FailingConnection* connection);
    void ExecSQL() override;

private:
    FailingConnection* owner_;
};

class FailingConnection : public RecordingConnection {
public:
    // What the connection recorded, kept by the test after the run freed the connection.
    struct Record {
        std::vector<std::string> Calls;
        std::vector<RecordedStatement> Statements;
    };
    explicit FailingConnection(Record* record = nullptr) : record_(record) {}
    ~FailingConnection() override {
        if (record_) {
            record_->Calls = Calls;
            record_->Statements = Statements;
        }
    }
    std::unique_ptr<TDBQuery> CreateQuery() override { return std::make_unique<FailingQuery>(this); }
    bool Failing = false;
    TDBErrorCategory Category = TDBErrorCategory::Constraint;
    int Executions = 0;
    // The message of a constraint error that the statement (with its values) raises; none when
    // it answers the empty text.
    std::function<std::string(const RecordedStatement&)> FailWith;

private:
    Record* record_;
};

FailingQuery::FailingQuery(FailingConnection* connection) : RecordingQuery(connection), owner_(connection) {}

void FailingQuery::ExecSQL() {
    RecordingQuery::ExecSQL();
    if (owner_->FailWith) {
        const std::string message = owner_->FailWith(owner_->Statements.back());
        if (!message.empty()) throw EDatabaseError(message, 19, 19, TDBErrorCategory::Constraint);
    }
    if (StartsStr("INSERT", GetSQLText()) && owner_->Failing && ++owner_->Executions >= 2)
        throw EDatabaseError("disk gone", 10, 10, owner_->Category);
}

struct DatabaseFixture : RunProject {
    TVOREntity* t1;
    TVOREntity* t2;
    FailingConnection::Record record;
    TDBDriverRegistration driver{"oracle", [this] {
                                     auto c = std::make_unique<FailingConnection>(&record);
                                     setup(*c);
                                     return c;
                                 }};
    std::function<void(FailingConnection&)> setup = [](FailingConnection&) {};
    std::vector<std::string> events;

    DatabaseFixture() {
        t1 = Table("T1", 3);
        t2 = Table("T2", 3);
        TVORAttribute* a = Column(t1, "A", "NUMBER", "10");
        TVORAttribute* b = Column(t2, "B", "NUMBER", "10");
        Trigger(t1, "TRG1");
        Link();
        Sequence(a, 1);
        Sequence(b, 1);
        project->Settings->SetValue("RECORDSPERTRANSACTION", "10");
        project->Settings->SetValue("POSTGENERATIONSCRIPT", "UPDATE AFTERWARDS SET X = 1");
        project->Settings->SetValue("DISABLETRIGGERS", "1");
        project->OnTableStart = [this](TFWProject*, const std::string& name, int, int) { events.push_back("start " + name); };
        project->OnTableEnd = [this](TFWProject*, const std::string& name, int, int) { events.push_back("end " + name); };
    }
    std::vector<std::string> Calls() const { return record.Calls; }
    bool Ran(const std::string& sql) const {
        for (const auto& s : record.Statements)
            if (s.SQL == sql) return true;
        return false;
    }
};

} // namespace

TEST(GenerationRunDatabase, ExceptionInsideTheRunRollsBackAndStillRestores) {
    DatabaseFixture f;
    f.setup = [](FailingConnection& c) {
        c.Failing = true;
        c.Category = TDBErrorCategory::IO; // the database is gone: the run ends
    };
    TFWGenerationRun run(*f.project);
    EXPECT_EQ("disk gone", ErrorOf([&] { run.Execute(RunModeDatabase); }));
    EXPECT_TRUE(run.Result.Failed);
    const std::vector<std::string> tail = {"StartTransaction", "Commit", "StartTransaction", "Rollback",
                                           "StartTransaction", "Commit", "Disconnect"};
    const auto calls = f.Calls();
    ASSERT_GE(calls.size(), tail.size());
    EXPECT_EQ(tail, std::vector<std::string>(calls.end() - static_cast<long>(tail.size()), calls.end()));
    EXPECT_TRUE(f.Ran("ALTER TRIGGER \"TRG1\" ENABLE"));
    EXPECT_TRUE(f.Ran("UPDATE AFTERWARDS SET X = 1"));
    const std::vector<std::string> restored = {"Rolled back the open transaction.", "Trigger TRG1 enabled.",
                                               "Started the closing transaction.", "Post-generation script run.",
                                               "Committed the closing transaction."};
    EXPECT_EQ(restored, run.Result.Restored);
    EXPECT_TRUE(run.Result.RestoreFailures.empty());
}

TEST(GenerationRunDatabase, ExceptionFromAnEventStillRestores) {
    DatabaseFixture f;
    f.project->OnTableProgress = [](TFWProject*, int, int64_t rows, int64_t) {
        if (rows == 2) throw std::runtime_error("handler failed");
    };
    TFWGenerationRun run(*f.project);
    EXPECT_EQ("handler failed", ErrorOf([&] { run.Execute(RunModeDatabase); }));
    EXPECT_TRUE(f.Ran("ALTER TRIGGER \"TRG1\" ENABLE"));
    EXPECT_EQ("Rolled back the open transaction.", run.Result.Restored.at(0));
}

TEST(GenerationRunDatabase, ConstraintErrorIsAFailedRowAndTimeOutIsAFlag) {
    DatabaseFixture f;
    f.setup = [](FailingConnection& c) { c.Failing = true; };
    f.project->Settings->SetValue("TIMEOUTSECONDS", "5");
    SteppingClock clock;
    clock.Step = 700;
    int failures = 0;
    f.project->OnInsertFailure = [&](TFWProject*) { ++failures; };
    TFWGenerationRun run(*f.project);
    run.Clock = &clock;
    EXPECT_FALSE(run.Execute(RunModeDatabase));
    EXPECT_TRUE(run.Result.TimedOut);
    EXPECT_TRUE(f.project->TimedOut);
    EXPECT_FALSE(run.Result.Cancelled);
    EXPECT_GT(failures, 0);
    EXPECT_EQ(failures, run.Result.FailedRows);
    EXPECT_EQ(1, run.Result.RowsDone);
    EXPECT_NE(f.log.end(), std::find(f.log.begin(), f.log.end(), "Timing out due to no successful generation for 5 seconds."));
    const std::string failed = "disk gone SQL: INSERT INTO \"T1\" (\"A\") VALUES (2)";
    EXPECT_NE(f.log.end(), std::find(f.log.begin(), f.log.end(), failed));
    // the closing steps ran: triggers back, post script, and no end event for the stopped table
    EXPECT_TRUE(f.Ran("ALTER TRIGGER \"TRG1\" ENABLE"));
    EXPECT_TRUE(f.Ran("UPDATE AFTERWARDS SET X = 1"));
    EXPECT_EQ(std::vector<std::string>{"start T1"}, f.events);
}

TEST(GenerationRunDatabase, CancelBetweenTablesSkipsTheEndEventAndRestores) {
    DatabaseFixture f;
    f.project->OnTableStart = [&](TFWProject* sender, const std::string& name, int number, int) {
        f.events.push_back("start " + name);
        if (number == 2) sender->Running = false;
    };
    TFWGenerationRun run(*f.project);
    EXPECT_FALSE(run.Execute(RunModeDatabase));
    EXPECT_TRUE(run.Result.Cancelled);
    EXPECT_FALSE(run.Result.TimedOut);
    const std::vector<std::string> events = {"start T1", "end T1", "start T2"};
    EXPECT_EQ(events, f.events);
    EXPECT_TRUE(f.Ran("ALTER TRIGGER \"TRG1\" ENABLE"));
    EXPECT_TRUE(f.Ran("UPDATE AFTERWARDS SET X = 1"));
    EXPECT_EQ(3, run.Result.RowsDone);
}

// Rows that an exception takes back do not count: those of the transaction rolled back, and those
// of a SQL file that stays as it was; rows of finished tables and committed rows do.
TEST(GenerationRunResult, RowsUndoneByAnExceptionDoNotCount) {
    const struct {
        const char* what;
        int mode;
        const char* perTransaction;
        bool perTable;
        int64_t t1, t2;
    } cases[] = {
        {"database, transactions of 10", RunModeDatabase, "10", false, 3, 0},
        {"database, transactions of 1", RunModeDatabase, "1", false, 3, 2},
        {"database, no transactions", RunModeDatabase, "0", false, 3, 2},
        {"one SQL file", RunModeSQLFile, "10", false, 0, 0},
        {"one SQL file per table: none of the folder's files changes", RunModeSQLFile, "10", true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DatabaseFixture f;
        f.project->Settings->SetValue("RECORDSPERTRANSACTION", c.perTransaction);
        f.project->OutputFileName = MakeTempDir("undone") + "out.sql";
        if (c.perTable) f.project->OutputFolder = MakeTempDir("undone");
        f.project->OnTableProgress = [](TFWProject* sender, int, int64_t rows, int64_t) {
            if (sender->CurrentRun->Tables.size() == 2 && rows == 2) throw std::runtime_error("window closed");
        };
        TFWRunResult result;
        EXPECT_EQ("window closed", ErrorOf([&] { f.project->Generate(c.mode, &result); }));
        EXPECT_TRUE(result.Failed);
        ASSERT_EQ(2u, result.Tables.size());
        EXPECT_EQ(c.t1, result.Tables[0].Rows);
        EXPECT_EQ(c.t2, result.Tables[1].Rows);
        EXPECT_EQ(c.t1 + c.t2, result.RowsDone);
        EXPECT_EQ(nullptr, f.project->CurrentRun);
    }
}

TEST(GenerationRunResult, FailedRowsTimeOutAndCancelPerTable) {
    {
        DatabaseFixture f;
        f.setup = [](FailingConnection& c) { c.Failing = true; };
        f.project->Settings->SetValue("TIMEOUTSECONDS", "5");
        SteppingClock clock;
        clock.Step = 700;
        TFWGenerationRun run(*f.project);
        run.Clock = &clock;
        EXPECT_FALSE(run.Execute(RunModeDatabase));
        EXPECT_TRUE(run.Result.TimedOut);
        EXPECT_FALSE(run.Result.Cancelled);
        ASSERT_EQ(1u, run.Result.Tables.size()); // the run stopped in T1
        EXPECT_EQ("T1", run.Result.Tables[0].Name);
        EXPECT_EQ(3, run.Result.Tables[0].Target);
        EXPECT_EQ(1, run.Result.Tables[0].Rows);
        EXPECT_GT(run.Result.Tables[0].FailedRows, 0);
        EXPECT_EQ(run.Result.Tables[0].FailedRows, run.Result.FailedRows);
        EXPECT_EQ(1, run.Result.RowsDone);
    }
    {
        DatabaseFixture f;
        f.project->OnTableProgress = [](TFWProject* sender, int, int64_t rows, int64_t) {
            if (sender->CurrentRun->Tables.size() == 2 && rows == 1) sender->Running = false;
        };
        TFWRunResult result;
        EXPECT_FALSE(f.project->Generate(RunModeDatabase, &result));
        EXPECT_TRUE(result.Cancelled);
        EXPECT_FALSE(result.TimedOut);
        ASSERT_EQ(2u, result.Tables.size());
        EXPECT_EQ(3, result.Tables[0].Rows);
        // the row whose progress event cancelled is still made, and committed with the one before
        EXPECT_EQ(2, result.Tables[1].Rows);
        EXPECT_EQ(5, result.RowsDone);
        EXPECT_EQ(0, result.FailedRows);
    }
}

TEST(GenerationRunDatabase, ParametersKeepTheirTypes) {
    RunProject p;
    TVOREntity* t = p.Table("T", 4);
    TVORAttribute* num = p.Column(t, "N", "NUMBER", "10");
    TVORAttribute* nul = p.Column(t, "Z", "VARCHAR2", "10");
    TVORAttribute* rep = p.Column(t, "R", "NUMBER", "10");
    TVORAttribute* pic = p.Column(t, "P", "BLOB");
    p.Link();
    RunProject::Sequence(num, 7);
    RunProject::Sequence(rep, 1);
    RunProject::Gen(rep)->UseSameValueFrom = 2;
    RunProject::Gen(rep)->UseSameValueTo = 2;
    RunProject::Gen(nul)->FillType = fillRandomText;
    RunProject::Gen(nul)->NullFillFactor = 100;
    RunProject::Gen(nul)->UseSameValueFrom = 2;
    RunProject::Gen(nul)->UseSameValueTo = 2;
    const std::string folder = MakeTempDir("blobs");
    WriteFile(folder + "one.bin", std::string("\x01\x00\x02", 3));
    RunProject::Gen(pic)->FillType = fillFileFromDirectory;
    RunProject::Gen(pic)->RandomFileFolder = folder;
    FailingConnection::Record record;
    TDBDriverRegistration driver("oracle", [&] { return std::make_unique<FailingConnection>(&record); });
    ASSERT_TRUE(p.project->Generate(RunModeDatabase));
    std::vector<RecordedStatement> inserts;
    for (const auto& s : record.Statements)
        if (StartsStr("INSERT", s.SQL)) inserts.push_back(s);
    ASSERT_EQ(4u, inserts.size());
    for (size_t i = 0; i < inserts.size(); ++i) {
        EXPECT_EQ(TVarType::Integer, inserts[i].Param("N").Type()) << i;
        EXPECT_EQ(int64_t(7 + i), inserts[i].Param("N").AsInteger());
        EXPECT_TRUE(inserts[i].Param("Z").IsNull()) << i;
        EXPECT_EQ(TVarType::Integer, inserts[i].Param("R").Type()) << i; // also the repeated value
        EXPECT_EQ(int64_t(1 + i / 2), inserts[i].Param("R").AsInteger());
        EXPECT_EQ(TVarType::Bytes, inserts[i].Param("P").Type()) << i;
        EXPECT_EQ(std::string("\x01\x00\x02", 3), inserts[i].Param("P").StringRef());
    }
}

TEST(GenerationRunDatabase, FailingClosingStepRollsBackTheClosingTransaction) {
    DatabaseFixture f;
    f.setup = [](FailingConnection& c) { c.FailOn("UPDATE AFTERWARDS", "post failed"); };
    TFWGenerationRun run(*f.project);
    EXPECT_NE("", ErrorOf([&] { run.Execute(RunModeDatabase); }));
    const std::vector<std::string> tail = {"StartTransaction", "Rollback", "Disconnect"};
    const auto calls = f.Calls();
    ASSERT_GE(calls.size(), tail.size());
    EXPECT_EQ(tail, std::vector<std::string>(calls.end() - static_cast<long>(tail.size()), calls.end()));
    EXPECT_TRUE(f.Ran("ALTER TRIGGER \"TRG1\" ENABLE"));
    ASSERT_FALSE(run.Result.Restored.empty());
    EXPECT_EQ("Rolled back the open transaction.", run.Result.Restored.back());
    // the failed script is not run a second time
    int posts = 0;
    for (const auto& s : f.record.Statements)
        if (s.SQL == "UPDATE AFTERWARDS SET X = 1") ++posts;
    EXPECT_EQ(1, posts);
}

// A table's result keeps each message of its failed rows once, with the statement of the first row
// that failed with it and the number of rows that did (up to MaxFailureMessages messages), and the
// message of the last failed row; the run's summary counts them.
TEST(GenerationRunResult, FailedRowsKeepEachMessageOnceWithItsFirstStatement) {
    const std::string duplicate = "ORA-00001: unique constraint (T1_PK) violated";
    const std::string precision = "ORA-01438: value larger than specified precision allowed for this column";
    DatabaseFixture f;
    for (TVOREntity* table : {f.t1, f.t2})
        dynamic_cast<TVORAttribute*>(table->Attributes[0])->SetPrimaryKey(true); // a retry takes the next key
    f.t1->ExtendedProperties.SetValue("ep_RowsToGenerate", "5");
    f.setup = [&](FailingConnection& c) {
        c.FailWith = [&](const RecordedStatement& s) -> std::string {
            if (StartsStr("INSERT INTO \"T1\"", s.SQL)) {
                const int64_t a = s.Param("A").AsInteger();
                if (a == 5) return precision;
                return a % 3 == 0 ? duplicate : std::string();
            }
            if (StartsStr("INSERT INTO \"T2\"", s.SQL)) {
                const int64_t b = s.Param("B").AsInteger();
                return b >= 2 && b <= 30 ? "check constraint violated by " + IntToStr(b) : std::string();
            }
            return std::string();
        };
    };
    TFWRunResult result;
    ASSERT_TRUE(f.project->Generate(RunModeDatabase, &result));
    ASSERT_EQ(2u, result.Tables.size());
    const TFWTableRunResult& t1 = result.Tables[0];
    EXPECT_EQ(5, t1.Rows);
    EXPECT_EQ(3, t1.FailedRows); // keys 3, 5 and 6
    ASSERT_EQ(2u, t1.Failures.size());
    EXPECT_EQ(duplicate, t1.Failures[0].Message);
    EXPECT_EQ("INSERT INTO \"T1\" (\"A\") VALUES (3)", t1.Failures[0].Statement);
    EXPECT_EQ(2, t1.Failures[0].Count);
    EXPECT_EQ(precision, t1.Failures[1].Message);
    EXPECT_EQ("INSERT INTO \"T1\" (\"A\") VALUES (5)", t1.Failures[1].Statement);
    EXPECT_EQ(1, t1.Failures[1].Count);
    EXPECT_EQ(duplicate, t1.LastFailure);
    // 29 rows fail, each with a message of its own: the first 20 messages are kept
    const TFWTableRunResult& t2 = result.Tables[1];
    EXPECT_EQ(3, t2.Rows);
    EXPECT_EQ(29, t2.FailedRows);
    ASSERT_EQ(MaxFailureMessages, t2.Failures.size());
    EXPECT_EQ("check constraint violated by 2", t2.Failures.front().Message);
    EXPECT_EQ("check constraint violated by 21", t2.Failures.back().Message);
    EXPECT_EQ("INSERT INTO \"T2\" (\"B\") VALUES (21)", t2.Failures.back().Statement);
    EXPECT_EQ("check constraint violated by 30", t2.LastFailure);
    EXPECT_EQ(32, result.FailedRows);
    EXPECT_TRUE(result.TablesShort.empty());
    EXPECT_EQ("Summary: 8 rows generated, 32 failed tries, 0 tables stopped short.", RunSummaryMessage(result));
}

// A run stopped by the time-out logs, right after the time-out message, which table's rows kept
// failing and with what; the tables stopped short are the one it stopped in and those after it.
TEST(GenerationRunResult, TimeOutSaysWhichRowsKeptFailingAndWithWhat) {
    DatabaseFixture f;
    f.setup = [](FailingConnection& c) { c.Failing = true; };
    f.project->Settings->SetValue("TIMEOUTSECONDS", "5");
    SteppingClock clock;
    clock.Step = 700;
    TFWGenerationRun run(*f.project);
    run.Clock = &clock;
    EXPECT_FALSE(run.Execute(RunModeDatabase));
    ASSERT_TRUE(run.Result.TimedOut);
    const int64_t failed = run.Result.FailedRows;
    ASSERT_GT(failed, 0);
    const auto timeOut = std::find(f.log.begin(), f.log.end(), "Timing out due to no successful generation for 5 seconds.");
    ASSERT_NE(f.log.end(), timeOut);
    ASSERT_NE(f.log.end(), timeOut + 1);
    EXPECT_EQ("Table \"T1\" made 1 of 3 rows; " + IntToStr(failed) + " tries failed, the last with: disk gone",
              *(timeOut + 1));
    EXPECT_EQ(*(timeOut + 1), TimeOutReasonMessage(run.Result.Tables.at(0)));
    EXPECT_EQ((std::vector<std::string>{"T1", "T2"}), run.Result.TablesShort);
    EXPECT_EQ("Summary: 1 rows generated, " + IntToStr(failed) + " failed tries, 2 tables stopped short (T1, T2).",
              RunSummaryMessage(run.Result));
}

// A table that cannot be emptied ends the run before any row is made, with a message of its own;
// the closing steps still run. The emptying is one transaction, also in a run without transactions
// of its own, which the failure rolls back. The tables emptied before it are named as emptied and
// not refilled, unless the rollback gave them their rows back.
TEST(GenerationRunDatabase, ATableThatCannotBeEmptiedEndsTheRunBeforeAnyRow) {
    const struct {
        const char* what;
        const char* perTransaction;
        bool rowsBackAfterRollback; // what counting the rows of T2 answers after the rollback
        std::vector<std::string> emptied;
    } cases[] = {
        {"in a transaction", "10", true, {}},
        {"in a transaction that the engine cannot roll back", "10", false, {"T2 (0 of 3 rows)"}},
        {"without transactions of the run", "0", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DatabaseFixture f;
        f.t1->ExtendedProperties.SetValue("ep_EmptyTable", "Yes");
        f.t2->ExtendedProperties.SetValue("ep_EmptyTable", "Yes");
        f.project->Settings->SetValue("RECORDSPERTRANSACTION", c.perTransaction);
        f.setup = [&](FailingConnection& conn) {
            conn.FailOn("DELETE FROM \"T1\"", "ORA-30006: resource busy; acquire with WAIT timeout expired");
            if (c.rowsBackAfterRollback)
                conn.AddRows("SELECT COUNT(*) FROM \"T2\"", {"N"}, {{TVariant(static_cast<int64_t>(3))}});
        };
        TFWRunResult result;
        EXPECT_EQ("Error while deleting all records from table \"T1\". ORA-30006: resource busy; acquire with WAIT "
                  "timeout expired. The run stopped before making any row.",
                  ErrorOf([&] { f.project->Generate(RunModeDatabase, &result); }));
        EXPECT_TRUE(result.Failed);
        EXPECT_TRUE(result.Tables.empty());
        EXPECT_TRUE(f.events.empty());
        for (const RecordedStatement& s : f.record.Statements)
            EXPECT_FALSE(StartsStr("INSERT", s.SQL)) << s.SQL;
        EXPECT_TRUE(f.Ran("DELETE FROM \"T2\""));
        const std::vector<std::string> calls = f.Calls();
        EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "Rollback"));
        EXPECT_TRUE(f.Ran("ALTER TRIGGER \"TRG1\" ENABLE"));
        EXPECT_TRUE(f.Ran("UPDATE AFTERWARDS SET X = 1"));
        EXPECT_TRUE(result.RestoreFailures.empty());
        EXPECT_EQ(c.emptied, result.EmptiedNotRefilled);
        EXPECT_EQ(!c.emptied.empty(),
                  std::find(f.log.begin(), f.log.end(), "Tables emptied and not refilled: T2 (0 of 3 rows).") !=
                      f.log.end());
        EXPECT_EQ((std::vector<std::string>{"T1", "T2"}), result.TablesShort);
    }
}

// However a run stops short (cancelled, timed out, ended by an exception), it names the tables that
// it emptied and did not fill again, in its result and in its log; in a SQL file only those that the
// file empties count.
TEST(GenerationRunResult, EmptiedTablesThatWereNotRefilledAreNamed) {
    enum End { Finished, CancelledBeforeT2, TimedOutInT1, FailedInT2 };
    const struct {
        const char* what;
        int mode;
        bool perTable;
        End end;
        std::vector<std::string> emptied;
    } cases[] = {
        {"finished", RunModeDatabase, false, Finished, {}},
        {"cancelled", RunModeDatabase, false, CancelledBeforeT2, {"T2 (0 of 3 rows)"}},
        {"timed out", RunModeDatabase, false, TimedOutInT1, {"T1 (1 of 3 rows)", "T2 (0 of 3 rows)"}},
        {"failed, the open transaction rolled back", RunModeDatabase, false, FailedInT2, {"T2 (0 of 3 rows)"}},
        {"SQL file, cancelled", RunModeSQLFile, false, CancelledBeforeT2, {"T2 (0 of 3 rows)"}},
        {"SQL file, failed: the file stays as it was", RunModeSQLFile, false, FailedInT2, {}},
        {"one SQL file per table, failed: the folder stays as it was", RunModeSQLFile, true, FailedInT2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DatabaseFixture f;
        f.t1->ExtendedProperties.SetValue("ep_EmptyTable", "Yes");
        f.t2->ExtendedProperties.SetValue("ep_EmptyTable", "Yes");
        f.project->OutputFileName = MakeTempDir("emptied") + "out.sql";
        if (c.perTable) f.project->OutputFolder = MakeTempDir("emptied");
        if (c.end == TimedOutInT1) {
            f.setup = [](FailingConnection& conn) { conn.Failing = true; };
            f.project->Settings->SetValue("TIMEOUTSECONDS", "5");
        }
        f.project->OnTableStart = [&](TFWProject* sender, const std::string&, int number, int) {
            if (c.end == CancelledBeforeT2 && number == 2) sender->Running = false;
        };
        f.project->OnTableProgress = [&](TFWProject* sender, int, int64_t rows, int64_t) {
            if (c.end == FailedInT2 && sender->CurrentRun->Tables.size() == 2 && rows == 2)
                throw std::runtime_error("window closed");
        };
        SteppingClock clock;
        clock.Step = 700;
        TFWGenerationRun run(*f.project);
        run.Clock = &clock;
        try {
            EXPECT_EQ(c.end == Finished, run.Execute(c.mode));
        } catch (const std::exception& e) {
            EXPECT_EQ(FailedInT2, c.end) << e.what();
        }
        EXPECT_EQ(c.emptied, run.Result.EmptiedNotRefilled);
        const bool logged =
            std::any_of(f.log.begin(), f.log.end(), [](const std::string& l) { return StartsStr("Tables emptied", l); });
        EXPECT_EQ(!c.emptied.empty(), logged);
        if (!c.emptied.empty()) {
            EXPECT_EQ(EmptiedNotRefilledMessage(run.Result), f.log.back());
        }
        if (c.end == TimedOutInT1) {
            EXPECT_EQ("Tables emptied and not refilled: T1 (1 of 3 rows), T2 (0 of 3 rows).", f.log.back());
        }
    }
}

namespace {

const char* const EnableTrg1 = "ALTER TRIGGER \"TRG1\" ENABLE";

// The journals of disabled triggers that runs have left.
std::vector<std::string> Journals() {
    return FolderNames(TFWTriggerJournal::Folder());
}

// A run against the database that disables no trigger itself: what it enables comes from the
// journals of earlier runs.
struct LaterRun : DatabaseFixture {
    explicit LaterRun(const std::string& database) {
        project->DBParams->SetValue("DATABASENAME", database);
        project->Settings->SetValue("DISABLETRIGGERS", "0");
    }
    bool Logged(const std::string& text) const {
        return std::find(log.begin(), log.end(), text) != log.end();
    }
};

// Runs the project against the database in a child process that dies as its first table starts,
// with its trigger disabled and its journal written; whether the child died there.
bool KillARunAtItsFirstTable(const std::string& database) {
    DatabaseFixture killed;
    killed.project->DBParams->SetValue("DATABASENAME", database);
    killed.project->OnTableStart = [](TFWProject*, const std::string&, int, int) { ::_exit(0); };
    const pid_t pid = ::fork();
    if (pid == 0) {
        killed.project->Generate(RunModeDatabase);
        ::_exit(1);
    }
    int status = -1;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// A run killed while its trigger is disabled leaves its journal in the journals' folder, whatever
// the database is called; the next run against that database, and no other, enables the trigger
// before anything else, logs it, and removes the journal.
TEST(TriggerJournal, TriggersOfAKilledRunAreEnabledByTheNextRunAgainstTheDatabase) {
    ASSERT_NE("", TFWTriggerJournal::Folder());
    for (const std::string& database :
         {std::string("KILLED"), std::string("../../up/../x"), std::string("a/b\\c"), std::string(".hidden"),
          std::string(300, 'n'), FromOsPath("ЖжЖжЖжЖжЖж ЖжЖжЖжЖжЖж ЖжЖжЖжЖжЖж ЖжЖжЖжЖжЖж"),
          FromOsPath("aЖжЖжЖжЖжЖж ЖжЖжЖжЖжЖж ЖжЖжЖжЖжЖж ЖжЖжЖжЖжЖж")}) {
        SCOPED_TRACE(database.substr(0, 20));
        ASSERT_TRUE(KillARunAtItsFirstTable(database));
        const std::vector<std::string> journals = Journals();
        ASSERT_EQ(1u, journals.size());
        EXPECT_LE(ToOsPath(journals[0]).size(), 100u);

        LaterRun other("OTHER" + database);
        ASSERT_TRUE(other.project->Generate(RunModeDatabase));
        EXPECT_FALSE(other.Ran(EnableTrg1));
        EXPECT_EQ(journals, Journals());

        LaterRun next(database);
        TFWRunResult result;
        ASSERT_TRUE(next.project->Generate(RunModeDatabase, &result));
        ASSERT_FALSE(next.record.Statements.empty());
        EXPECT_EQ(EnableTrg1, next.record.Statements.front().SQL);
        EXPECT_TRUE(next.Logged("Enabling the triggers that an earlier run left disabled: TRG1."));
        ASSERT_FALSE(result.Restored.empty());
        EXPECT_EQ("Trigger TRG1 enabled.", result.Restored.front());
        EXPECT_TRUE(Journals().empty());
    }
}

// A journal belongs to the database whose identity it holds, whatever its name: one that an earlier
// version named otherwise (a long name in another alphabet cut inside a character) is found and
// replayed by the next run against that database all the same.
TEST(TriggerJournal, AJournalIsFoundByTheDatabaseItHoldsWhateverItsName) {
    const std::string database = FromOsPath("ЖжЖжЖжЖжЖж ЖжЖжЖжЖжЖж ЖжЖжЖжЖжЖж ЖжЖжЖжЖжЖж");
    ASSERT_TRUE(KillARunAtItsFirstTable(database));
    const std::vector<std::string> journals = Journals();
    ASSERT_EQ(1u, journals.size());
    // "-<pid>-<n>.triggers" after another key: the beginning of the name, cut inside a character
    const std::string name = ToOsPath(journals[0]);
    const size_t last = name.rfind('-');
    const size_t before = name.rfind('-', last - 1);
    const std::string folder = ToOsPath(TFWTriggerJournal::Folder());
    ASSERT_EQ(0, ::rename((folder + name).c_str(),
                          (folder + "oracle ЖжЖж\xC2\x81~0123456789abcdef" + name.substr(before)).c_str()));

    LaterRun next(database);
    ASSERT_TRUE(next.project->Generate(RunModeDatabase));
    ASSERT_FALSE(next.record.Statements.empty());
    EXPECT_EQ(EnableTrg1, next.record.Statements.front().SQL);
    EXPECT_TRUE(next.Logged("Enabling the triggers that an earlier run left disabled: TRG1."));
    EXPECT_TRUE(Journals().empty());
}

// The journal of a killed run whose process id another live process has taken since (as after a
// restart) belongs to a run that is over all the same: the next run against the database holds its
// lock, so no other run is going, and enables the trigger.
TEST(TriggerJournal, AKilledRunsJournalIsReplayedWhateverProcessHasItsIdNow) {
    for (const bool ownProcess : {false, true}) {
        SCOPED_TRACE(ownProcess ? "the process id of the next run's process" : "the process id of a live child");
        ASSERT_TRUE(KillARunAtItsFirstTable("REUSED"));
        // a process that lives until the test ends it
        int stop[2];
        ASSERT_EQ(0, ::pipe(stop));
        const pid_t alive = ::fork();
        if (alive == 0) {
            char c;
            ::close(stop[1]);
            while (::read(stop[0], &c, 1) < 0 && errno == EINTR) {
            }
            ::_exit(0);
        }
        ::close(stop[0]);
        const std::vector<std::string> journals = Journals();
        ASSERT_EQ(1u, journals.size());
        // "<key>-<pid>-<n>.triggers" with the process id of the live process
        const std::string taken = std::to_string(ownProcess ? ::getpid() : alive);
        const size_t last = journals[0].rfind('-');
        const size_t before = journals[0].rfind('-', last - 1);
        const std::string name = journals[0].substr(0, before + 1) + taken + journals[0].substr(last);
        ASSERT_TRUE(RenameFile(TFWTriggerJournal::Folder() + journals[0], TFWTriggerJournal::Folder() + name));

        LaterRun next("REUSED");
        ASSERT_TRUE(next.project->Generate(RunModeDatabase));
        ::close(stop[1]);
        ::waitpid(alive, nullptr, 0);
        ASSERT_FALSE(next.record.Statements.empty());
        EXPECT_EQ(EnableTrg1, next.record.Statements.front().SQL);
        EXPECT_TRUE(next.Logged("Enabling the triggers that an earlier run left disabled: TRG1."));
        EXPECT_TRUE(Journals().empty());
    }
}

// A journal is found by the file of its database as well as by the identity it holds: a run that
// reaches the database's file by another path (another mount of its folder, another name of the
// file) finds the journal that a run through the first path left, and a run against another file,
// or another kind of database, does not.
TEST(TriggerJournal, AJournalIsFoundByTheIdentityOfItsDatabasesFile) {
    ASSERT_NE("", TFWTriggerJournal::Folder());
    const std::string dir = fwtest::MakeTempDir("journalfile");
    for (const char* folder : {"a", "b", "c"})
        ASSERT_TRUE(ForceDirectories(dir + folder));
    fwtest::WriteFile(dir + "a/emulated.db", "database");
    fwtest::WriteFile(dir + "c/emulated.db", "database");
    ASSERT_EQ(0, ::link((dir + "a/emulated.db").c_str(), (dir + "b/emulated.db").c_str()));
    const std::string journal = TFWTriggerJournal::Folder() + "oracle_a-4000000-0.triggers";
    TFWTriggerJournal::Write(journal, "oracle:" + dir + "a/emulated.db", {{"TRG1", EnableTrg1}}, dir + "a/emulated.db");
    const struct {
        std::string database;
        std::string location;
        bool found;
    } cases[] = {
        {"oracle:" + dir + "a/emulated.db", dir + "a/emulated.db", true},
        {"oracle:" + dir + "b/emulated.db", dir + "b/emulated.db", true},
        {"oracle:" + dir + "c/emulated.db", dir + "c/emulated.db", false},
        {"msaccess:" + dir + "b/emulated.db", dir + "b/emulated.db", false},
        {"oracle:" + dir + "b/emulated.db", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.database + " at " + c.location);
        EXPECT_EQ(c.found ? std::vector<std::string>{journal} : std::vector<std::string>{},
                  TFWTriggerJournal::Leftovers(c.database, c.location));
    }
    std::string database;
    ASSERT_EQ(1u, TFWTriggerJournal::Read(journal, &database).size());
    EXPECT_EQ("oracle:" + dir + "a/emulated.db", database);
    ASSERT_TRUE(DeleteFile(journal));
}

// Databases whose names differ get different keys in the file names of journals and run locks,
// also where making a name safe for a file, or cutting a long one, would make them alike.
TEST(TriggerJournal, DatabasesWithDifferentNamesGetDifferentKeys) {
    const struct {
        std::string one, other;
    } cases[] = {
        {"oracle:/db/a/b.db", "oracle:_db_a_b.db"},
        {".hidden", "_hidden"},
        {std::string(70, 'n') + "1", std::string(70, 'n') + "2"},
        {"plain", "Plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.one);
        const std::string one = TFWTriggerJournal::DatabaseKey(c.one);
        const std::string other = TFWTriggerJournal::DatabaseKey(c.other);
        EXPECT_NE(one, other);
        for (const std::string& key : {one, other}) {
            EXPECT_LE(key.size(), 60u);
            EXPECT_EQ(SafeFileName(key), key);
        }
    }
    EXPECT_EQ("plain", TFWTriggerJournal::DatabaseKey("plain"));
}

// A key is the same for the same text, and in the system's form (UTF-8) it is whole characters
// within 60 bytes, wherever a long name in any alphabet would be cut, so that a journal's name
// stays a valid name of its own that the next run finds again.
TEST(TriggerJournal, KeysAreWholeCharactersWithinTheLimit) {
    std::vector<std::string> texts;
    for (const std::string& letters : {std::string("Жж"), std::string("Ελλ"), std::string("日本語"),
                                       std::string("é€"), std::string("\xFF\xFE")})
        for (size_t shift = 0; shift < 4; ++shift) {
            std::string text = "oracle:/" + std::string(shift, 'a') + "/";
            while (text.size() < 150)
                text += letters;
            texts.push_back(text + "/oracle/emulated.db");
        }
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const std::string key = TFWTriggerJournal::DatabaseKey(FromOsPath(text));
        const std::string system = ToOsPath(key);
        EXPECT_LE(system.size(), 60u);
        EXPECT_EQ(key, FromOsPath(system));
        EXPECT_EQ(key, TFWTriggerJournal::DatabaseKey(FromOsPath(text)));
        EXPECT_EQ(SafeFileName(key), key);
        // the bytes before the "~" are the beginning of the text made safe, cut before a character
        std::string safe = text;
        std::replace(safe.begin(), safe.end(), '/', '_');
        const std::string kept = system.substr(0, system.rfind('~'));
        ASSERT_LT(kept.size(), safe.size());
        EXPECT_EQ(0, safe.compare(0, kept.size(), kept));
        EXPECT_NE(0x80, static_cast<unsigned char>(safe[kept.size()]) & 0xC0);
    }
}

// A trigger that a failed run could not enable is reported in the run's result and stays in the
// journal, for the next run to enable; the desktop program and fw both run through Generate.
TEST(TriggerJournal, ATriggerThatCouldNotBeEnabledIsReportedAndKeptForTheNextRun) {
    DatabaseFixture f;
    f.project->DBParams->SetValue("DATABASENAME", "FULL");
    f.setup = [](FailingConnection& c) {
        c.Failing = true;
        c.Category = TDBErrorCategory::IO;
        c.FailOn(EnableTrg1, "database or disk is full");
    };
    TFWRunResult result;
    EXPECT_EQ("disk gone", ErrorOf([&] { f.project->Generate(RunModeDatabase, &result); }));
    EXPECT_TRUE(result.Failed);
    ASSERT_EQ(1u, result.RestoreFailures.size());
    EXPECT_TRUE(StartsStr("Error enabling trigger TRG1. ", result.RestoreFailures[0]))
        << result.RestoreFailures[0];
    EXPECT_TRUE(EndsStr("database or disk is full", result.RestoreFailures[0])) << result.RestoreFailures[0];
    EXPECT_EQ(1u, Journals().size());

    LaterRun next("FULL");
    ASSERT_TRUE(next.project->Generate(RunModeDatabase));
    ASSERT_FALSE(next.record.Statements.empty());
    EXPECT_EQ(EnableTrg1, next.record.Statements.front().SQL);
    EXPECT_TRUE(Journals().empty());
}

// A second run against a database that a run is filling, also in the same process, is refused at
// once with a message that names the process of the run that holds the database, and does nothing
// to it: the first run's journal is left alone and goes when its own run has enabled its triggers.
// A run against another database goes on meanwhile, and once the first run is over the database
// takes a run again.
TEST(TriggerJournal, ASecondRunAgainstTheDatabaseIsRefusedAndLeavesTheJournalAlone) {
    DatabaseFixture f;
    f.project->DBParams->SetValue("DATABASENAME", "LIVE");
    bool otherEnabled = true;
    bool otherConnected = true;
    std::string refusal;
    f.project->OnTableStart = [&](TFWProject*, const std::string&, int number, int) {
        if (number != 1) return;
        EXPECT_EQ(1u, Journals().size());
        LaterRun other("LIVE");
        refusal = ErrorOf([&] { other.project->Generate(RunModeDatabase); });
        otherEnabled = other.Ran(EnableTrg1);
        otherConnected = !other.Calls().empty() && other.Calls().back() != "Disconnect";
        EXPECT_EQ(1u, Journals().size());
        LaterRun elsewhere("ELSEWHERE");
        EXPECT_TRUE(elsewhere.project->Generate(RunModeDatabase));
    };
    ASSERT_TRUE(f.project->Generate(RunModeDatabase));
    const std::string program = ExtractFileName(GetExeFileName());
    EXPECT_EQ(Format(DatabaseInUseMessage, {std::to_string(::getpid()) + ", " + program}), refusal);
    EXPECT_FALSE(otherEnabled);
    EXPECT_FALSE(otherConnected);
    EXPECT_TRUE(f.Ran(EnableTrg1));
    EXPECT_TRUE(Journals().empty());
    LaterRun after("LIVE");
    EXPECT_TRUE(after.project->Generate(RunModeDatabase));
    EXPECT_TRUE(FolderNames(TFWRunLock::Folder()).empty());
}

// The lock beside a database file: made for everyone that the umask lets in; one that this user may
// only read is locked all the same (a second lock is refused); a folder where none can be made
// refuses the lock with the reason. (As root every file opens for writing, and every folder takes
// a file: those cases say nothing then.)
TEST(RunLock, TheLockBesideTheDatabaseIsSharedAndNeverSkipped) {
    const std::string folder = MakeTempDir("lockbeside");
    const std::string database = folder + "db.file";
    WriteFile(database, "data");
    const std::string lockFile = database + LockFileExtension;
    EXPECT_EQ(lockFile, TFWRunLock::FileNameAt(database));
    EXPECT_EQ(folder + FolderLockFileName, TFWRunLock::FileNameAt(folder));
    const mode_t umaskBefore = ::umask(002);
    {
        TFWRunLock lock("db", database);
        EXPECT_EQ(lockFile, lock.FileName());
        struct stat st;
        ASSERT_EQ(0, ::stat(lockFile.c_str(), &st));
        EXPECT_EQ(0664u, st.st_mode & 0777u);
    }
    ::umask(umaskBefore);
    EXPECT_FALSE(EntryExists(lockFile));

    WriteFile(lockFile, "");
    ASSERT_EQ(0, ::chmod(lockFile.c_str(), 0444));
    {
        TFWRunLock lock("db", database);
        EXPECT_EQ(lockFile, lock.FileName());
        EXPECT_TRUE(StartsStr("Another data generation run (process ",
                              ErrorOf([&] { TFWRunLock second("db", database); })));
    }
    EXPECT_FALSE(EntryExists(lockFile));

    ASSERT_EQ(0, ::chmod(folder.c_str(), 0555));
    const std::string error = ErrorOf([&] { TFWRunLock lock("db", database); });
    ASSERT_EQ(0, ::chmod(folder.c_str(), 0755));
    if (::geteuid() != 0) {
        EXPECT_EQ("Cannot lock the database for the run: \"" + lockFile + "\". " + std::strerror(EACCES), error);
    }
}

// A lock path that is another name of some file (a hard link: of the database itself, or of any
// file) is refused like one that is no regular file, and the file is never written.
TEST(RunLock, AHardLinkAtTheLockPathIsRefusedAndKeepsItsFile) {
    const std::string folder = MakeTempDir("locklink");
    const std::string database = folder + "db.file";
    WriteFile(database, "database");
    const std::string other = folder + "other.txt";
    WriteFile(other, "other");
    const std::string lockFile = database + LockFileExtension;
    for (const std::string& linked : {database, other}) {
        SCOPED_TRACE(linked);
        const std::string bytes = ReadFile(linked);
        ASSERT_EQ(0, ::link(linked.c_str(), lockFile.c_str()));
        EXPECT_EQ("Cannot lock the database for the run: \"" + lockFile +
                      "\". It is no regular file of its own: it has other names (hard links).",
                  ErrorOf([&] { TFWRunLock lock("db", database); }));
        EXPECT_EQ(bytes, ReadFile(linked));
        EXPECT_EQ(bytes, ReadFile(lockFile));
        ASSERT_EQ(0, ::unlink(lockFile.c_str()));
    }
}

// Two names of one database file (hard links, in one folder or in two) take one lock: the lock of
// a run through one name refuses a run through the other, naming the process that holds it; once
// the first run is over the other name takes the lock.
TEST(RunLock, HardLinkedNamesOfADatabaseShareOneLock) {
    const std::string folder = MakeTempDir("lockshared");
    const std::string database = folder + "db.file";
    WriteFile(database, "database");
    const std::string sameFolder = folder + "again.file";
    const std::string otherFolder = MakeTempDir("locksharedelsewhere") + "db.file";
    ASSERT_EQ(0, ::link(database.c_str(), sameFolder.c_str()));
    ASSERT_EQ(0, ::link(database.c_str(), otherFolder.c_str()));
    for (const std::string& name : {sameFolder, otherFolder}) {
        SCOPED_TRACE(name);
        {
            TFWRunLock first("db", database);
            const std::string refusal = ErrorOf([&] { TFWRunLock second("again", name); });
            EXPECT_TRUE(StartsStr("Another data generation run (process " + std::to_string(::getpid()) + ", ", refusal))
                << refusal;
            EXPECT_FALSE(EntryExists(name + LockFileExtension));
        }
        TFWRunLock second("again", name);
        EXPECT_EQ(name + LockFileExtension, second.FileName());
        EXPECT_TRUE(StartsStr("Another data generation run (process ",
                              ErrorOf([&] { TFWRunLock first("db", database); })));
    }
    EXPECT_EQ("database", ReadFile(database));
}

TEST(GenerationRunDatabase, BinarySourceValuesTravelThroughThePrivateTemporaryFolder) {
    const std::string savedUserFolder = UserDataFolder;
    InitUserDataFolder(); // the per-user "temp" folder exists, shared by every process of the user
    ASSERT_NE(GetUserTempFolder(), GetTempFolder());
    RunProject p;
    TVOREntity* t = p.Table("T", 2);
    TVORAttribute* pic = p.Column(t, "PIC", "BLOB");
    p.Link();
    auto* g = RunProject::Gen(pic);
    g->FillType = fillValueFromTable;
    g->DBTable = "SRC";
    g->DBTableColumn = "DATA";
    g->ListSelectMode = ListSelectModeSequential;
    FailingConnection::Record record;
    TDBDriverRegistration driver("oracle", [&] {
        auto c = std::make_unique<FailingConnection>(&record);
        c->AddRows("SELECT \"DATA\" FROM \"SRC\"", {"DATA"},
                   {{TVariant::FromBytes(std::string("\x01\x00", 2))}, {TVariant::FromBytes("\x02\x03")}});
        return c;
    });
    ASSERT_TRUE(p.project->Generate(RunModeDatabase));
    std::vector<std::string> values;
    for (const auto& s : record.Statements)
        if (StartsStr("INSERT", s.SQL)) values.push_back(s.Param("PIC").StringRef());
    EXPECT_EQ((std::vector<std::string>{"\x02\x03", std::string("\x01\x00", 2)}), values);
    EXPECT_FALSE(ListDirectory(GetTempFolder(), "vfwtempfileforblobs*").empty());
    // not in the shared folder that holds the private one
    const std::string shared = ExtractFilePath(ExcludeTrailingPathDelimiter(GetTempFolder()));
    EXPECT_TRUE(ListDirectory(shared, "vfwtempfileforblobs*").empty());
    EXPECT_TRUE(ListDirectory(GetUserTempFolder(), "vfwtempfileforblobs*").empty());
    UserDataFolder = savedUserFolder;
}

// A column in "Synchronized selection" mode reads the row on which the other column of the same source
// table stands, in whatever mode that one moves; without it, each column moves through the rows alone.
TEST(GenerationRunDatabase, SynchronizedSelectionTakesTheRowOfTheOtherColumnOnTheSameSource) {
    struct Case {
        const char* mode;
        bool sameRow;
    };
    const Case cases[] = {{ListSelectModeSynchronized, true},
                          {"SYNCHRONIZED SELECTION", true},
                          {ListSelectModeRandom, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode);
        RunProject p;
        TVOREntity* t = p.Table("T", 40);
        TVORAttribute* a = p.Column(t, "A", "NUMBER", "10");
        TVORAttribute* b = p.Column(t, "B", "NUMBER", "10");
        p.Link();
        for (TVORAttribute* column : {a, b}) {
            auto* g = RunProject::Gen(column);
            g->FillType = fillValueFromTable;
            g->DBTable = "SRC";
        }
        RunProject::Gen(a)->DBTableColumn = "X";
        RunProject::Gen(a)->ListSelectMode = ListSelectModeRandom;
        RunProject::Gen(b)->DBTableColumn = "Y";
        RunProject::Gen(b)->ListSelectMode = k.mode;
        std::vector<std::vector<TVariant>> rows;
        for (int x = 1; x <= 30; ++x)
            rows.push_back({TVariant(static_cast<int64_t>(x)), TVariant(static_cast<int64_t>(x * 10))});
        FailingConnection::Record record;
        TDBDriverRegistration driver("oracle", [&] {
            auto c = std::make_unique<FailingConnection>(&record);
            c->AddRows("SELECT \"X\",\"Y\" FROM \"SRC\"", {"X", "Y"}, rows);
            return c;
        });
        ASSERT_TRUE(p.project->Generate(RunModeDatabase));
        int inserts = 0, sameRow = 0;
        for (const auto& s : record.Statements) {
            if (!StartsStr("INSERT", s.SQL)) continue;
            ++inserts;
            if (s.Param("A").AsInteger() * 10 == s.Param("B").AsInteger()) ++sameRow;
        }
        EXPECT_EQ(40, inserts);
        if (k.sameRow)
            EXPECT_EQ(40, sameRow);
        else
            EXPECT_LT(sameRow, 40);
    }
}

TEST(GenerationRunDatabase, MalformedFormulaFailsTheRowWithItsMessage) {
    RunProject p;
    TVOREntity* t = p.Table("T", 1);
    TVORAttribute* a = p.Column(t, "A", "NUMBER", "10");
    TVORAttribute* f = p.Column(t, "F", "NUMBER", "10");
    p.Link();
    RunProject::Sequence(a, 1);
    RunProject::Gen(f)->FillType = fillFormula;
    RunProject::Gen(f)->Formula = "\"A\" +* (";
    p.project->Settings->SetValue("TIMEOUTSECONDS", "1");
    TDBDriverRegistration driver("oracle", [] { return std::make_unique<FailingConnection>(); });
    SteppingClock clock;
    clock.Step = 600;
    TFWGenerationRun run(*p.project);
    run.Clock = &clock;
    EXPECT_FALSE(run.Execute(RunModeDatabase));
    EXPECT_TRUE(run.Result.TimedOut);
    EXPECT_EQ(0, run.Result.RowsDone);
    ASSERT_FALSE(p.log.empty());
    EXPECT_TRUE(StartsStr("Invalid formula: ", p.log.front())) << p.log.front();
    EXPECT_NE(std::string::npos, p.log.front().find(" SQL: INSERT INTO \"T\" (\"A\",\"F\") VALUES (1,NULL)"));
}

// Random numbers and whole numbers without uniqueness, and sequences of whole numbers, are made by
// the row itself, all other values through GenerateGeneratorValue: either way a column's values,
// its runs of equal values and its NULLs come in the same order (run length, NULL, value) and are
// the values the generator makes.
TEST(GenerationRunDatabase, NumbersOfEveryColumnKindAreTheGeneratorsValues) {
    struct Case {
        const char* name;
        uint8_t fillType;
        const char* type;
        const char* length;
        int precision;
        double from, to;
        bool unique, notNull;
        int nullFactor, runFrom, runTo;
    } cases[] = {
        {"number", fillRandomNumber, "NUMBER", "10", 2, 1, 500, false, false, 0, 1, 1},
        {"unique number", fillRandomNumber, "NUMBER", "10", 2, 1, 500, true, false, 0, 1, 1},
        {"number below 0 with NULLs", fillRandomNumber, "NUMBER", "5", 0, -90, -10, false, false, 30, 1, 1},
        {"number without length, in runs", fillRandomNumber, "FLOAT", "0", 0, -1e6, 1e6, false, false, 0, 2, 4},
        {"number of no NULL column", fillRandomNumber, "NUMBER", "8", 3, 0, 99, false, true, 50, 1, 1},
        {"whole number in runs", fillRandomInteger, "NUMBER", "10", 0, 1, 20, false, false, 0, 2, 4},
        {"unique whole number", fillRandomInteger, "NUMBER", "10", 0, 1, 1000, true, false, 0, 1, 1},
        {"whole number, all NULL", fillRandomInteger, "NUMBER", "10", 0, 1, 20, false, false, 100, 1, 1},
        {"whole number with NULLs in runs", fillRandomInteger, "NUMBER", "10", 0, -5, 5, false, false, 40, 1, 3},
        // sequences: from is the seed, to the step
        {"sequence", fillSequentialInteger, "NUMBER", "10", 0, 1, 1, false, false, 0, 1, 1},
        {"sequence past a power of ten", fillSequentialInteger, "NUMBER", "10", 0, 95, 1, false, false, 0, 1, 1},
        {"sequence below 0 in steps of 3", fillSequentialInteger, "NUMBER", "10", 0, -50, 3, false, false, 0, 1, 1},
        {"unique sequence counting down", fillSequentialInteger, "NUMBER", "10", 0, 7, -2, true, false, 0, 1, 1},
        {"sequence with NULLs in runs", fillSequentialInteger, "NUMBER", "10", 0, 2147483600, 1000, false, false, 25, 2, 3},
    };
    for (const Case& c : cases) {
        RunProject p;
        TVOREntity* t = p.Table("T", 40);
        TVORAttribute* column = p.Column(t, "V", c.type, c.length, c.precision);
        column->SetNotNull(c.notNull);
        p.Link();
        TFWAttributeGenerator* g = RunProject::Gen(column);
        g->FillType = c.fillType;
        g->FloatRangeFrom = c.from;
        g->FloatRangeTo = c.to;
        g->IntRangeFrom = static_cast<int64_t>(c.from);
        g->IntRangeTo = static_cast<int64_t>(c.to);
        g->IntSeed = static_cast<int32_t>(c.from);
        g->IntIncrementBy = static_cast<int32_t>(c.to);
        g->UniqueValuesOnly = c.unique;
        g->NullFillFactor = c.nullFactor;
        g->UseSameValueFrom = c.runFrom;
        g->UseSameValueTo = c.runTo;
        TKeptSeedRandom random(99);
        p.project->Random = &random;
        FailingConnection::Record record;
        TDBDriverRegistration driver("oracle", [&] { return std::make_unique<FailingConnection>(&record); });
        ASSERT_TRUE(p.project->Generate(RunModeDatabase)) << c.name;

        // The same draws made by hand.
        TDefaultRandom expected(99);
        TFWUsedValues used;
        std::string counter = TFWProject::InitialCounter(*g);
        TVariant value;
        int runLength = 0, position = 0;
        size_t rows = 0;
        for (const auto& s : record.Statements) {
            if (!StartsStr("INSERT", s.SQL)) continue;
            if (position >= runLength) {
                runLength = c.runFrom == c.runTo || c.unique ? (c.unique ? 1 : c.runFrom)
                                                            : c.runFrom + static_cast<int>(expected.Below(c.runTo - c.runFrom + 1));
                position = 0;
                bool isNull = false;
                if (!c.notNull && c.nullFactor >= 100)
                    isNull = true;
                else if (!c.notNull && c.nullFactor > 0)
                    isNull = c.nullFactor >= 1 + expected.Below(99);
                if (isNull)
                    value.SetNull();
                else
                    value = GenerateGeneratorValue(*g, column->GetDataType(), "oracle9", counter, c.unique ? &used : nullptr,
                                                   nullptr, expected);
            }
            ++position;
            ASSERT_TRUE(s.Param("V") == value) << c.name << " row " << rows << ": " << s.Param("V").AsString() << " "
                                               << value.AsString();
            ++rows;
        }
        EXPECT_EQ(40u, rows) << c.name;
        EXPECT_EQ(random.Below(1000000), expected.Below(1000000)) << c.name << ": the same number of draws";
    }
}
