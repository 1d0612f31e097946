// The emulated Oracle server: one database file in the emulation's folder, its users and their
// sessions.
//
// Settings (OraSettings): the emulation's folder, by default "oracle/" in the per-user data folder
// (${XDG_DATA_HOME:-~/.local/share}/Vorlent/oracle/); the environment variable FW_ORACLE_FOLDER
// overrides the default. The database file, by default "emulated.db" in the folder
// (FW_ORACLE_DATABASE overrides it). The folder's "tnsnames.ora" maps aliases to services; the
// service of the emulation is "EMU" unless the database says otherwise, and every host and port
// reach it.
//
// A session is one log-on: its own handle on the database file, so that a second connection sees
// only what the first has committed, and a write lock held by another session is waited for up to
// the lock-wait setting, then fails with ORA-30006.
#pragma once

#include "platform/oracle/oraCatalog.h"
#include "platform/oracle/oraFunctions.h"
#include "platform/oracle/oraLexer.h"
#include "platform/oracle/oraTrigger.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/sqlite/sqliteConnection.h"

#include <exception>
#include <functional>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace fw {

struct TOraTranslation;
struct TOraShapeValue;
class TOraStmt;
class TSQLiteQuery;
class TSQLiteParam;

struct TOraSettings {
    std::string Folder;       // with a trailing "/"
    std::string DatabaseFile; // a full path
    int LockWaitMs = 10000;   // how long a statement waits for another session's lock
    int HashIterations = 50000; // of the password hash of users added from now on
    // The server's clock (SYSDATE, creation times); the local time when empty.
    std::function<TDateTime()> Clock;
};

// The process's settings, made from the defaults at first use; tests and the tool change them.
TOraSettings& OraSettings();
// The default settings (environment and per-user folder).
TOraSettings OraDefaultSettings();
// The server's time now.
TDateTime OraNow();

// How a log-on names its database.
struct TOraServerAddress {
    std::string Host, Port, Service; // filled for a direct connection
    std::string Alias;               // the TNS alias otherwise
};

// Whether a log-on failed for the emulated database's files rather than for the log-on itself: the
// folder of the database is missing, its file cannot be written, or its disk is full or failing
// (ORA-01034, naming the folder or the file).
bool OraIsDatabaseFileFailure(const std::exception& error);

// Reads "host:port:sn=service", "host:port:service" or "host:port/service"; raises ORA-12154 for
// anything else.
TOraServerAddress OraParseDirectServer(const std::string& server);

// The settings of ALTER SESSION SET name = value [name = value ...] (the tokens from ALTER on; a
// script's ";" may end them): the names in upper case (a quoted one as written), a text's value,
// and CURRENT_SCHEMA's one identifier; settings of other values (a word, a number) have no effect
// here and are not listed. Any other form of SET fails with ORA-00922; ALTER SESSION without SET
// (ENABLE, DISABLE, ADVISE ...) has no settings.
std::vector<std::pair<std::string, std::string>> OraSessionSettings(const TOraTokens& tokens);

class TOraSession {
public:
    // Logs on. direct: server is "host:port:sn=service"; otherwise a TNS alias of the folder's
    // tnsnames.ora. Failures: ORA-12154 (alias not found), ORA-12514 (service not known),
    // ORA-01017 (user or password wrong), ORA-12541 (no database file), ORA-01034 (the database's
    // folder missing, or its file not writable).
    static std::unique_ptr<TOraSession> LogOn(const std::string& server, bool direct, const std::string& user,
                                              const std::string& password);
    // A session on the database file without log-on (the emulation's own tool).
    static std::unique_ptr<TOraSession> OpenAs(const std::string& databaseFile, const std::string& user);
    ~TOraSession();

    // The user name as stored (upper case unless created quoted): the session's own schema.
    const std::string& UserName() const { return user_; }
    // The schema in which unqualified names are looked up and objects made: the user's own until
    // ALTER SESSION SET CURRENT_SCHEMA names another (the user's privileges stay the same).
    const std::string& CurrentSchema() const { return schema_.empty() ? user_ : schema_; }
    bool IsDba() const { return dba_; }
    TSQLiteConnection& Db() { return db_; }

