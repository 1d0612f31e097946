// The text functions of the emulated server: RAW values, CHAR, CONCAT and ||, LPAD and RPAD,
// REPLACE, INITCAP, TRANSLATE, SYS_GUID, CAST into a text and LISTAGG.
#include "platform/oracle/oraFunctions.h"

#include "platform/oracle/oraFunctionSupport.h"
#include "platform/rtl/rtlStrings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace fw {

namespace orafunc {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool HexToBytes(const std::string& hex, std::string& out) {
    out.clear();
    std::string h = hex;
    if (h.size() % 2) h = "0" + h;
    for (size_t k = 0; k < h.size(); k += 2) {
        const int a = HexDigit(h[k]), b = HexDigit(h[k + 1]);
        if (a < 0 || b < 0) return false;
        out += static_cast<char>(a * 16 + b);
    }
    return true;
}

void FnRawToHex(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    if (sqlite3_value_type(v) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    if (sqlite3_value_type(v) == SQLITE_BLOB) {
        ResultText(ctx, BytesToHex(sqlite3_value_blob(v), sqlite3_value_bytes(v)));
        return;
    }
    // A text reaches RAWTOHEX as a hexadecimal text (Oracle converts it to RAW first).
    std::string bytes;
    const std::string s = Text(v);
    if (!HexToBytes(s, bytes)) {
        Fail(ctx, OraError(1465, "invalid hex number"));
        return;
    }
    ResultText(ctx, BytesToHex(bytes.data(), static_cast<int>(bytes.size())));
}

void RawValue(sqlite3_context* ctx, sqlite3_value* v) {
    if (IsNullOrEmpty(v) || (sqlite3_value_type(v) == SQLITE_BLOB && sqlite3_value_bytes(v) == 0)) {
        sqlite3_result_null(ctx);
        return;
    }
    if (sqlite3_value_type(v) == SQLITE_BLOB) {
        sqlite3_result_value(ctx, v);
        return;
    }
    std::string bytes;
    if (!HexToBytes(Trim(Text(v)), bytes)) {
        Fail(ctx, OraError(1465, "invalid hex number"));
        return;
    }
    sqlite3_result_blob64(ctx, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
}

void FnHexToRaw(sqlite3_context* ctx, int, sqlite3_value** argv) {
    RawValue(ctx, argv[0]);
}

void FnRaw(sqlite3_context* ctx, int, sqlite3_value** argv) {
    RawValue(ctx, argv[0]);
}

// CHAR(n): an empty text is NULL, a shorter text is padded with blanks.
void FnChar(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNullOrEmpty(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    std::string s = TextOf(argv[0]);
    const size_t n = static_cast<size_t>(sqlite3_value_int64(argv[1]));
    const size_t len = Utf8Length(s);
    if (len < n) s.append(n - len, ' ');
    ResultText(ctx, s);
}

// ora_text(value): the value of a VARCHAR2 column: an empty text is NULL, a number Oracle's text of
// it, bytes their hexadecimal digits.
void FnText(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNullOrEmpty(argv[0])) return sqlite3_result_null(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) return sqlite3_result_value(ctx, argv[0]);
    ResultText(ctx, TextOf(argv[0]));
}

// A value as Oracle's text of it: a number without trailing zeros (".5"), a RAW as its hex digits.
std::string OracleText(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return std::to_string(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return NumberText(sqlite3_value_double(v));
    default:
        return TextOf(v);
    }
}

// A text answer: the empty text is NULL, as Oracle has no empty texts.
void ResultOracleText(sqlite3_context* ctx, const std::string& s) {
    if (s.empty()) return sqlite3_result_null(ctx);
    ResultText(ctx, s);
}

// --- texts that functions build --------------------------------------------------------------------

// The byte where the character after the first n characters of s begins (s.size() when it has no
// more than n).
size_t Utf8Offset(const std::string& s, uint64_t n) {
    uint64_t chars = 0;
    for (size_t k = 0; k < s.size(); ++k) {
        if ((static_cast<unsigned char>(s[k]) & 0xC0) == 0x80) continue;
        if (chars == n) return k;
        ++chars;
    }
    return s.size();
}

// The engine's longest value, in bytes.
uint64_t EngineLimit(sqlite3_context* ctx) {
    return static_cast<uint64_t>(sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1));
}

// A text of the given bytes, written by fill straight into memory of the engine's, handed to the
// engine as the function's answer: no second copy of it is made.
template <class TFill>
void ResultBuilt(sqlite3_context* ctx, uint64_t bytes, TFill fill) {
    char* p = static_cast<char*>(sqlite3_malloc64(bytes ? bytes : 1));
    if (!p) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    fill(p);
    sqlite3_result_text64(ctx, p, bytes, sqlite3_free, SQLITE_UTF8);
}

// CONCAT and ||: Oracle reads NULL as the empty text. The result's length is known before it is
// built: a VARCHAR2 of more than kOraMaxTextLength characters is refused, as is a CLOB (an operand
// longer than a VARCHAR2) beyond the engine's longest value.
void FnConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    std::vector<std::string> parts;
    uint64_t bytes = 0;
    bool lob = false;
    for (int k = 0; k < argc; ++k) {
        if (sqlite3_value_type(argv[k]) == SQLITE_NULL) continue;
        parts.push_back(OracleText(argv[k]));
        bytes += parts.back().size();
        lob = lob || IsLobText(parts.back());
    }
    if (bytes == 0) {
        sqlite3_result_null(ctx);
        return;
    }
    bool fits = lob ? bytes <= EngineLimit(ctx) : true;
    if (!lob && bytes > static_cast<uint64_t>(kOraMaxTextLength)) {
        uint64_t chars = 0;
        for (const std::string& p : parts)
            chars += Utf8Length(p);
        fits = chars <= static_cast<uint64_t>(kOraMaxTextLength);
    }
    if (!fits) {
        Fail(ctx, TooLong());
        return;
    }
    ResultBuilt(ctx, bytes, [&](char* out) {
        for (const std::string& p : parts) {
            std::memcpy(out, p.data(), p.size());
            out += p.size();
        }
    });
}

// A position or length argument: Oracle takes the whole part of a number.
int64_t WholeArgument(sqlite3_value* v) {
    const double d = std::trunc(NumberArgument(v));
    if (d > 4e18) return int64_t(4e18);
    if (d < -4e18) return int64_t(-4e18);
    return static_cast<int64_t>(d);
}

// LPAD and RPAD: n characters (Oracle takes the whole part of n), the text cut or padded with
// the pad text repeated. Padding stops at the longest text the result may be: kOraMaxTextLength
// characters, or for a CLOB the engine's longest value.
void FnPad(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left) {
    if (IsNullOrEmpty(argv[0]) || IsNullOrEmpty(argv[1])) {
        sqlite3_result_null(ctx);
        return;
    }
    const std::string s = OracleText(argv[0]);
    const int64_t n = WholeArgument(argv[1]);
    const std::string pad = argc > 2 ? TextOf(argv[2]) : std::string(" ");
    // A pad without a character (the empty text, which is NULL, or bytes that begin none) pads
    // nothing: the answer is NULL.
    const uint64_t padChars = Utf8Length(pad);
    if (n <= 0 || padChars == 0) {
        sqlite3_result_null(ctx);
        return;
    }
    const bool lob = IsLobText(s);
    const uint64_t want = std::min(static_cast<uint64_t>(n), lob ? EngineLimit(ctx) : static_cast<uint64_t>(kOraMaxTextLength));
    const uint64_t have = Utf8Length(s);
    if (have >= want) {
        ResultText(ctx, s.substr(0, Utf8Offset(s, want)));
        return;
    }
    const uint64_t fill = want - have;
    const uint64_t whole = fill / padChars;
    const size_t rest = Utf8Offset(pad, fill % padChars);
    const uint64_t bytes = s.size() + whole * pad.size() + rest;
    if (lob && bytes > EngineLimit(ctx)) {
        Fail(ctx, TooLong());
        return;
    }
    ResultBuilt(ctx, bytes, [&](char* out) {
        if (!left) {
            std::memcpy(out, s.data(), s.size());
            out += s.size();
        }
        // The pad text once, then what is written so far doubled until the whole ones are there.
        const uint64_t fill = whole * pad.size();
        if (fill > 0) {
            std::memcpy(out, pad.data(), pad.size());
            for (uint64_t done = pad.size(); done < fill; done *= 2)
                std::memcpy(out + done, out, std::min(done, fill - done));
            out += fill;
        }
        std::memcpy(out, pad.data(), rest);
        out += rest;
        if (left) std::memcpy(out, s.data(), s.size());
    });
}

// REPLACE(text, search[, replacement]): every search text replaced; a NULL or missing replacement removes it,
// a NULL search leaves the text as it is. The result's length is known before it is built: a
// VARCHAR2 of more than kOraMaxTextLength characters is refused, as is a CLOB (a text longer than
// a VARCHAR2) beyond the engine's longest value.
void FnReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (IsNullOrEmpty(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const std::string s = OracleText(argv[0]), search = OracleText(argv[1]), by = argc > 2 ? OracleText(argv[2]) : std::string();
    if (search.empty()) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    uint64_t found = 0;
    for (size_t at = s.find(search); at != std::string::npos; at = s.find(search, at + search.size()))
        ++found;
    const uint64_t bytes = s.size() - found * search.size() + found * by.size();
    if (bytes == 0) {
        sqlite3_result_null(ctx);
        return;
    }
    const bool lob = IsLobText(s);
    const bool fits = lob ? bytes <= EngineLimit(ctx)
                          : bytes <= static_cast<uint64_t>(kOraMaxTextLength) ||
                                Utf8Length(s) - found * Utf8Length(search) + found * Utf8Length(by) <=
                                    static_cast<uint64_t>(kOraMaxTextLength);
    if (!fits) {
        Fail(ctx, TooLong());
        return;
    }
    ResultBuilt(ctx, bytes, [&](char* out) {
        size_t from = 0;
        for (size_t at = s.find(search); at != std::string::npos; at = s.find(search, from)) {
            std::memcpy(out, s.data() + from, at - from);
            out += at - from;
            std::memcpy(out, by.data(), by.size());
            out += by.size();
            from = at + search.size();
        }
        std::memcpy(out, s.data() + from, s.size() - from);
    });
}

void FnInitcap(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNullOrEmpty(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    // Words: runs of letters (of Windows-1252) and digits.
    std::string s = Utf8ToWin1252(OracleText(argv[0]));
    bool start = true;
    for (char& c : s) {
        const bool alnum = AnsiUpperChar(c) != AnsiLowerChar(c) || (c >= '0' && c <= '9');
        if (alnum) c = start ? AnsiUpperChar(c) : AnsiLowerChar(c);
        start = !alnum;
    }
    ResultText(ctx, Win1252ToUtf8(s));
}

// --- texts: TRANSLATE, SYS_GUID ----------------------------------------------------------------------

// TRANSLATE(text, from, to): each character of from in the text becomes the one at the same place
// of to, or is dropped when to is shorter; any NULL (or empty) argument gives NULL.
void FnTranslate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
    const std::string s = Utf8ToWin1252(OracleText(argv[0])), from = Utf8ToWin1252(OracleText(argv[1])),
                      to = Utf8ToWin1252(OracleText(argv[2]));
    std::string out;
    out.reserve(s.size());
    for (const char c : s) {
        const size_t at = from.find(c);
        if (at == std::string::npos) out += c;
        else if (at < to.size()) out += to[at];
    }
    if (out.empty()) return sqlite3_result_null(ctx);
    ResultText(ctx, Win1252ToUtf8(out));
}

// SYS_GUID(): 16 random bytes, a RAW(16).
void FnSysGuid(sqlite3_context* ctx, int, sqlite3_value**) {
    unsigned char bytes[16];
    sqlite3_randomness(sizeof bytes, bytes);
    sqlite3_result_blob(ctx, bytes, sizeof bytes, SQLITE_TRANSIENT);
}

// --- texts as Oracle's text functions read and make them ------------------------------------------

// The bytes where the characters of s begin, and s.size() after the last.
std::vector<size_t> CharStarts(const std::string& s) {
    std::vector<size_t> out;
    out.reserve(s.size() + 1);
    for (size_t k = 0; k < s.size(); ++k)
        if ((static_cast<unsigned char>(s[k]) & 0xC0) != 0x80) out.push_back(k);
    out.push_back(s.size());
    return out;
}

// LENGTH(text): its characters; NULL for NULL. Bytes count as the characters they are (a text
// bound as bytes into a VARCHAR2 column is held so).
void FnLength(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNullOrEmpty(argv[0]) || (sqlite3_value_type(argv[0]) == SQLITE_BLOB && sqlite3_value_bytes(argv[0]) == 0))
        return sqlite3_result_null(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_BLOB) return sqlite3_result_int(ctx, sqlite3_value_bytes(argv[0]));
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(Utf8Length(OracleText(argv[0]))));
}

