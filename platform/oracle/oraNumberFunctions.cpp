// The number functions of the emulated server: the values written into number columns and keys,
// TRUNC, MOD, CEIL, FLOOR and SIGN.
#include "platform/oracle/oraFunctions.h"

#include "platform/oracle/oraFunctionSupport.h"
#include "platform/rtl/rtlStrings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace fw {

namespace orafunc {

namespace {

// A number in decimal: Digits (without leading zeros, empty for zero) times 10^Exponent.
struct Decimal {
    bool Negative = false;
    std::string Digits;
    int Exponent = 0;
};

// Reads a number's text ([+-]digits[.digits][e[+-]digits], blanks around it) exactly.
bool ParseDecimal(const std::string& in, Decimal& d) {
    const std::string s = Trim(in);
    size_t k = 0;
    d = Decimal();
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) d.Negative = s[k++] == '-';
    bool dot = false, any = false;
    for (; k < s.size() && s[k] != 'e' && s[k] != 'E'; ++k) {
        const char c = s[k];
        if (c == '.' && !dot) {
            dot = true;
        } else if (c >= '0' && c <= '9') {
            any = true;
            if (!d.Digits.empty() || c != '0') d.Digits += c;
            if (dot) --d.Exponent;
        } else {
            return false;
        }
    }
    if (!any) return false;
    if (k < s.size()) {
        int e = 0;
        if (!TryStrToInt(s.substr(k + 1, 1) == "+" ? s.substr(k + 2) : s.substr(k + 1), e) || e > 1000 || e < -1000)
            return false;
        d.Exponent += e;
    }
    if (d.Digits.empty()) d.Exponent = 0;
    return true;
}

// Rounds half away from zero to a multiple of 10^exponent.
void RoundAt(Decimal& d, int exponent) {
    if (d.Digits.empty() || d.Exponent >= exponent) return;
    const int drop = exponent - d.Exponent;
    if (drop > static_cast<int>(d.Digits.size())) {
        d.Digits.clear();
        d.Exponent = 0;
        return;
    }
    const bool up = d.Digits[d.Digits.size() - static_cast<size_t>(drop)] >= '5';
    d.Digits.resize(d.Digits.size() - static_cast<size_t>(drop));
    d.Exponent = exponent;
    if (up) {
        size_t k = d.Digits.size();
        while (k > 0 && d.Digits[k - 1] == '9')
            d.Digits[--k] = '0';
        if (k == 0) d.Digits.insert(d.Digits.begin(), '1');
        else ++d.Digits[k - 1];
    }
    while (!d.Digits.empty() && d.Digits[0] == '0')
        d.Digits.erase(0, 1);
    if (d.Digits.empty()) d.Exponent = 0;
}

Decimal DecimalOf(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    Decimal d;
    ParseDecimal(buf, d);
    return d;
}

// The value a column of the form keeps of d; false when it refuses it (ORA-01438).
bool IntoForm(Decimal& d, const TOraNumberForm& form) {
    if (form.Kind == TOraNumberForm::Fixed) {
        RoundAt(d, -form.Scale);
        return d.Digits.empty() || static_cast<int>(d.Digits.size()) + d.Exponent <= form.Precision - form.Scale;
    }
    if (form.Kind == TOraNumberForm::Float && static_cast<int>(d.Digits.size()) > form.Precision)
        RoundAt(d, d.Exponent + static_cast<int>(d.Digits.size()) - form.Precision);
    return true;
}

// d as a whole number when it is one that fits 64 bits.
bool WholeNumber(const Decimal& d, int64_t& out) {
    if (d.Digits.empty()) {
        out = 0;
        return true;
    }
    if (d.Exponent < 0 || d.Digits.size() + static_cast<size_t>(d.Exponent) > 18) return false;
    int64_t v = 0;
    for (char c : d.Digits)
        v = v * 10 + (c - '0');
    for (int k = 0; k < d.Exponent; ++k)
        v *= 10;
    out = d.Negative ? -v : v;
    return true;
}

double RealNumber(const Decimal& d) {
    if (d.Digits.empty()) return 0.0;
    const std::string text = (d.Negative ? "-" : "") + d.Digits + "e" + std::to_string(d.Exponent);
    return std::strtod(text.c_str(), nullptr);
}

// The failure of a text that is no number. Written into a number column, a date's value (a text in
// the stored form) is a date, which Oracle does not take there.
EDatabaseError NotANumber(const std::string& s, bool column) {
    if (column && OraDateStoredAsIs(s.data(), s.size(), true))
        return OraError(932, std::string("inconsistent datatypes: expected NUMBER got ") + (s.size() > 19 ? "TIMESTAMP" : "DATE"));
    return OraError(1722, "invalid number", TDBErrorCategory::Constraint);
}

// A value as a number (column: written into a number column).
void ResultNumberOf(sqlite3_context* ctx, sqlite3_value* v, bool column) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        sqlite3_result_value(ctx, v);
        return;
    case SQLITE_BLOB:
        Fail(ctx, OraError(932, "inconsistent datatypes: expected NUMBER got BINARY"));
        return;
    default: {
        const std::string s = Text(v);
        if (Trim(s).empty()) {
            sqlite3_result_null(ctx);
            return;
        }
        sqlite3_int64 i = 0;
        double d = 0;
        bool isInt = false;
        if (!ParseNumber(s, i, d, isInt)) {
            Fail(ctx, NotANumber(s, column));
            return;
        }
        if (isInt) sqlite3_result_int64(ctx, i);
        else sqlite3_result_double(ctx, d);
    }
    }
}

