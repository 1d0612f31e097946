#include "gui/controls/zPropertiesEditor.h"

#include "core/text/zDateUtils.h"
#include "core/text/zStringUtils.h"
#include "platform/rtl/rtlStrings.h"
#include "gui/controls/vorlentctrls.h"
#include "gui/controls/zButtonEdit.h"
#include "gui/framework/zQtText.h"
#include "gui/framework/zSlotGuard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextLayout>

#include <cmath>
#include <limits>

namespace fw {

namespace {

// The height a memo's text box takes by default.
constexpr int kMemoHeight = 66;

// The height a memo of the given width needs to show every line of the text, wrapped as the memo
// wraps it, at its font: never less than the default height.
int MemoHeightFor(const QPlainTextEdit* memo, QString text, int width) {
    const qreal margin = memo->document()->documentMargin();
    const QMargins contents = memo->contentsMargins();
    const int frame = memo->frameWidth();
    // A little less than the viewport leaves room for the cursor beside the text.
    const qreal textWidth =
        std::max<qreal>(1, width - 2 * frame - contents.left() - contents.right() - 2 * margin - 4);
    QTextOption option = memo->document()->defaultTextOption();
    option.setWrapMode(memo->wordWrapMode());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    qreal textHeight = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, memo->font());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(textWidth);
            textHeight += std::ceil(line.height());
        }
        layout.endLayout();
    }
    // The last line counts as shown only with a pixel to spare below it.
    const int needed = int(std::ceil(textHeight + 2 * margin)) + 1 + 2 * frame + contents.top() + contents.bottom();
    return std::max(kMemoHeight, needed);
}

bool IsPicker(int kind) {
    return kind == pkFile || kind == pkFolder || kind == pkButtonEdit;
}

// The control of an entry's kind, or null for kinds without one.
QWidget* MakeControl(QWidget* parent, int kind, const QString& items, const std::string& name) {
    const QStringList list = items.isEmpty() ? QStringList() : items.split(QLatin1Char(','));
    switch (kind) {
    case pkEdit:
        return new TVORCustomEdit(parent);
    case pkComboBox:
    case pkList: {
        auto* c = new TVORCustomComboBox(parent);
        c->setEditable(kind == pkComboBox);
        c->addItems(list);
        return c;
    }
    case pkSpin: {
        auto* s = new TVORSpinEdit(parent);
        s->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        return s;
    }
    case pkMemo: {
        auto* m = new QPlainTextEdit(parent);
        m->setFixedHeight(kMemoHeight);
        m->setTabChangesFocus(true);
        return m;
    }
    case pkFile:
        return new TVORFilePicker(parent);
    case pkFolder:
        return new TVORDirectoryPicker(parent);
    case pkButtonEdit: {
        auto* e = new TVORButtonEdit(parent);
        e->BoundButton()->setObjectName(QStringLiteral("btn") + QStr(name));
        return e;
    }
    case pkCheckBox:
        return new QCheckBox(parent);
    case pkDateTime: {
        auto* d = new QDateTimeEdit(parent);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return d;
    }
    case pkDate: {
        auto* d = new QDateEdit(parent);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return d;
    }
    case pkTime: {
        auto* d = new QTimeEdit(parent);
        d->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        return d;
    }
    case pkBlank:
        return new QWidget(parent);
    case pkTreeList: {
        auto* c = new TVORCustomComboBox(parent);
        for (QString entry : list) {
            const bool picture = entry.contains(QLatin1Char('*'));
            entry.remove(QLatin1Char('*'));
            const int level = int(entry.count(QLatin1Char('.')));
            const QString shown = entry.mid(entry.lastIndexOf(QLatin1Char('.')) + 1);
            c->addItem(QString(level * 2 * 2, QLatin1Char(' ')) + (picture ? QStringLiteral("\u25aa ") : QString()) + shown,
                       shown);
        }
        return c;
    }
    case pkButtonEditEx:
        return new TVORButtonEditEx(parent);
    default:
        return nullptr;
    }
}

