// The regular expressions of the emulated server: REGEXP_LIKE, REGEXP_COUNT, REGEXP_SUBSTR,
// REGEXP_INSTR and REGEXP_REPLACE.
#include "platform/oracle/oraFunctions.h"

#include "platform/oracle/oraFunctionSupport.h"
#include "platform/rtl/rtlStrings.h"

#include <regex.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace fw {

namespace orafunc {

namespace {

// --- regular expressions ------------------------------------------------------------------------

// A pattern compiled with its match parameter: 'i' ignores case, 'c' tells it (the last of the two
// holds), 'n' lets "." match a line break, 'm' makes "^" and "$" match at every line, 'x' drops the
// pattern's blanks. Patterns are POSIX extended ones (with \d, \w, \s and back references), matched
// over the database's one-byte characters by the C library, whose matching does not recurse over
// the text: a text of any length is matched in the same stack.
struct TOraRegex {
    std::string pattern, match;
    regex_t re{};
    bool compiled = false;
    // What matching it costs (TPatternCost).
    double weight = 0;
    int quantifiers = 0;
    bool backReferences = false;
    ~TOraRegex() {
        if (compiled) regfree(&re);
    }
};

// --- what a pattern may cost ----------------------------------------------------------------------

// The C library compiles a pattern into a node for each of its characters, classes and operators,
// with a bounded repeat written out as copies of what it repeats (X{2,5}: five copies, three of
// them optional, each of which leads to all the later ones) and X+ as X X*. It matches a pattern
// without back references in time proportional to the text's length times those nodes; with back
// references it tries the ways the groups can divide the text, a work that grows with a power of
// the text's length, by two for each quantifier that can take more or fewer characters.
//
// Oracle's longest pattern, in bytes.
constexpr size_t kPatternBytes = 512;
// The heaviest pattern compiled: its nodes, the copies of a bounded repeat weighing a 64th more for
// each of its optional copies (.{0,500} weighs 500 + 500 * 500 / 64, 4,406; (a{100}){100} 10,200).
// Compiling and matching such a pattern against the longest VARCHAR2 takes about ten megabytes and a
// few tenths of a second.
constexpr double kPatternWeight = 10000;
// The work allowed to the searches of one call with a pattern with back references: the pattern's
// weight times the length of the text searched to the power 1 + 2 * its quantifiers, summed over
// the searches (under a second).
constexpr double kBackReferenceWork = 1e8;

EDatabaseError PatternTooLong() {
    return OraError(12733, "regular expression too long");
}

struct TPatternCost {
    double weight = 0;
    int quantifiers = 0; // *, +, ?, {m,} and {m,n} with n > m
    bool backReferences = false;
};

// Reads a pattern as the C library parses an extended expression, adding up its cost.
class TPatternReader {
public:
    explicit TPatternReader(const std::string& pattern) : p_(pattern) {}

    TPatternCost Read() {
        TPatternCost cost;
        cost.weight = Alternatives();
        while (k_ < p_.size()) { // a ")" without its "(" is a character of its own
            ++k_;
            cost.weight += 1 + Alternatives();
        }
        cost.quantifiers = quantifiers_;
        cost.backReferences = backReferences_;
        return cost;
    }

private:
    // Weights beyond any bound stay finite.
    static double Capped(double w) { return std::min(w, 1e30); }

    double Alternatives() {
        double w = Sequence();
        while (k_ < p_.size() && p_[k_] == '|') {
            ++k_;
            w = Capped(w + 1 + Sequence());
        }
        return w;
    }

    double Sequence() {
        double w = 0;
        while (k_ < p_.size() && p_[k_] != '|' && p_[k_] != ')')
            w = Capped(w + Piece());
        return w;
    }

    double Piece() {
        double w = Atom();
        while (k_ < p_.size()) {
            const char c = p_[k_];
            if (c == '*' || c == '?') {
                ++k_;
                ++quantifiers_;
                w += 1;
            } else if (c == '+') {
                ++k_;
                ++quantifiers_;
                w = Capped(2 * w + 1);
            } else if (c != '{' || !Interval(w)) {
                break;
            }
        }
        return w;
    }

