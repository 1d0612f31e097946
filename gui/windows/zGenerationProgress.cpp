#include "gui/windows/zGenerationProgress.h"

#include "core/model/zDataDictionary.h"
#include "core/model/zEntity.h"
#include "core/text/zFileUtils.h"
#include "core/text/zStringUtils.h"
#include "gui/framework/zQtText.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

#include <ctime>
#include <stdexcept>

#include <unistd.h>

namespace fw {

namespace {

// A coarse clock is enough to space the signals, and it costs next to nothing per row.
int64_t NowMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

} // namespace

QString TimeLeftText(int64_t milliseconds) {
    const int64_t hours = (milliseconds / 3596400) % 24;
    const int64_t minutes = (milliseconds / 59940) % 60;
    const int64_t seconds = (milliseconds / 999) % 60;
    return QStr(Format("About %d hours, %d minutes and %d seconds remaining.", {hours, minutes, seconds}));
}

QString OverallText(int tables) {
    return QStr(Format("Generate test data for %d tables.", {tables}));
}

QString TableTotalText(int64_t rows, int failures) {
    return QStr(Format("%d rows inserted, %d insert failures.", {rows, failures}));
}

QString StoppedText() {
    return QStringLiteral("User stopped the process of generating data.");
}

QString TotalText(int64_t rows) {
    return QStr(Format("%d rows inserted.", {rows}));
}

// --- the log view's lines ----------------------------------------------------------------------

QString LogViewText(const TLogViewLine& line) {
    if (line.Count <= 1) return line.Text;
    return QStr(Format("(%d times) ", {line.Count})) + line.Text;
}

std::string LogMessageKey(const std::string& line) {
    const size_t separator = line.find(FailedRowStatementSeparator);
    return separator == std::string::npos ? line : line.substr(0, separator);
}

QString LeftOutLinesText(int64_t lines) {
    return QStr(Format("... %d more lines left out here (\"Save log...\" saves them all).", {lines}));
}

void TLogCoalescer::Add(const std::string& line) {
    std::string key = LogMessageKey(line);
    if (open_ && key == lastKey_) {
        ++last_.Count;
        if (lastLeftOut_) {
            ++leftOut_;
        } else if (!waiting_.empty() && waiting_.back().Group == last_.Group) {
            waiting_.back().Count = last_.Count;
        } else {
            // the window shows the line already: this part replaces it there
            waiting_.push_back(last_);
        }
        return;
    }
    open_ = true;
    lastKey_ = std::move(key);
    last_ = TLogViewLine{++groups_, QStr(line), 1};
    lastLeftOut_ = waiting_.size() >= maxLines_;
    if (lastLeftOut_)
        ++leftOut_;
    else
        waiting_.push_back(last_);
}

std::vector<TLogViewLine> TLogCoalescer::Take() {
    std::vector<TLogViewLine> lines;
    lines.swap(waiting_);
    if (leftOut_ > 0) {
        lines.push_back(TLogViewLine{++groups_, LeftOutLinesText(leftOut_), 1});
        leftOut_ = 0;
        // what comes next stands below this line, also when it repeats the message before it
        open_ = false;
    }
    return lines;
}

// --- the whole log -------------------------------------------------------------------------------

TRunLog::TRunLog() {
    const std::string folder = GetTempFolder();
    if (folder.empty()) return;
    std::string name = folder + "runlog-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0) return;
    file_ = fdopen(fd, "w+b");
    if (!file_) {
        close(fd);
        unlink(name.c_str());
        return;
    }
    path_ = name;
}

TRunLog::~TRunLog() {
    if (!file_) return;
    std::fclose(file_);
    unlink(path_.c_str());
}

void TRunLog::Add(const std::string& line) {
    std::lock_guard<std::mutex> guard(lock_);
    if (file_) {
        std::fwrite(line.data(), 1, line.size(), file_);
        std::fwrite("\r\n", 1, 2, file_);
        return;
    }
    memory_.push_back(line);
    if (memory_.size() > MaxMemoryLines) {
        memory_.pop_front();
        ++dropped_;
    }
}

void TRunLog::SaveTo(const std::string& fileName) {
    std::string text;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (file_) {
            std::fflush(file_);
            if (!ReadFileBytes(path_, text)) throw std::runtime_error("Cannot read the log of the run.");
        } else {
            if (dropped_ > 0) text += Format("... %d earlier lines left out.", {dropped_}) + "\r\n";
            for (const std::string& line : memory_)
                text += line + "\r\n";
        }
    }
    WriteFileAtomic(fileName, text);
}

