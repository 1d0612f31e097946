// The load-database frame: the target DBMS, a stored connection to start from, and one control per
// connection parameter of the DBMS definition, built at run time from TLoadDatabaseModel and laid
// out in rows (ArrangeGroupBox, row height 24). A group's drop-down list shows the parameters of
// its choice only. The frame tests the connection and lists the databases of a server; its owner
// gives it the busy box and the pick list (ShowProgress, HideProgress, PickFromList).
#pragma once

#include "gui/controls/zLoadDatabase.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QGroupBox;
class QPushButton;

namespace Ui {
class FrameLoadDatabase;
}

namespace fw {

class TVORInfoLabel;

class TFrameLoadDatabase : public QWidget {
    Q_OBJECT
public:
    explicit TFrameLoadDatabase(QWidget* parent = nullptr);
    ~TFrameLoadDatabase() override;

    TLoadDatabaseModel& Model() { return model_; }
    const TLoadDatabaseModel& Model() const { return model_; }
    // The caption width of the parameter controls.
    int LabelWidth = 120;

    // What the owner gives: the busy box, and a pick list (items, caption -> the chosen item, empty
    // when none).
    std::function<void(const QString&)> ShowProgress;
    std::function<void()> HideProgress;
    std::function<QString(const QStringList&, const QString&)> PickFromList;

    int Mode() const { return model_.Mode; }
    // Takes the mode and gives the file pickers the mode's file filter.
    void SetMode(int mode);
    void SetTargetDatabases(TTargetDatabases* targets) { model_.TargetDatabases = targets; }

    bool ShowStoredConnections() const;
    void SetShowStoredConnections(bool show);
    bool ShowInfoPanel() const;
    void SetShowInfoPanel(bool show);
    bool ShowTestConnection() const;
    void SetShowTestConnection(bool show);
    bool ShowDatabaseType() const;
    void SetShowDatabaseType(bool show);

    void SetDatabaseTypes(const QStringList& names);
    // With a list, the stored-connection list offers "<nil>" (chosen) and the profiles' names.
    void SetStoredConnections(TVORDBConnectionsList* list);

    const std::string& DatabaseID() const { return model_.DBID(); }
    void SetDatabaseID(const std::string& id);
    void LoadParams(const TVORSettingsList& list);
    void GetParams(TVORSettingsList& list, bool visibleOnly) const { model_.GetParams(list, visibleOnly); }
    void ValidateParams() const { model_.ValidateParams(); }

    TVORInfoLabel* InfoLabel() const;
    QComboBox* cbStoredDatabaseConnection() const;
    QComboBox* cbDatabaseType() const;
    QGroupBox* gpConnectionParameters() const;
    QPushButton* bTestConnection() const;
    // The control of a parameter key (any case); nullptr when there is none.
    QWidget* ParamControl(const std::string& key) const;

    // The handlers of the frame's controls.
    void DatabaseTypeClick();
    void StoredConnectionChange();
    void GroupChange(const std::string& key, const QString& choice);
    void TestConnectionClick();
    void ListDatabases();

    // Lays the shown parameter controls out in the group box.
    void Arrange();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Makes the widgets again when the model's controls changed, then shows the model.
    void ShowModel();
    void BuildControls();
    void ApplyFileFilter();

    std::unique_ptr<Ui::FrameLoadDatabase> ui_;
    TLoadDatabaseModel model_;
    std::vector<std::pair<std::string, QWidget*>> controls_;
    bool syncing_ = false;
};

} // namespace fw
