#include "gui/dialogs/frmManageDBConnections.h"

#include "ui_frmManageDBConnections.h"

#include "core/definitions/zDatabaseSettings.h"
#include "core/text/zGlobals.h"
#include "db/zCreateDBConnection.h"
#include "db/zStoredDBConnection.h"
#include "gui/controls/zGrid.h"
#include "gui/controls/zPropertiesEditor.h"
#include "gui/framework/zApplication.h"
#include "gui/framework/zDialogs.h"
#include "gui/framework/zQtText.h"
#include "gui/framework/zServices.h"
#include "gui/framework/zSlotGuard.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <stdexcept>

namespace fw {

const char* const ManageConnectionsGridKey = "\\Grids\\managedbconnections";

namespace {

std::string GridKey() {
    return ProductRegistryKey + ManageConnectionsGridKey;
}

} // namespace

void ValidateConnectionTest(TVORStoredDBConnection* profile) {
    TVORSettingsList shown;
    ShownConnectionParams(profile->Params, shown);
    ValidateConnectionParams(profile->DBID, shown);
}

TFormManageDBConnections::TFormManageDBConnections(QWidget* owner, TVORDBConnectionsList* list)
    : TFormSTD(owner), content_(std::make_unique<Ui::FormManageDBConnectionsContent>()), list_(list) {
    setObjectName(QStringLiteral("FormManageDBConnections"));
    setWindowTitle(QStringLiteral("Manage database connections"));
    HelpTopic = QStringLiteral("Storeddatabaseconnections");
    auto* content = new QWidget(Panel1());
    content_->setupUi(content);
    Panel1()->layout()->addWidget(content);

    TVORGrid* grid = content_->Grid;
    grid->AddColumn(QStringLiteral("Database connection name"), "ObjectName", QString(), QString(), gkEdit, 240);
    grid->RowList = list_;
    grid->SetAddHint(QStringLiteral("Add database connection (CTRL-Insert)"));
    grid->SetDeleteHint(QStringLiteral("Delete database connection (CTRL-Del)"));
    grid->SetButtons((1 << gbAdd1) | (1 << gbDelete1));
    grid->OnButtonClick = [this](TVORGrid*, int button) {
        if (button == gbAdd1) AddConnection();
        if (button == gbDelete1) DeleteConnection();
    };
    grid->OnBeforeChange = [this](TVORGrid*, TVORNamedObject* object, const std::string& value, const std::string& name) {
        if (QApplication::focusWidget() != bCancel()) object->CheckPropertyValue(name, value);
    };
    connect(grid, &QTreeWidget::currentItemChanged, this, Guard([this] { SelectionChanged(); }));
    auto* add = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert), this);
    connect(add, &QShortcut::activated, this, Guard([this] { AddConnection(); }));
    auto* del = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete), this);
    connect(del, &QShortcut::activated, this, Guard([this] { DeleteConnection(); }));

    TPropertiesEditor* editor = content_->PropertiesEditor;
    editor->NoObjectText = QStringLiteral("No database connection selected.");
    TStringList names;
    list_->TargetDatabases.GetNames(names, true);
    QStringList types;
    for (int i = 0; i < names.Count(); ++i)
        types << QStr(names[i]);
    editor->Adding = true;
    editor->AddItem(1, 1, types.join(QLatin1Char(',')), pkList, "databasetype", QStringLiteral("Database type"));
    editor->AddItem(1, 2, QStringLiteral("Direct,Tns name"), pkList, "connectiontype", QStringLiteral("Connection type"));
    editor->AddItem(1, 3, QString(), pkEdit, "HOST", QStringLiteral("Host"));
    editor->AddItem(1, 4, QString(), pkEdit, "SERVERNAME", QStringLiteral("Server name"));
    editor->AddItem(1, 5, QString(), pkEdit, "DATABASENAME", QStringLiteral("Database name"));
    editor->AddItem(1, 6, QString(), pkEdit, "PORT", QStringLiteral("Port"));
    editor->AddItem(1, 7, QString(), pkEdit, "TNSNAME", QStringLiteral("TNS name"));
    editor->AddItem(1, 8, QStringLiteral("SQL Server Authentication,Windows Authentication"), pkList,
                    "AUTHENTICATIONMODE", QStringLiteral("Authentication mode"));
    editor->AddItem(1, 9, QString(), pkEdit, "DATABASEDIRECTORY", QStringLiteral("Database directory"));
    editor->AddItem(1, 10, QString(), pkButtonEdit, "DATABASEFILE", QStringLiteral("Database file"));
    editor->AddItem(1, 11, QString(), pkEdit, "USERNAME", QStringLiteral("User name"));
    editor->AddItem(1, 12, QString(), pkEdit, "PASSWORD", QStringLiteral("Password"));
    editor->Adding = false;
    // The password is masked, cannot be copied out and is never read aloud.
    if (auto* password = qobject_cast<QLineEdit*>(editor->GetItemControl("PASSWORD"))) {
        password->setEchoMode(QLineEdit::Password);
        password->setAccessibleDescription(QString());
    }
    editor->OnBeforeChange = [this](TPropertiesEditor*, TVORNamedObject* object, const std::string& value,
                                    const std::string& name) {
        if (QApplication::focusWidget() != bCancel()) object->CheckPropertyValue(name, value);
    };
    editor->OnAfterChange = [this](TPropertiesEditor*, TVORNamedObject* object, const std::string&, const std::string&) {
        if (QTreeWidgetItem* node = content_->Grid->FindNode(object)) content_->Grid->RefreshNode(node);
    };
    connect(content_->bTestConnection, &QPushButton::clicked, this, Guard([this] { TestConnection(); }));
    resize(575, 525);
}

