// The statements of the emulated Access database: which are data definitions, the text a data
// statement runs as, and SQLite's errors in the provider's wording.
#include "platform/ado/adoDatabase.h"

#include "platform/ado/adoJetTables.h"
#include "platform/ado/adoJetValues.h"
#include "platform/dbisam/dbisamSQL.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlStrings.h"
#include "platform/sqlite/sqliteQuery.h"

#include <algorithm>
#include <functional>
#include <map>

namespace fw {

using namespace jet;

namespace {

// The words that begin or join the clauses of a data statement (LEFT, RIGHT and ASC before "(" are
// functions).
const char* const kClauseWords[] = {"SELECT", "DISTINCT", "ALL",   "FROM",   "WHERE", "GROUP", "BY",    "HAVING",
                                    "ORDER",  "ASC",      "DESC",  "INSERT", "INTO",  "VALUES", "UPDATE", "SET",
                                    "DELETE", "AS",       "ON",    "JOIN",   "INNER", "LEFT",  "RIGHT", "OUTER",
                                    "FULL",   "CROSS",    "UNION"};

// Functions of Jet SQL that the emulation does not run; any other name the emulation does not
// know is no function of Jet's either.
// clang-format off
const char* const kJetFunctions[] = {
    "FIRST", "LAST", "STDEV", "STDEVP", "VAR", "VARP", "FORMAT", "SWITCH", "CHOOSE", "TIMESERIAL",
    "MONTHNAME", "WEEKDAYNAME", "ROUND", "EXP", "LOG", "SIN", "COS", "TAN", "ATN", "RND", "CSNG", "CDEC",
    "CVAR", "STR", "STRREVERSE", "STRCONV", "REPLACE", "ISNULL", "ISNUMERIC", "ISDATE", "ISEMPTY", "TIMER",
    "HEX", "OCT", "INSTRREV", "PARTITION", "FORMATNUMBER", "FORMATCURRENCY", "FORMATDATETIME",
    "FORMATPERCENT"};
// clang-format on

// The functions that JETCALL computes: their names, how many arguments they take and the kind of
// their values (-1: the kind of the first argument where it is exact or a date, else a number).
struct TFunctionCall {
    const char* name;
    int function;
    size_t least, most;
    int kind;
};

// clang-format off
const TFunctionCall kFunctionCalls[] = {
    {"INT", jfInt, 1, 1, -1}, {"FIX", jfFix, 1, 1, -1}, {"ABS", jfAbs, 1, 1, -1},
    {"SGN", jfSgn, 1, 1, ekNumber}, {"SQR", jfSqr, 1, 1, ekNumber}, {"CINT", jfCInt, 1, 1, ekNumber},
    {"CLNG", jfCLng, 1, 1, ekNumber}, {"CBYTE", jfCByte, 1, 1, ekNumber}, {"CDBL", jfCDbl, 1, 1, ekNumber},
    {"CCUR", jfCCur, 1, 1, ekExact}, {"CSTR", jfCStr, 1, 1, ekText}, {"CDATE", jfCDate, 1, 1, ekDate},
    {"CBOOL", jfCBool, 1, 1, ekBool}, {"VAL", jfVal, 1, 1, ekNumber}, {"SPACE", jfSpace, 1, 1, ekText},
    {"STRING", jfString, 2, 2, ekText}, {"CHR", jfChr, 1, 1, ekText}, {"ASC", jfAsc, 1, 1, ekNumber},
    {"STRCOMP", jfStrComp, 2, 3, ekNumber}, {"DATESERIAL", jfDateSerial, 3, 3, ekDate},
    {"DATEVALUE", jfDateValue, 1, 1, ekDate}, {"TIMEVALUE", jfTimeValue, 1, 1, ekDate},
    {"WEEKDAY", jfWeekday, 1, 2, ekNumber}, {"DATEPART", jfDatePart, 2, 4, ekNumber},
    {"DATE", jfDate, 0, 0, ekDate}, {"TIME", jfTime, 0, 0, ekDate}};
// clang-format on

const TFunctionCall* FindFunction(const std::string& upperName) {
    for (const TFunctionCall& f : kFunctionCalls)
        if (upperName == f.name) return &f;
    return nullptr;
}

// What the translation knows of the values of a column of the Jet type.
int ExprKindOf(TJetKind kind) {
    switch (kind) {
    case TJetKind::Text:
    case TJetKind::Memo:
    case TJetKind::Guid:
        return ekText;
    case TJetKind::Currency:
    case TJetKind::Decimal:
        return ekExact;
    case TJetKind::DateTime:
        return ekDate;
    case TJetKind::YesNo:
        return ekBool;
    case TJetKind::Binary:
    case TJetKind::OleObject:
        return ekUnknown;
    default:
        return ekNumber;
    }
}

// The text of SQLite's syntax errors in the provider's wording for a statement of these tokens.
std::string SyntaxErrorText(const std::vector<TDBISAMToken>& t) {
    std::string kind = t.empty() ? std::string("SQL") : UpperCase(t[0].text);
    if (kind == "INSERT") kind = "INSERT INTO";
    return kind == "SELECT" ? std::string("Syntax error in query expression.") : "Syntax error in " + kind + " statement.";
}

// BEGIN [TRANSACTION], COMMIT [TRANSACTION | WORK] or ROLLBACK [TRANSACTION | WORK].
bool IsTransactionStatement(const std::vector<TDBISAMToken>& t) {
    size_t n = t.size();
    while (n > 0 && t[n - 1].IsSymbol(';'))
        --n;
    if (n == 0 || n > 2) return false;
    const bool begin = t[0].IsKeyword("BEGIN");
    if (!begin && !t[0].IsKeyword("COMMIT") && !t[0].IsKeyword("ROLLBACK")) return false;
    return n == 1 || t[1].IsKeyword("TRANSACTION") || (!begin && t[1].IsKeyword("WORK"));
}

// Whether the statement holds syntax of SQLite's own that Jet SQL lacks: LIMIT and OFFSET, COLLATE,
// EXCEPT and INTERSECT, GLOB, REGEXP and MATCH, the ISNULL and NOTNULL operators, RETURNING, INDEXED
// BY, ON CONFLICT, INSERT OR REPLACE (and IGNORE, ABORT, FAIL, ROLLBACK), windows (OVER, FILTER) and
// NULLS FIRST or LAST, UPDATE ... FROM, NATURAL and FULL joins, USING, hexadecimal
// numbers and blobs.
bool HasSQLiteSyntax(const std::vector<TDBISAMToken>& t) {
    for (size_t k = 0; k < t.size(); ++k) {
        const TDBISAMToken* next = k + 1 < t.size() ? &t[k + 1] : nullptr;
        auto nextIs = [&](const char* word) { return next && next->IsKeyword(word); };
        const TDBISAMToken& w = t[k];
        if ((w.IsKeyword("LIMIT") || w.IsKeyword("OFFSET")) && next &&
            (next->kind == TDBISAMTokenKind::Number || next->IsSymbol('?') || next->IsSymbol(':')))
            return true;
        if (w.IsKeyword("COLLATE") && next && next->IsName()) return true;
        if ((w.IsKeyword("EXCEPT") || w.IsKeyword("INTERSECT")) &&
            (nextIs("SELECT") || nextIs("ALL") || nextIs("DISTINCT") || (next && next->IsSymbol('('))))
            return true;
        if ((w.IsKeyword("GLOB") || w.IsKeyword("REGEXP") || w.IsKeyword("MATCH")) && next &&
            (next->kind == TDBISAMTokenKind::String || next->IsSymbol('?')))
            return true;
        if ((w.IsKeyword("ISNULL") || w.IsKeyword("NOTNULL")) && k > 0 && !(next && next->IsSymbol('(')))
            return true;
        if (w.IsKeyword("RETURNING") && k > 0) return true;
        if (w.IsKeyword("INDEXED") && nextIs("BY")) return true;
        if (w.IsKeyword("CONFLICT") && k > 0 && t[k - 1].IsKeyword("ON")) return true;
        if (w.IsKeyword("OR") && k == 1 &&
            (nextIs("REPLACE") || nextIs("IGNORE") || nextIs("ABORT") || nextIs("FAIL") ||
             nextIs("ROLLBACK")))
            return true;
        if ((w.IsKeyword("OVER") || w.IsKeyword("FILTER")) && next && next->IsSymbol('(')) return true;
        if (w.IsKeyword("NULLS") && (nextIs("FIRST") || nextIs("LAST"))) return true;
        // UPDATE ... FROM, NATURAL and FULL joins, JOIN ... USING.
        if (w.IsKeyword("FROM") && t[0].IsKeyword("UPDATE")) return true;
        if (w.IsKeyword("NATURAL") && (nextIs("JOIN") || nextIs("INNER") || nextIs("LEFT") ||
                                       nextIs("RIGHT") || nextIs("FULL") || nextIs("CROSS")))
            return true;
        if (w.IsKeyword("FULL") && (nextIs("JOIN") || nextIs("OUTER"))) return true;
        if (w.IsKeyword("USING") && next && next->IsSymbol('(')) return true;
        // Hexadecimal numbers (0x10) and blobs (x'41').
        if (w.kind == TDBISAMTokenKind::Number && w.text.find_first_of("xX") != std::string::npos)
            return true;
        if (w.IsKeyword("X") && next && next->kind == TDBISAMTokenKind::String && next->start == w.end)
            return true;
        if (w.kind == TDBISAMTokenKind::Number && next && next->kind == TDBISAMTokenKind::Word &&
            next->start == w.end && w.text == "0" && (next->text[0] == 'x' || next->text[0] == 'X'))
            return true;
    }
    return false;
}

// A translated expression: its SQLite text and what is known of its values.
struct TExpr {
    std::string sql;
    int kind = ekUnknown;
    std::string column; // the column's name, for a column reference (which compares by its collation)
    std::string number; // a number literal as written
    bool condition = false; // SQLite's truth (1 or 0), not Jet's value (-1 or 0)
};

// A data statement of Jet SQL written for SQLite: each operator and function with Jet's rules (see
// adoJetFunctions.cpp), True and False as -1 and 0, dates between "#" as the texts a date column
// keeps, and texts that no column compares by its own collation compared ignoring case. The
// statement's clauses, names and parameters stay as written.
class TJetTranslator {
public:
    using TKindLookUp = std::function<int(const std::string&)>;

