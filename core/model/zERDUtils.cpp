#include "core/model/zERDUtils.h"

#include "core/model/zAttribute.h"
#include "core/model/zAttributeIDs.h"
#include "core/model/zConstraint.h"
#include "core/model/zEntity.h"
#include "core/model/zIndex.h"
#include "core/model/zNamedObject.h"
#include "core/model/zRelationship.h"
#include "core/model/zSelectionOrder.h"
#include "core/text/zStringUtils.h"
#include "platform/rtl/rtlStrings.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace fw {

// --- order and descendants ----------------------------------------------------------------------

namespace {

// Tables linked by the relationships of a dictionary, keyed by one end's ID: the table at the other
// end of every relationship, in dictionary order (once per relationship). Built once per call, so
// that the walks below do not scan the dictionary for every table they visit.
using TableLinks = std::unordered_map<int32_t, std::vector<TVOREntity*>>;

// The child table of every relationship by the relationship's parent ID.
TableLinks ChildTablesByParentID(const TVORNamedObjectsList& dictionary) {
    TableLinks links;
    for (TVORNamedObject* obj : dictionary)
        if (auto* rel = dynamic_cast<TVORRelationship*>(obj))
            if (TVOREntity* child = rel->GetChildEntity()) links[rel->ParentID].push_back(child);
    return links;
}

// The parent table of every relationship by the relationship's child ID.
TableLinks ParentTablesByChildID(const TVORNamedObjectsList& dictionary) {
    TableLinks links;
    for (TVORNamedObject* obj : dictionary)
        if (auto* rel = dynamic_cast<TVORRelationship*>(obj))
            if (TVOREntity* parent = rel->GetParentEntity()) links[rel->ChildID].push_back(parent);
    return links;
}

// Adds every table reachable from the ID that the list does not hold yet, depth first in relationship
// order. Walks with its own stack, so a long chain of tables cannot exhaust the call stack.
void CollectDescendants(int32_t tableID, const TableLinks& children, TVORNamedObjectsList& list) {
    std::unordered_set<const TVORNamedObject*> seen(list.begin(), list.end());
    struct Level {
        const std::vector<TVOREntity*>* tables;
        size_t next;
    };
    std::vector<Level> stack;
    auto descend = [&](int32_t id) {
        const auto it = children.find(id);
        if (it != children.end()) stack.push_back({&it->second, 0});
    };
    descend(tableID);
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next == level.tables->size()) {
            stack.pop_back();
            continue;
        }
        TVOREntity* child = (*level.tables)[level.next++];
        if (!seen.insert(child).second) continue;
        list.Add(child);
        descend(child->ID);
    }
}

} // namespace

void SortByDependencies(TVORNamedObjectsList& tables) {
    const std::vector<TVORNamedObject*> input = tables.Objects();
    const std::unordered_set<const TVORNamedObject*> inSet(input.begin(), input.end());
    // The parents of each table within the set, once per relationship (a parent reached through two
    // relationships counts twice); self references and parents outside the set are left out.
    std::unordered_map<const TVORNamedObjectsList*, TableLinks> parentsByDictionary;
    std::unordered_map<const TVORNamedObject*, std::vector<const TVORNamedObject*>> parents;
    for (TVORNamedObject* table : input) {
        auto& list = parents[table];
        auto* dictionary = dynamic_cast<TVORNamedObjectsList*>(table->Owner);
        if (!dictionary) continue;
        auto known = parentsByDictionary.find(dictionary);
        if (known == parentsByDictionary.end())
            known = parentsByDictionary.emplace(dictionary, ParentTablesByChildID(*dictionary)).first;
        const auto it = known->second.find(table->ID);
        if (it == known->second.end()) continue;
        for (const TVOREntity* parent : it->second)
            if (parent != table && inSet.count(parent)) list.push_back(parent);
    }

    std::vector<TVORNamedObject*> remaining = input;
    std::unordered_set<const TVORNamedObject*> placed;
    tables.Clear();
    // Each pass keeps the tables it could not place, in their order, for the next.
    std::vector<TVORNamedObject*> waiting;
    bool moved = true;
    while (moved) {
        moved = false;
        waiting.clear();
        for (TVORNamedObject* table : remaining) {
            bool ready = true;
            for (const TVORNamedObject* parent : parents[table])
                if (!placed.count(parent)) {
                    ready = false;
                    break;
                }
            if (ready) {
                tables.Add(table);
                placed.insert(table);
                moved = true;
            } else {
                waiting.push_back(table);
            }
        }
        remaining.swap(waiting);
    }
    for (TVORNamedObject* table : remaining)
        tables.Add(table);
}

