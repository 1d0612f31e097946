/*
 * Holds an INI file in memory as ordered sections of ordered entries, with indexes from
 * case-folded names to positions in those vectors. Files and string lists go through the same line
 * parser, which carries the current section from line to line. Reads and writes find their entry
 * through the indexes, and changes stay in memory until UpdateFile writes the whole text out.
 * Blank lines and comment lines are not stored, so a save drops them.
 */
#include "platform/registry/regIniFile.h"

#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

#include <algorithm>
#include <stdexcept>

namespace fw {

namespace {

// Index keys must pass through here both when stored and when looked up; a raw name would miss
// entries that differ only in case.
std::string Fold(const std::string& s) {
    return AnsiUpperCase(s);
}

bool IsBlank(char c) {
    // Where char is signed, bytes from 0x80 up would be negative and pass as blanks without the
    // cast.
    return static_cast<unsigned char>(c) <= ' ';
}

bool HasLineBreak(const std::string& s) {
    return s.find_first_of("\r\n") != std::string::npos;
}

// The parser trims section names, so one with outer blanks would come back from the file as a
// different name.
bool ValidSectionName(const std::string& s) {
    return !HasLineBreak(s) && s == Trim(s);
}

[[noreturn]] void InvalidEntry(const std::string& section, const std::string& ident) {
    throw std::runtime_error("Invalid INI file entry [" + section + "] " + ident);
}

} // namespace

// Must run after entries are removed, since the stored positions shift. emplace keeps the first
// position for a repeated name, so the earliest duplicate is the one found.
void TMemIniFile::Section::Reindex() {
    index.clear();
    for (size_t i = 0; i < entries.size(); ++i)
        index.emplace(Fold(entries[i].name), i);
}

TMemIniFile::TMemIniFile(const std::string& fileName) : fileName_(fileName) {
    Load();
}

// Without reload the entries in memory stay, and the next UpdateFile writes them under the new
// name.
void TMemIniFile::Rename(const std::string& fileName, bool reload) {
    fileName_ = fileName;
    if (reload) Load();
}

void TMemIniFile::Clear() {
    sections_.clear();
    sectionIndex_.clear();
}

void TMemIniFile::Load() {
    Clear();
    // An empty name or an absent file gives an empty set of sections, not an error; only a file
    // that exists but cannot be read throws.
    if (fileName_.empty() || !EntryExists(fileName_)) return;
    std::string data;
    if (!ReadFileBytes(fileName_, data)) throw std::runtime_error("Cannot open file \"" + fileName_ + "\"");
    ParseText(data);
}

void TMemIniFile::SetStrings(const TStringList& lines) {
    Clear();
    Section* current = nullptr;
    for (const auto& line : lines)
        ParseLine(line.data(), line.data() + line.size(), current);
}

void TMemIniFile::ParseText(const std::string& text) {
    Section* current = nullptr;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const char* eol = p;
        while (eol < end && *eol != '\r' && *eol != '\n')
            ++eol;
        ParseLine(p, eol, current);
        if (eol == end) break;
        p = eol + 1;
        // Takes "\r\n" as one line end, while a lone "\r" or "\n" also ends a line.
        if (*eol == '\r' && p < end && *p == '\n') ++p;
    }
}

// The caller keeps current between calls. It points into sections_, which may reallocate when a
// section is added, so it is replaced in that same step.
void TMemIniFile::ParseLine(const char* begin, const char* end, Section*& current) {
    const char* first = begin;
    while (first < end && IsBlank(*first))
        ++first;
    if (first == end || *first == ';') return;
    const char* last = end;
    while (last > first && IsBlank(last[-1]))
        --last;
    if (*first == '[' && last - first >= 2 && last[-1] == ']') {
        std::string name = Trim(std::string(first + 1, last - 1));
        // A header that appears again continues the section already stored, so the entries of both
        // blocks end up together.
        current = FindSection(name);
        if (!current) current = &NewSection(name);
        return;
    }
    // Entries ahead of the first header belong to no section and are dropped.
    if (!current) return;
    // The search and the value run to end, not last, so blanks around the value are kept: " Key =
    // a=b " gives the name "Key" and the value " a=b ".
    const char* eq = std::find(first, end, '=');
    if (eq == end) return;
    Entry e{Trim(std::string(first, eq)), std::string(eq + 1, end)};
    // The size before push_back is the new entry's position. A repeated name is still stored and
    // saved, but the index keeps pointing at the first.
    current->index.emplace(Fold(e.name), current->entries.size());
    current->entries.push_back(std::move(e));
}

void TMemIniFile::GetStrings(TStringList& lines) const {
    lines.Clear();
    for (size_t s = 0; s < sections_.size(); ++s) {
        // The empty line separates sections and is skipped when the text is parsed again.
        if (s > 0) lines.Add(std::string());
        lines.Add("[" + sections_[s].name + "]");
        for (const auto& e : sections_[s].entries)
            lines.Add(e.name + "=" + e.value);
    }
}

