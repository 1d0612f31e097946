#include "gui/controls/zOrderBox.h"

#include "gui/controls/zControlLayout.h"

#include <QStyle>
#include <QToolButton>

namespace fw {

TVOROrderBox::TVOROrderBox(QWidget* parent) : QWidget(parent) {
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("List"));
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setDragDropMode(QAbstractItemView::InternalMove); // drags from itself only
    list_->setDefaultDropAction(Qt::MoveAction);
    up_ = new QToolButton(this);
    up_->setObjectName(QStringLiteral("MOVEUP"));
    up_->setAutoRaise(true);
    up_->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    up_->resize(24, 24);
    down_ = new QToolButton(this);
    down_->setObjectName(QStringLiteral("MOVEDOWN"));
    down_->setAutoRaise(true);
    down_->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    down_->resize(24, 24);
    connect(up_, &QToolButton::clicked, this, &TVOROrderBox::MoveUp);
    connect(down_, &QToolButton::clicked, this, &TVOROrderBox::MoveDown);
}

QStringList TVOROrderBox::Items() const {
    QStringList out;
    for (int i = 0; i < list_->count(); ++i)
        out << list_->item(i)->text();
    return out;
}

void TVOROrderBox::SetItems(const QStringList& items) {
    list_->clear();
    list_->addItems(items);
}

void TVOROrderBox::Move(bool up) {
    std::vector<QString> items;
    std::vector<bool> selected;
    for (int i = 0; i < list_->count(); ++i) {
        items.push_back(list_->item(i)->text());
        selected.push_back(list_->item(i)->isSelected());
    }
    if (up)
        MoveSelectionUp(items, selected);
    else
        MoveSelectionDown(items, selected);
    for (int i = 0; i < list_->count(); ++i) {
        list_->item(i)->setText(items[size_t(i)]);
        list_->item(i)->setSelected(selected[size_t(i)]);
    }
}

void TVOROrderBox::MoveUp() {
    Move(true);
}

void TVOROrderBox::MoveDown() {
    Move(false);
}

void TVOROrderBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const TOrderBoxLayout l = OrderBoxLayout(size(), up_->size());
    list_->setGeometry(l.List);
    up_->setGeometry(l.Up);
    down_->setGeometry(l.Down);
    update();
}

} // namespace fw
