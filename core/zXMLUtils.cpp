/*
 * Writes and reads XML elements by plain text search, without building a tree. Writing encodes the
 * value and puts a line break before the element; reading finds the tags in any case, strips outer
 * line breaks and decodes. The caller's 1-based position moves past each element read, so repeated
 * calls walk through successive elements. An element ends at the first matching end tag, so one
 * nested in another of the same name cuts the outer one short.
 */
#include "core/zXMLUtils.h"

#include "core/zStringUtils.h"
#include "platform/rtl/rtlStrings.h"

#include <exception>

namespace fw {

namespace {

const char* const kLineBreak = "\r\n";

bool BeginsWithCrLf(const std::string& s, size_t first, size_t last) {
    return last - first >= 2 && s[first] == '\r' && s[first + 1] == '\n';
}

bool EndsWithCrLf(const std::string& s, size_t first, size_t last) {
    return last - first >= 2 && s[last - 2] == '\r' && s[last - 1] == '\n';
}

// Removes the line breaks at both ends of an element's text: whole CR LF pairs first, then single
// LF characters. A lone CR, blanks and tabs stay.
std::string StripElementLineBreaks(const std::string& raw) {
    // The kept part is the half-open range from first to last. Text made of line breaks alone
    // shrinks to an empty range and gives an empty string.
    size_t first = 0, last = raw.size();
    while (BeginsWithCrLf(raw, first, last))
        first += 2;
    while (EndsWithCrLf(raw, first, last))
        last -= 2;
    if (first < last) {
        while (first < last && raw[first] == '\n')
            ++first;
        while (first < last && raw[last - 1] == '\n')
            --last;
    }
    return raw.substr(first, last - first);
}

} // namespace

std::string WriteElement(const std::string& name, const std::string& value) {
    const std::string tag = UpperCase(name);
    // The parentheses build a std::string first; two char pointers cannot be added.
    return kLineBreak + ("<" + tag + ">") + EncodeXMLText(value) + "</" + tag + ">";
}

// Unlike WriteElement, keeps the case of name and does not encode inner, which is expected to be
// finished XML.
std::string WrapElement(const std::string& name, const std::string& inner) {
    return kLineBreak + ("<" + name + ">") + inner + kLineBreak + "</" + name + ">";
}

std::string EncodeXMLText(const std::string& text) {
    // The ampersand must go first; later it would also change the ampersands of the entities added
    // below.
    std::string r = StringReplace(text, "&", "&amp;");
    r = StringReplace(r, ">", "&gt;");
    r = StringReplace(r, "<", "&lt;");
    r = StringReplace(r, "\"", "&quot;");
    // The NUL string is built by length, because a "\0" literal would convert to an empty string.
    return StringReplace(r, std::string(1, '\0'), " ");
}

std::string DecodeXMLText(const std::string& text) {
    // The shortest entities handled have four characters, so shorter text cannot hold one.
    if (text.size() <= 3) return text;
    const unsigned flags = rfReplaceAll | rfIgnoreCase;
    std::string r = StringReplace(text, "&quot;", "\"", flags);
    r = StringReplace(r, "&lt;", "<", flags);
    r = StringReplace(r, "&gt;", ">", flags);
    // Decoded last, so that "&amp;lt;" becomes "&lt;" and not "<".
    return StringReplace(r, "&amp;", "&", flags);
}

std::runtime_error ElementReadError(const std::string& name, const std::string& reason) {
    return std::runtime_error("Error reading element \"" + name + "\" from XML: " + reason);
}

// Without a start tag the result is def, without an end tag it is empty; in both cases position
// stays put.
std::string ReadElementRaw(const std::string& name, int& position, const std::string& text,
                           const std::string& def) {
    try {
        const std::string tag = UpperCase(name);
        const std::string startTag = "<" + tag + ">";
        const std::string endTag = "</" + tag + ">";
        const int s = PosNoCaseFrom(startTag, text, position < 1 ? 1 : position);
        if (s == 0) return def;
        const int e = PosNoCaseFrom(endTag, text, s);
        if (e == 0) return std::string();
        // For a tag A around the text x at the start, s is 1 and e is 5: position becomes 9 and
        // the value is one character from 4.
        position = e + static_cast<int>(endTag.size());
        const int valueStart = s + static_cast<int>(startTag.size());
        const std::string raw = Copy(text, valueStart, e - valueStart);
        return raw.empty() ? raw : StripElementLineBreaks(raw);
    } catch (const std::exception& e) {
        throw ElementReadError(name, e.what());
    }
}

std::string ReadElement(const std::string& name, int& position, const std::string& text,
                        const std::string& def) {
    // A returned def is decoded too, so entities in it are replaced.
    return DecodeXMLText(ReadElementRaw(name, position, text, def));
}

// An empty element counts as absent, and value is left undecoded.
bool ReadElementIfPresent(const std::string& name, int& position, const std::string& text,
                          std::string& value) {
    value = ReadElementRaw(name, position, text, std::string());
    return !value.empty();
}

std::string NextTagName(const std::string& text, int& position) {
    std::string gathered;
    bool inTag = false;
    // Steps back one character, so a position just after "<" still finds that tag.
    const int first = position <= 2 ? 1 : position - 1;
    const int length = static_cast<int>(text.size());
    for (int i = first; i <= length; ++i) {
        const char c = text[static_cast<size_t>(i - 1)];
        if (c == '<') {
            // Another "<" restarts the name. End tags are returned as well, with their slash.
            gathered.clear();
            inTag = true;
        } else if (c == '>' && inTag) {
            // Position lands on the ">", which the next call skips because it is outside a tag; it
            // is unchanged when no tag is found.
            position = i;
            return gathered;
        } else if (inTag) {
            gathered += c;
        }
    }
    return std::string();
}

} // namespace fw
