#include "gui/controls/zGrid.h"

#include "core/text/zRegistryUtils.h"
#include "core/text/zStringUtils.h"
#include "gui/controls/vorlentctrls.h"
#include "gui/framework/zGraphicUtils.h"
#include "gui/framework/zQtText.h"
#include "gui/framework/zSlotGuard.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>
#include <stdexcept>

namespace fw {

namespace {

constexpr int kObjectRole = Qt::UserRole + 1;
constexpr int kButtonArea = 25;
// Side buttons in the order they stand, top to bottom.
const TGridButton kButtonOrder[] = {gbAdd1, gbAdd2, gbDelete1, gbDelete2, gbUp, gbDown};

QStringList SplitItems(const QString& items) {
    return items.isEmpty() ? QStringList() : items.split(QLatin1Char(','));
}

bool IsYes(const QString& text) {
    return text.compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0;
}

// A row of a grid: a column of whole numbers sorts by number, any other column by text ignoring
// case. (A number column holding a text that is no number sorts that row by text.)
class TGridItem : public QTreeWidgetItem {
public:
    explicit TGridItem(TVORGrid* grid) : QTreeWidgetItem(grid), grid_(grid) {}
    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = grid_->sortColumn();
        const QString a = data(column, Qt::UserRole).toString(), b = other.data(column, Qt::UserRole).toString();
        if (column >= 0 && column < int(grid_->Columns().size()) && grid_->Columns()[size_t(column)].Kind == gkInteger) {
            bool okA = false, okB = false;
            const qlonglong x = a.trimmed().toLongLong(&okA), y = b.trimmed().toLongLong(&okB);
            if (okA && okB) return x < y;
        }
        return a.compare(b, Qt::CaseInsensitive) < 0;
    }

private:
    TVORGrid* grid_;
};

} // namespace

std::vector<QRect> GridButtonRects(const QSize& grid, int mask) {
    std::vector<QRect> rects(6);
    const int left = grid.width() - (mask ? kButtonArea : 0) + 4;
    int top = 8;
    for (TGridButton b : kButtonOrder) {
        if (!(mask & (1 << b))) continue;
        rects[b] = QRect(left, top, 20, 20);
        top += 28;
    }
    return rects;
}

std::vector<QRect> CheckListTagRects(const QStringList& values, const std::function<int(const QString&)>& textWidth,
                                     int left, int top, int height) {
    std::vector<QRect> rects;
    int x = left;
    for (const QString& v : values) {
        const int w = textWidth(v);
        rects.emplace_back(x, top, w + 4, height);
        x += w + 10;
    }
    return rects;
}

// --- grid ---------------------------------------------------------------------------------------

TVORGrid::TVORGrid(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setItemDelegate(new TGridDelegate(this));
    setColumnCount(0);
    header()->setStretchLastSection(false);
    // The selection looks the same with and without the focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);

    popup_ = new QMenu(this);
    static const char* const pictures[] = {"GRID_UP", "GRID_DOWN", "GRID_ADDROW", "GRID_ADDROW", "GRID_DELETEROW",
                                           "GRID_DELETEROW"};
    const QStyle::StandardPixmap icons[] = {QStyle::SP_ArrowUp, QStyle::SP_ArrowDown, QStyle::SP_FileDialogNewFolder,
                                            QStyle::SP_FileDialogNewFolder, QStyle::SP_DialogDiscardButton,
                                            QStyle::SP_DialogDiscardButton};
    int number = 0;
    for (int b = 0; b < 6; ++b) {
        auto* button = new QToolButton(this);
        // Names the first free number among the siblings.
        while (parent && parent->findChild<QObject*>(QStringLiteral("BoundButton_%1").arg(number))) ++number;
        button->setObjectName(QStringLiteral("BoundButton_%1").arg(number++));
        button->setProperty("picture", QString::fromLatin1(pictures[b]));
        button->setIcon(style()->standardIcon(icons[b]));
        button->setAutoRaise(true);
        button->setFixedSize(20, 20);
        button->setFocusPolicy(Qt::NoFocus);
        button->hide();
        connect(button, &QToolButton::clicked, this, Guard([this, b] { ButtonClick(b); }));
        buttons_[b] = button;
    }
    for (int b : {gbAdd1, gbAdd2, gbDelete1, gbDelete2}) {
        QAction* a = popup_->addAction(QString());
        a->setVisible(false);
        connect(a, &QAction::triggered, this, Guard([this, b] { ButtonClick(b); }));
    }
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { popup_->popup(viewport()->mapToGlobal(pos)); });
}

