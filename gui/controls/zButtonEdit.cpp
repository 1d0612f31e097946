#include "gui/controls/zButtonEdit.h"

#include "gui/framework/frmMemoDialog.h"
#include "gui/framework/zSlotGuard.h"

#include <QEvent>
#include <QToolButton>

namespace fw {

TVORButtonEdit::TVORButtonEdit(QWidget* parent) : QLineEdit(parent) {
    binder_ = new TLabelBinder(this, false, true);
    connect(BoundButton(), &QToolButton::clicked, this, Guard([this] { ButtonClick(); }));
}

TVORFilePicker::TVORFilePicker(QWidget* parent) : TVORButtonEdit(parent) {
    BoundButton()->setText(QString());
    BoundButton()->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
}

void TVORFilePicker::ButtonClick() {
    if (PickFileInto(this, Filter, DefaultExt) && focusPolicy() != Qt::NoFocus && isEnabled()) setFocus();
}

TVORDirectoryPicker::TVORDirectoryPicker(QWidget* parent) : TVORButtonEdit(parent) {
    BoundButton()->setText(QString());
    BoundButton()->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
}

void TVORDirectoryPicker::ButtonClick() {
    if (PickDirectoryInto(this) && focusPolicy() != Qt::NoFocus && isEnabled()) setFocus();
}

QRect InnerButtonRect(const QSize& client, bool singleFlatBorder) {
    const int top = singleFlatBorder ? 1 : 0;
    const int height = client.height() - 2 * top;
    return QRect(client.width() - height - top, top, height, height);
}

TVORCustomButtonEditEx::TVORCustomButtonEditEx(QWidget* parent) : TVORCustomEdit(parent) {
    button_ = new QToolButton(this);
    button_->setObjectName(QStringLiteral("Button"));
    button_->setText(QStringLiteral("..."));
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setCursor(Qt::ArrowCursor);
    connect(button_, &QToolButton::clicked, this, Guard([this] { Click(); }));
}

void TVORCustomButtonEditEx::Click() {
    ButtonClick();
    setText(EditTextInMemo(text()));
    setFocus();
}

void TVORCustomButtonEditEx::resizeEvent(QResizeEvent* event) {
    TVORCustomEdit::resizeEvent(event);
    const QRect r = InnerButtonRect(size(), !hasFrame());
    button_->setGeometry(r);
    setTextMargins(0, 0, r.width(), 0); // the text stays clear of the button
}

void TVORCustomButtonEditEx::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) button_->setEnabled(isEnabled());
    TVORCustomEdit::changeEvent(event);
}

TVORButtonEditEx::TVORButtonEditEx(QWidget* parent) : TVORCustomButtonEditEx(parent) {}

} // namespace fw
