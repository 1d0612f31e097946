// Connections between schema objects: the general link of a parent and a child object by their IDs,
// the sub-category connection, and the foreign-key relationship between two tables.
#pragma once

#include "core/model/zDatabaseObject.h"

#include <cstdint>
#include <functional>
#include <string>

namespace fw {

class TVORAttribute;  // core/zAttribute.h
class TVORConstraint; // core/zConstraint.h
class TVOREntity;     // core/zEntity.h

// A link of a parent object and a child object of one data dictionary, by their IDs.
class TVORConnection : public TVORDatabaseObject {
public:
    explicit TVORConnection(TObject* owner);

    int32_t ParentID = -1;
    int32_t ChildID = -1;

    // The objects with ParentID / ChildID in the data dictionary at the root; nil when there is no
    // dictionary or no such object.
    virtual TVORNamedObject* GetParentObject() const;
    virtual TVORNamedObject* GetChildObject() const;

    // (the dictionary's indexes learn of the change)
    void SetParentID(int32_t id);
    void SetChildID(int32_t id);

    bool GetConnectedIDs(int32_t& parentID, int32_t& childID) const override;
    void AssignFrom(TObject* source, bool copyLinks = false) override;
    std::string SaveContent() const override;
    bool LoadContent(const std::string& text) override;
};

// The connection of a sub-category and a table.
class TVORSubCategoryConnection : public TVORConnection {
public:
    explicit TVORSubCategoryConnection(TObject* owner);
};

// One parent-column/child-column pair of a relationship, by column IDs.
class TVORPair : public TVORDatabaseObject {
public:
    explicit TVORPair(TObject* owner);

    int32_t KeyID = -1;        // the parent column
    int32_t ForeignKeyID = -1; // the child (foreign-key) column

    void AssignFrom(TObject* source, bool copyLinks = false) override;
    // The element "PAIR".
    std::string SaveElement(const std::string& tag) const override;
    std::string SaveContent() const override;
    // False when KEYID or FOREIGNKEYID is missing or no integer.
    bool LoadContent(const std::string& text) override;
};

// A relationship's event about an object it is about to change (the relationship or a table).
using TVORModifiedEvent = std::function<void(TVORNamedObject* sender, TVORNamedObject* obj)>;

// "None", "Restrict", "Cascade", "Set Null", "Set Default".
inline constexpr int RuleActionCount = 5;
extern const char* const RuleActionNames[RuleActionCount];

// The template that names the foreign-key columns key propagation creates (empty by default).
extern std::string ForeignKeyColumnNameTemplate;

// A foreign key between a parent table and a child table.
class TVORRelationship : public TVORConnection {
public:
    explicit TVORRelationship(TObject* owner);
    ~TVORRelationship() override;

    TVORConstraint* FKConstraint = nullptr; // owned: ID 1, level 2, type 4
    bool KeyChanged = false;
    uint8_t RelationshipType = 0;
    TVORDatabaseObjectsList Pairs; // owned TVORPair, in the order added
    uint8_t Cardinality = 0;
    std::string ParentPhrase;
    std::string ChildPhrase;
    bool MandatoryParent = false;
    uint8_t UpdateRule = 0;
    uint8_t DeleteRule = 0;
    TVORModifiedEvent OnObjectModified;
    // Fired with the child table just before a foreign-key column of it is deleted.
    TVORModifiedEvent OnBeforeDeleteAttribute;

    // The parent (child) object when it is a table; for another kind of object with an
    // AliasObjectID of 0 or more, the object of that ID in the relationship's owner list when that
    // is a table; otherwise nil.
    TVOREntity* GetParentEntity() const;
    TVOREntity* GetChildEntity() const;

    TVORPair* FindPairByKey(int32_t keyID) const;
    TVORPair* AddPair(int32_t keyID, int32_t foreignKeyID);
    TVORAttribute* GetParentAttribute(int32_t id) const;
    TVORAttribute* GetChildAttribute(int32_t id) const;
    void GetParentAttributes(TVORNamedObjectsList& list) const;
    void GetChildAttributes(TVORNamedObjectsList& list) const;
    std::string GetParentColumnsText(bool quoted) const;
    std::string GetChildColumnsText() const;
    bool IsIdentifying() const;
    bool CanRemoveForeignKeyColumn(TVORAttribute* column) const;
    // Whether a column was deleted.
    bool RemovePair(TVORPair* pair);
    void RemoveAllPairs();
    // Whether a pair or a column was added or removed; the tables whose columns changed are added
    // to changedTables (each once).
    bool PropagateKey(TVORNamedObjectsList& changedTables);
    TVORAttribute* AddForeignKeyColumn(TVORAttribute* parentColumn);
    bool CopyForeignKeyDataType(TVORAttribute* parentColumn, TVORAttribute* childColumn);

    // --- overrides ---
    std::string GetTemplateName() const override;
    std::string GetPropertyValue(const std::string& name) override;
    void SetPropertyValue(const std::string& name, const std::string& value) override;
    bool Validate(uint8_t option, const TVORMessageEvent& callback) override;
    void AssignFrom(TObject* source, bool copyLinks = false) override;
    std::string SaveContent() const override;
    bool LoadContent(const std::string& text) override;
};

} // namespace fw