void CollectDescendantTables(int32_t tableID, const TVORNamedObjectsList& dictionary,
                             TVORNamedObjectsList& list) {
    CollectDescendants(tableID, ChildTablesByParentID(dictionary), list);
}

TVOREntity* GetEntityWithMostDescendants(const TVORNamedObjectsList& dictionary) {
    // The tables by position, and the positions of each table's child tables, so that a walk marks
    // the tables it reached in a plain array.
    std::vector<TVOREntity*> tables;
    std::unordered_map<const TVOREntity*, size_t> positions;
    for (TVORNamedObject* obj : dictionary)
        if (auto* table = dynamic_cast<TVOREntity*>(obj)) {
            positions.emplace(table, tables.size());
            tables.push_back(table);
        }
    const TableLinks links = ChildTablesByParentID(dictionary);
    std::vector<std::vector<size_t>> children(tables.size());
    for (size_t i = 0; i < tables.size(); ++i) {
        const auto it = links.find(tables[i]->ID);
        if (it == links.end()) continue;
        for (const TVOREntity* child : it->second) {
            const auto found = positions.find(child);
            if (found != positions.end()) children[i].push_back(found->second);
        }
    }

    TVOREntity* best = nullptr;
    size_t bestCount = 0;
    std::vector<size_t> reachedIn(tables.size(), tables.size()); // the walk that last reached a table
    std::vector<size_t> pending;
    for (size_t walk = 0; walk < tables.size(); ++walk) {
        size_t count = 0;
        pending.assign(children[walk].begin(), children[walk].end());
        while (!pending.empty()) {
            const size_t i = pending.back();
            pending.pop_back();
            if (reachedIn[i] == walk) continue;
            reachedIn[i] = walk;
            ++count;
            pending.insert(pending.end(), children[i].begin(), children[i].end());
        }
        if (count > bestCount) {
            best = tables[walk];
            bestCount = count;
        }
    }
    return best;
}

void GetChildEntities(int32_t tableID, const TVORNamedObjectsList& dictionary, TVORNamedObjectsList& list) {
    for (TVORNamedObject* obj : dictionary) {
        auto* rel = dynamic_cast<TVORRelationship*>(obj);
        if (!rel || rel->ParentID != tableID) continue;
        if (TVOREntity* child = rel->GetChildEntity()) list.Add(child);
    }
}

void GetParentEntities(int32_t tableID, const TVORNamedObjectsList& objects, TVORNamedObjectsList& list) {
    for (TVORNamedObject* obj : objects) {
        auto* rel = dynamic_cast<TVORRelationship*>(obj);
        if (!rel || rel->ChildID != tableID) continue;
        if (TVOREntity* parent = rel->GetParentEntity()) list.Add(parent);
    }
}

// --- connections --------------------------------------------------------------------------------

namespace {

enum class Side { Parent, Child, Either };

void FindLinks(int32_t id, const TVORNamedObjectsList& list, TVORNamedObjectsList& out, Side side,
               bool relationshipsOnly, bool skipDeleting = false) {
    out.Clear();
    for (TVORNamedObject* obj : list) {
        if (skipDeleting && obj->Deleting) continue;
        if (relationshipsOnly && !dynamic_cast<TVORRelationship*>(obj)) continue;
        int32_t parentID = 0, childID = 0;
        if (!obj->GetConnectedIDs(parentID, childID)) continue;
        const bool hit = (side != Side::Child && parentID == id) || (side != Side::Parent && childID == id);
        if (hit) out.Add(obj);
    }
}

// Whether some connection object of the list has the ID as parent (or as child).
bool IsConnected(int32_t id, const TVORNamedObjectsList& list, bool asParent) {
    for (const TVORNamedObject* obj : list) {
        int32_t parentID = 0, childID = 0;
        if (obj->GetConnectedIDs(parentID, childID) && (asParent ? parentID : childID) == id) return true;
    }
    return false;
}

void FindOrphans(const TVORNamedObjectsList& list, TVORNamedObjectsList& out, bool asParent) {
    out.Clear();
    for (TVORNamedObject* obj : list) {
        if (obj->Deleting) continue;
        if (!(asParent ? obj->AutoDeleteAsParent : obj->AutoDeleteAsChild)) continue;
        if (!IsConnected(obj->ID, list, asParent)) out.Add(obj);
    }
}

} // namespace

