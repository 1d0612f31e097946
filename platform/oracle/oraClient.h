// The Oracle client components: a connection that logs on to an Oracle database, a query that runs
// one statement with named parameters, and a script component that splits an Oracle script into
// its statements.
//
// Behind the components stands the emulated Oracle server of this folder (oraServer.h): the
// connection's Server names a TNS alias of the emulation's tnsnames.ora (Direct off) or
// "host:port:sn=service" (Direct on); both lead to the emulation's database file, where the user
// name and password are checked. Every query of one connection runs in that connection's session.
//
// Fields and parameters are those of the data-access layer (TSQLiteField, TSQLiteParam), so the
// driver layer's parameter search and field access apply unchanged. Failures raise EDatabaseError
// with an Oracle message ("ORA-nnnnn: ...") and its category.
#pragma once

#include "platform/oracle/oraTranslate.h"
#include "platform/rtl/rtlStringList.h"
#include "platform/sqlite/sqliteConnection.h"
#include "platform/sqlite/sqliteParams.h"
#include "platform/sqlite/sqliteQuery.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fw {

class TOraSession;
struct TOraTranslation;

using TUniParam = TSQLiteParam;
using TUniParams = TSQLiteParams;

// Provider options as "name=value" lines; names compare ignoring case.
class TUniSpecificOptions {
public:
    std::string Values(const std::string& name) const { return items_.Values(name); }
    void SetValue(const std::string& name, const std::string& value) { items_.SetValue(name, value); }
    // True when the option's value is "TRUE" (any case).
    bool IsTrue(const std::string& name) const;
    TStringList& Items() { return items_; }

private:
    TStringList items_;
};

class TUniConnection {
public:
    TUniConnection();
    ~TUniConnection();
    TUniConnection(const TUniConnection&) = delete;
    TUniConnection& operator=(const TUniConnection&) = delete;

    std::string ProviderName;
    bool LoginPrompt = true;
    // "Direct" ("TRUE"/"FALSE") chooses how Server is read; "UseUnicode" is kept.
    TUniSpecificOptions SpecificOptions;
    // Direct: "host:port:sn=service" (also "host:port/service"); otherwise a TNS alias.
    std::string Server;
    std::string Username;
    std::string Password;

    bool Connected() const;
    // True logs on (a failure raises and leaves the connection closed); false logs off, rolling
    // back an open transaction.
    void SetConnected(bool connected);
    void Connect() { SetConnected(true); }
    void Disconnect() { SetConnected(false); }

    // Raise "ORA-03114: not connected to ORACLE" while logged off.
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;

    // The session while logged on, nullptr otherwise (for the query and script components).
    TOraSession* Session() const { return session_.get(); }

private:
    std::unique_ptr<TOraSession> session_;
};

class TUniQueryOptions {
public:
    // Off: CHAR values keep their trailing blanks (the emulation never trims them anyway).
    bool TrimFixedChar = true;
};

class TUniQuery {
public:
    explicit TUniQuery(TUniConnection* connection = nullptr);
    ~TUniQuery();
    TUniQuery(const TUniQuery&) = delete;
    TUniQuery& operator=(const TUniQuery&) = delete;

    TUniConnection* Connection() const { return connection_; }
    void SetConnection(TUniConnection* connection);

    // --- SQL text and parameters ---------------------------------------------------------------
    TStringList& SQL() { return sql_; }
    const TStringList& SQL() const { return sql_; }
    void SetSQLText(const std::string& text);
    std::string SQLText() const;
    // The parameters of the text (":name", ":\"any name\""), found once per text; they stay the
    // same objects while the text is unchanged. A text that the server cannot run still has its
    // parameters: the failure comes when it is run. Parameters of a RETURNING ... INTO clause are
    // among them: a LOB value set there is what the statement writes into that column.
    TUniParams& Params();
    int ParamCount() { return Params().Count(); }
    TUniParam* FindParam(const std::string& name) { return Params().FindParam(name); }
    TUniParam& ParamByName(const std::string& name) { return Params().ParamByName(name); }

    TUniSpecificOptions SpecificOptions; // "FetchAll"
    TUniQueryOptions Options;
    bool UniDirectional = false;
    int FetchRows = 25;

    // --- running -------------------------------------------------------------------------------
    // Translates and prepares the text once; ExecSQL and Open do it by themselves.
    void Prepare();
    void ExecSQL();
    void Execute() { ExecSQL(); }
    int64_t RowsAffected() const { return rowsAffected_; }
    // How many database statements this query has prepared in all (once per text).
    int PrepareCount() const;

    // --- dataset -------------------------------------------------------------------------------
    void Open();
    void Close();
    bool Active() const;
    void First();
    void Next();
    bool Eof() const;
    int FieldCount() const;
    TSQLiteField& Fields(int index) const;
    TSQLiteField* FindField(const std::string& name) const;
    TSQLiteField& FieldByName(const std::string& name) const;

private:
    class Rows;

    TOraSession& CheckedSession() const;
    bool Synced() const;
    // Translates the text again unless Synced.
    void Sync();
    // Translates the text again unless it is the same text for the same session and catalogue.
    void Resync();
    void SyncPlainForm();
    bool PlainFormFits();
    static bool PlainDate(const TUniParam& param, bool timestamp, int digits);
    void Run(bool open);
    void Move(bool first);

