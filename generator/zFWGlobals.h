// The product's identity and its data directory (named generators, value files).
#pragma once

#include <string>
#include <vector>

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

// Copies every file of the source folder that the target folder lacks (subfolders, names beginning
// with "." and the predefined expressions, which are no value file, are skipped); files already in the
// target are left as they are.
void CopyMissingDataFiles(const std::string& sourceFolder, const std::string& targetFolder);

// DataDirectory := the string value "datadirectory" of the key ProductRegistryKey\Options under
// HKEY_CURRENT_USER when it exists (an empty value too; a relative path written with "\" gets "/"),
// else DefaultDataDirectory(). A key that cannot be opened or created counts as no value.
void ReadDataDirectory();

// Stores DataDirectory as the value "datadirectory" of that key; raises "Cannot create key %s"
// when the key cannot be created and the registry's error when the value cannot be written.
void WriteDataDirectory();

// --- predefined expressions ---
// The expressions offered for the "Expression" of a column, one a line, in the file
// "predefinedexpressions.txt". The program ships one in its "data/" folder; the user's own copy lies
// in the per-user folder (the program's folder may not be written), never in the data directory,
// whose ".txt" files are value files.

extern const char* const PredefinedExpressionsFileName;

// The user's copy: GetUserFolderPath() + the file name; empty when there is no per-user folder.
std::string UserPredefinedExpressionsFile();
// The shipped file: GetAppFolder() + "data/" + the file name.
std::string ShippedPredefinedExpressionsFile();

// The lines of the user's copy when it exists and can be read, else those of the shipped file (none
// when neither can be read). Lines end at CR LF, LF or CR; blank lines are left out.
std::vector<std::string> LoadPredefinedExpressions();

// Writes the lines (blank ones left out) as the user's copy, with CR LF, through a temporary file and
// a rename, making the per-user folder when missing. Raises "Cannot create file \"%s\". <reason>"
// when the file cannot be written (the old copy stays as it was).
void SavePredefinedExpressions(const std::vector<std::string>& lines);

} // namespace fw