void FindRelationshipsByParent(int32_t id, const TVORNamedObjectsList& list, TVORNamedObjectsList& out) {
    FindLinks(id, list, out, Side::Parent, true);
}

void FindRelationshipsByChild(int32_t id, const TVORNamedObjectsList& list, TVORNamedObjectsList& out) {
    FindLinks(id, list, out, Side::Child, true);
}

void FindConnectionsByParent(int32_t id, const TVORNamedObjectsList& list, TVORNamedObjectsList& out) {
    FindLinks(id, list, out, Side::Parent, false);
}

void FindConnectionsByChild(int32_t id, const TVORNamedObjectsList& list, TVORNamedObjectsList& out) {
    FindLinks(id, list, out, Side::Child, false);
}

void FindConnectionsOf(int32_t id, const TVORNamedObjectsList& list, TVORNamedObjectsList& out) {
    // A connection already being deleted is left to the deletion that holds it: two connections
    // that refer to each other would otherwise delete each other without end.
    FindLinks(id, list, out, Side::Either, false, true);
}

void FindAliasObjects(int32_t id, const TVORNamedObjectsList& list, TVORNamedObjectsList& out) {
    out.Clear();
    for (TVORNamedObject* obj : list)
        if (!obj->Deleting && obj->AliasObjectID == id) out.Add(obj);
}

void FindOrphansAsParent(const TVORNamedObjectsList& list, TVORNamedObjectsList& out) {
    FindOrphans(list, out, true);
}

void FindOrphansAsChild(const TVORNamedObjectsList& list, TVORNamedObjectsList& out) {
    FindOrphans(list, out, false);
}

// --- classes and IDs ----------------------------------------------------------------------------

void CollectObjectsOfClass(const TVORNamedObjectsList& dictionary, const TVORClassInfo* cls,
                           TVORNamedObjectsList& list) {
    dictionary.GetObjectsOfClass(cls, list);
}

void SortEntitiesByID(TVORNamedObjectsList& list) {
    const std::vector<TVORNamedObject*> items = list.Objects();
    const std::vector<size_t> order =
        SelectionOrder(items.size(), [&](size_t a, size_t b) { return items[a]->ID < items[b]->ID; }, true);
    list.Clear();
    for (size_t index : order)
        list.Add(items[index]);
}

// --- owners and names ---------------------------------------------------------------------------

TObject* GetRootOwner(const TVORNamedObject* obj) {
    if (!obj) return nullptr;
    TObject* owner = obj->Owner;
    while (auto* named = dynamic_cast<TVORNamedObject*>(owner))
        owner = named->Owner;
    return owner;
}

std::string StripQualifier(const std::string& text) {
    const size_t dot = text.rfind('.');
    return dot == std::string::npos ? text : text.substr(dot + 1);
}

// The parts are taken from the end: the last is the name; in two-part mode the one before it is the
// outer part; otherwise the one before the name is the middle and the one before that the outer part.
// Parts before those are dropped.
void SplitQualifiedName(const std::string& text, bool removeQuotes, bool twoPart, std::string& outer,
                        std::string& middle, std::string& name) {
    outer.clear();
    middle.clear();
    name.clear();
    const std::string plain = removeQuotes ? StripIdentifierQuotes(text) : text;
    TStringList parts;
    SplitString(plain, parts, ".");
    const int n = parts.Count();
    if (n <= 1) {
        name = plain;
        return;
    }
    name = parts[n - 1];
    if (twoPart) {
        outer = parts[n - 2];
        return;
    }
    middle = parts[n - 2];
    if (n >= 3) outer = parts[n - 3];
}

// --- columns of domains and sequences ----------------------------------------------------------

namespace {

// Calls fn for every column of every table of the dictionary, tables in dictionary order.
template <class Fn>
void ForEachColumn(const TVORNamedObjectsList& dictionary, Fn fn) {
    for (TVORNamedObject* obj : dictionary)
        if (auto* table = dynamic_cast<TVOREntity*>(obj))
            for (TVORNamedObject* column : table->Attributes)
                fn(static_cast<TVORAttribute*>(column));
}

} // namespace

