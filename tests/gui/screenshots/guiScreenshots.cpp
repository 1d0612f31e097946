// Shows each framework window and saves a picture of it, for the documentation. Run by hand under
// a virtual X server:  xvfb-run -a -s "-screen 0 1280x1024x24" build/dev/bin/fw_gui_screenshots docs/screenshots
// "--font-size 16" before the folder sets the application's font to that many points, to see that
// nothing clips at larger fonts.
#include "../support/scriptedServices.h"

#include "core/text/zGlobals.h"
#include "core/model/zAttribute.h"
#include "core/model/zEntity.h"
#include "generator/project/zFWGeneratorSettings.h"
#include "generator/project/zFWProject.h"
#include "generator/zFWGlobals.h"
#include "gui/controls/framLoadDatabase.h"
#include "gui/controls/vorlentctrls.h"
#include "db/zStoredDBConnection.h"
#include "gui/controls/zEditor.h"
#include "gui/controls/zFilteredListBox.h"
#include "gui/controls/zPropertiesEditor.h"
#include "gui/controls/zSettingsListInspector.h"
#include "gui/dialogs/frmCheckForUpdates.h"
#include "gui/dialogs/frmEditorOptions.h"
#include "gui/dialogs/frmExtendedEditor.h"
#include "core/model/zDataDictionary.h"
#include "core/model/zDatatype.h"
#include "db/drivers/dbisam4/zDBIsam4Driver.h"
#include "generator/project/zDBISAM4Utils.h"
#include "gui/controls/zExDBGrid.h"
#include "gui/dialogs/frmBlobViewer.h"
#include "gui/dialogs/frmManageDBConnections.h"
#include "gui/dialogs/frmPickList.h"
#include "gui/dialogs/frmProgress.h"
#include "gui/dialogs/frmSelectDatabase.h"
#include "gui/dialogs/frmSelectQueryColumn.h"
#include "gui/dialogs/frmSelectTables.h"
#include "gui/dialogs/frmSTDAbout.h"
#include "gui/dialogs/frmSTDSplash.h"
#include "gui/dialogs/frmSTDWelcome.h"
#include "gui/dialogs/zProgress.h"
#include "gui/dialogs/zUpdateCheck.h"
#include "gui/framework/frmDialog.h"
#include "gui/framework/frmProject.h"
#include "gui/framework/frmSTDDialog.h"
#include "gui/framework/zApplication.h"
#include "gui/framework/zFormPlacement.h"
#include "gui/framework/zMenuUtils.h"
#include "gui/framework/zQtText.h"
#include "generator/project/zFWNamedGeneratorAssociations.h"
#include "gui/controls/zCodePanel.h"
#include "gui/windows/frmAssociateNamedGenerators.h"
#include "gui/windows/frmFWProject.h"
#include "gui/windows/frmGenerateDataProgress.h"
#include "gui/windows/frmGenerateSQL.h"
#include "gui/windows/frmNamedGenerators.h"
#include "gui/windows/frmProjectSettings.h"
#include "core/text/zMiscUtils.h"
#include "core/definitions/zDatabaseSettings.h"
#include "platform/oracle/oraCatalog.h"
#include "platform/oracle/oraClient.h"
#include "platform/oracle/oraServer.h"
#include "gui/windows/frmMain.h"
#include "platform/registry/regRegistry.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"
#include "platform/sqlite/sqliteConnection.h"

#include <QAction>
#include <QDialog>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>

using namespace fw;

