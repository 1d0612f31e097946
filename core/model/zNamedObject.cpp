/*
 * Keeps the state of named model objects, turns it into XML elements and back, and manages lists
 * of plain pointers to them. Property and load calls pass names and IDs through setters, which
 * fire the change events or restamp the owning list, and store the other values directly. A list
 * draws each change stamp from one process-wide counter, so an index built over it can tell that
 * it is out of date. DeleteObject recurses through connections, aliases and orphans, and frees an
 * object only after those steps. It asks a per-thread index while a TVORDeletionIndexHold lives
 * and the index still matches the list, and otherwise walks the list.
 */
#include "core/model/zNamedObject.h"

#include "core/model/zERDUtils.h"
#include "core/model/zSelectionOrder.h"
#include "core/text/zStringUtils.h"
#include "core/text/zXMLUtils.h"
#include "platform/rtl/rtlStrings.h"

#include <atomic>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace fw {

// The order follows the ml constants, which serve as indexes: mlError is 3 and gives "Error". A
// new level needs its name here and a larger MessageLevelCount.
const char* const MessageLevelNames[MessageLevelCount] = {"Found", "Hint", "Warning", "Error", "Info"};

// --- class references ---------------------------------------------------------------------------

TVORNamedObject* TVORClassInfo::Create(TObject* owner) const {
    // ClassOf gives an abstract class a creator that returns nil; raising here spares callers a
    // check of the result.
    TVORNamedObject* obj = create_(owner);
    if (!obj) throw std::runtime_error("Cannot create an object of the abstract class " + ClassName());
    return obj;
}

std::string TVORClassInfo::ClassName() const {
    return DemangledClassName(type_);
}

bool SameClass(const TObject* a, const TObject* b) {
    // The nil tests come first because typeid of a dereferenced null pointer throws. typeid looks
    // at the dynamic type, so a base object and a subclass object differ.
    return a && b && typeid(*a) == typeid(*b);
}

// --- named object -------------------------------------------------------------------------------

TVORNamedObject::TVORNamedObject(TObject* owner) : Owner(owner) {
    ExtendedProperties.TagNames = true;
}

// Nothing here takes the object out of a list. Whoever frees it must first drop the pointer from
// the lists that hold it, as DeleteObject and FreeAllObjects do for their own list.
TVORNamedObject::~TVORNamedObject() = default;

std::string TVORNamedObject::GetTemplateName() const {
    return NameTemplate;
}

void TVORNamedObject::SetName(const std::string& value) {
    // The test uses the text before trimming: with Name "A", the value " A " passes it, leaves
    // Name as "A" and still fires both events.
    if (value == Name) return;
    Name = Trim(value);
    DoNameChange();
    DoChange();
}

std::string TVORNamedObject::GetName() const {
    // While UseNameTemplate is set, Name is ignored here, although SetName still stores it and
    // fires its events.
    return UseNameTemplate ? GetTemplateName() : Name;
}

void TVORNamedObject::SetID(int32_t value) {
    ID = value;
    // Runs even when the ID is unchanged, so that indexes keyed by ID over the owning list see a
    // new stamp. OnChange is not fired.
    NoteChangeToOwner(this);
}

void TVORNamedObject::AddMessage(uint8_t level, const std::string& text, const TVORMessageEvent& callback) {
    // The same checking code can thus gather every message through a callback, or stop at the
    // first error when run without one.
    if (callback) {
        callback(this, level, text, this);
        return;
    }
    if (level == mlError) throw std::runtime_error(text);
}

namespace {

bool IsExtendedPropertyName(const std::string& name) {
    // The prefix is matched with case, unlike the fixed names, which go through SameText. "EP_x"
    // is therefore treated as an ordinary name and reads as empty.
    return name.size() >= 3 && name.compare(0, 3, "ep_") == 0;
}

std::string YesNo(bool value) {
    return value ? "Yes" : "No";
}

// The label list from the property text: split on ",", every "[" and "]" removed.
void SetLabelsText(TStringList& labels, const std::string& text) {
    TStringList parts;
    // The text "[red],[blue]" gives the labels red and blue. A comma inside brackets splits too,
    // so "[a,b]" gives a and b.
    SplitString(text, parts, ",");
    labels.Clear();
    for (const std::string& part : parts)
        labels.Add(StringReplace(StringReplace(part, "[", ""), "]", ""));
}

} // namespace

