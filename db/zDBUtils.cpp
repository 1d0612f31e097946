/*
 * Tidies a data dictionary that was just read from a live database and picks the triggers a
 * generation run uses. CleanUpReverseEngineered works in a fixed order: code texts, then the
 * dictionary's own type conversion, then domains, then columns. A code text is trimmed, loses its
 * closing terminator and gets a macro in place of its own name. The functions that strip or
 * replace text give their input back unchanged when it does not have the expected form. The
 * dictionary passes change objects in place, and nothing is remembered between calls.
 */
#include "db/zDBUtils.h"

#include "core/model/zAttribute.h"
#include "core/model/zDataDictionary.h"
#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zDatatype.h"
#include "core/model/zDomain.h"
#include "core/model/zERDUtils.h"
#include "core/model/zEntity.h"
#include "core/model/zProcedure.h"
#include "core/text/zStringUtils.h"
#include "core/model/zTrigger.h"
#include "core/model/zView.h"
#include "db/zDBDrivers.h"
#include "platform/rtl/rtlStrings.h"

#include <vector>

namespace fw {

namespace {

bool IsLineBreak(char c) {
    return c == '\r' || c == '\n';
}
// Letters are ASCII only, so a byte of an accented letter does not count as part of a word.
bool IsWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The text with the blanks at the end of every line removed; line breaks stay as written.
std::string RightTrimLines(const std::string& text) {
    std::string result;
    std::string line;
    for (char c : text) {
        // With CR LF the line is trimmed and added at the CR, and the LF then closes an empty
        // line, so both characters survive: "a  \r\nb" becomes "a\r\nb".
        if (IsLineBreak(c)) {
            result += TrimRight(line);
            result += c;
            line.clear();
        } else {
            line += c;
        }
    }
    return result + TrimRight(line);
}

// Replaces the word after the first keyword of the list that the code holds, when the word's last
// qualified part names the object. With cutAtBracket, a "(" from the second character of that part
// on ends the name, and only the word up to it is replaced.
std::string ReplaceOwnName(const TVORNamedObject* object, const std::string& code,
                           const std::vector<std::string>& keywords, const std::string& macro,
                           bool cutAtBracket) {
    if (object == nullptr) return code;
    int position = 0;
    std::string word;
    for (const std::string& keyword : keywords) {
        // position is 1-based and 0 stands for not found, so the first keyword with a hit ends the
        // search.
        GetWordAfterKeyword(code, keyword, position, word);
        if (position > 0) break;
    }
    if (position == 0 || word.empty()) return code;

    std::string outer, middle, name;
    SplitQualifiedName(word, true, false, outer, middle, name);
    // The name check uses the last part alone, but the stretch to replace starts as the whole
    // word. A schema before the name therefore goes too: "CREATE VIEW dbo.v1 AS" becomes "CREATE
    // VIEW %viewname% AS".
    size_t stretch = word.size();
    if (cutAtBracket) {
        const size_t bracket = name.find('(');
        if (bracket != std::string::npos && bracket >= 1) {
            // For the word "dbo.calc(@a" the name becomes "calc" and stretch ends up as 8, which
            // leaves "(@a" in the code right behind the macro.
            name = name.substr(0, bracket);
            // the "(" of the last part is the first one of the word that is not inside a quoted name
            stretch = word.find('(');
            bool quoted = false;
            for (size_t i = 0; i < word.size(); ++i) {
                if (word[i] == '"') quoted = !quoted;
                if (word[i] == '(' && !quoted) {
                    stretch = i;
                    break;
                }
            }
        }
    }
    if (!AnsiSameText(name, object->Name)) return code;
    const size_t start = static_cast<size_t>(position - 1);
    return code.substr(0, start) + macro + code.substr(start + stretch);
}

// The quote character of the definition ("'" when it names none).
std::string QuoteCharOf(const TVORDatabaseSettings& settings) {
    return settings.Quote.empty() ? std::string("'") : settings.Quote.substr(0, 1);
}

// Length and precision that the listed type does not take are reset.
void NormaliseDataType(const TSLDatatypes& types, TVORDataType* type) {
    // A type that the list does not hold stays untouched, because its capabilities cannot be
    // looked up.
    if (type == nullptr || types.IndexOfListName(type->ListName) < 0) return;
    const uint32_t capabilities = types.GetCapabilities(type->ListName);
    if (type->Length != "0" && !(capabilities & dtcLength)) type->SetLength("0");
    if (type->Precision != 0 && !(capabilities & dtcPrecision)) type->SetPrecision(0);
}

// A default value that is one quoted literal loses its quotes. An empty literal ('' or "") stays as
// written: without its quotes it would be no default at all.
std::string NormaliseDefault(const std::string& value) {
    if (value.empty() || value == "''" || value == "\"\"") return value;
    // Double quotes are tried first, single ones only if that changed nothing. At most one layer
    // comes off, so a single-quoted text inside double quotes keeps its single quotes.
    std::string result = StripOuterQuotes(value, '"');
    if (result == value) result = StripOuterQuotes(value, '\'');
    return result;
}

} // namespace

void SortPrimaryKeyColumnsOfTables(TVORDataDictionary* dictionary) {
    TVORNamedObjectsList tables;
    dictionary->GetEntities(tables);
    // The cast is unchecked and relies on GetEntities listing nothing but entities.
    for (TVORNamedObject* obj : tables)
        static_cast<TVOREntity*>(obj)->SortPrimaryKeyColumns();
}

void RemoveKeyIndexes(TVORDataDictionary* dictionary, const TVORSettingsList& options) {
    const bool primary = options.GetValue("RevEngIndexesOnPK") == "0";
    const bool foreign = options.GetValue("RevEngIndexesOnFK") == "0";
    const bool alternate = options.GetValue("RevEngIndexesOnAK") == "0";
    // An index is removed only for an option that reads exactly "0"; without one the walk over the
    // dictionary is skipped.
    if (!primary && !foreign && !alternate) return;
    for (TVORNamedObject* obj : *dictionary) {
        auto* table = dynamic_cast<TVOREntity*>(obj);
        if (table == nullptr) continue;
        if (primary) RemovePrimaryKeyIndexes(table);
        if (foreign) RemoveForeignKeyIndexes(table);
        if (alternate) RemoveAlternateKeyIndexes(table);
    }
}

// The definition's terminator with its line-break escapes ("#13#10") made real line breaks.
std::string DefinitionTerminator(const TVORDatabaseSettings& settings) {
    return StringReplace(settings.Terminator, "#13#10", "\r\n", rfReplaceAll | rfIgnoreCase);
}

// Works on real line breaks: "#13#10/" becomes CR LF and "/", the loop steps over two characters
// and "/" is left. A GO in whatever case, with or without white space around it, comes back as
// plain "GO".
std::string CodeTerminator(const TVORDatabaseSettings& settings) {
    const std::string terminator = DefinitionTerminator(settings);
    size_t start = 0;
    while (start < terminator.size() && IsLineBreak(terminator[start]))
        ++start;
    const std::string rest = terminator.substr(start);
    if (SameText(Trim(rest), "GO")) return "GO";
    return rest;
}

// Compares the end of the code with the terminator, then rules out matches that belong to the code
// itself. The code must be trimmed, since a blank at its end would hide the terminator, and one
// terminator is cut per call. With "#13#10/" the code "END;\r\n/" matches at index 6, the
// character before it is a line break, and "END;" is left.
std::string CutTrailingTerminator(const std::string& code, const TVORDatabaseSettings& settings) {
    const std::string terminator = CodeTerminator(settings);
    if (terminator.empty() || code.size() < terminator.size()) return code;
    const size_t at = code.size() - terminator.size();
    if (!AnsiSameText(code.substr(at), terminator)) return code;

    // Code that is nothing but the terminator counts as standing on a line of its own, and the
    // result is empty.
    const char before = at > 0 ? code[at - 1] : '\n';
    const std::string definition = DefinitionTerminator(settings);
    const bool ownLine = !definition.empty() && IsLineBreak(definition[0]);
    if (ownLine && !IsLineBreak(before)) return code;
    // The code is kept only when word characters meet on both sides, so "END;GO" still loses its
    // "GO" if the definition begins with no line break.
    if (IsWordChar(terminator[0]) && IsWordChar(before)) return code;
    const std::string& commentEnd = settings.BlockCommentEnd;
    if (commentEnd.size() > terminator.size() && EndsWithText(code, commentEnd) &&
        EndsWithText(commentEnd, terminator))
        return code;
    return TrimRight(code.substr(0, at));
}

std::string StripOuterQuotes(const std::string& text, char quote) {
    if (text.size() < 2 || text.front() != quote || text.back() != quote) return text;
    // Inside, a quote is only allowed doubled; a single one ends the literal early.
    const size_t last = text.size() - 1;
    size_t i = 1;
    while (i < last) {
        if (text[i] == quote) {
            // The partner of a doubled quote must lie before the closing quote. In 'ab'' the quote
            // at index 3 has no partner left, since index 4 is the closing one, so the text comes
            // back whole.
            if (i + 1 < last && text[i + 1] == quote) {
                i += 2;
                continue;
            }
            return text;
        }
        ++i;
    }
    // Doubled quotes inside stay doubled: 'it''s' gives it''s.
    return text.substr(1, last - 1);
}

std::string StripOuterBrackets(const std::string& text) {
    if (text.size() < 2 || text.front() != '(' || text.back() != ')') return text;
    // Counts open brackets from the first character on; where the count returns to 0 stands the
    // partner of the opening bracket.
    int depth = 0;
    char quote = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            if (c == quote) quote = 0; // a doubled quote closes and reopens: same result
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
            // In "(1)+(2)" the depth is back at 0 at index 2 while the last index is 6, so the
            // first bracket does not enclose the whole text.
            if (depth == 0) return i == text.size() - 1 ? text.substr(1, text.size() - 2) : text;
            if (depth < 0) return text;
        }
    }
    // Reached when the opening bracket finds no partner outside literals, as in "('a)", where the
    // quote is still open at the end.
    return text;
}

