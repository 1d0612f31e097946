// The dialog that picks one column of a view's or a query's result, for the fill types that take
// their values from a view or a query. The columns are read without fetching a row, and a query
// text that is not one SELECT statement is refused unrun (db/zQueryColumns.h).
#pragma once

#include "gui/framework/frmSTD.h"
#include "platform/rtl/rtlStringList.h"

#include <memory>
#include <string>

class QListWidget;

namespace Ui {
class FormSelectColumnContent;
}

namespace fw {

class TVORSettingsList;

class TFormSelectColumn : public TFormSTD {
    Q_OBJECT
public:
    explicit TFormSelectColumn(QWidget* owner);
    ~TFormSelectColumn() override;

    QListWidget* ListBox() const;
    // The chosen column; OK takes the selected item (none selected: it stays).
    QString Selected;

    // The list's items; the one equal to Selected is selected (none when absent).
    void SetColumns(const TStringList& columns);
    void ApplyChanges() override;
    void ItemDoubleClicked();

private:
    std::unique_ptr<Ui::FormSelectColumnContent> content_;
};

// Connects with the parameters (busy box "Connecting to database. Please wait..."), reads the
// columns of the view (busy box "Retrieving columns Please wait...") and lets the user pick one:
// on OK column is the one chosen, otherwise it is current. A failure raises the driver's message
// with column set to current.
void SelectViewColumn(const std::string& viewName, const std::string& dbid, const std::string& driverName,
                      const std::string& current, const TVORSettingsList& params, std::string& column);
// The same for the result of a query; a text that is not one SELECT statement is refused before
// anything connects.
void SelectQueryColumn(const std::string& sql, const std::string& dbid, const std::string& driverName,
                       const std::string& current, const TVORSettingsList& params, std::string& column);

} // namespace fw