std::string TVORNamedObject::GetPropertyValue(const std::string& name) {
    if (IsExtendedPropertyName(name)) return ExtendedProperties.GetValue(name);
    if (SameText(name, "ObjectName")) return GetName();
    if (SameText(name, "NameTemplate")) return NameTemplate;
    if (SameText(name, "PosNR")) return IntToStr(PosNR);
    if (SameText(name, "ID")) return IntToStr(ID);
    if (SameText(name, "ToDo")) return ToDo;
    if (SameText(name, "Labels")) return JoinStrings(Labels, ",");
    if (SameText(name, "Marked")) return YesNo(Marked);
    if (SameText(name, "Selected")) return YesNo(Selected);
    return std::string();
}

void TVORNamedObject::SetPropertyValue(const std::string& name, const std::string& value) {
    if (IsExtendedPropertyName(name)) {
        ExtendedProperties.SetValue(name, value);
    } else if (SameText(name, "ObjectName")) {
        SetName(value);
    } else if (SameText(name, "NameTemplate")) {
        SetNameTemplate(value);
    } else if (SameText(name, "PosNR")) {
        PosNR = StrToInt(value);
    } else if (SameText(name, "ID")) {
        SetID(StrToInt(value));
    } else if (SameText(name, "ToDo")) {
        ToDo = value;
    } else if (SameText(name, "Labels")) {
        SetLabelsText(Labels, value);
    } else if (SameText(name, "Marked")) {
        // Only "Yes", in any case, sets the flag; any other text, such as "1" or "True", clears
        // it.
        Marked = SameText(value, "Yes");
    } else if (SameText(name, "Selected")) {
        Selected = SameText(value, "Yes");
    }
}

uint8_t TVORNamedObject::GetPropertyAccess(const std::string&) {
    return paEditable;
}

void TVORNamedObject::CheckPropertyValue(const std::string&, const std::string&) {}

std::string TVORNamedObject::GetDisplayName() const {
    return GetName();
}

void TVORNamedObject::FillListRow(TStringList&) {}

void TVORNamedObject::AssignFrom(TObject* source, bool) {
    // A source that is not a named object, nil included, fails the cast and goes to the base
    // class, which raises.
    auto* src = dynamic_cast<TVORNamedObject*>(source);
    if (!src) {
        TPersistent::Assign(source);
        return;
    }
    if (src == this) return;
    // Fields are copied directly, so no event fires. UseNameTemplate, Owner, Data and the two
    // event handlers stay those of the target. The ID is copied as well, so source and copy answer
    // to the same ID until one is changed.
    Name = src->Name;
    NameTemplate = src->NameTemplate;
    PosNR = src->PosNR;
    Deleting = src->Deleting;
    ID = src->ID;
    ToDo = src->ToDo;
    Marked = src->Marked;
    Selected = src->Selected;
    ExtendedProperties.Assign(src->ExtendedProperties);
    Labels = src->Labels;
    AliasObjectID = src->AliasObjectID;
    AutoDeleteAsParent = src->AutoDeleteAsParent;
    AutoDeleteAsChild = src->AutoDeleteAsChild;
}

bool TVORNamedObject::Validate(uint8_t, const TVORMessageEvent&) {
    return true;
}

void TVORNamedObject::DoChange() {
    if (OnChange) OnChange(this);
}

void TVORNamedObject::DoNameChange() {
    if (OnNameChange) OnNameChange(this);
}

void TVORNamedObject::LoadFromText(const std::string& text) {
    // SetName inside LoadContent may already fire OnChange while only the name is new. The call
    // after it tells listeners that the remaining fields are read too.
    LoadContent(text);
    DoChange();
}

bool TVORNamedObject::CanDelete() {
    // DeleteObject does not ask this; a caller that wants the refusal must call it first.
    return true;
}

