#include "gui/windows/frmNamedGenerators.h"

#include "ui_frmNamedGenerators.h"

#include "generator/project/zFWGeneratorSettings.h"
#include "generator/project/zFillColumns.h"
#include "gui/controls/vorlentctrls.h"
#include "gui/controls/zGrid.h"
#include "gui/controls/zPropertiesEditor.h"
#include "gui/framework/zDialogs.h"
#include "gui/framework/zQtText.h"
#include "gui/framework/zSlotGuard.h"
#include "gui/windows/zWindowLayout.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTabWidget>

#include <algorithm>
#include <stdexcept>

namespace fw {

namespace {

QString JoinItems(const TStringList& list) {
    QStringList items;
    for (int i = 0; i < list.Count(); ++i)
        items << QStr(list[i]);
    return items.join(QLatin1Char(','));
}

// The fill types a named generator may use, by name, in the order of their numbers.
QString NamedFillTypeItems() {
    QStringList items;
    for (TFillType f = 1; f < FillTypeCount; ++f)
        if (InFillTypes(NamedGeneratorFillTypes, f)) items << QStr(FillTypeName(f));
    return items.join(QLatin1Char(','));
}

// A memo's lines as the property keeps them: joined with CR LF.
std::string MemoText(const QPlainTextEdit* memo) {
    return AnsiStr(memo->toPlainText().split(QLatin1Char('\n')).join(QStringLiteral("\r\n")));
}

QString MemoLines(const std::string& text) {
    QString s = QStr(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

} // namespace

TFormNamedGenerators::TFormNamedGenerators(QWidget* owner, const std::string& dataDirectory,
                                           TVORNamedObjectsList* generators)
    : TFormSTD(owner), content_(std::make_unique<Ui::FormNamedGeneratorsContent>()),
      dataDirectory_(dataDirectory), generators_(generators) {
    setObjectName(QStringLiteral("FormNamedGenerators"));
    setWindowTitle(QStringLiteral("Named generators"));
    auto* content = new QWidget(Panel1());
    content_->setupUi(content);
    Panel1()->layout()->addWidget(content);
    generators_->RecalcLastID();

    TVORGrid* grid = content_->Grid;
    grid->AddColumn(QStringLiteral("Generator name"), "ObjectName", QString(), QString(), gkEdit, 240);
    grid->AddColumn(QStringLiteral("Category"), "Category", QString(), QString(), gkEdit, 240);
    grid->RowList = generators_;
    grid->SetAddHint(QStringLiteral("Add named generator (CTRL-Insert)"));
    grid->SetDeleteHint(QStringLiteral("Delete named generator (CTRL-Del)"));
    grid->SetButtons((1 << gbAdd1) | (1 << gbDelete1));
    grid->OnButtonClick = [this](TVORGrid*, int button) {
        if (button == gbAdd1) AddGenerator();
        if (button == gbDelete1) DeleteGenerator();
    };
    // a refused name or category keeps the old one; leaving by Cancel checks nothing
    grid->OnBeforeChange = [this](TVORGrid*, TVORNamedObject* object, const std::string& value,
                                  const std::string& name) {
        if (QApplication::focusWidget() != bCancel()) object->CheckPropertyValue(name, value);
    };
    grid->OnChange = [this](TVORGrid*) { Resort(); };
    grid->header()->setSectionsClickable(true);
    connect(grid->header(), &QHeaderView::sectionClicked, this, [this](int column) { SortBy(column); });
    connect(grid, &QTreeWidget::currentItemChanged, this, Guard([this] { SelectionChanged(); }));
    auto* add = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert), this);
    connect(add, &QShortcut::activated, this, Guard([this] { AddGenerator(); }));
    auto* del = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete), this);
    connect(del, &QShortcut::activated, this, Guard([this] { DeleteGenerator(); }));

    TPropertiesEditor* editor = content_->PropertiesEditor;
    editor->NoObjectText = QStringLiteral("No named generator selected.");
    editor->Adding = true;
    editor->AddItem(1, 1, NamedFillTypeItems(), pkList, "filltype", QStringLiteral("Fill type"));
    editor->AddItem(1, 2, QString(), pkSpin, "intrangefrom", QStringLiteral("Value between"));
    editor->AddItem(1, 2, QString(), pkSpin, "intrangeto", QString());
    editor->AddItem(1, 3, QString(), pkDate, "daterangefrom", QStringLiteral("Date between"));
    editor->AddItem(1, 3, QString(), pkDate, "daterangeto", QString());
    editor->AddItem(1, 4, QString(), pkEdit, "floatrangefrom", QStringLiteral("Value between"));
    editor->AddItem(1, 4, QString(), pkEdit, "floatrangeto", QString());
    editor->AddItem(1, 6, QString(), pkEdit, "formula", QStringLiteral("Formula"));
    editor->AddItem(1, 8, QString(), pkComboBox, "expression", QStringLiteral("Expression"));
    editor->AddItem(1, 10, QString(), pkList, "dbtable", QStringLiteral("Database table"));
    editor->AddItem(1, 11, QString(), pkList, "dbview", QStringLiteral("Database view"));
    editor->AddItem(1, 12, QString(), pkMemo, "dbquery", QStringLiteral("Custom query"));
    editor->AddItem(1, 14, QString(), pkList, "dbtablecolumn", QStringLiteral("Table column"));
    editor->AddItem(1, 15, QString(), pkButtonEdit, "dbviewcolumn", QStringLiteral("View column"));
    editor->AddItem(1, 16, QString(), pkButtonEdit, "dbquerycolumn", QStringLiteral("Query column"));
    editor->AddItem(1, 17, QString(), pkMemo, "picklistitems", QStringLiteral("Items"));
    editor->AddItem(1, 18, QString(), pkSpin, "IntSeed", QStringLiteral("Seed"));
    editor->AddItem(1, 19, QString(), pkSpin, "IntIncrementBy", QStringLiteral("Increment by"));
    editor->AddItem(1, 20, QString(), pkEdit, "FloatSeed", QStringLiteral("Seed"));
    editor->AddItem(1, 21, QString(), pkEdit, "FloatIncrementBy", QStringLiteral("Increment by"));
    editor->AddItem(1, 22, QString(), pkList, "parentcolumn", QStringLiteral("Parent column"));
    editor->AddItem(1, 24, QString(), pkFolder, "fwrandomfile", QStringLiteral("Random file"));
    editor->AddItem(1, 25, QString(), pkDateTime, "datetimesequenceseed", QStringLiteral("Start date"));
    editor->AddItem(1, 26, QString(), pkSpin, "datetimesequenceinterval", QStringLiteral("Interval"));
    QStringList units;
    for (uint8_t u = 0; u < IntervalUnitCount; ++u)
        units << QStr(IntervalUnitName(u));
    editor->AddItem(1, 26, units.join(QLatin1Char(',')), pkList, "datetimesequenceintervaltype",
                    QStringLiteral("Type"));
    editor->AddItem(1, 30, QString(), pkList, "externalfile", QStringLiteral("External file"));
    editor->AddItem(1, 31, QString(), pkList, "externalfilefield", QStringLiteral("External file field"));
    editor->AddItem(1, 50, QStringLiteral("Random,Sequential"), pkList, "ListSelectMode",
                    QStringLiteral("Select mode"));
    editor->Adding = false;
    editor->OnAfterChange = [this](TPropertiesEditor*, TVORNamedObject*, const std::string&,
                                   const std::string& name) {
        if (SameText(name, "externalfile") || SameText(name, "filltype")) RefillFileFields();
    };

    // the texts of the other pages go into the shown generator as they are typed
    connect(content_->memDescription, &QPlainTextEdit::textChanged, this,
            Guard([this] { StoreText("GeneratorDesc", content_->memDescription); }));
    connect(content_->memDataTypes, &QPlainTextEdit::textChanged, this,
            Guard([this] { StoreText("DataTypes", content_->memDataTypes); }));
    connect(content_->memFieldMatches, &QPlainTextEdit::textChanged, this,
            Guard([this] { StoreText("FieldMatches", content_->memFieldMatches); }));
    for (auto [edit, property] :
         {std::pair{content_->eMinLength, "DTMinLength"}, {content_->eMaxLength, "DTMaxLength"}})
        connect(edit, &QSpinBox::valueChanged, this, Guard([this, property = property](int value) {
                    if (shown_ && !loading_) shown_->SetPropertyValue(property, IntToStr(value));
                }));
    content_->PageControl->setUsesScrollButtons(false); // every tab shows
    content_->sbSettings->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FitRows();
    resize(700, 700);
}

