// The console program's object driven in process, with the generation replaced.
#include "console/CRT.h"
#include "console/zFWConsole.h"

#include "core/definitions/zDatabaseSettings.h"
#include "core/text/zFileUtils.h"
#include "core/text/zGlobals.h"
#include "db/zLogger.h"
#include "generator/project/zFWProject.h"
#include "generator/project/zFWUtils.h"
#include "generator/zFWGlobals.h"
#include "platform/console/consoleVirtualScreen.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace fw;

namespace {

class FwConsole : public ::testing::Test {
protected:
    void SetUp() override {
        InitProductGlobals();
        SetDefinitionsFolder(ExtractFilePath(FW_PROGRAM) + "definitions/");
        screen_ = std::make_shared<TVirtualScreen>(240, 300);
        previous_ = InstallConsoleDevice(screen_);
        SetTextWindow(1, 1, 240, 300);
        dir_ = fwtest::MakeTempDir("fwconsole");
        TFWProject project;
        project.DataDictionary->SetDBID("dbisam4");
        project.DBParams->SetValue("DBID", "dbisam4");
        project.SetFileName(dir_ + "empty.fwp");
        ASSERT_TRUE(project.SaveToFile()) << project.SaveError;
    }
    void TearDown() override {
        InstallConsoleDevice(previous_);
        SetDefinitionsFolder(std::string());
    }

    // The rows of the screen up to the last one written, trailing blanks cut (a line holding one
    // blank is empty), each followed by "|".
    std::string Screen() const {
        std::string text, pending;
        for (int y = 0; y < screen_->Height(); ++y) {
            pending += screen_->RowText(y) + "|";
            if (!screen_->RowText(y).empty()) {
                text += pending;
                pending.clear();
            }
        }
        return text;
    }

    std::string dir_;
    std::shared_ptr<TVirtualScreen> screen_;
    std::shared_ptr<TConsoleDevice> previous_;
};

} // namespace

// Only a run that stopped on its time-out ends with -2, whatever its log says.
TEST_F(FwConsole, TimeOutCodeComesFromTheRunsFlag) {
    const struct {
        const char* what;
        bool timedOut;
        const char* logged;
        int exitCode;
    } cases[] = {
        {"time-out", true, "Timing out due to no successful generation for 30 seconds.", -2},
        {"a failed row whose message reads like one", false,
         "Timing out is not an error here. SQL: INSERT INTO T (A) VALUES ('x')", 0},
        {"time-out without its message", true, "", -2},
    };
    for (const auto& c : cases) {
        TVORFWConsole console;
        console.HandleSignals = false;
        console.Arguments = {"-file", dir_ + "empty.fwp"};
        console.Generate = [&](TFWProject& project, int) {
            project.Running = !c.timedOut;
            project.TimedOut = c.timedOut;
            if (*c.logged) project.Log(&project, 4, c.logged, nullptr);
            return project.Running;
        };
        console.Run();
        EXPECT_EQ(c.exitCode, console.ExitCode) << c.what;
    }
}

// Whatever ends the run, fw prints every closing step that failed, and its own message (a failure
// or the time-out) comes last; a failed closing step makes a run that went on to the end fail.
TEST_F(FwConsole, ClosingStepsThatFailedArePrintedHoweverTheRunEnds) {
    enum End { Finished, Cancelled, TimedOut, Failed };
    const std::vector<std::string> failures = {
        "Error enabling trigger TRG1. database or disk is full",
        "Committing the closing transaction failed. database or disk is full"};
    const struct {
        const char* what;
        End end;
        std::vector<std::string> failures;
        std::string last; // the screen's last rows
        int exitCode;
    } cases[] = {
        {"failed", Failed, failures, "||" + failures[0] + "|" + failures[1] + "||database or disk is full|",
         1},
        {"failed, everything restored", Failed, {}, "directly.|database or disk is full|", 1},
        {"cancelled", Cancelled, failures, "||" + failures[0] + "|" + failures[1] + "|", 1},
        {"timed out", TimedOut, failures,
         "||" + failures[0] + "|" + failures[1] +
             "||Timing out due to no successful generation for 30 seconds.|",
         -2},
        {"finished", Finished, failures, "||" + failures[0] + "|" + failures[1] + "|", 1},
        {"finished, everything restored",
         Finished,
         {},
         "Data will be inserted in the database directly.|",
         0},
    };
    for (const auto& c : cases) {
        screen_ = std::make_shared<TVirtualScreen>(240, 300);
        InstallConsoleDevice(screen_);
        SetTextWindow(1, 1, 240, 300);
        TVORFWConsole console;
        console.HandleSignals = false;
        console.Arguments = {"-file", dir_ + "empty.fwp"};
        console.Generate = [&](TFWProject& project, int) {
            console.RunResult.RestoreFailures = c.failures;
            project.Running = c.end == Finished;
            project.TimedOut = c.end == TimedOut;
            if (c.end == TimedOut)
                project.Log(&project, 4, "Timing out due to no successful generation for 30 seconds.",
                            nullptr);
            if (c.end == Failed) throw std::runtime_error("database or disk is full");
            return project.Running;
        };
        console.Run();
        EXPECT_EQ(c.exitCode, console.ExitCode) << c.what;
        const std::string screen = Screen();
        EXPECT_TRUE(EndsStr(c.last, screen)) << c.what << "\n" << screen;
    }
}

