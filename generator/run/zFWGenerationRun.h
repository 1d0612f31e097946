// The generation run: fills the tables of a project parents first, into the database in
// transactions of N rows (mode 1) or as INSERT statements into a SQL file (mode 2), with the pre-
// and post-generation scripts, trigger disabling, emptying of tables, progress events, the log of
// failed rows, the time-out and cancel.
//
// Order of one run: start-transaction, pre-generation script, commit; triggers disabled; start-
// transaction, tables emptied (children first), commit. (Disabling a trigger is a data definition,
// which commits: it comes between the two transactions, so that the emptying of all tables is one
// transaction that a failure, or a killed run, rolls back whole. Without triggers to disable the two
// transactions are one; a run into the database empties its tables in a transaction also when it
// makes no transactions of its own.) Then per table the identity statement, the rows (each batch
// of N rows in a transaction), the commit of a batch still open, the after-identity statement, and
// in a SQL file three empty lines; then the closing steps: triggers re-enabled (each a data
// definition, which commits), start-transaction, post-generation script, commit, so that the
// post-generation script goes or stays whole (in the database it runs in a transaction also when the
// run makes no transactions of its own).
//
// The closing steps run however the run ends: after the last table, after a cancel or a time-out,
// and also when an exception ends a run into the database (a batch still open is then rolled back
// before the closing steps). The run's result says what the closing steps restored and what failed,
// and the exception then passes on. A run into the database that is stopped (cancelled) before its
// emptying has committed rolls back its open transaction, so that every table keeps its rows, makes
// no row and runs its closing steps (StoppedBeforeEmptyingMessage); so does one whose stop cuts a
// wait for another session's lock short, which ends the run with that failure.
//
// The triggers that a run into the database disables are kept in a journal (zFWTriggerJournal.h)
// until the run has enabled them again; a run first enables those that earlier runs against the
// same database left disabled when they were killed. A trigger whose journal cannot be written
// (also for want of a per-user folder) is not disabled, and the run ends before its emptying. A run into the database holds the database's
// run lock (zFWRunLock.h) from its connection to its end: a run against a database that another run
// is filling is refused before it does anything (EDatabaseInUse).
//
// A table that cannot be emptied ends the run before any row is made (the closing steps still
// run). A run that ends before all its rows are made (cancelled, timed out, or ended by an
// exception) logs the tables that it emptied and did not fill again (EmptiedNotRefilledMessage).
//
// A SQL-file run refuses a row that repeats the values of a key of the table (zFWUniqueKeys.h), or
// holds a value that its column cannot hold (zFWColumnLimits.h), as the database would, with the
// database's message, and that row fails like any other.
//
// A table of which no row can be made is stopped at once, before any statement, with a warning
// (NoColumnToFillMessage, or in a run into the database NoValuesToTakeMessage, zFWRowFiller.h): the
// run goes on with the next table, and the table is among those stopped short.
//
// The run logs its notes at LogLevelInfo (the failed rows and the time-out too) and, at
// LogLevelWarning, what went wrong without ending the run otherwise: a trigger not disabled or not
// enabled again, triggers of earlier runs enabled, a table stopped at once, the rows of a table that
// could not be read for its keys, a stop before the emptying, tables emptied and not refilled. It
// logs nothing at LogLevelError.
//
// A failed row is logged with the message, " SQL: " and the statement with its values, and tried
// again with fresh values; the table's result keeps each message once with its count. A database
// error whose category says the database itself can no longer be used (I/O, interrupted) ends the
// run instead. The time-out is measured per table from the last successful row; a run stopped by it
// sets TimedOut and logs, after the time-out message, why (TimeOutReasonMessage).
//
// A run starts its SQL file afresh (or refuses a file that exists when the front end asks for that,
// and always one that is a file of the project's database);
// a front end that changes the output file name from OnTableStart moves on to another file. With the
// project's OutputFolder set, the run writes one file per table into that folder instead: the opening
// statements (start-transaction, pre-generation script, trigger lines, DELETE lines, commit) into
// OpeningSQLFileName, each table's statements into PerTableSQLFileName, and the closing statements
// into ClosingSQLFileName, so that the folder's files run in name order do what the single file
// does. Each file is written into a temporary file beside it and is put in its place when the run
// moves on to another file or ends by itself, finished, cancelled or timed out; the files of a run
// with one file per table are all put in place together when it ends by itself. A run that ends by
// an exception, or dies, leaves the file it was writing as it was (the single files it had finished
// stay replaced), and a run with one file per table leaves every file of the folder as it was. A
// failed write of a file ends the run at once.
#pragma once

#include "db/zSQLUtils.h"
#include "generator/run/zFWRowFiller.h"
#include "generator/run/zFWRunLock.h"
#include "generator/run/zFWTriggerJournal.h"
#include "generator/values/zFWExpressions.h"
#include "platform/rtl/rtlFiles.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace fw {

