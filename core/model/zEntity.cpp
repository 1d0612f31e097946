/*
 * Keeps one table of the model: its columns, indexes, triggers and table constraints in four lists
 * it frees itself, and a primary key constraint that stands apart from them. New children come in
 * through AddChild and are hooked, so their changes travel up to the table's own events; deleted
 * ones pass through ChildDeleted, which removes what still refers to them. AllConstraints and
 * ForeignKeyConstraints are work lists, rebuilt on request and emptied when a child goes, so their
 * contents must not be held on to. Loading runs from LoadFromText over LoadContent to
 * LoadChildren, and SaveContent writes the elements these read. Validate may also change the
 * table.
 */
#include "core/model/zEntity.h"

#include "core/model/zAttribute.h"
#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zDatatype.h"
#include "core/definitions/zERDTypes.h"
#include "core/model/zERDUtils.h"
#include "core/model/zIndex.h"
#include "core/model/zRelationship.h"
#include "core/model/zTrigger.h"
#include "core/text/zXMLUtils.h"
#include "platform/rtl/rtlStrings.h"

#include <stdexcept>
#include <vector>

namespace fw {

namespace {

// The default code for a new index; empty when the settings list no codes for that option.
std::string FirstCode(const TStringList& codes) {
    return codes.Count() > 0 ? codes[0] : std::string();
}

// The cast is unchecked, so it may be applied just to entries of Constraints, which AddChild and
// AssignFrom fill with this class alone.
TVORConstraint* AsConstraint(TVORNamedObject* obj) {
    return static_cast<TVORConstraint*>(obj);
}

} // namespace

TVOREntity::TVOREntity(TObject* owner) : TVORObjectWithConnections(owner) {
    ObjectKind = okEntity;
    // The key object lives as long as the table. A table without a primary key is recognized by an
    // empty AttributeIDs, not by a null pointer.
    PrimaryKey = new TVORConstraint(this);
    PrimaryKey->ConstraintType = ctPrimaryKey;
    PrimaryKey->Level = clTable;
    PrimaryKey->ID = 1;
    // Constraints gets no handler here: the other three lists report a deleted child to
    // ChildDeleted, which itself deletes from Constraints.
    auto deleted = [this](TObject*, TVORNamedObject* child) { ChildDeleted(child); };
    Attributes.OnObjectDeleted = deleted;
    Indexes.OnObjectDeleted = deleted;
    Triggers.OnObjectDeleted = deleted;
}

TVOREntity::~TVOREntity() {
    // The primary key is in none of the lists, so FreeChildren leaves it alone and it needs its
    // own delete.
    FreeChildren();
    delete PrimaryKey;
}

// Frees the children without touching the primary key or its column IDs. AssignFrom depends on
// this, because it has already copied the key when it calls here.
void TVOREntity::FreeChildren() {
    // These three lists merely point at columns and constraints, so they are emptied before the
    // objects behind the pointers are freed.
    KeyChangeList.Clear();
    AllConstraints.Clear();
    ForeignKeyConstraints.Clear();
    Constraints.FreeAllObjects();
    Triggers.FreeAllObjects();
    Indexes.FreeAllObjects();
    Attributes.FreeAllObjects();
}

// The handlers capture this table, so a hooked child must not outlive it. A child added to a list
// without this call would change unnoticed by the table.
void TVOREntity::HookChild(TVORNamedObject* child) {
    child->OnChange = [this](TVORNamedObject* sender) { ChildChanged(sender); };
    child->OnNameChange = [this](TVORNamedObject* sender) { ChildNameChanged(sender); };
}

// --- virtual operations -------------------------------------------------------------------------

void TVOREntity::ChildChanged(TVORNamedObject*) {
    DoChange();
}

void TVOREntity::ChildNameChanged(TVORNamedObject* child) {
    // The child is passed on as the sender, so a listener can tell a renamed column from a changed
    // abbreviation, where SetAbbreviation passes the table itself.
    if (OnNameChange) OnNameChange(child);
}

// Takes a deleted child out of everything in the table that refers to it. The child must still be
// a live object at this point, since its class is tested and its column references are looked up.
void TVOREntity::ChildDeleted(TVORNamedObject* child) {
    // The work lists may point at constraints of the deleted child.
    AllConstraints.Clear();
    ForeignKeyConstraints.Clear();
    if (auto* column = dynamic_cast<TVORAttribute*>(child)) {
        for (TVORNamedObject* obj : Indexes) {
            auto* index = static_cast<TVORIndex*>(obj);
            // An index may name the column more than once, so the removal repeats until it reports
            // that nothing was left to remove.
            while (index->RemoveAttribute(column)) {
            }
        }
        // The order matters: with TrackKeyChanges on, removing the column from the key enters it
        // in KeyChangeList, and the next line takes it out again. The other way round the list
        // would keep a pointer to a deleted column.
        RemoveFromPrimaryKey(column);
        KeyChangeList.Remove(column);
        // Runs backwards because DeleteObject shortens the list at the current position.
        for (int i = Constraints.Count() - 1; i >= 0; --i) {
            TVORConstraint* constraint = AsConstraint(Constraints[i]);
            if (!constraint->AttributeIDs.ContainsAttribute(column)) continue;
            while (constraint->AttributeIDs.ContainsAttribute(column))
                constraint->AttributeIDs.RemoveAttribute(column);
            // A column constraint goes with its column, a table constraint when its last column
            // goes. A unique constraint on columns 1 and 2 survives the loss of 1 with just 2, and
            // is deleted when 2 goes as well. Constraints that did not name the column were
            // skipped above, so a table check without columns stays.
            if (constraint->Level == clColumn ||
                (constraint->Level == clTable && constraint->AttributeIDs.Count() == 0))
                Constraints.DeleteObject(constraint);
        }
    }
    // Listeners are told after the references are gone, so they find the indexes, the key and the
    // constraints already adjusted.
    if (OnChildDeleted) OnChildDeleted(this, child);
    DoChange();
}

void TVOREntity::DoChildAdded(TVORNamedObject* child) {
    if (OnChildAdded) OnChildAdded(this, child);
}

// --- children -----------------------------------------------------------------------------------

void TVOREntity::SetAbbreviation(const std::string& value) {
    if (value == Abbreviation) return;
    Abbreviation = value;
    if (OnNameChange) OnNameChange(this);
}

// Creates a child of the class, gives it an ID, adds it to the list for its class and sets its
// defaults. ID and name are determined before the child joins its list. Without withName the name
// is left for the caller to fill, as LoadChildren does; an index gets no name here in either case.
TVORNamedObject* TVOREntity::AddChild(TVORNamedObjectClass cls, bool withName) {
    TVORNamedObject* obj = CreateNamedObject(cls, this);
    const TVORDatabaseSettings& settings = SettingsOf(this);
    if (auto* column = dynamic_cast<TVORAttribute*>(obj)) {
        column->SetID(Attributes.GetNextID());
        if (withName)
            column->Name =
                Attributes.MakeUniqueNameMaxLen("Attribute_", settings.MaxColumnNameLength, true, nullptr);
        Attributes.Add(column);
    } else if (auto* index = dynamic_cast<TVORIndex*>(obj)) {
        index->ID = Indexes.GetNextID();
        Indexes.Add(index);
        index->IndexSortOption = FirstCode(settings.IdxOrderCodes);
        index->IndexType = FirstCode(settings.IdxTypeCodes);
        index->CaseOption = FirstCode(settings.IdxCaseCodes);
        index->Compression = FirstCode(settings.IdxCompressionCodes);
        index->Clustering = FirstCode(settings.IdxClustering);
    } else if (auto* trigger = dynamic_cast<TVORTrigger*>(obj)) {
        trigger->ID = Triggers.GetNextID();
        if (withName)
            trigger->Name = Triggers.MakeUniqueNameMaxLen("Trg_" + GetName(), settings.MaxTriggerNameLength,
                                                          true, nullptr);
        Triggers.Add(trigger);
        trigger->Code = "CREATE TRIGGER %triggername%\r\n";
    } else if (auto* constraint = dynamic_cast<TVORConstraint*>(obj)) {
        constraint->ID = Constraints.GetNextID();
        if (withName)
            constraint->Name =
                Constraints.MakeUniqueNameMaxLen("TabCon_", settings.MaxConstraintNameLength, true, nullptr);
        Constraints.Add(constraint);
    } else {
        // The class name is read first because the object is deleted before the exception is
        // built. No list has been touched by then, so the table stays as it was.
        const std::string className = obj->ClassName();
        delete obj;
        throw std::runtime_error("A table cannot hold an object of the class " + className);
    }
    // Hooked after the defaults are set, so the table has no handler on the child while they are
    // assigned; the single DoChange below covers them.
    HookChild(obj);
    DoChange();
    DoChildAdded(obj);
    return obj;
}

// Type and level are set after AddChild returns, so a handler of OnChildAdded runs before they
// have their values.
TVORConstraint* TVOREntity::AddConstraint(uint8_t constraintType, uint8_t level) {
    auto* constraint = static_cast<TVORConstraint*>(AddChild(ClassOf<TVORConstraint>(), true));
    constraint->ConstraintType = constraintType;
    constraint->Level = level;
    return constraint;
}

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
    return AsConstraint(Constraints[index]);
}

