#include "gui/controls/vorlentctrls.h"

#include "gui/controls/zFilteredList.h"
#include "gui/controls/zFilteredListBox.h"
#include "gui/framework/zQtText.h"
#include "gui/framework/zServices.h"
#include "gui/framework/zSlotGuard.h"
#include "platform/rtl/rtlStrings.h"

#include <QCheckBox>
#include <QCompleter>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLayout>
#include <QPainter>
#include <QShortcutEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVariant>

#include <algorithm>
#include <limits>

namespace fw {

// --- bound label and button ----------------------------------------------------------------------

TVORBoundLabel::TVORBoundLabel(QWidget* owner) : QLabel(owner ? owner->parentWidget() : nullptr) {
    setObjectName(QStringLiteral("BoundLabel"));
    setBuddy(owner);
    setAttribute(Qt::WA_TranslucentBackground);
}

TVORBoundButton::TVORBoundButton(QWidget* parent, bool withCaption) : QToolButton(parent) {
    setObjectName(QStringLiteral("BoundButton"));
    resize(20, 21);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    if (withCaption)
        setText(QStringLiteral("..."));
    else
        setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
}

int TVORBoundButton::NeededWidth() const {
    const int content = text().isEmpty() ? iconSize().width() + 2 : fontMetrics().horizontalAdvance(text()) + 6;
    return std::max(20, content);
}

TLabelBinder::TLabelBinder(QWidget* control, bool withLabel, bool withButton)
    : QObject(control), control_(control) {
    if (withLabel) {
        label_ = new TVORBoundLabel(control);
        label_->setText(control->objectName());
        label_->setVisible(control->parentWidget() != nullptr);
    }
    if (withButton) {
        button_ = new TVORBoundButton(control->parentWidget());
        button_->setVisible(control->parentWidget() != nullptr);
    }
    control->installEventFilter(this);
}

TLabelBinder::~TLabelBinder() {
    delete label_.data();
    delete button_.data();
}

void TLabelBinder::Place() {
    const QRect r = control_->geometry();
    if (label_) {
        label_->adjustSize();
        label_->move(PlaceBoundLabel(r, label_->size(), Spacing, Position, CaptionWidth));
    }
    if (button_) button_->setGeometry(r.x() + r.width() + 2, r.y(), button_->NeededWidth(), r.height());
}

void TLabelBinder::Reparent() {
    QWidget* parent = control_->parentWidget();
    for (QWidget* w : {static_cast<QWidget*>(label_.data()), static_cast<QWidget*>(button_.data())}) {
        if (!w) continue;
        w->setParent(parent);
        w->setVisible(parent && !control_->isHidden());
    }
    Place();
}

bool TLabelBinder::eventFilter(QObject* watched, QEvent* event) {
    if (watched != control_) return false;
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize: Place(); break;
    case QEvent::ParentChange: Reparent(); break;
    case QEvent::Show:
    case QEvent::Hide:
        if (label_ && control_->parentWidget()) label_->setVisible(!control_->isHidden());
        if (button_ && control_->parentWidget()) button_->setVisible(!control_->isHidden());
        break;
    case QEvent::EnabledChange:
        if (button_) button_->setEnabled(control_->isEnabled());
        break;
    case QEvent::DynamicPropertyChange: {
        const QByteArray name = static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName();
        const QVariant value = control_->property(name.constData());
        if (name == "labelText" && label_) label_->setText(value.toString());
        else if (name == "labelPosition") Position = TLabelPosition(value.toInt());
        else if (name == "labelSpacing") Spacing = value.toInt();
        else if (name == "captionWidth") CaptionWidth = value.toInt();
        Place();
        break;
    }
    default: break;
    }
    return false;
}

void TVORLabeledControl::SetLabelText(const QString& text) {
    if (BoundLabel()) BoundLabel()->setText(text);
    binder_->Place();
}

void SetReadOnlyColor(QWidget* widget, bool readOnly) {
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Base, ToQColor(readOnly ? clBtnFace : clWindow));
    widget->setPalette(pal);
}

