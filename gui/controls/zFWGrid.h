// The project window's tree of tables and columns: each visible table is a root row (drawn bold,
// with a check box that says whether the table is generated), each column's generator a row below
// its table. Five columns, each a property read by name: (blank) "dummy", (check box)
// "ep_GenerateTestData", "Name" "ObjectName", "Data type" "GetDisplayDataType" and "Fill type"
// "fillmethodex" ("<rows to generate> rows" on table rows). Column rows show a key picture in the
// "Name" column: none, primary key, foreign key, or both.
//
// A row names its object by table ID and column ID and finds it in the project when it is asked
// for it, so a row never reaches an object that a refresh or a reload has freed: such a row finds
// nothing. The texts of the rows are read when the tree is built and when the owner refreshes a
// row, so painting never reads the project (a worker may be using it).
#pragma once

#include "gui/controls/zItemDelegate.h"

#include <QAbstractItemModel>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <cstdint>
#include <string>
#include <vector>

namespace fw {

class TFWProject;
class TVOREntity;
class TVORNamedObject;
class TVORNamedObjectsList;

// A row of the tree by ids; column ID -1 for a table.
struct TFWGridKey {
    int32_t TableID = -1;
    int32_t ColumnID = -1;
    bool IsTable() const { return ColumnID < 0; }
    bool IsValid() const { return TableID >= 0; }
    bool operator==(const TFWGridKey& o) const { return TableID == o.TableID && ColumnID == o.ColumnID; }
    bool operator!=(const TFWGridKey& o) const { return !(*this == o); }
};

// The key picture of a column row: 0 plain, 1 primary key, 2 foreign key, 3 both.
int KeyImageIndex(bool primaryKey, bool foreignKey);

class TFWGridModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum TColumn { colDummy, colGenerate, colName, colDataType, colFillType, colCount };
    // The key picture index of a column row (Qt::UserRole on the "Name" column).
    static constexpr int KeyImageRole = Qt::UserRole + 1;

    explicit TFWGridModel(QObject* parent = nullptr);

    void SetProject(TFWProject* project) { project_ = project; }
    TFWProject* Project() const { return project_; }

    // One root row per table of the list, in its order, each with a row per column.
    void Rebuild(const TVORNamedObjectsList& tables);
    void Clear();
    // Reads the texts of the row again (a table row: also the texts of its columns).
    void RefreshRow(const TFWGridKey& key);

    // The object of a row: the table, or the column's generator; null when the project no longer
    // holds it.
    TVORNamedObject* ObjectOf(const TFWGridKey& key) const;
    TVORNamedObject* ObjectOf(const QModelIndex& index) const { return ObjectOf(KeyOf(index)); }
    // The key of an object of the tree (a table or a column generator), or an invalid key.
    TFWGridKey KeyOfObject(const TVORNamedObject* object) const;
    TFWGridKey KeyOf(const QModelIndex& index) const;
    QModelIndex IndexOf(const TFWGridKey& key, int column = colName) const;
    // Every row in tree order: each table followed by its columns.
    std::vector<TFWGridKey> Keys() const;
    int TableCount() const { return int(tables_.size()); }
    // An index of the "Fill type" column for each different text of it on a table row and on a
    // column row (drawn in different fonts): what the column's width depends on.
    std::vector<QModelIndex> FillTypeSamples() const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The check box of a table row: "ep_GenerateTestData" becomes "Yes" or "No".
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    struct Row {
        TFWGridKey Key;
        QString Name, DataType, FillType;
        bool Generate = false;
        bool Editable = false; // the check box may be changed
        int KeyImage = 0;
    };
    struct TableRow {
        Row Table;
        std::vector<Row> Columns;
    };
    // Reads the texts of the row from its object (looked up by its key, or the one given).
    void Fill(Row& row) const;
    void Fill(Row& row, TVORNamedObject* object) const;
    const Row* RowOf(const QModelIndex& index) const;

    TFWProject* project_ = nullptr;
    std::vector<TableRow> tables_;
};

// Silver grid lines, and the key pictures.
class TFWGridDelegate : public TItemDelegate {
    Q_OBJECT
public:
    using TItemDelegate::TItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The width of the last column ("Fill type"): the free width of the view beside the other columns,
// but at least its texts' width and its least width.
int FillTypeColumnWidth(int least, int content, int viewport, int others);

class TFWGrid : public QTreeView {
    Q_OBJECT
public:
    explicit TFWGrid(QWidget* parent = nullptr);

    TFWGridModel* GridModel() const { return model_; }

    // The rows the tree shows whole wherever its window has the room: the panes beside and below
    // it give way first (see TFormFWProject). A window too small even for them leaves the tree
    // SmallestRows at the least, rather than its own frame.
    static constexpr int LeastRows = 8;
    static constexpr int SmallestRows = 3;
    // Room for the column titles, SmallestRows rows and the scroll bar.
    QSize minimumSizeHint() const override;
    // The tree's height with room for the column titles, the rows and the scroll bar.
    int HeightForRows(int rows) const;
    // The height of a row as the tree draws it (a table row: bold, with its check box).
    int RowHeight() const;

    // Focuses and selects the row (expanding its table); false when the tree has no such row.
    bool SelectKey(const TFWGridKey& key);
    bool SelectObject(const TVORNamedObject* object);
    // The focused row's key; an invalid key when no row is focused.
    TFWGridKey FocusedKey() const;
    TVORNamedObject* GetSelectedObject() const;

signals:
    // The focused row changed (an invalid key: none).
    void focusChanged(const fw::TFWGridKey& key);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The widths of the five columns, wider in a larger font.
    void FitColumns();
    // The last column takes the free width and its texts' width.
    void FitFillTypeColumn();
    // The width the texts of the last column need, all rows expanded or not; measured when the
    // texts or the font have changed since, not for each row shown.
    int FillTypeContentWidth();
    TFWGridModel* model_;
    int fillTypeContent_ = -1; // -1: to be measured

};

} // namespace fw

Q_DECLARE_METATYPE(fw::TFWGridKey)