TVORAttribute* TVOREntity::FindAttributeByID(int32_t id) const {
    return dynamic_cast<TVORAttribute*>(Attributes.FindByID(id));
}

// --- primary key --------------------------------------------------------------------------------

void TVOREntity::GetPrimaryKeyAttributes(TVORNamedObjectsList& list) const {
    PrimaryKey->GetAttributeIDs().GetAttributes(list);
}

// Ignores null and a column already in the key. The key is sorted again after the addition, so its
// order follows the table and not the order of the calls: with columns A, B, C and the key C,
// adding A gives A, C.
void TVOREntity::AddToPrimaryKey(TVORAttribute* column) {
    if (!column || PrimaryKey->AttributeIDs.ContainsAttribute(column)) return;
    PrimaryKey->AttributeIDs.AddAttribute(column);
    SortPrimaryKeyColumns();
    // Additions and removals go into the same list, a column at most once; one that was added and
    // then removed is still listed.
    if (TrackKeyChanges && KeyChangeList.IndexOf(column) < 0) KeyChangeList.Add(column);
}

// Removing a column leaves the others in order, so no sorting is needed here.
void TVOREntity::RemoveFromPrimaryKey(TVORAttribute* column) {
    if (!column || !PrimaryKey->AttributeIDs.ContainsAttribute(column)) return;
    PrimaryKey->AttributeIDs.RemoveAttribute(column);
    if (TrackKeyChanges && KeyChangeList.IndexOf(column) < 0) KeyChangeList.Add(column);
}

