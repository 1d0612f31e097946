#include "core/text/zNamingUtils.h"

#include "core/text/zStringUtils.h"
#include "platform/rtl/rtlStrings.h"

#include <utility>
#include <vector>

namespace fw {

namespace {

using DelimiterPair = std::pair<std::string, std::string>;

// When a part delimited by the pair starts at pos (and ends at a "." or the end of the name),
// stores its content (with doubled end delimiters made single) and the position after it.
bool ReadDelimitedPart(const std::string& name, size_t pos, const DelimiterPair& pair, std::string& content,
                       size_t& after) {
    const std::string& begin = pair.first;
    const std::string& end = pair.second;
    if (begin.empty() || end.empty() || name.compare(pos, begin.size(), begin) != 0) return false;
    std::string text;
    size_t i = pos + begin.size();
    while (i < name.size()) {
        if (name.compare(i, end.size(), end) == 0) {
            size_t next = i + end.size();
            if (name.compare(next, end.size(), end) == 0) { // a doubled end delimiter
                text += end;
                i = next + end.size();
                continue;
            }
            if (next != name.size() && name[next] != '.') return false;
            content = text;
            after = next;
            return true;
        }
        text += name[i++];
    }
    return false;
}

// The parts of a qualified name, with the delimiters of already delimited parts removed.
std::vector<std::string> NameParts(const std::string& name, const std::string& beginDelimiter,
                                   const std::string& endDelimiter) {
    const DelimiterPair pairs[] = {{beginDelimiter, endDelimiter}, {"[", "]"}, {"\"", "\""}, {"`", "`"}};
    std::vector<std::string> parts;
    size_t pos = 0;
    for (;;) {
        std::string part;
        size_t after = std::string::npos;
        for (const DelimiterPair& pair : pairs)
            if (ReadDelimitedPart(name, pos, pair, part, after)) break;
        if (after == std::string::npos) {
            after = name.find('.', pos);
            if (after == std::string::npos) after = name.size();
            part = name.substr(pos, after - pos);
        }
        parts.push_back(part);
        if (after >= name.size()) break;
        pos = after + 1; // past the "."
        if (pos == name.size()) {
            parts.emplace_back(); // a name ending in "." has an empty last part
            break;
        }
    }
    return parts;
}

} // namespace

std::string RemoveQuoteChars(const std::string& name) {
    return StripIdentifierQuotes(name);
}

std::string QuoteName(const std::string& name, const std::string& beginDelimiter,
                      const std::string& endDelimiter) {
    if (name.empty()) return std::string();
    std::string result;
    bool first = true;
    for (const std::string& part : NameParts(name, beginDelimiter, endDelimiter)) {
        if (!first) result += ".";
        first = false;
        std::string inner =
            endDelimiter.empty() ? part : StringReplace(part, endDelimiter, endDelimiter + endDelimiter);
        result += beginDelimiter + inner + endDelimiter;
    }
    return result;
}

} // namespace fw
