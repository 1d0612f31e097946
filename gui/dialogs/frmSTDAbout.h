// The about box: the program's name and version, its home page and a notice line.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class FormSTDAbout;
}

namespace fw {

class TVORURLLabel;

// The product's web site as the about box shows it.
extern const char* const HomePageAddress;

class TFormSTDAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFormSTDAbout(QWidget* owner = nullptr);
    ~TFormSTDAbout() override;
    TVORURLLabel* HomePage() const;
    void bCloseClick();
    // On show: the caption, the icon, the name and version, and the size the texts need.
    void setVisible(bool visible) override;

private:
    std::unique_ptr<Ui::FormSTDAbout> ui_;
};

void ShowAbout();

} // namespace fw