TVORGrid::~TVORGrid() = default;

void TVORGrid::AddColumn(const QString& caption, const std::string& propertyName, const QString& colorName,
                         const QString& items, int kind, int width) {
    TGridColumn c;
    c.Caption = caption;
    c.PropertyName = propertyName;
    c.ColorName = colorName;
    c.Items = items;
    c.Kind = kind;
    c.Editable = true;
    c.Width = width;
    columns_.push_back(c);
    QStringList labels;
    for (const TGridColumn& col : columns_)
        labels << col.Caption;
    setColumnCount(int(columns_.size()));
    setHeaderLabels(labels);
    setColumnWidth(int(columns_.size()) - 1, width);
    FitColumnsToCaptions();
}

void TVORGrid::FitColumnsToCaptions() {
    for (int c = 0; c < int(columns_.size()); ++c)
        setColumnWidth(c, std::max(columnWidth(c), header()->sectionSizeHint(c)));
}

QSize TVORGrid::minimumSizeHint() const {
    const int row = std::max(ItemRowHeight(this, font()), sizeHintForRow(0));
    const int head = header()->isHidden() ? 0 : header()->sizeHint().height();
    return QSize(QTreeWidget::minimumSizeHint().width(), 2 * frameWidth() + head + 2 * row);
}

void TVORGrid::changeEvent(QEvent* event) {
    QTreeWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) FitColumnsToCaptions();
}

TVORNamedObject* TVORGrid::ObjectOf(const QTreeWidgetItem* item) const {
    if (!item || !RowList) return nullptr;
    const QVariant id = item->data(0, kObjectRole);
    return id.isValid() ? RowList->FindByID(id.toInt()) : nullptr;
}

bool TVORGrid::Accepts(TVORNamedObject* object) {
    if (ClassFilter && !ClassFilter->IsInstance(object)) return false;
    bool accept = true;
    if (OnFilter) OnFilter(object, accept);
    return accept;
}

void TVORGrid::FillNode(QTreeWidgetItem* item, TVORNamedObject* object) {
    item->setData(0, kObjectRole, QVariant::fromValue(qint32(object->ID)));
    RefreshNode(item);
}

void TVORGrid::RefreshNode(QTreeWidgetItem* item) {
    TVORNamedObject* object = ObjectOf(item);
    bool editable = false;
    for (int c = 0; c < int(columns_.size()); ++c) {
        const TGridColumn& col = columns_[c];
        const QString value = object ? QStr(object->GetPropertyValue(col.PropertyName)) : QString();
        item->setData(c, Qt::EditRole, value);
        item->setData(c, Qt::DisplayRole, col.Kind == gkCheckBox ? QString() : value);
        item->setData(c, Qt::UserRole, value);
        if (!IsReadOnly(item, c)) editable = true;
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable) flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
}

void TVORGrid::RefreshAll() {
    for (int i = 0; i < topLevelItemCount(); ++i)
        RefreshNode(topLevelItem(i));
    viewport()->update();
}

void TVORGrid::Rebuild() {
    EndEditing(true);
    setUpdatesEnabled(false);
    clear();
    sortByColumn(-1, Qt::AscendingOrder);
    if (RowList)
        for (TVORNamedObject* object : *RowList) {
            if (!Accepts(object)) continue;
            auto* item = new TGridItem(this);
            FillNode(item, object);
        }
    setUpdatesEnabled(true);
}

