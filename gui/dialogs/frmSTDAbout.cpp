#include "gui/dialogs/frmSTDAbout.h"

#include "ui_frmSTDAbout.h"

#include "core/text/zGlobals.h"
#include "gui/controls/vorlentctrls.h"
#include "gui/framework/zApplication.h"
#include "gui/framework/zQtText.h"

#include <QStyle>

namespace fw {

const char* const HomePageAddress = "www.vorlent.com";

TFormSTDAbout::TFormSTDAbout(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::FormSTDAbout>()) {
    ui_->setupUi(this);
    setFixedSize(395, 318);
    ui_->lHomePage->URLType = utHttp;
    ui_->lHomePage->SetCaption(QString::fromLatin1(HomePageAddress));
    connect(ui_->bClose, &QPushButton::clicked, this, &TFormSTDAbout::bCloseClick);
}

TFormSTDAbout::~TFormSTDAbout() = default;

TVORURLLabel* TFormSTDAbout::HomePage() const {
    return ui_->lHomePage;
}

void TFormSTDAbout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    setWindowTitle(QStringLiteral("About"));
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_ComputerIcon);
    ui_->imgIcon->setPixmap(icon.pixmap(32, 32));
    ui_->lApplication->setText(QStr(ProductName) + QLatin1Char(' ') + QStr(ProductVersion));
}

void TFormSTDAbout::bCloseClick() {
    close();
}

void ShowAbout() {
    TFormSTDAbout about(MainForm());
    about.exec();
}

} // namespace fw
