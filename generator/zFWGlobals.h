// The product's identity and its data directory (named generators, value files).
#pragma once

#include <string>

namespace fw {

// The data directory; empty until read or set.
extern std::string DataDirectory;

// Sets the product globals: ProductName "Vorlent Fillwright", ProductEdition "for Oracle",
// ProductVersion "6.1.0", ProductRegistryKey "SOFTWARE\Vorlent\Vorlent Fillwright for Oracle V6",
// HelpBaseURL and UserFolderName "Vorlent Fillwright for Oracle V6", and points the registry at
// the configuration folder of that name.
void InitProductGlobals();

// The data directory used when the registry holds none: "data/" in the per-user folder, made when
// missing and given every file of the program's "data/" folder that it lacks; the program's own
// "data/" folder when there is no per-user folder.
std::string DefaultDataDirectory();

// Copies every file of the source folder that the target folder lacks (subfolders and names
// beginning with "." are skipped); files already in the target are left as they are.
void CopyMissingDataFiles(const std::string& sourceFolder, const std::string& targetFolder);

// DataDirectory := the string value "datadirectory" of the key ProductRegistryKey\Options under
// HKEY_CURRENT_USER when it exists (an empty value too; a relative path written with "\" gets "/"),
// else DefaultDataDirectory(). A key that cannot be opened or created counts as no value.
void ReadDataDirectory();

// Stores DataDirectory as the value "datadirectory" of that key; raises "Cannot create key %s"
// when the key cannot be created and the registry's error when the value cannot be written.
void WriteDataDirectory();

} // namespace fw