// --- edits ---------------------------------------------------------------------------------------

TVORCustomEdit::TVORCustomEdit(QWidget* parent) : QLineEdit(parent) {}

TVORCustomComboBox::TVORCustomComboBox(QWidget* parent) : QComboBox(parent) {}

TVORLabeledEdit::TVORLabeledEdit(QWidget* parent) : TVORLabeledEdit(parent, false) {}

TVORLabeledEdit::TVORLabeledEdit(QWidget* parent, bool withButton) : TVORCustomEdit(parent) {
    binder_ = new TLabelBinder(this, true, withButton);
}

void TVORLabeledEdit::SetReadOnlyEx(bool readOnly) {
    readOnlyEx_ = readOnly;
    setReadOnly(readOnly);
    SetReadOnlyColor(this, readOnly);
}

TVORSpinEdit::TVORSpinEdit(QWidget* parent) : QSpinBox(parent) {
    setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

void TVORSpinEdit::SetReadOnlyEx(bool readOnly) {
    readOnlyEx_ = readOnly;
    setReadOnly(readOnly);
    SetReadOnlyColor(this, readOnly);
}

TVORLabeledIntegerEdit::TVORLabeledIntegerEdit(QWidget* parent) : TVORSpinEdit(parent) {
    binder_ = new TLabelBinder(this, true, false);
}

void TVORLabeledIntegerEdit::SetReadOnlyEx(bool readOnly) {
    TVORSpinEdit::SetReadOnlyEx(readOnly);
    TVORLabeledControl::readOnlyEx_ = readOnly;
}

TVORLabeledMemo::TVORLabeledMemo(QWidget* parent) : QPlainTextEdit(parent) {
    binder_ = new TLabelBinder(this, true, false);
}

void TVORLabeledMemo::SetReadOnlyEx(bool readOnly) {
    readOnlyEx_ = readOnly;
    setReadOnly(readOnly);
    SetReadOnlyColor(this, readOnly);
}

TVORLabeledComboBox::TVORLabeledComboBox(QWidget* parent) : TVORCustomComboBox(parent) {
    binder_ = new TLabelBinder(this, true, false);
}

void TVORLabeledComboBox::SetReadOnlyEx(bool readOnly) {
    readOnlyEx_ = readOnly;
    setEnabled(!readOnly);
    SetReadOnlyColor(this, readOnly);
}

void TVORLabeledComboBox::SetAutoComplete(bool on) {
    autoComplete_ = on;
    if (isEditable() && completer()) completer()->setCompletionMode(on ? QCompleter::InlineCompletion
                                                                       : QCompleter::UnfilteredPopupCompletion);
}

void TVORLabeledComboBox::keyPressEvent(QKeyEvent* event) {
    TVORCustomComboBox::keyPressEvent(event);
    if (AutoDropDown && !event->text().isEmpty() && event->text()[0].isPrint()) showPopup();
}

// --- buttons and pickers -------------------------------------------------------------------------

TVORLabeledBitButton::TVORLabeledBitButton(QWidget* parent) : QPushButton(parent) {
    binder_ = new TLabelBinder(this, true, false);
    setFlat(true);
}

void TVORLabeledBitButton::SetReadOnlyEx(bool readOnly) {
    readOnlyEx_ = readOnly;
    setEnabled(!readOnly);
}

void TVORLabeledBitButton::SetColor(TColor color) {
    color_ = color;
    update();
}

void TVORLabeledBitButton::paintEvent(QPaintEvent* event) {
    {
        QPainter p(this);
        p.fillRect(rect(), ToQColor(color_));
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (!text().isEmpty()) QPushButton::paintEvent(event);
}

TVORLabeledButtonEdit::TVORLabeledButtonEdit(QWidget* parent) : TVORLabeledEdit(parent, true) {
    connect(BoundButton(), &QToolButton::clicked, this, Guard([this] { ButtonClick(); }));
}

TVORLabeledFilePicker::TVORLabeledFilePicker(QWidget* parent) : TVORLabeledButtonEdit(parent) {
    BoundButton()->setText(QString());
    BoundButton()->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
}

void TVORLabeledFilePicker::ButtonClick() {
    PickFileInto(this, Filter, DefaultExt);
}

TVORLabeledDirectoryPicker::TVORLabeledDirectoryPicker(QWidget* parent) : TVORLabeledButtonEdit(parent) {
    BoundButton()->setText(QString());
    BoundButton()->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
}

void TVORLabeledDirectoryPicker::ButtonClick() {
    PickDirectoryInto(this);
}

TVORLabeledColorPicker::TVORLabeledColorPicker(QWidget* parent) : TVORLabeledBitButton(parent) {
    setText(QString());
    connect(this, &QPushButton::clicked, this, Guard([this] {
        TColor color = Color();
        if (Services().ChooseColor(color)) SetColor(color);
        emit OnColorChange();
    }));
}

bool PickFileInto(QLineEdit* edit, const QString& filter, const QString& defaultExt) {
    TFileDialogRequest request;
    const QFileInfo current(edit->text());
    if (!edit->text().isEmpty() && current.isFile())
        request.FileName = current.absoluteFilePath();
    else if (!edit->text().isEmpty() && current.absoluteDir().exists())
        request.InitialDir = current.absolutePath();
    request.Filter = filter;
    request.DefaultExt = defaultExt;
    if (!Services().OpenFileDialog(request)) return false;
    edit->setText(request.FileName);
    return true;
}

bool BrowseForFolder(const QString& title, const QString& root, QString& folder) {
    return Services().BrowseForFolder(title, root, folder);
}

bool PickDirectoryInto(QLineEdit* edit) {
    QString folder = edit->text();
    if (!BrowseForFolder(QStringLiteral("Select Directory"), QString(), folder)) return false;
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    edit->setText(folder);
    return true;
}

int ShellOpenURL(const QString& file) {
    return Services().OpenURL(file) ? 42 : 2;
}

// --- integer edit --------------------------------------------------------------------------------

bool IntegerEditAcceptsChar(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QChar(8);
}

bool IntegerEditAcceptsText(const QString& text) {
    if (text == QLatin1String("-")) return true;
    int n = 0;
    return TryStrToInt(AnsiStr(text), n) && !text.startsWith(QLatin1Char(' ')) &&
           !text.startsWith(QLatin1Char('$')) && !text.contains(QLatin1Char('x'), Qt::CaseInsensitive);
}

TVORIntegerEdit::TVORIntegerEdit(QWidget* parent) : QLineEdit(parent) {
    setText(QStringLiteral("0"));
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) { CheckText(t); });
}