    // Transactions: an explicit transaction holds the write lock from its start.
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const { return db_.InTransaction(); }

    // The translation of a statement text. The translations of the last kTranslationsKept texts
    // are kept for this session (a run that sends one text per row keeps few). Whatever fails in
    // the translator raises an ORA error.
    std::shared_ptr<const TOraTranslation> Translate(const std::string& text);
    static constexpr size_t kTranslationsKept = 64;
    size_t TranslationsKept() const { return cache_.size(); }

    // While such a scope lives, what the session's database prepares and runs is the user's: it
    // reaches the tables, views and sequences of the schemas and, through the catalogue views of
    // SYS, the dictionary; never the dictionary itself or the engine's own tables, and it neither
    // changes the schema nor reads pragmas or other databases (ORA-01031). The server's own
    // statements inside it (TOraServerWork) are not the user's. When the statement fails, the
    // sequence values it drew stay drawn (KeepDrawnValues).
    class TUserStatement {
    public:
        explicit TUserStatement(TOraSession& session)
            : session_(session), was_(session.userStatement_), exceptions_(std::uncaught_exceptions()) {
            session.userStatement_ = true;
        }
        ~TUserStatement() {
            session_.userStatement_ = was_;
            if (std::uncaught_exceptions() > exceptions_) session_.KeepDrawnValues();
        }
        TUserStatement(const TUserStatement&) = delete;
        TUserStatement& operator=(const TUserStatement&) = delete;

    private:
        TOraSession& session_;
        bool was_;
        int exceptions_;
    };
    // While such a scope lives, what the session translates is translated with the rights of
    // another user, the owner of a trigger whose body runs with its owner's rights: that user's
    // schema for unqualified names and that user's DBA rights. The session's user and schema are
    // the same before and after.
    class TDefinerRights {
    public:
        TDefinerRights(TOraSession& session, const std::string& owner);
        ~TDefinerRights();
        TDefinerRights(const TDefinerRights&) = delete;
        TDefinerRights& operator=(const TDefinerRights&) = delete;

    private:
        TOraSession& session_;
        std::string user_, schema_;
        bool dba_;
        std::unordered_map<std::string, std::string> owners_;
    };
    // The trigger programs of this session's translations (OraTriggeredRow).
    TOraTriggerPrograms& TriggerPrograms() { return triggerPrograms_; }
    // Changes with every data definition this session runs (its translations are then made again).
    uint64_t CatalogVersion() const { return catalogVersion_; }
    void CatalogChanged();

    // What the translator reads of the catalogue (OraTableColumns, OraResolveOwner), kept while
    // neither this session nor another changes the database's tables.
    const std::vector<TOraColumnInfo>& TableColumns(const std::string& owner, const std::string& table);
    std::string ResolveOwner(const std::string& name);

    // Runs a statement that the server carries out itself (data definition, COMMIT, a block...);
    // answers the rows affected. A block runs all or nothing: when one of its statements fails,
    // what it did since it began (or since its last COMMIT or ROLLBACK) is undone.
    int64_t ExecuteServerStatement(const TOraTranslation& translation);
    // Runs one Oracle statement without parameters; answers the rows affected. An INSERT of
    // literal values runs through the translation of its shape (OraInsertShape), kept with its
    // prepared statement for every later INSERT of the same shape, its values bound.
    int64_t Execute(const std::string& text);
    // How many shapes of INSERTs were translated since the session began (each shape once while
    // its translation is kept).
    int ShapesTranslated() const { return shapesTranslated_; }