std::string TVORNamedObject::SaveElement(const std::string& tag) const {
    return WrapElement(tag, SaveContent());
}

std::string TVORNamedObject::SaveContent() const {
    // GetName is written, not Name, so an object with a template stores its template name as NAME.
    // UseNameTemplate itself is not stored and has to be set before saving and after creation by
    // the class.
    std::string text = WriteElement("NAME", GetName());
    if (UseNameTemplate) text += WriteElement("NAMETEMPLATE", NameTemplate);
    text += WriteElement("ID", IntToStr(ID));
    if (!ToDo.empty()) text += WriteElement("TODO", ToDo);
    // -1 means no alias and is left out; LoadContent puts the same -1 back when the element is
    // missing.
    if (AliasObjectID != -1) text += WriteElement("AOID", IntToStr(AliasObjectID));
    text += WriteElement("POSNR", IntToStr(PosNR));
    if (!Trim(ExtendedProperties.AsText()).empty()) text += ExtendedProperties.SaveToXML("EXTRAPROPS");
    if (Labels.Count() > 0) text += WriteElement("LABELS", Labels.Text());
    return text;
}

bool TVORNamedObject::LoadContent(const std::string& text) {
    SetName(ReadOwnElement("NAME", text, ""));
    NameTemplate = ReadOwnElement("NAMETEMPLATE", text, "");
    // A missing ID and one that is not a number both become 1. Elements absent from the text reset
    // their fields to defaults, so nothing read here survives from before the load.
    SetID(StrToIntDef(ReadOwnElement("ID", text, "1"), 1));
    ToDo = ReadOwnElement("TODO", text, "");
    AliasObjectID = StrToIntDef(ReadOwnElement("AOID", text, "-1"), -1);
    // Only a missing element falls back to 0; text that is present is handed to StrToInt, which
    // takes no default.
    PosNR = StrToInt(ReadOwnElement("POSNR", text, "0"));
    ExtendedProperties.LoadFromXML(ReadOwnElementRaw("EXTRAPROPS", text, ""));
    Labels.SetText(ReadOwnElement("LABELS", text, ""));
    return true;
}

bool TVORNamedObject::GetConnectedIDs(int32_t&, int32_t&) const {
    // The two references are left untouched, so callers may read them only after a true answer.
    return false;
}

void TVORNamedObject::SetNameTemplate(const std::string& value) {
    if (value == NameTemplate) return;
    NameTemplate = Trim(value);
    // GetName may return the template, so a new template counts as a name change.
    DoNameChange();
    DoChange();
}

// --- list ---------------------------------------------------------------------------------------

namespace {

// The last stamp handed out to a list (see Changes).
std::atomic<uint64_t> lastChangeStamp{0};

} // namespace

// A new list takes a fresh stamp at once, so an index kept for an earlier list cannot match it,
// even if the new list sits at the same address.
TVORNamedObjectsList::TVORNamedObjectsList() : changes_(++lastChangeStamp) {}

void TVORNamedObjectsList::NoteChange() {
    changes_ = ++lastChangeStamp;
}

void NoteChangeToOwner(const TVORNamedObject* obj) {
    // Only a list that is itself the Owner is restamped. An object owned by something else, such
    // as a table, leaves the lists that contain it unstamped.
    if (auto* list = obj ? dynamic_cast<TVORNamedObjectsList*>(obj->Owner) : nullptr) list->NoteChange();
}

