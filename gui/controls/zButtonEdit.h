// Edits with a small button: a "..." button beside the edit that picks a file or a folder, and an
// edit with a button inside it that opens the text in the editor window.
#pragma once

#include "gui/controls/vorlentctrls.h"

#include <QLineEdit>

class QToolButton;

namespace fw {

// An edit with a bound button at its right (no label).
class TVORButtonEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TVORButtonEdit(QWidget* parent = nullptr);
    TVORBoundButton* BoundButton() const { return binder_->Button(); }

protected:
    virtual void ButtonClick() {}

private:
    TLabelBinder* binder_;
};

class TVORFilePicker : public TVORButtonEdit {
    Q_OBJECT
public:
    explicit TVORFilePicker(QWidget* parent = nullptr);
    QString Filter;
    QString DefaultExt;

protected:
    void ButtonClick() override;
};

class TVORDirectoryPicker : public TVORButtonEdit {
    Q_OBJECT
public:
    explicit TVORDirectoryPicker(QWidget* parent = nullptr);

protected:
    void ButtonClick() override;
};

// The inner button of a button edit: square, at the right inside the edit.
QRect InnerButtonRect(const QSize& client, bool singleFlatBorder);

// An edit with a "..." button inside its own area (no tab stop); the button opens the text in the
// editor window and puts the result back.
class TVORCustomButtonEditEx : public TVORCustomEdit {
    Q_OBJECT
public:
    explicit TVORCustomButtonEditEx(QWidget* parent = nullptr);
    QToolButton* Button() const { return button_; }
    // Runs before the editor window opens.
    virtual void ButtonClick() {}

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Click();
    QToolButton* button_;
};

class TVORButtonEditEx : public TVORCustomButtonEditEx {
    Q_OBJECT
public:
    explicit TVORButtonEditEx(QWidget* parent = nullptr);
    void ButtonClick() override { emit OnButtonClick(); }
signals:
    void OnButtonClick();
};

} // namespace fw
