// Placement of dialogs: where the registry keeps it, how the button row of the form bases is laid
// out, and how a window is kept on a visible screen. Plain arithmetic and registry work, so that
// tests run it without a display.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <string>
#include <vector>

namespace fw {

// ProductRegistryKey + "\" (unless it ends with one) + "Forms\" + the form's name.
std::string FormPlacementKey(const std::string& formName);

// The stored placement: Left and Top (0 when absent) and, for a resizable window, Width and
// Height (the current ones when absent). Raises the registry's errors.
QRect ReadFormPlacement(const std::string& formName, bool sizeable, const QRect& current);
// Writes Left and Top and, for a resizable window, Width and Height. Raises the registry's errors.
void WriteFormPlacement(const std::string& formName, bool sizeable, const QRect& placement);

// The top-left corner that keeps a window on screen: it stays where it is when it is not at 0,0
// and lies inside the bounding box of all monitors and the origin (bounds included); otherwise
// it is centred on the main window (truncating division).
QPoint EnsureOnScreenPos(const QPoint& pos, const QSize& size, const std::vector<QRect>& monitors,
                         const QRect& mainForm);

// Bounds of a window (frame included) that lie inside the available area of a screen: a window
// larger than the area takes the area's width or height; one that sticks out at the right or the
// bottom moves left or up, one that starts left of or above the area moves in. A window that fits
// stays where it is.
QRect FitIntoArea(const QRect& bounds, const QRect& area);

// A button of a form base's button panel.
struct TPanelButton {
    bool Standard = true; // OK, Cancel or Help
    bool Visible = true;
    QRect Geometry;
};

// Lays out the visible buttons in child order: a standard button stands right-aligned 8 pixels
// from the right edge and 5 pixels from its neighbour (the first one rightmost); other buttons
// keep their left edge; every visible button is centred vertically (height / 2 - its height / 2
// - 2).
void ArrangePanelButtons(int panelWidth, int panelHeight, std::vector<TPanelButton>& buttons);

} // namespace fw