TFormManageDBConnections::~TFormManageDBConnections() = default;

TVORGrid* TFormManageDBConnections::Grid() const { return content_->Grid; }
TPropertiesEditor* TFormManageDBConnections::Editor() const { return content_->PropertiesEditor; }
QTabWidget* TFormManageDBConnections::PageControl() const { return content_->PageControl; }
QPushButton* TFormManageDBConnections::bTestConnection() const { return content_->bTestConnection; }
QString TFormManageDBConnections::GeneralPageText() const { return content_->PropertiesEditor->Caption(); }

void TFormManageDBConnections::LoadControls() {
    try {
        content_->Grid->LoadColumnWidths(GridKey());
    } catch (...) { // a layout that cannot be read keeps the default widths
    }
    content_->Grid->Rebuild();
    if (list_->Count() > 0) content_->Grid->SelectObject(list_->Items(0));
    SelectionChanged();
    content_->PageControl->setCurrentWidget(content_->General);
}

void TFormManageDBConnections::SelectionChanged() {
    selected_ = dynamic_cast<TVORStoredDBConnection*>(content_->Grid->GetSelectedObject());
    content_->PropertiesEditor->SetObject(selected_);
    content_->PropertiesEditor->LayoutItems();
}

void TFormManageDBConnections::AddConnection() {
    auto* profile = new TVORStoredDBConnection(list_);
    profile->ID = list_->GetNextID();
    profile->SetName(list_->MakeUniqueNameMaxLen("Database Connection ", 30, true, nullptr));
    list_->Add(profile);
    content_->Grid->Rebuild();
    content_->Grid->SelectObject(profile);
    SelectionChanged();
}

void TFormManageDBConnections::DeleteConnection() {
    TVORStoredDBConnection* profile = selected_;
    if (!profile) return;
    if (!AskYesNo(QStringLiteral("Are you sure you want to delete database connection \"%1\" from the list?")
                      .arg(QStr(profile->GetName()))))
        return;
    const int index = list_->IndexOf(profile);
    // Nothing may write into the profile once it is freed: its open editors go first.
    content_->Grid->EndEditing(false);
    content_->PropertiesEditor->SetObject(nullptr);
    selected_ = nullptr;
    list_->Remove(profile);
    delete profile;
    content_->Grid->Rebuild();
    if (list_->Count() > 0) content_->Grid->SelectObject(list_->Items(std::min(index, list_->Count() - 1)));
    SelectionChanged();
}

void TFormManageDBConnections::TestConnection() {
    if (!selected_) {
        ShowError(QStringLiteral("No active connection."));
        return;
    }
    ValidateConnectionTest(selected_);
    std::unique_ptr<TDBConnection> connection = CreateDBConnection(GetDriverName(selected_->DBID));
    connection->SetDBID(selected_->DBID);
    connection->Params.Assign(selected_->Params);
    connection->Connect();
    ShowInfo(QStringLiteral("Connection test was successful."));
    connection->Disconnect();
}

void TFormManageDBConnections::hideEvent(QHideEvent* event) {
    RunGuarded([this] { content_->Grid->SaveColumnWidths(GridKey()); });
    TFormSTD::hideEvent(event);
}

bool ManageConnections(const std::string& fileName) {
    TVORDBConnectionsList list;
    list.FileName = fileName;
    list.LoadConnections();
    TFormManageDBConnections form(MainForm(), &list);
    if (form.exec() != mrOk) return false;
    list.SaveConnections();
    return true;
}

} // namespace fw
