// The SQL functions of the emulated server: what the files of the functions share, the session's
// functions (USER, sequences), NVL2 and DECODE, the checks of values Oracle refuses, and the
// registration of them all.
#include "platform/oracle/oraFunctions.h"

#include "platform/oracle/oraDictionary.h"
#include "platform/oracle/oraErrors.h"
#include "platform/oracle/oraDecimal.h"
#include "platform/oracle/oraFunctionSupport.h"
#include "platform/oracle/oraServer.h"
#include "platform/rtl/rtlStrings.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace fw {

namespace orafunc {

std::string Text(sqlite3_value* v) {
    const unsigned char* p = sqlite3_value_text(v);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_value_bytes(v))) : std::string();
}

void ResultText(sqlite3_context* ctx, const std::string& s) {
    sqlite3_result_text64(ctx, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void Fail(sqlite3_context* ctx, const EDatabaseError& e) {
    try {
        sqlite3_result_error(ctx, Win1252ToUtf8(e.what()).c_str(), -1);
    } catch (const std::exception&) {
        sqlite3_result_error_nomem(ctx);
    }
}

bool IsNullOrEmpty(sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_NULL || (sqlite3_value_type(v) == SQLITE_TEXT && sqlite3_value_bytes(v) == 0);
}

// A text read as Oracle reads a number; false when it is none.
bool ParseNumber(const std::string& in, sqlite3_int64& i, double& d, bool& isInt) {
    const std::string s = Trim(in);
    if (s.empty()) return false;
    size_t k = 0;
    if (s[k] == '+' || s[k] == '-') ++k;
    size_t digits = 0;
    bool dot = false, exp = false;
    for (; k < s.size(); ++k) {
        const char c = s[k];
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.' && !dot && !exp) {
            dot = true;
        } else if ((c == 'e' || c == 'E') && digits && !exp) {
            exp = true;
            if (k + 1 < s.size() && (s[k + 1] == '+' || s[k + 1] == '-')) ++k;
            if (k + 1 >= s.size()) return false;
        } else {
            return false;
        }
    }
    if (!digits) return false;
    isInt = !dot && !exp;
    int64_t v = 0;
    if (isInt && TryStrToInt64(s[0] == '+' ? s.substr(1) : s, v)) {
        i = v;
        return true;
    }
    isInt = false;
    char* end = nullptr;
    d = std::strtod(s.c_str(), &end);
    return end && *end == '\0';
}

// Oracle's text of a number: no trailing zeros, no leading zero before the point.
std::string NumberText(double d) {
    return OraDecimalText(OraDecimalOf(d));
}

TOraSession* SessionOf(sqlite3_context* ctx) {
    return static_cast<TOraSession*>(sqlite3_user_data(ctx));
}

std::string BytesToHex(const void* p, int n) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (int k = 0; k < n; ++k) {
        out += kHex[b[k] >> 4];
        out += kHex[b[k] & 15];
    }
    return out;
}

