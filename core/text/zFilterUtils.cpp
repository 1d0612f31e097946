#include "core/text/zFilterUtils.h"

#include "core/text/zStringUtils.h"
#include "platform/rtl/rtlMasks.h"
#include "platform/rtl/rtlStrings.h"

namespace fw {

int MatchesMasks(const std::string& text, const std::string& masks) {
    if (Trim(masks).empty()) return 0;
    TStringList parts;
    SplitString(masks, parts, ";");
    for (const auto& mask : parts)
        if (!Trim(mask).empty() && MatchesMask(text, mask)) return 1;
    return -1;
}

void FilterByMasks(TStringList& list, const std::string& masks, bool exclude) {
    if (Trim(masks).empty()) return;
    for (int i = list.Count() - 1; i >= 0; --i) {
        int match = MatchesMasks(list[i], masks);
        if (exclude ? match == 1 : match == -1) list.Delete(i);
    }
}

void ApplyFilterText(TStringList& list, const std::string& filter) {
    TStringList parts;
    SplitString(filter, parts, ";");
    for (const auto& raw : parts) {
        std::string part = Trim(raw);
        if (part.empty()) continue;
        if (part[0] == '-')
            FilterByMasks(list, part.substr(1), true);
        else
            FilterByMasks(list, part, false);
    }
}

} // namespace fw
