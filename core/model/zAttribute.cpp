/*
 * Models one column of a table: its data type, its three column constraints (not null, default,
 * check) and its links to a domain, a sequence and an autonumber trigger. Links are kept as IDs
 * and looked up in the root dictionary or the table on use, so a link whose target has gone reads
 * as none. Key membership is not stored here: the table's primary key and the relationships' pairs
 * are asked. Foreign-key questions go through a per-thread index of relationships by child table,
 * remade when the dictionary's stamp changes unless a hold is active. Property access by name,
 * validation, copying and XML saving and loading sit on top of the same fields.
 */
#include "core/model/zAttribute.h"

#include "core/model/zConstraint.h"
#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zDatatype.h"
#include "core/model/zDomain.h"
#include "core/definitions/zERDTypes.h"
#include "core/model/zERDUtils.h"
#include "core/model/zEntity.h"
#include "core/model/zIndex.h"
#include "core/model/zPackages.h"
#include "core/model/zRelationship.h"
#include "core/text/zStringUtils.h"
#include "core/model/zTrigger.h"
#include "core/text/zXMLUtils.h"
#include "platform/rtl/rtlStrings.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace fw {

namespace {

// Null when the topmost owner is not a named-objects list, as for a column not yet placed in a
// dictionary; callers test for that before a lookup.
TVORNamedObjectsList* RootListOf(const TVORNamedObject* obj) {
    return dynamic_cast<TVORNamedObjectsList*>(GetRootOwner(obj));
}

// The column keeps the pointer and deletes it in its destructor. The caller picks the ID, which
// only has to tell the column's three constraints apart.
TVORConstraint* NewColumnConstraint(TVORAttribute* owner, uint8_t type, int32_t id) {
    auto* constraint = new TVORConstraint(owner);
    constraint->ConstraintType = type;
    constraint->Level = clColumn;
    constraint->ID = id;
    return constraint;
}

// Reads a column constraint from its element; an absent element leaves the constraint unused.
void LoadColumnConstraint(TVORConstraint* constraint, const char* tag, const std::string& text,
                          uint8_t type) {
    // Only Value is emptied when the element is absent, because Value alone decides whether the
    // column uses the constraint.
    if (HasOwnElement(tag, text))
        constraint->LoadContent(ReadOwnElementRaw(tag, text, ""));
    else
        constraint->Value.clear();
    // Set after the content is read, so the constraint keeps the level and type of its slot
    // whatever the element held.
    constraint->Level = clColumn;
    constraint->ConstraintType = type;
}

// Ignores case, as SameText does, so property names match in any spelling of their letters.
bool NameIsOneOf(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (SameText(name, n)) return true;
    return false;
}

} // namespace

// Makes the type and the three constraints at once; the rest of the class uses these pointers
// without a null test.
TVORAttribute::TVORAttribute(TObject* owner) : TVORDatabaseObject(owner) {
    ObjectKind = okAttribute;
    DataType = new TVORDataType(this);
    CheckConstraint = NewColumnConstraint(this, ctCheck, 3);
    NotNullConstraint = NewColumnConstraint(this, ctNotNull, 1);
    DefaultConstraint = NewColumnConstraint(this, ctDefault, 2);
    // Must come last: it writes the column's ID into all three constraints, which have to exist by
    // then. The qualified name makes plain that no override in a derived class runs from a
    // constructor.
    TVORAttribute::SetID(ID);
}

// Frees the four objects made by the constructor, in the reverse of their creation order.
TVORAttribute::~TVORAttribute() {
    delete DefaultConstraint;
    delete NotNullConstraint;
    delete CheckConstraint;
    delete DataType;
}

// Null for a column whose owner is not a table; the methods that need a table then do nothing or
// answer with a neutral value.
TVOREntity* TVORAttribute::GetTable() const {
    return dynamic_cast<TVOREntity*>(Owner);
}

// The modes as used below: 1 offers a trigger switched directly, 2 ties a trigger to the chosen
// sequence, 3 puts the sequence into the default value. 0, also the answer without settings,
// enables none of them.
int TVORAttribute::GetAutoNumberMode() const {
    TVORDatabaseSettings* settings = GetDatabaseSettings();
    return settings ? settings->SimulateAutoNumber : 0;
}

// --- keys, not null, default and check ----------------------------------------------------------

bool TVORAttribute::IsPrimaryKey() const {
    // The table's primary-key constraint is the one record of membership, so there is no flag on
    // the column to keep in step.
    TVOREntity* table = GetTable();
    return table && table->PrimaryKey->AttributeIDs.ContainsAttribute(this);
}

// Joining the key also makes the column not null when the settings demand it. Leaving the key does
// not undo that, since the column may be required for its own sake.
void TVORAttribute::SetPrimaryKey(bool value) {
    TVOREntity* table = GetTable();
    if (!table) return;
    if (value) {
        table->AddToPrimaryKey(this);
        if (SettingsOf(this).PKAlwaysNotNull) SetNotNull(true);
    } else {
        table->RemoveFromPrimaryKey(this);
    }
}

// The constraint's Value doubles as the flag: exactly "1" means required, and any other text,
// empty included, means nullable.
bool TVORAttribute::IsNotNull() const {
    return NotNullConstraint->Value == "1";
}