    // {m}, {m,}, {,n} or {m,n} at k_, applied to an atom of weight w; false when the "{" begins
    // none (it is a character then).
    bool Interval(double& w) {
        size_t j = k_ + 1;
        auto number = [&](double& v) {
            const size_t from = j;
            v = 0;
            while (j < p_.size() && p_[j] >= '0' && p_[j] <= '9')
                v = std::min(v * 10 + (p_[j++] - '0'), 1e9);
            return j > from;
        };
        double least = 0, most = 0;
        const bool hasLeast = number(least);
        const bool comma = j < p_.size() && p_[j] == ',';
        if (comma) ++j;
        const bool hasMost = comma && number(most);
        if (j >= p_.size() || p_[j] != '}' || (!hasLeast && !hasMost)) return false;
        k_ = j + 1;
        const double copies = !comma ? least : hasMost ? most : least + 1;
        const double optional = !comma ? 0 : hasMost ? std::max(most - least, 0.0) : 1;
        if (optional > 0) ++quantifiers_;
        const double whole = Capped(std::max(copies, 1.0) * w);
        w = Capped(whole + whole * optional / 64);
        return true;
    }

    double Atom() {
        const char c = p_[k_++];
        if (c == '(') {
            const double w = Alternatives();
            if (k_ < p_.size() && p_[k_] == ')') ++k_;
            return Capped(2 + w);
        }
        if (c == '[') {
            SkipBracket();
        } else if (c == '\\' && k_ < p_.size()) {
            const char e = p_[k_++];
            if (e >= '1' && e <= '9') backReferences_ = true;
        }
        return 1;
    }

    // To the "]" that closes a bracket expression.
    void SkipBracket() {
        const size_t n = p_.size();
        if (k_ < n && p_[k_] == '^') ++k_;
        if (k_ < n && p_[k_] == ']') ++k_;
        while (k_ < n && p_[k_] != ']') {
            if (p_[k_] == '[' && k_ + 1 < n && (p_[k_ + 1] == ':' || p_[k_ + 1] == '=' || p_[k_ + 1] == '.')) {
                const size_t close = p_.find(std::string{p_[k_ + 1], ']'}, k_ + 2);
                k_ = close == std::string::npos ? n : close + 2;
                continue;
            }
            ++k_;
        }
        if (k_ < n) ++k_;
    }