class TDBConnection;
class TDBQuery;
class TFWProject;
class TFWColumnLimits;
class TFWUniqueKeys;
class TVORAttribute;
class TVOREntity;
class TVORNamedObjectsList;

// The clock of a run: milliseconds from any fixed start.
class TFWRunClock {
public:
    virtual ~TFWRunClock() = default;
    virtual uint64_t Milliseconds() = 0;
};

// The steady clock of the system.
class TFWSystemClock : public TFWRunClock {
public:
    uint64_t Milliseconds() override;
};

// The percentage of rows of a test run that is not from 1 to 100.
extern const char* const InvalidRowsPercentageMessage;
// A SQL file that exists already while the front end asked not to replace it.
extern const char* const OutputFileExistsMessage;
// The message of a run stopped by the time-out ("%d": the time-out in seconds).
extern const char* const TimeOutMessage;
// Between the reason of a failed row and its statement in the run's log line for the row.
extern const char* const FailedRowStatementSeparator;
// The message of a run that first enables the triggers that earlier runs against the database left
// disabled ("%s": their names, separated by ", ").
extern const char* const EarlierRunTriggersMessage;

// A failed write of the SQL file; it ends the run (it is no failed row).
class EOutputFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes bytes to a file descriptor as the system's write does: the number of bytes written, or -1
// with errno set.
using TFWWriteBytes = std::function<long(int fd, const char* data, size_t size)>;

// The files of a run that writes one file per table, before the first table's file and after the
// last one's: "00000_begin.sql" and "99999_end.sql".
extern const char* const OpeningSQLFileName;
extern const char* const ClosingSQLFileName;

// The file of the number-th table (from 1) of a run that writes one file per table: the folder (a
// "/" added when it lacks one), the number padded with "0" to five digits, "_", the table's
// non-quoted qualified name made safe for a file name (SafeFileName) and ".sql"; the third table
// hr.emp goes to "<folder>/00003_hr.emp.sql".
std::string PerTableSQLFileName(const std::string& folder, int number, const std::string& tableName);

// The rows of a table that failed with one message.
struct TFWRowFailure {
    std::string Message;   // the failure's message
    std::string Statement; // the statement with the values of the first row that failed with it
                           // (a long one cut to MaxFailureStatementLength characters and "...")
    int64_t Count = 0;     // the rows that failed with it
};

// A table's result keeps at most this many different messages of failed rows.
constexpr size_t MaxFailureMessages = 20;
constexpr size_t MaxFailureStatementLength = 1000;

// What a run did with one table.
struct TFWTableRunResult {
    std::string Name;       // the table's non-quoted qualified name
    int64_t Target = 0;     // the rows to make (scaled down in a test run)
    int64_t Rows = 0;       // rows inserted into the database or written to the SQL file
    int64_t FailedRows = 0; // rows whose filling or writing failed (each try counts)
    std::string FileName;   // the SQL file of its statements (mode 2)
    // The messages of the failed rows, each once, in the order they first came (at most
    // MaxFailureMessages; rows failing with a further message count in FailedRows only).
    std::vector<TFWRowFailure> Failures;
    std::string LastFailure; // the message of the latest failed row
};

// The line a front end logs when a table is finished, with the rows the table really inserted or
// wrote (in a test run too, and however many rows failed):
//   Finished data generation for table "<name>": <rows> Rows generated, <failed rows> Insert failures
std::string TableFinishedMessage(const TFWTableRunResult& table);

// The message of a table that cannot be emptied; it ends the run ("%s": the table's non-quoted
// qualified name, then the failure's message).
extern const char* const EmptyTableFailedMessage;

// The message of a run into the database that was stopped before its emptying committed: the
// emptying was rolled back.
extern const char* const StoppedBeforeEmptyingMessage;

// Why a table stopped on the time-out: its rows, its target, its failed rows and the message of the
// last one:
//   Table "<name>" made <rows> of <target> rows; <failed rows> tries failed, the last with: <message>
std::string TimeOutReasonMessage(const TFWTableRunResult& table);