    TJetTranslator(const std::string& sql, const std::vector<TDBISAMToken>& tokens, TKindLookUp kindOf,
                   const TAccessDatabase& db)
        : sql_(sql), t_(tokens), kindOf_(std::move(kindOf)), db_(db) {}

    // The statement as SQLite runs it (the text itself when nothing in it needs another form).
    std::string Statement() {
        const std::string out = Walk(Context::Value, false);
        return changed_ ? out : sql_;
    }

    // The text, a condition (a WHERE clause without the word) or a value, as SQLite runs it.
    std::string Condition() {
        const std::string out = Walk(Context::Condition, false);
        return changed_ ? out : sql_;
    }
    std::string Value() {
        const std::string out = Walk(Context::Value, false);
        return changed_ ? out : sql_;
    }

private:
    enum class Context { Value, Condition, Set };

    const std::string& sql_;
    const std::vector<TDBISAMToken>& t_;
    TKindLookUp kindOf_;
    const TAccessDatabase& db_;
    size_t pos_ = 0;
    bool changed_ = false;
    std::vector<std::string> insertColumns_; // the columns an INSERT names

    [[noreturn]] void SyntaxError() const { Fail(SyntaxErrorText(t_), TDBErrorCategory::Syntax); }

    bool AtEnd() const { return pos_ >= t_.size(); }
    const TDBISAMToken* Peek(size_t ahead = 0) const { return pos_ + ahead < t_.size() ? &t_[pos_ + ahead] : nullptr; }
    bool IsKeyword(const char* word, size_t ahead = 0) const {
        const TDBISAMToken* t = Peek(ahead);
        return t && t->IsKeyword(word);
    }
    bool IsSymbol(char c, size_t ahead = 0) const {
        const TDBISAMToken* t = Peek(ahead);
        return t && t->IsSymbol(c);
    }
    // The symbol pair ("<>", "<=", ">=") written without a blank between.
    bool IsPair(char a, char b) const {
        return IsSymbol(a) && IsSymbol(b, 1) && t_[pos_ + 1].start == t_[pos_].end;
    }
    void Expect(char c) {
        if (!IsSymbol(c)) SyntaxError();
        ++pos_;
    }
    std::string Slice(const TDBISAMToken& t) const { return sql_.substr(t.start, t.end - t.start); }

    // Whether the statement joins its queries with UNION (which leaves out rows that are the same).
    bool HasUnion() const {
        for (size_t k = 0; k < t_.size(); ++k)
            if (t_[k].IsKeyword("UNION") && !(k + 1 < t_.size() && t_[k + 1].IsKeyword("ALL"))) return true;
        return false;
    }

    bool IsClauseWord() const {
        const TDBISAMToken& t = t_[pos_];
        if (t.kind != TDBISAMTokenKind::Word) return false;
        if ((t.IsKeyword("LEFT") || t.IsKeyword("RIGHT") || t.IsKeyword("ASC")) && IsSymbol('(', 1))
            return false;
        for (const char* w : kClauseWords)
            if (t.IsKeyword(w)) return true;
        return false;
    }

    int Kind(const TExpr& e) const { return e.column.empty() ? e.kind : kindOf_(e.column); }

