// Schema objects: the named object of a database schema (kind, schema name, comment, note, the DDL
// bookkeeping bytes), its quoted and qualified name forms, the name checks of every schema object's
// validation, code objects, and the list of schema objects with lookups on qualified names.
//
// A schema object reaches the DBMS definition and the data types of its data dictionary through
// TVORSchemaRoot, the interface that the object at the root of its owner chain implements (the data
// dictionary; GetRootOwner, core/zERDUtils.h). An object outside a dictionary has no definition: its
// quoted name forms are then its plain names and the reserved-word checks are skipped.
#pragma once

#include "core/model/zNamedObject.h"

#include <cstdint>
#include <string>

namespace fw {

class TVORDatabaseSettings; // core/zDatabaseSettings.h
class TSLDatatypes;         // core/zSLDatatypes.h
class TVORPackages;         // core/model/zPackages.h
class TVORDatabaseObjectsList;

// The root of a schema (the data dictionary): its DBMS definition and data types. The name forms and
// the reserved-word checks of schema objects use the definition's quoting and word lists.
class TVORSchemaRoot {
public:
    virtual ~TVORSchemaRoot() = default;

    virtual TVORDatabaseSettings* GetDatabaseSettings() = 0;
    virtual TSLDatatypes* GetDataTypeList() = 0;
    // The attribute packages loaded for the DBMS; none by default.
    virtual TVORPackages* GetPackages() { return nullptr; }
};

class TVORDatabaseObject : public TVORNamedObject {
public:
    explicit TVORDatabaseObject(TObject* owner);

    uint8_t ObjectKind = 0;
    std::string SchemaName;
    std::string Comment;
    uint8_t CommentState = 0;
    std::string Note;
    uint8_t RestructureState = 0;
    // Marks that a comparison of two schema versions puts on an object for the restructure that
    // follows it (CompareFlag1 or CompareFlag2: the old table goes, CompareFlag3 or CompareFlag1: the
    // new table is made whole; TDBRestructure::CollectConstraintsToDrop/ToAdd). Only such a comparison
    // sets them; they are neither copied by AssignFrom nor stored.
    uint8_t CompareFlag1 = 0;
    uint8_t CompareFlag2 = 0;
    uint8_t CompareFlag3 = 0;
    std::string DateModified;

    // --- virtual operations added here ---
    // QuoteDDLName of the qualified name.
    virtual std::string GetQuotedQualifiedName() const;
    // The definition and data types of the root dictionary; nil without one.
    virtual TVORDatabaseSettings* GetDatabaseSettings() const;
    virtual TSLDatatypes* GetDataTypeList() const;
    // The name checks; every finding goes to AddMessage at level 3 (see the .cpp). A negative maximum
    // length skips the length check; a nil list skips the uniqueness check.
    virtual void ValidateObjectName(const std::string& name, const std::string& label, bool skipUniqueness,
                                    bool allowEmpty, const TVORMessageEvent& callback, int maxLength,
                                    const TVORNamedObjectsList* list);
    // ValidateObjectName with uniqueness tested on the non-quoted qualified names of the list.
    void ValidateQualifiedObjectName(const std::string& name, const std::string& label, bool skipUniqueness,
                                     bool allowEmpty, const TVORMessageEvent& callback, int maxLength,
                                     const TVORDatabaseObjectsList* list);

    // The root of the owner chain as a schema root; nil when there is none.
    TVORSchemaRoot* GetSchemaRoot() const;
    // The definition has a reserved-word list that holds the text (false without a definition).
    bool IsReservedName(const std::string& text) const;

    // --- name forms ---
    // The schema name, "." and the name; the name alone without a schema name.
    std::string GetQualifiedName() const;
    std::string GetQuotedSimpleName() const;
    std::string GetNonQuotedSimpleName() const;
    std::string GetNonQuotedQualifiedName() const;
    std::string GetDMLQuotedQualifiedName() const;
    std::string GetDMLNonQuotedQualifiedName() const;

    // --- overrides ---
    std::string GetPropertyValue(const std::string& name) override;
    void SetPropertyValue(const std::string& name, const std::string& value) override;
    uint8_t GetPropertyAccess(const std::string& name) override;
    void AssignFrom(TObject* source, bool copyLinks = false) override;
    bool Validate(uint8_t option, const TVORMessageEvent& callback) override;
    std::string SaveElement(const std::string& tag) const override;
    std::string SaveContent() const override;
    bool LoadContent(const std::string& text) override;

private:
    void CheckName(const std::string& name, const std::string& label, bool allowEmpty,
                   const TVORMessageEvent& callback, int maxLength, bool notUnique);
};

// The DBMS definition of the object's root dictionary, or a definition with every default when the
// object is outside a dictionary.
const TVORDatabaseSettings& SettingsOf(const TVORDatabaseObject* obj);

// The base of tables: an object that relationships connect.
class TVORObjectWithConnections : public TVORDatabaseObject {
public:
    using TVORDatabaseObject::TVORDatabaseObject;
};

// A schema object that carries SQL code (views, procedures, rules, triggers).
class TVORCodeObject : public TVORDatabaseObject {
public:
    using TVORDatabaseObject::TVORDatabaseObject;

    std::string Code;

    virtual std::string GetCode() const;

    std::string GetPropertyValue(const std::string& name) override;
    void SetPropertyValue(const std::string& name, const std::string& value) override;
    uint8_t GetPropertyAccess(const std::string& name) override;
    void AssignFrom(TObject* source, bool copyLinks = false) override;
    std::string SaveContent() const override;
    bool LoadContent(const std::string& text) override;
};

// The non-quoted qualified name of a schema object; the name of any other named object.
std::string NonQuotedQualifiedNameOf(const TVORNamedObject* obj);

class TVORDatabaseObjectsList : public TVORNamedObjectsList {
public:
    bool IsNameUnique(const std::string& name, const TVORNamedObject* except) const override;
    // The object of this list with the same ID and the same class as the given one; nil when none.
    virtual TVORNamedObject* FindMatchingObject(const TVORNamedObject* obj) const;

    bool IsQualifiedNameUnique(const std::string& name, const TVORNamedObject* except) const;
    // The first object whose non-quoted qualified name equals the text without its quote
    // characters, ignoring case; nil when none.
    TVORNamedObject* FindByQualifiedName(const std::string& text) const;
    void SortByQualifiedName();
    void GetQualifiedNames(TStringList& names) const;
    // Reports every object whose non-quoted qualified name another object of the list bears (level 3,
    // "%s \"%s\" is not unique." with the label and the later object's name).
    void ReportDuplicateQualifiedNames(const std::string& label, const TVORMessageEvent& callback) const;
};

} // namespace fw
