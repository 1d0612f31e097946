// Layout helpers shared by the product's windows.
#pragma once

class QLayout;
class QWidget;

namespace fw {

// Leaves room around a labeled control (vorlentctrls.h) in its layout row, in the control's current
// font: for its bound label above it or at its left (its caption width when it has one) and, for a
// button edit, for its button at its right.
void FitLabeledRow(QWidget* control, QLayout* row);

} // namespace fw
