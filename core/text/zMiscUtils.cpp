#include "core/text/zMiscUtils.h"

#include "platform/rtl/rtlFiles.h"

namespace fw {

void AddListItems(TStringList& dest, const TStringList& source, bool allowDuplicates) {
    for (const auto& item : source)
        if (allowDuplicates || dest.IndexOf(item) < 0) dest.Add(item);
}

std::string Dequote(const std::string& text) {
    if (text.empty() || (text[0] != '"' && text[0] != '\'')) return text;
    const char quote = text[0];
    std::string result;
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] != quote) {
            result += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == quote) {
            result += quote;
            ++i;
        } else {
            break;
        }
    }
    return result.empty() ? text : result;
}

std::string GetAppFolder() {
    return GetExeFolder();
}

} // namespace fw
