// The association dialog: one row per proposal to associate a column with a named generator,
// change it to another one or dissociate it; the user ticks the proposals to carry out and leaves
// with "&Apply". The caller applies the ticked proposals and frees them.
#pragma once

#include "gui/framework/frmSTD.h"

#include <memory>

namespace Ui {
class FormAssociateNamedGeneratorsContent;
}

namespace fw {

class TVORExtendedGrid;
class TVORNamedObjectsList;

class TFormAssociateNamedGenerators : public TFormSTD {
    Q_OBJECT
public:
    // The proposals (TVORNamedGeneratorAssociation) are not owned; each gets its position (from 1)
    // as its id.
    TFormAssociateNamedGenerators(QWidget* owner, TVORNamedObjectsList* proposals);
    ~TFormAssociateNamedGenerators() override;

    TVORExtendedGrid* Grid() const;

    void LoadControls() override;

private:
    std::unique_ptr<Ui::FormAssociateNamedGeneratorsContent> content_;
    TVORNamedObjectsList* proposals_;
};

} // namespace fw