// SUBSTR(text, position[, length]): position 0 is 1, a negative one counts from the end; a
// position outside the text, a length below 1 or an empty result give NULL.
void FnSubstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
    const std::string s = OracleText(argv[0]);
    const std::vector<size_t> starts = CharStarts(s);
    const int64_t chars = static_cast<int64_t>(starts.size()) - 1;
    int64_t from = WholeArgument(argv[1]);
    if (from == 0) from = 1;
    if (from < 0) from += chars + 1;
    if (from < 1 || from > chars) return sqlite3_result_null(ctx);
    int64_t count = chars - from + 1;
    if (argc > 2) count = std::min(count, WholeArgument(argv[2]));
    if (count < 1) return sqlite3_result_null(ctx);
    const size_t begin = starts[static_cast<size_t>(from - 1)], end = starts[static_cast<size_t>(from - 1 + count)];
    ResultOracleText(ctx, s.substr(begin, end - begin));
}

// INSTR(text, search[, position[, occurrence]]): the character position where the occurrence-th
// match begins, 0 when there is none; a negative position counts from the end and searches
// backwards from there. Position 0 finds nothing; an occurrence below 1 fails with ORA-01428.
void FnInstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
    const std::string s = OracleText(argv[0]), search = OracleText(argv[1]);
    const int64_t position = argc > 2 ? WholeArgument(argv[2]) : 1;
    const int64_t occurrence = argc > 3 ? WholeArgument(argv[3]) : 1;
    if (occurrence < 1) throw OraError(1428, "argument '" + std::to_string(occurrence) + "' is out of range");
    if (position == 0) return sqlite3_result_int(ctx, 0);
    const std::vector<size_t> starts = CharStarts(s);
    const int64_t chars = static_cast<int64_t>(starts.size()) - 1;
    auto matchAt = [&](int64_t c) { return s.compare(starts[static_cast<size_t>(c)], search.size(), search) == 0; };
    int64_t found = 0;
    if (position > 0) {
        for (int64_t c = position - 1; c < chars; ++c)
            if (matchAt(c) && ++found == occurrence) return sqlite3_result_int64(ctx, c + 1);
    } else {
        for (int64_t c = chars + position; c >= 0; --c)
            if (c < chars && matchAt(c) && ++found == occurrence) return sqlite3_result_int64(ctx, c + 1);
    }
    sqlite3_result_int(ctx, 0);
}