void TVORNamedObjectsList::CheckIndex(int index) const {
    if (index < 0 || index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
}

TVORNamedObject* TVORNamedObjectsList::Items(int index) const {
    CheckIndex(index);
    return items_[static_cast<size_t>(index)];
}

int TVORNamedObjectsList::Add(TVORNamedObject* obj) {
    items_.push_back(obj);
    NoteChange();
    return Count() - 1;
}

void TVORNamedObjectsList::Insert(int index, TVORNamedObject* obj) {
    // Count is allowed here although CheckIndex refuses it: with 3 items, index 3 appends and
    // index 4 raises.
    if (index != Count()) CheckIndex(index);
    items_.insert(items_.begin() + index, obj);
    NoteChange();
}

void TVORNamedObjectsList::Delete(int index) {
    CheckIndex(index);
    items_.erase(items_.begin() + index);
    NoteChange();
}

int TVORNamedObjectsList::Remove(TVORNamedObject* obj) {
    // Add accepts duplicates, and one call removes only the first occurrence.
    const int i = IndexOf(obj);
    if (i >= 0) Delete(i);
    return i;
}

int TVORNamedObjectsList::IndexOf(const TVORNamedObject* obj) const {
    for (int i = 0; i < Count(); ++i)
        if (items_[static_cast<size_t>(i)] == obj) return i;
    return -1;
}

void TVORNamedObjectsList::Exchange(int a, int b) {
    // Both indexes are checked before the swap, so a bad one leaves the list as it was.
    CheckIndex(a);
    CheckIndex(b);
    std::swap(items_[static_cast<size_t>(a)], items_[static_cast<size_t>(b)]);
    NoteChange();
}

void TVORNamedObjectsList::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    TVORNamedObject* obj = items_[static_cast<size_t>(curIndex)];
    // newIndex is the final position, counted after the removal. Moving 0 to 2 in A, B, C, D first
    // gives B, C, D and then B, C, A, D.
    items_.erase(items_.begin() + curIndex);
    items_.insert(items_.begin() + newIndex, obj);
    NoteChange();
}

void TVORNamedObjectsList::DoObjectDeleted(TVORNamedObject* obj) {
    if (OnObjectDeleted) OnObjectDeleted(this, obj);
}

// The index of a list held for deleting its objects (TVORDeletionIndexHold): what the walks of
// DeleteObject look for, by ID, in the list's order, as the list was when made less the objects
// deleted since. Each answer is checked against the object as it is now.
class TVORDeletionIndex {
public:
    explicit TVORDeletionIndex(const TVORNamedObjectsList& list) : list_(list), count_(list.Count()) {
        for (TVORNamedObject* obj : list) {
            present_.insert(obj);
            int32_t parentID = 0, childID = 0;
            if (obj->GetConnectedIDs(parentID, childID)) {
                // The IDs are remembered because Removed must lower the same counters that were
                // raised here, even if the connection links other IDs by then.
                ends_[obj] = {parentID, childID};
                byEnd_[parentID].push_back(obj);
                // A connection from 5 to 7 is filed under both IDs and counts once in asParent_[5]
                // and once in asChild_[7]. One that links an ID to itself is filed once but still
                // raises both counters.
                if (childID != parentID) byEnd_[childID].push_back(obj);
                ++asParent_[parentID];
                ++asChild_[childID];
            }
            byAlias_[obj->AliasObjectID].push_back(obj);
            if (obj->AutoDeleteAsParent || obj->AutoDeleteAsChild) autoDeleted_.push_back(obj);
        }
    }

    // Whether the index answers for the list now.
    bool Answers(const TVORNamedObjectsList& list) const { return &list == &list_ && list.Count() == count_; }

    // The object has left the list.
    void Removed(const TVORNamedObject* obj) {
        // An object that the index does not know, or has already dropped, must not lower count_,
        // which Answers compares with the size of the list.
        if (!present_.erase(obj)) return;
        --count_;
        const auto ends = ends_.find(obj);
        if (ends == ends_.end()) return;
        --asParent_[ends->second.first];
        --asChild_[ends->second.second];
        ends_.erase(ends);
    }

    // The first connection to or from the ID (FindConnectionsOf) other than the object; nil when none.
    TVORNamedObject* FirstConnectionOf(int32_t id, const TVORNamedObject* except) const {
        const auto found = byEnd_.find(id);
        if (found == byEnd_.end()) return nullptr;
        for (TVORNamedObject* obj : found->second) {
            // Membership is tested before the object is touched: byEnd_ keeps the pointers of
            // deleted objects, whose memory may be freed. The order of these tests must stay.
            if (obj == except || !present_.count(obj) || obj->Deleting) continue;
            int32_t parentID = 0, childID = 0;
            // The object is asked for its IDs again, so a connection relinked since the index was
            // made is not returned for its old ID.
            if (obj->GetConnectedIDs(parentID, childID) && (parentID == id || childID == id)) return obj;
        }
        return nullptr;
    }

