// The stored-connection manager: the profiles in a grid, the selected one's properties below it,
// and a button that tests the selected profile. The list is edited in place; the caller saves it
// only when the window is left with OK.
#pragma once

#include "gui/framework/frmSTD.h"

#include <memory>

class QPushButton;
class QTabWidget;

namespace Ui {
class FormManageDBConnectionsContent;
}

namespace fw {

class TPropertiesEditor;
class TVORDBConnectionsList;
class TVORGrid;
class TVORStoredDBConnection;

// The grid's column layout lies under the application key + this.
extern const char* const ManageConnectionsGridKey; // "\Grids\managedbconnections"

// Checks the parameters a profile's connection uses (those its group choices leave shown) with the
// load-database frame's checks, before a driver is made for it; raises the first problem found.
void ValidateConnectionTest(TVORStoredDBConnection* profile);

class TFormManageDBConnections : public TFormSTD {
    Q_OBJECT
public:
    TFormManageDBConnections(QWidget* owner, TVORDBConnectionsList* list);
    ~TFormManageDBConnections() override;

    TVORGrid* Grid() const;
    TPropertiesEditor* Editor() const;
    QTabWidget* PageControl() const;
    QPushButton* bTestConnection() const;
    QString GeneralPageText() const;
    TVORStoredDBConnection* Selected() const { return selected_; }

    void LoadControls() override;
    void AddConnection();
    void DeleteConnection();
    void TestConnection();
    void SelectionChanged();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    std::unique_ptr<Ui::FormManageDBConnectionsContent> content_;
    TVORDBConnectionsList* list_;
    TVORStoredDBConnection* selected_ = nullptr;
};

// Loads the profiles of the file, edits them in the window and, on OK, saves them; true on OK.
bool ManageConnections(const std::string& fileName);

} // namespace fw
