// An INI file held in memory: the reader of the DBMS definition files and the store behind the
// registry stand-in.
//
// File form (read):
// - lines end at CR LF, LF or CR;
// - a line whose first non-blank character is ";" is a comment; blank lines are skipped;
// - a line that, trimmed, begins with "[" and ends with "]" starts a section; its name is the text
//   between the brackets, trimmed;
// - any other line holding "=" is a key: the name is the text before the first "=", trimmed of
//   blanks; the value is everything after that "=", byte for byte (no trimming, no quote
//   stripping, no escapes);
// - lines without "=" and keys before the first section are ignored.
// Section and key names are compared ignoring case by the Windows-1252 fold. Of two equal keys in a
// section the first wins; a section that appears twice is one section whose keys are those of the
// first occurrence followed by those of the later one.
//
// File form (written by UpdateFile): "[section]" lines, each followed by its "name=value" lines,
// a blank line between sections, CR LF after every line; comments are not kept.
#pragma once

#include "platform/rtl/rtlStringList.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace fw {

class TMemIniFile {
public:
    // Loads the file when it exists; a missing file gives an empty INI file. A file that exists
    // but cannot be read raises "Cannot open file \"%s\"".
    explicit TMemIniFile(const std::string& fileName = std::string());

    const std::string& FileName() const { return fileName_; }
    // Gives the object another file name; with reload the contents are read from that file.
    void Rename(const std::string& fileName, bool reload);

    void Clear();
    // Replaces the contents with those of the lines (in the file form above).
    void SetStrings(const TStringList& lines);
    // The contents in the written file form, one line an item.
    void GetStrings(TStringList& lines) const;

    // The value of the key, or def when the section or the key is absent (a key present with an
    // empty value gives the empty text).
    std::string ReadString(const std::string& section, const std::string& ident,
                           const std::string& def) const;
    // The value as a decimal (or "$"/"0x" hexadecimal) integer; leading blanks are skipped. A key
    // that is absent or not an integer gives def.
    int ReadInteger(const std::string& section, const std::string& ident, int def) const;
    // ReadInteger with def as 1 or 0; any integer other than 0 is true.
    bool ReadBool(const std::string& section, const std::string& ident, bool def) const;

    // Sets the value of the first key of that name, adding the section and the key when absent.
    // A name that cannot be written back as it is (a line break, or for keys a "=", a leading ";"
    // or "[", or blanks at either end) or a value with a line break raises
    // "Invalid INI file entry [%s] %s".
    void WriteString(const std::string& section, const std::string& ident, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& ident, int value);
    void WriteBool(const std::string& section, const std::string& ident, bool value); // "1" / "0"

    // Adds an empty section when none of that name exists (same name rules as WriteString).
    void AddSection(const std::string& section);

    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& ident) const;

    // Each of these clears the list first.
    void ReadSection(const std::string& section, TStringList& keys) const; // key names in file order
    void ReadSections(TStringList& sections) const;                        // section names in file order
    void ReadSectionValues(const std::string& section,
                           TStringList& lines) const; // "name=value" in file order

    // Removes every key of that name from the section.
    void DeleteKey(const std::string& section, const std::string& ident);
    void EraseSection(const std::string& section);

    // Writes the contents to the file through a temporary file and a rename (raises
    // "Cannot create file \"%s\". <reason>" on failure). Nothing happens without a file name.
    void UpdateFile() const;

private:
    struct Entry {
        std::string name, value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
        std::unordered_map<std::string, size_t> index; // folded name -> first entry with it
        void Reindex();
    };

    void Load();
    void ParseText(const std::string& text);
    void ParseLine(const char* begin, const char* end, Section*& current);
    Section* FindSection(const std::string& name);
    const Section* FindSection(const std::string& name) const;
    Section& NewSection(const std::string& name);
    const Entry* FindEntry(const std::string& section, const std::string& ident) const;
    void ReindexSections();

    std::string fileName_;
    std::vector<Section> sections_;
    std::unordered_map<std::string, size_t> sectionIndex_; // folded name -> position in sections_
};

} // namespace fw
