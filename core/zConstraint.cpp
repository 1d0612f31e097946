/*
 * Ties a rule, kept as text in Value, to the table, column or relationship that owns it. The owner
 * decides how the table is found: GetEntity works it out from Owner, and GetAttributeIDs uses that
 * result to refresh the column set before handing it out. Naming, property access, assignment,
 * saving and loading pass on to TVORDatabaseObject.
 */
#include "core/zConstraint.h"

#include "core/zAttribute.h"
#include "core/zERDTypes.h"
#include "core/zEntity.h"
#include "core/zRelationship.h"

namespace fw {

// The size comes from ConstraintTypeCount: with fewer names than that the last entries would be
// null pointers, with more the array would not compile. The same holds for the level names and
// ConstraintLevelCount.
const char* const ConstraintTypeNames[ConstraintTypeCount] = {
    "Unknown", "Check", "Unique", "Primary Key", "Foreign Key", "Not Null", "Default"};
const char* const ConstraintLevelNames[ConstraintLevelCount] = {"Unknown", "Column Constraint",
                                                                "Table Constraint"};

// --- constraint ---------------------------------------------------------------------------------

TVORConstraint::TVORConstraint(TObject* owner) : TVORDatabaseObject(owner) {
    // Type and level are not set here. The creator assigns them right after construction, as
    // TVORAttribute, TVORDomain and TVOREntity do.
    ObjectKind = okConstraint;
    UseNameTemplate = true;
}

// Tries the owner as a table, then as a column, then as a relationship, which answers with its
// child entity. For the check constraint of column C in table T the first cast fails, the second
// yields C, and C's GetTable returns T. The result is null for another kind of owner, and for a
// column that stands in no table.
TVOREntity* TVORConstraint::GetEntity() const {
    if (auto* table = dynamic_cast<TVOREntity*>(Owner)) return table;
    if (auto* column = dynamic_cast<TVORAttribute*>(Owner)) return column->GetTable();
    if (auto* rel = dynamic_cast<TVORRelationship*>(Owner)) return rel->GetChildEntity();
    return nullptr;
}

// Table is set again at each call because it is derived from Owner; code that reads the
// AttributeIDs member directly may see an outdated table. The caller gets a reference to the
// member itself, so changes made through it change this constraint. Table may be null, as
// GetEntity may be.
TVORAttributeIDs& TVORConstraint::GetAttributeIDs() {
    AttributeIDs.Table = GetEntity();
    return AttributeIDs;
}

bool TVORConstraint::IsInUse() const {
    return false;
}

std::string TVORConstraint::GetDefinitionText() const {
    return std::string();
}

std::string TVORConstraint::GetDescription() const {
    return std::string();
}

// Returns Value whatever the type is. For a column's not-null constraint that is the flag "1" or
// the empty text, not an expression.
std::string TVORConstraint::GetExpressionText() const {
    return Value;
}

std::string TVORConstraint::GetQuotedColumnsText() const {
    return std::string();
}

bool TVORConstraint::FindReferencedColumns(const std::string&, TVORAttributeIDs&) const {
    return false;
}

std::string TVORConstraint::GetAddTemplate() const {
    return std::string();
}

std::string TVORConstraint::GetName() const {
    return TVORDatabaseObject::GetName();
}

std::string TVORConstraint::GetTemplateName() const {
    return NameTemplate;
}

std::string TVORConstraint::GetDisplayName() const {
    return TVORDatabaseObject::GetDisplayName();
}

void TVORConstraint::FillListRow(TStringList& row) {
    TVORDatabaseObject::FillListRow(row);
}

std::string TVORConstraint::GetPropertyValue(const std::string& name) {
    return TVORDatabaseObject::GetPropertyValue(name);
}

void TVORConstraint::SetPropertyValue(const std::string& name, const std::string& value) {
    TVORDatabaseObject::SetPropertyValue(name, value);
}

uint8_t TVORConstraint::GetPropertyAccess(const std::string& name) {
    return TVORDatabaseObject::GetPropertyAccess(name);
}

void TVORConstraint::CheckPropertyValue(const std::string& name, const std::string& value) {
    TVORDatabaseObject::CheckPropertyValue(name, value);
}

bool TVORConstraint::Validate(uint8_t, const TVORMessageEvent&) {
    return true;
}

void TVORConstraint::AssignFrom(TObject* source, bool copyLinks) {
    TVORDatabaseObject::AssignFrom(source, copyLinks);
}

std::string TVORConstraint::SaveContent() const {
    return TVORDatabaseObject::SaveContent();
}

bool TVORConstraint::LoadContent(const std::string& text) {
    return TVORDatabaseObject::LoadContent(text);
}

// --- list ---------------------------------------------------------------------------------------

bool TVORConstraintsList::IsNameUnique(const std::string& name, const TVORNamedObject* except) const {
    return TVORDatabaseObjectsList::IsNameUnique(name, except);
}

TVORNamedObject* TVORConstraintsList::FindMatchingObject(const TVORNamedObject* obj) const {
    return TVORDatabaseObjectsList::FindMatchingObject(obj);
}

} // namespace fw
