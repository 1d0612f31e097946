#include "platform/ado/adoJetTypes.h"

#include "platform/rtl/rtlStrings.h"

namespace fw::jet {

namespace {

struct TTypeName {
    const char* name;
    TJetKind kind;
};

const TTypeName kTypeNames[] = {
    {"TEXT", TJetKind::Text},          {"VARCHAR", TJetKind::Text},        {"CHAR", TJetKind::Text},
    {"CHARACTER", TJetKind::Text},     {"STRING", TJetKind::Text},         {"ALPHANUMERIC", TJetKind::Text},
    {"NVARCHAR", TJetKind::Text},      {"NCHAR", TJetKind::Text},          {"MEMO", TJetKind::Memo},
    {"LONGTEXT", TJetKind::Memo},      {"LONGCHAR", TJetKind::Memo},       {"NOTE", TJetKind::Memo},
    {"NTEXT", TJetKind::Memo},         {"BYTE", TJetKind::Byte},           {"TINYINT", TJetKind::Byte},
    {"INTEGER1", TJetKind::Byte},      {"SHORT", TJetKind::Short},         {"SMALLINT", TJetKind::Short},
    {"INTEGER2", TJetKind::Short},     {"LONG", TJetKind::Long},           {"INTEGER", TJetKind::Long},
    {"INT", TJetKind::Long},           {"INTEGER4", TJetKind::Long},       {"COUNTER", TJetKind::Counter},
    {"AUTOINCREMENT", TJetKind::Counter}, {"SINGLE", TJetKind::Single},    {"REAL", TJetKind::Single},
    {"FLOAT4", TJetKind::Single},      {"IEEESINGLE", TJetKind::Single},   {"DOUBLE", TJetKind::Double},
    {"FLOAT", TJetKind::Double},       {"FLOAT8", TJetKind::Double},       {"IEEEDOUBLE", TJetKind::Double},
    {"NUMBER", TJetKind::Double},      {"CURRENCY", TJetKind::Currency},   {"MONEY", TJetKind::Currency},
    {"DATETIME", TJetKind::DateTime},  {"DATE", TJetKind::DateTime},       {"TIME", TJetKind::DateTime},
    {"TIMESTAMP", TJetKind::DateTime}, {"YESNO", TJetKind::YesNo},         {"BIT", TJetKind::YesNo},
    {"BOOLEAN", TJetKind::YesNo},      {"LOGICAL", TJetKind::YesNo},       {"LOGICAL1", TJetKind::YesNo},
    {"BINARY", TJetKind::Binary},      {"VARBINARY", TJetKind::Binary},    {"OLEOBJECT", TJetKind::OleObject},
    {"LONGBINARY", TJetKind::OleObject}, {"GENERAL", TJetKind::OleObject}, {"IMAGE", TJetKind::OleObject},
    {"GUID", TJetKind::Guid},          {"UNIQUEIDENTIFIER", TJetKind::Guid}, {"DECIMAL", TJetKind::Decimal},
    {"NUMERIC", TJetKind::Decimal},    {"DEC", TJetKind::Decimal},
};

} // namespace

bool LookUpType(const std::string& word, TJetKind& kind) {
    const std::string upper = UpperCase(word);
    for (const TTypeName& t : kTypeNames)
        if (upper == t.name) {
            kind = t.kind;
            return true;
        }
    return false;
}

std::string DeclaredType(const TJetType& t) {
    switch (t.kind) {
    case TJetKind::Text:
        return "TEXT(" + IntToStr(t.size) + ")";
    case TJetKind::Memo:
        return "MEMO";
    case TJetKind::Byte:
        return "BYTE";
    case TJetKind::Short:
        return "SHORT";
    case TJetKind::Long:
        return "LONG";
    case TJetKind::Counter:
        return "COUNTER";
    case TJetKind::Single:
        return "SINGLE";
    case TJetKind::Double:
        return "DOUBLE";
    case TJetKind::Currency:
        return "CURRENCY";
    case TJetKind::DateTime:
        return "DATETIME";
    case TJetKind::YesNo:
        return "YESNO";
    case TJetKind::Binary:
        return "BINARY(" + IntToStr(t.size) + ")";
    case TJetKind::OleObject:
        return "OLEOBJECT";
    case TJetKind::Guid:
        return "GUID";
    case TJetKind::Decimal:
        return "DECIMAL(" + IntToStr(t.size) + "," + IntToStr(t.scale) + ")";
    }
    return "TEXT(255)";
}

namespace {

// The Jet types whose SQLite declaration names an affinity after the type (see SQLiteColumnType).
struct TAffinityWord {
    const char* jetName;
    const char* word;
};

const TAffinityWord kAffinityWords[] = {{"MEMO", "TEXT"},    {"GUID", "TEXT"},   {"CURRENCY", "TEXT"},
                                        {"DECIMAL", "TEXT"}, {"BINARY", "BLOB"}, {"OLEOBJECT", "BLOB"}};

} // namespace

std::string SQLiteColumnType(const TJetType& t) {
    const std::string jet = DeclaredType(t);
    const size_t paren = jet.find('(');
    const std::string name = jet.substr(0, paren);
    for (const TAffinityWord& w : kAffinityWords)
        if (name == w.jetName) return name + " " + w.word + (paren == std::string::npos ? "" : jet.substr(paren));
    return jet;
}

std::string JetTypeOfSQLiteType(const std::string& declared) {
    const std::string upper = UpperCase(Trim(declared));
    if (upper == "INTEGER") return "COUNTER";
    for (const TAffinityWord& w : kAffinityWords) {
        const std::string form = std::string(w.jetName) + " " + w.word;
        if (StartsStr(form, upper) && (upper.size() == form.size() || upper[form.size()] == '('))
            return std::string(w.jetName) + Trim(declared).substr(form.size());
    }
    return declared;
}

TAdoTypeInfo AdoTypeInfo(const TJetType& t) {
    switch (t.kind) {
    case TJetKind::Text:
        return {130, t.size, -1, -1};
    case TJetKind::Memo:
        return {130, 0, -1, -1};
    case TJetKind::Byte:
        return {17, -1, 3, -1};
    case TJetKind::Short:
        return {2, -1, 5, -1};
    case TJetKind::Long:
    case TJetKind::Counter:
        return {3, -1, 10, -1};
    case TJetKind::Single:
        return {4, -1, 7, -1};
    case TJetKind::Double:
        return {5, -1, 15, -1};
    case TJetKind::Currency:
        return {6, -1, 19, -1};
    case TJetKind::DateTime:
        return {7, -1, -1, -1};
    case TJetKind::YesNo:
        return {11, -1, -1, -1};
    case TJetKind::Binary:
        return {128, t.size, -1, -1};
    case TJetKind::OleObject:
        return {128, 0, -1, -1};
    case TJetKind::Guid:
        return {72, -1, -1, -1};
    case TJetKind::Decimal:
        return {131, -1, t.size, t.scale};
    }
    return {130, 255, -1, -1};
}

} // namespace fw::jet
