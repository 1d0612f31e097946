// Walking the relationships of a data dictionary: the order in which tables are created and filled
// (parents before children), the table with the most descendants, lookups of connections, parents,
// children and alias objects (used by the cascading delete of named-object lists), qualified-name
// helpers and the root of an owner chain.
//
// "Out" lists are emptied first; the routines that "append" or "add" do not empty them. Lists passed
// in and out never own their objects.
#pragma once

#include <cstdint>
#include <string>

namespace fw {

class TObject;
class TVORClassInfo;
class TVORNamedObject;
class TVORNamedObjectsList;
class TVOREntity;

// --- order and descendants ----------------------------------------------------------------------

// Reorders the tables of the list so that every table comes after its parents within the list: passes
// over the remaining tables place every table whose parents in the list are all placed (a self
// reference and a parent outside the list hold no table back); tables in or below a cycle follow at
// the end in their input order.
void SortByDependencies(TVORNamedObjectsList& tables);
// The table that reaches the most tables through child relationships; of equal counts the first in
// dictionary order; nil when no table has a child table.
TVOREntity* GetEntityWithMostDescendants(const TVORNamedObjectsList& dictionary);
// Adds every table reachable from the ID through child relationships, each once, depth first in
// relationship order (a table in a cycle reaches itself).
void CollectDescendantTables(int32_t tableID, const TVORNamedObjectsList& dictionary,
                             TVORNamedObjectsList& list);
// Appends the child table of every relationship whose parent ID is the ID, in dictionary order.
void GetChildEntities(int32_t tableID, const TVORNamedObjectsList& dictionary, TVORNamedObjectsList& list);
// Appends the parent table of every relationship of the list whose child ID is the ID.
void GetParentEntities(int32_t tableID, const TVORNamedObjectsList& objects, TVORNamedObjectsList& list);

// --- connections --------------------------------------------------------------------------------

void FindRelationshipsByParent(int32_t id, const TVORNamedObjectsList& list, TVORNamedObjectsList& out);
void FindRelationshipsByChild(int32_t id, const TVORNamedObjectsList& list, TVORNamedObjectsList& out);
void FindConnectionsByParent(int32_t id, const TVORNamedObjectsList& list, TVORNamedObjectsList& out);
void FindConnectionsByChild(int32_t id, const TVORNamedObjectsList& list, TVORNamedObjectsList& out);
// The connection objects not being deleted whose parent ID or child ID is the ID.
void FindConnectionsOf(int32_t id, const TVORNamedObjectsList& list, TVORNamedObjectsList& out);
// The objects not being deleted whose AliasObjectID is the ID.
void FindAliasObjects(int32_t id, const TVORNamedObjectsList& list, TVORNamedObjectsList& out);
// The objects not being deleted with AutoDeleteAsParent (AutoDeleteAsChild) set that no connection
// object of the list has as parent (as child).
void FindOrphansAsParent(const TVORNamedObjectsList& list, TVORNamedObjectsList& out);
void FindOrphansAsChild(const TVORNamedObjectsList& list, TVORNamedObjectsList& out);

// --- columns of domains and sequences ----------------------------------------------------------

// Some column of some table of the dictionary follows the domain.
bool IsDomainUsed(int32_t domainID, const TVORNamedObjectsList& dictionary);
// Clears the list, then adds every column that follows the domain (tables in dictionary order).
void GetColumnsOfDomain(int32_t domainID, const TVORNamedObjectsList& dictionary, TVORNamedObjectsList& list);
// Clears the list, then adds every column whose GetSequenceID is the ID.
void GetColumnsOfSequence(int32_t sequenceID, const TVORNamedObjectsList& dictionary,
                          TVORNamedObjectsList& list);

// --- key indexes of reverse-engineered tables ---------------------------------------------------

// Delete the indexes that only repeat the table's primary key, foreign keys or alternate keys; each
// returns how many it deleted.
int RemovePrimaryKeyIndexes(TVOREntity* table);
int RemoveForeignKeyIndexes(TVOREntity* table);
int RemoveAlternateKeyIndexes(TVOREntity* table);

// --- classes and IDs ----------------------------------------------------------------------------

// Appends the objects of the class (or a subclass); cls is a TVORNamedObjectClass.
void CollectObjectsOfClass(const TVORNamedObjectsList& dictionary, const TVORClassInfo* cls,
                           TVORNamedObjectsList& list);
// Selection sort ascending by ID; of equal IDs the one found later comes first.
void SortEntitiesByID(TVORNamedObjectsList& list);

// --- owners and names ---------------------------------------------------------------------------

// Follows Owner while the owner is a named object and returns the first owner that is not one (for a
// schema object its data dictionary); nil when the chain ends in nil.
TObject* GetRootOwner(const TVORNamedObject* obj);
// The text after the last "." (the whole text without one).
std::string StripQualifier(const std::string& text);
// Splits a name of up to three parts on "."; see the .cpp for the parts.
void SplitQualifiedName(const std::string& text, bool removeQuotes, bool twoPart, std::string& outer,
                        std::string& middle, std::string& name);

} // namespace fw
