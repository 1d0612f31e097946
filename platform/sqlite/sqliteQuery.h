// A query on a SQLite connection: an SQL text with named parameters, executed or opened as a
// dataset of rows with fields. The common ground of every driver's query component.
//
// The SQL text may hold several statements; they run in order, each with the parameters it
// uses. Its statements are prepared once and kept while the text (and the connection) stay the
// same, so running the same INSERT for every row binds and steps only. Changing the text of an
// open query takes effect at the next Open or ExecSQL, which close the query first.
//
// A failure raises EDatabaseError with the database's message; when the text holds more than one
// statement the message goes on with " (statement N: <text>)", N being the 1-based number of the
// failing statement and text its wording in the caller's SQL.
#pragma once

#include "platform/rtl/rtlStringList.h"
#include "platform/rtl/rtlVariant.h"
#include "platform/sqlite/sqliteConnection.h"
#include "platform/sqlite/sqliteFieldTypes.h"
#include "platform/sqlite/sqliteParams.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sqlite3_stmt;

namespace fw {

class TSQLiteQuery;

// The date-time of a text in the forms that date and time fields read: "yyyy-mm-dd",
// "yyyy-mm-dd hh:nn[:ss[.zzz]]" (or with "T"), "hh:nn[:ss[.zzz]]"; false for any other text.
bool ParseIsoDateTime(const std::string& text, TDateTime& out);

// One column of the current row. A field reads NULL while the query stands on no row (past the
// end). Fields are made by Open and freed by Close.
class TSQLiteField {
public:
    const std::string& FieldName() const { return name_; }
    int Index() const { return index_; }
    // The column's declared type as the database gives it ("" for an expression).
    const std::string& DeclaredType() const { return declType_; }
    TFieldType DataType() const { return dataType_; }
    bool IsBlob() const { return IsBlobFieldType(dataType_); }

    bool IsNull() const;
    // The value in the field's type: integers for integer types, floats for float and decimal
    // types, booleans for ftBoolean (from 0/1 or "True"/"False"), date-times for date and time
    // types (from ISO texts "yyyy-mm-dd", "hh:nn:ss", "yyyy-mm-dd hh:nn:ss[.zzz]", or a number
    // of days), bytes for binary types, texts for text types. A stored value that does not fit
    // the type is given in its own kind (a text in an integer column stays a text).
    TVariant Value() const;
    // The value as a text: "" for NULL, "yyyy-mm-dd" for a date field, "hh:nn:ss" (with ".zzz"
    // when there are milliseconds) for a time field, the value's own text otherwise.
    std::string AsString() const;
    // Writes the value to the file, replacing it: a binary field its bytes, any other its text.
    void SaveToFile(const std::string& fileName) const;

private:
    friend class TSQLiteQuery;
    TSQLiteField(const TSQLiteQuery* query, int index) : query_(query), index_(index) {}

    const TSQLiteQuery* query_;
    int index_;
    std::string name_;
    std::string declType_;
    TFieldType dataType_ = ftUnknown;
};

class TSQLiteQuery {
public:
    explicit TSQLiteQuery(TSQLiteConnection* connection = nullptr);
    virtual ~TSQLiteQuery();
    TSQLiteQuery(const TSQLiteQuery&) = delete;
    TSQLiteQuery& operator=(const TSQLiteQuery&) = delete;

    TSQLiteConnection* Connection() const { return connection_; }
    void SetConnection(TSQLiteConnection* connection);

    // --- SQL text ---------------------------------------------------------------------------
    // The text as lines (joined with CR LF when used).
    TStringList& SQL() { return sql_; }
    const TStringList& SQL() const { return sql_; }
    // Sets the whole text; a text given this way is used byte for byte.
    void SetSQLText(const std::string& text);
    // The text as it is run.
    std::string SQLText() const;
    // When off, ":name" is not looked for: the text is run as it stands. On by default.
    bool ParamCheck() const { return paramCheck_; }
    void SetParamCheck(bool on) { paramCheck_ = on; }
    // When on, the text must be one statement: anything but blanks after its first statement
    // raises kMoreThanOneStatement (code SQLITE_ERROR) before anything runs. Off by default.
    void SetSingleStatement(bool on) { singleStatement_ = on; }
    static constexpr const char* kMoreThanOneStatement = "The text holds more than one statement";

    // --- parameters (found in the text when it has changed) -----------------------------------
    // After a change of the text, parameters of the same name keep their value, data type and
    // direction.
    TSQLiteParams& Params();
    int ParamCount() { return Params().Count(); }
    TSQLiteParam* FindParam(const std::string& name) { return Params().FindParam(name); }
    TSQLiteParam& ParamByName(const std::string& name) { return Params().ParamByName(name); }
    // Another form of source's text, with the same parameters in the same order: it runs with
    // source's parameter values instead of its own (nullptr: its own again). The caller keeps
    // source's parameters found (source.Params()) before each run.
    void SetParamSource(TSQLiteQuery* source) { paramSource_ = source; }
    // The parameters as last found, without looking at the text again (after Params()).
    const TSQLiteParams& FoundParams() const { return params_; }

