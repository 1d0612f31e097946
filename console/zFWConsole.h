// The console program fw: runs a saved project from the command line. It loads the project named by
// "-file", validates the tables it will generate, and fills the database ("-ot DB", the default) or
// writes a SQL file ("-ot SQL" with "-of"; an "-of" without an extension names a folder that gets one
// file per table), with one progress line per table, and ends with an exit
// code: 0 done, -1 a parameter or settings error, -2 a time-out, -13 a project of another version,
// 1 any other failure, 128 + the signal's number after an interrupt (Ctrl+C) or a termination request
// (a hangup, when the terminal or the session closes, counts as a termination request: 143). A
// standard output whose reader is gone (a closed pipe) stops the run as such a request does, with
// 128 + SIGPIPE (141), and nothing more is written to it. An "-of" that names the project file, or a
// file of the project's database (IsFileOfDatabase), is a parameter error.
//
// Before the run it prints each warning of the validation on a line of its own ("Warning: ..."
// with the table and column it concerns); a validation error ends the program with -1.
//
// Each table's line ends with its percentage and its count of failed rows ("100% (Failures: 3).
// Finished." for a table that got all its rows after failed ones); the first row of a table that
// fails with a message prints that message (and the row's statement) on a line of its own, and the
// table's line goes on below it; later rows failing alike are only counted. Every warning that the
// run logs (what went wrong without ending the run, other than a failed row: a table's rows whose keys
// could not be read, a table of which no row can be made, a trigger not disabled or not enabled
// again, ...) is printed once on a line of its own as it comes; a table that the run stopped short by
// itself ends its line with "Stopped short." instead of "Finished." and makes the run end with 1.
// After the tables come the tables that the run emptied and did not fill again, the failures of its
// set-up and closing steps (each not printed already as a warning), and a summary line
// (RunSummaryMessage: rows generated, failed tries, tables stopped short); a run stopped by the
// time-out then tells which table's rows kept failing, and with what, before the time-out message.
//
// A run that could not disable or re-enable a trigger prints each such failure and ends with 1; so
// does a run whose closing steps failed, also when the run itself failed (its message then comes
// last). A table that cannot be emptied ends the run before its first row, with that message and 1. An interrupt or a termination request during the run stops it like
// a Cancel: the run's closing steps (triggers re-enabled, post-generation script, commit) still run;
// one that comes before the emptying has committed leaves every table as it was, which the run
// says (StoppedBeforeEmptyingMessage).
// A statement that waits for another session's lock at that moment stops waiting at once: the run
// ends with that failure (printed before "Data generation stopped."), and a closing step that would
// have to wait for the lock fails rather than waits. A run that first enables triggers that an
// earlier, killed run left disabled says so.
#pragma once

#include "console/zConsole.h"
#include "core/model/zNamedObject.h"
#include "generator/run/zFWGenerationRun.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fw {

class TFWProject;

// Whether the value of "-of" names a folder for one SQL file per table: it has no extension. The
// run then writes the files of PerTableSQLFileName into it, after its opening statements in
// OpeningSQLFileName and before its closing ones in ClosingSQLFileName (generator/run/
// zFWGenerationRun.h); the folder is made when it is missing.
bool IsOutputFolder(const std::string& output);

// Asks the run in progress to stop, as a Cancel does; safe to call from a signal handler.
void RequestConsoleStop(int signalNumber);
// The signal of the last stop request (0 for none); clears it.
int TakeConsoleStopRequest();

class TVORFWConsole : public TVORConsole {
public:
    // The parameters "file", "ot" and "of", the usage example and the return codes.
    TVORFWConsole();
    ~TVORFWConsole() override;

    void SetUp() override;
    void ValidateParameters() override;
    void Execute() override;

    // Loads and validates the project, runs the generation and reports its outcome.
    void RunGeneration();

    // The handlers set on the project. A warning of the validation is printed ("Warning: ", the
    // column or table it concerns and ": ", the message) and the run goes on; the first error ends it.
    void OnSettingsError(uint8_t level, const std::string& text, TVORNamedObject* object = nullptr);
    void OnRunLog(uint8_t level, const std::string& text);
    void OnTableStart(const std::string& tableName, int number, int count);
    void OnTableProgress(int percent);
    void OnInsertFailure();
    void OnTableEnd();

    std::unique_ptr<TFWProject> Project;
    TVORNamedObjectsList NamedGenerators;
    int LastPercent = 0;
    int FailureCount = 0;
    TConsoleCursor ProgressCursor;
    // The failures to disable a trigger, in the order they came.
    std::vector<std::string> SetUpFailures;
    // The result of the run: what its closing steps could not restore.
    TFWRunResult RunResult;
    // The time-out message of the run.
    std::string TimeOutText;

    // The generation itself (the project's Generate into RunResult by default); tests replace it.
    std::function<bool(TFWProject& project, int mode)> Generate;
    // Whether SIGINT, SIGTERM and SIGHUP stop the run (on by default); tests that drive the object in
    // process turn it off.
    bool HandleSignals = true;

private:
    void ShowProgress();
    void ShowRunWarning(const std::string& text);
    void EndLine();
    void ReopenTableLine();
    void PollStopRequest();
    unsigned outputChecks_ = 0;
    bool ReportEnd();
    void ShowNewFailures();

    bool tableStarted_ = false;
    std::string fillingText_;   // the beginning of the current table's line
    size_t failuresShown_ = 0;  // the table's failure messages printed so far
    bool inTable_ = false;      // between a table's start and its end
    bool lineOpen_ = false;     // the cursor stands in a table's line, after its progress
    std::set<std::string> warningsShown_; // the run's warnings printed so far
};

} // namespace fw