TFormNamedGenerators::~TFormNamedGenerators() {
    content_->Grid->EndEditing(false);
    content_->PropertiesEditor->SetObject(nullptr);
}

TVORGrid* TFormNamedGenerators::Grid() const {
    return content_->Grid;
}
TPropertiesEditor* TFormNamedGenerators::Editor() const {
    return content_->PropertiesEditor;
}
QTabWidget* TFormNamedGenerators::PageControl() const {
    return content_->PageControl;
}
QWidget* TFormNamedGenerators::LengthGroup() const {
    return content_->gbLength;
}

TVORLabeledIntegerEdit* TFormNamedGenerators::eMinLength() const {
    return content_->eMinLength;
}
TVORLabeledIntegerEdit* TFormNamedGenerators::eMaxLength() const {
    return content_->eMaxLength;
}
QPlainTextEdit* TFormNamedGenerators::memDataTypes() const {
    return content_->memDataTypes;
}
QPlainTextEdit* TFormNamedGenerators::memFieldMatches() const {
    return content_->memFieldMatches;
}
QPlainTextEdit* TFormNamedGenerators::memDescription() const {
    return content_->memDescription;
}

// The two length edits share one caption width, the wider caption's; the settings pane is as wide
// as its rows need, so that only its height scrolls.
void TFormNamedGenerators::FitRows() {
    content_->sbSettings->setMinimumWidth(content_->PropertiesEditor->minimumSizeHint().width() +
                                          content_->sbSettings->verticalScrollBar()->sizeHint().width() + 2);
    int caption = 0;
    for (TVORLabeledIntegerEdit* edit : {content_->eMinLength, content_->eMaxLength})
        caption = std::max(caption, edit->BoundLabel()->sizeHint().width() + 8);
    content_->eMinLength->SetCaptionWidth(caption);
    content_->eMaxLength->SetCaptionWidth(caption);
    FitLabeledRow(content_->eMinLength, content_->layoutMinLength);
    FitLabeledRow(content_->eMaxLength, content_->layoutMaxLength);
}