    // The clauses of a statement, up to the ")" that closes the parentheses it stands in.
    std::string Walk(Context context, bool inParentheses) {
        std::string out;
        bool tableNext = false;
        // The query this level holds: Jet refuses a column of its select list that is neither in
        // GROUP BY nor in an aggregate where it groups or aggregates (SQLite would take any row's).
        TQueryLevel level;
        struct TLevelScope {
            TJetTranslator& translator;
            TQueryLevel* outer;
            ~TLevelScope() { translator.level_ = outer; }
        } scope{*this, level_};
        level_ = &level;
        bool grouping = false;
        // In ORDER BY, GROUP BY and the list of a SELECT DISTINCT or of a UNION, a text that no
        // column gives its collation sorts and groups ignoring case, and so does one named with AS
        // (which ORDER BY may name).
        bool ignoreCase = false, selectList = false;
        auto put = [&out](const std::string& piece) {
            if (!out.empty()) out += ' ';
            out += piece;
        };
        while (!AtEnd()) {
            const TDBISAMToken& tok = t_[pos_];
            if (tok.IsSymbol(')')) {
                if (inParentheses) break;
                SyntaxError();
            }
            if (tok.IsSymbol('*') && pos_ > 0 && t_[pos_ - 1].IsKeyword("DELETE")) {
                // Jet's DELETE * FROM: the "*" names nothing.
                changed_ = true;
                ++pos_;
                continue;
            }
            if (tok.IsSymbol(',') || tok.IsSymbol(';') || tok.IsSymbol('*')) {
                put(tok.text);
                ++pos_;
                continue;
            }
            if (IsClauseWord()) {
                put(Slice(tok));
                ++pos_;
                context = tok.IsKeyword("WHERE") || tok.IsKeyword("HAVING") || tok.IsKeyword("ON") ? Context::Condition
                          : tok.IsKeyword("SET")                                                   ? Context::Set
                                                                                                   : Context::Value;
                tableNext = tok.IsKeyword("INTO");
                if (tok.IsKeyword("AS") || tok.IsKeyword("ASC") || tok.IsKeyword("DESC")) continue;
                selectList =
                    tok.IsKeyword("SELECT") || ((tok.IsKeyword("DISTINCT") || tok.IsKeyword("ALL")) &&
                                                pos_ >= 2 && t_[pos_ - 2].IsKeyword("SELECT"));
                grouping = tok.IsKeyword("BY") && pos_ >= 2 && t_[pos_ - 2].IsKeyword("GROUP");
                if (tok.IsKeyword("SELECT")) {
                    // The next query of a UNION.
                    CheckGrouped(level);
                    level = TQueryLevel();
                }
                if (tok.IsKeyword("BY"))
                    ignoreCase =
                        pos_ >= 2 && (t_[pos_ - 2].IsKeyword("ORDER") || t_[pos_ - 2].IsKeyword("GROUP"));
                else
                    ignoreCase =
                        (selectList && tok.IsKeyword("DISTINCT")) || (tok.IsKeyword("SELECT") && HasUnion());
                continue;
            }
            if (tableNext && tok.IsName()) {
                // The table an INSERT writes, before the list of its columns, VALUES or SELECT.
                put(Slice(tok));
                ++pos_;
                tableNext = false;
                if (!AtEnd() && !IsSymbol('(') && !IsClauseWord()) SyntaxError();
                // The columns it names, which the values after VALUES go into.
                insertColumns_.clear();
                for (size_t k = pos_ + 1; IsSymbol('(') && k < t_.size() && !t_[k].IsSymbol(')'); ++k)
                    if (t_[k].IsName()) insertColumns_.push_back(t_[k].text);
                continue;
            }
            tableNext = false;
            if (context == Context::Set && tok.IsName() && IsSymbol('=', 1)) {
                put(Slice(tok) + " =");
                pos_ += 2;
                put(Assigned(tok.text, Expression(Context::Value)));
                continue;
            }
            if (tok.IsSymbol('(') && pos_ > 0 && t_[pos_ - 1].IsKeyword("VALUES")) {
                // The values of an INSERT, each going into its column.
                ++pos_;
                std::string list;
                for (size_t k = 0; k == 0 || IsSymbol(','); ++k) {
                    if (k) ++pos_;
                    const TExpr value = Expression(Context::Value);
                    list += (k ? ", " : "") +
                            (k < insertColumns_.size() ? Assigned(insertColumns_[k], value) : value.sql);
                }
                Expect(')');
                // Jet takes one row of values.
                if (IsSymbol(','))
                    Fail("Missing semicolon (;) at end of SQL statement.", TDBErrorCategory::Syntax);
                put("(" + list + ")");
                continue;
            }
            level.itemColumns.clear();
            const bool alias = pos_ > 0 && t_[pos_ - 1].IsKeyword("AS");
            const TExpr e = Expression(context == Context::Condition ? Context::Condition : Context::Value);
            if (!alias && selectList) {
                for (const std::string& name : level.itemColumns)
                    level.bare.emplace_back(name, e.sql);
            } else if (grouping) {
                level.grouped = true;
                level.groupNames.insert(level.groupNames.end(), level.itemColumns.begin(),
                                        level.itemColumns.end());
                level.groupTexts.push_back(e.sql);
            }
            const bool named = selectList && IsKeyword("AS");
            put((ignoreCase || named) && e.column.empty() && Kind(e) == ekText ? IgnoringCase(e.sql) : e.sql);
        }
        CheckGrouped(level);
        return out;
    }

    // What a query's level holds for the check of its grouping.
    struct TQueryLevel {
        bool aggregate = false, grouped = false;
        std::vector<std::string> itemColumns;                  // of the expression being read
        std::vector<std::pair<std::string, std::string>> bare; // select-list columns outside aggregates
        std::vector<std::string> groupNames, groupTexts;
    };
    TQueryLevel* level_ = nullptr;
    int aggregateDepth_ = 0;

    // Fails for the first column of the select list that the query neither groups by nor aggregates.
    void CheckGrouped(const TQueryLevel& level) const {
        if (!level.grouped && !level.aggregate) return;
        for (const auto& [name, item] : level.bare) {
            bool found =
                std::find(level.groupTexts.begin(), level.groupTexts.end(), item) != level.groupTexts.end();
            for (const std::string& g : level.groupNames)
                found = found || AnsiSameText(g, name);
            if (!found)
                Fail("You tried to execute a query that does not include the specified expression '" + name +
                         "' as part of an aggregate function.",
                     TDBErrorCategory::Syntax);
        }
    }

    // --- expressions, from the operator that binds least ------------------------------------------

    // The context of a parenthesized expression that no operator takes as a value.
    Context primaryContext_ = Context::Value;

    TExpr Expression(Context c) {
        const Context saved = primaryContext_;
        primaryContext_ = c;
        TExpr e = Logic(c, 0);
        primaryContext_ = saved;
        return e;
    }

