/*
 * Converts date-times to and from a fixed-width text, finding the parts by position, so the
 * separators themselves are not checked.
 */
#include "core/text/zDateUtils.h"

#include "platform/rtl/rtlStrings.h"

namespace fw {

namespace {

int Part(const std::string& text, int index, int count, int unreadable) {
    std::string part = Copy(text, index, count);
    // Reduces "08" to "8" before the conversion; an empty or non-numeric part gives the caller's
    // fallback, which differs between date and time parts.
    if (part.size() == 2 && part[0] == '0') part.erase(0, 1);
    return StrToIntDef(part, unreadable);
}

} // namespace

std::string DateTimeToText(TDateTime value) {
    DateTimeParts p = DecodeDateTime(value);
    return Format("%.4d-%.2d-%.2d %.2d:%.2d:%.2d", {p.year, p.month, p.day, p.hour, p.minute, p.second});
}

TDateTime TextToDateTime(const std::string& text) {
    const std::string s = Trim(text).empty() ? std::string("2000-01-01 00:00:01") : text;
    return EncodeDateTime(Part(s, 1, 4, 0), Part(s, 6, 2, 1), Part(s, 9, 2, 1), Part(s, 12, 2, 0),
                          Part(s, 15, 2, 0), Part(s, 18, 2, 0), 0);
}

} // namespace fw
