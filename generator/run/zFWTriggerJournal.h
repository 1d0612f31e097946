// The journal of the triggers that a run into a database has disabled, so that a run that is killed
// before its closing steps does not leave them disabled for good.
//
// Each run keeps its own small file in the "triggers" folder of the per-user folder, named by the
// database's key, the process id and a number of the process ("<key>-<pid>-<n>.triggers"). The run
// writes it (through a temporary file and a rename) before each trigger it disables, with the
// statement that enables that trigger again, and removes it once it has enabled them all. A run
// first enables the triggers of the journals that ended runs against the same database left: runs
// of processes that no longer run, and runs of this process that are over.
#pragma once

#include <string>
#include <vector>

namespace fw {

struct TFWJournalTrigger {
    std::string Name;
    std::string EnableSQL; // the statement (script) that enables the trigger again
};

class TFWTriggerJournal {
public:
    // The journal of a run against the database of the key (see DatabaseKey); nothing is written
    // before Save.
    explicit TFWTriggerJournal(const std::string& databaseKey);
    ~TFWTriggerJournal();
    TFWTriggerJournal(const TFWTriggerJournal&) = delete;
    TFWTriggerJournal& operator=(const TFWTriggerJournal&) = delete;

    const std::string& FileName() const { return fileName_; }
    // Writes the triggers into the journal, or removes it when there are none. Raises when the
    // journal cannot be written.
    void Save(const std::vector<TFWJournalTrigger>& triggers) const;

    // The folder of the journals, with a trailing "/"; empty without a per-user folder (then no
    // journal is kept).
    static std::string Folder();
    // The key of a database in the journals' file names: the text that names the database, safe as
    // a file name and at most 60 characters (a longer text keeps its beginning and a hash of the
    // whole).
    static std::string DatabaseKey(const std::string& database);
    // The journals that ended runs against the database of the key left behind.
    static std::vector<std::string> Leftovers(const std::string& databaseKey);
    // The triggers of a journal; none when it cannot be read or is no journal.
    static std::vector<TFWJournalTrigger> Read(const std::string& fileName);
    // Writes the triggers into the journal of that name, or removes it when there are none.
    static void Write(const std::string& fileName, const std::vector<TFWJournalTrigger>& triggers);

private:
    std::string fileName_;
};

} // namespace fw
