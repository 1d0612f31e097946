#include "generator/run/zFWGenerationRun.h"

#include "core/definitions/zDatabaseSettings.h"
#include "core/definitions/zERDTypes.h"
#include "core/model/zAttribute.h"
#include "core/model/zDDLUtils.h"
#include "core/model/zDataDictionary.h"
#include "core/model/zDatatype.h"
#include "core/model/zEntity.h"
#include "core/model/zTrigger.h"
#include "core/text/zFileUtils.h"
#include "core/text/zStringUtils.h"
#include "db/zCreateDBConnection.h"
#include "db/zDBDrivers.h"
#include "db/zDBQuery.h"
#include "db/zDBScript.h"
#include "db/zDBUtils.h"
#include "db/zLogger.h"
#include "db/zSQLUtils.h"
#include "generator/project/zFWProject.h"
#include "generator/project/zFWUtils.h"
#include "generator/run/zFWColumnLimits.h"
#include "generator/run/zFWUniqueKeys.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"
#include "platform/sqlite/sqliteConnection.h"
#include "platform/sqlite/sqliteParams.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace fw {

const char* const InvalidRowsPercentageMessage = "The percentage of rows to generate must be from 1 to 100.";
const char* const OutputFileExistsMessage = "The SQL file \"%s\" exists already.";
const char* const TimeOutMessage = "Timing out due to no successful generation for %d seconds.";
const char* const FailedRowStatementSeparator = " SQL: ";
const char* const EarlierRunTriggersMessage = "Enabling the triggers that an earlier run left disabled: %s.";
const char* const OpeningSQLFileName = "00000_begin.sql";
const char* const ClosingSQLFileName = "99999_end.sql";

std::string PerTableSQLFileName(const std::string& folder, int number, const std::string& tableName) {
    return IncludeTrailingPathDelimiter(folder) + PadLeft(IntToStr(number), '0', 5) + "_" + SafeFileName(tableName) +
           ".sql";
}

std::string TableFinishedMessage(const TFWTableRunResult& table) {
    return Format("Finished data generation for table \"%s\": %s Rows generated, %d Insert failures",
                  {table.Name, IntToStr(table.Rows), table.FailedRows});
}

const char* const EmptyTableFailedMessage =
    "Error while deleting all records from table \"%s\". %s The run stopped before making any row.";
const char* const StoppedBeforeEmptyingMessage =
    "The run stopped before emptying the tables: every table keeps its rows.";

std::string TimeOutReasonMessage(const TFWTableRunResult& table) {
    return Format("Table \"%s\" made %s of %s rows; %s tries failed, the last with: %s",
                  {table.Name, IntToStr(table.Rows), IntToStr(table.Target), IntToStr(table.FailedRows),
                   table.LastFailure});
}

std::string EmptiedNotRefilledMessage(const TFWRunResult& result) {
    if (result.EmptiedNotRefilled.empty()) return std::string();
    std::string names;
    for (const std::string& table : result.EmptiedNotRefilled)
        names += (names.empty() ? "" : ", ") + table;
    return "Tables emptied and not refilled: " + names + ".";
}

std::string RunSummaryMessage(const TFWRunResult& result) {
    const size_t shown = 5;
    std::string names;
    for (size_t i = 0; i < result.TablesShort.size() && i < shown; ++i)
        names += (names.empty() ? "" : ", ") + result.TablesShort[i];
    if (result.TablesShort.size() > shown) names += ", ...";
    const size_t shortTables = result.TablesShort.size();
    return "Summary: " + IntToStr(result.RowsDone) + " rows generated, " + IntToStr(result.FailedRows) +
           " failed tries, " + IntToStr(static_cast<int64_t>(shortTables)) + (shortTables == 1 ? " table" : " tables") +
           " stopped short" + (names.empty() ? std::string() : " (" + names + ")") + ".";
}

uint64_t TFWSystemClock::Milliseconds() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

