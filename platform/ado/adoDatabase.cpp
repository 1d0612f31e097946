// The emulated Access database's file: the providers it answers to, opening and creating it with the
// log-on and database-password checks, its catalogue values, table names and catalogue properties.
#include "platform/ado/adoDatabase.h"

#include "platform/ado/adoJetTables.h"
#include "platform/ado/adoJetValues.h"
#include "platform/dbisam/dbisamSQL.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"
#include "platform/sqlite/sqliteJournal.h"
#include "platform/sqlite/sqliteQuery.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <fstream>

namespace fw {

using namespace jet;

// --- shared helpers ---------------------------------------------------------------------------------

void jet::Fail(const std::string& message, TDBErrorCategory category, int code) {
    throw EDatabaseError(message, code & 0xFF, code, category);
}

std::string jet::Q(const std::string& name) {
    return QuoteSQLName(name);
}

std::string jet::Lit(const std::string& text) {
    return "'" + StringReplace(text, "'", "''") + "'";
}

std::string jet::RuleText(const std::string& rule) {
    return rule.empty() ? "NO ACTION" : rule;
}

bool jet::IsSystemTable(const std::string& name) {
    return StartsStr("MSysEmu", name) || StartsStr("sqlite_", name);
}

namespace {

const char* const kItemNotFound =
    "Item cannot be found in the collection corresponding to the requested name or ordinal.";

std::string Hex(const unsigned char* data, size_t size) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

constexpr int kHashRounds = 100000;

std::string Pbkdf2(const std::string& password, const std::string& salt, int rounds) {
    unsigned char out[32];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()), rounds,
                          EVP_sha256(), sizeof out, out) != 1)
        Fail("Cannot derive the database password hash.");
    return Hex(out, sizeof out);
}

const std::vector<std::string> kConnectionKeys = {
    "Provider",  "Data Source", "User ID", "Password", "Extended Properties", "Persist Security Info",
    "Jet OLEDB:Database Password", "Jet OLEDB:Engine Type", "Mode"};

void CheckConnectionKeys(const TConnectionProperties& properties) {
    for (const std::string& key : properties.Keys()) {
        bool known = false;
        for (const std::string& k : kConnectionKeys)
            known = known || SameText(k, key);
        if (!known) Fail("Could not find installable ISAM.");
    }
    if (!properties.Value("Extended Properties").empty()) Fail("Could not find installable ISAM.");
}

bool StartsWithFileSignature(const std::string& fileName, const std::string& signature, size_t offset) {
    std::ifstream in(ToOsPath(fileName), std::ios::binary);
    if (!in) return false;
    std::string head(offset + signature.size(), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    return in.gcount() == static_cast<std::streamsize>(head.size()) && head.compare(offset, signature.size(), signature) == 0;
}

} // namespace

TAccessProvider AccessProviderOf(const std::string& providerName) {
    const std::string name = Trim(providerName);
    if (SameText(name, "Microsoft.Jet.OLEDB.4.0")) return TAccessProvider::Jet4;
    if (SameText(name, "Microsoft.ACE.OLEDB.12.0") ||
        SameText(name, "Microsoft Office 12.0 Access Database Engine OLE DB Provider"))
        return TAccessProvider::ACE12;
    Fail("Provider cannot be found. It may not be properly installed.");
}

bool IsJetDatabaseFile(const std::string& fileName) {
    return StartsWithFileSignature(fileName, "Standard Jet DB", 4) ||
           StartsWithFileSignature(fileName, "Standard ACE DB", 4);
}

std::string HashDatabasePassword(const std::string& password) {
    unsigned char salt[16];
    if (RAND_bytes(salt, sizeof salt) != 1) Fail("Cannot make a random salt.");
    const std::string saltHex = Hex(salt, sizeof salt);
    return "pbkdf2-sha256$" + IntToStr(kHashRounds) + "$" + saltHex + "$" + Pbkdf2(password, saltHex, kHashRounds);
}

