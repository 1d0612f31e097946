// A plain text editor window, and the routine that edits a text in it.
#pragma once

#include "gui/framework/frmSTD.h"

class QPlainTextEdit;

namespace fw {

class TFormMemoDialog : public TFormSTD {
    Q_OBJECT
public:
    explicit TFormMemoDialog(QWidget* owner = nullptr);
    QPlainTextEdit* memText() const { return memText_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPlainTextEdit* memText_;
};

// The text after editing in the editor window: the edited text when left with OK, else the text
// as it was.
QString EditTextInMemo(const QString& text);

} // namespace fw
