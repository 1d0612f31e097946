// The statements of the emulated Access database: which are data definitions, the text a data
// statement runs as, and SQLite's errors in the provider's wording.
#include "platform/ado/adoDatabase.h"

#include "platform/ado/adoJetTables.h"
#include "platform/ado/adoJetValues.h"
#include "platform/dbisam/dbisamSQL.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlStrings.h"
#include "platform/sqlite/sqliteQuery.h"

namespace fw {

using namespace jet;

namespace {

// Jet's date literal, the text between "#" and "#": "yyyy-mm-dd[ hh:nn[:ss]]", "hh:nn[:ss]" or the
// US form "m/d/yyyy[ h:nn[:ss][ AM|PM]]".
bool ReadJetDate(const std::string& text, TDateTime& out) {
    const std::string s = Trim(text);
    if (ParseIsoDateTime(s, out)) return true;
    size_t i = 0;
    auto number = [&](size_t most, int& v) {
        size_t n = 0;
        for (v = 0; n < most && i < s.size() && s[i] >= '0' && s[i] <= '9'; ++n, ++i)
            v = v * 10 + (s[i] - '0');
        return n;
    };
    auto symbol = [&](char c) { return i < s.size() && s[i] == c ? (++i, true) : false; };
    int month = 0, day = 0, year = 0;
    if (!number(2, month) || !symbol('/') || !number(2, day) || !symbol('/') || number(4, year) != 4) return false;
    TDateTime date = 0, time = 0;
    if (!TryEncodeDate(year, month, day, date)) return false;
    if (i < s.size()) {
        if (!symbol(' ')) return false;
        int hour = 0, minute = 0, second = 0;
        if (!number(2, hour) || !symbol(':') || number(2, minute) != 2) return false;
        if (symbol(':') && number(2, second) != 2) return false;
        const std::string half = UpperCase(Trim(s.substr(i)));
        if (half == "AM" || half == "PM") {
            if (hour < 1 || hour > 12) return false;
            hour = hour % 12 + (half == "PM" ? 12 : 0);
        } else if (!half.empty()) {
            return false;
        }
        if (!TryEncodeTime(hour, minute, second, 0, time)) return false;
    }
    out = DateAtTime(date, time);
    return true;
}

} // namespace

bool TAccessDatabase::IsDefinition(const std::string& statement) {
    const std::vector<TDBISAMToken> t = TokenizeDBISAMSQL(statement);
    return !t.empty() && (t[0].IsKeyword("CREATE") || t[0].IsKeyword("DROP") || t[0].IsKeyword("ALTER"));
}

void TAccessDatabase::NotSupported(const std::string& what) const {
    Fail("'" + what + "' is not supported by the emulated database.", TDBErrorCategory::Syntax);
}

std::string TAccessDatabase::DataStatement(const std::string& sql) const {
    const std::vector<TDBISAMToken> t = TokenizeDBISAMSQL(sql);
    static const char* const kJetOnly[] = {"TOP",   "DISTINCTROW", "TRANSFORM", "PIVOT",  "PARAMETERS", "IIF",
                                           "NZ",    "OWNERACCESS", "EXECUTE",   "EXEC",   "PROCEDURE",  "GRANT",
                                           "REVOKE", "DLOOKUP",    "SWITCH",    "FORMAT"};
    bool select = false, from = false;
    std::string out;
    size_t copied = 0; // the text up to here is in out
    for (size_t k = 0; k < t.size(); ++k) {
        const TDBISAMToken& tok = t[k];
        if (tok.kind == TDBISAMTokenKind::Word && !tok.text.empty() && tok.text[0] == '#') {
            // A date literal runs to the next "#", whatever the words between.
            const size_t close = sql.find('#', tok.start + 1);
            const std::string literal = sql.substr(tok.start, close == std::string::npos ? close : close + 1 - tok.start);
            TDateTime date = 0;
            if (close == std::string::npos || !ReadJetDate(sql.substr(tok.start + 1, close - tok.start - 1), date))
                Fail("Syntax error in date in query expression '" + literal + "'.", TDBErrorCategory::Syntax);
            out += sql.substr(copied, tok.start - copied) + Lit(FormatDateTime("yyyy-mm-dd hh:nn:ss", date));
            copied = close + 1;
            while (k + 1 < t.size() && t[k + 1].start < copied)
                ++k;
            continue;
        }
        if (tok.kind == TDBISAMTokenKind::Number) {
            // A number with more digits than a double holds goes as its text, so that a currency
            // or decimal column keeps it exactly (a sign before it goes with it).
            TExactNumber n;
            if (ReadExactNumber(tok.text, n) && n.whole.size() + n.fraction.size() > 15) {
                size_t from = tok.start;
                if (k > 0 && (t[k - 1].IsSymbol('-') || t[k - 1].IsSymbol('+')) && t[k - 1].start >= copied &&
                    (k == 1 || (t[k - 2].kind == TDBISAMTokenKind::Symbol && !t[k - 2].IsSymbol(')')) ||
                     t[k - 2].IsKeyword("SELECT") || t[k - 2].IsKeyword("AND") || t[k - 2].IsKeyword("OR") ||
                     t[k - 2].IsKeyword("BETWEEN") || t[k - 2].IsKeyword("WHEN") || t[k - 2].IsKeyword("THEN") ||
                     t[k - 2].IsKeyword("ELSE")))
                    from = t[k - 1].start;
                out += sql.substr(copied, from - copied) + Lit(sql.substr(from, tok.end - from));
                copied = tok.end;
                continue;
            }
        }
        for (const char* word : kJetOnly)
            if (tok.IsKeyword(word)) NotSupported(UpperCase(tok.text));
        if (tok.IsKeyword("SELECT")) select = true;
        if (tok.IsKeyword("FROM")) from = true;
        if (select && !from && tok.IsKeyword("INTO")) NotSupported("SELECT ... INTO");
    }
    return copied == 0 ? sql : out + sql.substr(copied);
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
        const std::vector<TDBISAMToken> t = TokenizeDBISAMSQL(sql);
        std::string kind = t.empty() ? std::string("SQL") : UpperCase(t[0].text);
        if (kind == "INSERT") kind = "INSERT INTO";
        text = kind == "SELECT" ? std::string("Syntax error in query expression.") : "Syntax error in " + kind + " statement.";
    }
    return EDatabaseError(text, error.Code(), code, category);
}

} // namespace fw
