// The inside of the statement translator of the emulated Oracle server (oraTranslate.h): the
// tokens of the dialect and the translator of one statement, whose work is spread by subject over
//   oraTranslate.cpp           statements, blocks, the shapes of INSERTs
//   oraTranslateTokens.cpp     the dialect's words, operators and token helpers
//   oraTranslateQuery.cpp      the clauses of a query: names, FROM, WITH, ORDER BY
//   oraTranslateWhere.cpp      the WHERE clause: ROWNUM and the "(+)" outer joins
//   oraTranslateExpression.cpp expressions: functions, CAST, LISTAGG, ||, dates, divisions
//   oraTranslateDml.cpp        INSERT, UPDATE and DELETE: values in their columns' forms, triggers
#pragma once

#include "platform/oracle/oraCatalog.h"
#include "platform/oracle/oraTranslate.h"
#include "platform/oracle/oraTrigger.h"

#include <functional>
#include <initializer_list>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fw::translator {

// Words that are followed by a parenthesis without being a function.
bool IsKeyword(const TOraToken& t);
bool IsOneOf(const TOraToken& t, std::initializer_list<const char*> words);
TOraToken MakeName(const std::string& text, bool quoted);
TOraToken MakeOp(const std::string& op);
TOraToken MakeString(const std::string& value);
TOraToken MakeRaw(const std::string& text); // a literal written as it is (X'', numbers)
TOraToken MakeGroup(TOraTokens kids);
// The tokens split at top-level commas.
std::vector<TOraTokens> SplitCommas(const TOraTokens& list);
TOraTokens JoinCommas(const std::vector<TOraTokens>& items);
// Whether the token is a query in parentheses (or a parenthesis of such).
bool QueryGroup(const TOraToken& t);
// "(+)" after a column of an outer-joined table.
bool IsOuterMark(const TOraToken& t);
size_t FindWord(const TOraTokens& L, size_t from, const char* word);
// The first token at or after from that is one of the words, or L.size().
size_t FindAny(const TOraTokens& L, size_t from, std::initializer_list<const char*> words);
bool IsComparison(const TOraToken& t);
// The operators of Oracle's SQL that the translator writes on; anything else never reaches the
// engine, whose own operators and quoting forms differ.
void CheckOperator(TOraToken& t);
// The right side of each "/" of the list goes through ora_divisor, which refuses a zero as Oracle
// does (the engine divides by zero into NULL).
void CheckedDivisors(TOraTokens& L);
// "x IS [NOT] JSON [STRICT | LAX] [WITHOUT UNIQUE KEYS]" as the engine's test of a JSON text.
void JsonConditions(TOraTokens& L);

// --- the translator -------------------------------------------------------------------------------

class Translator {
public:
    // plain: a lone parameter written into a column of a kind of TOraPlainParam is left as it is
    // (the form for values that already are in the column's form); such parameters are listed in
    // PlainParams either way.
    explicit Translator(TOraSession& session, bool plain = false) : s_(session), plain_(plain) {}

    // The lone parameters written into such columns, their names the texts as written.
    std::vector<TOraPlainParam> PlainParams;
    // The trigger programs that the statement's text runs.
    std::vector<std::shared_ptr<TOraTriggerProgram>> Programs;

