#include "core/text/zXMLUtils.h"

#include "core/text/zFileUtils.h"
#include "core/text/zStringUtils.h"
#include "platform/rtl/rtlCharacters.h"
#include "platform/rtl/rtlScriptText.h"
#include "platform/rtl/rtlStrings.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <vector>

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

namespace {

// The 1-based line of the offset; CR LF, LF and CR each end a line.
int LineAt(std::string_view text, size_t offset) {
    int line = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
    return line;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The characters of a tag name: letters, "_", ":" and every character above 127 begin one; digits,
// "-" and "." may follow.
bool IsNameStart(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u == ':' || u >= 0x80;
}

bool IsNameChar(char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool SameTagName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    return true;
}

// The Windows-1252 character of a code point that a character reference names; false for one that
// Windows-1252 lacks, for NUL and for the C1 controls (whose bytes mean other characters there).
bool Win1252CharacterOf(uint32_t cp, char& c) {
    if (cp == 0 || (cp >= 0x80 && cp <= 0x9F) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    const std::string byte = Win1252TextOfCodePoint(static_cast<char32_t>(cp));
    if (byte.size() != 1 || (byte[0] == '?' && cp != '?')) return false;
    c = byte[0];
    return true;
}

// Whether a byte may stand after the root element: blanks, and the Ctrl-Z and NUL bytes that old
// editors and copies append to a file.
bool IsTrailer(char c) {
    return IsBlank(c) || c == '\x1A' || c == '\0';
}

// Scans a text as a document; the first fault found ends the scan. With a readable text to make,
// the scan also rewrites what reads otherwise than the system's own files (see DocumentFault).
class TDocumentScan {
public:
    TDocumentScan(std::string_view text, const std::vector<std::string>& textElements, std::string* readable)
        : text_(text), textElements_(textElements), out_(readable) {}

    std::string Fault() {
        std::string fault = Scan();
        if (out_) {
            if (!fault.empty()) out_->clear();
            else if (rewritten_) out_->append(text_.data() + copied_, text_.size() - copied_);
        }
        return fault;
    }

private:
    std::string Scan() {
        size_t at = 0;
        // A byte-order mark before the document is no text of it.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") at = 3;
        size_t end = text_.size();
        while (end > at && IsTrailer(text_[end - 1]))
            --end;
        text_ = text_.substr(0, end);
        while (at < text_.size()) {
            const size_t open = text_.find('<', at);
            const size_t textEnd = open == std::string_view::npos ? text_.size() : open;
            if (open_.empty()) {
                for (size_t i = at; i < textEnd; ++i)
                    if (!IsBlank(text_[i])) return "text stands outside the root element on line " + Line(i);
            } else {
                RewriteText(at, textEnd);
            }
            if (open == std::string_view::npos) break;
            std::string fault;
            at = Markup(open, fault);
            if (!fault.empty()) return fault;
        }
        if (!open_.empty()) {
            const TOpen& last = open_.back();
            return "the element \"" + std::string(last.Name) + "\" begun on line " + Line(last.At) +
                   " is never closed";
        }
        if (!rootSeen_) return "it holds no element";
        return std::string();
    }

    // The readable text takes the replacement in place of the text from first to last.
    void Replace(size_t first, size_t last, std::string_view replacement) {
        if (!out_) return;
        if (!rewritten_) {
            out_->clear();
            out_->reserve(text_.size() + text_.size() / 16);
            rewritten_ = true;
        }
        out_->append(text_.data() + copied_, first - copied_);
        out_->append(replacement);
        copied_ = last;
    }

    // The text of an element from first to last: character references and "&apos;" (and in an
    // element of plain text also CDATA sections and every "<") in the form the readers read.
    void RewriteText(size_t first, size_t last, bool plainText = false) {
        if (!out_) return;
        for (size_t at = first; at < last; ++at) {
            const char c = text_[at];
            if (c == '&') {
                at = Reference(at, last) - 1;
            } else if (c == '<' && plainText) {
                const size_t close = text_.substr(0, last).find("]]>", at);
                if (text_.substr(at, 9) == "<![CDATA[" && close != std::string_view::npos) {
                    CData(at, close);
                    at = close + 2;
                } else {
                    Replace(at, at + 1, "&lt;");
                }
            }
        }
    }

    // The reference that begins with the "&" at offset at, rewritten when it is one to rewrite; the
    // offset behind what was looked at.
    size_t Reference(size_t at, size_t last) {
        const std::string_view rest = text_.substr(at, last - at);
        if (rest.substr(0, 6) == "&apos;") {
            Replace(at, at + 6, "'");
            return at + 6;
        }
        if (rest.substr(0, 2) != "&#") return at + 1;
        size_t p = 2;
        const bool hex = p < rest.size() && (rest[p] == 'x' || rest[p] == 'X');
        if (hex) ++p;
        const size_t digits = p;
        uint32_t cp = 0;
        while (p < rest.size() && p - digits < 8) {
            const char d = rest[p];
            int value = -1;
            if (d >= '0' && d <= '9') value = d - '0';
            else if (hex && d >= 'a' && d <= 'f') value = d - 'a' + 10;
            else if (hex && d >= 'A' && d <= 'F') value = d - 'A' + 10;
            if (value < 0) break;
            cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(value);
            ++p;
        }
        char character = 0;
        if (p == digits || p >= rest.size() || rest[p] != ';' || !Win1252CharacterOf(cp, character)) return at + 1;
        Replace(at, at + p + 1, EncodeXMLText(std::string(1, character)));
        return at + p + 1;
    }

    // The CDATA section whose "<" stands at open and whose "]]>" at close: its content, escaped.
    void CData(size_t open, size_t close) {
        Replace(open, close + 3, EncodeXMLText(std::string(text_.substr(open + 9, close - open - 9))));
    }

    struct TOpen {
        std::string_view Name;
        size_t At;
    };

    std::string Line(size_t offset) const { return std::to_string(LineAt(text_, offset)); }

    // The markup that begins at the "<" at offset open; the offset behind it, or a fault.
    size_t Markup(size_t open, std::string& fault) {
        const std::string_view rest = text_.substr(open);
        auto closedBy = [&](size_t from, std::string_view end, const char* what) -> size_t {
            const size_t close = text_.find(end, open + from);
            if (close == std::string_view::npos) {
                fault = std::string("the ") + what + " begun on line " + Line(open) + " is never closed";
                return text_.size();
            }
            return close + end.size();
        };
        if (rest.substr(0, 4) == "<!--") return closedBy(4, "-->", "comment");
        if (rest.substr(0, 9) == "<![CDATA[") {
            if (open_.empty()) {
                fault = "text stands outside the root element on line " + Line(open);
                return text_.size();
            }
            const size_t behind = closedBy(9, "]]>", "CDATA section");
            if (fault.empty()) CData(open, behind - 3);
            return behind;
        }
        if (rest.substr(0, 2) == "<?") return closedBy(2, "?>", "processing instruction");
        if (rest.substr(0, 9) == "<!DOCTYPE" && !rootSeen_) return Declaration(open, fault);
        if (rest.substr(0, 2) == "</") return EndTag(open, fault);
        if (rest.size() > 1 && IsNameStart(rest[1])) return StartTag(open, fault);
        // A "<" typed into an element's text ("WHERE 1 < 2") where it can begin nothing is text.
        if (!open_.empty() && (rest.size() < 2 || (rest[1] != '/' && rest[1] != '!' && rest[1] != '?'))) {
            Replace(open, open + 1, "&lt;");
            return open + 1;
        }
        fault = "a \"<\" on line " + Line(open) + " begins no tag";
        return text_.size();
    }

    // "<!DOCTYPE ...>", an internal subset in "[...]" and quoted texts included.
    size_t Declaration(size_t open, std::string& fault) {
        char quote = 0;
        int brackets = 0;
        for (size_t i = open + 9; i < text_.size(); ++i) {
            const char c = text_[i];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                ++brackets;
            } else if (c == ']') {
                --brackets;
            } else if (c == '>' && brackets <= 0) {
                return i + 1;
            }
        }
        fault = "the document type declaration begun on line " + Line(open) + " is never closed";
        return text_.size();
    }

    size_t Name(size_t from) const {
        size_t i = from;
        while (i < text_.size() && IsNameChar(text_[i]))
            ++i;
        return i;
    }

    size_t SkipBlanks(size_t i) const {
        while (i < text_.size() && IsBlank(text_[i]))
            ++i;
        return i;
    }

    // A tag that the text ends in, or that holds what no tag holds (stop: where it went wrong).
    size_t Malformed(size_t open, size_t stop, std::string& fault) const {
        fault = stop >= text_.size() ? "the tag begun on line " + Line(open) + " is never closed"
                                     : "the tag on line " + Line(open) + " is malformed";
        return text_.size();
    }

    size_t StartTag(size_t open, std::string& fault) {
        const size_t nameEnd = Name(open + 1);
        const std::string_view name = text_.substr(open + 1, nameEnd - open - 1);
        size_t i = nameEnd;
        for (;;) {
            const size_t blanks = i;
            i = SkipBlanks(i);
            if (i >= text_.size()) return Malformed(open, i, fault);
            if (text_[i] == '>' || (text_[i] == '/' && i + 1 < text_.size() && text_[i + 1] == '>')) break;
            // An attribute: a blank before it, its name, "=" and a quoted value.
            if (i == blanks || !IsNameStart(text_[i])) return Malformed(open, i, fault);
            i = SkipBlanks(Name(i));
            if (i >= text_.size() || text_[i] != '=') return Malformed(open, i, fault);
            i = SkipBlanks(i + 1);
            if (i >= text_.size() || (text_[i] != '"' && text_[i] != '\'')) return Malformed(open, i, fault);
            const size_t close = text_.find(text_[i], i + 1);
            if (close == std::string_view::npos) return Malformed(open, text_.size(), fault);
            i = close + 1;
        }
        if (open_.empty() && rootSeen_) {
            fault = "a second root element begins on line " + Line(open);
            return text_.size();
        }
        rootSeen_ = true;
        if (text_[i] == '/') return i + 2;
        open_.push_back({name, open});
        for (const std::string& textElement : textElements_)
            if (SameTagName(name, textElement)) {
                // (its end tag follows, checked as every end tag)
                const int end = PosNoCaseFrom("</" + std::string(name) + ">", text_, static_cast<int>(i) + 2);
                if (end == 0) {
                    fault = "the element \"" + std::string(name) + "\" begun on line " + Line(open) + " is never closed";
                    return text_.size();
                }
                RewriteText(i + 1, static_cast<size_t>(end - 1), true);
                return static_cast<size_t>(end - 1);
            }
        return i + 1;
    }

    size_t EndTag(size_t open, std::string& fault) {
        const size_t nameEnd = Name(open + 2);
        const std::string_view name = text_.substr(open + 2, nameEnd - open - 2);
        const size_t close = SkipBlanks(nameEnd);
        if (name.empty() || !IsNameStart(name[0]) || close >= text_.size() || text_[close] != '>')
            return Malformed(open, close, fault);
        const std::string endTag = "</" + std::string(name) + ">";
        if (open_.empty()) {
            fault = "the end tag \"" + endTag + "\" on line " + Line(open) + " closes no element";
            return text_.size();
        }
        const TOpen& element = open_.back();
        if (!SameTagName(element.Name, name)) {
            fault = "the end tag \"" + endTag + "\" on line " + Line(open) + " does not close the element \"" +
                    std::string(element.Name) + "\" begun on line " + Line(element.At);
            return text_.size();
        }
        open_.pop_back();
        return close + 1;
    }

    std::string_view text_;
    const std::vector<std::string>& textElements_;
    std::vector<TOpen> open_;
    bool rootSeen_ = false;
    std::string* out_ = nullptr; // the readable text, made from the first rewrite on
    bool rewritten_ = false;
    size_t copied_ = 0; // the offset up to which the text is taken into the readable text
};

// The encoding that the XML declaration at the start of the bytes names; empty without one.
std::string DeclaredEncoding(const std::string& bytes) {
    size_t at = 0;
    while (at < bytes.size() && IsBlank(bytes[at]))
        ++at;
    if (bytes.compare(at, 5, "<?xml") != 0 || at + 5 >= bytes.size() || !IsBlank(bytes[at + 5])) return std::string();
    const size_t end = bytes.find("?>", at);
    if (end == std::string::npos) return std::string();
    const std::string declaration = bytes.substr(at + 5, end - at - 5);
    size_t p = declaration.find("encoding");
    if (p == std::string::npos) return std::string();
    p += 8;
    while (p < declaration.size() && IsBlank(declaration[p]))
        ++p;
    if (p >= declaration.size() || declaration[p] != '=') return std::string();
    ++p;
    while (p < declaration.size() && IsBlank(declaration[p]))
        ++p;
    if (p >= declaration.size() || (declaration[p] != '"' && declaration[p] != '\'')) return std::string();
    const size_t close = declaration.find(declaration[p], p + 1);
    if (close == std::string::npos) return std::string();
    return declaration.substr(p + 1, close - p - 1);
}

bool IsEncodingNamed(const std::string& encoding, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (SameText(encoding, name)) return true;
    return false;
}

} // namespace

std::string DocumentFault(std::string_view text, const std::vector<std::string>& textElements) {
    return TDocumentScan(text, textElements, nullptr).Fault();
}

std::string DocumentFault(std::string_view text, const std::vector<std::string>& textElements,
                          std::string& readable) {
    readable.clear();
    return TDocumentScan(text, textElements, &readable).Fault();
}

std::string DocumentTextOfBytes(const std::string& bytes, std::string& fault) {
    fault.clear();
    std::string text;
    if (TextOfByteOrderMarkedBytes(bytes, text)) return text;
    const std::string encoding = DeclaredEncoding(bytes);
    if (!encoding.empty() && !IsEncodingNamed(encoding, {"UTF-8", "UTF8"})) {
        if (IsEncodingNamed(encoding, {"ISO-8859-1", "ISO8859-1", "ISO_8859-1", "LATIN1", "LATIN-1", "L1",
                                       "WINDOWS-1252", "CP1252", "X-CP1252", "US-ASCII", "ASCII"}))
            return bytes;
        fault = "its declared encoding \"" + encoding.substr(0, 40) +
                "\" is not one that can be read (UTF-8, UTF-16, ISO-8859-1, Windows-1252)";
        return std::string();
    }
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return bytes;
    TUtf8Check check;
    if (check.Add(bytes.data(), bytes.size()) && check.WellFormed()) return Utf8ToWin1252(bytes);
    return bytes;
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
