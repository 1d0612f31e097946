#include "platform/dbisam/dbisamDefs.h"

#include "platform/rtl/rtlStringList.h"
#include "platform/rtl/rtlStrings.h"

#include <string_view>

namespace fw {

namespace {

struct TypeName {
    std::string_view name;
    TFieldType type;
};

// The engine's types in the order of the field type codes.
constexpr TypeName kTypes[] = {
    {"VARCHAR", ftString},  {"SMALLINT", ftSmallint}, {"INTEGER", ftInteger},    {"WORD", ftWord},
    {"BOOLEAN", ftBoolean}, {"FLOAT", ftFloat},       {"MONEY", ftCurrency},     {"DECIMAL", ftBCD},
    {"DATE", ftDate},       {"TIME", ftTime},         {"TIMESTAMP", ftDateTime}, {"BYTES", ftBytes},
    {"AUTOINC", ftAutoInc}, {"BLOB", ftBlob},         {"MEMO", ftMemo},          {"GRAPHIC", ftGraphic},
    {"CHAR", ftFixedChar},  {"LARGEINT", ftLargeint}, {"GUID", ftGuid},
};

struct Synonym {
    std::string_view name;
    std::string_view canonical;
};

// Other names the engine accepts for its types (upper case, single blanks).
constexpr Synonym kSynonyms[] = {
    {"CHARACTER", "CHAR"},        {"STRING", "VARCHAR"},
    {"CHAR VARYING", "VARCHAR"},  {"CHARACTER VARYING", "VARCHAR"},
    {"LONGVARCHAR", "MEMO"},      {"TEXT", "MEMO"},
    {"INT", "INTEGER"},           {"BIGINT", "LARGEINT"},
    {"NUMERIC", "DECIMAL"},       {"BCD", "DECIMAL"},
    {"DOUBLE", "FLOAT"},          {"REAL", "FLOAT"},
    {"CURRENCY", "MONEY"},        {"DATETIME", "TIMESTAMP"},
    {"BINARY", "BYTES"},          {"VARBYTES", "BYTES"},
    {"LONGVARBINARY", "BLOB"},    {"LONGVARGRAPHIC", "GRAPHIC"},
    {"AUTOINCREMENT", "AUTOINC"}, {"BOOL", "BOOLEAN"},
    {"BIT", "BOOLEAN"},
};

// The name in upper case with single blanks between its words.
std::string NormalName(const std::string& name) {
    std::string out;
    for (char c : UpperCase(name)) {
        if (static_cast<unsigned char>(c) <= ' ') {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

} // namespace

std::string DBISAMCanonicalTypeName(const std::string& typeName) {
    const std::string n = NormalName(typeName);
    for (const TypeName& t : kTypes)
        if (t.name == n) return n;
    for (const Synonym& s : kSynonyms)
        if (s.name == n) return std::string(s.canonical);
    return std::string();
}

TFieldType DBISAMFieldType(const std::string& typeName) {
    const std::string n = DBISAMCanonicalTypeName(typeName);
    for (const TypeName& t : kTypes)
        if (t.name == n) return t.type;
    return ftUnknown;
}

std::string DBISAMTypeNameOf(TFieldType type) {
    for (const TypeName& t : kTypes)
        if (t.type == type) return std::string(t.name);
    return std::string();
}

bool DBISAMTypeNeedsSize(const std::string& canonicalName) {
    return canonicalName == "CHAR" || canonicalName == "VARCHAR" || canonicalName == "BYTES";
}

// --- field definitions --------------------------------------------------------------------------

TDBISAMFieldDef& TDBISAMFieldDefs::Items(int index) {
    if (index < 0 || index >= Count()) throw ListIndexError(index);
    return items_[static_cast<size_t>(index)];
}

const TDBISAMFieldDef& TDBISAMFieldDefs::Items(int index) const {
    if (index < 0 || index >= Count()) throw ListIndexError(index);
    return items_[static_cast<size_t>(index)];
}

int TDBISAMFieldDefs::IndexOf(const std::string& name) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (AnsiSameText(items_[i].Name, name)) return static_cast<int>(i);
    return -1;
}

TDBISAMFieldDef* TDBISAMFieldDefs::Find(const std::string& name) {
    const int i = IndexOf(name);
    return i < 0 ? nullptr : &items_[static_cast<size_t>(i)];
}

TDBISAMFieldDef& TDBISAMFieldDefs::Add(const std::string& name, const std::string& typeName, int size,
                                       bool required) {
    TDBISAMFieldDef def;
    def.Name = name;
    def.TypeName = DBISAMCanonicalTypeName(typeName);
    if (def.TypeName.empty()) def.TypeName = NormalName(typeName);
    def.DataType = DBISAMFieldType(def.TypeName);
    def.Size = size;
    def.Required = required;
    items_.push_back(std::move(def));
    return items_.back();
}

void TDBISAMFieldDefs::Delete(int index) {
    if (index < 0 || index >= Count()) throw ListIndexError(index);
    items_.erase(items_.begin() + index);
}

void TDBISAMFieldDefs::Update() {
    if (updater_) updater_();
}

// --- index definitions --------------------------------------------------------------------------

TDBISAMIndexDef& TDBISAMIndexDefs::Items(int index) {
    if (index < 0 || index >= Count()) throw ListIndexError(index);
    return items_[static_cast<size_t>(index)];
}

const TDBISAMIndexDef& TDBISAMIndexDefs::Items(int index) const {
    if (index < 0 || index >= Count()) throw ListIndexError(index);
    return items_[static_cast<size_t>(index)];
}

int TDBISAMIndexDefs::IndexOf(const std::string& name) const {
    for (size_t i = 0; i < items_.size(); ++i) {
        const TDBISAMIndexDef& d = items_[i];
        if (name.empty() ? d.HasOption(ixPrimary) : AnsiSameText(d.Name, name)) return static_cast<int>(i);
    }
    return -1;
}

TDBISAMIndexDef* TDBISAMIndexDefs::Find(const std::string& name) {
    const int i = IndexOf(name);
    return i < 0 ? nullptr : &items_[static_cast<size_t>(i)];
}

TDBISAMIndexDef& TDBISAMIndexDefs::Add(const std::string& name, const std::string& fields, unsigned options) {
    TDBISAMIndexDef def;
    def.Name = name;
    def.Fields = fields;
    def.Options = options;
    items_.push_back(std::move(def));
    return items_.back();
}

void TDBISAMIndexDefs::Delete(int index) {
    if (index < 0 || index >= Count()) throw ListIndexError(index);
    items_.erase(items_.begin() + index);
}

void TDBISAMIndexDefs::Update() {
    if (updater_) updater_();
}

std::vector<std::string> SplitFieldNames(const std::string& fields) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= fields.size()) {
        size_t end = fields.find(';', start);
        if (end == std::string::npos) end = fields.size();
        std::string name = Trim(fields.substr(start, end - start));
        if (!name.empty()) out.push_back(std::move(name));
        start = end + 1;
    }
    return out;
}

} // namespace fw
