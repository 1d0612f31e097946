// Connections between schema objects: the general link of a parent and a child object by their IDs,
// the sub-category connection, and the foreign-key relationship between two tables.
#pragma once

#include "core/zDatabaseObject.h"

#include <cstdint>
#include <string>

namespace fw {

class TVOREntity;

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

    void SetParentID(int32_t id) { ParentID = id; }
    void SetChildID(int32_t id) { ChildID = id; }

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

// A foreign key between a parent table and a child table.
class TVORRelationship : public TVORConnection {
public:
    explicit TVORRelationship(TObject* owner);

    bool KeyChanged = false;
    uint8_t RelationshipType = 0;
    uint8_t Cardinality = 0;
    std::string ParentPhrase;
    std::string ChildPhrase;
    bool MandatoryParent = false;
    uint8_t UpdateRule = 0;
    uint8_t DeleteRule = 0;

    // The parent (child) object when it is a table; for another kind of object with an
    // AliasObjectID of 0 or more, the object of that ID in the relationship's owner list when that
    // is a table; otherwise nil.
    TVOREntity* GetParentEntity() const;
    TVOREntity* GetChildEntity() const;
};

} // namespace fw