QTreeWidgetItem* TVORGrid::FindNode(const TVORNamedObject* object) const {
    if (!object) return nullptr;
    for (QTreeWidgetItemIterator it(const_cast<TVORGrid*>(this)); *it; ++it)
        if (const QVariant id = (*it)->data(0, kObjectRole); id.isValid() && id.toInt() == object->ID) return *it;
    return nullptr;
}

void TVORGrid::EndEditing(bool commit) {
    if (state() != QAbstractItemView::EditingState) return;
    QWidget* editor = indexWidget(currentIndex());
    if (!editor) return;
    if (commit) commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    setFocus();
}

void TVORGrid::SelectObject(TVORNamedObject* object) {
    QTreeWidgetItem* item = FindNode(object);
    if (!item) return;
    setCurrentItem(item, 0);
    item->setSelected(true);
}

TVORNamedObject* TVORGrid::GetSelectedObject() const {
    return ObjectOf(currentItem());
}

bool TVORGrid::IsReadOnly(const QTreeWidgetItem* item, int column) {
    if (column < 0 || column >= int(columns_.size())) return true;
    const TGridColumn& col = columns_[column];
    if (!col.Editable) return true;
    TVORNamedObject* object = ObjectOf(item);
    if (!object) return true;
    bool readOnly = object->GetPropertyAccess(col.PropertyName) != paEditable;
    if (OnIsReadOnly) OnIsReadOnly(this, object, readOnly, col.PropertyName);
    return readOnly;
}

void TVORGrid::StoreValue(QTreeWidgetItem* item, int column, const QString& text) {
    TVORNamedObject* object = ObjectOf(item);
    if (!object || column < 0 || column >= int(columns_.size())) return;
    const std::string& property = columns_[column].PropertyName;
    const std::string value = AnsiStr(text.left(1024));
    const bool differs = value != object->GetPropertyValue(property);
    if (differs && OnBeforeChange) OnBeforeChange(this, object, value, property);
    object->SetPropertyValue(property, value);
    RefreshNode(item);
    if (differs && OnChange) OnChange(this);
}

bool TVORGrid::ToggleCheckBox(QTreeWidgetItem* item, int column) {
    if (!item || column < 0 || column >= int(columns_.size()) || columns_[column].Kind != gkCheckBox ||
        IsReadOnly(item, column))
        return false;
    const bool ticked = IsYes(item->data(column, Qt::UserRole).toString());
    StoreValue(item, column, ticked ? QStringLiteral("No") : QStringLiteral("Yes"));
    viewport()->update();
    return true;
}

void TVORGrid::MoveSelected(int delta) {
    QTreeWidgetItem* item = currentItem();
    TVORNamedObject* object = ObjectOf(item);
    if (!object || !RowList) return;
    const int index = RowList->IndexOf(object);
    const int other = index + delta;
    if (index < 0 || other < 0 || other >= RowList->Count()) return;
    const int row = indexOfTopLevelItem(item);
    const int otherRow = row + delta;
    if (row < 0 || otherRow < 0 || otherRow >= topLevelItemCount()) return;
    RowList->Exchange(index, other);
    takeTopLevelItem(row);
    insertTopLevelItem(otherRow, item);
    setCurrentItem(item, currentColumn() < 0 ? 0 : currentColumn());
    item->setSelected(true);
}

void TVORGrid::ButtonClick(int button) {
    EndEditing(true);
    if (button == gbUp) MoveSelected(-1);
    if (button == gbDown) MoveSelected(1);
    if (OnButtonClick) OnButtonClick(this, button);
}

