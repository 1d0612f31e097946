// The rows of the program's trees and grids: each as high as its text's line with the style's
// margins above and below it, so that no part of the text (an underscore, a descender) is cut off
// or drawn over by a grid line, at any font size.
#pragma once

#include <QStyledItemDelegate>

class QFont;
class QWidget;

namespace fw {

// The height of a row whose text is in the font, in the view: the font's line spacing, the style's
// focus-frame margin above and below it, and a pixel each side for a grid line.
int ItemRowHeight(const QWidget* view, const QFont& font);

// A delegate whose rows are at least ItemRowHeight high in the font of their text; the delegates
// of the trees and grids derive from it.
class TItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace fw