void TVORIntegerEdit::CheckText(const QString& text) {
    if (IntegerEditAcceptsText(text)) {
        lastAccepted_ = text;
        return;
    }
    setText(lastAccepted_); // the last accepted text comes back
}

int TVORIntegerEdit::Value() const {
    return StrToInt(AnsiStr(text()));
}

void TVORIntegerEdit::SetValue(int value) {
    setText(QString::number(value));
}

void TVORIntegerEdit::SetReadOnlyEx(bool readOnly) {
    readOnlyEx_ = readOnly;
    setReadOnly(readOnly);
    SetReadOnlyColor(this, readOnly);
}

void TVORIntegerEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
    case Qt::Key_Backspace: QLineEdit::keyPressEvent(event); return;
    default: break;
    }
    if (event->matches(QKeySequence::Paste)) { // a control character: dropped
        event->accept();
        return;
    }
    const QString t = event->text();
    if (!t.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (!IntegerEditAcceptsChar(t[0])) {
            event->accept();
            return;
        }
        lastAccepted_ = text();
    }
    QLineEdit::keyPressEvent(event);
}

// --- group box layout ----------------------------------------------------------------------------

namespace {

bool IsHelperControl(QWidget* w) {
    return qobject_cast<TVORBoundLabel*>(w) || qobject_cast<TVORBoundButton*>(w) ||
           qobject_cast<TVORInfoLabel*>(w);
}

} // namespace

