/*
 * Turns statement templates into SQL for tables, columns, domains, constraints, indexes,
 * sequences, triggers, views, procedures and rules. A template is loaded into a TFillText, its
 * macros are replaced by the object's values, and the terminator and escapes come last; a blank
 * result counts as no statement. Tables fill their columns and constraints through the same path
 * and insert the finished text as a value. The objects carry state between fills: RestructureState
 * 2 marks a constraint as written, so the order in which macros are filled decides where it
 * appears.
 */
#include "core/model/zDDLUtils.h"

#include "core/model/zAttribute.h"
#include "core/model/zConstraint.h"
#include "core/model/zDatabaseObject.h"
#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zDatatype.h"
#include "core/model/zDomain.h"
#include "core/model/zEntity.h"
#include "core/text/zImporterUtils.h"
#include "core/model/zIndex.h"
#include "core/model/zProcedure.h"
#include "core/model/zRelationship.h"
#include "core/model/zSequence.h"
#include "core/text/zStringUtils.h"
#include "core/model/zTrigger.h"
#include "core/model/zView.h"
#include "platform/rtl/rtlStrings.h"

#include <vector>

namespace fw {

// --- free functions -----------------------------------------------------------------------------

std::string MaskBraces(const std::string& text) {
    // The text is walked once, character by character, so the inserted markers are not masked
    // again. "a{b}" becomes "a<#b#>", which TFillText::Finish turns back into braces when it
    // stands in template text.
    std::string result;
    for (char c : text) {
        if (c == '{')
            result += "<#";
        else if (c == '}')
            result += "#>";
        else
            result += c;
    }
    return result;
}

std::string MaskBracesAndLineBreaks(const std::string& text) {
    // A line break here is the pair CR LF; a lone LF does not match and stays.
    return StringReplace(MaskBraces(text), "\r\n", " ");
}

namespace {

std::string RuleText(const std::string& prefix, int code) {
    switch (code) {
    case 1:
        return prefix + "RESTRICT";
    case 2:
        return prefix + "CASCADE";
    case 3:
        return prefix + "SET NULL";
    case 4:
        return prefix + "SET DEFAULT";
    default:
        // An unlisted code, such as 0, gives an empty text, which makes a braced section around
        // the rule macro disappear. Code 3 with "ON DELETE " gives "ON DELETE SET NULL".
        return std::string();
    }
}

} // namespace

std::string DeleteRuleText(int code) {
    return RuleText("ON DELETE ", code);
}

std::string UpdateRuleText(int code) {
    return RuleText("ON UPDATE ", code);
}

// --- the text being filled ----------------------------------------------------------------------

namespace ddl {

// Every character of the text knows where it came from: the template (macros, optional sections and
// escapes apply), a value (nothing applies, ever), a text whose macros are filled but whose braces
// and escapes are its own (a table's options, an autonumber trigger's code), or the code of a view,
// procedure, rule or trigger, in which only the object's own name macros are filled.
enum : uint8_t { ckTemplate = 0, ckValue = 1, ckMacrosOnly = 2, ckCode = 3 };

class TFillText {
public:
    // The whole starting text gets one kind; mixed kinds arise later, when values are filled in.
    explicit TFillText(const std::string& text, uint8_t kind = ckTemplate)
        : text_(text), kinds_(text.size(), kind) {}

    const std::string& Text() const { return text_; }

    // The macro occurs (ignoring case) where macros are filled.
    bool Contains(const std::string& macro) const { return !Hits(macro, false).empty(); }

    // Every occurrence of the macro replaced by the value (with intoCode also those inside code); the
    // braced section of the template around the first occurrence is dropped for an empty value and
    // loses only its braces otherwise. Occurrences inside code have no section: the section is the
    // one around the first occurrence outside code.
    void Fill(const std::string& macro, const std::string& value, uint8_t valueKind = ckValue,
              bool intoCode = false) {
        // The hits are taken once, before anything is replaced, so a value that contains its own
        // macro is not filled again and the loop cannot run on.
        const std::vector<size_t> hits = Hits(macro, false, intoCode);
        if (hits.empty()) return;
        const size_t n = text_.size(), len = macro.size();
        size_t first = 0;
        // Hits are in text order, so this skips the leading ones in code. If every hit is in code,
        // first ends at hits.size() and neither search below reads hits[first].
        while (first < hits.size() && kinds_[hits[first]] == ckCode)
            ++first;
        size_t open = npos, close = npos;
        // Looks to the left for the brace that opens the section. The test decrements i, so the
        // body starts one character before the macro and ends at index 0 without an unsigned wrap.
        for (size_t i = first < hits.size() ? hits[first] : 0; i-- > 0;) {
            if (kinds_[i] != ckTemplate) continue;
            // A closing brace met first means that an earlier section has ended and the macro
            // stands outside it, as in "{A} %x%".
            if (text_[i] == '}') break;
            if (text_[i] == '{') {
                open = i;
                break;
            }
        }
        if (open != npos) {
            size_t h = first + 1;
            // Looks to the right from behind the first occurrence. h follows the later occurrences
            // so that they are stepped over whole.
            for (size_t i = hits[first] + len; i < n;) {
                if (h < hits.size() && hits[h] == i) { // a further occurrence is no brace
                    i += len;
                    ++h;
                    continue;
                }
                // An opening brace met before a closing one leaves close unset: no section is
                // taken in this fill, and the braces stay in the text.
                if (kinds_[i] == ckTemplate && text_[i] == '{') break;
                if (kinds_[i] == ckTemplate && text_[i] == '}') {
                    close = i;
                    break;
                }
                ++i;
            }
        }
        // The macro filled first decides about a section that holds several. In
        // "{(%length%,%precision%)}" an empty length removes everything, %precision% included; a
        // length of 10 leaves "(10,%precision%)", which then has no section any more.
        const bool section = open != npos && close != npos;

        std::string text;
        std::vector<uint8_t> kinds;
        size_t h = 0;
        for (size_t i = 0; i < n;) {
            if (section && value.empty() && i == open) { // the whole section goes
                i = close + 1;
                // Hits inside the dropped section must be passed over too, or h would stay on an
                // index already behind i and no later occurrence would be replaced.
                while (h < hits.size() && hits[h] < i)
                    ++h;
                continue;
            }
            if (section && (i == open || i == close)) { // only the braces go
                ++i;
                continue;
            }
            if (h < hits.size() && hits[h] == i) {
                // The value's characters carry valueKind from here on. As ckValue they are never
                // matched again, so a comment that contains "%tablename%" or braces comes out as
                // it was entered.
                text += value;
                kinds.insert(kinds.end(), value.size(), valueKind);
                i += len;
                ++h;
                continue;
            }
            text += text_[i];
            kinds.push_back(kinds_[i++]);
        }
        text_ = std::move(text);
        kinds_ = std::move(kinds);
    }

