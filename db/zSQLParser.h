// The data-type part of a column or domain definition, given as SQL text, turned into the fields of
// the object's data type: type name, array options, length, precision, auto-number with seed and
// increment, zero-fill, unsigned, character set, the items of an ENUM or SET type and the expression
// of an XML or computed ("AS") column.
//
// The parser works on a token list of SplitSQLTokens (core/text/zImporterUtils.h). String literals and
// bracketed names may have been masked behind literal markers ("%s", a number, "%") whose texts are
// kept in Literals; every token the parser uses is read with its markers expanded. ParseColumnTypeText
// does the masking and splitting for a whole type text.
//
// Type names: the longest run of words (up to a separator) that the dictionary's type list holds as a
// list name or synonym is the type ("DOUBLE PRECISION", "TIMESTAMP WITH LOCAL TIME ZONE"), else the
// first word. The words that follow a length in parentheses complete the name when the list holds
// the result ("TIMESTAMP(6) WITH TIME ZONE"; "INTERVAL DAY(2) TO SECOND(6)" with precision 6).
// A name that is a domain of the dictionary (any schema qualifier removed) links a column to it.
//
// Nothing is raised: a precision that is not an integer is reported at level 3 and kept at 0.
#pragma once

#include "platform/rtl/rtlStringList.h"

#include <cstdint>
#include <functional>
#include <string>

namespace fw {

class TVORAttribute;
class TVORDataDictionary;
class TVORDomain;
class TVORNamedObject;
class TVORSQLParser;

// (sender, level, text, the object concerned or nil).
using TSQLParserMessageEvent =
    std::function<void(TVORSQLParser* sender, uint8_t level, const std::string& text, TVORNamedObject* obj)>;

class TVORSQLParser {
public:
    explicit TVORSQLParser(TVORDataDictionary* dictionary = nullptr);

    TVORDataDictionary* DataDictionary = nullptr; // not owned; gives the type list, domains and DBMS id
    TStringList Literals;                         // the texts of the literal markers, by number
    TStringList Messages;                         // every reported message (see ReportMessage)
    TSQLParserMessageEvent OnMessage;

    // Parses the type whose first word is the first non-blank token at or after startIndex and gives
    // it to the column and/or the domain (either may be nil). Nothing happens when no such token
    // exists. The token list may change: array options are cut from their token.
    void ParseColumnType(int startIndex, TVORAttribute* column, TStringList& tokens, TVORDomain* domain);
    // Masks the string literals and bracketed names of the type text into Literals (which is
    // cleared first), splits it into tokens and parses it from the first token.
    void ParseColumnTypeText(TVORAttribute* column, const std::string& text, TVORDomain* domain);

    // The text with every literal marker (found ignoring case) replaced by its entry of Literals, an
    // entry's "#13#10" written as a line break; a marker whose number is not an integer or has no
    // entry is removed. For a MySQL dictionary (its DBMS id holds "MYSQL") a result longer than 2
    // characters has each doubled single quote written as a backslash and a single quote (inside a
    // quoted literal only its inner quotes count).
    std::string ExpandMarkers(const std::string& text) const;
    // Removes one pair of enclosing delimiters with every inner occurrence of them: double quotes,
    // then single quotes, then backquotes, then "[" and "]".
    static std::string StripDelimiters(const std::string& text);
    // Fires OnMessage, then keeps the text in Messages: "Error : " in front for level 3, the object's
    // display name and " : " in front when an object is given; a text holding a line break is
    // followed by an empty line.
    void ReportMessage(uint8_t level, const std::string& text, TVORNamedObject* obj);
};

} // namespace fw