void TVORAttribute::SetNotNull(bool value) {
    NotNullConstraint->Value = value ? "1" : "";
}

std::string TVORAttribute::GetDefaultValue() const {
    return DefaultConstraint->Value;
}

void TVORAttribute::SetDefaultValue(const std::string& value) {
    DefaultConstraint->Value = value;
}

std::string TVORAttribute::GetCheckConstraint() const {
    return CheckConstraint->Value;
}

// --- domain -------------------------------------------------------------------------------------

TVORDomain* TVORAttribute::GetDomain() const {
    // -1 stands for no domain. The result is also null when the ID is not found or belongs to an
    // object of another kind, so a non-null result is the real test for having a domain.
    if (DomainID == -1) return nullptr;
    TVORNamedObjectsList* root = RootListOf(this);
    return root ? dynamic_cast<TVORDomain*>(root->FindByID(DomainID)) : nullptr;
}

// The ID is stored before ApplyDomain because that method finds the domain through it. An ID that
// finds no domain ends up as -1 there. Setting the ID already held returns early and does not copy
// the domain's definition again.
void TVORAttribute::SetDomainID(int32_t id) {
    if (id == DomainID) return;
    DomainID = id;
    ApplyDomain();
    DoChange();
}

// An unknown name gives -1, which detaches the column from its present domain.
void TVORAttribute::SetDomainByName(const std::string& name) {
    TVORNamedObjectsList* root = RootListOf(this);
    TVORNamedObject* domain = root ? root->FindByNameOfClass(ClassOf<TVORDomain>(), name) : nullptr;
    SetDomainID(domain ? domain->ID : -1);
}

std::string TVORAttribute::GetDomainName() const {
    TVORDomain* domain = GetDomain();
    return domain ? domain->GetName() : std::string();
}

std::string TVORAttribute::GetDomainQualifiedName() const {
    TVORDomain* domain = GetDomain();
    return domain ? domain->GetNonQuotedQualifiedName() : std::string();
}

// Copies the domain's definition into the column, so DataType and the constraints can be read
// without going through the domain. A link that finds no domain is dropped instead.
void TVORAttribute::ApplyDomain() {
    if (DomainID == -1) return;
    TVORDomain* domain = GetDomain();
    if (!domain) {
        DomainID = -1;
        return;
    }
    // Saved before AssignFrom overwrites the whole type, because autonumbering may belong to the
    // column rather than to the domain.
    const int32_t seed = DataType->Seed;
    const int32_t increment = DataType->Increment;
    const bool autoNumber = DataType->AutoNumber;
    DataType->AssignFrom(domain->DataType);
    // Access is asked after the assignment, so it is the new type that must allow autonumbering.
    // For example, a column with seed 10 and increment 5 given a plain integer domain keeps 10 and
    // 5 if AutoNumber is editable for that type; otherwise the domain's values stand.
    if (autoNumber && !domain->DataType->AutoNumber &&
        DataType->GetPropertyAccess("AutoNumber") == paEditable) {
        DataType->AutoNumber = autoNumber;
        DataType->Seed = seed;
        DataType->Increment = increment;
    }
    DataType->DoChange();
    // An empty check or default in the domain leaves the column's own text in place; only a filled
    // one replaces it.
    if (!domain->GetCheckConstraint().empty()) CheckConstraint->Value = domain->GetCheckConstraint();
    if (!domain->GetDefaultValue().empty()) DefaultConstraint->Value = domain->GetDefaultValue();
}

// --- sequence -----------------------------------------------------------------------------------

int32_t TVORAttribute::GetSequenceID() const {
    // Gives the stored ID only while it is usable: a sequence mode, a numeric type and an existing
    // object. Otherwise the answer is -1 but SequenceID itself is untouched, so the link shows
    // again when the mode or type allows it.
    const int mode = GetAutoNumberMode();
    if ((mode != 2 && mode != 3) || SequenceID == -1) return -1;
    TSLDatatypes* types = GetDataTypeList();
    if (!types || !types->IsNumericType(DataType->ListName)) return -1;
    TVORNamedObjectsList* root = RootListOf(this);
    return root && root->FindByID(SequenceID) ? SequenceID : -1;
}

TVORDatabaseObject* TVORAttribute::GetSequence() const {
    const int32_t id = GetSequenceID();
    if (id == -1) return nullptr;
    TVORNamedObjectsList* root = RootListOf(this);
    return root ? dynamic_cast<TVORDatabaseObject*>(root->FindByID(id)) : nullptr;
}

// SequenceID is stored first because the default text of mode 3 is built from the sequence's
// names, which are looked up through it. In mode 2 a trigger is made or removed instead; in other
// modes only the ID changes.
void TVORAttribute::SetSequenceID(int32_t id) {
    if (id == SequenceID) return;
    SequenceID = id;
    const int mode = GetAutoNumberMode();
    if (mode == 2) SetAutoNumberTrigger(id != -1);
    if (mode == 3) SetAutoNumberDefault(id != -1);
}

