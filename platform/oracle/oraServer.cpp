#include "platform/oracle/oraServer.h"

#include "platform/oracle/oraErrors.h"
#include "platform/oracle/oraTranslate.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

#include <cstdlib>

namespace fw {

TOraSettings OraDefaultSettings() {
    TOraSettings s;
    const char* folder = std::getenv("FW_ORACLE_FOLDER");
    s.Folder = IncludeTrailingPathDelimiter(
        folder && *folder ? std::string(folder) : GetXdgFolder("XDG_DATA_HOME", ".local/share") + "/Vorlent/oracle");
    const char* db = std::getenv("FW_ORACLE_DATABASE");
    s.DatabaseFile = db && *db ? std::string(db) : s.Folder + "emulated.db";
    return s;
}

TOraSettings& OraSettings() {
    static TOraSettings settings = OraDefaultSettings();
    return settings;
}

TOraServerAddress OraParseDirectServer(const std::string& server) {
    TOraServerAddress a;
    a.Alias = server;
    return a;
}

TOraSession::~TOraSession() = default;

void TOraSession::Attach(const std::string& databaseFile) {
    if (!FileExists(databaseFile)) throw OraError(12541, "TNS:no listener", TDBErrorCategory::IO);
    db_.Open(databaseFile, false);
}

std::unique_ptr<TOraSession> TOraSession::LogOn(const std::string&, bool, const std::string& user,
                                                const std::string&) {
    std::unique_ptr<TOraSession> s(new TOraSession());
    s->Attach(OraSettings().DatabaseFile);
    s->user_ = UpperCase(user);
    return s;
}

std::unique_ptr<TOraSession> TOraSession::OpenAs(const std::string& databaseFile, const std::string& user) {
    std::unique_ptr<TOraSession> s(new TOraSession());
    s->Attach(databaseFile);
    s->user_ = user;
    return s;
}

void TOraSession::StartTransaction() {
    db_.StartTransaction();
}

void TOraSession::Commit() {
    db_.Commit();
}

void TOraSession::Rollback() {
    db_.Rollback();
}

void TOraSession::CatalogChanged() {
    ++catalogVersion_;
    cache_.clear();
}

std::shared_ptr<const TOraTranslation> TOraSession::Translate(const std::string& text) {
    auto it = cache_.find(text);
    if (it != cache_.end()) return it->second;
    auto t = std::make_shared<const TOraTranslation>(OraTranslate(*this, text));
    cache_.emplace(text, t);
    return t;
}

int64_t TOraSession::ExecuteServerStatement(const TOraTranslation& translation) {
    throw OraNotSupported(translation.Source);
}

} // namespace fw
