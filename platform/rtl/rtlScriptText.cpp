#include "platform/rtl/rtlScriptText.h"

#include "platform/rtl/rtlStrings.h"

namespace fw {

bool TUtf8Check::Add(const char* bytes, size_t size) {
    for (size_t k = 0; good_ && k < size; ++k) {
        const unsigned char b = static_cast<unsigned char>(bytes[k]);
        if (need_ > 0) {
            if (b < low_ || b > high_) {
                good_ = false;
                break;
            }
            low_ = 0x80;
            high_ = 0xBF;
            --need_;
            continue;
        }
        if (b < 0x80) continue;
        if (b >= 0xC2 && b <= 0xDF) need_ = 1;
        else if (b == 0xE0) need_ = 2, low_ = 0xA0;
        else if (b == 0xED) need_ = 2, high_ = 0x9F;
        else if (b >= 0xE1 && b <= 0xEF) need_ = 2;
        else if (b == 0xF0) need_ = 3, low_ = 0x90;
        else if (b >= 0xF1 && b <= 0xF3) need_ = 3;
        else if (b == 0xF4) need_ = 3, high_ = 0x8F;
        else good_ = false;
    }
    return good_;
}

bool IsUtf8Stream(std::istream& in) {
    std::string piece(size_t(1) << 16, '\0');
    TUtf8Check check;
    while (in) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        if (!check.Add(piece.data(), static_cast<size_t>(in.gcount()))) return false;
    }
    return check.WellFormed();
}

std::string ScriptFileText(const std::string& bytes) {
    TUtf8Check check;
    if (!check.Add(bytes.data(), bytes.size()) || !check.WellFormed()) return bytes;
    const std::string_view text(bytes);
    return SystemToCoreText(std::string(text.substr(text.substr(0, 3) == kUtf8ByteOrderMark ? 3 : 0)));
}

} // namespace fw