bool CheckDatabasePassword(const std::string& password, const std::string& stored) {
    const std::vector<std::string> parts = [&] {
        std::vector<std::string> out;
        size_t start = 0;
        for (size_t p = stored.find('$'); p != std::string::npos; p = stored.find('$', start)) {
            out.push_back(stored.substr(start, p - start));
            start = p + 1;
        }
        out.push_back(stored.substr(start));
        return out;
    }();
    if (parts.size() != 4 || parts[0] != "pbkdf2-sha256") return false;
    const int rounds = StrToIntDef(parts[1], 0);
    if (rounds < 1) return false;
    const std::string hash = Pbkdf2(password, parts[2], rounds);
    return hash.size() == parts[3].size() && CRYPTO_memcmp(hash.data(), parts[3].data(), hash.size()) == 0;
}

// --- opening --------------------------------------------------------------------------------------------

std::string TAccessDatabase::EngineName() const {
    return provider_ == TAccessProvider::ACE12 ? "Microsoft Office Access database engine"
                                               : "Microsoft Jet database engine";
}

void TAccessDatabase::Open(const TConnectionProperties& properties) {
    Close();
    provider_ = AccessProviderOf(properties.Value("Provider"));
    CheckConnectionKeys(properties);
    const std::string path = properties.Value("Data Source");
    // (a path of Windows names no file here, whatever the current folder holds)
    if (path.empty() || IsWindowsAbsolutePath(path) || !FileExists(path))
        Fail("Could not find file '" + path + "'.", TDBErrorCategory::IO, SQLITE_CANTOPEN);
    if (IsJetDatabaseFile(path))
        Fail("The file '" + path +
                 "' is a Microsoft Access database file. Such files cannot be opened on this platform: only "
                 "emulated Access databases can be used.",
             TDBErrorCategory::IO, SQLITE_NOTADB);
    const std::string unrecognized = "Unrecognized database format '" + path + "'.";
    if (!StartsWithFileSignature(path, std::string("SQLite format 3\0", 16), 0))
        Fail(unrecognized, TDBErrorCategory::IO, SQLITE_NOTADB);
    try {
        sqlite_.Open(path, false);
        TSQLiteQuery id(&sqlite_);
        id.SetSQLText("PRAGMA application_id");
        id.Open();
        const bool ours = !id.Eof() && id.Fields(0).Value().AsInteger() == kAccessEmuApplicationId;
        id.Close();
        if (!ours) Fail(unrecognized, TDBErrorCategory::IO, SQLITE_NOTADB);
        // Like Jet's implicit commits, a commit does not wait for the disk (see UseWriteAheadLog);
        // the file is left with its journal when closed, and where it cannot be written it keeps it.
        UseWriteAheadLog(sqlite_);
        RegisterFunctions(sqlite_.Handle());
        CheckLogOn(properties);
    } catch (const EDatabaseError& e) {
        Close();
        if (e.Code() == SQLITE_NOTADB || e.Code() == SQLITE_CORRUPT)
            Fail(unrecognized, TDBErrorCategory::IO, SQLITE_NOTADB);
        // A file that another process holds is waited for; a stop cuts the wait short.
        if (e.Category() == TDBErrorCategory::Interrupted)
            Fail("Operation canceled by user.", TDBErrorCategory::Interrupted, SQLITE_INTERRUPT);
        if (e.Category() == TDBErrorCategory::Busy)
            Fail("Could not use '" + path + "'; file already in use.", TDBErrorCategory::Busy, SQLITE_BUSY);
        throw;
    }
    // A file written before the present table format is brought up to it; one that cannot be
    // written now (read-only, or locked by another) is read as it is, and brought up to date when
    // it is next opened.
    try {
        UpgradeTables();
    } catch (const EDatabaseError&) {
    }
}

void TAccessDatabase::CheckLogOn(const TConnectionProperties& properties) {
    std::string user = properties.Value("User ID");
    if (user.empty()) user = "Admin";
    // Without a workgroup information file the only account is Admin, without a password.
    if (!SameText(user, "Admin") || !properties.Value("Password").empty())
        Fail("Not a valid account name or password.");
    bool protectedFile = false;
    const std::string stored = CatalogueValue("Database", "", "", "Password", &protectedFile);
    if (protectedFile && (!properties.Has("Jet OLEDB:Database Password") ||
                          !CheckDatabasePassword(properties.Value("Jet OLEDB:Database Password"), stored)))
        Fail("Not a valid password.");
}