    // A statement that reads or writes rows.
    std::string Statement(TOraTokens L, bool& returnsRows);
    // Processes one level of a query or expression list in place.
    void Level(TOraTokens& L);
    // A query in parentheses alone, "(SELECT ...)", without them.
    static void Unparenthesized(TOraTokens& L);
    // The expressions translated are of the table's columns (a CHECK condition's).
    void OfTable(const std::string& owner, const std::string& table);

private:
    // Level without its checks and scope.
    void Tokens(TOraTokens& L);
    std::string DbName(const TOraToken& name, std::string* owner = nullptr, std::string* object = nullptr);
    // The database name of a table that the statement writes into.
    std::string WrittenTable(const TOraToken& name, std::string* owner = nullptr, std::string* object = nullptr);
    void ExprToken(TOraTokens& L, size_t& i, bool inSelectList);
    void Concatenations(TOraTokens& L);
    void OrderNulls(TOraTokens& L);
    void OuterJoins(TOraTokens& L);
    void OuterJoinBlock(TOraTokens& L);
    std::string Insert(TOraTokens& L);
    std::string Update(TOraTokens& L);
    std::string Delete(TOraTokens& L);
    TOraTokens Wrapped(const TOraColumnInfo& column, TOraTokens value);
    TOraTokens KeyValue(const TOraColumnInfo& column, TOraTokens value);
    // The row of an INSERT (inserting) or UPDATE through the table's row triggers: written are the
    // columns it writes, value gives the engine's text of each one's value, from the source of its
    // rows (empty for one row of values).
    TOraTriggeredRow TriggeredRow(const std::vector<TOraRowTrigger>& triggers,
                                  const std::vector<TOraColumnInfo>& columns, const std::vector<std::string>& written,
                                  const std::function<std::string(const std::string&)>& value, const std::string& from,
                                  bool inserting);
    // WITH name [(columns)] AS (query), ... at the start of L: the queries translated, their names
    // noted as tables of the statement; the index of the SELECT that follows.
    size_t SubqueryFactoring(TOraTokens& L);
    // CAST(value AS type) at L[i]: the call that brings the value into the type.
    void Cast(TOraTokens& L, size_t& i);
    // LISTAGG(value[, delimiter]) [WITHIN GROUP (ORDER BY ...)] at L[i].
    void Listagg(TOraTokens& L, size_t& i);
    // A query's "ROWNUM <= n" (< n, = 1) among the conditions of its WHERE: taken out, the value
    // of the LIMIT that stands for it returned (empty without one).
    TOraTokens RowNumLimit(TOraTokens& L);

    // A table of a query level: the name or alias by which the statement names it, and its
    // columns with whether each holds dates (DATE or TIMESTAMP).
    struct ScopeTable {
        std::string name;
        std::map<std::string, bool> dates;
        std::set<std::string> timestamps; // the TIMESTAMP columns among them
        std::set<std::string> texts;      // the columns of texts (VARCHAR2, CHAR, CLOB ...)
        std::set<std::string> numbers;    // the columns of numbers (NUMBER, FLOAT, BINARY_DOUBLE ...)
        std::set<std::string> chars;      // the CHAR and NCHAR columns
        std::set<std::string> manyDigits; // the number columns that may hold more digits than a real (OraManyDigits)
        // Notes a column of the catalogue's type (a number column: of the form) under the name.
        void Add(const std::string& column, const std::string& dataType, const TOraNumberForm& form);
    };
    // The table named at L[at], with the alias that may follow its name.
    ScopeTable NoteTable(const TOraTokens& L, size_t at);
    // The tables of the FROM list of this level (not of the queries within it) as a scope of its own.
    void NoteTables(const TOraTokens& L);
    // Whether the operand that begins at L[at] is known to be a date or timestamp.
    bool DateOperand(const TOraTokens& L, size_t at) const { return DateKind(L, at) != 0; }
    // 1 when it is known to be a date, 2 a timestamp, else 0.
    int DateKind(const TOraTokens& L, size_t at) const;
    // What the column named by the token holds: 't' texts, 'n' numbers, 0 anything else or not
    // known (not a column of the scopes, or columns of both kinds by that name).
    char ColumnKind(const TOraToken& t) const;
    // A date operand of a text function or of || (a date column, a call that answers a date) as
    // Oracle reads it there: written by the session's format.
    void DateAsText(TOraTokens& operand) const;
    // Whether the token names a CHAR (or NCHAR) column of the scopes.
    bool CharColumn(const TOraToken& t) const;
    // Whether the token names a column that is in the set of its table in the scopes (of the table
    // it names, or of the innermost level whose tables have it; in that set of each such table).
    bool ColumnIn(const TOraToken& t, std::set<std::string> ScopeTable::*which) const;
    // A text column compared with a number (=, <>, <, >, <=, >=, IN, BETWEEN) is read as a number,
    // as Oracle does (ORA-01722 for a text that is none): the engine would compare the number as a
    // text instead.
    void NumberComparisons(TOraTokens& L);
    // Whether L[from .. to) is a number's expression: numbers, columns of numbers, + - * / and
    // parentheses of such.
    bool NumberOperand(const TOraTokens& L, size_t from, size_t to) const;
    // Whether L[from .. to) is a number's expression whose value may have more digits than a real
    // holds: a column of such numbers, such a literal, a sum, product or number function.
    bool ManyDigitsOperand(const TOraTokens& L, size_t from, size_t to) const;
    // Whether the call of name with args is of a function that answers in the type of one of its
    // arguments (NVL, COALESCE, NVL2, DECODE, GREATEST, LEAST), and that argument passes the test.
    bool TypedByArgument(const TOraToken& name, const TOraToken& args,
                         bool (Translator::*test)(const TOraTokens&, size_t, size_t) const) const;
    // Numbers that may have many digits are kept as their texts, which the engine sorts after every
    // number: their comparisons (<, >, <=, >=, BETWEEN), MIN and MAX go through the number
    // functions, and a literal of many digits becomes the text its number is kept as.
    void NumberOrder(TOraTokens& L);