    const std::string& p_;
    size_t k_ = 0;
    int quantifiers_ = 0;
    bool backReferences_ = false;
};

// The work of searching n characters with the pattern (back references only; 0 otherwise).
double SearchWork(const TOraRegex& rx, size_t n) {
    if (!rx.backReferences) return 0;
    return rx.weight * std::pow(static_cast<double>(n) + 1, 1 + 2 * rx.quantifiers);
}

// The groups of one match: [0] the whole, [1..9] the parentheses (rm_so -1 when not taken).
struct TRegexMatch {
    regmatch_t g[10];
    bool Has(size_t k) const { return k < 10 && g[k].rm_so >= 0; }
    size_t Begin(size_t k = 0) const { return static_cast<size_t>(g[k].rm_so); }
    size_t End(size_t k = 0) const { return static_cast<size_t>(g[k].rm_eo); }
};

EDatabaseError RegexError(int code) {
    switch (code) {
    case REG_EPAREN:
        return OraError(12725, "unmatched parentheses in regular expression");
    case REG_EBRACK:
        return OraError(12726, "unmatched bracket in regular expression");
    case REG_ESUBREG:
        return OraError(12727, "invalid back reference in regular expression");
    case REG_ERANGE:
        return OraError(12728, "invalid range in regular expression");
    case REG_ECTYPE:
        return OraError(12729, "invalid character class in regular expression");
    case REG_ECOLLATE:
        return OraError(12731, "invalid collation class in regular expression");
    case REG_EBRACE:
    case REG_BADBR:
        return OraError(12732, "invalid interval value in regular expression");
    case REG_ESPACE:
        return OraError(12733, "regular expression too long");
    default:
        return OraError(12722, "regular expression internal error");
    }
}

// The compiled pattern of argument patternArg (with the match parameter of argument matchArg, -1
// for none), kept with the statement while the arguments stay the same. A pattern longer than
// Oracle's longest, or heavier than kPatternWeight, fails with ORA-12733 before it is compiled.
const TOraRegex& CompiledRegex(sqlite3_context* ctx, sqlite3_value** argv, int patternArg, int matchArg, int argc) {
    const std::string pattern = Text(argv[patternArg]);
    const std::string match = matchArg >= 0 && matchArg < argc ? Text(argv[matchArg]) : std::string();
    if (auto* kept = static_cast<TOraRegex*>(sqlite3_get_auxdata(ctx, patternArg)))
        if (kept->pattern == pattern && kept->match == match) return *kept;
    bool icase = false, dotAll = false, multiline = false, blanks = true;
    for (const char c : match) {
        if (c == 'i') icase = true;
        else if (c == 'c') icase = false;
        else if (c == 'n') dotAll = true;
        else if (c == 'm') multiline = true;
        else if (c == 'x') blanks = false;
        else throw OraError(1760, "illegal argument for function");
    }
    // Perl's \d and \D become POSIX classes; "." stops at a line break unless 'n' is given.
    const std::string source = Utf8ToWin1252(pattern);
    if (source.size() > kPatternBytes) throw PatternTooLong();
    std::string written;
    bool inBrackets = false;
    for (size_t k = 0; k < source.size(); ++k) {
        const char c = source[k];
        if (c == '\\' && k + 1 < source.size() && !inBrackets) {
            const char e = source[++k];
            written += e == 'd' ? std::string("[[:digit:]]") : e == 'D' ? std::string("[^[:digit:]]") : std::string{'\\', e};
            continue;
        }
        if (!blanks && !inBrackets && (c == ' ' || c == '\t' || c == '\n' || c == '\r')) continue;
        if (c == '[' && !inBrackets) {
            inBrackets = true;
            written += c;
            // A "]" (after a "^") right after the opening bracket is one of its characters.
            if (k + 1 < source.size() && source[k + 1] == '^') written += source[++k];
            if (k + 1 < source.size() && source[k + 1] == ']') written += source[++k];
            continue;
        }
        if (inBrackets && c == '[' && k + 1 < source.size() && (source[k + 1] == ':' || source[k + 1] == '=' || source[k + 1] == '.')) {
            const size_t close = source.find(std::string(1, source[k + 1]) + "]", k + 2);
            if (close != std::string::npos) {
                written += source.substr(k, close + 2 - k);
                k = close + 1;
                continue;
            }
        }
        if (c == ']' && inBrackets) inBrackets = false;
        written += !dotAll && !multiline && c == '.' && !inBrackets ? std::string("[^\n]") : std::string(1, c);
    }
    auto compiled = std::make_unique<TOraRegex>();
    compiled->pattern = pattern;
    compiled->match = match;
    const TPatternCost cost = TPatternReader(written).Read();
    if (cost.weight > kPatternWeight) throw PatternTooLong();
    compiled->weight = cost.weight;
    compiled->quantifiers = cost.quantifiers;
    compiled->backReferences = cost.backReferences;
    const int rc = regcomp(&compiled->re, written.c_str(), REG_EXTENDED | (icase ? REG_ICASE : 0) | (multiline ? REG_NEWLINE : 0));
    if (rc != 0) throw RegexError(rc);
    compiled->compiled = true;
    TOraRegex* kept = compiled.release();
    sqlite3_set_auxdata(ctx, patternArg, kept, [](void* p) { delete static_cast<TOraRegex*>(p); });
    // The engine may drop it at once (it then frees it): read it back.
    if (auto* again = static_cast<TOraRegex*>(sqlite3_get_auxdata(ctx, patternArg))) return *again;
    throw std::bad_alloc();
}

// A whole-number argument of at least min (ORA-01428 below it).
int64_t CountArgument(sqlite3_value* v, int64_t min) {
    const double d = std::trunc(NumberArgument(v));
    if (d < static_cast<double>(min) || d > 1e15)
        throw OraError(1428, "argument '" + NumberText(d) + "' is out of range");
    return static_cast<int64_t>(d);
}

// The matches of rx in s from byte from on, in order: f(match) for each until it answers false.
// After an empty match the search goes on one character later. What comes before from is the
// matches' context ("^" does not match there). A pattern with back references fails with ORA-12733
// before the searches would take more than kBackReferenceWork.
template <class F>
void EachMatch(const TOraRegex& rx, const std::string& s, size_t from, F f) {
    double work = 0;
    while (from <= s.size()) {
        work += SearchWork(rx, s.size() - from);
        if (work > kBackReferenceWork) throw PatternTooLong();
        TRegexMatch m;
        m.g[0].rm_so = static_cast<regoff_t>(from);
        m.g[0].rm_eo = static_cast<regoff_t>(s.size());
        if (regexec(&rx.re, s.c_str(), 10, m.g, REG_STARTEND | (from > 0 ? REG_NOTBOL : 0)) != 0) return;
        if (!f(m)) return;
        from = m.End() > m.Begin() ? m.End() : m.End() + 1;
    }
}

// REGEXP_LIKE(text, pattern[, match]): 1 when the pattern matches somewhere in the text.
void FnRegexpLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (IsNullOrEmpty(argv[0]) || IsNullOrEmpty(argv[1])) return sqlite3_result_null(ctx);
    const TOraRegex& rx = CompiledRegex(ctx, argv, 1, 2, argc);
    const std::string s = Utf8ToWin1252(TextOf(argv[0]));
    bool found = false;
    EachMatch(rx, s, 0, [&](const TRegexMatch&) { return found = true, false; });
    sqlite3_result_int(ctx, found ? 1 : 0);
}

// REGEXP_COUNT(text, pattern[, position[, match]]).
void FnRegexpCount(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (IsNullOrEmpty(argv[0]) || IsNullOrEmpty(argv[1]) || AnyNull(std::min(argc, 3), argv))
        return sqlite3_result_null(ctx);
    const int64_t position = argc > 2 ? CountArgument(argv[2], 1) : 1;
    const TOraRegex& rx = CompiledRegex(ctx, argv, 1, 3, argc);
    const std::string s = Utf8ToWin1252(TextOf(argv[0]));
    int64_t count = 0;
    EachMatch(rx, s, static_cast<size_t>(position - 1), [&](const TRegexMatch&) { return ++count, true; });
    sqlite3_result_int64(ctx, count);
}

// The occurrence-th match of rx in s from position on (1-based), with what f reads of it; false
// when there is none.
template <class F>
bool NthMatch(const TOraRegex& rx, const std::string& s, int64_t position, int64_t occurrence, F f) {
    int64_t seen = 0;
    bool found = false;
    EachMatch(rx, s, static_cast<size_t>(position - 1), [&](const TRegexMatch& m) {
        if (++seen < occurrence) return true;
        f(m);
        found = true;
        return false;
    });
    return found;
}

// REGEXP_SUBSTR(text, pattern[, position[, occurrence[, match[, subexpression]]]]).
void FnRegexpSubstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (IsNullOrEmpty(argv[0]) || IsNullOrEmpty(argv[1]) || AnyNull(std::min(argc, 4), argv) ||
        (argc > 5 && IsNullOrEmpty(argv[5])))
        return sqlite3_result_null(ctx);
    const int64_t position = argc > 2 ? CountArgument(argv[2], 1) : 1;
    const int64_t occurrence = argc > 3 ? CountArgument(argv[3], 1) : 1;
    const int64_t group = argc > 5 ? CountArgument(argv[5], 0) : 0;
    if (group > 9) throw OraError(1428, "argument '" + std::to_string(group) + "' is out of range");
    const TOraRegex& rx = CompiledRegex(ctx, argv, 1, 4, argc);
    const std::string s = Utf8ToWin1252(TextOf(argv[0]));
    std::string found;
    NthMatch(rx, s, position, occurrence, [&](const TRegexMatch& m) {
        const size_t g = static_cast<size_t>(group);
        if (g <= rx.re.re_nsub && m.Has(g)) found = s.substr(m.Begin(g), m.End(g) - m.Begin(g));
    });
    if (found.empty()) return sqlite3_result_null(ctx);
    ResultText(ctx, Win1252ToUtf8(found));
}

