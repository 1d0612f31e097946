/*
 * Splits delimited text, searches it without regard to case and completes folder paths.
 * SplitToStrings works by calling CutFirstField on a copy until that is used up.
 */
#include "core/zStringUtils.h"

#include "platform/rtl/rtlStrings.h"

namespace fw {

// Empty fields are kept, so "a;b;" split at ";" gives "a", "b" and "". Empty text gives no items.
void SplitString(const std::string& text, TStringList& list, const std::string& separator) {
    list.Clear();
    if (text.empty()) return;
    if (separator.empty()) {
        list.Add(text);
        return;
    }
    size_t start = 0;
    for (;;) {
        size_t hit = text.find(separator, start);
        if (hit == std::string::npos) {
            list.Add(text.substr(start));
            return;
        }
        list.Add(text.substr(start, hit - start));
        start = hit + separator.size();
    }
}

std::string CutFirstField(std::string& text, const std::string& separator) {
    size_t hit = separator.empty() ? std::string::npos : text.find(separator);
    if (hit == std::string::npos) {
        std::string all;
        // Leaves text empty, which ends the loop in SplitToStrings.
        all.swap(text);
        return all;
    }
    std::string field = text.substr(0, hit);
    text.erase(0, hit + separator.size());
    return field;
}

void SplitToStrings(TStringList& strings, const std::string& text, const std::string& separator) {
    strings.Clear();
    std::string rest = text;
    while (!rest.empty()) strings.Add(CutFirstField(rest, separator));
    // The loop stops once the rest is empty, so the empty field after a final separator is added
    // here.
    if (!text.empty() && (separator.empty() || EndsStr(separator, text))) strings.Add(std::string());
}

int PosNoCaseFrom(const std::string& pattern, const std::string& text, int start) {
    return AnsiPosNoCase(pattern, text, start < 1 ? 1 : start);
}

std::string AddTrailingBackslash(const std::string& text) {
    // Empty text stays empty rather than becoming a root path.
    if (text.empty() || text.back() == '\\') return text;
    return text + "\\";
}

} // namespace fw
