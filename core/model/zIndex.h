// Indexes of a table: an ordered list of index columns, each naming a column of the table by ID or
// holding an expression, with the DBMS-specific index options. The index owns its columns.
#pragma once

#include "core/model/zDatabaseObject.h"

#include <cstdint>
#include <string>

namespace fw {

class TVORAttribute;
class TVORAttributeIDs;
class TVOREntity;
class TVORIndex;

// Automatic index kinds (AutoIndexKind).
inline constexpr uint8_t aikNone = 0;
inline constexpr uint8_t aikPrimaryKey = 1;
inline constexpr uint8_t aikForeignKey = 2;
inline constexpr uint8_t aikAlternateKey = 3;

class TVORIndexColumn : public TVORDatabaseObject {
public:
    explicit TVORIndexColumn(TObject* owner);

    int32_t AttributeID = -1;
    std::string SortOption;
    std::string Expression;
    bool IsExpression = false;

    // The owning index; nil when the owner is no index.
    TVORIndex* GetIndex() const;
    // Nil for an expression column or AttributeID -1; else the table's column with the ID.
    TVORAttribute* GetAttribute() const;

    std::string GetName() const override;
    std::string GetQuotedQualifiedName() const override;
    std::string GetPropertyValue(const std::string& name) override;
    void SetPropertyValue(const std::string& name, const std::string& value) override;
    uint8_t GetPropertyAccess(const std::string& name) override;
    void AssignFrom(TObject* source, bool copyLinks = false) override;
    // The element "IDXCOL".
    std::string SaveElement(const std::string& tag) const override;
    std::string SaveContent() const override;
    bool LoadContent(const std::string& text) override;
};

class TVORIndex : public TVORDatabaseObject {
public:
    explicit TVORIndex(TObject* owner);
    ~TVORIndex() override;

    TVORDatabaseObjectsList Columns; // owned TVORIndexColumn, in index order
    uint8_t AutoIndexKind = aikNone; // in memory only
    std::string IndexType;
    std::string IndexSortOption;
    std::string CaseOption;
    std::string Compression;
    std::string Clustering;
    std::string IndexOptions;
    int32_t RelationshipID = 0;
    uint8_t AutoIndexType = 0;

    // The owning table; nil when the owner is no table.
    TVOREntity* GetEntity() const;

    // Appends a column: of the table column when given, else an expression column.
    TVORIndexColumn* AddColumn(TVORAttribute* column, const std::string& expression);
    // Removes and frees the column; nothing when it is not in the list.
    void DeleteColumn(TVORIndexColumn* column);
    // Deletes the last index column (searching from the end) that refers to the column's ID; whether
    // one was deleted. The table calls it until it answers false when it deletes a column, so that no
    // reference to a deleted column stays.
    bool RemoveAttribute(const TVORAttribute* column);
    std::string GetColumnsText(const std::string& before, const std::string& after) const;
    void GetAttributeIDs(TVORAttributeIDs& list) const;
    bool HasExpressionColumn() const;
    bool IsOnPrimaryKey() const;

    // --- overrides ---
    std::string GetTemplateName() const override;
    std::string GetDisplayName() const override;
    std::string GetPropertyValue(const std::string& name) override;
    void SetPropertyValue(const std::string& name, const std::string& value) override;
    uint8_t GetPropertyAccess(const std::string& name) override;
    void CheckPropertyValue(const std::string& name, const std::string& value) override;
    bool Validate(uint8_t option, const TVORMessageEvent& callback) override;
    void AssignFrom(TObject* source, bool copyLinks = false) override;
    std::string SaveContent() const override;
    bool LoadContent(const std::string& text) override;
};

} // namespace fw
