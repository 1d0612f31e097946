#include "generator/run/zFWTriggerJournal.h"

#include "core/text/zGlobals.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <set>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {

namespace {

// The first line of a journal, followed by the identity of its database and the triggers. (A
// journal of the first form, whose triggers follow its first line at once, names no database.)
const char* const JournalHeader = "Fillwright trigger journal 2";
const char* const JournalHeaderWithoutDatabase = "Fillwright trigger journal";
const char* const JournalExtension = ".triggers";
constexpr size_t MaxKeyLength = 60;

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

TFWTriggerJournal::TFWTriggerJournal(const std::string& database) : database_(database) {
    // A journal that a run of an earlier process with the same id left (before a restart) keeps its
    // name: this run takes the next number that no journal has.
    static std::atomic<unsigned> counter{0};
    do
        fileName_ = Folder() + DatabaseKey(database) + "-" + std::to_string(::getpid()) + "-" +
                    std::to_string(counter++) + JournalExtension;
    while (EntryExists(fileName_));
    std::lock_guard<std::mutex> lock(liveMutex);
    LiveJournals().insert(fileName_);
}

TFWTriggerJournal::~TFWTriggerJournal() {
    std::lock_guard<std::mutex> lock(liveMutex);
    LiveJournals().erase(fileName_);
}

void TFWTriggerJournal::Save(const std::vector<TFWJournalTrigger>& triggers) const {
    Write(fileName_, database_, triggers);
}

std::string TFWTriggerJournal::Folder() {
    const std::string user = GetUserFolderPath();
    return user.empty() ? std::string() : user + "triggers/";
}

std::string TFWTriggerJournal::DatabaseKey(const std::string& database) {
    std::string key = SafeFileName(database);
    if (key == database && key.size() <= MaxKeyLength) return key;
    uint64_t hash = 14695981039346656037ull; // FNV-1a of the whole text
    for (unsigned char c : database) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return key.substr(0, MaxKeyLength - 17) + "~" + digits;
}

std::vector<std::string> TFWTriggerJournal::Leftovers(const std::string& database) {
    std::vector<std::string> files;
    const std::string folder = Folder();
    if (folder.empty()) return files;
    const std::string prefix = DatabaseKey(database) + "-";
    const std::string extension = JournalExtension;
    for (const DirEntry& entry : ListDirectory(folder)) {
        const std::string& name = entry.name;
        if (entry.isDirectory || name.size() <= prefix.size() + extension.size() ||
            name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
            continue;
        // "<pid>-<n>", both decimal
        const std::string rest = name.substr(prefix.size(), name.size() - prefix.size() - extension.size());
        const size_t dash = rest.find('-');
        if (dash == std::string::npos || !AllDigits(rest.substr(0, dash)) ||
            !AllDigits(rest.substr(dash + 1)))
            continue;
        const std::string fileName = folder + name;
        // The caller holds the database's run lock: every other run against the database is over,
        // whatever process has its process id now. Only the caller's own journal is left alone.
        if (IsLive(fileName)) continue;
        // only a file of our own, never one that a link or another user put there
        struct stat st;
        if (::lstat(ToOsPath(fileName).c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        // a journal of another database whose key is the same, or one that names no database
        std::string itsDatabase;
        Read(fileName, &itsDatabase);
        if (itsDatabase != database) continue;
        files.push_back(fileName);
    }
    return files;
}

std::vector<TFWJournalTrigger> TFWTriggerJournal::Read(const std::string& fileName, std::string* database) {
    std::vector<TFWJournalTrigger> triggers;
    if (database) database->clear();
    std::string text;
    if (!ReadFileBytesLimited(fileName, text, 1 << 24)) return triggers;
    const std::vector<std::string> lines = Lines(text);
    size_t first = 0;
    if (!lines.empty() && lines[0] == JournalHeader && lines.size() >= 2) {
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
                              const std::vector<TFWJournalTrigger>& triggers) {
    if (triggers.empty()) {
        DeleteFile(fileName);
        return;
    }
    std::string text = std::string(JournalHeader) + "\n" + EscapeLineBreaks(database) + "\n";
    for (const TFWJournalTrigger& trigger : triggers)
        text += EscapeLineBreaks(trigger.Name) + "\n" + EscapeLineBreaks(trigger.EnableSQL) + "\n";
    ForceDirectories(ExtractFilePath(fileName));
    WriteFileAtomic(fileName, text);
}

} // namespace fw
