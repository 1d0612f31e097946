// The larger SQL editor window: an editor with its toolbar filling the window, OK and Cancel.
#pragma once

#include "gui/framework/frmSTD.h"

#include <memory>

namespace Ui {
class FormExtendedEditorContent;
}

namespace fw {

class TVOREditor;

class TFormExtendedEditor : public TFormSTD {
    Q_OBJECT
public:
    explicit TFormExtendedEditor(QWidget* owner = nullptr);
    ~TFormExtendedEditor() override;
    TVOREditor* Editor() const;

private:
    std::unique_ptr<Ui::FormExtendedEditorContent> content_;
};

} // namespace fw
