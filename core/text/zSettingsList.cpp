/*
 * Keeps name/value pairs in two parallel string lists, with a hash index from the upper-cased name
 * to the position in both. Lookups by name go through the index. Pairs read from lines, from XML
 * or by Merge go through SetValue, which keeps the three containers in step and reports changes.
 * Assigning or moving a whole settings list bypasses SetValue and takes over all three containers
 * at once, without an event.
 */
#include "core/text/zSettingsList.h"

#include <stdexcept>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/text/zStringUtils.h"
#include "core/text/zXMLUtils.h"
#include "platform/rtl/rtlStrings.h"

namespace fw {

TVORSettingsList::TVORSettingsList() {
    names_.CaseSensitive = false;
    values_.CaseSensitive = false;
}

TVORSettingsList& TVORSettingsList::operator=(TVORSettingsList&& other) {
    names_ = std::move(other.names_);
    values_ = std::move(other.values_);
    // The index holds positions, so it stays right only when it moves together with the two lists
    // it describes.
    index_ = std::move(other.index_);
    return *this;
}

void TVORSettingsList::Clear() {
    names_.Clear();
    values_.Clear();
    index_.clear();
}

std::string TVORSettingsList::GetName(int index) const {
    if (index >= names_.Count()) return std::string();
    return names_.Strings(index);
}

int TVORSettingsList::IndexOf(const std::string& name) const {
    // The name must be folded just as SetValue folds it when filling the index, or stored names
    // would not be found.
    const auto found = index_.find(AnsiUpperCase(name));
    return found == index_.end() ? -1 : found->second;
}

std::string TVORSettingsList::GetValue(const std::string& name) const {
    const int i = IndexOf(name);
    return i < 0 ? std::string() : values_.Strings(i);
}

void TVORSettingsList::SetValue(const std::string& name, const std::string& value) {
    const int i = IndexOf(name);
    if (i < 0) {
        // Checked before any container changes, so a refused name leaves the list as it was. A
        // name already present gets its new value without this check.
        if (TagNames && !IsPlainTagName(name))
            throw std::runtime_error("\"" + name + "\" is not a valid name for a setting or parameter.");
        names_.Add(name);
        values_.Add(value);
        index_.emplace(AnsiUpperCase(name), names_.Count() - 1);
        if (OnChange) OnChange(this);
        return;
    }
    // Copied first, because the next line overwrites it and setting the same value again must fire
    // nothing.
    const std::string old = values_.Strings(i);
    values_.SetStrings(i, value);
    if (OnChange && old != value) OnChange(this);
}

void TVORSettingsList::Assign(const TVORSettingsList& source) {
    // Assigning a list to itself keeps its pairs.
    if (&source == this) return;
    Clear();
    names_ = source.names_;
    values_ = source.values_;
    index_ = source.index_;
}

void TVORSettingsList::Assign(const TStringList& source) {
    Clear();
    AddStrings(source);
}

void TVORSettingsList::AddStrings(const TStringList& lines) {
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string name = lines.Names(i);
        SetValue(name, name.empty() ? std::string() : lines.Values(name));
    }
}

void TVORSettingsList::Merge(const TVORSettingsList& other) {
    for (int i = 0; i < other.Count(); ++i)
        SetValue(other.names_.Strings(i), other.values_.Strings(i));
}

std::string TVORSettingsList::AsText() const {
    std::string text;
    for (int i = 0; i < Count(); ++i)
        text += names_.Strings(i) + "=" + values_.Strings(i) + ";";
    // Each pair adds a closing ";", so the last one is dropped: a=1 and b=2 give "a=1;b=2", and an
    // empty list gives the empty text.
    if (!text.empty()) text.pop_back();
    return text;
}

void TVORSettingsList::AddFromText(const std::string& text) {
    TStringList items;
    SplitString(text, items, ";");
    AddStrings(items);
}

std::string TVORSettingsList::SaveToXML(const std::string& elementName) const {
    std::string inner;
    for (int i = 0; i < Count(); ++i) {
        const std::string& name = names_.Strings(i);
        if (IsPlainTagName(name)) inner += WriteElement(name, GetValue(name));
    }
    return WrapElement(elementName, inner);
}

void TVORSettingsList::LoadFromXML(const std::string& text) {
    // Each name (ignoring case) is read once, from its first start tag: a later tag of that name
    // reads the same first element again, so reading every tag from the text's start made a long
    // or deep text cost the square of its size.
    std::vector<std::pair<std::string, int>> tags; // the name and the 1-based index of its first "<"
    std::unordered_set<std::string> seen;
    int position = 0;
    for (;;) {
        const std::string tag = NextTagName(text, position);
        if (tag.empty()) break;
        if (IsPlainTagName(tag) && seen.insert(AnsiUpperCase(tag)).second)
            tags.emplace_back(tag, position - static_cast<int>(tag.size()) - 1);
    }
    for (const auto& [tag, first] : tags) {
        int from = first;
        SetValue(tag, ReadElement(tag, from, text, std::string()));
    }
}

void TVORSettingsList::GetNames(TStringList& list) const {
    for (const std::string& name : names_)
        list.Add(name);
}

} // namespace fw