QDateTime ToQDateTime(TDateTime value) {
    const DateTimeParts p = DecodeDateTime(value);
    return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second));
}

} // namespace

void PropertyColumnWidths(int panelWidth, int columns, int& columnWidth, int& editorWidth, int captionRoom,
                          int editorRoom) {
    columns = std::max(1, columns);
    columnWidth = (panelWidth - 8 * columns + 8) / columns;
    editorWidth = int(std::nearbyint(columnWidth * 12.0 / 20.0)); // the default rounding: halves to even
    if (columnWidth - editorWidth < captionRoom)
        editorWidth = std::max(columnWidth - captionRoom, std::min(editorWidth, editorRoom));
}

TPropertyRowPlace PlacePropertyEntry(int panelWidth, int columns, int column, int k, int n, int kind, int buttonRoom,
                                     int captionRoom, int editorRoom) {
    int cw = 0, e = 0;
    PropertyColumnWidths(panelWidth, columns, cw, e, captionRoom, editorRoom);
    TPropertyRowPlace p;
    p.LabelX = (column - 1) * (cw + 8);
    p.ControlX = column * (cw + 8) + k * (e / 2) - e - 8;
    p.ControlWidth = e / std::max(1, n) - (IsPicker(kind) ? buttonRoom : 0);
    if (kind == pkCheckBox) p.ControlX = p.LabelX;
    return p;
}

TPropertiesEditor::TPropertiesEditor(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
}

TPropertiesEditor::~TPropertiesEditor() = default;

void TPropertiesEditor::AddItem(int column, int row, const QString& items, int kind, const std::string& name,
                                const QString& caption, int extra) {
    auto item = std::make_unique<TEditItem>();
    item->Caption = caption;
    item->Name = name;
    item->Items = items;
    item->Row = row;
    item->Column = column;
    item->Kind = kind;
    item->Extra = extra;
    item->Label = new QLabel(this);
    item->Label->setObjectName(QStringLiteral("lbl") + QStr(name));
    item->Label->hide();
    item->Control = MakeControl(this, kind, items, name);
    if (QWidget* c = item->Control) {
        c->setObjectName(QStr(name));
        c->hide();
        c->installEventFilter(this);
        if (auto* combo = qobject_cast<QComboBox*>(c)) {
            connect(combo, &QComboBox::activated, this, [this, c] { Commit(c); });
            if (combo->lineEdit()) combo->lineEdit()->installEventFilter(this);
        }
        if (auto* check = qobject_cast<QCheckBox*>(c)) {
            check->setText(caption);
            connect(check, &QCheckBox::clicked, this, [this, c] { Commit(c); });
        }
        if (auto* edit = qobject_cast<TVORButtonEdit*>(c)) {
            connect(edit->BoundButton(), &QToolButton::clicked, this, Guard([this, edit] {
                        const std::string property = AnsiStr(edit->BoundButton()->objectName().mid(3));
                        TEditItem* it = ItemOf(edit);
                        if (OnButtonClick && it) OnButtonClick(this, property, object_, it->Caption);
                    }));
        }
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(c)) {
            for (QObject* child : spin->children())
                if (auto* w = qobject_cast<QWidget*>(child)) w->installEventFilter(this);
        }
    }
    items_.push_back(std::move(item));
    updateGeometry(); // another row to make room for
    if (!Adding) LayoutItems();
}

QWidget* TPropertiesEditor::GetItemControl(const std::string& name) const {
    for (const auto& item : items_)
        if (SameText(item->Name, name)) return item->Control;
    return nullptr;
}

QLabel* TPropertiesEditor::GetItemLabel(const std::string& name) const {
    for (const auto& item : items_)
        if (SameText(item->Name, name)) return item->Label;
    return nullptr;
}

TEditItem* TPropertiesEditor::ItemOf(QWidget* control) const {
    for (const auto& item : items_)
        if (item->Control == control) return item.get();
    return nullptr;
}