// Rebuilds the key by walking the columns in table order and keeping those whose ID is in it.
// Duplicate IDs and IDs without a column drop out: with columns 3, 1, 2 the key 1, 3, 9 becomes 3,
// 1. It must therefore not run before the columns are there, or the key would be emptied.
void TVOREntity::SortPrimaryKeyColumns() {
    TVORAttributeIDs& key = PrimaryKey->AttributeIDs;
    TStringList sorted;
    for (TVORNamedObject* column : Attributes) {
        const std::string id = IntToStr(column->ID);
        if (key.IndexOf(id) >= 0 && sorted.IndexOf(id) < 0) sorted.Add(id);
    }
    key.Clear();
    for (const std::string& id : sorted)
        key.Add(id);
}

// True when the key columns are the first columns of the table in the same order. An empty key
// passes; a key with more entries than the table has columns fails.
bool TVOREntity::IsPrimaryKeyOnTop() const {
    TVORAttributeIDs& key = PrimaryKey->GetAttributeIDs();
    for (int i = 0; i < key.Count(); ++i)
        if (i >= Attributes.Count() || key.GetAttribute(i) != Attributes[i]) return false;
    return true;
}

// An index matches when it has the same number of columns in the same order: for A, B neither an
// index on B, A nor one on A, B, C is found. An expression column or a null entry in the given
// list prevents a match.
void TVOREntity::FindIndexesOnColumns(const TVORNamedObjectsList& columns, TVORNamedObjectsList& out) const {
    out.Clear();
    for (TVORNamedObject* obj : Indexes) {
        auto* index = static_cast<TVORIndex*>(obj);
        if (index->Columns.Count() != columns.Count()) continue;
        bool same = true;
        for (int i = 0; i < columns.Count() && same; ++i) {
            auto* col = static_cast<TVORIndexColumn*>(index->Columns[i]);
            same = columns[i] && !col->IsExpression && col->AttributeID == columns[i]->ID;
        }
        if (same) out.Add(index);
    }
}

