// The journal of the triggers that a run into a database has disabled, so that a run that is killed
// before its closing steps does not leave them disabled for good.
//
// Each run keeps its own small file in the "triggers" folder of the per-user folder, named by the
// database's key, the process id and a number of the process ("<key>-<pid>-<n>.triggers", a name
// that no journal has yet, also one that a process of the same id left before a restart). Without a
// per-user folder no journal can be kept, and a run disables no trigger (Save raises). The
// database is the one the run's connection reached, told by its identity
// (TDBConnection::GetDatabaseIdentity: for the emulated engines their database file or folder), not
// by the connection's parameters, which may reach another database another time; the journal holds
// that identity, and the identity (device and inode) of the database's file or folder where it has
// one, so that a journal written while the database was reached by one path (another mount of its
// folder, another name of its file) is found by a run that reaches it by another. The run writes it (through a temporary file and a rename) before each trigger it
// disables, with the statement that enables that trigger again, and removes it once it has enabled
// them all. A run first enables the triggers of the journals that ended runs against the same
// database left. Whether a journal's run is over is told by the database's run lock (zFWRunLock.h),
// not by the process id in its name, which another process may have taken since (after a restart):
// the run that looks for the journals holds the lock, so no other run against the database is going
// and every journal of the database but its own belongs to a run that is over. Which database a
// journal belongs to is told by the identities it holds, not by its name: journals of another
// database are left alone, also when its key is the same.
#pragma once

#include <string>
#include <vector>

namespace fw {

// Why a journal cannot be written when there is no per-user folder (no usable HOME or
// XDG_DATA_HOME, and no home folder of the user's account).
extern const char* const NoJournalFolderMessage;

struct TFWJournalTrigger {
    std::string Name;
    std::string EnableSQL; // the statement (script) that enables the trigger again
};

class TFWTriggerJournal {
public:
    // The journal of a run against the database of the identity, whose file or folder lies at the
    // location (TDBConnection::GetDatabaseLocation; empty when it has none); nothing is written
    // before Save. Without a per-user folder it has no file.
    explicit TFWTriggerJournal(const std::string& database, const std::string& location = std::string());
    ~TFWTriggerJournal();
    TFWTriggerJournal(const TFWTriggerJournal&) = delete;
    TFWTriggerJournal& operator=(const TFWTriggerJournal&) = delete;

    const std::string& FileName() const { return fileName_; }
    // Writes the triggers into the journal, or removes it when there are none. Raises when the
    // journal cannot be written, also when it has no file (NoJournalFolderMessage) and there are
    // triggers to keep.
    void Save(const std::vector<TFWJournalTrigger>& triggers) const;

    // The folder of the journals, with a trailing "/"; empty without a per-user folder (then no
    // journal is kept).
    static std::string Folder();
    // The key of a database in file names (journals, run locks): the text that names the database,
    // safe as a file name and at most 60 bytes in the system's form (UTF-8). A text that had to be
    // changed to be safe, or is longer, keeps its (safe) beginning, cut between two characters,
    // followed by "~" and a hash of the whole, so that two texts do not share a key. The same text
    // always gives the same key.
    static std::string DatabaseKey(const std::string& database);
    // The journals that ended runs against the database of the identity (at the location) left
    // behind: every journal of the folder that holds that identity, or the same kind of identity
    // and the FileIdentity of the location, whatever its name, but those of the runs of this
    // process that are still going. The caller holds the database's run lock, so that no run of
    // another process is going.
    static std::vector<std::string> Leftovers(const std::string& database, const std::string& location = std::string());
    // The triggers of a journal; none when it cannot be read or is no journal. database, when
    // given, receives the identity of the journal's database, and file that of its file or folder
    // (FileIdentity; empty when the journal holds none).
    static std::vector<TFWJournalTrigger> Read(const std::string& fileName, std::string* database = nullptr,
                                               std::string* file = nullptr);
    // Writes the triggers of a run against the database at the location into the journal of that
    // name, or removes it when there are none.
    static void Write(const std::string& fileName, const std::string& database,
                      const std::vector<TFWJournalTrigger>& triggers, const std::string& location = std::string());
    // The identity of the file or folder at the location: "<device>:<inode>"; empty when there is
    // none.
    static std::string FileIdentity(const std::string& location);

private:
    std::string fileName_;
    std::string database_;
    std::string location_;
};

} // namespace fw