void TPropertiesEditor::LoadControl(TEditItem& item, const QString& value) {
    QWidget* c = item.Control;
    switch (item.Kind) {
    case pkEdit:
    case pkFile:
    case pkFolder:
    case pkButtonEdit:
    case pkButtonEditEx:
        if (auto* e = qobject_cast<QLineEdit*>(c); e && e->text() != value) e->setText(value);
        break;
    case pkComboBox:
        if (auto* cb = static_cast<QComboBox*>(c); cb->currentText() != value) cb->setEditText(value);
        break;
    case pkList: {
        auto* cb = static_cast<QComboBox*>(c);
        cb->setCurrentIndex(cb->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive));
        break;
    }
    case pkTreeList: {
        auto* cb = static_cast<QComboBox*>(c);
        cb->setCurrentIndex(cb->findData(value));
        break;
    }
    case pkSpin: {
        auto* s = static_cast<QSpinBox*>(c);
        bool ok = false;
        const int n = value.trimmed().toInt(&ok);
        if (ok) s->setValue(n);
        else s->findChild<QLineEdit*>()->setText(value);
        break;
    }
    case pkMemo:
        if (auto* m = static_cast<QPlainTextEdit*>(c); m->toPlainText() != value) m->setPlainText(value);
        break;
    case pkCheckBox:
        static_cast<QCheckBox*>(c)->setChecked(value.compare(QLatin1String("1")) == 0 ||
                                               value.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0);
        break;
    case pkDateTime:
    case pkDate:
    case pkTime: {
        TDateTime dt = Now();
        if (!value.isEmpty()) {
            try {
                dt = TextToDateTime(AnsiStr(value));
            } catch (...) {
            }
        }
        static_cast<QDateTimeEdit*>(c)->setDateTime(ToQDateTime(dt));
        break;
    }
    default:
        break;
    }
}

QString TPropertiesEditor::ControlValue(const TEditItem& item) const {
    QWidget* c = item.Control;
    switch (item.Kind) {
    case pkEdit:
    case pkFile:
    case pkFolder:
    case pkButtonEdit:
    case pkButtonEditEx:
        return static_cast<QLineEdit*>(c)->text();
    case pkComboBox:
    case pkList:
        return static_cast<QComboBox*>(c)->currentText();
    case pkTreeList:
        return static_cast<QComboBox*>(c)->currentData().toString();
    case pkSpin: {
        const QString text = static_cast<QSpinBox*>(c)->findChild<QLineEdit*>()->text().trimmed();
        bool ok = false;
        const int n = text.toInt(&ok);
        return ok ? QString::number(n) : text;
    }
    case pkMemo:
        return static_cast<QPlainTextEdit*>(c)->toPlainText();
    case pkCheckBox:
        return static_cast<QCheckBox*>(c)->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    case pkDateTime:
    case pkDate:
    case pkTime: {
        const QDateTime d = static_cast<QDateTimeEdit*>(c)->dateTime();
        return QStr(DateTimeToText(EncodeDateTime(d.date().year(), d.date().month(), d.date().day(), d.time().hour(),
                                                  d.time().minute(), d.time().second(), 0)));
    }
    default:
        return QString();
    }
}

