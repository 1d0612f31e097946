// Small helpers over lists, quoting, the program folder and variants.
#pragma once

#include "platform/rtl/rtlStringList.h"
#include "platform/rtl/rtlVariant.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fw {

// Appends every item of source to dest; unless allowDuplicates is set, an item already in dest
// (compared as dest compares, ignoring case by default) is skipped.
void AddListItems(TStringList& dest, const TStringList& source, bool allowDuplicates);

// Frees the objects of a list of owning pointers from the last to the first and empties the list.
template <class T>
void FreeListObjects(std::vector<T*>& list) {
    while (!list.empty()) {
        T* item = list.back();
        list.pop_back();
        delete item;
    }
    list.shrink_to_fit();
}

// A text that begins with a double (or single) quote: the text up to the matching closing quote,
// doubled quotes made single, anything after the closing quote dropped; a missing closing quote
// takes the rest. Any other text, or one whose result is empty, is returned unchanged.
std::string Dequote(const std::string& text);

// The program folder with a trailing "/".
std::string GetAppFolder();

inline int32_t IntMax(int32_t a, int32_t b) {
    return a > b ? a : b;
}
inline int32_t IntMin(int32_t a, int32_t b) {
    return a < b ? a : b;
}

// True when the variant holds NULL.
inline bool IsNullVariant(const TVariant& v) {
    return v.IsNull();
}
// True when the variant holds NULL or is unassigned (never set, or cleared).
inline bool IsBlankVariant(const TVariant& v) {
    return v.IsNull() || v.IsEmpty();
}

// Window ghosting exists only on the desktop platform the program came from; nothing to do here.
inline void DisableWindowsGhosting() {}

} // namespace fw
