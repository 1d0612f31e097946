/*
 * Sorts a statement text by its first tokens and sends it one of two ways: data definition,
 * transaction control, blocks and session settings come back as a kind with their tokens or texts,
 * while the rest is rewritten to SQLite by a Translator made for that one statement. An INSERT
 * with lone parameters goes through a second Translator to get its plain form. Views and single
 * expressions enter the Translator by functions of their own. OraInsertShape works apart from it,
 * on tokens alone, so that INSERTs differing in literals can share one translation.
 */
#include "platform/oracle/oraTranslate.h"

#include "platform/oracle/oraTranslator.h"

#include "platform/oracle/oraCatalog.h"
#include "platform/oracle/oraDictionary.h"
#include "platform/oracle/oraErrors.h"
#include "platform/oracle/oraServer.h"
#include "platform/oracle/oraTrigger.h"
#include "platform/rtl/rtlStrings.h"
#include "platform/sqlite/sqliteParams.h"

#include <functional>

namespace fw {

using namespace translator;

// L is taken by value because the translation edits its tokens in place. For a query statement_
// points at this copy, so the pointer holds only while the call runs.
std::string Translator::Statement(TOraTokens L, bool& returnsRows) {
    returnsRows = false;
    if (L.empty()) throw OraError(900, "invalid SQL statement");
    // The table of UPDATE t [alias] and DELETE [FROM] t [alias]: the scope of their expressions.
    const size_t at = L.size() > 1 && L[0].Is("DELETE") && L[1].Is("FROM") ? 2 : 1;
    // For DELETE FROM t the table stands at 2, for DELETE t and UPDATE t at 1. A keyword or
    // nothing at that place pushes no scope.
    if ((L[0].Is("UPDATE") || L[0].Is("DELETE")) && at < L.size() && L[at].Kind == TOraToken::Name && !IsKeyword(L[at]))
        scopes_.push_back({NoteTable(L, at)});
    NoteNextvals(L);
    if (L[0].Is("INSERT")) return Insert(L);
    if (L[0].Is("UPDATE")) return Update(L);
    if (L[0].Is("DELETE")) return Delete(L);
    if (L[0].Is("SELECT") || L[0].Is("WITH") || (L[0].Kind == TOraToken::Group)) {
        returnsRows = true;
        Unparenthesized(L);
        statement_ = &L;
        Level(L);
        return OraJoin(L);
    }
    throw OraNotSupported(L[0].Kind == TOraToken::Name ? UpperCase(OraTokenText(L[0])) + " statement" : "statement");
}

namespace {

// BEGIN stmt; ... END; with plain statements only.
std::vector<std::string> BlockStatements(const TOraTokens& L, const std::string& source) {
    if (!L[0].Is("BEGIN")) throw OraNotSupported("PL/SQL block");
    size_t end = L.size();
    // Stops at 1 so that BEGIN itself stays. Afterwards end is one past the closing END, or the
    // block is refused as cut short.
    while (end > 1 && L[end - 1].IsOp(";"))
        --end;
    if (end < 2 || !L[end - 1].Is("END")) throw OraError(6550, "PLS-00103: Encountered the symbol \"end-of-file\"");
    std::vector<std::string> out;
    // Groups hold their tokens in Kids, so a parameter inside parentheses is found only by going
    // down into them.
    std::function<void(const TOraTokens&)> noParams = [&](const TOraTokens& tokens) {
        for (const TOraToken& t : tokens) {
            if (t.Kind == TOraToken::Param) throw OraNotSupported("bind variables in a PL/SQL block");
            if (t.Kind == TOraToken::Group) noParams(t.Kids);
        }
    };
    noParams(L);
    size_t b = 1;
    for (size_t i = 1; i < end; ++i) {
        // In BEGIN DELETE FROM t; COMMIT; END; the tokens at 4 and 6 are semicolons and END is at
        // 7. The texts "DELETE FROM t" and "COMMIT" are cut at 4 and 6; at 7 b equals i, so
        // nothing is added.
        if (!(L[i].IsOp(";") || i == end - 1)) continue;
        if (i > b) {
            const TOraToken& first = L[b];
            if (!IsOneOf(first, {"INSERT", "UPDATE", "DELETE", "COMMIT", "ROLLBACK", "NULL"}))
                throw OraNotSupported("PL/SQL block (only INSERT, UPDATE, DELETE, COMMIT and ROLLBACK run)");
            // Cut from the source by the tokens' offsets, so each statement keeps its own spelling
            // and is translated later as a text of its own. This needs L to have been lexed from
            // this very source. A NULL statement does nothing and is dropped.
            if (!first.Is("NULL")) out.push_back(source.substr(first.Begin, L[i - 1].End - first.Begin));
        }
        b = i + 1;
    }
    return out;
}

} // namespace

std::string OraTranslateExpression(TOraSession& session, const TOraTokens& tokens, const std::string& owner,
                                   const std::string& table) {
    Translator tr(session);
    if (!table.empty()) tr.OfTable(owner, table);
    // Level rewrites the tokens in place and the caller's are const, hence the copy.
    TOraTokens copy = tokens;
    tr.Level(copy);
    return OraJoin(copy);
}

std::string OraTranslateQuery(TOraSession& session, const TOraTokens& tokens) {
    Translator tr(session);
    bool rows = false;
    // Checked here because Statement would also accept INSERT, UPDATE and DELETE. With these
    // starts rows comes back true, so it is not looked at.
    if (tokens.empty() || !(tokens[0].Is("SELECT") || tokens[0].Is("WITH") || tokens[0].Kind == TOraToken::Group))
        throw OraNotSupported("a view that is not a SELECT");
    return tr.Statement(tokens, rows);
}

TOraTranslation OraTranslate(TOraSession& session, const std::string& text) {
    TOraTranslation t;
    t.Source = text;
    TOraTokens L = OraLex(text);
    // A ";" closing a plain statement is accepted.
    if (L.empty()) throw OraError(900, "invalid SQL statement");
    const TOraToken& head = L[0];
    if (IsOneOf(head, {"CREATE", "ALTER", "DROP", "COMMENT", "TRUNCATE", "RENAME"})) {
        if (head.Is("ALTER") && L.size() > 1 && L[1].Is("SESSION")) {
            t.Kind = TOraTranslation::Nothing;
            t.Parameters = OraSessionSettings(L);
            return t;
        }
        t.Kind = TOraTranslation::Definition;
        t.Tokens = std::move(L);
        return t;
    }
    // Blocks are handled before the semicolons are looked at, since inside a block they part the
    // statements and are no error.
    if (head.Is("BEGIN") || head.Is("DECLARE")) {
        if (head.Is("DECLARE")) throw OraNotSupported("PL/SQL block with DECLARE");
        t.Kind = TOraTranslation::Block;
        t.Statements = BlockStatements(L, text);
        return t;
    }
    while (!L.empty() && L.back().IsOp(";"))
        L.pop_back();
    // The closing semicolons are gone by now, so one that is left stands between statements, and a
    // plain text may hold one statement only.
    for (const TOraToken& tok : L)
        if (tok.IsOp(";")) throw OraError(911, "invalid character");
    if (head.Is("COMMIT")) {
        t.Kind = TOraTranslation::Commit;
        return t;
    }
    if (head.Is("ROLLBACK")) {
        if (L.size() > 1 && !L[1].Is("WORK")) throw OraNotSupported("ROLLBACK TO SAVEPOINT");
        t.Kind = TOraTranslation::Rollback;
        return t;
    }
    if ((head.Is("SET") && L.size() > 1 && L[1].Is("TRANSACTION")) || head.Is("GRANT") || head.Is("REVOKE")) {
        t.Kind = TOraTranslation::Nothing;
        return t;
    }
    // Read, and the tokens copied, before L is moved into Statement: head refers to L[0] and must
    // not be used after that.
    const bool insert = head.Is("INSERT");
    TOraTokens again = insert ? L : TOraTokens();
    Translator tr(session);
    t.Kind = TOraTranslation::Sql;
    t.Text = tr.Statement(std::move(L), t.ReturnsRows);
    t.Programs = tr.Programs;
    if (insert && !tr.PlainParams.empty()) {
        // For rows whose values of these parameters already are in their columns' forms, the
        // statement without the calls and tests stores the same row.
        Translator plain(session, true);
        bool returnsRows = false;
        t.PlainText = plain.Statement(std::move(again), returnsRows);
        // The second translation builds trigger programs of its own, and PlainText needs those
        // rather than the ones of Text, so both sets are kept.
        t.Programs.insert(t.Programs.end(), plain.Programs.begin(), plain.Programs.end());
        for (TOraPlainParam& param : tr.PlainParams) {
            const TParsedSQL parsed = ParseSQLParams(param.Name);
            // The token's text is turned into the name that the parameter parser uses. If that
            // does not give exactly one name, the plain form is given up as a whole and Text alone
            // remains.
            if (parsed.names.size() != 1) {
                t.PlainText.clear();
                t.PlainParams.clear();
                break;
            }
            param.Name = parsed.names[0];
            t.PlainParams.push_back(std::move(param));
        }
    }
    return t;
}

namespace {

bool HasParam(const TOraTokens& L) {
    for (const TOraToken& t : L)
        if (t.Kind == TOraToken::Param || (t.Kind == TOraToken::Group && HasParam(t.Kids))) return true;
    return false;
}

// A number as the engine reads it: a whole number that fits 64 bits is one (the sign is part of
// it, so that -9223372036854775808 is one too), anything else a real of the text.
TOraShapeValue NumberValue(const std::string& digits, bool negative) {
    TOraShapeValue v;
    const bool whole = !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos;
    if (whole) {
        // The negative range reaches one further than the positive one: 9223372036854775808
        // against 9223372036854775807.
        const uint64_t limit = negative ? uint64_t(1) << 63 : (uint64_t(1) << 63) - 1;
        uint64_t n = 0;
        bool fits = true;
        for (const char c : digits) {
            const uint64_t d = static_cast<uint64_t>(c - '0');
            // Tests n * 10 + d > limit without overflowing. With n = 922337203685477580 and d = 8
            // the positive limit gives 922337203685477579, so the number does not fit; the
            // negative limit gives 922337203685477580, so it does.
            if (n > (limit - d) / 10) {
                fits = false;
                break;
            }
            n = n * 10 + d;
        }
        if (fits) {
            v.Kind = TOraShapeValue::Integer;
            // Negated as unsigned, because 2^63 has no positive int64_t to negate.
            v.Int = negative ? static_cast<int64_t>(0 - n) : static_cast<int64_t>(n);
            return v;
        }
    }
    v.Kind = TOraShapeValue::Real;
    v.Text = negative ? "-" + digits : digits;
    return v;
}

} // namespace

bool OraInsertShape(const std::string& text, std::string& shape, std::vector<TOraShapeValue>& values) {
    // Whenever the result is false, values is left empty; shape may keep what it held before.
    values.clear();
    TOraTokens L;
    try {
        L = OraLex(text);
    } catch (const std::exception&) {
        return false;
    }
    // INSERT INTO t VALUES (...) is five tokens, as a parenthesized group counts as one.
    if (L.size() < 5 || !L[0].Is("INSERT") || !L[1].Is("INTO") || L[2].Kind != TOraToken::Name) return false;
    size_t i = 3;
    if (L[i].Kind == TOraToken::Name && !L[i].Is("VALUES")) ++i; // alias
    if (i < L.size() && L[i].Kind == TOraToken::Group) ++i;      // columns
    if (i + 1 >= L.size() || !L[i].Is("VALUES") || L[i + 1].Kind != TOraToken::Group) return false;
    // Only semicolons may follow the group, so further rows and RETURNING are turned down here.
    for (size_t k = i + 2; k < L.size(); ++k)
        if (!L[k].IsOp(";")) return false;
    // A parameter of the text's own would stay in the shape without a value in values.
    if (HasParam(L)) return false;
    const TOraTokens& kids = L[i + 1].Kids;
    shape.clear();
    size_t copied = 0;
    size_t from = 0;
    // The bound is inclusive so that the item after the last comma is handled too. An empty group
    // makes one pass with n = 0 and takes nothing.
    while (from <= kids.size()) {
        size_t to = from;
        while (to < kids.size() && !kids[to].IsOp(","))
            ++to;
        const size_t n = to - from;
        const TOraToken* lit = n >= 1 ? &kids[to - 1] : nullptr;
        bool taken = true;
        if (n == 1 && lit->Kind == TOraToken::String) {
            TOraShapeValue v;
            v.Kind = TOraShapeValue::String;
            v.Text = OraStringValue(*lit);
            values.push_back(std::move(v));
        } else if (n == 1 && lit->Kind == TOraToken::Number) {
            values.push_back(NumberValue(lit->Text, false));
        } else if (n == 2 && lit->Kind == TOraToken::Number && (kids[from].IsOp("-") || kids[from].IsOp("+"))) {
            values.push_back(NumberValue(lit->Text, kids[from].IsOp("-")));
        } else if (n == 1 && lit->Is("NULL")) {
            values.push_back(TOraShapeValue());
        } else {
            taken = false;
        }
        if (taken) {
            // The text between literals is copied as written, and the number comes from
            // values.size(), so other items use none up: (1, f(2), 'a') becomes (:V1, f(2), :V2)
            // with the values 1 and a.
            const size_t begin = kids[from].Begin;
            shape.append(text, copied, begin - copied);
            shape += ":V" + std::to_string(values.size());
            copied = lit->End;
        }
        from = to + 1;
    }
    if (values.empty()) return false;
    shape.append(text, copied, std::string::npos);
    return true;
}

} // namespace fw
