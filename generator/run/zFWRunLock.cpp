#include "generator/run/zFWRunLock.h"

#include "core/text/zGlobals.h"
#include "generator/run/zFWTriggerJournal.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fw {

const char* const DatabaseInUseMessage =
    "Another data generation run (process %s) is using this database. Try again when it has ended.";
const char* const FolderLockFileName = "fillwright.fwlock";
const char* const LockFileExtension = ".fwlock";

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

} // namespace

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
    if (fd_ < 0) return;
    ::unlink(ToOsPath(fileName_).c_str());
    ::close(fd_);
}

} // namespace fw
