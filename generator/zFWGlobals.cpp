#include "generator/zFWGlobals.h"

#include "core/text/zGlobals.h"
#include "core/text/zMiscUtils.h"
#include "core/text/zRegistryUtils.h"
#include "core/text/zStringUtils.h"
#include "platform/registry/regRegistry.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStringList.h"
#include "platform/rtl/rtlStrings.h"

#include <stdexcept>

namespace fw {

std::string DataDirectory;
const char* const PredefinedExpressionsFileName = "predefinedexpressions.txt";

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
        if (entry.isDirectory || entry.name[0] == '.' || AnsiSameText(entry.name, PredefinedExpressionsFileName))
            continue;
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

// --- predefined expressions --------------------------------------------------------------------------

std::string UserPredefinedExpressionsFile() {
    const std::string folder = GetUserFolderPath();
    return folder.empty() ? std::string() : folder + PredefinedExpressionsFileName;
}

std::string ShippedPredefinedExpressionsFile() {
    return GetAppFolder() + "data/" + PredefinedExpressionsFileName;
}

namespace {

// The file's lines that are not blank; false when the file is missing or cannot be read.
bool ReadExpressionLines(const std::string& fileName, std::vector<std::string>& lines) {
    if (fileName.empty() || !FileExists(fileName)) return false;
    TStringList list;
    try {
        list.LoadFromFile(fileName);
    } catch (const std::exception&) {
        return false;
    }
    lines.clear();
    for (const std::string& line : list)
        if (!Trim(line).empty()) lines.push_back(line);
    return true;
}

} // namespace

std::vector<std::string> LoadPredefinedExpressions() {
    std::vector<std::string> lines;
    if (!ReadExpressionLines(UserPredefinedExpressionsFile(), lines))
        ReadExpressionLines(ShippedPredefinedExpressionsFile(), lines);
    return lines;
}

void SavePredefinedExpressions(const std::vector<std::string>& lines) {
    const std::string fileName = UserPredefinedExpressionsFile();
    if (fileName.empty())
        throw std::runtime_error(std::string("Cannot create file \"") + PredefinedExpressionsFileName +
                                 "\". There is no per-user folder.");
    ForceDirectories(ExtractFilePath(fileName));
    TStringList list;
    for (const std::string& line : lines)
        if (!Trim(line).empty()) list.Add(line);
    list.SaveToFile(fileName);
}

} // namespace fw
