#include "gui/windows/zWindowLayout.h"

#include "gui/controls/vorlentctrls.h"

#include <QLayout>

namespace fw {

void FitPickerRow(TVORLabeledButtonEdit* picker, QLayout* row) {
    int above = 0;
    if (TVORBoundLabel* label = picker->BoundLabel(); label && picker->LabelPosition() == lpAbove)
        above = label->sizeHint().height() + picker->LabelSpacing();
    row->setContentsMargins(0, above, picker->BoundButton()->NeededWidth() + 2, 0);
}

} // namespace fw
