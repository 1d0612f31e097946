#include "platform/oracle/oraTypes.h"

#include "platform/rtl/rtlStrings.h"

namespace fw {

TFieldType OraFieldType(const std::string& declType) {
    const std::string upper = Trim(UpperCase(declType));
    const size_t paren = upper.find('(');
    std::string name = Trim(upper.substr(0, paren));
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
        const std::string inner = upper.substr(paren + 1, close == std::string::npos ? std::string::npos : close - paren - 1);
        const size_t comma = inner.find(',');
        const int precision = StrToIntDef(Trim(inner.substr(0, comma)), 38);
        const int scale = comma == std::string::npos ? 0 : StrToIntDef(Trim(inner.substr(comma + 1)), 0);
        if (scale != 0) return ftFloat;
        if (precision <= 9) return ftInteger;
        if (precision <= 18) return ftLargeint;
        return ftFloat;
    }
    if (name == "FLOAT" || name == "BINARY_FLOAT" || name == "BINARY_DOUBLE") return ftFloat;
    return FieldTypeFromDeclType(declType);
}

} // namespace fw
