// An embedded SQL editor without toolbar and, below it, the button "Code editor..." that opens the
// same text in the larger editor window. Its editor keeps the control's own look until the options
// change through this panel.
#pragma once

#include <QWidget>

class QPushButton;

namespace fw {

class TVOREditor;

class TCodePanel : public QWidget {
    Q_OBJECT
public:
    explicit TCodePanel(QWidget* parent = nullptr);

    TVOREditor* Editor() const { return editor_; }
    QPushButton* CodeEditorButton() const { return button_; }

    virtual void SetText(const QString& text);
    virtual QString GetText() const;
    // Opens the text in the editor window ("SQL editor"); after OK the panel takes the edited
    // text. When the shared options changed meanwhile, the panel's editor applies them and
    // OnOptionsChange fires.
    virtual void ShowEditor();

signals:
    void OnOptionsChange(QObject* sender);

private:
    TVOREditor* editor_;
    QPushButton* button_;
};

} // namespace fw
