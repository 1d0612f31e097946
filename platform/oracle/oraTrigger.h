// The row triggers that the emulated Oracle server runs itself: BEFORE INSERT and BEFORE UPDATE
// [OF columns] ... FOR EACH ROW [WHEN (condition)] whose body (BEGIN ... END, without DECLARE) is
// made of
//   :NEW.col := expression;
//   SELECT expression, ... INTO :NEW.col, ... FROM DUAL;
//   IF condition THEN ... [ELSIF condition THEN ...] [ELSE ...] END IF;
//   NULL;
// with :NEW and :OLD values (or the names REFERENCING gives them) and INSERTING, UPDATING and
// DELETING in the expressions and conditions. The translation of an INSERT or UPDATE computes the
// row as these triggers leave it before the row is written, so every check of the row (keys, NOT
// NULL, CHECK, foreign keys) sees their values. A body runs statement by statement, each of its
// expressions a prepared statement of the engine of its own, so that what a row costs grows with
// the body's length as it would in Oracle.
#pragma once

#include "platform/oracle/oraLexer.h"
#include "platform/sqlite/sqliteConnection.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;

namespace fw {

class TOraSession;

// One statement of a trigger body. References to :NEW.col and :OLD.col are tokens of kind Param
// whose Text is "NEW" or "OLD" (no colon) and whose one part is the column.
struct TOraTriggerStatement {
    enum TKind { Assign, If };
    TKind Kind = Assign;
    std::vector<std::string> Columns;    // Assign: the columns of :NEW set, each from its value
    std::vector<TOraTokens> Values;      // Assign: the values, in the same order
    std::vector<TOraTokens> Conditions;  // If: the conditions of IF and each ELSIF
    // If: the statements of each branch, one more than Conditions when there is an ELSE.
    std::vector<std::vector<TOraTriggerStatement>> Branches;
};

// What a trigger is, as CREATE TRIGGER gives it.
struct TOraTriggerDefinition {
    std::string Timing; // BEFORE, AFTER or INSTEAD OF
    bool Row = false;   // FOR EACH ROW
    std::string Events; // "INSERT", "INSERT OR UPDATE" ...
    std::string NewName = "NEW", OldName = "OLD";
    std::string When;   // the WHEN condition as written (without its parentheses), empty without one
};

enum class TOraTriggerBody {
    Runs,    // a body of the statements above: Statements holds it (with the WHEN as an IF)
    NotRun,  // PL/SQL beyond them: kept, not run
    Invalid, // Oracle would create it with compilation errors (a column of :NEW or :OLD that the
             // table lacks, a bind variable): a statement that fires it fails with ORA-04098
};

inline constexpr int kOraTriggerNesting = 255;

// Reads a trigger's body (its tokens from BEGIN on) for a table of these columns. Raises what
// Oracle refuses the CREATE TRIGGER with: ORA-04077 (WHEN in a statement trigger), ORA-04082 (:NEW
// or :OLD in a statement trigger), ORA-04084 (a :NEW value set by a trigger that cannot change
// it: AFTER, or for DELETE only), ORA-04085 (an :OLD value set); and ORA-03001 for IF statements
// nested more than kOraTriggerNesting deep, which the server does not run.
TOraTriggerBody OraReadTriggerBody(const TOraTriggerDefinition& def, const TOraTokens& body,
                                   const std::set<std::string>& columns, std::vector<TOraTriggerStatement>& statements);

// The columns of :NEW that the statements set.
std::set<std::string> OraTriggerAssigned(const std::vector<TOraTriggerStatement>& statements);

// The columns of OWNER.TABLE that the triggers the server runs may set (whether enabled or not).
std::set<std::string> OraTriggerFilledColumns(TSQLiteConnection& db, const std::string& owner, const std::string& table);

// A row trigger that the server runs: its body runs with the rights of its owner (the owner's
// schema for unqualified names and the owner's DBA rights), as in Oracle.
struct TOraRowTrigger {
    std::string Owner, Name;
    std::vector<TOraTriggerStatement> Statements;
};

// The enabled triggers of OWNER.TABLE that the server runs and that fire for an INSERT, or for an
// UPDATE that sets these columns, in the order they fire.
std::vector<TOraRowTrigger> OraRowTriggers(TSQLiteConnection& db, const std::string& owner, const std::string& table,
                                           bool update, const std::vector<std::string>& setColumns);

// What the statement's translation gives the triggers' row.
struct TOraTriggerInput {
    TOraSession* Session = nullptr;
    std::vector<std::string> TableColumns; // every column of the table, in order
    std::vector<std::string> Written;      // the columns the statement writes, in its order
    // The engine's text of :NEW.col before the triggers (the value written, else the column's
    // default or, for an UPDATE, its value), and of :OLD.col.
    std::function<std::string(const std::string& column)> New, Old;
    // The engine's tokens of an expression in which :NEW.col and :OLD.col are quoted names
    // (OraTriggerNewName, OraTriggerOldName), translated for the session as it stands.
    std::function<TOraTokens(TOraTokens expression)> Translate;
    // The value of an expression brought into the column's form.
    std::function<std::string(const std::string& column, const std::string& value)> Convert;
    std::string From; // the source of the statement's rows, empty for one row of values
    bool Inserting = true;
};

// The names of :NEW.col and :OLD.col in an expression given to TOraTriggerInput::Translate: no
// name that a statement can write.
std::string OraTriggerNewName(const std::string& column);
std::string OraTriggerOldName(const std::string& column);

// The trigger bodies of a statement made ready to run (oraTriggerRun.cpp): every expression of
// them one prepared statement of the engine, run in turn for each row.
class TOraTriggerProgram;

// The row as the triggers leave it: the columns to write (the statement's, then those the triggers
// set) and a SELECT that gives their values. The SELECT runs the bodies through Program, which
// must live as long as a statement prepared from the text.
struct TOraTriggeredRow {
    std::vector<std::string> Columns;
    std::string Select;
    std::shared_ptr<TOraTriggerProgram> Program;
};
// The bodies' expressions are translated and prepared here, each trigger's with its owner's
// rights; a name that the owner cannot reach makes the trigger invalid (ORA-04098).
TOraTriggeredRow OraTriggeredRow(const std::vector<TOraRowTrigger>& triggers, const TOraTriggerInput& in);

// The programs of a session's translations, by the number that their texts call them by; the
// translations hold them, the session only finds them.
class TOraTriggerPrograms {
public:
    int64_t Add(const std::shared_ptr<TOraTriggerProgram>& program);
    std::shared_ptr<TOraTriggerProgram> Find(int64_t number) const;

private:
    int64_t last_ = 0;
    size_t sweepAt_ = 64;
    std::unordered_map<int64_t, std::weak_ptr<TOraTriggerProgram>> programs_;
};

// Registers the functions through which a session's statements run trigger programs.
void OraRegisterTriggerFunctions(sqlite3* db, TOraSession* session);

} // namespace fw
