/*
 * Bundles a data type, a check expression and a default value into one object with an identity of
 * its own. As in a column, the two expressions are kept in the Value of owned constraint objects,
 * but there is no not-null constraint. Properties, assignment, saving and loading pass on to
 * TVORDatabaseObject.
 */
#include "core/zDomain.h"

#include "core/zConstraint.h"
#include "core/zDatatype.h"
#include "core/zERDTypes.h"

namespace fw {

TVORDomain::TVORDomain(TObject* owner) : TVORDatabaseObject(owner) {
    ObjectKind = okDomain;
    DataType = new TVORDataType(this);
    CheckConstraint = new TVORConstraint(this);
    CheckConstraint->ConstraintType = ctCheck;
    // The level is column although no column is involved. Since the owner is a domain and not a
    // table, column or relationship, GetEntity of both constraints returns null.
    CheckConstraint->Level = clColumn;
    DefaultConstraint = new TVORConstraint(this);
    DefaultConstraint->ConstraintType = ctDefault;
    DefaultConstraint->Level = clColumn;
}

// The domain is the owner of these three raw pointers, so they must not be deleted elsewhere. They
// go in the reverse order of their creation.
TVORDomain::~TVORDomain() {
    delete DefaultConstraint;
    delete CheckConstraint;
    delete DataType;
}

std::string TVORDomain::GetDefaultValue() const {
    return DefaultConstraint->Value;
}
void TVORDomain::SetDefaultValue(const std::string& value) {
    DefaultConstraint->Value = value;
}
std::string TVORDomain::GetCheckConstraint() const {
    return CheckConstraint->Value;
}
// Stores the expression as given; an empty text leaves the constraint object in place with an
// empty Value.
void TVORDomain::SetCheckConstraint(const std::string& value) {
    CheckConstraint->Value = value;
}
bool TVORDomain::IsCreateAsType() const {
    return false;
}
std::string TVORDomain::GetPropertyValue(const std::string& name) {
    return TVORDatabaseObject::GetPropertyValue(name);
}
void TVORDomain::SetPropertyValue(const std::string& name, const std::string& value) {
    TVORDatabaseObject::SetPropertyValue(name, value);
}
uint8_t TVORDomain::GetPropertyAccess(const std::string& name) {
    return TVORDatabaseObject::GetPropertyAccess(name);
}
void TVORDomain::CheckPropertyValue(const std::string&, const std::string&) {}
bool TVORDomain::CanDelete() {
    return true;
}
bool TVORDomain::Validate(uint8_t, const TVORMessageEvent&) {
    return true;
}
void TVORDomain::AssignFrom(TObject* source, bool copyLinks) {
    TVORDatabaseObject::AssignFrom(source, copyLinks);
}
std::string TVORDomain::SaveContent() const {
    return TVORDatabaseObject::SaveContent();
}
bool TVORDomain::LoadContent(const std::string& text) {
    return TVORDatabaseObject::LoadContent(text);
}

} // namespace fw
