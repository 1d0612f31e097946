// The product globals and the per-user data folder.
//
// The globals are set once at start-up by the product identity (InitProductGlobals) and read
// everywhere. The per-user folder is ${XDG_DATA_HOME:-~/.local/share}/Vorlent/<UserFolderName>/
// with the subfolders "temp" and "samples".
#pragma once

#include <string>

namespace fw {

extern std::string ProductName;        // display name
extern std::string ProductVersion;     // version text such as "6.1.0"
extern std::string ProductEdition;     // edition text such as "for Oracle"
extern std::string ProductRegistryKey; // the application's key under HKEY_CURRENT_USER
extern std::string HelpBaseURL;        // base of the online help pages, ending in "/"
extern std::string UserFolderName;     // name of the per-user folder; ProductName when empty
extern std::string UserDataFolder;     // the per-user folder with a trailing "/"; empty until
                                       // InitUserDataFolder found one

// The base address of the update site, ending in "/".
extern const char* const UpdateSiteURL;

// Empties every product global.
void ClearProductGlobals();

// The per-user folder that UserFolderName (ProductName when empty) names, with a trailing "/";
// empty when there is no local application-data folder. Nothing is created.
std::string GetUserFolderPath();

// Sets UserFolderName to ProductName when empty and hands it to the registry, then makes the
// per-user folder and its "temp" and "samples" subfolders when missing; UserDataFolder becomes
// the folder with a trailing "/". Without a local application-data folder (no usable HOME or
// XDG_DATA_HOME, and no home folder of the user's account) UserDataFolder stays empty and nothing
// is created. Failures are not reported.
void InitUserDataFolder();

// True when UserDataFolder is set (not blank) and the folder exists.
bool UserDataFolderExists();

// UserDataFolder when it is set and exists, else GetTempFolder().
std::string GetUserDataFolder();
// UserDataFolder + "temp/" / + "samples/" when UserDataFolder is set and that folder exists, else
// GetTempFolder().
std::string GetUserTempFolder();
std::string GetUserSamplesFolder();

// Copies the files of the program's "samples/" folder into GetUserSamplesFolder(), replacing files
// of the same name, unless that folder already holds "samples.txt". Failures are ignored.
void CopySampleFiles();

// ProductVersion in lower case without "v" and with "-" for ".": "6.1.0" -> "6-1-0".
std::string GetVersionForURL();
// "<name> <edition> <version for URL>" in lower case with "-" for blanks, plus ".html".
std::string GetUpdatePageName();
// UpdateSiteURL + "cfu/" + GetUpdatePageName().
std::string GetUpdateCheckURL();

} // namespace fw
