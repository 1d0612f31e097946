// Oracle data types in the emulated server: the field type a column of a declared type reads as,
// and the declared type a column gets in the database file.
#pragma once

#include "platform/sqlite/sqliteFieldTypes.h"

#include <string>

struct sqlite3_stmt;

namespace fw {

// The field type of an Oracle column type ("VARCHAR2(40)", "NUMBER(10,2)", "DATE", "CLOB"...):
// DATE and TIMESTAMP ftDateTime, CHAR and NCHAR ftFixedChar, VARCHAR2 and NVARCHAR2 ftString,
// CLOB and NCLOB ftOraClob, BLOB and BFILE ftOraBlob, LONG ftMemo, RAW ftVarBytes, LONG RAW
// ftBlob, NUMBER(p) and NUMBER(p,0) ftInteger up to 9 digits and ftLargeint up to 18, other
// numbers ftFloat; any other name as the data-access layer reads it.
TFieldType OraFieldType(const std::string& declType);
// The field type of a result column of a statement on the emulated database: that of its declared
// type, except for a table's whole-number key kept as the database table's row key (declared
// INTEGER there), which reads as the NUMBER(p) of the dictionary.
TFieldType OraColumnFieldType(sqlite3_stmt* stmt, int column, const std::string& declType);

} // namespace fw
