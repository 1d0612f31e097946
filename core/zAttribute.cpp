/*
 * Models a column whose not-null flag, default and check expression live in the Value texts of
 * three column-level constraint objects that it creates and owns beside its data type. The getters
 * and setters for these go straight to the constraint objects, so a Value changed on the
 * constraint itself shows through the column at once. The owning table is not stored but found
 * from Owner at each call. Property access, assignment, saving and loading pass on to
 * TVORDatabaseObject with their arguments unchanged.
 */
#include "core/zAttribute.h"

#include "core/zConstraint.h"
#include "core/zDatatype.h"
#include "core/zDomain.h"
#include "core/zERDTypes.h"
#include "core/zEntity.h"

namespace fw {

// Each child gets the column as its owner. TVORConstraint::GetEntity depends on this: it goes from
// the constraint to the column and from there through GetTable to the table.
TVORAttribute::TVORAttribute(TObject* owner) : TVORDatabaseObject(owner) {
    ObjectKind = okAttribute;
    DataType = new TVORDataType(this);
    CheckConstraint = new TVORConstraint(this);
    CheckConstraint->ConstraintType = ctCheck;
    CheckConstraint->Level = clColumn;
    // The ids are fixed by kind, not by order of creation: not null 1, default 2, check 3. They
    // differ within one column but repeat from column to column, so such an id identifies a
    // constraint only together with its column.
    CheckConstraint->ID = 3;
    NotNullConstraint = new TVORConstraint(this);
    NotNullConstraint->ConstraintType = ctNotNull;
    NotNullConstraint->Level = clColumn;
    NotNullConstraint->ID = 1;
    DefaultConstraint = new TVORConstraint(this);
    DefaultConstraint->ConstraintType = ctDefault;
    DefaultConstraint->Level = clColumn;
    DefaultConstraint->ID = 2;
}

// Frees the children in the reverse order of their creation. This body runs before the base
// class's destructor, so the owner they were given still has its base part while they are
// destroyed.
TVORAttribute::~TVORAttribute() {
    delete DefaultConstraint;
    delete NotNullConstraint;
    delete CheckConstraint;
    delete DataType;
}

// Gives null when the column has no owner or one that is not a table, so callers must test the
// result before using it.
TVOREntity* TVORAttribute::GetTable() const {
    return dynamic_cast<TVOREntity*>(Owner);
}
int TVORAttribute::GetAutoNumberMode() const {
    return 0;
}
bool TVORAttribute::IsPrimaryKey() const {
    return false;
}
void TVORAttribute::SetPrimaryKey(bool) {}
// Only the exact text "1" means not null. An empty text, "0" or "true" in the constraint's Value
// all read as nullable.
bool TVORAttribute::IsNotNull() const {
    return NotNullConstraint->Value == "1";
}
// Writes the two forms that IsNotNull tells apart: true stores "1", false stores the empty text
// and not "0".
void TVORAttribute::SetNotNull(bool value) {
    NotNullConstraint->Value = value ? "1" : "";
}
std::string TVORAttribute::GetDefaultValue() const {
    return DefaultConstraint->Value;
}
// The text is stored as given, neither trimmed nor quoted, and GetDefaultValue returns it in the
// same form.
void TVORAttribute::SetDefaultValue(const std::string& value) {
    DefaultConstraint->Value = value;
}
std::string TVORAttribute::GetCheckConstraint() const {
    return CheckConstraint->Value;
}
TVORDomain* TVORAttribute::GetDomain() const {
    return nullptr;
}
void TVORAttribute::SetDomainID(int32_t id) {
    DomainID = id;
}
void TVORAttribute::SetDomainByName(const std::string&) {}
std::string TVORAttribute::GetDomainName() const {
    return std::string();
}
std::string TVORAttribute::GetDomainQualifiedName() const {
    return std::string();
}
void TVORAttribute::ApplyDomain() {}
int32_t TVORAttribute::GetSequenceID() const {
    return -1;
}
TVORDatabaseObject* TVORAttribute::GetSequence() const {
    return nullptr;
}
void TVORAttribute::SetSequenceID(int32_t id) {
    SequenceID = id;
}
void TVORAttribute::SetSequenceByName(const std::string&) {}
std::string TVORAttribute::GetSequenceQuotedQualifiedName() const {
    return std::string();
}
std::string TVORAttribute::GetSequenceNonQuotedQualifiedName() const {
    return std::string();
}
std::string TVORAttribute::GetSequenceQuotedSimpleName() const {
    return std::string();
}
std::string TVORAttribute::GetSequenceNonQuotedSimpleName() const {
    return std::string();
}
std::string TVORAttribute::GetSequenceName() const {
    return std::string();
}
int32_t TVORAttribute::GetTriggerID() const {
    return -1;
}
bool TVORAttribute::IsAutoNumberTrigger() const {
    return false;
}
void TVORAttribute::SetAutoNumberTrigger(bool value) {
    AutoNumberTrigger = value;
}
void TVORAttribute::SetAutoNumberDefault(bool value) {
    AutoNumberDefault = value;
}
std::string TVORAttribute::GetDataTypeText() const {
    return std::string();
}
std::string TVORAttribute::GetPhysicalTypeName() const {
    return std::string();
}
bool TVORAttribute::IsForeignKey() const {
    return false;
}
void TVORAttribute::GetParentAttributes(TVORNamedObjectsList&) const {}
void TVORAttribute::SetID(int32_t value) {
    TVORDatabaseObject::SetID(value);
}
// Shows the name alone, without asking the base class for a display name as TVORConstraint does.
std::string TVORAttribute::GetDisplayName() const {
    return GetName();
}
// The class name before the call is needed here and in the similar methods below: without it the
// method would call itself without end.
std::string TVORAttribute::GetPropertyValue(const std::string& name) {
    return TVORDatabaseObject::GetPropertyValue(name);
}
void TVORAttribute::SetPropertyValue(const std::string& name, const std::string& value) {
    TVORDatabaseObject::SetPropertyValue(name, value);
}
uint8_t TVORAttribute::GetPropertyAccess(const std::string& name) {
    return TVORDatabaseObject::GetPropertyAccess(name);
}
void TVORAttribute::CheckPropertyValue(const std::string&, const std::string&) {}
bool TVORAttribute::Validate(uint8_t, const TVORMessageEvent&) {
    return true;
}
void TVORAttribute::AssignFrom(TObject* source, bool copyLinks) {
    TVORDatabaseObject::AssignFrom(source, copyLinks);
}
std::string TVORAttribute::SaveContent() const {
    return TVORDatabaseObject::SaveContent();
}
bool TVORAttribute::LoadContent(const std::string& text) {
    return TVORDatabaseObject::LoadContent(text);
}

} // namespace fw
