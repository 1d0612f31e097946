#include "platform/rtl/rtlFiles.h"

#include "platform/rtl/rtlMasks.h"
#include "platform/rtl/rtlStrings.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <pwd.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fw {

std::string ToOsPath(const std::string& path) {
    return CoreTextToSystem(path);
}
std::string FromOsPath(const std::string& osPath) {
    return SystemToCoreText(osPath);
}

std::string NativePath(const std::string& path) {
    std::string r(path);
    std::replace(r.begin(), r.end(), '\\', '/');
    return r;
}

bool IsWindowsAbsolutePath(const std::string& path) {
    if (path.empty()) return false;
    if (path[0] == '\\') return true;
    const unsigned char drive = static_cast<unsigned char>(path[0]);
    return path.size() >= 2 && drive < 0x80 && std::isalpha(drive) && path[1] == ':';
}

std::string SafeFileName(const std::string& name) {
    std::string r(name);
    for (char& c : r)
        if (c == '/' || c == '\\' || c == '\0') c = '_';
    for (char& c : r) {
        if (c != '.') break;
        c = '_';
    }
    return r;
}

namespace {

// The operating-system form of a path that can name an entry: not empty and without NUL (a NUL
// would cut the path short and name another entry).
bool OsPath(const std::string& path, std::string& osPath) {
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    osPath = ToOsPath(path);
    return true;
}

bool StatPath(const std::string& path, struct stat& st) {
    std::string os;
    return OsPath(path, os) && ::stat(os.c_str(), &st) == 0;
}

} // namespace

