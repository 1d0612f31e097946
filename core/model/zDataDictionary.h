// The data dictionary: the container of one database schema. It owns its top-level objects (tables,
// relationships, domains, sequences, views, procedures, rules, sub-category connections and the
// diagram objects of older files), hands out their IDs, holds the target DBMS (database id,
// definition, data types, attribute packages), creates objects by kind, hooks their events and
// passes them on, writes and reads the element "DATADICT", repairs what an older or damaged file
// gets wrong, lists objects by kind in ID order, converts data types to the target DBMS and changes
// the case of all names.
//
// Warnings. Repairs after loading and skipped attribute-package files are reported through
// OnMessage (level mlWarning, the object concerned or nil); without a handler they are dropped. The
// project passes them on to its log.
//
// Load-time changes. A DATADICT saved again after loading differs from the text read where the
// loader repaired or completed it: objects are listed in ID order; LASTID is at least the highest
// object ID; columns sharing an ID get new ones; group boxes without a caption take their name as
// caption and a new name; relationships without both tables, and pairs without both columns, are
// dropped (never the columns); and key propagation may correct a relationship's type (identifying
// or not) and its MandatoryParent.
#pragma once

#include "core/model/zDatabaseObject.h"
#include "core/definitions/zDatabaseSettings.h"
#include "core/definitions/zERDTypes.h"
#include "core/model/zPackages.h"
#include "core/model/zSLDatatypes.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fw {

class TVORDomain;
class TVOREntity;
class TVORRelationship;

// (sender, object, the object's element text) after an object element has been read.
using TVORObjectLoadedEvent =
    std::function<void(TObject* sender, TVORNamedObject* obj, const std::string& elementText)>;
// (sender, length of the element about to be read).
using TVORLoadProgressEvent = std::function<void(TObject* sender, int64_t elementLength)>;

class TVORDataDictionary : public TVORDatabaseObjectsList, public TVORSchemaRoot {
public:
    // Empty definition, data types and packages; the empty database id.
    TVORDataDictionary();
    // Frees every object.
    ~TVORDataDictionary() override;
    TVORDataDictionary(const TVORDataDictionary&) = delete;
    TVORDataDictionary& operator=(const TVORDataDictionary&) = delete;

    TVORDatabaseSettings DatabaseSettings;
    TSLDatatypes DataTypes;
    TVORPackages Packages;
    bool Loading = false;

    TVORObjectLoadedEvent OnObjectLoaded;
    TVORNotifyEvent OnObjectAdded;
    TVORNotifyEvent OnObjectNameChanged;
    TVORNotifyEvent OnObjectChanged;
    TVORNotifyEvent OnObjectModified;
    TVORLoadProgressEvent OnLoadProgress;
    TVORMessageEvent OnConversionMessage;
    // Warnings of the repairs after loading and of skipped package files (see the unit comment).
    TVORMessageEvent OnMessage;

    // --- the object factory ---
    // The class the dictionary creates for an object kind; nil for a kind outside the table.
    static TVORNamedObjectClass ClassOfKind(TObjectKind kind);
    // Creates an object of the class owned by the dictionary, appends and hooks it, and fires
    // OnObjectAdded. With defaults it gets a unique default name, the next ID and the defaults of
    // its kind; without, the empty name and ID 0.
    TVORNamedObject* AddObject(TVORNamedObjectClass cls, bool withDefaults);

    // --- the target DBMS ---
    // Forgets the definition, data types and packages of the id before, then loads those of the id:
    // its definition (a missing ".def" file raises the definition's error), its ".typ" file when
    // there is one, and its attribute packages. The empty id loads nothing.
    void SetDBID(const std::string& id);
    std::string GetDBID() const;
    TVORDatabaseSettings* GetDatabaseSettings() override { return &DatabaseSettings; }
    TSLDatatypes* GetDataTypeList() override { return &DataTypes; }
    TVORPackages* GetPackages() override { return &Packages; }

    // --- contents ---
    void DeleteAllObjects();
    // DeleteAllObjects, then SetDBID with the empty id.
    void Reset();
    // Reset, the other's id, a copy of each of its objects (not hooked) and its LastID.
    void CopyFrom(TVORDataDictionary& other);

    // --- DATADICT ---
    // The content of "DATADICT": DBID, LASTID and the twelve group elements.
    std::string SaveToXML() const;
    // The whole element: CR LF, "<DATADICT>", SaveToXML, CR LF, "</DATADICT>".
    std::string SaveElement() const;
    // SaveElement appended to the text (written there directly, without a copy of the dictionary's text).
    void AppendElement(std::string& text) const;
    // Reads the content of "DATADICT" into the dictionary (see the .cpp for the steps and repairs).
    void LoadFromXML(std::string_view text);

