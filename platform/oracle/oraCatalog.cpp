#include "platform/oracle/oraCatalog.h"

#include "platform/oracle/oraFunctions.h"

#include "platform/oracle/oraClient.h"
#include "platform/oracle/oraDictionary.h"
#include "platform/oracle/oraErrors.h"
#include "platform/oracle/oraServer.h"
#include "platform/oracle/oraTranslate.h"
#include "platform/oracle/oraTrigger.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

namespace fw {

namespace {

constexpr int kHashIterations = 50000;
constexpr int kHashBytes = 32;

// The dictionary's own tables. Columns without a declared type keep every value as it is given,
// so numbers too large for 64 bits stay texts with all their digits.
const char* const kDictionary = R"SQL(
CREATE TABLE "ora$info"(name TEXT PRIMARY KEY, value);
CREATE TABLE "ora$users"(username TEXT PRIMARY KEY, user_id INTEGER, salt BLOB, hash BLOB, iterations INTEGER,
  dba INTEGER, created TEXT);
CREATE TABLE "ora$objects"(owner TEXT, object_name TEXT, object_type TEXT, object_id INTEGER, status TEXT,
  created TEXT, PRIMARY KEY(owner, object_name, object_type));
CREATE TABLE "ora$tables"(owner TEXT, table_name TEXT, tablespace_name, pct_free, pct_used, ini_trans, max_trans,
  initial_extent, next_extent, min_extents, max_extents, pct_increase, freelists, freelist_groups, logging,
  buffer_pool, cache, monitoring, dependencies, comments, PRIMARY KEY(owner, table_name));
CREATE TABLE "ora$columns"(owner TEXT, table_name TEXT, column_name TEXT, column_id INTEGER, data_type TEXT,
  data_length, char_length, data_precision, data_scale, nullable TEXT, data_default, character_set_name,
  char_used, comments, PRIMARY KEY(owner, table_name, column_name));
CREATE TABLE "ora$constraints"(owner TEXT, constraint_name TEXT, constraint_type TEXT, table_name TEXT,
  search_condition, r_owner, r_constraint_name, delete_rule, status TEXT, "deferrable", "deferred", validated,
  generated, not_null_column, seq INTEGER, PRIMARY KEY(owner, constraint_name));
CREATE TABLE "ora$cons_columns"(owner TEXT, constraint_name TEXT, table_name TEXT, column_name TEXT, position);
CREATE TABLE "ora$indexes"(owner TEXT, index_name TEXT, index_type TEXT, table_owner TEXT, table_name TEXT,
  uniqueness TEXT, tablespace_name, constraint_index INTEGER, sql_columns TEXT, PRIMARY KEY(owner, index_name));
CREATE TABLE "ora$ind_columns"(index_owner TEXT, index_name TEXT, table_owner TEXT, table_name TEXT,
  column_name TEXT, column_position INTEGER, column_length, char_length, descend TEXT, column_expression);
CREATE TABLE "ora$views"(owner TEXT, view_name TEXT, text, PRIMARY KEY(owner, view_name));
CREATE TABLE "ora$triggers"(owner TEXT, trigger_name TEXT, trigger_type, triggering_event, table_owner TEXT,
  table_name TEXT, referencing_names, when_clause, status TEXT, description, trigger_body, emulation TEXT,
  PRIMARY KEY(owner, trigger_name));
CREATE TABLE "ora$source"(owner TEXT, name TEXT, type TEXT, line INTEGER, text);
CREATE TABLE "ora$sequences"(sequence_owner TEXT, sequence_name TEXT, min_value, max_value, increment_by,
  cycle_flag, order_flag, cache_size, last_number, PRIMARY KEY(sequence_owner, sequence_name));
)SQL";

// The dictionary's tables added since the first format of the file (made when missing): identity
// columns with their sequences, the columns of UPDATE OF triggers, the comments of views and of
// their columns (column_name '' for the view itself), the columns whose default also replaces a
// NULL written into them (DEFAULT ON NULL); and the indexes that find a constraint's columns and the
// foreign keys that refer to a key (by owner and name, the order in which a query that reads the
// columns of every constraint has found them). The columns' index begins with the constraint's
// name, so a query of one owner's constraint columns still reads them in the order written.
const char* const kDictionary2 = R"SQL(
CREATE TABLE IF NOT EXISTS "ora$identity"(owner TEXT, table_name TEXT, column_name TEXT, generation_type TEXT,
  default_on_null TEXT, sequence_name TEXT, start_with, PRIMARY KEY(owner, table_name, column_name));
CREATE TABLE IF NOT EXISTS "ora$trigger_cols"(owner TEXT, trigger_name TEXT, table_owner TEXT, table_name TEXT,
  column_name TEXT);
CREATE TABLE IF NOT EXISTS "ora$view_comments"(owner TEXT, view_name TEXT, column_name TEXT, comments,
  PRIMARY KEY(owner, view_name, column_name));
CREATE TABLE IF NOT EXISTS "ora$on_null"(owner TEXT, table_name TEXT, column_name TEXT,
  PRIMARY KEY(owner, table_name, column_name));
CREATE INDEX IF NOT EXISTS "ora$cons_columns_of" ON "ora$cons_columns"(constraint_name, owner);
CREATE INDEX IF NOT EXISTS "ora$constraints_referring" ON "ora$constraints"(r_owner, r_constraint_name, owner,
  constraint_name);
)SQL";

// The engine's figures for the constraint tables, fixed whatever they hold, so that a query joining
// the constraint views is planned the same way in every file and gives its rows of equal sort key
// in the order it gave them before the indexes: the constraint columns read first are read whole
// in the order written, the rest found through the indexes, and a query of one owner's constraints
// reads them by the key (owner, name). Real counts would make that order hang on the catalogue's size.
const char* const kStatistics = R"SQL(
ANALYZE sqlite_master;
DELETE FROM sqlite_stat1 WHERE tbl IN ('ora$constraints', 'ora$cons_columns');
INSERT INTO sqlite_stat1(tbl, idx, stat) VALUES
  ('ora$constraints', 'sqlite_autoindex_ora$constraints_1', '1000000 1000 1'),
  ('ora$constraints', 'ora$constraints_referring', '1000000 3 3 1 1'),
  ('ora$cons_columns', 'ora$cons_columns_of', '100 1 1');
ANALYZE sqlite_master;
)SQL";

// The format of the file that this server writes; an older one is brought up to it at log-on.
constexpr int kFormat = 5;

struct CatalogView {
    const char* name;
    const char* sql;
};

