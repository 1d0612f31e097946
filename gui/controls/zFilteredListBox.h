// A sorted check list over a master list of names that shows only the names passing a filter
// text, keeps some names locked, and keeps two counters with their explaining texts.
#pragma once

#include "gui/controls/zFilteredList.h"

#include <QListWidget>
#include <QPointer>

class QLabel;

namespace fw {

class TVORFilteredListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TVORFilteredListBox(QWidget* parent = nullptr);

    // The lists the dialog fills before ApplyFilter.
    TFilteredList& Lists() { return lists_; }
    const QString& FilterText() const { return lists_.FilterText; }
    void SetFilterText(const QString& text) { lists_.FilterText = text; }

    QPointer<QLabel> FilterInfoLabel;
    QPointer<QLabel> SelectionInfoLabel;

    void ApplyFilter();
    void SetCheckedItems(QStringList& list);
    QStringList GetCheckedItems() const { return lists_.CheckedItems(); }
    void CheckAll();
    void UncheckAll();

    int SelectedCount() const { return selectedCount_; }
    int ExcludedCount() const { return excludedCount_; }
    void SetSelectedCount(int count);
    void SetExcludedCount(int count);

signals:
    void OnSelectedCountChange(QObject* sender);
    void OnExcludedCountChange(QObject* sender);

private:
    void Fill();
    void ItemChanged(QListWidgetItem* item);
    TFilteredList lists_;
    int selectedCount_ = 0;
    int excludedCount_ = 0;
    bool filling_ = false;
};

} // namespace fw