// An unknown name becomes -1, which in modes 2 and 3 also switches off the trigger or the default
// that goes with the sequence.
void TVORAttribute::SetSequenceByName(const std::string& name) {
    TVORNamedObjectsList* root = RootListOf(this);
    TVORNamedObject* sequence = root ? root->FindByName(name) : nullptr;
    SetSequenceID(sequence ? sequence->ID : -1);
}

// Like the name getters that follow, this returns empty text when GetSequence finds no usable
// sequence, so a placeholder filled from it simply disappears.
std::string TVORAttribute::GetSequenceQuotedQualifiedName() const {
    TVORDatabaseObject* sequence = GetSequence();
    return sequence ? sequence->GetQuotedQualifiedName() : std::string();
}

std::string TVORAttribute::GetSequenceNonQuotedQualifiedName() const {
    TVORDatabaseObject* sequence = GetSequence();
    return sequence ? sequence->GetNonQuotedQualifiedName() : std::string();
}

std::string TVORAttribute::GetSequenceQuotedSimpleName() const {
    TVORDatabaseObject* sequence = GetSequence();
    return sequence ? sequence->GetQuotedSimpleName() : std::string();
}

std::string TVORAttribute::GetSequenceNonQuotedSimpleName() const {
    TVORDatabaseObject* sequence = GetSequence();
    return sequence ? sequence->GetNonQuotedSimpleName() : std::string();
}

std::string TVORAttribute::GetSequenceName() const {
    TVORDatabaseObject* sequence = GetSequence();
    return sequence ? sequence->GetName() : std::string();
}

// --- autonumber trigger and default -------------------------------------------------------------

int32_t TVORAttribute::GetTriggerID() const {
    // The trigger counts only if the flag is set, the mode uses triggers and the table still holds
    // it. Deleting the trigger from the table therefore needs no change here.
    const int mode = GetAutoNumberMode();
    if (!AutoNumberTrigger || (mode != 1 && mode != 2) || TriggerID == -1) return -1;
    TVOREntity* table = GetTable();
    TVORNamedObject* trigger = table ? table->Triggers.FindByID(TriggerID) : nullptr;
    return trigger ? trigger->ID : -1;
}

// The flag alone is not enough: it can stay set after the trigger was deleted or the mode was
// changed.
bool TVORAttribute::IsAutoNumberTrigger() const {
    return AutoNumberTrigger && GetTriggerID() != -1;
}

// Switching on adds a trigger to the table and remembers its ID; switching off deletes that
// trigger. An unchanged value returns early, which keeps a second "on" from adding a second
// trigger. Without a table only the flag changes.
void TVORAttribute::SetAutoNumberTrigger(bool value) {
    if (value == AutoNumberTrigger) return;
    AutoNumberTrigger = value;
    TVOREntity* table = GetTable();
    if (!table) return;
    if (value) {
        auto* trigger = dynamic_cast<TVORTrigger*>(table->AddChild(ClassOf<TVORTrigger>(), true));
        if (!trigger) return;
        // The template is copied as it stands; unlike the default template, no placeholders are
        // filled in here.
        trigger->Code = SettingsOf(this).AutoNumberTriggerTemplate;
        TriggerID = trigger->ID;
    } else {
        // TriggerID keeps its old number afterwards; GetTriggerID still answers -1 because the
        // flag is now off.
        if (TVORNamedObject* trigger = table->Triggers.FindByID(TriggerID))
            table->Triggers.DeleteObject(trigger);
    }
}

// Switching off empties the default value, even one edited by hand since. Switching on writes the
// template with the sequence's names as they are now; the text is stored, so it does not follow a
// later rename.
void TVORAttribute::SetAutoNumberDefault(bool value) {
    if (value == AutoNumberDefault) return;
    AutoNumberDefault = value;
    if (!value) {
        SetDefaultValue("");
        return;
    }
    std::string text = SettingsOf(this).AutoNumberDefaultTemplate;
    const unsigned flags = rfReplaceAll | rfIgnoreCase;
    // The opening % is part of the search text, so the "quoted" form cannot match inside the
    // "nonquoted" one. For example, "NEXT VALUE FOR %SeqName%" with a sequence named OrderSeq
    // becomes "NEXT VALUE FOR OrderSeq", letter case being ignored in the search.
    text = StringReplace(text, "%quotedqualifiedseqname%", GetSequenceQuotedQualifiedName(), flags);
    text = StringReplace(text, "%nonquotedqualifiedseqname%", GetSequenceNonQuotedQualifiedName(), flags);
    text = StringReplace(text, "%quotedsimpleseqname%", GetSequenceQuotedSimpleName(), flags);
    text = StringReplace(text, "%nonquotedsimpleseqname%", GetSequenceNonQuotedSimpleName(), flags);
    text = StringReplace(text, "%seqname%", GetSequenceName(), flags);
    SetDefaultValue(text);
}

// --- type texts and foreign keys ----------------------------------------------------------------

std::string TVORAttribute::GetDataTypeText() const {
    // With a domain, its name stands in for the type. The autonumber text is still added, since
    // autonumbering can be the column's own (see ApplyDomain).
    TVORDomain* domain = GetDomain();
    if (!domain) return DataType->GetPhysicalText();
    std::string text = domain->GetNonQuotedQualifiedName();
    if (DataType->AutoNumber) text += DataType->GetAutoNumberText();
    return text;
}