size_t Utf8Length(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// A value as a text function reads it: a RAW is read as its hex digits, a number as Oracle's text
// of it (TO_CHAR), as Oracle reads them.
std::string TextOf(sqlite3_value* v) {
    if (sqlite3_value_type(v) == SQLITE_BLOB)
        return BytesToHex(sqlite3_value_blob(v), sqlite3_value_bytes(v));
    if (sqlite3_value_type(v) == SQLITE_FLOAT) return NumberText(sqlite3_value_double(v));
    return Text(v);
}

// Whether a text is longer than a VARCHAR2 may be: only a CLOB's value is.
bool IsLobText(const std::string& s) {
    return s.size() > static_cast<size_t>(kOraMaxTextLength) && Utf8Length(s) > static_cast<size_t>(kOraMaxTextLength);
}

EDatabaseError TooLong() {
    return OraError(1489, "result of string concatenation is too long");
}

// A number argument (a text is read as Oracle reads a number, ORA-01722 when it is none).
double NumberArgument(sqlite3_value* v) {
    if (sqlite3_value_type(v) == SQLITE_INTEGER || sqlite3_value_type(v) == SQLITE_FLOAT) return sqlite3_value_double(v);
    if (sqlite3_value_type(v) == SQLITE_BLOB) throw OraError(932, "inconsistent datatypes: expected NUMBER got BINARY");
    sqlite3_int64 i = 0;
    double d = 0;
    bool isInt = false;
    if (!ParseNumber(Text(v), i, d, isInt)) throw OraError(1722, "invalid number", TDBErrorCategory::Constraint);
    return isInt ? static_cast<double>(i) : d;
}

bool AnyNull(int argc, sqlite3_value** argv) {
    for (int k = 0; k < argc; ++k)
        if (IsNullOrEmpty(argv[k])) return true;
    return false;
}

void Register(sqlite3* db, TOraSession* session, const TFunctionDef* defs, size_t count) {
    for (size_t k = 0; k < count; ++k)
        sqlite3_create_function_v2(db, defs[k].name, defs[k].argc, defs[k].flags, session, defs[k].fn, nullptr, nullptr, nullptr);
}

namespace {

// --- the session: USER, sequences -------------------------------------------------------------------

void FnUser(sqlite3_context* ctx, int, sqlite3_value**) {
    ResultText(ctx, Win1252ToUtf8(SessionOf(ctx)->UserName()));
}

void SequenceName(const std::string& full, std::string& owner, std::string& name) {
    const size_t dot = full.find('.');
    owner = full.substr(0, dot);
    name = dot == std::string::npos ? std::string() : full.substr(dot + 1);
}

// ora_nextval(sequence[, statement, reference]): the next value of the sequence; with the
// statement's number and the reference's, every reference of the statement gives the row the
// same value, drawn by the first of them.
void FnNextval(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    TOraSession* s = SessionOf(ctx);
    const std::string full = Utf8ToWin1252(Text(argv[0]));
    TOraSession::TRowDraw* row = nullptr;
    uint64_t statement = 0, bit = 0;
    if (argc == 3) {
        row = &s->RowDraws()[full];
        statement = static_cast<uint64_t>(sqlite3_value_int64(argv[1]));
        bit = uint64_t(1) << std::min<sqlite3_int64>(std::max<sqlite3_int64>(sqlite3_value_int64(argv[2]), 1) - 1, 63);
        if (row->Statement == statement && !(row->Seen & bit)) {
            row->Seen |= bit;
            return sqlite3_result_int64(ctx, row->Value);
        }
        row->Statement = 0;
    }
    try {
        std::string owner, name;
        SequenceName(full, owner, name);
        TOraStmt st(s->Db(), "SELECT min_value, max_value, increment_by, cycle_flag, last_number FROM \"ora$sequences\" "
                             "WHERE sequence_owner = ? AND sequence_name = ?");
        st.Bind(1, owner).Bind(2, name);
        if (!st.Step()) throw OraError(2289, "sequence does not exist");
        auto limit = [&](int col, int64_t beyond) {
            if (st.IsNull(col)) return beyond;
            int64_t v = 0;
            if (TryStrToInt64(st.Text(col), v)) return v;
            return StartsStr("-", st.Text(col)) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
        };
        const int64_t minV = limit(0, std::numeric_limits<int64_t>::min());
        const int64_t maxV = limit(1, std::numeric_limits<int64_t>::max());
        const int64_t inc = st.Int(2);
        const bool cycle = st.Text(3) == "Y";
        // Beyond what this session drew before, when a rollback has taken the sequence back.
        int64_t v = s->DrawnBeyond(full, st.Int(4));
        if ((inc > 0 && v > maxV) || (inc < 0 && v < minV)) {
            if (!cycle)
                throw OraError(8004, "sequence " + name + ".NEXTVAL " + (inc > 0 ? "exceeds MAXVALUE" : "goes below MINVALUE") +
                                         " and cannot be instantiated");
            v = inc > 0 ? minV : maxV;
        }
        int64_t next = 0;
        if (__builtin_add_overflow(v, inc, &next)) next = inc > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
        TOraStmt up(s->Db(), "UPDATE \"ora$sequences\" SET last_number = ? WHERE sequence_owner = ? AND sequence_name = ?");
        up.Bind(1, next).Bind(2, owner).Bind(3, name).Run();
        s->NoteDrawn(full, next, inc);
        s->CurrentValues()[full] = v;
        if (row) {
            row->Statement = statement;
            row->Seen = bit;
            row->Value = v;
        }
        sqlite3_result_int64(ctx, v);
    } catch (const EDatabaseError& e) {
        Fail(ctx, OraMapError(e, s));
    }
}

void FnCurrval(sqlite3_context* ctx, int, sqlite3_value** argv) {
    TOraSession* s = SessionOf(ctx);
    const std::string full = Utf8ToWin1252(Text(argv[0]));
    auto it = s->CurrentValues().find(full);
    if (it == s->CurrentValues().end()) {
        const size_t dot = full.find('.');
        Fail(ctx, OraError(8002, "sequence " + full.substr(dot + 1) + ".CURRVAL is not yet defined in this session"));
        return;
    }
    sqlite3_result_int64(ctx, it->second);
}

// --- NULL and the empty text, which is NULL: NVL, NVL2, COALESCE, NULLIF, DECODE ---------------------

// A value handed on as it is, but the empty text as NULL.
void ResultValue(sqlite3_context* ctx, sqlite3_value* v) {
    if (IsNullOrEmpty(v)) return sqlite3_result_null(ctx);
    sqlite3_result_value(ctx, v);
}

void FnNvl(sqlite3_context* ctx, int, sqlite3_value** argv) {
    ResultValue(ctx, IsNullOrEmpty(argv[0]) ? argv[1] : argv[0]);
}

void FnNvl2(sqlite3_context* ctx, int, sqlite3_value** argv) {
    ResultValue(ctx, IsNullOrEmpty(argv[0]) ? argv[2] : argv[1]);
}

void FnCoalesce(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    for (int k = 0; k < argc; ++k)
        if (!IsNullOrEmpty(argv[k])) return sqlite3_result_value(ctx, argv[k]);
    sqlite3_result_null(ctx);
}

bool IsNumber(sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_INTEGER || sqlite3_value_type(v) == SQLITE_FLOAT;
}

// Whether b equals a once brought into a's kind, as DECODE and NULLIF compare: a text against a
// number is read as a number (ORA-01722 when it is none); NULL equals NULL.
bool SameValue(sqlite3_value* a, sqlite3_value* b) {
    const bool na = IsNullOrEmpty(a), nb = IsNullOrEmpty(b);
    if (na || nb) return na == nb;
    if (IsNumber(a)) return CompareNumberValues(a, b) == 0;
    if (IsNumber(b)) return Text(a) == (sqlite3_value_type(b) == SQLITE_INTEGER ? std::to_string(sqlite3_value_int64(b))
                                                                                  : NumberText(sqlite3_value_double(b)));
    return Text(a) == Text(b);
}

void FnNullif(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNullOrEmpty(argv[0]) || (!IsNullOrEmpty(argv[1]) && SameValue(argv[0], argv[1]))) return sqlite3_result_null(ctx);
    sqlite3_result_value(ctx, argv[0]);
}

// GREATEST and LEAST: NULL when any argument is; after a number the others are read as numbers
// (ORA-01722 for a text that is none), after a text (or a date) compared as texts.
void Extreme(sqlite3_context* ctx, int argc, sqlite3_value** argv, int sign) {
    if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
    if (IsNumber(argv[0])) {
        int best = 0;
        for (int k = 1; k < argc; ++k)
            if (CompareNumberValues(argv[k], argv[best]) * sign > 0) best = k;
        if (IsNumber(argv[best])) return sqlite3_result_value(ctx, argv[best]);
        TOraDecimal d;
        DecimalArgument(argv[best], d);
        return ResultDecimal(ctx, d);
    }
    // Texts compare by their characters' codes in the database's character set (Windows-1252).
    auto text = [](sqlite3_value* v) {
        if (sqlite3_value_type(v) == SQLITE_INTEGER) return std::to_string(sqlite3_value_int64(v));
        if (sqlite3_value_type(v) == SQLITE_FLOAT) return NumberText(sqlite3_value_double(v));
        return Utf8ToWin1252(TextOf(v));
    };
    std::string best = text(argv[0]);
    for (int k = 1; k < argc; ++k) {
        std::string s = text(argv[k]);
        if (s.compare(best) * sign > 0) best = std::move(s);
    }
    ResultText(ctx, Win1252ToUtf8(best));
}

void FnGreatest(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    Extreme(ctx, argc, argv, 1);
}
void FnLeast(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    Extreme(ctx, argc, argv, -1);
}

// ora_single_row(rows, value): the value of a query that stands for one, which has one row at most.
void FnSingleRow(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_int64(argv[0]) > 1) throw OraError(1427, "single-row subquery returns more than one row");
    sqlite3_result_value(ctx, argv[1]);
}

