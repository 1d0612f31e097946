/*
 * Turns a name template into a name by replacing its percent-sign macros with names taken from an
 * object and its surroundings. Expand picks a family of macros by the object's dynamic type, and
 * the family helpers edit a single string in place. Most replacements run one after another, so a
 * value put in early is searched again by the later ones. Values are passed as callables because
 * making a name can itself expand a template. A per-thread stack of the objects under expansion
 * lets the relationship macros notice that they have come back to the same relationship.
 */
#include "core/model/zVariable.h"

#include "core/model/zAttribute.h"
#include "core/model/zConstraint.h"
#include "core/model/zDomain.h"
#include "core/model/zERDUtils.h"
#include "core/model/zEntity.h"
#include "core/model/zIndex.h"
#include "core/model/zRelationship.h"
#include "core/model/zSequence.h"
#include "core/model/zTrigger.h"
#include "core/model/zView.h"
#include "platform/rtl/rtlStrings.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace fw {

namespace {

// The objects whose templates are being expanded on this thread, innermost last.
thread_local std::vector<const TVORDatabaseObject*> expanding;

// Ties the push and the pop to a scope, so the stack is restored even when making a value throws.
// Guards nest strictly, hence pop_back removes the entry this guard added. Copying is deleted
// because a copy's destructor would pop an entry that it never pushed.
class ExpansionGuard {
public:
    explicit ExpansionGuard(const TVORDatabaseObject* object) { expanding.push_back(object); }
    ~ExpansionGuard() { expanding.pop_back(); }
    ExpansionGuard(const ExpansionGuard&) = delete;
    ExpansionGuard& operator=(const ExpansionGuard&) = delete;
};

// Whether the object's own template is being expanded inside an expansion of that same template.
bool IsReentered(const TVORDatabaseObject* object) {
    // The running expansion has already pushed its own object, so one entry is the normal state
    // and a second one means recursion. Example: expanding relationship R gives [R], count 1; if
    // making its name expands R's template again, the stack is [R, R], count 2. Objects in
    // between, as in [R, C, R], do not hide it. When a constraint borrows its relationship's
    // macros, the count can be 0.
    return std::count(expanding.begin(), expanding.end(), object) > 1;
}

bool HasMacro(const std::string& text, const char* macro) {
    return AnsiPosNoCase(macro, text) > 0;
}

// Every occurrence of the macro (ignoring case) replaced by the value, which is made only when the
// macro occurs.
void Replace(std::string& text, const char* macro, const std::function<std::string()>& value) {
    // Testing first matters because value() may run a whole nested expansion, which an absent
    // macro must not trigger. Later Replace calls on the same text do search the inserted value.
    if (HasMacro(text, macro)) text = StringReplace(text, macro, value(), rfReplaceAll | rfIgnoreCase);
}

using MacroValue = std::pair<const char*, std::function<std::string()>>;

// Every occurrence of any of the macros (ignoring case) replaced in one pass, so that no inserted
// value is searched again; each value is made once, when its macro occurs.
void ReplaceAtOnce(std::string& text, const std::vector<MacroValue>& macros) {
    // The search runs in the upper-cased copy while unmatched characters come from the text
    // itself, so index i must mean the same place in both: upper-casing has to keep the length.
    const std::string upper = AnsiUpperCase(text);
    std::vector<std::string> values(macros.size());
    std::vector<bool> made(macros.size(), false);
    std::string result;
    size_t i = 0;
    while (i < text.size()) {
        bool matched = false;
        // The order of the list does not affect the outcome as long as a macro has percent signs
        // at its two ends and none inside, since then no macro can be the beginning of another.
        for (size_t k = 0; k < macros.size() && !matched; ++k) {
            const std::string m = AnsiUpperCase(macros[k].first);
            // Near the end of the text compare sees fewer characters than the macro has, so a
            // cut-off macro counts as different and nothing is read past the end.
            if (upper.compare(i, m.size(), m) != 0) continue;
            if (!made[k]) {
                values[k] = macros[k].second();
                made[k] = true;
            }
            result += values[k];
            // Skips the macro in the source text, never looking into the value just appended. For
            // "%relname%_x" the index goes from 0 to 9, and "_x" is then copied character by
            // character.
            i += m.size();
            matched = true;
        }
        if (!matched) result += text[i++];
    }
    text = result;
}

// 1-based position of the object in the list; 0 when it is not in it.
int Position(const TVORNamedObjectsList& list, const TVORNamedObject* obj) {
    return list.IndexOf(obj) + 1;
}

// The four name forms of a table with the given macro names, then the plain-name macros.
void TableForms(std::string& text, const TVOREntity* table) {
    // The opening percent sign is part of the macro, so this search does not hit the tail of
    // "%nonquotedqualifiedtablename%", and the order of the four is free.
    Replace(text, "%quotedqualifiedtablename%", [&] { return table->GetQuotedQualifiedName(); });
    Replace(text, "%nonquotedqualifiedtablename%", [&] { return table->GetNonQuotedQualifiedName(); });
    Replace(text, "%quotedsimpletablename%", [&] { return table->GetQuotedSimpleName(); });
    Replace(text, "%nonquotedsimpletablename%", [&] { return table->GetNonQuotedSimpleName(); });
}

// Used for tables, indexes and triggers. Without a table the text keeps its table macros as
// written. "%table%" cannot damage "%tablename%", because the closing percent sign has to match
// too.
void TableMacros(std::string& text, const TVOREntity* table) {
    if (!table) return;
    TableForms(text, table);
    Replace(text, "%tablename%", [&] { return table->GetNonQuotedSimpleName(); });
    Replace(text, "%table%", [&] { return table->GetNonQuotedSimpleName(); });
    Replace(text, "%tableabbreviation%", [&] { return table->Abbreviation; });
    Replace(text, "%tableabb%", [&] { return table->Abbreviation; });
}

// The column's own name goes in before the table is looked up, so a column without a table still
// gets its name, while the table macros and "%counter%" stay. The plain table macros use GetName
// here, not GetNonQuotedSimpleName as in TableMacros. The counter is the column's 1-based place in
// the table.
void ColumnMacros(std::string& text, const TVORAttribute* column) {
    Replace(text, "%columnname%", [&] { return column->GetName(); });
    Replace(text, "%column%", [&] { return column->GetName(); });
    const TVOREntity* table = column->GetTable();
    if (!table) return;
    TableForms(text, table);
    Replace(text, "%tablename%", [&] { return table->GetName(); });
    Replace(text, "%table%", [&] { return table->GetName(); });
    Replace(text, "%tableabbreviation%", [&] { return table->Abbreviation; });
    Replace(text, "%tableabb%", [&] { return table->Abbreviation; });
    Replace(text, "%counter%", [&] { return IntToStr(Position(table->Attributes, column)); });
}

// The macros of one side ("parent" or "child") of a relationship.
void RelationshipSide(std::string& text, const std::string& side, const TVOREntity* table,
                      const TVORRelationship* rel, bool parent) {
    if (!table) return;
    // Builds the macro from side and rest: "parent" with "abb" gives "%parentabb%", and an empty
    // rest gives "%parent%". The temporary string lives until the Replace call ends, so passing
    // its c_str() is valid.
    auto macro = [&](const char* rest) { return "%" + side + rest + "%"; };
    Replace(text, macro("quotedqualifiedtablename").c_str(), [&] { return table->GetQuotedQualifiedName(); });
    Replace(text, macro("nonquotedqualifiedtablename").c_str(),
            [&] { return table->GetNonQuotedQualifiedName(); });
    Replace(text, macro("quotedsimpletablename").c_str(), [&] { return table->GetQuotedSimpleName(); });
    Replace(text, macro("nonquotedsimpletablename").c_str(), [&] { return table->GetNonQuotedSimpleName(); });
    Replace(text, macro("tablename").c_str(), [&] { return table->GetNonQuotedSimpleName(); });
    Replace(text, macro("").c_str(), [&] { return table->GetNonQuotedSimpleName(); });
    // The short form is handled only when the long one is absent: a text holding both keeps
    // "%parentabb%" as written.
    if (HasMacro(text, macro("tableabbreviation").c_str()))
        Replace(text, macro("tableabbreviation").c_str(), [&] { return table->Abbreviation; });
    else
        Replace(text, macro("abb").c_str(), [&] { return table->Abbreviation; });
    // Gives the first column of that side, also for a relationship over several columns. With no
    // column the macro is replaced by nothing rather than left standing.
    Replace(text, macro("column").c_str(), [&] {
        TVORNamedObjectsList columns;
        if (parent)
            rel->GetParentAttributes(columns);
        else
            rel->GetChildAttributes(columns);
        return columns.Count() > 0 && columns[0] ? columns[0]->GetName() : std::string();
    });
}

// Serves a relationship and also a constraint owned by one. The own-name forms go first, so side
// macros and "%counter%" contained in an inserted name are still replaced by the steps after them.
void RelationshipMacros(std::string& text, const TVORRelationship* rel) {
    // The relationship's own name forms, replaced in one pass; inside the expansion of the
    // relationship's own name they stay as written.
    if (!IsReentered(rel)) {
        auto simple = [rel] { return rel->GetNonQuotedSimpleName(); };
        // One pass is needed because a nested expansion leaves the own-name macros standing in the
        // value it returns, and a second search would expand them again. If the name comes from
        // the template "FK_%relname%", the nested call returns "FK_%relname%" and the outer result
        // is "FK_FK_%relname%".
        ReplaceAtOnce(text,
                      {{"%quotedqualifiedrelname%", [rel] { return rel->GetQuotedQualifiedName(); }},
                       {"%nonquotedqualifiedrelname%", [rel] { return rel->GetNonQuotedQualifiedName(); }},
                       {"%quotedsimplerelname%", [rel] { return rel->GetQuotedSimpleName(); }},
                       {"%nonquotedsimplerelname%", simple},
                       {"%relname%", simple},
                       {"%relationshipname%", simple}});
    }
    RelationshipSide(text, "parent", rel->GetParentEntity(), rel, true);
    RelationshipSide(text, "child", rel->GetChildEntity(), rel, false);
    // Numbers the relationships that share a child table, in dictionary order. With children 5, 7,
    // 5 in the list, the third relationship gets 2. If the root owner is not an object list, the
    // number is 0.
    Replace(text, "%counter%", [&] {
        int counter = 0;
        auto* dictionary = dynamic_cast<TVORNamedObjectsList*>(GetRootOwner(rel));
        if (!dictionary) return IntToStr(0);
        for (TVORNamedObject* obj : *dictionary) {
            auto* other = dynamic_cast<TVORRelationship*>(obj);
            if (!other || other->ChildID != rel->ChildID) continue;
            ++counter;
            // Stopping at the relationship itself makes the count its rank; otherwise siblings
            // would all get the same total.
            if (other == rel) break;
        }
        return IntToStr(counter);
    });
}

// An index without a table gets 0 for "%counter%", while its table macros stay in the text.
// "%column%" gives the first indexed column, or nothing when the index has no columns.
void IndexMacros(std::string& text, const TVORIndex* index) {
    const TVOREntity* table = index->GetEntity();
    TableMacros(text, table);
    Replace(text, "%counter%", [&] { return IntToStr(table ? Position(table->Indexes, index) : 0); });
    Replace(text, "%column%",
            [&] { return index->Columns.Count() > 0 ? index->Columns[0]->GetName() : std::string(); });
}

// The owner decides what the macros mean: under a relationship "%counter%" ranks relationships,
// under a column it is the column's place, and under a table it is the constraint's place among
// the table's constraints. With another owner the text stays unchanged.
void ConstraintMacros(std::string& text, const TVORConstraint* constraint) {
    if (auto* rel = dynamic_cast<TVORRelationship*>(constraint->Owner)) {
        RelationshipMacros(text, rel);
    } else if (auto* column = dynamic_cast<TVORAttribute*>(constraint->Owner)) {
        // A column's constraint that is not at column level, or does not name exactly one column,
        // keeps its macros as written.
        if (constraint->Level == clColumn && constraint->AttributeIDs.Count() == 1)
            ColumnMacros(text, column);
    } else if (auto* table = dynamic_cast<TVOREntity*>(constraint->Owner)) {
        Replace(text, "%counter%", [&] { return IntToStr(Position(table->Constraints, constraint)); });
        TableForms(text, table);
        Replace(text, "%tablename%", [&] { return table->GetNonQuotedSimpleName(); });
        Replace(text, "%tableabb%", [&] { return table->Abbreviation; });
        Replace(text, "%tableabbreviation%", [&] { return table->Abbreviation; });
        Replace(text, "%table%", [&] { return table->GetNonQuotedSimpleName(); });
        // The column macros have one clear meaning only for a unique constraint over a single
        // column; in other table constraints they stay in the text.
        if (constraint->ConstraintType == ctUnique && constraint->AttributeIDs.Count() == 1) {
            auto columnName = [&]() -> std::string {
                // The IDs are kept as text. One that is not a number is looked up as -1, and a
                // lookup that finds no column gives an empty name.
                TVORAttribute* col = table->FindAttributeByID(StrToIntDef(constraint->AttributeIDs[0], -1));
                return col ? col->GetNonQuotedSimpleName() : std::string();
            };
            Replace(text, "%column%", columnName);
            Replace(text, "%columnname%", columnName);
        }
    }
}

// The four forms of an object with the macro stem (domain, view, seq, trigger).
void ObjectForms(std::string& text, const std::string& stem, const TVORDatabaseObject* obj) {
    // The stem completes the macro: "seq" gives "%quotedqualifiedseqname%". The shorter forms such
    // as "%seqname%" are left to the caller.
    Replace(text, ("%quotedqualified" + stem + "name%").c_str(),
            [&] { return obj->GetQuotedQualifiedName(); });
    Replace(text, ("%nonquotedqualified" + stem + "name%").c_str(),
            [&] { return obj->GetNonQuotedQualifiedName(); });
    Replace(text, ("%quotedsimple" + stem + "name%").c_str(), [&] { return obj->GetQuotedSimpleName(); });
    Replace(text, ("%nonquotedsimple" + stem + "name%").c_str(),
            [&] { return obj->GetNonQuotedSimpleName(); });
}

} // namespace

