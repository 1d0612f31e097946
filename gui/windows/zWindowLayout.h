// Layout helpers shared by the product's windows.
#pragma once

class QLayout;

namespace fw {

class TVORLabeledButtonEdit;

// Leaves room around a picker in its layout row for its bound label above it and its button at its
// right, in the picker's current font.
void FitPickerRow(TVORLabeledButtonEdit* picker, QLayout* row);

} // namespace fw