// The catalogue views, with Oracle's column names.
const CatalogView kViews[] = {
    {"ALL_TABLES", "SELECT owner AS OWNER, table_name AS TABLE_NAME, tablespace_name AS TABLESPACE_NAME, "
                   "NULL AS CLUSTER_NAME, NULL AS IOT_NAME, 'VALID' AS STATUS, pct_free AS PCT_FREE, pct_used AS PCT_USED, "
                   "ini_trans AS INI_TRANS, max_trans AS MAX_TRANS, initial_extent AS INITIAL_EXTENT, "
                   "next_extent AS NEXT_EXTENT, min_extents AS MIN_EXTENTS, max_extents AS MAX_EXTENTS, "
                   "pct_increase AS PCT_INCREASE, freelists AS FREELISTS, freelist_groups AS FREELIST_GROUPS, "
                   "logging AS LOGGING, 'N' AS BACKED_UP, NULL AS NUM_ROWS, '         1' AS DEGREE, "
                   "'         1' AS INSTANCES, cache AS CACHE, 'DISABLED' AS TABLE_LOCK, buffer_pool AS BUFFER_POOL, "
                   "monitoring AS MONITORING, dependencies AS DEPENDENCIES, 'N' AS TEMPORARY, 'NO' AS PARTITIONED "
                   "FROM \"ora$tables\""},
    {"DBA_TABLES", "SELECT * FROM \"SYS.ALL_TABLES\""},
    {"ALL_TAB_COLUMNS",
     "SELECT c.owner AS OWNER, c.table_name AS TABLE_NAME, c.column_name AS COLUMN_NAME, data_type AS DATA_TYPE, "
     "NULL AS DATA_TYPE_MOD, NULL AS DATA_TYPE_OWNER, data_length AS DATA_LENGTH, data_precision AS DATA_PRECISION, "
     "data_scale AS DATA_SCALE, nullable AS NULLABLE, column_id AS COLUMN_ID, length(data_default) AS DEFAULT_LENGTH, "
     "data_default AS DATA_DEFAULT, character_set_name AS CHARACTER_SET_NAME, char_length AS CHAR_COL_DECL_LENGTH, "
     "char_length AS CHAR_LENGTH, char_used AS CHAR_USED, "
     "CASE WHEN i.column_name IS NULL THEN 'NO' ELSE 'YES' END AS IDENTITY_COLUMN, "
     "CASE WHEN n.column_name IS NOT NULL THEN 'YES' ELSE coalesce(i.default_on_null, 'NO') END AS DEFAULT_ON_NULL "
     "FROM \"ora$columns\" c LEFT JOIN \"ora$identity\" i "
     "ON i.owner = c.owner AND i.table_name = c.table_name AND i.column_name = c.column_name "
     "LEFT JOIN \"ora$on_null\" n ON n.owner = c.owner AND n.table_name = c.table_name AND n.column_name = c.column_name"},
    {"ALL_TAB_IDENTITY_COLS",
     "SELECT i.owner AS OWNER, i.table_name AS TABLE_NAME, i.column_name AS COLUMN_NAME, "
     "i.generation_type AS GENERATION_TYPE, i.sequence_name AS SEQUENCE_NAME, "
     "'START WITH: ' || i.start_with || ', INCREMENT BY: ' || s.increment_by || ', MAX_VALUE: ' || s.max_value || "
     "', MIN_VALUE: ' || s.min_value || ', CYCLE_FLAG: ' || s.cycle_flag || ', CACHE_SIZE: ' || s.cache_size || "
     "', ORDER_FLAG: ' || s.order_flag AS IDENTITY_OPTIONS FROM \"ora$identity\" i JOIN \"ora$sequences\" s "
     "ON s.sequence_owner = i.owner AND s.sequence_name = i.sequence_name"},
    {"ALL_TAB_COMMENTS", "SELECT owner AS OWNER, table_name AS TABLE_NAME, 'TABLE' AS TABLE_TYPE, comments AS COMMENTS "
                         "FROM \"ora$tables\" UNION ALL SELECT v.owner, v.view_name, 'VIEW', c.comments "
                         "FROM \"ora$views\" v LEFT JOIN \"ora$view_comments\" c ON c.owner = v.owner "
                         "AND c.view_name = v.view_name AND c.column_name = ''"},
    {"ALL_COL_COMMENTS", "SELECT owner AS OWNER, table_name AS TABLE_NAME, column_name AS COLUMN_NAME, "
                         "comments AS COMMENTS FROM \"ora$columns\" UNION ALL SELECT owner, view_name, column_name, "
                         "comments FROM \"ora$view_comments\" WHERE column_name <> ''"},
    {"ALL_CONSTRAINTS",
     "SELECT owner AS OWNER, constraint_name AS CONSTRAINT_NAME, constraint_type AS CONSTRAINT_TYPE, "
     "table_name AS TABLE_NAME, search_condition AS SEARCH_CONDITION, r_owner AS R_OWNER, "
     "r_constraint_name AS R_CONSTRAINT_NAME, delete_rule AS DELETE_RULE, status AS STATUS, deferrable AS DEFERRABLE, "
     "deferred AS DEFERRED, validated AS VALIDATED, generated AS GENERATED, NULL AS BAD, NULL AS RELY, "
     "CASE WHEN constraint_type IN ('P','U') THEN owner END AS INDEX_OWNER, "
     "CASE WHEN constraint_type IN ('P','U') THEN constraint_name END AS INDEX_NAME FROM \"ora$constraints\""},
    {"ALL_CONS_COLUMNS", "SELECT owner AS OWNER, constraint_name AS CONSTRAINT_NAME, table_name AS TABLE_NAME, "
                         "column_name AS COLUMN_NAME, position AS POSITION FROM \"ora$cons_columns\""},
    {"ALL_INDEXES", "SELECT owner AS OWNER, index_name AS INDEX_NAME, index_type AS INDEX_TYPE, "
                    "table_owner AS TABLE_OWNER, table_name AS TABLE_NAME, 'TABLE' AS TABLE_TYPE, "
                    "uniqueness AS UNIQUENESS, 'DISABLED' AS COMPRESSION, tablespace_name AS TABLESPACE_NAME, "
                    "'VALID' AS STATUS, 'NO' AS PARTITIONED, 'N' AS TEMPORARY, 'N' AS GENERATED "
                    "FROM \"ora$indexes\""},
    {"ALL_IND_COLUMNS", "SELECT index_owner AS INDEX_OWNER, index_name AS INDEX_NAME, table_owner AS TABLE_OWNER, "
                        "table_name AS TABLE_NAME, column_name AS COLUMN_NAME, column_position AS COLUMN_POSITION, "
                        "column_length AS COLUMN_LENGTH, char_length AS CHAR_LENGTH, descend AS DESCEND "
                        "FROM \"ora$ind_columns\""},
    {"ALL_IND_EXPRESSIONS", "SELECT index_owner AS INDEX_OWNER, index_name AS INDEX_NAME, table_owner AS TABLE_OWNER, "
                            "table_name AS TABLE_NAME, column_expression AS COLUMN_EXPRESSION, "
                            "column_position AS COLUMN_POSITION FROM \"ora$ind_columns\" "
                            "WHERE column_expression IS NOT NULL"},
    {"ALL_VIEWS", "SELECT owner AS OWNER, view_name AS VIEW_NAME, length(text) AS TEXT_LENGTH, text AS TEXT, "
                  "NULL AS TYPE_TEXT_LENGTH, NULL AS TYPE_TEXT, NULL AS OID_TEXT_LENGTH, NULL AS OID_TEXT, "
                  "NULL AS VIEW_TYPE_OWNER, NULL AS VIEW_TYPE, NULL AS SUPERVIEW_NAME FROM \"ora$views\""},
    {"ALL_TRIGGERS", "SELECT owner AS OWNER, trigger_name AS TRIGGER_NAME, trigger_type AS TRIGGER_TYPE, "
                     "triggering_event AS TRIGGERING_EVENT, table_owner AS TABLE_OWNER, 'TABLE' AS BASE_OBJECT_TYPE, "
                     "table_name AS TABLE_NAME, NULL AS COLUMN_NAME, referencing_names AS REFERENCING_NAMES, "
                     "when_clause AS WHEN_CLAUSE, status AS STATUS, description AS DESCRIPTION, "
                     "'PL/SQL     ' AS ACTION_TYPE, trigger_body AS TRIGGER_BODY FROM \"ora$triggers\""},
    {"ALL_TRIGGER_COLS", "SELECT owner AS TRIGGER_OWNER, trigger_name AS TRIGGER_NAME, table_owner AS TABLE_OWNER, "
                         "table_name AS TABLE_NAME, column_name AS COLUMN_NAME, 'YES' AS COLUMN_LIST, "
                         "'NONE' AS COLUMN_USAGE FROM \"ora$trigger_cols\""},
    {"ALL_SOURCE", "SELECT owner AS OWNER, name AS NAME, type AS TYPE, line AS LINE, text AS TEXT FROM \"ora$source\""},
    {"ALL_SEQUENCES", "SELECT sequence_owner AS SEQUENCE_OWNER, sequence_name AS SEQUENCE_NAME, "
                      "min_value AS MIN_VALUE, max_value AS MAX_VALUE, increment_by AS INCREMENT_BY, "
                      "cycle_flag AS CYCLE_FLAG, order_flag AS ORDER_FLAG, cache_size AS CACHE_SIZE, "
                      "last_number AS LAST_NUMBER FROM \"ora$sequences\""},
    {"ALL_OBJECTS", "SELECT owner AS OWNER, object_name AS OBJECT_NAME, NULL AS SUBOBJECT_NAME, object_id AS OBJECT_ID, "
                    "NULL AS DATA_OBJECT_ID, object_type AS OBJECT_TYPE, created AS CREATED, created AS LAST_DDL_TIME, "
                    "created AS TIMESTAMP, status AS STATUS, 'N' AS TEMPORARY, 'N' AS GENERATED, 'N' AS SECONDARY "
                    "FROM \"ora$objects\""},
    {"ALL_USERS", "SELECT username AS USERNAME, user_id AS USER_ID, created AS CREATED FROM \"ora$users\""},
    {"DBA_CLU_COLUMNS", "SELECT NULL AS OWNER, NULL AS CLUSTER_NAME, NULL AS CLU_COLUMN_NAME, NULL AS TABLE_NAME, "
                        "NULL AS TAB_COLUMN_NAME WHERE 0"},
};

