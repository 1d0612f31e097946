// A lighter dialog base: the same button panel and placement as TFormSTD, without help, without
// the apply hook and without the after-show call.
#pragma once

#include <QDialog>

#include <memory>

class QPushButton;

namespace Ui {
class FormSimple;
}

namespace fw {

class TFormSimple : public QDialog {
    Q_OBJECT
public:
    explicit TFormSimple(QWidget* owner = nullptr);
    ~TFormSimple() override;

    bool Sizeable() const { return sizeable_; }
    void SetSizeable(bool sizeable) { sizeable_ = sizeable; }

    QWidget* Panel1() const;
    QWidget* ButtonPanel() const;
    QPushButton* bOK() const;
    QPushButton* bCancel() const;
    QPushButton* bHelp() const;

    virtual void LoadPlacement();
    virtual void SavePlacement();
    virtual void EnsureOnScreen();
    virtual void ArrangeButtons();
    virtual void BeforeShow() {}

    void setVisible(bool visible) override;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::FormSimple> ui_;
    bool sizeable_ = true;
};

} // namespace fw