namespace {

// Bytes of the SQL file gather in out_ and reach the file in pieces of this size.
constexpr size_t OutputPiece = 1 << 18;
// After this many bytes the file's writeback to the disk is started, so that it goes on while the
// run makes its rows and the sync of the file at its end finds little left to write.
constexpr size_t WritebackPiece = 1 << 23;

// A statement that puts large objects in through "EMPTY_BLOB()" or "EMPTY_CLOB()" and hands their
// values over in "RETURNING <columns> INTO <parameters>" runs only with bound parameters: in a SQL
// file the RETURNING clause would receive a literal. There the parameters stand in the VALUES list
// instead, in the order of the RETURNING clause (the order of the columns), and the clause goes.
std::string WithLargeObjectsInValues(const std::string& sql) {
    const std::string upper = UpperCase(sql);
    const size_t values = upper.find(" VALUES ");
    const size_t returning = upper.rfind(" RETURNING ");
    if (values == std::string::npos || returning == std::string::npos || returning < values) return sql;
    const size_t into = upper.find(" INTO ", returning);
    if (into == std::string::npos) return sql;
    TStringList params;
    SplitString(Trim(sql.substr(into + 6)), params, ",");
    std::string head = sql.substr(0, returning);
    size_t from = values;
    for (int i = 0; i < params.Count(); ++i) {
        const std::string upperHead = UpperCase(head);
        const size_t at = std::min(upperHead.find("EMPTY_BLOB()", from), upperHead.find("EMPTY_CLOB()", from));
        if (at == std::string::npos) return sql;
        const std::string param = Trim(params[i]);
        head.replace(at, 12, param);
        from = at + param.size();
    }
    return head;
}

int64_t RowsToGenerate(const TVOREntity* table) {
    int64_t rows = 0;
    return TryStrToInt64(Trim(table->ExtendedProperties.GetValue("ep_RowsToGenerate")), rows) ? rows : 0;
}

std::string LineBreaks(const std::string& text) {
    return StringReplace(text, "#13#10", "\r\n", rfReplaceAll | rfIgnoreCase);
}

bool NeedsDatabaseSources(const TVORNamedObjectsList& tables) {
    for (int i = 0; i < tables.Count(); ++i) {
        auto* table = dynamic_cast<TVOREntity*>(tables[i]);
        if (!table) continue;
        for (TVORNamedObject* obj : table->Attributes) {
            auto* column = dynamic_cast<TVORAttribute*>(obj);
            auto* g = column ? dynamic_cast<TFWAttributeGenerator*>(column->Data) : nullptr;
            if (g && InFillTypes(DatabaseSourceFillTypes, g->FillType)) return true;
        }
    }
    return false;
}

// Whether a database error leaves the database unusable for further rows, so that the run ends
// rather than trying the row again.
bool EndsRun(const EDatabaseError& e) {
    return e.Category() == TDBErrorCategory::IO || e.Category() == TDBErrorCategory::Interrupted;
}

// A message as a sentence of a longer text: trimmed, with a full stop at its end.
std::string Sentence(const std::string& message) {
    std::string text = Trim(message);
    if (!text.empty() && text.back() != '.') text += '.';
    return text;
}

std::string PadRight(const std::string& text, size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

} // namespace

TFWGenerationRun::TFWGenerationRun(TFWProject& project) : project_(project) {}

TFWGenerationRun::~TFWGenerationRun() = default;

uint64_t TFWGenerationRun::Now() {
    return (Clock ? Clock : &systemClock_)->Milliseconds();
}

int TFWGenerationRun::Percent(int64_t value, int64_t total) const {
    if (total <= 0) return 100;
    return static_cast<int>(std::nearbyint(static_cast<double>(value) * 100.0 / static_cast<double>(total)));
}

void TFWGenerationRun::Log(const std::string& text) {
    project_.Log(&project_, LogLevelInfo, text, nullptr);
}

void TFWGenerationRun::Warn(const std::string& text) {
    project_.Log(&project_, LogLevelWarning, text, nullptr);
}

std::string TFWGenerationRun::Terminator() const {
    TVORDatabaseSettings* settings = project_.GetDatabaseSettings();
    return settings ? LineBreaks(settings->Terminator) : std::string();
}

// --- the SQL file -------------------------------------------------------------------------------------

// A SQL file of the run is written into a temporary file beside it and renamed over the file when
// the run moves on to another file or ends by itself; a run that fails or dies leaves the file as it
// was. The files of a run with one file per table are a set whose parts do nothing sound alone (the
// opening file empties the tables): each waits, written whole, until the run ends by itself, and
// the set is put in place then. A run starts a file afresh: only a file that this run already wrote
// goes on where it stopped.
void TFWGenerationRun::OpenOutputFile() {
    const std::string name = OutputName();
    if (file_ && name == fileName_) return;
    CloseOutputFile();
    if (IsFileOfDatabase(name, databaseLocation_)) throw std::runtime_error(Format(OutputIsDatabaseFileMessage, {name}));
    if (!filesOfRun_.count(name) && project_.RefuseExistingOutputFile && EntryExists(name))
        throw std::runtime_error(Format(OutputFileExistsMessage, {name}));
    const auto waiting = std::find_if(finishedFiles_.begin(), finishedFiles_.end(),
                                      [&](const std::unique_ptr<TAtomicFile>& f) { return f->Path() == name; });
    if (waiting != finishedFiles_.end()) {
        file_ = std::move(*waiting);
        finishedFiles_.erase(waiting);
        file_->Reopen();
    } else {
        file_ = std::make_unique<TAtomicFile>(name, filesOfRun_.count(name) > 0);
    }
    out_.reserve(OutputPiece + (1 << 16));
    sinceWriteback_ = 0;
    fileName_ = name;
    filesOfRun_.insert(name);
}

// The file the run writes next: the project's, or in a run with one file per table the run's own.
const std::string& TFWGenerationRun::OutputName() const {
    return perTable_ ? folderFile_ : project_.OutputFileName;
}

// Opens the output file when none is open or the front end has named another one.
void TFWGenerationRun::EnsureOutputFile() {
    if (!file_ || OutputName() != fileName_) OpenOutputFile();
}

void TFWGenerationRun::WriteText(const std::string& text) {
    EnsureOutputFile();
    out_ += text;
    if (out_.size() >= OutputPiece) FlushOutput();
}

// Hands the gathered bytes to the file. A failed write keeps the bytes not written and ends the run
// (every later write fails alike), so that no row counted as written is ever missing from a file.
void TFWGenerationRun::FlushOutput() {
    if (!file_ || out_.empty()) return;
    if (!outputFailure_.empty()) throw EOutputFileError(outputFailure_);
    size_t done = 0;
    while (done < out_.size()) {
        const char* data = out_.data() + done;
        const size_t size = out_.size() - done;
        const long written = WriteBytes ? WriteBytes(file_->Handle(), data, size)
                                        : static_cast<long>(::write(file_->Handle(), data, size));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            out_.erase(0, done);
            outputFailure_ =
                "Cannot write to file \"" + fileName_ + "\". " + std::strerror(written < 0 ? errno : EIO);
            throw EOutputFileError(outputFailure_);
        }
        done += static_cast<size_t>(written);
    }
    out_.clear();
    sinceWriteback_ += done;
    if (sinceWriteback_ >= WritebackPiece) {
        file_->StartWriteback();
        sinceWriteback_ = 0;
    }
}

// Writes the rest of the file and puts it in place of the old one; in a run with one file per table
// the file waits for the others instead.
void TFWGenerationRun::CloseOutputFile() {
    if (!file_) return;
    FlushOutput();
    if (perTable_) {
        file_->Finish();
        finishedFiles_.push_back(std::move(file_));
    } else {
        file_->Commit();
    }
    file_.reset();
}

// Puts the files of a run with one file per table in place, the closing file first and the opening
// file last: a folder that holds the opening file of a set holds its closing file too.
void TFWGenerationRun::PutFinishedFilesInPlace() {
    while (!finishedFiles_.empty()) {
        finishedFiles_.back()->Commit();
        finishedFiles_.pop_back();
    }
}

// Drops the files being written; every file stays as it was before the run.
void TFWGenerationRun::DiscardOutputFile() noexcept {
    file_.reset();
    finishedFiles_.clear();
    out_.clear();
}

// --- scripts and transactions -------------------------------------------------------------------------

void TFWGenerationRun::RunOrWriteScript(const std::string& text) {
    if (Trim(text).empty()) return;
    const std::string script = LineBreaks(text);
    if (mode_ == RunModeDatabase)
        RunSQLScript(connection_.get(), script);
    else
        WriteText(" \r\n" + script + "\r\n \r\n");
}

// Writes the definition's transaction template of that name into the SQL file; each template is
// filled once per run (it depends on the definition alone).
void TFWGenerationRun::WriteTransactionTemplate(const char* command) {
    auto it = transactionTemplates_.find(command);
    if (it == transactionTemplates_.end()) {
        TVORTemplateFiller filler;
        filler.Settings = project_.GetDatabaseSettings();
        std::string sql;
        if (!filler.Settings || !filler.FillScript(filler.Settings->SQLCommand(command), sql)) sql.clear();
        it = transactionTemplates_.emplace(command, std::move(sql)).first;
    }
    RunOrWriteScript(it->second);
}

void TFWGenerationRun::BeginTransaction() {
    if (mode_ == RunModeDatabase)
        connection_->StartTransaction();
    else
        WriteTransactionTemplate("SQLStartTransAction");
    transactionOpen_ = true;
    transactionFirstRow_ = j_;
}

void TFWGenerationRun::CommitTransaction() {
    if (mode_ == RunModeDatabase)
        connection_->Commit();
    else
        WriteTransactionTemplate("SQLEndTransAction");
    transactionOpen_ = false;
}

// --- triggers and emptying ----------------------------------------------------------------------------

