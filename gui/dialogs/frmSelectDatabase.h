// The dialog that chooses the database a project fills: the target DBMS and its connection
// parameters (the load-database frame, reverse-engineering mode) and the include and exclude
// filters of the tables read from it. It edits the project's connection-parameter list in place;
// the keys it writes are the frame's shown parameters, "DBID", "INCLUDEFILTER" and "EXCLUDEFILTER".
#pragma once

#include "core/definitions/zDatabaseSettings.h"
#include "gui/framework/frmSTD.h"

#include <memory>

class QComboBox;
class QTabWidget;

namespace Ui {
class FormSelectDatabaseContent;
}

namespace fw {

class TFrameLoadDatabase;
class TVORSettingsList;

class TFormSelectDatabase : public TFormSTD {
    Q_OBJECT
public:
    TFormSelectDatabase(QWidget* owner, TVORSettingsList* settings);
    ~TFormSelectDatabase() override;

    TFrameLoadDatabase* Frame() const;
    QTabWidget* PageControl() const;
    QComboBox* cbIncludeFilter() const;
    QComboBox* cbExcludeFilter() const;

    // The DBMS names offered: every definition but the database-independent ones and those whose
    // name begins with "DBISAM" (the preview tables' store).
    QStringList DatabaseTypes() const;

    void LoadControls() override;
    void ApplyChanges() override;

private:
    std::unique_ptr<Ui::FormSelectDatabaseContent> content_;
    TTargetDatabases targets_;
    TVORSettingsList* settings_;
};

// Shows the dialog over the main window on the settings; true when it was left with OK and the
// settings' text changed.
bool SelectDatabaseToPopulate(TVORSettingsList& settings);

} // namespace fw
