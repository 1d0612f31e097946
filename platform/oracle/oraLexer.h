// The tokens of an Oracle statement, grouped by parentheses: what the translator and the data
// definitions of the emulated server read.
//
// Names: letters, digits, "_", "$" and "#" (a name never begins with a digit, "$" or "#"), or a
// text between double quotes ("" inside stands for one quote). A chain of names joined by "." is
// one token of kind Name with its parts. Texts: '...' ('' for a quote), N'...' and q'<d>...<d>'
// (any delimiter, or a pair of brackets), all kept as a token of the first form. Comments ("--" to
// the line's end, "/* */") and blanks separate tokens and are dropped.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace fw {

struct TOraNamePart {
    std::string Text; // as written, without quotes
    bool Quoted = false;
    // Oracle's form: an unquoted name in upper case, a quoted one as it is.
    std::string Ident() const;
};

struct TOraToken {
    enum TKind { Name, String, Number, Param, Op, Group };
    TKind Kind = Op;
    std::string Text;                // String: with its quotes; Param: as written; Op: the operator
    std::vector<TOraNamePart> Parts; // Name
    std::vector<TOraToken> Kids;     // Group: the tokens between "(" and ")"
    size_t Begin = 0, End = 0;       // the token's bytes in the statement (a group: "(" to ")")

    // A one-part unquoted name equal to word (ASCII case ignored).
    bool Is(const char* word) const;
    bool IsOp(const char* op) const { return Kind == Op && Text == op; }
    // An unquoted one-part name.
    bool IsWord() const { return Kind == Name && Parts.size() == 1 && !Parts[0].Quoted; }
};

using TOraTokens = std::vector<TOraToken>;

// Splits the statement into tokens grouped by parentheses. Unbalanced parentheses and
// unterminated quotes raise ORA-00907 / ORA-01756 / ORA-01740; a character that Oracle never
// reads outside quotes (a backquote, a bracket, a NUL ...) ORA-00911; parentheses nested more
// than 100 deep ORA-03001.
TOraTokens OraLex(const std::string& sql);

// The tokens written back as the engine's SQL: quoted names in the engine's form (OraDbQuote),
// words as written, one blank between tokens where needed.
std::string OraJoin(const TOraTokens& tokens, size_t from = 0, size_t to = std::string::npos);
std::string OraTokenText(const TOraToken& token);
// A name written as a quoted identifier, "" doubled.
std::string OraQuote(const std::string& name);
// The database engine's name for an Oracle name. The engine matches names ignoring case, Oracle
// tells "Tab" from "TAB": every lower-case letter (and the marker itself) is marked by a \x1F
// before it, so that names differing in case stay apart. A name without lower-case letters is
// its own engine's name.
std::string OraDbName(const std::string& name);
// The Oracle name of an engine's name (the reverse of OraDbName).
std::string OraOracleName(const std::string& dbName);
// OraQuote(OraDbName(name)); with a prefix of the server's own (index, trigger and check names
// such as "idx:"), that prefix as it is before the name.
std::string OraDbQuote(const std::string& name);
std::string OraDbQuote(const std::string& prefix, const std::string& name);
// A text written as a string literal, '' doubled.
std::string OraLiteral(const std::string& text);
// The value of a string token (quotes removed, '' undoubled).
std::string OraStringValue(const TOraToken& token);

} // namespace fw
