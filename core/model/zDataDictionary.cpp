/*
 * Keeps the objects of one database schema in a flat list and loads, saves, repairs, looks up and
 * converts them. AddObject creates an object and hooks its events, so that a change to it raises
 * the dictionary's change count and travels on to the dictionary's own handlers.
 * FindByQualifiedName compares that count with the one its name index was built at, so code that
 * writes names or schema names straight into fields calls NoteChange itself. A load sets the DBMS
 * first, reads the groups, sorts them by ID and then repairs: column IDs are made unique before
 * relationships are relinked through them, and duplicate object IDs are checked last.
 */
#include "core/model/zDataDictionary.h"

#include "core/model/zAttribute.h"
#include "core/model/zConstraint.h"
#include "core/model/zDatatype.h"
#include "core/model/zDomain.h"
#include "core/model/zERDUtils.h"
#include "core/model/zEntity.h"
#include "core/model/zGroupbox.h"
#include "core/model/zIndex.h"
#include "core/model/zProcedure.h"
#include "core/model/zRelationship.h"
#include "core/model/zSequence.h"
#include "core/text/zNamingUtils.h"
#include "core/text/zStringUtils.h"
#include "core/model/zSubCategory.h"
#include "core/model/zTextArea.h"
#include "core/model/zTrigger.h"
#include "core/model/zView.h"
#include "core/text/zXMLUtils.h"
#include "platform/rtl/rtlStrings.h"

#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

