/*
 * Links a parent and a child object by ID, and builds foreign-key relationships between tables on
 * top of that link. Objects are looked up from their IDs at each call and not cached, so a result
 * follows the current content of the dictionary and can be nullptr. A relationship resolves both
 * ends to tables, through an alias if need be, and then finds attributes inside those tables. It
 * also owns a list of key pairs and one foreign-key constraint, which live as long as it does.
 */
#include "core/zRelationship.h"

#include "core/zAttribute.h"
#include "core/zConstraint.h"
#include "core/zERDTypes.h"
#include "core/zERDUtils.h"
#include "core/zEntity.h"
#include "core/zXMLUtils.h"
#include "platform/rtl/rtlStrings.h"

namespace fw {

// --- connection ---------------------------------------------------------------------------------

TVORConnection::TVORConnection(TObject* owner) : TVORDatabaseObject(owner) {}

// Climbs to the root owner, which must be a TVORNamedObjectsList for the lookup to work; a
// connection not yet placed in a dictionary gets nullptr.
TVORNamedObject* TVORConnection::GetParentObject() const {
    auto* dictionary = dynamic_cast<TVORNamedObjectsList*>(GetRootOwner(this));
    return dictionary ? dictionary->FindByID(ParentID) : nullptr;
}

TVORNamedObject* TVORConnection::GetChildObject() const {
    auto* dictionary = dynamic_cast<TVORNamedObjectsList*>(GetRootOwner(this));
    return dictionary ? dictionary->FindByID(ChildID) : nullptr;
}

// Answers true even while the IDs still hold their initial -1, so callers must check the values
// themselves.
bool TVORConnection::GetConnectedIDs(int32_t& parentID, int32_t& childID) const {
    parentID = ParentID;
    childID = ChildID;
    return true;
}

void TVORConnection::AssignFrom(TObject* source, bool copyLinks) {
    TVORDatabaseObject::AssignFrom(source, copyLinks);
    auto* src = dynamic_cast<TVORConnection*>(source);
    // A source of another class has no IDs to give, and a self-copy has nothing to do; the base
    // part has been copied by then.
    if (!src || src == this) return;
    // The IDs are copied whatever copyLinks says, and unchanged: in another dictionary they denote
    // whatever objects carry these numbers there.
    ParentID = src->ParentID;
    ChildID = src->ChildID;
}

std::string TVORConnection::SaveContent() const {
    // The two IDs follow the base content as decimal text, so ParentID 3 is written as the value 3
    // in PARENTOBJECTID.
    return TVORDatabaseObject::SaveContent() + WriteElement("PARENTOBJECTID", IntToStr(ParentID)) +
           WriteElement("CHILDOBJECTID", IntToStr(ChildID));
}

bool TVORConnection::LoadContent(const std::string& text) {
    // The base result alone is returned; reading the IDs does not change it.
    const bool result = TVORDatabaseObject::LoadContent(text);
    ParentID = StrToInt(ReadOwnElement("PARENTOBJECTID", text, "1"));
    ChildID = StrToInt(ReadOwnElement("CHILDOBJECTID", text, "1"));
    return result;
}

TVORSubCategoryConnection::TVORSubCategoryConnection(TObject* owner) : TVORConnection(owner) {
    ObjectKind = okSubCategoryConnection;
}

// --- relationship -------------------------------------------------------------------------------

const char* const RuleActionNames[RuleActionCount] = {"None", "Restrict", "Cascade", "Set Null",
                                                      "Set Default"};

std::string ForeignKeyColumnNameTemplate;

// --- pair ---------------------------------------------------------------------------------------

TVORPair::TVORPair(TObject* owner) : TVORDatabaseObject(owner) {}

void TVORPair::AssignFrom(TObject* source, bool copyLinks) {
    TVORDatabaseObject::AssignFrom(source, copyLinks);
    auto* src = dynamic_cast<TVORPair*>(source);
    // Same guard as in TVORConnection: a source that is no pair leaves both IDs as they were.
    if (!src || src == this) return;
    KeyID = src->KeyID;
    ForeignKeyID = src->ForeignKeyID;
}

// The name passed in is ignored; a pair is saved under PAIR.
std::string TVORPair::SaveElement(const std::string&) const {
    return TVORDatabaseObject::SaveElement("PAIR");
}

std::string TVORPair::SaveContent() const {
    return TVORDatabaseObject::SaveContent();
}

bool TVORPair::LoadContent(const std::string& text) {
    return TVORDatabaseObject::LoadContent(text);
}

// --- relationship -------------------------------------------------------------------------------

TVORRelationship::TVORRelationship(TObject* owner) : TVORConnection(owner) {
    ObjectKind = okRelationship;
    UseNameTemplate = true;
    // The constraint is created with the relationship as its owner and exists from construction
    // on; the destructor deletes it. It is set up as a table-level foreign key with the fixed ID
    // 1.
    FKConstraint = new TVORConstraint(this);
    FKConstraint->ID = 1;
    FKConstraint->Level = clTable;
    FKConstraint->ConstraintType = ctForeignKey;
}

TVORRelationship::~TVORRelationship() {
    // AddPair creates the pairs with new, so they are released here along with the constraint.
    Pairs.FreeAllObjects();
    delete FKConstraint;
}

namespace {

// The object itself when it is a table; else the table its alias ID names in the owner list.
TVOREntity* ResolveEntity(TVORNamedObject* obj, TObject* owner) {
    if (!obj) return nullptr;
    if (auto* table = dynamic_cast<TVOREntity*>(obj)) return table;
    // Zero is a valid alias ID; a negative one means there is no alias.
    if (obj->AliasObjectID < 0) return nullptr;
    // One alias step is taken and no more: an object with AliasObjectID 12 gives object 12 of the
    // list if that is a table, and nullptr if it is another alias.
    auto* list = dynamic_cast<TVORNamedObjectsList*>(owner);
    return list ? dynamic_cast<TVOREntity*>(list->FindByID(obj->AliasObjectID)) : nullptr;
}

} // namespace

// The object itself is sought in the root dictionary, but its alias in the direct owner of the
// relationship, so Owner must be a list for aliases to resolve.
TVOREntity* TVORRelationship::GetParentEntity() const {
    return ResolveEntity(GetParentObject(), Owner);
}

TVOREntity* TVORRelationship::GetChildEntity() const {
    return ResolveEntity(GetChildObject(), Owner);
}

TVORPair* TVORRelationship::FindPairByKey(int32_t keyID) const {
    for (TVORNamedObject* obj : Pairs) {
        // The unchecked cast relies on Pairs holding TVORPair objects only, which is what AddPair
        // puts in.
        auto* pair = static_cast<TVORPair*>(obj);
        if (pair->KeyID == keyID) return pair;
    }
    return nullptr;
}

// Does not look for an existing pair with the same keyID; FindPairByKey would return the earlier
// one. The relationship owns the returned pair.
TVORPair* TVORRelationship::AddPair(int32_t keyID, int32_t foreignKeyID) {
    auto* pair = new TVORPair(this);
    pair->KeyID = keyID;
    pair->ForeignKeyID = foreignKeyID;
    Pairs.Add(pair);
    // Called once the pair is filled in and listed, so that whatever reacts to the change finds it
    // complete.
    DoChange();
    return pair;
}

// The ID is looked up within the parent table, after alias resolution; nullptr when the table or
// the attribute is not found.
TVORAttribute* TVORRelationship::GetParentAttribute(int32_t id) const {
    TVOREntity* table = GetParentEntity();
    return table ? table->FindAttributeByID(id) : nullptr;
}

TVORAttribute* TVORRelationship::GetChildAttribute(int32_t id) const {
    TVOREntity* table = GetChildEntity();
    return table ? table->FindAttributeByID(id) : nullptr;
}

void TVORRelationship::GetParentAttributes(TVORNamedObjectsList&) const {}

void TVORRelationship::GetChildAttributes(TVORNamedObjectsList&) const {}

std::string TVORRelationship::GetParentColumnsText(bool) const {
    return std::string();
}

std::string TVORRelationship::GetChildColumnsText() const {
    return std::string();
}

bool TVORRelationship::IsIdentifying() const {
    return false;
}

bool TVORRelationship::CanRemoveForeignKeyColumn(TVORAttribute*) const {
    return false;
}

bool TVORRelationship::RemovePair(TVORPair*) {
    return false;
}

void TVORRelationship::RemoveAllPairs() {}

bool TVORRelationship::PropagateKey(TVORNamedObjectsList&) {
    return false;
}

TVORAttribute* TVORRelationship::AddForeignKeyColumn(TVORAttribute*) {
    return nullptr;
}

bool TVORRelationship::CopyForeignKeyDataType(TVORAttribute*, TVORAttribute*) {
    return false;
}

std::string TVORRelationship::GetTemplateName() const {
    return NameTemplate;
}

std::string TVORRelationship::GetPropertyValue(const std::string& name) {
    return TVORConnection::GetPropertyValue(name);
}

void TVORRelationship::SetPropertyValue(const std::string& name, const std::string& value) {
    TVORConnection::SetPropertyValue(name, value);
}

bool TVORRelationship::Validate(uint8_t, const TVORMessageEvent&) {
    return true;
}

void TVORRelationship::AssignFrom(TObject* source, bool copyLinks) {
    TVORConnection::AssignFrom(source, copyLinks);
}

std::string TVORRelationship::SaveContent() const {
    return TVORConnection::SaveContent();
}

bool TVORRelationship::LoadContent(const std::string& text) {
    return TVORConnection::LoadContent(text);
}

} // namespace fw
