#include "core/text/zGlobals.h"

#include "core/text/zFileUtils.h"
#include "core/text/zMiscUtils.h"
#include "platform/registry/regRegistry.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

namespace fw {

std::string ProductName;
std::string ProductVersion;
std::string ProductEdition;
std::string ProductRegistryKey;
std::string HelpBaseURL;
std::string UserFolderName;
std::string UserDataFolder;

const char* const UpdateSiteURL = "https://www.vorlent.com/";

void ClearProductGlobals() {
    for (std::string* s : {&ProductName, &ProductVersion, &ProductEdition, &ProductRegistryKey, &HelpBaseURL,
                           &UserFolderName, &UserDataFolder})
        s->clear();
}

std::string GetUserFolderPath() {
    std::string appData = GetLocalAppDataFolder();
    if (appData.empty()) return std::string();
    std::string name = SafeFileName(UserFolderName.empty() ? ProductName : UserFolderName);
    return IncludeTrailingPathDelimiter(appData + "Vorlent/" + name);
}

void InitUserDataFolder() {
    UserDataFolder.clear();
    if (UserFolderName.empty()) UserFolderName = ProductName;
    SetRegistryFolderName(UserFolderName);
    std::string folder = GetUserFolderPath();
    if (folder.empty()) return;
    // The data home itself may be missing on a fresh account, so the whole path is made.
    if (!DirectoryExists(folder)) ForceDirectories(folder);
    UserDataFolder = folder;
    if (!DirectoryExists(UserDataFolder)) return;
    for (const char* sub : {"temp", "samples"})
        if (!DirectoryExists(UserDataFolder + sub)) CreateDir(UserDataFolder + sub);
}

namespace {

std::string UserSubfolder(const char* sub) {
    if (!Trim(UserDataFolder).empty()) {
        std::string folder = UserDataFolder + sub + "/";
        if (DirectoryExists(folder)) return folder;
    }
    return GetTempFolder();
}

} // namespace

bool UserDataFolderExists() {
    return !Trim(UserDataFolder).empty() && DirectoryExists(UserDataFolder);
}

std::string GetUserDataFolder() {
    if (UserDataFolderExists()) return UserDataFolder;
    return GetTempFolder();
}

std::string GetUserTempFolder() {
    return UserSubfolder("temp");
}

std::string GetUserSamplesFolder() {
    return UserSubfolder("samples");
}

void CopySampleFiles() {
    const std::string source = GetAppFolder() + "samples/";
    if (!DirectoryExists(source)) return;
    const std::string target = GetUserSamplesFolder();
    if (target.empty() || !DirectoryExists(target) || FileExists(target + "samples.txt")) return;
    for (const auto& entry : ListDirectory(source, "*"))
        if (!entry.isDirectory) CopyFile(source + entry.name, target + entry.name, false);
}

std::string GetVersionForURL() {
    std::string v = StringReplace(LowerCase(ProductVersion), "v", "");
    return StringReplace(v, ".", "-");
}

std::string GetUpdatePageName() {
    std::string name = LowerCase(ProductName + " " + ProductEdition + " " + GetVersionForURL());
    return StringReplace(name, " ", "-") + ".html";
}

std::string GetUpdateCheckURL() {
    return std::string(UpdateSiteURL) + "cfu/" + GetUpdatePageName();
}

} // namespace fw