namespace {

// A trigger whose journal cannot be written is not disabled, and the run ends before it empties a
// table: a run killed afterwards would leave the trigger disabled with nothing to enable it again.
class ETriggerJournalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

const char* const TriggerJournalFailedMessage =
    "Error disabling trigger %s. The journal of disabled triggers cannot be written: %s The run stopped "
    "before emptying the tables.";

// The template that disables (or, without one, drops) a trigger, or enables (creates) it again.
std::string TriggerTemplate(TVORDatabaseSettings* settings, bool enable) {
    if (!settings) return std::string();
    const std::string templ = settings->SQLCommand(enable ? "SQLEnableTrigger" : "SQLDisableTrigger");
    return templ.empty() ? settings->SQLCommand(enable ? "SQLCreateTrigger" : "SQLDropTrigger") : templ;
}

std::string FilledTrigger(TVORDatabaseSettings* settings, TVORTrigger* trigger, const std::string& templ) {
    TVORTemplateFiller filler;
    filler.Settings = settings;
    std::string sql;
    filler.FillTrigger(trigger, templ, sql);
    return sql;
}

} // namespace

// The triggers of the run's tables that the run disables: none unless the project asks for it; in
// the database those that are enabled there, in a SQL file every trigger of the model.
void TFWGenerationRun::CollectTriggersToDisable(TVORNamedObjectsList& triggers) {
    if (project_.Settings->GetValue("DISABLETRIGGERS") != "1") return;
    for (int i = 0; i < tables_->Count(); ++i) {
        auto* table = dynamic_cast<TVOREntity*>((*tables_)[i]);
        if (!table) continue;
        if (mode_ == RunModeDatabase)
            CollectEnabledTriggers(table, connection_.get(), triggers);
        else
            for (TVORNamedObject* t : table->Triggers) triggers.Add(t);
    }
}

void TFWGenerationRun::DisableTriggers(const TVORNamedObjectsList& triggers) {
    if (triggers.Count() == 0) return;
    TVORDatabaseSettings* settings = project_.GetDatabaseSettings();
    Log(Format("Disabling %d triggers.", {triggers.Count()}));
    if (mode_ == RunModeSQLFile && settings)
        WriteText(settings->BlockCommentBegin + " " + PadRight("Disable triggers.", 70) + " " + settings->BlockCommentEnd + "\r\n");
    const std::string templ = TriggerTemplate(settings, false);
    const std::string enableTempl = TriggerTemplate(settings, true);
    for (int i = 0; i < triggers.Count(); ++i) {
        auto* trigger = dynamic_cast<TVORTrigger*>(triggers[i]);
        if (!trigger) continue;
        const size_t journalled = journalTriggers_.size();
        try {
            const std::string sql = FilledTrigger(settings, trigger, templ);
            Log(Format("Disabling trigger %s.", {trigger->GetName()}));
            // the journal knows the trigger before the database has it disabled
            if (journal_) {
                journalTriggers_.push_back(
                    {trigger->GetName(), FilledTrigger(settings, trigger, enableTempl)});
                try {
                    journal_->Save(journalTriggers_);
                } catch (const std::exception& e) {
                    journalTriggers_.resize(journalled);
                    throw ETriggerJournalError(
                        Format(TriggerJournalFailedMessage, {trigger->GetName(), Sentence(e.what())}));
                }
            }
            RunOrWriteScript(sql);
            Log(Format("Trigger %s disabled.", {trigger->GetName()}));
            disabledTriggers_->Add(trigger);
        } catch (const EOutputFileError&) {
            throw;
        } catch (const ETriggerJournalError&) {
            throw;
        } catch (const std::exception& e) {
            Warn(Format("Error disabling trigger %s. ", {trigger->GetName()}) + e.what());
            if (journalTriggers_.size() > journalled) {
                journalTriggers_.resize(journalled);
                SaveJournal();
            }
        }
    }
}

void TFWGenerationRun::EnableTriggers(bool record) {
    if (disabledTriggers_->Count() == 0) return;
    TVORDatabaseSettings* settings = project_.GetDatabaseSettings();
    Log("Enabling triggers.");
    if (mode_ == RunModeSQLFile && settings)
        WriteText(settings->BlockCommentBegin + " " + PadRight("Enable triggers.", 70) + " " + settings->BlockCommentEnd + "\r\n");
    const std::string templ = TriggerTemplate(settings, true);
    std::vector<TFWJournalTrigger> stillDisabled;
    while (disabledTriggers_->Count() > 0) {
        auto* trigger = dynamic_cast<TVORTrigger*>((*disabledTriggers_)[0]);
        disabledTriggers_->Delete(0);
        if (!trigger) continue;
        try {
            const std::string sql = FilledTrigger(settings, trigger, templ);
            Log(Format("Enabling trigger %s.", {trigger->GetName()}));
            RunOrWriteScript(sql);
            Log(Format("Trigger %s enabled.", {trigger->GetName()}));
            if (record) Result.Restored.push_back("Trigger " + trigger->GetName() + " enabled.");
        } catch (const EOutputFileError&) {
            throw;
        } catch (const std::exception& e) {
            const std::string failure =
                Format("Error enabling trigger %s. ", {trigger->GetName()}) + e.what();
            Warn(failure);
            if (record) Result.RestoreFailures.push_back(failure);
            for (const TFWJournalTrigger& t : journalTriggers_)
                if (t.Name == trigger->GetName()) stillDisabled.push_back(t);
        }
    }
    // The journal keeps the triggers that are still disabled, for the next run.
    journalTriggers_ = std::move(stillDisabled);
    SaveJournal();
}

// Writes the journal of this run's disabled triggers (removes it when there are none). A journal
// that cannot be written keeps what it held, which the next run enables again at worst.
void TFWGenerationRun::SaveJournal() {
    if (!journal_) return;
    try {
        journal_->Save(journalTriggers_);
    } catch (const std::exception&) {
    }
}

// Enables the triggers that earlier runs against the database left disabled, as their journals
// list them; those that cannot be enabled stay in their journals for the next run.
void TFWGenerationRun::EnableTriggersOfEarlierRuns() {
    if (!journal_) return;
    for (const std::string& file : TFWTriggerJournal::Leftovers(database_, databaseFile_)) {
        const std::vector<TFWJournalTrigger> triggers = TFWTriggerJournal::Read(file);
        std::string names;
        for (const TFWJournalTrigger& t : triggers)
            names += (names.empty() ? "" : ", ") + t.Name;
        if (!triggers.empty()) Warn(Format(EarlierRunTriggersMessage, {names}));
        std::vector<TFWJournalTrigger> stillDisabled;
        for (const TFWJournalTrigger& t : triggers) {
            try {
                Log(Format("Enabling trigger %s.", {t.Name}));
                RunSQLScript(connection_.get(), t.EnableSQL);
                Log(Format("Trigger %s enabled.", {t.Name}));
                Result.Restored.push_back("Trigger " + t.Name + " enabled.");
            } catch (const std::exception& e) {
                const std::string failure = Format("Error enabling trigger %s. ", {t.Name}) + e.what();
                Warn(failure);
                Result.RestoreFailures.push_back(failure);
                stillDisabled.push_back(t);
            }
        }
        try {
            TFWTriggerJournal::Write(file, database_, stillDisabled, databaseFile_);
        } catch (const std::exception&) {
            // the journal stays as it was: the next run enables its triggers once more
        }
    }
}

