#include "generator/run/zFWRunLock.h"

#include "core/text/zGlobals.h"
#include "generator/run/zFWTriggerJournal.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fw {

const char* const DatabaseInUseMessage =
    "Another data generation run (process %s) is using this database. Try again when it has ended.";
const char* const FolderLockFileName = "fillwright.fwlock";
const char* const LockFileExtension = ".fwlock";
const char* const OutputIsDatabaseFileMessage = "File \"%s\" is a file of the project's database.";

namespace {

// What the file of a lock that another run holds says about that run: "<pid>, <program>". A run
// that has just taken the lock may not have written it yet: the reading is tried a few times.
std::string HolderOf(int fd) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        char buffer[256];
        const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
        if (n > 0) {
            std::string text(buffer, static_cast<size_t>(n));
            const size_t end = text.find('\n');
            if (end != std::string::npos) {
                text.resize(end);
                const size_t blank = text.find(' ');
                return blank == std::string::npos ? text : text.substr(0, blank) + ", " + text.substr(blank + 1);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return "unknown";
}

[[noreturn]] void CannotLock(const std::string& fileName, const std::string& reason) {
    throw std::runtime_error("Cannot lock the database for the run: \"" + fileName + "\". " + reason);
}

[[noreturn]] void CannotLock(const std::string& fileName, int err) {
    CannotLock(fileName, std::strerror(err));
}

// The files beside a database file that belong to it: its journal, write-ahead log and
// shared-memory file.
const char* const DatabaseCompanions[] = {"-journal", "-wal", "-shm"};

// The descriptors of database files that run locks of this process have opened (see the header).
struct TKeptDescriptor {
    int Fd;
    dev_t Device;
    ino_t Inode;
    bool InUse;
};
std::mutex keptMutex;
std::vector<TKeptDescriptor>& KeptDescriptors() {
    static std::vector<TKeptDescriptor> kept;
    return kept;
}

// "<pid>, <program>" of the process that holds a flock on the file of the inode, from the system's
// table of locks; "unknown" when it is not found there.
std::string FlockHolder(ino_t inode) {
    std::string table;
    if (!ReadFileBytesLimited("/proc/locks", table, 1 << 22)) return "unknown";
    const std::string key = ":" + std::to_string(inode) + " ";
    for (size_t at = 0; at < table.size();) {
        size_t end = table.find('\n', at);
        if (end == std::string::npos) end = table.size();
        const std::string line = table.substr(at, end - at);
        at = end + 1;
        // "1: FLOCK  ADVISORY  WRITE 4711 fe:00:1234 0 EOF" (a waiting lock's line has "->")
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string word; words >> word;)
            fields.push_back(word);
        if (fields.size() < 6 || fields[1] != "FLOCK" || (fields[5] + " ").find(key) == std::string::npos)
            continue;
        std::string program;
        if (ReadFileBytesLimited("/proc/" + fields[4] + "/comm", program, 256))
            program = Trim(program);
        return program.empty() ? fields[4] : fields[4] + ", " + program;
    }
    return "unknown";
}

} // namespace

bool IsFileOfDatabase(const std::string& file, const std::string& location) {
    if (Trim(file).empty() || location.empty()) return false;
    if (location.back() == '/') {
        if (!SameFile(ExtractFilePath(ExpandFileName(file)), location)) return false;
        std::string name = LowerCase(ExtractFileName(file));
        if (name == LowerCase(FolderLockFileName)) return true;
        for (const char* companion : DatabaseCompanions) {
            const std::string suffix = companion;
            if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                name.resize(name.size() - suffix.size());
        }
        return name.size() > 4 && name.compare(name.size() - 4, 4, ".dat") == 0;
    }
    if (SameFile(file, location) || SameFile(file, TFWRunLock::FileNameAt(location))) return true;
    for (const char* companion : DatabaseCompanions)
        if (SameFile(file, location + companion)) return true;
    return false;
}

std::string TFWRunLock::FileNameAt(const std::string& location) {
    return !location.empty() && location.back() == '/' ? location + FolderLockFileName
                                                        : location + LockFileExtension;
}

std::string TFWRunLock::Folder() {
    const std::string user = GetUserFolderPath();
    return user.empty() ? std::string() : user + "locks/";
}

