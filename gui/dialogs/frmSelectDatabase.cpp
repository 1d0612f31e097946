#include "gui/dialogs/frmSelectDatabase.h"

#include "ui_frmSelectDatabase.h"

#include "core/text/zSettingsList.h"
#include "core/text/zStringUtils.h"
#include "gui/controls/framLoadDatabase.h"
#include "gui/controls/vorlentctrls.h"
#include "gui/controls/zVerticalScrollArea.h"
#include "gui/dialogs/frmPickList.h"
#include "gui/dialogs/zProgress.h"
#include "gui/framework/zApplication.h"
#include "gui/framework/zQtText.h"
#include "gui/framework/zServices.h"

#include <QComboBox>
#include <QLayout>
#include <QTabWidget>

namespace fw {

TFormSelectDatabase::TFormSelectDatabase(QWidget* owner, TVORSettingsList* settings)
    : TFormSTD(owner), content_(std::make_unique<Ui::FormSelectDatabaseContent>()), settings_(settings) {
    setObjectName(QStringLiteral("FormSelectDatabase"));
    setWindowTitle(QStringLiteral("Select database to populate"));
    HelpTopic = QStringLiteral("selectdatabase");
    auto* content = new QWidget(Panel1());
    content_->setupUi(content);
    Panel1()->layout()->addWidget(content);
    content_->InfoLabel->SetCaption(
        QStringLiteral("Specify the database you want to populate with test data. You can optionally use object "
                       "filtering to limit the number of tables that will be loaded when the database schema is "
                       "loaded."));

    TFrameLoadDatabase* frame = content_->FrameLoadDatabase1;
    // On a short screen the connection's settings scroll, so the dialog can be lower than they are.
    auto* scroll = new TVerticalScrollArea(content_->tsDatabase);
    scroll->setObjectName(QStringLiteral("DatabaseScroll"));
    delete content_->layoutDatabase->replaceWidget(frame, scroll);
    scroll->SetContent(frame);
    frame->LabelWidth = 130;
    frame->SetTargetDatabases(&targets_);
    frame->SetShowStoredConnections(false);
    frame->SetShowInfoPanel(false);
    frame->SetShowDatabaseType(true);
    frame->SetShowTestConnection(true);
    frame->SetMode(0);
    frame->SetStoredConnections(nullptr);
    frame->ShowProgress = [](const QString& text) { ShowProgress(text); };
    frame->HideProgress = [] { HideProgress(); };
    frame->PickFromList = [](const QStringList& items, const QString& caption) {
        return fw::PickFromList(items, caption, QString());
    };
    resize(512, 466);
}

TFormSelectDatabase::~TFormSelectDatabase() = default;

TFrameLoadDatabase* TFormSelectDatabase::Frame() const { return content_->FrameLoadDatabase1; }
QTabWidget* TFormSelectDatabase::PageControl() const { return content_->PageControl; }
QComboBox* TFormSelectDatabase::cbIncludeFilter() const { return content_->cbIncludeFilter; }
QComboBox* TFormSelectDatabase::cbExcludeFilter() const { return content_->cbExcludeFilter; }

QStringList TFormSelectDatabase::DatabaseTypes() const {
    TStringList names;
    targets_.GetNames(names, true);
    QStringList types;
    for (const std::string& name : names)
        if (!StartsWithText(name, "DBISAM")) types << QStr(name);
    return types;
}

void TFormSelectDatabase::LoadControls() {
    TFrameLoadDatabase* frame = content_->FrameLoadDatabase1;
    frame->SetDatabaseTypes(DatabaseTypes());
    const std::string dbid = settings_->GetValue("DBID");
    if (!dbid.empty()) {
        frame->SetDatabaseID(dbid);
        frame->LoadParams(*settings_);
    } else {
        try {
            frame->SetDatabaseID("oracle9");
            frame->LoadParams(*settings_);
        } catch (...) { // a new project without that definition starts with no database type
        }
    }
    content_->cbIncludeFilter->setEditText(QStr(settings_->GetValue("INCLUDEFILTER")));
    content_->cbExcludeFilter->setEditText(QStr(settings_->GetValue("EXCLUDEFILTER")));
    content_->PageControl->setCurrentWidget(content_->tsDatabase);
}

void TFormSelectDatabase::ApplyChanges() {
    TFrameLoadDatabase* frame = content_->FrameLoadDatabase1;
    frame->ValidateParams();
    settings_->Clear();
    frame->GetParams(*settings_, true);
    settings_->SetValue("DBID", frame->DatabaseID());
    settings_->SetValue("INCLUDEFILTER", AnsiStr(content_->cbIncludeFilter->currentText()));
    settings_->SetValue("EXCLUDEFILTER", AnsiStr(content_->cbExcludeFilter->currentText()));
    TFormSTD::ApplyChanges();
}

bool SelectDatabaseToPopulate(TVORSettingsList& settings) {
    const std::string before = settings.AsText();
    TFormSelectDatabase form(MainForm(), &settings);
    if (form.exec() != mrOk) return false;
    return settings.AsText() != before;
}

} // namespace fw