    // The first object that is an alias of the ID (FindAliasObjects); nil when none.
    TVORNamedObject* FirstAliasOf(int32_t id) const {
        const auto found = byAlias_.find(id);
        if (found == byAlias_.end()) return nullptr;
        // As with connections, present_ must be asked before any field is read, since this vector
        // also keeps pointers to freed objects.
        for (TVORNamedObject* obj : found->second)
            if (present_.count(obj) && !obj->Deleting && obj->AliasObjectID == id) return obj;
        return nullptr;
    }

    // The first orphan as parent or as child (FindOrphansAsParent, FindOrphansAsChild); nil when none.
    TVORNamedObject* FirstOrphan(bool asParent) const {
        const std::unordered_map<int32_t, int>& connected = asParent ? asParent_ : asChild_;
        for (TVORNamedObject* obj : autoDeleted_) {
            if (!present_.count(obj) || obj->Deleting) continue;
            if (!(asParent ? obj->AutoDeleteAsParent : obj->AutoDeleteAsChild)) continue;
            const auto links = connected.find(obj->ID);
            // A missing key means that no connection ever had the ID in this role, a zero that all
            // of them are gone. With connections 5 to 7 and 5 to 8, object 5 becomes an orphan as
            // parent once both are removed. An object that never had a connection counts as an
            // orphan too.
            if (links == connected.end() || links->second == 0) return obj;
        }
        return nullptr;
    }

private:
    const TVORNamedObjectsList& list_;
    // The size the list must have for the index to answer; it falls by one for each object that
    // Removed takes out.
    int count_;
    // The objects still in the list, and the test that decides whether a pointer from the vectors
    // below may be used.
    std::unordered_set<const TVORNamedObject*> present_;
    // The IDs each connection linked when the index was made.
    std::unordered_map<const TVORNamedObject*, std::pair<int32_t, int32_t>> ends_;
    // Filled once in list order and not shortened on removal, which keeps removal cheap and the
    // first match the same as in a walk.
    std::unordered_map<int32_t, std::vector<TVORNamedObject*>> byEnd_;
    std::unordered_map<int32_t, std::vector<TVORNamedObject*>> byAlias_;
    // How many connections of the list have the ID as parent / as child.
    std::unordered_map<int32_t, int> asParent_, asChild_;
    std::vector<TVORNamedObject*> autoDeleted_;
};

namespace {

// One index per thread, so a hold on one thread does not affect deletions made on another.
thread_local std::unique_ptr<TVORDeletionIndex> deletionIndex;

// The first object of the list the finder (one of the walks of core/zERDUtils.h) finds; nil when none.
template <class Finder>
TVORNamedObject* FirstFound(Finder finder, const TVORNamedObject* except = nullptr) {
    // A temporary list that only points at the objects; its destructor frees none of them.
    TVORNamedObjectsList found;
    finder(found);
    // The const_cast serves only the signature, as Remove just compares the pointer. Without an
    // exception nil is passed, is not found and changes nothing.
    found.Remove(const_cast<TVORNamedObject*>(except));
    return found.Count() > 0 ? found[0] : nullptr;
}

} // namespace

TVORDeletionIndexHold::TVORDeletionIndexHold(const TVORNamedObjectsList& list) {
    // (a hold within another one answers for its own list until it ends)
    outer_ = deletionIndex.release();
    // Until this hold ends, deletions in the outer hold's list go by walks and are not recorded in
    // its index, whose count then no longer matches.
    deletionIndex = std::make_unique<TVORDeletionIndex>(list);
}

TVORDeletionIndexHold::~TVORDeletionIndexHold() {
    // Frees this hold's index and puts the outer one back. Holds must therefore end on their own
    // thread in the reverse order of their creation, as local variables do.
    deletionIndex.reset(outer_);
}