// REGEXP_INSTR(text, pattern[, position[, occurrence[, return option[, match[, subexpression]]]]]):
// where the match begins (return option 0) or the character after it (1), 0 when there is none.
void FnRegexpInstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (IsNullOrEmpty(argv[0]) || IsNullOrEmpty(argv[1]) || AnyNull(std::min(argc, 5), argv) ||
        (argc > 6 && IsNullOrEmpty(argv[6])))
        return sqlite3_result_null(ctx);
    const int64_t position = argc > 2 ? CountArgument(argv[2], 1) : 1;
    const int64_t occurrence = argc > 3 ? CountArgument(argv[3], 1) : 1;
    const bool after = argc > 4 && CountArgument(argv[4], 0) > 0;
    const int64_t group = argc > 6 ? CountArgument(argv[6], 0) : 0;
    if (group > 9) throw OraError(1428, "argument '" + std::to_string(group) + "' is out of range");
    const TOraRegex& rx = CompiledRegex(ctx, argv, 1, 5, argc);
    const std::string s = Utf8ToWin1252(TextOf(argv[0]));
    int64_t at = 0;
    NthMatch(rx, s, position, occurrence, [&](const TRegexMatch& m) {
        const size_t g = static_cast<size_t>(group);
        if (g > rx.re.re_nsub || !m.Has(g)) return;
        at = static_cast<int64_t>(after ? m.End(g) : m.Begin(g)) + 1;
    });
    sqlite3_result_int64(ctx, at);
}

