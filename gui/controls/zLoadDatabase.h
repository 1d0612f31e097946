// The logic of the load-database frame: which parameter controls the chosen DBMS definition asks
// for, which of them its choice groups show, the texts they hold, the parameters they give and how
// those are checked, and the connection test. A plain class that tests drive without a display;
// the frame makes one widget per control and lays them out.
//
// Controls by parameter key (upper case):
//   DATABASENAME                      edit; with "getdatabasenamessupported" a button lists the
//                                     server's databases
//   SERVERNAME, USERNAME, HOST, SCHEMANAME, TNSNAME, CONFIGFILE   edit
//   PASSWORD                          masked edit
//   SQLCREATEFILE, DATABASEFILE, SQLDROPFILE, SQLMODIFYFILE        file picker
//   DATABASEDIRECTORY                 folder picker
//   PORT                              integer edit
//   the key after a "GRP" line        drop-down list of the group's choices
//   any other key                     none
#pragma once

#include "core/definitions/zDatabaseSettings.h"
#include "core/text/zSettingsList.h"
#include "platform/rtl/rtlStringList.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw {

class TDBConnection;
class TVORDBConnectionsList;

enum TParamControlKind { pcEdit, pcPassword, pcDatabaseName, pcFile, pcDirectory, pcInteger, pcChoice };

// The kind of control a parameter key (upper case) gets; false for a key without a control.
bool ParamControlKind(const std::string& key, TParamControlKind& kind);

struct TParamControl {
    std::string Key; // upper case
    TParamControlKind Kind = pcEdit;
    bool ListButton = false; // a database-name edit whose button lists the server's databases
    TStringList Choices;     // of a group's drop-down list
    bool Visible = true;
    std::string Text; // what the control holds (an integer edit: its text, empty when it has none)
};

class TLoadDatabaseModel {
public:
    TLoadDatabaseModel();
    ~TLoadDatabaseModel();
    TLoadDatabaseModel(const TLoadDatabaseModel&) = delete;
    TLoadDatabaseModel& operator=(const TLoadDatabaseModel&) = delete;

    // 0 reverse engineering, 1 forward engineering, 2 modify database: which parameter list, file
    // filter and info text of the definition are used.
    int Mode = 0;
    TTargetDatabases* TargetDatabases = nullptr;        // not owned
    TVORDBConnectionsList* StoredConnections = nullptr; // not owned; may be none
    // The DBMS names offered, and the one chosen (empty: none).
    TStringList DatabaseTypes;
    std::string DatabaseType;
    // The busy box around the connection work (each may be empty).
    std::function<void(const std::string&)> ShowBusy;
    std::function<void()> HideBusy;

    const std::string& DBID() const { return dbid_; }
    const TVORDatabaseSettings& DatabaseSettings() const { return *settings_; }
    // Group parameter key -> the group's text.
    const TVORSettingsList& GroupSpecs() const { return groupSpecs_; }
    const std::vector<TParamControl>& Controls() const { return controls_; }
    // The control of the key (any case); nullptr when there is none.
    const TParamControl* Control(const std::string& key) const;

    // The mode's parameter list, file filter and info text ("#13#10" made a line break) of the
    // loaded definition.
    const TVORSettingsList& ModeParams() const;
    std::string FileFilter() const;
    std::string InfoText() const;

    // When the id differs from DBID: takes it and rebuilds; then the DBMS name of the definition is
    // chosen among DatabaseTypes (none when it is not offered). A definition that cannot be loaded
    // raises its loader's message and leaves no id and no controls.
    void SetDatabaseID(const std::string& id);
    // The DBMS of that name in TargetDatabases (none for the empty name).
    void ChooseDatabaseType(const std::string& name);
    // Picks the stored connection of that name: its DBMS is chosen when it is offered, the controls
    // are made again for it and show its parameters. False for "<nil>" or an unknown name.
    bool ChooseStoredConnection(const std::string& name);

    // Every control whose key the list names shows its value (an integer edit the integer of it, 0
    // when it is none; a drop-down list the equal choice, else its first); the others keep theirs.
    // Then every group shows the parameters of the choice its list now holds.
    void LoadParams(const TVORSettingsList& list);
    // The controls' parameters (only those shown, with visibleOnly): a file name without a folder
    // gets the documents folder, a folder a trailing "/"; an empty one stays empty.
    void GetParams(TVORSettingsList& list, bool visibleOnly) const;
    // Raises the first problem of the shown parameters (ValidateConnectionParams).
    void ValidateParams() const;

    // What the user typed or chose into the control of the key.
    void SetText(const std::string& key, const std::string& text);
    // A choice made in a group's list: it is stored and the group shows its parameters.
    void ChooseGroup(const std::string& key, const std::string& value);

    // Checks the parameters, then connects with them and disconnects (the busy box shows meanwhile);
    // a refused connection raises the driver's message.
    void TestConnection();
    // The databases of the server, sorted (the busy box shows meanwhile).
    void GetDatabaseNames(TStringList& names);

private:
    void Rebuild();
    void ApplyGroups();
    void ShowGroupChoice(const std::string& key, const std::string& value);
    TParamControl* FindControl(const std::string& key);
    // A connection of the driver of DBID with the shown parameters, not connected.
    std::unique_ptr<TDBConnection> PrepareConnection() const;

    std::string dbid_;
    std::unique_ptr<TVORDatabaseSettings> settings_;
    TVORSettingsList groupSpecs_;
    TVORSettingsList storedParams_;
    std::vector<TParamControl> controls_;
};

} // namespace fw
