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

void FnNextval(sqlite3_context* ctx, int, sqlite3_value** argv) {
    TOraSession* s = SessionOf(ctx);
    const std::string full = Utf8ToWin1252(Text(argv[0]));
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

void FnNvl2(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_value(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? argv[2] : argv[1]);
}

bool SameValue(sqlite3_value* a, sqlite3_value* b) {
    const int ta = sqlite3_value_type(a), tb = sqlite3_value_type(b);
    if (ta == SQLITE_NULL || tb == SQLITE_NULL) return ta == tb; // DECODE matches NULL with NULL
    if ((ta == SQLITE_INTEGER || ta == SQLITE_FLOAT) && (tb == SQLITE_INTEGER || tb == SQLITE_FLOAT))
        return sqlite3_value_double(a) == sqlite3_value_double(b);
    return Text(a) == Text(b);
}

void FnDecode(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    for (int k = 1; k + 1 < argc; k += 2) {
        if (SameValue(argv[0], argv[k])) {
            sqlite3_result_value(ctx, argv[k + 1]);
            return;
        }
    }
    if (argc % 2 == 0) sqlite3_result_value(ctx, argv[argc - 1]);
    else sqlite3_result_null(ctx);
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
        {"ora_currval", 1, kImpure, Guarded<FnCurrval>},
        {"ora_nvl2", 3, kPure, Guarded<FnNvl2>},
        {"ora_decode", -1, kPure, Guarded<FnDecode>},
        {"ora_divisor", 1, kPure, Guarded<FnDivisor>},
        {"ora_too_large", 3, kPure, Guarded<FnTooLarge>},
    };
    Register(db, session, defs);
}

} // namespace orafunc

void OraRegisterFunctions(sqlite3* db, TOraSession* session) {
    orafunc::RegisterGeneralFunctions(db, session);
    orafunc::RegisterNumberFunctions(db, session);
    orafunc::RegisterDateFunctions(db, session);
    orafunc::RegisterTextFunctions(db, session);
    orafunc::RegisterRegexFunctions(db, session);
}

} // namespace fw
