// The registry of the desktop platform, kept in INI files in the per-user configuration folder
// ${XDG_CONFIG_HOME:-~/.config}/Vorlent/<folder name>/:
// - HKEY_CURRENT_USER is "registry.ini", HKEY_CLASSES_ROOT is "classes.ini";
// - a key is the INI section named after its full path below the root ("SOFTWARE\Vorlent\...\Options"),
//   a key exists when its section or a section of a key below it exists;
// - a value is a key of that section; the key's default value has the empty name.
//
// Value form in the file:
// - an integer is "dword:" followed by its decimal text ("dword:-5");
// - a string is its text as it is, unless it begins with "dword:" or "str:" or holds a CR or LF:
//   then it is "str:" followed by the text with "\" written as "\\", CR as "\r" and LF as "\n".
// A value whose text is "dword:" with something other than a decimal integer has no known type.
//
// Key paths use "\" as separator; empty parts are ignored. A path beginning with "\" counts from
// the root; any other path counts from the key that is open (from the root when none is).
//
// Every change is written at once, to a temporary file and renamed over the INI file (the file
// read again first, so that changes made meanwhile by other objects or programs are kept).
#pragma once

#include "platform/rtl/rtlStringList.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace fw {

class TMemIniFile;

enum TRegRootKey { HKEY_CLASSES_ROOT, HKEY_CURRENT_USER };

enum TRegDataType { rdUnknown, rdString, rdInteger };

class ERegistryException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The name of the product's folder below "Vorlent" ("Vorlent Fillwright" until set). The product
// sets it to its per-user folder name at start-up.
void SetRegistryFolderName(const std::string& name);
std::string GetRegistryFolderName();
// The configuration folder with a trailing "/"; empty when neither XDG_CONFIG_HOME nor the home
// folder (GetHomeFolder: HOME, else the account's) give an absolute path.
std::string GetRegistryFolder();

class TRegistry {
public:
    explicit TRegistry(TRegRootKey rootKey = HKEY_CURRENT_USER);
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // The root that the next OpenKey uses; an open key of another root is closed by that call.
    TRegRootKey RootKey = HKEY_CURRENT_USER;

    // Opens the key; with canCreate a missing key is created (with the configuration folder).
    // False when the key is missing and canCreate is false, when the key cannot be created, when
    // the INI file cannot be read, or when the path holds a line break.
    bool OpenKey(const std::string& key, bool canCreate);
    void CloseKey();
    bool HasCurrentKey() const { return open_; }
    // The open key's full path (without a leading "\"); empty when none is open.
    const std::string& CurrentPath() const { return path_; }

    bool KeyExists(const std::string& key);
    bool ValueExists(const std::string& name) const;
    TRegDataType GetDataType(const std::string& name) const;

    // An absent string value reads as the empty text; a value of another type raises
    // "Invalid data type for '%s'". ReadInteger and ReadBool raise that also for an absent value.
    std::string ReadString(const std::string& name) const;
    int ReadInteger(const std::string& name) const;
    bool ReadBool(const std::string& name) const; // an integer other than 0

    // Writes the value into the open key. Raises "Failed to set data for '%s'" when no key is
    // open, when the name cannot be stored (a "=", a line break, a leading ";" or "[", or blanks at
    // either end) or when the file cannot be written.
    void WriteString(const std::string& name, const std::string& value);
    void WriteInteger(const std::string& name, int value);
    void WriteBool(const std::string& name, bool value); // the integer 1 or 0

    // False when there was nothing to delete or the file could not be written.
    bool DeleteValue(const std::string& name);
    // Deletes the key with all keys below it.
    bool DeleteKey(const std::string& key);

    // Each of these clears the list first.
    void GetValueNames(TStringList& names) const;
    void GetKeyNames(TStringList& names) const; // the names of the keys directly below the open key

private:
    std::string IniFileName(TRegRootKey root) const;
    std::string ResolvePath(const std::string& key, bool& valid) const;
    bool LoadFresh(TRegRootKey root, TMemIniFile& ini) const;
    void Write(const std::string& name, const std::string& stored);

    bool open_ = false;
    TRegRootKey openRoot_ = HKEY_CURRENT_USER;
    std::string path_;
    std::unique_ptr<TMemIniFile> ini_; // the open root's file as last read or written
};

} // namespace fw
