// The table engine as a whole: the process-wide engine object, the session that lists the
// tables of a folder, and the database component.
//
// A database here is a folder of table files (see dbisamStore.h); the query and table components
// name it by its path in DatabaseName. The engine has no transactions: starting, committing and
// rolling back do nothing, and every statement takes effect at once.
#pragma once

#include "platform/rtl/rtlStringList.h"

#include <string>

namespace fw {

class TDBISAMEngine {
public:
    // The engine becomes active when the first table or query opens a folder.
    bool Active() const { return active_; }
    void SetActive(bool active) { active_ = active; }
    // Support for table files above 4 GB. The files have no such limit here, so the setting is
    // only kept.
    bool LargeFileSupport() const { return largeFileSupport_; }
    void SetLargeFileSupport(bool on) { largeFileSupport_ = on; }

private:
    bool active_ = false;
    bool largeFileSupport_ = false;
};

// The engine of the process.
TDBISAMEngine& Engine();

class TDBISAMSession {
public:
    // The folder for the session's private files. Kept for the callers; the engine writes no
    // private files.
    const std::string& PrivateDir() const { return privateDir_; }
    void SetPrivateDir(const std::string& folder) { privateDir_ = folder; }

    // Replaces the list's lines with the names of the tables in the folder: every file matching
    // "*.dat" (the extension in any case) without folder and extension, sorted. A missing folder
    // has no tables.
    void GetTableNames(const std::string& databaseName, TStringList& list) const;

private:
    std::string privateDir_;
};

// The default session of the process, which every query and table uses.
TDBISAMSession& Session();

class TDBISAMDatabase {
public:
    const std::string& DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const std::string& name) { databaseName_ = name; }
    // The folder of the tables.
    const std::string& Directory() const { return directory_; }
    void SetDirectory(const std::string& folder) { directory_ = folder; }

    // Nothing is held open: every query and table opens the folder by itself.
    bool Connected() const { return connected_; }
    void Open() { connected_ = true; }
    void Close() { connected_ = false; }

    // The engine has no transactions: these do nothing.
    void StartTransaction() {}
    void Commit() {}
    void Rollback() {}
    bool InTransaction() const { return false; }

private:
    std::string databaseName_;
    std::string directory_;
    bool connected_ = false;
};

} // namespace fw
