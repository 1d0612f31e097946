// The control library: input controls that carry their own caption label (the bound label) beside,
// above or below them, a read-only mode that also greys the control, integer-only edits, edits
// with a "..." button that pick a file, a folder or a colour, the layout of a group box of such
// controls, and two display controls (the URL label and the info label).
//
// In a form file the bound label is set through dynamic properties of the control: "labelText",
// "labelPosition" (0 above, 1 below, 2 left, 3 right), "labelSpacing" and "captionWidth".
#pragma once

#include "gui/controls/zControlLayout.h"
#include "gui/framework/zGraphicUtils.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

class QGroupBox;

namespace fw {

class TVORFilteredListBox;

// The caption label of a labeled control; its accelerator focuses the control.
class TVORBoundLabel : public QLabel {
    Q_OBJECT
public:
    explicit TVORBoundLabel(QWidget* owner);
};

// The "..." button of a button edit.
class TVORBoundButton : public QToolButton {
    Q_OBJECT
public:
    explicit TVORBoundButton(QWidget* parent, bool withCaption = true);
    // 20 pixels, or what its caption or picture needs in its font.
    int NeededWidth() const;
};

// Keeps a control's bound label (and button) beside it: placed again whenever the control moves or
// changes size, shown and hidden with it, given the control's parent.
class TLabelBinder : public QObject {
    Q_OBJECT
public:
    TLabelBinder(QWidget* control, bool withLabel, bool withButton);
    ~TLabelBinder() override;

    TVORBoundLabel* Label() const { return label_; }
    TVORBoundButton* Button() const { return button_; }
    TLabelPosition Position = lpLeft;
    int Spacing = 3;
    int CaptionWidth = -1;
    // Places the label and the button.
    void Place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Reparent();
    QWidget* control_;
    QPointer<TVORBoundLabel> label_;
    QPointer<TVORBoundButton> button_;
};

// What every labeled control offers.
class TVORLabeledControl {
public:
    virtual ~TVORLabeledControl() = default;
    TVORBoundLabel* BoundLabel() const { return binder_->Label(); }
    TLabelPosition LabelPosition() const { return binder_->Position; }
    void SetLabelPosition(TLabelPosition p) { binder_->Position = p; binder_->Place(); }
    int LabelSpacing() const { return binder_->Spacing; }
    void SetLabelSpacing(int s) { binder_->Spacing = s; binder_->Place(); }
    int CaptionWidth() const { return binder_->CaptionWidth; }
    void SetCaptionWidth(int w) { binder_->CaptionWidth = w; binder_->Place(); }
    // The caption of the bound label.
    void SetLabelText(const QString& text);
    bool ReadOnlyEx() const { return readOnlyEx_; }
    virtual void SetReadOnlyEx(bool readOnly) = 0;

protected:
    TLabelBinder* binder_ = nullptr;
    bool readOnlyEx_ = false;
};

// Gives the widget the background of a read-only control (clBtnFace) or of an editable one
// (clWindow).
void SetReadOnlyColor(QWidget* widget, bool readOnly);

class TVORCustomEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TVORCustomEdit(QWidget* parent = nullptr);
};

class TVORCustomComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TVORCustomComboBox(QWidget* parent = nullptr);
};

class TVORLabeledEdit : public TVORCustomEdit, public TVORLabeledControl {
    Q_OBJECT
public:
    explicit TVORLabeledEdit(QWidget* parent = nullptr);
    void SetReadOnlyEx(bool readOnly) override;

protected:
    TVORLabeledEdit(QWidget* parent, bool withButton);
};

class TVORSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit TVORSpinEdit(QWidget* parent = nullptr);
    bool ReadOnlyEx() const { return readOnlyEx_; }
    virtual void SetReadOnlyEx(bool readOnly);

private:
    bool readOnlyEx_ = false;
};

