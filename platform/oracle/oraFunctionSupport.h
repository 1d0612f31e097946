// What the SQL functions of the emulated server share: reading their arguments, handing back their
// answers and failures, and registering them on a session's database handle. Used by the files of
// the functions only.
#pragma once

#include "platform/oracle/oraDecimal.h"
#include "platform/oracle/oraErrors.h"

#include <sqlite3.h>

#include <cstddef>
#include <exception>
#include <string>

namespace fw {

class TOraSession;

namespace orafunc {

// A value's text as the engine holds it (UTF-8).
std::string Text(sqlite3_value* v);
void ResultText(sqlite3_context* ctx, const std::string& s);
// The function's answer is the failure.
void Fail(sqlite3_context* ctx, const EDatabaseError& e);
// NULL, or the empty text, which Oracle takes for NULL.
bool IsNullOrEmpty(sqlite3_value* v);
bool AnyNull(int argc, sqlite3_value** argv);
// The session whose database handle calls the function.
TOraSession* SessionOf(sqlite3_context* ctx);

// A text read as Oracle reads a number; false when it is none.
bool ParseNumber(const std::string& in, sqlite3_int64& i, double& d, bool& isInt);
// Oracle's text of a number: no trailing zeros, no leading zero before the point.
std::string NumberText(double d);
// A number argument (a text is read as Oracle reads a number, ORA-01722 when it is none).
double NumberArgument(sqlite3_value* v);

// A number argument as a decimal; false for NULL (an empty text too). A text is read as Oracle
// reads a number (ORA-01722 when it is none; a date's value, a text in the stored form, is a date,
// ORA-00932).
bool DecimalArgument(sqlite3_value* v, TOraDecimal& d);
// The engine's value of a number, one for each number, so that equal numbers are equal values and
// every digit is kept: a whole number that fits 64 bits as one, a number of at most 15 significant
// digits as the real nearest to it (whose 15 digits give it back), any other as Oracle's text of it
// to kOraDecimalDigits digits.
void ResultDecimal(sqlite3_context* ctx, TOraDecimal d);
// Compares two numbers' values by the numbers they stand for (a text is read as one, as
// DecimalArgument reads it); neither may be NULL.
int CompareNumberValues(sqlite3_value* a, sqlite3_value* b);

// Whether a value is a date's (a DATE's or TIMESTAMP's value: a text in the stored form).
bool OraIsDateValue(sqlite3_value* v);
// ROUND(date, format) (truncate: TRUNC): the DATE of a date's value rounded (truncated) to the
// unit of the format (YYYY and its kin, Q, MM and its kin, DD, DDD, J, HH and its kin, MI);
// ORA-01821 for a format that names no unit.
std::string OraRoundedDate(const std::string& iso, const std::string& format, bool truncate);

std::string BytesToHex(const void* p, int n);
size_t Utf8Length(const std::string& s);
// A value as a text function reads it: a RAW is read as its hex digits, as Oracle reads it.
std::string TextOf(sqlite3_value* v);
// Whether a text is longer than a VARCHAR2 may be: only a CLOB's value is.
bool IsLobText(const std::string& s);
// ORA-01489, for a text longer than its kind may be.
EDatabaseError TooLong();

// The functions as the engine calls them: no exception crosses its frames. An Oracle error is the
// function's answer; any other failure (no memory left, say) answers ORA-00600.
using TFunction = void (*)(sqlite3_context*, int, sqlite3_value**);

template <TFunction F>
void Guarded(sqlite3_context* ctx, int argc, sqlite3_value** argv) noexcept {
    try {
        F(ctx, argc, argv);
    } catch (const EDatabaseError& e) {
        Fail(ctx, e);
    } catch (const std::exception& e) {
        try {
            Fail(ctx, OraInternalError(e));
        } catch (const std::exception&) {
            sqlite3_result_error_nomem(ctx);
        }
    } catch (...) {
        sqlite3_result_error(ctx, "ORA-00600: internal error code, arguments: []", -1);
    }
}

// A function as it is registered: its name, its number of arguments (-1: any) and its flags.
struct TFunctionDef {
    const char* name;
    int argc;
    int flags;
    TFunction fn;
};
// A pure function answers the same for the same arguments (the engine may use it in a CHECK, an
// index or a DEFAULT); any other depends on the session or the clock.
inline constexpr int kPure = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
inline constexpr int kImpure = SQLITE_UTF8;

void Register(sqlite3* db, TOraSession* session, const TFunctionDef* defs, size_t count);
template <size_t N>
void Register(sqlite3* db, TOraSession* session, const TFunctionDef (&defs)[N]) {
    Register(db, session, defs, N);
}

// The functions of each file, registered on a session's database handle.
void RegisterGeneralFunctions(sqlite3* db, TOraSession* session);
void RegisterNumberFunctions(sqlite3* db, TOraSession* session);
void RegisterDateFunctions(sqlite3* db, TOraSession* session);
void RegisterTextFunctions(sqlite3* db, TOraSession* session);
void RegisterRegexFunctions(sqlite3* db, TOraSession* session);

} // namespace orafunc

} // namespace fw
