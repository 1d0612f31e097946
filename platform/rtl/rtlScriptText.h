// The text of a script file as the tools read it: a file in well-formed UTF-8 is read as UTF-8 (a
// byte-order mark before it left out), any other as Windows-1252, the single-byte encoding of the
// core's texts.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

namespace fw {

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Checks bytes for well-formed UTF-8 a piece at a time: no overlong forms, no surrogates, nothing
// beyond U+10FFFF, no character cut short at the end.
class TUtf8Check {
public:
    // Takes the next piece; false once the bytes so far cannot be well-formed UTF-8.
    bool Add(const char* bytes, size_t size);
    // Whether everything taken is well-formed UTF-8, the last character whole.
    bool WellFormed() const { return good_ && need_ == 0; }

private:
    bool good_ = true;
    int need_ = 0;                           // continuation bytes still to come
    unsigned char low_ = 0x80, high_ = 0xBF; // the range of the next one
};

// Whether the stream holds well-formed UTF-8 from where it stands to its end (it is read to its
// end; the caller sets it back).
bool IsUtf8Stream(std::istream& in);

// The core text of a script file's bytes (see the file comment). Characters that Windows-1252
// lacks keep their bytes as SystemToCoreText keeps them.
std::string ScriptFileText(const std::string& bytes);

} // namespace fw
