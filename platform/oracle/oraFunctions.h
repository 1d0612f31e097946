// The SQL functions of the emulated server ("ora_..."), registered on every session's database
// handle: Oracle's functions that SQLite lacks, the conversions of values written into columns,
// and the sequences.
#pragma once

#include <cstdint>
#include <cstddef>
#include <optional>
#include <string>

struct sqlite3;

namespace fw {

class TOraSession;

void OraRegisterFunctions(sqlite3* db, TOraSession* session);
// The collation of CHAR and NCHAR columns: blank-padded comparison, so that 'ab' finds the 'ab   '
// that a CHAR(5) holds (and a CHECK (c IN ('A', 'B')) takes the 'A ' of a CHAR(2)).
inline constexpr const char* kOraPaddedCollation = "ora_padded";

// The longest text of SQL: a VARCHAR2 holds at most 4,000 characters (bytes of the database's
// one-byte character set). A text function over such texts builds no longer one: LPAD and RPAD
// stop there, concatenation and REPLACE fail with "ORA-01489: result of string concatenation is
// too long". A longer text is a CLOB's, and a function of one answers a CLOB, as Oracle's do,
// bounded by the engine's longest value.
inline constexpr int64_t kOraMaxTextLength = 4000;

// Reads a date or time text by an Oracle format ("YYYY-MM-DD HH24:MI:SS"; elements YYYY, RRRR,
// YY, RR (a year of two digits by Oracle's RR rule), MM, MON and MONTH (English month names or
// their first three letters, any case), DD, DY and DAY (day names, checked against the date), J
// (the Julian day), HH24, HH12, HH, MI, SS, X, FF[1-9], AM, PM, FM, FX, punctuation and "quoted
// text"; the text may end before the format does) into "YYYY-MM-DD HH:MM:SS", with ".fraction"
// when fraction is set and the fraction is not zero. Raises the matching ORA- error.
std::string OraParseDate(const std::string& text, const std::string& format, bool fraction);
// Whether a text written into a DATE column (a TIMESTAMP column: timestamp set) already is the
// form the column stores, so that ora_date (ora_timestamp) hands it on unchanged; a TIMESTAMP
// keeps digits places of the fraction.
bool OraDateStoredAsIs(const char* text, size_t length, bool timestamp, int digits = 9);
// What a number column keeps of a value written into it: NUMBER(p,s) (Fixed; NUMBER(*,s) and
// INTEGER have the precision 38) rounds it half away from zero to s decimals (to 10^-s for a
// negative s) and refuses more than p - s digits before the point with ORA-01438; FLOAT(b) (Float)
// keeps Precision significant digits (b binary digits, as decimal ones); NUMBER and the binary
// floating-point types (Any) keep every value.
struct TOraNumberForm {
    enum TKind { Any, Fixed, Float };
    TKind Kind = Any;
    int Precision = 0;
    int Scale = 0;
};
// Whether a NUMBER or FLOAT column of the form may hold a number that neither a whole number of 64
// bits nor a real holds exactly (more than 15 significant digits): the database keeps such a
// number as Oracle's text of it, and compares and sorts it through the number functions.
bool OraManyDigits(const TOraNumberForm& form);
// The form of a column of the catalogue's DATA_TYPE, DATA_PRECISION and DATA_SCALE.
TOraNumberForm OraNumberForm(const std::string& dataType, const std::optional<int64_t>& precision,
                             const std::optional<int64_t>& scale);
// Whether a value written into a column of the form is kept as it is (ora_number hands it back
// unchanged): a whole number, and a real (read by the digits it stands for, as the number functions
// read it).
bool OraNumberFits(int64_t value, const TOraNumberForm& form);
bool OraNumberFits(double value, const TOraNumberForm& form);
// The bound of a key NUMBER(precision) (at most 10^18).
int64_t OraKeyLimit(int precision);
// Whether a whole number is a value of a key whose bound is limit (OraKeyLimit) as it stands:
// what ora_key hands back unchanged.
inline bool OraKeyFits(int64_t value, int64_t limit) {
    return value > -limit && value < limit;
}
// Writes a date text ("YYYY-MM-DD[ HH:MM:SS[.f]]") by an Oracle format (the elements of
// OraParseDate, and MONTH and DAY padded to nine characters but after FM, which also drops the
// leading zeros of numbers).
std::string OraFormatDate(const std::string& isoText, const std::string& format);
// Reads a text that comes without a format of its own (implicit conversion, TO_DATE with one
// argument) by the session's format, or else in the stored form "YYYY-MM-DD HH24:MI:SS.FF",
// which is read whatever the session's format is.
std::string OraReadDateText(const std::string& text, const std::string& sessionFormat, bool timestamp);
// Oracle's defaults of a session's NLS_DATE_FORMAT and NLS_TIMESTAMP_FORMAT.
inline constexpr const char* kOraDefaultDateFormat = "DD-MON-RR";
inline constexpr const char* kOraDefaultTimestampFormat = "DD-MON-RR HH.MI.SSXFF AM";

} // namespace fw