    // A text compared with a date (=, <>, <, >, <=, >=, IN, BETWEEN) is read as a date by the
    // session's format, as Oracle does: the engine would compare it with the date's stored form.
    void DateComparisons(TOraTokens& L);
    // 1 when L[from .. to) is known to be a date (a date column, a call that answers a date, as
    // the translator writes them), 2 a timestamp, else 0.
    int DateOperandKind(const TOraTokens& L, size_t from, size_t to) const;

    // What the value of the expression (as the translator writes it) is known to be: 'n' a
    // number, 't' a text, 'd' a date, 'T' a timestamp, 'z' the NULL literal, 0 not known.
    char ValueKind(const TOraTokens& E) const;
    // The value brought into the kind (ValueKind) where it is known to be of another or not known:
    // a text read as a number (ORA-01722 for none) or a date, a number or date written as a text.
    void ConvertedTo(char kind, TOraTokens& value) const;
    // The arguments of NVL, NVL2, DECODE, GREATEST and LEAST (the function as the translator writes
    // it) brought into one type as Oracle brings them; ORA-00932 for a COALESCE or NULLIF of
    // several.
    void OneType(const TOraToken& fn, TOraTokens& args) const;

    // DECODE(expr, search, result ..., default), its arguments translated and brought into their
    // types (OneType), as the engine's CASE.
    TOraTokens Decode(std::vector<TOraTokens> items) const;
    // ORA-01790 for members of a set operation (UNION, MINUS, INTERSECT) of the list whose select
    // lists have values known to be of different types at one place.
    void SetOperationTypes(const TOraTokens& L) const;
    // The operands of LIKE read as texts: a date written by the session's format, a number as
    // Oracle's text of it.
    void LikeOperands(TOraTokens& L) const;
    // ORA-00932 for a CASE of the list whose results are known to be of different types (a
    // number and a text, say), or whose value and comparison values are.
    void CaseTypes(const TOraTokens& L) const;

    // Whether the parenthesis at L[i] is a query of one column that stands for a value.
    bool ScalarQuery(const TOraTokens& L, size_t i) const;
    // Notes the sequences whose NEXTVAL the tokens name.
    void NoteNextvals(const TOraTokens& L);

    // Refuses a write into the view (an object without columns of a table): ORA-42399 for a view
    // WITH READ ONLY, else the construct as not supported.
    [[noreturn]] void NoWriteIntoView(const std::string& owner, const std::string& view, const std::string& construct);

    // Notes a lone parameter value of a column of the kind; true when it is to be left as it is.
    bool Plain(const TOraTokens& value, TOraPlainParam::TKind kind, int precision = 0, const TOraNumberForm& form = {});

    TOraSession& s_;
    bool plain_;
    // The table written into, and whether by an UPDATE (for the messages of the row key).
    std::string owner_, table_;
    bool update_ = false;
    // The tables of the query levels being translated, the innermost last.
    std::vector<std::vector<ScopeTable>> scopes_;
    // The names of the statement's WITH clauses, and of those whose queries are being translated.
    std::set<std::string> factored_, defining_;
    // The statement's own list of tokens (a parenthesis there is no value).
    const TOraTokens* statement_ = nullptr;
    // The sequences whose NEXTVAL the statement names, the number of the statement among the
    // session's, and how many references to each sequence were translated (in the row of VALUES
    // being translated).
    std::set<std::string> nextvals_;
    uint64_t statementNumber_ = 0;
    std::map<std::string, int> references_;
};

} // namespace fw::translator