void TAccessDatabase::Close() {
    LeaveWriteAheadLog(sqlite_);
    sqlite_.Close();
}

void TAccessDatabase::Create(const TConnectionProperties& properties) {
    Close();
    provider_ = AccessProviderOf(properties.Value("Provider"));
    CheckConnectionKeys(properties);
    const std::string path = properties.Value("Data Source");
    if (path.empty() || IsWindowsAbsolutePath(path))
        Fail("Could not find file '" + path + "'.", TDBErrorCategory::IO, SQLITE_CANTOPEN);
    if (EntryExists(path)) Fail("Database already exists.");
    std::string user = properties.Value("User ID");
    if ((!user.empty() && !SameText(user, "Admin")) || !properties.Value("Password").empty())
        Fail("Not a valid account name or password.");
    sqlite_.Open(path, true);
    try {
        Run("PRAGMA application_id = " + IntToStr(kAccessEmuApplicationId));
        UseWriteAheadLog(sqlite_);
        CreateCatalogue();
        const std::string engine = properties.Value("Jet OLEDB:Engine Type");
        SetCatalogueValue("Database", "", "", "Engine Type",
                          !engine.empty() ? engine : provider_ == TAccessProvider::ACE12 ? "6" : "5");
        const std::string password = properties.Value("Jet OLEDB:Database Password");
        if (!password.empty()) SetCatalogueValue("Database", "", "", "Password", HashDatabasePassword(password));
        SetCatalogueValue("Database", "", "", kTableFormatName, kTableFormat);
        RegisterFunctions(sqlite_.Handle());
    } catch (...) {
        Close();
        DeleteFile(path);
        throw;
    }
}

void TAccessDatabase::CreateCatalogue() {
    Run(std::string("CREATE TABLE ") + Q(kPropertiesTable) +
        " (ObjectType TEXT NOT NULL, TableName TEXT NOT NULL COLLATE NOCASE, ObjectName TEXT NOT NULL COLLATE "
        "NOCASE, Name TEXT NOT NULL COLLATE NOCASE, Value TEXT, PRIMARY KEY (ObjectType, TableName, ObjectName, "
        "Name))");
    Run(std::string("CREATE TABLE ") + Q(kRelationshipsTable) +
        " (Name TEXT NOT NULL COLLATE NOCASE, FKTable TEXT NOT NULL COLLATE NOCASE, PKTable TEXT NOT NULL COLLATE "
        "NOCASE, Ordinal INTEGER NOT NULL, FKColumn TEXT NOT NULL, PKColumn TEXT NOT NULL, UpdateRule TEXT NOT "
        "NULL, DeleteRule TEXT NOT NULL, PRIMARY KEY (Name, Ordinal))");
}

void TAccessDatabase::Run(const std::string& sql) {
    try {
        sqlite_.ExecuteDirect(sql);
    } catch (const EDatabaseError& e) {
        throw MapError(e, sql);
    }
}

// --- catalogue values ---------------------------------------------------------------------------------

std::string TAccessDatabase::CatalogueValue(const std::string& objectType, const std::string& table,
                                            const std::string& object, const std::string& name, bool* found) {
    TSQLiteQuery q(&sqlite_);
    q.SetSQLText(std::string("SELECT Value FROM ") + Q(kPropertiesTable) +
                 " WHERE ObjectType = :t AND TableName = :tb AND ObjectName = :o AND Name = :n");
    q.ParamByName("t").SetValue(objectType);
    q.ParamByName("tb").SetValue(table);
    q.ParamByName("o").SetValue(object);
    q.ParamByName("n").SetValue(name);
    q.Open();
    if (found) *found = !q.Eof();
    return q.Eof() ? std::string() : q.Fields(0).AsString();
}

void TAccessDatabase::SetCatalogueValue(const std::string& objectType, const std::string& table,
                                        const std::string& object, const std::string& name, const std::string& value) {
    TSQLiteQuery q(&sqlite_);
    q.SetSQLText(std::string("INSERT OR REPLACE INTO ") + Q(kPropertiesTable) + " VALUES (:t, :tb, :o, :n, :v)");
    q.ParamByName("t").SetValue(objectType);
    q.ParamByName("tb").SetValue(table);
    q.ParamByName("o").SetValue(object);
    q.ParamByName("n").SetValue(name);
    q.ParamByName("v").SetValue(value);
    q.ExecSQL();
}

