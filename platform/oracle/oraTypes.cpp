/*
 * Turns Oracle type declarations into field types by normalising the text, cutting off the size
 * and matching the remaining name. For NUMBER, the precision and scale choose between an integer,
 * a large integer and a float. A result column declared INTEGER first goes through a lookup in
 * ora$columns: if a precision is found there, a NUMBER(p,s) text is built from it and passed to
 * the same mapping.
 */
#include "platform/oracle/oraTypes.h"

#include "platform/oracle/oraLexer.h"
#include "platform/oracle/oraDictionary.h"
#include "platform/rtl/rtlStrings.h"

#include <sqlite3.h>

namespace fw {

TFieldType OraFieldType(const std::string& declType) {
    const std::string upper = Trim(UpperCase(declType));
    const size_t paren = upper.find('(');
    // Without a parenthesis, paren is npos and substr takes the whole text, so "date" and "number
    // (10,2)" give DATE and NUMBER.
    std::string name = Trim(upper.substr(0, paren));
    // A number column of many digits is declared with the word BLOB after its type's name.
    if (EndsStr(" BLOB", name)) name = Trim(name.substr(0, name.size() - 5));
    // The words after the size: "TIMESTAMP(6) WITH TIME ZONE".
    if (StartsStr("TIMESTAMP", name) || name == "DATE") return ftDateTime;
    if (name == "CHAR" || name == "NCHAR") return ftFixedChar;
    if (name == "VARCHAR2" || name == "NVARCHAR2" || name == "VARCHAR") return ftString;
    if (name == "CLOB" || name == "NCLOB") return ftOraClob;
    if (name == "BLOB" || name == "BFILE") return ftOraBlob;
    if (name == "LONG" || name == "LONG VARCHAR") return ftMemo;
    if (name == "RAW") return ftVarBytes;
    if (name == "LONG RAW") return ftBlob;
    if (name == "NUMBER") {
        if (paren == std::string::npos) return ftFloat;
        const size_t close = upper.find(')', paren);
        // For "NUMBER(10,2)" paren is 6 and close is 11, so four characters, "10,2", are taken. If
        // the closing parenthesis is absent, the rest of the text is used.
        const std::string inner = upper.substr(paren + 1, close == std::string::npos ? std::string::npos : close - paren - 1);
        const size_t comma = inner.find(',');
        // A precision that is not a number, as in "NUMBER(*,0)", counts as 38 and so ends as
        // ftFloat.
        const int precision = StrToIntDef(Trim(inner.substr(0, comma)), 38);
        const int scale = comma == std::string::npos ? 0 : StrToIntDef(Trim(inner.substr(comma + 1)), 0);
        if (scale != 0) return ftFloat;
        // Nine digits always fit in 32 bits and eighteen in 64 bits; one digit more might not.
        if (precision <= 9) return ftInteger;
        if (precision <= 18) return ftLargeint;
        return ftFloat;
    }
    if (name == "FLOAT" || name == "BINARY_FLOAT" || name == "BINARY_DOUBLE") return ftFloat;
    return FieldTypeFromDeclType(declType);
}

TFieldType OraColumnFieldType(sqlite3_stmt* stmt, int column, const std::string& declType) {
    if (declType != "INTEGER") return OraFieldType(declType);
    const char* tableName = sqlite3_column_table_name(stmt, column);
    const char* originName = sqlite3_column_origin_name(stmt, column);
    if (!tableName || !originName) return OraFieldType(declType);
    // The database table is named "OWNER.TABLE"; a user's name holds no ".". The column is looked
    // up by the catalogue's key, not by a walk over the columns of every table.
    const std::string table = OraOracleName(tableName), origin = OraOracleName(originName);
    const size_t dot = table.find('.');
    if (dot == std::string::npos) return OraFieldType(declType);
    const std::string owner = table.substr(0, dot), name = table.substr(dot + 1);
    sqlite3_stmt* find = nullptr;
    std::string type = declType;
    TOraServerWork work;
    if (sqlite3_prepare_v2(sqlite3_db_handle(stmt),
                           "SELECT data_precision, data_scale FROM \"ora$columns\" WHERE owner = ? AND table_name = ? "
                           "AND column_name = ? AND data_type = 'NUMBER' AND data_precision IS NOT NULL",
                           -1, &find, nullptr) == SQLITE_OK) {
        // SQLITE_STATIC makes SQLite keep the pointers without copying, so owner, name and origin
        // must stay alive and unchanged until the statement is finalized.
        sqlite3_bind_text(find, 1, owner.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(find, 2, name.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(find, 3, origin.c_str(), -1, SQLITE_STATIC);
        // Without a row the type stays INTEGER. A null scale reads as 0, so precision 10 gives
        // "NUMBER(10,0)" and then ftLargeint.
        if (sqlite3_step(find) == SQLITE_ROW)
            type = "NUMBER(" + std::to_string(sqlite3_column_int64(find, 0)) + "," +
                   std::to_string(sqlite3_column_int64(find, 1)) + ")";
    }
    sqlite3_finalize(find);
    return OraFieldType(type);
}

} // namespace fw
