// A generation run of the desktop program: TFWProject::Generate runs on a worker thread, and the
// progress window gets what the run reports (table starts, progress, estimates, failed rows, log
// lines) through one queued signal that fires at most every ChangeInterval milliseconds and never
// while the window has not yet taken the previous change, so that a run of millions of rows does not
// flood the event queue. The window takes everything new with Take().
//
// However fast rows fail, what waits for the window stays small: a log line that repeats the message
// of the line before it (for a failed row: the same reason, whatever its statement) joins that line
// and adds to its count, and only so many lines wait at a time; the whole log goes to a file as it
// comes, for "Save log...".
//
// The run's events are handled on the worker thread: they only store figures and lines, and test
// the stop request there (Stop sets it from the window's thread; the worker then clears the run's
// Running flag, so the run stops at its next row or table and runs its closing steps). The window
// touches the project only before Start and after Finished.
#pragma once

#include "generator/project/zFWProject.h"
#include "generator/run/zFWGenerationRun.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fw {

// "About %d hours, %d minutes and %d seconds remaining." for a number of milliseconds: hours are
// (ms div 3596400) mod 24, minutes (ms div 59940) mod 60, seconds (ms div 999) mod 60.
QString TimeLeftText(int64_t milliseconds);

// "Generate test data for %d tables."
QString OverallText(int tables);
// "%d rows inserted, %d insert failures."
QString TableTotalText(int64_t rows, int failures);
// "%d rows inserted."
QString TotalText(int64_t rows);
// "User stopped the process of generating data."
QString StoppedText();

// A line of the log view: a message that came Count times in a row stands once. The parts of one
// line that reach the window one after the other carry the same Group, so that the window replaces
// the line it shows instead of adding another.
struct TLogViewLine {
    uint64_t Group = 0;
    // The line as it came first.
    QString Text;
    int64_t Count = 1;
};

// The text the view shows: the line, with "(<count> times) " in front once it repeated.
QString LogViewText(const TLogViewLine& line);

// What tells repeats apart: the reason of a failed row's line (its statement left out), else the
// whole line.
std::string LogMessageKey(const std::string& line);

// The log lines on their way to the window. A line whose message is the one of the line before it
// adds to that line's count; at most MaxLines lines wait, and the new messages that come beyond
// that wait as one line telling how many were left out (the whole log keeps them).
class TLogCoalescer {
public:
    explicit TLogCoalescer(size_t maxLines = DefaultMaxLines) : maxLines_(maxLines) {}
    void Add(const std::string& line);
    // The lines since the last call, the left-out line last.
    std::vector<TLogViewLine> Take();

    static constexpr size_t DefaultMaxLines = 200;

private:
    size_t maxLines_;
    std::vector<TLogViewLine> waiting_;
    uint64_t groups_ = 0;
    // the line of the last message, which its repeats join while open_
    bool open_ = false;
    std::string lastKey_;
    TLogViewLine last_;
    // the last message's line is among the left-out ones
    bool lastLeftOut_ = false;
    int64_t leftOut_ = 0;
};

// The "... lines left out" line of the log view.
QString LeftOutLinesText(int64_t lines);

// The whole log of a run for "Save log...": written to a file of the process's private temporary
// folder as it comes, so that it takes no memory however long it gets; where no such file can be
// made, the last MaxMemoryLines lines are kept. Lines come from any thread.
class TRunLog {
public:
    TRunLog();
    ~TRunLog();
    TRunLog(const TRunLog&) = delete;
    TRunLog& operator=(const TRunLog&) = delete;

    void Add(const std::string& line);
    // Writes every line, each followed by CR LF, to the file (replacing it); raises when it cannot.
    void SaveTo(const std::string& fileName);

    static constexpr size_t MaxMemoryLines = 100000;

private:
    std::mutex lock_;
    std::FILE* file_ = nullptr;
    std::string path_;
    std::deque<std::string> memory_;
    int64_t dropped_ = 0;
};

// What the progress window shows, as the run left it.
struct TGenerationView {
    QString TableText; // lTable; empty until the first table starts
    int TablePercent = 0;
    int OverallPercent = 0;
    int64_t TableRows = 0;
    int64_t RunRows = 0;
    int Failures = 0;
    bool HasEstimate = false;
    int64_t EstimateMilliseconds = 0;
    // The log lines reported since the last Take().
    std::vector<TLogViewLine> NewLines;
};

