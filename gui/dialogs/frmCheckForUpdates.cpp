#include "gui/dialogs/frmCheckForUpdates.h"

#include "ui_frmCheckForUpdates.h"

#include "core/text/zGlobals.h"
#include "gui/controls/vorlentctrls.h"
#include "gui/dialogs/zUpdateCheck.h"
#include "gui/framework/zQtText.h"
#include "gui/framework/zServices.h"
#include "gui/framework/zSlotGuard.h"

#include <QFile>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace fw {

TUpdatePageView::TUpdatePageView(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

QVariant TUpdatePageView::loadResource(int, const QUrl&) {
    return QVariant();
}

TFormCheckForUpdates::TFormCheckForUpdates(QWidget* owner)
    : TFormSTDDialog(owner), content_(std::make_unique<Ui::FormCheckForUpdatesContent>()) {
    setObjectName(QStringLiteral("FormCheckForUpdates"));
    setWindowTitle(QStringLiteral("Check for updates"));
    auto* layout = new QVBoxLayout(pMain());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget(pMain());
    content_->setupUi(content);
    layout->addWidget(content);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    QFont page(QStringLiteral("Times New Roman"));
    page.setStyleHint(QFont::Serif);
    content_->HtmlViewer->document()->setDefaultFont(page);
    content_->imgIcon->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));

    bOK()->hide();
    bCancel()->setText(QStringLiteral("Close"));
    cbCheckForUpdates_ = new TVORLabeledComboBox(ButtonPanel());
    cbCheckForUpdates_->setObjectName(QStringLiteral("cbCheckForUpdates"));
    cbCheckForUpdates_->addItems({QString::fromLatin1(UpdateScheduleOnStartup), QString::fromLatin1(UpdateScheduleWeekly),
                                  QString::fromLatin1(UpdateScheduleManual)});
    cbCheckForUpdates_->setEditable(false);
    cbCheckForUpdates_->SetLabelText(QStringLiteral("Check for updates"));
    cbCheckForUpdates_->SetLabelSpacing(8);
    cbCheckForUpdates_->setFixedWidth(200);
    connect(content_->HtmlViewer, &QTextBrowser::anchorClicked, this,
            Guard([this](const QUrl& url) { HtmlViewerHotSpotClick(url); }));
    resize(789, 436);
}

TFormCheckForUpdates::~TFormCheckForUpdates() = default;

TUpdatePageView* TFormCheckForUpdates::HtmlViewer() const { return content_->HtmlViewer; }
QLabel* TFormCheckForUpdates::lUpdatesAvailable() const { return content_->lUpdatesAvailable; }
QLabel* TFormCheckForUpdates::lCurrentVersion() const { return content_->lCurrentVersion; }

void TFormCheckForUpdates::LoadControls() {
    const QString schedule = QStr(ReadUpdateCheckSchedule(ProductRegistryKey));
    const int index = cbCheckForUpdates_->findText(schedule, Qt::MatchExactly);
    cbCheckForUpdates_->setCurrentIndex(index >= 0 ? index : 0);
    content_->lUpdatesAvailable->setText(QStr(ProductName) + QLatin1Char(' ') + QStr(ProductEdition));
    content_->lCurrentVersion->setText(QStringLiteral("Current version: ") + QStr(ProductVersion));
    QFile file(UpdatePageFile());
    if (file.open(QIODevice::ReadOnly)) content_->HtmlViewer->setHtml(QString::fromUtf8(file.readAll()));
}

void TFormCheckForUpdates::ArrangeButtons() {
    TFormSTDDialog::ArrangeButtons();
    const int labelWidth = cbCheckForUpdates_->BoundLabel()->sizeHint().width();
    cbCheckForUpdates_->move(8 + labelWidth + 8, bCancel()->y());
}

void TFormCheckForUpdates::HtmlViewerHotSpotClick(const QUrl& url) {
    switch (ClassifyUpdateLink(url)) {
    case ulOpenOnDesktop:
        Services().OpenURL(url.toString());
        break;
    case ulFollowInView:
        if (url.hasFragment() && url.path().isEmpty()) content_->HtmlViewer->scrollToAnchor(url.fragment());
        break;
    case ulIgnore:
        break;
    }
}

void TFormCheckForUpdates::done(int result) {
    WriteUpdateCheckSchedule(ProductRegistryKey, AnsiStr(cbCheckForUpdates_->currentText()));
    TFormSTDDialog::done(result);
}

} // namespace fw