    // An operand that an operator takes as a value.
    TExpr ValueOperand(TExpr (TJetTranslator::*level)()) {
        const Context saved = primaryContext_;
        primaryContext_ = Context::Value;
        TExpr e = (this->*level)();
        primaryContext_ = saved;
        return e;
    }

    // Whether an operator follows the token at k, taking what stands before it as a value.
    bool OperatorAt(size_t k) const {
        if (k >= t_.size()) return false;
        const TDBISAMToken& t = t_[k];
        for (const char c : std::string("=<>+-*/\\^&"))
            if (t.IsSymbol(c)) return true;
        for (const char* w : {"MOD", "LIKE", "ALIKE", "BETWEEN", "IN", "IS"})
            if (t.IsKeyword(w)) return true;
        return t.IsKeyword("NOT") && k + 1 < t_.size() &&
               (t_[k + 1].IsKeyword("LIKE") || t_[k + 1].IsKeyword("ALIKE") ||
                t_[k + 1].IsKeyword("BETWEEN") || t_[k + 1].IsKeyword("IN"));
    }

    // The place after the ")" that closes the "(" before pos_.
    size_t AfterClose() const {
        int depth = 1;
        for (size_t k = pos_; k < t_.size(); ++k) {
            if (t_[k].IsSymbol('(')) ++depth;
            if (t_[k].IsSymbol(')') && --depth == 0) return k + 1;
        }
        return t_.size();
    }

    // IMP, EQV, XOR, OR, AND: in a condition SQLite's own (the truth of a value being the same),
    // on values bit by bit as Jet computes them.
    TExpr Logic(Context c, int level) {
        static const char* const kWords[] = {"IMP", "EQV", "XOR", "OR", "AND"};
        static const int kOps[] = {jlImp, jlEqv, jlXor, jlOr, jlAnd};
        if (level == 5) return Not(c);
        TExpr left = Logic(c, level + 1);
        while (IsKeyword(kWords[level])) {
            ++pos_;
            TExpr right = Logic(c, level + 1);
            TExpr r;
            r.kind = ekBool;
            if (c == Context::Condition && (kOps[level] == jlAnd || kOps[level] == jlOr)) {
                r.sql = "(" + left.sql + " " + kWords[level] + " " + right.sql + ")";
                r.condition = true;
            } else {
                changed_ = true;
                const std::string a = Truth(left);
                const std::string b = Truth(right);
                r.sql = "JETBIT(" + IntToStr(kOps[level]) + ", " + a + ", " + b + ")";
                if (c == Context::Condition) {
                    r.sql = "(" + r.sql + " <> 0)";
                    r.condition = true;
                }
            }
            left = r;
        }
        return left;
    }

    // An expression as the value Jet gives it: a condition True -1, False 0, or Null.
    std::string Truth(const TExpr& e) {
        if (!e.condition) return e.sql;
        changed_ = true;
        return "(-(" + e.sql + "))";
    }

    TExpr Not(Context c) {
        if (!IsKeyword("NOT")) return Comparison(c);
        ++pos_;
        TExpr operand = Not(c);
        TExpr r;
        r.kind = ekBool;
        if (c == Context::Condition) {
            r.sql = "(NOT " + operand.sql + ")";
            r.condition = true;
        } else {
            changed_ = true;
            r.sql = "JETBIT(" + IntToStr(jlNot) + ", " + operand.sql + ", NULL)";
        }
        return r;
    }

    // A comparison: in a value, Jet's True (-1) or False (0).
    TExpr Compared(Context c, const std::string& condition) {
        TExpr r;
        r.kind = ekBool;
        r.sql = condition;
        r.condition = true;
        if (c != Context::Condition) {
            r.sql = Truth(r);
            r.condition = false;
        }
        return r;
    }

    // An operand of a comparison with no column: an exact number compares as a number (beside a
    // currency or decimal column, the column's affinity and collation compare it exactly).
    std::string Comparand(const TExpr& e, const TExpr& other) {
        if (!e.column.empty() || !other.column.empty() || Kind(e) != ekExact) return e.sql;
        changed_ = true;
        return "JETNUM(" + e.sql + ")";
    }

    // Two values Jet compares: a text beside a number or a date is a type mismatch, and a number
    // beside a date compares as the date it counts (SQLite would compare a date's text with the
    // number as a text with a number).
    void MakeComparable(TExpr& a, TExpr& b) {
        // A value of no known kind (a parameter, Null) compares as SQLite compares it: the columns'
        // kinds are not looked up for it.
        auto unknown = [](const TExpr& e) {
            return e.column.empty() && (e.kind == ekUnknown || e.kind == ekNull);
        };
        if (unknown(a) || unknown(b)) return;
        const int ka = Kind(a), kb = Kind(b);
        auto numeric = [](int k) { return k == ekNumber || k == ekExact; };
        if ((ka == ekText && (numeric(kb) || kb == ekDate)) ||
            (kb == ekText && (numeric(ka) || ka == ekDate)))
            Fail("Data type mismatch in criteria expression.");
        for (TExpr* number : {&a, &b}) {
            TExpr& date = number == &a ? b : a;
            if (Kind(date) == ekDate && numeric(Kind(*number))) {
                changed_ = true;
                number->sql = "JETDATE(" + number->sql + ")";
                number->kind = ekDate;
                number->column.clear();
                number->number.clear();
            }
        }
    }

    // A value as a column of the kind keeps it: a date goes into a number column as the days it
    // counts, into a text column as the text "&" makes of it (the column's own check refuses any
    // other value it cannot keep).
    std::string Assigned(const std::string& column, const TExpr& value) {
        if (Kind(value) != ekDate) return value.sql;
        const int columnKind = kindOf_(column);
        if (columnKind == ekNumber || columnKind == ekExact) {
            changed_ = true;
            return "JETCALL(" + IntToStr(jfCDbl) + ", " + value.sql + ", " + IntToStr(ekDate) + ")";
        }
        if (columnKind != ekText) return value.sql;
        TExpr empty;
        empty.sql = "''";
        empty.kind = ekText;
        return Operator(joConcat, empty, value).sql;
    }

    // A value that no column gives its collation compares as a text ignoring case.
    std::string IgnoringCase(const std::string& sql) {
        changed_ = true;
        return "(" + sql + ") COLLATE JETTEXT";
    }

