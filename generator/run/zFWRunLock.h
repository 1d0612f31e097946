// The lock that a generation run into a database holds for as long as it lasts, so that a second run
// against the same database, from this process or another, from fw or the desktop program, is
// refused at once instead of emptying the first run's tables and re-enabling its triggers.
//
// The lock is a file in the "locks" folder of the per-user folder, named by the database's key
// (TFWTriggerJournal::DatabaseKey of the database's identity) with ".lock", locked with flock: the
// system releases such a lock when the run's process ends, however it ends, so the lock of a killed
// run never blocks a later one. While locked the file holds the process id and the program's name
// of the run that holds it, for the message that refuses another run. A run that ends removes its
// file.
#pragma once

#include <stdexcept>
#include <string>

namespace fw {

// The message that refuses a run ("%s": the other run's process id, and its program's name when
// known, e.g. "4711, fw").
extern const char* const DatabaseInUseMessage;

// A run refused because another run holds the database's lock.
class EDatabaseInUse : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TFWRunLock {
public:
    // Takes the lock of the database of the identity. Raises EDatabaseInUse when another run holds
    // it, and a runtime_error when the lock file cannot be made. Without a per-user folder no lock
    // is taken.
    explicit TFWRunLock(const std::string& database);
    ~TFWRunLock();
    TFWRunLock(const TFWRunLock&) = delete;
    TFWRunLock& operator=(const TFWRunLock&) = delete;

    // The lock's file; empty when none was taken.
    const std::string& FileName() const { return fileName_; }

    // The folder of the lock files, with a trailing "/"; empty without a per-user folder.
    static std::string Folder();

private:
    std::string fileName_;
    int fd_ = -1;
};

} // namespace fw