std::vector<QWidget*> GetArrangedControls(QGroupBox* box) {
    std::vector<QWidget*> children;
    for (QWidget* w : box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!IsHelperControl(w) && !w->isHidden()) children.push_back(w);
    // Ascending tab order: the order in which Tab reaches them from the box.
    std::vector<QWidget*> ordered;
    QWidget* w = box->nextInFocusChain();
    for (int guard = 0; w && w != box && guard < 10000; w = w->nextInFocusChain(), ++guard)
        if (std::find(children.begin(), children.end(), w) != children.end() &&
            std::find(ordered.begin(), ordered.end(), w) == ordered.end())
            ordered.push_back(w);
    for (QWidget* c : children)
        if (std::find(ordered.begin(), ordered.end(), c) == ordered.end()) ordered.push_back(c);
    return ordered;
}

int CountVisibleControls(QGroupBox* box) {
    int n = 0;
    for (QWidget* w : box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!qobject_cast<TVORBoundLabel*>(w) && !qobject_cast<TVORBoundButton*>(w) && !w->isHidden()) ++n;
    return n;
}

void ArrangeGroupBox(QGroupBox* box, int width, int captionWidth, int rowHeight) {
    const std::vector<QWidget*> controls = GetArrangedControls(box);
    std::vector<TArrangedControl> rows;
    for (QWidget* w : controls) {
        TArrangedControl c;
        c.Geometry = w->geometry();
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
            qobject_cast<QCheckBox*>(w)) {
            c.Geometry.setHeight(w->sizeHint().height());
            rowHeight = std::max(rowHeight, c.Geometry.height() + 2);
        }
        if (auto* labeled = dynamic_cast<TVORLabeledControl*>(w); labeled && labeled->BoundLabel())
            captionWidth = std::max(captionWidth, labeled->BoundLabel()->sizeHint().width() + labeled->LabelSpacing());
        if (auto* be = qobject_cast<TVORLabeledButtonEdit*>(w)) {
            c.Kind = TArrangedControl::LabeledButtonEdit;
            c.ButtonWidth = be->BoundButton() ? be->BoundButton()->width() : 0;
        } else if (qobject_cast<TVORLabeledEdit*>(w) || qobject_cast<TVORLabeledBitButton*>(w) ||
                   qobject_cast<TVORLabeledComboBox*>(w) || qobject_cast<TVORLabeledIntegerEdit*>(w)) {
            c.Kind = TArrangedControl::Labeled;
        } else if (qobject_cast<QCheckBox*>(w)) {
            c.Kind = TArrangedControl::CheckBox;
        }
        rows.push_back(c);
    }
    const QSize size = ArrangeRows(rows, width, captionWidth, rowHeight, std::max(18, box->fontMetrics().height() + 4));
    for (size_t i = 0; i < controls.size(); ++i) {
        if (auto* labeled = dynamic_cast<TVORLabeledControl*>(controls[i]);
            labeled && rows[i].Kind != TArrangedControl::Other && rows[i].Kind != TArrangedControl::CheckBox)
            labeled->SetCaptionWidth(captionWidth);
        controls[i]->setGeometry(rows[i].Geometry);
    }
    box->setFixedSize(size);
}

// --- URL label -----------------------------------------------------------------------------------

TVORURLLabel::TVORURLLabel(QWidget* parent) : QWidget(parent) {
    resize(65, 17);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    savedColor_ = FontColor;
}

void TVORURLLabel::SetCaption(const QString& caption) {
    caption_ = caption;
    UpdateShortcut();
    if (autoSize_) AdjustBounds();
    update();
}

void TVORURLLabel::SetAutoSize(bool on) {
    autoSize_ = on;
    if (on) AdjustBounds();
}

void TVORURLLabel::SetWordWrap(bool on) {
    wordWrap_ = on;
    if (autoSize_) AdjustBounds();
    update();
}

