// The number functions of the emulated server: the values written into number columns and keys,
// ROUND, TRUNC, MOD, ABS, CEIL, FLOOR and SIGN, and * and / (ora_mul), computed in decimal.
#include "platform/oracle/oraFunctions.h"

#include "platform/oracle/oraDecimal.h"
#include "platform/oracle/oraFunctionSupport.h"
#include "platform/rtl/rtlStrings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>

namespace fw {

namespace orafunc {

namespace {

using Decimal = TOraDecimal;

bool ParseDecimal(const std::string& in, Decimal& d) {
    return OraReadDecimal(in, d);
}

void RoundAt(Decimal& d, int exponent) {
    OraRoundDecimal(d, exponent);
}

Decimal DecimalOf(double v) {
    return OraDecimalOf(v);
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

bool WholeNumber(const Decimal& d, int64_t& out) {
    return OraWholeDecimal(d, out);
}

double RealNumber(const Decimal& d) {
    return OraRealOf(d);
}

// The failure of a text that is no number. Written into a number column, a date's value (a text in
// the stored form) is a date, which Oracle does not take there.
EDatabaseError NotANumber(const std::string& s, bool column) {
    if (column && OraDateStoredAsIs(s.data(), s.size(), true))
        return OraError(932, std::string("inconsistent datatypes: expected NUMBER got ") + (s.size() > 19 ? "TIMESTAMP" : "DATE"));
    return OraError(1722, "invalid number", TDBErrorCategory::Constraint);
}

// A value as a number (column: written into a number column): a number as it is, a text read as
// Oracle reads one, kept to every digit.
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
        Decimal d;
        if (!ParseDecimal(s, d)) {
            Fail(ctx, NotANumber(s, column));
            return;
        }
        ResultDecimal(ctx, d);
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
    ResultDecimal(ctx, d);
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

// --- the number functions and operators -------------------------------------------------------------

// The places argument of ROUND and TRUNC: a whole number (taken whole), beyond any digit kept.
int PlacesArgument(const Decimal& d) {
    Decimal whole = d;
    OraRoundDecimal(whole, 0, TOraRounding::TowardZero);
    int64_t places = 0;
    if (!OraWholeDecimal(whole, places) || places > 1000) return 1000;
    return places < -1000 ? -1000 : static_cast<int>(places);
}

// ROUND(n [, places]) and TRUNC(n [, places]) of a number (half away from zero, toward zero), and
// of a date (ROUND(d [, format]), TRUNC(d [, format]): a DATE).
void RoundOrTrunc(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool truncate) {
    if (IsNullOrEmpty(argv[0])) return sqlite3_result_null(ctx);
    if (OraIsDateValue(argv[0])) {
        if (argc > 1 && IsNullOrEmpty(argv[1])) return sqlite3_result_null(ctx);
        ResultText(ctx, OraRoundedDate(Text(argv[0]), argc > 1 ? Text(argv[1]) : std::string("DD"), truncate));
        return;
    }
    Decimal d, places;
    DecimalArgument(argv[0], d);
    if (argc > 1 && !DecimalArgument(argv[1], places)) return sqlite3_result_null(ctx);
    if (argc < 2 && sqlite3_value_type(argv[0]) == SQLITE_INTEGER) return sqlite3_result_value(ctx, argv[0]);
    OraRoundDecimal(d, -PlacesArgument(places), truncate ? TOraRounding::TowardZero : TOraRounding::HalfAwayFromZero);
    ResultDecimal(ctx, d);
}

void FnRoundOf(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    RoundOrTrunc(ctx, argc, argv, false);
}

void FnTrunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    RoundOrTrunc(ctx, argc, argv, true);
}

// MOD(m, n): m - n * TRUNC(m / n); m when n is 0.
void FnMod(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Decimal m, n;
    const bool hasM = DecimalArgument(argv[0], m), hasN = DecimalArgument(argv[1], n);
    if (!hasM || !hasN) return sqlite3_result_null(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
        const int64_t a = sqlite3_value_int64(argv[0]), b = sqlite3_value_int64(argv[1]);
        return sqlite3_result_int64(ctx, b == 0 ? a : (b == -1 ? 0 : a % b));
    }
    if (n.IsZero()) return ResultDecimal(ctx, m);
    Decimal q = OraDivideDecimals(m, n);
    OraRoundDecimal(q, 0, TOraRounding::TowardZero);
    Decimal product = OraMultiplyDecimals(n, q);
    product.Negative = !product.Negative && !product.IsZero();
    ResultDecimal(ctx, OraAddDecimals(m, product));
}

// ABS, SIGN, CEIL, FLOOR of a number.
void FnAbs(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Decimal d;
    if (!DecimalArgument(argv[0], d)) return sqlite3_result_null(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_int64(argv[0]) != INT64_MIN)
        return sqlite3_result_int64(ctx, std::llabs(sqlite3_value_int64(argv[0])));
    d.Negative = false;
    ResultDecimal(ctx, d);
}

void FnSign(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Decimal d;
    if (!DecimalArgument(argv[0], d)) return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, d.IsZero() ? 0 : d.Negative ? -1 : 1);
}

void Whole(sqlite3_context* ctx, sqlite3_value* v, TOraRounding how) {
    Decimal d;
    if (!DecimalArgument(v, d)) return sqlite3_result_null(ctx);
    if (sqlite3_value_type(v) == SQLITE_INTEGER) return sqlite3_result_value(ctx, v);
    OraRoundDecimal(d, 0, how);
    ResultDecimal(ctx, d);
}

void FnCeil(sqlite3_context* c, int, sqlite3_value** v) {
    Whole(c, v[0], TOraRounding::Up);
}
void FnFloor(sqlite3_context* c, int, sqlite3_value** v) {
    Whole(c, v[0], TOraRounding::Down);
}

// ora_mul(a, s1, b, s2, c ...): a * b / c ..., s 1 for * and -1 for /. Any NULL makes the result
// NULL; a division by zero fails with ORA-01476, a date (or a text that is no number) as an
// operand with ORA-00932 (ORA-01722).
void FnMul(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc < 3 || argc % 2 == 0) throw OraError(909, "invalid number of arguments");
    Decimal acc, next;
    bool null = !DecimalArgument(argv[0], acc);
    bool whole = sqlite3_value_type(argv[0]) == SQLITE_INTEGER;
    int64_t product = whole ? sqlite3_value_int64(argv[0]) : 0;
    for (int k = 1; k + 1 < argc; k += 2) {
        const bool divide = sqlite3_value_int(argv[k]) < 0;
        null = !DecimalArgument(argv[k + 1], next) || null;
        if (null) continue;
        if (divide && next.IsZero()) throw OraError(1476, "divisor is equal to zero");
        // Whole numbers multiply as such while they fit.
        whole = whole && !divide && sqlite3_value_type(argv[k + 1]) == SQLITE_INTEGER &&
                !__builtin_mul_overflow(product, sqlite3_value_int64(argv[k + 1]), &product);
        acc = divide ? OraDivideDecimals(acc, next) : OraMultiplyDecimals(acc, next);
    }
    if (null) return sqlite3_result_null(ctx);
    if (whole) return sqlite3_result_int64(ctx, product);
    ResultDecimal(ctx, acc);
}

} // namespace

