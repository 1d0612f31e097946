// A generation run of the desktop program: TFWProject::Generate runs on a worker thread, and the
// progress window gets what the run reports (table starts, progress, estimates, failed rows, log
// lines) through one queued signal that fires at most every ChangeInterval milliseconds and never
// while the window has not yet taken the previous change, so that a run of millions of rows does not
// flood the event queue. The window takes everything new with Take().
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
#include <exception>
#include <mutex>
#include <string>
#include <thread>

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
    QStringList NewLines;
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
    // Sets the run's events and output (the project's own are put back when the run has ended) and
    // starts the run on the worker thread.
    void Start();
    // Asks the run to stop; it goes on with its closing steps.
    void Stop() { stop_.store(true); }
    bool Running() const { return running_; }
    bool StopRequested() const { return stop_.load(); }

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
    void PollStop();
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
    bool completed_ = false;
    std::exception_ptr failure_;
    TFWRunResult result_;

    // the figures the run reports, stored without a lock
    std::atomic<int> tablePercent_{0}, overallPercent_{0}, failures_{0};
    std::atomic<int64_t> tableRows_{0}, runRows_{0}, estimate_{-1};
    // the lines and the table text, under the lock
    std::mutex lock_;
    QStringList lines_;
    QString tableText_;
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
