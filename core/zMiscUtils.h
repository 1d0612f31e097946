// Small helpers over lists, quoting and the program folder.
//
// The variant tests of the desktop platform (null and blank variants) are not here: they come with
// the variant type of the data-access layer.
#pragma once

#include "platform/rtl/rtlStringList.h"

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

// Window ghosting exists only on the desktop platform the program came from; nothing to do here.
inline void DisableWindowsGhosting() {}

} // namespace fw
