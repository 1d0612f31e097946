/*
 * Locates per-user folders, keeps a private temporary folder for the process, and reads, converts,
 * writes and lists files. Paths are held in the program's own text form and go through ToOsPath
 * before they reach a system call. The temporary folder's state is shared by the threads under a
 * mutex; it is filled on first request and cleaned up by a static object's destructor. Text
 * reading works on whole byte strings: one route evens out line breaks, another recognises a
 * byte-order mark and converts to Windows-1252.
 */
#include "core/text/zFileUtils.h"

#include "core/text/zGlobals.h"
#include "core/text/zStringUtils.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {

std::string GetSpecialFolder(int csidl) {
    switch (csidl) {
    case CSIDL_LOCAL_APPDATA:
        return GetXdgFolder("XDG_DATA_HOME", ".local/share");
    case CSIDL_PERSONAL:
        return GetXdgFolder("XDG_DOCUMENTS_DIR", "Documents");
    default:
        return std::string();
    }
}

std::string GetLocalAppDataFolder() {
    std::string folder = GetSpecialFolder(CSIDL_LOCAL_APPDATA);
    // An empty path stays empty, so the caller can still tell that there is no such folder.
    return folder.empty() ? folder : IncludeTrailingPathDelimiter(folder);
}

std::string GetDocumentsFolder() {
    return GetSpecialFolder(CSIDL_PERSONAL);
}

std::string GetDefaultSaveFolder() {
    const std::string documents = GetDocumentsFolder();
    // The folder is tested again after it was made, so the result is known to exist; otherwise the
    // home folder is tried, and then the working folder.
    if (!documents.empty() && (DirectoryExists(documents) || ForceDirectories(documents)) &&
        DirectoryExists(documents))
        return ExcludeTrailingPathDelimiter(ExpandFileName(documents));
    const std::string home = GetHomeFolder();
    if (!home.empty() && home[0] == '/' && DirectoryExists(home)) return ExcludeTrailingPathDelimiter(home);
    return ExcludeTrailingPathDelimiter(ExpandFileName(GetCurrentDir()));
}

namespace {

// The private temporary folders are "fw-<pid>-<six characters>".
const char* const kTempFolderPrefix = "fw-";

// The private temporary folder of this process; removed with its contents at exit.
struct TempFolderState {
    std::mutex lock;
    std::string path; // with a trailing "/"
    // The process that made the folder. A forked child inherits the path, but this number tells it
    // that the folder is not its own.
    pid_t owner = 0;

    ~TempFolderState() {
        // Keeps a forked child from deleting its parent's folder when the child exits.
        if (path.empty() || owner != ::getpid()) return;
        // With an error code remove_all reports a failed deletion without throwing; an exception
        // leaving a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(ToOsPath(ExcludeTrailingPathDelimiter(path)), ec);
    }
};

TempFolderState& TempState() {
    // Built on first use, which the language makes thread-safe, and destroyed at normal exit. A
    // killed process skips the destructor.
    static TempFolderState state;
    return state;
}

std::string PerUserTempBase() {
    // The name is appended directly, so UserDataFolder must end with "/".
    if (UserDataFolderExists()) return UserDataFolder + "temp/";
    std::string folder = GetUserFolderPath();
    return folder.empty() ? folder : folder + "temp/";
}

} // namespace

std::string GetTempFolder() {
    TempFolderState& state = TempState();
    // Held from the check to the assignment, so two threads asking at once get the same folder.
    std::lock_guard<std::mutex> guard(state.lock);
    // A forked child makes a folder of its own.
    if (!state.path.empty() && state.owner == ::getpid() && DirectoryExists(state.path)) return state.path;
    std::string base = PerUserTempBase();
    if (base.empty() || !ForceDirectories(base)) return std::string();
    // A process that was killed could not remove its folder: those of ended processes go now.
    RemoveLeftoverProcessFolders(base, kTempFolderPrefix);
    // Process 4321 gives "fw-4321-XXXXXX". mkdtemp overwrites the six X characters in place, which
    // is why the string must be writable.
    std::string pattern = ToOsPath(base) + kTempFolderPrefix + std::to_string(::getpid()) + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) return std::string(); // mkdtemp makes the folder with mode 0700
    // State changes only after the folder exists, so a failed attempt returns the empty text and
    // the next call tries again.
    state.path = FromOsPath(pattern) + "/";
    state.owner = ::getpid();
    return state.path;
}

