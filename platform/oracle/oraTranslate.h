// The statement translator of the emulated Oracle server: an Oracle statement text becomes either
// a SQLite text with the same ":name" parameters, or a statement that the server carries out
// itself (data definition, transaction control, session settings).
//
// What it rewrites, once per text: names of tables, views and sequences into the database's names
// of their owners' objects (unqualified names in the session's schema, the catalogue's public
// names to SYS); "(+)" outer joins of a WHERE made of AND-ed conditions into LEFT JOINs; DUAL,
// SYSDATE, SYSTIMESTAMP, USER, NVL, DECODE, TO_DATE, TO_TIMESTAMP, TO_CHAR, TO_NUMBER, RAWTOHEX,
// HEXTORAW, MINUS, sequence NEXTVAL and CURRVAL; the values written into a table's columns are
// brought into the column's form (an empty text is NULL, CHAR is padded, RAW takes bytes or hex
// text, DATE and TIMESTAMP take their texts in the form YYYY-MM-DD HH24:MI:SS, numbers refuse
// what is not a number); EMPTY_BLOB() and EMPTY_CLOB() with RETURNING col INTO :param write the
// parameter's value into the column; an INSERT or UPDATE writes the row as the table's BEFORE ROW
// triggers that the server runs leave it (oraTrigger.h). Anything else raises "not supported by
// the emulated server".
#pragma once

#include "platform/oracle/oraFunctions.h"
#include "platform/oracle/oraLexer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fw {

class TOraSession;
class TOraTriggerProgram;

// A lone parameter of an INSERT's values that the plain form (TOraTranslation::PlainText) writes
// as it is.
struct TOraPlainParam {
    enum TKind {
        Number,    // a number column (ora_number)
        Key,       // the table's whole-number row key (ora_key), Precision its digits
        Text,      // VARCHAR2 or NVARCHAR2 (an empty text is NULL)
        Date,      // DATE (ora_date)
        Timestamp, // TIMESTAMP (ora_timestamp), Precision the places of its fraction
    };
    std::string Name; // as the parameter parser gives it
    TKind Kind = Number;
    int Precision = 0;
    TOraNumberForm Form; // Number: what its column keeps of a value
};

struct TOraTranslation {
    enum TKind {
        Sql,        // run Text on the session's database
        Definition, // a data definition carried out by the server
        Commit,     // COMMIT [WORK]
        Rollback,   // ROLLBACK [WORK]
        Block,      // an anonymous block of plain statements: Statements, in order
        Nothing,    // accepted and without effect here (SET TRANSACTION, ALTER SESSION, GRANT ...)
    };
    TKind Kind = Sql;
    std::string Source;              // the Oracle text
    std::string Text;                // the SQLite text (Sql)
    // An INSERT whose values include lone parameters written into number, key, VARCHAR2,
    // NVARCHAR2, DATE or TIMESTAMP columns: the same statement with those parameters written as
    // they are, without the call or test that brings a value into its column's form (empty
    // otherwise). Run with the same parameters it stores the same row as Text while every
    // parameter of PlainParams holds a value that its column takes as it is (see TOraPlainParam).
    std::string PlainText;
    std::vector<TOraPlainParam> PlainParams;
    // The trigger programs that Text and PlainText run (oraTrigger.h): whatever prepares them
    // holds the translation, or these, as long as it keeps them prepared.
    std::vector<std::shared_ptr<TOraTriggerProgram>> Programs;
    bool ReturnsRows = false;        // a query
    TOraTokens Tokens;               // Definition: the statement's tokens
    std::vector<std::string> Statements; // Block: the Oracle texts of its statements
    // Nothing: the settings of an ALTER SESSION SET, names in upper case, values as written.
    std::vector<std::pair<std::string, std::string>> Parameters;
};

// Translates one statement for the session's user.
TOraTranslation OraTranslate(TOraSession& session, const std::string& text);

// A value of an INSERT that its shape (OraInsertShape) takes as a parameter.
struct TOraShapeValue {
    enum TKind {
        Null,    // NULL
        String,  // a text literal: Text holds its value
        Integer, // a whole number that fits 64 bits: Int
        Real,    // any other number: Text holds it as written, with its sign
    };
    TKind Kind = Null;
    std::string Text;
    int64_t Int = 0;
};

// The shape of INSERT INTO t [alias] [(columns)] VALUES (...) without parameters: the text with
// every value that is one literal alone (a text in any of its forms, a number with or without a
// sign, NULL) replaced by a parameter :V1, :V2 ... in order, and those values. Texts that differ
// in such values only have one shape, and the shape's translation run with the values stores what
// the translation of the text stores; any other value (an expression, a call, DATE '...') stays in
// the shape as written. False for any other statement, one with parameters, or one without such
// values.
bool OraInsertShape(const std::string& text, std::string& shape, std::vector<TOraShapeValue>& values);

// The SQLite form of an expression (a CHECK condition, a DEFAULT, an index expression); with a
// table, the expression is of that table's columns.
std::string OraTranslateExpression(TOraSession& session, const TOraTokens& tokens, const std::string& owner = {},
                                   const std::string& table = {});
// The SQLite form of a query (a view's text).
std::string OraTranslateQuery(TOraSession& session, const TOraTokens& tokens);

} // namespace fw
