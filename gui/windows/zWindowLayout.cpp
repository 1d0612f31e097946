#include "gui/windows/zWindowLayout.h"

#include "gui/controls/vorlentctrls.h"

#include <QLayout>

namespace fw {

void FitLabeledRow(QWidget* control, QLayout* row) {
    int left = 0, above = 0, right = 0;
    if (auto* labeled = dynamic_cast<TVORLabeledControl*>(control); labeled && labeled->BoundLabel()) {
        const QSize label = labeled->BoundLabel()->sizeHint();
        if (labeled->LabelPosition() == lpAbove) above = label.height() + labeled->LabelSpacing();
        if (labeled->LabelPosition() == lpLeft)
            left = labeled->CaptionWidth() > 0 ? labeled->CaptionWidth()
                                               : label.width() + labeled->LabelSpacing();
    }
    if (auto* edit = dynamic_cast<TVORLabeledButtonEdit*>(control))
        right = edit->BoundButton()->NeededWidth() + 2;
    row->setContentsMargins(left, above, right, 0);
}

} // namespace fw