void TVORNamedObjectsList::DeleteObject(TVORNamedObject* obj) {
    if (!obj) return;
    // Set before any recursion: the object is still in the list while its connections go, and a
    // nested cascade could otherwise pick it as an orphan once its last connection is gone, and
    // free it twice.
    obj->Deleting = true;
    // Through the index held for this list while it answers for it, else by walks over the list.
    const auto indexed = [this] {
        // Asked again at each step, because a nested deletion or an event handler may change the
        // list so that the index no longer matches.
        return deletionIndex && deletionIndex->Answers(*this) ? deletionIndex.get() : nullptr;
    };
    // Connections to or from the object go first, each through its own cascade; those already being
    // deleted (further up this cascade) are skipped.
    for (;;) {
        // One object is looked up per round instead of collecting all of them, since deleting one
        // may delete others that a collected list would still point at.
        TVORNamedObject* next =
            indexed()
                ? indexed()->FirstConnectionOf(obj->ID, obj)
                : FirstFound([&](TVORNamedObjectsList& found) { FindConnectionsOf(obj->ID, *this, found); },
                             obj);
        if (!next) break;
        DeleteObject(next);
    }
    // Fetched before Remove, because afterwards the list is one shorter than the index expects.
    // With 10 objects the list drops to 9 while the index still says 10, and Answers stays false
    // until Removed is called.
    TVORDeletionIndex* index = indexed();
    const int removedAt = Remove(obj);
    if (index && removedAt >= 0) index->Removed(obj);
    // The object has left the list but is not yet freed, so the handler can still read its fields
    // and must not free it.
    DoObjectDeleted(obj);
    for (;;) {
        // Aliases are sought after the removal; obj->ID stays readable because the object is freed
        // at the very end.
        TVORNamedObject* next =
            indexed()
                ? indexed()->FirstAliasOf(obj->ID)
                : FirstFound([&](TVORNamedObjectsList& found) { FindAliasObjects(obj->ID, *this, found); });
        if (!next) break;
        DeleteObject(next);
    }
    // The whole list is swept, not just the neighbours of the deleted object, first for orphans as
    // parent and then as child.
    for (const bool asParent : {true, false}) {
        for (;;) {
            TVORNamedObject* next =
                indexed() ? indexed()->FirstOrphan(asParent) : FirstFound([&](TVORNamedObjectsList& found) {
                    if (asParent)
                        FindOrphansAsParent(*this, found);
                    else
                        FindOrphansAsChild(*this, found);
                });
            if (!next) break;
            DeleteObject(next);
        }
    }
    // Runs even when the object was not in the list, so the pointer is invalid after the call in
    // either case.
    delete obj;
}

bool TVORNamedObjectsList::IsNameUnique(const std::string& name, const TVORNamedObject* except) const {
    // The exception lets an object keep its own name during a rename. Names that differ only in
    // case count as equal.
    for (const TVORNamedObject* obj : items_)
        if (obj != except && AnsiSameText(obj->GetName(), name)) return false;
    return true;
}

void TVORNamedObjectsList::ChangeNameCase(uint8_t mode) {
    if (mode == 0) return;
    for (TVORNamedObject* obj : items_) {
        // The stored Name is converted, not GetName, so template text does not end up in it. The
        // setters return early for unchanged text, so only real changes fire events.
        obj->SetName(ApplyCaseMode(mode, obj->Name));
        obj->SetNameTemplate(ApplyCaseMode(mode, obj->NameTemplate));
    }
}

int32_t TVORNamedObjectsList::GetNextID() {
    // LastID starts at 1, so a new list hands out 2 first. Add does not look at IDs; after adding
    // objects that bring their own, call CheckLastID or RecalcLastID to prevent repeats.
    return ++LastID;
}

void TVORNamedObjectsList::RecalcLastID() {
    // An empty list gives 1. The result can be lower than the old LastID, in which case IDs of
    // deleted objects are handed out again.
    int32_t highest = 1;
    for (const TVORNamedObject* obj : items_)
        if (obj->ID > highest) highest = obj->ID;
    LastID = highest;
}