// REGEXP_REPLACE(text, pattern[, replacement[, position[, occurrence[, match]]]]): the matches from
// position on (all of them for occurrence 0, else the occurrence-th) replaced; "\n" in the
// replacement is the n-th parenthesis of the match, "\\" a backslash. A NULL pattern leaves the
// text as it is.
void FnRegexpReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (IsNullOrEmpty(argv[0]) || (argc > 3 && IsNullOrEmpty(argv[3])) || (argc > 4 && IsNullOrEmpty(argv[4])))
        return sqlite3_result_null(ctx);
    if (IsNullOrEmpty(argv[1])) return sqlite3_result_value(ctx, argv[0]);
    const int64_t position = argc > 3 ? CountArgument(argv[3], 1) : 1;
    const int64_t occurrence = argc > 4 ? CountArgument(argv[4], 0) : 0;
    const TOraRegex& rx = CompiledRegex(ctx, argv, 1, 5, argc);
    const std::string s = Utf8ToWin1252(TextOf(argv[0]));
    const std::string by = argc > 2 ? Utf8ToWin1252(TextOf(argv[2])) : std::string();
    std::string out;
    size_t copied = 0;
    int64_t seen = 0;
    EachMatch(rx, s, static_cast<size_t>(position - 1), [&](const TRegexMatch& m) {
        ++seen;
        if (occurrence && seen < occurrence) return true;
        out.append(s, copied, m.Begin() - copied);
        for (size_t k = 0; k < by.size(); ++k) {
            if (by[k] == '\\' && k + 1 < by.size() && by[k + 1] >= '1' && by[k + 1] <= '9') {
                const size_t g = static_cast<size_t>(by[++k] - '0');
                if (g <= rx.re.re_nsub && m.Has(g)) out.append(s, m.Begin(g), m.End(g) - m.Begin(g));
            } else if (by[k] == '\\' && k + 1 < by.size() && by[k + 1] == '\\') {
                out += by[++k];
            } else {
                out += by[k];
            }
        }
        copied = m.End();
        return occurrence == 0;
    });
    out.append(s, copied, std::string::npos);
    if (out.empty()) return sqlite3_result_null(ctx);
    if (out.size() > static_cast<size_t>(kOraMaxTextLength) && !IsLobText(s)) throw TooLong();
    ResultText(ctx, Win1252ToUtf8(out));
}

} // namespace

void RegisterRegexFunctions(sqlite3* db, TOraSession* session) {
    const TFunctionDef defs[] = {
        {"ora_regexp_like", -1, kPure, Guarded<FnRegexpLike>},
        {"ora_regexp_count", -1, kPure, Guarded<FnRegexpCount>},
        {"ora_regexp_substr", -1, kPure, Guarded<FnRegexpSubstr>},
        {"ora_regexp_instr", -1, kPure, Guarded<FnRegexpInstr>},
        {"ora_regexp_replace", -1, kPure, Guarded<FnRegexpReplace>},
    };
    Register(db, session, defs);
}

} // namespace orafunc

} // namespace fw