std::string ReplaceTriggerName(const TVORNamedObject* trigger, const std::string& code) {
    return ReplaceOwnName(trigger, code, {"CREATE TRIGGER ", "CREATE OR REPLACE TRIGGER "}, "%triggername%",
                          false);
}

std::string ReplaceViewName(const TVORNamedObject* view, const std::string& code) {
    return ReplaceOwnName(view, code, {"CREATE VIEW ", "CREATE OR REPLACE VIEW "}, "%viewname%", false);
}

std::string ReplaceProcName(const TVORNamedObject* procedure, const std::string& code) {
    // The bracket cut is switched on here because a parameter list may follow the name without a
    // blank.
    return ReplaceOwnName(procedure, code,
                          {"CREATE PROCEDURE ", "CREATE FUNCTION ", "CREATE OR REPLACE PROCEDURE ",
                           "CREATE OR REPLACE FUNCTION "},
                          "%procname%", true);
}

void CleanUpReverseEngineered(TVORDataDictionary* dictionary, const TVORSettingsList& options) {
    const TVORDatabaseSettings& settings = dictionary->DatabaseSettings;
    const bool replaceNames = options.GetValue("DoNotReplaceNamesByParams") != "1";

    TVORNamedObjectsList codeObjects;
    dictionary->GetCodeObjects(codeObjects);
    for (TVORNamedObject* obj : codeObjects) {
        auto* object = dynamic_cast<TVORCodeObject*>(obj);
        if (object == nullptr) continue;
        // Trimmed once more at the end because CutTrailingTerminator looks at the very last
        // characters.
        std::string code = Trim(RightTrimLines(Trim(object->Code)));
        code = CutTrailingTerminator(code, settings);
        if (replaceNames) {
            // A code object of another kind keeps its name in the text but still gets the tidied
            // code.
            if (dynamic_cast<TVORTrigger*>(object) != nullptr)
                code = ReplaceTriggerName(object, code);
            else if (dynamic_cast<TVORView*>(object) != nullptr)
                code = ReplaceViewName(object, code);
            else if (dynamic_cast<TVORProcedure*>(object) != nullptr)
                code = ReplaceProcName(object, code);
        }
        object->Code = code;
    }

    // Must run before the two loops below, so that they judge types and defaults as the conversion
    // leaves them.
    dictionary->ConvertDataTypes(std::string());

    TVORNamedObjectsList domains;
    dictionary->GetDomains(domains);
    for (TVORNamedObject* obj : domains) {
        auto* domain = static_cast<TVORDomain*>(obj);
        NormaliseDataType(dictionary->DataTypes, domain->DataType);
        const std::string value = domain->GetDefaultValue();
        const std::string normalised = NormaliseDefault(value);
        // The setter is called only for a real change, so an untouched default is not written
        // back.
        if (normalised != value) domain->SetDefaultValue(normalised);
    }

    TVORNamedObjectsList columns;
    dictionary->GetAttributes(columns);
    for (TVORNamedObject* obj : columns) {
        auto* column = static_cast<TVORAttribute*>(obj);
        NormaliseDataType(dictionary->DataTypes, column->DataType);
        const std::string value = column->GetDefaultValue();
        std::string normalised = NormaliseDefault(value);
        // A quoted blank, ' ', has just lost its quotes. With the quote character "'" it is
        // wrapped again, equals the old value and causes no write, while a bare blank becomes a
        // quoted one. Domains do not get this step.
        if (!normalised.empty() && Trim(normalised).empty()) {
            const std::string quote = QuoteCharOf(settings);
            normalised = quote + normalised + quote;
        }
        if (normalised != value) column->SetDefaultValue(normalised);
    }
}

// The list is not cleared first, and it receives the table's own trigger pointers, not copies, in
// the order of the table.
void CollectEnabledTriggers(TVOREntity* table, TDBConnection* connection, TVORNamedObjectsList& list) {
    for (TVORNamedObject* obj : table->Triggers) {
        auto* trigger = static_cast<TVORTrigger*>(obj);
        if (!connection->IsTriggerDisabled(trigger)) list.Add(trigger);
    }
}

} // namespace fw