namespace {

QString gFolder;

void Settle() {
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void Save(QWidget* w, const char* name) {
    w->show();
    w->raise();
    Settle();
    const QString file = gFolder + QLatin1Char('/') + QLatin1String(name);
    if (!w->grab().save(file)) std::fprintf(stderr, "cannot save %s\n", qPrintable(file));
    else std::printf("%s\n", qPrintable(file));
    w->hide();
}

// A settings dialog made of labeled controls, laid out by rows.
void LabeledControls() {
    TFormSTDDialog form(MainForm());
    form.setObjectName(QStringLiteral("FormExampleSettings"));
    form.setWindowTitle(QStringLiteral("Project settings"));
    form.HelpTopic = QStringLiteral("dialogs");
    auto* layout = new QVBoxLayout(form.pMain());
    auto* info = new TVORInfoLabel(form.pMain());
    info->SetBitmap(form.style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    info->SetCaption(QStringLiteral("Set how the project writes its output and how many rows a transaction holds."));
    layout->addWidget(info);
    auto* box = new QGroupBox(QStringLiteral("Output"), form.pMain());
    box->setObjectName(QStringLiteral("gbOutput"));
    auto* name = new TVORLabeledEdit(box);
    name->SetLabelText(QStringLiteral("&Name:"));
    name->setText(QStringLiteral("Orders test data"));
    auto* rows = new TVORLabeledIntegerEdit(box);
    rows->SetLabelText(QStringLiteral("&Transaction size:"));
    rows->SetValue(500);
    auto* format = new TVORLabeledComboBox(box);
    format->SetLabelText(QStringLiteral("&Date format:"));
    format->addItems({QStringLiteral("YYYY-MM-DD"), QStringLiteral("DD.MM.YYYY")});
    auto* file = new TVORLabeledFilePicker(box);
    file->SetLabelText(QStringLiteral("&SQL file:"));
    file->setText(QStringLiteral("/home/user/orders.sql"));
    auto* folder = new TVORLabeledDirectoryPicker(box);
    folder->SetLabelText(QStringLiteral("&Output folder:"));
    folder->setText(QStringLiteral("/home/user/output/"));
    auto* colour = new TVORLabeledColorPicker(box);
    colour->SetLabelText(QStringLiteral("&Highlight:"));
    colour->SetColor(0xB0E0FF);
    colour->resize(colour->width(), name->sizeHint().height());
    auto* check = new QCheckBox(QStringLiteral("&Empty tables first"), box);
    check->setChecked(true);
    check->adjustSize();
    ArrangeGroupBox(box, 440, 130, 28);
    layout->addWidget(box);
    layout->addStretch(1);
    form.resize(470, 340);
    Save(&form, "labeled-controls.png");
}

// A selection dialog with the filter history box and the filtered check list.
void FilteredList() {
    TFormSTDDialog form(MainForm());
    form.setObjectName(QStringLiteral("FormExampleTables"));
    form.setWindowTitle(QStringLiteral("Select tables"));
    auto* page = form.pMain();
    auto* filterInfo = new QLabel(page);
    auto* selection = new QLabel(page);
    auto* list = new TVORFilteredListBox(page);
    auto* combo = new TVORLabeledFilterComboBox(page);
    combo->SetLabelText(QStringLiteral("&Filter:"));
    combo->ListBox = list;
    list->FilterInfoLabel = filterInfo;
    list->SelectionInfoLabel = selection;
    list->Lists().Master = {"CUSTOMERS", "ORDERS", "ORDER_LINES", "PRODUCTS", "PRODUCT_GROUPS", "INVOICES",
                            "INVOICE_LINES", "SUPPLIERS", "AUDIT_LOG"};
    list->Lists().Locked = {"AUDIT_LOG"};
    list->ApplyFilter();
    list->item(list->count() - 1)->setCheckState(Qt::Unchecked);
    combo->SetHistory(QStringLiteral("*ORDER*|INVOICE*"));
    combo->ChooseFilter(QStringLiteral("-INVOICE*"));
    combo->setEditText(QStringLiteral("-INVOICE*"));
    auto* all = new QPushButton(QStringLiteral("Check &all"), page);
    auto* none = new QPushButton(QStringLiteral("&Uncheck all"), page);
    QObject::connect(all, &QPushButton::clicked, list, &TVORFilteredListBox::CheckAll);
    QObject::connect(none, &QPushButton::clicked, list, &TVORFilteredListBox::UncheckAll);
    // The filter box with its label above the list, the buttons at its right, the two info lines
    // below it.
    auto* grid = new QGridLayout(page);
    auto* filterRow = new QHBoxLayout;
    filterRow->addSpacing(combo->BoundLabel()->sizeHint().width() + combo->LabelSpacing());
    filterRow->addWidget(combo, 1);
    grid->addLayout(filterRow, 0, 0);
    grid->addWidget(list, 1, 0, 3, 1);
    grid->addWidget(all, 1, 1);
    grid->addWidget(none, 2, 1);
    grid->addWidget(filterInfo, 4, 0);
    grid->addWidget(selection, 5, 0);
    grid->setRowStretch(3, 1);
    page->setMinimumSize(496, 280);
    form.resize(510, 340);
    Save(&form, "filtered-list.png");
}

// A column-like object for the properties editor: its properties are kept by name.
class TExampleColumn : public TVORNamedObject {
public:
    explicit TExampleColumn(TObject* owner) : TVORNamedObject(owner) {}
    std::string GetPropertyValue(const std::string& name) override {
        const std::string v = TVORNamedObject::GetPropertyValue(name);
        return values_.IndexOf(name) >= 0 ? values_.GetValue(name) : v;
    }
    void SetPropertyValue(const std::string& name, const std::string& value) override {
        TVORNamedObject::SetPropertyValue(name, value);
        values_.SetValue(name, value);
    }
    uint8_t GetPropertyAccess(const std::string& name) override {
        return name == "Generator" ? paReadOnly : paEditable;
    }

private:
    TVORSettingsList values_;
};

void PropertiesEditor() {
    TFormSTDDialog form(MainForm());
    form.setObjectName(QStringLiteral("FormExampleColumn"));
    form.setWindowTitle(QStringLiteral("Column ORDER_DATE"));
    auto* layout = new QVBoxLayout(form.pMain());
    auto* editor = new TPropertiesEditor(form.pMain());
    editor->Adding = true;
    editor->AddItem(1, 1, "", pkEdit, "ObjectName", "Name");
    editor->AddItem(1, 2, "Date,Date and time,Time,Whole number,Text", pkList, "FillType", "Fill type");
    editor->AddItem(1, 3, "", pkDate, "MinDate", "From");
    editor->AddItem(1, 3, "", pkDate, "MaxDate", "To");
    editor->AddItem(1, 4, "", pkSpin, "NullFactor", "NULL fill factor");
    editor->AddItem(1, 5, "", pkEdit, "Generator", "Named generator");
    editor->AddItem(1, 6, "", pkMemo, "Description", "Description");
    editor->AddItem(1, 7, "", pkCheckBox, "Unique", "Unique values");
    editor->Adding = false;
    static TExampleColumn column(nullptr);
    column.SetPropertyValue("ObjectName", "ORDER_DATE");
    column.SetPropertyValue("FillType", "Date");
    column.SetPropertyValue("MinDate", "2024-01-01 00:00:00");
    column.SetPropertyValue("MaxDate", "2026-12-31 00:00:00");
    column.SetPropertyValue("NullFactor", "5");
    column.SetPropertyValue("Generator", "Order dates");
    column.SetPropertyValue("Description", "The day the order was placed; never later than its shipping date.");
    column.SetPropertyValue("Unique", "0");
    editor->SetObject(&column);
    layout->addWidget(editor);
    form.resize(450, 320);
    form.show();
    Settle();
    editor->LayoutItems();
    Save(&form, "properties-editor.png");
}

void SettingsInspector() {
    TFormSTDDialog form(MainForm());
    form.setObjectName(QStringLiteral("FormExampleInspector"));
    form.setWindowTitle(QStringLiteral("Editor options"));
    auto* layout = new QVBoxLayout(form.pMain());
    auto* inspector = new TVORSettingsListInspector(form.pMain());
    inspector->SetSplitter(170);
    inspector->AddSetting("Output", "", bkNone, "", bsNone, esNone, "");
    inspector->AddSetting("Date format", "dateformat", bkNone, "YYYY-MM-DD,DD.MM.YYYY,MM/DD/YYYY", bsPickList, esText,
                          "YYYY-MM-DD");
    inspector->AddSetting("Transaction size", "transactionsize", bkNone, "", bsUpDown, esText, "500");
    inspector->AddSetting("Empty tables first", "emptytables", bkNone, "", bsNone, esCheckBox, "1");
    inspector->AddSetting("Disable triggers", "disabletriggers", bkNone, "", bsNone, esCheckBox, "0");
    inspector->AddSetting("Editor", "", bkNone, "", bsNone, esNone, "");
    inspector->AddSetting("Font", "font", bkFont, "", bsDialog, esText, "Courier New,10,,2,clWindowText,0");
    inspector->AddSetting("Keywords", "keywordcolor", bkColor, "", bsDialog, esText, "clNavy");
    inspector->AddSetting("Comments", "commentcolor", bkColor, "", bsDialog, esText, "clGreen");
    inspector->AddSetting("Background", "background", bkColor, "", bsDialog, esText, "clCream");
    inspector->Rebuild();
    inspector->setCurrentItem(inspector->FindItem("transactionsize"), 0);
    layout->addWidget(inspector);
    form.resize(420, 340);
    Save(&form, "settings-inspector.png");
}

void ConnectionManager() {
    TVORDBConnectionsList list;
    const char* const profiles[][2] = {{"Sales on the test server", "Oracle 9i"}, {"Preview store", "DBISAM 4"}};
    for (const auto& p : profiles) {
        auto* profile = new TVORStoredDBConnection(&list);
        profile->ID = list.GetNextID();
        profile->SetName(p[0]);
        profile->SetPropertyValue("DatabaseType", p[1]);
        list.Add(profile);
    }
    auto* sales = static_cast<TVORStoredDBConnection*>(list.Items(0));
    sales->SetPropertyValue("HOST", "db-test.example.com");
    sales->SetPropertyValue("DATABASENAME", "SALES");
    sales->SetPropertyValue("USERNAME", "scott");
    sales->SetPropertyValue("PASSWORD", "tiger");
    list.Items(1)->SetPropertyValue("DATABASEDIRECTORY", "/home/user/preview/");
    TFormManageDBConnections form(MainForm(), &list);
    Save(&form, "connection-manager.png");
}

void UpdateCheck() {
    InitUserDataFolder();
    QFile page(UpdatePageFile());
    if (page.open(QIODevice::WriteOnly))
        page.write("<h3>Version 6.2.0 is available</h3><p>What is new:</p><ul><li>Faster filling of large tables."
                   "</li><li>Named generators for IBAN numbers.</li></ul><p><a href=\"https://www.vorlent.com/\">"
                   "Download the new version</a></p>");
    page.close();
    TFormCheckForUpdates form(MainForm());
    Save(&form, "check-for-updates.png");
}

void PickList() {
    TFormPickList form(MainForm(), QStringLiteral("dialogs"),
                       {QStringLiteral("SALES"), QStringLiteral("SALES_ARCHIVE"), QStringLiteral("HR"),
                        QStringLiteral("PREVIEW"), QStringLiteral("STOCK"), QStringLiteral("SCOTT")});
    form.setWindowTitle(QStringLiteral("Select database"));
    Save(&form, "pick-list.png");
}

// The editor window on a script, and the options window on its page of element colours.
void SQLEditor() {
    TFormExtendedEditor form(MainForm());
    form.setWindowTitle(QStringLiteral("SQL editor"));
    form.Editor()->SetText(QStringLiteral(
        "-- Orders of the last month with their customers\n"
        "SELECT o.ORDER_ID, c.NAME, o.TOTAL * 1.19 AS GROSS\n"
        "  FROM ORDERS o\n"
        "  JOIN CUSTOMERS c ON c.CUSTOMER_ID = o.CUSTOMER_ID\n"
        " WHERE o.ORDER_DATE >= DATE '2026-01-01'\n"
        "   AND c.COUNTRY = 'DE'\n"
        " ORDER BY o.TOTAL DESC;\n"
        "\n"
        "/* Preview rows that were never shipped */\n"
        "DELETE FROM ORDER_LINES\n"
        " WHERE QUANTITY <= 0\n"
        "    OR SHIPPED_AT IS NULL;\n"));
    form.Editor()->ApplySettings();
    form.resize(660, 420);
    Save(&form, "sql-editor.png");

    TFormEditorOptions options(MainForm());
    options.EditorState = form.Editor()->CurrentState();
    options.show();
    Settle();
    options.PageControl()->setCurrentIndex(options.PageControl()->indexOf(options.findChild<QWidget*>("tsColors")));
    options.cbElements()->setCurrentIndex(options.cbElements()->findText(QStringLiteral("Keywords")));
    Save(&options, "editor-options.png");
}

// The document window every project window derives from, its message panel open.
class TExampleProjectForm : public TFormProject {
public:
    explicit TExampleProjectForm(QWidget* owner) : TFormProject(owner) { Construct(); }
    std::unique_ptr<TVORBaseProject> CreateProject() override { return std::make_unique<TFWProject>(); }
};

void ProjectWindow() {
    TExampleProjectForm form(nullptr);
    form.Project->SetFileName("/home/user/projects/orders.fwp");
    form.UpdateCaption();
    TVOREntity table(nullptr);
    table.Name = "ORDERS";
    table.ID = 4;
    auto* column = new TVORAttribute(&table);
    column->Name = "SHIPPED_DATE";
    column->ID = 9;
    table.Attributes.Add(column);
    form.AddProjectMessage(4, nullptr, QStringLiteral("Checking 4 tables."));
    form.AddProjectMessage(2, column, QStringLiteral("The range ends before the order date can start."));
    form.AddProjectMessage(3, &table, QStringLiteral("No rows can be made: the parent table PRODUCTS is not filled."));
    form.AddProjectMessage(4, nullptr, QStringLiteral("Validation finished with 1 error."));
    form.ShowMessagesPanel();
    form.resize(760, 420);
    Save(&form, "project-window.png");
}

// A picture as a BLOB holds it.
std::string ExamplePicture() {
    QImage image(480, 320, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 320);
    sky.setColorAt(0, QColor(70, 130, 200));
    sky.setColorAt(1, QColor(200, 225, 245));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(250, 210, 80));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(370, 90), 45, 45);
    painter.setBrush(QColor(60, 120, 70));
    painter.drawPolygon(QPolygon({QPoint(0, 320), QPoint(150, 170), QPoint(290, 320)}));
    painter.setBrush(QColor(90, 150, 90));
    painter.drawPolygon(QPolygon({QPoint(180, 320), QPoint(340, 200), QPoint(480, 320)}));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Preview rows of an orders table with NULLs, an empty text, memo texts, a Boolean column and BLOBs,
// written through the DBISAM driver as a preview writes them.
void DataGrid(const std::string& folder) {
    TVORDataDictionary preview;
    preview.SetDBID("dbisam4");
    auto* table = static_cast<TVOREntity*>(preview.AddObject(ClassOf<TVOREntity>(), true));
    table->SetName(PreviewTablePrefix(1) + "SALES_ORDERS");
    const std::pair<const char*, const char*> columns[] = {
        {"ORDER_ID", "VARCHAR"}, {"CUSTOMER", "VARCHAR"}, {"AMOUNT", "FLOAT"}, {"ORDERED", "TIMESTAMP"},
        {"NOTES", "MEMO"},       {"PAID", "BOOLEAN"},     {"SCAN", "BLOB"}};
    for (const auto& [name, type] : columns) {
        auto* c = static_cast<TVORAttribute*>(table->AddChild(ClassOf<TVORAttribute>(), false));
        c->SetName(name);
        c->DataType->SetListName(type);
        if (std::string(type) == "VARCHAR") c->DataType->SetLength("30");
    }
    CreatePreviewTables(folder, preview);
    {
        TDBISAM4Connection connection;
        connection.Params.SetValue("DATABASEDIRECTORY", folder);
        connection.SetDBID("dbisam4");
        connection.Connect();
        auto insert = connection.CreateQuery();
        std::string sql;
        insert->BuildInsertSQL(table, table->Attributes, sql);
        insert->SetSQLText(sql);
        insert->PrepareParamTypes();
        const std::string picture = ExamplePicture();
        const TVariant null = TVariant::Null();
        const char* const customers[] = {"Harper & Sons",
                                         "",
                                         "Nordwind GmbH",
                                         "Lakeside Foods",
                                         "NULL",
                                         "Orchard Lane Ltd",
                                         "Bayview Traders",
                                         "Westgate Supplies"};
        for (int i = 0; i < 8; ++i) {
            insert->ClearParamValues();
            insert->SetParamValueByName("ORDER_ID", i == 3 ? null : TVariant(IntToStr(1001 + i)));
            insert->SetParamValueByName("CUSTOMER", TVariant(customers[i]));
            insert->SetParamValueByName("AMOUNT", i % 3 == 1 ? null : TVariant(125.5 * (i + 1)));
            insert->SetParamValueByName(
                "ORDERED",
                i == 5 ? null : TVariant::FromDateTime(EncodeDateTime(2026, 3, 2 + i, 9 + i, 15, 0, 0)));
            insert->SetParamValueByName(
                "NOTES", i % 2 ? null : TVariant("Deliver to the rear entrance.\r\nCall first."));
            insert->SetParamValueByName("PAID", i == 6 ? null : TVariant(i % 3 == 0));
            if (i % 2 == 0) {
                const std::string file = folder + "scan.bin";
                QFile out(QString::fromStdString(file));
                out.open(QIODevice::WriteOnly);
                out.write(picture.data(), static_cast<qint64>(picture.size()));
                out.close();
                insert->LoadParamFromFile(insert->FindParam("SCAN"), file, ftBlob);
            }
            insert->ExecSQL();
        }
    }
    QWidget frame;
    frame.setObjectName(QStringLiteral("FormExamplePreview"));
    frame.setWindowTitle(QStringLiteral("Preview of SALES.ORDERS"));
    auto* layout = new QVBoxLayout(&frame);
    auto* grid = new TVORExDBGrid(&frame);
    grid->setObjectName(QStringLiteral("PreviewGrid"));
    grid->SetReadOnly(true);
    grid->DataModel()->Open(folder, table->GetName());
    for (int i = 0; i < table->Attributes.Count(); ++i)
        grid->setColumnWidth(
            i, GetPreviewColumnWidth(static_cast<TVORAttribute*>(table->Attributes[i]),
                                     [grid](const std::string& text) {
                                         return grid->fontMetrics().horizontalAdvance(QStr(text)) + 8;
                                     }));
    layout->addWidget(grid);
    frame.resize(800, 232);
    frame.show();
    Settle();
    grid->setCurrentIndex(grid->DataModel()->index(2, 6));
    Save(&frame, "data-grid.png");
}

void BlobViewer() {
    TFormBlobViewer viewer(MainForm(), QStringLiteral("SCAN"), ExamplePicture());
    Save(&viewer, "blob-viewer.png");
}

// The sample shop (samples/ beside the program) over an emulated Oracle database in the folder, with
// the shipped named generators.
struct TSampleShop {
    explicit TSampleShop(const std::string& folder) {
        OraSettings().Folder = folder;
        OraSettings().DatabaseFile = folder + "emulated.db";
        OraCreateDatabase(OraSettings().DatabaseFile, "EMU", true);
        {
            TSQLiteConnection db;
            db.Open(OraSettings().DatabaseFile, false);
            OraAddUser(db, "SAMPLE", "sample", true);
        }
        std::string script;
        ReadFileBytes(GetAppFolder() + "samples/sample-schema.sql", script);
        auto session = TOraSession::OpenAs(OraSettings().DatabaseFile, "SAMPLE");
        for (const TUniScriptStatement& st : OraSplitScript(script))
            session->Execute(st.SQL);
        if (session->InTransaction()) session->Commit();
        DataDirectory = GetAppFolder() + "data/";
        LoadNamedGenerators(Library);
        Project.NamedGenerators = &Library;
        Project.LoadFromFile(GetAppFolder() + "samples/sample-shop.fwp");
    }
    ~TSampleShop() { Library.FreeAllObjects(); }
    TVORNamedObjectsList Library;
    TFWProject Project;
};

// Lets a project window's worker finish while the events run.
void WaitIdle(TFormFWProject& form) {
    while (form.Busy())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The project window on the sample shop's project, a column selected and its table's preview showing.
void FWProjectWindow(TSampleShop& shop) {
    TFormFWProject form(nullptr, &shop.Library);
    form.GetProject()->WindowNumber = 1;
    form.resize(1100, 720);
    form.OpenProject(QStr(GetAppFolder() + "samples/sample-shop.fwp"));
    WaitIdle(form);
    TVOREntity* customers = form.GetProject()->DataDictionary->FindEntity("SAMPLE.CUSTOMERS");
    if (TVORNamedObject* email = customers ? customers->Attributes.FindByName("EMAIL") : nullptr)
        form.SelectObject(static_cast<TFWAttributeGenerator*>(email->Data));
    WaitIdle(form);
    Save(&form, "fw-project-window.png");
    // A key column, whose note runs over three lines.
    if (TVORNamedObject* key = customers ? customers->Attributes.FindByName("CUSTOMER_ID") : nullptr)
        form.SelectObject(static_cast<TFWAttributeGenerator*>(key->Data));
    WaitIdle(form);
    Save(&form, "fw-project-window-key-note.png");
    form.ClearPreview();
}

// Saves a picture of a window that is on screen (a modal dialog stays open).
void Grab(QWidget* w, const char* name) {
    Settle();
    const QString file = gFolder + QLatin1Char('/') + QLatin1String(name);
    if (!w->grab().save(file)) std::fprintf(stderr, "cannot save %s\n", qPrintable(file));
    else std::printf("%s\n", qPrintable(file));
}

// A new project on the sample shop's database: its database and its tables.
void NewProjectSteps(TSampleShop& shop) {
    fwtest::TScriptedServices services; // the information boxes of the flow answer at once
    fwtest::TServicesScope scope(services);
    TFormFWProject form(nullptr, &shop.Library);
    form.GetProject()->WindowNumber = 2;
    bool finished = false;
    QObject::connect(&form, &TFormFWProject::newProjectFinished, [&finished](bool) { finished = true; });
    fwtest::WhenFormShows<TFormSelectDatabase>([](TFormSelectDatabase* dialog) {
        TVORSettingsList params;
        params.AddFromText("CONNECTIONTYPE=Direct;HOST=localhost;PORT=1521;DATABASENAME=EMU;USERNAME=SAMPLE;"
                           "PASSWORD=sample;SCHEMANAME=SAMPLE");
        dialog->Frame()->LoadParams(params);
        Grab(dialog, "new-project-database.png");
        dialog->bOK()->click();
    });
    fwtest::WhenFormShows<TFormSelectTables>([](TFormSelectTables* dialog) {
        Grab(dialog, "new-project-tables.png");
        dialog->bOK()->click();
    });
    if (form.NewProject())
        while (!finished)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    form.ClearPreview();
}

// The progress window while the sample shop goes into the database.
// Runs the project in a progress window until the window shows what the picture is to show (two
// minutes at most), takes the picture and stops the run.
void RunAndTake(TFWProject& project, const char* picture, const std::function<bool(TFormGenerateDataProgress&)>& ready) {
    TFormGenerateDataProgress form(MainForm(), 1, &project);
    form.show();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 120000 && !ready(form))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    Settle();
    const QString file = gFolder + QLatin1Char('/') + QLatin1String(picture);
    if (!form.grab().save(file)) std::fprintf(stderr, "cannot save %s\n", qPrintable(file));
    else std::printf("%s\n", qPrintable(file));
    form.Run().Stop();
    while (form.Run().Running())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    form.hide();
}

// A run whose every row fails: an e-mail address without "@" breaks the customers' CHECK
// constraint; the failures stand in the log as one line with their count.
void GenerationProgressOfFailingRows(TSampleShop& shop) {
    TFWProject& project = shop.Project;
    project.Settings->SetValue("TIMEOUTSECONDS", "100000");
    TVOREntity* customers = project.DataDictionary->FindEntity("SAMPLE.CUSTOMERS");
    customers->ExtendedProperties.SetValue("ep_RowsToGenerate", "100000");
    TVORNamedObject* column = customers->Attributes.FindByName("EMAIL");
    auto* email = column ? dynamic_cast<TFWAttributeGenerator*>(column->Data) : nullptr;
    if (!email) return;
    email->FillType = fillValueFromList;
    email->PickListItems = "nobody";
    email->NullFillFactor = 0;
    RunAndTake(project, "generate-progress-failing.png",
               [](TFormGenerateDataProgress& form) { return form.Run().RunFailures() >= 500; });
}

void GenerationProgress(TSampleShop& shop) {
    shop.Project.DataDictionary->FindEntity("SAMPLE.ORDER_LINES")->ExtendedProperties.SetValue("ep_RowsToGenerate",
                                                                                             "200000");
    // a tenth of the order lines in, with an estimate of the rest
    RunAndTake(shop.Project, "generate-progress.png", [](TFormGenerateDataProgress& form) {
        return form.lTable()->text().contains(QLatin1String("ORDER_LINES")) && form.gaugeitem()->value() >= 10 &&
               !form.lEstimatedTimeRemaining()->text().startsWith(QLatin1String("About 0 hours, 0 minutes and 0"));
    });
    GenerationProgressOfFailingRows(shop);
}

void GenerateSQL() {
    TFormGenerateSQL form(MainForm());
    form.eFile()->setText(QStringLiteral("/home/user/output/shop.sql"));
    form.eDirectory()->setText(QStringLiteral("/home/user/output/tables/"));
    Save(&form, "generate-sql.png");
}

void NamedGenerators(TSampleShop& shop) {
    TFormNamedGenerators form(MainForm(), DataDirectory, &shop.Library);
    if (TVORNamedObject* cities = shop.Library.FindByName("Cities")) form.SelectID = cities->ID;
    Save(&form, "named-generators.png");
}

void AssociateNamedGenerators(TSampleShop& shop) {
    for (const char* column : {"FIRST_NAME", "COUNTRY"})
        static_cast<TFWAttributeGenerator*>(
            static_cast<TVORAttribute*>(
                shop.Project.DataDictionary->FindEntity("SAMPLE.CUSTOMERS")->Attributes.FindByName(column))
                ->Data)
            ->NamedGeneratorName.clear();
    TVORNamedObjectsList proposals;
    CollectNamedGeneratorAssociations(proposals, shop.Project);
    if (proposals.Count() > 1) proposals[1]->Selected = true;
    {
        TFormAssociateNamedGenerators form(MainForm(), &proposals);
        Save(&form, "associate-named-generators.png");
    }
    proposals.FreeAllObjects();
}

void ProjectSettings() {
    TFWProject project;
    project.Settings->SetValue("PREGENERATIONSCRIPT",
                               "-- Orders of the last test run go first\r\nDELETE FROM ORDER_LINES;\r\nDELETE FROM ORDERS;");
    project.Settings->SetValue("POSTGENERATIONSCRIPT", "BEGIN\r\n  DBMS_STATS.GATHER_SCHEMA_STATS('SAMPLE');\r\nEND;");
    TFormProjectSettings form(MainForm(), project.Settings.get());
    form.show();
    Settle();
    Save(&form, "project-settings.png");
    // the number of "Time out after X seconds" in its in-place editor
    form.show();
    Settle();
    if (QTreeWidgetItem* timeout = form.Inspector()->FindItem(QStringLiteral("TIMEOUTSECONDS"))) {
        form.Inspector()->setCurrentItem(timeout, 1);
        form.Inspector()->editItem(timeout, 1);
    }
    Save(&form, "project-settings-timeout-editor.png");
    form.show();
    form.findChild<QTabWidget*>(QStringLiteral("PageControl"))->setCurrentIndex(1);
    Save(&form, "project-settings-scripts.png");
}

// The database of a new project on the emulated Oracle server, once with a direct connection and
// once through a TNS alias.
void SelectDatabase() {
    TVORSettingsList settings;
    settings.AddFromText("CONNECTIONTYPE=Direct;HOST=dbhost;PORT=1521;DATABASENAME=EMU;USERNAME=scott;"
                         "PASSWORD=tiger;SCHEMANAME=SCOTT;DBID=oracle9;INCLUDEFILTER=;EXCLUDEFILTER=");
    TFormSelectDatabase form(MainForm(), &settings);
    Save(&form, "select-database-direct.png");
    form.show();
    Settle();
    auto* type = qobject_cast<QComboBox*>(form.Frame()->ParamControl("CONNECTIONTYPE"));
    type->setCurrentIndex(type->findText(QStringLiteral("Tns name")));
    emit type->activated(type->currentIndex());
    if (auto* alias = qobject_cast<QLineEdit*>(form.Frame()->ParamControl("TNSNAME")))
        alias->setText(QStringLiteral("SALES_TNS"));
    Save(&form, "select-database-tns.png");
}

void SelectTables() {
    TFormSelectTables form(MainForm(),
                           {"CUSTOMERS", "ORDERS", "ORDER_LINES", "ORDER_STATES", "PRODUCTS", "PRODUCT_GROUPS",
                            "INVOICES", "INVOICE_LINES", "SUPPLIERS", "AUDIT_LOG", "ARCHIVE_ORDERS"},
                           {"CUSTOMERS", "ORDERS"});
    form.show();
    Settle();
    form.cbIncludeFilter()->setEditText(QStringLiteral("ORDER*;INVOICE*;PRODUCT*"));
    form.cbExcludeFilter()->setEditText(QStringLiteral("*_STATES"));
    form.ApplyFilterClick();
    Save(&form, "select-tables.png");
}

void SelectColumn() {
    TFormSelectColumn form(MainForm());
    form.Selected = QStringLiteral("CITY");
    form.SetColumns(TStringList({"ID", "NAME", "STREET", "ZIP", "CITY", "COUNTRY", "PHONE", "EMAIL"}));
    Save(&form, "select-column.png");
}

// The main window as the program starts it: the welcome dialog over the empty frame (taken from the
// screen, both windows at once), then the frame with a project window open.
void MainWindow() {
    TRegistry options;
    options.OpenKey(ProductRegistryKey + "\\Options", true);
    options.WriteInteger("splashdelay", 1);
    // The window takes the application's font (a larger one with --font-size) as its own.
    TRegistry key;
    key.OpenKey(ProductRegistryKey, true);
    key.WriteBool("useappfont", true);
    key.WriteString("appfont", FontToText(FromQFont(QApplication::font())));
    const std::string sample = GetExeFolder() + "samples/sample-shop.fwp";
    {
        TRecentFiles recent(ProductRegistryKey + "\\MRU");
        recent.Add(QStr(sample));
        recent.Save();
    }
    TFormMain form;
    bool welcomeTaken = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* welcome = qobject_cast<TFormSTDWelcome*>(QApplication::activeModalWidget());
        if (!welcome || !welcome->isVisible() || welcomeTaken) return;
        welcomeTaken = true;
        Settle();
        const QRect r = form.frameGeometry();
        const QString file = gFolder + QStringLiteral("/main-window-welcome.png");
        if (!QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(file))
            std::fprintf(stderr, "cannot save %s\n", qPrintable(file));
        else
            std::printf("%s\n", qPrintable(file));
        welcome->reject();
    });
    poll.start();
    form.show();
    // wide enough for every toolbar button, where the screen has room for it
    form.setGeometry(QRect(40, 40, 1180, 780));
    FitWindowToScreen(&form);
    for (int i = 0; i < 200 && !welcomeTaken; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    poll.stop();
    form.OpenProjectFile(QStr(sample));
    if (TFormFWProject* window = form.GetActiveFWProjectWindow()) {
        WaitIdle(*window);
        TVOREntity* customers = window->GetProject()->DataDictionary->FindEntity("SAMPLE.CUSTOMERS");
        if (TVORNamedObject* email = customers ? customers->Attributes.FindByName("EMAIL") : nullptr)
            window->SelectObject(static_cast<TFWAttributeGenerator*>(email->Data));
        WaitIdle(*window);
    }
    Save(&form, "main-window.png");
    // The project commands as the menus start them: their dialogs, and the messages of a check.
    const struct {
        const char* item;
        const char* picture;
    } commands[] = {{"mnuEmptytables", "empty-tables.png"}, {"Changeprocessingorderoftables1", "processing-order.png"}};
    for (const auto& c : commands) {
        fwtest::WhenModalShows([&c](QWidget* dialog) {
            Grab(dialog, c.picture);
            if (auto* d = qobject_cast<QDialog*>(dialog)) d->reject();
        });
        if (auto* item = form.findChild<QAction*>(QLatin1String(c.item))) item->trigger();
    }
    if (TFormFWProject* window = form.GetActiveFWProjectWindow()) {
        TVOREntity* orders = window->GetProject()->DataDictionary->FindEntity("SAMPLE.ORDERS");
        if (orders) orders->ExtendedProperties.SetValue("ep_RowsToGenerate", "0");
        window->ReloadTree();
        WaitIdle(*window);
        form.show();
        if (auto* item = form.findChild<QAction*>(QStringLiteral("mnuChecksettings"))) item->trigger();
        Save(&form, "check-settings.png");
    }
    // two more windows on the project, cascaded
    form.OpenProjectFile(QStr(sample));
    form.OpenProjectFile(QStr(sample));
    for (TFormFWProject* window : form.FWProjectWindows())
        WaitIdle(*window);
    form.Cascade1()->trigger();
    Save(&form, "cascaded-windows.png");
    for (TFormProject* window : form.ProjectWindows())
        window->SkipCloseQuery = true;
}

} // namespace

