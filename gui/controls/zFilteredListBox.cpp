#include "gui/controls/zFilteredListBox.h"

#include "gui/framework/zGraphicUtils.h"

#include <QLabel>

namespace fw {

TVORFilteredListBox::TVORFilteredListBox(QWidget* parent) : QListWidget(parent) {
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { ItemChanged(item); });
}

void TVORFilteredListBox::Fill() {
    filling_ = true;
    clear();
    const int height = GetFontHeight(font()) + 3;
    for (const QString& name : lists_.Shown()) {
        auto* item = new QListWidgetItem(name, this);
        Qt::ItemFlags flags = Qt::ItemIsUserCheckable | Qt::ItemIsSelectable;
        if (!lists_.IsLocked(name)) flags |= Qt::ItemIsEnabled;
        item->setFlags(flags);
        item->setCheckState(lists_.IsChecked(name) ? Qt::Checked : Qt::Unchecked);
        item->setSizeHint(QSize(0, height));
    }
    filling_ = false;
}

void TVORFilteredListBox::ApplyFilter() {
    lists_.ApplyFilter();
    Fill();
    SetSelectedCount(lists_.SelectedCount());
    SetExcludedCount(lists_.ExcludedCount());
}

void TVORFilteredListBox::SetCheckedItems(QStringList& list) {
    lists_.SetCheckedItems(list);
    Fill();
    SetSelectedCount(lists_.SelectedCount());
}

void TVORFilteredListBox::CheckAll() {
    lists_.CheckAll(true);
    Fill();
    SetSelectedCount(lists_.SelectedCount());
}

void TVORFilteredListBox::UncheckAll() {
    lists_.CheckAll(false);
    Fill();
    SetSelectedCount(lists_.SelectedCount());
}

void TVORFilteredListBox::ItemChanged(QListWidgetItem* item) {
    if (filling_) return;
    lists_.SetChecked(item->text(), item->checkState() == Qt::Checked);
    SetSelectedCount(lists_.SelectedCount());
}

void TVORFilteredListBox::SetSelectedCount(int count) {
    selectedCount_ = count;
    emit OnSelectedCountChange(this);
    if (SelectionInfoLabel)
        SelectionInfoLabel->setText(TFilteredList::SelectionText(count, int(lists_.Master.size())));
}

void TVORFilteredListBox::SetExcludedCount(int count) {
    excludedCount_ = count;
    emit OnExcludedCountChange(this);
    if (FilterInfoLabel) FilterInfoLabel->setText(TFilteredList::FilterInfoText(count, int(lists_.Master.size())));
}

} // namespace fw