// The views of the session user's own objects beside the ALL_ views: the ALL_ view's rows whose
// owner column is the user's, without the columns that Oracle leaves out of them.
struct UserView {
    const char* name;
    const char* all;
    const char* owner;
    const char* dropped[2];
};

const UserView kUserViews[] = {
    {"USER_TABLES", "ALL_TABLES", "OWNER", {"OWNER"}},
    {"USER_TAB_COLUMNS", "ALL_TAB_COLUMNS", "OWNER", {"OWNER"}},
    {"USER_CONSTRAINTS", "ALL_CONSTRAINTS", "OWNER", {}},
    {"USER_CONS_COLUMNS", "ALL_CONS_COLUMNS", "OWNER", {}},
    {"USER_INDEXES", "ALL_INDEXES", "OWNER", {"OWNER"}},
    {"USER_IND_COLUMNS", "ALL_IND_COLUMNS", "INDEX_OWNER", {"INDEX_OWNER", "TABLE_OWNER"}},
    {"USER_SEQUENCES", "ALL_SEQUENCES", "SEQUENCE_OWNER", {"SEQUENCE_OWNER"}},
    {"USER_TRIGGERS", "ALL_TRIGGERS", "OWNER", {"OWNER"}},
    {"USER_VIEWS", "ALL_VIEWS", "OWNER", {"OWNER"}},
    {"USER_OBJECTS", "ALL_OBJECTS", "OWNER", {"OWNER"}},
    {"USER_SOURCE", "ALL_SOURCE", "OWNER", {"OWNER"}},
    {"USER_TAB_COMMENTS", "ALL_TAB_COMMENTS", "OWNER", {"OWNER"}},
    {"USER_COL_COMMENTS", "ALL_COL_COMMENTS", "OWNER", {"OWNER"}},
};

// The owners that tools leave out as system owners; SYS, SYSTEM and OUTLN own a few objects.
const char* const kSystemUsers[] = {"SYS", "SYSTEM", "OUTLN", "DBSNMP", "MDSYS", "CTXSYS", "XDB"};

const char* const kSystemObjects = R"SQL(
CREATE TABLE SYS.DUAL (DUMMY VARCHAR2(1));
INSERT INTO SYS.DUAL (DUMMY) VALUES ('X');
CREATE SEQUENCE SYS.AUDSES$ INCREMENT BY 1 START WITH 1 MAXVALUE 2000000000 CYCLE CACHE 10000;
CREATE TABLE SYSTEM.HELP (TOPIC VARCHAR2(50) NOT NULL, SEQ NUMBER NOT NULL, INFO VARCHAR2(80),
  CONSTRAINT HELP_TOPIC_SEQ PRIMARY KEY (TOPIC, SEQ));
COMMENT ON TABLE SYSTEM.HELP IS 'Help texts of the command-line tool';
CREATE SEQUENCE SYSTEM.HELP_SEQ;
CREATE TRIGGER SYSTEM.HELP_BI BEFORE INSERT ON SYSTEM.HELP FOR EACH ROW
BEGIN
  NULL;
END;
/
CREATE TABLE OUTLN.OL$ (OL_NAME VARCHAR2(30), SQL_TEXT LONG, CATEGORY VARCHAR2(30));
CREATE UNIQUE INDEX OUTLN.OL$NAME ON OUTLN.OL$ (OL_NAME);
)SQL";

// The view's text with every "AS NAME" written "AS \"NAME\"" (some of Oracle's column names are
// words of the engine's own), and the column "deferrable" and "deferred" quoted.
std::string QuotedAliases(const std::string& sql) {
    std::string out;
    size_t i = 0;
    while (i < sql.size()) {
        if (sql.compare(i, 3, "AS ") == 0 && i + 3 < sql.size() && sql[i + 3] >= 'A' && sql[i + 3] <= 'Z') {
            size_t e = i + 3;
            while (e < sql.size() && ((sql[e] >= 'A' && sql[e] <= 'Z') || sql[e] == '_'))
                ++e;
            out += "AS \"" + sql.substr(i + 3, e - i - 3) + "\"";
            i = e;
            continue;
        }
        out += sql[i++];
    }
    out = StringReplace(out, " deferrable AS", " \"deferrable\" AS", true);
    return StringReplace(out, " deferred AS", " \"deferred\" AS", true);
}

std::string NowText() {
    return FormatDateTime("yyyy-mm-dd hh:nn:ss", OraNow());
}

std::string Hash(const std::string& password, const std::string& salt, int iterations) {
    unsigned char out[kHashBytes];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), kHashBytes, out) != 1)
        throw std::runtime_error("Cannot hash the password");
    return std::string(reinterpret_cast<const char*>(out), kHashBytes);
}

// Log-ons already checked in this process: per database file and user, the stored verifier (salt,
// hash, iterations) and an HMAC-SHA256 of the password under a key made once per process and kept
// only in memory. A later log-on whose verifier is unchanged and whose password gives the same HMAC
// skips the slow hash; anything else takes the full check, and only a full check that succeeds
// fills the cache.
class TVerifierCache {
public:
    bool Matches(const std::string& key, const std::string& verifier, const std::string& password) {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = entries_.find(key);
        if (it == entries_.end() || it->second.verifier != verifier) return false;
        const std::string mac = Mac(password);
        return CRYPTO_memcmp(mac.data(), it->second.mac.data(), mac.size()) == 0;
    }
    void Remember(const std::string& key, const std::string& verifier, const std::string& password) {
        std::lock_guard<std::mutex> lock(mutex_);
        Entry& e = entries_[key];
        e.verifier = verifier;
        e.mac = Mac(password);
    }

private:
    struct Entry {
        std::string verifier, mac;
    };
    // Called with the mutex held.
    std::string Mac(const std::string& password) {
        if (!keyMade_) {
            if (RAND_bytes(key_, sizeof key_) != 1) throw std::runtime_error("Cannot make a key for the log-on cache");
            keyMade_ = true;
        }
        unsigned char out[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        if (!HMAC(EVP_sha256(), key_, sizeof key_, reinterpret_cast<const unsigned char*>(password.data()),
                  password.size(), out, &size))
            throw std::runtime_error("Cannot hash the password");
        return std::string(reinterpret_cast<const char*>(out), size);
    }

    std::mutex mutex_;
    unsigned char key_[32] = {};
    bool keyMade_ = false;
    std::map<std::string, Entry> entries_;
};

TVerifierCache& VerifierCache() {
    static TVerifierCache cache;
    return cache;
}

} // namespace

