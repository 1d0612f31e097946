// Registry helpers: the file-type association and reads with defaults.
#pragma once

#include "platform/registry/regRegistry.h"

#include <string>

namespace fw {

// Writes the association of the extension (with its dot) with the type name under
// HKEY_CLASSES_ROOT, each key's default value:
//   extension                      -> type name
//   type name                      -> type name
//   type name\DefaultIcon          -> program file + ",1"
//   type name\Shell\Open           -> "&Open"
//   type name\Shell\Open\Command   -> "\"<program file>\" \"%1\""
// A key that cannot be created raises "Cannot create key %s"; a value that cannot be written
// raises the registry's error. (No desktop shell is told: there is none to notify here.)
void RegisterFileType(const std::string& extension, const std::string& typeName);

// Writes "<icon file>,<icon index>" as the default value of HKEY_CLASSES_ROOT type name\DefaultIcon;
// raises "Cannot create key %s" with the key path when the key cannot be opened or created.
void SetFileTypeIcon(const std::string& typeName, const std::string& iconFile, int iconIndex);

// Opens the key, creating it when missing; raises "Cannot create key %s" with the key path.
void OpenOrCreateKey(TRegistry& registry, const std::string& key);

// The value of the registry's open key when it exists with the right type (a string; an integer
// for the other two), else the default.
std::string ReadRegString(const TRegistry& registry, const std::string& name, const std::string& def);
bool ReadRegBool(const TRegistry& registry, const std::string& name, bool def);
int ReadRegInteger(const TRegistry& registry, const std::string& name, int def);

} // namespace fw