namespace fw {

namespace {

// The group elements of DATADICT in the order they are written, with the class of their objects.
struct TGroup {
    const char* element;
    // Leads to the class through ClassOfKind; a load also takes the tag of the single elements
    // from it, through ObjectKindTags.
    TObjectKind kind;
};

// Holds the same twelve groups as kLoadOrder, with STAMPS alone in another place. A kind entered
// in one table and not in the other would be written and not read back, or read and then lost at
// the next save.
const TGroup kSaveOrder[] = {
    {"DOMAINS", okDomain},
    {"ENTITIES", okEntity},
    {"SUBCATEGORIES", okSubCategory},
    {"TEXTAREAS", okTextArea},
    {"GROUPBOXES", okGroupbox},
    {"STAMPS", okStamp},
    {"SEQUENCES", okSequence},
    {"PROCEDURES", okProcedure},
    {"VIEWS", okView},
    {"RELATIONSHIPS", okRelationship},
    {"SUBCATEGORYCONNECTIONS", okSubCategoryConnection},
    {"RULES", okRule},
};

// The order in which the kinds are read: domains before the tables whose columns follow them,
// relationships after the tables they connect.
const TGroup kLoadOrder[] = {
    {"DOMAINS", okDomain},
    {"ENTITIES", okEntity},
    {"SUBCATEGORIES", okSubCategory},
    {"TEXTAREAS", okTextArea},
    {"GROUPBOXES", okGroupbox},
    {"SEQUENCES", okSequence},
    {"PROCEDURES", okProcedure},
    {"VIEWS", okView},
    {"RELATIONSHIPS", okRelationship},
    {"SUBCATEGORYCONNECTIONS", okSubCategoryConnection},
    {"STAMPS", okStamp},
    {"RULES", okRule},
};

// Two objects of one kind with the same ID make a damaged file: every reference to that ID (a
// relationship's tables, a column's generator) would name either of them, and which one differs
// from one load to the next. Refused rather than guessed at.
void RefuseDuplicateIDs(const TVORNamedObjectsList& objects) {
    // IDs are compared within one kind: a table and a domain may both have ID 5. The map starts
    // empty for each group for that reason.
    for (const TGroup& group : kLoadOrder) {
        const TVORNamedObjectClass cls = TVORDataDictionary::ClassOfKind(group.kind);
        std::map<int32_t, const TVORNamedObject*> seen;
        for (const TVORNamedObject* obj : objects) {
            // The test is for the exact class, and the groups name twelve different classes, so an
            // object is counted in one group at most.
            if (!cls->IsExactly(obj)) continue;
            // emplace leaves an entry already there untouched and returns it, so on a clash "at"
            // is the first object with the ID and obj the second; the message can name both.
            const auto [at, added] = seen.emplace(obj->ID, obj);
            if (added) continue;
            throw std::runtime_error(Format(
                "The file is damaged: its data dictionary holds two objects of the kind \"%s\" with the ID %d "
                "(\"%s\" and \"%s\").",
                {std::string(ObjectKindNames[group.kind]), obj->ID, at->second->GetName(), obj->GetName()}));
        }
    }
}

// The first entry of a code list; empty for an empty list.
std::string FirstEntry(const TStringList& list) {
    return list.Count() > 0 ? list[0] : std::string();
}

// The sort runs over the whole list, so entries the caller had put in before are reordered
// together with the new ones.
template <class T>
void CollectSorted(const TVORNamedObjectsList& dictionary, TVORNamedObjectsList& list) {
    CollectObjectsOfClass(dictionary, ClassOf<T>(), list);
    SortEntitiesByID(list);
}

// Goes through SetName and SetNameTemplate, which the name index notices. The template changes
// along with the name, or a later renaming from the template would bring the old case back.
void ChangeCase(TVORNamedObject* obj, uint8_t mode) {
    obj->SetName(ApplyCaseMode(mode, obj->Name));
    obj->SetNameTemplate(ApplyCaseMode(mode, obj->NameTemplate));
}

// Leaves the present name alone and changes the template that later names are made from.
void ChangeTemplateCase(TVORNamedObject* obj, uint8_t mode) {
    obj->SetNameTemplate(ApplyCaseMode(mode, obj->NameTemplate));
}

} // namespace

// --- creation -----------------------------------------------------------------------------------

TVORDataDictionary::TVORDataDictionary() : Packages(this) {
    // The handler is looked up when a message comes in, not here, so an OnMessage set long after
    // construction still receives the warnings of the packages.
    Packages.OnMessage = [this](TVORNamedObject* sender, uint8_t level, const std::string& text,
                                TVORNamedObject* obj) {
        if (OnMessage) OnMessage(sender, level, text, obj);
    };
    // Takes the same path as a later change of DBMS, so a new dictionary starts with the settings,
    // data types and packages that Reset leaves.
    SetDBID(std::string());
}

TVORDataDictionary::~TVORDataDictionary() {
    // The destructor's body runs before the members are destroyed, so DataTypes, Packages and the
    // name index still exist while the objects are freed.
    FreeAllObjects();
}

// The kind is the index into the table, so the entries must stay in step with the kinds' numbers;
// one left out at the end would be nil, and CopyFrom uses the result without a test. Several kinds
// share a class (0, 1 and 13 the table, 16 to 18 the constraint), so a class does not lead back to
// a single kind.
TVORNamedObjectClass TVORDataDictionary::ClassOfKind(TObjectKind kind) {
    // The class of each kind, in the order of ObjectKindClassNames.
    static const TVORNamedObjectClass classes[ObjectKindCount] = {
        ClassOf<TVOREntity>(),                // 0
        ClassOf<TVOREntity>(),                // 1
        ClassOf<TVORTextArea>(),              // 2
        ClassOf<TVORSubCategory>(),           // 3
        ClassOf<TVORRelationship>(),          // 4
        ClassOf<TVORDomain>(),                // 5
        ClassOf<TVORGroupbox>(),              // 6
        ClassOf<TVORTrigger>(),               // 7
        ClassOf<TVORSequence>(),              // 8
        ClassOf<TVORIndex>(),                 // 9
        ClassOf<TVORAttribute>(),             // 10
        ClassOf<TVORSubCategoryConnection>(), // 11
        ClassOf<TVORStamp>(),                 // 12
        ClassOf<TVOREntity>(),                // 13
        ClassOf<TVORProcedure>(),             // 14
        ClassOf<TVORView>(),                  // 15
        ClassOf<TVORConstraint>(),            // 16
        ClassOf<TVORConstraint>(),            // 17
        ClassOf<TVORConstraint>(),            // 18
        ClassOf<TVORRule>(),                  // 19
    };
    return kind < ObjectKindCount ? classes[kind] : nullptr;
}

// The order matters: defaults are filled in before the events are hooked, so they set off none of
// the dictionary's change handlers, and OnObjectAdded comes last, when the object is in the list,
// hooked and can be looked up or changed by the handler.
TVORNamedObject* TVORDataDictionary::AddObject(TVORNamedObjectClass cls, bool withDefaults) {
    TVORNamedObject* obj = CreateNamedObject(cls, this);
    if (withDefaults) {
        auto* dbo = dynamic_cast<TVORDatabaseObject*>(obj);
        // An object that is no database object, or whose kind lies outside the table, counts as
        // okNone, which keeps the index into ObjectKindNames within range.
        const TObjectKind kind = dbo && dbo->ObjectKind < ObjectKindCount ? dbo->ObjectKind : okNone;
        obj->Name = MakeUniqueName(ObjectKindNames[kind], true, nullptr);
        obj->SetID(GetNextID());
        if (auto* sequence = dynamic_cast<TVORSequence*>(obj)) {
            // The defaults are the first codes the target DBMS lists, so they depend on SetDBID
            // having run before. Where a list is empty the sequence keeps the value it was created
            // with.
            const TVORDatabaseSettings& s = DatabaseSettings;
            if (s.SeqCycleCodes.Count() > 0) sequence->Cycle = FirstEntry(s.SeqCycleCodes);
            if (s.SeqOrderCodes.Count() > 0) sequence->Order = FirstEntry(s.SeqOrderCodes);
            if (s.SeqCacheCodes.Count() > 0) sequence->CacheCode = FirstEntry(s.SeqCacheCodes);
            if (s.SeqIntegerTypes.Count() > 0) sequence->IntegerType = FirstEntry(s.SeqIntegerTypes);
        } else if (auto* view = dynamic_cast<TVORView*>(obj)) {
            // Only a starting text for the user to complete; %viewname% is stored as it stands and
            // not replaced by the name given above.
            view->Code = "CREATE VIEW %viewname% AS\r\n";
        } else if (auto* procedure = dynamic_cast<TVORProcedure*>(obj)) {
            procedure->Code = "CREATE PROCEDURE %procname%\r\n";
        }
    }
    Add(obj);
    HookObject(obj);
    // In a load this fires before LoadContent has run, so the handler sees an empty name and ID 0
    // then. Code that needs the content has to wait for OnObjectLoaded.
    if (OnObjectAdded) OnObjectAdded(obj);
    return obj;
}

// Assigns the events, replacing handlers the object had before. The handlers hold a pointer to the
// dictionary, so a hooked object must not report changes once the dictionary is gone.
void TVORDataDictionary::HookObject(TVORNamedObject* obj) {
    obj->OnChange = [this](TVORNamedObject* sender) {
        // Counted before the handler is called, so that a lookup by name made inside the handler
        // already rebuilds the index.
        NoteChange();
        if (OnObjectChanged) OnObjectChanged(sender);
    };
    obj->OnNameChange = [this](TVORNamedObject* sender) { DoObjectNameChanged(sender); };
    if (auto* table = dynamic_cast<TVOREntity*>(obj)) {
        // A table's children are kept in the table's own lists, not in the dictionary's, so the
        // table reports them and the dictionary passes them on under the same events as its own
        // objects.
        table->OnChildAdded = [this](TObject*, TVORNamedObject* child) {
            if (OnObjectAdded) OnObjectAdded(child);
        };
        table->OnChildDeleted = [this](TObject*, TVORNamedObject* child) {
            if (OnObjectDeleted) OnObjectDeleted(this, child);
        };
    }
}

void TVORDataDictionary::DoObjectNameChanged(TVORNamedObject* obj) {
    NoteChange();
    if (OnObjectNameChanged) OnObjectNameChanged(obj);
    // The connections renamed below may come back into this method through their own OnNameChange.
    // They are not tables, so they stop here and the recursion goes no deeper.
    if (!dynamic_cast<TVOREntity*>(obj)) return;
    TVORNamedObjectsList connections;
    FindConnectionsOf(obj->ID, *this, connections);
    for (TVORNamedObject* connection : connections) {
        connection->DoNameChange();
        // The foreign-key constraint is reached through its relationship and has a name template
        // of its own, so it needs a renaming of its own.
        if (auto* rel = dynamic_cast<TVORRelationship*>(connection)) rel->FKConstraint->DoNameChange();
    }
}

void TVORDataDictionary::DoObjectDeleted(TVORNamedObject* obj) {
    TVORDatabaseObjectsList::DoObjectDeleted(obj);
    auto* rel = dynamic_cast<TVORRelationship*>(obj);
    if (!rel) return;
    // Comes before RemoveAllPairs, which asks the index which parents a column has: the
    // relationship being deleted must not be among the answers.
    ForgetIndexedRelationship(rel);
    // Set just before the pairs go, because removing them can take columns out of the child table.
    // It is not put back, as the relationship itself is on its way out.
    rel->OnBeforeDeleteAttribute = [this](TVORNamedObject*, TVORNamedObject* table) {
        if (OnObjectModified) OnObjectModified(table);
    };
    rel->RemoveAllPairs();
}

// The object goes out both as the sender and as the object concerned. RelinkRelationships may
// delete a relationship right after reporting it, so a handler must not keep the pointer.
void TVORDataDictionary::Warn(const std::string& text, TVORNamedObject* obj) {
    if (OnMessage) OnMessage(obj, mlWarning, text, obj);
}

// --- the target DBMS ----------------------------------------------------------------------------

void TVORDataDictionary::SetDBID(const std::string& id) {
    // The packages of the id before go first, so that a failing load leaves none of them behind.
    Packages.LoadPackages(std::string());
    // The definition's quotes are part of the qualified names.
    NoteChange();
    // The change is counted before the load and not after it, so that a definition that throws
    // halfway still makes the name index stale. The packages of the new id wait until its
    // definition has loaded.
    LoadDBMSDefinition(id, DatabaseSettings, DataTypes);
    // The empty id needs no second call, since the first line of the method has already loaded it.
    if (!id.empty()) Packages.LoadPackages(id);
}

std::string TVORDataDictionary::GetDBID() const {
    // Read from the loaded settings, so there is no second copy of the id to keep in step.
    return DatabaseSettings.DBID;
}

// --- contents -----------------------------------------------------------------------------------

void TVORDataDictionary::DeleteAllObjects() {
    // Each relationship deleted asks which parents its columns have, and each object deleted for its
    // connections, aliases and orphans: the indexes that answer are made once for the whole
    // deletion, not once for each object.
    const TVORRelationshipIndexHold hold(*this);
    const TVORDeletionIndexHold deletions(*this);
    // The count is read anew each round because deleting one object can take others with it.
    // Working from the end also keeps the remaining entries in their places.
    while (Count() > 0)
        DeleteObject(Items(Count() - 1));
}

void TVORDataDictionary::Reset() {
    // The objects go while the definition and data types they were made under are still loaded.
    DeleteAllObjects();
    SetDBID(std::string());
}

void TVORDataDictionary::CopyFrom(TVORDataDictionary& other) {
    // Copying a dictionary onto itself would begin with Reset and so delete the very objects to be
    // copied.
    if (&other == this) return;
    Reset();
    SetDBID(other.GetDBID());
    for (TVORNamedObject* source : other) {
        // The exact class of the source among the classes the dictionary creates.
        TVORNamedObjectClass cls = nullptr;
        // The loop ends at the first kind whose class fits. Kinds that share a class make no
        // difference here, as the class is all that is needed.
        for (int kind = 0; kind < ObjectKindCount && !cls; ++kind)
            if (ClassOfKind(static_cast<TObjectKind>(kind))->IsExactly(source))
                cls = ClassOfKind(static_cast<TObjectKind>(kind));
        // An object of a class that no kind creates is left out of the copy without a message.
        if (!cls) continue;
        // CreateNamedObject and Add stand in for AddObject, so no default name or new ID is given,
        // OnObjectAdded does not fire, and the hooks of HookObject are not set.
        TVORNamedObject* copy = CreateNamedObject(cls, this);
        copy->AssignFrom(source);
        Add(copy);
    }
    // Taken over rather than worked out from the copies: the highest ID still in use may be lower
    // than the last one handed out, and an ID of a deleted object should not come up again.
    LastID = other.LastID;
    NoteChange();
}

// --- DATADICT -----------------------------------------------------------------------------------

namespace {

// SaveToXML and AppendElement both write through here, so the content is the same with and without
// the enclosing tag.
void AppendDictionaryContent(const TVORDataDictionary& dictionary, std::string& text) {
    text += WriteElement("DBID", dictionary.GetDBID());
    text += WriteElement("LASTID", IntToStr(dictionary.LastID));
    for (const TGroup& group : kSaveOrder)
        dictionary.AppendObjectsToXML(text, TVORDataDictionary::ClassOfKind(group.kind), group.element);
}

} // namespace

std::string TVORDataDictionary::SaveToXML() const {
    std::string text;
    AppendDictionaryContent(*this, text);
    return text;
}

std::string TVORDataDictionary::SaveElement() const {
    std::string text;
    AppendElement(text);
    return text;
}

void TVORDataDictionary::AppendElement(std::string& text) const {
    AppendStartTag(text, "DATADICT");
    AppendDictionaryContent(*this, text);
    AppendEndTag(text, "DATADICT");
}

// Adds to what the dictionary already holds, as nothing here removes objects; a caller that wants
// just the content of the text has to empty it first. When a step throws, the objects read so far
// stay in the dictionary, and the exception goes on to the caller after Loading has been put back.
void TVORDataDictionary::LoadFromXML(std::string_view text) {
    Loading = true;
    try {
        int position = 1;
        // The DBMS is set before the objects are read, so their definition and data types are in
        // place by then. A text without a DBID is taken as "oracle9".
        SetDBID(ReadElement("DBID", position, text, "oracle9"));
        LoadObjects(text);
        SortByID();
        position = 1;
        LastID = StrToInt(ReadElement("LASTID", position, text, "-1"));
        // Lifts a stored value that is too low: a LASTID of 3 beside an object with ID 7 becomes
        // 7. A missing LASTID starts at -1 and is lifted in the same way.
        CheckLastID();
        // Has to run before RelinkRelationships, which looks up the columns of the pairs by ID and
        // passes keys on to child tables.
        RepairDuplicateColumnIDs();
        RepairGroupboxes();
        RelinkRelationships();
        // After the repairs: a relationship without its tables is gone by now, whatever its ID.
        RefuseDuplicateIDs(*this);
    } catch (...) {
        // The flag has to be cleared on this path too, or the dictionary would count as loading
        // for good. The change is counted as well, because objects may have been added before the
        // throw.
        Loading = false;
        NoteChange();
        throw;
    }
    Loading = false;
    NoteChange();
}

void TVORDataDictionary::LoadObjects(std::string_view text) {
    CheckLastID();
    for (const TGroup& group : kLoadOrder) {
        // The objects of a kind are read from inside their group element, so that an element of the
        // same name elsewhere (an extended property of another object) is never taken for one; a
        // text without the group is searched whole.
        const std::string_view source =
            HasOwnElement(group.element, text) ? ReadOwnElementRawView(group.element, text, "") : text;
        const std::string tag = ObjectKindTags[group.kind];
        int position = 1;
        for (;;) {
            const int before = position;
            // The end is told by the position standing still, not by an empty text: an element
            // with nothing inside gives an empty string too, but moves the position on and still
            // counts as an object.
            const std::string element = ReadElementRaw(tag, position, source, "");
            if (position == before) break;
            if (OnLoadProgress) OnLoadProgress(this, static_cast<int64_t>(element.size()));
            // Created without defaults, because name and ID come from the element; defaults would
            // use up IDs and set values the file does not hold.
            TVORNamedObject* obj = AddObject(ClassOfKind(group.kind), false);
            obj->LoadContent(element);
            if (OnObjectLoaded) OnObjectLoaded(this, obj, element);
        }
    }
}

void TVORDataDictionary::RepairDuplicateColumnIDs() {
    for (TVORNamedObject* obj : *this) {
        auto* table = dynamic_cast<TVOREntity*>(obj);
        if (!table) continue;
        TVORDatabaseObjectsList& columns = table->Attributes;
        // A stored last ID below the highest column ID would hand out an ID already taken.
        columns.CheckLastID();
        // Walks from the last column to the first and renumbers a column as soon as another one
        // has its ID, so the first holder keeps it and pairs naming that ID still find a column.
        // With the IDs 1, 2, 2 and a last ID of 2, the third column gets 3 and the second, now
        // alone with its 2, is left as it is.
        for (int i = columns.Count() - 1; i >= 0; --i)
            for (int j = 0; j < columns.Count(); ++j)
                if (j != i && columns[j]->ID == columns[i]->ID) {
                    columns[i]->SetID(columns.GetNextID());
                    break;
                }
    }
}

void TVORDataDictionary::RepairGroupboxes() {
    for (TVORNamedObject* obj : *this) {
        auto* box = dynamic_cast<TVORGroupbox*>(obj);
        // A box that has a caption is skipped, so loading the repaired file again does not rename
        // it a second time.
        if (!box || !box->ObjectCaption.empty()) continue;
        box->ObjectCaption = box->Name;
        // Written to the field directly, without SetName; the change counted at the end of
        // LoadFromXML is what makes the name index notice it.
        box->Name = MakeUniqueName("Groupbox", true, box);
    }
}

// Works in three steps that build on each other: relationships lacking a table are deleted, pairs
// lacking a column are dropped, and then keys are passed from parents to children until nothing
// changes. The last step can therefore count on tables and columns that exist.
void TVORDataDictionary::RelinkRelationships() {
    // Collected into a list of its own, because the deletions below change the dictionary while
    // the loop is running.
    TVORNamedObjectsList relationships;
    CollectObjectsOfClass(*this, ClassOf<TVORRelationship>(), relationships);
    for (int i = relationships.Count() - 1; i >= 0; --i) {
        // Deleting one relationship can take others of the collected list with it: only a pointer
        // still held by the dictionary is a live object (nothing is added here), so the check comes
        // before any use of it.
        if (IndexOf(relationships[i]) < 0) continue;
        auto* rel = static_cast<TVORRelationship*>(relationships[i]);
        TVOREntity* parent = rel->GetParentEntity();
        TVOREntity* child = rel->GetChildEntity();
        if (!parent || !child) {
            // When both tables are missing, the message names the parent and its ID.
            Warn(Format("Relationship \"%s\" (ID %d) removed: its %s table (ID %d) was not found.",
                        {rel->GetName(), rel->ID, std::string(parent ? "child" : "parent"),
                         parent ? rel->ChildID : rel->ParentID}),
                 rel);
            // The pairs go first, so that deleting the relationship takes no column of the child
            // table with it: the columns are data of the table, not of the broken link.
            rel->Pairs.FreeAllObjects();
            // Leads to DoObjectDeleted, which removes the pairs with their columns, and so finds
            // none left.
            DeleteObject(rel);
            continue;
        }
        rel->KeyChanged = false;
        // A pair whose column is missing on either side is dropped; its other column stays.
        for (int j = rel->Pairs.Count() - 1; j >= 0; --j) {
            auto* pair = static_cast<TVORPair*>(rel->Pairs[j]);
            const bool parentColumn = parent->FindAttributeByID(pair->KeyID) != nullptr;
            const bool childColumn = child->FindAttributeByID(pair->ForeignKeyID) != nullptr;
            if (parentColumn && childColumn) continue;
            // The message is made before the pair is deleted, as it reads the pair's IDs. With
            // both columns missing it names the parent's.
            Warn(
                Format(
                    "Relationship \"%s\" (ID %d): column pair %d -> %d removed: its %s column was not found.",
                    {rel->GetName(), rel->ID, pair->KeyID, pair->ForeignKeyID,
                     std::string(parentColumn ? "child" : "parent")}),
                rel);
            rel->Pairs.DeleteObject(pair);
        }
    }

    // Gathers the tables PropagateKey changed, so that they report their change after the keys
    // have settled.
    TVORNamedObjectsList changedTables;
    const auto passOn = [this](TVORNamedObject*, TVORNamedObject* obj) {
        if (OnObjectModified) OnObjectModified(obj);
    };
    // The type and mandatory flag of every relationship, to see whether a pass changed one.
    const auto flags = [this] {
        // Type and flag are packed into one number: type 1 gives 3 with a mandatory parent and 2
        // without. The pointer beside it makes a relationship that was added, removed or moved
        // count as a difference too.
        std::vector<std::pair<const TVORNamedObject*, int>> out;
        for (TVORNamedObject* obj : *this)
            if (const auto* rel = dynamic_cast<const TVORRelationship*>(obj))
                out.emplace_back(rel, rel->RelationshipType * 2 + (rel->MandatoryParent ? 1 : 0));
        return out;
    };
    // A relationship's type follows its mandatory flag, which the same pass may set only after the
    // type: a pass that changed flags is followed by another, so that what the load leaves (and a
    // save writes) loads again unchanged. The flags settle within two passes; the bound only guards.
    int flagPasses = 0;
    // A key change ends the pass and starts again at the first relationship, because a column
    // added to one table can belong to a key that has to go on to the next. With A to B and B to
    // C, C may have been looked at before B received its column.
    for (bool changed = true; changed;) {
        changed = false;
        const auto before = flags();
        for (int i = 0; i < Count() && !changed; ++i) {
            auto* rel = dynamic_cast<TVORRelationship*>(Items(i));
            if (!rel) continue;
            // The relationship's own handler is set aside for the call and put back on both ways
            // out, or passOn would stay attached to it after the load.
            const TVORModifiedEvent saved = rel->OnObjectModified;
            rel->OnObjectModified = passOn;
            try {
                changed = rel->PropagateKey(changedTables);
            } catch (...) {
                rel->OnObjectModified = saved;
                throw;
            }
            rel->OnObjectModified = saved;
        }
        // The flags are compared only after a pass that ran through without a key change. The
        // limit of four further passes applies to these repeats alone; restarts caused by key
        // changes are not counted.
        if (!changed && flags() != before && ++flagPasses <= 4) changed = true;
    }
    // Held back until the loop is done, so that a listener sees tables with their final columns
    // and not a state in between.
    for (TVORNamedObject* table : changedTables)
        table->DoChange();
}

// --- lookups ------------------------------------------------------------------------------------

void TVORDataDictionary::IndexNames() const {
    // Takes no lock itself: the caller holds namesLock_, since the map is emptied and filled here
    // while other threads may want to read it.
    names_.clear();
    names_.reserve(static_cast<size_t>(Count()));
    for (TVORNamedObject* obj : *this)
        names_[AnsiUpperCase(NonQuotedQualifiedNameOf(obj))].push_back(obj);
    // Records the count the index was built at; as soon as Changes gives another number, the next
    // lookup builds it again.
    indexedAt_ = Changes();
}

TVORNamedObject* TVORDataDictionary::FindByQualifiedName(const std::string& text) const {
    // Quotes and case drop out of the comparison: "sales"."Orders" becomes sales.Orders here and
    // is looked up under SALES.ORDERS.
    const std::string wanted = RemoveQuoteChars(text);
    const std::string key = AnsiUpperCase(wanted);
    // The desktop program reads a project from its window's thread and a worker's at once: the
    // index is made and read under the lock.
    const std::lock_guard<std::mutex> guard(namesLock_);
    bool fresh = false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The first attempt uses the index at hand if no change has been counted since; the second
        // always rebuilds it. A second attempt happens only when the key was found but none of its
        // objects still bears the name.
        fresh = attempt > 0 || indexedAt_ != Changes();
        if (fresh) IndexNames();
        const auto found = names_.find(key);
        if (found == names_.end()) break;
        for (TVORNamedObject* obj : found->second)
            if (AnsiSameText(NonQuotedQualifiedNameOf(obj), wanted)) return obj;
        // Renamed since the index was made: made again.
    }
    // An index made just now knows every name; an older one may have missed a name written
    // straight into an object, which the walk finds (and the index is made again next time).
    if (fresh) return nullptr;
    TVORNamedObject* obj = TVORDatabaseObjectsList::FindByQualifiedName(text);
    // Sets the highest possible number, which the count of changes does not reach in practice, so
    // the next lookup sees a stale index and rebuilds it with the name just found.
    if (obj) indexedAt_ = ~uint64_t{0};
    return obj;
}