bool IsDomainUsed(int32_t domainID, const TVORNamedObjectsList& dictionary) {
    bool used = false;
    ForEachColumn(dictionary, [&](TVORAttribute* column) { used = used || column->DomainID == domainID; });
    return used;
}

void GetColumnsOfDomain(int32_t domainID, const TVORNamedObjectsList& dictionary,
                        TVORNamedObjectsList& list) {
    list.Clear();
    ForEachColumn(dictionary, [&](TVORAttribute* column) {
        if (column->DomainID == domainID) list.Add(column);
    });
}

void GetColumnsOfSequence(int32_t sequenceID, const TVORNamedObjectsList& dictionary,
                          TVORNamedObjectsList& list) {
    list.Clear();
    ForEachColumn(dictionary, [&](TVORAttribute* column) {
        if (column->GetSequenceID() == sequenceID) list.Add(column);
    });
}

// --- key indexes --------------------------------------------------------------------------------

namespace {

// Whether the index's columns are exactly the IDs in the same order (an expression column never
// matches a column).
bool IndexOnColumns(const TVORIndex* index, const TVORAttributeIDs& ids) {
    TVORAttributeIDs own;
    index->GetAttributeIDs(own);
    return own.SameAs(ids);
}

bool IsUniqueIndex(const TVORIndex* index) {
    return index->IndexType == "UNIQUE";
}

// Deletes the indexes from the table, the last one first; their number.
int DeleteIndexes(TVOREntity* table, const TVORNamedObjectsList& indexes) {
    for (int i = indexes.Count() - 1; i >= 0; --i)
        table->Indexes.DeleteObject(indexes[i]);
    return indexes.Count();
}

int DeleteIndexesOfAutoKind(TVOREntity* table, uint8_t kind) {
    TVORNamedObjectsList indexes;
    table->GetIndexesByAutoType(kind, indexes);
    return DeleteIndexes(table, indexes);
}

} // namespace

int RemovePrimaryKeyIndexes(TVOREntity* table) {
    if (!table) return 0;
    const TVORAttributeIDs& key = table->PrimaryKey->AttributeIDs;
    TVORNamedObjectsList collected;
    if (key.Count() > 0)
        for (TVORNamedObject* obj : table->Indexes) {
            auto* index = static_cast<TVORIndex*>(obj);
            if (IsUniqueIndex(index) && IndexOnColumns(index, key)) collected.Add(index);
        }
    TVORNamedObjectsList automatic;
    table->GetIndexesByAutoType(aikPrimaryKey, automatic);
    for (TVORNamedObject* index : automatic)
        if (collected.IndexOf(index) < 0) collected.Add(index);
    return DeleteIndexes(table, collected);
}

int RemoveForeignKeyIndexes(TVOREntity* table) {
    if (!table) return 0;
    int count = DeleteIndexesOfAutoKind(table, aikForeignKey);
    const TVORAttributeIDs& key = table->PrimaryKey->AttributeIDs;
    TVORNamedObjectsList collected;
    for (TVORNamedObject* obj : table->GetForeignKeyConstraints()) {
        auto* constraint = static_cast<TVORConstraint*>(obj);
        for (TVORNamedObject* item : table->Indexes) {
            auto* index = static_cast<TVORIndex*>(item);
            if (!IsUniqueIndex(index) && !IndexOnColumns(index, key) &&
                IndexOnColumns(index, constraint->AttributeIDs) && collected.IndexOf(index) < 0)
                collected.Add(index);
        }
    }
    count += DeleteIndexes(table, collected);
    return count;
}

int RemoveAlternateKeyIndexes(TVOREntity* table) {
    if (!table) return 0;
    int count = DeleteIndexesOfAutoKind(table, aikAlternateKey);
    const TVORAttributeIDs& key = table->PrimaryKey->AttributeIDs;
    TVORNamedObjectsList collected;
    for (TVORNamedObject* obj : table->Indexes) {
        auto* index = static_cast<TVORIndex*>(obj);
        if (IsUniqueIndex(index) && !IndexOnColumns(index, key)) collected.Add(index);
    }
    count += DeleteIndexes(table, collected);
    return count;
}

} // namespace fw