    // Every occurrence of the pattern (ignoring case) that lies wholly in template text replaced by
    // the replacement, which is a value from then on.
    void ReplaceInTemplate(const std::string& pattern, const std::string& replacement) {
        // Matches in template text alone, so the same words inside a name, a comment or code
        // remain untouched.
        const std::vector<size_t> hits = Hits(pattern, true);
        if (hits.empty()) return;
        std::string text;
        std::vector<uint8_t> kinds;
        size_t h = 0;
        for (size_t i = 0; i < text_.size();) {
            if (h < hits.size() && hits[h] == i) {
                text += replacement;
                kinds.insert(kinds.end(), replacement.size(), ckValue);
                i += pattern.size();
                ++h;
                continue;
            }
            text += text_[i];
            kinds.push_back(kinds_[i++]);
        }
        text_ = std::move(text);
        kinds_ = std::move(kinds);
    }

    // The escapes of the template restored.
    void Finish() {
        // The line break escape goes first, as its "#" could otherwise be taken for part of a
        // brace escape. "#13#10>" gives a line break and ">", while replacing "#>" first would
        // suit no part of it.
        ReplaceInTemplate("#13#10", "\r\n");
        // The restored braces are values, so they cannot open or close a section if the text is
        // filled further.
        ReplaceInTemplate("<#", "{");
        ReplaceInTemplate("#>", "}");
    }

private:
    static constexpr size_t npos = std::string::npos;

    // Start indexes of the non-overlapping occurrences, left to right, of the pattern in template
    // text (templateOnly) or in any text but values and code (with intoCode, code included).
    std::vector<size_t> Hits(const std::string& pattern, bool templateOnly, bool intoCode = false) const {
        std::vector<size_t> hits;
        const size_t len = pattern.size();
        // An empty pattern would match everywhere without moving i forward, and the loop below
        // would not end.
        if (len == 0 || len > text_.size()) return hits;
        const std::string key = UpperCase(pattern);
        for (size_t i = 0; i + len <= text_.size();) {
            bool match = true;
            for (size_t k = 0; k < len && match; ++k) {
                const uint8_t kind = kinds_[i + k];
                // Each character of the match is tested for its kind, so a macro cannot arise by
                // chance where a value ending in "%" meets template text.
                match = (templateOnly ? kind == ckTemplate
                                      : kind == ckTemplate || kind == ckMacrosOnly ||
                                            (intoCode && kind == ckCode)) &&
                        AsciiUpper(text_[i + k]) == key[k];
            }
            if (match) {
                hits.push_back(i);
                // Moving on by the whole length keeps the hits free of overlaps, which Fill relies
                // on when it steps over them.
                i += len;
            } else {
                ++i;
            }
        }
        return hits;
    }

