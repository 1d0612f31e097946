// Attribute packages: reusable column definitions of one target DBMS, kept in "*.apk" files. The
// data dictionary loads the packages of its DBMS whenever its database id is set; a column records
// the package and item it was made from (PackageName, PackageItem).
//
// Where packages live: in the folder named after the DBMS id below the package base folder. The base
// folder is PackageBaseFolder when it is set, else the folder "packages/" beside the definitions
// folder (GetDefinitionsFolder(), core/zDatabaseSettings.h) - so "<program>/packages/<id>/" for the
// shipped definitions; never a folder that depends on the process's current folder.
//
// File format "*.apk": a text file holding, anywhere, the elements DBID, DESCR, TODO and any number
// of PACKAGEITEM elements; no root element is required. A file of another DBMS (DBID compared
// exactly) is skipped silently; a file that cannot be read as a package (an item that raises while
// it loads) is skipped with a warning through OnMessage (level mlWarning, the packages object as
// sender, no object), so one bad file never stops the others nor the setting of the id.
#pragma once

#include "core/model/zDatabaseObject.h"
#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zDatatype.h"
#include "core/model/zSLDatatypes.h"

#include <string>

namespace fw {

class TVORPackage;
class TVORPackageItem;
class TVORPackages;

// The package base folder; empty (the default) means the folder "packages/" beside the definitions.
extern std::string PackageBaseFolder;

// Forgets the definition and data types held before, then loads those of the DBMS id: its definition
// (a missing ".def" file raises the definition's error) and its ".typ" file when there is one. The
// empty id loads nothing. Used by the data dictionary and by the packages, which each hold their own.
void LoadDBMSDefinition(const std::string& dbid, TVORDatabaseSettings& settings, TSLDatatypes& dataTypes);

// The data type of a package item: it uses the item's data-type list, and its messages carry
// "Attribute package: " in front and report the item.
class TVORPackageDataType : public TVORDataType {
public:
    using TVORDataType::TVORDataType;

    TSLDatatypes* GetDataTypeList() const override;
    TVORDatabaseSettings* GetDatabaseSettings() const override;
    // With a callback: (item, level, "Attribute package: " + text, item). Without: level 3 raises
    // that text, other levels are dropped.
    void AddMessage(uint8_t level, const std::string& text, const TVORMessageEvent& callback) override;
};

// One column definition of a package; element "PACKAGEITEM".
class TVORPackageItem : public TVORDatabaseObject {
public:
    explicit TVORPackageItem(TObject* owner);
    ~TVORPackageItem() override;

    TVORPackageDataType* DataType = nullptr; // owned
    bool NotNull = false;
    std::string CheckConstraint;
    std::string DefaultValue = "-1";

    // The packages object above the item's package; nil outside one.
    TVORPackages* GetPackages() const;
    // The packages object's data types and definition.
    TSLDatatypes* GetDataTypeList() const override;
    TVORDatabaseSettings* GetDatabaseSettings() const override;

    std::string GetPropertyValue(const std::string& name) override;
    void SetPropertyValue(const std::string& name, const std::string& value) override;
    uint8_t GetPropertyAccess(const std::string& name) override;
    void CheckPropertyValue(const std::string& name, const std::string& value) override;
    void AssignFrom(TObject* source, bool copyLinks = false) override;
    // The element "PACKAGEITEM".
    std::string SaveElement(const std::string& tag) const override;
    // The common content, DT, NOTNULL, CHECKCON, DEFVAL and DESC, all written always.
    std::string SaveContent() const override;
    bool LoadContent(const std::string& text) override;
};

// One "*.apk" file: its name is the file's base name, Comment the DESCR text, ToDo the TODO text.
class TVORPackage : public TVORDatabaseObject {
public:
    explicit TVORPackage(TObject* owner);
    ~TVORPackage() override;

    TVORDatabaseObjectsList Items; // owned TVORPackageItem, in file order
    std::string FileName;

    // Reads the file (empty when it cannot be read); false when its DBID is not the packages
    // object's DBID. Otherwise takes the name, description and items of the file and answers true.
    // An item that cannot be read raises.
    bool LoadFromFile(const std::string& fileName);
};

// The packages of one DBMS, with that DBMS's definition and data types for the items.
class TVORPackages : public TVORDatabaseObject {
public:
    explicit TVORPackages(TObject* owner);
    ~TVORPackages() override;

    TVORDatabaseObjectsList Packages; // owned TVORPackage
    TSLDatatypes DataTypes;
    TVORDatabaseSettings Settings;
    std::string DBID;
    // Warnings about package files that were skipped (see the unit comment).
    TVORMessageEvent OnMessage;

    // Forgets the loaded packages, definition and data types, then loads those of the id: its
    // definition (a missing ".def" file raises its error), its ".typ" file when there is one, and
    // every "*.apk" file of its package folder. The empty id loads nothing.
    void LoadPackages(const std::string& dbid);
    // The base folder + DBID + "/"; empty when DBID is no valid database id.
    std::string GetPackageFolder() const;

    TSLDatatypes* GetDataTypeList() const override;
    TVORDatabaseSettings* GetDatabaseSettings() const override;
};

} // namespace fw
