/*
 * Holds the columns of an index and ties each one to a table attribute or to an expression. A
 * column stores just the attribute's ID and finds the attribute on demand through its owners, from
 * column to index to entity, so objects must be built with the right owner for the lookup to work.
 * AddColumn allocates the columns, and DeleteColumn or the index's destructor frees them. Property
 * access, copying, loading and saving go through TVORDatabaseObject.
 */
#include "core/zIndex.h"

#include "core/zAttribute.h"
#include "core/zAttributeIDs.h"
#include "core/zERDTypes.h"
#include "core/zEntity.h"

namespace fw {

// --- index column -------------------------------------------------------------------------------

TVORIndexColumn::TVORIndexColumn(TObject* owner) : TVORDatabaseObject(owner) {}

// Gives nullptr when the owner is missing or is not an index.
TVORIndex* TVORIndexColumn::GetIndex() const {
    return dynamic_cast<TVORIndex*>(Owner);
}

// Looks the ID up in the table that owns the index. The result is nullptr for an expression
// column, for the unset ID -1, and when the column has no index, the index has no table or the
// table has no such attribute.
TVORAttribute* TVORIndexColumn::GetAttribute() const {
    if (IsExpression || AttributeID == -1) return nullptr;
    TVORIndex* index = GetIndex();
    TVOREntity* table = index ? index->GetEntity() : nullptr;
    return table ? table->FindAttributeByID(AttributeID) : nullptr;
}

// An expression column is named by its expression text. Otherwise the name is read from the
// attribute at each call, so a renamed attribute shows at once; an unresolved attribute gives an
// empty name.
std::string TVORIndexColumn::GetName() const {
    if (IsExpression) return Expression;
    TVORAttribute* column = GetAttribute();
    return column ? column->GetName() : std::string();
}

std::string TVORIndexColumn::GetQuotedQualifiedName() const {
    return TVORDatabaseObject::GetQuotedQualifiedName();
}

std::string TVORIndexColumn::GetPropertyValue(const std::string& name) {
    return TVORDatabaseObject::GetPropertyValue(name);
}

void TVORIndexColumn::SetPropertyValue(const std::string& name, const std::string& value) {
    TVORDatabaseObject::SetPropertyValue(name, value);
}

uint8_t TVORIndexColumn::GetPropertyAccess(const std::string& name) {
    return TVORDatabaseObject::GetPropertyAccess(name);
}

void TVORIndexColumn::AssignFrom(TObject* source, bool copyLinks) {
    TVORDatabaseObject::AssignFrom(source, copyLinks);
}

// Ignores the element name passed in and saves under IDXCOL.
std::string TVORIndexColumn::SaveElement(const std::string&) const {
    return TVORDatabaseObject::SaveElement("IDXCOL");
}

std::string TVORIndexColumn::SaveContent() const {
    return TVORDatabaseObject::SaveContent();
}

bool TVORIndexColumn::LoadContent(const std::string& text) {
    return TVORDatabaseObject::LoadContent(text);
}

// --- index --------------------------------------------------------------------------------------

TVORIndex::TVORIndex(TObject* owner) : TVORDatabaseObject(owner) {
    ObjectKind = okIndex;
    UseNameTemplate = true;
}

TVORIndex::~TVORIndex() {
    Columns.FreeAllObjects();
}

TVOREntity* TVORIndex::GetEntity() const {
    return dynamic_cast<TVOREntity*>(Owner);
}

// A given column wins and expression is then ignored: an attribute with ID 7 yields AttributeID 7.
// With a null column the new entry becomes an expression column. The index owns the returned
// object, so callers must not delete it.
TVORIndexColumn* TVORIndex::AddColumn(TVORAttribute* column, const std::string& expression) {
    auto* col = new TVORIndexColumn(this);
    if (column) {
        col->AttributeID = column->ID;
    } else {
        col->IsExpression = true;
        col->Expression = expression;
    }
    Columns.Add(col);
    return col;
}

void TVORIndex::DeleteColumn(TVORIndexColumn* column) {
    // Remove answers a negative index for a column not in this list; such a column is left alone,
    // since this index does not own it.
    if (Columns.Remove(column) >= 0) delete column;
}

bool TVORIndex::RemoveAttribute(const TVORAttribute*) {
    return false;
}

std::string TVORIndex::GetColumnsText(const std::string&, const std::string&) const {
    return std::string();
}

void TVORIndex::GetAttributeIDs(TVORAttributeIDs& list) const {
    list.Clear();
}

bool TVORIndex::HasExpressionColumn() const {
    return false;
}

bool TVORIndex::IsOnPrimaryKey() const {
    return false;
}

std::string TVORIndex::GetTemplateName() const {
    return NameTemplate;
}

std::string TVORIndex::GetDisplayName() const {
    return TVORDatabaseObject::GetDisplayName();
}

std::string TVORIndex::GetPropertyValue(const std::string& name) {
    return TVORDatabaseObject::GetPropertyValue(name);
}

void TVORIndex::SetPropertyValue(const std::string& name, const std::string& value) {
    TVORDatabaseObject::SetPropertyValue(name, value);
}

uint8_t TVORIndex::GetPropertyAccess(const std::string& name) {
    return TVORDatabaseObject::GetPropertyAccess(name);
}

void TVORIndex::CheckPropertyValue(const std::string& name, const std::string& value) {
    TVORDatabaseObject::CheckPropertyValue(name, value);
}

bool TVORIndex::Validate(uint8_t, const TVORMessageEvent&) {
    return true;
}

void TVORIndex::AssignFrom(TObject* source, bool copyLinks) {
    TVORDatabaseObject::AssignFrom(source, copyLinks);
}

std::string TVORIndex::SaveContent() const {
    return TVORDatabaseObject::SaveContent();
}

bool TVORIndex::LoadContent(const std::string& text) {
    return TVORDatabaseObject::LoadContent(text);
}

} // namespace fw
