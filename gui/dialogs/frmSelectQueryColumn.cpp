#include "gui/dialogs/frmSelectQueryColumn.h"

#include "ui_frmSelectQueryColumn.h"

#include "core/text/zSettingsList.h"
#include "db/zCreateDBConnection.h"
#include "db/zQueryColumns.h"
#include "gui/dialogs/zProgress.h"
#include "gui/framework/zApplication.h"
#include "gui/framework/zQtText.h"
#include "gui/framework/zServices.h"

#include <QLayout>
#include <QListWidget>

#include <functional>

namespace fw {

namespace {

// Hides the busy box when it goes, whatever happened meanwhile.
struct TProgressScope {
    TProgressScope() = default;
    ~TProgressScope() { HideProgress(); }
    TProgressScope(const TProgressScope&) = delete;
    TProgressScope& operator=(const TProgressScope&) = delete;
};

// Connects, reads the columns with read, and lets the user pick one.
void PickColumn(const QString& title, const std::string& dbid, const std::string& driverName,
                const std::string& current, const TVORSettingsList& params, std::string& column,
                const std::function<void(TDBConnection&, TStringList&)>& read) {
    column = current;
    TFormSelectColumn form(MainForm());
    form.setWindowTitle(title);
    form.Selected = QStr(current);
    TStringList columns;
    {
        std::unique_ptr<TDBConnection> connection = CreateDBConnection(driverName);
        connection->SetDBID(dbid);
        connection->Params.Assign(params);
        TProgressScope busy;
        ShowProgress(QStringLiteral("Connecting to database. Please wait..."));
        connection->Connect();
        ShowProgress(QStringLiteral("Retrieving columns Please wait..."));
        read(*connection, columns);
        connection->Disconnect();
    }
    form.SetColumns(columns);
    if (form.exec() == mrOk) column = AnsiStr(form.Selected);
}

} // namespace

TFormSelectColumn::TFormSelectColumn(QWidget* owner)
    : TFormSTD(owner), content_(std::make_unique<Ui::FormSelectColumnContent>()) {
    setObjectName(QStringLiteral("FormSelectColumn"));
    setWindowTitle(QStringLiteral("Select view column"));
    HelpTopic = QStringLiteral("selectcolumn");
    auto* content = new QWidget(Panel1());
    content_->setupUi(content);
    Panel1()->layout()->addWidget(content);
    connect(content_->ListBox, &QListWidget::itemDoubleClicked, this, [this] { ItemDoubleClicked(); });
    resize(323, 447);
}

TFormSelectColumn::~TFormSelectColumn() = default;

QListWidget* TFormSelectColumn::ListBox() const { return content_->ListBox; }

void TFormSelectColumn::SetColumns(const TStringList& columns) {
    QListWidget* list = content_->ListBox;
    list->clear();
    for (const std::string& name : columns)
        list->addItem(QStr(name));
    const QList<QListWidgetItem*> found = list->findItems(Selected, Qt::MatchExactly);
    if (!found.isEmpty()) list->setCurrentItem(found.first());
}

void TFormSelectColumn::ApplyChanges() {
    const QList<QListWidgetItem*> selected = content_->ListBox->selectedItems();
    if (!selected.isEmpty()) Selected = selected.first()->text();
    TFormSTD::ApplyChanges();
}

void TFormSelectColumn::ItemDoubleClicked() {
    done(mrOk);
}

void SelectViewColumn(const std::string& viewName, const std::string& dbid, const std::string& driverName,
                      const std::string& current, const TVORSettingsList& params, std::string& column) {
    PickColumn(QStringLiteral("Select view column"), dbid, driverName, current, params, column,
               [&viewName](TDBConnection& connection, TStringList& columns) {
                   ReadViewColumns(connection, viewName, columns);
               });
}

void SelectQueryColumn(const std::string& sql, const std::string& dbid, const std::string& driverName,
                       const std::string& current, const TVORSettingsList& params, std::string& column) {
    column = current;
    CheckedQueryText(sql); // refused before anything connects
    // The columns of a query are no view's.
    PickColumn(QStringLiteral("Select query column"), dbid, driverName, current, params, column,
               [&sql](TDBConnection& connection, TStringList& columns) { ReadQueryColumns(connection, sql, columns); });
}

} // namespace fw
