#include "gui/controls/zLoadDatabase.h"

#include "core/text/zFileUtils.h"
#include "core/text/zStringUtils.h"
#include "db/zCreateDBConnection.h"
#include "db/zDBDrivers.h"
#include "db/zStoredDBConnection.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

#include <utility>

namespace fw {

namespace {

// Shows the busy box for as long as it lives.
class TBusyScope {
public:
    TBusyScope(const TLoadDatabaseModel& model, const std::string& text) : hide_(model.HideBusy) {
        if (model.ShowBusy) model.ShowBusy(text);
    }
    ~TBusyScope() {
        if (hide_) hide_();
    }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

private:
    const std::function<void()>& hide_;
};

} // namespace

bool ParamControlKind(const std::string& key, TParamControlKind& kind) {
    static const std::pair<const char*, TParamControlKind> kinds[] = {
        {"DATABASENAME", pcDatabaseName}, {"SERVERNAME", pcEdit},      {"USERNAME", pcEdit},
        {"PASSWORD", pcPassword},         {"HOST", pcEdit},            {"SCHEMANAME", pcEdit},
        {"TNSNAME", pcEdit},              {"CONFIGFILE", pcEdit},      {"SQLCREATEFILE", pcFile},
        {"DATABASEFILE", pcFile},         {"SQLDROPFILE", pcFile},     {"SQLMODIFYFILE", pcFile},
        {"DATABASEDIRECTORY", pcDirectory}, {"PORT", pcInteger},
    };
    for (const auto& [name, k] : kinds)
        if (key == name) {
            kind = k;
            return true;
        }
    return false;
}

TLoadDatabaseModel::TLoadDatabaseModel() : settings_(std::make_unique<TVORDatabaseSettings>()) {}

TLoadDatabaseModel::~TLoadDatabaseModel() = default;

const TParamControl* TLoadDatabaseModel::Control(const std::string& key) const {
    for (const TParamControl& c : controls_)
        if (c.Key == UpperCase(key)) return &c;
    return nullptr;
}

TParamControl* TLoadDatabaseModel::FindControl(const std::string& key) {
    return const_cast<TParamControl*>(Control(key));
}

const TVORSettingsList& TLoadDatabaseModel::ModeParams() const {
    switch (Mode) {
    case 1: return settings_->FEParams;
    case 2: return settings_->ModParams;
    default: return settings_->REParams;
    }
}

std::string TLoadDatabaseModel::FileFilter() const {
    switch (Mode) {
    case 1: return settings_->FEFileFilter;
    case 2: return settings_->ModFileFilter;
    default: return settings_->REFileFilter;
    }
}

std::string TLoadDatabaseModel::InfoText() const {
    const std::string& text =
        Mode == 1 ? settings_->FEInfoText : Mode == 2 ? settings_->ModInfoText : settings_->REInfoText;
    return StringReplace(text, "#13#10", "\n", rfReplaceAll);
}

void TLoadDatabaseModel::SetDatabaseID(const std::string& id) {
    if (id != dbid_) {
        dbid_ = id;
        Rebuild();
    }
    const int offered = dbid_.empty() ? -1 : DatabaseTypes.IndexOf(settings_->DBMSName);
    DatabaseType = offered < 0 ? std::string() : DatabaseTypes[offered];
}

void TLoadDatabaseModel::ChooseDatabaseType(const std::string& name) {
    if (name.empty() || !TargetDatabases)
        SetDatabaseID(std::string());
    else
        SetDatabaseID(TargetDatabases->FindByName(name).ID);
}

bool TLoadDatabaseModel::ChooseStoredConnection(const std::string& name) {
    if (!StoredConnections || name == "<nil>") return false;
    auto* profile = dynamic_cast<TVORStoredDBConnection*>(StoredConnections->FindByName(name));
    if (!profile) return false;
    const std::string dbmsName = StoredConnections->TargetDatabases.FindByID(profile->DBID).Name;
    const int offered = DatabaseTypes.IndexOf(dbmsName);
    if (offered < 0) return false;
    DatabaseType = DatabaseTypes[offered];
    dbid_.clear(); // made again even for the id it has
    SetDatabaseID(profile->DBID);
    storedParams_.Assign(profile->Params);
    LoadParams(storedParams_);
    return true;
}

void TLoadDatabaseModel::Rebuild() {
    controls_.clear();
    groupSpecs_.Clear();
    if (dbid_.empty()) {
        settings_ = std::make_unique<TVORDatabaseSettings>();
        return;
    }
    auto loaded = std::make_unique<TVORDatabaseSettings>();
    loaded->DBID = dbid_;
    try {
        loaded->LoadDefinition();
    } catch (...) {
        dbid_.clear();
        settings_ = std::make_unique<TVORDatabaseSettings>();
        throw;
    }
    settings_ = std::move(loaded);

    const TVORSettingsList& params = ModeParams();
    for (int i = 0; i < params.Count(); ++i) {
        const std::string key = UpperCase(params.GetName(i));
        if (StartsWithText(key, "GRP")) {
            if (i + 1 >= params.Count()) continue;
            TParamControl group;
            group.Key = UpperCase(params.GetName(i + 1));
            group.Kind = pcChoice;
            group.Choices = ParseParamGroup(params.GetValue(params.GetName(i))).Choices;
            groupSpecs_.SetValue(group.Key, params.GetValue(params.GetName(i)));
            controls_.push_back(std::move(group));
            continue;
        }
        TParamControlKind kind;
        if (!ParamControlKind(key, kind) || Control(key)) continue;
        TParamControl control;
        control.Key = key;
        control.Kind = kind;
        control.ListButton = kind == pcDatabaseName && settings_->GetDatabaseNamesSupported;
        controls_.push_back(std::move(control));
    }
    LoadParams(params);
}

void TLoadDatabaseModel::LoadParams(const TVORSettingsList& list) {
    for (TParamControl& c : controls_) {
        // A parameter the list does not name keeps what its control shows (the definition's
        // default, for a new project).
        const bool named = list.IndexOf(c.Key) >= 0;
        const std::string value = list.GetValue(c.Key);
        switch (c.Kind) {
        case pcInteger:
            if (named) c.Text = IntToStr(StrToIntDef(value, 0));
            break;
        case pcChoice: {
            const int i = c.Choices.IndexOf(named ? value : c.Text);
            c.Text = i >= 0 ? c.Choices[i] : c.Choices.Empty() ? std::string() : c.Choices[0];
            break;
        }
        default:
            if (named) c.Text = value;
            break;
        }
    }
    // What shows must follow the choices just loaded, or a saved choice would show the
    // parameters of another one (and only those would be given back).
    ApplyGroups();
}

void TLoadDatabaseModel::ApplyGroups() {
    for (const TParamControl& c : controls_)
        if (c.Kind == pcChoice && groupSpecs_.IndexOf(c.Key) >= 0) ShowGroupChoice(c.Key, c.Text);
}

void TLoadDatabaseModel::ShowGroupChoice(const std::string& key, const std::string& value) {
    TStringList shown, hidden;
    GroupChoiceKeys(groupSpecs_.GetValue(key), value, shown, hidden);
    for (TParamControl& c : controls_) {
        if (hidden.IndexOf(c.Key) >= 0) c.Visible = false;
        if (shown.IndexOf(c.Key) >= 0) c.Visible = true;
    }
}

void TLoadDatabaseModel::SetText(const std::string& key, const std::string& text) {
    if (TParamControl* c = FindControl(key)) c->Text = text;
}

void TLoadDatabaseModel::ChooseGroup(const std::string& key, const std::string& value) {
    TParamControl* c = FindControl(key);
    if (!c) return;
    c->Text = value;
    ShowGroupChoice(c->Key, value);
}

void TLoadDatabaseModel::GetParams(TVORSettingsList& list, bool visibleOnly) const {
    for (const TParamControl& c : controls_) {
        if (visibleOnly && !c.Visible) continue;
        std::string value = c.Text;
        if (!Trim(value).empty()) {
            if (c.Kind == pcFile) value = AddDocumentsFolder(value);
            if (c.Kind == pcDirectory) value = IncludeTrailingPathDelimiter(value);
        }
        list.SetValue(c.Key, value);
    }
}

void TLoadDatabaseModel::ValidateParams() const {
    TVORSettingsList shown;
    GetParams(shown, true);
    ValidateConnectionParams(dbid_, shown);
}

std::unique_ptr<TDBConnection> TLoadDatabaseModel::PrepareConnection() const {
    std::unique_ptr<TDBConnection> connection = CreateDBConnection(GetDriverName(dbid_));
    TVORSettingsList params;
    GetParams(params, true);
    connection->SetDBID(dbid_);
    connection->Params.Assign(params);
    return connection;
}

void TLoadDatabaseModel::TestConnection() {
    ValidateParams(); // before any driver is asked for
    std::unique_ptr<TDBConnection> connection = PrepareConnection();
    std::string caption;
    connection->GetConnectionCaption(caption);
    TBusyScope busy(*this, "Testing connection to " + caption + ".");
    connection->Connect();
    connection->Disconnect();
}

void TLoadDatabaseModel::GetDatabaseNames(TStringList& names) {
    TBusyScope busy(*this, "Collecting database names. Please wait....");
    std::unique_ptr<TDBConnection> connection = PrepareConnection();
    connection->GetDatabaseNames(names);
    names.Sort();
}

} // namespace fw