// The pointer leads into the vector and is good only until a section is added or erased.
TMemIniFile::Section* TMemIniFile::FindSection(const std::string& name) {
    auto it = sectionIndex_.find(Fold(name));
    return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

const TMemIniFile::Section* TMemIniFile::FindSection(const std::string& name) const {
    auto it = sectionIndex_.find(Fold(name));
    return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

TMemIniFile::Section& TMemIniFile::NewSection(const std::string& name) {
    sectionIndex_.emplace(Fold(name), sections_.size());
    sections_.push_back(Section{name, {}, {}});
    return sections_.back();
}

void TMemIniFile::ReindexSections() {
    sectionIndex_.clear();
    for (size_t i = 0; i < sections_.size(); ++i)
        sectionIndex_.emplace(Fold(sections_[i].name), i);
}

const TMemIniFile::Entry* TMemIniFile::FindEntry(const std::string& section, const std::string& ident) const {
    const Section* s = FindSection(section);
    if (!s) return nullptr;
    auto it = s->index.find(Fold(ident));
    return it == s->index.end() ? nullptr : &s->entries[it->second];
}

std::string TMemIniFile::ReadString(const std::string& section, const std::string& ident,
                                    const std::string& def) const {
    const Entry* e = FindEntry(section, ident);
    return e ? e->value : def;
}

int TMemIniFile::ReadInteger(const std::string& section, const std::string& ident, int def) const {
    const Entry* e = FindEntry(section, ident);
    if (!e) return def;
    // The parser keeps the blank after "=", so "Count= 5" needs its leading spaces skipped before
    // conversion.
    size_t start = e->value.find_first_not_of(' ');
    if (start == std::string::npos) return def;
    int v;
    return TryStrToInt(e->value.substr(start), v) ? v : def;
}

bool TMemIniFile::ReadBool(const std::string& section, const std::string& ident, bool def) const {
    // Any nonzero number is true; text such as "yes" is no integer and gives the default.
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TMemIniFile::AddSection(const std::string& section) {
    if (!ValidSectionName(section)) InvalidEntry(section, std::string());
    if (!FindSection(section)) NewSection(section);
}

void TMemIniFile::WriteString(const std::string& section, const std::string& ident,
                              const std::string& value) {
    // Refuses names that would not parse back as written: "=" would split the name early, a
    // leading ";" would make the line a comment, and a leading "[" could make it a header. Outer
    // blanks are allowed in the value, because the parser preserves them.
    if (!ValidSectionName(section) || HasLineBreak(ident) || ident != Trim(ident) ||
        ident.find('=') != std::string::npos || (!ident.empty() && (ident[0] == ';' || ident[0] == '[')) ||
        HasLineBreak(value))
        InvalidEntry(section, ident);
    Section* s = FindSection(section);
    if (!s) s = &NewSection(section);
    auto it = s->index.find(Fold(ident));
    if (it != s->index.end()) {
        // Only the value changes, so the entry keeps its place and the spelling of its name.
        s->entries[it->second].value = value;
        return;
    }
    s->index.emplace(Fold(ident), s->entries.size());
    s->entries.push_back(Entry{ident, value});
}

void TMemIniFile::WriteInteger(const std::string& section, const std::string& ident, int value) {
    WriteString(section, ident, IntToStr(value));
}

void TMemIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
    WriteString(section, ident, value ? "1" : "0");
}

bool TMemIniFile::SectionExists(const std::string& section) const {
    return FindSection(section) != nullptr;
}

bool TMemIniFile::ValueExists(const std::string& section, const std::string& ident) const {
    return FindEntry(section, ident) != nullptr;
}

void TMemIniFile::ReadSection(const std::string& section, TStringList& keys) const {
    keys.Clear();
    if (const Section* s = FindSection(section))
        for (const auto& e : s->entries)
            keys.Add(e.name);
}

void TMemIniFile::ReadSections(TStringList& sections) const {
    sections.Clear();
    for (const auto& s : sections_)
        sections.Add(s.name);
}

void TMemIniFile::ReadSectionValues(const std::string& section, TStringList& lines) const {
    lines.Clear();
    if (const Section* s = FindSection(section))
        for (const auto& e : s->entries)
            lines.Add(e.name + "=" + e.value);
}

void TMemIniFile::DeleteKey(const std::string& section, const std::string& ident) {
    Section* s = FindSection(section);
    if (!s) return;
    std::string folded = Fold(ident);
    if (s->index.find(folded) == s->index.end()) return;
    // Removes every duplicate of the name; if only the indexed one went, Reindex would bring the
    // next one into view.
    std::erase_if(s->entries, [&](const Entry& e) { return Fold(e.name) == folded; });
    s->Reindex();
}

void TMemIniFile::EraseSection(const std::string& section) {
    auto it = sectionIndex_.find(Fold(section));
    if (it == sectionIndex_.end()) return;
    sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(it->second));
    // Later sections have moved down: after erasing the second of three, the third is at position
    // 1, not 2.
    ReindexSections();
}

void TMemIniFile::UpdateFile() const {
    // Contents without a file name live in memory only, so there is nothing to write.
    if (fileName_.empty()) return;
    TStringList lines;
    GetStrings(lines);
    WriteFileAtomic(fileName_, lines.Text());
}

} // namespace fw