std::string TVORAttribute::GetPhysicalTypeName() const {
    return DataType->GetPhysicalName();
}

namespace {

// The relationships of a dictionary by their child tables, each list in dictionary order, as they
// were when the dictionary's stamp of changes was the one kept (stamps are unique over the
// process's life, so another dictionary at the same address never finds the index of one freed).
// While held (TVORRelationshipIndexHold), the index is not made again and drops the relationships
// named to ForgetIndexedRelationship.
struct TRelationshipsByChild {
    // The dictionary the maps were built from; null forces a rebuild at the next question.
    const TVORNamedObjectsList* root = nullptr;
    uint64_t stamp = 0;
    const TVORNamedObjectsList* held = nullptr;
    std::unordered_map<const TVOREntity*, std::vector<TVORRelationship*>> byChild;
    // Remembers the table each relationship was filed under, so it can be removed without asking
    // the relationship for its child again.
    std::unordered_map<const TVORRelationship*, const TVOREntity*> childOf;
};

// Each thread has its own: a window's thread and a worker may read one dictionary at once.
thread_local TRelationshipsByChild relationshipsByChild;

} // namespace

// The reference points into the index and lasts only until the index is next rebuilt or cleared on
// this thread, so a caller that may change the dictionary has to copy the list.
const std::vector<TVORRelationship*>& RelationshipsOfChild(const TVORNamedObjectsList& root, const TVOREntity* table) {
    TRelationshipsByChild& index = relationshipsByChild;
    // Under a hold the stamp is not compared, so the index stays in use while the dictionary
    // changes. Without one, any change of stamp causes a full rebuild.
    const bool current = index.root == &root && (index.held == &root || index.stamp == root.Changes());
    if (!current) {
        index.byChild.clear();
        index.childOf.clear();
        for (TVORNamedObject* obj : root)
            if (auto* rel = dynamic_cast<TVORRelationship*>(obj))
                if (TVOREntity* child = rel->GetChildEntity()) {
                    // Appending in the loop's order is what keeps each list in dictionary order.
                    // Relationships without a child table are left out.
                    index.byChild[child].push_back(rel);
                    index.childOf[rel] = child;
                }
        index.root = &root;
        index.stamp = root.Changes();
    }
    // A shared empty list gives tables without relationships a valid reference, and the lookup
    // adds no entry to the map.
    static const std::vector<TVORRelationship*> none;
    const auto found = index.byChild.find(table);
    return found == index.byChild.end() ? none : found->second;
}

namespace {

// Calls fn(relationship, pair) for every pair whose child column is the column.
template <class Fn>
void ForEachForeignKeyPair(const TVORAttribute* column, Fn fn) {
    // A column outside a table or a dictionary has no foreign-key pairs, so fn is not called.
    TVOREntity* table = column->GetTable();
    TVORNamedObjectsList* root = RootListOf(column);
    if (!table || !root) return;
    // (a copy: fn may change the dictionary)
    const std::vector<TVORRelationship*> relationships = RelationshipsOfChild(*root, table);
    for (TVORRelationship* rel : relationships) {
        // Checked again because the list can lag behind: the index may be held, or an earlier call
        // of fn may have changed the relationship.
        if (rel->GetChildEntity() != table) continue;
        for (TVORNamedObject* p : rel->Pairs) {
            auto* pair = static_cast<TVORPair*>(p);
            if (pair->ForeignKeyID == column->ID) fn(rel, pair);
        }
    }
}

} // namespace

// There is one slot per thread, so a hold serves only the thread that makes it and must end on
// that same thread. Holds do not nest: a second one replaces the first, and the end of either
// clears the slot.
TVORRelationshipIndexHold::TVORRelationshipIndexHold(const TVORNamedObjectsList& dictionary) {
    // (made afresh at the first question: an index made before may be out of date)
    relationshipsByChild.root = nullptr;
    relationshipsByChild.held = &dictionary;
}

// The index is thrown away rather than kept, since changes made during the hold were not followed
// by a rebuild. The next question builds a new one.
TVORRelationshipIndexHold::~TVORRelationshipIndexHold() {
    TRelationshipsByChild& index = relationshipsByChild;
    index.held = nullptr;
    index.root = nullptr;
    index.byChild.clear();
    index.childOf.clear();
}

// Needed only during a hold, where a deleted relationship would otherwise stay in the index as a
// dangling pointer. Without a hold, or before the held index is first built, there is nothing to
// remove.
void ForgetIndexedRelationship(const TVORRelationship* relationship) {
    TRelationshipsByChild& index = relationshipsByChild;
    if (!index.held || index.root != index.held) return;
    const auto child = index.childOf.find(relationship);
    if (child == index.childOf.end()) return;
    // The list is found through child->second, so the childOf entry may be erased only after the
    // list has been updated.
    std::vector<TVORRelationship*>& list = index.byChild[child->second];
    list.erase(std::remove(list.begin(), list.end(), relationship), list.end());
    index.childOf.erase(child);
}