// A warning of the run is printed once, as it comes; the end of the run does not print again a
// failure that came as a warning, and a trigger that could not be disabled (or enabled again)
// still fails the run.
TEST_F(FwConsole, WarningsOfTheRunArePrintedOnceAsTheyCome) {
    const std::string disabling = "Error disabling trigger TRG1. database is locked";
    const std::string enabling = "Error enabling trigger TRG2. database is locked";
    const std::string note = "Disabling trigger TRG1.";
    const struct {
        const char* what;
        std::vector<std::pair<uint8_t, std::string>> logged;
        std::vector<std::string> restoreFailures;
        std::string last; // the screen's last rows
        int exitCode;
    } cases[] = {
        {"a note of the run", {{LogLevelInfo, note}}, {}, "directly.|", 0},
        {"a trigger not disabled", {{LogLevelInfo, note}, {LogLevelWarning, disabling}}, {},
         "directly.|" + disabling + "|", 1},
        {"a trigger not enabled again, also in the run's result", {{LogLevelWarning, enabling}}, {enabling},
         "directly.|" + enabling + "|", 1},
        {"a warning twice", {{LogLevelWarning, "Tables emptied and not refilled: T (0 of 3 rows)."},
                             {LogLevelWarning, "Tables emptied and not refilled: T (0 of 3 rows)."}},
         {}, "directly.|Tables emptied and not refilled: T (0 of 3 rows).|", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        screen_ = std::make_shared<TVirtualScreen>(240, 300);
        InstallConsoleDevice(screen_);
        SetTextWindow(1, 1, 240, 300);
        TVORFWConsole console;
        console.HandleSignals = false;
        console.Arguments = {"-file", dir_ + "empty.fwp"};
        console.Generate = [&](TFWProject& project, int) {
            for (const auto& [level, text] : c.logged) project.Log(&project, level, text, nullptr);
            console.RunResult.RestoreFailures = c.restoreFailures;
            return true;
        };
        console.Run();
        EXPECT_EQ(c.exitCode, console.ExitCode);
        const std::string screen = Screen();
        EXPECT_TRUE(EndsStr(c.last, screen)) << screen;
    }
}

// On the screen a table's line keeps its count of failed rows to its end ("100%. Finished." does not
// wipe it), the first row failing with a message prints that message once on a line of its own and
// the table's line goes on below it, and the run ends with its summary; a run stopped by the
// time-out says which table's rows kept failing, and with what, before the time-out message.
TEST_F(FwConsole, FailedRowsShowTheirCountTheirFirstMessageAndTheSummary) {
    const std::string duplicate = "ORA-00001: unique constraint (T_PK) violated";
    const std::string precision = "ORA-01438: value larger than specified precision allowed for this column";
    const std::string lines = "||Filling \"T\" (1 of 1)  0% (Failures: 1)|"
                              "  Failure: " + duplicate + " SQL: INSERT INTO T (A) VALUES (1)|"
                              "Filling \"T\" (1 of 1)  67% (Failures: 3)|"
                              "  Failure: " + precision + " SQL: INSERT INTO T (A) VALUES (100)|";
    const struct {
        const char* what;
        bool timedOut;
        std::string last; // the screen from the table's first line
        int exitCode;
    } cases[] = {
        {"finished", false,
         lines + "Filling \"T\" (1 of 1)  100% (Failures: 3). Finished.|"
                 "Summary: 3 rows generated, 3 failed tries, 0 tables stopped short.|",
         0},
        {"timed out", true,
         lines + "Filling \"T\" (1 of 1)  67% (Failures: 3)|"
                 "Summary: 2 rows generated, 3 failed tries, 1 table stopped short (T).||"
                 "Table \"T\" made 2 of 3 rows; 3 tries failed, the last with: " + precision + "|"
                 "Timing out due to no successful generation for 30 seconds.|",
         -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        screen_ = std::make_shared<TVirtualScreen>(240, 300);
        InstallConsoleDevice(screen_);
        SetTextWindow(1, 1, 240, 300);
        TVORFWConsole console;
        console.HandleSignals = false;
        console.Arguments = {"-file", dir_ + "empty.fwp"};
        console.Generate = [&](TFWProject& project, int) {
            // the run's figures as the generation keeps them, and its events
            TFWRunResult& run = console.RunResult;
            project.CurrentRun = &run;
            run.Tables.push_back(TFWTableRunResult());
            TFWTableRunResult& table = run.Tables.back();
            table.Name = "T";
            table.Target = 3;
            project.OnTableStart(&project, "T", 1, 1);
            auto fail = [&](const std::string& message, const std::string& statement) {
                ++run.FailedRows;
                ++table.FailedRows;
                table.LastFailure = message;
                bool known = false;
                for (TFWRowFailure& f : table.Failures)
                    if (f.Message == message) known = true, ++f.Count;
                if (!known) table.Failures.push_back({message, statement, 1});
                project.OnInsertFailure(&project);
            };
            fail(duplicate, "INSERT INTO T (A) VALUES (1)");
            project.OnTableProgress(&project, 33, 1, 1);
            fail(duplicate, "INSERT INTO T (A) VALUES (2)");
            project.OnTableProgress(&project, 67, 2, 2);
            fail(precision, "INSERT INTO T (A) VALUES (100)");
            table.Rows = 2;
            if (c.timedOut) {
                project.Running = false;
                project.TimedOut = true;
                project.Log(&project, 4, "Timing out due to no successful generation for 30 seconds.", nullptr);
                run.TablesShort = {"T"};
            } else {
                project.OnTableProgress(&project, 100, 3, 3);
                table.Rows = 3;
                project.OnTableEnd(&project, "T", 0, 1);
            }
            run.RowsDone = table.Rows;
            project.CurrentRun = nullptr;
            return project.Running;
        };
        console.Run();
        EXPECT_EQ(c.exitCode, console.ExitCode);
        const std::string screen = Screen();
        EXPECT_TRUE(EndsStr("directly." + c.last, screen)) << screen;
    }
}

// "-of" names a file when it has an extension and a folder (made when missing) for one file per table
// when it has none; the project's settings record which. A run into the database takes neither.
TEST_F(FwConsole, OutputIsAFileOrAFolderByItsExtension) {
    fwtest::WriteFile(dir_ + "plain", "not a folder");
    ForceDirectories(dir_ + "there");
    const struct {
        const char* what;
        const char* type;
        std::string of;
        std::string file, folder; // what the run was given
        std::string settings;     // SQLFILE | SQLDIRECTORY | SQLGENERATEMULTIPLEFILES, as the run had them
        int exitCode;
    } cases[] = {
        {"a file", "SQL", dir_ + "out.sql", dir_ + "out.sql", "", dir_ + "out.sql||0", 0},
        {"a new folder", "SQL", dir_ + "new", "", dir_ + "new", "|" + dir_ + "new|1", 0},
        {"a folder", "SQL", dir_ + "there", "", dir_ + "there", "|" + dir_ + "there|1", 0},
        {"a folder in a folder that is missing", "SQL", dir_ + "there.d/out", "", "", "", -1},
        {"a file without extension", "SQL", dir_ + "plain", "", "", "", 1},
        {"an output for a run into the database", "DB", dir_ + "unmade", "", "", "", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TVORFWConsole console;
        console.HandleSignals = false;
        console.Arguments = {"-file", dir_ + "empty.fwp", "-ot", c.type, "-of", c.of};
        std::string file = "(no run)", folder = "(no run)", settings;
        console.Generate = [&](TFWProject& project, int) {
            file = project.OutputFileName;
            folder = project.OutputFolder;
            settings = project.Settings->GetValue("SQLFILE") + "|" + project.Settings->GetValue("SQLDIRECTORY") +
                       "|" + project.Settings->GetValue("SQLGENERATEMULTIPLEFILES");
            return true;
        };
        console.Run();
        EXPECT_EQ(c.exitCode, console.ExitCode);
        if (c.exitCode == 0) {
            EXPECT_EQ(c.file, file);
            EXPECT_EQ(c.folder, folder);
            EXPECT_EQ(c.settings, settings);
        } else {
            EXPECT_EQ("(no run)", file);
        }
        EXPECT_EQ(!c.folder.empty(), DirectoryExists(c.of));
        if (c.exitCode == 1) {
            EXPECT_TRUE(EndsStr("Cannot create the directory \"" + c.of + "\".|", Screen())) << Screen();
        }
    }
    EXPECT_FALSE(EntryExists(dir_ + "unmade"));
    EXPECT_EQ("not a folder", fwtest::ReadFile(dir_ + "plain"));
}

// Two fw processes running at once keep their temporary files (BLOB values read from a source) in
// folders of their own.
TEST(FwTemporaryFiles, EachProcessHasItsOwn) {
    const std::string mine = BlobTempFilePrefix(GetTempFolder(), 0);
    int fds[2];
    ASSERT_EQ(0, ::pipe(fds));
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const std::string theirs = BlobTempFilePrefix(GetTempFolder(), 0);
        const bool written = ::write(fds[1], theirs.data(), theirs.size()) == static_cast<ssize_t>(theirs.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(fds[1]);
    std::string theirs;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        theirs.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_FALSE(theirs.empty());
    EXPECT_NE(ExtractFilePath(mine), ExtractFilePath(theirs));
    EXPECT_NE(mine, theirs);
}
