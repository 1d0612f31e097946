// The SQL dialect of the table engine: statements split at ";", the data-definition statements
// the engine carries out itself, and the table names that a data statement reads or writes.
//
// Data-definition statements:
//   CREATE TABLE [IF NOT EXISTS] t (field type[(size[,scale])] [NOT NULL | NULL | NULLABLE]
//       [DEFAULT expr] [DESCRIPTION 'text'], ... [, [CONSTRAINT n] PRIMARY KEY (f [ASC|DESC], ...)
//       [COMPRESS x]]) [DESCRIPTION 'text']
//   CREATE [UNIQUE] [NOCASE] INDEX [IF NOT EXISTS] i ON t (f [ASC|DESC], ...) [COMPRESS x]
//   DROP TABLE [IF EXISTS] t
//   DROP INDEX [IF EXISTS] t.i
//   ALTER TABLE t action, ...   with the actions ADD [COLUMN] [IF NOT EXISTS] field-definition,
//       DROP [COLUMN] [IF EXISTS] f, ADD [CONSTRAINT n] PRIMARY KEY (f, ...), DROP PRIMARY KEY
// Names are bare words or quoted with "..." or [...]; keywords are matched ignoring case.
#pragma once

#include "platform/dbisam/dbisamDefs.h"

#include <string>
#include <vector>

namespace fw {

enum class TDBISAMTokenKind { Word, Name, String, Number, Symbol };

struct TDBISAMToken {
    TDBISAMTokenKind kind = TDBISAMTokenKind::Symbol;
    // A word as written; a quoted name without its quotes; a string literal without its quotes;
    // a number or symbol as written.
    std::string text;
    size_t start = 0; // byte offsets in the statement's text
    size_t end = 0;

    bool IsName() const { return kind == TDBISAMTokenKind::Word || kind == TDBISAMTokenKind::Name; }
    // A bare word equal to the keyword (given in upper case), ignoring case.
    bool IsKeyword(const char* keyword) const;
    bool IsSymbol(char c) const {
        return kind == TDBISAMTokenKind::Symbol && text.size() == 1 && text[0] == c;
    }
};

struct TDBISAMStatement {
    std::string text; // the statement's wording, without the ";" that ends it
    std::vector<TDBISAMToken> tokens;
};

// The tokens of a text; blanks and comments (-- to the end of the line, /* ... */) are skipped.
std::vector<TDBISAMToken> TokenizeDBISAMSQL(const std::string& sql);
// The statements of a text, split at the ";" outside quotes and comments; statements holding
// nothing but blanks and comments are left out.
std::vector<TDBISAMStatement> SplitDBISAMStatements(const std::string& sql);

// True for a statement that begins with CREATE, DROP or ALTER.
bool IsDBISAMDefinitionStatement(const TDBISAMStatement& statement);

enum class TDBISAMDDLKind { CreateTable, CreateIndex, DropTable, DropIndex, AlterTable };

struct TDBISAMAlterAction {
    enum Kind { AddField, DropField, AddPrimaryKey, DropPrimaryKey };
    Kind kind = AddField;
    bool ifExists = false; // IF NOT EXISTS of ADD, IF EXISTS of DROP
    TDBISAMFieldDef field; // AddField
    std::string fieldName; // DropField
    TDBISAMIndexDef index; // AddPrimaryKey
};

struct TDBISAMDDL {
    TDBISAMDDLKind kind = TDBISAMDDLKind::CreateTable;
    std::string table;
    bool ifExists = false; // IF NOT EXISTS of CREATE, IF EXISTS of DROP
    // CREATE TABLE: the fields in order, the primary index (none when its Fields are empty) and
    // the table's description.
    std::vector<TDBISAMFieldDef> fields;
    TDBISAMIndexDef primary;
    std::string description;
    // CREATE INDEX: the index; DROP INDEX: its name in index.Name.
    TDBISAMIndexDef index;
    std::vector<TDBISAMAlterAction> actions;
};

// Parses a data-definition statement; a statement outside the forms above raises
// "Syntax error near \"<word>\"" or "Syntax error: unexpected end of statement", an unknown type
// "Invalid data type \"%s\"", a CHAR, VARCHAR or BYTES field without size
// "Size required for field \"%s\"".
TDBISAMDDL ParseDBISAMDDL(const TDBISAMStatement& statement);

// The names of the tables a data statement names after FROM, JOIN, INTO, UPDATE or TABLE, and
// after the commas of a FROM list; each name once (ignoring case), in order of appearance.
std::vector<std::string> FindTableReferences(const TDBISAMStatement& statement);

// The text as an identifier in double quotes (a double quote inside doubled).
std::string QuoteSQLName(const std::string& name);

} // namespace fw