TVOREntity* TVORDataDictionary::FindEntity(const std::string& text) const {
    // The first object of that name decides: if it is of another kind, the result is nil even when
    // a table of the same name follows later. FindRelationship works the same way.
    return dynamic_cast<TVOREntity*>(FindByQualifiedName(text));
}

TVORRelationship* TVORDataDictionary::FindRelationship(const std::string& text) const {
    return dynamic_cast<TVORRelationship*>(FindByQualifiedName(text));
}

TVORDomain* TVORDataDictionary::FindDomain(const std::string& name) const {
    // Searches among domains from the start, so an object of another kind with the same name does
    // not get in the way, and the cast needs no check.
    return static_cast<TVORDomain*>(FindByNameOfClass(ClassOf<TVORDomain>(), name));
}

// --- lists --------------------------------------------------------------------------------------

void TVORDataDictionary::GetEntities(TVORNamedObjectsList& list) const {
    CollectSorted<TVOREntity>(*this, list);
}

void TVORDataDictionary::GetRelationships(TVORNamedObjectsList& list) const {
    CollectSorted<TVORRelationship>(*this, list);
}

void TVORDataDictionary::GetDomains(TVORNamedObjectsList& list) const {
    CollectSorted<TVORDomain>(*this, list);
}

void TVORDataDictionary::GetViews(TVORNamedObjectsList& list) const {
    CollectSorted<TVORView>(*this, list);
}