// The outcome of a run (TFWProject::Generate). While the run goes on, TFWProject::CurrentRun points
// at it, so that event handlers can read it: when OnTableEnd fires for the table of index i, Tables[i]
// holds that table's figures.
struct TFWRunResult {
    bool Cancelled = false;
    bool TimedOut = false;
    // The run ended by an exception; its message.
    bool Failed = false;
    std::string FailureMessage;
    // The rows of all tables that reached the database or the SQL files, and the failed rows. Rows
    // of a transaction rolled back after an exception, and of a SQL file left as it was, do not count.
    int64_t RowsDone = 0;
    int64_t FailedRows = 0;
    // Each table the run started, in the run's order; a table's Rows are counted when it ends (or the
    // run ends by an exception).
    std::vector<TFWTableRunResult> Tables;
    // What the closing steps did, in order ("Rolled back the open transaction.", "Trigger X
    // enabled.", "Post-generation script run.", "Committed the closing transaction."), and what they
    // could not do ("Error enabling trigger X. <message>", ...). Triggers that earlier runs left
    // disabled come first.
    std::vector<std::string> Restored;
    std::vector<std::string> RestoreFailures;
    // The tables of the run, in its order, that did not get all their rows, those that the run never
    // started included (names); set when the run ends.
    std::vector<std::string> TablesShort;
    // The tables that the run emptied and that did not get all their rows again, in the run's order,
    // each as "<name> (<rows> of <target> rows)"; set when the run ends. (Emptying that an exception
    // rolled back does not count.)
    std::vector<std::string> EmptiedNotRefilled;
    // The run was stopped before its emptying committed, and every table it would have emptied
    // keeps its rows (StoppedBeforeEmptyingMessage); an engine without transactions may have
    // emptied tables all the same, which EmptiedNotRefilled then names.
    bool StoppedBeforeEmptying = false;
};

// The line that names the tables that a run emptied and did not fill again:
//   Tables emptied and not refilled: <table>, <table>.
// empty when there are none.
std::string EmptiedNotRefilledMessage(const TFWRunResult& result);

// The summary of a run: "Summary: <rows> rows generated, <failed> failed tries, <n> tables stopped
// short" followed by the names of the first five of those tables in parentheses (", ..." when there
// are more) and a full stop.
std::string RunSummaryMessage(const TFWRunResult& result);

// Where the project's database lies (TDBConnection::GetDatabaseLocation of a connection made from
// the project's settings, not connected); empty when that cannot be told. A SQL file that is a file
// of that database (IsFileOfDatabase, zFWRunLock.h) is refused, by the run and by the front ends
// before it (OutputIsDatabaseFileMessage).
std::string ProjectDatabaseLocation(TFWProject& project);

class TFWGenerationRun {
public:
    explicit TFWGenerationRun(TFWProject& project);
    ~TFWGenerationRun();
    TFWGenerationRun(const TFWGenerationRun&) = delete;
    TFWGenerationRun& operator=(const TFWGenerationRun&) = delete;

    // The clock of the time-out and the estimate (the system's when nil).
    TFWRunClock* Clock = nullptr;
    // How the bytes of a SQL file reach it (the system's write when empty).
    TFWWriteBytes WriteBytes;
    TFWRunResult Result;

    // Runs the project in the mode (1 or 2); true when neither cancelled nor timed out.
    bool Execute(int mode);

    // Runs the script on the connection (mode 1) or writes it between two one-blank lines (mode 2);
    // nothing for a blank text; "#13#10" (any case) stands for a line break.
    void RunOrWriteScript(const std::string& text);
    void WriteTransactionTemplate(const char* command);
    void BeginTransaction();
    void CommitTransaction();

private:
    void Body();
    void FillTable(TVOREntity* table, int number, int count);
    void OneRow(TVOREntity* table);
    void CollectTriggersToDisable(TVORNamedObjectsList& triggers);
    void DisableTriggers(const TVORNamedObjectsList& triggers);
    void EnableTriggers(bool record);
    void EmptyTables(const TVORNamedObjectsList& tables);
    bool StopRequestedBeforeEmptying();
    void NoteStopBeforeEmptyingAfterException();
    void NoteTablesKeptAfterStop();
    void ClosingSteps(bool afterException);
    void RecordFailure(const std::string& failure, const std::string& statement);
    void ReportUnfinishedTables(bool afterException);
    int64_t EstimateTimeLeft(TVOREntity* table, int64_t rowsDone);
    // A note of the run's progress (LogLevelInfo).
    void Log(const std::string& text);
    // What went wrong without ending the run, other than a failed row (LogLevelWarning).
    void Warn(const std::string& text);
    std::string StatementWithValues();
    void WriteFileStatement();
    void PrepareFileStatement();
    std::string Terminator() const;
    uint64_t Now();
    int Percent(int64_t value, int64_t total) const;

    // SQL file
    void OpenOutputFile();
    void EnsureOutputFile();
    const std::string& OutputName() const;
    void CountRowsAfterException();
    void WriteText(const std::string& text);
    void FlushOutput();
    void CloseOutputFile();
    void DiscardOutputFile() noexcept;
    void PutFinishedFilesInPlace();

    // the journal of disabled triggers
    void EnableTriggersOfEarlierRuns();
    void SaveJournal();

