#include "core/text/zIntegersList.h"

#include "core/text/zStringUtils.h"
#include "platform/rtl/rtlStringList.h"
#include "platform/rtl/rtlStrings.h"

#include <algorithm>
#include <stdexcept>

namespace fw {

int CompareIntegers(int32_t a, int32_t b) {
    if (a == b) return 0;
    return a < b ? -1 : 1;
}

void TIntegersList::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) throw ListIndexError(index);
}

int32_t TIntegersList::GetItem(int index) const {
    CheckIndex(index);
    return items_[static_cast<size_t>(index)];
}

void TIntegersList::SetItem(int index, int32_t value) {
    CheckIndex(index);
    items_[static_cast<size_t>(index)] = value;
}

int TIntegersList::Add(int32_t value) {
    items_.push_back(value);
    return Count() - 1;
}

int TIntegersList::IndexOf(int32_t value) const {
    auto it = std::find(items_.begin(), items_.end(), value);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TIntegersList::Clear() {
    items_.clear();
}

void TIntegersList::Sort() {
    std::sort(items_.begin(), items_.end(), [](int32_t a, int32_t b) { return CompareIntegers(a, b) < 0; });
}

void TIntegersList::AddFromText(const std::string& text) {
    TStringList parts;
    SplitToStrings(parts, text, ",");
    for (const std::string& part : parts) {
        int value = 0;
        if (TryStrToInt(part, value)) Add(value);
    }
}

} // namespace fw