// ABS(n) and POWER(m, n) of numbers (a text is read as one): whole numbers stay whole where the
// answer is one; a negative m with a fractional n fails with ORA-01428.
void FnAbs(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNullOrEmpty(argv[0])) return sqlite3_result_null(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_int64(argv[0]) != std::numeric_limits<sqlite3_int64>::min())
        return sqlite3_result_int64(ctx, std::llabs(sqlite3_value_int64(argv[0])));
    const double d = std::fabs(NumberArgument(argv[0]));
    if (d == std::floor(d) && d < 9e18) return sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(d));
    sqlite3_result_double(ctx, d);
}

void FnPower(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
    // A whole exponent multiplies in decimal, to the digits a number keeps: POWER(2, 100) is exact.
    TOraDecimal base, exponent;
    int64_t times = 0;
    DecimalArgument(argv[0], base);
    DecimalArgument(argv[1], exponent);
    if (OraWholeDecimal(exponent, times) && times >= -1000 && times <= 1000 && !(base.IsZero() && times < 0)) {
        TOraDecimal result = OraDecimalOf(int64_t(1)), factor = base;
        for (int64_t k = times < 0 ? -times : times; k > 0; k /= 2) {
            if (k % 2) result = OraMultiplyDecimals(result, factor);
            if (k > 1) factor = OraMultiplyDecimals(factor, factor);
        }
        if (times < 0) result = OraDivideDecimals(OraDecimalOf(int64_t(1)), result);
        return ResultDecimal(ctx, result);
    }
    const double m = NumberArgument(argv[0]), n = NumberArgument(argv[1]);
    if (m < 0 && n != std::floor(n)) throw OraError(1428, "argument '" + NumberText(m) + "' is out of range");
    if (m == 0 && n < 0) throw OraError(1428, "argument '" + NumberText(m) + "' is out of range");
    const double d = std::pow(m, n);
    if (!std::isfinite(d)) throw OraError(1426, "numeric overflow");
    if (d == std::floor(d) && std::fabs(d) < 9e15) return sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(d));
    sqlite3_result_double(ctx, d);
}