// The characters of set (UTF-8), each a text of its own.
std::vector<std::string> CharsOf(const std::string& set) {
    const std::vector<size_t> starts = CharStarts(set);
    std::vector<std::string> out;
    for (size_t k = 0; k + 1 < starts.size(); ++k)
        out.push_back(set.substr(starts[k], starts[k + 1] - starts[k]));
    return out;
}

// The text without the characters of set at its start (leading) and its end (trailing).
std::string Trimmed(const std::string& s, const std::string& set, bool leading, bool trailing) {
    const std::vector<std::string> chars = CharsOf(set);
    auto oneAt = [&](size_t at, bool back) -> size_t {
        for (const std::string& c : chars) {
            if (back ? at >= c.size() && s.compare(at - c.size(), c.size(), c) == 0 : s.compare(at, c.size(), c) == 0)
                return c.size();
        }
        return 0;
    };
    size_t begin = 0, end = s.size();
    for (size_t n = 0; leading && begin < end && (n = oneAt(begin, false)) != 0;)
        begin += n;
    for (size_t n = 0; trailing && end > begin && (n = oneAt(end, true)) != 0;)
        end -= n;
    return s.substr(begin, end - begin);
}

// LTRIM(text[, set]) and RTRIM(text[, set]): the characters of set (a blank without one) taken
// off its start or end.
void FnLtrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
    ResultOracleText(ctx, Trimmed(OracleText(argv[0]), argc > 1 ? OracleText(argv[1]) : " ", true, false));
}
void FnRtrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
    ResultOracleText(ctx, Trimmed(OracleText(argv[0]), argc > 1 ? OracleText(argv[1]) : " ", false, true));
}

