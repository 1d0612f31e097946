// The SQL functions of the emulated server ("ora_..."), registered on every session's database
// handle: Oracle's functions that SQLite lacks, the conversions of values written into columns,
// and the sequences.
#pragma once

#include <cstdint>
#include <cstddef>
#include <string>

struct sqlite3;

namespace fw {

class TOraSession;

void OraRegisterFunctions(sqlite3* db, TOraSession* session);

// Reads a date or time text by an Oracle format ("YYYY-MM-DD HH24:MI:SS"; elements YYYY, RRRR,
// YY, RR, MM, DD, HH24, HH12, HH, MI, SS, FF[1-9], AM, PM, punctuation and "quoted text"; the
// text may end before the format does) into "YYYY-MM-DD HH:MM:SS", with ".fraction" when
// fraction is set and the fraction is not zero. Raises the matching ORA- error.
std::string OraParseDate(const std::string& text, const std::string& format, bool fraction);
// Whether a text written into a DATE column (a TIMESTAMP column: timestamp set) already is the
// form the column stores, so that ora_date (ora_timestamp) hands it on unchanged.
bool OraDateStoredAsIs(const char* text, size_t length, bool timestamp);
// The bound of a key NUMBER(precision) (at most 10^18).
int64_t OraKeyLimit(int precision);
// Whether a whole number is a value of a key whose bound is limit (OraKeyLimit) as it stands:
// what ora_key hands back unchanged.
inline bool OraKeyFits(int64_t value, int64_t limit) {
    return value > -limit && value < limit;
}
// Writes a date text ("YYYY-MM-DD[ HH:MM:SS[.f]]") by an Oracle format.
std::string OraFormatDate(const std::string& isoText, const std::string& format);

} // namespace fw
