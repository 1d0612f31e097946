#include "platform/oracle/oraLexer.h"

#include "platform/oracle/oraErrors.h"
#include "platform/rtl/rtlStrings.h"

namespace fw {

namespace {

bool NameStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

bool NameChar(unsigned char c) {
    return NameStart(c) || (c >= '0' && c <= '9') || c == '$' || c == '#';
}

// How deep parentheses may nest: deeper than the engine's parser goes, and shallow enough for the
// stack of everything that walks the groups.
constexpr int kMaxDepth = 100;

// Characters that Oracle's SQL and PL/SQL never have outside quotes and comments. The engine reads
// some of them as quotes of its own (`name`, [name]): they never reach it.
bool Invalid(unsigned char c) {
    return c == '`' || c == '[' || c == ']' || c == '{' || c == '}' || c == '\\' || c == '?';
}

// The closing delimiter of a q'<open>...<close>' literal.
char QuoteClose(char open) {
    switch (open) {
    case '[': return ']';
    case '{': return '}';
    case '<': return '>';
    case '(': return ')';
    default: return open;
    }
}

struct Lexer {
    const std::string& s;
    size_t i = 0;
    int depth = 0;

    // N'...', q'[...]' and Nq'[...]' at i: the length of the prefix before the quote, 0 for none.
    size_t LiteralPrefix() const {
        size_t k = i;
        if (k < s.size() && (s[k] == 'N' || s[k] == 'n')) ++k;
        if (k < s.size() && (s[k] == 'Q' || s[k] == 'q') && k + 1 < s.size() && s[k + 1] == '\'') ++k;
        return k > i && k < s.size() && s[k] == '\'' ? k - i : 0;
    }

    // The value of the string literal at i.
    std::string Literal() {
        const size_t prefix = LiteralPrefix();
        const bool alternative = prefix && (s[i + prefix - 1] == 'q' || s[i + prefix - 1] == 'Q');
        size_t k = i + prefix + 1;
        std::string value;
        if (alternative) {
            if (k >= s.size() || static_cast<unsigned char>(s[k]) <= ' ')
                throw OraError(1756, "quoted string not properly terminated");
            const char close = QuoteClose(s[k]);
            const size_t end = s.find(std::string(1, close) + "'", k + 1);
            if (end == std::string::npos) throw OraError(1756, "quoted string not properly terminated");
            value = s.substr(k + 1, end - k - 1);
            i = end + 2;
            return value;
        }
        while (true) {
            if (k >= s.size()) throw OraError(1756, "quoted string not properly terminated");
            if (s[k] == '\'') {
                if (k + 1 < s.size() && s[k + 1] == '\'') {
                    value += '\'';
                    k += 2;
                    continue;
                }
                break;
            }
            value += s[k++];
        }
        i = k + 1;
        return value;
    }

    void SkipBlanks() {
        while (i < s.size()) {
            const unsigned char c = static_cast<unsigned char>(s[i]);
            if (c <= ' ') {
                ++i;
            } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
                while (i < s.size() && s[i] != '\n')
                    ++i;
            } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
                const size_t e = s.find("*/", i + 2);
                i = e == std::string::npos ? s.size() : e + 2;
            } else {
                break;
            }
        }
    }

    TOraNamePart Part() {
        TOraNamePart p;
        if (s[i] == '"') {
            p.Quoted = true;
            ++i;
            while (true) {
                if (i >= s.size()) throw OraError(1740, "missing double quote in identifier");
                if (s[i] == '"') {
                    if (i + 1 < s.size() && s[i + 1] == '"') {
                        p.Text += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                p.Text += s[i++];
            }
            if (p.Text.empty()) throw OraError(1741, "illegal zero-length identifier");
        } else {
            const size_t b = i;
            while (i < s.size() && NameChar(static_cast<unsigned char>(s[i])))
                ++i;
            p.Text = s.substr(b, i - b);
        }
        return p;
    }

    // One token (a group with its contents); false at the end or at ")".
    bool Next(TOraToken& t) {
        SkipBlanks();
        if (i >= s.size() || s[i] == ')') return false;
        t = TOraToken();
        t.Begin = i;
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (Invalid(c)) throw OraError(911, "invalid character");
        if (c == '(') {
            if (++depth > kMaxDepth)
                throw OraNotSupported("parentheses nested more than " + std::to_string(kMaxDepth) + " deep");
            ++i;
            t.Kind = TOraToken::Group;
            TOraToken kid;
            while (Next(kid))
                t.Kids.push_back(std::move(kid));
            if (i >= s.size()) throw OraError(907, "missing right parenthesis");
            ++i;
            --depth;
        } else if (c == '\'' || LiteralPrefix()) {
            // '...' ('' a quote), N'...' (national), q'[...]' (any delimiter, quotes as they are):
            // kept in the first form.
            t.Kind = TOraToken::String;
            t.Text = OraLiteral(Literal());
        } else if (NameStart(c) || c == '"') {
            t.Kind = TOraToken::Name;
            t.Parts.push_back(Part());
            // a.b."c": the parts of one name
            while (true) {
                size_t k = i;
                while (k < s.size() && static_cast<unsigned char>(s[k]) <= ' ')
                    ++k;
                if (k >= s.size() || s[k] != '.') break;
                size_t n = k + 1;
                while (n < s.size() && static_cast<unsigned char>(s[n]) <= ' ')
                    ++n;
                if (n >= s.size() || !(NameStart(static_cast<unsigned char>(s[n])) || s[n] == '"')) {
                    if (n < s.size() && s[n] == '*') { // t.*
                        i = n + 1;
                        t.Parts.push_back({"*", false});
                    }
                    break;
                }
                i = n;
                t.Parts.push_back(Part());
            }
        } else if ((c >= '0' && c <= '9') || (c == '.' && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9')) {
            t.Kind = TOraToken::Number;
            const size_t b = i;
            while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '.'))
                ++i;
            if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
                size_t k = i + 1;
                if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
                if (k < s.size() && s[k] >= '0' && s[k] <= '9') {
                    i = k;
                    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
                        ++i;
                }
            }
            t.Text = s.substr(b, i - b);
        } else if (c == ':' && i + 1 < s.size() &&
                   (NameChar(static_cast<unsigned char>(s[i + 1])) || s[i + 1] == '"')) {
            t.Kind = TOraToken::Param;
            const size_t b = i++;
            Part();
            t.Text = s.substr(b, i - b);
        } else {
            t.Kind = TOraToken::Op;
            static const char* const kTwo[] = {"||", "<=", ">=", "<>", "!=", ":=", "=>", "^=", "~=", "**"};
            t.Text = std::string(1, static_cast<char>(c));
            for (const char* two : kTwo)
                if (s.compare(i, 2, two) == 0) t.Text = two;
            i += t.Text.size();
        }
        t.End = i;
        return true;
    }
};

} // namespace

