// The query component of the table engine: an SQL text with named parameters run against the
// tables of a folder, opened as a dataset of rows with fields.
//
// Data statements (SELECT, INSERT, UPDATE, DELETE...) are run by the database with the tables
// they name reachable by their names; a text of data statements only keeps its prepared
// statements from run to run, so that the same INSERT run for every row binds and steps only.
// Data-definition statements (CREATE TABLE, CREATE INDEX, DROP TABLE, DROP INDEX, ALTER TABLE;
// see dbisamSQL.h) are carried out by the engine. A text may hold several statements separated
// by ";"; they run in order, each with the parameters it uses.
//
// The fields of a table read back in the field types of its engine types: VARCHAR as ftString,
// CHAR ftFixedChar, MEMO ftMemo, FLOAT ftFloat, TIMESTAMP ftDateTime, BLOB ftBlob, BOOLEAN
// ftBoolean, and so on. Failures raise EDatabaseError.
#pragma once

#include "platform/dbisam/dbisamDefs.h"
#include "platform/dbisam/dbisamEngine.h"
#include "platform/dbisam/dbisamStore.h"
#include "platform/sqlite/sqliteQuery.h"

#include <cstdint>
#include <memory>
#include <string>

namespace fw {

class TDBISAMQuery {
public:
    TDBISAMQuery();
    ~TDBISAMQuery();
    TDBISAMQuery(const TDBISAMQuery&) = delete;
    TDBISAMQuery& operator=(const TDBISAMQuery&) = delete;

    // The folder of the tables. Another folder closes the query.
    const std::string& DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const std::string& folder);
    // The session the query belongs to: the default session.
    TDBISAMSession& DBSession() const { return Session(); }
    // Kept for the callers: the dataset is always read-only and its rows are never live.
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool on) { readOnly_ = on; }
    bool RequestLive() const { return requestLive_; }
    void SetRequestLive(bool on) { requestLive_ = on; }

    // --- SQL text and parameters ---------------------------------------------------------------
    TStringList& SQL() { return query_.SQL(); }
    const TStringList& SQL() const { return query_.SQL(); }
    void SetSQLText(const std::string& text) { query_.SetSQLText(text); }
    std::string SQLText() const { return query_.SQLText(); }
    // The parameters of the whole text (see TSQLiteParams): ":name" or ":\"any name\"".
    TSQLiteParams& Params() { return query_.Params(); }
    int ParamCount() { return query_.ParamCount(); }
    TSQLiteParam* FindParam(const std::string& name) { return query_.FindParam(name); }
    TSQLiteParam& ParamByName(const std::string& name) { return query_.ParamByName(name); }

    // --- running -------------------------------------------------------------------------------
    // Runs every statement; an empty text does nothing.
    void ExecSQL();
    // Rows inserted, changed or deleted by the last ExecSQL or Open.
    int64_t RowsAffected() const { return rowsAffected_; }

    // --- dataset -------------------------------------------------------------------------------
    // Runs every statement but the last and opens the last one's rows; an open query stays as it
    // is unless its text was changed. When the last statement defines data it is carried out and
    // the query stays closed. An empty text raises "No SQL statement".
    void Open();
    void Close();
    bool Active() const { return Rows().Active(); }
    void First() { Rows().First(); }
    void Next() { Rows().Next(); }
    bool Eof() const { return Rows().Eof(); }
    int FieldCount() const { return Rows().FieldCount(); }
    TSQLiteField& Fields(int index) const { return Rows().Fields(index); }
    TSQLiteField* FindField(const std::string& name) const { return Rows().FindField(name); }
    TSQLiteField& FieldByName(const std::string& name) const { return Rows().FieldByName(name); }

    // The fields of the last statement's rows: FieldDefs().Update() reads their names, field
    // types and sizes without running the text (a statement without rows has none).
    TDBISAMFieldDefs& FieldDefs() { return fieldDefs_; }

private:
    class TableQuery : public TSQLiteQuery {
    public:
        using TSQLiteQuery::TSQLiteQuery;

    protected:
        TFieldType DeclaredFieldType(const std::string& declType) const override;
    };

    TSQLiteQuery& Rows() const { return scriptRows_ ? *scriptRows_ : query_; }
    void Run(bool open);
    void RunScript(const std::vector<TDBISAMStatement>& statements, bool open);
    void UpdateFieldDefs();

    std::string databaseName_;
    bool readOnly_ = false;
    bool requestLive_ = false;
    TDBISAMStore store_;
    mutable TableQuery query_; // the whole text
    // The rows of a text that holds data definitions: its last statement, run on its own.
    std::unique_ptr<TableQuery> scriptRows_;
    int64_t rowsAffected_ = 0;
    std::string openedText_; // the text of the last run
    TDBISAMFieldDefs fieldDefs_;
};

} // namespace fw