bool TVOREntity::HasIndexOnColumns(const TVORNamedObjectsList& columns) const {
    TVORNamedObjectsList found;
    FindIndexesOnColumns(columns, found);
    return found.Count() > 0;
}

// --- constraint lists ---------------------------------------------------------------------------

TVORConstraintsList& TVOREntity::GetForeignKeyConstraints() {
    // The returned list is the member itself, so the next call or a deleted child empties it.
    ForeignKeyConstraints.Clear();
    // Relationships are found through the dictionary at the root of the owner chain; a table
    // outside a dictionary gets an empty list.
    auto* root = dynamic_cast<TVORNamedObjectsList*>(GetRootOwner(this));
    if (!root) return ForeignKeyConstraints;
    // (a copy: the list lasts until the next question)
    const std::vector<TVORRelationship*> relationships = RelationshipsOfChild(*root, this);
    for (TVORRelationship* rel : relationships) {
        // A relationship without column pairs has no foreign key columns to offer, so it
        // contributes no constraint.
        if (rel->Pairs.Count() == 0 || rel->GetChildEntity() != this) continue;
        TVORConstraint* fk = rel->FKConstraint;
        // The column list of the relationship's constraint is derived data and is refilled from
        // the pairs on every call; edits made to it directly are lost.
        fk->AttributeIDs.Clear();
        fk->AttributeIDs.Table = this;
        for (TVORNamedObject* p : rel->Pairs) {
            auto* pair = static_cast<TVORPair*>(p);
            // A pair whose foreign key column is not in this table is left out: of the pairs with
            // 4 and 9, where 9 is unknown here, just 4 is entered.
            if (FindAttributeByID(pair->ForeignKeyID)) fk->AttributeIDs.Add(IntToStr(pair->ForeignKeyID));
        }
        ForeignKeyConstraints.Add(fk);
    }
    return ForeignKeyConstraints;
}

TVORConstraintsList& TVOREntity::GetConstraints() {
    // Builds the list in a fixed order: not-null and default constraints column by column, the
    // primary key, then unique, check and similar constraints by name, and last the foreign keys.
    // Constraints not in use are left out of the first three groups.
    AllConstraints.Clear();
    // A constraint held by a column gets its column list filled here, so that it can be read like
    // a table constraint.
    auto bindToColumn = [](TVORConstraint* constraint, TVORAttribute* column) {
        constraint->AttributeIDs.Clear();
        constraint->AttributeIDs.AddAttribute(column);
    };
    for (TVORNamedObject* obj : Attributes) {
        auto* column = static_cast<TVORAttribute*>(obj);
        for (TVORConstraint* constraint : {column->NotNullConstraint, column->DefaultConstraint})
            if (constraint->IsInUse()) {
                bindToColumn(constraint, column);
                AllConstraints.Add(constraint);
            }
    }
    if (PrimaryKey->IsInUse()) AllConstraints.Add(PrimaryKey);
    // Table constraints and the columns' checks are first gathered here, so that the sort by name
    // runs across both and leaves the entries already in AllConstraints where they are.
    TVORConstraintsList sorted;
    for (TVORNamedObject* obj : Constraints) {
        TVORConstraint* constraint = AsConstraint(obj);
        if (!constraint->IsInUse()) continue;
        // The columns of a table check follow from its expression and are read from it anew; a
        // check at column level keeps the column it has.
        if (constraint->ConstraintType == ctCheck && constraint->Level == clTable)
            constraint->FindReferencedColumns(constraint->Value, constraint->GetAttributeIDs());
        sorted.Add(constraint);
    }
    for (TVORNamedObject* obj : Attributes) {
        auto* column = static_cast<TVORAttribute*>(obj);
        if (!column->CheckConstraint->IsInUse()) continue;
        bindToColumn(column->CheckConstraint, column);
        sorted.Add(column->CheckConstraint);
    }
    sorted.SortByName();
    for (TVORNamedObject* obj : sorted)
        AllConstraints.Add(obj);
    for (TVORNamedObject* obj : GetForeignKeyConstraints())
        AllConstraints.Add(obj);
    return AllConstraints;
}