    TExpr Comparison(Context c) {
        TExpr left = Concatenation();
        for (;;) {
            std::string op;
            if (IsPair('<', '>') || IsPair('<', '=') || IsPair('>', '=')) {
                op = t_[pos_].text + t_[pos_ + 1].text;
                pos_ += 2;
            } else if (IsSymbol('=') || IsSymbol('<') || IsSymbol('>')) {
                op = t_[pos_++].text;
            }
            if (!op.empty()) {
                TExpr right = ValueOperand(&TJetTranslator::Concatenation);
                MakeComparable(left, right);
                std::string text = Comparand(left, right) + " " + op + " ";
                if (left.column.empty() && right.column.empty()) {
                    // Texts compare ignoring case, as in Jet; a column compares by its own collation.
                    changed_ = true;
                    text += "(" + Comparand(right, left) + ") COLLATE JETTEXT";
                } else {
                    text += Comparand(right, left);
                }
                left = Compared(c, text);
                continue;
            }
            const bool negated = IsKeyword("NOT") && (IsKeyword("LIKE", 1) || IsKeyword("ALIKE", 1) ||
                                                      IsKeyword("BETWEEN", 1) || IsKeyword("IN", 1));
            if (negated) ++pos_;
            const std::string no = negated ? "NOT " : "";
            if (IsKeyword("LIKE") || IsKeyword("ALIKE")) {
                // ALIKE takes the same wildcards as LIKE does here ("%" and "_").
                ++pos_;
                const TExpr pattern = ValueOperand(&TJetTranslator::Concatenation);
                changed_ = true;
                left = Compared(c, "(" + no + "JETLIKE(" + left.sql + ", " + pattern.sql + "))");
            } else if (IsKeyword("BETWEEN")) {
                ++pos_;
                TExpr low = ValueOperand(&TJetTranslator::Concatenation);
                if (!IsKeyword("AND")) SyntaxError();
                ++pos_;
                TExpr high = ValueOperand(&TJetTranslator::Concatenation);
                MakeComparable(left, low);
                MakeComparable(left, high);
                // Texts compare ignoring case unless a column gives its own collation.
                const std::string value = left.column.empty() && low.column.empty() && high.column.empty()
                                              ? IgnoringCase(Comparand(left, low))
                                              : Comparand(left, low);
                left = Compared(c, value + " " + no + "BETWEEN " + Comparand(low, left) + " AND " +
                                       Comparand(high, left));
            } else if (IsKeyword("IN")) {
                ++pos_;
                Expect('(');
                std::string list;
                bool texts = Kind(left) == ekText;
                if (IsKeyword("SELECT")) {
                    list = Walk(Context::Value, true);
                } else {
                    // A list of values, each compared with the value as "=" compares them.
                    for (bool first = true; first || IsSymbol(','); first = false) {
                        if (!first) ++pos_;
                        TExpr item = Expression(Context::Value);
                        TExpr value = left;
                        MakeComparable(value, item);
                        list += (first ? "" : ", ") + Comparand(item, left);
                        texts = texts || Kind(item) == ekText;
                    }
                }
                Expect(')');
                const std::string value = left.column.empty() && texts ? IgnoringCase(left.sql) : left.sql;
                left = Compared(c, value + " " + no + "IN (" + list + ")");
            } else if (!negated && IsKeyword("IS")) {
                ++pos_;
                std::string is = "IS ";
                if (IsKeyword("NOT")) {
                    ++pos_;
                    is += "NOT ";
                }
                if (!IsKeyword("NULL")) SyntaxError();
                ++pos_;
                left = Compared(c, left.sql + " " + is + "NULL");
            } else {
                if (negated) SyntaxError();
                if (c == Context::Condition && !left.condition && Kind(left) == ekText) {
                    // A text as a condition is the truth it spells ("True", "False", a number), or
                    // a type mismatch.
                    changed_ = true;
                    left.sql = "(JETCALL(" + IntToStr(jfTruth) + ", " + left.sql + ", " + IntToStr(ekText) +
                               ") <> 0)";
                    left.kind = ekBool;
                    left.column.clear();
                    left.condition = true;
                }
                return left;
            }
        }
    }

    // An operator that Jet computes otherwise than SQLite: JETOP with what is known of the values.
    TExpr Operator(int op, const TExpr& a, const TExpr& b) {
        changed_ = true;
        const int ka = Kind(a), kb = Kind(b);
        TExpr r;
        r.sql = "JETOP(" + IntToStr(op) + ", " + a.sql + ", " + IntToStr(ka) + ", " + b.sql + ", " + IntToStr(kb) + ")";
        if (op == joConcat || (op == joAdd && ka == ekText && kb == ekText))
            r.kind = ekText;
        else if ((op == joAdd || op == joSubtract) && (ka == ekDate) != (kb == ekDate) &&
                 (ka == ekDate || op == joAdd))
            r.kind = ekDate;
        else if (op == joAdd && (ka == ekUnknown || kb == ekUnknown || ka == ekText || kb == ekText))
            r.kind = ekUnknown;
        else if ((op == joAdd || op == joSubtract || op == joMultiply) && (ka == ekExact || kb == ekExact))
            r.kind = ekExact; // exact, and long ones kept as texts (see adoJetFunctions.cpp)
        else
            r.kind = ekNumber;
        return r;
    }

    TExpr Concatenation() {
        TExpr left = Additive();
        while (IsSymbol('&')) {
            ++pos_;
            left = Operator(joConcat, left, ValueOperand(&TJetTranslator::Additive));
        }
        return left;
    }

    TExpr Additive() {
        TExpr left = Modulo();
        while (IsSymbol('+') || IsSymbol('-')) {
            const int op = IsSymbol('+') ? joAdd : joSubtract;
            ++pos_;
            left = Operator(op, left, ValueOperand(&TJetTranslator::Modulo));
        }
        return left;
    }

    TExpr Modulo() {
        TExpr left = IntegerDivision();
        while (IsKeyword("MOD")) {
            ++pos_;
            left = Operator(joMod, left, ValueOperand(&TJetTranslator::IntegerDivision));
        }
        return left;
    }

    TExpr IntegerDivision() {
        TExpr left = Multiplicative();
        while (IsSymbol('\\')) {
            ++pos_;
            left = Operator(joIntDivide, left, ValueOperand(&TJetTranslator::Multiplicative));
        }
        return left;
    }

    TExpr Multiplicative() {
        TExpr left = Unary();
        while (IsSymbol('*') || IsSymbol('/')) {
            const int op = IsSymbol('*') ? joMultiply : joDivide;
            ++pos_;
            left = Operator(op, left, ValueOperand(&TJetTranslator::Unary));
        }
        return left;
    }

    TExpr Unary() {
        if (IsSymbol('+')) {
            ++pos_;
            return Unary();
        }
        if (!IsSymbol('-')) return Power();
        ++pos_;
        TExpr operand = ValueOperand(&TJetTranslator::Unary);
        if (!operand.number.empty()) {
            // A number written with its sign stays a literal.
            TExpr r = NumberLiteral("-" + operand.number);
            return r;
        }
        TExpr zero;
        zero.sql = "0";
        zero.kind = ekNumber;
        return Operator(joSubtract, zero, operand);
    }

