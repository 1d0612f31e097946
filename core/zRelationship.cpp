#include "core/zRelationship.h"

#include "core/zERDTypes.h"
#include "core/zERDUtils.h"
#include "core/zEntity.h"
#include "core/zXMLUtils.h"
#include "platform/rtl/rtlStrings.h"

namespace fw {

// --- connection ---------------------------------------------------------------------------------

TVORConnection::TVORConnection(TObject* owner) : TVORDatabaseObject(owner) {}

TVORNamedObject* TVORConnection::GetParentObject() const {
    auto* dictionary = dynamic_cast<TVORNamedObjectsList*>(GetRootOwner(this));
    return dictionary ? dictionary->FindByID(ParentID) : nullptr;
}

TVORNamedObject* TVORConnection::GetChildObject() const {
    auto* dictionary = dynamic_cast<TVORNamedObjectsList*>(GetRootOwner(this));
    return dictionary ? dictionary->FindByID(ChildID) : nullptr;
}

bool TVORConnection::GetConnectedIDs(int32_t& parentID, int32_t& childID) const {
    parentID = ParentID;
    childID = ChildID;
    return true;
}

void TVORConnection::AssignFrom(TObject* source, bool copyLinks) {
    TVORDatabaseObject::AssignFrom(source, copyLinks);
    auto* src = dynamic_cast<TVORConnection*>(source);
    if (!src || src == this) return;
    ParentID = src->ParentID;
    ChildID = src->ChildID;
}

std::string TVORConnection::SaveContent() const {
    return TVORDatabaseObject::SaveContent() + WriteElement("PARENTOBJECTID", IntToStr(ParentID)) +
           WriteElement("CHILDOBJECTID", IntToStr(ChildID));
}

bool TVORConnection::LoadContent(const std::string& text) {
    const bool result = TVORDatabaseObject::LoadContent(text);
    ParentID = StrToInt(ReadOwnElement("PARENTOBJECTID", text, "1"));
    ChildID = StrToInt(ReadOwnElement("CHILDOBJECTID", text, "1"));
    return result;
}

TVORSubCategoryConnection::TVORSubCategoryConnection(TObject* owner) : TVORConnection(owner) {
    ObjectKind = okSubCategoryConnection;
}

// --- relationship -------------------------------------------------------------------------------

TVORRelationship::TVORRelationship(TObject* owner) : TVORConnection(owner) {
    ObjectKind = okRelationship;
    UseNameTemplate = true;
}

namespace {

// The object itself when it is a table; else the table its alias ID names in the owner list.
TVOREntity* ResolveEntity(TVORNamedObject* obj, TObject* owner) {
    if (!obj) return nullptr;
    if (auto* table = dynamic_cast<TVOREntity*>(obj)) return table;
    if (obj->AliasObjectID < 0) return nullptr;
    auto* list = dynamic_cast<TVORNamedObjectsList*>(owner);
    return list ? dynamic_cast<TVOREntity*>(list->FindByID(obj->AliasObjectID)) : nullptr;
}

} // namespace

TVOREntity* TVORRelationship::GetParentEntity() const {
    return ResolveEntity(GetParentObject(), Owner);
}

TVOREntity* TVORRelationship::GetChildEntity() const {
    return ResolveEntity(GetChildObject(), Owner);
}

} // namespace fw