// Covers the checks in Constraints at either level and whether in use or not, while GetConstraints
// refreshes just table checks in use. Validate calls it first so that the later checks see current
// columns.
void TVOREntity::RefreshCheckColumns() {
    for (TVORNamedObject* obj : Constraints) {
        TVORConstraint* constraint = AsConstraint(obj);
        if (constraint->ConstraintType == ctCheck)
            constraint->FindReferencedColumns(constraint->Value, constraint->GetAttributeIDs());
    }
}

bool TVOREntity::HasAutoNumberColumn() const {
    for (TVORNamedObject* obj : Attributes) {
        auto* column = static_cast<TVORAttribute*>(obj);
        // A column counts by its own AutoNumber flag or by a data type that belongs to the
        // autonumber group.
        if (column->DataType->AutoNumber || column->DataType->GetTypeGroup() == tgAutonumber) return true;
    }
    return false;
}

// Appends to the list without emptying it, so one list can gather several kinds.
void TVOREntity::GetIndexesByAutoType(uint8_t kind, TVORNamedObjectsList& list) const {
    for (TVORNamedObject* obj : Indexes)
        if (static_cast<TVORIndex*>(obj)->AutoIndexKind == kind) list.Add(obj);
}

// --- properties ---------------------------------------------------------------------------------

std::string TVOREntity::GetPropertyValue(const std::string& name) {
    // The base class is asked first, but the names below override its answer.
    std::string value = TVORObjectWithConnections::GetPropertyValue(name);
    if (SameText(name, "ObjectName")) return GetNonQuotedQualifiedName();
    if (SameText(name, "NumAttributes")) return IntToStr(Attributes.Count());
    // The key object exists even without columns and may carry a name, so the column count decides
    // whether a name is reported.
    if (SameText(name, "PKConstraintName"))
        return PrimaryKey->AttributeIDs.Count() > 0 ? PrimaryKey->GetName() : std::string();
    if (SameText(name, "PKAttributes")) return PrimaryKey->GetAttributeIDs().GetAttributeNamesText();
    if (SameText(name, "TableOptions")) return TableOptions;
    if (SameText(name, "BeginTableScript")) return BeginTableScript;
    if (SameText(name, "EndTableScript")) return EndTableScript;
    if (SameText(name, "PKConstraintOptions")) return PrimaryKey->Options;
    return value;
}

void TVOREntity::SetPropertyValue(const std::string& name, const std::string& value) {
    TVORObjectWithConnections::SetPropertyValue(name, value);
    if (SameText(name, "TableOptions"))
        TableOptions = value;
    else if (SameText(name, "BeginTableScript"))
        BeginTableScript = value;
    else if (SameText(name, "EndTableScript"))
        EndTableScript = value;
    else if (SameText(name, "PKConstraintOptions"))
        PrimaryKey->Options = value;
}

uint8_t TVOREntity::GetPropertyAccess(const std::string& name) {
    const uint8_t access = TVORObjectWithConnections::GetPropertyAccess(name);
    // These four names are editable whatever the base class answered.
    if (SameText(name, "Comment") || SameText(name, "RowsToGenerate") || SameText(name, "GenerateTestData") ||
        SameText(name, "EmptyTable"))
        return paEditable;
    return access;
}

void TVOREntity::CheckPropertyValue(const std::string& name, const std::string& value) {
    TVORObjectWithConnections::CheckPropertyValue(name, value);
    int rows = 0;
    // Reports a number below zero: "-5" gives an error, "0" does not, and text that is no number
    // gets no message from this check.
    if (SameText(name, "RowsToGenerate") && TryStrToInt(value, rows) && rows < 0)
        AddMessage(mlError, "\"Rows to generate\" may not be less than zero", nullptr);
}

