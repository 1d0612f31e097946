// The base of nearly every dialog: a bottom button panel with OK, Cancel and Help, the window's
// placement remembered per window name in the registry and kept on a visible screen, and the hooks
// LoadControls (when shown), ApplyChanges (when left with OK; an exception keeps the window open)
// and AfterShow (once the window is on screen).
#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QPushButton;

namespace Ui {
class FormSTD;
}

namespace fw {

class TFormSTD : public QDialog {
    Q_OBJECT
public:
    explicit TFormSTD(QWidget* owner = nullptr);
    ~TFormSTD() override;

    // A help topic shown through the help pages, or a page name appended to HelpBaseURL.
    QString HelpTopic;
    QString HelpUrl;
    // When false the placement is neither read nor written.
    bool StoreFormPosition = true;

    // A resizable window also keeps its size; a fixed one keeps the size it opens with.
    bool Sizeable() const { return sizeable_; }
    void SetSizeable(bool sizeable) { sizeable_ = sizeable; }

    QWidget* Panel1() const;
    QWidget* ButtonPanel() const;
    QPushButton* bOK() const;
    QPushButton* bCancel() const;
    QPushButton* bHelp() const;

    virtual void HelpClick();
    virtual void ApplyChanges() {}
    virtual void LoadControls() {}
    virtual void AfterShow() {}
    virtual void LoadPlacement();
    virtual void SavePlacement();
    virtual void EnsureOnScreen();
    virtual void ArrangeButtons();

    void setVisible(bool visible) override;
    // With mrOk, ApplyChanges runs first; when it raises, the failure is shown and the window
    // stays open.
    void done(int result) override;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::FormSTD> ui_;
    bool sizeable_ = true;
};

// Shared by the form bases.
namespace formbase {
// Reads the stored placement of the window (by its objectName) and applies it.
void LoadPlacement(QWidget* form, bool sizeable);
void SavePlacement(QWidget* form, bool sizeable);
// Keeps the window on a visible screen, centring it on the main window otherwise, and inside the
// screen's available area.
void EnsureOnScreen(QWidget* form);
// Gives the standard buttons the size their captions need in their font (at least 75 x 25), the
// panel the height its tallest control needs (at least 41) and the width the visible standard
// buttons need.
void FitButtonPanel(QWidget* panel, std::initializer_list<QPushButton*> standard);
// Lays out the visible buttons of the panel (standard buttons right-aligned).
void ArrangeButtons(QWidget* panel, std::initializer_list<QPushButton*> standard);
// Puts the buttons, in the order given, at the end of the window's Tab order, after all content.
void PutButtonsLastInTabOrder(QWidget* form, std::initializer_list<QPushButton*> buttons);
// The size a fixed-border window keeps: its own, grown to what its content needs at its width.
QSize FixedSize(QWidget* form);
} // namespace formbase

} // namespace fw