bool DecimalArgument(sqlite3_value* v, Decimal& d) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return false;
    case SQLITE_INTEGER:
        d = OraDecimalOf(static_cast<int64_t>(sqlite3_value_int64(v)));
        return true;
    case SQLITE_FLOAT:
        if (!std::isfinite(sqlite3_value_double(v))) throw OraError(1426, "numeric overflow");
        d = OraDecimalOf(sqlite3_value_double(v));
        return true;
    case SQLITE_BLOB:
        throw OraError(932, "inconsistent datatypes: expected NUMBER got BINARY");
    default: {
        const std::string s = Text(v);
        if (s.empty()) return false;
        if (!ParseDecimal(s, d)) throw NotANumber(s, true);
        return true;
    }
    }
}

void ResultDecimal(sqlite3_context* ctx, Decimal d) {
    int64_t whole = 0;
    if (OraWholeDecimal(d, whole)) return sqlite3_result_int64(ctx, whole);
    if (static_cast<int>(d.Digits.size()) > kOraDecimalDigits)
        OraRoundDecimal(d, d.Exponent + static_cast<int>(d.Digits.size()) - kOraDecimalDigits);
    // A NUMBER lies between 1E-130 and 9.99...E+125: beyond it overflows, below it is 0.
    if (d.WholeDigits() > kOraNumberMaxPlaces) throw OraError(1426, "numeric overflow");
    if (!d.IsZero() && d.WholeDigits() < kOraNumberMinPlaces) return sqlite3_result_int(ctx, 0);
    if (d.Digits.size() <= 15) return sqlite3_result_double(ctx, OraRealOf(d));
    ResultText(ctx, OraDecimalText(d));
}