int main(int argc, char** argv) {
    // Window placements go to a folder of this run, not to the user's settings.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (config.path() + QStringLiteral("/data")).toLocal8Bit());
    TFWApplication app(argc, argv);
    InitProductGlobals();
    const QStringList args = QCoreApplication::arguments().mid(1);
    gFolder = QStringLiteral("docs/screenshots");
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--font-size") && i + 1 < args.size()) {
            QFont font = QApplication::font();
            font.setPointSize(args[++i].toInt());
            QApplication::setFont(font);
        } else {
            gFolder = args[i];
        }
    }
    QDir().mkpath(gFolder);

    QMainWindow main;
    main.setWindowTitle(QStringLiteral("Vorlent Fillwright"));
    main.resize(900, 700);
    main.show();
    SetMainForm(&main);
    Settle();

    TFormDialog message(&main, 2,
                        QStringLiteral("The project \"orders.fwp\" has been changed.\nSave the changes before closing?"),
                        QStringLiteral("+&Yes,&No,&Cancel"), QStringLiteral("mbYes,mbNo,mbCancel"));
    Save(&message, "message-dialog.png");

    TFormSTDSplash splash(&main, QStringLiteral("6.1.0"), QStringLiteral("for Oracle"), QPixmap(), 150, 20);
    splash.Timer()->stop();
    Save(&splash, "splash.png");

    TFormSTDAbout about(&main);
    Save(&about, "about.png");

    TFormSTDWelcome welcome(&main);
    welcome.SetInfo(QStringLiteral("Welcome to Vorlent Fillwright."));
    welcome.rbNew()->setText(QStringLiteral("New Vorlent Fillwright project"));
    welcome.SetFiles({QStringLiteral("/home/user/projects/orders.fwp"),
                      QStringLiteral("/home/user/projects/customers/2026/december/invoices-and-payments.fwp"),
                      QStringLiteral("/home/user/R&D/stock.fwp")});
    Save(&welcome, "welcome.png");

    LabeledControls();
    FilteredList();
    PropertiesEditor();
    SettingsInspector();
    ConnectionManager();
    UpdateCheck();
    PickList();
    SQLEditor();
    ProjectWindow();
    QTemporaryDir previewFolder;
    DataGrid(previewFolder.path().toStdString() + "/");
    BlobViewer();

    GenerateSQL();
    ProjectSettings();
    {
        QTemporaryDir oracle;
        SetDefinitionsFolder(GetAppFolder() + "definitions/");
        TSampleShop shop(oracle.path().toStdString() + "/");
        FWProjectWindow(shop);
        MainWindow();
        SetMainForm(&main);
        NewProjectSteps(shop);
        NamedGenerators(shop);
        AssociateNamedGenerators(shop);
        GenerationProgress(shop);
    }
    SelectDatabase();
    SelectTables();
    SelectColumn();

    ShowProgress(QStringLiteral("Loading the data dictionary of \"orders.fwp\"..."));
    Settle();
    Save(ProgressForm(), "busy-box.png");
    // The busy box of an opening, which can be cancelled.
    ShowProgress(QStringLiteral("Opening project..."), [] {});
    Settle();
    Save(ProgressForm(), "busy-box-cancel.png");
    HideProgress();
    FreeProgressForm();
    return 0;
}
