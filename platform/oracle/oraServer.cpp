#include "platform/oracle/oraServer.h"

#include "platform/oracle/oraCatalog.h"
#include "platform/oracle/oraDecimal.h"
#include "platform/oracle/oraDictionary.h"
#include "platform/oracle/oraErrors.h"
#include "platform/oracle/oraFunctions.h"
#include "platform/oracle/oraTranslate.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"
#include "platform/sqlite/sqliteJournal.h"
#include "platform/sqlite/sqliteQuery.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace fw {

namespace {

// The service that a tnsnames.ora entry names ("SERVICE_NAME=..." or "SID=..."); the aliases are
// compared ignoring case. Nested parentheses are read as they come; "#" begins a comment line.
bool LookUpAlias(const std::string& file, const std::string& alias, std::string& service) {
    std::string text;
    if (!ReadFileBytes(file, text)) return false;
    std::string clean;
    for (const std::string& line : [&] {
             TStringList l;
             l.SetText(text);
             return l.Items();
         }()) {
        if (StartsStr("#", TrimLeft(line))) continue;
        clean += line + "\n";
    }
    size_t i = 0;
    while (i < clean.size()) {
        // name[, name...] = ( ... )
        const size_t eq = clean.find('=', i);
        if (eq == std::string::npos) break;
        const std::string names = clean.substr(i, eq - i);
        size_t open = clean.find('(', eq);
        if (open == std::string::npos) break;
        int depth = 0;
        size_t k = open;
        for (; k < clean.size(); ++k) {
            if (clean[k] == '(') ++depth;
            if (clean[k] == ')' && --depth == 0) break;
        }
        const std::string body = clean.substr(open, k - open + 1);
        i = k + 1;
        bool match = false;
        size_t from = 0;
        while (from <= names.size()) {
            const size_t comma = names.find(',', from);
            const std::string n = Trim(names.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
            if (SameText(n, alias)) match = true;
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
        if (!match) continue;
        std::string compact;
        for (char c : body)
            if (static_cast<unsigned char>(c) > ' ') compact += AsciiUpper(c);
        for (const char* key : {"(SERVICE_NAME=", "(SID="}) {
            const size_t at = compact.find(key);
            if (at == std::string::npos) continue;
            const size_t b = at + std::char_traits<char>::length(key);
            service = compact.substr(b, compact.find(')', b) - b);
            return true;
        }
        service.clear();
        return true;
    }
    return false;
}

} // namespace

TOraSettings OraDefaultSettings() {
    TOraSettings s;
    // The variables name files as the system spells them.
    const char* folder = std::getenv("FW_ORACLE_FOLDER");
    s.Folder = IncludeTrailingPathDelimiter(
        folder && *folder ? FromOsPath(folder)
                          : GetXdgFolder("XDG_DATA_HOME", ".local/share") + "/Vorlent/oracle");
    const char* db = std::getenv("FW_ORACLE_DATABASE");
    s.DatabaseFile = db && *db ? FromOsPath(db) : s.Folder + "emulated.db";
    return s;
}

TOraSettings& OraSettings() {
    static TOraSettings settings = OraDefaultSettings();
    return settings;
}

TDateTime OraNow() {
    const TOraSettings& s = OraSettings();
    return s.Clock ? s.Clock() : Now();
}

bool OraIsDatabaseFileFailure(const std::exception& error) {
    const auto* database = dynamic_cast<const EDatabaseError*>(&error);
    const int primary = database ? database->Code() & 0xFF : SQLITE_OK;
    return IsDatabaseNotWritable(error) || primary == SQLITE_IOERR || primary == SQLITE_FULL;
}

TOraServerAddress OraParseDirectServer(const std::string& server) {
    TOraServerAddress a;
    const std::string s = Trim(server);
    const size_t c1 = s.find(':');
    if (c1 == std::string::npos) throw OraError(12154, "TNS:could not resolve the connect identifier specified", TDBErrorCategory::IO);
    a.Host = s.substr(0, c1);
    std::string rest = s.substr(c1 + 1);
    size_t sep = rest.find(':');
    if (sep == std::string::npos) sep = rest.find('/');
    if (sep == std::string::npos) throw OraError(12154, "TNS:could not resolve the connect identifier specified", TDBErrorCategory::IO);
    a.Port = rest.substr(0, sep);
    a.Service = rest.substr(sep + 1);
    if (StartsStr("sn=", LowerCase(a.Service)) || StartsStr("sid=", LowerCase(a.Service)))
        a.Service = a.Service.substr(a.Service.find('=') + 1);
    int port = 0;
    if (a.Host.empty() || !TryStrToInt(a.Port, port) || port <= 0 || port > 65535 || a.Service.empty())
        throw OraError(12154, "TNS:could not resolve the connect identifier specified", TDBErrorCategory::IO);
    return a;
}

std::vector<std::pair<std::string, std::string>> OraSessionSettings(const TOraTokens& tokens) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t end = tokens.size();
    while (end > 0 && tokens[end - 1].IsOp(";"))
        --end;
    if (end < 3 || !tokens[2].Is("SET")) return out;
    auto invalid = [] { return OraError(922, "missing or invalid option"); };
    size_t i = 3;
    if (i >= end) throw invalid();
    while (i < end) {
        const TOraToken& name = tokens[i];
        if (name.Kind != TOraToken::Name || name.Parts.size() != 1) throw invalid();
        const std::string key = name.Parts[0].Quoted ? name.Parts[0].Text : UpperCase(name.Parts[0].Text);
        // EVENTS takes its text without "=".
        if (key == "EVENTS" && i + 1 < end && tokens[i + 1].Kind == TOraToken::String) {
            i += 2;
            continue;
        }
        if (i + 2 >= end || !tokens[i + 1].IsOp("=")) throw invalid();
        const TOraToken& value = tokens[i + 2];
        i += 3;
        if (key == "CURRENT_SCHEMA") {
            if (value.Kind != TOraToken::Name || value.Parts.size() != 1) throw invalid();
            out.emplace_back(key, value.Parts[0].Ident());
        } else if (value.Kind == TOraToken::String) {
            out.emplace_back(key, OraStringValue(value));
        } else if ((value.IsOp("-") || value.IsOp("+")) && i < end && tokens[i].Kind == TOraToken::Number) {
            ++i;
        } else if (value.Kind != TOraToken::Number && !(value.Kind == TOraToken::Name && value.Parts.size() == 1)) {
            throw invalid();
        }
    }
    return out;
}

void TOraSession::SetParameter(const std::string& name, const std::string& value) {
    if (SameText(name, "CURRENT_SCHEMA")) {
        TOraStmt find(db_, "SELECT 1 FROM \"ora$users\" WHERE username = ?");
        find.Bind(1, value);
        if (!find.Step()) throw OraError(1435, "user does not exist");
        schema_ = value;
        // What was translated named the objects of the schema before.
        CatalogChanged();
        return;
    }
    const bool date = SameText(name, "NLS_DATE_FORMAT");
    if (!date && !SameText(name, "NLS_TIMESTAMP_FORMAT")) return;
    // A format whose elements cannot all be written is refused.
    OraFormatDate("2000-01-01 00:00:00", value);
    (date ? dateFormat_ : timestampFormat_) = value;
}

void TOraSession::NoteDrawn(const std::string& sequence, int64_t next, int64_t increment) {
    drawn_[sequence] = TDrawn{next, increment};
}

int64_t TOraSession::DrawnBeyond(const std::string& sequence, int64_t next) const {
    auto it = drawn_.find(sequence);
    if (it == drawn_.end()) return next;
    const TDrawn& d = it->second;
    return d.Increment > 0 ? std::max(next, d.Next) : std::min(next, d.Next);
}

void TOraSession::KeepDrawnValues() noexcept {
    if (drawn_.empty()) return;
    try {
        TOraServerWork work;
        for (const auto& [sequence, d] : drawn_) {
            const size_t dot = sequence.find('.');
            const std::string owner = sequence.substr(0, dot), name = sequence.substr(dot + 1);
            TOraStmt now(db_, "SELECT last_number FROM \"ora$sequences\" WHERE sequence_owner = ? AND sequence_name = ?");
            now.Bind(1, owner).Bind(2, name);
            if (!now.Step() || now.IsNull(0)) continue;
            const int64_t stands = now.Int(0);
            if (d.Increment > 0 ? stands >= d.Next : stands <= d.Next) continue;
            now.Reset();
            TOraStmt up(db_, "UPDATE \"ora$sequences\" SET last_number = ? WHERE sequence_owner = ? AND sequence_name = ?");
            up.Bind(1, d.Next).Bind(2, owner).Bind(3, name).Run();
        }
    } catch (...) {
        // What cannot be written now is still drawn beyond by this session.
    }
}

TOraSession::TDefinerRights::TDefinerRights(TOraSession& session, const std::string& owner)
    : session_(session), user_(session.user_), schema_(session.schema_), dba_(session.dba_) {
    TOraStmt find(session.db_, "SELECT dba FROM \"ora$users\" WHERE username = ?");
    find.Bind(1, owner);
    const bool dba = find.Step() && find.Int(0) != 0;
    // Unqualified names are the owner's: what the session found for its own schema waits.
    owners_.swap(session.owners_);
    session.user_ = owner;
    session.schema_.clear();
    session.dba_ = dba;
}

TOraSession::TDefinerRights::~TDefinerRights() {
    session_.user_ = user_;
    session_.schema_ = schema_;
    session_.dba_ = dba_;
    session_.owners_.swap(owners_);
}

// A kept shape: the SQLite text of its translation, prepared once, and its parameters V1, V2 ...
// (and the trigger programs that the text runs).
struct TOraSession::TShape {
    std::string Text;
    std::vector<std::shared_ptr<TOraTriggerProgram>> Programs;
    std::unique_ptr<TSQLiteQuery> Query;
    std::vector<TSQLiteParam*> Params;
};

TOraSession::~TOraSession() {
    shapes_.clear();
    realOf_.reset();
    schemaVersion_.reset();
}

void TOraSession::Attach(const std::string& databaseFile) {
    if (!FileExists(databaseFile)) throw OraError(12541, "TNS:no listener", TDBErrorCategory::IO);
    db_.Open(databaseFile, false);
    sqlite3* h = db_.Handle();
    SetLockWait(h, OraSettings().LockWaitMs);
    // Double quotes are names only, never texts.
    sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // LIKE tells upper from lower case, as Oracle's does.
    sqlite3_exec(h, "PRAGMA foreign_keys=ON; PRAGMA case_sensitive_like=ON", nullptr, nullptr, nullptr);
    // A run writes a whole table in one transaction: a page cache above the default 2 MiB keeps
    // the pages that every row comes back to (the upper levels of the table and its indexes)
    // while the rest spills into the log. It grows only as far as it is used (16 MiB at most).
    sqlite3_exec(h, "PRAGMA cache_size=-16384", nullptr, nullptr, nullptr);
    OraRegisterFunctions(h, this);
    OraRegisterTriggerFunctions(h, this);
    // The schema is changed only through the engine's statements, never by writing its own tables.
    sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_set_authorizer(h, &TOraSession::Authorize, this);
    // A file that is no database at all fails its first read, one of something else lacks the
    // dictionary: either is no emulated database.
    bool emulated = false;
    try {
        TOraStmt check(db_, "SELECT count(*) FROM sqlite_master WHERE name = 'ora$info'");
        emulated = check.Step() && check.Int(0) != 0;
    } catch (const EDatabaseError& e) {
        // A database whose folder takes no log beside it (a read-only folder) fails its first read.
        if (IsDatabaseNotWritable(e)) {
            db_.Close();
            throw EDatabaseError(OraError(1034, std::string("ORACLE not available (") + e.what() + ")").what(), e.Code(),
                                 e.ExtendedCode(), TDBErrorCategory::IO);
        }
        // So does one on a full (or failing) disk, whose log cannot grow: the file and the system's
        // reason are named.
        if ((e.Code() & 0xFF) == SQLITE_IOERR || (e.Code() & 0xFF) == SQLITE_FULL) {
            const int err = sqlite3_system_errno(h);
            db_.Close();
            throw EDatabaseError(OraError(1034, "ORACLE not available (Cannot write database \"" + databaseFile +
                                                    "\": " + (err != 0 ? std::string(std::strerror(err)) : e.what()) +
                                                    ")")
                                     .what(),
                                 e.Code(), e.ExtendedCode(), TDBErrorCategory::IO);
        }
        if (e.Code() != SQLITE_NOTADB) throw;
    }
    if (!emulated) {
        db_.Close();
        throw OraError(1034, "ORACLE not available (" + databaseFile + " is no emulated database)", TDBErrorCategory::IO);
    }
    // A commit does not wait for the disk (the database is made with its write-ahead log): it
    // survives a killed process, and a crash of the system loses at most the last commits.
    UseWriteAheadLog(db_);
    OraUpgradeDatabase(db_);
}

std::unique_ptr<TOraSession> TOraSession::LogOn(const std::string& server, bool direct, const std::string& user,
                                                const std::string& password) {
    const TOraSettings& settings = OraSettings();
    // Without the emulated database's folder there is nothing to log on to: the folder is named,
    // as a matter of the files rather than of the log-on.
    if (!DirectoryExists(settings.Folder))
        throw EDatabaseError(OraError(1034, "ORACLE not available (the folder \"" + settings.Folder +
                                                "\" of the emulated database does not exist)")
                                 .what(),
                             SQLITE_CANTOPEN, SQLITE_CANTOPEN, TDBErrorCategory::IO);
    std::string service;
    if (direct) {
        service = OraParseDirectServer(server).Service;
    } else {
        if (Trim(server).empty() || !LookUpAlias(settings.Folder + "tnsnames.ora", Trim(server), service))
            throw OraError(12154, "TNS:could not resolve the connect identifier specified", TDBErrorCategory::IO);
    }
    std::unique_ptr<TOraSession> s(new TOraSession());
    s->Attach(settings.DatabaseFile);
    if (!SameText(service, OraServiceName(s->db_)))
        throw OraError(12514, "TNS:listener does not currently know of service requested in connect descriptor",
                       TDBErrorCategory::IO);
    // A user name is an identifier: unquoted it is upper-cased.
    std::string name = Trim(user);
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    else name = UpperCase(name);
    bool dba = false;
    if (name.empty() || password.empty()) throw OraError(1005, "null password given; logon denied", TDBErrorCategory::Other);
    if (!OraCheckPassword(s->db_, name, password, dba))
        throw OraError(1017, "invalid username/password; logon denied", TDBErrorCategory::Other);
    s->user_ = name;
    s->dba_ = dba;
    return s;
}

std::unique_ptr<TOraSession> TOraSession::OpenAs(const std::string& databaseFile, const std::string& user) {
    std::unique_ptr<TOraSession> s(new TOraSession());
    s->Attach(databaseFile);
    TOraStmt find(s->db_, "SELECT dba FROM \"ora$users\" WHERE username = ?");
    find.Bind(1, user);
    if (!find.Step()) throw OraError(1918, "user '" + user + "' does not exist");
    s->user_ = user;
    s->dba_ = find.Int(0) != 0;
    return s;
}

void TOraSession::StartTransaction() {
    try {
        // The write lock is taken at once, so that two sessions never deadlock halfway.
        OraExec(db_, "BEGIN IMMEDIATE");
    } catch (const EDatabaseError& e) {
        throw OraMapError(e, this);
    }
}

void TOraSession::Commit() {
    try {
        db_.Commit();
        drawn_.clear();
    } catch (const EDatabaseError& e) {
        throw OraMapError(e, this);
    }
}

void TOraSession::Rollback() {
    try {
        db_.Rollback();
    } catch (const EDatabaseError& e) {
        KeepDrawnValues();
        throw OraMapError(e, this);
    }
    KeepDrawnValues();
}

int TOraSession::Authorize(void* session, int action, const char* a, const char* b, const char*,
                           const char* inner) {
    if (!static_cast<TOraSession*>(session)->userStatement_ || TOraServerWork::Active()) return SQLITE_OK;
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
    case SQLITE_FUNCTION:
        return SQLITE_OK;
    case SQLITE_READ:
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE: {
        // The dictionary ("ora$...") and the engine's tables ("sqlite_..."), in whatever spelling
        // a statement names them, are read through the catalogue views of SYS only. A view that
        // the engine merges into the query reads its tables outside the view where no column of
        // them is read (COUNT(*) of the view): such a read takes no value.
        if (!a || (sqlite3_strnicmp(a, "ora$", 4) != 0 && sqlite3_strnicmp(a, "sqlite_", 7) != 0))
            return SQLITE_OK;
        if (action == SQLITE_READ && b && !*b) return SQLITE_OK;
        return action == SQLITE_READ && inner && std::strncmp(inner, "SYS.", 4) == 0 ? SQLITE_OK : SQLITE_DENY;
    }
    default:
        return SQLITE_DENY;
    }
}

