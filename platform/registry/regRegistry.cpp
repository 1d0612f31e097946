#include "platform/registry/regRegistry.h"

#include "platform/registry/regIniFile.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

namespace fw {

namespace {

const char* const kDefaultFolderName = "Vorlent Fillwright";
const std::string kIntegerMark = "dword:";
const std::string kStringMark = "str:";

std::string& FolderNameRef() {
    static std::string name = kDefaultFolderName;
    return name;
}

std::string Fold(const std::string& s) {
    return AnsiUpperCase(s);
}

std::string EncodeString(const std::string& value) {
    if (!StartsStr(kIntegerMark, value) && !StartsStr(kStringMark, value) &&
        value.find_first_of("\r\n") == std::string::npos)
        return value;
    return kStringMark + EscapeLineBreaks(value);
}

std::string DecodeString(const std::string& stored) {
    if (!StartsStr(kStringMark, stored)) return stored;
    return UnescapeLineBreaks(std::string_view(stored).substr(kStringMark.size()));
}

TRegDataType TypeOf(const std::string& stored, int* integer = nullptr) {
    if (!StartsStr(kIntegerMark, stored)) return rdString;
    int v;
    if (!TryStrToInt(stored.substr(kIntegerMark.size()), v)) return rdUnknown;
    if (integer) *integer = v;
    return rdInteger;
}

[[noreturn]] void InvalidType(const std::string& name) {
    throw ERegistryException("Invalid data type for '" + name + "'");
}

[[noreturn]] void SetDataFailed(const std::string& name) {
    throw ERegistryException("Failed to set data for '" + name + "'");
}

// A key exists when its section, or the section of a key below it, exists.
bool KeyInIni(const TMemIniFile& ini, const std::string& path) {
    if (path.empty() || ini.SectionExists(path)) return true;
    std::string prefix = Fold(path) + "\\";
    TStringList sections;
    ini.ReadSections(sections);
    for (const auto& s : sections)
        if (StartsStr(prefix, Fold(s))) return true;
    return false;
}

} // namespace

void SetRegistryFolderName(const std::string& name) {
    FolderNameRef() = name;
}

std::string GetRegistryFolderName() {
    return FolderNameRef().empty() ? kDefaultFolderName : FolderNameRef();
}

std::string GetRegistryFolder() {
    std::string base = GetXdgFolder("XDG_CONFIG_HOME", ".config");
    if (base.empty()) return std::string();
    return IncludeTrailingPathDelimiter(base) + "Vorlent/" + SafeFileName(GetRegistryFolderName()) + "/";
}

TRegistry::TRegistry(TRegRootKey rootKey) : RootKey(rootKey) {}

TRegistry::~TRegistry() = default;

std::string TRegistry::IniFileName(TRegRootKey root) const {
    std::string folder = GetRegistryFolder();
    if (folder.empty()) return std::string();
    return folder + (root == HKEY_CLASSES_ROOT ? "classes.ini" : "registry.ini");
}

std::string TRegistry::ResolvePath(const std::string& key, bool& valid) const {
    valid = key.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
    std::string full = key;
    if ((key.empty() || key[0] != '\\') && open_ && openRoot_ == RootKey) full = path_ + "\\" + key;
    std::string path;
    size_t start = 0;
    while (start <= full.size()) {
        size_t bs = full.find('\\', start);
        if (bs == std::string::npos) bs = full.size();
        if (bs > start) {
            if (!path.empty()) path += '\\';
            path.append(full, start, bs - start);
        }
        start = bs + 1;
    }
    // Section names lose blanks at their ends when the file is read.
    if (path != Trim(path)) valid = false;
    return path;
}

bool TRegistry::LoadFresh(TRegRootKey root, TMemIniFile& ini) const {
    try {
        ini.Rename(IniFileName(root), true);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
    bool valid;
    std::string path = ResolvePath(key, valid);
    if (!valid) return false;
    auto ini = std::make_unique<TMemIniFile>();
    if (!LoadFresh(RootKey, *ini)) return false;
    if (!KeyInIni(*ini, path)) {
        if (!canCreate || ini->FileName().empty()) return false;
        if (!ForceDirectories(ExtractFilePath(ini->FileName()))) return false;
        try {
            ini->AddSection(path);
            ini->UpdateFile();
        } catch (const std::exception&) {
            return false;
        }
    }
    open_ = true;
    openRoot_ = RootKey;
    path_ = path;
    ini_ = std::move(ini);
    return true;
}

void TRegistry::CloseKey() {
    open_ = false;
    path_.clear();
    ini_.reset();
}

bool TRegistry::KeyExists(const std::string& key) {
    bool valid;
    std::string path = ResolvePath(key, valid);
    if (!valid) return false;
    TMemIniFile ini;
    return LoadFresh(RootKey, ini) && KeyInIni(ini, path);
}

bool TRegistry::ValueExists(const std::string& name) const {
    return open_ && ini_->ValueExists(path_, name);
}

TRegDataType TRegistry::GetDataType(const std::string& name) const {
    if (!ValueExists(name)) return rdUnknown;
    return TypeOf(ini_->ReadString(path_, name, std::string()));
}

std::string TRegistry::ReadString(const std::string& name) const {
    if (!ValueExists(name)) return std::string();
    std::string stored = ini_->ReadString(path_, name, std::string());
    if (TypeOf(stored) != rdString) InvalidType(name);
    return DecodeString(stored);
}

int TRegistry::ReadInteger(const std::string& name) const {
    int v = 0;
    if (!ValueExists(name) || TypeOf(ini_->ReadString(path_, name, std::string()), &v) != rdInteger)
        InvalidType(name);
    return v;
}

bool TRegistry::ReadBool(const std::string& name) const {
    return ReadInteger(name) != 0;
}

void TRegistry::Write(const std::string& name, const std::string& stored) {
    if (!open_ || ini_->FileName().empty()) SetDataFailed(name);
    auto ini = std::make_unique<TMemIniFile>();
    if (!ForceDirectories(ExtractFilePath(ini_->FileName()))) SetDataFailed(name);
    try {
        ini->Rename(ini_->FileName(), true);
        ini->WriteString(path_, name, stored);
        ini->UpdateFile();
    } catch (const std::exception&) {
        SetDataFailed(name);
    }
    ini_ = std::move(ini);
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
    Write(name, EncodeString(value));
}

void TRegistry::WriteInteger(const std::string& name, int value) {
    Write(name, kIntegerMark + IntToStr(value));
}

void TRegistry::WriteBool(const std::string& name, bool value) {
    WriteInteger(name, value ? 1 : 0);
}

bool TRegistry::DeleteValue(const std::string& name) {
    if (!open_ || ini_->FileName().empty()) return false;
    auto ini = std::make_unique<TMemIniFile>();
    try {
        ini->Rename(ini_->FileName(), true);
        if (!ini->ValueExists(path_, name)) return false;
        ini->DeleteKey(path_, name);
        ini->UpdateFile();
    } catch (const std::exception&) {
        return false;
    }
    ini_ = std::move(ini);
    return true;
}

bool TRegistry::DeleteKey(const std::string& key) {
    bool valid;
    std::string path = ResolvePath(key, valid);
    if (!valid || path.empty()) return false;
    TMemIniFile ini;
    if (!LoadFresh(RootKey, ini) || ini.FileName().empty()) return false;
    std::string folded = Fold(path);
    TStringList sections;
    ini.ReadSections(sections);
    bool found = false;
    for (const auto& s : sections) {
        std::string f = Fold(s);
        if (f == folded || StartsStr(folded + "\\", f)) {
            ini.EraseSection(s);
            found = true;
        }
    }
    if (!found) return false;
    try {
        ini.UpdateFile();
    } catch (const std::exception&) {
        return false;
    }
    if (open_ && openRoot_ == RootKey) {
        try {
            ini_->Rename(ini_->FileName(), true);
        } catch (const std::exception&) {
            ini_->Clear();
        }
    }
    return true;
}

void TRegistry::GetValueNames(TStringList& names) const {
    names.Clear();
    if (!open_) return;
    TStringList keys;
    ini_->ReadSection(path_, keys);
    for (const auto& k : keys)
        if (names.IndexOf(k) < 0) names.Add(k);
}

void TRegistry::GetKeyNames(TStringList& names) const {
    names.Clear();
    if (!open_) return;
    std::string prefix = path_.empty() ? std::string() : Fold(path_) + "\\";
    TStringList sections;
    ini_->ReadSections(sections);
    for (const auto& s : sections) {
        if (s.size() <= prefix.size() || !StartsStr(prefix, Fold(s))) continue;
        std::string child = s.substr(prefix.size());
        child = child.substr(0, child.find('\\'));
        if (!child.empty() && names.IndexOf(child) < 0) names.Add(child);
    }
}

} // namespace fw