std::string AddDocumentsFolder(const std::string& fileName) {
    if (!ExtractFilePath(fileName).empty()) return fileName;
    std::string documents = GetDocumentsFolder();
    return documents.empty() ? fileName : IncludeTrailingPathDelimiter(documents) + fileName;
}

std::string ExtractFileBaseName(const std::string& path) {
    return ChangeFileExt(ExtractFileName(path), "");
}

bool IsBareFileName(const std::string& text) {
    // "model" equals its own base name and passes; "model.txt" and "a/model" lose a part and fail.
    // The empty text passes.
    return SameText(text, ExtractFileBaseName(text));
}

std::string ExtractFolder(const std::string& path) {
    return ExtractFilePath(path);
}

std::string ReadTextFile(const std::string& fileName) {
    if (!FileExists(fileName)) return std::string();
    std::string bytes;
    if (!ReadFileBytes(fileName, bytes)) return std::string();
    return TextOfFileBytes(bytes);
}

std::string TextOfFileBytes(const std::string& bytes) {
    // The lines of the file, each ended by CR LF (a line break of any form becomes CR LF, and a last
    // line without one gets it), made in one pass rather than through a list of the lines, which
    // for a project of thousands of tables held several times the file.
    std::string text;
    // An estimate to avoid regrowth: 3200 bytes reserve 3302. A file with many short lines simply
    // makes the string grow.
    text.reserve(bytes.size() + bytes.size() / 32 + 2);
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') continue;
        text.append(bytes, start, i - start);
        text += "\r\n";
        // Skips the LF of a CR LF pair, which would otherwise count as a second, empty line:
        // "a\r\nb" has one break inside.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // True only for a last line without a break, so a file that ends with one gets no extra line
    // and an empty file stays empty.
    if (start < bytes.size()) {
        text.append(bytes, start, std::string::npos);
        text += "\r\n";
    }
    return text;
}

