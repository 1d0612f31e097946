#include "core/model/zPackages.h"

#include "core/text/zStringUtils.h"
#include "core/text/zXMLUtils.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

#include <exception>

namespace fw {

std::string PackageBaseFolder;

namespace {

// The folder "packages/" beside the definitions folder.
std::string DefaultPackageBaseFolder() {
    const std::string definitions = ExcludeTrailingPathDelimiter(GetDefinitionsFolder());
    return ExtractFilePath(definitions) + "packages/";
}

} // namespace

void LoadDBMSDefinition(const std::string& dbid, TVORDatabaseSettings& settings, TSLDatatypes& dataTypes) {
    // Whatever happens below, nothing of the DBMS loaded before stays behind as if it belonged to
    // this id.
    settings.DBID = dbid;
    settings.ResetToDefaults();
    dataTypes.Clear();
    dataTypes.RebuildIndexes();
    if (dbid.empty()) return;
    settings.LoadDefinition();
    const std::string typeFile = DatabaseDefinitionFile(dbid, ".typ");
    if (!typeFile.empty()) dataTypes.LoadFromFile(typeFile);
}

// --- data type of an item -----------------------------------------------------------------------

TSLDatatypes* TVORPackageDataType::GetDataTypeList() const {
    auto* item = dynamic_cast<TVORPackageItem*>(Owner);
    return item ? item->GetDataTypeList() : TVORDataType::GetDataTypeList();
}

TVORDatabaseSettings* TVORPackageDataType::GetDatabaseSettings() const {
    auto* item = dynamic_cast<TVORPackageItem*>(Owner);
    return item ? item->GetDatabaseSettings() : TVORDataType::GetDatabaseSettings();
}

void TVORPackageDataType::AddMessage(uint8_t level, const std::string& text,
                                     const TVORMessageEvent& callback) {
    const std::string message = "Attribute package: " + text;
    if (callback) {
        auto* item = dynamic_cast<TVORNamedObject*>(Owner);
        callback(item, level, message, item);
        return;
    }
    if (level == mlError) throw std::runtime_error(message);
}

// --- item ---------------------------------------------------------------------------------------

TVORPackageItem::TVORPackageItem(TObject* owner) : TVORDatabaseObject(owner) {
    DataType = new TVORPackageDataType(this);
}

TVORPackageItem::~TVORPackageItem() {
    delete DataType;
}

TVORPackages* TVORPackageItem::GetPackages() const {
    auto* package = dynamic_cast<TVORPackage*>(Owner);
    return package ? dynamic_cast<TVORPackages*>(package->Owner) : nullptr;
}

TSLDatatypes* TVORPackageItem::GetDataTypeList() const {
    TVORPackages* packages = GetPackages();
    return packages ? packages->GetDataTypeList() : nullptr;
}

TVORDatabaseSettings* TVORPackageItem::GetDatabaseSettings() const {
    TVORPackages* packages = GetPackages();
    return packages ? packages->GetDatabaseSettings() : nullptr;
}

std::string TVORPackageItem::GetPropertyValue(const std::string& name) {
    std::string value = TVORDatabaseObject::GetPropertyValue(name);
    if (SameText(name, "DataType")) value = DataType->ListName;
    if (value.empty()) value = DataType->GetPropertyValue(name);
    if (SameText(name, "NotNull"))
        value = BoolToYesNo(NotNull);
    else if (SameText(name, "CheckConstraint"))
        value = CheckConstraint;
    else if (SameText(name, "DefaultValue"))
        value = DefaultValue;
    return value;
}

void TVORPackageItem::SetPropertyValue(const std::string& name, const std::string& value) {
    TVORDatabaseObject::SetPropertyValue(name, value);
    if (SameText(name, "DataType")) DataType->SetPropertyValue("DataType", value);
    DataType->SetPropertyValue(name, value);
    if (SameText(name, "NotNull"))
        NotNull = SameText(value, "Yes");
    else if (SameText(name, "CheckConstraint"))
        CheckConstraint = value;
    else if (SameText(name, "DefaultValue"))
        DefaultValue = value;
}

uint8_t TVORPackageItem::GetPropertyAccess(const std::string& name) {
    const uint8_t access = TVORDatabaseObject::GetPropertyAccess(name);
    return access != 0 ? access : DataType->GetPropertyAccess(name);
}

void TVORPackageItem::CheckPropertyValue(const std::string& name, const std::string& value) {
    if (SameText(name, "ObjectName")) {
        TVORDatabaseSettings* settings = GetDatabaseSettings();
        auto* package = dynamic_cast<TVORPackage*>(Owner);
        ValidateObjectName(value, "Item name", false, false, nullptr,
                           settings ? settings->MaxColumnNameLength : 30,
                           package ? &package->Items : nullptr);
        return;
    }
    DataType->CheckPropertyValue(name, value);
}

void TVORPackageItem::AssignFrom(TObject* source, bool copyLinks) {
    TVORDatabaseObject::AssignFrom(source, copyLinks);
    auto* src = dynamic_cast<TVORPackageItem*>(source);
    if (!src || src == this) return;
    DataType->AssignFrom(src->DataType, copyLinks);
    NotNull = src->NotNull;
    CheckConstraint = src->CheckConstraint;
    DefaultValue = src->DefaultValue;
}

std::string TVORPackageItem::SaveElement(const std::string&) const {
    return TVORDatabaseObject::SaveElement("PACKAGEITEM");
}

std::string TVORPackageItem::SaveContent() const {
    std::string text = TVORDatabaseObject::SaveContent();
    text += DataType->SaveElement(std::string());
    text += WriteElement("NOTNULL", NotNull ? "1" : "0");
    text += WriteElement("CHECKCON", CheckConstraint);
    text += WriteElement("DEFVAL", DefaultValue);
    text += WriteElement("DESC", Comment);
    return text;
}

bool TVORPackageItem::LoadContent(const std::string& text) {
    const bool result = TVORDatabaseObject::LoadContent(text);
    DataType->LoadContent(ReadOwnElementRaw("DT", text, ""));
    const std::string notNull = ReadOwnElement("NOTNULL", text, "0");
    NotNull = notNull == "1" || SameText(notNull, "YES");
    CheckConstraint = ReadOwnElement("CHECKCON", text, "");
    DefaultValue = ReadOwnElement("DEFVAL", text, "-1");
    if (Comment.empty()) Comment = ReadOwnElement("DESC", text, "");
    return result;
}

// --- package ------------------------------------------------------------------------------------

TVORPackage::TVORPackage(TObject* owner) : TVORDatabaseObject(owner) {}

TVORPackage::~TVORPackage() {
    Items.FreeAllObjects();
}

bool TVORPackage::LoadFromFile(const std::string& fileName) {
    std::string text;
    if (!ReadFileBytes(fileName, text)) text.clear();
    int position = 1;
    const std::string dbid = ReadElement("DBID", position, text, "");
    auto* packages = dynamic_cast<TVORPackages*>(Owner);
    if (dbid != (packages ? packages->DBID : std::string())) return false;

    Name = ChangeFileExt(ExtractFileName(fileName), "");
    FileName = fileName;
    position = 1;
    Comment = ReadElement("DESCR", position, text, "");
    position = 1;
    ToDo = ReadElement("TODO", position, text, "");

    Items.FreeAllObjects();
    position = 1;
    std::string element;
    while (ReadElementIfPresent("PACKAGEITEM", position, text, element)) {
        auto* item = new TVORPackageItem(this);
        Items.Add(item);
        item->LoadContent(element);
    }
    return true;
}

// --- packages -----------------------------------------------------------------------------------

TVORPackages::TVORPackages(TObject* owner) : TVORDatabaseObject(owner) {}

TVORPackages::~TVORPackages() {
    Packages.FreeAllObjects();
}

TSLDatatypes* TVORPackages::GetDataTypeList() const {
    return const_cast<TSLDatatypes*>(&DataTypes);
}

TVORDatabaseSettings* TVORPackages::GetDatabaseSettings() const {
    return const_cast<TVORDatabaseSettings*>(&Settings);
}

std::string TVORPackages::GetPackageFolder() const {
    if (!IsValidDatabaseID(DBID)) return std::string();
    const std::string base = PackageBaseFolder.empty() ? DefaultPackageBaseFolder()
                                                       : IncludeTrailingPathDelimiter(PackageBaseFolder);
    return base + DBID + "/";
}

void TVORPackages::LoadPackages(const std::string& dbid) {
    DBID = dbid;
    Packages.FreeAllObjects();
    LoadDBMSDefinition(dbid, Settings, DataTypes);
    if (dbid.empty()) return;

    const std::string folder = GetPackageFolder();
    if (folder.empty() || !DirectoryExists(folder)) return;
    for (const DirEntry& entry : ListDirectory(folder, "*.apk")) {
        if (entry.isDirectory) continue;
        const std::string fileName = folder + entry.name;
        auto* package = new TVORPackage(this);
        bool taken = false;
        try {
            taken = package->LoadFromFile(fileName);
        } catch (const std::exception& e) {
            if (OnMessage)
                OnMessage(
                    this, mlWarning,
                    Format("Attribute package file \"%s\" skipped: %s", {fileName, std::string(e.what())}),
                    nullptr);
        }
        if (taken)
            Packages.Add(package);
        else
            delete package;
    }
}

} // namespace fw