int CompareNumberValues(sqlite3_value* a, sqlite3_value* b) {
    const int ta = sqlite3_value_type(a), tb = sqlite3_value_type(b);
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
        const sqlite3_int64 x = sqlite3_value_int64(a), y = sqlite3_value_int64(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (ta == SQLITE_FLOAT && tb == SQLITE_FLOAT) {
        // Reals of numbers of at most 15 digits are in the numbers' order.
        const double x = sqlite3_value_double(a), y = sqlite3_value_double(b);
        if (std::isfinite(x) && std::isfinite(y)) return x < y ? -1 : x > y ? 1 : 0;
    }
    Decimal x, y;
    DecimalArgument(a, x);
    DecimalArgument(b, y);
    return OraCompareDecimals(x, y);
}

namespace {

// --- comparing and sorting numbers ----------------------------------------------------------------

// ora_ncmp(a, b): -1, 0 or 1 as the number a is below, equal to or above the number b; NULL when
// either is. The translator compares numbers that may have more digits than a real holds through
// it: such a number is kept as its text, which the engine would sort after every number.
void FnCompareNumbers(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNullOrEmpty(argv[0]) || IsNullOrEmpty(argv[1])) return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, CompareNumberValues(argv[0], argv[1]));
}

// ora_nbetween(x, low, high): x BETWEEN low AND high of numbers, NULL where Oracle's is unknown.
void FnBetweenNumbers(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const bool x = !IsNullOrEmpty(argv[0]), low = !IsNullOrEmpty(argv[1]), high = !IsNullOrEmpty(argv[2]);
    if ((x && low && CompareNumberValues(argv[0], argv[1]) < 0) || (x && high && CompareNumberValues(argv[0], argv[2]) > 0))
        return sqlite3_result_int(ctx, 0);
    if (!x || !low || !high) return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, 1);
}

// ora_nkey(n): a key of the number whose bytes sort as the numbers do: the sign (1 negative, 2 zero,
// 3 positive), then for a positive number the place of its first digit (biased, two bytes) and its
// digits, for a negative one both complemented and ended by 0xFF, so that a shorter complement
// sorts after a longer one that begins with it.
void FnNumberKey(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Decimal d;
    if (!DecimalArgument(argv[0], d)) return sqlite3_result_null(ctx);
    std::string key;
    if (d.IsZero()) {
        key = "\x02";
    } else {
        const int place = d.WholeDigits() + 0x4000;
        const int placeKey = d.Negative ? 0xFFFF - place : place;
        key += d.Negative ? '\x01' : '\x03';
        key += static_cast<char>((placeKey >> 8) & 0xFF);
        key += static_cast<char>(placeKey & 0xFF);
        for (const char c : d.Digits)
            key += d.Negative ? static_cast<char>('9' - c + '0') : c;
        if (d.Negative) key += '\xFF';
    }
    sqlite3_result_blob64(ctx, key.data(), key.size(), SQLITE_TRANSIENT);
}

// ora_min(n), ora_max(n): the least and greatest number of a group, compared by the numbers'
// values (the engine's min and max sort a number kept as its text after every other).
// Runs a step or the answer of an aggregate as the engine calls it: no exception crosses its frames.
template <typename F>
void Answering(sqlite3_context* ctx, F f) noexcept {
    try {
        f();
    } catch (const EDatabaseError& e) {
        Fail(ctx, e);
    } catch (const std::exception& e) {
        Fail(ctx, OraInternalError(e));
    }
}

template <int Sign>
void ExtremeStep(sqlite3_context* ctx, int, sqlite3_value** argv) noexcept {
    Answering(ctx, [&] {
        if (IsNullOrEmpty(argv[0])) return;
        auto** best = static_cast<sqlite3_value**>(sqlite3_aggregate_context(ctx, sizeof(sqlite3_value*)));
        if (!best) return sqlite3_result_error_nomem(ctx);
        if (*best && CompareNumberValues(argv[0], *best) * Sign <= 0) return;
        sqlite3_value* copy = sqlite3_value_dup(argv[0]);
        if (!copy) return sqlite3_result_error_nomem(ctx);
        sqlite3_value_free(*best);
        *best = copy;
    });
}

void ExtremeFinal(sqlite3_context* ctx) noexcept {
    auto** best = static_cast<sqlite3_value**>(sqlite3_aggregate_context(ctx, 0));
    if (!best || !*best) return sqlite3_result_null(ctx);
    sqlite3_result_value(ctx, *best);
    sqlite3_value_free(*best);
    *best = nullptr;
}

// ora_sum(n), ora_avg(n): SUM and AVG computed in decimal, as aggregates and as window functions
// (a value leaving the window is taken off again). A text is read as a number (ORA-01722 when it
// is none).
struct TSumState {
    Decimal Sum;
    int64_t Count = 0;
    int64_t WholeSum = 0;
    bool Whole = true; // every value so far a whole number whose sum fits WholeSum
};

TSumState* SumState(sqlite3_context* ctx, bool make) {
    auto** state = static_cast<TSumState**>(sqlite3_aggregate_context(ctx, make ? sizeof(TSumState*) : 0));
    if (!state) return nullptr;
    if (!*state && make) *state = new TSumState;
    return *state;
}

