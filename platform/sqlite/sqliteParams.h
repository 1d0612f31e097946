// Named parameters of SQL texts: the parser that finds them and the parameter collection of a
// query.
//
// Parameters are written ":name" (letters, digits, "_", "$", "#" and the letters of Windows-1252)
// or, for any other name, ":\"A B\"" (a double quote inside the name is doubled). "::" stands for
// one literal colon. Nothing inside string literals ('...'), quoted identifiers ("...", `...`,
// [...]) and comments (-- to the end of the line, /* ... */) is a parameter. A name used more than
// once is one parameter; names are compared ignoring case (Windows-1252 fold). A colon that no
// name follows (":=", ": ") stays as it is.
#pragma once

#include "platform/rtl/rtlVariant.h"
#include "platform/sqlite/sqliteFieldTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw {

// An SQL text made ready for the database.
struct TParsedSQL {
    // The text in UTF-8, every parameter replaced by "?N", N being its 1-based number in names.
    std::string text;
    // The distinct parameter names (Windows-1252, without quotes), in order of first use.
    std::vector<std::string> names;
    // For every byte of text, and once more for its end, the 0-based index of the source byte it
    // came from: the way back from a statement of text to the caller's own wording.
    std::vector<uint32_t> sourcePos;
};

// Parses the parameters of a Windows-1252 SQL text. With paramCheck false no parameter is looked
// for: the text is only converted.
TParsedSQL ParseSQLParams(const std::string& sql, bool paramCheck = true);

// One piece of SQL text as the parameter parser sees it: plain text (quoted texts, bracketed names
// and comments included, so a colon inside them is no parameter), a parameter reference
// (":name" or ":\"quoted name\"", the name without quotes), or "::", which stands for one colon.
struct TSQLPiece {
    enum Kind { Text, Param, Colon } kind = Text;
    size_t begin = 0, end = 0; // the piece's bytes in the text, [begin, end)
    std::string name;          // the parameter's name (Param only)
};

// Walks the text from left to right and hands every piece to visit, in order.
void ScanSQLParams(const std::string& sql, const std::function<void(const TSQLPiece&)>& visit);

// The direction of a parameter. The database reads every parameter as input; the direction is
// kept for the drivers that set it.
enum TParamType : int { ptUnknown = 0, ptInput = 1, ptOutput = 2, ptInputOutput = 3, ptResult = 4 };

class TSQLiteParam {
public:
    explicit TSQLiteParam(const std::string& name, int number = 0) : name_(name), number_(number) {}

    const std::string& Name() const { return name_; }
    // The 1-based number of the placeholder this parameter fills.
    int Number() const { return number_; }

    // The data type decides how a value reaches the database: a binary type sends texts and bytes
    // untouched as a BLOB, a text type sends bytes as text, ftDate and ftTime send a date-time as
    // its date or its time only. With ftUnknown the value's kind decides alone.
    TFieldType DataType() const { return dataType_; }
    void SetDataType(TFieldType type);

    TParamType ParamType() const { return paramType_; }
    void SetParamType(TParamType type) { paramType_ = type; }

    const TVariant& Value() const { return value_; }
    void SetValue(const TVariant& value) { value_ = value; }
    void SetValue(TVariant&& value) { value_ = std::move(value); }
    // Clear leaves the parameter unassigned, SetNull sets it to NULL; both send NULL. The value
    // keeps the room of a text it held, so the next row's text takes its place without building it
    // anew.
    void Clear() { value_.Clear(); }
    void SetNull() { value_.SetNull(); }
    bool IsNull() const { return value_.IsNull() || value_.IsEmpty(); }

    // Loads the whole file as the value. The data type becomes blobType unless that is ftUnknown;
    // a parameter whose type is still unknown becomes ftBlob. A text type holds the file's bytes
    // as a text, any other type as bytes. A file that cannot be read raises
    // "Cannot open file \"%s\"".
    void LoadFromFile(const std::string& fileName, TFieldType blobType);

private:
    friend class TSQLiteQuery;

    std::string name_;
    int number_;
    TFieldType dataType_ = ftUnknown;
    // What the data type makes of a text and of bytes (kept with it, as a value is bound every row).
    bool textAsBlob_ = false; // a text goes as a BLOB: a binary type
    bool bytesAsBlob_ = true; // bytes go as a BLOB: any but a text type
    TParamType paramType_ = ptUnknown;
    TVariant value_;
    std::string bindBuffer_; // the UTF-8 form of a text while it is bound
};

class TSQLiteParams {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    // The parameter at the 0-based index; a bad index raises "List index out of bounds (%d)".
    TSQLiteParam& Items(int index) const;
    // The parameter of that name (ignoring case), nullptr when there is none.
    TSQLiteParam* FindParam(const std::string& name) const;
    // The same; a missing name raises "Parameter '%s' not found".
    TSQLiteParam& ParamByName(const std::string& name) const;
    // Removes every parameter (their placeholders then receive NULL).
    void Clear() { items_.clear(); }
    // Sets every parameter to NULL.
    void ClearValues();

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    friend class TSQLiteQuery;
    std::vector<std::unique_ptr<TSQLiteParam>> items_;
};

} // namespace fw