// ora_trim(where, character, text): TRIM([LEADING | TRAILING | BOTH] [character] FROM text),
// where 'L', 'T' or 'B'; the character one character (ORA-30001 for more).
void FnTrim(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNullOrEmpty(argv[1]) || IsNullOrEmpty(argv[2])) return sqlite3_result_null(ctx);
    const std::string where = Text(argv[0]), c = OracleText(argv[1]);
    if (Utf8Length(c) != 1) throw OraError(30001, "trim set should have only one character");
    ResultOracleText(ctx, Trimmed(OracleText(argv[2]), c, where != "T", where != "L"));
}

// UPPER and LOWER over the database's character set (Windows-1252).
void FnUpper(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNullOrEmpty(argv[0])) return sqlite3_result_null(ctx);
    ResultText(ctx, Win1252ToUtf8(AnsiUpperCase(Utf8ToWin1252(OracleText(argv[0])))));
}
void FnLower(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNullOrEmpty(argv[0])) return sqlite3_result_null(ctx);
    ResultText(ctx, Win1252ToUtf8(AnsiLowerCase(Utf8ToWin1252(OracleText(argv[0])))));
}

// CHR(n): the character of code n mod 256 of the database's character set (Windows-1252).
void FnChr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNullOrEmpty(argv[0])) return sqlite3_result_null(ctx);
    const int64_t n = WholeArgument(argv[0]);
    if (n < 0) throw OraError(1428, "argument '" + std::to_string(n) + "' is out of range");
    ResultText(ctx, Win1252ToUtf8(std::string(1, static_cast<char>(n % 256))));
}