void TVORDataDictionary::GetProcedures(TVORNamedObjectsList& list) const {
    CollectSorted<TVORProcedure>(*this, list);
}

void TVORDataDictionary::GetRules(TVORNamedObjectsList& list) const {
    CollectSorted<TVORRule>(*this, list);
}

void TVORDataDictionary::GetSequences(TVORNamedObjectsList& list) const {
    CollectSorted<TVORSequence>(*this, list);
}

void TVORDataDictionary::GetAttributes(TVORNamedObjectsList& list) const {
    for (TVORNamedObject* obj : *this)
        if (auto* table = dynamic_cast<TVOREntity*>(obj))
            for (TVORNamedObject* column : table->Attributes)
                list.Add(column);
}

void TVORDataDictionary::GetTriggers(TVORNamedObjectsList& list) const {
    // A separate list, because GetEntities sorts the whole list it is given; the caller's earlier
    // entries stay where they are.
    TVORNamedObjectsList tables;
    GetEntities(tables);
    for (TVORNamedObject* obj : tables)
        for (TVORNamedObject* trigger : static_cast<TVOREntity*>(obj)->Triggers)
            list.Add(trigger);
}

void TVORDataDictionary::GetIndexes(TVORNamedObjectsList& list) const {
    TVORNamedObjectsList tables;
    GetEntities(tables);
    for (TVORNamedObject* obj : tables)
        for (TVORNamedObject* index : static_cast<TVOREntity*>(obj)->Indexes)
            list.Add(index);
}