// A value as a text of Oracle's: a number without trailing zeros (".5"), a RAW as its hex digits.
std::string ValueText(sqlite3_value* v) {
    if (sqlite3_value_type(v) == SQLITE_INTEGER) return std::to_string(sqlite3_value_int64(v));
    return TextOf(v);
}

// A text read as a number, ORA-01722 when it is none.
void ResultNumberOfText(sqlite3_context* ctx, sqlite3_value* v) {
    TOraDecimal d;
    if (!OraReadDecimal(Text(v), d)) throw OraError(1722, "invalid number", TDBErrorCategory::Constraint);
    ResultDecimal(ctx, d);
}

// DECODE(expr, search, result [, search, result]... [, default]): expr and each search value are
// compared in the type of the first search value (NULL equals NULL), and the answer is in the type
// of the first result: a text read as a number (ORA-01722 when it is none), a number written as a
// text. Search values after a match are not read. The translator writes DECODE as a CASE;
// the CHECK clauses and defaults of tables made by an earlier version may still call this.
void FnDecode(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const bool numbers = IsNumber(argv[1]), texts = !numbers && !IsNullOrEmpty(argv[1]);
    auto same = [&](sqlite3_value* a, sqlite3_value* b) {
        if (IsNullOrEmpty(a) || IsNullOrEmpty(b)) return IsNullOrEmpty(a) == IsNullOrEmpty(b);
        if (numbers) return CompareNumberValues(a, b) == 0;
        if (texts) return ValueText(a) == ValueText(b);
        return SameValue(a, b);
    };
    sqlite3_value* answer = nullptr;
    for (int k = 1; k + 1 < argc && !answer; k += 2)
        if (same(argv[0], argv[k])) answer = argv[k + 1];
    if (!answer && argc % 2 == 0) answer = argv[argc - 1];
    if (!answer || IsNullOrEmpty(answer)) return sqlite3_result_null(ctx);
    if (IsNumber(argv[2]) && sqlite3_value_type(answer) == SQLITE_TEXT)
        return ResultNumberOfText(ctx, answer);
    if (sqlite3_value_type(argv[2]) == SQLITE_TEXT && IsNumber(answer))
        return ResultText(ctx, ValueText(answer));
    sqlite3_result_value(ctx, answer);
}

// ora_decode_key(value, first): what DECODE compares of its value or of a search value, in the type
// of its first search value: a number (a text read as one, ORA-01722 when it is none), or a text (a
// number as Oracle's text of it); NULL (the empty text too) as the empty BLOB, which equals only
// itself, as NULL equals NULL there.
void FnDecodeKey(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    if (IsNullOrEmpty(v)) return sqlite3_result_zeroblob(ctx, 0);
    if (IsNumber(argv[1])) {
        if (IsNumber(v)) return sqlite3_result_value(ctx, v);
        if (sqlite3_value_type(v) == SQLITE_BLOB)
            throw OraError(932, "inconsistent datatypes: expected NUMBER got BINARY");
        return ResultNumberOfText(ctx, v);
    }
    if (IsNullOrEmpty(argv[1])) return sqlite3_result_value(ctx, v);
    ResultText(ctx, ValueText(v));
}

