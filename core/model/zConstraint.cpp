/*
 * Models one constraint of a table, column, domain or relationship: its type and level decide
 * which of the shared fields (Value, Options, PKClustering, AttributeIDs) matter and how they are
 * shown. IsInUse decides whether the constraint counts at all, and Validate relies on it before
 * checking anything. Column names are read only after GetAttributeIDs has bound the ID list to the
 * table found through Owner. The display texts use the raw Value, while GetExpressionText adapts
 * it to the owner and the DBMS definition. The list class at the end adds the rules for unnamed
 * constraints and for finding the counterpart of a constraint.
 */
#include "core/model/zConstraint.h"

#include "core/model/zAttribute.h"
#include "core/model/zDDLUtils.h"
#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zDatatype.h"
#include "core/model/zDomain.h"
#include "core/definitions/zERDTypes.h"
#include "core/model/zEntity.h"
#include "core/text/zImporterUtils.h"
#include "core/model/zRelationship.h"
#include "core/model/zVariable.h"
#include "core/text/zXMLUtils.h"
#include "platform/rtl/rtlStrings.h"

namespace fw {

// The position of a text is the numeric value of its type, so the order must follow the type
// constants. The texts also serve as input: SetPropertyValue finds a type by comparing with them.
const char* const ConstraintTypeNames[ConstraintTypeCount] = {
    "Unknown", "Check", "Unique", "Primary Key", "Foreign Key", "Not Null", "Default"};
const char* const ConstraintLevelNames[ConstraintLevelCount] = {"Unknown", "Column Constraint",
                                                                "Table Constraint"};

namespace {

// A letter (ASCII or Windows-1252 with a case), a digit or "_": a character of an identifier.
bool IsWordChar(char c) {
    // A letter is recognised by having two different case forms: "a" gives "A" and "a", while "-"
    // gives itself twice. Digits and "_" have no case and need their own tests.
    return (c >= '0' && c <= '9') || c == '_' || AnsiUpperChar(c) != AnsiLowerChar(c);
}

// The index behind the closing quote of the single-quoted literal that opens at index i; npos when
// the literal is not closed. A doubled quote stays inside the literal.
size_t LiteralEnd(const std::string& text, size_t i) {
    // For 'it''s' opening at 0, the pair at 3 and 4 is stepped over, the quote at 6 closes the
    // literal and the result is 7.
    size_t j = i + 1;
    while (j < text.size()) {
        if (text[j] == '\'') {
            if (j + 1 < text.size() && text[j + 1] == '\'') {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    return std::string::npos;
}

// Every free-standing VALUE (any case; no letter, digit, "_" or quote right before or after it)
// replaced by the name; the search goes on behind the inserted name.
std::string ReplaceValueWord(const std::string& text, const std::string& name) {
    static const std::string word = "VALUE";
    // For the name PRICE, "VALUE > 0" becomes "PRICE > 0", while VALUES, OLD_VALUE and a quoted
    // "VALUE" stay, because a neighbouring word character or quote is no boundary.
    auto isBoundary = [](char c) { return !IsWordChar(c) && c != '\'' && c != '"'; };
    std::string result = text;
    size_t i = 0;
    while (i + word.size() <= result.size()) {
        bool match = true;
        for (size_t k = 0; k < word.size() && match; ++k)
            match = AsciiUpper(result[i + k]) == word[k];
        if (match && (i == 0 || isBoundary(result[i - 1])) &&
            (i + word.size() == result.size() || isBoundary(result[i + word.size()]))) {
            result.replace(i, word.size(), name);
            // Stepping over the inserted name keeps a column that is itself called VALUE from
            // being matched again at the same place without end.
            i += name.size();
        } else {
            ++i;
        }
    }
    return result;
}

// The single-quoted string literals of the text written with another quote character: their
// delimiters become the quote, a doubled single quote inside becomes one, the quote character inside
// is doubled. Everything outside the literals (quoted identifiers included) stays as it is, and so
// does a literal that is not closed.
std::string RequoteLiterals(const std::string& text, char quote) {
    // With the double quote as the new quote, 'it''s' becomes "it's" and 'say "hi"' becomes "say
    // ""hi""".
    std::string result;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '\'') {
            result += text[i++];
            continue;
        }
        const size_t end = LiteralEnd(text, i);
        if (end == std::string::npos) {
            result += text.substr(i);
            break;
        }
        result += quote;
        // The closing quote sits at end - 1, so the loop stops before it and handles only the
        // inside of the literal.
        for (size_t j = i + 1; j + 1 < end; ++j) {
            if (text[j] == '\'') {
                result += '\'';
                ++j; // the second quote of a doubled pair
            } else if (text[j] == quote) {
                result += std::string(2, quote);
            } else {
                result += text[j];
            }
        }
        result += quote;
        i = end;
    }
    return result;
}

// Whether the name occurs in the text as a whole word outside single-quoted literals, both compared
// in upper case.
bool ContainsWord(const std::string& text, const std::string& name) {
    // An empty name would compare equal at every position, so it is turned away first.
    if (name.empty()) return false;
    const std::string upperText = AnsiUpperCase(text);
    const std::string upperName = AnsiUpperCase(name);
    size_t i = 0;
    while (i < upperText.size()) {
        if (upperText[i] == '\'') {
            const size_t end = LiteralEnd(upperText, i);
            // Behind an opening quote that is never closed everything counts as literal text, so
            // no further word can be found.
            if (end == std::string::npos) return false;
            i = end;
            continue;
        }
        // The name ID is found in "id > 0" but not in "ORDER_ID > 0", where the "_" before it
        // makes it part of a longer word.
        if (upperText.compare(i, upperName.size(), upperName) == 0 &&
            (i == 0 || !IsWordChar(upperText[i - 1])) &&
            (i + upperName.size() >= upperText.size() || !IsWordChar(upperText[i + upperName.size()])))
            return true;
        ++i;
    }
    return false;
}

std::string TypeName(uint8_t type) {
    // LoadContent stores whatever number the element CONTYPE holds, so the type may lie outside
    // the table of names; such a type gives an empty text. LevelName guards the level in the same
    // way.
    return type < ConstraintTypeCount ? ConstraintTypeNames[type] : std::string();
}

// The stem of the type's own property names ("<stem>NameTemplate", "<stem>Value", "<stem>Options")
// for the check, default, unique and foreign-key types.
std::string TypePropertyPrefix(uint8_t type) {
    // The default branch stands for the foreign key. Primary key and not null must not be passed
    // in: their property names follow other patterns and the callers handle them separately.
    switch (type) {
    case ctCheck:
        return "CheckConstraint";
    case ctDefault:
        return "DefaultConstraint";
    case ctUnique:
        return "UniqueConstraint";
    default:
        return "FKConstraint";
    }
}

std::string LevelName(uint8_t level) {
    return level < ConstraintLevelCount ? ConstraintLevelNames[level] : std::string();
}

// Whether the definition lets constraints of the type and level be named.
bool NamesAllowed(const TVORDatabaseSettings& s, uint8_t type, uint8_t level) {
    // The level matters only for a check, and any level other than table, the unknown one
    // included, uses the column setting. GetName returns an empty text when this says no.
    switch (type) {
    case ctCheck:
        return level == clTable ? s.EnableCheckTableConstraintNames : s.EnableCheckColumnConstraintNames;
    case ctUnique:
        return s.EnableUniqueConstraintNames;
    case ctPrimaryKey:
        return s.EnablePKConstraintNames;
    case ctForeignKey:
        return s.EnableFKConstraintNames;
    case ctNotNull:
        return s.EnableNotNullConstraintNames;
    case ctDefault:
        return s.EnableDefaultConstraintNames;
    default:
        return false;
    }
}

// Whether the definition forbids options for the type and level (a check without a level and an
// unknown type keep their options).
bool OptionsForbidden(const TVORDatabaseSettings& s, uint8_t type, uint8_t level) {
    // Validate clears Options when this returns true, so a true result here means that stored text
    // is lost.
    switch (type) {
    case ctCheck:
        if (level == clTable) return !s.EnableCheckTableConstraintOptions;
        if (level == clColumn) return !s.EnableCheckColumnConstraintOptions;
        return false;
    case ctUnique:
        return !s.EnableUniqueConstraintOptions;
    case ctPrimaryKey:
        return !s.EnablePKConstraintOptions;
    case ctForeignKey:
        return !s.EnableFKConstraintOptions;
    case ctNotNull:
        return !s.EnableNotNullConstraintOptions;
    case ctDefault:
        return !s.EnableDefaultConstraintOptions;
    default:
        return false;
    }
}

} // namespace

// --- constraint ---------------------------------------------------------------------------------

TVORConstraint::TVORConstraint(TObject* owner) : TVORDatabaseObject(owner) {
    ObjectKind = okConstraint;
    UseNameTemplate = true;
}

TVOREntity* TVORConstraint::GetEntity() const {
    // A foreign key belongs to a relationship, but its columns lie in the child table, so that
    // table is returned. Any other owner, such as a domain, gives nil, and column names then come
    // out empty.
    if (auto* table = dynamic_cast<TVOREntity*>(Owner)) return table;
    if (auto* column = dynamic_cast<TVORAttribute*>(Owner)) return column->GetTable();
    if (auto* rel = dynamic_cast<TVORRelationship*>(Owner)) return rel->GetChildEntity();
    return nullptr;
}

TVORAttributeIDs& TVORConstraint::GetAttributeIDs() {
    // The table is looked up again on each call because it depends on the current owner, and for a
    // relationship on its current child. Code that needs names must come through here; counting or
    // copying the bare IDs can use AttributeIDs directly.
    AttributeIDs.Table = GetEntity();
    return AttributeIDs;
}

namespace {

// The constraint's column list bound to its table, for reading names from const operations.
const TVORAttributeIDs& BoundIDs(const TVORConstraint* constraint) {
    // The cast lets const methods refresh the table pointer of the list; the IDs themselves are
    // not changed.
    return const_cast<TVORConstraint*>(constraint)->GetAttributeIDs();
}

} // namespace

bool TVORConstraint::IsInUse() const {
    bool inUse = false;
    // A table-level check counts even while its expression is empty, which lets Validate report
    // the missing check. At column level an empty Value simply means that there is no check. For
    // not null, Value is a flag and only the text "1" switches it on.
    switch (ConstraintType) {
    case ctCheck:
        inUse = Level == clTable || !Value.empty();
        break;
    case ctUnique:
        inUse = true;
        break;
    case ctPrimaryKey:
    case ctForeignKey:
        inUse = AttributeIDs.Count() > 0;
        break;
    case ctNotNull:
        inUse = Value == "1";
        break;
    case ctDefault:
        inUse = !Value.empty();
        break;
    default:
        break;
    }
    // A column that follows a domain takes the domain's own check or default.
    if (inUse && (ConstraintType == ctCheck || ConstraintType == ctDefault)) {
        if (auto* column = dynamic_cast<TVORAttribute*>(Owner)) {
            if (TVORDomain* domain = column->GetDomain()) {
                // If the domain has the default 5, a column's own default 0 is not in use. If the
                // domain has no default, the column's 0 stays in force; checks work the same way.
                const std::string domainValue =
                    ConstraintType == ctCheck ? domain->GetCheckConstraint() : domain->GetDefaultValue();
                if (!domainValue.empty()) inUse = false;
            }
        }
    }
    return inUse;
}

std::string TVORConstraint::GetDefinitionText() const {
    // Meant for reading, in list rows and the property "Constraint": names carry no delimiters and
    // Value is not adapted to the DBMS, unlike the statement from GetDDL. A foreign key reads like
    // FOREIGN KEY (CUST_ID) REFERENCES CUSTOMER (ID), with blanks in place of a missing
    // relationship or parent.
    const std::string names = BoundIDs(this).GetAttributeNamesText();
    switch (ConstraintType) {
    case ctCheck:
        return "CHECK ( " + Value + " )";
    case ctUnique:
        return "UNIQUE (" + names + ")";
    case ctPrimaryKey:
        return "PRIMARY KEY (" + names + ")";
    case ctForeignKey: {
        auto* rel = dynamic_cast<TVORRelationship*>(Owner);
        TVOREntity* parent = rel ? rel->GetParentEntity() : nullptr;
        return "FOREIGN KEY (" + names + ") REFERENCES " + (parent ? parent->GetName() : std::string()) +
               " (" + (rel ? rel->GetParentColumnsText(false) : std::string()) + ")";
    }
    case ctNotNull:
        return "NOT NULL";
    case ctDefault:
        return "DEFAULT " + Value;
    default:
        return std::string();
    }
}

std::string TVORConstraint::GetDescription() const {
    // Unlike GetDefinitionText, this names the columns of a not null or default constraint and
    // shows a check as its bare expression. A foreign key takes its child columns from the
    // relationship rather than from its own ID list.
    const std::string names = BoundIDs(this).GetAttributeNamesText();
    switch (ConstraintType) {
    case ctNotNull:
        return "NOT NULL (" + names + ")";
    case ctUnique:
        return "UNIQUE (" + names + ")";
    case ctCheck:
        return Value;
    case ctDefault:
        return names + " DEFAULT " + Value;
    case ctPrimaryKey:
        return "PRIMARY KEY (" + names + ")";
    case ctForeignKey: {
        auto* rel = dynamic_cast<TVORRelationship*>(Owner);
        TVOREntity* parent = rel ? rel->GetParentEntity() : nullptr;
        return "FOREIGN KEY (" + (rel ? rel->GetChildColumnsText() : std::string()) + ") REFERENCES " +
               (parent ? parent->GetName() : std::string()) + "(" +
               (rel ? rel->GetParentColumnsText(false) : std::string()) + ")";
    }
    default:
        return std::string();
    }
}

std::string TVORConstraint::GetExpressionText() const {
    std::string text = Value;
    TVORDatabaseSettings* settings = GetDatabaseSettings();
    if (ConstraintType == ctCheck) {
        if (auto* column = dynamic_cast<TVORAttribute*>(Owner)) {
            TStringList literals;
            // Literals are taken out before the word VALUE is replaced and put back afterwards, so
            // for a column STATUS the check VALUE <> 'VALUE' becomes STATUS <> 'VALUE'. They must
            // be back before the requoting below, which works on the literals in the text.
            text = MaskLiterals(text, '\'', literals);
            text = ReplaceValueWord(text, column->GetName());
            text = UnmaskLiterals(text, literals);
        }
        // String literals take the definition's string quote; with the single quote (every shipped
        // definition) the expression stays as written, so quoted identifiers stay identifiers.
        if (settings) {
            const char quote = settings->Quote.empty() ? '\'' : settings->Quote[0];
            if (quote != '\'') text = RequoteLiterals(text, quote);
        }
    } else if (ConstraintType == ctDefault && !text.empty()) {
        // Only a column or a domain supplies a data type. A default with any other owner, or
        // without a type, is returned exactly as written, brackets included.
        TVORDataType* dataType = nullptr;
        if (auto* column = dynamic_cast<TVORAttribute*>(Owner))
            dataType = column->DataType;
        else if (auto* domain = dynamic_cast<TVORDomain*>(Owner))
            dataType = domain->DataType;
        if (dataType) {
            // Square brackets mark a default that must not be quoted: [GETDATE()] gives GETDATE()
            // whatever the type group is. This has to come before the quoting step.
            if (text.size() >= 2 && text.front() == '[' && text.back() == ']')
                return text.substr(1, text.size() - 2);
            const int group = dataType->GetTypeGroup();
            // Types outside these groups, and defaults without a definition to supply the quoting
            // rules, keep the text as written.
            if (settings && (group == tgString || group == tgExactNumeric || group == tgApproximateNumeric ||
                             group == tgDateAndTime || group == tgSet))
                text = settings->QuoteDefaultValue(text, group);
        }
    }
    return text;
}

std::string TVORConstraint::GetQuotedColumnsText() const {
    TVORDatabaseSettings* settings = GetDatabaseSettings();
    // Without a definition both delimiters are empty and the names come out plain.
    return BoundIDs(this).GetDelimitedAttributeNamesText(
        settings ? settings->DelimiterDDLBegin : std::string(),
        settings ? settings->DelimiterDDLEnd : std::string());
}

bool TVORConstraint::FindReferencedColumns(const std::string& text, TVORAttributeIDs& list) const {
    // A constraint of another type or level leaves the caller's list untouched, while a table
    // check without a table leaves it empty; both return false.
    if (ConstraintType != ctCheck || Level != clTable) return false;
    list.Clear();
    TVOREntity* table = GetEntity();
    if (!table) return false;
    // The walk follows the table's columns, not the text, so for "QTY > 0 AND PRICE > 0" the IDs
    // come in table order and each column is added once, however often it is mentioned.
    for (TVORNamedObject* column : table->Attributes)
        if (ContainsWord(text, column->GetName())) list.Add(IntToStr(column->ID));
    return list.Count() > 0;
}

std::string TVORConstraint::GetAddTemplate() const {
    TVORDatabaseSettings* s = GetDatabaseSettings();
    if (!s) return std::string();
    // The level plays no part here, so column and table checks share one template.
    switch (ConstraintType) {
    case ctCheck:
        return s->SQLAddCheckConstraint;
    case ctUnique:
        return s->SQLAddUniqueConstraint;
    case ctPrimaryKey:
        return s->SQLAddPKConstraint;
    case ctForeignKey:
        return s->SQLAddFKConstraint;
    case ctNotNull:
        return s->SQLAddNotNullConstraint;
    case ctDefault:
        return s->SQLAddDefaultConstraint;
    default:
        return std::string();
    }
}

std::string TVORConstraint::GetDDL() {
    TVORTemplateFiller filler;
    filler.Settings = GetDatabaseSettings();
    std::string sql;
    // The template only gives the frame; the filler reads the parts from this constraint. Without
    // a definition the template is empty.
    filler.FillConstraint(this, GetAddTemplate(), sql);
    return sql;
}

std::string TVORConstraint::GetName() const {
    if (ConstraintType == ctUnknown) return std::string();
    TVORDatabaseSettings* settings = GetDatabaseSettings();
    // A stored name stays hidden while the definition allows none for this type and level, so
    // displays, name checks and uniqueness tests see the constraint as unnamed. Without a
    // definition the name is shown.
    if (settings && !NamesAllowed(*settings, ConstraintType, Level)) return std::string();
    return TVORDatabaseObject::GetName();
}

std::string TVORConstraint::GetTemplateName() const {
    return ExpandNameTemplate(this, NameTemplate);
}

std::string TVORConstraint::GetDisplayName() const {
    if (auto* rel = dynamic_cast<TVORRelationship*>(Owner)) {
        // A foreign key is shown under its child table, where it is created, and not under the
        // name of the relationship that owns it.
        TVOREntity* child = rel->GetChildEntity();
        return (child ? child->GetName() : std::string()) + "." + GetName();
    }
    if (auto* owner = dynamic_cast<TVORNamedObject*>(Owner)) return owner->GetDisplayName() + "." + GetName();
    return GetName();
}

void TVORConstraint::FillListRow(TStringList& row) {
    row.Clear();
    row.Add(IntToStr(ID));
    row.Add(TypeName(ConstraintType));
    row.Add(GetName());
    row.Add(GetDefinitionText());
}

std::string TVORConstraint::GetPropertyValue(const std::string& name) {
    // The inherited value is only the fallback: the names below win over it, and a name that
    // belongs to another constraint type, such as "UniqueConstraintOptions" on a check, ends up
    // with it.
    std::string value = TVORDatabaseObject::GetPropertyValue(name);
    if (SameText(name, "PKClustering")) return PKClustering;
    if (SameText(name, "ConstraintDesc")) return GetDescription();
    if (SameText(name, "CheckConstraint")) return Value;
    if (SameText(name, "ConstraintOptions")) return Options;
    if (SameText(name, "Constraint")) return GetDefinitionText();
    if (SameText(name, "Type")) return TypeName(ConstraintType);
    if (SameText(name, "Level")) return LevelName(Level);
    switch (ConstraintType) {
    case ctPrimaryKey:
        if (SameText(name, "PKNameTemplate")) return NameTemplate;
        if (SameText(name, "PKConstraintOptions")) return Options;
        break;
    case ctNotNull:
        if (SameText(name, "NotNullConstraintNameTemplate")) return NameTemplate;
        break;
    case ctCheck:
    case ctDefault:
    case ctUnique:
    case ctForeignKey: {
        const std::string prefix = TypePropertyPrefix(ConstraintType);
        if (SameText(name, prefix + "NameTemplate")) return NameTemplate;
        if (SameText(name, prefix + "Value")) return Value;
        if (SameText(name, prefix + "Options")) return Options;
        break;
    }
    default:
        break;
    }
    return value;
}

void TVORConstraint::SetPropertyValue(const std::string& name, const std::string& value) {
    // The base class sees every name first. The names with a type prefix are matched against the
    // current ConstraintType, so "Type" must be set before properties such as
    // "UniqueConstraintOptions", which would otherwise find no branch here.
    TVORDatabaseObject::SetPropertyValue(name, value);
    if (SameText(name, "PKClustering")) {
        PKClustering = value;
    } else if (SameText(name, "CheckConstraint")) {
        Value = value;
    } else if (SameText(name, "ConstraintOptions")) {
        Options = value;
    } else if (SameText(name, "Type")) {
        // "Primary Key" in any case gives type 3. A text that matches no entry leaves the type as
        // it was; the level below behaves alike.
        for (int i = 0; i < ConstraintTypeCount; ++i)
            if (SameText(value, ConstraintTypeNames[i])) ConstraintType = static_cast<uint8_t>(i);
    } else if (SameText(name, "Level")) {
        for (int i = 0; i < ConstraintLevelCount; ++i)
            if (SameText(value, ConstraintLevelNames[i])) Level = static_cast<uint8_t>(i);
    } else if (ConstraintType == ctPrimaryKey) {
        if (SameText(name, "PKNameTemplate"))
            SetNameTemplate(value);
        else if (SameText(name, "PKConstraintOptions"))
            Options = value;
    } else if (ConstraintType == ctNotNull) {
        if (SameText(name, "NotNullConstraintNameTemplate")) SetNameTemplate(value);
    } else if (ConstraintType == ctCheck || ConstraintType == ctDefault || ConstraintType == ctUnique ||
               ConstraintType == ctForeignKey) {
        const std::string prefix = TypePropertyPrefix(ConstraintType);
        if (SameText(name, prefix + "NameTemplate"))
            SetNameTemplate(value);
        else if (SameText(name, prefix + "Value"))
            Value = value;
        else if (SameText(name, prefix + "Options"))
            Options = value;
    }
}

uint8_t TVORConstraint::GetPropertyAccess(const std::string& name) {
    const uint8_t access = TVORDatabaseObject::GetPropertyAccess(name);
    // This only reports the access: SetPropertyValue does not consult it and still accepts "Type"
    // and "Level".
    if (SameText(name, "Type") || SameText(name, "Level") || SameText(name, "ObjectName")) return paReadOnly;
    if (SameText(name, "CheckConstraint")) return paEditable;
    return access;
}

void TVORConstraint::CheckPropertyValue(const std::string& name, const std::string& value) {
    TVORDatabaseObject::CheckPropertyValue(name, value);
    if (!SameText(name, "ObjectName")) return;
    TVORDatabaseSettings* settings = GetDatabaseSettings();
    const int maxLength = settings ? settings->MaxConstraintNameLength : -1;
    // Only a table's constraints have a list to be unique in; other owners check the name alone.
    auto* table = dynamic_cast<TVOREntity*>(Owner);
    ValidateObjectName(value, "Constraint name", false, false, TVORMessageEvent(), maxLength,
                       table ? &table->GetConstraints() : nullptr);
}

bool TVORConstraint::Validate(uint8_t, const TVORMessageEvent& callback) {
    // A constraint that is not in use is neither checked nor changed, so its options survive even
    // where the definition forbids them. The result is true on every path; problems are reported
    // as messages, not through the return value.
    if (!IsInUse()) return true;
    TVORDatabaseSettings* settings = GetDatabaseSettings();
    const std::string name = GetName();
    if (!name.empty() && GetEntity())
        ValidateObjectName(name, "Constraint name", true, true, callback,
                           settings ? settings->MaxConstraintNameLength : -1, nullptr);
    if (Level == clTable) {
        // Primary and foreign keys without columns have already left as not in use, so this
        // concerns chiefly checks and unique constraints.
        if (ConstraintType != ctForeignKey && AttributeIDs.Count() == 0)
            AddMessage(mlError,
                       Format("%s constraint not linked to an attribute.", {TypeName(ConstraintType)}),
                       callback);
        if (ConstraintType == ctCheck && Value.empty())
            AddMessage(mlError, Format("%s constraint has no check.", {std::string("Check")}), callback);
    }
    if (!settings) return true;
    // From here on validation changes the object: a clustering word the definition does not list
    // is dropped, and so are options it forbids. Without a definition both are kept.
    if (ConstraintType == ctPrimaryKey && settings->PKClustering.IndexOf(PKClustering) < 0)
        PKClustering.clear();
    if (OptionsForbidden(*settings, ConstraintType, Level)) Options.clear();
    return true;
}

void TVORConstraint::AssignFrom(TObject* source, bool copyLinks) {
    TVORDatabaseObject::AssignFrom(source, copyLinks);
    auto* src = dynamic_cast<TVORConstraint*>(source);
    // The self test matters because clearing AttributeIDs would also empty the source before it is
    // copied.
    if (!src || src == this) return;
    AttributeIDs.Clear();
    // Only the ID texts are copied, not the table they were bound to. GetAttributeIDs later looks
    // them up in the table of this constraint's own owner, so the IDs must be valid there.
    for (const std::string& id : src->AttributeIDs)
        AttributeIDs.Add(id);
    Level = src->Level;
    ConstraintType = src->ConstraintType;
    Value = src->Value;
    Options = src->Options;
    PKClustering = src->PKClustering;
}

std::string TVORConstraint::SaveContent() const {
    std::string text = TVORDatabaseObject::SaveContent();
    // Empty texts are left out and LoadContent reads a missing element as empty, so both forms
    // load alike. Level and type are written even when they are 0.
    if (!Value.empty()) text += WriteElement("VALUE", Value);
    text += WriteElement("CONLEVEL", IntToStr(Level));
    text += WriteElement("CONTYPE", IntToStr(ConstraintType));
    if (!Options.empty()) text += WriteElement("CONOPT", Options);
    if (!PKClustering.empty()) text += WriteElement("PKCONCLUSTERING", PKClustering);
    text += AttributeIDs.SaveToXML();
    return text;
}

bool TVORConstraint::LoadContent(const std::string& text) {
    const bool result = TVORDatabaseObject::LoadContent(text);
    Value = ReadOwnElement("VALUE", text, "");
    // A missing level or type reads as 0, the unknown one, and IsInUse then treats a constraint of
    // unknown type as not in use.
    Level = static_cast<uint8_t>(StrToInt(ReadOwnElement("CONLEVEL", text, "0")));
    ConstraintType = static_cast<uint8_t>(StrToInt(ReadOwnElement("CONTYPE", text, "0")));
    Options = ReadOwnElement("CONOPT", text, "");
    PKClustering = ReadOwnElement("PKCONCLUSTERING", text, "");
    // The element is passed on raw because LoadFromXML needs its inner elements and decodes each
    // ID itself.
    AttributeIDs.LoadFromXML(ReadOwnElementRaw("ATTRIBUTEIDS", text, ""));
    return result;
}

// --- list ---------------------------------------------------------------------------------------

bool TVORConstraintsList::IsNameUnique(const std::string& name, const TVORNamedObject* except) const {
    // Any number of constraints may go without a name, as happens when the DBMS definition allows
    // none, so an empty name never clashes.
    if (name.empty()) return true;
    return TVORDatabaseObjectsList::IsNameUnique(name, except);
}

TVORNamedObject* TVORConstraintsList::FindMatchingObject(const TVORNamedObject* obj) const {
    auto* wanted = dynamic_cast<const TVORConstraint*>(obj);
    if (!wanted) return nullptr;
    auto ownerID = [](const TVORConstraint* c) {
        auto* owner = dynamic_cast<const TVORNamedObject*>(c->Owner);
        return owner ? owner->ID : -1;
    };
    // Used for column constraints, whose own IDs are fixed by kind: the not null constraints of
    // columns 4 and 7 both have ID 1, and only the bound column IDs "4" and "7" tell them apart.
    auto firstID = [](const TVORConstraint* c) {
        return c->AttributeIDs.Count() > 0 ? c->AttributeIDs[0] : std::string();
    };
    for (TVORNamedObject* item : *this) {
        auto* c = dynamic_cast<TVORConstraint*>(item);
        // Owner, type and level must agree before any ID is compared. Owners are compared by ID,
        // not by pointer, so a counterpart in another copy of the model can match.
        if (!c || ownerID(c) != ownerID(wanted) || c->ConstraintType != wanted->ConstraintType ||
            c->Level != wanted->Level)
            continue;
        // A table constraint is matched by its own ID, so a changed name, expression or column
        // list does not break the match.
        if (wanted->Level == clColumn ? firstID(c) == firstID(wanted) : c->ID == wanted->ID) return c;
    }
    return nullptr;
}

} // namespace fw