void TVORDataDictionary::GetConstraints(TVORNamedObjectsList& list) const {
    TVORNamedObjectsList tables;
    GetEntities(tables);
    for (TVORNamedObject* obj : tables)
        for (TVORNamedObject* constraint : static_cast<TVOREntity*>(obj)->GetConstraints())
            list.Add(constraint);
}

bool TVORDataDictionary::GetForeignKeyConstraints(TVORNamedObjectsList& list) const {
    list.Clear();
    TVORNamedObjectsList all;
    GetConstraints(all);
    // The cast relies on GetConstraints delivering constraints and nothing else.
    for (TVORNamedObject* obj : all)
        if (static_cast<TVORConstraint*>(obj)->ConstraintType == ctForeignKey) list.Add(obj);
    return list.Count() > 0;
}

// Relationships are listed without their pairs. Tables are taken in the dictionary's order, not
// sorted by ID as in GetTriggers or GetIndexes.
void TVORDataDictionary::GetAllObjects(TVORNamedObjectsList& list) const {
    for (TVORNamedObject* obj : *this) {
        list.Add(obj);
        auto* table = dynamic_cast<TVOREntity*>(obj);
        if (!table) continue;
        for (TVORNamedObject* column : table->Attributes)
            list.Add(column);
        for (TVORNamedObject* trigger : table->Triggers)
            list.Add(trigger);
        for (TVORNamedObject* constraint : table->GetConstraints())
            list.Add(constraint);
        for (TVORNamedObject* index : table->Indexes)
            list.Add(index);
    }
}

