#include "gui/controls/zFWGrid.h"

#include "core/model/zAttribute.h"
#include "core/model/zDataDictionary.h"
#include "core/model/zEntity.h"
#include "generator/project/zFWGeneratorSettings.h"
#include "generator/project/zFWProject.h"
#include "gui/framework/zQtText.h"
#include "gui/framework/zSlotGuard.h"

#include <algorithm>

#include <QHeaderView>
#include <QSet>
#include <QPainter>
#include <QEvent>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyle>

namespace fw {

namespace {

const char* const kProperties[TFWGridModel::colCount] = {"dummy", "ep_GenerateTestData", "ObjectName",
                                                         "GetDisplayDataType", "fillmethodex"};
const char* const kCaptions[TFWGridModel::colCount] = {"", "", "Name", "Data type", "Fill type"};
const int kWidths[TFWGridModel::colCount] = {20, 40, 175, 120, 120};
const QColor kGridLines(192, 192, 192);
// The average character width of the font the column widths are made for.
constexpr int kUsualCharWidth = 7;

bool IsYes(const std::string& text) {
    return QStr(text).compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0;
}

// A key: a ring with a shaft and two teeth, in the colour, with its top left at the point.
void DrawKey(QPainter& p, QPointF at, double size, const QColor& colour) {
    const double r = size * 0.22;
    QPainterPath path;
    path.addEllipse(QPointF(at.x() + r + 1, at.y() + size / 2), r, r);
    path.addRect(QRectF(at.x() + 2 * r, at.y() + size / 2 - size * 0.07, size - 2 * r - 1, size * 0.14));
    path.addRect(QRectF(at.x() + size * 0.72, at.y() + size / 2, size * 0.09, size * 0.2));
    path.addRect(QRectF(at.x() + size * 0.88, at.y() + size / 2, size * 0.09, size * 0.26));
    p.setPen(QPen(colour.darker(160), 1));
    p.setBrush(colour);
    p.drawPath(path.simplified());
}

} // namespace

int KeyImageIndex(bool primaryKey, bool foreignKey) {
    return (primaryKey ? 1 : 0) + (foreignKey ? 2 : 0);
}

// --- model ---------------------------------------------------------------------------------------

TFWGridModel::TFWGridModel(QObject* parent) : QAbstractItemModel(parent) {}

void TFWGridModel::Fill(Row& row) const {
    Fill(row, ObjectOf(row.Key));
}

void TFWGridModel::Fill(Row& row, TVORNamedObject* object) const {
    if (!object) {
        row.Name = row.DataType = row.FillType = QString();
        row.Generate = row.Editable = false;
        row.KeyImage = 0;
        return;
    }
    row.Name = QStr(object->GetPropertyValue(kProperties[colName]));
    row.DataType = QStr(object->GetPropertyValue(kProperties[colDataType]));
    if (row.Key.IsTable()) {
        row.FillType = QStr(object->GetPropertyValue("ep_RowsToGenerate")) + QStringLiteral(" rows");
        row.Generate = IsYes(object->GetPropertyValue(kProperties[colGenerate]));
        row.Editable = object->GetPropertyAccess(kProperties[colGenerate]) == paEditable;
        row.KeyImage = 0;
    } else {
        row.FillType = QStr(object->GetPropertyValue(kProperties[colFillType]));
        row.Generate = false;
        row.Editable = false;
        const TVORAttribute* column = static_cast<TFWAttributeGenerator*>(object)->Column;
        row.KeyImage = column ? KeyImageIndex(column->IsPrimaryKey(), column->IsForeignKey()) : 0;
    }
}

void TFWGridModel::Rebuild(const TVORNamedObjectsList& tables) {
    beginResetModel();
    tables_.clear();
    tables_.reserve(size_t(tables.Count()));
    for (TVORNamedObject* obj : tables) {
        auto* table = dynamic_cast<TVOREntity*>(obj);
        if (!table) continue;
        TableRow t;
        t.Table.Key = {table->ID, -1};
        Fill(t.Table, table);
        for (TVORNamedObject* column : table->Attributes) {
            auto* generator = dynamic_cast<TFWAttributeGenerator*>(column->Data);
            if (!generator) continue;
            Row c;
            c.Key = {table->ID, column->ID};
            Fill(c, generator);
            t.Columns.push_back(std::move(c));
        }
        tables_.push_back(std::move(t));
    }
    endResetModel();
}

void TFWGridModel::Clear() {
    beginResetModel();
    tables_.clear();
    endResetModel();
}

void TFWGridModel::RefreshRow(const TFWGridKey& key) {
    for (size_t t = 0; t < tables_.size(); ++t) {
        TableRow& table = tables_[t];
        if (table.Table.Key.TableID != key.TableID) continue;
        if (key.IsTable()) {
            Fill(table.Table);
            for (Row& c : table.Columns)
                Fill(c);
            emit dataChanged(index(int(t), 0), index(int(t), colCount - 1));
            if (!table.Columns.empty()) {
                const QModelIndex parent = index(int(t), 0);
                emit dataChanged(index(0, 0, parent),
                                 index(int(table.Columns.size()) - 1, colCount - 1, parent));
            }
            return;
        }
        for (size_t c = 0; c < table.Columns.size(); ++c)
            if (table.Columns[c].Key == key) {
                Fill(table.Columns[c]);
                const QModelIndex parent = index(int(t), 0);
                emit dataChanged(index(int(c), 0, parent), index(int(c), colCount - 1, parent));
                return;
            }
    }
}

TVORNamedObject* TFWGridModel::ObjectOf(const TFWGridKey& key) const {
    if (!project_ || !key.IsValid() || !project_->DataDictionary) return nullptr;
    auto* table = dynamic_cast<TVOREntity*>(project_->DataDictionary->FindByID(key.TableID));
    if (!table || key.IsTable()) return table;
    TVORNamedObject* column = table->Attributes.FindByID(key.ColumnID);
    return column ? dynamic_cast<TFWAttributeGenerator*>(column->Data) : nullptr;
}

TFWGridKey TFWGridModel::KeyOfObject(const TVORNamedObject* object) const {
    if (const auto* table = dynamic_cast<const TVOREntity*>(object)) return {table->ID, -1};
    if (const auto* generator = dynamic_cast<const TFWAttributeGenerator*>(object))
        if (const TVORAttribute* column = generator->Column)
            if (const TVOREntity* table = column->GetTable()) return {table->ID, column->ID};
    return {};
}

const TFWGridModel::Row* TFWGridModel::RowOf(const QModelIndex& index) const {
    if (!index.isValid()) return nullptr;
    const quintptr parent = index.internalId();
    if (parent == 0) {
        if (index.row() < 0 || size_t(index.row()) >= tables_.size()) return nullptr;
        return &tables_[size_t(index.row())].Table;
    }
    if (parent > tables_.size()) return nullptr;
    const TableRow& table = tables_[parent - 1];
    if (index.row() < 0 || size_t(index.row()) >= table.Columns.size()) return nullptr;
    return &table.Columns[size_t(index.row())];
}

TFWGridKey TFWGridModel::KeyOf(const QModelIndex& index) const {
    const Row* row = RowOf(index);
    return row ? row->Key : TFWGridKey{};
}

QModelIndex TFWGridModel::IndexOf(const TFWGridKey& key, int column) const {
    for (size_t t = 0; t < tables_.size(); ++t) {
        if (tables_[t].Table.Key.TableID != key.TableID) continue;
        if (key.IsTable()) return index(int(t), column);
        const auto& columns = tables_[t].Columns;
        for (size_t c = 0; c < columns.size(); ++c)
            if (columns[c].Key == key) return index(int(c), column, index(int(t), 0));
        return {};
    }
    return {};
}

std::vector<TFWGridKey> TFWGridModel::Keys() const {
    std::vector<TFWGridKey> keys;
    for (const TableRow& t : tables_) {
        keys.push_back(t.Table.Key);
        for (const Row& c : t.Columns)
            keys.push_back(c.Key);
    }
    return keys;
}

std::vector<QModelIndex> TFWGridModel::FillTypeSamples() const {
    std::vector<QModelIndex> samples;
    QSet<QString> tableTexts, columnTexts;
    for (size_t t = 0; t < tables_.size(); ++t) {
        const TableRow& table = tables_[t];
        if (!tableTexts.contains(table.Table.FillType)) {
            tableTexts.insert(table.Table.FillType);
            samples.push_back(index(int(t), colFillType));
        }
        for (size_t c = 0; c < table.Columns.size(); ++c)
            if (!columnTexts.contains(table.Columns[c].FillType)) {
                columnTexts.insert(table.Columns[c].FillType);
                samples.push_back(createIndex(int(c), colFillType, quintptr(t + 1)));
            }
    }
    return samples;
}

QModelIndex TFWGridModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= colCount) return {};
    if (!parent.isValid()) {
        if (size_t(row) >= tables_.size()) return {};
        return createIndex(row, column, quintptr(0));
    }
    if (parent.internalId() != 0 || parent.row() < 0 || size_t(parent.row()) >= tables_.size()) return {};
    if (size_t(row) >= tables_[size_t(parent.row())].Columns.size()) return {};
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex TFWGridModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == 0) return {};
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int TFWGridModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return int(tables_.size());
    if (parent.internalId() != 0 || parent.column() != 0) return 0;
    if (parent.row() < 0 || size_t(parent.row()) >= tables_.size()) return 0;
    return int(tables_[size_t(parent.row())].Columns.size());
}

