#include "db/zQueryColumns.h"

#include "core/definitions/zDatabaseSettings.h"
#include "core/text/zStringUtils.h"
#include "db/zDBDrivers.h"
#include "db/zDBQuery.h"
#include "platform/rtl/rtlStrings.h"

#include <cctype>
#include <stdexcept>
#include <vector>

namespace fw {

const char* const NotAQueryMessage =
    "Only a query (one SELECT statement) can give the columns to choose from. The statement was not run.";

namespace {

struct TToken {
    enum TKind { Word, Name, Text, Symbol } Kind;
    std::string Value; // a word in upper case; a symbol as it is
    size_t End;        // byte offset after the token
};

bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// The tokens of the text: words, delimited names ("..." and [...]), string literals and symbols;
// blanks and comments ("--" to the end of the line, "/* */") are left out. An unclosed literal,
// name or comment runs to the end of the text.
std::vector<TToken> Tokens(const std::string& s) {
    std::vector<TToken> tokens;
    size_t i = 0;
    const size_t n = s.size();
    auto closing = [&](size_t from, char close) {
        size_t j = from + 1;
        while (j < n) {
            if (s[j] == close) {
                if (close != ']' && j + 1 < n && s[j + 1] == close) {
                    j += 2; // doubled: part of the text
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return n;
    };
    while (i < n) {
        const char c = s[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            const size_t eol = s.find_first_of("\r\n", i);
            i = eol == std::string::npos ? n : eol;
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            const size_t end = s.find("*/", i + 2);
            i = end == std::string::npos ? n : end + 2;
        } else if (c == '\'' || c == '"' || c == '[') {
            const size_t end = closing(i, c == '[' ? ']' : c);
            tokens.push_back({c == '\'' ? TToken::Text : TToken::Name, s.substr(i, end - i), end});
            i = end;
        } else if (IsWordChar(c)) {
            size_t j = i;
            while (j < n && IsWordChar(s[j]))
                ++j;
            tokens.push_back({TToken::Word, UpperCase(s.substr(i, j - i)), j});
            i = j;
        } else {
            tokens.push_back({TToken::Symbol, std::string(1, c), i + 1});
            ++i;
        }
    }
    return tokens;
}

bool IsSymbol(const std::vector<TToken>& t, size_t i, const char* symbol) {
    return i < t.size() && t[i].Kind == TToken::Symbol && t[i].Value == symbol;
}

bool IsWord(const std::vector<TToken>& t, size_t i, const char* word) {
    return i < t.size() && t[i].Kind == TToken::Word && t[i].Value == word;
}

// The index after the parenthesis that closes the one at i; t.size() when it is not closed.
size_t AfterParentheses(const std::vector<TToken>& t, size_t i) {
    int depth = 0;
    for (; i < t.size(); ++i) {
        if (IsSymbol(t, i, "(")) ++depth;
        if (IsSymbol(t, i, ")") && --depth == 0) return i + 1;
    }
    return t.size();
}

// True when the statement of the tokens (no terminator) is a query: SELECT, or a WITH list of
// named subqueries followed by SELECT, after any opening parentheses.
bool IsQuery(const std::vector<TToken>& t) {
    size_t i = 0;
    while (IsSymbol(t, i, "("))
        ++i;
    if (IsWord(t, i, "WITH")) {
        ++i;
        if (IsWord(t, i, "RECURSIVE")) ++i;
        for (;;) {
            if (i >= t.size() || (t[i].Kind != TToken::Word && t[i].Kind != TToken::Name)) return false;
            ++i;
            if (IsSymbol(t, i, "(")) i = AfterParentheses(t, i); // the column list
            if (!IsWord(t, i, "AS")) return false;
            ++i;
            if (IsWord(t, i, "NOT")) ++i;
            if (IsWord(t, i, "MATERIALIZED")) ++i;
            if (!IsSymbol(t, i, "(")) return false;
            i = AfterParentheses(t, i);
            if (!IsSymbol(t, i, ",")) break;
            ++i;
        }
        while (IsSymbol(t, i, "("))
            ++i;
    }
    return IsWord(t, i, "SELECT");
}

} // namespace

std::string CheckedQueryText(const std::string& sql) {
    std::vector<TToken> tokens = Tokens(sql);
    while (!tokens.empty() && IsSymbol(tokens, tokens.size() - 1, ";"))
        tokens.pop_back();
    for (size_t i = 0; i < tokens.size(); ++i)
        if (IsSymbol(tokens, i, ";")) throw std::runtime_error(NotAQueryMessage); // a second statement
    if (!IsQuery(tokens)) throw std::runtime_error(NotAQueryMessage);
    return sql.substr(0, tokens.back().End);
}

std::string NoRowsQuery(const std::string& query) {
    // The query on lines of its own, so that a line comment inside it cannot hide the bracket.
    return "SELECT * FROM (\r\n" + query + "\r\n) WHERE 1=0";
}

std::string ViewColumnsSQL(const TVORDatabaseSettings& settings, const std::string& viewName) {
    return "SELECT * FROM " + settings.QuoteDMLName(viewName) + " WHERE 1=0";
}

namespace {

void ReadColumns(TDBConnection& connection, const std::string& sql, TStringList& columns) {
    std::unique_ptr<TDBQuery> query = connection.CreateQuery();
    query->SetSQLText(sql);
    query->Open();
    TStringList names;
    if (TDBDataSet* fields = query->GetFields())
        for (int i = 0; i < fields->FieldCount(); ++i)
            names.Add(fields->Fields(i).FieldName());
    query->Close();
    columns.Append(names);
}

} // namespace

void ReadViewColumns(TDBConnection& connection, const std::string& viewName, TStringList& columns) {
    ReadColumns(connection, ViewColumnsSQL(connection.DatabaseSettings, viewName), columns);
}

void ReadQueryColumns(TDBConnection& connection, const std::string& sql, TStringList& columns) {
    const std::string query = CheckedQueryText(sql);
    try {
        ReadColumns(connection, NoRowsQuery(query), columns);
    } catch (const std::exception&) {
        // The database would not take the query as a subquery: open it as it is (a failure
        // then is the query's own).
        ReadColumns(connection, query, columns);
    }
}

} // namespace fw
