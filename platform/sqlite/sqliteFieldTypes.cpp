#include "platform/sqlite/sqliteFieldTypes.h"

#include "platform/rtl/rtlStrings.h"

#include <sqlite3.h>

#include <string_view>

namespace fw {

bool IsBlobFieldType(TFieldType type) {
    switch (type) {
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftOraBlob:
    case ftOraClob:
    case ftWideMemo:
        return true;
    default:
        return false;
    }
}

bool IsBinaryFieldType(TFieldType type) {
    switch (type) {
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftOraBlob:
        return true;
    default:
        return false;
    }
}

bool IsTextFieldType(TFieldType type) {
    switch (type) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftFixedWideChar:
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob:
    case ftWideMemo:
    case ftGuid:
        return true;
    default:
        return false;
    }
}

bool IsIntegerFieldType(TFieldType type) {
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        return true;
    default:
        return false;
    }
}

bool IsFloatFieldType(TFieldType type) {
    return type == ftFloat || type == ftCurrency || type == ftBCD || type == ftFMTBcd;
}

bool IsDateTimeFieldType(TFieldType type) {
    return type == ftDate || type == ftTime || type == ftDateTime || type == ftTimeStamp;
}

namespace {

struct DeclName {
    std::string_view name;
    TFieldType type;
};

// Declared type names (upper case, single blanks) and their field types.
constexpr DeclName kDeclNames[] = {
    {"VARCHAR", ftString},
    {"VARCHAR2", ftString},
    {"NVARCHAR", ftString},
    {"NVARCHAR2", ftString},
    {"CHARACTER VARYING", ftString},
    {"VARYING CHARACTER", ftString},
    {"NATIONAL VARCHAR", ftString},
    {"NATIONAL CHARACTER VARYING", ftString},
    {"STRING", ftString},
    {"ALPHANUMERIC", ftString},
    {"CHAR", ftFixedChar},
    {"NCHAR", ftFixedChar},
    {"CHARACTER", ftFixedChar},
    {"NATIONAL CHARACTER", ftFixedChar},
    {"NATIVE CHARACTER", ftFixedChar},
    {"MEMO", ftMemo},
    {"CLOB", ftMemo},
    {"NCLOB", ftMemo},
    {"LONG", ftMemo},
    {"LONG VARCHAR", ftMemo},
    {"LONGCHAR", ftMemo},
    {"LONGTEXT", ftMemo},
    {"MEDIUMTEXT", ftMemo},
    {"TINYTEXT", ftMemo},
    {"NTEXT", ftMemo},
    {"SMALLINT", ftSmallint},
    {"TINYINT", ftSmallint},
    {"INT2", ftSmallint},
    {"SHORT", ftSmallint},
    {"BYTE", ftSmallint},
    {"INTEGER", ftInteger},
    {"INT", ftInteger},
    {"INT4", ftInteger},
    {"MEDIUMINT", ftInteger},
    {"WORD", ftWord},
    {"BIGINT", ftLargeint},
    {"LARGEINT", ftLargeint},
    {"INT8", ftLargeint},
    {"INT64", ftLargeint},
    {"UNSIGNED BIG INT", ftLargeint},
    {"AUTOINC", ftAutoInc},
    {"AUTOINCREMENT", ftAutoInc},
    {"COUNTER", ftAutoInc},
    {"IDENTITY", ftAutoInc},
    {"SERIAL", ftAutoInc},
    {"BOOLEAN", ftBoolean},
    {"BOOL", ftBoolean},
    {"BIT", ftBoolean},
    {"LOGICAL", ftBoolean},
    {"YESNO", ftBoolean},
    {"FLOAT", ftFloat},
    {"FLOAT4", ftFloat},
    {"FLOAT8", ftFloat},
    {"DOUBLE", ftFloat},
    {"DOUBLE PRECISION", ftFloat},
    {"REAL", ftFloat},
    {"SINGLE", ftFloat},
    {"BINARY_FLOAT", ftFloat},
    {"BINARY_DOUBLE", ftFloat},
    {"MONEY", ftCurrency},
    {"SMALLMONEY", ftCurrency},
    {"CURRENCY", ftCurrency},
    {"DECIMAL", ftBCD},
    {"DEC", ftBCD},
    {"NUMERIC", ftBCD},
    {"NUMBER", ftBCD},
    {"DATE", ftDate},
    {"TIME", ftTime},
    {"DATETIME", ftDateTime},
    {"DATETIME2", ftDateTime},
    {"SMALLDATETIME", ftDateTime},
    {"TIMESTAMP", ftDateTime},
    {"BYTES", ftBytes},
    {"BINARY", ftBytes},
    {"VARBINARY", ftVarBytes},
    {"BINARY VARYING", ftVarBytes},
    {"RAW", ftVarBytes},
    {"BLOB", ftBlob},
    {"TINYBLOB", ftBlob},
    {"MEDIUMBLOB", ftBlob},
    {"LONGBLOB", ftBlob},
    {"LONG RAW", ftBlob},
    {"LONGBINARY", ftBlob},
    {"IMAGE", ftBlob},
    {"OLEOBJECT", ftBlob},
    {"BYTEA", ftBlob},
    {"GRAPHIC", ftGraphic},
    {"GUID", ftGuid},
    {"UNIQUEIDENTIFIER", ftGuid},
};

TFieldType LookUp(std::string_view name) {
    for (const DeclName& d : kDeclNames)
        if (d.name == name) return d.type;
    return ftUnknown;
}

} // namespace

TFieldType FieldTypeFromDeclType(const std::string& declType) {
    // The name before any "(size)", upper case, with single blanks between its words.
    const std::string upper = UpperCase(declType);
    const size_t paren = upper.find('(');
    const bool hasSize = paren != std::string::npos;
    std::string name;
    for (size_t i = 0; i < upper.size() && i < paren; ++i) {
        const unsigned char c = static_cast<unsigned char>(upper[i]);
        if (c <= ' ') {
            if (!name.empty() && name.back() != ' ') name += ' ';
        } else {
            name += char(c);
        }
    }
    if (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty()) return ftUnknown;

    if (name == "TEXT") return hasSize ? ftString : ftMemo;
    TFieldType type = LookUp(name);
    if (type != ftUnknown) return type;
    // "TIMESTAMP WITH TIME ZONE", "INTEGER UNSIGNED": the first word decides.
    const size_t blank = name.find(' ');
    if (blank != std::string::npos) {
        type = LookUp(std::string_view(name).substr(0, blank));
        if (type != ftUnknown) return type;
    }
    if (name.find("INT") != std::string::npos) return ftLargeint;
    if (name.find("CHAR") != std::string::npos || name.find("TEXT") != std::string::npos) return ftString;
    if (name.find("CLOB") != std::string::npos) return ftMemo;
    if (name.find("BLOB") != std::string::npos) return ftBlob;
    if (name.find("REAL") != std::string::npos || name.find("FLOA") != std::string::npos ||
        name.find("DOUB") != std::string::npos)
        return ftFloat;
    return ftUnknown;
}

TFieldType FieldTypeFromStorageClass(int storageClass) {
    switch (storageClass) {
    case SQLITE_INTEGER:
        return ftLargeint;
    case SQLITE_FLOAT:
        return ftFloat;
    case SQLITE_BLOB:
        return ftBlob;
    default:
        return ftString;
    }
}

} // namespace fw
