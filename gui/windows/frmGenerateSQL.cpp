#include "gui/windows/frmGenerateSQL.h"

#include "ui_frmGenerateSQL.h"

#include "generator/run/zFWRunLock.h"
#include "gui/controls/vorlentctrls.h"
#include "gui/framework/zApplication.h"
#include "gui/framework/zQtText.h"
#include "gui/framework/zServices.h"
#include "gui/windows/zWindowLayout.h"
#include "platform/rtl/rtlStrings.h"

#include <QButtonGroup>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>

#include <stdexcept>

namespace fw {

TFormGenerateSQL::TFormGenerateSQL(QWidget* owner)
    : TFormSTD(owner), content_(std::make_unique<Ui::FormGenerateSQLContent>()) {
    setObjectName(QStringLiteral("FormGenerateSQL"));
    setWindowTitle(QStringLiteral("Generate SQL"));
    SetSizeable(false);
    auto* content = new QWidget(Panel1());
    content_->setupUi(content);
    Panel1()->layout()->addWidget(content);
    content_->eFile->Filter = QStringLiteral("SQL file (*.sql)|*.sql|All files (*.*)|*.*");
    content_->eFile->DefaultExt = QStringLiteral("sql");
    // the two options lie in groups of their own and still exclude each other
    auto* options = new QButtonGroup(this);
    options->addButton(content_->rbSingleFile);
    options->addButton(content_->rbMultipleFiles);
    connect(content_->rbSingleFile, &QRadioButton::clicked, this, [this] { OptionChosen(); });
    connect(content_->rbMultipleFiles, &QRadioButton::clicked, this, [this] { OptionChosen(); });
    FitPickerRows();
    resize(460, 0);
}

TFormGenerateSQL::~TFormGenerateSQL() = default;

QRadioButton* TFormGenerateSQL::rbSingleFile() const {
    return content_->rbSingleFile;
}
QRadioButton* TFormGenerateSQL::rbMultipleFiles() const {
    return content_->rbMultipleFiles;
}
TVORLabeledFilePicker* TFormGenerateSQL::eFile() const {
    return content_->eFile;
}
TVORLabeledDirectoryPicker* TFormGenerateSQL::eDirectory() const {
    return content_->eDirectory;
}

void TFormGenerateSQL::FitPickerRows() {
    FitLabeledRow(content_->eFile, content_->layoutFile);
    FitLabeledRow(content_->eDirectory, content_->layoutDirectory);
}

void TFormGenerateSQL::changeEvent(QEvent* event) {
    TFormSTD::changeEvent(event);
    if (event->type() == QEvent::FontChange) FitPickerRows();
}

void TFormGenerateSQL::LoadControls() {
    content_->rbSingleFile->setChecked(true);
    OptionChosen();
}

// Only the picker of the chosen option is enabled, and it takes the focus.
void TFormGenerateSQL::OptionChosen() {
    const bool single = content_->rbSingleFile->isChecked();
    content_->eFile->setEnabled(single);
    content_->eDirectory->setEnabled(!single);
    QWidget* picker = single ? static_cast<QWidget*>(content_->eFile) : content_->eDirectory;
    picker->setFocus();
}

void TFormGenerateSQL::ApplyChanges() {
    // The choice is checked while the dialog shows it, so that a wrong name is corrected here.
    if (content_->rbSingleFile->isChecked()) {
        const QString name = content_->eFile->text();
        const QFileInfo file(name);
        if (name.trimmed().isEmpty() || name.endsWith(QLatin1Char('/')) || file.isDir() || !file.absoluteDir().exists()) {
            content_->eFile->setFocus();
            throw std::runtime_error("Invalid file name.");
        }
        if (IsFileOfDatabase(AnsiStr(name), DatabaseLocation)) {
            content_->eFile->setFocus();
            throw std::runtime_error(Format(OutputIsDatabaseFileMessage, {AnsiStr(name)}));
        }
    } else if (content_->eDirectory->text().trimmed().isEmpty()) {
        content_->eDirectory->setFocus();
        throw std::runtime_error("Invalid directory name.");
    }
    TFormSTD::ApplyChanges();
}

bool SelectSQLOutput(bool& singleFile, QString& fileName, QString& folder, const std::string& databaseLocation) {
    TFormGenerateSQL form(MainForm());
    form.DatabaseLocation = databaseLocation;
    form.eFile()->setText(fileName);
    form.eDirectory()->setText(folder);
    if (form.exec() != mrOk) return false;
    singleFile = form.rbSingleFile()->isChecked();
    if (singleFile)
        fileName = form.eFile()->text();
    else
        folder = form.eDirectory()->text();
    return true;
}

} // namespace fw