// --- validation ---------------------------------------------------------------------------------

bool TVOREntity::Validate(uint8_t option, const TVORMessageEvent& callback) {
    // Findings go to the callback and the result is true in any case, so callers cannot tell from
    // it whether errors were reported. The call may also alter the table: options and scripts the
    // target lacks are emptied, and unsupported triggers are deleted.
    const TVORDatabaseSettings& settings = SettingsOf(this);
    // The schema object's own check (a reserved name is a warning) comes first.
    TVORObjectWithConnections::Validate(option, callback);
    RefreshCheckColumns();
    ValidateQualifiedObjectName(GetNonQuotedQualifiedName(), "Entity name", true, false, callback,
                                settings.MaxTableNameLength, nullptr);
    Attributes.ReportDuplicateQualifiedNames("Attribute name", callback);
    if (settings.PKOnTop && !IsPrimaryKeyOnTop())
        AddMessage(mlError, "Entity's primary key attributes not on top.", callback);
    if (!settings.EnableTableOptions && !TableOptions.empty()) {
        TableOptions.clear();
        AddMessage(mlWarning, "Table options are not supported by the target DBMS. Table options made empty.",
                   callback);
    }
    if (!settings.EnableBeginEndTableScripts) {
        if (!BeginTableScript.empty()) {
            BeginTableScript.clear();
            AddMessage(
                mlWarning,
                "Pre table scripts are not supported by the target DBMS. Pre table scripts made empty.",
                callback);
        }
        if (!EndTableScript.empty()) {
            EndTableScript.clear();
            AddMessage(
                mlWarning,
                "Post table scripts are not supported by the target DBMS. Post table scripts made empty.",
                callback);
        }
    }
    if (PrimaryKey->AttributeIDs.Count() == 0) {
        AddMessage(mlWarning, "Entity has no primary key.", callback);
    } else {
        const std::string keyName = PrimaryKey->GetName();
        TVORConstraintsList& all = GetConstraints();
        bool unique = true;
        // An unnamed key cannot clash. Otherwise the name is compared, ignoring case, with the
        // table's other constraints, foreign keys included; the key is skipped by pointer because
        // it is in the list too. Several clashes still give one message.
        if (!keyName.empty())
            for (TVORNamedObject* obj : all)
                if (obj != PrimaryKey && AnsiSameText(obj->GetName(), keyName)) unique = false;
        if (!unique)
            AddMessage(mlError,
                       Format("%s constraint name \"%s\" is not unique.",
                              {ConstraintTypeNames[ctPrimaryKey], keyName}),
                       callback);
        PrimaryKey->Validate(option, callback);
    }
    if (Attributes.Count() == 0) AddMessage(mlWarning, "Entity has no attributes.", callback);
    // A unique constraint repeats the key only when both consist of the same single column: for
    // the key 3, a unique constraint on 3 is reported and one on 3 and 4 is not.
    if (settings.PKImplicitUnique && PrimaryKey->AttributeIDs.Count() == 1) {
        const std::string keyID = PrimaryKey->AttributeIDs[0];
        for (TVORNamedObject* obj : Constraints) {
            TVORConstraint* constraint = AsConstraint(obj);
            if (constraint->ConstraintType == ctUnique && constraint->AttributeIDs.Count() == 1 &&
                constraint->AttributeIDs[0] == keyID)
                AddMessage(
                    mlError,
                    Format(
                        "Unique constraint \"%s\" not allowed because the constraint's attribute is the only "
                        "attribute in the primary key. Primary key is already unique.",
                        {constraint->GetName()}),
                    callback);
        }
    }
    int identities = 0;
    for (TVORNamedObject* obj : Attributes) {
        auto* column = static_cast<TVORAttribute*>(obj);
        column->Validate(option, callback);
        if (column->DataType->AutoNumber) ++identities;
    }
    if (identities > 1) AddMessage(mlError, "Entity has more than one identity attribute.", callback);
    for (TVORNamedObject* obj : Indexes)
        obj->Validate(option, callback);
    for (TVORNamedObject* obj : Constraints)
        obj->Validate(option, callback);
    // Runs backwards because unsupported triggers are deleted along the way.
    for (int i = Triggers.Count() - 1; i >= 0; --i) {
        TVORNamedObject* trigger = Triggers[i];
        if (settings.EnableTriggers) {
            trigger->Validate(option, callback);
        } else {
            AddMessage(mlError, "Target DBMS does not support triggers. Trigger will be removed.", callback);
            Triggers.DeleteObject(trigger);
        }
    }
    return true;
}