// --- statements -----------------------------------------------------------------------------------

TOraStmt::TOraStmt(TSQLiteConnection& db, const std::string& sql) : db_(db) {
    const std::string text = Win1252ToUtf8(sql);
    TOraServerWork work;
    const int rc = sqlite3_prepare_v2(db.CheckedHandle(), text.c_str(), -1, &st_, nullptr);
    if (rc != SQLITE_OK) RaiseSQLiteError(db.Handle(), rc);
}

TOraStmt::~TOraStmt() {
    sqlite3_finalize(st_);
}

TOraStmt& TOraStmt::Bind(int n, const std::string& text) {
    const std::string u = Win1252ToUtf8(text);
    sqlite3_bind_text64(st_, n, u.data(), u.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    return *this;
}

TOraStmt& TOraStmt::Bind(int n, int64_t value) {
    sqlite3_bind_int64(st_, n, value);
    return *this;
}

TOraStmt& TOraStmt::BindNull(int n) {
    sqlite3_bind_null(st_, n);
    return *this;
}

TOraStmt& TOraStmt::BindBlob(int n, const std::string& bytes) {
    sqlite3_bind_blob64(st_, n, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
    return *this;
}

bool TOraStmt::Step() {
    TOraServerWork work;
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    RaiseSQLiteError(db_.Handle(), rc);
}

void TOraStmt::Reset() {
    sqlite3_reset(st_);
}

void TOraStmt::Run() {
    while (Step()) {
    }
}

bool TOraStmt::IsNull(int col) const {
    return sqlite3_column_type(st_, col) == SQLITE_NULL;
}

std::string TOraStmt::Text(int col) const {
    const unsigned char* p = sqlite3_column_text(st_, col);
    return p ? Utf8ToWin1252(std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(st_, col))))
             : std::string();
}

std::string TOraStmt::Blob(int col) const {
    const void* p = sqlite3_column_blob(st_, col);
    return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(st_, col)))
             : std::string();
}

double TOraStmt::Real(int col) const {
    return sqlite3_column_double(st_, col);
}

int64_t TOraStmt::Int(int col) const {
    return sqlite3_column_int64(st_, col);
}

std::optional<int64_t> TOraStmt::OptInt(int col) const {
    if (IsNull(col)) return std::nullopt;
    return Int(col);
}

std::optional<std::string> TOraStmt::OptText(int col) const {
    if (IsNull(col)) return std::nullopt;
    return Text(col);
}

// The dictionary's texts are the program's own: the one place that hands the engine several
// statements at once.
static void OraExecDictionary(TSQLiteConnection& db, const char* statements) {
    TOraServerWork work;
    if (sqlite3_exec(db.CheckedHandle(), statements, nullptr, nullptr, nullptr) != SQLITE_OK)
        RaiseSQLiteError(db.Handle(), sqlite3_errcode(db.Handle()));
}

void OraExec(TSQLiteConnection& db, const std::string& sql) {
    const std::string text = Win1252ToUtf8(sql);
    TOraServerWork work;
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db.CheckedHandle(), text.c_str(), static_cast<int>(text.size()), &st, &tail);
    if (rc == SQLITE_OK && tail && text.find_first_not_of(" \t\r\n", static_cast<size_t>(tail - text.c_str())) != std::string::npos) {
        sqlite3_finalize(st);
        throw EDatabaseError(TSQLiteQuery::kMoreThanOneStatement, SQLITE_ERROR);
    }
    if (rc == SQLITE_OK && st) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_OK && rc != SQLITE_DONE) RaiseSQLiteError(db.Handle(), rc);
}

int64_t OraNextNumber(TSQLiteConnection& db, const std::string& counter) {
    TOraStmt up(db, "INSERT INTO \"ora$info\"(name, value) VALUES (?, 1) "
                    "ON CONFLICT(name) DO UPDATE SET value = value + 1 RETURNING value");
    up.Bind(1, counter);
    if (!up.Step()) return 1;
    const int64_t v = up.Int(0);
    up.Run();
    return v;
}

std::string OraTableRef(const std::string& owner, const std::string& name) {
    return OraDbQuote(owner + "." + name);
}

// --- database and users ---------------------------------------------------------------------------

void OraCreateDatabase(const std::string& fileName, const std::string& service, bool overwrite) {
    if (EntryExists(fileName)) {
        if (!overwrite)
            throw std::runtime_error("The database \"" + fileName + "\" exists already (use --force to replace it)");
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            DeleteFile(fileName + suffix);
        if (EntryExists(fileName)) throw std::runtime_error("Cannot replace the database \"" + fileName + "\"");
    }
    const std::string folder = ExtractFilePath(fileName);
    if (!folder.empty() && !DirectoryExists(folder) && !ForceDirectories(folder))
        throw std::runtime_error("Cannot create the folder \"" + folder + "\"");
    {
        TSQLiteConnection db;
        db.Open(fileName, true);
        // Pages of 8 KiB, Oracle's usual block size: half the writes of the default for the same rows.
        OraExec(db, "PRAGMA page_size=8192");
        OraExec(db, "PRAGMA journal_mode=WAL");
        OraExec(db, "BEGIN");
        OraExecDictionary(db, kDictionary);
        TOraStmt info(db, "INSERT INTO \"ora$info\"(name, value) VALUES ('service', ?), ('format', 1)");
        info.Bind(1, UpperCase(service)).Run();
        for (const char* user : kSystemUsers) {
            TOraStmt u(db, "INSERT INTO \"ora$users\"(username, user_id, dba, created) VALUES (?, ?, ?, ?)");
            u.Bind(1, user).Bind(2, OraNextNumber(db, "user_id") - 1).Bind(3, 1).Bind(4, NowText()).Run();
        }
        OraExec(db, "COMMIT");
        OraUpgradeDatabase(db);
    }
    std::unique_ptr<TOraSession> sys = TOraSession::OpenAs(fileName, "SYS");
    for (const TUniScriptStatement& st : OraSplitScript(kSystemObjects))
        sys->Execute(st.SQL);
}