// ASCII(text): the code of its first character in the database's character set.
void FnAscii(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNullOrEmpty(argv[0])) return sqlite3_result_null(ctx);
    const std::string s = Utf8ToWin1252(OracleText(argv[0]));
    sqlite3_result_int(ctx, s.empty() ? 0 : static_cast<unsigned char>(s[0]));
}

// --- CAST into a text, LISTAGG ---------------------------------------------------------------------

// ora_cast_text(value, length, pad): CAST(value AS VARCHAR2(length)) (CHAR(length): pad 1; a CLOB:
// length 0). A number becomes Oracle's text of it, bytes their hexadecimal digits; more characters
// than the length fail with ORA-25137, a CHAR is padded to it.
void FnCastText(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    std::string s;
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return sqlite3_result_null(ctx);
    case SQLITE_INTEGER:
        s = std::to_string(sqlite3_value_int64(v));
        break;
    case SQLITE_FLOAT:
        s = NumberText(sqlite3_value_double(v));
        break;
    case SQLITE_BLOB:
        s = BytesToHex(sqlite3_value_blob(v), sqlite3_value_bytes(v));
        break;
    default:
        s = Text(v);
    }
    if (s.empty()) return sqlite3_result_null(ctx);
    const uint64_t length = static_cast<uint64_t>(std::max<sqlite3_int64>(0, sqlite3_value_int64(argv[1])));
    const uint64_t chars = Utf8Length(s);
    if (length && chars > length) throw OraError(25137, "Data value out of range");
    if (length && sqlite3_value_int(argv[2]) && chars < length) s.append(length - chars, ' ');
    ResultText(ctx, s);
}

// LISTAGG: ora_listagg(value, delimiter, directions, key...) collects the values that are not NULL
// with their sort keys; the answer is the values in the keys' order (directions: one letter per
// key, see the translator), joined by the delimiter.
struct TListaggRow {
    std::string value;
    std::vector<std::pair<int, std::string>> keys; // the engine's type and the value's text
    std::vector<double> numbers;
};
struct TListagg {
    std::string delimiter, directions;
    std::vector<TListaggRow> rows;
};

TListagg*& ListaggOf(sqlite3_context* ctx) {
    return *static_cast<TListagg**>(sqlite3_aggregate_context(ctx, sizeof(TListagg*)));
}

void FnListaggStep(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (!sqlite3_aggregate_context(ctx, sizeof(TListagg*))) return sqlite3_result_error_nomem(ctx);
    TListagg*& state = ListaggOf(ctx);
    if (!state) {
        state = new TListagg;
        state->delimiter = Text(argv[1]);
        state->directions = Text(argv[2]);
    }
    if (IsNullOrEmpty(argv[0])) return;
    TListaggRow row;
    row.value = OracleText(argv[0]);
    for (int k = 3; k < argc; ++k) {
        row.keys.emplace_back(sqlite3_value_type(argv[k]), Text(argv[k]));
        row.numbers.push_back(sqlite3_value_double(argv[k]));
    }
    state->rows.push_back(std::move(row));
}