// --- copying and persistence --------------------------------------------------------------------

void TVOREntity::AssignFrom(TObject* source, bool copyLinks) {
    TVORObjectWithConnections::AssignFrom(source, copyLinks);
    auto* src = dynamic_cast<TVOREntity*>(source);
    // Assigning a table to itself must stop here, since FreeChildren below would free the children
    // that are about to be copied.
    if (!src || src == this) return;
    SetAbbreviation(src->Abbreviation);
    BeginTableScript = src->BeginTableScript;
    EndTableScript = src->EndTableScript;
    TableOptions = src->TableOptions;
    PrimaryKey->AssignFrom(src->PrimaryKey, copyLinks);
    // The copies replace this table's own children, so that IDs stay unique within each list.
    FreeChildren();
    const struct {
        const TVORDatabaseObjectsList* from;
        TVORDatabaseObjectsList* to;
        TVORNamedObjectClass cls;
    } lists[] = {
        {&src->Attributes, &Attributes, ClassOf<TVORAttribute>()},
        {&src->Indexes, &Indexes, ClassOf<TVORIndex>()},
        {&src->Triggers, &Triggers, ClassOf<TVORTrigger>()},
        {&src->Constraints, &Constraints, ClassOf<TVORConstraint>()},
    };
    // The copies go straight into the lists instead of through AddChild, so no new IDs are drawn,
    // no default names or codes are set and OnChildAdded is not raised for them.
    for (const auto& [from, to, cls] : lists) {
        for (TVORNamedObject* child : *from) {
            TVORNamedObject* copy = CreateNamedObject(cls, this);
            copy->AssignFrom(child, copyLinks);
            to->Add(copy);
            HookChild(copy);
        }
        // LastID can be higher than the highest ID still present, for instance after the newest
        // child was deleted; carrying it over keeps the source's numbering.
        to->LastID = from->LastID;
    }
}

void TVOREntity::LoadFromText(const std::string& text) {
    // Text equal to the current state changes nothing and raises no events.
    if (text == SaveContent()) return;
    // The children are deleted one at a time, not freed in bulk, so that ChildDeleted runs and
    // listeners hear about each of them. Constraints has no such handler, so it is freed directly
    // below.
    for (TVORDatabaseObjectsList* list : {&Attributes, &Indexes, &Triggers})
        while (list->Count() > 0)
            list->DeleteObject((*list)[list->Count() - 1]);
    Constraints.FreeAllObjects();
    LoadContent(text);
    DoChange();
}

// Optional texts are written when not empty, while the four last IDs and the column list are
// written even for an empty table. A missing PKCON stands for a key without columns, which
// LoadContent restores by clearing the key first.
std::string TVOREntity::SaveContent() const {
    std::string text = TVORObjectWithConnections::SaveContent();
    if (!Abbreviation.empty()) text += WriteElement("ABBR", Abbreviation);
    if (!BeginTableScript.empty()) text += WriteElement("BEGINTABLESCR", BeginTableScript);
    if (!EndTableScript.empty()) text += WriteElement("ENDTABLESCR", EndTableScript);
    if (!TableOptions.empty()) text += WriteElement("TABOPT", TableOptions);
    text += WriteElement("ATTRLASTID", IntToStr(Attributes.LastID));
    text += WriteElement("IDXLASTID", IntToStr(Indexes.LastID));
    text += WriteElement("TRGLASTID", IntToStr(Triggers.LastID));
    text += WriteElement("CONLASTID", IntToStr(Constraints.LastID));
    if (PrimaryKey->AttributeIDs.Count() > 0) text += PrimaryKey->SaveElement("PKCON");
    text += Attributes.SaveObjectsToXML(ClassOf<TVORAttribute>(), "ATTRIBUTES");
    if (Indexes.Count() > 0) text += Indexes.SaveObjectsToXML(ClassOf<TVORIndex>(), "INDEXES");
    if (Triggers.Count() > 0) text += Triggers.SaveObjectsToXML(ClassOf<TVORTrigger>(), "TRIGGERS");
    if (Constraints.Count() > 0)
        text += Constraints.SaveObjectsToXML(ClassOf<TVORConstraint>(), "CONSTRAINTS");
    return text;
}

