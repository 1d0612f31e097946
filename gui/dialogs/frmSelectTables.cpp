#include "gui/dialogs/frmSelectTables.h"

#include "ui_frmSelectTables.h"

#include "core/text/zFilterUtils.h"
#include "gui/controls/vorlentctrls.h"
#include "gui/controls/zFilteredListBox.h"
#include "gui/framework/zApplication.h"
#include "gui/framework/zGraphicUtils.h"
#include "gui/framework/zQtText.h"
#include "gui/framework/zServices.h"
#include "gui/framework/zSlotGuard.h"

#include <QEvent>
#include <QLayout>
#include <QStyle>

#include <algorithm>
#include <stdexcept>

namespace fw {

QStringList FilterTableNames(const QStringList& names, const QString& include, const QString& exclude) {
    TStringList list;
    for (const QString& name : names)
        list.Add(AnsiStr(name));
    FilterByMasks(list, AnsiStr(include), false);
    FilterByMasks(list, AnsiStr(exclude), true);
    QStringList kept;
    for (const std::string& name : list)
        kept << QStr(name);
    return kept;
}

QString SelectedObjectsText(int checked, int all) {
    return QStringLiteral("%1 of %2 objects selected").arg(checked).arg(all);
}

QString ExcludedObjectsText(int excluded, int all) {
    return QStringLiteral("%1 of %2 objects excluded by filter.").arg(excluded).arg(all);
}

TFormSelectTables::TFormSelectTables(QWidget* owner, const QStringList& allNames, const QStringList& checked)
    : TFormSTD(owner), content_(std::make_unique<Ui::FormSelectTablesContent>()), allNames_(allNames),
      checked_(checked) {
    setObjectName(QStringLiteral("FormSelectTables"));
    setWindowTitle(QStringLiteral("Add/remove tables"));
    auto* content = new QWidget(Panel1());
    content_->setupUi(content);
    Panel1()->layout()->addWidget(content);
    content_->InfoLabel->SetCaption(QStringLiteral(
        "Select the tables you want to see in the project. You can use filters. By filtering the list of tables, "
        "you can find tables quickly. Checked tables will be visible in the project. Unchecked tables will not be "
        "visible in the project."));

    // The names run down three columns and on to the right.
    TVORFilteredListBox* list = content_->lb;
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    list->viewport()->installEventFilter(this);

    connect(list, &TVORFilteredListBox::OnSelectedCountChange, this, [this] { ShowSelectedCount(); });
    connect(content_->bCheckAll, &QPushButton::clicked, this, [list] { list->CheckAll(); });
    connect(content_->bUncheckAll, &QPushButton::clicked, this, [list] { list->UncheckAll(); });
    connect(content_->bApplyFilter, &QPushButton::clicked, this, Guard([this] { ApplyFilterClick(); }));
    resize(560, 480);
}

TFormSelectTables::~TFormSelectTables() {
    content_->lb->viewport()->removeEventFilter(this);
}

TVORFilteredListBox* TFormSelectTables::lb() const { return content_->lb; }
QLabel* TFormSelectTables::lSelectedObjects() const { return content_->lSelectedObjects; }
QLabel* TFormSelectTables::lFilter() const { return content_->lFilter; }
QComboBox* TFormSelectTables::cbIncludeFilter() const { return content_->cbIncludeFilter; }
QComboBox* TFormSelectTables::cbExcludeFilter() const { return content_->cbExcludeFilter; }
QPushButton* TFormSelectTables::bApplyFilter() const { return content_->bApplyFilter; }
QPushButton* TFormSelectTables::bCheckAll() const { return content_->bCheckAll; }
QPushButton* TFormSelectTables::bUncheckAll() const { return content_->bUncheckAll; }

QStringList TFormSelectTables::CheckedNames() const {
    return content_->lb->GetCheckedItems();
}

void TFormSelectTables::LoadControls() {
    TVORFilteredListBox* list = content_->lb;
    list->Lists() = TFilteredList();
    list->Lists().Master = allNames_;
    list->ApplyFilter();
    QStringList checked = checked_;
    list->SetCheckedItems(checked);
    FitColumns();
    ShowSelectedCount();
}

void TFormSelectTables::ApplyFilterClick() {
    const QStringList names =
        FilterTableNames(allNames_, content_->cbIncludeFilter->currentText(), content_->cbExcludeFilter->currentText());
    // A fresh list: every name that passes is checked, whatever it was before.
    TVORFilteredListBox* list = content_->lb;
    list->Lists() = TFilteredList();
    list->Lists().Master = names;
    list->ApplyFilter();
    content_->lFilter->setText(ExcludedObjectsText(int(allNames_.size() - names.size()), int(allNames_.size())));
    FitColumns();
    ShowSelectedCount();
}

void TFormSelectTables::ShowSelectedCount() {
    content_->lSelectedObjects->setText(SelectedObjectsText(content_->lb->SelectedCount(), int(allNames_.size())));
}

void TFormSelectTables::ApplyChanges() {
    if (CheckedNames().isEmpty()) throw std::runtime_error("At least one table must be selected.");
    TFormSTD::ApplyChanges();
}

void TFormSelectTables::FitColumns() {
    // A third of the list's width, or the width of the longest name with its check box.
    TVORFilteredListBox* list = content_->lb;
    int widest = 0;
    for (int i = 0; i < list->count(); ++i)
        widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->item(i)->text()));
    const int box = list->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, list);
    const QSize grid(std::max(list->viewport()->width() / 3, widest + box + 16), GetFontHeight(list->font()) + 3);
    if (list->gridSize() != grid) list->setGridSize(grid);
}

bool TFormSelectTables::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content_->lb->viewport() && event->type() == QEvent::Resize) FitColumns();
    return TFormSTD::eventFilter(watched, event);
}

bool SelectProjectTables(const TStringList& allNames, TStringList& checked) {
    QStringList all, shown;
    for (const std::string& name : allNames)
        all << QStr(name);
    for (const std::string& name : checked)
        shown << QStr(name);
    TFormSelectTables form(MainForm(), all, shown);
    if (form.exec() != mrOk) return false;
    checked.Clear();
    for (const QString& name : form.CheckedNames())
        checked.Add(AnsiStr(name));
    return true;
}

} // namespace fw
