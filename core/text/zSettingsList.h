// An ordered list of name/value text pairs: project settings, connection parameters, extended
// properties of named objects, the console program's parameters and options.
//
// Names are compared ignoring case (by the locale); an absent name and an empty value read the same.
// Pairs keep their insertion order. The list is written as a wrapper element with one element per pair
// (SaveToXML) or as one line "name=value;name=value" (AsText).
#pragma once

#include "platform/rtl/rtlStringList.h"

#include <functional>
#include <string>
#include <unordered_map>

namespace fw {

class TVORSettingsList {
public:
    TVORSettingsList();
    virtual ~TVORSettingsList() = default;
    TVORSettingsList(const TVORSettingsList&) = delete;
    TVORSettingsList& operator=(const TVORSettingsList&) = delete;
    // The pairs of the other list move here; the events stay with each list and nothing fires.
    TVORSettingsList& operator=(TVORSettingsList&& other);

    // Empties the list; fires no event.
    void Clear();
    int Count() const { return names_.Count(); }
    // Name of pair index; the empty text at or past the end; a negative index raises the list's
    // index error.
    std::string GetName(int index) const;
    // Index of the pair with that name (ignoring case), -1 when absent.
    int IndexOf(const std::string& name) const;
    // Value of the pair with that name (ignoring case); the empty text when absent.
    std::string GetValue(const std::string& name) const;
    // Adds the pair, or replaces the value of the existing pair (whose name keeps the case of its first
    // setting). OnChange fires after an addition and after a change of the value. A list with
    // TagNames set refuses to add a name that is no plain tag name (IsPlainTagName).
    void SetValue(const std::string& name, const std::string& value);

    // Clears, then copies the other list's pairs as they are (no event).
    void Assign(const TVORSettingsList& source);
    // Clears, then AddStrings of the lines.
    void Assign(const TStringList& source);
    // Sets every "name=value" line as a pair; a line without "=" sets an empty name with an empty
    // value.
    void AddStrings(const TStringList& lines);
    // Sets every pair of the other list, in its order.
    void Merge(const TVORSettingsList& other);

    // "name=value" items joined by ";"; nothing is escaped.
    std::string AsText() const;
    // Adds the pairs of a text in the form AsText writes; does not clear first.
    void AddFromText(const std::string& text);

    // The wrapper element elementName holding one element per pair; a pair whose name cannot stand
    // as a tag is left out.
    std::string SaveToXML(const std::string& elementName) const;
    // Sets every element of the wrapper element's inner text as a pair; does not clear first. Tags
    // that are no plain tag names (declarations, tags with attributes) are no pairs.
    void LoadFromXML(const std::string& text);

    // Appends every name, in order, to the list (which is not cleared).
    void GetNames(TStringList& list) const;

    // Fired with this list after a pair was added or a value changed.
    std::function<void(TVORSettingsList*)> OnChange;
    // Set by owners that store the list as elements (settings of a project, connection parameters,
    // extended properties): each name becomes a tag there, so a name that cannot be one is refused.
    // Stays with the list when pairs are assigned or moved into it.
    bool TagNames = false;

private:
    TStringList names_;
    TStringList values_;
    // The index of each pair by its name folded to upper case, so that a list of many pairs is
    // read and set in time that grows with its length, not with its square.
    std::unordered_map<std::string, int> index_;
};

} // namespace fw
