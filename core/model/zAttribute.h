// A column of a table. It owns its data type and its three column constraints (not null, default,
// check), may follow a domain and, on DBMSs that simulate autonumbering, a sequence and an
// autonumber trigger of its table. It answers whether it is in the primary key or a foreign key,
// produces its type text, checks itself, and reads and writes its element "ATTR".
//
// Autonumber mode of the DBMS ("simulateautonumber"): 1 numbered by a trigger, 2 by a sequence and a
// trigger, 3 by a sequence and a default value; any other value, no simulation.
#pragma once

#include "core/model/zDatabaseObject.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fw {

class TVORConstraint; // core/zConstraint.h
class TVORDataType;   // core/zDatatype.h
class TVORDomain;     // core/zDomain.h
class TVOREntity;     // core/zEntity.h

class TVORAttribute : public TVORDatabaseObject {
public:
    explicit TVORAttribute(TObject* owner);
    ~TVORAttribute() override;

    TVORDataType* DataType = nullptr; // owned
    int32_t DomainID = -1;
    int32_t SequenceID = -1;
    int32_t TriggerID = -1;
    bool AutoNumberTrigger = false;
    bool AutoNumberDefault = false;
    TVORConstraint* CheckConstraint = nullptr;   // owned: type 1, level 1, ID 3
    TVORConstraint* NotNullConstraint = nullptr; // owned: type 5, level 1, ID 1
    TVORConstraint* DefaultConstraint = nullptr; // owned: type 6, level 1, ID 2
    std::string Collate;
    std::string AttributeOptions;
    std::string PackageName;
    int32_t PackageItem = -1;
    bool AutoNum = false;

    // The owning table; nil when the owner is no table.
    TVOREntity* GetTable() const;
    // The DBMS's autonumber mode; 0 without a definition.
    int GetAutoNumberMode() const;

    bool IsPrimaryKey() const;
    void SetPrimaryKey(bool value);
    bool IsNotNull() const;
    void SetNotNull(bool value);
    std::string GetDefaultValue() const;
    void SetDefaultValue(const std::string& value);
    std::string GetCheckConstraint() const;

    TVORDomain* GetDomain() const;
    int32_t GetDomainID() const { return DomainID; }
    void SetDomainID(int32_t id);
    void SetDomainByName(const std::string& name);
    std::string GetDomainName() const;
    std::string GetDomainQualifiedName() const;
    void ApplyDomain();

    int32_t GetSequenceID() const;
    TVORDatabaseObject* GetSequence() const;
    void SetSequenceID(int32_t id);
    void SetSequenceByName(const std::string& name);
    std::string GetSequenceQuotedQualifiedName() const;
    std::string GetSequenceNonQuotedQualifiedName() const;
    std::string GetSequenceQuotedSimpleName() const;
    std::string GetSequenceNonQuotedSimpleName() const;
    std::string GetSequenceName() const;

    int32_t GetTriggerID() const;
    bool IsAutoNumberTrigger() const;
    void SetAutoNumberTrigger(bool value);
    bool IsAutoNumberDefault() const { return AutoNumberDefault; }
    void SetAutoNumberDefault(bool value);

    std::string GetDataTypeText() const;
    std::string GetPhysicalTypeName() const;
    // Some relationship whose child is this column's table pairs a parent column with this column.
    bool IsForeignKey() const;
    // Appends the parent column of every such pair.
    void GetParentAttributes(TVORNamedObjectsList& list) const;
    TVORDataType* GetDataType() const { return DataType; }

    // --- overrides ---
    // Also binds the three column constraints to the new ID.
    void SetID(int32_t value) override;
    std::string GetDisplayName() const override;
    std::string GetPropertyValue(const std::string& name) override;
    void SetPropertyValue(const std::string& name, const std::string& value) override;
    uint8_t GetPropertyAccess(const std::string& name) override;
    // The package named PackageName is loaded in the root dictionary and holds the item PackageItem.
    bool HoldsPackageItem() const;
    void CheckPropertyValue(const std::string& name, const std::string& value) override;
    bool Validate(uint8_t option, const TVORMessageEvent& callback) override;
    void AssignFrom(TObject* source, bool copyLinks = false) override;
    std::string SaveContent() const override;
    bool LoadContent(const std::string& text) override;
};

class TVORRelationship;

// While it lives, this thread's index of the dictionary's relationships by child table (through
// which a column finds its parent columns) is made at most once and follows only the relationships
// that ForgetIndexedRelationship names: for deleting every object of the dictionary, whose
// relationships would otherwise make the index again once each.
class TVORRelationshipIndexHold {
public:
    explicit TVORRelationshipIndexHold(const TVORNamedObjectsList& dictionary);
    ~TVORRelationshipIndexHold();
    TVORRelationshipIndexHold(const TVORRelationshipIndexHold&) = delete;
    TVORRelationshipIndexHold& operator=(const TVORRelationshipIndexHold&) = delete;
};
// A relationship leaves the dictionary: this thread's index held for it forgets the relationship.
void ForgetIndexedRelationship(const TVORRelationship* relationship);
// The relationships of the dictionary whose child table is the table, in dictionary order, found
// through this thread's index of them (made again after any change the dictionary learns of)
// rather than by a walk over the whole dictionary. The list lasts until the next question.
const std::vector<TVORRelationship*>& RelationshipsOfChild(const TVORNamedObjectsList& root,
                                                           const TVOREntity* table);

} // namespace fw