void TVORDataDictionary::GetCodeObjects(TVORNamedObjectsList& list) const {
    for (TVORNamedObject* obj : *this)
        if (dynamic_cast<TVORCodeObject*>(obj)) list.Add(obj);
    // A second walk, so that the triggers follow all the views, procedures and rules even where
    // their table stands before them in the dictionary.
    for (TVORNamedObject* obj : *this)
        if (auto* table = dynamic_cast<TVOREntity*>(obj))
            for (TVORNamedObject* trigger : table->Triggers)
                list.Add(trigger);
}

void TVORDataDictionary::GetEntitiesInDependencyOrder(TVORNamedObjectsList& list) const {
    // Both steps work on the whole list, so entries the caller had put in before take part in the
    // ordering.
    GetEntities(list);
    SortByDependencies(list);
}

// --- changes of the whole schema ----------------------------------------------------------------

void TVORDataDictionary::ResetRestructureState() {
    // Goes through GetAllObjects because columns, triggers, constraints and indexes carry these
    // states too and are not in the dictionary's own list.
    TVORNamedObjectsList all;
    GetAllObjects(all);
    for (TVORNamedObject* obj : all)
        if (auto* dbo = dynamic_cast<TVORDatabaseObject*>(obj)) {
            // Written to the fields directly, so no change is reported: clearing the marks is no
            // change of the schema.
            dbo->RestructureState = 0;
            dbo->CommentState = 0;
        }
}