class TVORLabeledIntegerEdit : public TVORSpinEdit, public TVORLabeledControl {
    Q_OBJECT
public:
    explicit TVORLabeledIntegerEdit(QWidget* parent = nullptr);
    void SetReadOnlyEx(bool readOnly) override;
    bool ReadOnlyEx() const { return TVORLabeledControl::ReadOnlyEx(); }
    int Value() const { return value(); }
    void SetValue(int v) { setValue(v); }
};

class TVORLabeledMemo : public QPlainTextEdit, public TVORLabeledControl {
    Q_OBJECT
public:
    explicit TVORLabeledMemo(QWidget* parent = nullptr);
    void SetReadOnlyEx(bool readOnly) override;
};

class TVORLabeledComboBox : public TVORCustomComboBox, public TVORLabeledControl {
    Q_OBJECT
public:
    explicit TVORLabeledComboBox(QWidget* parent = nullptr);
    // Read-only disables the box.
    void SetReadOnlyEx(bool readOnly) override;
    bool AutoComplete() const { return autoComplete_; }
    void SetAutoComplete(bool on);
    // Typing into the box opens its list.
    bool AutoDropDown = false;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool autoComplete_ = true;
};

// A flat button with a colour and a bound label; read-only disables it.
class TVORLabeledBitButton : public QPushButton, public TVORLabeledControl {
    Q_OBJECT
public:
    explicit TVORLabeledBitButton(QWidget* parent = nullptr);
    void SetReadOnlyEx(bool readOnly) override;
    TColor Color() const { return color_; }
    void SetColor(TColor color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TColor color_ = 14805739;
};

// A labeled edit with a "..." button at its right.
class TVORLabeledButtonEdit : public TVORLabeledEdit {
    Q_OBJECT
public:
    explicit TVORLabeledButtonEdit(QWidget* parent = nullptr);
    TVORBoundButton* BoundButton() const { return binder_->Button(); }

protected:
    virtual void ButtonClick() {}
};

class TVORLabeledFilePicker : public TVORLabeledButtonEdit {
    Q_OBJECT
public:
    explicit TVORLabeledFilePicker(QWidget* parent = nullptr);
    QString Filter;
    QString DefaultExt;

protected:
    void ButtonClick() override;
};

class TVORLabeledDirectoryPicker : public TVORLabeledButtonEdit {
    Q_OBJECT
public:
    explicit TVORLabeledDirectoryPicker(QWidget* parent = nullptr);

protected:
    void ButtonClick() override;
};

class TVORLabeledColorPicker : public TVORLabeledBitButton {
    Q_OBJECT
public:
    explicit TVORLabeledColorPicker(QWidget* parent = nullptr);
signals:
    // After every colour dialog, confirmed or not.
    void OnColorChange();
};

// An edit that takes whole numbers only.
class TVORIntegerEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TVORIntegerEdit(QWidget* parent = nullptr);
    // Raises "'<text>' is not a valid integer value" for an empty text or a lone "-".
    int Value() const;
    void SetValue(int value);
    bool ReadOnlyEx() const { return readOnlyEx_; }
    void SetReadOnlyEx(bool readOnly);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CheckText(const QString& text);
    QString lastAccepted_ = QStringLiteral("0");
    bool readOnlyEx_ = false;
};

// True when the character may be typed into an integer edit: "0" to "9", "-" and backspace.
bool IntegerEditAcceptsChar(QChar c);
// True when the text may stay in an integer edit: a whole number, or "-" alone while typing.
bool IntegerEditAcceptsText(const QString& text);

// The file dialog of a file picker: starts with the edit's file, or in its folder; a confirmed
// choice becomes the edit's text. True when confirmed.
bool PickFileInto(QLineEdit* edit, const QString& filter, const QString& defaultExt);
// The folder dialog "Select Directory" starting at the edit's folder; a confirmed folder gets a
// trailing "/" and becomes the edit's text. True when confirmed.
bool PickDirectoryInto(QLineEdit* edit);
// The folder dialog of the desktop: Folder is changed only when the choice is confirmed.
bool BrowseForFolder(const QString& title, const QString& root, QString& folder);
// Opens a file or address with the desktop's program for it; above 32 when it was opened.
int ShellOpenURL(const QString& file);