    TExpr Power() {
        TExpr left = Primary();
        while (IsSymbol('^')) {
            ++pos_;
            TExpr right;
            right = ValueOperand(IsSymbol('-') || IsSymbol('+') ? &TJetTranslator::Unary : &TJetTranslator::Primary);
            left = Operator(joPower, left, right);
        }
        return left;
    }

    // A number as written; one with more digits than a double holds goes as its text, so that a
    // currency or decimal column keeps it exactly.
    TExpr NumberLiteral(const std::string& text) {
        TExpr r;
        r.number = text;
        r.kind = ekNumber;
        r.sql = text;
        TExactNumber n;
        if (ReadExactNumber(text, n) && n.whole.size() + n.fraction.size() > 15) {
            changed_ = true;
            r.sql = Lit(text);
            r.kind = ekExact;
        }
        return r;
    }

    TExpr Primary() {
        if (AtEnd()) SyntaxError();
        const TDBISAMToken& tok = t_[pos_];
        TExpr r;
        if (tok.IsSymbol('(')) {
            ++pos_;
            const size_t inside = pos_;
            // A condition in parentheses stays SQLite's own where no operator takes it as a value.
            const Context c = primaryContext_ == Context::Condition && !OperatorAt(AfterClose()) ? Context::Condition
                                                                                                : Context::Value;
            if (!IsKeyword("SELECT")) {
                TExpr e = Expression(c);
                if (IsSymbol(')')) {
                    ++pos_;
                    e.sql = "(" + e.sql + ")";
                    e.number.clear();
                    return e;
                }
                pos_ = inside;
            }
            r.sql = "(" + Walk(c, true) + ")";
            Expect(')');
            return r;
        }
        if (tok.kind == TDBISAMTokenKind::Number) {
            ++pos_;
            return NumberLiteral(tok.text);
        }
        if (tok.kind == TDBISAMTokenKind::String) {
            ++pos_;
            r.sql = Slice(tok);
            r.kind = ekText;
            return r;
        }
        if (tok.kind == TDBISAMTokenKind::Name && sql_[tok.start] == '"') {
            // Jet writes texts between double quotes too (names stand between brackets).
            ++pos_;
            changed_ = true;
            r.sql = Lit(tok.text);
            r.kind = ekText;
            return r;
        }
        if (tok.IsSymbol('*') || tok.IsSymbol('?')) {
            ++pos_;
            r.sql = tok.text;
            return r;
        }
        if (tok.IsSymbol(':') && Peek(1) && Peek(1)->IsName() && Peek(1)->start == tok.end) {
            pos_ += 2;
            r.sql = ":" + Slice(t_[pos_ - 1]);
            return r;
        }
        if (tok.kind == TDBISAMTokenKind::Word && tok.text[0] == '#') return DateLiteral();
        if (tok.IsKeyword("TRUE") || tok.IsKeyword("FALSE")) {
            // Jet's True is -1.
            changed_ = true;
            ++pos_;
            r.sql = tok.IsKeyword("TRUE") ? "-1" : "0";
            r.kind = ekBool;
            return r;
        }
        if (tok.IsKeyword("NULL")) {
            ++pos_;
            r.sql = "NULL";
            r.kind = ekNull;
            return r;
        }
        if (tok.IsKeyword("CASE")) SyntaxError();
        if (tok.IsKeyword("EXISTS") && IsSymbol('(', 1)) {
            pos_ += 2;
            // Jet's True, also in a value.
            changed_ = true;
            r.sql = "(-(EXISTS (" + Walk(Context::Value, true) + ")))";
            Expect(')');
            r.kind = ekBool;
            return r;
        }
        if (tok.kind == TDBISAMTokenKind::Word && IsSymbol('(', 1)) return Function();
        if (!tok.IsName()) SyntaxError();
        // A column, possibly after its table's name.
        ++pos_;
        r.sql = Slice(tok);
        r.column = tok.text;
        while (IsSymbol('.') && Peek(1) && (Peek(1)->IsName() || Peek(1)->IsSymbol('*'))) {
            r.sql += "." + Slice(t_[pos_ + 1]);
            r.column = t_[pos_ + 1].text;
            pos_ += 2;
        }
        if (r.column == "*") r.column.clear();
        if (level_ && aggregateDepth_ == 0 && !r.column.empty()) level_->itemColumns.push_back(r.column);
        return r;
    }

    // A date between "#": the text a date column keeps it as.
    TExpr DateLiteral() {
        const TDBISAMToken& tok = t_[pos_];
        const size_t close = sql_.find('#', tok.start + 1);
        const std::string literal = sql_.substr(tok.start, close == std::string::npos ? close : close + 1 - tok.start);
        TDateTime date = 0;
        if (close == std::string::npos || !ReadJetDate(sql_.substr(tok.start + 1, close - tok.start - 1), date))
            Fail("Syntax error in date in query expression '" + literal + "'.", TDBErrorCategory::Syntax);
        while (!AtEnd() && t_[pos_].start < close + 1)
            ++pos_;
        changed_ = true;
        TExpr r;
        r.sql = Lit(JetDateText(date));
        r.kind = ekDate;
        return r;
    }

    // The arguments of a function, up to its ")".
    std::vector<TExpr> Arguments() {
        std::vector<TExpr> args;
        if (!IsSymbol(')')) {
            args.push_back(Expression(Context::Value));
            while (IsSymbol(',')) {
                ++pos_;
                args.push_back(Expression(Context::Value));
            }
        }
        Expect(')');
        return args;
    }

