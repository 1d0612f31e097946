#include "gui/controls/zSettingsListInspector.h"

#include "gui/framework/zGraphicUtils.h"
#include "gui/framework/zQtText.h"
#include "gui/framework/zServices.h"
#include "gui/framework/zSlotGuard.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <stdexcept>

namespace fw {

namespace {

constexpr int kKeyRole = Qt::UserRole + 1;

bool IsTrueText(const QString& v) {
    return v.compare(QLatin1String("1"), Qt::CaseInsensitive) == 0;
}

// The editor of a setting with a dialog button: an edit and a "..." button.
class TDialogValueEditor : public QWidget {
public:
    TDialogValueEditor(QWidget* parent, std::function<void(TDialogValueEditor*)> click) : QWidget(parent) {
        setAutoFillBackground(true);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        Edit = new QLineEdit(this);
        Edit->setFrame(false);
        Button = new QToolButton(this);
        Button->setText(QStringLiteral("..."));
        Button->setObjectName(QStringLiteral("btnSetting"));
        layout->addWidget(Edit, 1);
        layout->addWidget(Button);
        setFocusProxy(Edit);
        QObject::connect(Button, &QToolButton::clicked, this, [this, click] { click(this); });
    }
    QLineEdit* Edit;
    QToolButton* Button;
};

} // namespace

int PickListMatch(const QStringList& sorted, const QString& typed) {
    const QString upper = typed.toUpper();
    for (int i = 0; i < sorted.size(); ++i)
        if (sorted[i].toUpper().startsWith(upper)) return i;
    return -1;
}

TVORSettingsListInspector::TVORSettingsListInspector(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(2);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setItemDelegate(new TInspectorDelegate(this));
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    header()->setStretchLastSection(true);
    SetSplitter(100);
    // A check-box setting shown as a check box is set by ticking it.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (showing_ || column != 1 || !CheckBoxes) return;
        const QString key = item->data(0, kKeyRole).toString();
        const int row = RowOf(key);
        if (row < 0 || rows_[size_t(row)].EditStyle != esCheckBox) return;
        const QString value = item->checkState(1) == Qt::Checked ? QStringLiteral("True") : QStringLiteral("False");
        RunGuarded([&] { SetSettingValue(key, value); });
    });
}

int TVORSettingsListInspector::Splitter() const { return columnWidth(0); }

void TVORSettingsListInspector::SetSplitter(int width) {
    splitter_ = width;
    FitCaptionColumn();
}

void TVORSettingsListInspector::FitCaptionColumn() {
    setColumnWidth(0, std::max(splitter_, topLevelItemCount() > 0 ? sizeHintForColumn(0) : 0));
}

void TVORSettingsListInspector::changeEvent(QEvent* event) {
    QTreeWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) FitCaptionColumn();
}

void TVORSettingsListInspector::AddSetting(const QString& caption, const QString& key, uint8_t buttonKind,
                                           const QString& items, uint8_t buttonStyle, uint8_t editStyle,
                                           const QString& value) {
    TSettingRow row;
    row.Caption = caption;
    row.Key = key;
    row.ButtonKind = buttonKind;
    row.Items = items;
    row.ButtonStyle = buttonStyle;
    row.EditStyle = editStyle;
    row.Value = value;
    rows_.push_back(row);
}

void TVORSettingsListInspector::Clear() {
    rows_.clear();
    clear();
}

bool TVORSettingsListInspector::Accepted(const TSettingRow& row) {
    bool accept = true;
    if (OnFilterSetting) OnFilterSetting(this, row.Key, accept);
    return accept;
}

void TVORSettingsListInspector::Rebuild() {
    holdChange_ = true;
    clear();
    QTreeWidgetItem* category = nullptr;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const TSettingRow& row = rows_[i];
        if (row.Key.isEmpty()) {
            category = nullptr;
            for (size_t j = i + 1; j < rows_.size() && !rows_[j].Key.isEmpty(); ++j)
                if (Accepted(rows_[j])) {
                    category = new QTreeWidgetItem(this, {row.Caption});
                    category->setFlags(Qt::ItemIsEnabled);
                    QFont bold = font();
                    bold.setBold(true);
                    category->setFont(0, bold);
                    category->setFirstColumnSpanned(true);
                    break;
                }
            continue;
        }
        if (!Accepted(row)) continue;
        auto* item = category ? new QTreeWidgetItem(category) : new QTreeWidgetItem(this);
        item->setData(0, kKeyRole, row.Key);
        item->setText(0, row.Caption);
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (row.EditStyle != esNone) flags |= Qt::ItemIsEditable;
        item->setFlags(flags);
        ShowRow(int(i));
    }
    holdChange_ = false;
    expandAll();
    FitCaptionColumn();
}