namespace {

// (Re)makes the catalogue view SYS.name of the engine's text sql, known to the dictionary by the
// text shown.
void MakeCatalogView(TSQLiteConnection& db, const std::string& name, const std::string& sql, const std::string& shown) {
    OraExec(db, "DROP VIEW IF EXISTS " + OraTableRef("SYS", name));
    OraExec(db, "CREATE VIEW " + OraTableRef("SYS", name) + " AS " + sql);
    TOraStmt known(db, "SELECT 1 FROM \"ora$objects\" WHERE owner = 'SYS' AND object_name = ? AND object_type = 'VIEW'");
    known.Bind(1, name);
    if (!known.Step()) {
        TOraStmt o(db, "INSERT INTO \"ora$objects\" VALUES ('SYS', ?, 'VIEW', ?, 'VALID', ?)");
        o.Bind(1, name).Bind(2, OraNextNumber(db, "object_id")).Bind(3, NowText()).Run();
    }
    TOraStmt t(db, "INSERT OR REPLACE INTO \"ora$views\" VALUES ('SYS', ?, ?)");
    t.Bind(1, name).Bind(2, shown).Run();
}

// Makes the USER_ views (kUserViews) over the ALL_ views as they are now.
void CreateUserViews(TSQLiteConnection& db) {
    for (const UserView& v : kUserViews) {
        std::string columns;
        TOraStmt cols(db, "SELECT name FROM pragma_table_info(?)");
        cols.Bind(1, std::string("SYS.") + v.all);
        while (cols.Step()) {
            const std::string name = cols.Text(0);
            if ((v.dropped[0] && name == v.dropped[0]) || (v.dropped[1] && name == v.dropped[1])) continue;
            columns += (columns.empty() ? "" : ", ") + OraQuote(name);
        }
        const std::string sql = "SELECT " + columns + " FROM " + OraTableRef("SYS", v.all) + " WHERE " + OraQuote(v.owner) +
                                " = ora_user()";
        MakeCatalogView(db, v.name, sql, sql);
    }
}

} // namespace