void TVOREntity::LoadChildren(const std::string& text) {
    struct Kind {
        const char* wrapper;
        const char* tag;
        TVORNamedObjectClass cls;
    };
    const Kind kinds[] = {
        {"TRIGGERS", ObjectKindTags[okTrigger], ClassOf<TVORTrigger>()},
        {"INDEXES", ObjectKindTags[okIndex], ClassOf<TVORIndex>()},
        {"ATTRIBUTES", ObjectKindTags[okAttribute], ClassOf<TVORAttribute>()},
        {"CONSTRAINTS", ObjectKindTags[okTableConstraint], ClassOf<TVORConstraint>()},
    };
    for (const Kind& kind : kinds) {
        // A missing wrapper yields an empty text, so the inner loop ends at once and the list
        // stays empty.
        const std::string wrapper = ReadOwnElementRaw(kind.wrapper, text, "");
        int position = 1;
        std::string element;
        while (ReadElementIfPresent(kind.tag, position, wrapper, element)) {
            // The child is added unnamed and then filled from its element, so OnChildAdded is
            // raised while it still has its initial content.
            TVORNamedObject* child = AddChild(kind.cls, false);
            child->LoadContent(element);
        }
    }
    // Comes after the loop because sorting drops key IDs that have no column; the key itself was
    // read earlier by LoadContent.
    SortPrimaryKeyColumns();
    DoChange();
}

bool TVOREntity::LoadContent(const std::string& text) {
    const bool result = TVORObjectWithConnections::LoadContent(text);
    FreeChildren();
    // Starts the numbering afresh for the children added below; the same -1 later marks a last ID
    // that was not in the text.
    for (TVORDatabaseObjectsList* list : {&Attributes, &Indexes, &Triggers})
        list->LastID = -1;
    Constraints.LastID = -1;
    // Cleared here because text without PKCON would otherwise leave the columns of the previous
    // key in place.
    PrimaryKey->AttributeIDs.Clear();
    SetAbbreviation(ReadOwnElement("ABBR", text, ""));
    BeginTableScript = ReadOwnElement("BEGINTABLESCR", text, "");
    EndTableScript = ReadOwnElement("ENDTABLESCR", text, "");
    TableOptions = ReadOwnElement("TABOPT", text, "");
    if (HasOwnElement("PKCON", text)) PrimaryKey->LoadContent(ReadOwnElementRaw("PKCON", text, ""));
    // Set again after loading, so that whatever the text says the object remains a primary key at
    // table level.
    PrimaryKey->ConstraintType = ctPrimaryKey;
    PrimaryKey->Level = clTable;
    LoadChildren(text);
    const std::pair<const char*, TVORNamedObjectsList*> lastIDs[] = {
        {"ATTRLASTID", &Attributes},
        {"IDXLASTID", &Indexes},
        {"TRGLASTID", &Triggers},
        {"CONLASTID", &Constraints},
    };
    // Restored after the children are loaded, because AddChild draws IDs from the same lists. A
    // saved 7 stays 7 even if the highest child has ID 5; without a saved value the number is
    // recalculated from the list.
    for (const auto& [tag, list] : lastIDs) {
        list->LastID = StrToInt(ReadOwnElement(tag, text, "-1"));
        if (list->LastID == -1) list->RecalcLastID();
    }
    return result;
}

} // namespace fw