void FnListaggFinal(sqlite3_context* ctx) noexcept {
    TListagg** slot = static_cast<TListagg**>(sqlite3_aggregate_context(ctx, 0));
    std::unique_ptr<TListagg> state(slot ? *slot : nullptr);
    if (slot) *slot = nullptr;
    if (!state || state->rows.empty()) return sqlite3_result_null(ctx);
    try {
        // The engine's order of values: NULL, numbers, texts, bytes.
        auto rank = [](int type) { return type == SQLITE_NULL ? 0 : type == SQLITE_TEXT ? 2 : type == SQLITE_BLOB ? 3 : 1; };
        const std::string& dir = state->directions;
        std::stable_sort(state->rows.begin(), state->rows.end(), [&](const TListaggRow& a, const TListaggRow& b) {
            for (size_t k = 0; k < a.keys.size() && k < dir.size(); ++k) {
                const bool desc = dir[k] == 'd' || dir[k] == 'D', nullsFirst = dir[k] == 'A' || dir[k] == 'd';
                const int ra = rank(a.keys[k].first), rb = rank(b.keys[k].first);
                if ((ra == 0) != (rb == 0)) return (ra == 0) == nullsFirst;
                int c = ra < rb ? -1 : ra > rb ? 1 : 0;
                if (c == 0 && ra == 1) c = a.numbers[k] < b.numbers[k] ? -1 : a.numbers[k] > b.numbers[k] ? 1 : 0;
                if (c == 0 && ra > 1) c = a.keys[k].second.compare(b.keys[k].second);
                if (c != 0) return desc ? c > 0 : c < 0;
            }
            return false;
        });
        std::string out;
        for (size_t k = 0; k < state->rows.size(); ++k) {
            if (k) out += state->delimiter;
            out += state->rows[k].value;
        }
        if (!IsLobText(out) || out.size() <= static_cast<size_t>(kOraMaxTextLength)) return ResultText(ctx, out);
        Fail(ctx, TooLong());
    } catch (const std::exception&) {
        sqlite3_result_error_nomem(ctx);
    }
}

void FnLpad(sqlite3_context* c, int n, sqlite3_value** v) {
    FnPad(c, n, v, true);
}
void FnRpad(sqlite3_context* c, int n, sqlite3_value** v) {
    FnPad(c, n, v, false);
}

} // namespace

void RegisterTextFunctions(sqlite3* db, TOraSession* session) {
    const TFunctionDef defs[] = {
        {"ora_rawtohex", 1, kPure, Guarded<FnRawToHex>},
        {"ora_hextoraw", 1, kPure, Guarded<FnHexToRaw>},
        {"ora_raw", 1, kPure, Guarded<FnRaw>},
        {"ora_char", 2, kPure, Guarded<FnChar>},
        {"ora_text", 1, kPure, Guarded<FnText>},
        {"ora_concat", -1, kPure, Guarded<FnConcat>},
        {"ora_lpad", -1, kPure, Guarded<FnLpad>},
        {"ora_rpad", -1, kPure, Guarded<FnRpad>},
        {"ora_replace", 2, kPure, Guarded<FnReplace>},
        {"ora_replace", 3, kPure, Guarded<FnReplace>},
        {"ora_initcap", 1, kPure, Guarded<FnInitcap>},
        {"ora_translate", 3, kPure, Guarded<FnTranslate>},
        {"ora_sys_guid", 0, kImpure, Guarded<FnSysGuid>},
        {"ora_cast_text", 3, kPure, Guarded<FnCastText>},
        {"ora_length", 1, kPure, Guarded<FnLength>},
        {"ora_substr", 2, kPure, Guarded<FnSubstr>},
        {"ora_substr", 3, kPure, Guarded<FnSubstr>},
        {"ora_instr", -1, kPure, Guarded<FnInstr>},
        {"ora_ltrim", -1, kPure, Guarded<FnLtrim>},
        {"ora_rtrim", -1, kPure, Guarded<FnRtrim>},
        {"ora_trim", 3, kPure, Guarded<FnTrim>},
        {"ora_upper", 1, kPure, Guarded<FnUpper>},
        {"ora_lower", 1, kPure, Guarded<FnLower>},
        {"ora_chr", 1, kPure, Guarded<FnChr>},
        {"ora_ascii", 1, kPure, Guarded<FnAscii>},
    };
    Register(db, session, defs);
    sqlite3_create_function_v2(db, "ora_listagg", -1, kPure, session, nullptr, Guarded<FnListaggStep>, FnListaggFinal, nullptr);
}

} // namespace orafunc

} // namespace fw
