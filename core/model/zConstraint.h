// Constraints of the schema model: CHECK, UNIQUE, PRIMARY KEY, FOREIGN KEY, NOT NULL and DEFAULT, at
// column or table level, with the IDs of the columns they cover and a value (the check expression,
// "1" for an active NOT NULL, the default value). A constraint is owned by a table (its primary key
// and its table constraints), a column (not null, check, default), a domain (check, default) or a
// relationship (its foreign key).
#pragma once

#include "core/model/zAttributeIDs.h"
#include "core/model/zDatabaseObject.h"

#include <cstdint>
#include <string>

namespace fw {

class TVOREntity;

// Constraint types.
inline constexpr uint8_t ctUnknown = 0;
inline constexpr uint8_t ctCheck = 1;
inline constexpr uint8_t ctUnique = 2;
inline constexpr uint8_t ctPrimaryKey = 3;
inline constexpr uint8_t ctForeignKey = 4;
inline constexpr uint8_t ctNotNull = 5;
inline constexpr uint8_t ctDefault = 6;
inline constexpr int ConstraintTypeCount = 7;
// "Unknown", "Check", "Unique", "Primary Key", "Foreign Key", "Not Null", "Default".
extern const char* const ConstraintTypeNames[ConstraintTypeCount];

// Constraint levels.
inline constexpr uint8_t clUnknown = 0;
inline constexpr uint8_t clColumn = 1;
inline constexpr uint8_t clTable = 2;
inline constexpr int ConstraintLevelCount = 3;
// "Unknown", "Column Constraint", "Table Constraint".
extern const char* const ConstraintLevelNames[ConstraintLevelCount];

class TVORConstraint : public TVORDatabaseObject {
public:
    explicit TVORConstraint(TObject* owner);

    TVORAttributeIDs AttributeIDs;
    std::string Value;
    uint8_t Level = clUnknown;
    uint8_t ConstraintType = ctUnknown;
    std::string Options;
    std::string PKClustering;

    // The owner when it is a table; a column's table; a relationship's child table; else nil.
    TVOREntity* GetEntity() const;
    // AttributeIDs, first bound to GetEntity.
    TVORAttributeIDs& GetAttributeIDs();
    bool IsInUse() const;
    std::string GetDefinitionText() const;
    std::string GetDescription() const;
    std::string GetExpressionText() const;
    std::string GetQuotedColumnsText() const;
    // Table-level CHECK only: clears the list and adds the ID of every table column whose name the
    // text names (whole words outside string literals); whether any was found. Other constraints:
    // false, the list unchanged.
    bool FindReferencedColumns(const std::string& text, TVORAttributeIDs& list) const;
    // The DBMS's add template for the type; empty for type 0 or without a definition.
    std::string GetAddTemplate() const;
    // The add statement of the constraint (GetAddTemplate filled for it with the constraint's own
    // definition); empty when the DBMS has no such statement.
    std::string GetDDL();

    // --- overrides ---
    // Empty when the DBMS allows no names for the type; else the expanded name template.
    std::string GetName() const override;
    std::string GetTemplateName() const override;
    std::string GetDisplayName() const override;
    void FillListRow(TStringList& row) override;
    std::string GetPropertyValue(const std::string& name) override;
    void SetPropertyValue(const std::string& name, const std::string& value) override;
    uint8_t GetPropertyAccess(const std::string& name) override;
    void CheckPropertyValue(const std::string& name, const std::string& value) override;
    bool Validate(uint8_t option, const TVORMessageEvent& callback) override;
    void AssignFrom(TObject* source, bool copyLinks = false) override;
    std::string SaveContent() const override;
    bool LoadContent(const std::string& text) override;
};

// The constraints of a table.
class TVORConstraintsList : public TVORDatabaseObjectsList {
public:
    // An empty name is always unique.
    bool IsNameUnique(const std::string& name, const TVORNamedObject* except) const override;
    TVORNamedObject* FindMatchingObject(const TVORNamedObject* obj) const override;
};

} // namespace fw
