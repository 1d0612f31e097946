// What the data definitions of the emulated server share: a cursor over a statement's tokens, the
// names of objects and their rows in the dictionary, and the parts of a table's definition (data
// types, columns, constraints, sequences). Used by the files of the data definitions only; each
// statement kind's file carries out its statements.
#pragma once

#include "platform/oracle/oraLexer.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fw {

class TOraSession;
class TOraStmt;
class TSQLiteConnection;

namespace oradef {

using Tokens = TOraTokens;

// Reads a statement's tokens from the front.
struct Cursor {
    const Tokens& L;
    size_t i = 0;

    bool AtEnd() const { return i >= L.size(); }
    const TOraToken& Peek(size_t ahead = 0) const {
        static const TOraToken none;
        return i + ahead < L.size() ? L[i + ahead] : none;
    }
    bool Word(const char* w) {
        if (!AtEnd() && L[i].Is(w)) {
            ++i;
            return true;
        }
        return false;
    }
    void Expect(const char* w, int number, const char* text);
    const TOraToken& Take();
    const TOraToken& TakeName();
    const TOraToken& TakeGroup();
};

struct ObjName {
    std::string owner, name;
};

// --- names and objects ------------------------------------------------------------------------------

// A one-part name (ORA-00904 for any other token).
std::string Ident(const TOraToken& t);
// OWNER.NAME or NAME (in the session's schema); creating in another schema needs DBA rights.
ObjName Qualified(TOraSession& s, const TOraToken& t, bool forChange);
// An existing table, view or sequence of the right kind.
ObjName ExistingObject(TOraSession& s, const TOraToken& t, const char* type, bool forChange);
// ORA-00955 when the name is taken in its owner's namespace.
void CheckNameFree(TSQLiteConnection& db, const ObjName& n);
void AddObject(TSQLiteConnection& db, const ObjName& n, const char* type);
void DropObject(TSQLiteConnection& db, const ObjName& n, const char* type);
// The source text of a statement from one token to the end (or to another token).
std::string SourceFrom(const std::string& source, const TOraToken& from, const TOraToken* to = nullptr);
// The names of a bracketed list (a, b, c).
std::vector<std::string> NameList(const TOraToken& group);

// --- numbers ---------------------------------------------------------------------------------------

// An integer literal, with an optional sign; "K", "M", "G" multiply.
std::string NumberText(Cursor& c);
int64_t IntOf(Cursor& c);
// A number kept as a 64-bit integer when it fits, else as its digits.
TOraStmt& BindNumber(TOraStmt& st, int n, const std::string& digits);

// --- data types ------------------------------------------------------------------------------------

struct TypeInfo {
    std::string dataType;
    std::optional<int64_t> dataLength, charLength, precision, scale;
    std::optional<std::string> charset, charUsed;
};

// A data type as the catalogue keeps it (the ANSI names become Oracle's).
TypeInfo ParseType(Cursor& c);

// --- constraints -----------------------------------------------------------------------------------

struct ConstraintDef {
    std::string name;
    bool generatedName = false;
    char type = 'C'; // P, U, R, C
    std::vector<std::string> columns;
    std::string condition;   // C
    std::string notNullColumn;
    std::optional<TOraToken> refName; // R: the referenced table as written, looked up when stored
    ObjName refTable;                 // R: the referenced table, once looked up
    std::vector<std::string> refColumns;
    std::string deleteRule = "NO ACTION";
    bool enabled = true;
};

// The column's NOT NULL constraint, as Oracle keeps it: a check of the column.
void MakeNotNull(ConstraintDef& d, const std::string& column);
// A constraint of the table (not of one column) begins here.
bool IsTableConstraintStart(const TOraToken& t);
// [CONSTRAINT name] PRIMARY KEY (...) | UNIQUE (...) | CHECK (...) | FOREIGN KEY (...) REFERENCES ...
ConstraintDef ParseTableConstraint(Cursor& c, const std::string& source);
// Writes a constraint of owner's table into the dictionary (names checked, reference resolved);
// a primary key or unique constraint brings its index.
void StoreConstraint(TOraSession& s, const ObjName& table, ConstraintDef d);
void DropConstraint(TSQLiteConnection& db, const std::string& owner, const std::string& name);

// --- sequences ---------------------------------------------------------------------------------------

struct SequenceOptions {
    std::string increment = "1", start, minValue, maxValue, cycle = "N", order = "N";
    int64_t cache = 20;
    // START WITH LIMIT VALUE (of an identity column): past the column's values.
    bool limitValue = false;
    // The options given, by their first words (INCREMENT, START, MAXVALUE, CYCLE ...).
    std::set<std::string> given;
};

// The options of a sequence (or of an identity column), up to the first token that is none.
void ParseSequenceOptions(Cursor& c, SequenceOptions& o);
// Writes the sequence into the dictionary; answers its first value.
int64_t StoreSequence(TSQLiteConnection& db, const ObjName& seq, SequenceOptions o);

// --- columns ---------------------------------------------------------------------------------------

// GENERATED ALWAYS | BY DEFAULT [ON NULL] AS IDENTITY [(options)]: a column that a sequence of
// its own fills.
struct IdentityDef {
    bool always = true, onNull = false;
    SequenceOptions sequence;
};

struct ColumnDef {
    std::string name;
    TypeInfo type;
    std::optional<std::string> defaultText;
    bool defaultOnNull = false; // DEFAULT ON NULL
    std::vector<ConstraintDef> constraints;
    std::optional<IdentityDef> identity;
};

// A column's definition: its name, type (which ALTER TABLE ... MODIFY may leave out), default,
// identity and constraints.
ColumnDef ParseColumn(const Tokens& element, const std::string& source, bool typeRequired = true);
// Writes a column into the dictionary. An identity column gets its sequence (named after the
// table's object number, as Oracle names it), that sequence's NEXTVAL as its default, and a NOT
// NULL constraint among the column's constraints.
void StoreColumn(TSQLiteConnection& db, const ObjName& table, ColumnDef& col, int64_t id);

// --- the statements, each after its first words -------------------------------------------------------

// CREATE TABLE, ALTER TABLE, DROP TABLE, TRUNCATE TABLE.
void CreateTable(TOraSession& s, Cursor& c, const std::string& source);
void AlterTable(TOraSession& s, Cursor& c, const std::string& source);
void DropTable(TOraSession& s, Cursor& c);
void TruncateTable(TOraSession& s, Cursor& c);
// CREATE [UNIQUE | BITMAP] INDEX, DROP INDEX.
void CreateIndex(TOraSession& s, Cursor& c, bool unique, bool bitmap);
void DropIndex(TOraSession& s, Cursor& c);
// CREATE [OR REPLACE] [[NO] FORCE] VIEW (FORCE: made even when its query does not run), DROP VIEW.
void CreateView(TOraSession& s, Cursor& c, const std::string& source, bool replace, bool force);
void DropView(TOraSession& s, Cursor& c);
// CREATE SEQUENCE, DROP SEQUENCE.
void CreateSequence(TOraSession& s, Cursor& c);
void DropSequence(TOraSession& s, Cursor& c);
// CREATE [OR REPLACE] TRIGGER, ALTER TRIGGER, DROP TRIGGER; the stored source of procedures,
// functions, packages and types (CREATE and DROP).
void CreateTrigger(TOraSession& s, Cursor& c, const std::string& source, const TOraToken& kindToken, bool replace);
void AlterTrigger(TOraSession& s, Cursor& c);
void DropTrigger(TOraSession& s, Cursor& c);
void CreateStored(TOraSession& s, Cursor& c, const std::string& source, const TOraToken& kindToken, std::string type,
                  bool replace);
void DropStored(TOraSession& s, Cursor& c);
// Enables or disables the triggers that where (over ?2 and ?3) selects.
void SetTriggerStatus(TOraSession& s, const std::string& where, const std::string& a, const std::string& b, bool enable);

} // namespace oradef

} // namespace fw
