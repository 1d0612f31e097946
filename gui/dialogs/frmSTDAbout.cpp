#include "gui/dialogs/frmSTDAbout.h"

#include "ui_frmSTDAbout.h"

#include "core/text/zGlobals.h"
#include "gui/controls/vorlentctrls.h"
#include "gui/framework/frmSTD.h"
#include "gui/framework/zApplication.h"
#include "gui/framework/zGraphicUtils.h"
#include "gui/framework/zQtText.h"

#include <QLayout>
#include <QStyle>

namespace fw {

const char* const HomePageAddress = "www.vorlent.com";

TFormSTDAbout::TFormSTDAbout(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::FormSTDAbout>()) {
    ui_->setupUi(this);
    ui_->lHomePage->URLType = utHttp;
    ui_->lHomePage->SetCaption(QString::fromLatin1(HomePageAddress));
    connect(ui_->bClose, &QPushButton::clicked, this, &TFormSTDAbout::bCloseClick);
}

TFormSTDAbout::~TFormSTDAbout() = default;

TVORURLLabel* TFormSTDAbout::HomePage() const {
    return ui_->lHomePage;
}

void TFormSTDAbout::setVisible(bool visible) {
    if (visible && !isVisible()) {
        setWindowTitle(QStringLiteral("About"));
        QIcon icon = QApplication::windowIcon();
        if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_ComputerIcon);
        ui_->imgIcon->setPixmap(icon.pixmap(32, 32));
        ui_->lApplication->setText(QStr(ProductName) + QLatin1Char(' ') + QStr(ProductVersion));
        // 395 x 318, or more when the texts need it in the window's font.
        ui_->bClose->setMinimumSize(FitButtonSize(ui_->bClose, QSize(75, 25)));
        resize(size().expandedTo(QSize(395, 318)));
        layout()->activate();
        setFixedSize(formbase::FixedSize(this).expandedTo(QSize(395, 318)));
    }
    QDialog::setVisible(visible);
}

void TFormSTDAbout::bCloseClick() {
    close();
}

void ShowAbout() {
    TFormSTDAbout about(MainForm());
    about.exec();
}

} // namespace fw