void TOraSession::Forget() {
    shapes_.clear();
    cache_.clear();
    recent_.clear();
    columns_.clear();
    owners_.clear();
}

void TOraSession::CatalogChanged() {
    ++catalogVersion_;
    Forget();
}

void TOraSession::FollowOtherSessions() {
    if (!schemaVersion_) schemaVersion_ = std::make_unique<TOraStmt>(db_, "PRAGMA schema_version");
    const int64_t version = schemaVersion_->Step() ? schemaVersion_->Int(0) : -1;
    schemaVersion_->Reset();
    if (version == knownSchemaVersion_) return;
    knownSchemaVersion_ = version;
    Forget();
}

const std::vector<TOraColumnInfo>& TOraSession::TableColumns(const std::string& owner, const std::string& table) {
    static const std::vector<TOraColumnInfo> none;
    const std::string key = owner + "." + table;
    auto it = columns_.find(key);
    if (it != columns_.end()) return it->second;
    std::vector<TOraColumnInfo> columns = OraTableColumns(db_, owner, table);
    if (columns.empty()) return none;
    // Only existing tables are kept: as many as the schemas have.
    return columns_.emplace(key, std::move(columns)).first->second;
}

std::string TOraSession::ResolveOwner(const std::string& name) {
    auto it = owners_.find(name);
    if (it != owners_.end()) return it->second;
    std::string owner = OraResolveOwner(*this, name);
    // Any text may name something: what is kept stays a few names.
    if (owners_.size() >= 256) owners_.clear();
    owners_.emplace(name, owner);
    return owner;
}

