#include "generator/run/zFWTriggerJournal.h"

#include "core/text/zGlobals.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {

namespace {

// The first line of a journal, followed by the identity of its database, the identity of the
// database's file or folder ("<device>:<inode>", empty when unknown) and the triggers. (A journal of
// the second form has no line of the file's identity; one of the first form, whose triggers follow
// its first line at once, names no database.)
const char* const JournalHeader = "Fillwright trigger journal 3";
const char* const JournalHeaderWithoutFile = "Fillwright trigger journal 2";
const char* const JournalHeaderWithoutDatabase = "Fillwright trigger journal";
const char* const JournalExtension = ".triggers";
// The longest key, in bytes of the system's form of a file name: with "-<pid>-<n>.triggers" and
// the suffix of the temporary file that a journal is written through, a journal's name stays far
// below the system's limit of 255 bytes.
constexpr size_t MaxKeyBytes = 60;

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The journals of this process whose runs are still going.
std::mutex liveMutex;
std::set<std::string>& LiveJournals() {
    static std::set<std::string> live;
    return live;
}

bool IsLive(const std::string& fileName) {
    std::lock_guard<std::mutex> lock(liveMutex);
    return LiveJournals().count(fileName) > 0;
}

bool AllDigits(const std::string& text) {
    return !text.empty() && text.size() <= 10 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The kind of a database's identity: what comes before its first ":" (TDBConnection::PathIdentity).
std::string KindOf(const std::string& database) {
    return database.substr(0, database.find(':'));
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace

const char* const NoJournalFolderMessage =
    "There is no per-user folder to keep it in: neither XDG_DATA_HOME nor HOME names an absolute folder, "
    "and the user's account has no home folder.";

TFWTriggerJournal::TFWTriggerJournal(const std::string& database, const std::string& location)
    : database_(database), location_(location) {
    const std::string folder = Folder();
    if (folder.empty()) return;
    // A journal that a run of an earlier process with the same id left (before a restart) keeps its
    // name: this run takes the next number that no journal has.
    static std::atomic<unsigned> counter{0};
    do
        fileName_ = folder + DatabaseKey(database) + "-" + std::to_string(::getpid()) + "-" +
                    std::to_string(counter++) + JournalExtension;
    while (EntryExists(fileName_));
    std::lock_guard<std::mutex> lock(liveMutex);
    LiveJournals().insert(fileName_);
}

TFWTriggerJournal::~TFWTriggerJournal() {
    if (fileName_.empty()) return;
    std::lock_guard<std::mutex> lock(liveMutex);
    LiveJournals().erase(fileName_);
}

void TFWTriggerJournal::Save(const std::vector<TFWJournalTrigger>& triggers) const {
    if (fileName_.empty()) {
        if (triggers.empty()) return;
        throw std::runtime_error(NoJournalFolderMessage);
    }
    Write(fileName_, database_, triggers, location_);
}

std::string TFWTriggerJournal::FileIdentity(const std::string& location) {
    struct stat st;
    if (location.empty() || ::stat(ToOsPath(location).c_str(), &st) != 0) return std::string();
    return std::to_string(static_cast<unsigned long long>(st.st_dev)) + ":" +
           std::to_string(static_cast<unsigned long long>(st.st_ino));
}

std::string TFWTriggerJournal::Folder() {
    const std::string user = GetUserFolderPath();
    return user.empty() ? std::string() : user + "triggers/";
}

std::string TFWTriggerJournal::DatabaseKey(const std::string& database) {
    // Measured and cut in the system's form of the name (UTF-8), where its length counts: a key
    // is at most MaxKeyBytes bytes there and never ends inside a character.
    const std::string text = ToOsPath(database);
    const std::string safe = ToOsPath(SafeFileName(database));
    if (safe == text && safe.size() <= MaxKeyBytes) return FromOsPath(safe);
    uint64_t hash = 14695981039346656037ull; // FNV-1a of the whole text
    for (unsigned char c : database) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    size_t cut = std::min(safe.size(), MaxKeyBytes - 17);
    // back to the first byte of the character that the cut would split (at most three bytes of a
    // UTF-8 character follow its first)
    for (size_t back = 0; back < 3 && cut > 0 && cut < safe.size() && IsContinuationByte(safe[cut]); ++back)
        --cut;
    return FromOsPath(safe.substr(0, cut)) + "~" + digits;
}

std::vector<std::string> TFWTriggerJournal::Leftovers(const std::string& database, const std::string& location) {
    std::vector<std::string> files;
    const std::string folder = Folder();
    if (folder.empty()) return files;
    const std::string file = FileIdentity(location);
    const std::string extension = JournalExtension;
    // Every journal of the folder is looked at, whatever its key: the database is told by the
    // identity that the journal holds, so that a journal is found again however its name came out
    // (also one that an earlier version named otherwise).
    for (const DirEntry& entry : ListDirectory(folder, "*" + extension)) {
        const std::string& name = entry.name;
        if (entry.isDirectory || name.size() <= extension.size() ||
            name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
            continue;
        // "<key>-<pid>-<n>", both numbers decimal
        const std::string rest = name.substr(0, name.size() - extension.size());
        const size_t last = rest.rfind('-');
        if (last == std::string::npos || last == 0 || !AllDigits(rest.substr(last + 1))) continue;
        const size_t before = rest.rfind('-', last - 1);
        if (before == std::string::npos || !AllDigits(rest.substr(before + 1, last - before - 1))) continue;
        const std::string fileName = folder + name;
        // The caller holds the database's run lock: every other run against the database is over,
        // whatever process has its process id now. Only the caller's own journal is left alone.
        if (IsLive(fileName)) continue;
        // only a file of our own, never one that a link or another user put there
        struct stat st;
        if (::lstat(ToOsPath(fileName).c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        // a journal of another database, or one that names no database; the same file or folder
        // reached by another path (another mount of its folder, another name) is the same database
        std::string itsDatabase, itsFile;
        Read(fileName, &itsDatabase, &itsFile);
        if (itsDatabase.empty() ||
            (itsDatabase != database && (file.empty() || itsFile != file || KindOf(itsDatabase) != KindOf(database))))
            continue;
        files.push_back(fileName);
    }
    return files;
}

std::vector<TFWJournalTrigger> TFWTriggerJournal::Read(const std::string& fileName, std::string* database,
                                                        std::string* file) {
    std::vector<TFWJournalTrigger> triggers;
    if (database) database->clear();
    if (file) file->clear();
    std::string text;
    if (!ReadFileBytesLimited(fileName, text, 1 << 24)) return triggers;
    const std::vector<std::string> lines = Lines(text);
    size_t first = 0;
    if (!lines.empty() && lines[0] == JournalHeader && lines.size() >= 3) {
        if (database) *database = UnescapeLineBreaks(lines[1]);
        if (file) *file = lines[2];
        first = 3;
    } else if (!lines.empty() && lines[0] == JournalHeaderWithoutFile && lines.size() >= 2) {
        if (database) *database = UnescapeLineBreaks(lines[1]);
        first = 2;
    } else if (!lines.empty() && lines[0] == JournalHeaderWithoutDatabase) {
        first = 1;
    } else {
        return triggers;
    }
    for (size_t i = first; i + 1 < lines.size(); i += 2)
        triggers.push_back({UnescapeLineBreaks(lines[i]), UnescapeLineBreaks(lines[i + 1])});
    return triggers;
}

void TFWTriggerJournal::Write(const std::string& fileName, const std::string& database,
                              const std::vector<TFWJournalTrigger>& triggers, const std::string& location) {
    if (triggers.empty()) {
        DeleteFile(fileName);
        return;
    }
    std::string text =
        std::string(JournalHeader) + "\n" + EscapeLineBreaks(database) + "\n" + FileIdentity(location) + "\n";
    for (const TFWJournalTrigger& trigger : triggers)
        text += EscapeLineBreaks(trigger.Name) + "\n" + EscapeLineBreaks(trigger.EnableSQL) + "\n";
    // A folder that cannot be made (a home on a read-only file system) is reported by its reason,
    // not by the missing folder that the file then lacks.
    if (!ForceDirectories(ExtractFilePath(fileName))) {
        const int err = errno;
        throw std::runtime_error("Cannot create file \"" + fileName + "\". " + std::strerror(err));
    }
    WriteFileAtomic(fileName, text);
}

} // namespace fw
