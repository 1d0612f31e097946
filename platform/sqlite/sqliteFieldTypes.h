// The field types of the data-access layer. The numbers are the codes the drivers store and
// compare (15 is a binary large object, 16 a text large object, and so on), so the order of the
// enumeration must not change.
#pragma once

#include <string>

namespace fw {

enum TFieldType : int {
    ftUnknown = 0,
    ftString = 1,
    ftSmallint = 2,
    ftInteger = 3,
    ftWord = 4,
    ftBoolean = 5,
    ftFloat = 6,
    ftCurrency = 7,
    ftBCD = 8,
    ftDate = 9,
    ftTime = 10,
    ftDateTime = 11,
    ftBytes = 12,
    ftVarBytes = 13,
    ftAutoInc = 14,
    ftBlob = 15,
    ftMemo = 16,
    ftGraphic = 17,
    ftFmtMemo = 18,
    ftParadoxOle = 19,
    ftDBaseOle = 20,
    ftTypedBinary = 21,
    ftCursor = 22,
    ftFixedChar = 23,
    ftWideString = 24,
    ftLargeint = 25,
    ftADT = 26,
    ftArray = 27,
    ftReference = 28,
    ftDataSet = 29,
    ftOraBlob = 30,
    ftOraClob = 31,
    ftVariant = 32,
    ftInterface = 33,
    ftIDispatch = 34,
    ftGuid = 35,
    ftTimeStamp = 36,
    ftFMTBcd = 37,
    ftFixedWideChar = 38,
    ftWideMemo = 39,
};

// Large objects, text ones (memo, CLOB) included: the fields that report themselves as BLOBs.
bool IsBlobFieldType(TFieldType type);
// Types whose values are raw bytes: they pass to and from the database untouched.
bool IsBinaryFieldType(TFieldType type);
// Types whose values are texts (converted between Windows-1252 and UTF-8 at the database edge).
bool IsTextFieldType(TFieldType type);
// Whole-number types.
bool IsIntegerFieldType(TFieldType type);
// Floating and decimal types.
bool IsFloatFieldType(TFieldType type);
// ftDate, ftTime, ftDateTime and ftTimeStamp.
bool IsDateTimeFieldType(TFieldType type);

// The field type for a column's declared type as the database reports it ("VARCHAR(40)",
// "NUMBER(10,2)", "double precision", "TIMESTAMP WITH TIME ZONE"), ignoring case, size and
// precision. A "TEXT" with a size is a string, without one a memo. A name not known here falls
// under the database's own affinity rules (a name holding "INT" is an integer, "CHAR" a string,
// "BLOB" a BLOB, "REAL", "FLOA" or "DOUB" a float); anything else, and an empty declared type,
// gives ftUnknown: the column's type then follows the storage class of its value.
TFieldType FieldTypeFromDeclType(const std::string& declType);

// The field type for a storage class of the database (SQLITE_INTEGER ... SQLITE_NULL): integers
// are ftLargeint, reals ftFloat, texts and NULL ftString, BLOBs ftBlob.
TFieldType FieldTypeFromStorageClass(int storageClass);

} // namespace fw
