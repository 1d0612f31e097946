// The busy box: one borderless window with an animation and a line of text that long operations
// show and hide. While it shows, the other windows of the program take no input.
#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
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

class TFormProgress : public QWidget {
    Q_OBJECT
public:
    explicit TFormProgress(QWidget* owner = nullptr);
    ~TFormProgress() override;
    QLabel* Label1() const { return label1_; }
    TBusyAnimation* FAnimate() const { return animate_; }
    // The text shows at once.
    void SetBusyText(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QLabel* label1_;
    TBusyAnimation* animate_;
};

// The one busy window; null until first used and after it is freed.
TFormProgress* ProgressForm();

} // namespace fw