    // The sequence values of this session (CURRVAL).
    std::unordered_map<std::string, int64_t>& CurrentValues() { return currval_; }
    // The value that each sequence gives the row being computed: the statement (numbered by
    // NewStatementNumber) whose references to it drew it, which of them have had it (a bit each),
    // and the value. A reference that has had it already starts the next row and draws anew.
    struct TRowDraw {
        uint64_t Statement = 0;
        uint64_t Seen = 0;
        int64_t Value = 0;
    };
    std::unordered_map<std::string, TRowDraw>& RowDraws() { return rowDraws_; }
    uint64_t NewStatementNumber() { return ++statementNumbers_; }

    // As in Oracle, a sequence value once handed out is never handed out again, whether the
    // statement or transaction that drew it succeeds or not. The session remembers where each
    // sequence it drew from stands after its draws until they are committed (NoteDrawn), draws
    // beyond that (DrawnBeyond), and writes it back into the dictionary where a failed statement, a
    // rollback or an undone block took it back (KeepDrawnValues, outside the user's transaction
    // when none is open).
    void NoteDrawn(const std::string& sequence, int64_t next, int64_t increment);
    int64_t DrawnBeyond(const std::string& sequence, int64_t next) const;
    void KeepDrawnValues() noexcept;

    // The session's NLS_DATE_FORMAT and NLS_TIMESTAMP_FORMAT (Oracle's defaults until ALTER
    // SESSION SET changes them): how a text without a format of its own is read into a date, and
    // how TO_CHAR writes a date without one.
    const std::string& DateFormat() const { return dateFormat_; }
    const std::string& TimestampFormat() const { return timestampFormat_; }
    // ALTER SESSION SET name = 'value': the date formats are checked and kept, CURRENT_SCHEMA (a
    // user's name) is checked (ORA-01435) and kept; other settings have no effect here.
    void SetParameter(const std::string& name, const std::string& value);

private:
    TOraSession() = default;
    void Attach(const std::string& databaseFile);
    int64_t ExecuteBlock(const std::vector<std::string>& statements);
    // Execute for an INSERT that has a shape: false when it has none (or the shape does not
    // translate), for the text's own translation to run and answer.
    bool ExecuteShaped(const std::string& text, int64_t& rows);
    // A number that is no 64-bit whole number, as the engine reads it in a statement's text.
    double RealOf(const std::string& number);
    // Forgets the translations and what was read of the catalogue.
    void Forget();
    // Forgets them when another session has changed the database's tables since.
    void FollowOtherSessions();
    static int Authorize(void* session, int action, const char* a, const char* b, const char* database,
                         const char* inner);

    TSQLiteConnection db_;
    std::string user_;
    std::string schema_; // CurrentSchema when set
    bool dba_ = false;
    bool userStatement_ = false;
    uint64_t catalogVersion_ = 0;
    // The kept translations, the last used first, and where each text's is.
    std::list<std::shared_ptr<const TOraTranslation>> recent_;
    std::unordered_map<std::string, std::list<std::shared_ptr<const TOraTranslation>>::iterator> cache_;
    std::unordered_map<std::string, int64_t> currval_;
    std::unordered_map<std::string, TRowDraw> rowDraws_;
    uint64_t statementNumbers_ = 0;
    struct TDrawn {
        int64_t Next = 0, Increment = 1;
    };
    std::unordered_map<std::string, TDrawn> drawn_; // by "OWNER.SEQUENCE"
    std::string dateFormat_ = kOraDefaultDateFormat, timestampFormat_ = kOraDefaultTimestampFormat;
    std::unordered_map<std::string, std::vector<TOraColumnInfo>> columns_; // by "OWNER.TABLE"
    std::unordered_map<std::string, std::string> owners_;                  // by name
    std::unique_ptr<TOraStmt> schemaVersion_;
    // The kept shapes of INSERTs (a null entry: a shape without a translation of its own).
    struct TShape;
    std::unordered_map<std::string, std::unique_ptr<TShape>> shapes_;
    std::vector<TOraShapeValue> shapeValues_;
    std::string shapeKey_;
    int shapesTranslated_ = 0;
    std::unique_ptr<TOraStmt> realOf_;
    int64_t knownSchemaVersion_ = -1;
    TOraTriggerPrograms triggerPrograms_;
};

} // namespace fw
