#include "gui/controls/zControlLayout.h"

#include <algorithm>
#include <utility>

namespace fw {

QPoint PlaceBoundLabel(const QRect& control, const QSize& label, int spacing, TLabelPosition position,
                       int captionWidth) {
    const int d = control.height() - label.height();
    if (position == lpLeft && captionWidth > 0) return QPoint(control.x() - captionWidth, control.y() + d / 2);
    switch (position) {
    case lpAbove: return QPoint(control.x(), control.y() - label.height() - spacing);
    case lpBelow: return QPoint(control.x(), control.y() + control.height() + spacing);
    case lpRight: return QPoint(control.x() + control.width() + spacing, control.y() + d / 2);
    case lpLeft:
    default: return QPoint(control.x() - label.width() - spacing, control.y() + d / 2);
    }
}

QSize ArrangeRows(std::vector<TArrangedControl>& controls, int width, int captionWidth, int rowHeight, int firstTop) {
    int row = 0;
    for (TArrangedControl& c : controls) {
        const int top = rowHeight * row + firstTop + (c.Kind == TArrangedControl::CheckBox ? 2 : 0);
        switch (c.Kind) {
        case TArrangedControl::LabeledButtonEdit:
            c.CaptionWidth = captionWidth;
            c.Geometry = QRect(captionWidth + 8, top, width - captionWidth - 18 - (c.ButtonWidth + 2),
                               c.Geometry.height());
            break;
        case TArrangedControl::Labeled:
            c.CaptionWidth = captionWidth;
            c.Geometry = QRect(captionWidth + 8, top, width - captionWidth - 18, c.Geometry.height());
            break;
        default: c.Geometry = QRect(8, top, c.Geometry.width(), c.Geometry.height()); break;
        }
        ++row;
    }
    return QSize(width, rowHeight * row + firstTop + 10);
}

void MoveSelectionUp(std::vector<QString>& items, std::vector<bool>& selected) {
    for (size_t i = 1; i < items.size(); ++i)
        if (selected[i]) {
            std::swap(items[i], items[i - 1]);
            const bool above = selected[i - 1];
            selected[i - 1] = true;
            selected[i] = above;
        }
}

void MoveSelectionDown(std::vector<QString>& items, std::vector<bool>& selected) {
    if (items.size() < 2) return;
    for (size_t i = items.size() - 1; i-- > 0;)
        if (selected[i]) {
            std::swap(items[i], items[i + 1]);
            const bool below = selected[i + 1];
            selected[i + 1] = true;
            selected[i] = below;
        }
}

TOrderBoxLayout OrderBoxLayout(const QSize& panel, const QSize& button) {
    TOrderBoxLayout l;
    l.List = QRect(0, 0, panel.width() - button.width() - 4, panel.height());
    const int left = l.List.right() + 1 + 4;
    const int upTop = l.List.y() + l.List.height() / 2 - (2 * button.height() + 8) / 2;
    l.Up = QRect(QPoint(left, upTop), button);
    l.Down = QRect(QPoint(left, upTop + button.height() + 4), button);
    return l;
}

QString URLPrefix(TURLType type) {
    static const char* const prefixes[] = {"file://", "ftp://",  "gopher://", "http://", "https://",
                                           "mailto:", "news:",   "telnet:",   "wais:"};
    return QString::fromLatin1(prefixes[type]);
}

QString URLOfCaption(const QString& caption, TURLType type, bool addType) {
    return addType ? URLPrefix(type) + caption : caption;
}

void ShadowOffsets(TShadowPosition position, int d, QPoint& text, QPoint& shadow) {
    text = shadow = QPoint(0, 0);
    switch (position) {
    case spLeftTop: text = QPoint(d, d); break;
    case spLeftBottom: text = QPoint(d, 0); shadow = QPoint(0, d); break;
    case spRightBottom: shadow = QPoint(d, d); break;
    case spRightTop: text = QPoint(0, d); shadow = QPoint(d, 0); break;
    }
}

int InfoLabelHeight(int textHeight, int bitmapHeight) {
    const int h = textHeight + 24;
    return bitmapHeight > 0 ? std::max(h, bitmapHeight + 24) : h;
}

int InfoLabelTextWidth(int width, int bitmapWidth) {
    return width - 16 - (bitmapWidth > 0 ? bitmapWidth + 8 : 0);
}

} // namespace fw