// True as soon as one pair names this column as its child; the walk still goes through the
// remaining pairs.
bool TVORAttribute::IsForeignKey() const {
    bool found = false;
    ForEachForeignKeyPair(this, [&](TVORRelationship*, TVORPair*) { found = true; });
    return found;
}

// A column in several relationships yields a parent for each matching pair, in dictionary order.
// Pairs whose key column is not found are skipped.
void TVORAttribute::GetParentAttributes(TVORNamedObjectsList& list) const {
    ForEachForeignKeyPair(this, [&](TVORRelationship* rel, TVORPair* pair) {
        if (TVORAttribute* parent = rel->GetParentAttribute(pair->KeyID)) list.Add(parent);
    });
}

// --- overrides ----------------------------------------------------------------------------------

void TVORAttribute::SetID(int32_t value) {
    // The base must store the ID first, as the loop reads it back. Each constraint then lists
    // exactly this column: with ID 17, its AttributeIDs hold the single text "17".
    TVORDatabaseObject::SetID(value);
    for (TVORConstraint* constraint : {NotNullConstraint, DefaultConstraint, CheckConstraint}) {
        constraint->AttributeIDs.Clear();
        constraint->AttributeIDs.Add(IntToStr(ID));
    }
}

std::string TVORAttribute::GetDisplayName() const {
    TVOREntity* table = GetTable();
    return table ? table->GetName() + "." + GetName() : GetName();
}

// Names known here win over the base class's value. For other names the base value is returned,
// and only if it is empty is the data type asked.
std::string TVORAttribute::GetPropertyValue(const std::string& name) {
    std::string value = TVORDatabaseObject::GetPropertyValue(name);
    if (NameIsOneOf(name, {"PrimaryKey", "PK"})) return BoolToYesNo(IsPrimaryKey());
    if (SameText(name, "AttributeOptions")) return AttributeOptions;
    if (SameText(name, "DomainName")) return GetDomainName();
    if (SameText(name, "Length")) return DataType->Length;
    if (SameText(name, "Precision")) return IntToStr(DataType->Precision);
    if (SameText(name, "PhysName")) return DataType->PhysName;
    if (SameText(name, "GetScriptDataType")) return GetDataTypeText();
    if (SameText(name, "GetDisplayDataType")) return GetPhysicalTypeName();
    // A domain is told from a plain type by a leading "@": a domain Money reads as "@Money".
    // SetPropertyValue and CheckPropertyValue rely on the same mark.
    if (SameText(name, "DataType")) {
        TVORDomain* domain = GetDomain();
        return domain ? "@" + domain->GetName() : DataType->ListName;
    }
    if (SameText(name, "NotNull")) return BoolToYesNo(IsNotNull());
    if (SameText(name, "NotNullConstraintName")) return NotNullConstraint->GetName();
    if (SameText(name, "CheckConstraintName")) return CheckConstraint->GetName();
    if (SameText(name, "DefaultConstraintName")) return DefaultConstraint->GetName();
    if (SameText(name, "NotNullConstraintNameTemplate")) return NotNullConstraint->NameTemplate;
    if (SameText(name, "CheckConstraintNameTemplate")) return CheckConstraint->NameTemplate;
    if (SameText(name, "DefaultConstraintNameTemplate")) return DefaultConstraint->NameTemplate;
    if (SameText(name, "notnullconstraintoptions")) return NotNullConstraint->Options;
    if (SameText(name, "checkconstraintoptions")) return CheckConstraint->Options;
    if (SameText(name, "defaultconstraintoptions")) return DefaultConstraint->Options;
    if (SameText(name, "Collate")) return Collate;
    if (SameText(name, "CheckConstraint")) return GetCheckConstraint();
    if (SameText(name, "DefaultValue")) return GetDefaultValue();
    if (SameText(name, "RefersTo")) {
        TVORNamedObjectsList parents;
        GetParentAttributes(parents);
        std::string text;
        // Gives a comma-separated list without spaces, such as "Customers.ID,Regions.ID".
        for (int i = 0; i < parents.Count(); ++i)
            text += (i > 0 ? "," : "") + parents[i]->GetDisplayName();
        return text;
    }
    if (SameText(name, "Key")) {
        const bool pk = IsPrimaryKey();
        const bool fk = IsForeignKey();
        if (pk && fk) return "(PK,FK)";
        if (pk) return "(PK)";
        if (fk) return "(FK)";
        return std::string();
    }
    if (SameText(name, "AttributeSequence")) return GetSequenceName();
    if (SameText(name, "AutoNumberTrigger")) return BoolToYesNo(IsAutoNumberTrigger());
    if (SameText(name, "AutoNumberDefault")) return BoolToYesNo(IsAutoNumberDefault());
    if (value.empty()) value = DataType->GetPropertyValue(name);
    return value;
}