void FnNumber(sqlite3_context* ctx, int, sqlite3_value** argv) {
    ResultNumberOf(ctx, argv[0], false);
}

// ora_number(value): the value of a NUMBER column.
void FnColumnNumber(sqlite3_context* ctx, int, sqlite3_value** argv) {
    ResultNumberOf(ctx, argv[0], true);
}

// ora_number(value, precision, scale), ora_float(value, digits): the value of a NUMBER(p,s)
// or FLOAT(b) column (TOraNumberForm).
void NumberInForm(sqlite3_context* ctx, sqlite3_value* v, const TOraNumberForm& form) {
    Decimal d;
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return;
    case SQLITE_INTEGER: {
        const int64_t i = sqlite3_value_int64(v);
        if (OraNumberFits(i, form)) {
            sqlite3_result_int64(ctx, i);
            return;
        }
        ParseDecimal(std::to_string(i), d);
        break;
    }
    case SQLITE_FLOAT:
        if (!std::isfinite(sqlite3_value_double(v))) {
            Fail(ctx, OraError(1426, "numeric overflow"));
            return;
        }
        d = DecimalOf(sqlite3_value_double(v));
        break;
    case SQLITE_BLOB:
        Fail(ctx, OraError(932, "inconsistent datatypes: expected NUMBER got BINARY"));
        return;
    default: {
        const std::string s = Text(v);
        if (Trim(s).empty()) {
            sqlite3_result_null(ctx);
            return;
        }
        if (!ParseDecimal(s, d)) {
            Fail(ctx, NotANumber(s, true));
            return;
        }
    }
    }
    if (!IntoForm(d, form)) {
        Fail(ctx, OraError(1438, "value larger than specified precision allowed for this column"));
        return;
    }
    int64_t whole = 0;
    if (WholeNumber(d, whole)) sqlite3_result_int64(ctx, whole);
    else sqlite3_result_double(ctx, RealNumber(d));
}

void FnNumberFixed(sqlite3_context* ctx, int, sqlite3_value** argv) {
    NumberInForm(ctx, argv[0], {TOraNumberForm::Fixed, sqlite3_value_int(argv[1]), sqlite3_value_int(argv[2])});
}

void FnNumberFloat(sqlite3_context* ctx, int, sqlite3_value** argv) {
    NumberInForm(ctx, argv[0], {TOraNumberForm::Float, sqlite3_value_int(argv[1]), 0});
}

// ora_key(value, precision, message): the value of a table's whole-number key NUMBER(p) (the
// database table's own row key). NULL fails with the message (ORA-01400 or ORA-01407); a number is
// rounded half away from zero; more than p digits fail with ORA-01438.
void FnKey(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL || (type == SQLITE_TEXT && Trim(Text(v)).empty())) {
        sqlite3_result_error(ctx, reinterpret_cast<const char*>(sqlite3_value_text(argv[2])), -1);
        return;
    }
    const sqlite3_int64 limit = OraKeyLimit(sqlite3_value_int(argv[1]));
    sqlite3_int64 i = 0;
    double d = 0;
    bool isInt = type == SQLITE_INTEGER;
    if (isInt) {
        i = sqlite3_value_int64(v);
    } else if (type == SQLITE_FLOAT) {
        d = sqlite3_value_double(v);
    } else if (type == SQLITE_BLOB) {
        Fail(ctx, OraError(932, "inconsistent datatypes: expected NUMBER got BINARY"));
        return;
    } else if (!ParseNumber(Text(v), i, d, isInt)) {
        Fail(ctx, NotANumber(Text(v), true));
        return;
    }
    if (!isInt) {
        d = std::round(d);
        if (!(std::fabs(d) < static_cast<double>(limit))) {
            Fail(ctx, OraError(1438, "value larger than specified precision allowed for this column"));
            return;
        }
        i = static_cast<sqlite3_int64>(d);
    }
    if (!OraKeyFits(i, limit)) {
        Fail(ctx, OraError(1438, "value larger than specified precision allowed for this column"));
        return;
    }
    sqlite3_result_int64(ctx, i);
}

void FnTrunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    if (sqlite3_value_type(v) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    if (sqlite3_value_type(v) == SQLITE_TEXT) {
        if (argc > 1 && !SameText(Text(argv[1]), "DD")) {
            Fail(ctx, OraNotSupported("TRUNC with the format " + Text(argv[1])));
            return;
        }
        const std::string s = Text(v);
        ResultText(ctx, s.substr(0, 10) + " 00:00:00");
        return;
    }
    if (sqlite3_value_type(v) == SQLITE_INTEGER && argc < 2) {
        sqlite3_result_value(ctx, v);
        return;
    }
    const int digits = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    const double scale = std::pow(10.0, digits);
    sqlite3_result_double(ctx, std::trunc(sqlite3_value_double(v) * scale) / scale);
}