// A table that cannot be emptied ends the run: its rows would only collide with the ones the run
// makes, and its children would be filled against rows that stay.
void TFWGenerationRun::EmptyTables(const TVORNamedObjectsList& tables) {
    for (int i = tables.Count() - 1; i >= 0; --i) {
        auto* table = dynamic_cast<TVOREntity*>(tables[i]);
        if (!table) continue;
        const std::string name = table->GetNonQuotedQualifiedName();
        Log("Delete all records in table \"" + name + "\".");
        // (a stop asked for meanwhile takes the emptying back: see StopRequestedBeforeEmptying)
        if (mode_ == RunModeDatabase && !project_.Running) return;
        try {
            if (mode_ == RunModeDatabase)
                connection_->DeleteAllRecords(table->GetDMLQuotedQualifiedName());
            else
                WriteText("DELETE FROM " + table->GetDMLQuotedQualifiedName() + Terminator() + "\r\n");
        } catch (const EOutputFileError&) {
            throw;
        } catch (const std::exception& e) {
            Log("Error while deleting all records from table \"" + name + "\"." + e.what());
            throw std::runtime_error(Format(EmptyTableFailedMessage, {name, Sentence(e.what())}));
        }
        emptied_.push_back(table);
    }
}

// --- the run ------------------------------------------------------------------------------------------

bool TFWGenerationRun::Execute(int mode) {
    if (project_.RowsPercentage < 1 || project_.RowsPercentage > 100)
        throw std::runtime_error(InvalidRowsPercentageMessage);
    if (mode != RunModeDatabase && mode != RunModeSQLFile)
        throw std::runtime_error("Invalid generation mode " + IntToStr(mode) + ".");
    mode_ = mode;
    Result = TFWRunResult();
    transactionTemplates_.clear();
    TVORSettingsList& settings = *project_.Settings;
    timeout_ = StrToIntDef(Trim(settings.GetValue("TIMEOUTSECONDS")), 0);
    if (timeout_ < 1) timeout_ = 30;
    n_ = StrToIntDef(Trim(settings.GetValue("RECORDSPERTRANSACTION")), 0);
    divisor_ = project_.RowsPercentage == 100 ? 1 : 100 / project_.RowsPercentage;
    project_.Running = true;
    project_.TimedOut = false;
    j_ = 0;
    inTable_ = false;
    perTable_ = mode_ == RunModeSQLFile && !Trim(project_.OutputFolder).empty();
    if (perTable_) folderFile_ = IncludeTrailingPathDelimiter(project_.OutputFolder) + OpeningSQLFileName;
    // Event handlers read the run's figures while it goes on.
    struct CurrentRun {
        TFWProject& project;
        ~CurrentRun() { project.CurrentRun = nullptr; }
    } currentRun{project_};
    project_.CurrentRun = &Result;

    TVORDatabaseSettings* definition = project_.GetDatabaseSettings();
    if (!definition) throw std::runtime_error("The project has no database definition.");
    dateFormat_ = settings.GetValue("DATEFORMAT");
    if (dateFormat_.empty()) dateFormat_ = definition->DBDateFormat.empty() ? "YYYY-MM-DD" : definition->DBDateFormat;
    timeFormat_ = settings.GetValue("TIMEFORMAT");
    if (timeFormat_.empty()) timeFormat_ = definition->DBTimeFormat.empty() ? "HH:MM:SS" : definition->DBTimeFormat;
    projectFolder_ = project_.FileName.empty() ? std::string() : ExtractFilePath(project_.FileName);

    tables_ = std::make_unique<TVORNamedObjectsList>();
    estimate_ = TEstimateBasis();
    disabledTriggers_ = std::make_unique<TVORNamedObjectsList>();
    connection_ = CreateDBConnection(definition->DriverName);
    project_.GetGenerationOrder(*tables_);
    total_ = 0;
    for (int i = 0; i < tables_->Count(); ++i)
        if (auto* t = dynamic_cast<TVOREntity*>((*tables_)[i])) total_ += RowsToGenerate(t);
    if (divisor_ != 1) total_ /= divisor_;

    connection_->SetDBID(project_.DataDictionary->GetDBID());
    if (project_.DBParams) connection_->Params.Assign(*project_.DBParams);
    connected_ = mode_ == RunModeDatabase || NeedsDatabaseSources(*tables_);
    // A SQL file never replaces a file of the database.
    databaseLocation_ = mode_ == RunModeSQLFile ? connection_->GetDatabaseLocation() : std::string();
    if (mode_ == RunModeSQLFile) OpenOutputFile();
    emptied_.clear();
    {
        TVORNamedObjectsList toEmpty;
        project_.GetTablesToEmpty(toEmpty);
        hasTablesToEmpty_ = toEmpty.Count() > 0;
    }
    emptyingCommitted_ = false;
    emptyingRolledBack_ = false;
    lock_.reset();
    database_.clear();
    databaseFile_.clear();
    try {
        if (connected_) connection_->Connect();
        // A run into the database knows the database by what the connection reached, and holds its
        // lock from here on; another run against it is refused before anything is done.
        if (mode_ == RunModeDatabase) {
            database_ = connection_->GetDatabaseIdentity();
            if (database_.empty()) database_ = definition->DriverName + " " + project_.GetConnectionDescription();
            databaseFile_ = connection_->GetDatabaseLocation();
            lock_ = std::make_unique<TFWRunLock>(database_, databaseFile_);
        }
        query_ = connection_->CreateQuery();
        if (!query_) throw std::runtime_error("The database driver makes no queries.");
    } catch (...) {
        // A stop that cut short the wait for a database that another process holds ends the run
        // before it did anything, as a stop before the emptying does.
        NoteStopBeforeEmptyingAfterException();
        if (connected_ && connection_->IsConnected()) {
            try {
                connection_->Disconnect();
            } catch (const std::exception&) {
            }
        }
        connection_.reset();
        lock_.reset();
        DiscardOutputFile();
        throw;
    }
    journal_.reset();
    journalTriggers_.clear();
    // A run into the database keeps a journal of the triggers it disables; one that cannot (without
    // a per-user folder) disables none and stops before its emptying.
    if (mode_ == RunModeDatabase) journal_ = std::make_unique<TFWTriggerJournal>(database_, databaseFile_);

    filler_ = std::make_unique<TFWRowFiller>(project_, sources_);
    filler_->ProjectFolder = projectFolder_;
    filler_->BlobFilePrefix = BlobTempFilePrefix(GetTempFolder(), project_.WindowNumber);
    filler_->DateFormat = dateFormat_;
    filler_->TimeFormat = timeFormat_;
    // Expressions of the run: parsed once, named generators from the project's library. A front end
    // that set an expander of its own keeps it.
    named_ = std::make_unique<TFWNamedGeneratorLibrary>(project_.NamedGenerators);
    named_->ValueFiles = [this](const std::string& name) { return &sources_.ValueFile(name, projectFolder_); };
    expressions_ = std::make_unique<TFWExpressions>(project_.RandomSourceOf(), named_.get());
    const auto previousExpander = project_.ExpressionExpander;
    if (!project_.ExpressionExpander)
        project_.ExpressionExpander = [this](const std::string& expression, int64_t row) {
            return expressions_->Expand(expression, row);
        };
    filler_->ExpandExpression = project_.ExpressionExpander;
    filler_->LooksLikeExpression = [](const std::string& text) { return LooksLikeExpression(text); };
    struct RestoreExpander {
        TFWProject& project;
        std::function<std::string(const std::string&, int64_t)> previous;
        ~RestoreExpander() { project.ExpressionExpander = previous; }
    } restoreExpander{project_, previousExpander};

    auto cleanUp = [&]() {
        filler_->Free();
        query_.reset();
        struct Unlock {
            std::unique_ptr<TFWRunLock>& lock;
            ~Unlock() { lock.reset(); }
        } unlock{lock_};
        if (connected_) connection_->Disconnect();
        connection_.reset();
    };
    try {
        Body();
        if (perTable_) {
            folderFile_ = IncludeTrailingPathDelimiter(project_.OutputFolder) + ClosingSQLFileName;
            EnsureOutputFile();
        }
        ClosingSteps(false);
        if (mode_ == RunModeSQLFile) {
            CloseOutputFile();
            PutFinishedFilesInPlace();
        }
    } catch (const std::exception& e) {
        Result.Failed = true;
        Result.FailureMessage = e.what();
        CountRowsAfterException();
        if (mode_ == RunModeSQLFile) {
            // The SQL file (or every file of a run with one file per table) stays as it was before
            // the run, so nothing in it needs closing, and none of its DELETE lines stands.
            emptied_.clear();
            DiscardOutputFile();
        } else {
            try {
                ClosingSteps(true);
            } catch (const std::exception& e2) {
                Result.RestoreFailures.push_back(e2.what());
            }
            NoteStopBeforeEmptyingAfterException();
        }
        try {
            ReportUnfinishedTables(true);
        } catch (const std::exception&) {
        }
        try {
            cleanUp();
        } catch (const std::exception& e2) {
            Result.RestoreFailures.push_back(std::string("Closing the connection failed. ") + e2.what());
        }
        throw;
    }
    ReportUnfinishedTables(false);
    cleanUp();
    Result.RowsDone = 0;
    for (const TFWTableRunResult& table : Result.Tables)
        Result.RowsDone += table.Rows;
    Result.Cancelled = !project_.Running && !project_.TimedOut;
    Result.TimedOut = project_.TimedOut;
    return project_.Running;
}