// --- the run -------------------------------------------------------------------------------------

TGenerationProgress::TGenerationProgress(TFWProject& project, int mode) : project_(project), mode_(mode) {
    sqlFile_ = project_.Settings->GetValue("SQLFILE");
    sqlDirectory_ = project_.Settings->GetValue("SQLDIRECTORY");
    multipleFiles_ = TextToBool(project_.Settings->GetValue("SQLGENERATEMULTIPLEFILES"));
}

TGenerationProgress::~TGenerationProgress() {
    if (worker_.joinable()) {
        stop_.store(true);
        worker_.join();
        RestoreEvents();
    }
}

QStringList TGenerationProgress::StartLines() {
    QStringList lines;
    lines << QStringLiteral("Start data generation for database:")
          << QStringLiteral("    ") + QStr(project_.GetConnectionDescription());
    if (project_.RowsPercentage != 100)
        lines << QStr(Format("This is a \"Test run\". Only %d %% of the number of records wil be generated.",
                             {project_.RowsPercentage}));
    if (mode_ == 1) {
        lines << QStringLiteral("Data will be inserted in the database directly.");
    } else if (!multipleFiles_) {
        lines << QStringLiteral("Insert statements will be added to the the following file:")
              << QStringLiteral("    ") + QStr(sqlFile_);
    }
    return lines;
}

void TGenerationProgress::Start() {
    if (running_ || worker_.joinable()) return;
    SetEvents();
    project_.OutputFileName = sqlFile_;
    // one file per table: the run names the files in the folder itself
    savedOutputFolder_ = project_.OutputFolder;
    project_.OutputFolder = mode_ == 2 && multipleFiles_ ? sqlDirectory_ : std::string();
    running_ = true;
    worker_ = std::thread([this] {
        try {
            completed_ = project_.Generate(mode_, &result_);
        } catch (...) {
            failure_ = std::current_exception();
        }
        QMetaObject::invokeMethod(
            this, [this] { WorkerDone(); }, Qt::QueuedConnection);
    });
}

void TGenerationProgress::WorkerDone() {
    if (worker_.joinable()) worker_.join();
    LogPendingStop(); // (the worker is gone: the line is this thread's now)
    RestoreEvents();
    running_ = false;
    emit Finished();
}

void TGenerationProgress::SetEvents() {
    savedTableStart_ = project_.OnTableStart;
    savedTableEnd_ = project_.OnTableEnd;
    savedOverall_ = project_.OnOverallProgress;
    savedTableProgress_ = project_.OnTableProgress;
    savedFailure_ = project_.OnInsertFailure;
    savedEstimate_ = project_.OnEstimate;
    savedLog_ = project_.OnLog;
    project_.OnTableStart = [this](TFWProject*, const std::string& name, int number, int count) {
        TableStart(name, number, count);
    };
    project_.OnTableEnd = [this](TFWProject*, const std::string& name, int index, int) {
        TableEnd(name, index);
    };
    // (the table's progress, which comes with every row, sends the signal)
    // (the progress comes before each row: a stop seen there still lets the run make that row)
    project_.OnOverallProgress = [this](TFWProject*, int percent) {
        overallPercent_.store(percent, std::memory_order_relaxed);
        PollStop(true);
    };
    project_.OnTableProgress = [this](TFWProject*, int percent, int64_t tableRows, int64_t runRows) {
        tablePercent_.store(percent, std::memory_order_relaxed);
        tableRows_.store(tableRows, std::memory_order_relaxed);
        runRows_.store(runRows, std::memory_order_relaxed);
        PollStop(true);
        Notify();
    };
    project_.OnInsertFailure = [this](TFWProject*) {
        failures_.fetch_add(1, std::memory_order_relaxed);
        runFailures_.fetch_add(1, std::memory_order_relaxed);
        PollStop(false);
        Notify();
    };
    project_.OnEstimate = [this](TFWProject*, int64_t milliseconds) {
        estimate_.store(milliseconds, std::memory_order_relaxed);
        LogPendingStop();
        Notify();
    };
    project_.OnLog = [this](TFWProject*, uint8_t, const std::string& text, TVORNamedObject*) {
        // the failure of the row made after the stop comes above the stop's line, anything else below
        if (LogMessageKey(text).size() == text.size()) LogPendingStop();
        Log(text);
        PollStop(false);
    };
}

