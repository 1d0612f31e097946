// Text routines between queries and SQL text: the SQL literal of a parameter's value by the type of
// its column, a parameterised statement with its values put in (the rows of a SQL file), the target
// table of an INSERT, a statement without its trailing terminator, and comment lines and boxes of
// generated scripts.
#pragma once

#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlVariant.h"

#include <cstdint>
#include <string>

namespace fw {

class TDBQuery;
class TVORAttribute;
class TVOREntity;

// A quoted text with a NUL character for a database that reads none from a SQL file ("%s": the
// column's name).
extern const char* const NulRefusedMessage;

// The SQL literal of the value of the query's parameter at the 0-based index.
//
// NULL (and an unassigned value) gives "NULL"; every other value is data, the text "NULL" included.
// The column is the table's column whose parameter name is the parameter's name (see
// TDBQuery::EncodeParamName), else the one named like the decoded name, else like the decoded name
// without its first and last characters. By the column's type group:
// - date and time: with a date format, the value (a date-time, or a text "yyyy-mm-dd",
//   "yyyy-mm-dd hh:nn[:ss[.zzz]]" or "hh:nn[:ss[.zzz]]") is written in the format: the date format
//   alone for a "DATE" and the time format alone for a "TIME" of a "postgresql..." definition, the
//   date format, a blank and the time format otherwise. Format names are read in lower case, with
//   "pm" standing for the AM/PM mark and ".000" for the milliseconds. A value that is no date-time
//   raises EConvertError "'<value>' is not a valid date and time value for column \"<column>\"".
//   The empty text gives "NULL".
// - numbers (exact, approximate, autonumber) and any other group but string, binary and set: a
//   number literal (sign, digits, one decimal mark, exponent; a decimal comma becomes ".") is
//   written as it is; for booleans so are TRUE and FALSE (any case); anything else is quoted.
// - string, binary and set values, and values without a column, are quoted.
// Quoting (only when quote is set) wraps the text in the definition's first "QUOTE" character ("'"
// without one) with that character doubled inside; quotes the value holds stay part of it. A quoted
// text that holds NUL characters is written for an Oracle definition as its quoted pieces and
// CHR(0) joined by " || " ('a' || CHR(0) || 'b'); for any other definition it raises EConvertError
// (NulRefusedMessage), since those read no such character from a SQL file.
std::string ParamToSQLLiteral(TDBQuery& query, const TVOREntity* table, int index, bool quote,
                              const std::string& dateFormat, const std::string& timeFormat);

// The column of the query's parameter at the 0-based index, found as ParamToSQLLiteral finds it;
// nil without a table or a matching column. Found once, it serves every value of that parameter.
const TVORAttribute* ParamColumn(TDBQuery& query, const TVOREntity* table, int index);
// The type group of that column (ParamColumn), read once as well; the unknown group without one.
int ParamColumnTypeGroup(const TVORAttribute* column);
// ParamToSQLLiteral with the parameter's column and its type group already found.
std::string ParamToSQLLiteral(TDBQuery& query, const TVOREntity* table, const TVORAttribute* column, int typeGroup,
                              int index, bool quote, const std::string& dateFormat, const std::string& timeFormat);

// The literals of one parameter's values as ParamToSQLLiteral writes them, with everything that
// depends only on the column (its type group, the quote character, the date format read once) made
// ready once, for writing the values of many rows.
class TSQLLiteralWriter {
public:
    TSQLLiteralWriter() = default;
    TSQLLiteralWriter(TDBQuery& query, const TVOREntity* table, const TVORAttribute* column, int typeGroup,
                      const std::string& dateFormat, const std::string& timeFormat);
    // Appends the literal of the value (the parameter's value as the query hands it out).
    void Append(const TVariant& value, bool quote, std::string& out) const;
    // Whether a whole-number value is written as its digits (an integer's decimal text).
    bool WritesWholeNumbersAsDigits() const { return kind_ == KindNumber; }

private:
    void AppendText(const char* text, size_t size, bool quote, std::string& out) const;
    void AppendTextWithNuls(const char* text, size_t size, std::string& out) const;
    void AppendDate(const TVariant& value, bool quote, std::string& out) const;

    // how the column's values are written, found once from its type group
    enum Kind : uint8_t { KindText, KindDate, KindNumber };

    const TVORAttribute* column_ = nullptr;
    int group_ = 0;
    Kind kind_ = KindText;
    char quote_ = '\'';
    bool nulAsChr_ = false; // a NUL character is written as CHR(0)
    bool hasDateFormat_ = false;
    TDateTimeFormat dateFormat_;
};

// The query's SQL text (trimmed) with every parameter written ":name" or ":\"name\"" replaced by its
// literal (ParamToSQLLiteral, quoted). Parameters are found in one pass from left to right, exactly
// where the database finds them (not inside quoted texts, quoted names or comments; "::" is one
// colon), so a value once put in is never read again. An empty date format is the definition's
// "dbdateformat" (else "YYYY-MM-DD"), an empty time format "dbtimeformat" (else "HH:MM:SS"); the
// definition is the table's, else the query's. A value that cannot be written raises (see above).
std::string ExpandQueryParams(TDBQuery& query, const TVOREntity* table, const std::string& dateFormat,
                              const std::string& timeFormat);

// The trimmed name after the first "INTO " (any case), up to "(" or a following " SELECT"; empty
// without "INTO ".
std::string GetInsertTargetTable(const std::string& sql);

// The text trimmed of blanks, CR and LF, without a final terminator (compared ignoring case; the
// terminator loses its "#13#10" escapes and surrounding blanks and line breaks first).
std::string StripTrailingTerminator(const std::string& text, const std::string& terminator);

// Empty for a blank text; else CR LF, prefix, " ", text, " ", suffix.
std::string CommentLine(const std::string& text, const std::string& prefix, const std::string& suffix);

// Empty for a blank text; else CR LF and a frame of 70 "-" around the lines of the text, each line
// padded with blanks to 70 characters, every line between prefix + " " and " " + suffix; no line
// break after the last line.
std::string BoxedComment(const std::string& text, const std::string& prefix, const std::string& suffix);

} // namespace fw