// The rows that an exception undoes: those of the transaction that the closing steps roll back, and
// those of the SQL file that stays as it was.
void TFWGenerationRun::CountRowsAfterException() {
    if (inTable_ && !Result.Tables.empty()) {
        TFWTableRunResult& table = Result.Tables.back();
        table.Rows = j_;
        if (mode_ == RunModeDatabase && transactionOpen_) table.Rows -= j_ - transactionFirstRow_;
    }
    if (mode_ == RunModeSQLFile && (file_ || perTable_))
        for (TFWTableRunResult& table : Result.Tables)
            if (perTable_ || table.FileName == fileName_) table.Rows = 0;
    Result.RowsDone = 0;
    for (const TFWTableRunResult& table : Result.Tables)
        Result.RowsDone += table.Rows;
}

void TFWGenerationRun::Body() {
    TVORSettingsList& settings = *project_.Settings;
    TVORNamedObjectsList toEmpty;
    project_.GetTablesToEmpty(toEmpty);
    hasTablesToEmpty_ = toEmpty.Count() > 0;
    EnableTriggersOfEarlierRuns();
    if (n_ > 0) BeginTransaction();
    if (project_.RunScripts) RunOrWriteScript(settings.GetValue("PREGENERATIONSCRIPT"));
    preScriptDone_ = true;
    // A stop asked for before the emptying has committed (while the pre-generation script ran, the
    // triggers were disabled or the tables emptied) takes the emptying back whole.
    if (StopRequestedBeforeEmptying()) return;
    // Disabling a trigger is a data definition, which commits (in Oracle): the triggers are disabled
    // after the opening transaction and before the emptying, whose DELETEs then go or stay together.
    // A run into the database empties its tables in a transaction also when it makes no
    // transactions of its own.
    TVORNamedObjectsList triggers;
    CollectTriggersToDisable(triggers);
    if (triggers.Count() > 0) {
        if (transactionOpen_) CommitTransaction();
        DisableTriggers(triggers);
    }
    if (StopRequestedBeforeEmptying()) return;
    if (toEmpty.Count() > 0 && !transactionOpen_ && (n_ > 0 || mode_ == RunModeDatabase)) BeginTransaction();
    EmptyTables(toEmpty);
    if (StopRequestedBeforeEmptying()) return;
    if (transactionOpen_) CommitTransaction();
    emptyingCommitted_ = true;
    project_.RandomSourceOf().Randomize();
    const int count = tables_->Count();
    for (int i = 0; i < count && project_.Running; ++i)
        if (auto* table = dynamic_cast<TVOREntity*>((*tables_)[i])) FillTable(table, i + 1, count);
}

// Whether a run into the database was stopped before its emptying has committed. The front ends
// take a stop request over when the run reports to them, so the run reports its progress first. A
// stopped run rolls back its open transaction (the emptying, and the pre-generation script where
// they share it), so that every table keeps its rows, and says so when it had tables to empty; the
// closing steps then run as after any stop.
bool TFWGenerationRun::StopRequestedBeforeEmptying() {
    if (mode_ != RunModeDatabase) return false;
    if (project_.OnOverallProgress) project_.OnOverallProgress(&project_, Percent(rowsDone_, total_));
    if (project_.Running) return false;
    if (transactionOpen_) {
        transactionOpen_ = false;
        connection_->Rollback();
        Result.Restored.push_back("Rolled back the open transaction.");
    }
    NoteTablesKeptAfterStop();
    return true;
}