void OraUpgradeDatabase(TSQLiteConnection& db) {
    auto format = [&] {
        TOraStmt st(db, "SELECT value FROM \"ora$info\" WHERE name = 'format'");
        return st.Step() ? st.Int(0) : 0;
    };
    if (format() >= kFormat) return;
    OraExec(db, "BEGIN IMMEDIATE");
    try {
        if (format() < kFormat) {
            OraExecDictionary(db, kDictionary2);
            OraExecDictionary(db, kStatistics);
            for (const CatalogView& v : kViews)
                MakeCatalogView(db, v.name, QuotedAliases(v.sql), v.sql);
            CreateUserViews(db);
            TOraStmt f(db, "UPDATE \"ora$info\" SET value = ? WHERE name = 'format'");
            f.Bind(1, kFormat).Run();
        }
        OraExec(db, "COMMIT");
    } catch (...) {
        sqlite3_exec(db.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void OraAddUser(TSQLiteConnection& db, const std::string& user, const std::string& password, bool dba) {
    if (user.empty()) throw OraError(1935, "missing user or role name");
    // A user name is an identifier as Oracle takes one unquoted (a letter, then letters, digits,
    // "_", "$" and "#"; lower-case letters only when it was quoted), at most 30 bytes, and never
    // begins with "ORA$" or "SQLITE_" (the server's and the engine's own names). No owner's name
    // holds a ".", so the engine's name of an object ("OWNER.NAME") is no other owner's, whatever
    // its name holds.
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    bool valid =
        letter(user[0]) && !SameText(user.substr(0, 4), "ORA$") && !SameText(user.substr(0, 7), "SQLITE_");
    for (char c : user)
        valid = valid && (letter(c) || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#');
    if (!valid) throw OraError(922, "missing or invalid option");
    if (user.size() > 30) throw OraError(972, "identifier is too long");
    // PUBLIC, and the roles every Oracle database has, are no user's.
    TOraStmt find(db, "SELECT 1 FROM \"ora$users\" WHERE username = ?");
    find.Bind(1, user);
    if (find.Step() || user == "PUBLIC" || user == "CONNECT" || user == "RESOURCE" || user == "DBA")
        throw OraError(1920, "user name '" + user + "' conflicts with another user or role name");
    std::string salt(16, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), static_cast<int>(salt.size())) != 1)
        throw std::runtime_error("Cannot make a salt for the password");
    TOraStmt ins(db, "INSERT INTO \"ora$users\"(username, user_id, salt, hash, iterations, dba, created) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?)");
    ins.Bind(1, user)
        .Bind(2, OraNextNumber(db, "user_id") - 1)
        .BindBlob(3, salt)
        .BindBlob(4, Hash(password, salt, std::max(1, OraSettings().HashIterations)))
        .Bind(5, std::max(1, OraSettings().HashIterations))
        .Bind(6, dba ? 1 : 0)
        .Bind(7, NowText())
        .Run();
}

bool OraCheckPassword(TSQLiteConnection& db, const std::string& user, const std::string& password, bool& dba) {
    TOraStmt find(db, "SELECT salt, hash, iterations, dba FROM \"ora$users\" WHERE username = ?");
    find.Bind(1, user);
    // An unknown user costs the same as a known one.
    const bool known = find.Step();
    const std::string salt = known ? find.Blob(0) : std::string(16, 'x');
    const std::string stored = known ? find.Blob(1) : std::string();
    const int iterations = known && !find.IsNull(2) ? static_cast<int>(find.Int(2)) : kHashIterations;
    dba = known && find.Int(3) != 0;
    // A user without a hash (the system owners) cannot log on.
    const std::string key = db.FileName() + '\0' + user;
    const std::string verifier =
        std::to_string(salt.size()) + ':' + salt + stored + ':' + std::to_string(iterations);
    if (known && !stored.empty() && VerifierCache().Matches(key, verifier, password)) return true;
    const std::string hash = Hash(password, salt, iterations > 0 ? iterations : kHashIterations);
    const bool ok =
        known && stored.size() == hash.size() && CRYPTO_memcmp(stored.data(), hash.data(), hash.size()) == 0;
    if (ok) VerifierCache().Remember(key, verifier, password);
    return ok;
}

std::string OraServiceName(TSQLiteConnection& db) {
    TOraStmt st(db, "SELECT value FROM \"ora$info\" WHERE name = 'service'");
    return st.Step() ? st.Text(0) : std::string();
}

bool OraObjectExists(TSQLiteConnection& db, const std::string& owner, const std::string& name) {
    TOraStmt st(db, "SELECT 1 FROM \"ora$objects\" WHERE owner = ? AND object_name = ? "
                    "AND object_type IN ('TABLE', 'VIEW', 'SEQUENCE')");
    st.Bind(1, owner).Bind(2, name);
    return st.Step();
}

void OraCheckCatalogView(const TOraSession& session, const std::string& owner, const std::string& name) {
    if (owner != "SYS" || session.IsDba() || !StartsStr("DBA_", name)) return;
    for (const CatalogView& v : kViews)
        if (name == v.name) throw OraError(942, "table or view does not exist");
}

std::string OraResolveOwner(TOraSession& session, const std::string& name) {
    if (OraObjectExists(session.Db(), session.CurrentSchema(), name)) return session.CurrentSchema();
    for (const CatalogView& v : kViews) {
        if (name != v.name) continue;
        OraCheckCatalogView(session, "SYS", name);
        return "SYS";
    }
    for (const UserView& v : kUserViews)
        if (name == v.name) return "SYS";
    if (name == "DUAL") return "SYS";
    return session.CurrentSchema();
}

std::vector<TOraColumnInfo> OraTableColumns(TSQLiteConnection& db, const std::string& owner, const std::string& table) {
    std::vector<TOraColumnInfo> out;
    // The row key shows in the database table as the one column declared INTEGER PRIMARY KEY.
    std::string rowKey;
    {
        TOraStmt key(db, "SELECT name FROM pragma_table_info(?) WHERE pk = 1 AND type = 'INTEGER'");
        key.Bind(1, OraDbName(owner + "." + table));
        if (key.Step()) rowKey = OraOracleName(key.Text(0));
    }
    TOraStmt st(db, "SELECT c.column_name, c.data_type, c.char_length, c.data_length, c.data_precision, c.data_scale, "
                    "i.generation_type FROM \"ora$columns\" AS c LEFT JOIN \"ora$identity\" AS i ON i.owner = c.owner "
                    "AND i.table_name = c.table_name AND i.column_name = c.column_name "
                    "WHERE c.owner = ? AND c.table_name = ? ORDER BY c.column_id");
    st.Bind(1, owner).Bind(2, table);
    while (st.Step()) {
        TOraColumnInfo c;
        c.Name = st.Text(0);
        c.DataType = st.Text(1);
        c.Length = st.Int(2) ? st.Int(2) : st.Int(3);
        if (c.Name == rowKey) c.KeyPrecision = static_cast<int>(st.Int(4));
        c.Number = OraNumberForm(c.DataType, st.OptInt(4), st.OptInt(5));
        c.IdentityAlways = st.OptText(6).value_or("") == "ALWAYS";
        out.push_back(std::move(c));
    }
    return out;
}

// --- database tables from the dictionary ----------------------------------------------------------

namespace {

std::string SQLiteDecl(const std::string& type, const std::optional<int64_t>& length,
                       const std::optional<int64_t>& precision, const std::optional<int64_t>& scale) {
    if (type == "LONG") return "LONG VARCHAR";
    // The engine's type names take no words such as WITH or TO.
    if (StartsStr("TIMESTAMP", type)) return "TIMESTAMP";
    if (StartsStr("INTERVAL", type)) return "INTERVAL";
    if (type == "CHAR" || type == "NCHAR")
        return type + "(" + std::to_string(length.value_or(1)) + ") COLLATE " + kOraPaddedCollation;
    if (type == "VARCHAR2" || type == "NVARCHAR2" || type == "RAW")
        return type + "(" + std::to_string(length.value_or(1)) + ")";
    // A number column that may hold numbers of more digits than a real has no affinity (the word
    // BLOB after its name), so that the engine keeps the text of such a number as it is written (ora_number).
    const std::string manyDigits = OraManyDigits(OraNumberForm(type, precision, scale)) ? " BLOB" : "";
    if (type == "NUMBER") {
        if (!precision) return "NUMBER" + manyDigits + (scale && *scale == 0 ? "(38)" : "");
        return "NUMBER" + manyDigits + "(" + std::to_string(*precision) + (scale ? "," + std::to_string(*scale) : "") + ")";
    }
    if (type == "FLOAT") return type + manyDigits;
    return type;
}

std::string Message(const std::string& text) {
    return "'" + StringReplace(text, "'", "''", true) + "'";
}

std::vector<std::string> ConstraintColumns(TSQLiteConnection& db, const std::string& owner, const std::string& name) {
    std::vector<std::string> out;
    TOraStmt st(db, "SELECT column_name FROM \"ora$cons_columns\" WHERE owner = ? AND constraint_name = ? "
                    "ORDER BY position");
    st.Bind(1, owner).Bind(2, name);
    while (st.Step())
        out.push_back(st.Text(0));
    return out;
}

std::string ColumnList(const std::vector<std::string>& cols) {
    std::string out;
    for (size_t k = 0; k < cols.size(); ++k)
        out += (k ? ", " : "") + OraDbQuote(cols[k]);
    return out;
}

struct SeqTrigger {
    std::string column, sequence;
    bool onlyWhenNull = false;
};

// The identity column of the table that its sequence fills also when NULL is written into it
// (GENERATED BY DEFAULT ON NULL), as a trigger of the server's own would.
std::optional<SeqTrigger> OnNullIdentity(TSQLiteConnection& db, const std::string& owner, const std::string& table) {
    TOraStmt st(db, "SELECT column_name, sequence_name FROM \"ora$identity\" WHERE owner = ? AND table_name = ? "
                    "AND default_on_null = 'YES'");
    st.Bind(1, owner).Bind(2, table);
    if (!st.Step()) return std::nullopt;
    return SeqTrigger{st.Text(0), owner + "." + st.Text(1), true};
}

// The columns of the table whose default also replaces a NULL written into them (DEFAULT ON
// NULL), with their defaults as written.
std::vector<std::pair<std::string, std::string>> OnNullDefaults(TSQLiteConnection& db, const std::string& owner,
                                                                const std::string& table) {
    TOraStmt st(db, "SELECT c.column_name, c.data_default FROM \"ora$on_null\" n JOIN \"ora$columns\" c "
                    "ON c.owner = n.owner AND c.table_name = n.table_name AND c.column_name = n.column_name "
                    "WHERE n.owner = ? AND n.table_name = ? AND c.data_default IS NOT NULL");
    st.Bind(1, owner).Bind(2, table);
    std::vector<std::pair<std::string, std::string>> out;
    while (st.Step())
        out.emplace_back(st.Text(0), st.Text(1));
    return out;
}

// The columns that the server's own triggers fill after a row is written (DEFAULT ON NULL, identity
// ON NULL): their NOT NULL is checked after the triggers ran.
std::set<std::string> FilledColumns(TSQLiteConnection& db, const std::string& owner, const std::string& table) {
    std::set<std::string> out;
    for (const auto& column : OnNullDefaults(db, owner, table))
        out.insert(column.first);
    if (const std::optional<SeqTrigger> identity = OnNullIdentity(db, owner, table)) out.insert(identity->column);
    return out;
}

// The columns of an UPDATE OF trigger that the table still has: nullopt for a trigger of every
// update.
std::optional<std::vector<std::string>> TriggerColumns(TSQLiteConnection& db, const std::string& owner,
                                                       const std::string& trigger) {
    TOraStmt st(db, "SELECT t.column_name, c.column_name FROM \"ora$trigger_cols\" t LEFT JOIN \"ora$columns\" c "
                    "ON c.owner = t.table_owner AND c.table_name = t.table_name AND c.column_name = t.column_name "
                    "WHERE t.owner = ? AND t.trigger_name = ?");
    st.Bind(1, owner).Bind(2, trigger);
    std::optional<std::vector<std::string>> out;
    while (st.Step()) {
        if (!out) out.emplace();
        if (!st.IsNull(1)) out->push_back(st.Text(1));
    }
    return out;
}

} // namespace

void OraSyncTable(TOraSession& session, const std::string& owner, const std::string& table) {
    TSQLiteConnection& db = session.Db();
    const std::string ref = OraTableRef(owner, table);
    const std::set<std::string> filled = FilledColumns(db, owner, table);
    const std::set<std::string> triggerFilled = OraTriggerFilledColumns(db, owner, table);
    // An enabled primary key of one whole-number column NUMBER(p), p <= 18, that no trigger fills
    // and that has no default becomes the database table's own row key (INTEGER PRIMARY KEY): no
    // second index, and foreign keys to it seek rows by their key. The engine would give such a
    // column a key of its own when it is NULL and refuse fractions: every value written into it
    // goes through ora_key.
    std::string rowKey;
    int rowKeyPrecision = 0;
    {
        TOraStmt pk(db, "SELECT cc.column_name, c.data_type, c.data_precision, c.data_scale, c.data_default, "
                        "(SELECT count(*) FROM \"ora$cons_columns\" AS n WHERE n.owner = k.owner "
                        "AND n.constraint_name = k.constraint_name) "
                        "FROM \"ora$constraints\" AS k JOIN \"ora$cons_columns\" AS cc ON cc.owner = k.owner "
                        "AND cc.constraint_name = k.constraint_name JOIN \"ora$columns\" AS c ON c.owner = k.owner "
                        "AND c.table_name = k.table_name AND c.column_name = cc.column_name "
                        "WHERE k.owner = ? AND k.table_name = ? AND k.constraint_type = 'P' AND k.status = 'ENABLED'");
        pk.Bind(1, owner).Bind(2, table);
        if (pk.Step() && pk.Int(5) == 1 && pk.Text(1) == "NUMBER" && !pk.IsNull(2) && pk.Int(2) >= 1 &&
            pk.Int(2) <= 18 && !pk.IsNull(3) && pk.Int(3) == 0 && Trim(pk.OptText(4).value_or("")).empty() &&
            !filled.count(pk.Text(0)) && !triggerFilled.count(pk.Text(0))) {
            rowKey = pk.Text(0);
            rowKeyPrecision = static_cast<int>(pk.Int(2));
        }
    }
    std::string def;
    std::vector<std::string> names;
    {
        TOraStmt st(db, "SELECT column_name, data_type, data_length, char_length, data_precision, data_scale, "
                        "nullable, data_default FROM \"ora$columns\" WHERE owner = ? AND table_name = ? "
                        "ORDER BY column_id");
        st.Bind(1, owner).Bind(2, table);
        while (st.Step()) {
            const std::string name = st.Text(0), type = st.Text(1);
            names.push_back(name);
            const std::optional<int64_t> dataLength = st.OptInt(2), charLength = st.OptInt(3);
            def += (def.empty() ? "" : ",\n  ") + OraDbQuote(name) + " " +
                   (name == rowKey ? std::string("INTEGER")
                                   : SQLiteDecl(type, type == "RAW" ? dataLength : charLength, st.OptInt(4), st.OptInt(5)));
            if (st.Text(6) == "N" && !filled.count(name)) def += " NOT NULL";
            if (!st.IsNull(7)) {
                const std::string dflt = Trim(st.Text(7));
                if (!dflt.empty()) def += " DEFAULT (" + OraTranslateExpression(session, OraLex(dflt)) + ")";
            }
            const int64_t limit = type == "RAW" ? dataLength.value_or(0) : charLength.value_or(0);
            // A value too long names its length and the column's (only then is ora_too_large called).
            if (limit > 0 && (type == "VARCHAR2" || type == "NVARCHAR2" || type == "CHAR" || type == "NCHAR" ||
                              type == "RAW")) {
                const std::string length = "length(" + OraDbQuote(name) + ")", max = std::to_string(limit);
                def += " CONSTRAINT " + OraDbQuote("ora$len:", owner + "." + table + "." + name) + " CHECK (" + length +
                       " <= " + max + " OR ora_too_large(" +
                       Message("\"" + owner + "\".\"" + table + "\".\"" + name + "\"") + ", " + length + ", " + max + "))";
            }
        }
    }
    if (names.empty()) throw OraError(942, "table or view does not exist");
    {
        TOraStmt st(db, "SELECT constraint_name, constraint_type, search_condition, r_owner, r_constraint_name, "
                        "delete_rule FROM \"ora$constraints\" WHERE owner = ? AND table_name = ? AND status = 'ENABLED' "
                        "AND not_null_column IS NULL ORDER BY seq");
        st.Bind(1, owner).Bind(2, table);
        while (st.Step()) {
            const std::string name = st.Text(0), type = st.Text(1);
            std::string c = ",\n  CONSTRAINT " + OraDbQuote(owner + "." + name) + " ";
            if (type == "P" || type == "U") {
                c += (type == "P" ? "PRIMARY KEY (" : "UNIQUE (") + ColumnList(ConstraintColumns(db, owner, name)) + ")";
            } else if (type == "C") {
                c += "CHECK (" + OraTranslateExpression(session, OraLex(st.Text(2)), owner, table) + ")";
            } else if (type == "R") {
                const std::string rOwner = st.Text(3), rName = st.Text(4);
                TOraStmt parent(db, "SELECT table_name FROM \"ora$constraints\" WHERE owner = ? AND constraint_name = ?");
                parent.Bind(1, rOwner).Bind(2, rName);
                if (!parent.Step()) throw OraError(2270, "no matching unique or primary key for this column-list");
                c += "FOREIGN KEY (" + ColumnList(ConstraintColumns(db, owner, name)) + ") REFERENCES " +
                     OraTableRef(rOwner, parent.Text(0)) + " (" + ColumnList(ConstraintColumns(db, rOwner, rName)) + ")";
                const std::string rule = st.Text(5);
                if (rule == "CASCADE") c += " ON DELETE CASCADE";
                if (rule == "SET NULL") c += " ON DELETE SET NULL";
            } else {
                continue;
            }
            def += c;
        }
    }
    TOraStmt exists(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    exists.Bind(1, OraDbName(owner + "." + table));
    const bool rebuild = exists.Step();
    exists.Reset();
    if (rebuild) {
        const std::string old = OraTableRef(owner, table + "$old");
        std::set<std::string> oldCols;
        {
            TOraStmt info(db, "SELECT name FROM pragma_table_info(?)");
            info.Bind(1, OraDbName(owner + "." + table));
            while (info.Step())
                oldCols.insert(UpperCase(info.Text(0)));
        }
        std::vector<std::string> common;
        for (const std::string& n : names)
            if (oldCols.count(UpperCase(OraDbName(n)))) common.push_back(n);
        OraExec(db, "ALTER TABLE " + ref + " RENAME TO " + old);
        OraExec(db, "CREATE TABLE " + ref + " (\n  " + def + "\n)");
        if (!common.empty()) {
            std::string values;
            for (size_t k = 0; k < common.size(); ++k) {
                values += k ? ", " : "";
                values += common[k] == rowKey ? "ora_key(" + OraDbQuote(common[k]) + ", " + std::to_string(rowKeyPrecision) +
                                                    ", " + Message(OraNullMessage(owner, table, rowKey, false)) + ")"
                                              : OraDbQuote(common[k]);
            }
            OraExec(db, "INSERT INTO " + ref + " (" + ColumnList(common) + ") SELECT " + values + " FROM " + old);
        }
        OraExec(db, "DROP TABLE " + old);
    } else {
        OraExec(db, "CREATE TABLE " + ref + " (\n  " + def + "\n)");
    }
    TOraStmt idx(db, "SELECT owner, index_name, uniqueness, sql_columns FROM \"ora$indexes\" "
                     "WHERE table_owner = ? AND table_name = ? AND constraint_index = 0");
    idx.Bind(1, owner).Bind(2, table);
    while (idx.Step()) {
        OraExec(db, std::string("CREATE ") + (idx.Text(2) == "UNIQUE" ? "UNIQUE " : "") + "INDEX " +
                        OraDbQuote("idx:", idx.Text(0) + "." + idx.Text(1)) + " ON " + ref + " (" + idx.Text(3) + ")");
        if (idx.Text(2) != "UNIQUE") continue;
        // A unique index of plain columns (no expression, none descending).
        TOraStmt ic(db,
                    "SELECT column_name, column_expression FROM \"ora$ind_columns\" WHERE index_owner = ? "
                    "AND index_name = ? ORDER BY column_position");
        ic.Bind(1, idx.Text(0)).Bind(2, idx.Text(1));
        std::vector<std::string> cols;
        bool plain = true;
        while (ic.Step()) {
            cols.push_back(ic.Text(0));
            plain = plain && ic.IsNull(1);
        }
        if (plain && cols.size() > 1)
            OraCreateNullsIndex(db, OraDbQuote("nui:", idx.Text(0) + "." + idx.Text(1)), ref, cols);
    }
    TOraStmt unique(db, "SELECT constraint_name FROM \"ora$constraints\" WHERE owner = ? AND table_name = ? "
                        "AND constraint_type = 'U' AND status = 'ENABLED'");
    unique.Bind(1, owner).Bind(2, table);
    while (unique.Step()) {
        const std::vector<std::string> cols = ConstraintColumns(db, owner, unique.Text(0));
        if (cols.size() > 1)
            OraCreateNullsIndex(db, OraDbQuote("nul:", owner + "." + unique.Text(0)), ref, cols);
    }
    OraSyncTriggers(session, owner, table);
}

void OraCreateNullsIndex(TSQLiteConnection& db, const std::string& name, const std::string& tableRef,
                         const std::vector<std::string>& columns) {
    std::string keys, someNull, someValue;
    for (const std::string& col : columns) {
        const std::string c = OraDbQuote(col), sep = keys.empty() ? "" : " OR ";
        keys += (keys.empty() ? "" : ", ") + c + " IS NULL, ifnull(" + c + ", 0)";
        someNull += sep + c + " IS NULL";
        someValue += sep + c + " IS NOT NULL";
    }
    OraExec(db, "CREATE UNIQUE INDEX " + name + " ON " + tableRef + " (" + keys + ") WHERE (" + someNull +
                    ") AND (" + someValue + ")");
}

void OraSyncTriggers(TOraSession& session, const std::string& owner, const std::string& table) {
    TSQLiteConnection& db = session.Db();
    const std::string ref = OraTableRef(owner, table);
    {
        std::vector<std::string> old;
        TOraStmt st(db, "SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ?");
        st.Bind(1, OraDbName(owner + "." + table));
        while (st.Step())
            old.push_back(st.Text(0));
        for (const std::string& n : old)
            OraExec(db, "DROP TRIGGER " + OraQuote(n));
    }
    // The columns filled, in one UPDATE of the new row, so that the checks of the row's NOT NULL
    // columns after an update see every fill made; it runs only when something is to be filled.
    std::string sets, conditions;
    bool always = false;
    auto fillWith = [&](const std::string& column, const std::string& value, bool onlyWhenNull) {
        const std::string name = OraDbQuote(column);
        sets += (sets.empty() ? "" : ", ") + name + " = " +
                (onlyWhenNull ? "CASE WHEN " + name + " IS NULL THEN " + value + " ELSE " + name + " END" : value);
        conditions += (conditions.empty() ? "" : " OR ") + name + " IS NULL";
        always = always || !onlyWhenNull;
    };
    auto fill = [&](const SeqTrigger& seq) {
        fillWith(seq.column, "ora_nextval(" + Message(seq.sequence) + ")", seq.onlyWhenNull);
    };
    if (const std::optional<SeqTrigger> identity = OnNullIdentity(db, owner, table)) fill(*identity);
    for (const auto& [column, dflt] : OnNullDefaults(db, owner, table))
        fillWith(column, "(" + OraTranslateExpression(session, OraLex(dflt)) + ")", true);
    TOraStmt st(db, "SELECT owner, trigger_name, triggering_event, status, emulation FROM \"ora$triggers\" "
                    "WHERE table_owner = ? AND table_name = ? ORDER BY trigger_name");
    st.Bind(1, owner).Bind(2, table);
    while (st.Step()) {
        if (st.Text(3) != "ENABLED") continue;
        const std::string name = st.Text(0) + "." + st.Text(1), emulation = st.Text(4);
        // The translations of the statements that fire them carry out the row triggers the
        // server runs.
        if (emulation == "ROW" || StartsStr("SEQ|", emulation) || emulation == "NOOP") continue;
        // Any other body is PL/SQL, which the server keeps but cannot run; one with compilation
        // errors fails as in Oracle.
        const std::string text = emulation == "INVALID"
                                     ? "ORA-04098: trigger '" + name + "' is invalid and failed re-validation"
                                     : "ORA-03001: not supported by the emulated server: trigger " + name +
                                           " (its PL/SQL body is stored, not run)";
        const std::optional<std::vector<std::string>> updateColumns = TriggerColumns(db, st.Text(0), st.Text(1));
        for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
            if (st.Text(2).find(event) == std::string::npos) continue;
            std::string on = event;
            if (on == "UPDATE" && updateColumns) {
                // UPDATE OF columns: only an update of one of them fires it.
                if (updateColumns->empty()) continue;
                on += " OF " + ColumnList(*updateColumns);
            }
            OraExec(db, "CREATE TRIGGER " + OraDbQuote("trg:", name + ":" + event) + " BEFORE " + on + " ON " + ref +
                            " BEGIN SELECT RAISE(ABORT, " + Message(text) + "); END");
        }
    }
    std::string checks, updateChecks;
    {
        TOraStmt nn(db, "SELECT column_name, nullable FROM \"ora$columns\" WHERE owner = ? AND table_name = ?");
        nn.Bind(1, owner).Bind(2, table);
        const std::set<std::string> filled = FilledColumns(db, owner, table);
        while (nn.Step()) {
            const std::string col = nn.Text(0);
            if (nn.Text(1) != "N" || !filled.count(col)) continue;
            const std::string msg = Message(OraNullMessage(owner, table, col, false));
            checks += "  SELECT RAISE(ABORT, " + msg + ") WHERE (SELECT " + OraDbQuote(col) + " FROM " + ref +
                      " WHERE rowid = NEW.rowid) IS NULL;\n";
            const std::string umsg = Message(OraNullMessage(owner, table, col, true));
            updateChecks += "  SELECT RAISE(ABORT, " + umsg + ") WHERE NEW." + OraDbQuote(col) + " IS NULL;\n";
        }
    }
    std::string fills;
    if (!sets.empty())
        fills = "  UPDATE " + ref + " SET " + sets + " WHERE rowid = NEW.rowid" + (always ? "" : " AND (" + conditions + ")") + ";\n";
    if (!fills.empty() || !checks.empty())
        OraExec(db, "CREATE TRIGGER " + OraDbQuote("fill:", owner + "." + table) + " AFTER INSERT ON " + ref +
                        " FOR EACH ROW BEGIN\n" + fills + checks + "END");
    if (!updateChecks.empty())
        OraExec(db, "CREATE TRIGGER " + OraDbQuote("nn:", owner + "." + table) + " AFTER UPDATE ON " + ref +
                        " FOR EACH ROW BEGIN\n" + updateChecks + "END");
    // The translations of every session follow the engine's schema: a change of the row triggers
    // that makes no engine trigger changes it still.
    OraExec(db, "CREATE TABLE \"ora$touch\"(x)");
    OraExec(db, "DROP TABLE \"ora$touch\"");
}

// --- the scope of a data definition ---------------------------------------------------------------

TOraDefinitionScope::TOraDefinitionScope(TOraSession& session) : session_(session) {
    if (session.InTransaction()) session.Commit();
    OraExec(session.Db(), "PRAGMA foreign_keys=OFF");
    OraExec(session.Db(), "PRAGMA legacy_alter_table=ON");
    try {
        OraExec(session.Db(), "BEGIN IMMEDIATE");
    } catch (...) {
        OraExec(session.Db(), "PRAGMA foreign_keys=ON");
        OraExec(session.Db(), "PRAGMA legacy_alter_table=OFF");
        throw;
    }
}

TOraDefinitionScope::~TOraDefinitionScope() {
    if (!done_) sqlite3_exec(session_.Db().Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_exec(session_.Db().Handle(), "PRAGMA foreign_keys=ON; PRAGMA legacy_alter_table=OFF", nullptr, nullptr,
                 nullptr);
    session_.CatalogChanged();
}

void TOraDefinitionScope::Commit() {
    {
        TOraStmt check(session_.Db(), "PRAGMA foreign_key_check");
        if (check.Step()) throw OraError(2298, "cannot validate - parent keys not found", TDBErrorCategory::Constraint);
    }
    OraExec(session_.Db(), "COMMIT");
    done_ = true;
}

} // namespace fw