void TVORURLLabel::SetShadowSize(int size) {
    shadowSize_ = size;
    if (autoSize_) AdjustBounds();
    update();
}

QString TVORURLLabel::URL() const {
    if (caption_.isEmpty() || !URLEnabled) return QString();
    return URLOfCaption(caption_, URLType, URLTypeAdd);
}

int TVORURLLabel::DrawShadowText(QPainter* painter, QRect& rect, int flags, bool measure) const {
    QString text = caption_;
    if (text.isEmpty() || (ShowAccelChar && text == QLatin1String("&"))) text = QStringLiteral(" ");
    TColor textColor = FontColor;
    TColor shadowColor = ShadowColor;
    int d = shadowSize_;
    TShadowPosition pos = ShadowPos;
    if (!isEnabled()) { // engraved
        textColor = clGrayText;
        shadowColor = clBtnHighlight;
        if (d == 0) {
            d = 1;
            pos = spRightBottom;
        }
    }
    QPoint textOffset, shadowOffset;
    ShadowOffsets(pos, d, textOffset, shadowOffset);
    const QFontMetrics fm(font());
    const QRect bound = fm.boundingRect(rect, flags, text);
    const QRect textRect = bound.translated(textOffset);
    const QRect shadowRect = bound.translated(shadowOffset);
    if (!measure && painter) {
        if (d > 0) {
            painter->setPen(ToQColor(shadowColor));
            painter->drawText(rect.translated(shadowOffset), flags, text);
        }
        painter->setPen(ToQColor(textColor));
        painter->drawText(rect.translated(textOffset), flags, text);
    }
    rect = textRect.united(shadowRect);
    const int h = bound.height();
    return h > 0 ? h + d : h;
}

QSize TVORURLLabel::TextSize() const {
    int flags = int(Alignment) | Qt::AlignTop | Qt::TextExpandTabs;
    if (wordWrap_) flags |= Qt::TextWordWrap;
    if (ShowAccelChar) flags |= Qt::TextShowMnemonic;
    QRect r(0, 0, wordWrap_ ? width() - 2 : 100000, 100000);
    DrawShadowText(nullptr, r, flags, true);
    return QSize(r.width() + 2, r.height());
}

void TVORURLLabel::AdjustBounds() {
    const int right = x() + width();
    resize(TextSize());
    if (Alignment & Qt::AlignRight) move(right - width(), y());
    updateGeometry();
}

QSize TVORURLLabel::sizeHint() const {
    return autoSize_ ? TextSize() : size();
}

void TVORURLLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!Transparent) p.fillRect(rect(), palette().color(QPalette::Window));
    p.setFont(font());
    int flags = int(Alignment) | Qt::AlignTop | Qt::TextExpandTabs;
    if (wordWrap_) flags |= Qt::TextWordWrap;
    flags |= ShowAccelChar ? Qt::TextShowMnemonic : Qt::TextHideMnemonic;
    QRect r = rect().adjusted(1, 0, -1, 0);
    if (Layout & (Qt::AlignVCenter | Qt::AlignBottom)) {
        QRect m = r;
        DrawShadowText(nullptr, m, flags, true);
        const int shift = (Layout & Qt::AlignBottom) ? height() - m.bottom() - 1 : (height() - m.bottom() - 1) / 2;
        r.translate(0, shift);
    }
    DrawShadowText(&p, r, flags, false);
    if (ShowFocus && hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
}

void TVORURLLabel::enterEvent(QEnterEvent* event) {
    savedColor_ = FontColor;
    FontColor = LinkColor;
    update();
    QWidget::enterEvent(event);
}

void TVORURLLabel::leaveEvent(QEvent* event) {
    FontColor = savedColor_;
    update();
    QWidget::leaveEvent(event);
}

void TVORURLLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
        const QString url = URL();
        if (!url.isEmpty()) ShellOpenURL(url);
        update();
    }
    QWidget::mouseReleaseEvent(event);
}