// A stop that cuts a wait for another session's lock short ends the run by an exception (the
// statement fails as cancelled). When that came before the emptying committed, the closing steps
// have rolled the emptying back, and the run says, as after any stop there, that every table keeps
// its rows.
void TFWGenerationRun::NoteStopBeforeEmptyingAfterException() {
    if (mode_ != RunModeDatabase || emptyingCommitted_ || Result.StoppedBeforeEmptying || !connection_) return;
    if (project_.Running && project_.OnOverallProgress) {
        try {
            project_.OnOverallProgress(&project_, Percent(rowsDone_, total_));
        } catch (const std::exception&) {
        }
    }
    if (!project_.Running) NoteTablesKeptAfterStop();
}

// After a stop before the emptying committed: an engine without transactions (DBISAM) keeps what it
// deleted, so a table it left empty stays among the tables emptied; when none does, the run says
// that every table keeps its rows.
void TFWGenerationRun::NoteTablesKeptAfterStop() {
    std::vector<TVOREntity*> stillEmptied;
    for (TVOREntity* table : emptied_) {
        int64_t left = 0;
        try {
            left = connection_->GetRecordCount(table->GetDMLQuotedQualifiedName());
        } catch (const std::exception&) {
        }
        if (left == 0) stillEmptied.push_back(table);
    }
    emptied_ = std::move(stillEmptied);
    if (hasTablesToEmpty_ && emptied_.empty()) {
        Result.StoppedBeforeEmptying = true;
        Warn(StoppedBeforeEmptyingMessage);
    }
}

void TFWGenerationRun::ClosingSteps(bool afterException) {
    // After an exception every step is tried and its failure recorded; in the orderly end a failing
    // step raises. A step done before the exception is not done again.
    auto step = [&](const std::string& done, const std::string& failed, const std::function<void()>& action) {
        if (!afterException) {
            action();
            Result.Restored.push_back(done);
            return;
        }
        try {
            action();
            Result.Restored.push_back(done);
        } catch (const std::exception& e) {
            Result.RestoreFailures.push_back(failed + " failed. " + e.what());
        }
    };
    if (afterException && transactionOpen_ && connection_) {
        transactionOpen_ = false;
        step("Rolled back the open transaction.", "Rolling back the open transaction", [&] {
            connection_->Rollback();
            if (!emptyingCommitted_) emptyingRolledBack_ = true;
        });
    }
    if (!connection_ || !query_) return;
    const std::string post = project_.RunScripts && preScriptDone_ && !postScriptAttempted_
                                 ? project_.Settings->GetValue("POSTGENERATIONSCRIPT")
                                 : std::string();
    const bool work = disabledTriggers_->Count() > 0 || !Trim(post).empty();
    if (afterException && !work) return;
    // Enabling a trigger is a data definition, which commits (in Oracle): the triggers come first,
    // and the post-generation script then goes or stays whole, in the closing transaction with its
    // commit (in the database also when the run makes no transactions of its own).
    EnableTriggers(true);
    postScriptAttempted_ = true;
    const bool transaction = n_ > 0 || (mode_ == RunModeDatabase && !Trim(post).empty());
    if (transaction)
        step("Started the closing transaction.", "Starting the closing transaction",
             [&] { BeginTransaction(); });
    if (!Trim(post).empty())
        step("Post-generation script run.", "Running the post-generation script",
             [&] { RunOrWriteScript(post); });
    if (transaction)
        step("Committed the closing transaction.", "Committing the closing transaction",
             [&] { CommitTransaction(); });
}

void TFWGenerationRun::FillTable(TVOREntity* table, int number, int count) {
    k_ = 0;
    const std::string name = table->GetNonQuotedQualifiedName();
    if (perTable_) folderFile_ = PerTableSQLFileName(project_.OutputFolder, number, name);
    Result.Tables.push_back(TFWTableRunResult());
    Result.Tables.back().Name = name;
    target_ = RowsToGenerate(table);
    if (divisor_ != 1) target_ /= divisor_;
    Result.Tables.back().Target = target_;
    if (project_.OnTableStart) project_.OnTableStart(&project_, name, number, count);
    if (mode_ == RunModeSQLFile) Result.Tables.back().FileName = OutputName();
    if (project_.OnOverallProgress) project_.OnOverallProgress(&project_, Percent(rowsDone_, total_));
    const bool identity = table->HasAutoNumberColumn();
    if (project_.Running && identity) {
        std::string text;
        connection_->GetBeforeIdentityInsertSQL(table->GetDMLQuotedQualifiedName(), text);
        text = Trim(text);
        if (!text.empty()) RunOrWriteScript(text + Terminator());
    }
    try {
        filler_->Prepare(table, connected_ ? connection_.get() : nullptr, mode_);
    } catch (...) {
        filler_->Free();
        throw;
    }
    j_ = 0;
    // A table of which no row can be made is stopped at once, without a statement: it has no
    // column to fill, or a column that may not be NULL has no value to take (a SQL file ends the run
    // on that instead, when its sources are prepared).
    std::string stop;
    if (FillsNoColumn(*filler_))
        stop = Format(NoColumnToFillMessage, {name});
    else if (const TFWColumnState* c = mode_ == RunModeDatabase ? ColumnWithoutValues(*filler_) : nullptr)
        stop = NoValuesToTakeMessage(*c);
    if (!stop.empty()) {
        Warn(stop);
    } else {
        // (before the INSERT is bound: it may connect the run)
        if (mode_ == RunModeSQLFile) {
            limits_ = std::make_unique<TFWColumnLimits>();
            limits_->Prepare(*filler_, project_.DataDictionary->GetDBID(), OwnerOf(table));
            if (limits_->Empty()) limits_.reset();
            PrepareUniqueKeys(table);
        }

        TVORNamedObjectsList columns;
        for (const TFWColumnState& c : filler_->Columns)
            if (c.FillType != fillNone && c.Column) columns.Add(c.Column);
        insertSQL_.clear();
        query_->BuildInsertSQL(table, columns, insertSQL_);
        query_->Close();
        query_->SetSQLText(insertSQL_);
        query_->PrepareParamTypes();
        filler_->BindParams(*query_);
        if (mode_ == RunModeSQLFile) PrepareFileStatement();
        if (limits_) limits_->Bind(*query_);
        if (keys_) ReadUniqueKeys(table);

        inTable_ = true;
        retry_ = false;
        lastSuccess_ = Now();
        tableStart_ = Now();
        while (j_ < target_ && project_.Running) OneRow(table);
    }

    Result.Tables.back().Rows = j_;
    if (target_ != 0 && project_.OnTableProgress)
        project_.OnTableProgress(&project_, Percent(j_, target_), j_, rowsDone_ + j_);
    rowsDone_ += j_;
    Result.RowsDone = rowsDone_;
    if (project_.OnOverallProgress) project_.OnOverallProgress(&project_, Percent(rowsDone_, total_));
    if (n_ > 0 && transactionOpen_) CommitTransaction();
    k_ = 0;
    if (identity) {
        std::string text;
        connection_->GetAfterIdentityInsertSQL(table->GetDMLQuotedQualifiedName(), text);
        text = Trim(text);
        if (!text.empty()) RunOrWriteScript(text + Terminator());
    }
    filler_->Free();
    limits_.reset();
    keys_.reset();
    if (mode_ == RunModeSQLFile) WriteText("\r\n\r\n\r\n");
    inTable_ = false;
    if (project_.Running && project_.OnTableEnd) project_.OnTableEnd(&project_, name, number - 1, count);
}

