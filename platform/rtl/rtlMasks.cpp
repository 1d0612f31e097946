#include "platform/rtl/rtlMasks.h"

#include "platform/rtl/rtlStrings.h"

#include <vector>

namespace fw {

namespace {

struct MaskItem {
    enum Kind { Literal, AnyOne, AnyRun, Set } kind = Literal;
    char ch = 0;
    bool negate = false;
    std::vector<bool> set; // 256 entries for Set items
};

std::vector<MaskItem> Compile(const std::string& mask) {
    std::vector<MaskItem> items;
    size_t i = 0;
    while (i < mask.size()) {
        MaskItem it;
        char c = mask[i];
        if (c == '*') {
            it.kind = MaskItem::AnyRun;
            ++i;
        } else if (c == '?') {
            it.kind = MaskItem::AnyOne;
            ++i;
        } else if (c == '[' && mask.find(']', i + 1) != std::string::npos) {
            size_t close = mask.find(']', i + 1);
            size_t k = i + 1;
            it.kind = MaskItem::Set;
            it.set.assign(256, false);
            if (k < close && mask[k] == '!') {
                it.negate = true;
                ++k;
            }
            while (k < close) {
                unsigned char lo = static_cast<unsigned char>(AnsiUpperChar(mask[k]));
                if (k + 2 < close && mask[k + 1] == '-') {
                    unsigned char hi = static_cast<unsigned char>(AnsiUpperChar(mask[k + 2]));
                    for (unsigned v = lo; v <= hi; ++v)
                        it.set[v] = true;
                    k += 3;
                } else {
                    it.set[lo] = true;
                    ++k;
                }
            }
            i = close + 1;
        } else {
            it.kind = MaskItem::Literal;
            it.ch = AnsiUpperChar(c);
            ++i;
        }
        items.push_back(std::move(it));
    }
    return items;
}

bool MatchOne(const MaskItem& it, char c) {
    switch (it.kind) {
    case MaskItem::AnyOne:
        return true;
    case MaskItem::Literal:
        return it.ch == AnsiUpperChar(c);
    case MaskItem::Set:
        return it.set[static_cast<unsigned char>(AnsiUpperChar(c))] != it.negate;
    default:
        return false;
    }
}

} // namespace

bool MatchesMask(const std::string& text, const std::string& mask) {
    std::vector<MaskItem> items = Compile(mask);
    // Greedy matching with backtracking to the last "*".
    size_t t = 0, m = 0;
    size_t starItem = std::string::npos, starText = 0;
    while (t < text.size()) {
        if (m < items.size() && items[m].kind == MaskItem::AnyRun) {
            starItem = m++;
            starText = t;
        } else if (m < items.size() && MatchOne(items[m], text[t])) {
            ++m;
            ++t;
        } else if (starItem != std::string::npos) {
            m = starItem + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    while (m < items.size() && items[m].kind == MaskItem::AnyRun)
        ++m;
    return m == items.size();
}

} // namespace fw
