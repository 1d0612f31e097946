#include "core/model/zRelationship.h"

#include "core/model/zAttribute.h"
#include "core/model/zConstraint.h"
#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zDatatype.h"
#include "core/model/zDomain.h"
#include "core/definitions/zERDTypes.h"
#include "core/model/zERDUtils.h"
#include "core/model/zEntity.h"
#include "core/model/zSLDatatypes.h"
#include "core/model/zVariable.h"
#include "core/text/zXMLUtils.h"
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
    NoteChangeToOwner(this);
}

void TVORConnection::SetParentID(int32_t id) {
    ParentID = id;
    NoteChangeToOwner(this);
}

void TVORConnection::SetChildID(int32_t id) {
    ChildID = id;
    NoteChangeToOwner(this);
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

const char* const RuleActionNames[RuleActionCount] = {"None", "Restrict", "Cascade", "Set Null",
                                                      "Set Default"};

std::string ForeignKeyColumnNameTemplate;

// --- pair ---------------------------------------------------------------------------------------

TVORPair::TVORPair(TObject* owner) : TVORDatabaseObject(owner) {}

void TVORPair::AssignFrom(TObject* source, bool copyLinks) {
    TVORDatabaseObject::AssignFrom(source, copyLinks);
    auto* src = dynamic_cast<TVORPair*>(source);
    if (!src || src == this) return;
    KeyID = src->KeyID;
    ForeignKeyID = src->ForeignKeyID;
}

std::string TVORPair::SaveElement(const std::string&) const {
    return TVORDatabaseObject::SaveElement("PAIR");
}

std::string TVORPair::SaveContent() const {
    return TVORDatabaseObject::SaveContent() + WriteElement("KEYID", IntToStr(KeyID)) +
           WriteElement("FOREIGNKEYID", IntToStr(ForeignKeyID));
}

bool TVORPair::LoadContent(const std::string& text) {
    if (!TVORDatabaseObject::LoadContent(text)) return false;
    int keyID = 0, foreignKeyID = 0;
    if (!HasOwnElement("KEYID", text) || !HasOwnElement("FOREIGNKEYID", text)) return false;
    if (!TryStrToInt(ReadOwnElement("KEYID", text, ""), keyID) ||
        !TryStrToInt(ReadOwnElement("FOREIGNKEYID", text, ""), foreignKeyID))
        return false;
    KeyID = keyID;
    ForeignKeyID = foreignKeyID;
    return true;
}

// --- relationship -------------------------------------------------------------------------------

TVORRelationship::TVORRelationship(TObject* owner) : TVORConnection(owner) {
    ObjectKind = okRelationship;
    UseNameTemplate = true;
    FKConstraint = new TVORConstraint(this);
    FKConstraint->ID = 1;
    FKConstraint->Level = clTable;
    FKConstraint->ConstraintType = ctForeignKey;
}

TVORRelationship::~TVORRelationship() {
    Pairs.FreeAllObjects();
    delete FKConstraint;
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

// Whether the table's primary key lists the column ID.
bool InPrimaryKey(const TVOREntity* table, int32_t id) {
    return table && table->PrimaryKey->AttributeIDs.IndexOf(IntToStr(id)) >= 0;
}

void AddOnce(TVORNamedObjectsList& list, TVORNamedObject* obj) {
    if (obj && list.IndexOf(obj) < 0) list.Add(obj);
}

std::string NameOf(const TVORNamedObject* obj) {
    return obj ? obj->GetName() : std::string();
}

std::string NameAt(const char* const* names, int count, uint8_t index) {
    return index < count ? names[index] : std::string();
}

} // namespace

TVOREntity* TVORRelationship::GetParentEntity() const {
    return ResolveEntity(GetParentObject(), Owner);
}

TVOREntity* TVORRelationship::GetChildEntity() const {
    return ResolveEntity(GetChildObject(), Owner);
}

TVORPair* TVORRelationship::FindPairByKey(int32_t keyID) const {
    for (TVORNamedObject* obj : Pairs) {
        auto* pair = static_cast<TVORPair*>(obj);
        if (pair->KeyID == keyID) return pair;
    }
    return nullptr;
}

TVORPair* TVORRelationship::AddPair(int32_t keyID, int32_t foreignKeyID) {
    auto* pair = new TVORPair(this);
    pair->KeyID = keyID;
    pair->ForeignKeyID = foreignKeyID;
    Pairs.Add(pair);
    DoChange();
    return pair;
}

TVORAttribute* TVORRelationship::GetParentAttribute(int32_t id) const {
    TVOREntity* table = GetParentEntity();
    return table ? table->FindAttributeByID(id) : nullptr;
}

TVORAttribute* TVORRelationship::GetChildAttribute(int32_t id) const {
    TVOREntity* table = GetChildEntity();
    return table ? table->FindAttributeByID(id) : nullptr;
}

void TVORRelationship::GetParentAttributes(TVORNamedObjectsList& list) const {
    TVOREntity* table = GetParentEntity();
    if (!table) return;
    for (TVORNamedObject* obj : Pairs)
        if (TVORAttribute* column = table->FindAttributeByID(static_cast<TVORPair*>(obj)->KeyID))
            list.Add(column);
}

void TVORRelationship::GetChildAttributes(TVORNamedObjectsList& list) const {
    TVOREntity* table = GetChildEntity();
    if (!table) return;
    for (TVORNamedObject* obj : Pairs)
        if (TVORAttribute* column = table->FindAttributeByID(static_cast<TVORPair*>(obj)->ForeignKeyID))
            list.Add(column);
}

std::string TVORRelationship::GetParentColumnsText(bool quoted) const {
    TVORNamedObjectsList columns;
    GetParentAttributes(columns);
    std::string text;
    for (int i = 0; i < columns.Count(); ++i) {
        auto* column = static_cast<TVORAttribute*>(columns[i]);
        if (i > 0) text += ",";
        text += quoted ? column->GetQuotedQualifiedName() : column->GetName();
    }
    return text;
}

std::string TVORRelationship::GetChildColumnsText() const {
    TVORNamedObjectsList columns;
    GetChildAttributes(columns);
    std::string text;
    for (int i = 0; i < columns.Count(); ++i) {
        if (i > 0) text += ",";
        text += columns[i]->GetName();
    }
    return text;
}

bool TVORRelationship::IsIdentifying() const {
    TVOREntity* parent = GetParentEntity();
    TVOREntity* child = GetChildEntity();
    if (!parent || !child || parent == child || !MandatoryParent) return false;
    for (TVORNamedObject* obj : Pairs)
        if (!InPrimaryKey(parent, static_cast<TVORPair*>(obj)->KeyID)) return false;
    for (const std::string& keyText : parent->PrimaryKey->AttributeIDs) {
        TVORPair* pair = FindPairByKey(StrToIntDef(keyText, -1));
        if (!pair) return false;
        TVORAttribute* childColumn = child->FindAttributeByID(pair->ForeignKeyID);
        if (!childColumn || !InPrimaryKey(child, childColumn->ID)) return false;
    }
    return true;
}

bool TVORRelationship::CanRemoveForeignKeyColumn(TVORAttribute* column) const {
    if (!column || InPrimaryKey(GetChildEntity(), column->ID)) return false;
    TVORNamedObjectsList parents;
    column->GetParentAttributes(parents);
    return parents.Count() < 2;
}

bool TVORRelationship::RemovePair(TVORPair* pair) {
    bool deleted = false;
    TVOREntity* child = GetChildEntity();
    TVORAttribute* column = GetChildAttribute(pair->ForeignKeyID);
    if (column && CanRemoveForeignKeyColumn(column)) {
        if (OnBeforeDeleteAttribute) OnBeforeDeleteAttribute(this, child);
        child->Attributes.DeleteObject(column);
        deleted = true;
    }
    Pairs.DeleteObject(pair);
    DoChange();
    return deleted;
}

void TVORRelationship::RemoveAllPairs() {
    for (int i = Pairs.Count() - 1; i >= 0; --i)
        if (i < Pairs.Count()) RemovePair(static_cast<TVORPair*>(Pairs[i]));
}

namespace {

// Before key propagation removes a pair: the relationship and both tables are about to change when
// the pair's child column exists and may go.
void NotifyPairRemoval(TVORRelationship* rel, TVORPair* pair) {
    if (!rel->OnObjectModified) return;
    TVORAttribute* column = rel->GetChildAttribute(pair->ForeignKeyID);
    if (!column || !rel->CanRemoveForeignKeyColumn(column)) return;
    rel->OnObjectModified(rel, rel);
    if (TVOREntity* child = rel->GetChildEntity()) rel->OnObjectModified(rel, child);
    if (TVOREntity* parent = rel->GetParentEntity()) rel->OnObjectModified(rel, parent);
}

} // namespace

bool TVORRelationship::PropagateKey(TVORNamedObjectsList& changedTables) {
    TVOREntity* child = GetChildEntity();
    TVOREntity* parent = GetParentEntity();
    if (!child || !parent) return false;
    bool result = false;
    auto modified = [this](TVORNamedObject* obj) {
        if (OnObjectModified) OnObjectModified(this, obj);
    };

    // Pairs whose child column has gone are dropped without touching any column.
    for (int i = Pairs.Count() - 1; i >= 0; --i) {
        auto* pair = static_cast<TVORPair*>(Pairs[i]);
        if (child->FindAttributeByID(pair->ForeignKeyID)) continue;
        AddOnce(changedTables, child);
        AddOnce(changedTables, parent);
        modified(this);
        Pairs.DeleteObject(pair);
        KeyChanged = true;
        result = true;
    }
    // Pairs whose parent column has gone take their child column with them where it may go.
    for (int i = Pairs.Count() - 1; i >= 0; --i) {
        if (i >= Pairs.Count()) continue;
        auto* pair = static_cast<TVORPair*>(Pairs[i]);
        if (parent->FindAttributeByID(pair->KeyID)) continue;
        NotifyPairRemoval(this, pair);
        if (RemovePair(pair)) {
            AddOnce(changedTables, child);
            AddOnce(changedTables, parent);
        }
        result = true;
    }
    // Columns that left or joined the parent's primary key. Removing a pair may delete a column of a
    // self-referencing table, which then leaves the key-change list: only columns still on it count.
    const std::vector<TVORNamedObject*> keyChanges = parent->KeyChangeList.Objects();
    auto stillListed = [parent](TVORNamedObject* column) {
        return parent->KeyChangeList.IndexOf(column) >= 0;
    };
    for (TVORNamedObject* column : keyChanges) {
        if (!stillListed(column) || InPrimaryKey(parent, column->ID)) continue;
        TVORPair* pair = FindPairByKey(column->ID);
        if (!pair) continue;
        NotifyPairRemoval(this, pair);
        if (RemovePair(pair)) {
            AddOnce(changedTables, child);
            AddOnce(changedTables, parent);
        }
        result = true;
    }
    for (TVORNamedObject* column : keyChanges) {
        if (!stillListed(column) || !InPrimaryKey(parent, column->ID) || FindPairByKey(column->ID)) continue;
        modified(this);
        modified(child);
        AddForeignKeyColumn(static_cast<TVORAttribute*>(column));
        AddOnce(changedTables, child);
        result = true;
    }

    if (RelationshipType != rkSubCategory) {
        const uint8_t type = IsIdentifying() ? rkIdentifying : rkNonIdentifying;
        if (type != RelationshipType) {
            modified(this);
            RelationshipType = type;
        }
    }
    // A non-identifying relationship is mandatory exactly when it has foreign-key columns and all of
    // them are NOT NULL.
    if (RelationshipType == rkNonIdentifying) {
        TVORNamedObjectsList columns;
        GetChildAttributes(columns);
        if (!MandatoryParent && columns.Count() > 0) MandatoryParent = true;
        for (TVORNamedObject* column : columns)
            if (!static_cast<TVORAttribute*>(column)->IsNotNull()) {
                modified(this);
                MandatoryParent = false;
            }
    }
    return result;
}

TVORAttribute* TVORRelationship::AddForeignKeyColumn(TVORAttribute* parentColumn) {
    TVOREntity* child = GetChildEntity();
    TVOREntity* parent = GetParentEntity();
    if (!child || !parentColumn) return nullptr;
    TVORAttribute* column = nullptr;
    if (child != parent)
        for (TVORNamedObject* obj : child->Attributes)
            if (AnsiSameText(obj->GetName(), parentColumn->GetName())) {
                column = static_cast<TVORAttribute*>(obj);
                break;
            }
    if (!column) {
        column = static_cast<TVORAttribute*>(child->AddChild(ClassOf<TVORAttribute>(), true));
        if (!column) return nullptr;
        // Without a configured template a foreign-key column takes its parent column's name.
        const std::string templ =
            ForeignKeyColumnNameTemplate.empty() ? std::string("%columnname%") : ForeignKeyColumnNameTemplate;
        std::string name = ExpandNameTemplate(this, templ);
        name = StringReplace(name, "%columnname%", parentColumn->GetName(), rfReplaceAll | rfIgnoreCase);
        name = StringReplace(name, "%column%", parentColumn->GetName(), rfReplaceAll | rfIgnoreCase);
        if (!child->Attributes.IsNameUnique(name, column))
            name = child->Attributes.MakeUniqueName(name, true, column);
        column->SetName(name);
        CopyForeignKeyDataType(parentColumn, column);
    }
    AddPair(parentColumn->ID, column->ID);
    if (MandatoryParent) column->SetNotNull(true);
    if (RelationshipType != rkNonIdentifying) {
        child->AddToPrimaryKey(column);
        AddOnce(child->KeyChangeList, column);
    }
    return column;
}

namespace {

enum class TypeCase { Unlisted, AutoNumberMapped, AutoNumberUnmapped, Plain };

// How a foreign key takes a parent type of the list name: the type the list maps an autonumber
// type onto (its FKPhysName) goes to mapped.
TypeCase ClassifyType(const TSLDatatypes* types, const std::string& listName, std::string& mapped) {
    const int index = types ? types->IndexOfListName(listName) : -1;
    if (index < 0) return TypeCase::Unlisted;
    const TDefRec def = types->GetDefinition(index);
    if (!def.IsAutoNumber) return TypeCase::Plain;
    const int fkIndex = types->IndexOfListName(def.FKPhysName);
    if (fkIndex < 0) return TypeCase::AutoNumberUnmapped;
    mapped = types->GetDefinition(fkIndex).ListName;
    return TypeCase::AutoNumberMapped;
}

void CopyType(TVORDataType* target, TVORDataType* source, bool keepAutoNumber) {
    target->AssignFrom(source);
    if (!keepAutoNumber) target->AutoNumber = false;
    target->DoChange();
}

} // namespace

bool TVORRelationship::CopyForeignKeyDataType(TVORAttribute* parentColumn, TVORAttribute* childColumn) {
    if (!parentColumn || !childColumn) return false;
    const std::string before = childColumn->GetDataTypeText();
    const TSLDatatypes* types = GetDataTypeList();
    TVORDataType* target = childColumn->DataType;
    // A parent column that follows a domain is classified by the domain's type; the child leaves
    // any domain of its own.
    TVORDomain* domain = parentColumn->GetDomain();
    if (domain) childColumn->DomainID = -1;
    TVORDataType* source = domain ? domain->DataType : parentColumn->DataType;
    std::string mapped;
    switch (ClassifyType(types, source->ListName, mapped)) {
    case TypeCase::AutoNumberMapped:
        target->ListName = mapped;
        target->ApplyTypeDefaults();
        target->DoChange();
        break;
    case TypeCase::AutoNumberUnmapped:
        CopyType(target, source, true);
        break;
    default:
        CopyType(target, parentColumn->DataType, false);
        break;
    }
    return childColumn->GetDataTypeText() != before;
}

std::string TVORRelationship::GetTemplateName() const {
    return ExpandNameTemplate(this, NameTemplate);
}

std::string TVORRelationship::GetPropertyValue(const std::string& name) {
    std::string value = TVORConnection::GetPropertyValue(name);
    if (SameText(name, "FKConstraintName")) return FKConstraint->GetName();
    if (SameText(name, "NameTemplate")) return NameTemplate;
    if (SameText(name, "Parent")) return NameOf(GetParentEntity());
    if (SameText(name, "Child")) return NameOf(GetChildEntity());
    if (SameText(name, "ParentColumns")) return GetParentColumnsText(false);
    if (SameText(name, "ChildColumns")) return GetChildColumnsText();
    if (SameText(name, "Cardinality")) return NameAt(CardinalityNames, CardinalityCount, Cardinality);
    if (SameText(name, "RelationshipType"))
        return NameAt(RelationshipKindNames, RelationshipKindCount, RelationshipType);
    if (SameText(name, "parentwithcolumns"))
        return NameOf(GetParentEntity()) + " (" + GetParentColumnsText(false) + ")";
    if (SameText(name, "childwithcolumns"))
        return NameOf(GetChildEntity()) + " (" + GetChildColumnsText() + ")";
    if (SameText(name, "updaterule")) return NameAt(RuleActionNames, RuleActionCount, UpdateRule);
    if (SameText(name, "deleterule")) return NameAt(RuleActionNames, RuleActionCount, DeleteRule);
    return value;
}

void TVORRelationship::SetPropertyValue(const std::string& name, const std::string& value) {
    // The base sets "NameTemplate" through SetNameTemplate; no other field is settable by name.
    TVORConnection::SetPropertyValue(name, value);
}

bool TVORRelationship::Validate(uint8_t option, const TVORMessageEvent& callback) {
    ValidateObjectName(GetName(), "Relationship name", true, false, callback, -1, nullptr);
    if (!GetParentObject()) {
        AddMessage(mlError,
                   Format("Unable to find parent object with id \"%d\". Connection removed.", {ParentID}),
                   callback);
        return true;
    }
    if (!GetChildObject()) {
        AddMessage(mlError,
                   Format("Unable to find child object with id \"%d\". Connection removed.", {ChildID}),
                   callback);
        return true;
    }
    TVOREntity* parent = GetParentEntity();
    if (!parent) {
        AddMessage(mlError, "Unable to find parent entity. Relationship removed.", callback);
        return true;
    }
    if (!GetChildEntity()) {
        AddMessage(mlError, "Unable to find child entity. Relationship removed.", callback);
        return true;
    }
    if (Pairs.Count() == 0) AddMessage(mlWarning, "Relationship has no linked attributes.", callback);

    TVORNamedObjectsList childColumns;
    GetChildAttributes(childColumns);
    TVORNamedObjectsList parentColumns;
    GetParentAttributes(parentColumns);
    if (MandatoryParent)
        for (TVORNamedObject* obj : childColumns)
            if (!static_cast<TVORAttribute*>(obj)->IsNotNull())
                AddMessage(
                    mlWarning,
                    Format("Relationship has a cardinality of exactly one, yet foreign key \"%s\" allows "
                           "null values.",
                           {obj->GetName()}),
                    callback);

    TVORDatabaseSettings* settings = GetDatabaseSettings();
    const bool refInt = settings && settings->EnableRefInt;
    if (refInt) {
        for (TVORNamedObject* obj : childColumns) {
            auto* column = static_cast<TVORAttribute*>(obj);
            if (DeleteRule == 4 && Trim(column->GetDefaultValue()).empty())
                AddMessage(
                    mlError,
                    Format("Delete rule is \"set default\" but foreign key \"%s\" has no default specified.",
                           {column->GetName()}),
                    callback);
            else if (DeleteRule == 3 && column->IsNotNull())
                AddMessage(
                    mlError,
                    Format("Delete rule is \"set null\" but foreign key \"%s\" is required (not null).",
                           {column->GetName()}),
                    callback);
        }
    }

    for (int i = 0; i < Pairs.Count(); ++i) {
        if (i >= parentColumns.Count() || i >= childColumns.Count()) continue;
        try {
            auto* parentColumn = static_cast<TVORAttribute*>(parentColumns[i]);
            auto* childColumn = static_cast<TVORAttribute*>(childColumns[i]);
            const uint8_t parentGroup = parentColumn->DataType->GetTypeGroup();
            if (parentGroup == tgAutonumber) continue;
            if (parentGroup != childColumn->DataType->GetTypeGroup()) {
                AddMessage(
                    mlWarning,
                    Format("Child attribute \"%s\" data type not consistent with parent attribute \"%s\" "
                           "data type.",
                           {childColumn->GetName(), parentColumn->GetName()}),
                    callback);
                continue;
            }
            const std::string& parentLength = parentColumn->DataType->Length;
            const std::string& childLength = childColumn->DataType->Length;
            double p = 0, c = 0;
            // Lengths that are not numbers are not compared.
            if (parentLength.empty() || childLength.empty() || parentLength == "0" || childLength == "0" ||
                !TryStrToFloat(parentLength, p) || !TryStrToFloat(childLength, c))
                continue;
            if (c < p)
                AddMessage(
                    mlWarning,
                    Format("Child attribute \"%s\" data type length is lower than parent attribute \"%s\" "
                           "data type length.",
                           {childColumn->GetName(), parentColumn->GetName()}),
                    callback);
        } catch (const std::exception&) {
            // A failing check of one position leaves the others.
        }
    }

    if (settings) {
        if (refInt) {
            if (UpdateRule > 7 || !(settings->RefIntOnUpdate & (1u << UpdateRule))) {
                AddMessage(mlError, "Update rule action not supported. Set to default.", callback);
                UpdateRule = 0;
            }
            if (DeleteRule > 7 || !(settings->RefIntOnDelete & (1u << DeleteRule))) {
                AddMessage(mlError, "Delete rule action not supported. Set to default.", callback);
                DeleteRule = 0;
            }
        } else {
            const char* text =
                "Referential integrity is not supported by the target DBMS. Update/delete rule will "
                "be removed.";
            if (UpdateRule != 0) {
                UpdateRule = 0;
                AddMessage(mlWarning, text, callback);
            }
            if (DeleteRule != 0) {
                DeleteRule = 0;
                AddMessage(mlWarning, text, callback);
            }
        }
        if (!settings->EnableFKConstraintNames) FKConstraint->NameTemplate.clear();
        if (settings->FKOnlyToPK) {
            const TVORAttributeIDs& key = parent->PrimaryKey->AttributeIDs;
            bool matches = Pairs.Count() == key.Count();
            for (int i = 0; matches && i < Pairs.Count(); ++i)
                matches = IntToStr(static_cast<TVORPair*>(Pairs[i])->KeyID) == key[i];
            if (!matches)
                AddMessage(
                    mlError,
                    "The parent attributes of a relationship do not correspond to the primary key of the "
                    "parent.",
                    callback);
        }
    }
    FKConstraint->Validate(option, callback);
    return true;
}

void TVORRelationship::AssignFrom(TObject* source, bool copyLinks) {
    TVORConnection::AssignFrom(source, copyLinks);
    auto* src = dynamic_cast<TVORRelationship*>(source);
    if (!src || src == this) return;
    KeyChanged = src->KeyChanged;
    RelationshipType = src->RelationshipType;
    Cardinality = src->Cardinality;
    ParentPhrase = src->ParentPhrase;
    ChildPhrase = src->ChildPhrase;
    MandatoryParent = src->MandatoryParent;
    UpdateRule = src->UpdateRule;
    DeleteRule = src->DeleteRule;
    for (TVORNamedObject* obj : src->Pairs) {
        auto* pair = new TVORPair(this);
        pair->AssignFrom(obj, copyLinks);
        Pairs.Add(pair);
    }
    FKConstraint->AssignFrom(src->FKConstraint, copyLinks);
}

std::string TVORRelationship::SaveContent() const {
    std::string text = TVORConnection::SaveContent();
    text += WriteElement("CARDINALITY", IntToStr(Cardinality));
    text += WriteElement("RELTYPE", IntToStr(RelationshipType));
    text += WriteElement("MANDATORYPARENT", MandatoryParent ? "1" : "0");
    if (!ParentPhrase.empty()) text += WriteElement("PARENTPHRASE", ParentPhrase);
    if (!ChildPhrase.empty()) text += WriteElement("CHILDPHRASE", ChildPhrase);
    text += WriteElement("UPDATERULE", IntToStr(UpdateRule));
    text += WriteElement("DELETERULE", IntToStr(DeleteRule));
    text += FKConstraint->SaveElement("CONSTRAINT");
    text += Pairs.SaveObjectsToXML(ClassOf<TVORPair>(), "PAIRS");
    return text;
}

bool TVORRelationship::LoadContent(const std::string& text) {
    const bool result = TVORConnection::LoadContent(text);
    Cardinality = static_cast<uint8_t>(StrToInt(ReadOwnElement("CARDINALITY", text, "0")));
    RelationshipType = static_cast<uint8_t>(StrToInt(ReadOwnElement("RELTYPE", text, "0")));
    const std::string mandatory = ReadOwnElement("MANDATORYPARENT", text, "0");
    MandatoryParent = mandatory == "1" || SameText(mandatory, "YES");
    ParentPhrase = ReadOwnElement("PARENTPHRASE", text, "");
    ChildPhrase = ReadOwnElement("CHILDPHRASE", text, "");
    UpdateRule = static_cast<uint8_t>(StrToInt(ReadOwnElement("UPDATERULE", text, "0")));
    DeleteRule = static_cast<uint8_t>(StrToInt(ReadOwnElement("DELETERULE", text, "0")));

    FKConstraint->LoadContent(ReadOwnElementRaw("CONSTRAINT", text, ""));
    FKConstraint->ConstraintType = ctForeignKey;
    FKConstraint->Level = clTable;

    Pairs.FreeAllObjects();
    const std::string pairs = ReadOwnElementRaw("PAIRS", text, "");
    int position = 1;
    for (;;) {
        const int before = position;
        const std::string element = ReadElementRaw("PAIR", position, pairs, "");
        if (position == before) break;
        auto* pair = new TVORPair(this);
        bool loaded = false;
        try {
            loaded = pair->LoadContent(element);
        } catch (const std::exception&) {
            loaded = false;
        }
        if (loaded)
            Pairs.Add(pair);
        else
            delete pair;
    }
    return result;
}

} // namespace fw