void TVORGrid::SetButtons(int mask) {
    mask_ = mask & 0x3F;
    for (int b = 0; b < 6; ++b)
        buttons_[b]->setVisible(mask_ & (1 << b));
    const QList<QAction*> actions = popup_->actions();
    const int menuButtons[] = {gbAdd1, gbAdd2, gbDelete1, gbDelete2};
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        actions[i]->setText(buttons_[menuButtons[i]]->toolTip());
        actions[i]->setVisible(mask_ & (1 << menuButtons[i]));
        any = any || actions[i]->isVisible();
    }
    setContextMenuPolicy(any ? Qt::CustomContextMenu : Qt::NoContextMenu);
    updateGeometries();
    PlaceButtons();
    update();
}

void TVORGrid::SetAddHint(const QString& hint) {
    buttons_[gbAdd1]->setToolTip(hint);
    SetButtons(mask_);
}

void TVORGrid::SetDeleteHint(const QString& hint) {
    buttons_[gbDelete1]->setToolTip(hint);
    SetButtons(mask_);
}

void TVORGrid::PlaceButtons() {
    // the buttons stand left of a vertical scroll bar, in the margin the viewport leaves them
    QSize area = size();
    if (verticalScrollBar()->isVisible()) area.rwidth() -= verticalScrollBar()->width();
    const std::vector<QRect> rects = GridButtonRects(area, mask_);
    for (int b = 0; b < 6; ++b)
        if (!rects[b].isEmpty()) buttons_[b]->setGeometry(rects[b].translated(-2, 0));
}

void TVORGrid::updateGeometries() {
    QTreeWidget::updateGeometries();
    // The tree keeps its header in the top margin; the side buttons take the right one.
    const int right = mask_ ? kButtonArea : 0;
    const QMargins m = viewportMargins();
    if (m.right() != right) {
        setViewportMargins(m.left(), m.top(), right, m.bottom());
        if (!header()->isHidden()) {
            const QRect vg = viewport()->geometry();
            header()->setGeometry(vg.left(), vg.top() - m.top(), vg.width(), m.top());
        }
    }
    PlaceButtons();
}

void TVORGrid::resizeEvent(QResizeEvent* event) {
    QTreeWidget::resizeEvent(event);
    PlaceButtons();
}

void TVORGrid::SaveColumnWidths(const std::string& key) const {
    TRegistry reg;
    OpenOrCreateKey(reg, key);
    for (int c = 0; c < int(columns_.size()); ++c)
        reg.WriteInteger(AnsiStr(columns_[c].Caption) + "_width", columnWidth(c));
}

void TVORGrid::LoadColumnWidths(const std::string& key) {
    TRegistry reg;
    OpenOrCreateKey(reg, key);
    for (int c = 0; c < int(columns_.size()); ++c)
        setColumnWidth(c, ReadRegInteger(reg, AnsiStr(columns_[c].Caption) + "_width", columnWidth(c)));
    FitColumnsToCaptions();
}

void TVORGrid::keyPressEvent(QKeyEvent* event) {
    QTreeWidgetItem* item = currentItem();
    const int column = currentColumn();
    if (event->key() == Qt::Key_Space && item && column >= 0 && column < int(columns_.size()) &&
        columns_[column].Kind == gkCheckBox) {
        RunGuarded([&] { ToggleCheckBox(item, column); });
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && item) {
        QTreeWidgetItem* below = itemBelow(item);
        if (below) setCurrentItem(below, column < 0 ? 0 : column);
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void TVORGrid::mouseReleaseEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->pos());
    QTreeWidgetItem* before = currentItem();
    QTreeWidget::mouseReleaseEvent(event);
    if (!index.isValid() || event->button() != Qt::LeftButton) return;
    QTreeWidgetItem* item = itemFromIndex(index);
    if (item == before && index.column() < int(columns_.size()) && columns_[index.column()].Kind == gkCheckBox)
        RunGuarded([&] { ToggleCheckBox(item, index.column()); });
}

// --- delegate ------------------------------------------------------------------------------------

TGridDelegate::TGridDelegate(TVORGrid* grid) : TItemDelegate(grid), grid_(grid) {}

