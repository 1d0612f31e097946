// File-mask matching of the runtime library.
#pragma once

#include <string>

namespace fw {

// True when the whole text matches the mask: "*" any run of characters, "?" any one character,
// "[set]" one character of the set (ranges "a-z" allowed), "[!set]" one character outside it;
// letters compare ignoring case by the Windows-1252 fold. An unclosed "[" stands for itself.
bool MatchesMask(const std::string& text, const std::string& mask);

} // namespace fw