// The base class sees every name first; the chain then handles the column's own. Setters are used
// where a change has consequences, such as joining the key or making a trigger, and plain
// assignment where it has none.
void TVORAttribute::SetPropertyValue(const std::string& name, const std::string& value) {
    TVORDatabaseObject::SetPropertyValue(name, value);
    if (NameIsOneOf(name, {"PrimaryKey", "PK"})) {
        SetPrimaryKey(YesNoToBool(value));
    } else if (SameText(name, "AttributeOptions")) {
        AttributeOptions = value;
    } else if (NameIsOneOf(name, {"DomainName", "PhysName", "GetScriptDataType", "GetDisplayDataType",
                                  "RefersTo", "Key"})) {
        // read only
    } else if (SameText(name, "DataType")) {
        // "@Money" links the column to the domain Money; if there is no such domain, the column
        // ends up with none.
        if (!value.empty() && value[0] == '@') {
            SetDomainByName(value.substr(1));
        } else {
            // The domain is dropped before the type is set, otherwise its name would still be
            // shown in place of the new type.
            DomainID = -1;
            DataType->SetPropertyValue(name, value);
        }
    } else if (SameText(name, "NotNull")) {
        SetNotNull(YesNoToBool(value));
    } else if (SameText(name, "NotNullConstraintName")) {
        NotNullConstraint->SetName(value);
    } else if (SameText(name, "CheckConstraintName")) {
        CheckConstraint->SetName(value);
    } else if (SameText(name, "DefaultConstraintName")) {
        DefaultConstraint->SetName(value);
    } else if (SameText(name, "NotNullConstraintNameTemplate")) {
        NotNullConstraint->SetNameTemplate(value);
    } else if (SameText(name, "CheckConstraintNameTemplate")) {
        CheckConstraint->SetNameTemplate(value);
    } else if (SameText(name, "DefaultConstraintNameTemplate")) {
        DefaultConstraint->SetNameTemplate(value);
    } else if (SameText(name, "notnullconstraintoptions")) {
        NotNullConstraint->Options = value;
    } else if (SameText(name, "checkconstraintoptions")) {
        CheckConstraint->Options = value;
    } else if (SameText(name, "defaultconstraintoptions")) {
        DefaultConstraint->Options = value;
    } else if (SameText(name, "Collate")) {
        Collate = value;
    } else if (SameText(name, "CheckConstraint")) {
        CheckConstraint->Value = value;
    } else if (SameText(name, "DefaultValue")) {
        SetDefaultValue(value);
    } else if (SameText(name, "AttributeSequence")) {
        SetSequenceByName(value);
    } else if (SameText(name, "AutoNumberTrigger")) {
        SetAutoNumberTrigger(YesNoToBool(value));
    } else if (SameText(name, "AutoNumberDefault")) {
        SetAutoNumberDefault(YesNoToBool(value));
    } else if (!GetDomain() || NameIsOneOf(name, {"AutoNumber", "Seed", "Increment"})) {
        // With a domain the type belongs to the domain, so other type properties are ignored. The
        // three named here are let through, matching what ApplyDomain may preserve for the column.
        DataType->SetPropertyValue(name, value);
    }
}

// True only when the named package is present and PackageItem is a valid index: with 3 items, 0 to
// 2. Otherwise the column is not locked to a package definition.
bool TVORAttribute::HoldsPackageItem() const {
    TVORSchemaRoot* root = GetSchemaRoot();
    TVORPackages* packages = root ? root->GetPackages() : nullptr;
    if (!packages) return false;
    auto* package = dynamic_cast<TVORPackage*>(packages->Packages.FindByName(PackageName));
    return package && PackageItem >= 0 && PackageItem < package->Items.Count();
}

// The first rule that matches decides, so the order matters: package rules come before settings,
// settings and domain rules before the type's own access, and the base class's answer is the last
// resort.
uint8_t TVORAttribute::GetPropertyAccess(const std::string& name) {
    const uint8_t base = TVORDatabaseObject::GetPropertyAccess(name);
    const TVORDatabaseSettings& settings = SettingsOf(this);
    if (!PackageName.empty()) {
        // A package name without an item puts no limits on the column, and the later rules are
        // skipped too.
        if (PackageItem == -1) return paEditable;
        // A column made from an item of a loaded package keeps the item's definition: only the
        // description and the constraint-name templates stay the column's own.
        if (!NameIsOneOf(name, {"Description", "CheckConstraintNameTemplate", "NotNullConstraintNameTemplate",
                                "DefaultConstraintNameTemplate"}) &&
            HoldsPackageItem()) {
            // Only editable is lowered to read-only; a property the type hides stays hidden.
            const uint8_t access = DataType->GetPropertyAccess(name);
            return access == paEditable ? paReadOnly : access;
        }
    }
    if (SameText(name, "Key")) return paReadOnly;
    // Asking for the access also writes: the column is made not null here, so the value shown as
    // read-only agrees with the setting.
    if (SameText(name, "NotNull") && settings.PKAlwaysNotNull && IsPrimaryKey()) {
        SetNotNull(true);
        return paReadOnly;
    }
    if (SameText(name, "Collate") && !settings.EnableColumnCollate) return paHidden;
    if (SameText(name, "Comment") && !settings.EnableColumnComments) return paHidden;
    TVORDomain* domain = GetDomain();
    // A check or default that comes from the domain is locked on the column; where the domain has
    // none, the column may define its own.
    if (SameText(name, "CheckConstraint") && domain && !domain->GetCheckConstraint().empty())
        return paReadOnly;
    if (SameText(name, "DefaultValue") && domain && !domain->GetDefaultValue().empty()) return paReadOnly;
    if (NameIsOneOf(name, {"CheckConstraintName", "CheckConstraintNameTemplate"}) &&
        !settings.EnableCheckColumnConstraintNames)
        return paHidden;
    if (NameIsOneOf(name, {"NotNullConstraintName", "NotNullConstraintNameTemplate"}) &&
        !settings.EnableNotNullConstraintNames)
        return paHidden;
    if (NameIsOneOf(name, {"DefaultConstraintName", "DefaultConstraintNameTemplate"}) &&
        !settings.EnableDefaultConstraintNames)
        return paHidden;
    const int mode = GetAutoNumberMode();
    // Offered only in mode 1. In mode 2 the trigger follows the chosen sequence, so a separate
    // switch is hidden.
    if (SameText(name, "AutoNumberTrigger")) return mode == 1 ? base : paHidden;
    if (SameText(name, "AutoNumberDefault")) return mode == 3 ? base : paHidden;
    if (SameText(name, "AttributeSequence")) {
        if (mode != 2 && mode != 3) return paHidden;
        TSLDatatypes* types = GetDataTypeList();
        // Without a type list the type cannot be judged, so the property stays editable.
        return !types || types->IsNumericType(DataType->ListName) ? paEditable : paReadOnly;
    }
    const uint8_t typeAccess = DataType->GetPropertyAccess(name);
    if (typeAccess != paEditable) return typeAccess;
    // These are part of the domain's definition, so they are locked even where the type itself
    // would allow editing.
    if (domain && NameIsOneOf(name, {"Length", "Precision", "Expression", "Items", "ZeroFill", "Unsigned"}))
        return paReadOnly;
    return base;
}

