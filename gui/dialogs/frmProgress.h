// The busy box: one borderless window with an animation and a line of text that long operations
// show and hide. While it shows, the other windows of the program take no input.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTimer;

namespace fw {

// The turning wheel of the busy box.
class TBusyAnimation : public QWidget {
    Q_OBJECT
public:
    explicit TBusyAnimation(QWidget* parent = nullptr);
    void Play();
    void Stop();
    bool Active() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* timer_;
    int frame_ = 0;
};

// The gradient panel the busy box is drawn on.
class TGradientPanel : public QWidget {
    Q_OBJECT
public:
    explicit TGradientPanel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// At least 487 x 80 pixels; larger when its font needs more room.
class TFormProgress : public QWidget {
    Q_OBJECT
public:
    explicit TFormProgress(QWidget* owner = nullptr);
    ~TFormProgress() override;
    QLabel* Label1() const { return label1_; }
    TBusyAnimation* FAnimate() const { return animate_; }
    QPushButton* bCancel() const { return cancel_; }
    // The text shows at once; the window takes the size the text needs.
    void SetBusyText(const QString& text);
    // With a handler the Cancel button shows and calls it; without one it is hidden.
    void SetCancelHandler(std::function<void()> onCancel);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FitToText();
    QLabel* label1_ = nullptr;
    TBusyAnimation* animate_ = nullptr;
    QPushButton* cancel_ = nullptr;
    std::function<void()> onCancel_;
};

// The one busy window; null until first used and after it is freed.
TFormProgress* ProgressForm();

} // namespace fw