void TPropertiesEditor::LayoutItems() {
    if (Adding || laying_) return;
    laying_ = true;
    setUpdatesEnabled(false);
    std::vector<bool> placed(items_.size(), false);
    std::vector<QWidget*> shown; // in the order they stand
    if (!object_) {
        caption_ = NoObjectText;
        contentHeight_ = 0;
    } else {
        caption_.clear();
        const TRowsExtent extent = RowsExtent();
        const int columns = extent.Columns, captionRoom = extent.WidestCaption + 8;
        int top = 0;
        for (int c = 1; c <= columns; ++c) {
            std::vector<int> rows;
            for (const auto& item : items_)
                if (item->Column == c && std::find(rows.begin(), rows.end(), item->Row) == rows.end())
                    rows.push_back(item->Row);
            for (int row : rows) {
                std::vector<size_t> entries;
                for (size_t i = 0; i < items_.size(); ++i)
                    if (items_[i]->Column == c && items_[i]->Row == row &&
                        object_->GetPropertyAccess(items_[i]->Name) != paHidden)
                        entries.push_back(i);
                if (entries.empty()) continue;
                TEditItem& first = *items_[entries[0]];
                const QString text = RowCaption(entries);
                first.Label->setText(text);
                first.Label->adjustSize();
                // A row is 24 pixels, or its tallest control and a pixel in larger fonts.
                int band = 24;
                for (size_t i : entries)
                    if (items_[i]->Control && items_[i]->Kind != pkMemo)
                        band = std::max(band, ControlHeight(*items_[i]) + 1);
                const TPropertyRowPlace labelPlace =
                    PlacePropertyEntry(width(), columns, c, 0, 1, pkEdit, 24, captionRoom, extent.Editors);
                first.Label->move(labelPlace.LabelX, top + (band - first.Label->height()) / 2);
                first.Label->setVisible(first.Kind != pkCheckBox && !text.isEmpty());
                placed[entries[0]] = true;
                QWidget* last = nullptr;
                for (size_t k = 0; k < entries.size(); ++k) {
                    TEditItem& item = *items_[entries[k]];
                    placed[entries[k]] = true;
                    if (!item.Control) continue;
                    const TPropertyRowPlace p =
                        PlacePropertyEntry(width(), columns, c, int(k), int(entries.size()), item.Kind,
                                           PickerButtonRoom(item), captionRoom, extent.Editors);
                    int cw = 0, e = 0;
                    PropertyColumnWidths(width(), columns, cw, e, captionRoom, extent.Editors);
                    const int w = item.Kind == pkCheckBox ? cw : p.ControlWidth;
                    const QString value = QStr(object_->GetPropertyValue(item.Name));
                    const bool readOnly = object_->GetPropertyAccess(item.Name) == paReadOnly;
                    // A read-only memo cannot be scrolled: it is as tall as its lines.
                    if (auto* memo = qobject_cast<QPlainTextEdit*>(item.Control); memo && item.Kind == pkMemo)
                        memo->setFixedHeight(readOnly ? MemoHeightFor(memo, value, std::max(0, w)) : kMemoHeight);
                    const int h = ControlHeight(item);
                    item.Control->setGeometry(p.ControlX, top, std::max(0, w), h);
                    LoadControl(item, value);
                    item.Control->setEnabled(!readOnly);
                    item.Control->show();
                    shown.push_back(item.Control);
                    last = item.Control;
                }
                top += (last && qobject_cast<QPlainTextEdit*>(last)) ? last->height() + 2 : band;
            }
        }
        contentHeight_ = top;
    }
    for (size_t i = 0; i < items_.size(); ++i) {
        if (placed[i]) continue;
        items_[i]->Label->hide();
        if (items_[i]->Control) items_[i]->Control->hide();
    }
    // Tab runs from the panel through its controls in the order they stand, then on to what
    // follows the panel.
    QWidget* previous = this;
    for (QWidget* control : shown) {
        QWidget::setTabOrder(previous, control);
        previous = control;
    }
    for (const auto& item : items_) {
        if (!object_) item->Label->hide();
        // The "..." button of a button edit goes with its edit.
        if (auto* edit = qobject_cast<TVORButtonEdit*>(item->Control))
            edit->BoundButton()->setVisible(!edit->isHidden());
    }
    setUpdatesEnabled(true);
    update();
    laying_ = false;
    if (OnLayout) OnLayout(this);
}

int TPropertiesEditor::ControlHeight(const TEditItem& item) const {
    if (item.Kind == pkMemo) return item.Control->height();
    const QSize hint = item.Control->sizeHint();
    return hint.isValid() ? hint.height() : std::min(item.Control->height(), 22);
}

int TPropertiesEditor::PickerButtonRoom(const TEditItem& item) const {
    auto* edit = qobject_cast<TVORButtonEdit*>(item.Control);
    return edit && edit->BoundButton() ? std::max(24, edit->BoundButton()->NeededWidth() + 4) : 24;
}