void TVORNamedObjectsList::CheckLastID() {
    // Unlike RecalcLastID this only raises the value: with LastID 5 and IDs 3 and 9 it becomes 9,
    // while with IDs 3 and 4 it stays 5.
    for (const TVORNamedObject* obj : items_)
        if (obj->ID > LastID) {
            RecalcLastID();
            return;
        }
}

TVORNamedObject* TVORNamedObjectsList::FindByIDBinary(int32_t id) const {
    int lo = 0, hi = Count() - 1;
    while (lo <= hi) {
        // Written this way so that the sum of the two bounds cannot overflow. An empty list starts
        // with hi at -1 and skips the loop.
        const int mid = lo + (hi - lo) / 2;
        TVORNamedObject* obj = items_[static_cast<size_t>(mid)];
        if (obj->ID == id) return obj;
        if (obj->ID < id)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return nullptr;
}

TVORNamedObject* TVORNamedObjectsList::FindByID(int32_t id) const {
    // A hit is right even in an unsorted list because the ID itself is compared; only a miss is
    // inconclusive, hence the full walk after it. With duplicate IDs the result need not be the
    // first in the list.
    if (TVORNamedObject* obj = FindByIDBinary(id)) return obj;
    for (TVORNamedObject* obj : items_)
        if (obj->ID == id) return obj;
    return nullptr;
}

bool TVORNamedObjectsList::IDExists(int32_t id) const {
    return FindByID(id) != nullptr;
}

bool TVORNamedObjectsList::IsIDUnique(int32_t id, const TVORNamedObject* except) const {
    for (const TVORNamedObject* obj : items_)
        if (obj != except && obj->ID == id) return false;
    return true;
}

TVORNamedObject* TVORNamedObjectsList::FindByName(const std::string& name) const {
    for (TVORNamedObject* obj : items_)
        if (AnsiSameText(obj->GetName(), name)) return obj;
    return nullptr;
}

TVORNamedObject* TVORNamedObjectsList::FindByNameOfClass(TVORNamedObjectClass cls,
                                                         const std::string& name) const {
    for (TVORNamedObject* obj : items_)
        if (cls->IsInstance(obj) && AnsiSameText(obj->GetName(), name)) return obj;
    return nullptr;
}

int TVORNamedObjectsList::IndexOfName(const std::string& name) const {
    // An unknown name gives nil, for which IndexOf returns -1.
    return IndexOf(FindByName(name));
}

bool TVORNamedObjectsList::NameExists(const std::string& name) const {
    return FindByName(name) != nullptr;
}

std::string TVORNamedObjectsList::MakeUniqueName(const std::string& base, bool countFromOne,
                                                 const TVORNamedObject* except) const {
    // With "Key" and "Key2" taken, base "Key" gives "Key1", the first free number. Counting from
    // one skips the bare base and tries "Key1" first.
    int counter = countFromOne ? 1 : 0;
    std::string candidate = countFromOne ? base + "1" : base;
    while (!IsNameUnique(candidate, except)) {
        ++counter;
        candidate = base + IntToStr(counter);
    }
    return candidate;
}

std::string TVORNamedObjectsList::MakeUniqueNameMaxLen(const std::string& base, int maxLength,
                                                       bool countFromOne,
                                                       const TVORNamedObject* except) const {
    std::string result = MakeUniqueName(base, countFromOne, except);
    if (maxLength <= 0) return result;
    // Shorten the base one character at a time until a free name fits; an empty base cannot give
    // a name, so the search ends there.
    size_t length = base.size();
    // With a limit of 6 and "Column" taken, "Column1" is too long, so the base becomes "Colum",
    // which is returned if free. Each shorter base starts its numbering anew.
    while (static_cast<int>(result.size()) > maxLength) {
        if (length <= 1)
            throw std::runtime_error(
                Format("Cannot make a unique name from \"%s\" within %d characters.", {base, maxLength}));
        --length;
        result = MakeUniqueName(base.substr(0, length), countFromOne, except);
    }
    return result;
}

void TVORNamedObjectsList::GetNames(TStringList& names) const {
    for (const TVORNamedObject* obj : items_)
        names.Add(obj->GetName());
}

void TVORNamedObjectsList::GetObjectsOfClass(TVORNamedObjectClass cls, TVORNamedObjectsList& list) const {
    // Matches are appended to whatever the target list already holds.
    for (TVORNamedObject* obj : items_)
        if (cls->IsInstance(obj)) list.Add(obj);
}

int TVORNamedObjectsList::CountOfClass(TVORNamedObjectClass cls) const {
    int n = 0;
    for (const TVORNamedObject* obj : items_)
        if (cls->IsInstance(obj)) ++n;
    return n;
}

std::string TVORNamedObjectsList::SaveObjectsToXML(TVORNamedObjectClass cls, const std::string& tag) const {
    std::string text;
    AppendObjectsToXML(text, cls, tag);
    return text;
}

void TVORNamedObjectsList::AppendObjectsToXML(std::string& text, TVORNamedObjectClass cls,
                                              const std::string& tag) const {
    // Both tags are written even when no object matches. The empty tag passed to SaveElement
    // leaves the choice of tag to each object.
    AppendStartTag(text, tag);
    for (const TVORNamedObject* obj : items_)
        if (cls->IsInstance(obj)) text += obj->SaveElement(std::string());
    AppendEndTag(text, tag);
}

void TVORNamedObjectsList::SortByPosition() {
    // A copy is needed because items_ is overwritten while order still refers to the old
    // positions. PosNR values 3, 1, 2 give the order 1, 2, 0.
    const std::vector<TVORNamedObject*> items = items_;
    const std::vector<size_t> order = SelectionOrder(
        items.size(), [&](size_t a, size_t b) { return items[a]->PosNR < items[b]->PosNR; }, false);
    for (size_t i = 0; i < order.size(); ++i)
        items_[i] = items[order[i]];
    NoteChange();
}

void TVORNamedObjectsList::SortByID() {
    // This is the order FindByIDBinary relies on; a later Add, Insert or SetID can break it.
    const std::vector<TVORNamedObject*> items = items_;
    const std::vector<size_t> order = SelectionOrder(
        items.size(), [&](size_t a, size_t b) { return items[a]->ID < items[b]->ID; }, false);
    for (size_t i = 0; i < order.size(); ++i)
        items_[i] = items[order[i]];
    NoteChange();
}

void TVORNamedObjectsList::SortByName() {
    // Of equal names the last one found is taken.
    const std::vector<TVORNamedObject*> items = items_;
    // Names are fetched once per object, since GetName is virtual and would otherwise run twice
    // for each comparison.
    std::vector<std::string> names;
    names.reserve(items.size());
    for (const TVORNamedObject* obj : items)
        names.push_back(obj->GetName());
    const std::vector<size_t> order = SelectionOrder(
        items.size(), [&](size_t a, size_t b) { return AnsiCompareText(names[a], names[b]) < 0; }, true);
    for (size_t i = 0; i < order.size(); ++i)
        items_[i] = items[order[i]];
    NoteChange();
}

void TVORNamedObjectsList::FreeAllObjects() {
    while (!items_.empty()) {
        TVORNamedObject* obj = items_.back();
        // The pointer leaves the list before the object is freed, so a destructor that looks at
        // the list does not meet it. No cascade runs and OnObjectDeleted is not called.
        items_.pop_back();
        NoteChange();
        delete obj;
    }
}

// --- free routines ------------------------------------------------------------------------------

TVORNamedObject* CreateNamedObject(TVORNamedObjectClass cls, TObject* owner) {
    return cls->Create(owner);
}

TVORNamedObject* FindFirstOfClass(const TVORNamedObjectsList& list, TVORNamedObjectClass cls) {
    return FindNextOfClass(list, 0, cls);
}

TVORNamedObject* FindNextOfClass(const TVORNamedObjectsList& list, int start, TVORNamedObjectClass cls) {
    // A negative start counts as 0, and one past the end gives nil. To go on after a match, pass
    // its index plus one, or the same object is returned again.
    for (int i = start < 0 ? 0 : start; i < list.Count(); ++i)
        if (cls->IsInstance(list[i])) return list[i];
    return nullptr;
}

} // namespace fw