void TFormNamedGenerators::changeEvent(QEvent* event) {
    TFormSTD::changeEvent(event);
    if (event->type() == QEvent::FontChange) FitRows();
}

void TFormNamedGenerators::LoadControls() {
    TStringList files;
    ListValueFiles(dataDirectory_, files);
    files.Sort();
    for (const auto& item : content_->PropertiesEditor->Items())
        if (item->Name == "externalfile") {
            item->Items = JoinItems(files);
            if (auto* combo = qobject_cast<QComboBox*>(item->Control)) {
                combo->clear();
                combo->addItems(item->Items.isEmpty() ? QStringList() : item->Items.split(QLatin1Char(',')));
            }
        }
    content_->Grid->Rebuild();
    TVORNamedObject* first = SelectID >= 0 ? generators_->FindByID(SelectID) : nullptr;
    if (!dynamic_cast<TFWNamedGenerator*>(first)) {
        first = nullptr;
        for (TVORNamedObject* obj : *generators_)
            if (dynamic_cast<TFWNamedGenerator*>(obj)) {
                first = obj;
                break;
            }
    }
    SelectGenerator(static_cast<TFWNamedGenerator*>(first));
    content_->PageControl->setCurrentIndex(0);
}

void TFormNamedGenerators::SelectGenerator(TFWNamedGenerator* generator) {
    if (generator)
        content_->Grid->SelectObject(generator);
    else
        content_->Grid->setCurrentItem(nullptr);
    ShowGenerator(generator);
}

void TFormNamedGenerators::SelectionChanged() {
    ShowGenerator(dynamic_cast<TFWNamedGenerator*>(content_->Grid->GetSelectedObject()));
}