void TAccessDatabase::DeleteCatalogueValue(const std::string& objectType, const std::string& table,
                                           const std::string& object, const std::string& name) {
    TSQLiteQuery q(&sqlite_);
    q.SetSQLText(std::string("DELETE FROM ") + Q(kPropertiesTable) +
                 " WHERE ObjectType = :t AND TableName = :tb AND (:o = '*' OR ObjectName = :o) AND (:n = '*' OR "
                 "Name = :n)");
    q.ParamByName("t").SetValue(objectType);
    q.ParamByName("tb").SetValue(table);
    q.ParamByName("o").SetValue(object);
    q.ParamByName("n").SetValue(name);
    q.ExecSQL();
}

std::vector<std::string> TAccessDatabase::TableNames() {
    std::vector<std::string> names;
    TSQLiteQuery q(&sqlite_);
    q.SetSQLText("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name COLLATE NOCASE");
    for (q.Open(); !q.Eof(); q.Next()) {
        const std::string name = q.Fields(0).AsString();
        if (!IsSystemTable(name)) names.push_back(name);
    }
    return names;
}

void TAccessDatabase::TableNotFound(const std::string& name) const {
    Fail("The " + EngineName() + " cannot find the input table or query '" + name +
         "'. Make sure it exists and that its name is spelled correctly.");
}

std::string TAccessDatabase::TableName(const std::string& name) {
    for (const std::string& t : TableNames())
        if (AnsiSameText(t, name)) return t;
    TableNotFound(name);
}

std::vector<TAccessDatabase::TColumnInfo> TAccessDatabase::Columns(const std::string& table) {
    std::vector<TColumnInfo> out;
    for (const TJetColumn& c : ReadTable(table).columns)
        out.push_back({c.name, DeclaredType(c.type), c.type.kind == TJetKind::Counter});
    return out;
}

namespace {

bool IsKnownProperty(const std::string& name, bool column) {
    if (SameText(name, "Description")) return true;
    if (column)
        return SameText(name, "Jet OLEDB:Column Validation Rule") || SameText(name, "Jet OLEDB:Column Validation Text");
    return SameText(name, "Jet OLEDB:Table Validation Rule") || SameText(name, "Jet OLEDB:Table Validation Text");
}

// The stored key of a property: its name as the catalogue spells it.
std::string PropertyKey(const std::string& name) {
    for (const char* k : {"Description", "Jet OLEDB:Column Validation Rule", "Jet OLEDB:Column Validation Text",
                          "Jet OLEDB:Table Validation Rule", "Jet OLEDB:Table Validation Text"})
        if (SameText(name, k)) return k;
    return name;
}

} // namespace

void TAccessDatabase::FindPropertyOwner(const std::string& table, const std::string& column,
                                        const std::string& name, std::string& tableName,
                                        std::string& columnName) {
    try {
        tableName = TableName(table);
    } catch (const EDatabaseError&) {
        Fail(kItemNotFound);
    }
    if (!IsKnownProperty(name, !column.empty())) Fail(kItemNotFound);
    if (!column.empty()) {
        TJetTable def = ReadTable(tableName);
        TJetColumn* col = def.Find(column);
        if (!col) Fail(kItemNotFound);
        columnName = col->name;
    }
}

std::string TAccessDatabase::Property(const std::string& table, const std::string& column, const std::string& name) {
    std::string t, c;
    FindPropertyOwner(table, column, name, t, c);
    return CatalogueValue(column.empty() ? "Table" : "Column", t, c, PropertyKey(name));
}

void TAccessDatabase::SetProperty(const std::string& table, const std::string& column, const std::string& name,
                                  const std::string& value) {
    std::string t, c;
    FindPropertyOwner(table, column, name, t, c);
    const std::string objectType = column.empty() ? "Table" : "Column";
    if (value.empty())
        DeleteCatalogueValue(objectType, t, c, PropertyKey(name));
    else
        SetCatalogueValue(objectType, t, c, PropertyKey(name), value);
}

} // namespace fw