    // --- running -------------------------------------------------------------------------------
    // Prepares what is not prepared yet, up to the first statement that needs an earlier one run
    // (as a table that the text creates); Open and ExecSQL prepare by themselves.
    void Prepare();
    // Runs every statement of the text to its end; an empty text does nothing.
    void ExecSQL();
    // Rows inserted, changed or deleted by the statements of the last ExecSQL (rows changed by
    // triggers not counted).
    int64_t RowsAffected() const { return rowsAffected_; }
    // How many statements this query has prepared in all.
    int PrepareCount() const { return prepareCount_; }

    // --- dataset -------------------------------------------------------------------------------
    // Runs every statement but the last to its end and stands on the first row of the last;
    // an open query stays as it is. An empty text raises "No SQL statement".
    void Open();
    void Close();
    bool Active() const { return active_; }
    // Back to the first row (the last statement is run again when the query has left it). The
    // moves raise "Cannot perform this operation on a closed dataset" on a closed query.
    void First();
    void Next();
    bool Eof() const { return eof_; }

    int FieldCount() const { return static_cast<int>(fields_.size()); }
    // The field at the 0-based index; a bad index raises "List index out of bounds (%d)".
    TSQLiteField& Fields(int index) const;
    // The field of that name (ignoring case), nullptr when there is none.
    TSQLiteField* FindField(const std::string& name) const;
    // The same; a missing name raises "Field '%s' not found".
    TSQLiteField& FieldByName(const std::string& name) const;

protected:
    // The field type of a column from its declared type; a later dialect may map its own names.
    virtual TFieldType DeclaredFieldType(const std::string& declType) const;
    // The field type of a result column of the statement; by default that of its declared type.
    virtual TFieldType ColumnFieldType(sqlite3_stmt* stmt, int column, const std::string& declType) const;
    // The number a true boolean parameter is bound as: 1, or the dialect's own (-1 for Jet).
    void SetBoundTrue(int64_t value) { boundTrue_ = value; }
    // Whether an empty text parameter is bound as NULL (a dialect without empty texts).
    void SetEmptyTextNull(bool on) { emptyTextNull_ = on; }
    // The field name of a result column named so by the database; by default that name.
    virtual std::string ColumnFieldName(const std::string& name) const { return name; }

private:
    friend class TSQLiteField;

    // A number or NULL a placeholder was last bound to: the database keeps it from run to run, so
    // the same value is not bound again.
    struct Bound {
        enum Kind : uint8_t { None, Integer, Float, Null } kind = None;
        uint64_t bits = 0; // the whole number, or the float's bits
    };

    struct Statement {
        sqlite3_stmt* stmt = nullptr;
        size_t start = 0; // byte offsets in parsed_.text
        size_t end = 0;
        int paramCount = -1;      // its placeholders, counted when first bound
        std::vector<Bound> bound; // by placeholder number - 1
    };

    // Finds the statements and parameters again when the text has changed since.
    void SyncText() {
        if (!parsedValid_ || parsedVersion_ != textVersion_ || parsedParamCheck_ != paramCheck_ ||
            !sql_.SameLines(parsedLines_, parsedStamp_))
            ParseText();
    }
    void ParseText();
    void FinalizeStatements();
    // The connection's handle, the statements of an earlier one let go.
    sqlite3* ReadyHandle() {
        sqlite3* db = connection_ ? connection_->Handle() : nullptr;
        if (db && generation_ == connection_->Generation()) return db;
        return RenewHandle();
    }
    sqlite3* RenewHandle();
    bool PrepareNext(sqlite3* db);
    void Bind(Statement& statement, bool copyTexts);
    void Run(bool openLast);
    bool IsLastStatement(size_t index) const;
    [[noreturn]] void Fail(sqlite3* db, int rc, size_t index, size_t start, size_t end);
    void BuildFields();
    void StepCursor();
    void CheckActive() const;
    sqlite3_stmt* RowStatement() const { return onRow_ ? stmts_[cursor_].stmt : nullptr; }

    TSQLiteConnection* connection_;
    TStringList sql_;
    std::string rawText_;               // the text given by SetSQLText
    std::vector<std::string> rawLines_; // its lines, to tell whether SQL() was changed since
    mutable uint64_t rawStamp_ = sql_.ChangeStamp();
    uint64_t textVersion_ = 0;          // changes with every SetSQLText of another text
    bool paramCheck_ = true;
    int64_t boundTrue_ = 1;
    bool emptyTextNull_ = false;
    bool singleStatement_ = false;

    // What the current statements and parameters were made from.
    bool parsedValid_ = false;
    std::vector<std::string> parsedLines_;
    uint64_t parsedStamp_ = 0;
    uint64_t parsedVersion_ = 0;
    bool parsedParamCheck_ = true;

    TParsedSQL parsed_;
    TSQLiteParams params_;
    TSQLiteQuery* paramSource_ = nullptr;
    std::vector<Statement> stmts_;
    bool allPrepared_ = false;
    uint64_t generation_ = 0; // the connection generation the statements belong to
    int prepareCount_ = 0;
    int64_t rowsAffected_ = 0;

    bool active_ = false;
    bool eof_ = true;
    bool onRow_ = false;
    size_t cursor_ = 0; // the statement whose rows the dataset shows
    int64_t rowNo_ = 0; // 0 on the first row
    std::vector<std::unique_ptr<TSQLiteField>> fields_;
};

} // namespace fw