QWidget* TGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    QTreeWidgetItem* item = grid_->itemFromIndex(index);
    const int column = index.column();
    if (column >= int(grid_->Columns().size()) || grid_->IsReadOnly(item, column)) return nullptr;
    const TGridColumn& col = grid_->Columns()[column];
    QWidget* editor = nullptr;
    switch (col.Kind) {
    case gkEdit:
    case gkButtonEdit:
    case gkCheckList: {
        auto* e = new QLineEdit(parent);
        e->setMaxLength(1024);
        editor = e;
        break;
    }
    case gkInteger: {
        auto* e = new TVORIntegerEdit(parent);
        editor = e;
        break;
    }
    case gkComboBox:
    case gkList: {
        auto* c = new QComboBox(parent);
        c->addItems(SplitItems(col.Items));
        c->setEditable(col.Kind == gkComboBox);
        if (c->isEditable()) c->completer()->setCompletionMode(QCompleter::InlineCompletion);
        connect(c, &QComboBox::activated, this, [this, c] { emit const_cast<TGridDelegate*>(this)->commitData(c); });
        editor = c;
        break;
    }
    default:
        return nullptr; // check boxes toggle by click or space
    }
    editor->setObjectName(QStringLiteral("GridEditor"));
    return editor;
}

QString TGridDelegate::EditorText(QWidget* editor) {
    if (auto* c = qobject_cast<QComboBox*>(editor)) return c->currentText();
    if (auto* e = qobject_cast<QLineEdit*>(editor)) return e->text().left(1024);
    return QString();
}

void TGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString value = index.data(Qt::UserRole).toString();
    if (auto* c = qobject_cast<QComboBox*>(editor)) {
        const int i = c->findText(value, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (c->isEditable()) c->setEditText(value);
        else c->setCurrentIndex(i);
    } else if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        e->setText(value);
    }
}

void TGridDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
    QTreeWidgetItem* item = grid_->itemFromIndex(index);
    const QString text = EditorText(editor);
    const bool stored = RunGuarded([&] { grid_->StoreValue(item, index.column(), text); });
    if (!stored) {
        // Refused: the object keeps its value; the cell opens again for correction.
        QPersistentModelIndex again(index);
        QTimer::singleShot(0, grid_, [grid = grid_, again] {
            if (again.isValid()) grid->edit(again);
        });
    }
}

bool TGridDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (auto* c = qobject_cast<QComboBox*>(editor); c && c->view()->isVisible())
                return QStyledItemDelegate::eventFilter(object, event);
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            // Enter moves one row down.
            QTimer::singleShot(0, grid_, [grid = grid_] {
                QTreeWidgetItem* item = grid->currentItem();
                if (QTreeWidgetItem* below = item ? grid->itemBelow(item) : nullptr)
                    grid->setCurrentItem(below, grid->currentColumn());
            });
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void TGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int column = index.column();
    if (column >= int(grid_->Columns().size())) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const TGridColumn& col = grid_->Columns()[column];
    QTreeWidgetItem* item = grid_->itemFromIndex(index);
    const bool readOnly = grid_->IsReadOnly(item, column);
    if (!col.ColorName.isEmpty()) {
        try {
            painter->fillRect(option.rect, ToQColor(StringToColor(AnsiStr(col.ColorName))));
        } catch (...) { // not a colour: no fill
        }
    }
    const QString value = index.data(Qt::UserRole).toString();
    if (col.Kind == gkCheckBox) {
        if ((option.state & QStyle::State_Selected) && grid_->currentColumn() == column)
            painter->fillRect(option.rect, option.palette.highlight());
        QStyleOptionButton box;
        const int size = grid_->style()->pixelMetric(QStyle::PM_IndicatorWidth);
        box.rect = QRect(option.rect.x() + (option.rect.width() - size) / 2,
                         option.rect.y() + (option.rect.height() - size) / 2, size, size);
        box.state = (IsYes(value) ? QStyle::State_On : QStyle::State_Off) |
                    (readOnly ? QStyle::State_None : QStyle::State_Enabled);
        grid_->style()->drawControl(QStyle::CE_CheckBox, &box, painter);
        return;
    }
    if (col.Kind == gkCheckList && !value.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, QModelIndex());
        const QFontMetrics fm(option.font);
        const QStringList parts = value.split(QLatin1Char(','));
        const auto rects = CheckListTagRects(parts, [&](const QString& s) { return fm.horizontalAdvance(s); },
                                             option.rect.x() + 2, option.rect.y() + 2, option.rect.height() - 4);
        painter->save();
        for (int i = 0; i < parts.size(); ++i) {
            painter->setPen(QColor(128, 128, 128).darker(150));
            painter->setBrush(QColor(128, 128, 128));
            painter->drawRect(rects[size_t(i)].adjusted(0, 0, -1, -1));
            painter->setPen(Qt::white);
            painter->drawText(rects[size_t(i)].adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, parts[i]);
        }
        painter->restore();
        return;
    }
    QStyleOptionViewItem opt(option);
    if (readOnly && !(option.state & QStyle::State_Selected)) opt.palette.setColor(QPalette::Text, QColor(128, 128, 128));
    QStyledItemDelegate::paint(painter, opt, index);
}