    std::string text_;
    // One kind for each character of text_: both must change together and keep the same size.
    std::vector<uint8_t> kinds_;
};

} // namespace ddl

using ddl::TFillText;

// --- name forms ---------------------------------------------------------------------------------

namespace {

// The macro spellings for one sort of object, so that FillNames can serve tables, indexes, views
// and the rest with the same code. The macros include both "%" signs, which keeps "%tablename%"
// from matching inside "%quotedsimpletablename%".
struct NameMacros {
    const char* quotedQualified;
    const char* nonQuotedQualified;
    const char* quotedSimple;
    const char* nonQuotedSimple;
    const char* plain;
    const char* nonFixed; // nullptr when the kind has none
};

const NameMacros kTableNames{"%quotedqualifiedtablename%",
                             "%nonquotedqualifiedtablename%",
                             "%quotedsimpletablename%",
                             "%nonquotedsimpletablename%",
                             "%tablename%",
                             "%tablename_nonfixed%"};
const NameMacros kOldTableNames{"%oldquotedqualifiedtablename%",
                                "%oldnonquotedqualifiedtablename%",
                                "%oldquotedsimpletablename%",
                                "%oldnonquotedsimpletablename%",
                                "%oldtablename%",
                                "%oldtablename_nonfixed%"};
const NameMacros kParentTableNames{"%parentquotedqualifiedtablename%",
                                   "%parentnonquotedqualifiedtablename%",
                                   "%parentquotedsimpletablename%",
                                   "%parentnonquotedsimpletablename%",
                                   "%parenttablename%",
                                   nullptr};
// Filled from the table that GetEntity gives for the constraint, which for a relationship's
// foreign key is the child table.
const NameMacros kChildTableNames{"%childquotedqualifiedtablename%",
                                  "%childnonquotedqualifiedtablename%",
                                  "%childquotedsimpletablename%",
                                  "%childnonquotedsimpletablename%",
                                  "%childtablename%",
                                  nullptr};
const NameMacros kConstraintNames{"%quotedqualifiedconstraintname%",
                                  "%nonquotedqualifiedconstraintname%",
                                  "%quotedsimpleconstraintname%",
                                  "%nonquotedsimpleconstraintname%",
                                  "%constraintname%",
                                  nullptr};
const NameMacros kIndexNames{"%quotedqualifiedindexname%",
                             "%nonquotedqualifiedindexname%",
                             "%quotedsimpleindexname%",
                             "%nonquotedsimpleindexname%",
                             "%indexname%",
                             nullptr};
const NameMacros kDomainNames{"%quotedqualifieddomainname%",
                              "%nonquotedqualifieddomainname%",
                              "%quotedsimpledomainname%",
                              "%nonquotedsimpledomainname%",
                              "%domainname%",
                              "%domainname_nonfixed%"};
// The same macros as kDomainNames but without the nonfixed one: in a column's template
// "%domainname_nonfixed%" is left unfilled.
const NameMacros kColumnDomainNames{"%quotedqualifieddomainname%",
                                    "%nonquotedqualifieddomainname%",
                                    "%quotedsimpledomainname%",
                                    "%nonquotedsimpledomainname%",
                                    "%domainname%",
                                    nullptr};
const NameMacros kOldDomainNames{"%oldquotedqualifieddomainname%",
                                 "%oldnonquotedqualifieddomainname%",
                                 "%oldquotedsimpledomainname%",
                                 "%oldnonquotedsimpledomainname%",
                                 "%olddomainname%",
                                 nullptr};
const NameMacros kSequenceNames{"%quotedqualifiedseqname%",
                                "%nonquotedqualifiedseqname%",
                                "%quotedsimpleseqname%",
                                "%nonquotedsimpleseqname%",
                                "%seqname%",
                                nullptr};
const NameMacros kViewNames{"%quotedqualifiedviewname%",
                            "%nonquotedqualifiedviewname%",
                            "%quotedsimpleviewname%",
                            "%nonquotedsimpleviewname%",
                            "%viewname%",
                            nullptr};
const NameMacros kProcedureNames{"%quotedqualifiedprocname%",
                                 "%nonquotedqualifiedprocname%",
                                 "%quotedsimpleprocname%",
                                 "%nonquotedsimpleprocname%",
                                 "%procname%",
                                 nullptr};
const NameMacros kRuleNames{"%quotedqualifiedrulename%",
                            "%nonquotedqualifiedrulename%",
                            "%quotedsimplerulename%",
                            "%nonquotedsimplerulename%",
                            "%rulename%",
                            nullptr};

// The five name forms (and the plain name) of the object; all empty without an object or for an
// object without a name (a constraint whose type the DBMS does not let be named). With intoCode they
// are filled inside the object's code as well.
void FillNames(TFillText& text, const NameMacros& m, const TVORDatabaseObject* obj, bool intoCode = false) {
    // An empty name makes the forms empty rather than giving a pair of bare quotes, so a section
    // such as "{CONSTRAINT %constraintname% }" vanishes for an unnamed constraint.
    const bool named = obj && !obj->GetName().empty();
    const uint8_t kind = ddl::ckValue;
    text.Fill(m.quotedQualified, named ? obj->GetQuotedQualifiedName() : std::string(), kind, intoCode);
    text.Fill(m.nonQuotedQualified, named ? obj->GetNonQuotedQualifiedName() : std::string(), kind, intoCode);
    text.Fill(m.quotedSimple, named ? obj->GetQuotedSimpleName() : std::string(), kind, intoCode);
    text.Fill(m.nonQuotedSimple, named ? obj->GetNonQuotedSimpleName() : std::string(), kind, intoCode);
    // The plain macro gives the same text as the quoted qualified one.
    text.Fill(m.plain, named ? obj->GetQuotedQualifiedName() : std::string(), kind, intoCode);
    // The nonfixed form is the name as GetName returns it, without quoting or qualification.
    if (m.nonFixed) text.Fill(m.nonFixed, obj ? obj->GetName() : std::string(), kind, intoCode);
}

// Lets callers skip the search for an old object when the template asks for none of its names.
// Macros inside code do not count.
bool ContainsAny(const TFillText& text, const NameMacros& m) {
    return text.Contains(m.quotedQualified) || text.Contains(m.nonQuotedQualified) ||
           text.Contains(m.quotedSimple) || text.Contains(m.nonQuotedSimple) || text.Contains(m.plain) ||
           (m.nonFixed && text.Contains(m.nonFixed));
}

void FillSchema(TFillText& text, const TVOREntity* table) {
    // Without a table or schema "%tableschema%" is empty and takes its section with it, while
    // "%mssqltableschema%" falls back to "dbo", the usual default schema of SQL Server, and so
    // keeps its section.
    const std::string schema = table ? table->SchemaName : std::string();
    text.Fill("%tableschema%", schema);
    text.Fill("%mssqltableschema%", schema.empty() ? std::string("dbo") : schema);
}

// The text between the first "(" and the first ")" of the code; empty when it lacks either.
std::string ParamsOf(const std::string& code) {
    const size_t open = code.find('('), close = code.find(')');
    // A closing bracket in front of the first opening one gives no parameters, which also keeps
    // the length passed to substr from wrapping. "P(a INT) AS" gives "a INT".
    if (open == std::string::npos || close == std::string::npos || close < open) return std::string();
    return code.substr(open + 1, close - open - 1);
}

// Whether a procedure's code makes a function: "CREATE FUNCTION %" in it (upper-cased), or the word
// after REPLACE (else after CREATE, else the first word) being FUNCTION.
bool CodeMakesFunction(const std::string& code) {
    // Catches code whose name is still a macro, like "CREATE FUNCTION %procname%". Pos counts from
    // 1, so 0 means not found.
    if (Pos("CREATE FUNCTION %", UpperCase(code)) > 0) return true;
    TStringList tokens;
    SplitSQLTokens(code, tokens);
    // REPLACE is looked for before CREATE because in "CREATE OR REPLACE FUNCTION f" the word after
    // CREATE is OR. With neither word, the search for the first word starts at token 0.
    int at = FindToken("REPLACE", 0, tokens);
    if (at < 0) at = FindToken("CREATE", 0, tokens);
    const int word = NextNonBlankToken(at < 0 ? 0 : at + 1, tokens);
    return word >= 0 && SameText(tokens[word], "FUNCTION");
}

TVORDatabaseSettings& DefaultSettings() {
    // One instance shared by every filler, handed out by non-const reference: a change made
    // through it would be seen by all later users of the defaults.
    static TVORDatabaseSettings settings;
    return settings;
}

} // namespace

// --- preparing and finishing --------------------------------------------------------------------

std::string TVORTemplateFiller::PrepareTemplate(const std::string& templ) const {
    // A leading "*" marks the template as unsupported. With SkipUnsupported it becomes empty, and
    // the Fill methods then report no statement; otherwise only the star is cut off and the rest
    // is used.
    if (templ.empty() || templ[0] != '*') return templ;
    return SkipUnsupported ? std::string() : templ.substr(1);
}

std::string TVORTemplateFiller::FinishTemplate(const std::string& text) {
    // Restores escapes and nothing else: macros and section braces in the text stay as they are.
    TFillText fill(text);
    fill.Finish();
    return fill.Text();
}

TVORDatabaseSettings& TVORTemplateFiller::SettingsFor(const TVORDatabaseObject* object) const {
    // Settings given to the filler win over the object's own, and the shared defaults serve when
    // there are neither. A null object is allowed.
    if (Settings) return *Settings;
    if (object)
        if (TVORDatabaseSettings* own = object->GetDatabaseSettings()) return *own;
    return DefaultSettings();
}

void TVORTemplateFiller::FillTerminator(TFillText& text, const TVORDatabaseObject* object) const {
    // The terminator is definition text: its escapes ("#13#10/") are restored before it goes in.
    text.Fill("%terminator%", FinishTemplate(SettingsFor(object).Terminator));
}

bool TVORTemplateFiller::Finish(TFillText& text, const TVORDatabaseObject* object, std::string& sql) const {
    // The terminator has to go in before the escapes are restored. It arrives as a value, which
    // text.Finish does not touch, so its own escapes were resolved beforehand.
    FillTerminator(text, object);
    text.Finish();
    sql = text.Text();
    // A statement of nothing but spaces and line breaks counts as none: sql is then empty and the
    // result false, so callers can test either.
    if (TrimSpacesAndBreaks(sql).empty()) sql.clear();
    return !sql.empty();
}

// The common frame of the simple statements: prepare the template, let the callback fill the
// object's macros, then finish. The callback does not run for an empty template, so it marks no
// object as written in that case.
template <class Fill>
bool TVORTemplateFiller::FillStatement(const std::string& templ, const TVORDatabaseObject* object,
                                       std::string& sql, Fill fill) {
    // sql is emptied before templ is read, so the two must not be the same string.
    sql.clear();
    TFillText text(PrepareTemplate(templ));
    if (text.Text().empty()) return false;
    fill(text);
    return Finish(text, object, sql);
}

std::string TVORTemplateFiller::CommentValue(TVORDatabaseObject* object, const std::string& comment,
                                             bool trim) const {
    // A comment goes into one line; its braces are its own (the value is never scanned again).
    const std::string quoted = SettingsFor(object).QuoteString(trim ? Trim(comment) : comment, false);
    return StringReplace(quoted, "\r\n", " ");
}

void TVORTemplateFiller::FillComment(TFillText& text, const std::string& macro, TVORDatabaseObject* object,
                                     bool trim) {
    // Without the macro the comment is not written here, and CommentState must keep its value so
    // that it does not pass for done. The object must not be null once the macro is present.
    if (!text.Contains(macro)) return;
    object->CommentState = 2;
    text.Fill(macro, CommentValue(object, object->Comment, trim));
}

// --- tables -------------------------------------------------------------------------------------

void TVORTemplateFiller::FillOldTableNames(TFillText& text, TVOREntity* table) {
    // Without OldObjects the old-name macros are left in the text. With it, a table that has no
    // counterpart gives empty names, which removes the sections around them.
    if (!OldObjects || !ContainsAny(text, kOldTableNames)) return;
    auto* old = table ? dynamic_cast<TVOREntity*>(OldObjects->FindMatchingObject(table)) : nullptr;
    FillNames(text, kOldTableNames, old);
}

std::string TVORTemplateFiller::FillTableNameMacros(TVOREntity* table, const std::string& text) {
    // The kind ckMacrosOnly keeps braces and escapes in the user's text literal: an empty name
    // leaves its surroundings alone, and no section is dropped.
    TFillText fill(text, ddl::ckMacrosOnly);
    FillNames(fill, kTableNames, table);
    return fill.Text();
}

void TVORTemplateFiller::FillTableMacros(TFillText& text, TVOREntity* table) {
    // The order of these fills matters. Columns go before the primary key and the table
    // constraints, because a column may write a constraint inline and mark it; the later macros
    // then leave it out.
    FillComment(text, "%tablecomment%", table, true);
    FillNames(text, kTableNames, table);
    FillOldTableNames(text, table);
    FillSchema(text, table);
    // The columns are built only on demand, since building them marks constraints as written even
    // if the text were thrown away.
    if (text.Contains("%tablecolumns%")) text.Fill("%tablecolumns%", FillTableColumns(table->Attributes));
    if (text.Contains("%temptablecolumns%")) text.Fill("%temptablecolumns%", FillTempTableColumns(table));
    if (text.Contains("%pkconstraint%")) {
        std::string pk;
        // A primary key that GetConstraints does not list gives an empty text, and so does one
        // already written in a column, for example through "%sqliteautoincpk%". The section around
        // the macro then goes.
        if (table->GetConstraints().IndexOf(table->PrimaryKey) >= 0)
            pk = NestedConstraint(table->PrimaryKey, SettingsFor(table).SQLCreatePKConstraint);
        text.Fill("%pkconstraint%", pk);
    }
    if (text.Contains("%tableconstraints%")) text.Fill("%tableconstraints%", FillTableConstraints(table));
    text.Fill("%tableabbreviation%", table->Abbreviation);
    // The names inside the options and scripts are filled beforehand, because the result goes in
    // as a value and is not scanned again.
    text.Fill("%tableoptions%", FillTableNameMacros(table, table->TableOptions));
    text.Fill("%begintablescript%", FillTableNameMacros(table, table->BeginTableScript));
    text.Fill("%endtablescript%", FillTableNameMacros(table, table->EndTableScript));
}

bool TVORTemplateFiller::FillTable(TVOREntity* table, const std::string& templ, std::string& sql) {
    return FillStatement(templ, table, sql, [&](TFillText& text) { FillTableMacros(text, table); });
}

bool TVORTemplateFiller::FillScript(const std::string& templ, std::string& sql) {
    // There is no object here, so "%terminator%" is the one macro that gets filled, from Settings
    // or else from the defaults.
    return FillStatement(templ, nullptr, sql, [](TFillText&) {});
}

std::string TVORTemplateFiller::FillTableColumns(const TVORNamedObjectsList& columns) {
    // Null entries stand for line breaks and must not count as columns, or the last real column
    // would be followed by a comma. The list A, null, B gives A's definition, a comma, a line
    // break and B's definition.
    int count = 0;
    for (TVORNamedObject* obj : columns)
        if (obj) ++count;
    std::string result;
    int done = 0;
    for (TVORNamedObject* obj : columns) {
        if (!obj) {
            result += "\r\n";
            continue;
        }
        auto* column = static_cast<TVORAttribute*>(obj);
        std::string definition;
        FillColumn(column, SettingsFor(column).SQLCreateColumn, definition);
        result += definition;
        if (++done < count) result += ",";
    }
    return result;
}

std::string TVORTemplateFiller::FillTempTableColumns(TVOREntity* table) {
    std::string result;
    for (TVORNamedObject* obj : table->Attributes) {
        auto* column = static_cast<TVORAttribute*>(obj);
        std::string definition;
        // Commas follow only columns that gave a definition. Every entry of Attributes must be a
        // column here, as null entries have no meaning in this list.
        if (FillColumn(column, SettingsFor(column).SQLCreateTempTableColumn, definition))
            result += definition + ",";
    }
    // Takes off the comma behind the last definition.
    return RemoveLastChar(result);
}

std::string TVORTemplateFiller::FillTableConstraints(TVOREntity* table) {
    // Only constraints that give a definition are joined, so that no stray "," is left for a
    // constraint that was written already.
    TVORDatabaseSettings& s = SettingsFor(table);
    std::string result;
    auto add = [&](TVORConstraint* constraint, const std::string& templ) {
        const std::string definition = NestedConstraint(constraint, templ);
        if (!definition.empty()) result += definition + ",";
        // The mark is set whether or not a definition came out, so a later FillConstraintOnce for
        // the same constraint gives nothing.
        constraint->RestructureState = 2;
    };
    for (TVORNamedObject* obj : table->Constraints) {
        auto* constraint = static_cast<TVORConstraint*>(obj);
        // Unselected constraints are neither written nor marked.
        if (!constraint->Selected) continue;
        // If the DBMS has no template for the type, the constraint is passed over without a mark
        // and can still be written by a statement of its own.
        if (constraint->ConstraintType == ctCheck && !s.SQLCreateCheckConstraint.empty())
            add(constraint, s.SQLCreateCheckConstraint);
        else if (constraint->ConstraintType == ctUnique && !s.SQLCreateUniqueConstraint.empty())
            add(constraint, s.SQLCreateUniqueConstraint);
    }
    // Foreign keys come after the checks and unique constraints, whatever their place in the
    // model.
    if (!s.SQLCreateFKConstraint.empty())
        for (TVORNamedObject* obj : table->GetForeignKeyConstraints()) {
            auto* constraint = static_cast<TVORConstraint*>(obj);
            if (constraint->Selected) add(constraint, s.SQLCreateFKConstraint);
        }
    return RemoveLastChar(result);
}

std::string TVORTemplateFiller::NestedConstraint(TVORConstraint* constraint, const std::string& templ) {
    std::string definition;
    // The success flag can be dropped, because a failed fill leaves the definition empty, and
    // callers test for that.
    FillConstraintOnce(constraint, templ, definition);
    return definition;
}

// --- columns and data types ---------------------------------------------------------------------

void TVORTemplateFiller::FillDataTypeMacros(TFillText& text, TVORDataType* dt) {
    // Serves both columns and domains. Empty texts remove the section around their macro, so a
    // template can hold optional parts such as "{(%length%)}".
    text.Fill("%physicaldatatype%", dt->PhysName);
    text.Fill("%length%", dt->Length);
    // The precision is a number, so 0 gives the text "0" and not an empty value; a section that
    // hangs on this macro alone is kept.
    text.Fill("%precision%", IntToStr(dt->Precision));
    text.Fill("%items%", dt->Items);
    text.Fill("%expression%", dt->Expression);
    text.Fill("%characterset%", dt->CharacterSet);
    text.Fill("%collation%", dt->Collation);
    text.Fill("%subtype%", dt->SubType);
    text.Fill("%segmentsize%", dt->SegmentSize);
    text.Fill("%arrayoptions%", dt->ArrayOptions);
    // The flags give a keyword or an empty text. The two autonumber spellings are separate macros,
    // so a definition uses the one its DBMS knows.
    text.Fill("%unsigned%", dt->Unsigned ? "UNSIGNED" : "");
    text.Fill("%zerofill%", dt->ZeroFill ? "ZEROFILL" : "");
    text.Fill("%auto_increment%", dt->AutoNumber ? "AUTO_INCREMENT" : "");
    text.Fill("%autoincrement%", dt->AutoNumber ? "AUTOINCREMENT" : "");
}

std::string TVORTemplateFiller::FillDataType(TVORDataType* dataType, const std::string& text) {
    // The text is treated as a template, but the escapes are not restored: that is left to whoever
    // uses the result.
    TFillText fill(text);
    FillDataTypeMacros(fill, dataType);
    return fill.Text();
}

// Fills what belongs to the column, its table, its type and its inline constraints. Besides the
// text it changes state: constraints whose macro occurs are marked as written. The table may be
// null, and macros that depend on it then become empty or get their fallback.
void TVORTemplateFiller::FillColumnMacros(TFillText& text, TVORAttribute* column) {
    TVOREntity* table = column->GetTable();
    FillComment(text, "%columncomment%", column, false);
    text.Fill("%columnname%", column->GetQuotedQualifiedName());
    text.Fill("%columnname_nonfixed%", column->GetName());
    if (OldObjects && (text.Contains("%oldcolumnname%") || text.Contains("%oldcolumnname_nonfixed%"))) {
        TVORNamedObject* old = OldObjects->FindMatchingObject(column);
        // If the old model does not find the column directly, the old table is matched first and
        // the column is looked up among its attributes.
        if (!old && table)
            if (auto* oldTable = dynamic_cast<TVOREntity*>(OldObjects->FindMatchingObject(table)))
                old = oldTable->Attributes.FindMatchingObject(column);
        auto* oldColumn = dynamic_cast<TVORAttribute*>(old);
        text.Fill("%oldcolumnname%", oldColumn ? oldColumn->GetQuotedQualifiedName() : std::string());
        text.Fill("%oldcolumnname_nonfixed%", oldColumn ? oldColumn->GetName() : std::string());
    }
    FillSchema(text, table);
    FillNames(text, kTableNames, table);
    // The position is the zero-based index in Attributes, so the first column gives "0".
    text.Fill("%position%", table ? IntToStr(table->Attributes.IndexOf(column)) : std::string());
    text.Fill("%attributeoptions%", column->AttributeOptions);
    text.Fill("%collate%", column->Collate);
    if (text.Contains("%prevcolumnname%")) {
        const int index = table ? table->Attributes.IndexOf(column) : -1;
        // The clause is "FIRST" for index 0, and also for a column without a table or missing from
        // it. The column at index 2 gives "AFTER " with the quoted name of the one at index 1.
        text.Fill("%prevcolumnname%",
                  index <= 0 ? std::string("FIRST")
                             : "AFTER " + static_cast<TVORDatabaseObject*>(table->Attributes[index - 1])
                                              ->GetQuotedQualifiedName());
    }
    FillDataTypeMacros(text, column->DataType);
    text.Fill("%datatype%", column->GetDataTypeText());
    FillNames(text, kColumnDomainNames, column->GetDomain());
    if (text.Contains("%defaultvalue%")) {
        // The bare expression stands for the constraint, so it is marked here; if the template
        // also has "%defaultconstraint%", the nested fill below finds the mark and gives an empty
        // text. The check and not null macros work in the same way.
        column->DefaultConstraint->RestructureState = 2;
        text.Fill("%defaultvalue%", column->DefaultConstraint->GetExpressionText());
    }
    if (text.Contains("%check%")) {
        column->CheckConstraint->RestructureState = 2;
        text.Fill("%check%", column->CheckConstraint->GetExpressionText());
    }
    if (text.Contains("%notnull%")) {
        column->NotNullConstraint->RestructureState = 2;
        text.Fill("%notnull%", column->IsNotNull() ? "NOT NULL" : "");
    }
    if (text.Contains("%sqliteautoincpk%")) {
        std::string value;
        // SQLite accepts AUTOINCREMENT only on a column declared as the primary key by itself, so
        // a key over two columns gives an empty text here and is left to the table's own
        // constraint.
        if (table && column->DataType->AutoNumber && column->IsPrimaryKey() &&
            table->PrimaryKey->AttributeIDs.Count() == 1) {
            value = "PRIMARY KEY AUTOINCREMENT";
            // The column now carries the key; without this mark "%pkconstraint%" would write it a
            // second time in the same table.
            table->PrimaryKey->RestructureState = 2;
        }
        text.Fill("%sqliteautoincpk%", value);
    }
    text.Fill("%db2autoinc%", column->DataType->AutoNumber
                                  ? "generated always as identity (start with 0, increment by 1, no cache)"
                                  : "");
    // Pairs each macro with its constraint and template so that the loop can treat the three
    // alike. These macros give complete constraint definitions, unlike the bare expressions above.
    struct {
        const char* macro;
        TVORConstraint* constraint;
        std::string templ;
    } const nested[] = {
        {"%defaultconstraint%", column->DefaultConstraint, SettingsFor(column).SQLCreateDefaultConstraint},
        {"%notnullconstraint%", column->NotNullConstraint, SettingsFor(column).SQLCreateNotNullConstraint},
        {"%checkconstraint%", column->CheckConstraint, SettingsFor(column).SQLCreateCheckConstraint},
    };
    for (const auto& n : nested) {
        if (!text.Contains(n.macro)) continue;
        std::string value;
        // A constraint that the table does not list gives an empty text and stays unmarked.
        if (table && table->GetConstraints().IndexOf(n.constraint) >= 0)
            value = NestedConstraint(n.constraint, n.templ);
        text.Fill(n.macro, value);
    }
}

bool TVORTemplateFiller::FillColumn(TVORAttribute* column, const std::string& templ, std::string& sql) {
    return FillStatement(templ, column, sql, [&](TFillText& text) { FillColumnMacros(text, column); });
}

// --- domains ------------------------------------------------------------------------------------

void TVORTemplateFiller::FillDomainMacros(TFillText& text, TVORDomain* domain) {
    // Builds the statements for SQL Server rules, defaults and types as well as the plain domain
    // macros. A domain has no table, and its constraints are read without being marked.
    FillComment(text, "%domaincomment%", domain, false);
    FillNames(text, kDomainNames, domain);
    if (OldObjects && ContainsAny(text, kOldDomainNames))
        FillNames(text, kOldDomainNames, dynamic_cast<TVORDomain*>(OldObjects->FindMatchingObject(domain)));
    // The suffixes "_RULE" and "_DFT" added to this name must agree between the create, bind and
    // drop statements: for a domain D the rule D_RULE is created, bound and dropped.
    const std::string name = domain->GetName();
    const std::string qualified = domain->GetNonQuotedQualifiedName();
    const std::string check = domain->CheckConstraint->GetExpressionText();
    const std::string deflt = domain->DefaultConstraint->GetExpressionText();
    const std::string physical = domain->DataType->GetPhysicalText();
    // An empty check or default empties the macros that depend on it, so no rule or default is
    // created, bound or dropped where the domain has none.
    auto fillIfPresent = [&](const char* macro, bool condition, const std::string& value) {
        if (text.Contains(macro)) text.Fill(macro, condition ? value : std::string());
    };
    // A SQL Server rule reaches the tested value through a variable, so "VALUE > 0" becomes
    // "@value > 0".
    fillIfPresent("%mssqlrule%", !check.empty(),
                  "CREATE RULE " + name + "_RULE AS " +
                      StringReplace(check, "value", "@value", rfReplaceAll | rfIgnoreCase));
    fillIfPresent("%mssqldroprule%", !check.empty(), "DROP RULE " + name + "_RULE");
    fillIfPresent("%mssqldefault%", !deflt.empty(), "CREATE DEFAULT " + name + "_DFT AS " + deflt);
    fillIfPresent("%mssqldropdefault%", !deflt.empty(), "DROP DEFAULT " + name + "_DFT");
    // The type must be quoted as soon as it has brackets: "int" goes in bare, while "varchar(20)"
    // becomes "'varchar(20)'". The procedure could not be called with the unquoted form.
    text.Fill("%mssqladdtype%", physical.find('(') == std::string::npos
                                    ? "EXEC sp_addtype " + name + ", " + physical + ",'NULL'"
                                    : "EXEC sp_addtype " + name + ", '" + physical + "','NULL'");
    text.Fill("%mssqldroptype%", "EXEC sp_droptype " + name);
    fillIfPresent("%mssqlbindrule%", !check.empty(),
                  "EXEC sp_bindrule '" + name + "_RULE', '" + qualified + "'");
    fillIfPresent("%mssqlunbindrule%", !check.empty(), "EXEC sp_unbindrule " + qualified);
    fillIfPresent("%mssqlbindefault%", !deflt.empty(),
                  "EXEC sp_bindefault '" + name + "_DFT', '" + qualified + "'");
    fillIfPresent("%mssqlunbindefault%", !deflt.empty(), "EXEC sp_unbindefault " + qualified);
    FillDataTypeMacros(text, domain->DataType);
    text.Fill("%datatype%", physical);
    text.Fill("%defaultvalue%", deflt);
    // For a domain this macro gives the bare check expression, while in a column's template it
    // gives a whole constraint definition.
    text.Fill("%checkconstraint%", check);
    text.Fill("%collate%", domain->Collate);
}

bool TVORTemplateFiller::FillDomain(TVORDomain* domain, const std::string& templ, std::string& sql) {
    return FillStatement(templ, domain, sql, [&](TFillText& text) { FillDomainMacros(text, domain); });
}

// --- constraints --------------------------------------------------------------------------------

void TVORTemplateFiller::FillConstraintMacros(TFillText& text, TVORConstraint* constraint) {
    // Serves every constraint type with one set of macros; those that do not fit the type become
    // empty and take their sections with them. The table can be null, for instance for a
    // constraint owned by a domain.
    TVOREntity* table = constraint->GetEntity();
    FillNames(text, kConstraintNames, constraint);
    if (OldObjects && text.Contains("%oldconstraintname%")) {
        TVORNamedObject* old = OldObjects->FindMatchingObject(constraint);
        // As for columns, the constraint is first looked up in the old model itself and then among
        // the constraints of the matching old table.
        if (!old && table)
            if (auto* oldTable = dynamic_cast<TVOREntity*>(OldObjects->FindMatchingObject(table)))
                old = oldTable->GetConstraints().FindMatchingObject(constraint);
        auto* oldConstraint = dynamic_cast<TVORConstraint*>(old);
        text.Fill("%oldconstraintname%", oldConstraint && !oldConstraint->GetName().empty()
                                             ? oldConstraint->GetQuotedQualifiedName()
                                             : std::string());
    }
    FillNames(text, kTableNames, table);
    FillOldTableNames(text, table);
    // A check gives its expression text; the other types give Value as it is stored.
    text.Fill("%constraint%",
              constraint->ConstraintType == ctCheck ? constraint->GetExpressionText() : constraint->Value);
    // Parent names, parent columns and rules exist only for a constraint owned by a relationship.
    auto* rel = dynamic_cast<TVORRelationship*>(constraint->Owner);
    FillNames(text, kParentTableNames, rel ? rel->GetParentEntity() : nullptr);
    text.Fill("%parentcolumns%", rel ? rel->GetParentColumnsText(true) : std::string());
    text.Fill("%deleterule%", rel ? DeleteRuleText(rel->DeleteRule) : std::string());
    text.Fill("%updaterule%", rel ? UpdateRuleText(rel->UpdateRule) : std::string());
    // One column text serves three macros: "%constraintcolumn%", "%constraintcolumns%" and, for
    // foreign key templates, "%childcolumns%".
    const std::string columns = constraint->GetQuotedColumnsText();
    text.Fill("%constraintcolumn%", columns);
    text.Fill("%constraintcolumns%", columns);
    text.Fill("%constraintoptions%", constraint->Options);
    text.Fill("%defaultvalue%", constraint->GetExpressionText());
    text.Fill("%pkclustering%", constraint->PKClustering);
    // Fixed text here: unlike in a column's template, whether the column is really not null is not
    // asked.
    text.Fill("%notnull%", "NOT NULL");
    if (text.Contains("%columndatatype%")) {
        // Only a column has a data type to give; for a constraint of a table, domain or
        // relationship the text is empty.
        auto* column = dynamic_cast<TVORAttribute*>(constraint->Owner);
        text.Fill("%columndatatype%", column ? column->DataType->GetPhysicalText() : std::string());
    }
    text.Fill("%childcolumns%", columns);
    FillNames(text, kChildTableNames, table);
}

bool TVORTemplateFiller::FillConstraint(TVORConstraint* constraint, const std::string& templ,
                                        std::string& sql) {
    // Neither reads nor sets the mark, so it can be used for a constraint that was written before.
    // FillConstraintOnce adds that check.
    return FillStatement(templ, constraint, sql,
                         [&](TFillText& text) { FillConstraintMacros(text, constraint); });
}

bool TVORTemplateFiller::FillConstraintOnce(TVORConstraint* constraint, const std::string& templ,
                                            std::string& sql) {
    sql.clear();
    // A constraint already written in another statement gives false and an empty sql, which
    // callers treat like a missing template.
    if (constraint->RestructureState == 2) return false;
    if (!FillConstraint(constraint, templ, sql)) return false;
    // The mark is set only after text came out, so a constraint without a template or with a blank
    // result can still be written elsewhere.
    constraint->RestructureState = 2;
    return true;
}

// --- indexes ------------------------------------------------------------------------------------

void TVORTemplateFiller::FillIndexMacros(TFillText& text, TVORIndex* index) {
    TVOREntity* table = index->GetEntity();
    FillComment(text, "%indexcomment%", index, false);
    FillNames(text, kIndexNames, index);
    text.Fill("%oldindexname%", index->GetQuotedQualifiedName());
    FillNames(text, kTableNames, table);
    text.Fill("%indexsortoption%", index->IndexSortOption);
    text.Fill("%indextype%", index->IndexType);
    text.Fill("%indexcompression%", index->Compression);
    text.Fill("%indexclustering%", index->Clustering);
    text.Fill("%indexcase%", index->CaseOption);
    // The prefix appears as soon as one column of the index is an expression.
    text.Fill("%ibfbidxprefix%", index->HasExpressionColumn() ? "COMPUTED BY" : "");
    // The column list is built with a template of its own and goes in as a finished value, so the
    // fills after it do not reach into it.
    if (text.Contains("%indexcolumns%")) text.Fill("%indexcolumns%", FillIndexColumns(index));
    text.Fill("%indexoptions%", index->IndexOptions);
    const TVORDatabaseSettings& s = SettingsFor(index);
    const std::string schema = table ? table->SchemaName : std::string();
    // Here the schema is wrapped in the DDL delimiters, unlike in FillSchema. The delimiters are
    // left out for an empty schema, so that the macro is really empty and its section goes.
    text.Fill("%tableschema%",
              schema.empty() ? std::string() : s.DelimiterDDLBegin + schema + s.DelimiterDDLEnd);
}

bool TVORTemplateFiller::FillIndex(TVORIndex* index, const std::string& templ, std::string& sql) {
    return FillStatement(templ, index, sql, [&](TFillText& text) { FillIndexMacros(text, index); });
}

bool TVORTemplateFiller::FillIndexAndMarkAdded(TVORIndex* index, const std::string& templ, std::string& sql) {
    // FillIndex by itself leaves the state alone; use this method when the statement is really
    // output. The mark is set only if there was text.
    if (!FillIndex(index, templ, sql)) return false;
    index->RestructureState = 2;
    return true;
}

void TVORTemplateFiller::FillIndexColumnMacros(TFillText& text, TVORIndex* index, TVORIndexColumn* column) {
    // "%indexsortoption%" is the option of the whole index even in a column's text; the column's
    // own is "%indexcolumnsortoption%".
    FillNames(text, kIndexNames, index);
    text.Fill("%indexcolumnname%", column->GetQuotedQualifiedName());
    text.Fill("%indexcolumn%", column->GetQuotedQualifiedName());
    text.Fill("%indexcolumn_nonfixed%", column->GetName());
    text.Fill("%indexcolumnsortoption%", column->SortOption);
    text.Fill("%indexsortoption%", index->IndexSortOption);
}

bool TVORTemplateFiller::FillIndexColumn(TVORIndex* index, TVORIndexColumn* column, const std::string& templ,
                                         std::string& sql) {
    return FillStatement(templ, index, sql,
                         [&](TFillText& text) { FillIndexColumnMacros(text, index, column); });
}

std::string TVORTemplateFiller::FillIndexColumns(TVORIndex* index) {
    const std::string templ = SettingsFor(index).SQLIndexColumn;
    std::string result;
    for (TVORNamedObject* obj : index->Columns) {
        std::string column;
        // Columns that give no text get no comma, so the list has no gaps; the comma behind the
        // last one is removed at the end.
        if (FillIndexColumn(index, static_cast<TVORIndexColumn*>(obj), templ, column)) result += column + ",";
    }
    return RemoveLastChar(result);
}

// --- sequences and triggers ---------------------------------------------------------------------

void TVORTemplateFiller::FillSequenceMacros(TFillText& text, TVORSequence* seq) {
    FillComment(text, "%seqcomment%", seq, false);
    FillNames(text, kSequenceNames, seq);
    text.Fill("%seqseed%", IntToStr(seq->Seed));
    text.Fill("%seqincrement%", IntToStr(seq->Increment));
    text.Fill("%seqmin%", seq->Min);
    text.Fill("%seqmax%", seq->Max);
    text.Fill("%seqintegertype%", seq->IntegerType);
    auto limit = [](const std::string& value, const std::string& none, const std::string& keyword) {
        // The limit forms need a keyword in either case: "100" gives "MAXVALUE 100", while an
        // empty text or "nomaxvalue" gives "NOMAXVALUE". Trimming serves the test alone; the value
        // itself goes in as stored.
        const std::string trimmed = Trim(value);
        return trimmed.empty() || SameText(trimmed, none) ? none : keyword + value;
    };
    if (text.Contains("%oraseqmax%")) text.Fill("%oraseqmax%", limit(seq->Max, "NOMAXVALUE", "MAXVALUE "));
    if (text.Contains("%oraseqmin%")) text.Fill("%oraseqmin%", limit(seq->Min, "NOMINVALUE", "MINVALUE "));
    // The size follows the code unless the code is NOCACHE, which takes none: "CACHE" with "20"
    // gives "CACHE 20". An empty code gives an empty text even if a size is set.
    const std::string cache = seq->CacheCode.empty()                ? std::string()
                              : SameText(seq->CacheCode, "NOCACHE") ? seq->CacheCode
                                                                    : seq->CacheCode + " " + seq->Cache;
    if (text.Contains("%oraseqcache%")) text.Fill("%oraseqcache%", cache);
    if (text.Contains("%mssqlserverseqcache%")) text.Fill("%mssqlserverseqcache%", cache);
    text.Fill("%seqcycle%", seq->Cycle);
    text.Fill("%seqcache%", seq->Cache);
    text.Fill("%seqcachecode%", seq->CacheCode);
    text.Fill("%seqorder%", seq->Order);
}

bool TVORTemplateFiller::FillSequence(TVORSequence* sequence, const std::string& templ, std::string& sql) {
    return FillStatement(templ, sequence, sql, [&](TFillText& text) { FillSequenceMacros(text, sequence); });
}

void TVORTemplateFiller::FillTriggerMacros(TFillText& text, TVORTrigger* trigger) {
    // The code goes in before the names so that the fills that follow can reach the macros inside
    // it. Filled the other way round, those macros would remain in the finished statement.
    TVOREntity* table = trigger->GetEntity();
    // The code of a column's autonumber trigger comes from the definition's autonumber-trigger
    // template: its macros are filled below like the template's. Any other code is a value.
    // Any other code gets the trigger's name macros and keeps the rest as written.
    text.Fill("%triggercode%", trigger->GetCode(),
              trigger->GetAttribute() ? ddl::ckMacrosOnly : ddl::ckCode);
    // FillNames is not used for the trigger, because its plain name is built differently: it is
    // qualified by the schema of the table.
    const bool named = !trigger->GetName().empty();
    const uint8_t kind = ddl::ckValue;
    text.Fill("%quotedqualifiedtriggername%", named ? trigger->GetQuotedQualifiedName() : std::string(), kind,
              true);
    text.Fill("%nonquotedqualifiedtriggername%",
              named ? trigger->GetNonQuotedQualifiedName() : std::string(), kind, true);
    text.Fill("%quotedsimpletriggername%", named ? trigger->GetQuotedSimpleName() : std::string(), kind, true);
    text.Fill("%nonquotedsimpletriggername%", named ? trigger->GetNonQuotedSimpleName() : std::string(), kind,
              true);
    const std::string schema = table ? table->SchemaName : std::string();
    // A trigger T on a table of schema S gives the quoted S, a dot and the quoted T; without a
    // table or schema it gives the quoted T alone.
    text.Fill("%triggername%",
              schema.empty() ? trigger->GetQuotedSimpleName()
                             : SettingsFor(trigger).QuoteDDLName(schema) + "." + trigger->GetQuotedSimpleName(),
              kind, true);
    text.Fill("%tableschema%", schema);
    FillNames(text, kTableNames, table);
}

bool TVORTemplateFiller::FillTrigger(TVORTrigger* trigger, const std::string& templ, std::string& sql) {
    sql.clear();
    TFillText text(PrepareTemplate(templ));
    if (text.Text().empty()) return false;
    FillTriggerMacros(text, trigger);
    // Also reaches a terminator macro inside an autonumber trigger's code, whose macros are open
    // to filling; in other code it stays as written.
    FillTerminator(text, trigger);
    if (TVORAttribute* column = trigger->GetAttribute()) {
        // The trigger's own macros are filled by now, so those it shares with columns, such as the
        // table names, keep the trigger's values. The rest of the code is completed from the
        // column it numbers.
        FillColumnMacros(text, column);
        // A column without a sequence leaves the sequence macros unfilled.
        if (auto* sequence = dynamic_cast<TVORSequence*>(column->GetSequence()))
            FillSequenceMacros(text, sequence);
    }
    return Finish(text, trigger, sql);
}

// --- views, procedures, rules -------------------------------------------------------------------

bool TVORTemplateFiller::FillView(TVORView* view, const std::string& templ, std::string& sql) {
    sql.clear();
    TFillText text(PrepareTemplate(templ));
    if (text.Text().empty()) return false;
    // The comment is filled as a value before the code goes in, and code is closed to this macro
    // anyway, so the same text in a view's code is kept.
    FillComment(text, "%viewcomment%", view, false);
    // The code keeps everything as written but the view's own name macros.
    text.Fill("%viewcode%", view->GetCode(), ddl::ckCode);
    // Has to follow the code, as it fills the name macros within it too. Braces inside the code
    // stay even if the name is empty, because sections are sought outside code.
    FillNames(text, kViewNames, view, true);
    return Finish(text, view, sql);
}

bool TVORTemplateFiller::FillProcedure(TVORProcedure* procedure, const std::string& templ, std::string& sql) {
    sql.clear();
    TFillText text(PrepareTemplate(templ));
    if (text.Text().empty()) return false;
    const std::string code = procedure->GetCode();
    FillComment(text, "%proccomment%", procedure, false);
    // The parameters are a value, so a name macro within them stays unfilled, while the same macro
    // in "%proccode%" is filled.
    text.Fill("%procparams%", ParamsOf(code));
    text.Fill("%proccode%", code, ddl::ckCode);
    FillNames(text, kProcedureNames, procedure, true);
    FillTerminator(text, procedure);
    // One drop template serves procedures and functions: if the code creates a function, "DROP
    // PROCEDURE" in the template becomes "DROP FUNCTION". The text must begin with these words,
    // without leading spaces. The name is a value by now and is not changed, even if it contains
    // them.
    if (StartsWithText(UpperCase(text.Text()), "DROP PROCEDURE") && CodeMakesFunction(code))
        text.ReplaceInTemplate("DROP PROCEDURE", "DROP FUNCTION");
    return Finish(text, procedure, sql);
}

bool TVORTemplateFiller::FillRule(TVORRule* rule, const std::string& templ, std::string& sql) {
    sql.clear();
    TFillText text(PrepareTemplate(templ));
    if (text.Text().empty()) return false;
    const std::string code = rule->GetCode();
    FillComment(text, "%rulecomment%", rule, false);
    text.Fill("%ruleparams%", ParamsOf(code));
    text.Fill("%rulecode%", code, ddl::ckCode);
    // Code is closed to this fill, so "%ruletype%" within the rule's own code is kept, whereas the
    // name macros below reach into it.
    text.Fill("%ruletype%", rule->RuleType);
    FillNames(text, kRuleNames, rule, true);
    return Finish(text, rule, sql);
}

} // namespace fw
