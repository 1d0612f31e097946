#include "generator/zFWGlobals.h"

#include "core/text/zGlobals.h"
#include "core/text/zMiscUtils.h"
#include "core/text/zRegistryUtils.h"
#include "core/text/zStringUtils.h"
#include "platform/registry/regRegistry.h"
#include "platform/rtl/rtlFiles.h"

namespace fw {

std::string DataDirectory;

namespace {

const char* const kDataDirectoryValue = "datadirectory";

std::string OptionsKey() {
    return AddTrailingBackslash(ProductRegistryKey) + "Options";
}

} // namespace

void InitProductGlobals() {
    ProductName = "Vorlent Fillwright";
    ProductEdition = "for Oracle";
    ProductRegistryKey = "SOFTWARE\\Vorlent\\Vorlent Fillwright " + ProductEdition + " V6";
    HelpBaseURL = "https://www.vorlent.com/help/fillwright/";
    ProductVersion = "6.1.0";
    UserFolderName = ProductName + " " + ProductEdition + " V6";
    SetRegistryFolderName(UserFolderName);
}

void CopyMissingDataFiles(const std::string& sourceFolder, const std::string& targetFolder) {
    const std::string source = IncludeTrailingPathDelimiter(sourceFolder);
    const std::string target = IncludeTrailingPathDelimiter(targetFolder);
    for (const auto& entry : ListDirectory(source, "*")) {
        if (entry.isDirectory || entry.name[0] == '.') continue;
        if (!EntryExists(target + entry.name)) CopyFile(source + entry.name, target + entry.name, true);
    }
}

std::string DefaultDataDirectory() {
    const std::string userFolder = GetUserFolderPath();
    if (userFolder.empty()) return GetAppFolder() + "data/";
    const std::string folder = userFolder + "data/";
    if (ForceDirectories(folder)) CopyMissingDataFiles(GetAppFolder() + "data/", folder);
    return folder;
}

void ReadDataDirectory() {
    TRegistry registry(HKEY_CURRENT_USER);
    if (registry.OpenKey(OptionsKey(), true) && registry.GetDataType(kDataDirectoryValue) == rdString) {
        std::string stored = ReadRegString(registry, kDataDirectoryValue, std::string());
        DataDirectory = (!stored.empty() && stored[0] != '/') ? NativePath(stored) : stored;
        return;
    }
    DataDirectory = DefaultDataDirectory();
}

void WriteDataDirectory() {
    TRegistry registry(HKEY_CURRENT_USER);
    OpenOrCreateKey(registry, OptionsKey());
    registry.WriteString(kDataDirectoryValue, DataDirectory);
}

} // namespace fw
