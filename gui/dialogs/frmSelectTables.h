// The dialog that chooses which tables of the loaded schema the project shows: a check list of
// every table name, include and exclude filters that narrow it, and counters of what is checked
// and what the filters leave out.
#pragma once

#include "gui/framework/frmSTD.h"
#include "platform/rtl/rtlStringList.h"

#include <QStringList>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;

namespace Ui {
class FormSelectTablesContent;
}

namespace fw {

class TVORFilteredListBox;

// The names that match one of the include masks (all when there are none) and none of the
// exclude masks; ";"-separated wildcard masks, letters compared ignoring case.
QStringList FilterTableNames(const QStringList& names, const QString& include, const QString& exclude);
// "<checked> of <all> objects selected"
QString SelectedObjectsText(int checked, int all);
// "<excluded> of <all> objects excluded by filter."
QString ExcludedObjectsText(int excluded, int all);

class TFormSelectTables : public TFormSTD {
    Q_OBJECT
public:
    // allNames: every table name; checked: the names shown so far (compared ignoring case).
    TFormSelectTables(QWidget* owner, const QStringList& allNames, const QStringList& checked);
    ~TFormSelectTables() override;

    TVORFilteredListBox* lb() const;
    QLabel* lSelectedObjects() const;
    QLabel* lFilter() const;
    QComboBox* cbIncludeFilter() const;
    QComboBox* cbExcludeFilter() const;
    QPushButton* bApplyFilter() const;
    QPushButton* bCheckAll() const;
    QPushButton* bUncheckAll() const;

    // The checked names, in list order.
    QStringList CheckedNames() const;

    void LoadControls() override;
    void ApplyChanges() override;
    void ApplyFilterClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowSelectedCount();
    void FitColumns();
    std::unique_ptr<Ui::FormSelectTablesContent> content_;
    QStringList allNames_;
    QStringList checked_;
};

// Shows the dialog over the main window; on OK, checked becomes the checked names in list order
// and the answer is true; otherwise checked stays as it was.
bool SelectProjectTables(const TStringList& allNames, TStringList& checked);

} // namespace fw