void FnMod(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
        const int64_t a = sqlite3_value_int64(argv[0]), b = sqlite3_value_int64(argv[1]);
        sqlite3_result_int64(ctx, b == 0 ? a : (b == -1 ? 0 : a % b));
        return;
    }
    const double a = sqlite3_value_double(argv[0]), b = sqlite3_value_double(argv[1]);
    sqlite3_result_double(ctx, b == 0 ? a : std::fmod(a, b));
}

void FnRound(sqlite3_context* ctx, sqlite3_value* v, double (*fn)(double)) {
    if (sqlite3_value_type(v) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    if (sqlite3_value_type(v) == SQLITE_INTEGER) {
        sqlite3_result_value(ctx, v);
        return;
    }
    const double d = fn(sqlite3_value_double(v));
    if (std::fabs(d) < 9e18) sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(d));
    else sqlite3_result_double(ctx, d);
}

void FnSign(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const double d = sqlite3_value_double(argv[0]);
    sqlite3_result_int(ctx, d > 0 ? 1 : d < 0 ? -1 : 0);
}

void FnCeil(sqlite3_context* c, int, sqlite3_value** v) {
    FnRound(c, v[0], std::ceil);
}
void FnFloor(sqlite3_context* c, int, sqlite3_value** v) {
    FnRound(c, v[0], std::floor);
}

} // namespace

void RegisterNumberFunctions(sqlite3* db, TOraSession* session) {
    const TFunctionDef defs[] = {
        {"ora_to_number", 1, kPure, Guarded<FnNumber>},
        {"ora_number", 1, kPure, Guarded<FnColumnNumber>},
        {"ora_number", 3, kPure, Guarded<FnNumberFixed>},
        {"ora_float", 2, kPure, Guarded<FnNumberFloat>},
        {"ora_key", 3, kPure, Guarded<FnKey>},
        {"ora_trunc", 1, kPure, Guarded<FnTrunc>},
        {"ora_trunc", 2, kPure, Guarded<FnTrunc>},
        {"ora_mod", 2, kPure, Guarded<FnMod>},
        {"ora_ceil", 1, kPure, Guarded<FnCeil>},
        {"ora_floor", 1, kPure, Guarded<FnFloor>},
        {"ora_sign", 1, kPure, Guarded<FnSign>},
    };
    Register(db, session, defs);
}

} // namespace orafunc

TOraNumberForm OraNumberForm(const std::string& dataType, const std::optional<int64_t>& precision,
                             const std::optional<int64_t>& scale) {
    TOraNumberForm form;
    if (dataType == "NUMBER" && (precision || scale)) {
        form.Kind = TOraNumberForm::Fixed;
        form.Precision = static_cast<int>(precision.value_or(38));
        form.Scale = static_cast<int>(scale.value_or(0));
    } else if (dataType == "FLOAT" && precision) {
        // b binary digits hold ceil(b * log10(2)) decimal ones; a real holds no more than 15 of them.
        const int digits = static_cast<int>(std::ceil(static_cast<double>(*precision) * 0.30103));
        if (digits < 15) {
            form.Kind = TOraNumberForm::Float;
            form.Precision = digits;
        }
    }
    return form;
}

bool OraNumberFits(int64_t value, const TOraNumberForm& form) {
    using namespace orafunc;
    if (form.Kind == TOraNumberForm::Any) return true;
    if (form.Kind == TOraNumberForm::Fixed && form.Scale >= 0) {
        const int digits = form.Precision - form.Scale;
        if (digits >= 19) return true;
        return digits <= 0 ? value == 0 : OraKeyFits(value, OraKeyLimit(digits));
    }
    Decimal d;
    ParseDecimal(std::to_string(value), d);
    int64_t kept = 0;
    return IntoForm(d, form) && WholeNumber(d, kept) && kept == value;
}

bool OraNumberFits(double value, const TOraNumberForm& form) {
    using namespace orafunc;
    if (form.Kind == TOraNumberForm::Any) return true;
    if (!std::isfinite(value)) return false;
    // The value of every generated row, without texts: value is kept when it is the double nearest
    // to a number of at most 15 digits, Scale of them decimals (which its 15 digits give back
    // exactly), k / 10^Scale for the whole number k nearest to value * 10^Scale.
    static const double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (form.Kind == TOraNumberForm::Fixed && form.Scale >= 0 && form.Scale <= 15) {
        const double k = std::nearbyint(value * kPowers[form.Scale]);
        if (std::fabs(k) < 1e15) return k / kPowers[form.Scale] == value && std::fabs(k) < kPowers[std::min(form.Precision, 15)];
    }
    Decimal d = DecimalOf(value);
    return IntoForm(d, form) && RealNumber(d) == value;
}

int64_t OraKeyLimit(int precision) {
    int64_t limit = 1;
    for (int k = 0; k < precision && k < 18; ++k)
        limit *= 10;
    return limit;
}

} // namespace fw
