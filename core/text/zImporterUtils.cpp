#include "core/text/zImporterUtils.h"

#include "core/text/zStringUtils.h"
#include "platform/rtl/rtlStrings.h"

namespace fw {

namespace {

constexpr int kNoChar = -1;

int FirstChar(const std::string& text) {
    return text.empty() ? kNoChar : static_cast<unsigned char>(text[0]);
}

bool Is(char c, int wanted) {
    return wanted != kNoChar && static_cast<unsigned char>(c) == wanted;
}

// True when the "//" at index i of the line belongs to a web address written in double quotes.
bool IsWebAddress(const std::string& line, size_t i) {
    return (i >= 6 && line.compare(i - 6, 8, "\"http://") == 0) ||
           (i >= 7 && line.compare(i - 7, 9, "\"https://") == 0);
}

bool OnlyBlanksBefore(const std::string& line, size_t i) {
    for (size_t k = 0; k < i; ++k)
        if (line[k] != ' ' && line[k] != '\t') return false;
    return true;
}

std::string Marker(int index) {
    return "%s" + IntToStr(index) + "%";
}

// Replaces the [bracketed] names of the text by markers.
std::string MaskBrackets(const std::string& text, TStringList& literals) {
    std::string result;
    size_t pos = 0;
    for (;;) {
        size_t open = text.find('[', pos);
        if (open == std::string::npos) break;
        size_t close = text.find(']', open + 1);
        if (close == std::string::npos) break;
        int index = literals.Add(text.substr(open, close - open + 1));
        result.append(text, pos, open - pos);
        result += Marker(index);
        pos = close + 1;
    }
    result.append(text, pos, std::string::npos);
    return result;
}

} // namespace

std::string RemoveComments(const std::string& script, const std::string& openQuote,
                           const std::string& closeQuote, const std::string& escapeChar, bool hashComments) {
    const int open = FirstChar(openQuote);
    const int close = closeQuote.empty() ? open : FirstChar(closeQuote);
    const int escape = FirstChar(escapeChar);
    const bool doubling = close != kNoChar && close == escape;

    TStringList lines;
    lines.SetText(script);
    std::string result;
    bool inString = false;
    bool inBlock = false;
    bool braceBlock = false; // the block began with "{" (else with "/*")
    for (const std::string& line : lines) {
        std::string out;
        const size_t n = line.size();
        size_t i = 0;
        while (i < n) {
            const char c = line[i];
            const char next = i + 1 < n ? line[i + 1] : '\0';
            if (inString) {
                out += c;
                if (doubling) {
                    if (Is(c, close)) {
                        if (i + 1 < n && Is(next, close)) { // a doubled quote stays in the string
                            out += next;
                            i += 2;
                            continue;
                        }
                        inString = false;
                    }
                } else if (Is(c, escape)) { // the escape character keeps the next character
                    if (i + 1 < n) {
                        out += next;
                        i += 2;
                        continue;
                    }
                } else if (Is(c, close)) {
                    inString = false;
                }
                ++i;
                continue;
            }
            if (inBlock) {
                if (braceBlock && c == '}') {
                    inBlock = false;
                } else if (!braceBlock && c == '*' && next == '/') {
                    inBlock = false;
                    i += 2;
                    continue;
                }
                ++i;
                continue;
            }
            if (c == '{' || (c == '/' && next == '*')) {
                inBlock = true;
                braceBlock = c == '{';
                i += braceBlock ? 1 : 2;
                continue;
            }
            if ((c == '-' && next == '-') || (hashComments && c == '#') ||
                (c == '/' && next == '/' && !IsWebAddress(line, i)) ||
                (c == 'R' && line.compare(i, 4, "REM ") == 0 && OnlyBlanksBefore(line, i)))
                break; // a line comment: the rest of the line goes
            out += c;
            if (Is(c, open)) inString = true;
            ++i;
        }
        result += out;
        result += "\r\n";
    }
    return result;
}

std::string MaskLiterals(const std::string& text, char quote, TStringList& literals) {
    std::string result;
    size_t pos = 0;
    for (;;) {
        size_t open = text.find(quote, pos);
        if (open == std::string::npos) break;
        size_t i = open + 1;
        bool closed = false;
        while (i < text.size()) {
            if (text[i] == quote) {
                if (i + 1 < text.size() && text[i + 1] == quote) {
                    i += 2;
                    continue;
                }
                closed = true;
                break;
            }
            ++i;
        }
        if (!closed) break;
        int index = literals.Add(text.substr(open, i - open + 1));
        result.append(text, pos, open - pos);
        result += Marker(index);
        pos = i + 1;
    }
    result.append(text, pos, std::string::npos);
    return MaskBrackets(result, literals);
}

std::string UnmaskLiterals(const std::string& text, const TStringList& literals) {
    std::string result;
    size_t pos = 0;
    for (;;) {
        int p = AnsiPosNoCase("%s", text, static_cast<int>(pos) + 1);
        if (p == 0) break;
        size_t start = static_cast<size_t>(p - 1);
        size_t end = text.find('%', start + 2);
        if (end == std::string::npos) break;
        std::string indexText = text.substr(start + 2, end - start - 2);
        result.append(text, pos, start - pos);
        int index = -1;
        if (IsDigits(indexText) && TryStrToInt(indexText, index) && index < literals.Count())
            result += literals[index];
        pos = end + 1;
    }
    result.append(text, pos, std::string::npos);
    return result;
}

void SplitSQLTokens(const std::string& text, TStringList& tokens) {
    // CR LF is the last separator, so that it is reported as "**" and removed as two characters.
    const TStringList separators({" ", "(", ")", ",", ";", "\r\n"});
    std::string rest = text;
    std::string separator, word;
    while (!rest.empty()) {
        NextDelimitedToken(rest, separators, separator, word);
        if (!word.empty()) tokens.Add(word);
        tokens.Add(separator == "**" ? std::string() : separator);
    }
    tokens.Add(std::string());
}

namespace {

// The first index at or after start (below 0 counts as 0) whose item satisfies the test; -1.
template <class Test>
int FirstTokenFrom(int start, const TStringList& tokens, Test test) {
    for (int i = start < 0 ? 0 : start; i < tokens.Count(); ++i)
        if (test(tokens[i])) return i;
    return -1;
}

} // namespace

// Tokens are words of SQL: they compare ignoring the case of the letters a to z only.
int FindToken(const std::string& text, int start, const TStringList& tokens) {
    return FirstTokenFrom(start, tokens, [&](const std::string& token) { return SameText(token, text); });
}

int FindTokenContaining(const std::string& text, int start, const TStringList& tokens) {
    const std::string folded = UpperCase(text);
    return FirstTokenFrom(start, tokens,
                          [&](const std::string& token) { return Pos(folded, UpperCase(token)) > 0; });
}

int NextNonBlankToken(int start, const TStringList& tokens) {
    return FirstTokenFrom(start, tokens,
                          [](const std::string& token) { return !token.empty() && token != " "; });
}

std::string NextTokenText(int index, const TStringList& tokens) {
    int i = NextTokenIndex(index, tokens);
    return i < 0 ? std::string() : tokens[i];
}

int NextTokenIndex(int index, const TStringList& tokens) {
    return NextNonBlankToken(index + 1, tokens);
}

} // namespace fw
