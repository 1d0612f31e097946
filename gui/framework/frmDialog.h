// The system's message box: an icon, the message in a borderless read-only memo and a centred row
// of buttons whose identities and captions the caller gives as two comma-separated lists.
#pragma once

#include <QDialog>
#include <QString>

#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace fw {

// One button of the message box as the two lists give it.
struct TDialogButtonInfo {
    QString Id;      // "mbYes", "mbOK", ...
    QString Caption; // without the leading "+"
    bool Default = false;
    int ModalResult = 0; // 0 for "mbHelp": the button closes nothing
};

// The modal result of a button identity (compared exactly); -1 for an unknown identity.
int ModalResultOfId(const QString& id);
// The buttons of the two lists, in order; an unknown identity is skipped with its caption; a
// missing caption is empty.
std::vector<TDialogButtonInfo> ParseDialogButtons(const QString& ids, const QString& captions);
// A caption wider than 50 pixels gets its width + 20, any other 75.
int DialogButtonWidth(int textWidth);
// The left edges of the buttons, 5 pixels apart, the row centred in the panel (halves to even).
std::vector<int> CenteredButtonLefts(int panelWidth, const std::vector<int>& widths);
// Frame of a panel: its border width plus one bevel width for each raised or lowered bevel.
int GetPanelFrameWidth(int borderWidth, int bevelWidth, bool innerBevel, bool outerBevel);
// The client height for the message: 2 x main frame + lines x line height + button panel height
// + 2 x button frame, at least the height that shows the 34-pixel icon in its panel.
int DialogClientHeight(int lines, int lineHeight, int mainFrame, int buttonPanelHeight,
                       int buttonFrame, int iconFrame);

class TFormDialog : public QDialog {
    Q_OBJECT
public:
    // Kind: 0 and 1 information, 2 question, 3 error, any other no icon.
    TFormDialog(QWidget* owner, int kind, const QString& message, const QString& captions,
                const QString& ids);

    QPlainTextEdit* Memo() const { return memo_; }
    const std::vector<QPushButton*>& Buttons() const { return buttons_; }

    // The height that shows every line of the message; then the button row is placed.
    void AdjustHeight();
    void ArrangeButtons();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void CreateButtons();
    int DisplayedLines() const;
    // The "mbCancel" button that shows, or null.
    QPushButton* CancelButton() const;

    int kind_;
    QString message_, captions_, ids_;
    QWidget* mainPanel_ = nullptr;
    QWidget* buttonPanel_ = nullptr;
    QWidget* iconPanel_ = nullptr;
    QLabel* iconImage_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
    std::vector<QPushButton*> buttons_;
    bool closing_ = false;
};

} // namespace fw