int TVORSettingsListInspector::RowOf(const QString& key) const {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (!rows_[i].Key.isEmpty() && rows_[i].Key == key) return int(i);
    return -1;
}

QTreeWidgetItem* TVORSettingsListInspector::FindItem(const QString& key) const {
    for (QTreeWidgetItemIterator it(const_cast<TVORSettingsListInspector*>(this)); *it; ++it)
        if ((*it)->data(0, kKeyRole).toString() == key && !key.isEmpty()) return *it;
    return nullptr;
}

void TVORSettingsListInspector::ShowRow(int row) {
    QTreeWidgetItem* item = FindItem(rows_[size_t(row)].Key);
    if (!item) return;
    const TSettingRow& r = rows_[size_t(row)];
    const bool wasShowing = showing_;
    showing_ = true;
    if (CheckBoxes && r.EditStyle == esCheckBox) {
        item->setText(1, QString());
        item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        item->setCheckState(1, IsTrueText(r.Value) ? Qt::Checked : Qt::Unchecked);
    } else {
        item->setText(1, r.ButtonKind == bkColor ? QString() : DisplayValue(r.Key));
    }
    item->setData(1, Qt::UserRole, r.Value);
    showing_ = wasShowing;
}

QString TVORSettingsListInspector::GetSettingValue(const QString& key) const {
    const int row = RowOf(key);
    return row < 0 ? QString() : rows_[size_t(row)].Value;
}

QString TVORSettingsListInspector::DisplayValue(const QString& key) const {
    const int row = RowOf(key);
    if (row < 0) return QString();
    const TSettingRow& r = rows_[size_t(row)];
    if (r.EditStyle == esCheckBox) return IsTrueText(r.Value) ? QStringLiteral("True") : QStringLiteral("False");
    return r.Value;
}

QStringList TVORSettingsListInspector::PickList(const QString& key) const {
    const int row = RowOf(key);
    if (row < 0 || rows_[size_t(row)].Items.isEmpty()) return {};
    return rows_[size_t(row)].Items.split(QLatin1Char(','));
}

void TVORSettingsListInspector::SetSettingValue(const QString& key, const QString& text) {
    const int row = RowOf(key);
    if (row < 0) return;
    TSettingRow& r = rows_[size_t(row)];
    const QString old = r.Value;
    QString value = text;
    bool fire = false;
    if (r.EditStyle == esCheckBox) {
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) value = QStringLiteral("1");
        else if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) value = QStringLiteral("0");
        fire = value != old && !(old.isEmpty() && value == QLatin1String("0"));
    } else {
        const QStringList items = PickList(key);
        if (!items.isEmpty() && !items.contains(text, Qt::CaseInsensitive)) throw std::runtime_error("Invalid value.");
        fire = value != old;
    }
    r.Value = value;
    ShowRow(row);
    viewport()->update();
    if (fire && !holdChange_ && OnSettingChange) OnSettingChange(this, key);
}

void TVORSettingsListInspector::StepSetting(const QString& key, int step) {
    bool ok = false;
    const int n = GetSettingValue(key).trimmed().toInt(&ok);
    SetSettingValue(key, QString::number((ok ? n : 0) + step));
}

void TVORSettingsListInspector::SettingButtonClick(const QString& key) {
    const int row = RowOf(key);
    if (row < 0) return;
    const TSettingRow& r = rows_[size_t(row)];
    if (r.ButtonKind == bkColor) {
        TColor color = clBlack;
        try {
            color = StringToColor(AnsiStr(r.Value));
        } catch (...) {
        }
        if (Services().ChooseColor(color)) SetSettingValue(key, QStr(ColorToString(color)));
    } else if (r.ButtonKind == bkFont) {
        TFontInfo f = FromQFont(font());
        try {
            TFontInfo parsed;
            TextToFont(AnsiStr(r.Value), parsed);
            f = parsed;
        } catch (...) {
        }
        if (Services().ChooseFont(f)) SetSettingValue(key, QStr(FontToText(f)));
    } else if (r.ButtonKind == bkCustom && OnSettingButton) {
        QString value = r.Value;
        OnSettingButton(this, key, value);
        SetSettingValue(key, value);
    }
}

void TVORSettingsListInspector::keyPressEvent(QKeyEvent* event) {
    QTreeWidget::keyPressEvent(event);
}

// --- delegate ------------------------------------------------------------------------------------

TInspectorDelegate::TInspectorDelegate(TVORSettingsListInspector* inspector)
    : TItemDelegate(inspector), inspector_(inspector) {}