// Works on a copy of Template, so a worker can expand repeatedly and the template stays as it was
// set.
std::string TVORNameTemplate::Expand() const {
    std::string text = Template;
    const TVORDatabaseObject* obj = Object;
    if (!obj || text.find('%') == std::string::npos) return text;
    // Must be in place before a macro family runs, since IsReentered relies on this entry, and it
    // stays until the function returns.
    ExpansionGuard guard(obj);
    // The first type that matches wins, so a class derived from another one in this chain has to
    // be tested before its base. A kind that matches none returns the text unchanged.
    if (auto* table = dynamic_cast<const TVOREntity*>(obj)) {
        TableMacros(text, table);
    } else if (auto* domain = dynamic_cast<const TVORDomain*>(obj)) {
        ObjectForms(text, "domain", domain);
        Replace(text, "%domainname%", [&] { return domain->GetNonQuotedSimpleName(); });
    } else if (auto* rel = dynamic_cast<const TVORRelationship*>(obj)) {
        RelationshipMacros(text, rel);
    } else if (auto* trigger = dynamic_cast<const TVORTrigger*>(obj)) {
        // The table macros are replaced before the trigger's own name goes in, so that name is not
        // searched for them.
        TableMacros(text, trigger->GetEntity());
        for (const char* macro :
             {"%quotedqualifiedtriggername%", "%nonquotedqualifiedtriggername%", "%quotedsimpletriggername%",
              "%nonquotedsimpletriggername%", "%triggername%", "%trigger%"})
            Replace(text, macro, [&] { return trigger->GetNonQuotedSimpleName(); });
    } else if (auto* view = dynamic_cast<const TVORView*>(obj)) {
        ObjectForms(text, "view", view);
        Replace(text, "%viewname%", [&] { return view->GetName(); });
        Replace(text, "%view%", [&] { return view->GetName(); });
    } else if (auto* column = dynamic_cast<const TVORAttribute*>(obj)) {
        ColumnMacros(text, column);
    } else if (auto* index = dynamic_cast<const TVORIndex*>(obj)) {
        IndexMacros(text, index);
    } else if (auto* sequence = dynamic_cast<const TVORSequence*>(obj)) {
        ObjectForms(text, "seq", sequence);
        Replace(text, "%seqname%", [&] { return sequence->GetName(); });
    } else if (auto* constraint = dynamic_cast<const TVORConstraint*>(obj)) {
        ConstraintMacros(text, constraint);
    }
    return text;
}

std::string ExpandNameTemplate(const TVORDatabaseObject* object, const std::string& templ) {
    if (templ.empty()) return std::string();
    TVORNameTemplate worker;
    // The cast only fits the non-const field; Expand reads the object through a const pointer
    // again. The worker does not own it.
    worker.Object = const_cast<TVORDatabaseObject*>(object);
    worker.Template = templ;
    return worker.Expand();
}

} // namespace fw