void TFWGenerationRun::PrepareFileStatement() {
    pieces_.clear();
    const std::string s = WithLargeObjectsInValues(Trim(query_->GetSQLText()));
    const int count = query_->ParamCount();
    std::vector<std::string> names(count);
    for (int k = 0; k < count; ++k) query_->GetParamName(k, names[k]);
    Piece text;
    ScanSQLParams(s, [&](const TSQLPiece& piece) {
        int index = -1;
        if (piece.kind == TSQLPiece::Param)
            for (int k = 0; k < count && index < 0; ++k)
                if (AnsiSameText(names[k], piece.name)) index = k;
        if (piece.kind == TSQLPiece::Colon) {
            text.text += ':';
        } else if (index >= 0) {
            pieces_.push_back(std::move(text));
            text = Piece();
            Piece p;
            p.param = query_->GetParam(index);
            const TVORAttribute* column = ParamColumn(*query_, filler_->Table(), index);
            p.literal = TSQLLiteralWriter(*query_, filler_->Table(), column, ParamColumnTypeGroup(column),
                                          dateFormat_, timeFormat_);
            pieces_.push_back(std::move(p));
        } else {
            text.text.append(s, piece.begin, piece.end - piece.begin);
        }
    });
    text.text += Terminator();
    pieces_.push_back(std::move(text));
    // the line before the statement and the lines after it are part of its first and last texts
    pieces_.front().text.insert(0, " \r\n");
    pieces_.back().text += "\r\n \r\n";
}

// Writes the row's statement from the pieces; a value that cannot be written leaves nothing of the
// row in the file.
void TFWGenerationRun::WriteFileStatement() {
    EnsureOutputFile();
    const size_t mark = out_.size();
    try {
        for (const Piece& p : pieces_) {
            if (p.param)
                p.literal.Append(query_->ParamValueOf(p.param, value_), true, out_);
            else if (p.text.size() == 1)
                out_ += p.text[0];
            else
                out_ += p.text;
        }
    } catch (...) {
        out_.resize(mark);
        throw;
    }
    if (out_.size() >= OutputPiece) FlushOutput();
}

bool TFWGenerationRun::Emptied(const TVOREntity* table) const {
    return std::find(emptied_.begin(), emptied_.end(), table) != emptied_.end();
}

std::string TFWGenerationRun::OwnerOf(const TVOREntity* table) const {
    std::string owner = table->SchemaName;
    if (owner.empty() && project_.DBParams) owner = project_.DBParams->GetValue("SCHEMANAME");
    if (owner.empty() && project_.DBParams) owner = project_.DBParams->GetValue("USERNAME");
    if (table->SchemaName.empty()) owner = UpperCase(owner);
    return owner;
}

// The keys of the table. For a table that the run does not empty, the run
// reads the keys of the rows it holds through its connection, which it connects for them here, before
// the table's INSERT is bound, when it has not connected yet (and not again once that failed).
void TFWGenerationRun::PrepareUniqueKeys(TVOREntity* table) {
    keys_ = std::make_unique<TFWUniqueKeys>();
    keys_->Prepare(*filler_, project_.DataDictionary->GetDBID(), OwnerOf(table));
    if (keys_->Empty()) {
        keys_.reset();
        return;
    }
    keys_->Reserve(target_);
    if (connected_ || !keysUnreachable_.empty()) return;
    if (Emptied(table)) return;
    try {
        connection_->Connect();
        connected_ = true;
    } catch (const std::exception& e) {
        keysUnreachable_ = e.what();
        if (keysUnreachable_.empty()) keysUnreachable_ = "The database could not be reached.";
    }
}

// Binds the keys to the table's INSERT and, for a table that the run does not empty, keeps the keys
// of the rows it holds. A table whose rows cannot be read is logged, and its keys are kept for the
// rows of the run only.
void TFWGenerationRun::ReadUniqueKeys(TVOREntity* table) {
    keys_->Bind(*query_, dateFormat_, timeFormat_);
    if (Emptied(table)) return;
    try {
        if (!connected_) throw std::runtime_error(keysUnreachable_);
        keys_->ReadRows(*connection_, project_.GetDatabaseSettings(), table->GetDMLQuotedQualifiedName());
    } catch (const std::exception& e) {
        Warn(Format(UnreadKeysMessage, {table->GetNonQuotedQualifiedName()}) + e.what());
    }
}

std::string TFWGenerationRun::StatementWithValues() {
    return ExpandQueryParams(*query_, filler_->Table(), dateFormat_, timeFormat_);
}

void TFWGenerationRun::OneRow(TVOREntity* table) {
    if (project_.OnOverallProgress) project_.OnOverallProgress(&project_, Percent(rowsDone_ + j_, total_));
    if (project_.OnTableProgress) project_.OnTableProgress(&project_, Percent(j_, target_), j_, rowsDone_ + j_);
    std::string failure;
    try {
        query_->ClearParamValues();
        filler_->FillRow(retry_);
        if (n_ > 0 && k_ == 0) BeginTransaction();
        ++k_;
        if (mode_ == RunModeDatabase) {
            query_->ExecSQL();
        } else {
            if (limits_) limits_->Check();
            if (keys_) keys_->Check();
            WriteFileStatement();
            if (keys_) keys_->Keep();
            filler_->RecordValues();
        }
        ++j_;
        const uint64_t now = Now();
        if ((now - tableStart_) % 200 == 0 && project_.OnEstimate)
            project_.OnEstimate(&project_, EstimateTimeLeft(table, j_));
        if (n_ > 0 && k_ >= n_) {
            CommitTransaction();
            k_ = 0;
        }
        retry_ = false;
        lastSuccess_ = now;
        return;
    } catch (const EDatabaseError& e) {
        if (EndsRun(e)) throw;
        failure = e.what();
    } catch (const EOutputFileError&) {
        throw;
    } catch (const std::exception& e) {
        failure = e.what();
    }
    retry_ = true;
    std::string statement;
    try {
        statement = StatementWithValues();
    } catch (const std::exception&) {
        statement = insertSQL_;
    }
    RecordFailure(failure, statement);
    Log(failure + FailedRowStatementSeparator + statement);
    if (project_.OnInsertFailure) project_.OnInsertFailure(&project_);
    if (project_.OnEstimate) project_.OnEstimate(&project_, EstimateTimeLeft(table, j_));
    const uint64_t now = Now();
    const uint64_t seconds = now > lastSuccess_ ? (now - lastSuccess_) / 1000 : 0;
    if (seconds > static_cast<uint64_t>(timeout_)) {
        project_.Running = false;
        project_.TimedOut = true;
        Result.TimedOut = true;
        Log(Format(TimeOutMessage, {timeout_}));
        TFWTableRunResult reason = Result.Tables.back();
        reason.Rows = j_;
        Log(TimeOutReasonMessage(reason));
    }
}