int TFWGridModel::columnCount(const QModelIndex&) const {
    return colCount;
}

QVariant TFWGridModel::data(const QModelIndex& index, int role) const {
    const Row* row = RowOf(index);
    if (!row) return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        switch (column) {
        case colName:
            return row->Name;
        case colDataType:
            return row->DataType;
        case colFillType:
            return row->FillType;
        default:
            return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
        }
    case Qt::CheckStateRole:
        if (column == colGenerate && row->Key.IsTable()) return row->Generate ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::FontRole:
        if (row->Key.IsTable()) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case KeyImageRole:
        if (column == colName && !row->Key.IsTable()) return row->KeyImage;
        return {};
    default:
        return {};
    }
}

QVariant TFWGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= colCount)
        return {};
    return QString::fromLatin1(kCaptions[section]);
}

Qt::ItemFlags TFWGridModel::flags(const QModelIndex& index) const {
    const Row* row = RowOf(index);
    if (!row) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == colGenerate && row->Key.IsTable() && row->Editable) f |= Qt::ItemIsUserCheckable;
    // (expanding the whole tree then keeps the tables as expanded, not every column as well: the
    // view's set of expanded rows hashes the rows of columns badly, and each step into it takes
    // longer the more of them it holds)
    if (!row->Key.IsTable()) f |= Qt::ItemNeverHasChildren;
    return f;
}