    // --- lookups ---
    // The first object (in the dictionary's order) whose non-quoted qualified name is the text with
    // its quotes removed, ignoring case; nil when none. It answers through an index of the names,
    // built when first needed after the dictionary changed: an object added, removed or moved, a
    // name set through SetName or SetNameTemplate (a table's connections with it), a change an
    // object reports (DoChange), another DBMS, the names' case or schema names changed by the
    // dictionary, a load or a copy. A name written straight into an object's fields is found too:
    // an answer of the index is checked against the object's name now, and a text the index does
    // not know is looked for in every object.
    TVORNamedObject* FindByQualifiedName(const std::string& text) const;
    TVOREntity* FindEntity(const std::string& text) const;
    TVORRelationship* FindRelationship(const std::string& text) const;
    TVORDomain* FindDomain(const std::string& name) const;

    // --- lists; each appends to the list ---
    // The objects of the class, the list then ordered by ID.
    void GetEntities(TVORNamedObjectsList& list) const;
    void GetRelationships(TVORNamedObjectsList& list) const;
    void GetDomains(TVORNamedObjectsList& list) const;
    void GetViews(TVORNamedObjectsList& list) const;
    void GetProcedures(TVORNamedObjectsList& list) const;
    void GetRules(TVORNamedObjectsList& list) const;
    void GetSequences(TVORNamedObjectsList& list) const;
    // The columns of every table (tables in dictionary order, columns in column order).
    void GetAttributes(TVORNamedObjectsList& list) const;
    // The triggers / indexes of every table, tables in ID order.
    void GetTriggers(TVORNamedObjectsList& list) const;
    void GetIndexes(TVORNamedObjectsList& list) const;
    // The constraints of every table in ID order (TVOREntity::GetConstraints), concatenated.
    void GetConstraints(TVORNamedObjectsList& list) const;
    // Clears the list and keeps the foreign-key constraints of GetConstraints; whether there is one.
    bool GetForeignKeyConstraints(TVORNamedObjectsList& list) const;
    // Every top-level object; each table followed by its columns, triggers, constraints and indexes.
    void GetAllObjects(TVORNamedObjectsList& list) const;
    // The top-level views, procedures and rules, then the triggers of every table.
    void GetCodeObjects(TVORNamedObjectsList& list) const;
    // GetEntities, then parents before children.
    void GetEntitiesInDependencyOrder(TVORNamedObjectsList& list) const;

    // --- changes of the whole schema ---
    void ResetRestructureState();
    void ClearSchemaNames();
    // Names and name templates of every object, children included, in the case mode (0 nothing).
    void ChangeNameCase(uint8_t mode) override;
    // Brings the data types of domains and columns in line with the target DBMS after reverse
    // engineering from the source DBMS (see the .cpp).
    void ConvertDataTypes(const std::string& sourceDBID);

    // --- overrides ---
    // The counterpart of an object of another dictionary: of a constraint, the matching constraint
    // of the counterpart of its table; of a table's child, the counterpart table's child with the
    // same ID and class; of a relationship's pair, the counterpart relationship's pair with the same
    // parent column; of any other object, the object with the same ID and class. Nil for nil and
    // when a step finds nothing.
    TVORNamedObject* FindMatchingObject(const TVORNamedObject* obj) const override;
    // Fires OnObjectDeleted; a deleted relationship then removes its pairs and the foreign-key
    // columns made for them, reporting each child table to OnObjectModified first.
    void DoObjectDeleted(TVORNamedObject* obj) override;

protected:
    // Fires OnObjectNameChanged; a renamed table has its connections and their foreign-key
    // constraints renamed from their templates.
    virtual void DoObjectNameChanged(TVORNamedObject* obj);

private:
    void HookObject(TVORNamedObject* obj);
    void LoadObjects(std::string_view text);
    void RepairDuplicateColumnIDs();
    void RepairGroupboxes();
    void RelinkRelationships();
    void Warn(const std::string& text, TVORNamedObject* obj);
    void IndexNames() const;

    // The index of FindByQualifiedName: the objects by their qualified names folded to upper case,
    // each in the dictionary's order, as they were at the count of changes indexedAt_.
    mutable std::unordered_map<std::string, std::vector<TVORNamedObject*>> names_;
    mutable uint64_t indexedAt_ = ~uint64_t{0};
    // Held while FindByQualifiedName makes or reads the index (readers on several threads).
    mutable std::mutex namesLock_;
};

} // namespace fw