// --- extended grid ------------------------------------------------------------------------------

TVORExtendedGrid::TVORExtendedGrid(QWidget* parent) : TVORGrid(parent) {
    checkAll_ = new QToolButton(parent ? parent : this);
    checkAll_->setObjectName(QStringLiteral("CheckAllButton"));
    checkAll_->setProperty("picture", QStringLiteral("CHECK"));
    checkAll_->setText(QStringLiteral("\u2611"));
    checkAll_->setFixedSize(24, 24);
    checkAll_->hide();
    uncheckAll_ = new QToolButton(parent ? parent : this);
    uncheckAll_->setObjectName(QStringLiteral("UncheckAllButton"));
    uncheckAll_->setProperty("picture", QStringLiteral("UNCHECK"));
    uncheckAll_->setText(QStringLiteral("\u2610"));
    uncheckAll_->setFixedSize(24, 24);
    uncheckAll_->hide();
    connect(checkAll_, &QToolButton::clicked, this, Guard([this] { CheckAll(); }));
    connect(uncheckAll_, &QToolButton::clicked, this, Guard([this] { UncheckAll(); }));
    setSortingEnabled(true);
    header()->setSortIndicatorShown(true);
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (filling_ || column != 0) return;
        if (TVORNamedObject* o = ObjectOf(item)) o->Selected = item->checkState(0) == Qt::Checked;
    });
}

void TVORExtendedGrid::ShowCheckButtons(bool show) {
    checkAll_->setVisible(show);
    uncheckAll_->setVisible(show);
    const QPoint at = checkAll_->parentWidget() == this ? QPoint(0, 0) : pos() - QPoint(0, 28);
    checkAll_->move(at);
    uncheckAll_->move(at + QPoint(24, 0));
}

void TVORExtendedGrid::FillNode(QTreeWidgetItem* item, TVORNamedObject* object) {
    filling_ = true;
    TVORGrid::FillNode(item, object);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, object->Selected ? Qt::Checked : Qt::Unchecked);
    filling_ = false;
}

void TVORExtendedGrid::Rebuild() {
    TVORNamedObject* selected = GetSelectedObject();
    setSortingEnabled(false);
    TVORGrid::Rebuild();
    setSortingEnabled(true);
    if (selected) SelectObject(selected);
}

void TVORExtendedGrid::SetAll(bool selected) {
    filling_ = true;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        if (TVORNamedObject* o = ObjectOf(item)) o->Selected = selected;
        item->setCheckState(0, selected ? Qt::Checked : Qt::Unchecked);
    }
    filling_ = false;
    setCurrentItem(nullptr);
    viewport()->update();
}

void TVORExtendedGrid::CheckAll() { SetAll(true); }
void TVORExtendedGrid::UncheckAll() { SetAll(false); }

} // namespace fw