// Counts a failed row in the run's and the table's figures, and keeps its message once.
void TFWGenerationRun::RecordFailure(const std::string& failure, const std::string& statement) {
    ++Result.FailedRows;
    TFWTableRunResult& table = Result.Tables.back();
    ++table.FailedRows;
    table.LastFailure = failure;
    for (TFWRowFailure& known : table.Failures)
        if (known.Message == failure) {
            ++known.Count;
            return;
        }
    if (table.Failures.size() >= MaxFailureMessages) return;
    TFWRowFailure added;
    added.Message = failure;
    added.Statement = statement.size() > MaxFailureStatementLength
                          ? statement.substr(0, MaxFailureStatementLength) + "..."
                          : statement;
    added.Count = 1;
    table.Failures.push_back(std::move(added));
}

// The tables that did not get all their rows, and those among them that the run emptied: both go
// into the result, and the emptied ones into the log. Emptying that a rollback took back counts only
// where the table is still empty (an engine without transactions does not take it back).
void TFWGenerationRun::ReportUnfinishedTables(bool afterException) {
    Result.TablesShort.clear();
    Result.EmptiedNotRefilled.clear();
    size_t index = 0; // the run's tables, as FillTable started them
    for (int i = 0; i < tables_->Count(); ++i) {
        auto* table = dynamic_cast<TVOREntity*>((*tables_)[i]);
        if (!table) continue;
        const std::string name = table->GetNonQuotedQualifiedName();
        int64_t target = RowsToGenerate(table);
        if (divisor_ != 1) target /= divisor_;
        int64_t rows = 0;
        if (index < Result.Tables.size()) {
            target = Result.Tables[index].Target;
            rows = Result.Tables[index].Rows;
        }
        ++index;
        if (rows >= target) continue;
        Result.TablesShort.push_back(name);
        if (!Emptied(table)) continue;
        if (afterException && emptyingRolledBack_) {
            int64_t left = 0;
            try {
                left = connection_ ? connection_->GetRecordCount(table->GetDMLQuotedQualifiedName()) : 0;
            } catch (const std::exception&) {
            }
            if (left > 0) continue;
        }
        Result.EmptiedNotRefilled.push_back(name + " (" + IntToStr(rows) + " of " + IntToStr(target) + " rows)");
    }
    const std::string message = EmptiedNotRefilledMessage(Result);
    if (!message.empty()) Warn(message);
}

int64_t TFWGenerationRun::EstimateTimeLeft(TVOREntity* table, int64_t rowsDone) {
    const int64_t n = std::max<int64_t>(rowsDone, 1);
    const double perRow = static_cast<double>(Now() - tableStart_) / static_cast<double>(n);
    table->ExtendedProperties.SetValue("ep_EstimatedTimePerRecord", FloatToStr(perRow));
    const int columns = table->Attributes.Count();
    table->ExtendedProperties.SetValue("ep_EstimatedTimePerField", FloatToStr(columns > 0 ? perRow / columns : perRow));
    int64_t left = static_cast<int64_t>(std::llround(perRow * static_cast<double>(RowsToGenerate(table) - n)));

    TEstimateBasis& b = estimate_;
    if (!b.found) {
        b.found = true;
        const int count = tables_->Count();
        b.fixedFrom.assign(static_cast<size_t>(count) + 1, 0);
        for (int i = count - 1; i >= 0; --i) {
            int64_t fixed = 0;
            if (auto* t = dynamic_cast<TVOREntity*>((*tables_)[i])) {
                b.positionsOfRows[RowsToGenerate(t)].push_back(i);
                fixed += 100;
                for (TVORNamedObject* obj : t->Attributes) {
                    auto* column = dynamic_cast<TVORAttribute*>(obj);
                    const uint8_t group = column && column->DataType ? column->DataType->GetTypeGroup() : 0;
                    if (group == tgExactNumeric) fixed -= 4;
                    if (group == tgBinary) fixed += 100;
                }
            }
            b.fixedFrom[static_cast<size_t>(i)] = b.fixedFrom[static_cast<size_t>(i) + 1] + fixed;
            // (the last position of each table counts, as the walk from the end finds it first)
            if (!b.position.emplace((*tables_)[i], i).second) b.listedTwice = true;
        }
        for (auto& entry : b.positionsOfRows)
            std::reverse(entry.second.begin(), entry.second.end());
    }
    const auto at = b.position.find(table);
    const int index = at == b.position.end() ? -1 : at->second;

    // The average time a row of the tables before this one (each without a figure gets "0"), summed
    // in their order.
    double e = perRow;
    if (index > 0) {
        if (b.listedTwice || index < b.summedUpTo) {
            b.summedUpTo = 0;
            b.sum = 0;
        }
        for (; b.summedUpTo < index; ++b.summedUpTo) {
            auto* t = dynamic_cast<TVOREntity*>((*tables_)[b.summedUpTo]);
            std::string v = t->ExtendedProperties.GetValue("ep_EstimatedTimePerRecord");
            if (v.empty()) {
                v = "0";
                t->ExtendedProperties.SetValue("ep_EstimatedTimePerRecord", v);
            }
            b.sum += StrToFloatDef(v, 0);
        }
        e = b.sum / index + 1;
    }
    // The tables after this one: their rows at that average, their fixed parts.
    for (const auto& [rows, positions] : b.positionsOfRows) {
        const auto after = std::upper_bound(positions.begin(), positions.end(), index);
        const int64_t tables = positions.end() - after;
        if (tables > 0) left += tables * std::llround(e * static_cast<double>(rows));
    }
    return left + b.fixedFrom[static_cast<size_t>(index + 1)];
}

// --- the project's side -------------------------------------------------------------------------------

std::string ProjectDatabaseLocation(TFWProject& project) {
    TVORDatabaseSettings* definition = project.GetDatabaseSettings();
    if (!definition) return std::string();
    try {
        std::unique_ptr<TDBConnection> connection = CreateDBConnection(definition->DriverName);
        connection->SetDBID(project.DataDictionary->GetDBID());
        if (project.DBParams) connection->Params.Assign(*project.DBParams);
        return connection->GetDatabaseLocation();
    } catch (const std::exception&) {
        return std::string();
    }
}

bool TFWProject::Generate(int mode, TFWRunResult* result) {
    TFWGenerationRun run(*this);
    try {
        const bool done = run.Execute(mode);
        if (result) *result = std::move(run.Result);
        return done;
    } catch (...) {
        if (result) *result = std::move(run.Result);
        throw;
    }
}

} // namespace fw
