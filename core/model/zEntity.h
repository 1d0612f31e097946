// Tables of the data dictionary. A table owns its columns, indexes, triggers, table constraints and
// its primary-key constraint; it hands out its children's IDs and default names, keeps them hooked to
// its change events, cleans up after a deleted column, builds the lists of all its constraints, checks
// itself and its children, and reads and writes its element "ENT".
//
// AllConstraints and ForeignKeyConstraints are work lists that point at constraints owned elsewhere
// (columns, relationships): they are rebuilt by every call of GetConstraints and
// GetForeignKeyConstraints and must not be kept across a deletion.
#pragma once

#include "core/model/zConstraint.h"
#include "core/model/zDatabaseObject.h"

#include <cstdint>
#include <string>

namespace fw {

class TVORAttribute; // core/zAttribute.h
class TVORIndex;     // core/zIndex.h
class TVORTrigger;   // core/zTrigger.h

class TVOREntity : public TVORObjectWithConnections {
public:
    explicit TVOREntity(TObject* owner);
    ~TVOREntity() override;

    std::string Abbreviation;
    TVORConstraint* PrimaryKey = nullptr;      // owned: type 3, level 2, ID 1
    TVORDatabaseObjectsList Attributes;        // owned TVORAttribute, in column order
    TVORDatabaseObjectsList Indexes;           // owned TVORIndex
    TVORDatabaseObjectsList Triggers;          // owned TVORTrigger
    TVORConstraintsList Constraints;           // owned table-level TVORConstraint
    TVORConstraintsList AllConstraints;        // work list, rebuilt by GetConstraints
    TVORConstraintsList ForeignKeyConstraints; // work list, rebuilt by GetForeignKeyConstraints
    std::string BeginTableScript;
    std::string EndTableScript;
    std::string TableOptions;
    TVORObjectEvent OnChildAdded;   // (the table, the new child)
    TVORObjectEvent OnChildDeleted; // (the table, the deleted child)

    // Key-change tracking for key propagation through relationships: while TrackKeyChanges is set,
    // AddToPrimaryKey and RemoveFromPrimaryKey append the column to KeyChangeList (not owned; a
    // deleted column leaves it).
    bool TrackKeyChanges = false;
    TVORNamedObjectsList KeyChangeList;

    // --- virtual operations added here ---
    virtual void ChildChanged(TVORNamedObject* child);
    virtual void ChildNameChanged(TVORNamedObject* child);
    virtual void ChildDeleted(TVORNamedObject* child);
    virtual void DoChildAdded(TVORNamedObject* child);

    void SetAbbreviation(const std::string& value);
    // A new child of the class (column, index, trigger or table constraint) with the next ID of its
    // list, appended and hooked; withName gives it a unique default name.
    TVORNamedObject* AddChild(TVORNamedObjectClass cls, bool withName);
    TVORConstraint* AddConstraint(uint8_t constraintType, uint8_t level);
    TVORAttribute* GetAttribute(int index) const;
    TVORIndex* GetIndex(int index) const;
    TVORTrigger* GetTrigger(int index) const;
    TVORConstraint* GetTableConstraint(int index) const;
    // The column with the ID; nil when none.
    TVORAttribute* FindAttributeByID(int32_t id) const;

    void GetPrimaryKeyAttributes(TVORNamedObjectsList& list) const;
    void AddToPrimaryKey(TVORAttribute* column);
    void RemoveFromPrimaryKey(TVORAttribute* column);
    void SortPrimaryKeyColumns();
    bool IsPrimaryKeyOnTop() const;
    // The indexes whose columns are exactly the given columns in the given order.
    void FindIndexesOnColumns(const TVORNamedObjectsList& columns, TVORNamedObjectsList& out) const;
    bool HasIndexOnColumns(const TVORNamedObjectsList& columns) const;
    TVORConstraintsList& GetForeignKeyConstraints();
    TVORConstraintsList& GetConstraints();
    void RefreshCheckColumns();
    bool HasAutoNumberColumn() const;
    // Appends the indexes whose AutoIndexKind is the kind.
    void GetIndexesByAutoType(uint8_t kind, TVORNamedObjectsList& list) const;
    // Reads the triggers, indexes, columns and table constraints of the element text.
    void LoadChildren(const std::string& text);

    // --- overrides ---
    std::string GetPropertyValue(const std::string& name) override;
    void SetPropertyValue(const std::string& name, const std::string& value) override;
    uint8_t GetPropertyAccess(const std::string& name) override;
    void CheckPropertyValue(const std::string& name, const std::string& value) override;
    bool Validate(uint8_t option, const TVORMessageEvent& callback) override;
    void AssignFrom(TObject* source, bool copyLinks = false) override;
    void LoadFromText(const std::string& text) override;
    std::string SaveContent() const override;
    bool LoadContent(const std::string& text) override;

private:
    void HookChild(TVORNamedObject* child);
    void FreeChildren();
};

} // namespace fw
