/*
 * Represents a table that owns its columns, indexes, triggers and constraints through four lists,
 * and its primary key through a separate pointer. Indexed getters return list entries as their
 * concrete types, while the lookup by id checks the type. Properties, validation, assignment,
 * saving and loading pass on to TVORObjectWithConnections. Destruction empties the lists first and
 * then deletes the key.
 */
#include "core/zEntity.h"

#include "core/zAttribute.h"
#include "core/zERDTypes.h"
#include "core/zIndex.h"
#include "core/zTrigger.h"

namespace fw {

// The primary key object is created with the table, so its presence does not mean that the table
// has key columns. Being owned by the table directly, its GetEntity succeeds at the first cast.
TVOREntity::TVOREntity(TObject* owner) : TVORObjectWithConnections(owner) {
    ObjectKind = okEntity;
    PrimaryKey = new TVORConstraint(this);
    PrimaryKey->ConstraintType = ctPrimaryKey;
    PrimaryKey->Level = clTable;
    PrimaryKey->ID = 1;
}

// FreeChildren does not touch the primary key, so it needs its own delete here.
TVOREntity::~TVOREntity() {
    FreeChildren();
    delete PrimaryKey;
}

// Columns go last, so that anything in the constraints, triggers or indexes that refers to a
// column does not outlive it. The primary key object stays, which leaves PrimaryKey valid after a
// call outside the destructor.
void TVOREntity::FreeChildren() {
    KeyChangeList.Clear();
    Constraints.FreeAllObjects();
    Triggers.FreeAllObjects();
    Indexes.FreeAllObjects();
    Attributes.FreeAllObjects();
}

void TVOREntity::HookChild(TVORNamedObject*) {}
void TVOREntity::ChildChanged(TVORNamedObject*) {}
void TVOREntity::ChildNameChanged(TVORNamedObject*) {}
void TVOREntity::ChildDeleted(TVORNamedObject*) {}
void TVOREntity::DoChildAdded(TVORNamedObject*) {}
void TVOREntity::SetAbbreviation(const std::string& value) {
    Abbreviation = value;
}
TVORNamedObject* TVOREntity::AddChild(TVORNamedObjectClass, bool) {
    return nullptr;
}
TVORConstraint* TVOREntity::AddConstraint(uint8_t, uint8_t) {
    return nullptr;
}
// The cast is unchecked: it relies on Attributes holding nothing but TVORAttribute objects. The
// index is a position in the list, not an id, and is passed on without a range check here. The
// three getters below work in the same way on their own lists.
TVORAttribute* TVOREntity::GetAttribute(int index) const {
    return static_cast<TVORAttribute*>(Attributes[index]);
}
TVORIndex* TVOREntity::GetIndex(int index) const {
    return static_cast<TVORIndex*>(Indexes[index]);
}
TVORTrigger* TVOREntity::GetTrigger(int index) const {
    return static_cast<TVORTrigger*>(Triggers[index]);
}
TVORConstraint* TVOREntity::GetTableConstraint(int index) const {
    return static_cast<TVORConstraint*>(Constraints[index]);
}
// Searches by id, which need not match the position. The result is null when nothing is found,
// because a dynamic_cast of null gives null, and also when the object found is not a column.
TVORAttribute* TVOREntity::FindAttributeByID(int32_t id) const {
    return dynamic_cast<TVORAttribute*>(Attributes.FindByID(id));
}
void TVOREntity::GetPrimaryKeyAttributes(TVORNamedObjectsList& list) const {
    list.Clear();
}
void TVOREntity::AddToPrimaryKey(TVORAttribute*) {}
void TVOREntity::RemoveFromPrimaryKey(TVORAttribute*) {}
void TVOREntity::SortPrimaryKeyColumns() {}
bool TVOREntity::IsPrimaryKeyOnTop() const {
    return true;
}
void TVOREntity::FindIndexesOnColumns(const TVORNamedObjectsList&, TVORNamedObjectsList& out) const {
    out.Clear();
}
bool TVOREntity::HasIndexOnColumns(const TVORNamedObjectsList&) const {
    return false;
}
// The returned reference is to a member that each call clears, so a reference kept from an earlier
// call sees its contents change. Copy what must last beyond the next call.
TVORConstraintsList& TVOREntity::GetForeignKeyConstraints() {
    ForeignKeyConstraints.Clear();
    return ForeignKeyConstraints;
}
// Uses a list of its own, separate from Constraints and ForeignKeyConstraints, so clearing it here
// disturbs neither of them.
TVORConstraintsList& TVOREntity::GetConstraints() {
    AllConstraints.Clear();
    return AllConstraints;
}
void TVOREntity::RefreshCheckColumns() {}
bool TVOREntity::HasAutoNumberColumn() const {
    return false;
}
void TVOREntity::GetIndexesByAutoType(uint8_t, TVORNamedObjectsList&) const {}
void TVOREntity::LoadChildren(const std::string&) {}
std::string TVOREntity::GetPropertyValue(const std::string& name) {
    return TVORObjectWithConnections::GetPropertyValue(name);
}
void TVOREntity::SetPropertyValue(const std::string& name, const std::string& value) {
    TVORObjectWithConnections::SetPropertyValue(name, value);
}
uint8_t TVOREntity::GetPropertyAccess(const std::string& name) {
    return TVORObjectWithConnections::GetPropertyAccess(name);
}
void TVOREntity::CheckPropertyValue(const std::string&, const std::string&) {}
// Unlike the column's version, this hands option and callback to the base class and returns its
// verdict.
bool TVOREntity::Validate(uint8_t option, const TVORMessageEvent& callback) {
    return TVORObjectWithConnections::Validate(option, callback);
}
void TVOREntity::AssignFrom(TObject* source, bool copyLinks) {
    TVORObjectWithConnections::AssignFrom(source, copyLinks);
}
void TVOREntity::LoadFromText(const std::string& text) {
    TVORObjectWithConnections::LoadFromText(text);
}
std::string TVOREntity::SaveContent() const {
    return TVORObjectWithConnections::SaveContent();
}
bool TVOREntity::LoadContent(const std::string& text) {
    return TVORObjectWithConnections::LoadContent(text);
}

} // namespace fw