std::string Win1252TextOfCodePoint(char32_t cp) {
    // The code point is first written as UTF-8, so the mapping to Windows-1252 stays in one
    // converter. U+20AC becomes the bytes E2 82 AC. Surrogates are not filtered here; TextOfUtf16
    // replaces lone ones beforehand.
    char utf8[4];
    size_t n = 0;
    if (cp < 0x80) {
        utf8[n++] = static_cast<char>(cp);
    } else if (cp < 0x800) {
        utf8[n++] = static_cast<char>(0xC0 | (cp >> 6));
        utf8[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        utf8[n++] = static_cast<char>(0xE0 | (cp >> 12));
        utf8[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        utf8[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp <= 0x10FFFF) {
        utf8[n++] = static_cast<char>(0xF0 | (cp >> 18));
        utf8[n++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        utf8[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        utf8[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        return "?";
    }
    return Utf8ToWin1252(std::string(utf8, n));
}

namespace {

// The core text of UTF-16 code units; a surrogate without its partner, and an odd last byte,
// become "?".
std::string TextOfUtf16(std::string_view bytes, bool bigEndian) {
    std::string text;
    text.reserve(bytes.size() / 2);
    // Reads two bytes from k, so k + 1 must be in range. The unsigned casts keep bytes from 0x80
    // up from turning negative before the shift.
    auto unit = [&](size_t k) -> char32_t {
        const auto b0 = static_cast<unsigned char>(bytes[k]), b1 = static_cast<unsigned char>(bytes[k + 1]);
        return bigEndian ? char32_t(b0 << 8 | b1) : char32_t(b1 << 8 | b0);
    };
    size_t k = 0;
    for (; k + 1 < bytes.size(); k += 2) {
        char32_t cp = unit(k);
        if (cp < 0x80) {
            text += static_cast<char>(cp);
            continue;
        }
        // The test of k + 3 makes sure the second unit is complete before it is read.
        if (cp >= 0xD800 && cp <= 0xDBFF && k + 3 < bytes.size() && unit(k + 2) >= 0xDC00 && unit(k + 2) <= 0xDFFF) {
            // Example: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step below,
            // with the loop's own, consumes all four bytes.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(k + 2) - 0xDC00);
            k += 2;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // Only this unit is used up, so the unit after a lone surrogate is still read
            // normally.
            cp = '?';
        }
        text += Win1252TextOfCodePoint(cp);
    }
    if (k < bytes.size()) text += '?';
    return text;
}

} // namespace

bool TextOfByteOrderMarkedBytes(std::string_view bytes, std::string& text) {
    // substr shortens itself for small inputs, so fewer than three bytes just fail to match.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        text = Utf8ToWin1252(std::string(bytes.substr(3)));
        return true;
    }
    if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
        text = TextOfUtf16(bytes.substr(2), bytes[0] == '\xFE');
        return true;
    }
    return false;
}

bool ReadFileBytesOrError(const std::string& fileName, std::string& bytes, int& error) {
    bytes.clear();
    error = 0;
    // An embedded zero character would end the path early in c_str() and open a different name.
    if (fileName.empty() || fileName.find('\0') != std::string::npos) {
        error = ENOENT;
        return false;
    }
    // Opening a folder for reading can succeed and fail only at the first read, so folders are
    // reported up front.
    if (DirectoryExists(fileName)) {
        error = EISDIR;
        return false;
    }
    FILE* f = std::fopen(ToOsPath(fileName).c_str(), "rb");
    if (!f) {
        error = errno;
        return false;
    }
    struct stat st = {};
    // The size only reserves memory; the loop reads until the end whatever it says. For a pipe or
    // device it would tell nothing.
    if (::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode)) bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, n);
    // Taken before fclose, which may change errno. EIO stands in when errno is 0, so a failed read
    // is never reported as success; bytes may then hold part of the file.
    if (std::ferror(f)) error = errno != 0 ? errno : EIO;
    std::fclose(f);
    return error == 0;
}

std::string ProjectFileUnreadableMessage(const std::string& fileName, int error) {
    return "The project file \"" + fileName + "\" cannot be read: " + std::strerror(error) + ".";
}

void RequireRegularProjectFile(const std::string& fileName) {
    struct stat entry = {};
    // Any failure of stat returns without raising, not just a missing entry.
    if (::stat(ToOsPath(fileName).c_str(), &entry) != 0) return;
    if (S_ISDIR(entry.st_mode)) throw std::runtime_error(ProjectFileUnreadableMessage(fileName, EISDIR));
    // Reading a pipe waits for a writer and a device may never end: neither holds a project.
    if (!S_ISREG(entry.st_mode))
        throw std::runtime_error("The project file \"" + fileName + "\" cannot be read: it is not a regular file.");
}

void WriteTextFile(const std::string& text, const std::string& fileName) {
    // The line end is added even when the text already has one, which then gives an empty last
    // line.
    WriteFileAtomic(fileName, text + "\r\n");
}

std::string MakeUniqueFileName(const std::string& folder, const std::string& name,
                               const std::string& extension) {
    const std::string prefix = (folder.empty() ? folder : IncludeTrailingPathDelimiter(folder)) + name;
    // With "report1.txt" and "report2.txt" present, the result is "report3.txt". Nothing is
    // created, so the name is not reserved.
    for (int n = 1;; ++n) {
        std::string candidate = prefix + IntToStr(n) + extension;
        if (!EntryExists(candidate)) return candidate;
    }
}

void ListFolderEntries(const std::string& folder, const std::string& mask, TStringList& list) {
    for (const auto& entry : ListDirectory(folder, mask, true))
        list.Add(folder + entry.name);
}

void ListFiles(const std::string& folder, const std::string& mask, TStringList& list) {
    for (const auto& entry : ListDirectory(folder, mask, false))
        if (!entry.isDirectory && FileExists(folder + entry.name)) list.Add(folder + entry.name);
}

void DeleteFiles(const std::string& folder, const std::string& mask) {
    // The names are collected before the first deletion, so deleting does not disturb the listing.
    TStringList entries;
    ListFolderEntries(folder, mask, entries);
    for (const auto& entry : entries)
        DeleteFile(entry);
}

std::string ShortenPath(const std::string& path) {
    std::string result = path;
    // Each pass replaces one more part, so the loop ends either at 50 characters or when no part
    // is left to replace.
    while (result.size() > 50) {
        TStringList parts;
        SplitString(result, parts, "/");
        // With five parts the first pass replaces index 2, the next skips it and replaces index 1,
        // and the third reaches 0 and stops. Parts right of the middle are not touched.
        int i = parts.Count() / 2;
        while (i > 0 && parts[i] == "...")
            --i;
        if (i <= 0 || i >= parts.Count() - 1) break;
        parts.SetStrings(i, "...");
        result = JoinStrings(parts, "/");
    }
    return result;
}

} // namespace fw
