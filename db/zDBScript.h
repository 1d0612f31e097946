// Running a SQL script of several statements on a connection.
//
// The script is prepared (tabs to blanks, string literals set aside behind markers, comments
// removed), split into statements with the script splitter using the DBMS's statement terminator,
// and the statements are executed one by one on a query of the connection, each with its literals
// put back.
//
// Literals are set aside before comments are removed, so that a comment mark inside a literal
// ('a--b', '#1', 'x//y', '{x}') is text and not a comment; a literal marker is "%s" + its index in
// Literals + "%" and the entry keeps the literal with its delimiters ("'", a double quote, or "["
// and "]"), with every line break inside it written as the six characters "#13#10". One pass from
// left to right finds literals and comments alike, so a quote inside a comment ("-- don't") opens
// no literal; the comments themselves are then removed by StripComments.
//
// Splitting: a statement after the last terminator (or in a script whose terminator is empty) is
// the last statement and is run. With JoinContinuations on, only statements that begin with
// CREATE, ALTER or DROP start a new statement; any other statement is joined to the one before it
// (terminator, CR LF, statement) and runs with it in one execution, which the drivers run
// statement by statement.
#pragma once

#include "platform/rtl/rtlStringList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw {

class TDBConnection;
class TVORDatabaseSettings;
class TVORNamedObject;

class TVORStatement {
public:
    explicit TVORStatement(std::string text = {}) : Text(std::move(text)) {}
    std::string Text;
};

class TDBScript {
public:
    using TProgressEvent = std::function<void(TDBScript* sender, uint8_t level, TVORNamedObject* object,
                                              const std::string& text)>;

    explicit TDBScript(TDBConnection* connection);
    virtual ~TDBScript();
    TDBScript(const TDBScript&) = delete;
    TDBScript& operator=(const TDBScript&) = delete;

    // the text being prepared and split
    TStringList WorkText;
    // the statements found, in script order (not cleared between runs)
    std::vector<std::unique_ptr<TVORStatement>> Statements;
    // the connection the script runs on; not owned
    TDBConnection* Connection = nullptr;
    // the script text as the caller set it
    TStringList SQL;
    // the strings table: one entry per literal set aside
    TStringList Literals;
    // see the file comment
    bool JoinContinuations = true;
    // progress texts, always at level 4 and without object
    TProgressEvent OnProgress;

    // --- virtual operations ----------------------------------------------------------------------
    // Splits WorkText into Statements.
    virtual void ParseStatements();
    // Removes the comments of WorkText (the definition's quote character opens and closes strings,
    // "'" escapes).
    virtual void StripComments();
    // Whether a remark line begins at i (lineStart: where its line begins): the rest of the line is
    // then no literal and is left to StripComments. The base knows "REM " after blanks only.
    virtual bool IsRemarkAt(const std::string& text, size_t lineStart, size_t i) const;

    // Tabs to blanks, literals set aside into Literals, comments removed.
    void Prepare();
    // Prepares and splits SQL and runs the statements in order. A failing statement raises
    // "Error executing script on statement: " + the statement as executed + LF CR +
    // "Error Message:" + the DBMS's message, unless ignoreErrors is set, and the statements after
    // it are not run; the ones before it stay done.
    void Execute(bool ignoreErrors);

    // The connection's definition; nullptr without a connection.
    TVORDatabaseSettings* Settings() const;
    // The definition's "TERMINATOR" without its "#13" and "#10" escapes (ignoring case).
    std::string StatementTerminator() const;

protected:
    void Progress(const std::string& text);
    // Replaces the literals of the text by markers, filling Literals (see the file comment).
    std::string SetLiteralsAside(const std::string& text);
    // The text with the literal markers put back.
    std::string RestoreLiterals(const std::string& text) const;

private:
    // The literals exactly as they were written, line breaks included, beside Literals.
    TStringList literalTexts_;
};

// Runs the text as a script on the connection (a script made by its CreateScript; errors raise).
void RunSQLScript(TDBConnection* connection, const std::string& text);

} // namespace fw