bool FileExists(const std::string& path) {
    struct stat st;
    return StatPath(path, st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat st;
    return StatPath(path, st) && S_ISDIR(st.st_mode);
}

bool EntryExists(const std::string& path) {
    struct stat st;
    return StatPath(path, st);
}

bool CreateDir(const std::string& path) {
    std::string os;
    return OsPath(ExcludeTrailingPathDelimiter(path), os) && ::mkdir(os.c_str(), 0777) == 0;
}

bool ForceDirectories(const std::string& path) {
    std::string p = ExcludeTrailingPathDelimiter(path);
    if (p.empty()) return false;
    if (DirectoryExists(p)) return true;
    std::string parent = ExcludeTrailingPathDelimiter(ExtractFilePath(p));
    if (!parent.empty() && parent != p && !ForceDirectories(parent)) return false;
    if (CreateDir(p)) return true;
    // (made meanwhile by another process); otherwise errno keeps why the folder cannot be made
    const int err = errno;
    if (DirectoryExists(p)) return true;
    errno = err;
    return false;
}

bool RemoveDir(const std::string& path) {
    std::string os;
    return OsPath(ExcludeTrailingPathDelimiter(path), os) && ::rmdir(os.c_str()) == 0;
}

bool DeleteFile(const std::string& path) {
    std::string os;
    return OsPath(path, os) && !DirectoryExists(path) && ::unlink(os.c_str()) == 0;
}

bool RenameFile(const std::string& from, const std::string& to) {
    std::string osFrom, osTo;
    return OsPath(from, osFrom) && OsPath(to, osTo) && ::rename(osFrom.c_str(), osTo.c_str()) == 0;
}

bool CopyFile(const std::string& from, const std::string& to, bool failIfExists) {
    if (!FileExists(from)) return false;
    if (failIfExists && EntryExists(to)) return false;
    std::string data;
    if (!ReadFileBytes(from, data)) return false;
    try {
        WriteFileAtomic(to, data);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

int64_t FileSize(const std::string& path) {
    struct stat st;
    if (!StatPath(path, st) || S_ISDIR(st.st_mode)) return -1;
    return static_cast<int64_t>(st.st_size);
}

std::string ExtractFilePath(const std::string& path) {
    size_t p = path.rfind('/');
    return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

std::string ExtractFileName(const std::string& path) {
    size_t p = path.rfind('/');
    return p == std::string::npos ? path : path.substr(p + 1);
}

std::string ExtractFileExt(const std::string& path) {
    std::string name = ExtractFileName(path);
    size_t p = name.rfind('.');
    return p == std::string::npos ? std::string() : name.substr(p);
}

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
    std::string name = ExtractFileName(path);
    size_t p = name.rfind('.');
    std::string folder = ExtractFilePath(path);
    return folder + (p == std::string::npos ? name : name.substr(0, p)) + ext;
}

std::string IncludeTrailingPathDelimiter(const std::string& path) {
    if (!path.empty() && path.back() == '/') return path;
    return path + "/";
}

std::string ExcludeTrailingPathDelimiter(const std::string& path) {
    if (path.size() > 1 && path.back() == '/') return path.substr(0, path.size() - 1);
    return path;
}

std::string GetCurrentDir() {
    char buf[4096];
    if (!::getcwd(buf, sizeof buf)) return std::string();
    return FromOsPath(buf);
}

namespace {

// The path that the parts name, absolute.
std::string JoinParts(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts)
        out += "/" + p;
    if (out.empty()) out.assign(1, '/'); // not = "/": a false -Wrestrict of GCC 12 at -O3
    return out;
}

std::vector<std::string> SplitParts(const std::string& absolute) {
    std::vector<std::string> parts;
    size_t start = 1;
    while (start <= absolute.size()) {
        size_t slash = absolute.find('/', start);
        if (slash == std::string::npos) slash = absolute.size();
        if (slash > start) parts.push_back(absolute.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// The realpath of the path; empty when it cannot be resolved (a part is missing).
std::string RealPathOf(const std::string& path) {
    std::string os;
    if (!OsPath(path, os)) return std::string();
    char* real = ::realpath(os.c_str(), nullptr);
    if (!real) return std::string();
    std::string resolved = FromOsPath(real);
    std::free(real);
    return resolved;
}

} // namespace

std::string ExpandFileName(const std::string& path) {
    std::string full = path;
    if (full.empty() || full[0] != '/') full = IncludeTrailingPathDelimiter(GetCurrentDir()) + full;
    std::vector<std::string> parts;
    size_t start = 1;
    while (start <= full.size()) {
        size_t slash = full.find('/', start);
        if (slash == std::string::npos) slash = full.size();
        std::string part = full.substr(start, slash - start);
        if (part == "..") {
            if (!parts.empty()) {
                // ".." after a link leads up from where the link leads, as the system goes, not back
                // to the folder that holds the link
                struct stat st;
                std::string os;
                const std::string before = JoinParts(parts);
                if (OsPath(before, os) && ::lstat(os.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
                    const std::string real = RealPathOf(before);
                    if (!real.empty()) parts = SplitParts(real);
                }
                if (!parts.empty()) parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    std::string out = JoinParts(parts);
    if (full.size() > 1 && full.back() == '/' && out != "/") out += "/";
    return out;
}

std::string RealFileName(const std::string& path) {
    const std::string full = ExcludeTrailingPathDelimiter(ExpandFileName(path));
    // the longest beginning of the path that exists, resolved; the rest as it is
    std::string head = full;
    std::string tail;
    for (;;) {
        const std::string real = RealPathOf(head);
        if (!real.empty()) return tail.empty() ? real : IncludeTrailingPathDelimiter(real) + tail;
        const size_t slash = head.rfind('/');
        if (slash == std::string::npos || head == "/") return full;
        tail = head.substr(slash + 1) + (tail.empty() ? std::string() : "/" + tail);
        head = slash == 0 ? std::string("/") : head.substr(0, slash);
    }
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat first = {}, second = {};
    if (::stat(ToOsPath(a).c_str(), &first) == 0 && ::stat(ToOsPath(b).c_str(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    return RealFileName(a) == RealFileName(b);
}

std::string GetExeFolder() {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return IncludeTrailingPathDelimiter(GetCurrentDir());
    buf[n] = '\0';
    return ExtractFilePath(FromOsPath(buf));
}

std::string GetExeFileName() {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string();
    buf[n] = '\0';
    return FromOsPath(buf);
}

namespace {

// The variable's value when it is an absolute path, without a trailing "/"; else empty.
std::string AbsoluteEnvPath(const char* variable) {
    const char* v = std::getenv(variable);
    if (!v || v[0] != '/') return std::string();
    return ExcludeTrailingPathDelimiter(FromOsPath(v));
}

} // namespace

namespace {

std::mutex accountHomeMutex;
std::function<std::string()>& AccountHomeLookup() {
    static std::function<std::string()> lookup;
    return lookup;
}

// The home field of the password database's entry of the real user, as the system gives it.
std::string PasswordDatabaseHome() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    for (;;) {
        struct passwd entry = {};
        struct passwd* found = nullptr;
        const int err = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
        if (err == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (err != 0 || !found || !found->pw_dir) return std::string();
        return found->pw_dir;
    }
}

} // namespace

std::string GetHomeFolder() {
    const std::string home = AbsoluteEnvPath("HOME");
    return home.empty() ? GetAccountHomeFolder() : home;
}

std::string GetAccountHomeFolder() {
    std::function<std::string()> lookup;
    {
        std::lock_guard<std::mutex> guard(accountHomeMutex);
        lookup = AccountHomeLookup();
    }
    const std::string home = lookup ? lookup() : FromOsPath(PasswordDatabaseHome());
    if (home.empty() || home[0] != '/') return std::string();
    return ExcludeTrailingPathDelimiter(home);
}

void SetAccountHomeLookup(std::function<std::string()> lookup) {
    std::lock_guard<std::mutex> guard(accountHomeMutex);
    AccountHomeLookup() = std::move(lookup);
}

std::string GetXdgFolder(const char* variable, const std::string& homeRelative) {
    std::string v = AbsoluteEnvPath(variable);
    if (!v.empty()) return v;
    std::string home = GetHomeFolder();
    if (home.empty()) return std::string();
    return IncludeTrailingPathDelimiter(home) + homeRelative;
}

bool ReadFileBytes(const std::string& path, std::string& out) {
    out.clear();
    std::string os;
    if (!OsPath(path, os) || DirectoryExists(path)) return false;
    FILE* f = std::fopen(os.c_str(), "rb");
    if (!f) return false;
    struct stat st;
    if (::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode)) out.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool ReadFileBytesLimited(const std::string& path, std::string& out, size_t maxBytes) {
    out.clear();
    std::string os;
    if (!OsPath(path, os)) return false;
    // Without blocking, so that opening a pipe does not wait for a writer.
    const int fd = ::open(os.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) <= maxBytes;
    char buf[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        out.append(buf, static_cast<size_t>(n));
        ok = out.size() <= maxBytes; // a file that grew while it was read
    }
    ::close(fd);
    if (!ok) out.clear();
    return ok;
}

namespace {

// Whether the process of that id has ended: none of that id runs (one that runs, or one whose state
// cannot be told, has not ended).
bool ProcessEnded(pid_t pid) {
    return pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

bool AllDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The id of the process in a name "<prefix><pid>-<rest>" (the id of at most nine digits, rest not
// empty), rest set; 0 for a name of another form.
pid_t LeftoverOwner(const std::string& name, const std::string& prefix, std::string& rest) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return 0;
    const std::string tail = name.substr(prefix.size());
    const size_t dash = tail.find('-');
    if (dash == std::string::npos || dash > 9 || !AllDigits(tail.substr(0, dash)) || dash + 1 == tail.size()) return 0;
    rest = tail.substr(dash + 1);
    return static_cast<pid_t>(std::stol(tail.substr(0, dash)));
}

// The files that a database keeps beside its file while it is open.
const char* const kDatabaseCompanions[] = {"-journal", "-wal", "-shm"};

// Removes the temporary files made for the file (OS path) and left behind when their process ended
// half-way: "<name>.tmp<pid>-<n>" files whose process no longer runs, with the database's files
// beside them. Another process's temporary file may still become its file, so those of running
// processes stay.
void RemoveLeftoverTemporaryFiles(const std::string& osPath) {
    const size_t slash = osPath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : osPath.substr(0, slash + 1);
    const std::string prefix = (slash == std::string::npos ? osPath : osPath.substr(slash + 1)) + ".tmp";
    DIR* d = ::opendir(folder.c_str());
    if (!d) return;
    std::vector<std::string> leftovers;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        std::string rest;
        const pid_t pid = LeftoverOwner(name, prefix, rest);
        if (!pid) continue;
        // <n>, or <n> and a database's file
        std::string number = rest;
        for (const char* companion : kDatabaseCompanions)
            if (EndsStr(companion, rest)) number = rest.substr(0, rest.size() - std::strlen(companion));
        if (!AllDigits(number) || !ProcessEnded(pid)) continue;
        leftovers.push_back(folder + name);
    }
    ::closedir(d);
    for (const std::string& leftover : leftovers) {
        struct stat st;
        if (::lstat(leftover.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(leftover.c_str());
    }
}

std::atomic<unsigned> gTemporaryCounter{0};

} // namespace

std::string TemporaryFileFor(const std::string& path) {
    std::string osPath;
    if (!OsPath(path, osPath)) return path + ".tmp";
    RemoveLeftoverTemporaryFiles(osPath);
    for (;;) {
        const std::string name = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(gTemporaryCounter++);
        bool free = !EntryExists(name);
        for (const char* companion : kDatabaseCompanions)
            free = free && !EntryExists(name + companion);
        if (free) return name;
    }
}

void RemoveLeftoverProcessFolders(const std::string& folder, const std::string& prefix) {
    std::string osFolder;
    if (!OsPath(IncludeTrailingPathDelimiter(folder), osFolder)) return;
    const uid_t user = ::getuid();
    DIR* d = ::opendir(osFolder.c_str());
    if (!d) return;
    std::vector<std::string> leftovers;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        std::string rest;
        const pid_t pid = LeftoverOwner(name, prefix, rest);
        struct stat st;
        // only real folders of this user, never a link to somewhere else
        if (pid && ::lstat((osFolder + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == user &&
            ProcessEnded(pid))
            leftovers.push_back(osFolder + name);
    }
    ::closedir(d);
    for (const std::string& leftover : leftovers) {
        std::error_code ec;
        std::filesystem::remove_all(leftover, ec);
    }
}

void WriteFileAtomic(const std::string& path, const std::string& data) {
    TAtomicFile file(path);
    file.Write(data.data(), data.size());
    file.Commit();
}

TAtomicFile::TAtomicFile(const std::string& path, bool keepContent) : path_(path) {
    if (!OsPath(path, osPath_)) Fail(EINVAL);
    // A read-only file stays as it is, although the folder would let us replace it.
    if (::faccessat(AT_FDCWD, osPath_.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES) Fail(EACCES);
    RemoveLeftoverTemporaryFiles(osPath_);
    // A fresh temporary file of our own next to the target (never one that already exists, which
    // could be a link to somewhere else).
    for (int attempt = 0; fd_ < 0; ++attempt) {
        tmp_ = osPath_ + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(gTemporaryCounter++);
        fd_ = ::open(tmp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && (errno != EEXIST || attempt >= 100)) {
            const int err = errno;
            tmp_.clear();
            Fail(err);
        }
    }
    // Keep the mode of a file that is being replaced.
    struct stat st;
    if (::stat(osPath_.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::fchmod(fd_, st.st_mode & 07777);
    if (!keepContent) return;
    const int old = ::open(osPath_.c_str(), O_RDONLY | O_CLOEXEC);
    if (old < 0) {
        if (errno != ENOENT) Fail(errno);
        return;
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(old, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(old);
            Fail(err);
        }
        if (n == 0) break;
        try {
            Write(buffer, static_cast<size_t>(n));
        } catch (...) {
            ::close(old);
            throw;
        }
    }
    ::close(old);
}

TAtomicFile::~TAtomicFile() {
    Discard();
}

void TAtomicFile::Fail(int err) {
    Discard();
    throw std::runtime_error("Cannot create file \"" + path_ + "\". " + std::strerror(err));
}

void TAtomicFile::Write(const char* data, size_t size) {
    if (fd_ < 0) Fail(EBADF);
    size_t done = 0;
    while (done < size) {
        const ssize_t w = ::write(fd_, data + done, size - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
        }
        done += static_cast<size_t>(w);
    }
}

void TAtomicFile::StartWriteback() noexcept {
    if (fd_ >= 0) ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

void TAtomicFile::Finish() {
    if (fd_ < 0) Fail(EBADF);
    if (::fsync(fd_) != 0) Fail(errno);
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) Fail(errno);
}

void TAtomicFile::Reopen() {
    if (fd_ >= 0) return;
    if (tmp_.empty()) Fail(EBADF);
    fd_ = ::open(tmp_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd_ < 0) Fail(errno);
}

void TAtomicFile::Commit() {
    if (tmp_.empty()) Fail(EBADF);
    if (fd_ >= 0) Finish();
    if (::rename(tmp_.c_str(), osPath_.c_str()) != 0) Fail(errno);
    tmp_.clear();
}

void TAtomicFile::Discard() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!tmp_.empty()) ::unlink(tmp_.c_str());
    tmp_.clear();
}

std::vector<DirEntry> ListDirectory(const std::string& folder, const std::string& mask, bool includeDots) {
    std::vector<DirEntry> out;
    std::string dir = folder.empty() ? std::string(".") : folder;
    std::string osDir;
    if (!OsPath(dir, osDir)) return out;
    DIR* d = ::opendir(osDir.c_str());
    if (!d) return out;
    while (struct dirent* e = ::readdir(d)) {
        std::string name = FromOsPath(e->d_name);
        bool dots = name == "." || name == "..";
        if (dots && !includeDots) continue;
        // As on Windows, "*.*" lists every entry, with or without an extension.
        if (mask != "*.*" && !MatchesMask(name, mask)) continue;
        DirEntry entry;
        entry.name = name;
        entry.isDirectory = dots || DirectoryExists(IncludeTrailingPathDelimiter(dir) + name);
        out.push_back(entry);
    }
    ::closedir(d);
    std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return out;
}

} // namespace fw