template <int Sign>
void SumStep(sqlite3_context* ctx, int, sqlite3_value** argv) noexcept {
    Answering(ctx, [&] {
        Decimal d;
        if (!DecimalArgument(argv[0], d)) return;
        TSumState* s = SumState(ctx, true);
        if (!s) return sqlite3_result_error_nomem(ctx);
        s->Count += Sign;
        if (s->Whole) {
            int64_t next = 0;
            const sqlite3_int64 v = sqlite3_value_int64(argv[0]);
            if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER &&
                !(Sign > 0 ? __builtin_add_overflow(s->WholeSum, v, &next) : __builtin_sub_overflow(s->WholeSum, v, &next))) {
                s->WholeSum = next;
                return;
            }
            s->Sum = OraDecimalOf(s->WholeSum);
            s->Whole = false;
        }
        if (Sign < 0 && !d.IsZero()) d.Negative = !d.Negative;
        s->Sum = OraAddDecimals(s->Sum, d);
    });
}

template <bool Average>
void SumValue(sqlite3_context* ctx) noexcept {
    Answering(ctx, [&] {
        const TSumState* s = SumState(ctx, false);
        if (!s || s->Count == 0) return sqlite3_result_null(ctx);
        Decimal sum = s->Whole ? OraDecimalOf(s->WholeSum) : s->Sum;
        if (!Average) return s->Whole ? sqlite3_result_int64(ctx, s->WholeSum) : ResultDecimal(ctx, sum);
        ResultDecimal(ctx, OraDivideDecimals(sum, OraDecimalOf(s->Count)));
    });
}

template <bool Average>
void SumFinal(sqlite3_context* ctx) noexcept {
    SumValue<Average>(ctx);
    auto** state = static_cast<TSumState**>(sqlite3_aggregate_context(ctx, 0));
    if (state) {
        delete *state;
        *state = nullptr;
    }
}

} // namespace

void RegisterNumberFunctions(sqlite3* db, TOraSession* session) {
    const TFunctionDef defs[] = {
        {"ora_to_number", 1, kPure, Guarded<FnNumber>},
        {"ora_number", 1, kPure, Guarded<FnColumnNumber>},
        {"ora_number", 3, kPure, Guarded<FnNumberFixed>},
        {"ora_float", 2, kPure, Guarded<FnNumberFloat>},
        {"ora_key", 3, kPure, Guarded<FnKey>},
        {"ora_round", 1, kPure, Guarded<FnRoundOf>},
        {"ora_round", 2, kPure, Guarded<FnRoundOf>},
        {"ora_abs", 1, kPure, Guarded<FnAbs>},
        {"ora_mul", -1, kPure, Guarded<FnMul>},
        {"ora_trunc", 1, kPure, Guarded<FnTrunc>},
        {"ora_trunc", 2, kPure, Guarded<FnTrunc>},
        {"ora_mod", 2, kPure, Guarded<FnMod>},
        {"ora_ceil", 1, kPure, Guarded<FnCeil>},
        {"ora_floor", 1, kPure, Guarded<FnFloor>},
        {"ora_sign", 1, kPure, Guarded<FnSign>},
        {"ora_ncmp", 2, kPure, Guarded<FnCompareNumbers>},
        {"ora_nbetween", 3, kPure, Guarded<FnBetweenNumbers>},
        {"ora_nkey", 1, kPure, Guarded<FnNumberKey>},
    };
    Register(db, session, defs);
    sqlite3_create_function_v2(db, "ora_min", 1, kPure, session, nullptr, ExtremeStep<-1>, ExtremeFinal, nullptr);
    sqlite3_create_function_v2(db, "ora_max", 1, kPure, session, nullptr, ExtremeStep<1>, ExtremeFinal, nullptr);
    sqlite3_create_window_function(db, "ora_sum", 1, kPure, session, SumStep<1>, SumFinal<false>, SumValue<false>,
                                   SumStep<-1>, nullptr);
    sqlite3_create_window_function(db, "ora_avg", 1, kPure, session, SumStep<1>, SumFinal<true>, SumValue<true>,
                                   SumStep<-1>, nullptr);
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

bool OraManyDigits(const TOraNumberForm& form) {
    switch (form.Kind) {
    case TOraNumberForm::Any:
        return true;
    case TOraNumberForm::Fixed:
        // Whole numbers of up to 18 digits fit 64 bits; up to 15 digits of any scale a real.
        return form.Precision > 15 && !(form.Scale <= 0 && form.Precision - form.Scale <= 18);
    default:
        return false;
    }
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