std::string TOraNamePart::Ident() const {
    return Quoted ? Text : UpperCase(Text);
}

bool TOraToken::Is(const char* word) const {
    return Kind == Name && Parts.size() == 1 && !Parts[0].Quoted && SameText(Parts[0].Text, word);
}

TOraTokens OraLex(const std::string& sql) {
    if (sql.find('\0') != std::string::npos) throw OraError(911, "invalid character");
    Lexer lx{sql};
    TOraTokens out;
    TOraToken t;
    while (true) {
        while (lx.Next(t))
            out.push_back(std::move(t));
        if (lx.i >= sql.size()) break;
        throw OraError(933, "SQL command not properly ended"); // a stray ")"
    }
    return out;
}

std::string OraQuote(const std::string& name) {
    return "\"" + StringReplace(name, "\"", "\"\"", true) + "\"";
}

namespace {
constexpr char kCaseMark = '\x1F';
} // namespace

std::string OraDbName(const std::string& name) {
    size_t marks = 0;
    for (char c : name)
        if ((c >= 'a' && c <= 'z') || c == kCaseMark) ++marks;
    if (!marks) return name;
    std::string out;
    out.reserve(name.size() + marks);
    for (char c : name) {
        if ((c >= 'a' && c <= 'z') || c == kCaseMark) out += kCaseMark;
        out += c;
    }
    return out;
}

std::string OraOracleName(const std::string& dbName) {
    if (dbName.find(kCaseMark) == std::string::npos) return dbName;
    std::string out;
    out.reserve(dbName.size());
    for (size_t k = 0; k < dbName.size(); ++k) {
        if (dbName[k] == kCaseMark && k + 1 < dbName.size()) ++k;
        out += dbName[k];
    }
    return out;
}

std::string OraDbQuote(const std::string& name) {
    return OraQuote(OraDbName(name));
}

std::string OraDbQuote(const std::string& prefix, const std::string& name) {
    return OraQuote(prefix + OraDbName(name));
}

std::string OraLiteral(const std::string& text) {
    return "'" + StringReplace(text, "'", "''", true) + "'";
}

std::string OraStringValue(const TOraToken& token) {
    if (token.Text.size() < 2) return std::string();
    return StringReplace(token.Text.substr(1, token.Text.size() - 2), "''", "'", true);
}

std::string OraTokenText(const TOraToken& t) {
    switch (t.Kind) {
    case TOraToken::Name: {
        std::string out;
        for (size_t k = 0; k < t.Parts.size(); ++k) {
            if (k) out += '.';
            const TOraNamePart& p = t.Parts[k];
            out += p.Quoted ? OraDbQuote(p.Text) : p.Text;
        }
        return out;
    }
    case TOraToken::Group:
        return "(" + OraJoin(t.Kids) + ")";
    default:
        return t.Text;
    }
}

std::string OraJoin(const TOraTokens& tokens, size_t from, size_t to) {
    std::string out;
    if (to > tokens.size()) to = tokens.size();
    for (size_t k = from; k < to; ++k) {
        const TOraToken& t = tokens[k];
        if (!out.empty() && !(t.Kind == TOraToken::Op && (t.Text == "," || t.Text == ".")) &&
            !(t.Kind == TOraToken::Group && k > from && tokens[k - 1].Kind == TOraToken::Name) &&
            !(k > from && tokens[k - 1].IsOp(".")))
            out += ' ';
        out += OraTokenText(t);
    }
    return out;
}

} // namespace fw
