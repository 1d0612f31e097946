#include "gui/controls/zExDBGrid.h"

#include "db/drivers/dbisam4/zDBIsam4Driver.h"
#include "generator/project/zFWUtils.h"
#include "gui/framework/zGraphicUtils.h"
#include "gui/framework/zQtText.h"
#include "gui/framework/zSlotGuard.h"
#include "platform/dbisam/dbisamSQL.h"
#include "platform/rtl/rtlStrings.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace fw {

namespace {

// The names under which the engine gives a row's record number; a field of the table of the same
// name hides one, so the first name no field has is used.
const char* const kRecordNames[] = {"rowid", "_rowid_", "oid"};
constexpr int kRecordNameCount = 3;

constexpr int kBlobButtonWidth = 20;

std::unique_ptr<TDBISAM4Connection> ConnectFolder(const std::string& folder) {
    auto connection = std::make_unique<TDBISAM4Connection>();
    connection->Params.SetValue("DATABASEDIRECTORY", folder);
    connection->Connect();
    return connection;
}

} // namespace

TGridFieldKind GridFieldKind(TFieldType type) {
    switch (type) {
    case ftBoolean:
        return TGridFieldKind::Boolean;
    case ftBlob:
    case ftGraphic:
    case ftOraBlob:
    case ftOraClob:
        return TGridFieldKind::Blob;
    case ftMemo:
    case ftFmtMemo:
        return TGridFieldKind::Memo;
    default:
        return TGridFieldKind::Other;
    }
}

TGridCellText GridCellText(const TVariant& value, TGridFieldKind kind) {
    if (value.IsNull()) return {QStringLiteral("NULL"), true};
    if (kind == TGridFieldKind::Boolean || value.IsEmpty()) return {};
    if (kind == TGridFieldKind::Blob) return {QStringLiteral("(BLOB)"), false};
    const std::string text = value.AsString();
    if (IsEmptyTextMarker(text)) return {};
    // A cell shows one line: line breaks read as blanks.
    QString shown = QStr(text);
    shown.replace(QLatin1String("\r\n"), QLatin1String(" "));
    shown.replace(QLatin1Char('\r'), QLatin1Char(' '));
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return {shown, false};
}

QRect BlobButtonRect(const QRect& cell, int textWidth) {
    const int width = std::max(kBlobButtonWidth, textWidth + 6);
    return QRect(cell.x() + cell.width() - width, cell.y() + 1, width, cell.height() - 2);
}

// --- the model ---------------------------------------------------------------------------------------

TDataGridModel::TDataGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void TDataGridModel::Open(const std::string& folder, const std::string& table) {
    beginResetModel();
    folder_ = folder;
    table_ = table;
    try {
        Read();
    } catch (...) {
        fields_.clear();
        rows_.clear();
        endResetModel();
        throw;
    }
    endResetModel();
}

void TDataGridModel::Close() {
    beginResetModel();
    folder_.clear();
    table_.clear();
    fields_.clear();
    rows_.clear();
    endResetModel();
}

void TDataGridModel::Read() {
    fields_.clear();
    rows_.clear();
    recordField_.clear();
    auto connection = ConnectFolder(folder_);
    std::unique_ptr<TDBQuery> query = connection->CreateQuery();
    std::string sql = "SELECT *";
    for (const char* name : kRecordNames)
        sql += std::string(", ") + name;
    query->SetSQLText(sql + " FROM " + QuoteSQLName(table_));
    query->Open();
    TDBDataSet* data = query->GetFields();
    const int count = data->FieldCount() - kRecordNameCount;
    for (int i = 0; i < count; ++i) {
        const TSQLiteField& f = data->Fields(i);
        fields_.push_back({f.FieldName(), f.DataType(), GridFieldKind(f.DataType())});
    }
    int record = -1;
    for (int k = 0; k < kRecordNameCount && record < 0; ++k) {
        bool hidden = false;
        for (const Field& f : fields_)
            hidden = hidden || SameText(f.Name, kRecordNames[k]);
        if (!hidden) {
            record = count + k;
            recordField_ = kRecordNames[k];
        }
    }
    for (; !query->Eof(); query->Next()) {
        Row row;
        row.Record = record >= 0 ? data->Fields(record).Value().AsInteger() : 0;
        row.Values.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            query->GetFieldValue(&data->Fields(i), row.Values[static_cast<size_t>(i)]);
        rows_.push_back(std::move(row));
    }
    query->Close();
}

int TDataGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TDataGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(fields_.size());
}