void TFormNamedGenerators::ShowGenerator(TFWNamedGenerator* generator) {
    if (generator == shown_ && generator) return;
    shown_ = generator;
    loading_ = true;
    content_->PropertiesEditor->SetObject(generator);
    RefillFileFields();
    content_->memDescription->setPlainText(generator ? MemoLines(generator->GeneratorDesc) : QString());
    content_->memDataTypes->setPlainText(generator ? MemoLines(generator->GetPropertyValue("DataTypes"))
                                                   : QString());
    content_->memFieldMatches->setPlainText(generator ? MemoLines(generator->GetPropertyValue("FieldMatches"))
                                                      : QString());
    content_->eMinLength->SetValue(generator ? generator->DTMinLength : 0);
    content_->eMaxLength->SetValue(generator ? generator->DTMaxLength : 0);
    for (QWidget* w :
         {static_cast<QWidget*>(content_->memDescription), static_cast<QWidget*>(content_->memDataTypes),
          static_cast<QWidget*>(content_->memFieldMatches), static_cast<QWidget*>(content_->eMinLength),
          static_cast<QWidget*>(content_->eMaxLength)})
        w->setEnabled(generator != nullptr);
    loading_ = false;
    content_->PropertiesEditor->LayoutItems();
}

// The fields of the value file, for a generator that takes its values from a file.
void TFormNamedGenerators::RefillFileFields() {
    TStringList fields;
    if (shown_ && shown_->FillType == fillValueFromFile && !Trim(shown_->ExternalFile).empty())
        ListValueFileFields(IncludeTrailingPathDelimiter(dataDirectory_) + Trim(shown_->ExternalFile),
                            fields);
    for (const auto& item : content_->PropertiesEditor->Items())
        if (item->Name == "externalfilefield") {
            item->Items = JoinItems(fields);
            if (auto* combo = qobject_cast<QComboBox*>(item->Control)) {
                const QSignalBlocker block(combo);
                combo->clear();
                for (int i = 0; i < fields.Count(); ++i)
                    combo->addItem(QStr(fields[i]));
                combo->setCurrentIndex(shown_ ? combo->findText(QStr(shown_->ExternalFileField)) : -1);
            }
        }
}

void TFormNamedGenerators::StoreText(const char* property, QPlainTextEdit* memo) {
    if (shown_ && !loading_) shown_->SetPropertyValue(property, MemoText(memo));
}

void TFormNamedGenerators::AddGenerator() {
    content_->Grid->EndEditing(true);
    auto* generator = new TFWNamedGenerator(nullptr);
    generator->ID = generators_->GetNextID();
    generator->SetName(generators_->MakeUniqueNameMaxLen("Generator_", 30, true, nullptr));
    generators_->Add(generator);
    content_->Grid->Rebuild();
    Resort();
    SelectGenerator(generator);
}

void TFormNamedGenerators::DeleteGenerator() {
    TFWNamedGenerator* generator = dynamic_cast<TFWNamedGenerator*>(content_->Grid->GetSelectedObject());
    if (!generator) return;
    if (!AskYesNo(QStringLiteral("Are you sure you want to delete named generator \"%1\" from the list?")
                      .arg(QStr(generator->GetName()))))
        return;
    const int index = generators_->IndexOf(generator);
    TVORNamedObject* next = index + 1 < generators_->Count() ? generators_->Items(index + 1) : nullptr;
    // nothing may write into the generator once it is freed: its editors go first
    content_->Grid->EndEditing(false);
    content_->Grid->setCurrentItem(nullptr);
    ShowGenerator(nullptr);
    generators_->Remove(generator);
    delete generator;
    content_->Grid->Rebuild();
    Resort();
    SelectGenerator(dynamic_cast<TFWNamedGenerator*>(next));
}

void TFormNamedGenerators::SortBy(int column) {
    if (column == sortColumn_)
        sortOrder_ = sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    else
        sortOrder_ = Qt::AscendingOrder;
    sortColumn_ = column;
    Resort();
}

void TFormNamedGenerators::Resort() {
    if (sortColumn_ < 0) return;
    content_->Grid->sortItems(sortColumn_, sortOrder_);
    content_->Grid->header()->setSortIndicatorShown(true);
    content_->Grid->header()->setSortIndicator(sortColumn_, sortOrder_);
}

void TFormNamedGenerators::ApplyChanges() {
    content_->Grid->EndEditing(true);
    TFWNamedGenerator* failing = nullptr;
    const std::string refusal = CheckNamedGeneratorLibrary(*generators_, &failing);
    if (refusal.empty()) return;
    if (failing) SelectGenerator(failing);
    throw std::runtime_error(refusal);
}

} // namespace fw
