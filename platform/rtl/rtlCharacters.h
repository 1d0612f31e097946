// Characters that Windows-1252 lacks, as a core text holds them: their UTF-8 bytes, each behind the
// byte 0x81 (see SystemToCoreText in rtlStrings.h). For the writers of files that declare a
// single-byte encoding.
#pragma once

#include <cstddef>
#include <string>

namespace fw {

// The character at text[i] when the core text holds there the kept UTF-8 bytes of a character that
// Windows-1252 lacks: its code point in cp, i after it. False, i unchanged, for anything else.
bool NextCharBeyondWin1252(const std::string& text, size_t& i, char32_t& cp);
// How the core text holds a character that Windows-1252 lacks: its kept UTF-8 bytes. The empty
// text for a character the encoding has, a surrogate and a number beyond Unicode.
std::string CoreTextOfCharBeyondWin1252(char32_t cp);

} // namespace fw
