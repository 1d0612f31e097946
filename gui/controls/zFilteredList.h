// The logic of the filtered check list and of the filter history: which names show, which are
// checked, the two counters and their texts. Plain classes, tested without a display.
#pragma once

#include <QString>
#include <QStringList>

#include <map>

namespace fw {

class TFilteredList {
public:
    // Every name that can be shown; locked names show disabled; locked names that show checked.
    QStringList Master;
    QStringList Locked;
    QStringList LockedChecked;
    // ";"-separated masks, a leading "-" excludes; empty = no filter.
    QString FilterText;

    // Shows the names of the master list that pass the filter, sorted ignoring case. A name keeps
    // its check state across filter changes; a name not seen before is checked; a locked name is
    // checked only when it is in LockedChecked.
    void ApplyFilter();
    const QStringList& Shown() const { return shown_; }

    bool IsLocked(const QString& name) const;
    bool IsChecked(const QString& name) const;
    void SetChecked(const QString& name, bool checked);
    // Every shown name (locked ones too).
    void CheckAll(bool checked);
    // Every shown name is checked exactly when the list holds it; then the list := CheckedItems().
    void SetCheckedItems(QStringList& list);
    // The shown names that are checked and not locked.
    QStringList CheckedItems() const;

    // Checked shown names (locked ones included), and master names the filter hides.
    int SelectedCount() const;
    int ExcludedCount() const;
    // "<n> of <master> items selected."
    static QString SelectionText(int selected, int master);
    // "<n> of <master> items excluded by filter." or "No items excluded by filter."
    static QString FilterInfoText(int excluded, int master);

private:
    QStringList shown_;
    std::map<QString, bool> checked_;
};

// The first entry of the filter history, which stands for no filter.
QString NoFilterText();
// The entries of the history box: "[do not use a filter]" and the "|"-separated parts of the
// text, at most 8 entries in all.
QStringList FilterHistoryItems(const QString& history);
// Takes a chosen or typed entry: the trimmed text, empty for "[do not use a filter]". A new
// non-empty filter is put first and entries beyond the eighth are dropped. Returns the filter.
QString ChooseFilterInHistory(QStringList& items, const QString& text);

} // namespace fw
