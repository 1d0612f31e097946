// Grids of model objects: each row is an object, each column one of its properties, read and
// written by name (GetPropertyValue, SetPropertyValue, GetPropertyAccess), with a typed in-place
// editor per column and optional side buttons (add, delete, up, down) at the grid's right.
//
// A row names its object by ID and finds it in the row list when it needs it, so a row whose
// object was removed from the list (and freed) refers to nothing. Owners end the editing
// (EndEditing) before they delete an object; Rebuild ends it too.
//
// TVORExtendedGrid adds a check mark on every row bound to the object's Selected flag, buttons that
// check and uncheck all rows, and sorting by a header click.
#pragma once

#include "gui/controls/zItemDelegate.h"

#include "core/model/zNamedObject.h"

#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <functional>
#include <string>
#include <vector>

class QMenu;
class QToolButton;

namespace fw {

// Editor kinds of a grid column.
enum TGridEditorKind {
    gkEdit = 1, gkComboBox = 2, gkList = 3, gkInteger = 4, gkCheckBox = 5, gkButtonEdit = 6, gkCheckList = 7
};

// The side buttons, in the order of their bits in the button mask.
enum TGridButton { gbUp = 0, gbDown = 1, gbAdd1 = 2, gbAdd2 = 3, gbDelete1 = 4, gbDelete2 = 5 };

struct TGridColumn {
    QString Caption;
    std::string PropertyName;
    QString ColorName;
    QString Items; // comma-separated, for list editors
    int Kind = gkEdit;
    bool Editable = true;
    int Width = 100;
};

// Where the visible side buttons stand in a grid of the given size: a column 4 pixels right of the
// area the grid keeps (25 pixels narrower while any button shows), the first 8 pixels below the
// top, each next one 28 pixels lower, in the order add 1, add 2, delete 1, delete 2, up, down.
// Hidden buttons get an empty rectangle.
std::vector<QRect> GridButtonRects(const QSize& grid, int mask);

// The tags a check-list cell draws: one box per comma-separated value, as wide as its text plus 4,
// each next one starting at the previous start plus the previous text's width plus 10.
std::vector<QRect> CheckListTagRects(const QStringList& values, const std::function<int(const QString&)>& textWidth,
                                     int left, int top, int height);

class TVORGrid : public QTreeWidget {
    Q_OBJECT
public:
    explicit TVORGrid(QWidget* parent = nullptr);
    ~TVORGrid() override;

    void AddColumn(const QString& caption, const std::string& propertyName, const QString& colorName,
                   const QString& items, int kind, int width);
    const std::vector<TGridColumn>& Columns() const { return columns_; }

    // The objects shown (not owned).
    TVORNamedObjectsList* RowList = nullptr;
    // Only objects of this class (or a subclass) are shown; null shows every class.
    TVORNamedObjectClass ClassFilter = nullptr;

    std::function<void(TVORGrid*, int button)> OnButtonClick;
    std::function<void(TVORGrid*)> OnChange;
    // Raising refuses the change.
    std::function<void(TVORGrid*, TVORNamedObject*, const std::string& value, const std::string& property)> OnBeforeChange;
    std::function<void(TVORGrid*, TVORNamedObject*, bool& readOnly, const std::string& property)> OnIsReadOnly;
    std::function<void(TVORNamedObject*, bool& accept)> OnFilter;

    // Fills the grid again from the row list; an open editor is committed first.
    virtual void Rebuild();
    QTreeWidgetItem* FindNode(const TVORNamedObject* object) const;
    void SelectObject(TVORNamedObject* object);
    TVORNamedObject* GetSelectedObject() const;
    // The object of the row: the one of the row list with the row's ID; null when the list holds
    // none (any more).
    TVORNamedObject* ObjectOf(const QTreeWidgetItem* item) const;
    // Closes the open in-place editor, if any; with commit its text is stored first (a refused
    // text shows its message and is dropped), without it the text is discarded.
    void EndEditing(bool commit);
    // Reads the texts of the row again from its object.
    void RefreshNode(QTreeWidgetItem* item);
    void RefreshAll();

    void SetButtons(int mask);
    int ButtonMask() const { return mask_; }
    QToolButton* Button(int button) const { return buttons_[button]; }
    QMenu* PopupMenu() const { return popup_; }
    void SetAddHint(const QString& hint);
    void SetDeleteHint(const QString& hint);

    // One integer value per column, named caption + "_width", under the key. A column is never
    // narrower than its caption in the header needs.
    void SaveColumnWidths(const std::string& key) const;
    void LoadColumnWidths(const std::string& key);
    // Room for the header and two rows in the grid's font.
    QSize minimumSizeHint() const override;

    bool IsReadOnly(const QTreeWidgetItem* item, int column);
    // Stores a cell's new text in its object: OnBeforeChange when it differs, SetPropertyValue, then
    // OnChange when it differed. Raises what they raise; the object then keeps its value.
    void StoreValue(QTreeWidgetItem* item, int column, const QString& text);
    // The toggle of a check-box cell (through StoreValue); false when the cell is read-only.
    bool ToggleCheckBox(QTreeWidgetItem* item, int column);
    // The side buttons' own part, then OnButtonClick.
    void ButtonClick(int button);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void PlaceButtons();
    void updateGeometries() override;
    virtual void FillNode(QTreeWidgetItem* item, TVORNamedObject* object);
    virtual bool Accepts(TVORNamedObject* object);

    std::vector<TGridColumn> columns_;

private:
    void MoveSelected(int delta);
    // Widens each column whose caption does not fit in the header.
    void FitColumnsToCaptions();
    int mask_ = 0;
    QToolButton* buttons_[6] = {};
    QMenu* popup_;
};

// The in-place editors and the drawing of a grid's cells.
class TGridDelegate : public TItemDelegate {
    Q_OBJECT
public:
    explicit TGridDelegate(TVORGrid* grid);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool eventFilter(QObject* editor, QEvent* event) override;
    // The text an editor holds (at most 1024 characters).
    static QString EditorText(QWidget* editor);

private:
    TVORGrid* grid_;
};

class TVORExtendedGrid : public TVORGrid {
    Q_OBJECT
public:
    explicit TVORExtendedGrid(QWidget* parent = nullptr);
    void ShowCheckButtons(bool show);
    QToolButton* CheckAllButton() const { return checkAll_; }
    QToolButton* UncheckAllButton() const { return uncheckAll_; }
    void CheckAll();
    void UncheckAll();
    void Rebuild() override;

protected:
    void FillNode(QTreeWidgetItem* item, TVORNamedObject* object) override;

private:
    void SetAll(bool selected);
    QToolButton* checkAll_;
    QToolButton* uncheckAll_;
    bool filling_ = false;
};

} // namespace fw