    TUniConnection* connection_;
    TStringList sql_;
    std::string rawText_;
    std::vector<std::string> rawLines_;
    mutable uint64_t rawStamp_ = sql_.ChangeStamp();
    // What the current translation was made from.
    std::vector<std::string> syncedLines_;
    uint64_t syncedStamp_ = sql_.ChangeStamp();
    std::string syncedText_;
    TOraSession* syncedSession_ = nullptr;
    uint64_t syncedCatalog_ = 0;
    std::shared_ptr<const TOraTranslation> translation_;
    // A text the server cannot take: its parameters are still those of the text, the failure is
    // raised when it is run.
    std::unique_ptr<EDatabaseError> translationError_;
    std::unique_ptr<Rows> rows_;   // the translated statement
    // The translation's plain form (PlainText), run with rows_'s parameters for rows whose
    // parameters of PlainParams hold values their columns take as they are.
    struct PlainCheck {
        int index; // of the parameter in rows_
        TOraPlainParam::TKind kind;
        unsigned fit;     // bits (1 << TVarType) of the value types that fit as they are
        unsigned maybe;   // of those whose value decides
        int64_t keyLimit; // Key: OraKeyLimit of its precision
        TOraNumberForm number; // Number: what its column keeps
        int digits;            // Timestamp: the places of the fraction that its column keeps
    };
    static PlainCheck PlainCheckOf(int index, const TOraPlainParam& param);
    std::unique_ptr<Rows> plainRows_;
    bool plainForm_ = false;
    int plainParamCount_ = 0;
    std::vector<PlainCheck> plainChecks_;
    std::unique_ptr<Rows> result_; // the rows of a statement the server answers itself
    // What Params hands back while Synced (nullptr: found again after each Resync); rows_'s
    // parameters change only when Resync gives it another text.
    TUniParams* params_ = nullptr;
    TUniParams emptyParams_;
    int64_t rowsAffected_ = 0;
};

// One statement that the script parser found: its text and its 0-based start and end positions
// (end: one past its last character) in the script.
struct TUniScriptStatement {
    std::string SQL;
    int StartPos = 0;
    int EndPos = 0;
    bool Whenever = false;  // a WHENEVER line of the client (OraSplitScript with sqlPlus set)
    bool Discarded = false; // ended by a "." line: not to be run (OraSplitScript with sqlPlus set)
    bool Connect = false;   // a CONNECT line of the client (OraSplitScript with sqlPlus set)
};

class TUniScript {
public:
    explicit TUniScript(TUniConnection* connection = nullptr) : connection_(connection) {}

    TUniConnection* Connection() const { return connection_; }
    void SetConnection(TUniConnection* connection) { connection_ = connection; }

    TStringList& SQL() { return sql_; }
    void SetSQLText(const std::string& text) { sql_.SetText(text); }

    // The statements of the text, as the Oracle parser splits them (see OraSplitScript).
    const std::vector<TUniScriptStatement>& Statements();
    // Runs every statement in order on the connection; the first failure raises.
    void Execute();

private:
    TUniConnection* connection_;
    TStringList sql_;
    std::vector<TUniScriptStatement> statements_;
};

// Splits an Oracle script into statements:
// - ";" ends a SQL statement (the ";" is not part of it);
// - a PL/SQL block (CREATE [OR REPLACE] TRIGGER, PROCEDURE, FUNCTION, PACKAGE [BODY], TYPE [BODY],
//   and a block beginning with DECLARE or BEGIN) runs to a line holding only "/", its last "END;"
//   kept; such a line also ends any statement;
// - comments are "--" to the end of the line and "/* ... */"; "#" and "$" belong to names;
// - between statements, a line holding a command of the client (REM, REMARK, PROMPT, SET but for
//   SET TRANSACTION, ROLE and CONSTRAINTS, DEFINE, UNDEFINE, @file, @@file, SPOOL, WHENEVER,
//   CONNECT, DISCONNECT, EXIT, QUIT, SHOW, COLUMN, BREAK, COMPUTE, CLEAR, ACCEPT, VARIABLE, PRINT,
//   HOST, START, DESCRIBE, TIMING, TTITLE, BTITLE..., any case, some abbreviated, then a blank or
//   the line's end or a ";") is left out, with the lines it continues by a "-" at its end; an EXEC or
//   EXECUTE line is a statement of its own (without a ";" at its end);
// - nothing inside '...' (with '' for a quote) or "..." ends a statement.
// Statements without anything but blanks and comments are left out. With sqlPlus set, the script
// is read as SQL*Plus reads one: a WHENEVER or CONNECT line is handed on (its text without the
// line end, marked Whenever or Connect) instead of being left out, and a line holding only "."
// (outside quotes and comments) ends the statement or block being entered without running it
// (handed on marked Discarded; such a line between statements is left out) unless a "/" line
// follows before the next statement: that runs it, once.
std::vector<TUniScriptStatement> OraSplitScript(const std::string& text, bool sqlPlus = false);

} // namespace fw
