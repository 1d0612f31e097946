// The runtime library's string list: an ordered list of texts with case-insensitive lookup,
// name=value access and line-based text and file forms.
#pragma once

#include <stdexcept>
#include <cstdint>
#include <string>
#include <vector>

namespace fw {

// A bad index into a list ("List index out of bounds (%d)").
class EListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The error of a bad index into any list: "List index out of bounds (<index>)".
EListError ListIndexError(int index);

class TStringList {
public:
    TStringList() = default;
    explicit TStringList(const std::vector<std::string>& items) : items_(items) {}
    virtual ~TStringList() = default;
    TStringList(const TStringList&) = default;
    TStringList& operator=(const TStringList&) = default;

    // Appends (or, when sorted, inserts in order); returns the index. Overridable so that a
    // container can route additions elsewhere.
    virtual int Add(const std::string& s);
    virtual void Clear();

    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }
    // Bounds-checked access; a bad index raises EListError "List index out of bounds (%d)".
    const std::string& Strings(int index) const;
    void SetStrings(int index, const std::string& s);
    const std::string& operator[](int index) const { return Strings(index); }
    void Insert(int index, const std::string& s);
    void Delete(int index);
    void Exchange(int a, int b);
    void Append(const TStringList& other);

    // Lookup ignoring case (Windows-1252 fold) unless CaseSensitive is set; -1 when absent.
    int IndexOf(const std::string& s) const;

    // name=value lines: the name is the text before the first "=" (empty without "="), the value
    // the text after it. Lookups by name take the first line whose name matches (ignoring case
    // unless CaseSensitive).
    std::string Names(int index) const;
    std::string ValueFromIndex(int index) const;
    int IndexOfName(const std::string& name) const;
    std::string Values(const std::string& name) const;
    // Replaces the value of the first line with that name, or adds name=value; an empty value
    // deletes the line.
    void SetValue(const std::string& name, const std::string& value);

    // Every line followed by CR LF.
    std::string Text() const;
    // Replaces the contents with the lines of the text; lines end at CR LF, LF or CR, and a final
    // line break adds no empty line.
    void SetText(const std::string& text);
    // Loads the file's lines; a missing or unreadable file raises "Cannot open file \"%s\"".
    void LoadFromFile(const std::string& fileName);
    // Writes Text() to the file (through a temporary file and a rename).
    void SaveToFile(const std::string& fileName) const;

    // Sorts ascending (ignoring case unless CaseSensitive).
    void Sort();

    bool CaseSensitive = false;
    bool Sorted = false; // when set, Add inserts in order

    const std::vector<std::string>& Items() const { return items_; }
    // Changes with every change of the lines, to a number no other content of any list had: a
    // caller that kept it knows without comparing the lines that they are unchanged (a copy of
    // a list takes its lines and its stamp).
    uint64_t ChangeStamp() const { return stamp_; }
    // Whether the lines are those a caller kept (lines, taken with stamp at the same time): by the
    // stamp when it is unchanged, else by comparing them (equal lines renew the kept stamp).
    bool SameLines(const std::vector<std::string>& lines, uint64_t& stamp) const {
        if (stamp == stamp_) return true;
        if (items_ != lines) return false;
        stamp = stamp_;
        return true;
    }
    std::vector<std::string>::const_iterator begin() const { return items_.begin(); }
    std::vector<std::string>::const_iterator end() const { return items_.end(); }

protected:
    int Compare(const std::string& a, const std::string& b) const;
    void CheckIndex(int index) const;

private:
    static uint64_t NextStamp();
    void Changed() { stamp_ = NextStamp(); }

    std::vector<std::string> items_;
    uint64_t stamp_ = NextStamp();
};

} // namespace fw
