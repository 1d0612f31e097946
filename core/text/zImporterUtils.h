// Small tools that take SQL and DDL texts apart without a full parser: removing comments while
// leaving quoted strings alone, masking string literals and bracketed names behind numbered markers,
// and cutting a text into words and separators with helpers to walk the resulting token list.
//
// A literal marker is "%s" + the decimal index of the literal in the caller's list + "%" (the third
// stored literal becomes "%s2%"). A token list holds words, the separators " ", "(", ")", ",", ";" as
// items of their own, and an empty item for each line break (CR LF).
#pragma once

#include "platform/rtl/rtlStringList.h"

#include <string>

namespace fw {

// The script without its comments: "{...}" and "/*...*/" blocks, "--" and "//" line comments
// (a "//" that follows "\"http:" or "\"https:" is kept), "REM " at the start of a line (after blanks
// or tabs), and "#" line comments when hashComments is set ("#" is part of identifiers in some
// databases). Strings run from the opening to the closing quote; a closing quote doubled, or preceded
// by the escape character when that differs, stays in the string. Only the first character of each
// quote and escape text counts. Every line of the result ends with CR LF.
std::string RemoveComments(const std::string& script, const std::string& openQuote,
                           const std::string& closeQuote, const std::string& escapeChar,
                           bool hashComments = false);

// Replaces every quoted string (doubled quotes stay inside) and then every [bracketed] name by a
// marker; each replaced text, quotes or brackets included, is appended to the list.
std::string MaskLiterals(const std::string& text, char quote, TStringList& literals);
// Puts the list items back in place of their markers (found ignoring case); a marker whose index is
// not a number or not an index of the list is removed. Restored items are not searched again.
std::string UnmaskLiterals(const std::string& text, const TStringList& literals);

// Appends the tokens of the text to the list (which is not cleared): words, the separators, an empty
// item for each CR LF, the last word followed by an empty item, and one empty item at the end.
void SplitSQLTokens(const std::string& text, TStringList& tokens);

// The first index at or after start whose item equals / contains the text ignoring case; -1.
int FindToken(const std::string& text, int start, const TStringList& tokens);
int FindTokenContaining(const std::string& text, int start, const TStringList& tokens);
// The first index at or after start whose item is neither empty nor a blank; -1.
int NextNonBlankToken(int start, const TStringList& tokens);
// The text / index of the first non-blank item after the index; empty / -1 when there is none.
std::string NextTokenText(int index, const TStringList& tokens);
int NextTokenIndex(int index, const TStringList& tokens);

} // namespace fw