bool TFWGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const Row* row = RowOf(index);
    if (!row || role != Qt::CheckStateRole || index.column() != colGenerate || !row->Key.IsTable() ||
        !row->Editable)
        return false;
    TVORNamedObject* table = ObjectOf(row->Key);
    if (!table) return false;
    const bool on = value.toInt() == Qt::Checked;
    const TFWGridKey key = row->Key;
    if (!RunGuarded([&] { table->SetPropertyValue(kProperties[colGenerate], on ? "Yes" : "No"); }))
        return false;
    RefreshRow(key);
    return true;
}

// --- delegate ------------------------------------------------------------------------------------

void TFWGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    const QVariant image = index.data(TFWGridModel::KeyImageRole);
    if (image.isValid()) {
        // Room for the key picture before the name.
        const int size = std::min(option.rect.height() - 2, 16);
        QStyleOptionViewItem opt(option);
        opt.rect.setLeft(opt.rect.left() + size + 4);
        QStyledItemDelegate::paint(painter, opt, index);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QPointF at(option.rect.left() + 2, option.rect.top() + (option.rect.height() - size) / 2.0);
        switch (image.toInt()) {
        case 1:
            DrawKey(*painter, at, size, QColor(0xE8, 0xB8, 0x20));
            break;
        case 2:
            DrawKey(*painter, at, size, QColor(0x90, 0xA8, 0xC8));
            break;
        case 3:
            DrawKey(*painter, at, size * 0.8, QColor(0xE8, 0xB8, 0x20));
            DrawKey(*painter, at + QPointF(size * 0.25, size * 0.25), size * 0.75, QColor(0x90, 0xA8, 0xC8));
            break;
        default:
            break;
        }
        painter->restore();
    } else {
        QStyledItemDelegate::paint(painter, option, index);
    }
    painter->save();
    painter->setPen(kGridLines);
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

QSize TFWGridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = TItemDelegate::sizeHint(option, index);
    if (index.data(TFWGridModel::KeyImageRole).isValid()) size.rwidth() += std::min(size.height(), 16) + 4;
    return size;
}

// --- tree ----------------------------------------------------------------------------------------