void TVORURLLabel::UpdateShortcut() {
    if (shortcutId_) releaseShortcut(shortcutId_);
    shortcutId_ = 0;
    const QKeySequence key = QKeySequence::mnemonic(caption_);
    if (!key.isEmpty()) shortcutId_ = grabShortcut(key);
}

bool TVORURLLabel::event(QEvent* e) {
    if (e->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(e)->shortcutId() == shortcutId_) {
        if (FocusControl && isEnabled() && ShowAccelChar && FocusControl->focusPolicy() != Qt::NoFocus)
            FocusControl->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    return QWidget::event(e);
}

void TVORURLLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange && autoSize_) AdjustBounds();
    QWidget::changeEvent(event);
}

// --- info label ----------------------------------------------------------------------------------

TVORInfoLabel::TVORInfoLabel(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TVORInfoLabel::SetCaption(const QString& caption) {
    caption_ = caption;
    AdjustHeight();
    updateGeometry();
    update();
}

void TVORInfoLabel::SetBitmap(const QPixmap& bitmap) {
    bitmap_ = bitmap;
    AdjustHeight();
    updateGeometry();
    update();
}

int TVORInfoLabel::NeededHeight(int width) const {
    const int textWidth = InfoLabelTextWidth(width, bitmap_.isNull() ? 0 : bitmap_.width());
    int flags = int(Alignment) | Qt::TextExpandTabs;
    if (WordWrap) flags |= Qt::TextWordWrap;
    const QRect r = fontMetrics().boundingRect(QRect(0, 0, std::max(textWidth, 1), 100000), flags, caption_);
    return InfoLabelHeight(caption_.isEmpty() ? 0 : r.height(), bitmap_.isNull() ? 0 : bitmap_.height());
}

QSize TVORInfoLabel::sizeHint() const {
    const int w = std::max(width(), 200);
    return QSize(w, NeededHeight(w));
}

void TVORInfoLabel::AdjustHeight() {
    if (!AutoSize) return;
    // In a layout the height follows from heightForWidth; placed by hand, the label sizes itself.
    QWidget* parent = parentWidget();
    if (parent && parent->layout() && parent->layout()->indexOf(this) >= 0) {
        updateGeometry();
        return;
    }
    const int h = NeededHeight(width());
    if (h != height()) resize(width(), h);
}

void TVORInfoLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    AdjustHeight();
}

void TVORInfoLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!Transparent) p.fillRect(rect(), palette().color(QPalette::Window));
    QRect r = rect().adjusted(8, 8, -8, -8);
    if (!bitmap_.isNull() && bitmap_.width() > 0) {
        p.drawPixmap(8, 8, bitmap_);
        r.setLeft(r.left() + bitmap_.width() + 8);
    }
    int flags = int(Alignment) | Qt::TextExpandTabs;
    if (WordWrap) flags |= Qt::TextWordWrap;
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(r, flags, caption_);
}

// --- filter history box --------------------------------------------------------------------------

TVORLabeledFilterComboBox::TVORLabeledFilterComboBox(QWidget* parent) : TVORLabeledComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    SetLabelText(QStringLiteral("Filter:"));
    connect(this, &QComboBox::textActivated, this, Guard([this](const QString& t) { ChooseFilter(t); }));
}

void TVORLabeledFilterComboBox::SetHistory(const QString& text) {
    clear();
    addItems(FilterHistoryItems(text));
}

QString TVORLabeledFilterComboBox::History() const {
    QStringList parts;
    for (int i = 0; i < count(); ++i)
        if (itemText(i) != NoFilterText()) parts << itemText(i);
    return parts.join(QLatin1Char('|'));
}

void TVORLabeledFilterComboBox::ChooseFilter(const QString& text) {
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << itemText(i);
    const QString filter = ChooseFilterInHistory(items, text);
    const QString shown = currentText();
    blockSignals(true);
    clear();
    addItems(items);
    setEditText(shown);
    blockSignals(false);
    if (ListBox && ListBox->FilterText() != filter) {
        ListBox->SetFilterText(filter);
        ListBox->ApplyFilter();
    }
}

} // namespace fw