TFWRunLock::TFWRunLock(const std::string& database, const std::string& location) {
    std::string fileName;
    mode_t mode = 0600;
    if (!location.empty()) {
        fileName = FileNameAt(location);
        mode = 0666; // everyone that the umask lets in, as for the database's own files
    } else {
        const std::string folder = Folder();
        if (folder.empty()) return;
        ForceDirectories(folder);
        fileName = folder + TFWTriggerJournal::DatabaseKey(database) + ".lock";
    }
    const std::string osName = ToOsPath(fileName);
    bool writable = true;
    for (;;) {
        writable = true;
        int fd = ::open(osName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, mode);
        if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
            // Another user's lock file that this user may only read, or none where this user may not
            // make one (then the first reason is the one to tell).
            const int err = errno;
            writable = false;
            fd = ::open(osName.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
            if (fd < 0) CannotLock(fileName, errno == ENOENT ? err : errno);
        }
        if (fd < 0) CannotLock(fileName, errno);
        struct stat locked;
        if (::fstat(fd, &locked) != 0 || !S_ISREG(locked.st_mode)) {
            ::close(fd);
            CannotLock(fileName, "It is no regular file.");
        }
        // another name of some other file, perhaps the database's own: never written
        if (locked.st_nlink > 1) {
            ::close(fd);
            CannotLock(fileName, "It is no regular file of its own: it has other names (hard links).");
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            if (err == EWOULDBLOCK) {
                const std::string holder = HolderOf(fd);
                ::close(fd);
                throw EDatabaseInUse(Format(DatabaseInUseMessage, {holder}));
            }
            ::close(fd);
            CannotLock(fileName, err);
        }
        // A run that ended removes its file while it still holds the lock: the file locked here must
        // be the one that the name gives now, or the lock guards nothing.
        struct stat named;
        if (::lstat(osName.c_str(), &named) == 0 && locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
            fd_ = fd;
            break;
        }
        ::close(fd);
    }
    fileName_ = fileName;
    if (!location.empty() && location.back() != '/') {
        try {
            LockDatabaseFile(location);
        } catch (...) {
            if (writable) ::unlink(osName.c_str());
            ::close(fd_);
            fd_ = -1;
            throw;
        }
    }
    if (!writable) return;
    const std::string exe = GetExeFileName();
    const std::string text =
        std::to_string(::getpid()) + (exe.empty() ? std::string() : " " + ExtractFileName(exe)) + "\n";
    if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
        const int err = errno;
        ::unlink(osName.c_str());
        ::close(fd_);
        fd_ = -1;
        CannotLock(fileName, err);
    }
}

TFWRunLock::~TFWRunLock() {
    if (databaseFd_ >= 0) {
        std::lock_guard<std::mutex> guard(keptMutex);
        ::flock(databaseFd_, LOCK_UN);
        for (TKeptDescriptor& kept : KeptDescriptors())
            if (kept.Fd == databaseFd_) kept.InUse = false;
    }
    if (fd_ < 0) return;
    ::unlink(ToOsPath(fileName_).c_str());
    ::close(fd_);
}

// Locks the database file itself, through a descriptor that no other run lock of this process uses.
void TFWRunLock::LockDatabaseFile(const std::string& location) {
    std::lock_guard<std::mutex> guard(keptMutex);
    std::vector<TKeptDescriptor>& kept = KeptDescriptors();
    // the descriptors of files that have no name any more go
    for (auto it = kept.begin(); it != kept.end();) {
        struct stat st;
        if (!it->InUse && (::fstat(it->Fd, &st) != 0 || st.st_nlink == 0)) {
            ::close(it->Fd);
            it = kept.erase(it);
        } else {
            ++it;
        }
    }
    const std::string osName = ToOsPath(location);
    struct stat file;
    if (::stat(osName.c_str(), &file) != 0) CannotLock(location, errno);
    if (!S_ISREG(file.st_mode)) return;
    TKeptDescriptor* entry = nullptr;
    for (TKeptDescriptor& k : kept)
        if (!k.InUse && k.Device == file.st_dev && k.Inode == file.st_ino) entry = &k;
    if (!entry) {
        const int fd = ::open(osName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) CannotLock(location, errno);
        struct stat opened;
        if (::fstat(fd, &opened) != 0) {
            const int err = errno;
            ::close(fd);
            CannotLock(location, err);
        }
        kept.push_back({fd, opened.st_dev, opened.st_ino, false});
        entry = &kept.back();
    }
    if (::flock(entry->Fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EWOULDBLOCK) throw EDatabaseInUse(Format(DatabaseInUseMessage, {FlockHolder(entry->Inode)}));
        CannotLock(location, err);
    }
    entry->InUse = true;
    databaseFd_ = entry->Fd;
}

} // namespace fw