// The visible controls of a group box that the row layout arranges, in tab order.
std::vector<QWidget*> GetArrangedControls(QGroupBox* box);
// The number of visible child controls that are not bound labels or bound buttons.
int CountVisibleControls(QGroupBox* box);
// Lays the controls of the box out in rows with one common caption width. Edits, drop-downs, spin
// edits and check boxes take the height their font needs; the caption width, the row height and the room for
// the box's title grow where the font needs more than they give.
void ArrangeGroupBox(QGroupBox* box, int width, int captionWidth, int rowHeight);

// A label drawn with a shadow that takes the link colour under the mouse and opens its caption as
// an address when clicked.
class TVORURLLabel : public QWidget {
    Q_OBJECT
public:
    explicit TVORURLLabel(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    Qt::Alignment Alignment = Qt::AlignLeft;
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);
    Qt::Alignment Layout = Qt::AlignTop; // AlignTop, AlignVCenter or AlignBottom
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool on);
    bool ShowAccelChar = true;
    QPointer<QWidget> FocusControl;
    bool Transparent = true;
    bool ShowFocus = false;
    TColor ShadowColor = clBtnHighlight;
    int ShadowSize() const { return shadowSize_; }
    void SetShadowSize(int size);
    TShadowPosition ShadowPos = spLeftTop;
    TColor LinkColor = clBlue;
    bool URLEnabled = true;
    bool URLTypeAdd = true;
    TURLType URLType = utMailto;
    TColor FontColor = clWindowText;

    // The address a click opens; empty when nothing opens.
    QString URL() const;
    // Measures the text and takes its size (a right-aligned label keeps its right edge).
    void AdjustBounds();
    // With AutoSize the size of the text (also the least a layout gives it), else the label's own.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return autoSize_ ? sizeHint() : QWidget::minimumSizeHint(); }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Draws (or, with measure, only measures) the text and its shadow into rect; the text height
    // plus the shadow size.
    int DrawShadowText(QPainter* painter, QRect& rect, int flags, bool measure) const;
    QSize TextSize() const;
    void UpdateShortcut();
    QString caption_;
    bool autoSize_ = true, wordWrap_ = false;
    int shadowSize_ = 1;
    TColor savedColor_ = clWindowText;
    int shortcutId_ = 0;
};

// A word-wrapping explanation text with an optional picture at its left and 8-pixel margins,
// which takes the height its text needs.
class TVORInfoLabel : public QWidget {
    Q_OBJECT
public:
    explicit TVORInfoLabel(QWidget* parent = nullptr);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    const QPixmap& Bitmap() const { return bitmap_; }
    void SetBitmap(const QPixmap& bitmap);
    bool AutoSize = true;
    bool WordWrap = true;
    bool Transparent = true;
    Qt::Alignment Alignment = Qt::AlignLeft;

    // The height the label needs at the width.
    int NeededHeight(int width) const;
    bool hasHeightForWidth() const override { return AutoSize; }
    int heightForWidth(int width) const override { return NeededHeight(width); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void AdjustHeight();
    QString caption_;
    QPixmap bitmap_;
};

// A labeled combo box that holds the filter history (at most 8 entries, "[do not use a filter]"
// included, newest first) and applies the chosen filter to a filtered list box.
class TVORLabeledFilterComboBox : public TVORLabeledComboBox {
    Q_OBJECT
public:
    explicit TVORLabeledFilterComboBox(QWidget* parent = nullptr);
    QPointer<TVORFilteredListBox> ListBox;
    // Items := "[do not use a filter]" and the "|"-separated parts of the text, at most 8 in all.
    void SetHistory(const QString& text);
    // The entries after "[do not use a filter]", joined with "|".
    QString History() const;
    // Takes the text as the chosen filter: a new filter goes to the top of the history, and the
    // attached list box is filtered with it.
    void ChooseFilter(const QString& text);
};

} // namespace fw