std::shared_ptr<const TOraTranslation> TOraSession::Translate(const std::string& text) {
    FollowOtherSessions();
    auto it = cache_.find(text);
    if (it != cache_.end()) {
        recent_.splice(recent_.begin(), recent_, it->second);
        return *it->second;
    }
    std::shared_ptr<const TOraTranslation> t;
    try {
        t = std::make_shared<const TOraTranslation>(OraTranslate(*this, text));
    } catch (const EDatabaseError&) {
        throw;
    } catch (const std::exception& e) {
        throw OraInternalError(e);
    }
    // Data definitions change what later texts mean: only data statements are kept.
    if (t->Kind != TOraTranslation::Sql) return t;
    if (cache_.size() >= kTranslationsKept) {
        cache_.erase(recent_.back()->Source);
        recent_.pop_back();
    }
    recent_.push_front(t);
    cache_.emplace(text, recent_.begin());
    return t;
}

int64_t TOraSession::ExecuteBlock(const std::vector<std::string>& statements) {
    // The block's work since it began, or since its last COMMIT or ROLLBACK, is a savepoint of
    // the open transaction, or a transaction of its own outside one.
    bool marked = false, own = false;
    auto undo = [&] {
        if (!marked || !InTransaction()) return;
        if (own) {
            sqlite3_exec(db_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        } else {
            sqlite3_exec(db_.Handle(), "ROLLBACK TO \"ora$block\"", nullptr, nullptr, nullptr);
            sqlite3_exec(db_.Handle(), "RELEASE \"ora$block\"", nullptr, nullptr, nullptr);
        }
    };
    int64_t rows = 0;
    try {
        for (const std::string& st : statements) {
            if (!marked) {
                own = !InTransaction();
                if (own) StartTransaction();
                else OraExec(db_, "SAVEPOINT \"ora$block\"");
                marked = true;
            }
            const TOraTranslation::TKind kind = Translate(st)->Kind;
            rows += Execute(st);
            // COMMIT and ROLLBACK end the transaction and its savepoints.
            if (kind == TOraTranslation::Commit || kind == TOraTranslation::Rollback) marked = false;
        }
        if (marked) {
            if (own) Commit();
            else OraExec(db_, "RELEASE \"ora$block\"");
        }
    } catch (...) {
        undo();
        KeepDrawnValues();
        throw;
    }
    return rows;
}

int64_t TOraSession::ExecuteServerStatement(const TOraTranslation& t) {
    switch (t.Kind) {
    case TOraTranslation::Definition:
        // A definition reads the catalogue as it is now.
        CatalogChanged();
        return OraExecuteDefinition(*this, t.Tokens, t.Source);
    case TOraTranslation::Block:
        return ExecuteBlock(t.Statements);
    case TOraTranslation::Commit:
        if (InTransaction()) Commit();
        return 0;
    case TOraTranslation::Rollback:
        if (InTransaction()) Rollback();
        return 0;
    case TOraTranslation::Nothing:
        for (const auto& [name, value] : t.Parameters)
            SetParameter(name, value);
        return 0;
    case TOraTranslation::Sql:
        break;
    }
    return Execute(t.Source);
}

double TOraSession::RealOf(const std::string& number) {
    // The engine's own reading of a number's text, as its parser reads one in a statement.
    if (!realOf_) realOf_ = std::make_unique<TOraStmt>(db_, "SELECT CAST(? AS REAL)");
    realOf_->Bind(1, number);
    const double value = realOf_->Step() ? realOf_->Real(0) : 0.0;
    realOf_->Reset();
    return value;
}

bool TOraSession::ExecuteShaped(const std::string& text, int64_t& rows) {
    // Only an INSERT can have a shape: anything else is told by its first word.
    size_t at = text.find_first_not_of(" \t\r\n");
    if (at == std::string::npos || text.size() - at < 6 || !SameText(text.substr(at, 6), "INSERT")) return false;
    if (!OraInsertShape(text, shapeKey_, shapeValues_)) return false;
    FollowOtherSessions();
    auto it = shapes_.find(shapeKey_);
    if (it == shapes_.end()) {
        // What is kept stays a few shapes, as the translations of texts.
        if (shapes_.size() >= kTranslationsKept) shapes_.clear();
        std::unique_ptr<TShape> shape;
        try {
            const TOraTranslation t = OraTranslate(*this, shapeKey_);
            if (t.Kind == TOraTranslation::Sql && !t.ReturnsRows) {
                shape = std::make_unique<TShape>();
                shape->Text = t.Text;
                shape->Programs = t.Programs;
                shape->Query = std::make_unique<TSQLiteQuery>(&db_);
                shape->Query->SetSingleStatement(true);
                shape->Query->SetSQLText(t.Text);
                for (size_t k = 1; k <= shapeValues_.size() && shape; ++k) {
                    TSQLiteParam* p = shape->Query->FindParam("V" + std::to_string(k));
                    if (p) shape->Params.push_back(p);
                    else shape.reset();
                }
            }
        } catch (const std::exception&) {
            // The text's own translation answers.
            shape.reset();
        }
        ++shapesTranslated_;
        it = shapes_.emplace(shapeKey_, std::move(shape)).first;
    }
    TShape* shape = it->second.get();
    if (!shape) return false;
    try {
        for (size_t k = 0; k < shapeValues_.size(); ++k) {
            TOraShapeValue& v = shapeValues_[k];
            TSQLiteParam& p = *shape->Params[k];
            switch (v.Kind) {
            case TOraShapeValue::Null:
                p.SetNull();
                break;
            case TOraShapeValue::String:
                p.SetValue(TVariant(std::move(v.Text)));
                break;
            case TOraShapeValue::Integer:
                p.SetValue(TVariant(v.Int));
                break;
            case TOraShapeValue::Real: {
                // More significant digits than a real holds: the column's conversion reads the
                // number's own digits.
                orafunc::TOraDecimal d;
                if (v.Text.size() > 15 && orafunc::OraReadDecimal(v.Text, d) && d.Digits.size() > 15)
                    p.SetValue(TVariant(orafunc::OraDecimalText(d)));
                else p.SetValue(TVariant(RealOf(v.Text)));
                break;
            }
            }
        }
        TUserStatement user(*this);
        shape->Query->ExecSQL();
        rows = shape->Query->RowsAffected();
        return true;
    } catch (const EDatabaseError& e) {
        throw OraMapError(e, this, shape->Text);
    } catch (const std::exception& e) {
        throw OraInternalError(e);
    }
}

int64_t TOraSession::Execute(const std::string& text) {
    int64_t shaped = 0;
    if (ExecuteShaped(text, shaped)) return shaped;
    std::shared_ptr<const TOraTranslation> t;
    try {
        t = Translate(text);
        if (t->Kind != TOraTranslation::Sql) return ExecuteServerStatement(*t);
        TSQLiteQuery q(&db_);
        q.SetParamCheck(false);
        q.SetSingleStatement(true);
        q.SetSQLText(t->Text);
        TUserStatement user(*this);
        q.ExecSQL();
        return q.RowsAffected();
    } catch (const EDatabaseError& e) {
        // The engine's text tells an UPDATE's or a DELETE's failure from an INSERT's.
        throw OraMapError(e, this, t ? t->Text : std::string());
    } catch (const std::exception& e) {
        throw OraInternalError(e);
    }
}

} // namespace fw
