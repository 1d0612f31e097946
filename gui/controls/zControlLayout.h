// The arithmetic of the control library: where a bound label stands, how a group box of labeled
// controls is laid out in rows, how the order box moves its selection, the addresses of URL
// labels and the height of info labels. Plain functions, tested without a display.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

namespace fw {

enum TLabelPosition { lpAbove = 0, lpBelow = 1, lpLeft = 2, lpRight = 3 };

// The top-left corner of a label of the given size beside the control (division truncating):
// lpLeft with a caption width above 0 puts the label's left edge that many pixels left of the
// control; otherwise it stands spacing pixels away, centred vertically beside the control, or
// left-aligned above or below it.
QPoint PlaceBoundLabel(const QRect& control, const QSize& label, int spacing, TLabelPosition position,
                       int captionWidth);

// A control of a group box laid out in rows.
struct TArrangedControl {
    enum TKind { Other, Labeled, LabeledButtonEdit, CheckBox };
    TKind Kind = Other;
    int ButtonWidth = 0; // the "..." button of a labeled button edit
    QRect Geometry;
    int CaptionWidth = -1; // set for labeled controls
};

// Lays out the controls in rows: row i at top RowHeight x i + Top (2 more for a check box);
// labeled controls start at CaptionWidth + 8 and fill the box less 18 pixels (less the button and
// 2 for a button edit), taking the caption width; other controls stand at left 8 with their width.
// The size of the box is returned: Width x (RowHeight x rows + Top + 10). Top is 18 below a title
// of the normal font.
QSize ArrangeRows(std::vector<TArrangedControl>& controls, int width, int captionWidth, int rowHeight, int top = 18);

// Moves every selected item that is not first one place up (from the first to the last), or every
// selected item that is not last one place down (from the last to the first); the selection moves
// with the items.
void MoveSelectionUp(std::vector<QString>& items, std::vector<bool>& selected);
void MoveSelectionDown(std::vector<QString>& items, std::vector<bool>& selected);

// The order box: the list fills the height at the left, the buttons stand 4 pixels right of it,
// centred as a pair on the list, 4 pixels apart.
struct TOrderBoxLayout {
    QRect List, Up, Down;
};
TOrderBoxLayout OrderBoxLayout(const QSize& panel, const QSize& button);

enum TURLType { utFile, utFtp, utGopher, utHttp, utHttps, utMailto, utNews, utTelnet, utWais };
// The prefix of the type ("http://", "mailto:", ...).
QString URLPrefix(TURLType type);
// The address a URL label opens: the type's prefix and the caption, or the caption alone.
QString URLOfCaption(const QString& caption, TURLType type, bool addType);

enum TShadowPosition { spLeftTop, spLeftBottom, spRightBottom, spRightTop };
// How far the text and the shadow move from the target rectangle for a shadow of size d.
void ShadowOffsets(TShadowPosition position, int d, QPoint& text, QPoint& shadow);

// The height of an info label: the text height + 24 (8 above, 16 below), at least the picture's
// height + 24 when there is a picture.
int InfoLabelHeight(int textHeight, int bitmapHeight);
// The width in which an info label wraps its text: its width less the margins and the picture.
int InfoLabelTextWidth(int width, int bitmapWidth);

} // namespace fw