class TGenerationProgress : public QObject {
    Q_OBJECT
public:
    // The settings of the output are read from the project now: "SQLFILE", "SQLDIRECTORY" and
    // "SQLGENERATEMULTIPLEFILES".
    TGenerationProgress(TFWProject& project, int mode);
    // A run still going is stopped and waited for.
    ~TGenerationProgress() override;

    int Mode() const { return mode_; }
    bool MultipleFiles() const { return multipleFiles_; }
    const std::string& SQLFile() const { return sqlFile_; }
    const std::string& SQLDirectory() const { return sqlDirectory_; }

    // The lines the window logs before the run starts.
    QStringList StartLines();
    // A line of the window's own: it joins the log as the run's lines do (from the window's thread).
    void AddLine(const QString& line);
    // Writes the whole log to the file (see TRunLog::SaveTo).
    void SaveLog(const std::string& fileName) { log_.SaveTo(fileName); }
    // Sets the run's events and output (the project's own are put back when the run has ended) and
    // starts the run on the worker thread.
    void Start();
    // Asks the run to stop: where it next reports, the run's Running flag is cleared (it goes on
    // with its closing steps) and "User stopped the process of generating data." is logged once the
    // row it is making has ended, so that no failed row of this run comes below that line.
    void Stop() { stop_.store(true); }
    bool Running() const { return running_; }
    bool StopRequested() const { return stop_.load(); }
    // The rows of the whole run that failed so far.
    int64_t RunFailures() const { return runFailures_.load(); }

    // What is new since the last call.
    TGenerationView Take();

    // After Finished: true when the run went to its end (neither stopped nor timed out).
    bool Completed() const { return completed_; }
    // After Finished: the exception that ended the run (null when none).
    std::exception_ptr Failure() const { return failure_; }
    const TFWRunResult& Result() const { return result_; }

    // The least time between two Changed signals, in milliseconds.
    static constexpr int64_t ChangeInterval = 100;

signals:
    // Something new to show (queued from the worker thread).
    void Changed();
    // The run has ended (the worker thread is gone and the project's events are back).
    void Finished();

private:
    // --- on the worker thread ---
    void TableStart(const std::string& name, int number, int count);
    void TableEnd(const std::string& name, int index);
    void Log(const std::string& text);
    // Clears the run's Running flag once a stop is asked for; before a row the stop's line waits
    // for the row's end, else it is logged at once.
    void PollStop(bool beforeRow);
    void LogPendingStop();
    void Notify();

    // --- on the window's thread ---
    void WorkerDone();
    void SetEvents();
    void RestoreEvents();

    TFWProject& project_;
    int mode_;
    std::string sqlFile_, sqlDirectory_;
    bool multipleFiles_ = false;

    std::thread worker_;
    bool running_ = false;
    std::atomic<bool> stop_{false};
    // the run stopped, its line still to log (on the worker thread while it runs)
    bool stopPending_ = false;
    bool completed_ = false;
    std::exception_ptr failure_;
    TFWRunResult result_;

    // the figures the run reports, stored without a lock
    std::atomic<int> tablePercent_{0}, overallPercent_{0}, failures_{0};
    std::atomic<int64_t> tableRows_{0}, runRows_{0}, estimate_{-1}, runFailures_{0};
    // the lines and the table text, under the lock
    std::mutex lock_;
    TLogCoalescer lines_;
    QString tableText_;
    // the whole log
    TRunLog log_;
    // the signal: one at a time, and not more often than ChangeInterval
    std::atomic<bool> signalPending_{false};
    std::atomic<int64_t> lastSignal_{0};

    // the project's own events, put back after the run
    TFWProject::TTableEvent savedTableStart_, savedTableEnd_;
    TFWProject::TPercentEvent savedOverall_;
    TFWProject::TTableProgressEvent savedTableProgress_;
    TFWProject::TNotifyEvent savedFailure_;
    TFWProject::TEstimateEvent savedEstimate_;
    TFWProject::TLogEvent savedLog_;
    std::string savedOutputFolder_;
};

} // namespace fw
