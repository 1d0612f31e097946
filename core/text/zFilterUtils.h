// Filters over ";"-separated file masks ("*", "?", "[...]" sets, letters compared ignoring case).
#pragma once

#include "platform/rtl/rtlStringList.h"

#include <string>

namespace fw {

// 1 when the text matches one of the non-blank masks of the list (each mask used as written,
// blanks around it included), -1 when it matches none, 0 when the mask list is blank.
int MatchesMasks(const std::string& text, const std::string& masks);

// Deletes the items that match the masks (exclude) or that match none of them (include); a blank
// mask list changes nothing.
void FilterByMasks(TStringList& list, const std::string& masks, bool exclude);

// Applies every non-blank, trimmed ";"-part of the filter in turn: a part with a leading "-" (which
// is removed) excludes what matches it, any other part keeps only what matches it. "cust*;-*old*"
// keeps the items that begin with "cust" and do not contain "old".
void ApplyFilterText(TStringList& list, const std::string& filter);

} // namespace fw
