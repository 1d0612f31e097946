// The data grid of the preview rows: a table view over the rows of one table of a DBISAM 4 folder,
// read through the DBISAM driver. NULL fields show a silver "NULL", empty texts an empty cell, memo
// fields their text, Boolean fields a check box that a click toggles (when the grid allows editing,
// or in the one field named for it), and the selected BLOB or memo cell a small "..." button that
// opens the BLOB viewer.
//
// The model keeps the values of its rows and each row's record number in the table, never a field or
// a query: reading the table again replaces them all.
#pragma once

#include "gui/controls/zItemDelegate.h"

#include "platform/rtl/rtlVariant.h"
#include "platform/sqlite/sqliteFieldTypes.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QToolButton;

namespace fw {

// How the grid shows a field: check box, BLOB (binary large objects, Oracle LOBs), memo text, or
// the field's text.
enum class TGridFieldKind { Other, Boolean, Blob, Memo };
TGridFieldKind GridFieldKind(TFieldType type);

// What a cell shows. A NULL field reads "NULL" in the NULL style; the empty-text marker (alone or
// with its count of blanks) and the empty text show nothing; a BLOB shows "(BLOB)"; a memo its text
// on one line; every other value its text, whatever it says.
struct TGridCellText {
    QString Text;
    bool Null = false;
};
TGridCellText GridCellText(const TVariant& value, TGridFieldKind kind);

// Where the "..." button of a cell stands: at the cell's right edge, 1 pixel inside its top and
// bottom, 20 pixels wide or as wide as the button's text needs.
QRect BlobButtonRect(const QRect& cell, int textWidth = 0);

class TDataGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // True for a NULL field.
    static constexpr int NullRole = Qt::UserRole + 1;

    explicit TDataGridModel(QObject* parent = nullptr);

    // Reads every row of the table of the folder (a folder with a trailing "/"); a failure raises
    // the engine's error and leaves the model empty.
    void Open(const std::string& folder, const std::string& table);
    void Close();
    const std::string& Folder() const { return folder_; }
    const std::string& TableName() const { return table_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const std::string& FieldName(int column) const { return fields_.at(column).Name; }
    TFieldType FieldType(int column) const { return fields_.at(column).Type; }
    TGridFieldKind FieldKind(int column) const { return fields_.at(column).Kind; }
    // The field's value as the driver reads it (the empty-text marker as the empty text).
    const TVariant& Value(int row, int column) const { return rows_.at(row).Values.at(column); }

    // Writes the Boolean field of the row into the table and shows it; a row that the table no
    // longer holds makes the model read the table again.
    void SetBoolean(int row, int column, bool value);

private:
    struct Field {
        std::string Name;
        TFieldType Type = ftUnknown;
        TGridFieldKind Kind = TGridFieldKind::Other;
    };
    struct Row {
        int64_t Record = 0;
        std::vector<TVariant> Values;
    };
    void Read();

    std::string folder_, table_;
    std::string recordField_; // the name under which the engine gives a row's record number
    std::vector<Field> fields_;
    std::vector<Row> rows_;
};

// Draws Boolean fields as check boxes and NULL fields in silver, also in a selected cell.
class TExDBGridDelegate : public TItemDelegate {
    Q_OBJECT
public:
    using TItemDelegate::TItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

class TVORExDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TVORExDBGrid(QWidget* parent = nullptr);

    TDataGridModel* DataModel() const { return model_; }
    QToolButton* BlobButton() const { return blobButton_; }

    // The grid's editing option: off, a click changes a Boolean field only in the toggle field.
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    // The field whose Boolean cells a click toggles even when the grid is read-only (compared
    // without regard to case; empty: none).
    QString ToggleFieldName;

    // Opens the BLOB viewer for a field: its name and its bytes (empty for NULL). Set by the
    // window that shows the grid (see the BLOB viewer dialog).
    std::function<void(const QString& fieldName, const std::string& data)> OnShowBlobViewer;
    // Opens the viewer for the selected BLOB or memo field; nothing for another cell.
    void ShowBlobViewer();

    // A click on a Boolean cell: toggles the field when the grid allows it.
    void CellClick(const QModelIndex& index);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;

private:
    void UpdateBlobButton();
    // Rows as high as the font's text needs.
    void FitRowHeight();

    TDataGridModel* model_;
    QToolButton* blobButton_;
    bool readOnly_ = false;
};

} // namespace fw