QString TPropertiesEditor::RowCaption(const std::vector<size_t>& entries) const {
    QString text = items_[entries[0]]->Caption;
    if (entries.size() == 2 && !items_[entries[1]]->Caption.isEmpty())
        text += QStringLiteral(", ") + items_[entries[1]]->Caption.toLower();
    if (!text.isEmpty()) text += QLatin1Char(':');
    return text;
}

TPropertiesEditor::TRowsExtent TPropertiesEditor::RowsExtent() const {
    TRowsExtent extent;
    for (size_t i = 0; i < items_.size(); ++i) {
        const TEditItem& item = *items_[i];
        extent.Columns = std::max(extent.Columns, item.Column);
        std::vector<size_t> entries;
        for (size_t j = 0; j < items_.size(); ++j)
            if (items_[j]->Column == item.Column && items_[j]->Row == item.Row) entries.push_back(j);
        if (entries[0] != i) continue; // once per row
        if (item.Kind != pkCheckBox)
            extent.WidestCaption =
                std::max(extent.WidestCaption, item.Label->fontMetrics().horizontalAdvance(RowCaption(entries)));
        int controls = 0, band = 24;
        for (size_t j : entries) {
            const TEditItem& entry = *items_[j];
            if (!entry.Control) continue;
            const int room = IsPicker(entry.Kind) ? PickerButtonRoom(entry) : 0;
            controls = std::max(controls, entry.Control->minimumSizeHint().width() + room);
            band = entry.Kind == pkMemo ? entry.Control->height() + 2 : std::max(band, ControlHeight(entry) + 1);
        }
        extent.Editors = std::max(extent.Editors, controls * int(entries.size()));
        extent.Height += band;
    }
    return extent;
}

QSize TPropertiesEditor::minimumSizeHint() const {
    // A column is wide enough when it holds the widest row caption, the 8 pixels before the editor,
    // and the widest row of controls side by side.
    const TRowsExtent extent = RowsExtent();
    const int column = extent.WidestCaption + 8 + extent.Editors;
    return QSize(extent.Columns * column + 8 * (extent.Columns - 1), extent.Height);
}

void TPropertiesEditor::CommitValue(QWidget* control) {
    TEditItem* item = ItemOf(control);
    if (!object_ || !item || !item->Control) return;
    const std::string current = object_->GetPropertyValue(item->Name);
    const std::string value = AnsiStr(ControlValue(*item));
    try {
        if (value != current && OnBeforeChange) OnBeforeChange(this, object_, value, item->Name);
        object_->SetPropertyValue(item->Name, value);
        if (OnAfterChange) OnAfterChange(this, object_, value, item->Name);
    } catch (...) {
        control->setFocus();
        throw;
    }
    if (value != current) LayoutItems();
}

void TPropertiesEditor::Commit(QWidget* control) {
    RunGuarded([&] { CommitValue(control); });
}

bool TPropertiesEditor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && !laying_) {
        auto* w = qobject_cast<QWidget*>(watched);
        // The inner edit of a combo or spin box stands for its box.
        while (w && !ItemOf(w))
            w = w->parentWidget() == this ? nullptr : w->parentWidget();
        if (w) {
            const auto* focus = static_cast<QFocusEvent*>(event);
            // Leaving for a window of its own (a popup list) is not leaving the control.
            if (focus->reason() != Qt::PopupFocusReason) Commit(w);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TPropertiesEditor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutItems();
}

void TPropertiesEditor::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (caption_.isEmpty()) return;
    QPainter p(this);
    p.drawText(rect(), Qt::AlignCenter, caption_);
}

void TPropertiesEditor::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    for (const auto& item : items_)
        if (item->Control && item->Control->isVisible() && item->Control->isEnabled() &&
            item->Control->focusPolicy() != Qt::NoFocus) {
            // Shift+Tab from the first control passes the panel on to what stands before it.
            if (event->reason() == Qt::BacktabFocusReason)
                focusPreviousChild();
            else
                item->Control->setFocus(event->reason());
            return;
        }
}

} // namespace fw
