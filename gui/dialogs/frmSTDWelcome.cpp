#include "gui/dialogs/frmSTDWelcome.h"

#include "ui_frmSTDWelcome.h"

#include "core/text/zFileUtils.h"
#include "gui/framework/zApplication.h"
#include "gui/framework/zMenuUtils.h"
#include "gui/framework/zQtText.h"
#include "gui/framework/zServices.h"

#include <QLayout>
#include <QPushButton>
#include <QStyle>

namespace fw {

int WelcomeChoice(bool ok, bool newChecked, int selected, const QStringList& files, QString& fileName) {
    fileName.clear();
    if (!ok) return wcNothing;
    if (newChecked) return wcNewProject;
    if (selected == 0) return wcOpenDialog;
    if (selected < 1 || selected > files.size()) return wcNothing;
    fileName = files[selected - 1];
    return wcRecentFile;
}

TFormSTDWelcome::TFormSTDWelcome(QWidget* owner)
    : TFormSTDDialog(owner), content_(std::make_unique<Ui::FormSTDWelcomeContent>()) {
    setObjectName(QStringLiteral("FormSTDWelcome"));
    setWindowTitle(QStringLiteral("Welcome"));
    auto* layout = new QVBoxLayout(pMain());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget(pMain());
    content_->setupUi(content);
    layout->addWidget(content);
    resize(419, 353);
    content_->imgNew->setPixmap(style()->standardIcon(QStyle::SP_FileIcon).pixmap(32, 32));
    content_->imgOpen->setPixmap(style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(32, 32));
    content_->lbFiles->addItem(QStringLiteral("More files..."));
    content_->lbFiles->setCurrentRow(0);
    setTabOrder(content_->lbFiles, bOK());
    connect(content_->rbNew, &QRadioButton::clicked, this, &TFormSTDWelcome::rbNewClick);
    connect(content_->rbSavedWork, &QRadioButton::clicked, this, &TFormSTDWelcome::rbSavedWorkClick);
    connect(content_->lbFiles, &QListWidget::itemDoubleClicked, this, &TFormSTDWelcome::lbFilesDblClick);
}

TFormSTDWelcome::~TFormSTDWelcome() = default;

QRadioButton* TFormSTDWelcome::rbNew() const { return content_->rbNew; }
QRadioButton* TFormSTDWelcome::rbSavedWork() const { return content_->rbSavedWork; }
QListWidget* TFormSTDWelcome::lbFiles() const { return content_->lbFiles; }

void TFormSTDWelcome::SetInfo(const QString& text) {
    content_->lInfo->setText(text);
}

void TFormSTDWelcome::SetFiles(const QStringList& files) {
    files_ = files;
    while (content_->lbFiles->count() > 1)
        delete content_->lbFiles->takeItem(1);
    for (const QString& file : files)
        content_->lbFiles->addItem(QStr(ShortenPath(AnsiStr(file))));
    content_->lbFiles->setCurrentRow(0);
}

void TFormSTDWelcome::LoadControls() {
    content_->rbNew->setChecked(true);
    content_->rbSavedWork->setChecked(false);
    UpdateListEnabled();
}

void TFormSTDWelcome::UpdateListEnabled() {
    content_->lbFiles->setEnabled(!content_->rbNew->isChecked());
}

void TFormSTDWelcome::rbNewClick() {
    if (content_->rbNew->isChecked()) content_->rbSavedWork->setChecked(false);
    else content_->rbNew->setChecked(true); // a radio button stays checked when clicked again
    UpdateListEnabled();
}

void TFormSTDWelcome::rbSavedWorkClick() {
    if (content_->rbSavedWork->isChecked()) content_->rbNew->setChecked(false);
    else content_->rbSavedWork->setChecked(true);
    UpdateListEnabled();
}

void TFormSTDWelcome::lbFilesDblClick() {
    done(mrOk);
}

int ShowWelcome(const QString& infoText, const QString& newCaption, const TVORMRU* recentFiles,
                QString& fileName) {
    fileName.clear();
    TFormSTDWelcome welcome(MainForm());
    QStringList files;
    if (recentFiles) recentFiles->GetFiles(files);
    welcome.SetFiles(files);
    welcome.rbNew()->setText(newCaption);
    welcome.SetInfo(infoText);
    const int result = welcome.exec();
    return WelcomeChoice(result == mrOk, welcome.rbNew()->isChecked(), welcome.lbFiles()->currentRow(),
                         welcome.Files(), fileName);
}

} // namespace fw
