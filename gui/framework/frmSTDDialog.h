// A fixed-border dialog whose content lies in the panel pMain.
#pragma once

#include "gui/framework/frmSTD.h"

namespace fw {

class TFormSTDDialog : public TFormSTD {
    Q_OBJECT
public:
    explicit TFormSTDDialog(QWidget* owner = nullptr);
    QWidget* pMain() const { return pMain_; }

private:
    QWidget* pMain_;
};

} // namespace fw