    TFWProject& project_;
    TFWSystemClock systemClock_;
    int mode_ = 1;
    int timeout_ = 30;
    int n_ = 0;
    int divisor_ = 1;
    std::unique_ptr<TDBConnection> connection_;
    std::unique_ptr<TDBQuery> query_;
    bool connected_ = false;
    std::unique_ptr<TVORNamedObjectsList> tables_;
    std::unique_ptr<TVORNamedObjectsList> disabledTriggers_;
    TFWRunSources sources_;
    std::unique_ptr<TFWRowFiller> filler_;
    std::unique_ptr<TFWNamedGeneratorLibrary> named_;
    std::unique_ptr<TFWExpressions> expressions_;
    std::string dateFormat_, timeFormat_;
    std::string projectFolder_;

    // run state
    int64_t total_ = 0;
    int64_t rowsDone_ = 0;
    int64_t j_ = 0, k_ = 0, target_ = 0;
    uint64_t lastSuccess_ = 0, tableStart_ = 0;
    bool retry_ = false;
    bool inTable_ = false;              // between a table's first row and its end
    int64_t transactionFirstRow_ = 0;   // j_ when the open transaction began
    bool transactionOpen_ = false;
    bool preScriptDone_ = false;
    bool postScriptAttempted_ = false;
    std::string insertSQL_;
    std::map<std::string, std::string> transactionTemplates_; // filled once per run, by name
    // the INSERT statement of a SQL-file row, split once per table: text pieces and parameter indexes
    struct Piece {
        std::string text;
        TSQLiteParam* param = nullptr; // the parameter, found once per table
        TSQLLiteralWriter literal;     // its literals, by its column's type
    };
    std::vector<Piece> pieces_;
    TVariant value_; // the value of a parameter being written
    // What the estimate of the time left reads of the tables of the run, which do not change while
    // it goes, found at the first estimate: each table's position (the last where it is listed),
    // its row count and what its rows and columns add to the estimate of a table before it, those
    // sums from each position to the end, and each row count with the positions of its tables; then
    // the sum of the time a row of the tables before the current one, made up as the run moves on.
    // A run that lists a table twice reads the figures of its tables every time.
    struct TEstimateBasis {
        bool found = false;
        bool listedTwice = false;
        std::unordered_map<const TVORNamedObject*, int> position;
        std::vector<int64_t> fixedFrom;                      // [i]: the sum over positions i .. end
        std::map<int64_t, std::vector<int>> positionsOfRows; // row count -> its tables' positions
        int summedUpTo = 0;                                  // tables before this position are summed
        double sum = 0;
    };
    TEstimateBasis estimate_;

    // the SQL file, and the bytes not yet handed to it
    std::unique_ptr<TAtomicFile> file_;
    std::string out_;
    size_t sinceWriteback_ = 0; // bytes handed to the file since its writeback was last started
    std::string fileName_;
    bool perTable_ = false;  // one file per table into the project's OutputFolder
    std::string folderFile_; // then the file the run writes next
    std::set<std::string> filesOfRun_;
    std::vector<std::unique_ptr<TAtomicFile>> finishedFiles_; // written whole, waiting for the run's end
    std::string outputFailure_; // the message of a failed write
    std::string databaseLocation_; // where the database lies, whose files no SQL file replaces

    // the tables this run emptied (in the database, or by DELETE lines of its SQL file), and whether
    // the emptying was committed (a rollback before takes it back)
    std::vector<TVOREntity*> emptied_;
    bool hasTablesToEmpty_ = false; // the project has tables for the run to empty
    bool Emptied(const TVOREntity* table) const;
    bool emptyingCommitted_ = false;
    bool emptyingRolledBack_ = false;

    // the identity of the database of a run into the database, where it lies (its file or folder;
    // empty when it has none), and the lock the run holds on it
    std::string database_;
    std::string databaseFile_;
    std::unique_ptr<TFWRunLock> lock_;

    // the journal of the triggers this run disabled (nil in a SQL-file run), and its entries
    std::unique_ptr<TFWTriggerJournal> journal_;
    std::vector<TFWJournalTrigger> journalTriggers_;

    // the keys of the table a SQL-file run fills (nil in a run into the
    // database, which refuses repeated keys itself)
    void PrepareUniqueKeys(TVOREntity* table);
    // The schema that holds the table, as the database names it in its messages.
    std::string OwnerOf(const TVOREntity* table) const;
    // the values the columns of the table a SQL-file run fills cannot hold (nil in a run into the
    // database, or when no column has such limits)
    std::unique_ptr<TFWColumnLimits> limits_;
    void ReadUniqueKeys(TVOREntity* table);
    std::unique_ptr<TFWUniqueKeys> keys_;
    std::string keysUnreachable_; // why the connection for them failed: it is not tried again
};

} // namespace fw