void TVORDataDictionary::ClearSchemaNames() {
    for (TVORNamedObject* obj : *this)
        if (auto* dbo = dynamic_cast<TVORDatabaseObject*>(obj)) dbo->SchemaName.clear();
    // The schema name is part of the qualified name and was cleared without a setter, so the name
    // index has to be told here.
    NoteChange();
}

void TVORDataDictionary::ChangeNameCase(uint8_t mode) {
    if (mode == 0) return;
    NoteChange();
    // Covers the dictionary's own entries. The children live in lists of their tables and are
    // collected and changed below.
    TVORDatabaseObjectsList::ChangeNameCase(mode);
    TVORNamedObjectsList columns, triggers, indexes, constraints;
    GetAttributes(columns);
    GetTriggers(triggers);
    GetIndexes(indexes);
    GetConstraints(constraints);
    for (TVORNamedObject* obj : columns) {
        auto* column = static_cast<TVORAttribute*>(obj);
        ChangeCase(column, mode);
        // These constraints hang on the column itself, so their templates are reached from there,
        // whether or not GetConstraints lists them.
        ChangeTemplateCase(column->CheckConstraint, mode);
        ChangeTemplateCase(column->NotNullConstraint, mode);
        ChangeTemplateCase(column->DefaultConstraint, mode);
    }
    for (TVORNamedObjectsList* list : {&triggers, &indexes, &constraints})
        for (TVORNamedObject* obj : *list)
            ChangeCase(obj, mode);
    for (TVORNamedObject* obj : *this) {
        // Constraints that GetConstraints lists have had their case changed above already; here
        // the key's template is changed in either case.
        if (auto* table = dynamic_cast<TVOREntity*>(obj)) ChangeTemplateCase(table->PrimaryKey, mode);
        if (auto* rel = dynamic_cast<TVORRelationship*>(obj)) ChangeTemplateCase(rel->FKConstraint, mode);
    }
}

