#include "console/zFWConsole.h"

#include "console/CRT.h"
#include "core/text/zFileUtils.h"
#include "core/text/zGlobals.h"
#include "core/text/zStringUtils.h"
#include "db/zLogger.h"
#include "generator/project/zFWProject.h"
#include "generator/zFWGlobals.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"
#include "platform/sqlite/sqliteConnection.h"

#include <atomic>
#include <csignal>
#include <stdexcept>

namespace fw {

namespace {

static_assert(std::atomic<int>::is_always_lock_free, "the stop request is set from a signal handler");
std::atomic<int> stopRequest{0};

// A hangup (the terminal or the session closed) is a termination request.
extern "C" void OnStopSignal(int signalNumber) {
    RequestConsoleStop(signalNumber == SIGHUP ? SIGTERM : signalNumber);
}

// SIGINT, SIGTERM and SIGHUP ask the run to stop while the guard lives; the former handlers come
// back after. A hangup that the process was started to ignore (nohup) stays ignored.
class TStopSignals {
public:
    explicit TStopSignals(bool install) : installed_(install) {
        if (!installed_) return;
        struct sigaction action = {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGINT, &action, &oldInt_);
        sigaction(SIGTERM, &action, &oldTerm_);
        sigaction(SIGHUP, nullptr, &oldHup_);
        if (oldHup_.sa_handler != SIG_IGN) sigaction(SIGHUP, &action, nullptr);
    }
    ~TStopSignals() {
        if (!installed_) return;
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
        sigaction(SIGHUP, &oldHup_, nullptr);
    }
    TStopSignals(const TStopSignals&) = delete;
    TStopSignals& operator=(const TStopSignals&) = delete;

private:
    bool installed_;
    struct sigaction oldInt_ = {};
    struct sigaction oldTerm_ = {};
    struct sigaction oldHup_ = {};
};

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The warnings of a run that tell that a trigger could not be disabled. (What the closing steps
// could not restore, triggers included, comes with the run's result; a table that cannot be emptied
// ends the run with its own message.)
bool IsSetUpFailure(const std::string& text) {
    return StartsWith(text, "Error disabling trigger ");
}

} // namespace

bool IsOutputFolder(const std::string& output) {
    return !Trim(output).empty() && ExtractFileExt(output).empty();
}

void RequestConsoleStop(int signalNumber) {
    stopRequest.store(signalNumber);
    // A statement waiting for another session's lock gives up now rather than at the wait's end.
    InterruptLockWaits();
}

int TakeConsoleStopRequest() {
    ClearLockWaitInterrupt();
    return stopRequest.exchange(0);
}

TVORFWConsole::TVORFWConsole() {
    AddParameter("file", "Vorlent Fillwright project file name.", "", false, true, true);
    AddParameter("ot",
                 "Output type. Generate a SQL file or insert data in database directly. Valid arguments are "
                 "\"SQL\" or \"DB\". Default is \"DB\"",
                 "DB,SQL", false, true, false);
    AddParameter("of",
                 "Output file name or directory. Output file name is required if the output type is \"SQL\". If "
                 "no file extension is used then this parameter is treated as a directory and mulitiple files will "
                 "be generated.",
                 "", false, false, false);
    const std::string exe = GetExeFileName();
    const std::string program = exe.empty() ? std::string("fw") : ExtractFileBaseName(exe);
    UsageExamples.Add("eg. " + program + " -file \"c:\\test\\myproject.fwp\" ");
    ReturnCodes.SetValue("-1", "Error found in settings.");
    ReturnCodes.SetValue("-2", "Time-out while generating data.");
    Generate = [this](TFWProject& project, int mode) { return project.Generate(mode, &RunResult); };
}

TVORFWConsole::~TVORFWConsole() {
    Project.reset();
    for (TVORNamedObject* obj : NamedGenerators)
        delete obj;
    NamedGenerators.Clear();
}

void TVORFWConsole::SetUp() {
    InitProductGlobals();
}

void TVORFWConsole::ValidateParameters() {
    TVORConsole::ValidateParameters();
    RequireFileExists("file");
    RequireDirectoryExists("of");
    const bool sql = SameText(Trim(GivenParameters.GetValue("ot")), "SQL");
    const std::string output = GivenParameters.GetValue("of");
    if (sql && output.empty())
        throw std::runtime_error("Output specified is \"SQL\", but no valid output file was given.");
    // The SQL file would be written over the project.
    if (!Trim(output).empty() && !IsOutputFolder(output) && SameFile(output, GivenParameters.GetValue("file")))
        throw std::runtime_error(Format("Parameter \"%s\". File \"%s\" is the project file.", {"of", output}));
    // A run into the database writes no file: an output file given without "-ot SQL" would
    // otherwise be ignored while the run empties the database's tables.
    if (!sql && !Trim(output).empty())
        throw std::runtime_error((IsOutputFolder(output) ? "Output directory \"" : "Output file \"") + output +
                                 "\" given, but the output specified is \"DB\": parameter \"ot\" with the value "
                                 "\"SQL\" is missing.");
}

void TVORFWConsole::Execute() {
    struct TFree {
        TVORFWConsole& console;
        ~TFree() {
            console.Project.reset();
            for (TVORNamedObject* obj : console.NamedGenerators)
                delete obj;
            console.NamedGenerators.Clear();
        }
    } free{*this};
    Project = std::make_unique<TFWProject>();
    ReadDataDirectory();
    LoadNamedGenerators(NamedGenerators);
    RunGeneration();
}

void TVORFWConsole::RunGeneration() {
    TFWProject& project = *Project;
    project.NamedGenerators = &NamedGenerators;
    // What the load reports (a password that this user's key cannot read) is shown.
    project.OnLog = [this](TFWProject*, uint8_t, const std::string& text, TVORNamedObject*) {
        WriteLines(text);
    };
    project.LoadFromFile(GivenParameters.GetValue("file"));
    // The SQL file would be written over the database (or a file of it).
    const std::string output = GivenParameters.GetValue("of");
    if (!Trim(output).empty() && !IsOutputFolder(output) && IsFileOfDatabase(output, ProjectDatabaseLocation(project))) {
        ExitCode = -1;
        throw std::runtime_error("Parameter \"of\". " + Format(OutputIsDatabaseFileMessage, {output}));
    }

    // From here on an interrupt or a termination request stops the run rather than the process, so
    // that the run's closing steps restore the database; so it does while the tables are checked,
    // which may wait for a database that another process holds (the wait is cut short, and the run
    // does not begin). Before, while the project loads, nothing has changed yet and the signals end
    // the program as they always do.
    TakeConsoleStopRequest();
    TStopSignals signals(HandleSignals);

    // The tables the run will fill are the ones to check, as the desktop program checks them.
    TVORNamedObjectsList tables;
    project.GetGenerationOrder(tables);
    project.OnLog = [this](TFWProject*, uint8_t level, const std::string& text, TVORNamedObject* object) {
        OnSettingsError(level, text, object);
    };
    struct EStopped {};
    project.OnValidateTable = [](TVOREntity*) {
        if (stopRequest.load() != 0) throw EStopped();
    };
    const int mode = SameText(Trim(GivenParameters.GetValue("ot")), "SQL") ? 2 : 1;
    // A stop request cuts a wait for a lock short: the check or the run then ends with that
    // failure, stopped.
    std::string stoppedBy;
    try {
        project.ValidateTables(tables, mode);
    } catch (const EStopped&) {
    } catch (const std::exception& e) {
        if (stopRequest.load() == 0) throw;
        stoppedBy = e.what();
    }
    project.OnValidateTable = nullptr;
    if (stopRequest.load() != 0) {
        // stopped before the run began: every table keeps its rows
        RunResult = TFWRunResult();
        RunResult.StoppedBeforeEmptying = mode == 1 && project.CountTablesToEmpty() > 0;
        ExitCode = 128 + TakeConsoleStopRequest();
        ReportEnd();
        WriteLines(" ");
        if (!stoppedBy.empty()) WriteLines(stoppedBy);
        throw std::runtime_error("Data generation stopped.");
    }

    project.OnTableStart = [this](TFWProject*, const std::string& name, int number, int count) {
        OnTableStart(name, number, count);
    };
    project.OnTableEnd = [this](TFWProject*, const std::string&, int, int) { OnTableEnd(); };
    project.OnTableProgress = [this](TFWProject*, int percent, int64_t, int64_t) { OnTableProgress(percent); };
    project.OnInsertFailure = [this](TFWProject*) { OnInsertFailure(); };
    project.OnOverallProgress = [this](TFWProject*, int) { PollStopRequest(); };
    project.OnEstimate = [this](TFWProject*, int64_t) { PollStopRequest(); };
    project.OnLog = [this](TFWProject*, uint8_t level, const std::string& text, TVORNamedObject*) {
        OnRunLog(level, text);
    };

    WriteLines("Start data generation for database:");
    WriteLines(project.GetConnectionDescription());
    project.RowsPercentage = 100;
    // A value without an extension names a folder that gets one file per table.
    const bool perTable = IsOutputFolder(output);
    if (mode == 2) {
        WriteLines(perTable ? "Insert statements will be added to one file per table in the following directory:"
                            : "Insert statements will be added to the the following file:");
        WriteLines(output);
    } else {
        WriteLines("Data will be inserted in the database directly.");
    }
    if (perTable) {
        project.Settings->SetValue("SQLDIRECTORY", output);
        project.Settings->SetValue("SQLGENERATEMULTIPLEFILES", "1");
    } else {
        project.Settings->SetValue("SQLFILE", output);
        project.Settings->SetValue("SQLGENERATEMULTIPLEFILES", "0");
    }
    if (mode == 2 && perTable) {
        if (!DirectoryExists(output) && !CreateDir(output))
            throw std::runtime_error("Cannot create the directory \"" + output + "\".");
        project.OutputFolder = output;
    } else if (mode == 2) {
        project.OutputFileName = output;
    }

    RunResult = TFWRunResult();
    tableStarted_ = false;
    try {
        Generate(project, mode);
    } catch (const std::exception& e) {
        if (stopRequest.load() == 0) {
            // what the closing steps could not restore, then (printed by Run) the run's own message
            const bool failures = ReportEnd();
            if (failures || tableStarted_ || !RunResult.EmptiedNotRefilled.empty()) WriteLines(" ");
            throw;
        }
        stoppedBy = e.what();
    }
    const int stopSignal = TakeConsoleStopRequest();

    const bool failures = ReportEnd();
    if (project.TimedOut) {
        ExitCode = -2;
        WriteLines(" ");
        // which table's rows kept failing, and with what
        if (!RunResult.Tables.empty() && RunResult.Tables.back().FailedRows > 0)
            WriteLines(TimeOutReasonMessage(RunResult.Tables.back()));
        throw std::runtime_error(TimeOutText.empty() ? "Timing out due to no successful generation." : TimeOutText);
    }
    if (stopSignal != 0 && (!project.Running || !stoppedBy.empty())) {
        ExitCode = 128 + stopSignal;
        WriteLines(" ");
        if (!stoppedBy.empty()) WriteLines(stoppedBy);
        throw std::runtime_error("Data generation stopped.");
    }
    // A table that the run stopped short by itself (it could make no row of it) fails the run too.
    if (failures || (project.Running && !RunResult.TablesShort.empty())) ExitCode = 1;
}

// Prints, after a line holding one blank, the tables emptied and not filled again, the failures of
// the set-up steps and of the closing steps, and once a table was started the run's summary; true
// when a step failed.
bool TVORFWConsole::ReportEnd() {
    const std::string emptied = EmptiedNotRefilledMessage(RunResult);
    const bool failures = !SetUpFailures.empty() || !RunResult.RestoreFailures.empty();
    if (!failures && emptied.empty() && !tableStarted_ && !RunResult.StoppedBeforeEmptying) return false;
    WriteLines(" ");
    lineOpen_ = false;
    // (what was printed as the run's warning is not printed again)
    const auto once = [this](const std::string& line) {
        if (!warningsShown_.count(line)) WriteLines(line);
    };
    if (RunResult.StoppedBeforeEmptying) once(StoppedBeforeEmptyingMessage);
    if (!emptied.empty()) once(emptied);
    for (const std::string& failure : SetUpFailures)
        once(failure);
    for (const std::string& failure : RunResult.RestoreFailures)
        once(failure);
    if (tableStarted_) WriteLines(RunSummaryMessage(RunResult));
    return failures;
}

void TVORFWConsole::OnSettingsError(uint8_t level, const std::string& text, TVORNamedObject* object) {
    if (level == LogLevelWarning) {
        WriteLines("Warning: " + (object ? object->GetDisplayName() + ": " : std::string()) + text);
        return;
    }
    if (level != 3) return;
    ExitCode = -1;
    throw std::runtime_error("Error found in settings. " + text);
}

void TVORFWConsole::OnRunLog(uint8_t level, const std::string& text) {
    PollStopRequest();
    if (level == LogLevelInfo && StartsWith(text, "Timing out")) {
        TimeOutText = text;
        return;
    }
    if (level != LogLevelWarning) return;
    if (IsSetUpFailure(text)) SetUpFailures.push_back(text);
    ShowRunWarning(text);
}

// A warning of the run on a line of its own, each text once; a table's line whose rows go on
// continues below it with the next progress.
void TVORFWConsole::ShowRunWarning(const std::string& text) {
    if (!warningsShown_.insert(text).second) return;
    EndLine();
    WriteLines(text);
}

// Ends the line that the cursor stands in (a table's line written in place).
void TVORFWConsole::EndLine() {
    if (!lineOpen_) return;
    ConsoleWriteLn();
    lineOpen_ = false;
}

// Writes the table's line again below what was printed under it, while its rows go on.
void TVORFWConsole::ReopenTableLine() {
    if (lineOpen_ || !inTable_) return;
    ConsoleWrite(fillingText_);
    ProgressCursor = {WhereX(), WhereY()};
    LastProgressText.clear();
    lineOpen_ = true;
}

void TVORFWConsole::OnTableStart(const std::string& tableName, int number, int count) {
    PollStopRequest();
    tableStarted_ = true;
    LastPercent = 0;
    FailureCount = 0;
    failuresShown_ = 0;
    WriteLines(" ");
    fillingText_ = "Filling \"" + tableName + "\" (" + IntToStr(number) + " of " + IntToStr(count) + ") ";
    ConsoleWrite(fillingText_);
    ProgressCursor = {WhereX(), WhereY()};
    inTable_ = true;
    lineOpen_ = true;
}

void TVORFWConsole::ShowProgress() {
    ReopenTableLine();
    WriteAtPosition(IntToStr(LastPercent) + "% (Failures: " + IntToStr(FailureCount) + ")", ProgressCursor.Column,
                    ProgressCursor.Row);
}

void TVORFWConsole::OnTableProgress(int percent) {
    PollStopRequest();
    if (percent == LastPercent) return;
    LastPercent = percent;
    ShowProgress();
}

void TVORFWConsole::OnInsertFailure() {
    PollStopRequest();
    ++FailureCount;
    ShowProgress();
    ShowNewFailures();
}

// Prints the messages of failed rows that the table's result holds and that were not printed yet,
// each on a line of its own below the table's line, which then goes on below them.
void TVORFWConsole::ShowNewFailures() {
    const TFWRunResult* run = Project ? Project->CurrentRun : nullptr;
    if (!run || run->Tables.empty()) return;
    const std::vector<TFWRowFailure>& failures = run->Tables.back().Failures;
    if (failuresShown_ >= failures.size()) return;
    EndLine();
    for (; failuresShown_ < failures.size(); ++failuresShown_) {
        const TFWRowFailure& failure = failures[failuresShown_];
        WriteLines("  Failure: " + failure.Message + " SQL: " + failure.Statement);
    }
    ShowProgress();
}

// The table's last line keeps its count of failed rows; a table that the run stopped short (it
// could make no row of it) does not show as finished.
void TVORFWConsole::OnTableEnd() {
    ReopenTableLine();
    const std::string failures = FailureCount > 0 ? " (Failures: " + IntToStr(FailureCount) + ")" : std::string();
    const TFWRunResult* run = Project ? Project->CurrentRun : nullptr;
    const bool stoppedShort = run && !run->Tables.empty() && run->Tables.back().Rows < run->Tables.back().Target;
    WriteAtPosition(stoppedShort ? IntToStr(LastPercent) + "%" + failures + ". Stopped short."
                                 : "100%" + failures + ". Finished.",
                    ProgressCursor.Column, ProgressCursor.Row);
    inTable_ = false;
}

void TVORFWConsole::PollStopRequest() {
    // A standard output that no one reads any more (a closed pipe) stops the run as a signal does
    // (asked of the system now and then: the polls come with every row).
    if (outputChecks_++ % 64 == 0 && ConsoleOutputClosed()) {
        int none = 0;
        stopRequest.compare_exchange_strong(none, SIGPIPE);
    }
    const int signalNumber = stopRequest.load();
    if (signalNumber != 0 && Project) Project->Running = false;
}

} // namespace fw