    TExpr Function() {
        const TDBISAMToken& nameToken = t_[pos_];
        const std::string name = UpperCase(nameToken.text);
        const size_t first = nameToken.start;
        pos_ += 2;
        TExpr r;
        // Jet counts no DISTINCT values.
        if (name == "COUNT" && IsKeyword("DISTINCT")) SyntaxError();
        const bool aggregate =
            name == "COUNT" || name == "SUM" || name == "AVG" || name == "MIN" || name == "MAX";
        if (aggregate && level_) level_->aggregate = true;
        if (name == "COUNT" || ((name == "MIN" || name == "MAX") && (IsSymbol('*') || IsKeyword("DISTINCT")))) {
            r.sql = Slice(nameToken) + "(" + Walk(Context::Value, true) + ")";
            Expect(')');
            r.kind = ekNumber;
            return r;
        }
        if (name == "IIF") {
            const TExpr condition = Expression(Context::Condition);
            Expect(',');
            const TExpr yes = Expression(Context::Value);
            Expect(',');
            const TExpr no = Expression(Context::Value);
            Expect(')');
            changed_ = true;
            r.sql = "(CASE WHEN " + condition.sql + " THEN " + yes.sql + " ELSE " + no.sql + " END)";
            r.kind = Kind(yes) == Kind(no) ? Kind(yes) : ekUnknown;
            return r;
        }
        if (aggregate) ++aggregateDepth_;
        const std::vector<TExpr> args = Arguments();
        if (aggregate) --aggregateDepth_;
        auto count = [&](size_t least, size_t most) {
            if (args.size() < least || args.size() > most)
                Fail("Wrong number of arguments used with function in query expression '" +
                         sql_.substr(first, t_[pos_ - 1].end - first) + "'.",
                     TDBErrorCategory::Syntax);
        };
        // A date where a text function wants a text is the text "&" makes of it.
        auto text = [&](const TExpr& a) {
            if (Kind(a) != ekDate) return a.sql;
            TExpr empty;
            empty.sql = "''";
            empty.kind = ekText;
            return Operator(joConcat, empty, a).sql;
        };
        auto call = [&](const std::string& function, const std::string& before = std::string(),
                        bool texts = false) {
            changed_ = true;
            std::string sql = function + "(" + before;
            for (size_t k = 0; k < args.size(); ++k)
                sql += (k || !before.empty() ? ", " : "") + (texts ? text(args[k]) : args[k].sql);
            return sql + ")";
        };
        struct TDatePartName {
            const char* name;
            int part;
        };
        static const TDatePartName kParts[] = {{"YEAR", dpYear}, {"MONTH", dpMonth},   {"DAY", dpDay},
                                               {"HOUR", dpHour}, {"MINUTE", dpMinute}, {"SECOND", dpSecond}};
        r.kind = ekNumber;
        if (name == "MIN" || name == "MAX") {
            count(1, 1);
            // A computed text ignoring case, as a text column compares.
            r.sql = Slice(nameToken) + "(" +
                    (args[0].column.empty() && Kind(args[0]) == ekText ? IgnoringCase(args[0].sql)
                                                                       : args[0].sql) +
                    ")";
            r.kind = Kind(args[0]);
        } else if (name == "SUM" || name == "AVG") {
            count(1, 1);
            changed_ = true;
            r.sql = "JET" + name + "(" + args[0].sql + ", " + IntToStr(Kind(args[0])) + ")";
            if (name == "SUM" && Kind(args[0]) == ekExact) r.kind = ekExact;
        } else if (name == "NOW") {
            count(0, 0);
            r.sql = "NOW()";
            r.kind = ekDate;
        } else if (name == "LEN") {
            count(1, 1);
            r.sql = call("JETLEN", "", true);
        } else if (name == "MID") {
            count(2, 3);
            r.sql = call("JETMID", "", true);
            r.kind = ekText;
        } else if (name == "LEFT" || name == "RIGHT" || name == "UCASE" || name == "LCASE") {
            count(name[0] == 'L' && name[1] == 'E' ? 2 : name[0] == 'R' ? 2 : 1,
                  name[0] == 'L' && name[1] == 'E' ? 2 : name[0] == 'R' ? 2 : 1);
            r.sql = call("JET" + name, "", true);
            r.kind = ekText;
        } else if (name == "TRIM" || name == "LTRIM" || name == "RTRIM") {
            count(1, 1);
            r.sql = "JETTRIM(" + text(args[0]) + ", " +
                    (name == "TRIM"    ? "3"
                     : name == "LTRIM" ? "1"
                                       : "2") +
                    ")";
            changed_ = true;
            r.kind = ekText;
        } else if (name == "INSTR") {
            count(2, 4);
            r.sql = call("JETINSTR", "", true);
        } else if (name == "DATEADD") {
            count(3, 3);
            r.sql = call("JETDATEADD");
            r.kind = ekDate;
        } else if (name == "DATEDIFF") {
            count(3, 4);
            r.sql = call("JETDATEDIFF");
        } else if (const TFunctionCall* f = FindFunction(name)) {
            count(f->least, f->most);
            changed_ = true;
            r.sql = "JETCALL(" + IntToStr(f->function);
            for (const TExpr& a : args)
                r.sql += ", " + a.sql + ", " + IntToStr(Kind(a));
            r.sql += ")";
            r.kind = f->kind < 0
                         ? (Kind(args[0]) == ekExact || Kind(args[0]) == ekDate ? Kind(args[0]) : ekNumber)
                         : f->kind;
        } else {
            for (const TDatePartName& p : kParts)
                if (name == p.name) {
                    count(1, 1);
                    r.sql = call("JETDATEPART", IntToStr(p.part));
                    return r;
                }
            for (const char* f : kJetFunctions)
                if (name == f) db_.NotSupported(name);
            Fail("Undefined function '" + nameToken.text + "' in expression.", TDBErrorCategory::Syntax);
        }
        return r;
    }
};

} // namespace

bool TAccessDatabase::IsDefinition(const std::string& statement) {
    const std::vector<TDBISAMToken> t = TokenizeDBISAMSQL(statement);
    return !t.empty() && (t[0].IsKeyword("CREATE") || t[0].IsKeyword("DROP") || t[0].IsKeyword("ALTER"));
}

void TAccessDatabase::NotSupported(const std::string& what) const {
    Fail("'" + what + "' is not supported by the emulated database.", TDBErrorCategory::Syntax);
}

std::string TAccessDatabase::DataStatement(const std::string& sql) {
    const std::vector<TDBISAMToken> t = TokenizeDBISAMSQL(sql);
    static const char* const kJetOnly[] = {"TOP",       "DISTINCTROW", "TRANSFORM", "PIVOT",   "PARAMETERS", "OWNERACCESS",
                                           "EXECUTE",   "EXEC",        "PROCEDURE", "GRANT",   "REVOKE"};
    bool select = false, from = false;
    for (const TDBISAMToken& tok : t) {
        for (const char* word : kJetOnly)
            if (tok.IsKeyword(word)) NotSupported(UpperCase(tok.text));
        if (tok.IsKeyword("SELECT")) select = true;
        if (tok.IsKeyword("FROM")) from = true;
        if (select && !from && tok.IsKeyword("INTO")) NotSupported("SELECT ... INTO");
    }
    if (t.empty()) return sql;
    if (!(t[0].IsKeyword("SELECT") || t[0].IsKeyword("INSERT") || t[0].IsKeyword("UPDATE") ||
          t[0].IsKeyword("DELETE") || t[0].IsSymbol('('))) {
        // Beside them Jet SQL knows only its transaction statements.
        if (IsTransactionStatement(t))
            return t.size() > 1 && t[1].IsKeyword("WORK") ? UpperCase(t[0].text) : sql;
        Fail("Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT', or 'UPDATE'.",
             TDBErrorCategory::Syntax);
    }
    if (HasSQLiteSyntax(t)) Fail(SyntaxErrorText(t), TDBErrorCategory::Syntax);
    // The Jet types of the columns of the tables the statement names, read when first asked for; a
    // name that columns of different kinds share is of none.
    bool read = false;
    std::map<std::string, int> kinds;
    auto kindOf = [&](const std::string& column) {
        if (!read) {
            read = true;
            TDBISAMStatement statement;
            statement.text = sql;
            statement.tokens = t;
            for (const std::string& name : FindTableReferences(statement)) {
                TJetTable table;
                try {
                    table = ReadTable(name);
                } catch (const EDatabaseError&) {
                    continue;
                }
                for (const TJetColumn& c : table.columns) {
                    const int kind = ExprKindOf(c.type.kind);
                    const auto [it, added] = kinds.emplace(AnsiUpperCase(c.name), kind);
                    if (!added && it->second != kind) it->second = ekUnknown;
                }
            }
            // A name the statement gives with AS (a computed column of a query in FROM) may stand
            // for values of any kind.
            for (size_t k = 0; k + 1 < t.size(); ++k)
                if (t[k].IsKeyword("AS") && t[k + 1].IsName())
                    kinds[AnsiUpperCase(t[k + 1].text)] = ekUnknown;
        }
        const auto it = kinds.find(AnsiUpperCase(column));
        return it == kinds.end() ? static_cast<int>(ekUnknown) : it->second;
    };
    // SQLite's hidden row id is no column of Jet's: a name Jet does not know asks for a parameter.
    for (const TDBISAMToken& tok : t)
        if (tok.IsName() &&
            (SameText(tok.text, "ROWID") || SameText(tok.text, "_ROWID_") || SameText(tok.text, "OID"))) {
            kindOf(tok.text);
            if (!kinds.count(AnsiUpperCase(tok.text)))
                Fail("No value given for one or more required parameters.");
        }
    return TJetTranslator(sql, t, kindOf, *this).Statement();
}

std::string TAccessDatabase::TableExpression(const TJetTable& table, const std::string& text,
                                             bool condition) const {
    std::map<std::string, int> kinds;
    for (const TJetColumn& c : table.columns)
        kinds.emplace(AnsiUpperCase(c.name), ExprKindOf(c.type.kind));
    auto kindOf = [&kinds](const std::string& column) {
        const auto it = kinds.find(AnsiUpperCase(column));
        return it == kinds.end() ? static_cast<int>(ekUnknown) : it->second;
    };
    const std::vector<TDBISAMToken> tokens = TokenizeDBISAMSQL(text);
    TJetTranslator translator(text, tokens, kindOf, *this);
    return condition ? translator.Condition() : translator.Value();
}

std::string TAccessDatabase::CheckCondition(const TJetTable& table, const std::string& clause) const {
    try {
        return TableExpression(table, clause, true);
    } catch (const EDatabaseError& e) {
        if (!StartsStr("Syntax error", e.what())) throw;
        Fail("Syntax error in CONSTRAINT clause.", TDBErrorCategory::Syntax);
    }
}

std::string TAccessDatabase::DefaultValue(const TJetTable& table, const std::string& expression) const {
    try {
        return TableExpression(table, expression, false);
    } catch (const EDatabaseError&) {
        return expression;
    }
}

EDatabaseError TAccessDatabase::MapError(const EDatabaseError& error, const std::string& sql) const {
    std::string message = error.what();
    const size_t suffix = message.find(" (statement ");
    if (suffix != std::string::npos) message.erase(suffix);
    const int code = error.ExtendedCode() ? error.ExtendedCode() : error.Code();
    const TDBErrorCategory category = error.Category();
    auto after = [&](const char* prefix) { return Trim(message.substr(std::string(prefix).size())); };
    std::string text = message;
    const bool syntax = message.find("syntax error") != std::string::npos ||
                        message.find("incomplete input") != std::string::npos ||
                        message.find("unrecognized token") != std::string::npos;
    const TValueRefusal* refusal = ValueRefusalOf(message);
    if (refusal) {
        text = refusal->provider;
    } else if (StartsStr("UNIQUE constraint failed", message) || StartsStr("PRIMARY KEY must be unique", message)) {
        text = "The changes you requested to the table were not successful because they would create duplicate "
               "values in the index, primary key, or relationship. Change the data in the field or fields that "
               "contain duplicate data, remove the index, or redefine the index to permit duplicate entries and "
               "try again.";
    } else if (StartsStr("NOT NULL constraint failed:", message)) {
        text = "The field '" + after("NOT NULL constraint failed:") +
               "' cannot contain a Null value because the Required property for this field is set to True. Enter "
               "a value in this field.";
    } else if (StartsStr("CHECK constraint failed:", message)) {
        text = "One or more values are prohibited by the validation rule '" + after("CHECK constraint failed:") +
               "'. Enter a value that the expression for this field can accept.";
    } else if (StartsStr("no such table:", message)) {
        text = "The " + EngineName() + " cannot find the input table or query '" + after("no such table:") +
               "'. Make sure it exists and that its name is spelled correctly.";
    } else if (StartsStr("no such function:", message) || StartsStr("unknown function:", message)) {
        // A function of a CHECK clause or default that Jet does not know.
        std::string name = after(StartsStr("no such function:", message) ? "no such function:" : "unknown function:");
        if (EndsStr("()", name)) name.erase(name.size() - 2);
        text = "Undefined function '" + name + "' in expression.";
    } else if (StartsStr("no such column:", message)) {
        text = "No value given for one or more required parameters.";
    } else if (StartsStr("table ", message) && message.find(" already exists") != std::string::npos) {
        text = "Table '" + Trim(message.substr(6, message.find(" already exists") - 6)) + "' already exists.";
    } else if (StartsStr("datatype mismatch", message)) {
        text = "Data type mismatch in criteria expression.";
    } else if (StartsStr("cannot start a transaction within a transaction", message)) {
        text = "Cannot start a transaction within a transaction.";
    } else if (StartsStr("cannot commit - no transaction is active", message) ||
               StartsStr("cannot rollback - no transaction is active", message)) {
        text = "You tried to commit or rollback a transaction without first beginning a transaction.";
    } else if (category == TDBErrorCategory::Constraint) {
        text = "The record cannot be added or changed: it breaks a rule of the table.";
    } else if (category == TDBErrorCategory::Busy) {
        text = "Could not update; currently locked.";
    } else if (IsDatabaseNotWritable(error)) {
        // The journal beside the file cannot be made (a read-only folder), or the file is read-only.
        text = "Cannot update. Database or object is read-only. The database file '" + sqlite_.FileName() +
               "' cannot be written.";
    } else if (category == TDBErrorCategory::IO) {
        text = "Disk or network error.";
    } else if (category == TDBErrorCategory::Interrupted) {
        text = "Operation canceled by user.";
    } else if (syntax) {
        text = SyntaxErrorText(TokenizeDBISAMSQL(sql));
    }
    return EDatabaseError(text, error.Code(), code, category);
}

} // namespace fw
