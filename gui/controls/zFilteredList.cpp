#include "gui/controls/zFilteredList.h"

#include "core/text/zFilterUtils.h"
#include "gui/framework/zQtText.h"

namespace fw {

namespace {
constexpr int kMaxHistory = 8;
}

void TFilteredList::ApplyFilter() {
    TStringList names;
    for (const QString& n : Master)
        names.Add(AnsiStr(n));
    if (!FilterText.isEmpty()) ApplyFilterText(names, AnsiStr(FilterText));
    names.Sort();
    shown_.clear();
    for (const std::string& n : names)
        shown_ << QStr(n);
    // Locked names show as they are given, whatever was set before.
    for (const QString& n : Locked)
        checked_.erase(n);
}

bool TFilteredList::IsLocked(const QString& name) const {
    return Locked.contains(name, Qt::CaseInsensitive);
}

bool TFilteredList::IsChecked(const QString& name) const {
    const auto it = checked_.find(name);
    if (it != checked_.end()) return it->second;
    if (IsLocked(name)) return LockedChecked.contains(name, Qt::CaseInsensitive);
    return true;
}

void TFilteredList::SetChecked(const QString& name, bool checked) {
    checked_[name] = checked;
}

void TFilteredList::CheckAll(bool checked) {
    for (const QString& n : shown_)
        checked_[n] = checked;
}

void TFilteredList::SetCheckedItems(QStringList& list) {
    for (const QString& n : shown_)
        checked_[n] = list.contains(n, Qt::CaseInsensitive);
    list = CheckedItems();
}

QStringList TFilteredList::CheckedItems() const {
    QStringList out;
    for (const QString& n : shown_)
        if (!IsLocked(n) && IsChecked(n)) out << n;
    return out;
}

int TFilteredList::SelectedCount() const {
    int n = 0;
    for (const QString& name : shown_)
        if (IsChecked(name)) ++n;
    return n;
}

int TFilteredList::ExcludedCount() const {
    return int(Master.size() - shown_.size());
}

QString TFilteredList::SelectionText(int selected, int master) {
    return QStringLiteral("%1 of %2 items selected.").arg(selected).arg(master);
}

QString TFilteredList::FilterInfoText(int excluded, int master) {
    if (excluded > 0) return QStringLiteral("%1 of %2 items excluded by filter.").arg(excluded).arg(master);
    return QStringLiteral("No items excluded by filter.");
}

QString NoFilterText() {
    return QStringLiteral("[do not use a filter]");
}

QStringList FilterHistoryItems(const QString& history) {
    QStringList items{NoFilterText()};
    if (!history.isEmpty()) items << history.split(QLatin1Char('|'));
    while (items.size() > kMaxHistory)
        items.removeLast();
    return items;
}

QString ChooseFilterInHistory(QStringList& items, const QString& text) {
    QString filter = text.trimmed();
    if (filter == NoFilterText()) filter.clear();
    if (!filter.isEmpty() && !items.contains(filter)) {
        items.prepend(filter);
        while (items.size() > kMaxHistory)
            items.removeLast();
    }
    return filter;
}

} // namespace fw