QWidget* TInspectorDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    const QString key = index.sibling(index.row(), 0).data(kKeyRole).toString();
    if (key.isEmpty()) return nullptr;
    TSettingRow row;
    for (const TSettingRow& r : inspector_->Rows())
        if (r.Key == key) row = r;
    if (row.EditStyle == esNone) return nullptr;
    QWidget* editor = nullptr;
    if (row.EditStyle == esCheckBox) {
        auto* c = new QComboBox(parent);
        c->addItems({QStringLiteral("True"), QStringLiteral("False")});
        c->setEditable(true);
        editor = c;
    } else if (row.ButtonStyle == bsPickList || !row.Items.isEmpty()) {
        auto* c = new QComboBox(parent);
        c->addItems(inspector_->PickList(key));
        c->setEditable(true);
        editor = c;
    } else if (row.ButtonStyle == bsUpDown) {
        auto* s = new QSpinBox(parent);
        s->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        editor = s;
    } else if (row.ButtonStyle == bsDialog) {
        auto* self = const_cast<TInspectorDelegate*>(this);
        editor = new TDialogValueEditor(parent, [self, key](TDialogValueEditor* e) {
            RunGuarded([&] {
                self->inspector_->SetSettingValue(key, e->Edit->text());
                self->inspector_->SettingButtonClick(key);
                e->Edit->setText(self->inspector_->GetSettingValue(key));
            });
        });
    } else {
        editor = new QLineEdit(parent);
    }
    editor->setObjectName(QStringLiteral("InspectorEditor"));
    return editor;
}

void TInspectorDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString key = index.sibling(index.row(), 0).data(kKeyRole).toString();
    const QString shown = inspector_->DisplayValue(key);
    if (auto* c = qobject_cast<QComboBox*>(editor)) c->setEditText(shown);
    else if (auto* s = qobject_cast<QSpinBox*>(editor)) s->setValue(shown.toInt());
    else if (auto* d = dynamic_cast<TDialogValueEditor*>(editor)) d->Edit->setText(shown);
    else if (auto* e = qobject_cast<QLineEdit*>(editor)) e->setText(shown);
}

void TInspectorDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
    const QString key = index.sibling(index.row(), 0).data(kKeyRole).toString();
    QString text;
    if (auto* c = qobject_cast<QComboBox*>(editor)) text = c->currentText();
    else if (auto* s = qobject_cast<QSpinBox*>(editor)) text = s->text();
    else if (auto* d = dynamic_cast<TDialogValueEditor*>(editor)) text = d->Edit->text();
    else if (auto* e = qobject_cast<QLineEdit*>(editor)) text = e->text();
    if (text == inspector_->DisplayValue(key)) return;
    if (!RunGuarded([&] { inspector_->SetSettingValue(key, text); })) {
        QPersistentModelIndex again(index);
        QTimer::singleShot(0, inspector_, [i = inspector_, again] {
            if (again.isValid()) i->edit(again);
        });
    }
}

int TInspectorDelegate::EditorHeight(const QFont& font) const {
    const QString key = font.toString();
    if (key != editorFont_) {
        QSpinBox spin;
        QComboBox combo;
        combo.setEditable(true);
        QLineEdit edit;
        editorHeight_ = 0;
        for (QWidget* editor : std::initializer_list<QWidget*>{&spin, &combo, &edit}) {
            editor->setFont(font);
            editorHeight_ = std::max(editorHeight_, editor->minimumSizeHint().height());
        }
        editorFont_ = key;
    }
    return editorHeight_;
}

QSize TInspectorDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize hint = TItemDelegate::sizeHint(option, index);
    hint.setHeight(std::max(hint.height(), EditorHeight(option.font)));
    return hint;
}

void TInspectorDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex&) const {
    editor->setGeometry(option.rect);
}

void TInspectorDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    if (index.column() != 1) return;
    const QString key = index.sibling(index.row(), 0).data(kKeyRole).toString();
    for (const TSettingRow& r : inspector_->Rows()) {
        if (r.Key != key || key.isEmpty() || r.ButtonKind != bkColor) continue;
        TColor color = clBlack;
        try {
            color = StringToColor(AnsiStr(r.Value));
        } catch (...) {
        }
        const QRect cell = option.rect.adjusted(2, 2, -2, -2);
        const QRect square(cell.x(), cell.y(), cell.height() - 1, cell.height() - 1);
        painter->save();
        painter->setPen(ToQColor(clWindowText));
        painter->setBrush(ToQColor(color));
        painter->drawRect(square);
        painter->restore();
        break;
    }
}

} // namespace fw
