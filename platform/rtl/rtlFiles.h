// File-system helpers of the runtime library. Paths are texts in the core's single-byte encoding
// with "/" as separator; they are converted to UTF-8 only when they reach the operating system.
// Characters of a path that the single-byte encoding lacks keep their system bytes throughout (see
// SystemToCoreText) and reach the operating system unchanged.
// A path with a NUL character names no entry: the helpers fail on it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fw {

constexpr char PathDelim = '/';

// The operating-system form of a path (UTF-8) and back (CoreTextToSystem, SystemToCoreText).
std::string ToOsPath(const std::string& path);
std::string FromOsPath(const std::string& osPath);

// A stored path written with "\" separators in its Linux form.
std::string NativePath(const std::string& path);
// Whether the path is an absolute path of Windows, which names no file of this system: one on a
// drive ("C:\Data\shop.mdb", also "C:shop.mdb"), on the root of the current drive ("\Data") or on a
// share ("\\server\share\shop.mdb").
bool IsWindowsAbsolutePath(const std::string& path);

// Makes a name that comes from a database or a user safe to use as one file name: "/", "\" and
// NUL become "_", and so do leading dots.
std::string SafeFileName(const std::string& name);

bool FileExists(const std::string& path);      // an existing non-folder entry
bool DirectoryExists(const std::string& path); // an existing folder
bool EntryExists(const std::string& path);     // anything at all
bool CreateDir(const std::string& path);       // one level
bool ForceDirectories(const std::string& path); // every level; on failure errno tells why
bool RemoveDir(const std::string& path);
bool DeleteFile(const std::string& path);
bool RenameFile(const std::string& from, const std::string& to);
bool CopyFile(const std::string& from, const std::string& to, bool failIfExists);
int64_t FileSize(const std::string& path); // -1 when the file cannot be read

std::string ExtractFilePath(const std::string& path); // up to and including the last "/"
std::string ExtractFileName(const std::string& path); // after the last "/"
std::string ExtractFileExt(const std::string& path);  // from the last "." of the name, dot included
std::string ChangeFileExt(const std::string& path, const std::string& ext);
std::string IncludeTrailingPathDelimiter(const std::string& path);
std::string ExcludeTrailingPathDelimiter(const std::string& path);
std::string GetCurrentDir();
// An absolute form of the path (relative paths resolved against the current folder, "." and ".."
// parts folded); the file need not exist. A ".." after a link leads up from the link's target, as it
// does for the system; other links stay as written.
std::string ExpandFileName(const std::string& path);
// The absolute path of the entry that the system reaches for the path: ExpandFileName with the links
// of its longest existing beginning resolved and the rest as written, without a trailing "/" (but
// the root). The entry need not exist.
std::string RealFileName(const std::string& path);
// Whether the two paths name one file: the same device and inode when both exist (through links and
// other names of the file), else the same RealFileName.
bool SameFile(const std::string& a, const std::string& b);

// The folder of the running program (from /proc/self/exe) with a trailing "/".
std::string GetExeFolder();
// The full path of the running program's file (from /proc/self/exe); empty when unknown.
std::string GetExeFileName();

// The user's home folder, without a trailing "/": HOME when it holds an absolute path; else (HOME
// unset, empty or relative, as in some services and containers) the home folder of the user's
// account (GetAccountHomeFolder); empty when neither gives one.
std::string GetHomeFolder();
// The home folder that the user's account names (the password database's entry of the process's
// real user), without a trailing "/"; empty when there is no entry or it names no absolute path.
std::string GetAccountHomeFolder();
// Replaces the password database as the source of GetAccountHomeFolder for the whole process; an
// empty function puts it back. Tests answer with a folder of their own (or none), so that a run
// without HOME never reaches the real home folder.
void SetAccountHomeLookup(std::function<std::string()> lookup);
// A base folder of the XDG layout, without a trailing "/": the environment variable when it holds
// an absolute path (a relative one counts as unset), else the home folder (GetHomeFolder) followed
// by "/" and homeRelative ("" when there is no home folder). For example
// GetXdgFolder("XDG_CONFIG_HOME", ".config").
std::string GetXdgFolder(const char* variable, const std::string& homeRelative);

// Reads a whole file; false when it cannot be opened or read.
bool ReadFileBytes(const std::string& path, std::string& out);
// Reads a whole regular file of at most maxBytes bytes; false when it cannot be opened or read, is
// no regular file (a folder, a device, a pipe) or is larger. Never waits for a writer.
bool ReadFileBytesLimited(const std::string& path, std::string& out, size_t maxBytes);
// Writes a whole file through a temporary file in the same folder and a rename, so that a failed
// write leaves the old file whole; a replaced file keeps its mode, and a read-only file is not
// replaced. Raises "Cannot create file \"%s\". <reason>" on failure.
void WriteFileAtomic(const std::string& path, const std::string& data);
// A name for a file that is made whole before it is renamed to path: "<path>.tmp<pid>-<n>", naming
// no entry (nor the "-journal", "-wal" or "-shm" of a database). The temporary files of path that
// processes which have ended left behind (a save or a make that was killed) are removed first, as
// WriteFileAtomic does.
std::string TemporaryFileFor(const std::string& path);
// Removes the folders "<prefix><pid>-<rest>" of the folder whose process has ended, with what they
// hold (the private temporary folders of processes that were killed); only this user's own folders,
// never through a link.
void RemoveLeftoverProcessFolders(const std::string& folder, const std::string& prefix);

// A file written through a temporary file of its own in the same folder and renamed over it by
// Commit, so that until then, when it is dropped without Commit, and when the process dies half-way,
// the file stays as it was. A replaced file keeps its mode, and a read-only file is not replaced.
// Failures raise "Cannot create file \"%s\". <reason>" (with the file's path).
class TAtomicFile {
public:
    // Makes the temporary file; with keepContent it starts as a copy of the file's content (none
    // when the file is missing), and what is written goes after it.
    explicit TAtomicFile(const std::string& path, bool keepContent = false);
    ~TAtomicFile(); // removes the temporary file unless committed
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    const std::string& Path() const { return path_; }
    // The temporary file's descriptor, for writing at its end; -1 once finished, committed or
    // discarded.
    int Handle() const { return fd_; }
    // Writes all of the bytes.
    void Write(const char* data, size_t size);
    // Asks the system to start writing what the temporary file holds to the disk in the background,
    // so that Commit has less left to wait for; nothing changes when the system cannot.
    void StartWriteback() noexcept;
    // Brings the temporary file to the disk and closes it, without putting it in place yet: Commit
    // then renames it, and Reopen takes it up again for writing at its end.
    void Finish();
    void Reopen();
    // Brings the temporary file to the disk and renames it over the file.
    void Commit();
    // Removes the temporary file; the file stays as it was.
    void Discard() noexcept;

private:
    [[noreturn]] void Fail(int err);
    std::string path_;
    std::string osPath_;
    std::string tmp_;
    int fd_ = -1;
};

struct DirEntry {
    std::string name; // the entry's name, without folder
    bool isDirectory = false;
};
// The entries of a folder whose names match the file mask (see rtlMasks.h), "." and ".." included
// when asked for; sorted by name. A missing folder gives no entries.
std::vector<DirEntry> ListDirectory(const std::string& folder, const std::string& mask = "*",
                                    bool includeDots = false);

} // namespace fw