void TGenerationProgress::RestoreEvents() {
    project_.OnTableStart = std::move(savedTableStart_);
    project_.OnTableEnd = std::move(savedTableEnd_);
    project_.OnOverallProgress = std::move(savedOverall_);
    project_.OnTableProgress = std::move(savedTableProgress_);
    project_.OnInsertFailure = std::move(savedFailure_);
    project_.OnEstimate = std::move(savedEstimate_);
    project_.OnLog = std::move(savedLog_);
    project_.OutputFolder = savedOutputFolder_;
}

void TGenerationProgress::TableStart(const std::string& name, int number, int count) {
    PollStop(false);
    tablePercent_.store(0);
    tableRows_.store(0);
    failures_.store(0);
    {
        std::lock_guard<std::mutex> guard(lock_);
        tableText_ = QStr(Format("Generating data for table \"%s\" (%d of %d).", {name, number, count}));
    }
    if (TVOREntity* table = project_.DataDictionary->FindEntity(name))
        Log(Format("Start data generation for table \"%s\": %s Rows to generate",
                   {name, table->ExtendedProperties.GetValue("ep_RowsToGenerate")}));
    Notify();
}

// The rows the table really inserted or wrote, from the run's own figures.
void TGenerationProgress::TableEnd(const std::string& name, int index) {
    const TFWRunResult* run = project_.CurrentRun;
    if (project_.DataDictionary->FindEntity(name) && run && index >= 0 && size_t(index) < run->Tables.size())
        Log(TableFinishedMessage(run->Tables[size_t(index)]));
}

void TGenerationProgress::Log(const std::string& text) {
    log_.Add(text);
    {
        std::lock_guard<std::mutex> guard(lock_);
        lines_.Add(text);
    }
    Notify();
}

void TGenerationProgress::AddLine(const QString& line) {
    const std::string text = AnsiStr(line);
    log_.Add(text);
    std::lock_guard<std::mutex> guard(lock_);
    lines_.Add(text);
}

void TGenerationProgress::PollStop(bool beforeRow) {
    if (stop_.load(std::memory_order_relaxed) && project_.Running) {
        project_.Running = false;
        stopPending_ = true;
    }
    if (!beforeRow) LogPendingStop();
}

void TGenerationProgress::LogPendingStop() {
    if (!stopPending_) return;
    stopPending_ = false;
    Log(AnsiStr(StoppedText()));
}

void TGenerationProgress::Notify() {
    if (signalPending_.load(std::memory_order_relaxed)) return;
    const int64_t now = NowMilliseconds();
    if (now - lastSignal_.load(std::memory_order_relaxed) < ChangeInterval) return;
    if (signalPending_.exchange(true)) return;
    lastSignal_.store(now, std::memory_order_relaxed);
    emit Changed();
}

TGenerationView TGenerationProgress::Take() {
    signalPending_.store(false);
    TGenerationView view;
    {
        std::lock_guard<std::mutex> guard(lock_);
        view.TableText = tableText_;
        view.NewLines = lines_.Take();
    }
    view.TablePercent = tablePercent_.load();
    view.OverallPercent = overallPercent_.load();
    view.TableRows = tableRows_.load();
    view.RunRows = runRows_.load();
    view.Failures = failures_.load();
    const int64_t estimate = estimate_.load();
    view.HasEstimate = estimate >= 0;
    view.EstimateMilliseconds = estimate;
    return view;
}

} // namespace fw