// Checks a value before it is set. Names are checked against the table's other columns when there
// is a table; the remaining names go to the data type, except where a domain governs it or the
// value names a domain.
void TVORAttribute::CheckPropertyValue(const std::string& name, const std::string& value) {
    if (SameText(name, "ObjectName")) {
        TVOREntity* table = GetTable();
        ValidateObjectName(value, "Attribute name", false, false, nullptr,
                           SettingsOf(this).MaxColumnNameLength, table ? &table->Attributes : nullptr);
        return;
    }
    if (GetDomain()) return;
    if (SameText(name, "DataType") && !value.empty() && value[0] == '@') return;
    DataType->CheckPropertyValue(name, value);
}

// Reports problems through the callback and returns true whatever it finds, so the result says
// nothing about whether the column is valid.
bool TVORAttribute::Validate(uint8_t option, const TVORMessageEvent& callback) {
    const TVORDatabaseSettings& settings = SettingsOf(this);
    TVOREntity* table = GetTable();
    ValidateObjectName(GetName(), "Attribute name", true, false, callback, settings.MaxColumnNameLength,
                       nullptr);
    const bool notNull = IsNotNull();
    const bool primaryKey = IsPrimaryKey();
    if (settings.PKAlwaysNotNull && primaryKey && !notNull)
        AddMessage(mlError, "Primary key attribute must be not null (required).", callback);
    if (!GetDefaultValue().empty() && DataType->GetTypeGroup() == tgBinary)
        AddMessage(mlError,
                   Format("Binary data type \"%s\" does not allow a default value.", {DataType->ListName}),
                   callback);
    if (settings.UniqueAlwaysNotNull && !notNull && table) {
        // Stops at the first unique constraint holding the column, so the message appears once
        // however many there are.
        for (TVORNamedObject* obj : table->Constraints) {
            auto* constraint = static_cast<TVORConstraint*>(obj);
            if (constraint->ConstraintType == ctUnique && constraint->AttributeIDs.ContainsAttribute(this)) {
                AddMessage(
                    mlError,
                    "Attribute is part of one or more unique constraint(s) but is not defined as not null.",
                    callback);
                break;
            }
        }
    }
    if (settings.AutoNumberAlwaysNotNull && DataType->AutoNumber && !notNull)
        AddMessage(mlError, "Autonumber/AUTO_INCREMENT attribute must be required.", callback);
    if (settings.AutoNumberAlwaysIndexed && DataType->AutoNumber && !primaryKey) {
        bool indexed = false;
        if (table)
            for (TVORNamedObject* obj : table->Indexes) {
                auto* index = static_cast<TVORIndex*>(obj);
                // Only an index on this column alone counts: one on (ID, Name) does not satisfy
                // the rule. A primary key does, even one of several columns, because key columns
                // skip this check.
                if (index->Columns.Count() != 1) continue;
                auto* column = static_cast<TVORIndexColumn*>(index->Columns[0]);
                if (!column->IsExpression && column->AttributeID == ID) indexed = true;
            }
        if (!indexed)
            AddMessage(
                mlError,
                "Autonumber/AUTO_INCREMENT attribute must be indexed (Primary key or user defined index).",
                callback);
    }
    // A link to a missing domain is dropped first, so that the column's own type is validated on
    // the next line instead of being passed over.
    if (DomainID != -1 && !GetDomain()) DomainID = -1;
    if (DomainID == -1) DataType->Validate(option, callback);
    // Unused constraints are skipped, so their names and options raise no messages.
    if (IsNotNull()) NotNullConstraint->Validate(option, callback);
    if (!GetDefaultValue().empty()) DefaultConstraint->Validate(option, callback);
    if (!GetCheckConstraint().empty()) CheckConstraint->Validate(option, callback);
    return true;
}