// Tries a conversion rule for each type first and, where none applies, lets the target's data
// types resolve it. Default values are converted on their own, whichever way the type went.
void TVORDataDictionary::ConvertDataTypes(const std::string& sourceDBID) {
    TSLDatatypes sourceTypes;
    TSLDataTypeConversionRules typeRules;
    TSLFunctionConversionRules functionRules;
    const std::string target = GetDBID();
    // Without a source, or with the target itself as the source, the source types and type rules
    // stay empty. Each type then still goes through ResolveDataType, known by its name alone.
    if (!sourceDBID.empty() && !SameText(sourceDBID, target)) {
        const std::string sourceFile = DatabaseDefinitionFile(sourceDBID, ".typ");
        if (!sourceFile.empty()) {
            sourceTypes.LoadFromFile(sourceFile);
            typeRules.LoadDefinitionRules(target, sourceDBID);
        }
    }
    // Loaded outside the condition, so default values can be converted even when no type rules
    // were loaded.
    functionRules.LoadDefinitionRules(target, sourceDBID);

    // One data type with its owner's default value; column tells whether the owner is a column.
    const auto convert = [&](TVORDatabaseObject* owner, TVORDataType* type,
                             const std::function<std::string()>& getDefault,
                             const std::function<void(const std::string&)>& setDefault, bool column) {
        const std::string sourceName = type->ListName;
        bool byRule = false;
        if (typeRules.Count() > 0) {
            std::string newType, newLength;
            int newPrecision = 0;
            if (typeRules.ConvertDataType(sourceName, type->Length, type->Precision, newType, newLength,
                                          newPrecision)) {
                type->ListName = newType;
                type->Length = newLength;
                type->Precision = newPrecision;
                byRule = true;
            }
        }
        if (functionRules.Count() > 0) {
            const std::string value = getDefault();
            std::string converted;
            // An empty default is left alone, and so is one that no rule converts.
            if (!value.empty() && functionRules.ConvertFunction(value, converted)) setDefault(converted);
        }
        // Without any target type there is nothing to resolve to: the type is kept as it is.
        if (!byRule && DataTypes.Count() > 0) {
            // Stays 0 when the source types do not know the name, which leaves ResolveDataType
            // with the name to go by.
            int definitionID = 0;
            bool sourceAutoNumber = false;
            const int index = sourceTypes.IndexOfListName(sourceName);
            if (index >= 0) {
                const TDefRec source = sourceTypes.GetDefinition(index);
                definitionID = source.DefinitionID;
                sourceAutoNumber = source.TypeGroup == DataTypeGroupNames[tgAutonumber];
            }
            TDefRec resolved;
            std::string message;
            DataTypes.ResolveDataType(definitionID, sourceName, resolved, message);
            if (!message.empty() && OnConversionMessage)
                OnConversionMessage(owner, mlWarning, message, owner);
            type->ListName = resolved.ListName;
            // Keeps the numbering when a type of the autonumber group resolves to an ordinary one
            // that can carry the flag: the type itself no longer says so, so the column's flag has
            // to. A domain does not get the flag.
            if (column && sourceAutoNumber && resolved.TypeGroup != DataTypeGroupNames[tgAutonumber] &&
                resolved.EnableAutoNumber)
                type->AutoNumber = true;
        }
        type->DoChange();
    };

    TVORNamedObjectsList domains;
    GetDomains(domains);
    for (TVORNamedObject* obj : domains) {
        auto* domain = static_cast<TVORDomain*>(obj);
        convert(
            domain, domain->DataType, [domain] { return domain->GetDefaultValue(); },
            [domain](const std::string& value) { domain->SetDefaultValue(value); }, false);
    }
    TVORNamedObjectsList columns;
    GetAttributes(columns);
    const std::string autoNumberType = DataTypes.GetAutoNumberTypeName();
    for (TVORNamedObject* obj : columns) {
        auto* column = static_cast<TVORAttribute*>(obj);
        // Done before the conversion, so that a column already flagged enters it under the
        // target's autonumber type name. A target without such a type gives an empty name, and the
        // column keeps its own.
        if (column->DataType->AutoNumber && !autoNumberType.empty())
            column->DataType->ListName = autoNumberType;
        convert(
            column, column->DataType, [column] { return column->GetDefaultValue(); },
            [column](const std::string& value) { column->SetDefaultValue(value); }, true);
    }
}

// --- overrides ----------------------------------------------------------------------------------

TVORNamedObject* TVORDataDictionary::FindMatchingObject(const TVORNamedObject* obj) const {
    if (!obj) return nullptr;
    // Tested before the owner, because constraints hang on different things: PrimaryKey on a
    // table, CheckConstraint on a column, FKConstraint on a relationship. GetEntity leads from
    // each of them to the table.
    if (auto* constraint = dynamic_cast<const TVORConstraint*>(obj)) {
        TVOREntity* table = constraint->GetEntity();
        auto* counterpart = dynamic_cast<TVOREntity*>(TVORDatabaseObjectsList::FindMatchingObject(table));
        return counterpart ? counterpart->GetConstraints().FindMatchingObject(obj) : nullptr;
    }
    if (auto* table = dynamic_cast<const TVOREntity*>(obj->Owner)) {
        // Calls the base method on purpose: a table is an entry of the dictionary's own list, so
        // the search by ID and class there is enough and this override need not run again.
        auto* counterpart = dynamic_cast<TVOREntity*>(TVORDatabaseObjectsList::FindMatchingObject(table));
        if (!counterpart) return nullptr;
        // The lists are searched in turn and the class must match along with the ID, so a column
        // with ID 3 is not taken for an index with ID 3.
        for (TVORDatabaseObjectsList* list :
             {&counterpart->Attributes, &counterpart->Indexes, &counterpart->Triggers})
            if (TVORNamedObject* found = list->TVORDatabaseObjectsList::FindMatchingObject(obj)) return found;
        return nullptr;
    }
    if (auto* rel = dynamic_cast<const TVORRelationship*>(obj->Owner)) {
        // Pairs carry no IDs of their own: a pair is known by its parent column.
        auto* counterpart = dynamic_cast<TVORRelationship*>(TVORDatabaseObjectsList::FindMatchingObject(rel));
        auto* pair = dynamic_cast<const TVORPair*>(obj);
        return counterpart && pair ? counterpart->FindPairByKey(pair->KeyID) : nullptr;
    }
    return TVORDatabaseObjectsList::FindMatchingObject(obj);
}

} // namespace fw