// ora_decode_as(result, first): a result of DECODE in the type of its first result.
void FnDecodeAs(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    if (IsNullOrEmpty(v)) return sqlite3_result_null(ctx);
    if (IsNumber(argv[1]) && sqlite3_value_type(v) == SQLITE_TEXT) return ResultNumberOfText(ctx, v);
    if (sqlite3_value_type(argv[1]) == SQLITE_TEXT && IsNumber(v)) return ResultText(ctx, ValueText(v));
    sqlite3_result_value(ctx, v);
}

// --- Oracle's answers to values it refuses --------------------------------------------------------

// ora_divisor(x): the right side of "/"; a zero fails as in Oracle.
void FnDivisor(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    const int type = sqlite3_value_numeric_type(v);
    if ((type == SQLITE_INTEGER || type == SQLITE_FLOAT) && sqlite3_value_double(v) == 0.0) {
        Fail(ctx, OraError(1476, "divisor is equal to zero"));
        return;
    }
    sqlite3_result_value(ctx, v);
}

// ora_too_large(column, length, maximum): the check of a column's length when the value is longer.
void FnTooLarge(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL || sqlite3_value_int64(argv[1]) <= sqlite3_value_int64(argv[2])) {
        sqlite3_result_int(ctx, 1);
        return;
    }
    Fail(ctx, OraError(12899, "value too large for column " + Utf8ToWin1252(Text(argv[0])) +
                                  " (actual: " + std::to_string(sqlite3_value_int64(argv[1])) +
                                  ", maximum: " + std::to_string(sqlite3_value_int64(argv[2])) + ")"));
}

} // namespace

void RegisterGeneralFunctions(sqlite3* db, TOraSession* session) {
    const TFunctionDef defs[] = {
        {"ora_user", 0, kImpure, Guarded<FnUser>},
        {"ora_nextval", 1, kImpure, Guarded<FnNextval>},
        {"ora_nextval", 3, kImpure, Guarded<FnNextval>},
        {"ora_currval", 1, kImpure, Guarded<FnCurrval>},
        {"ora_nvl", 2, kPure, Guarded<FnNvl>},
        {"ora_nvl2", 3, kPure, Guarded<FnNvl2>},
        {"ora_coalesce", -1, kPure, Guarded<FnCoalesce>},
        {"ora_nullif", 2, kPure, Guarded<FnNullif>},
        {"ora_greatest", -1, kPure, Guarded<FnGreatest>},
        {"ora_least", -1, kPure, Guarded<FnLeast>},
        {"ora_single_row", 2, kPure, Guarded<FnSingleRow>},
        {"ora_abs", 1, kPure, Guarded<FnAbs>},
        {"ora_power", 2, kPure, Guarded<FnPower>},
        {"ora_decode", -1, kPure, Guarded<FnDecode>},
        {"ora_decode_key", 2, kPure, Guarded<FnDecodeKey>},
        {"ora_decode_as", 2, kPure, Guarded<FnDecodeAs>},
        {"ora_divisor", 1, kPure, Guarded<FnDivisor>},
        {"ora_too_large", 3, kPure, Guarded<FnTooLarge>},
    };
    Register(db, session, defs);
}

} // namespace orafunc

namespace {

// CHAR values compare as Oracle compares them: the shorter one padded with blanks.
int ComparePadded(void*, int na, const void* pa, int nb, const void* pb) {
    const unsigned char* a = static_cast<const unsigned char*>(pa);
    const unsigned char* b = static_cast<const unsigned char*>(pb);
    for (int k = 0; k < na || k < nb; ++k) {
        const unsigned char ca = k < na ? a[k] : ' ', cb = k < nb ? b[k] : ' ';
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return 0;
}

} // namespace

void OraRegisterFunctions(sqlite3* db, TOraSession* session) {
    sqlite3_create_collation(db, kOraPaddedCollation, SQLITE_UTF8, nullptr, ComparePadded);
    orafunc::RegisterGeneralFunctions(db, session);
    orafunc::RegisterNumberFunctions(db, session);
    orafunc::RegisterDateFunctions(db, session);
    orafunc::RegisterTextFunctions(db, session);
    orafunc::RegisterRegexFunctions(db, session);
}

} // namespace fw