// A source that is not a column gets only the base class's copy, and copying a column onto itself
// stops here too.
void TVORAttribute::AssignFrom(TObject* source, bool copyLinks) {
    TVORDatabaseObject::AssignFrom(source, copyLinks);
    auto* src = dynamic_cast<TVORAttribute*>(source);
    if (!src || src == this) return;
    DataType->AssignFrom(src->DataType, copyLinks);
    CheckConstraint->AssignFrom(src->CheckConstraint, copyLinks);
    NotNullConstraint->AssignFrom(src->NotNullConstraint, copyLinks);
    DefaultConstraint->AssignFrom(src->DefaultConstraint, copyLinks);
    // Assigned directly, not through SetDomainID: the type and constraints were just copied, and
    // applying the domain again could overwrite the source's own values.
    DomainID = src->DomainID;
    SequenceID = src->SequenceID;
    TriggerID = src->TriggerID;
    // Takes the checked answer rather than the raw flag, so a flag whose trigger no longer exists
    // is not passed on.
    AutoNumberTrigger = src->IsAutoNumberTrigger();
    AutoNumberDefault = src->AutoNumberDefault;
    AutoNum = src->AutoNum;
    Collate = src->Collate;
    AttributeOptions = src->AttributeOptions;
    PackageName = src->PackageName;
    PackageItem = src->PackageItem;
}

// Optional elements are left out when they hold the value LoadContent assumes for an absent one,
// such as -1 or empty text.
std::string TVORAttribute::SaveContent() const {
    std::string text = TVORDatabaseObject::SaveContent();
    text += WriteElement("DOMAINID", IntToStr(GetDomainID()));
    text += DataType->SaveElement("DT");
    if (AutoNum) text += WriteElement("AUTONUM", "1");
    if (IsAutoNumberTrigger()) text += WriteElement("AUTONUMBERTRIGGER", "1");
    if (AutoNumberDefault) text += WriteElement("AUTONUMBERDEFAULT", "1");
    // The stored ID decides whether the element is written, the checked ID what it holds. A stored
    // 12 whose sequence is not usable is therefore saved as -1. The trigger ID below works the
    // same way.
    if (SequenceID != -1) text += WriteElement("SEQID", IntToStr(GetSequenceID()));
    if (TriggerID != -1) text += WriteElement("TRIGID", IntToStr(GetTriggerID()));
    if (!PackageName.empty()) {
        text += WriteElement("PKGNAME", PackageName);
        text += WriteElement("PKGITEM", IntToStr(PackageItem));
    }
    if (!Collate.empty()) text += WriteElement("COLLATE", Collate);
    if (!AttributeOptions.empty()) text += WriteElement("ATTROPT", AttributeOptions);
    if (IsNotNull()) text += NotNullConstraint->SaveElement("NNCON");
    // A check or default made only of blanks counts as unset and is not saved.
    if (!Trim(GetCheckConstraint()).empty()) text += CheckConstraint->SaveElement("CCON");
    if (!Trim(GetDefaultValue()).empty()) text += DefaultConstraint->SaveElement("DEFCON");
    return text;
}

bool TVORAttribute::LoadContent(const std::string& text) {
    const bool result = TVORDatabaseObject::LoadContent(text);
    // Comes first because it copies the domain's type and constraints into the column; the values
    // read below then replace them with the column's own. The domain must already be in the
    // dictionary, or the link is reset to -1.
    SetDomainID(StrToInt(ReadOwnElement("DOMAINID", text, "-1")));
    DataType->LoadContent(ReadOwnElementRaw("DT", text, ""));
    AutoNum = TextToBool(ReadOwnElement("AUTONUM", text, ""));
    // The fields are set directly, because the setters would add a trigger to the table or rewrite
    // the default while loading.
    AutoNumberTrigger = TextToBool(ReadOwnElement("AUTONUMBERTRIGGER", text, ""));
    AutoNumberDefault = TextToBool(ReadOwnElement("AUTONUMBERDEFAULT", text, ""));
    SequenceID = StrToInt(ReadOwnElement("SEQID", text, "-1"));
    TriggerID = StrToInt(ReadOwnElement("TRIGID", text, "-1"));
    PackageName = ReadOwnElement("PKGNAME", text, "");
    PackageItem = StrToInt(ReadOwnElement("PKGITEM", text, "-1"));
    Collate = ReadOwnElement("COLLATE", text, "");
    AttributeOptions = ReadOwnElement("ATTROPT", text, "");
    LoadColumnConstraint(NotNullConstraint, "NNCON", text, ctNotNull);
    LoadColumnConstraint(CheckConstraint, "CCON", text, ctCheck);
    LoadColumnConstraint(DefaultConstraint, "DEFCON", text, ctDefault);
    // Loading the constraints may have changed their AttributeIDs, so the column's ID is written
    // into them once more.
    SetID(ID);
    return result;
}

} // namespace fw