QVariant TDataGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const Field& field = fields_[static_cast<size_t>(index.column())];
    const TVariant& value = Value(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        return GridCellText(value, field.Kind).Text;
    case NullRole:
        return value.IsNull();
    case Qt::ForegroundRole:
        if (value.IsNull()) return ToQColor(clSilver);
        return {};
    case Qt::CheckStateRole:
        if (field.Kind != TGridFieldKind::Boolean) return {};
        return value.AsBoolean() ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        if (field.Kind == TGridFieldKind::Boolean) return int(Qt::AlignCenter);
        if (IsIntegerFieldType(field.Type) || IsFloatFieldType(field.Type))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant TDataGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return QStr(fields_[static_cast<size_t>(section)].Name);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void TDataGridModel::SetBoolean(int row, int column, bool value) {
    const Field& field = fields_.at(static_cast<size_t>(column));
    Row& target = rows_.at(static_cast<size_t>(row));
    if (recordField_.empty())
        throw std::runtime_error("The rows of table \"" + table_ + "\" cannot be changed.");
    auto connection = ConnectFolder(folder_);
    std::unique_ptr<TDBQuery> query = connection->CreateQuery();
    query->SetSQLText("UPDATE " + QuoteSQLName(table_) + " SET " + QuoteSQLName(field.Name) +
                      " = :NEWVALUE WHERE " + recordField_ + " = :RECORDNUMBER");
    TSQLiteParams* params = query->GetParams();
    query->SetParamValue(params->FindParam("NEWVALUE"), TVariant(value));
    query->SetParamValue(params->FindParam("RECORDNUMBER"), TVariant(target.Record));
    query->ExecSQL();
    if (query->RowsAffected() != 1) {
        // The table was made again since it was read: show what it holds now.
        Open(folder_, table_);
        return;
    }
    target.Values[static_cast<size_t>(column)] = TVariant(value);
    emit dataChanged(index(row, column), index(row, column));
}

// --- drawing -----------------------------------------------------------------------------------------

void TExDBGridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.data(TDataGridModel::NullRole).toBool()) {
        const QColor silver = ToQColor(clSilver);
        option->palette.setColor(QPalette::Text, silver);
        option->palette.setColor(QPalette::HighlightedText, silver);
    }
}

void TExDBGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const QVariant check = index.data(Qt::CheckStateRole);
    if (!check.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The cell's background, then a check box in the cell inset by 1 pixel.
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    cell.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    QStyleOptionButton box;
    box.state = QStyle::State_Enabled | (check.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
    const QRect inner = option.rect.adjusted(1, 1, -1, -1);
    const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, &box, widget),
                     style->pixelMetric(QStyle::PM_IndicatorHeight, &box, widget));
    box.rect = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size.boundedTo(inner.size()), inner);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
}

// --- the grid ----------------------------------------------------------------------------------------

TVORExDBGrid::TVORExDBGrid(QWidget* parent)
    : QTableView(parent), model_(new TDataGridModel(this)), blobButton_(new QToolButton(viewport())) {
    setModel(model_);
    setItemDelegate(new TExDBGridDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    FitRowHeight();
    blobButton_->setObjectName(QStringLiteral("bBlobViewer"));
    blobButton_->setText(QStringLiteral("..."));
    blobButton_->setFocusPolicy(Qt::NoFocus);
    blobButton_->hide();
    connect(blobButton_, &QToolButton::clicked, this, Guard([this] { ShowBlobViewer(); }));
    connect(this, &QAbstractItemView::clicked, this,
            Guard([this](const QModelIndex& index) { CellClick(index); }));
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { UpdateBlobButton(); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { UpdateBlobButton(); });
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this] { UpdateBlobButton(); });
}

void TVORExDBGrid::CellClick(const QModelIndex& index) {
    if (!index.isValid() || index.model() != model_) return;
    const int column = index.column();
    if (model_->FieldKind(column) != TGridFieldKind::Boolean) return;
    const bool toggleField =
        !ToggleFieldName.isEmpty() && SameText(AnsiStr(ToggleFieldName), model_->FieldName(column));
    if (readOnly_ && !toggleField) return;
    model_->SetBoolean(index.row(), column, !model_->Value(index.row(), column).AsBoolean());
}

void TVORExDBGrid::ShowBlobViewer() {
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !OnShowBlobViewer) return;
    const TGridFieldKind kind = model_->FieldKind(current.column());
    if (kind != TGridFieldKind::Blob && kind != TGridFieldKind::Memo) return;
    const TVariant& value = model_->Value(current.row(), current.column());
    std::string data;
    if (value.Type() == TVarType::String || value.Type() == TVarType::Bytes)
        data = value.StringRef();
    else if (!value.IsNull() && !value.IsEmpty())
        data = value.AsString();
    OnShowBlobViewer(QStr(model_->FieldName(current.column())), data);
}

void TVORExDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    UpdateBlobButton();
}

void TVORExDBGrid::updateGeometries() {
    QTableView::updateGeometries();
    UpdateBlobButton();
}

void TVORExDBGrid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    UpdateBlobButton();
}

void TVORExDBGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) FitRowHeight();
}

void TVORExDBGrid::FitRowHeight() {
    verticalHeader()->setDefaultSectionSize(std::max(ItemRowHeight(this, font()), verticalHeader()->minimumSectionSize()));
}

void TVORExDBGrid::UpdateBlobButton() {
    const QModelIndex current = currentIndex();
    bool show = current.isValid() && current.column() < model_->columnCount();
    if (show) {
        const TGridFieldKind kind = model_->FieldKind(current.column());
        show = kind == TGridFieldKind::Blob || kind == TGridFieldKind::Memo;
    }
    const QRect cell = show ? visualRect(current) : QRect();
    if (!show || !cell.intersects(viewport()->rect())) {
        blobButton_->hide();
        return;
    }
    blobButton_->setGeometry(
        BlobButtonRect(cell, blobButton_->fontMetrics().horizontalAdvance(blobButton_->text())));
    blobButton_->show();
}

} // namespace fw
