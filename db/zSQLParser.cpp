#include "db/zSQLParser.h"

#include "core/model/zAttribute.h"
#include "core/model/zDataDictionary.h"
#include "core/model/zDatatype.h"
#include "core/model/zDomain.h"
#include "core/text/zImporterUtils.h"
#include "platform/rtl/rtlStrings.h"

#include <vector>

namespace fw {

namespace {

// The most words a type name is tried with ("TIMESTAMP WITH LOCAL TIME ZONE" has five).
constexpr int kMaxNameWords = 8;
// A Copy count that reaches the end of any text.
constexpr int kToEnd = 0x7FFFFFFF;

bool IsSeparator(const std::string& token) {
    return token == "(" || token == ")" || token == "," || token == ";";
}

// A token that is neither a separator nor a blank or line break.
bool IsWord(const std::string& token) {
    return !token.empty() && token != " " && !IsSeparator(token);
}

// The index of the ")" that closes the "(" at open (nesting counted); -1 when it is not closed.
int MatchingParenthesis(int open, const TStringList& tokens) {
    int depth = 0;
    for (int i = open; i < tokens.Count(); ++i) {
        if (tokens[i] == "(") {
            ++depth;
        } else if (tokens[i] == ")") {
            if (--depth == 0) return i;
        }
    }
    return -1;
}

// Cuts one pair of enclosing delimiters and every inner occurrence of them.
std::string StripPair(const std::string& text, char open, char close) {
    if (text.empty() || text.front() != open || text.back() != close) return text;
    std::string inner = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
    std::string result;
    for (char c : inner)
        if (c != open && c != close) result += c;
    return result;
}

} // namespace

TVORSQLParser::TVORSQLParser(TVORDataDictionary* dictionary) : DataDictionary(dictionary) {}

std::string TVORSQLParser::ExpandMarkers(const std::string& text) const {
    TStringList entries;
    for (int i = 0; i < Literals.Count(); ++i)
        entries.Add(StringReplace(Literals[i], "#13#10", "\r\n"));
    std::string result = UnmaskLiterals(text, entries);

    if (DataDictionary && Pos("MYSQL", UpperCase(DataDictionary->GetDBID())) > 0 && result.size() > 2) {
        // MySQL writes a quote inside a string as \'. In a quoted literal the enclosing quotes stay
        // as they are, so that '''' (one quote) becomes '\'' and not \'\'.
        if (result.front() == '\'' && result.back() == '\'')
            result = "'" + StringReplace(result.substr(1, result.size() - 2), "''", "\\'") + "'";
        else
            result = StringReplace(result, "''", "\\'");
    }
    return result;
}

std::string TVORSQLParser::StripDelimiters(const std::string& text) {
    std::string result = StripPair(text, '"', '"');
    result = StripPair(result, '\'', '\'');
    result = StripPair(result, '`', '`');
    return StripPair(result, '[', ']');
}

void TVORSQLParser::ReportMessage(uint8_t level, const std::string& text, TVORNamedObject* obj) {
    if (OnMessage) OnMessage(this, level, text, obj);
    std::string line = text;
    if (obj) line = obj->GetDisplayName() + " : " + line;
    if (level == 3) line = "Error : " + line;
    Messages.Add(line);
    if (Pos("\r\n", text) > 0 || Pos("\n", text) > 0) Messages.Add(std::string());
}

void TVORSQLParser::ParseColumnTypeText(TVORAttribute* column, const std::string& text, TVORDomain* domain) {
    Literals.Clear();
    TStringList tokens;
    SplitSQLTokens(MaskLiterals(text, '\'', Literals), tokens);
    ParseColumnType(0, column, tokens, domain);
}

void TVORSQLParser::ParseColumnType(int startIndex, TVORAttribute* column, TStringList& tokens,
                                    TVORDomain* domain) {
    const int first = NextNonBlankToken(startIndex, tokens);
    if (first < 0) return;

    TSLDatatypes* types = DataDictionary ? &DataDictionary->DataTypes : nullptr;
    auto held = [&](const std::string& name) { return types && types->IndexOfNameOrSynonym(name) >= 0; };
    // A token as a part of a type name: upper case, markers expanded, delimiters stripped.
    auto namePart = [&](const std::string& token) {
        return StripDelimiters(ExpandMarkers(UpperCase(token)));
    };

    // --- 2. the type name and its array options ---
    std::string name;
    std::string arrayOptions;
    int nameEnd = first; // the last token of the type name
    const int second = NextTokenIndex(first, tokens);
    if (second < 0) {
        name = namePart(tokens[first]);
        const int open = Pos("[", name);
        if (open > 0 && Pos("]", name) > 0) {
            arrayOptions = Copy(name, open, kToEnd);
            name = Copy(name, 1, open - 1);
        }
    } else {
        const std::string firstText = ExpandMarkers(tokens[first]);
        const int open = Pos("[", firstText);
        const int close = Pos("]", firstText);
        if (open >= 2 && close >= 3) {
            arrayOptions = UpperCase(Copy(firstText, open, kToEnd));
            tokens.SetStrings(first, Copy(firstText, 1, open - 1));
        } else {
            const std::string secondText = ExpandMarkers(tokens[second]);
            if (Pos("[", secondText) > 0 && Pos("]", secondText) > 0) {
                arrayOptions = secondText;
                tokens.SetStrings(second, std::string());
            } else {
                // Array options after a length, as in NUMERIC(10,2)[]. A string literal (a default
                // value, a check) is never taken for them.
                for (int i = second; i < tokens.Count(); ++i) {
                    const std::string text = ExpandMarkers(tokens[i]);
                    if (text.empty() || text.front() == '\'' || Pos("[", text) == 0) continue;
                    if (Pos("]", text) > 0) {
                        arrayOptions = text;
                        tokens.SetStrings(i, std::string());
                    }
                    break;
                }
            }
        }

        // The longest run of words that names a type of the list, else the first word.
        name = namePart(tokens[first]);
        std::string candidate = name;
        int index = first;
        for (int words = 1; words < kMaxNameWords; ++words) {
            index = NextTokenIndex(index, tokens);
            if (index < 0 || !IsWord(tokens[index])) break;
            candidate += " " + namePart(tokens[index]);
            if (held(candidate)) {
                name = candidate;
                nameEnd = index;
            }
        }
        if (!arrayOptions.empty() && Trim(name).empty()) name = StripDelimiters(arrayOptions);
    }

    // --- 3., 4. length, precision, items, expression ---
    std::string length = "0";
    int precision = 0;
    std::string items;
    std::string expression;
    const bool isEnum = name == "ENUM" || name == "SET";
    const bool isXML = name == "XML";
    const bool isComputed = name == "AS";

    // The items between two parentheses (open and close; close -1 for an unclosed group) as
    // written: blanks kept, a line break as CR LF, no trailing line breaks of an unclosed group.
    auto groupText = [&](int open, int close) {
        int end = close < 0 ? tokens.Count() : close;
        if (close < 0)
            while (end > open + 1 && tokens[end - 1].empty())
                --end;
        std::string text;
        for (int i = open + 1; i < end; ++i)
            text += tokens[i].empty() ? std::string("\r\n") : ExpandMarkers(tokens[i]);
        return text;
    };

    const int open = NextTokenIndex(nameEnd, tokens);
    if (open >= 0 && tokens[open] == "(") {
        const int close = MatchingParenthesis(open, tokens);
        if (isEnum) {
            std::vector<std::string> parts;
            for (int i = NextTokenIndex(open, tokens); i >= 0 && tokens[i] != ")";
                 i = NextTokenIndex(i, tokens))
                if (tokens[i] != ",") parts.push_back(ExpandMarkers(tokens[i]));
            for (size_t i = 0; i < parts.size(); ++i)
                items += (i ? "," : "") + parts[i];
        } else if (isComputed) {
            // The expression as written; joining its words without their blanks would change it
            // ("(a AND b)" is not "(aANDb)").
            expression = "(" + groupText(open, close) + (close >= 0 ? ")" : "");
        } else if (isXML) {
            expression = groupText(open, close);
        } else {
            int next = NextTokenIndex(open, tokens);
            if (next >= 0 && IsWord(tokens[next])) {
                length = ExpandMarkers(tokens[next]);
                next = NextTokenIndex(next, tokens);
            }
            if (next >= 0 && tokens[next] == ",") {
                const std::string text = NextTokenText(next, tokens);
                if (!TryStrToInt(ExpandMarkers(text), precision)) {
                    precision = 0;
                    ReportMessage(
                        3, "Precision expected but no valid value found for data type \"" + name + "\".",
                        nullptr);
                }
            }
            // Words after the parentheses that complete the name: TIMESTAMP(6) WITH TIME ZONE. A
            // second group after them holds the precision: INTERVAL DAY(2) TO SECOND(6).
            if (close >= 0) {
                std::string candidate = name;
                int index = close;
                int suffixEnd = -1;
                for (int words = 1; words < kMaxNameWords; ++words) {
                    index = NextTokenIndex(index, tokens);
                    if (index < 0 || !IsWord(tokens[index])) break;
                    candidate += " " + namePart(tokens[index]);
                    if (held(candidate)) {
                        name = candidate;
                        suffixEnd = index;
                    }
                }
                if (suffixEnd >= 0) {
                    const int group = NextTokenIndex(suffixEnd, tokens);
                    int value = 0;
                    if (group >= 0 && tokens[group] == "(" &&
                        TryStrToInt(ExpandMarkers(NextTokenText(group, tokens)), value))
                        precision = value;
                }
            }
        }
    }

    // --- 5. auto-number ---
    bool autoNumber = false;
    int seed = 0;
    int increment = 1;
    if (FindToken("AUTO_INCREMENT", startIndex, tokens) >= 0 ||
        FindToken("AUTOINCREMENT", startIndex, tokens) >= 0) {
        autoNumber = true;
    } else if (const int identity = FindToken("IDENTITY", startIndex, tokens); identity >= 0) {
        autoNumber = true;
        const int paren = NextTokenIndex(identity, tokens);
        if (paren >= 0 && tokens[paren] == "(") {
            const int seedIndex = NextTokenIndex(paren, tokens);
            int value = 0;
            if (seedIndex >= 0 && IsWord(tokens[seedIndex])) {
                if (TryStrToInt(ExpandMarkers(tokens[seedIndex]), value)) seed = value;
                const int comma = NextTokenIndex(seedIndex, tokens);
                if (comma >= 0 && tokens[comma] == "," &&
                    TryStrToInt(ExpandMarkers(NextTokenText(comma, tokens)), value))
                    increment = value;
            }
        }
    }

    // --- 6. character set: a CHARACTER followed by SET and a word (CHARACTER may also name a type) ---
    std::string characterSet;
    for (int i = FindToken("CHARACTER", startIndex, tokens); i >= 0;
         i = FindToken("CHARACTER", i + 1, tokens)) {
        const int set = NextTokenIndex(i, tokens);
        if (set < 0 || !SameText(tokens[set], "SET")) continue;
        const int value = NextTokenIndex(set, tokens);
        if (value >= 0 && IsWord(tokens[value])) {
            characterSet = ExpandMarkers(tokens[value]);
            break;
        }
    }

    // --- 7. flags ---
    const bool zeroFill = FindToken("ZEROFILL", startIndex, tokens) >= 0;
    const bool isUnsigned = FindToken("UNSIGNED", startIndex, tokens) >= 0;

    // The parsed type, put into a column's or a domain's data type (only a column can be computed).
    auto applyType = [&](TVORDataType* type, bool computed) {
        type->SetListName(name);
        type->SetArrayOptions(arrayOptions);
        type->SetLength(length);
        type->SetPrecision(precision);
        type->SetAutoNumber(autoNumber);
        type->SetZeroFill(zeroFill);
        type->SetUnsigned(isUnsigned);
        type->SetCharacterSet(characterSet);
        type->SetItems(items);
        if (isXML) type->SetExpression(expression);
        if (computed) {
            type->SetExpression(expression);
            type->SetListName("COMPUTEDFIELD");
        }
        if (autoNumber) {
            type->SetSeed(seed);
            type->SetIncrement(increment);
        }
    };

    // --- 8. the column ---
    if (column) {
        std::string domainName = name;
        if (const size_t dot = domainName.rfind('.'); dot != std::string::npos) domainName.erase(0, dot + 1);
        TVORDomain* found =
            DataDictionary && !domainName.empty() ? DataDictionary->FindDomain(domainName) : nullptr;
        if (found) {
            column->SetDomainID(found->ID);
        } else {
            applyType(column->DataType, isComputed);
        }
    }

    // --- 9. the domain ---
    if (domain) {
        // Array options and an XML schema are part of a domain's type as much as of a column's.
        applyType(domain->DataType, false);
    }
}

} // namespace fw
