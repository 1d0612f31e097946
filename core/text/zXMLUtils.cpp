#include "core/text/zXMLUtils.h"

#include "core/text/zStringUtils.h"
#include "platform/rtl/rtlCharacters.h"
#include "platform/rtl/rtlStrings.h"

#include <algorithm>
#include <cstdint>
#include <exception>

namespace fw {

namespace {

const char* const kLineBreak = "\r\n";

bool BeginsWithCrLf(std::string_view s, size_t first, size_t last) {
    return last - first >= 2 && s[first] == '\r' && s[first + 1] == '\n';
}

bool EndsWithCrLf(std::string_view s, size_t first, size_t last) {
    return last - first >= 2 && s[last - 2] == '\r' && s[last - 1] == '\n';
}

// Removes the line breaks at both ends of an element's text: whole CR LF pairs first, then single
// LF characters. A lone CR, blanks and tabs stay.
std::string_view StripElementLineBreaks(std::string_view raw) {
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

// count characters of the text from the 1-based index, clipped to its ends (as Copy cuts them).
std::string_view Part(std::string_view text, int index, int count) {
    if (index < 1) index = 1;
    if (count <= 0 || static_cast<size_t>(index) > text.size()) return std::string_view();
    return text.substr(static_cast<size_t>(index - 1), static_cast<size_t>(count));
}

// The index of the end tag that closes an element whose value starts at index from, given the first
// end tag of its name at or after from: elements of the same name nested inside the value are
// skipped with their own end tags. 0 when the nested elements leave the element unclosed.
int BalancingEndTag(const std::string& startTag, const std::string& endTag, std::string_view text, int from,
                    int firstEnd) {
    const int startLength = static_cast<int>(startTag.size());
    int open = 1;
    int end = firstEnd;
    for (;;) {
        // The start tags of the name between from and this end tag open nested elements.
        const std::string_view span = Part(text, from, end - from);
        for (int p = PosNoCaseFrom(startTag, span, 1); p != 0; p = PosNoCaseFrom(startTag, span, p + startLength))
            ++open;
        if (--open == 0) return end;
        from = end + static_cast<int>(endTag.size());
        end = PosNoCaseFrom(endTag, text, from);
        if (end == 0) return 0;
    }
}

// The files the element layer writes declare a single-byte encoding, in which a character that
// Windows-1252 lacks (kept in a core text as its marked UTF-8 bytes) has no byte: such a character
// is written as a numeric character reference, "&#937;", which reads the same under any declared
// encoding.
std::string CharacterReferencesBeyondWin1252(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80)
        ++i;
    if (i == text.size()) return text;
    std::string out = text.substr(0, i);
    while (i < text.size()) {
        char32_t cp = 0;
        if (NextCharBeyondWin1252(text, i, cp))
            out += "&#" + std::to_string(static_cast<uint32_t>(cp)) + ";";
        else
            out += text[i++];
    }
    return out;
}

// The reverse: every reference "&#<decimal>;" or "&#x<hex>;" to a character that Windows-1252 lacks
// becomes that character as a core text keeps it; any other reference stays as it is written.
std::string DecodeCharacterReferencesBeyondWin1252(const std::string& text) {
    std::string out;
    size_t done = 0;
    for (size_t at = text.find("&#"); at != std::string::npos; at = text.find("&#", at + 1)) {
        size_t p = at + 2;
        const bool hex = p < text.size() && (text[p] == 'x' || text[p] == 'X');
        if (hex) ++p;
        const size_t digits = p;
        uint32_t cp = 0;
        while (p < text.size() && p - digits < 8) {
            const char c = text[p];
            int value = -1;
            if (c >= '0' && c <= '9') value = c - '0';
            else if (hex && c >= 'a' && c <= 'f') value = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F') value = c - 'A' + 10;
            if (value < 0) break;
            cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(value);
            ++p;
        }
        if (p == digits || p >= text.size() || text[p] != ';') continue;
        const std::string character = CoreTextOfCharBeyondWin1252(static_cast<char32_t>(cp));
        if (character.empty()) continue;
        out.append(text, done, at - done);
        out += character;
        done = p + 1;
        at = p;
    }
    if (done == 0) return text;
    out.append(text, done, std::string::npos);
    return out;
}

} // namespace

bool IsPlainTagName(const std::string& name) {
    if (name.empty()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
        const bool other = (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!letter && (i == 0 || !other)) return false;
    }
    return true;
}

std::string WriteElement(const std::string& name, const std::string& value) {
    const std::string tag = UpperCase(name);
    return kLineBreak + ("<" + tag + ">") + EncodeXMLText(value) + "</" + tag + ">";
}

std::string WrapElement(const std::string& name, const std::string& inner) {
    std::string text;
    text.reserve(inner.size() + 2 * name.size() + 9);
    AppendStartTag(text, name);
    text += inner;
    AppendEndTag(text, name);
    return text;
}

void AppendStartTag(std::string& text, const std::string& name) {
    text += kLineBreak;
    text += '<';
    text += name;
    text += '>';
}

void AppendEndTag(std::string& text, const std::string& name) {
    text += kLineBreak;
    text += "</";
    text += name;
    text += '>';
}

std::string EncodeXMLText(const std::string& text) {
    std::string r = StringReplace(text, "&", "&amp;");
    r = StringReplace(r, ">", "&gt;");
    r = StringReplace(r, "<", "&lt;");
    r = StringReplace(r, "\"", "&quot;");
    r = StringReplace(r, std::string(1, '\0'), " ");
    return CharacterReferencesBeyondWin1252(r);
}

std::string DecodeXMLText(const std::string& text) {
    if (text.size() <= 3) return text;
    const unsigned flags = rfReplaceAll | rfIgnoreCase;
    std::string r = text.find("&#") == std::string::npos ? text : DecodeCharacterReferencesBeyondWin1252(text);
    r = StringReplace(r, "&quot;", "\"", flags);
    r = StringReplace(r, "&lt;", "<", flags);
    r = StringReplace(r, "&gt;", ">", flags);
    return StringReplace(r, "&amp;", "&", flags);
}

std::runtime_error ElementReadError(const std::string& name, const std::string& reason) {
    return std::runtime_error("Error reading element \"" + name + "\" from XML: " + reason);
}

std::string_view ReadElementRawView(const std::string& name, int& position, std::string_view text,
                                    std::string_view def) {
    try {
        const std::string tag = UpperCase(name);
        const std::string startTag = "<" + tag + ">";
        const std::string endTag = "</" + tag + ">";
        const int s = PosNoCaseFrom(startTag, text, position < 1 ? 1 : position);
        if (s == 0) return def;
        int e = PosNoCaseFrom(endTag, text, s);
        if (e == 0) return std::string_view();
        if (const int balanced = BalancingEndTag(startTag, endTag, text, s + static_cast<int>(startTag.size()), e))
            e = balanced;
        position = e + static_cast<int>(endTag.size());
        const int valueStart = s + static_cast<int>(startTag.size());
        return StripElementLineBreaks(Part(text, valueStart, e - valueStart));
    } catch (const std::exception& e) {
        throw ElementReadError(name, e.what());
    }
}

std::string ReadElementRaw(const std::string& name, int& position, std::string_view text,
                           const std::string& def) {
    return std::string(ReadElementRawView(name, position, text, def));
}

std::string ReadElement(const std::string& name, int& position, std::string_view text,
                        const std::string& def) {
    return DecodeXMLText(ReadElementRaw(name, position, text, def));
}

bool ReadElementIfPresent(const std::string& name, int& position, std::string_view text,
                          std::string& value) {
    value = ReadElementRaw(name, position, text, std::string());
    return !value.empty();
}

namespace {

// One tag of a text: its name (without "/") and whether it closes an element; first and last are the
// 0-based offsets of "<" and ">".
struct TagAt {
    std::string_view name;
    bool closing = false;
    bool neutral = false; // "<?...?>", "<!...>" and "<name/>" open nothing
    size_t first = 0;
    size_t last = 0;
};

bool NextTag(std::string_view text, size_t from, TagAt& tag) {
    const size_t open = text.find('<', from);
    if (open == std::string_view::npos) return false;
    const size_t close = text.find('>', open + 1);
    if (close == std::string_view::npos) return false;
    std::string_view inner = text.substr(open + 1, close - open - 1);
    tag = TagAt();
    tag.first = open;
    tag.last = close;
    if (!inner.empty() && inner[0] == '/') {
        tag.closing = true;
        inner.remove_prefix(1);
    } else if (inner.empty() || inner[0] == '?' || inner[0] == '!' || inner.back() == '/') {
        tag.neutral = true;
    }
    tag.name = inner;
    return true;
}

// Whether a tag's name is the name, ignoring case by the Windows-1252 fold (as AnsiSameText).
bool IsTagNamed(std::string_view tagName, const std::string& name) {
    if (tagName.size() != name.size()) return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (AnsiUpperChar(tagName[i]) != AnsiUpperChar(name[i])) return false;
    return true;
}

// Finds the first top-level element of the name: offsets of its value's first character and of the
// "<" of its end tag (npos when the end tag is missing). False when there is none at the top level.
bool FindOwnElement(const std::string& name, std::string_view text, size_t& valueFirst, size_t& valueEnd) {
    int depth = 0;
    size_t from = 0;
    TagAt tag;
    while (NextTag(text, from, tag)) {
        from = tag.last + 1;
        if (tag.neutral) continue;
        if (tag.closing) {
            if (depth > 0) --depth;
            continue;
        }
        if (depth == 0 && IsTagNamed(tag.name, name)) {
            valueFirst = tag.last + 1;
            // The matching end tag: the first end tag of the name that closes this element's level.
            int inner = 0;
            size_t scan = valueFirst;
            TagAt t;
            while (NextTag(text, scan, t)) {
                scan = t.last + 1;
                if (t.neutral) continue;
                if (!t.closing) {
                    ++inner;
                } else if (inner == 0) {
                    if (IsTagNamed(t.name, name)) {
                        valueEnd = t.first;
                        return true;
                    }
                } else {
                    --inner;
                }
            }
            // Unbalanced inner text: fall back to the first end tag of the name.
            const int e = PosNoCaseFrom("</" + UpperCase(name) + ">", text, static_cast<int>(valueFirst) + 1);
            valueEnd = e == 0 ? std::string_view::npos : static_cast<size_t>(e - 1);
            return true;
        }
        ++depth;
    }
    return false;
}

} // namespace

std::string_view ReadOwnElementRawView(const std::string& name, std::string_view text, std::string_view def) {
    try {
        size_t first = 0, end = 0;
        if (!FindOwnElement(name, text, first, end)) return def;
        if (end == std::string_view::npos) return std::string_view();
        return StripElementLineBreaks(text.substr(first, end - first));
    } catch (const std::exception& e) {
        throw ElementReadError(name, e.what());
    }
}

std::string ReadOwnElementRaw(const std::string& name, std::string_view text, const std::string& def) {
    return std::string(ReadOwnElementRawView(name, text, def));
}

std::string ReadOwnElement(const std::string& name, std::string_view text, const std::string& def) {
    return DecodeXMLText(ReadOwnElementRaw(name, text, def));
}

bool HasOwnElement(const std::string& name, std::string_view text) {
    size_t first = 0, end = 0;
    return FindOwnElement(name, text, first, end);
}

int ElementNestingDepth(const std::string& text, int limit) {
    int depth = 0, deepest = 0;
    for (size_t open = text.find('<'); open != std::string::npos; open = text.find('<', open + 1)) {
        const size_t close = text.find('>', open + 1);
        if (close == std::string::npos) break;
        // A "<" inside the tag starts the tag anew, as the readers take it.
        const size_t inner = text.rfind('<', close);
        const size_t length = close - inner - 1;
        const char first = length > 0 ? text[inner + 1] : '\0';
        if (first == '/') {
            if (depth > 0) --depth;
        } else if (length > 0 && first != '?' && first != '!' && text[close - 1] != '/') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) return deepest;
        }
        open = close;
    }
    return deepest;
}

std::string NextTagName(const std::string& text, int& position) {
    std::string gathered;
    bool inTag = false;
    const int first = position <= 2 ? 1 : position - 1;
    const int length = static_cast<int>(text.size());
    for (int i = first; i <= length; ++i) {
        const char c = text[static_cast<size_t>(i - 1)];
        if (c == '<') {
            gathered.clear();
            inTag = true;
        } else if (c == '>' && inTag) {
            position = i;
            return gathered;
        } else if (inTag) {
            gathered += c;
        }
    }
    return std::string();
}

} // namespace fw