TFWGrid::TFWGrid(QWidget* parent) : QTreeView(parent), model_(new TFWGridModel(this)) {
    setModel(model_);
    setItemDelegate(new TFWGridDelegate(this));
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    FitColumns();
    // The texts changed: measured again once (expanding a table shows texts already measured).
    auto textsChanged = [this] {
        fillTypeContent_ = -1;
        FitFillTypeColumn();
        updateGeometry(); // the rows' height may have changed
    };
    connect(model_, &QAbstractItemModel::modelReset, this, textsChanged);
    connect(model_, &QAbstractItemModel::layoutChanged, this, textsChanged);
    connect(model_, &QAbstractItemModel::dataChanged, this, textsChanged);
    connect(model_, &QAbstractItemModel::rowsInserted, this, textsChanged);
    // The selection looks the same with and without the focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
}

int TFWGrid::RowHeight() const {
    // Rows are as high as the first one (uniform heights): a table row, or one like it.
    if (model_->TableCount() > 0) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        int height = 0;
        for (int c = 0; c < TFWGridModel::colCount; ++c) {
            const QModelIndex index = model_->index(0, c);
            height = std::max(height, itemDelegateForIndex(index)->sizeHint(option, index).height());
        }
        return height;
    }
    QFont bold = font();
    bold.setBold(true);
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, this) + 1;
    return std::max(ItemRowHeight(this, bold),
                    style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this) + 2 * margin);
}

QSize TFWGrid::minimumSizeHint() const {
    QSize size = QTreeView::minimumSizeHint();
    size.setHeight(HeightForRows(SmallestRows));
    return size;
}

int TFWGrid::HeightForRows(int rows) const {
    const int titles = header()->isHidden() ? 0 : header()->sizeHint().height();
    return 2 * frameWidth() + titles + rows * RowHeight() + horizontalScrollBar()->sizeHint().height();
}

void TFWGrid::FitColumns() {
    // The widths are those of the usual font; a larger font widens them alike.
    const double scale = std::max(1.0, fontMetrics().averageCharWidth() / double(kUsualCharWidth));
    for (int c = 0; c < TFWGridModel::colCount; ++c)
        setColumnWidth(c, std::max(int(kWidths[c] * scale), header()->sectionSizeHint(c)));
    FitFillTypeColumn();
}

int FillTypeColumnWidth(int least, int content, int viewport, int others) {
    return std::max({least, content, viewport - others});
}

void TFWGrid::FitFillTypeColumn() {
    const int last = TFWGridModel::colFillType;
    const double scale = std::max(1.0, fontMetrics().averageCharWidth() / double(kUsualCharWidth));
    int others = 0;
    for (int c = 0; c < last; ++c)
        others += columnWidth(c);
    const int least = std::max(int(kWidths[last] * scale), header()->sectionSizeHint(last));
    setColumnWidth(last, FillTypeColumnWidth(least, FillTypeContentWidth(), viewport()->width(), others));
}

int TFWGrid::FillTypeContentWidth() {
    if (fillTypeContent_ >= 0) return fillTypeContent_;
    // As the view measures a column's rows, but each different text once.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    int widest = 0;
    for (const QModelIndex& index : model_->FillTypeSamples())
        widest = std::max(widest, itemDelegateForIndex(index)->sizeHint(option, index).width());
    fillTypeContent_ = widest;
    return widest;
}

void TFWGrid::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    FitFillTypeColumn();
}

void TFWGrid::changeEvent(QEvent* event) {
    QTreeView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        fillTypeContent_ = -1;
        FitColumns();
        updateGeometry();
    }
}

bool TFWGrid::SelectKey(const TFWGridKey& key) {
    const QModelIndex index = model_->IndexOf(key, TFWGridModel::colName);
    if (!index.isValid()) return false;
    if (index.parent().isValid()) expand(index.parent());
    setCurrentIndex(index);
    scrollTo(index);
    return true;
}

bool TFWGrid::SelectObject(const TVORNamedObject* object) {
    return SelectKey(model_->KeyOfObject(object));
}

TFWGridKey TFWGrid::FocusedKey() const {
    return model_->KeyOf(currentIndex());
}

TVORNamedObject* TFWGrid::GetSelectedObject() const {
    return model_->ObjectOf(FocusedKey());
}

void TFWGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTreeView::currentChanged(current, previous);
    const TFWGridKey now = model_->KeyOf(current), before = model_->KeyOf(previous);
    if (now != before || !current.isValid()) emit focusChanged(now);
}

} // namespace fw
