#include "core/text/zRegistryUtils.h"

#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

#include <stdexcept>

namespace fw {

namespace {

// Opens the key from the root of the registry, whatever key was open before.
void OpenFromRoot(TRegistry& registry, const std::string& key) {
    registry.CloseKey();
    OpenOrCreateKey(registry, key);
}

} // namespace

void OpenOrCreateKey(TRegistry& registry, const std::string& key) {
    if (!registry.OpenKey(key, true)) throw std::runtime_error(Format("Cannot create key %s", {key}));
}

void RegisterFileType(const std::string& extension, const std::string& typeName) {
    const std::string program = GetExeFileName();
    TRegistry registry(HKEY_CLASSES_ROOT);
    const struct {
        std::string key, value;
    } entries[] = {
        {extension, typeName},
        {typeName, typeName},
        {typeName + "\\DefaultIcon", program + ",1"},
        {typeName + "\\Shell\\Open", "&Open"},
        {typeName + "\\Shell\\Open\\Command", "\"" + program + "\" \"%1\""},
    };
    for (const auto& e : entries) {
        OpenFromRoot(registry, e.key);
        registry.WriteString("", e.value);
    }
}

void SetFileTypeIcon(const std::string& typeName, const std::string& iconFile, int iconIndex) {
    TRegistry registry(HKEY_CLASSES_ROOT);
    OpenFromRoot(registry, typeName + "\\DefaultIcon");
    registry.WriteString("", Format("%s,%d", {iconFile, iconIndex}));
}

std::string ReadRegString(const TRegistry& registry, const std::string& name, const std::string& def) {
    return registry.GetDataType(name) == rdString ? registry.ReadString(name) : def;
}

bool ReadRegBool(const TRegistry& registry, const std::string& name, bool def) {
    return registry.GetDataType(name) == rdInteger ? registry.ReadBool(name) : def;
}

int ReadRegInteger(const TRegistry& registry, const std::string& name, int def) {
    return registry.GetDataType(name) == rdInteger ? registry.ReadInteger(name) : def;
}

} // namespace fw
