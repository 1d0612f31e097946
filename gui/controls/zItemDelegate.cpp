#include "gui/controls/zItemDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace fw {

int ItemRowHeight(const QWidget* view, const QFont& font) {
    const QStyle* style = view ? view->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, view) + 1;
    return QFontMetrics(font).lineSpacing() + 2 * margin;
}

QSize TItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    size.setHeight(std::max(size.height(), ItemRowHeight(item.widget, item.font)));
    return size;
}

} // namespace fw
