// The lock that a generation run into a database holds for as long as it lasts, so that a second run
// against the same database, from this process or another, started by this user or another, from
// fw or the desktop program, is refused at once instead of emptying the first run's tables and
// re-enabling its triggers.
//
// The lock is a file beside the database (TDBConnection::GetDatabaseLocation), where every run that
// can write the database sees it: "<database file>.fwlock", or FolderLockFileName inside a database
// that is a folder of files. The file is made readable and writable for everyone that the umask lets
// in; a lock file that another user made and this user may only read is locked all the same (flock
// takes a file open for reading). A lock file that cannot be made or opened refuses the run with the
// reason: a run never goes on unguarded. Only a database that is no file or folder (a driver that
// cannot tell where its database lies) has its lock in the "locks" folder of the per-user folder,
// named by the database's key (TFWTriggerJournal::DatabaseKey of the database's identity) with
// ".lock"; that lock only runs of the same user see, and without a per-user folder there is none.
//
// The file is locked with flock: the system releases such a lock when the run's process ends,
// however it ends, so the lock of a killed run never blocks a later one. While locked the file holds
// the process id and the program's name of the run that holds it, for the message that refuses
// another run (a run that could open the file only for reading leaves what it holds). A run that
// ends removes its file when it can. A lock file with more than one name (a hard link, which may be
// the database itself) is refused like one that is no regular file, and never written.
//
// A database file may have more names than one (hard links), each with a lock file of its own: the
// run therefore also locks the database file itself with flock, which every name of the file shares
// (another run found holding it is named from the system's table of locks). That descriptor is
// only unlocked, never closed, while the file has a name: closing any descriptor of a file drops
// the locks that the process's database connections hold on it. It is kept for the next run
// against the file, and closed once the file is gone.
#pragma once

#include <stdexcept>
#include <string>

namespace fw {

// The message that refuses a run ("%s": the other run's process id, and its program's name when
// known, e.g. "4711, fw").
extern const char* const DatabaseInUseMessage;

// The run lock's file inside a database that is a folder of files, and the extension that the name
// of a database file gets for its run lock.
extern const char* const FolderLockFileName;
extern const char* const LockFileExtension;

// A run refused because another run holds the database's lock.
class EDatabaseInUse : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The message that refuses a SQL file that is a file of the run's database ("%s": the file).
extern const char* const OutputIsDatabaseFileMessage;

// Whether writing the file would replace a file of the database at the location
// (TDBConnection::GetDatabaseLocation): the database file, its journal, write-ahead log and
// shared-memory files and its run lock; in a database that is a folder, the folder's run lock and
// its tables' files ("*.dat", any case) with theirs. The same file: SameFile.
bool IsFileOfDatabase(const std::string& file, const std::string& location);

class TFWRunLock {
public:
    // Takes the lock of the database of the identity, kept beside the database at its location
    // (TDBConnection::GetDatabaseLocation), or in the per-user folder when the location is empty.
    // Raises EDatabaseInUse when another run holds it, and a runtime_error when the lock file cannot
    // be made or opened.
    TFWRunLock(const std::string& database, const std::string& location);
    ~TFWRunLock();
    TFWRunLock(const TFWRunLock&) = delete;
    TFWRunLock& operator=(const TFWRunLock&) = delete;

    // The lock's file; empty when none was taken.
    const std::string& FileName() const { return fileName_; }

    // The lock's file of a database at the location (TDBConnection::GetDatabaseLocation, not
    // empty).
    static std::string FileNameAt(const std::string& location);
    // The folder of the lock files of databases without a location, with a trailing "/"; empty
    // without a per-user folder.
    static std::string Folder();

private:
    void LockDatabaseFile(const std::string& location);

    std::string fileName_;
    int fd_ = -1;
    int databaseFd_ = -1; // the database file's descriptor, locked
};

} // namespace fw
