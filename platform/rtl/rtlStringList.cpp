#include "platform/rtl/rtlStringList.h"

#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

#include <algorithm>
#include <atomic>

namespace fw {

int TStringList::Compare(const std::string& a, const std::string& b) const {
    return CaseSensitive ? CompareStr(a, b) : AnsiCompareText(a, b);
}

EListError ListIndexError(int index) {
    return EListError("List index out of bounds (" + std::to_string(index) + ")");
}

uint64_t TStringList::NextStamp() {
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void TStringList::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) throw ListIndexError(index);
}

int TStringList::Add(const std::string& s) {
    if (!Sorted) {
        items_.push_back(s);
        Changed();
        return Count() - 1;
    }
    auto it =
        std::upper_bound(items_.begin(), items_.end(), s,
                         [this](const std::string& a, const std::string& b) { return Compare(a, b) < 0; });
    int at = static_cast<int>(it - items_.begin());
    items_.insert(it, s);
    Changed();
    return at;
}

void TStringList::Clear() {
    items_.clear();
    Changed();
}

const std::string& TStringList::Strings(int index) const {
    CheckIndex(index);
    return items_[static_cast<size_t>(index)];
}

void TStringList::SetStrings(int index, const std::string& s) {
    CheckIndex(index);
    items_[static_cast<size_t>(index)] = s;
    Changed();
}

void TStringList::Insert(int index, const std::string& s) {
    if (index < 0 || index > Count()) throw ListIndexError(index);
    items_.insert(items_.begin() + index, s);
    Changed();
}

void TStringList::Delete(int index) {
    CheckIndex(index);
    items_.erase(items_.begin() + index);
    Changed();
}

void TStringList::Exchange(int a, int b) {
    CheckIndex(a);
    CheckIndex(b);
    std::swap(items_[static_cast<size_t>(a)], items_[static_cast<size_t>(b)]);
    Changed();
}

void TStringList::Append(const TStringList& other) {
    for (const auto& s : other.items_)
        Add(s);
}

int TStringList::IndexOf(const std::string& s) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].size() == s.size() && Compare(items_[i], s) == 0) return static_cast<int>(i);
    return -1;
}

std::string TStringList::Names(int index) const {
    const std::string& line = Strings(index);
    size_t eq = line.find('=');
    return eq == std::string::npos ? std::string() : line.substr(0, eq);
}

std::string TStringList::ValueFromIndex(int index) const {
    const std::string& line = Strings(index);
    size_t eq = line.find('=');
    return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

int TStringList::IndexOfName(const std::string& name) const {
    for (size_t i = 0; i < items_.size(); ++i) {
        size_t eq = items_[i].find('=');
        if (eq == std::string::npos || eq != name.size()) continue;
        if (Compare(items_[i].substr(0, eq), name) == 0) return static_cast<int>(i);
    }
    return -1;
}

std::string TStringList::Values(const std::string& name) const {
    int i = IndexOfName(name);
    return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStringList::SetValue(const std::string& name, const std::string& value) {
    int i = IndexOfName(name);
    if (value.empty()) {
        if (i >= 0) Delete(i);
        return;
    }
    if (i >= 0) {
        items_[static_cast<size_t>(i)] = name + "=" + value;
        Changed();
    } else {
        Add(name + "=" + value);
    }
}

std::string TStringList::Text() const {
    std::string out;
    for (const auto& s : items_) {
        out += s;
        out += "\r\n";
    }
    return out;
}

void TStringList::SetText(const std::string& text) {
    Clear();
    size_t i = 0, start = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            Add(text.substr(start, i - start));
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
        ++i;
    }
    if (start < text.size()) Add(text.substr(start));
}

void TStringList::LoadFromFile(const std::string& fileName) {
    std::string data;
    if (!ReadFileBytes(fileName, data)) throw std::runtime_error("Cannot open file \"" + fileName + "\"");
    SetText(data);
}

void TStringList::SaveToFile(const std::string& fileName) const {
    WriteFileAtomic(fileName, Text());
}

void TStringList::Sort() {
    std::stable_sort(items_.begin(), items_.end(),
                     [this](const std::string& a, const std::string& b) { return Compare(a, b) < 0; });
    Changed();
}

} // namespace fw
