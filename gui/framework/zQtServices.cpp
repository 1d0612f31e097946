#include "gui/framework/zQtServices.h"

#include "gui/framework/frmDialog.h"
#include "gui/framework/zApplication.h"
#include "platform/rtl/rtlFiles.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QStringList>
#include <QUrl>

namespace fw {

namespace {

TQtDesktopServices& DesktopServices() {
    static TQtDesktopServices services;
    return services;
}

TDesktopServices* gServices = nullptr;

} // namespace

TDesktopServices& Services() {
    return gServices ? *gServices : DesktopServices();
}

void SetServices(TDesktopServices* services) {
    gServices = services;
}

QString HelpPageFile(const QString& topic) {
    const QString folder = QString::fromStdString(GetExeFolder()) + QStringLiteral("help/");
    if (!topic.isEmpty()) {
        const QString page = folder + topic.toLower() + QStringLiteral(".html");
        if (QFileInfo::exists(page)) return page;
    }
    return folder + QStringLiteral("index.html");
}

QString QtNameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i];
        const QString masks = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        if (!name.contains(QLatin1Char('('))) name += QStringLiteral(" (") + masks + QLatin1Char(')');
        out << name;
    }
    return out.join(QStringLiteral(";;"));
}

int TQtDesktopServices::ShowDialog(const QString& ids, const QString& captions,
                                   const QString& message, int kind) {
    TFormDialog dialog(MainForm(), kind, message, captions, ids);
    return dialog.exec();
}

namespace {

bool RunFileDialog(TFileDialogRequest& r, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(MainForm(), r.Title);
    dialog.setAcceptMode(mode);
    // Callers ask before overwriting a file themselves (ConfirmOverwriteFile): one question, not two.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    if (!r.Filter.isEmpty()) dialog.setNameFilter(QtNameFilters(r.Filter));
    if (!r.DefaultExt.isEmpty()) dialog.setDefaultSuffix(r.DefaultExt);
    if (!r.InitialDir.isEmpty()) dialog.setDirectory(r.InitialDir);
    if (!r.FileName.isEmpty()) dialog.selectFile(r.FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    r.FileName = dialog.selectedFiles().first();
    return true;
}

} // namespace

bool TQtDesktopServices::OpenFileDialog(TFileDialogRequest& request) {
    return RunFileDialog(request, QFileDialog::AcceptOpen);
}

bool TQtDesktopServices::SaveFileDialog(TFileDialogRequest& request) {
    return RunFileDialog(request, QFileDialog::AcceptSave);
}

bool TQtDesktopServices::BrowseForFolder(const QString& title, const QString& root, QString& folder) {
    QFileDialog dialog(MainForm(), title, folder.isEmpty() ? root : folder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    folder = dialog.selectedFiles().first();
    return true;
}

bool TQtDesktopServices::ChooseColor(TColor& color) {
    const QColor chosen = QColorDialog::getColor(ToQColor(color), MainForm());
    if (!chosen.isValid()) return false;
    color = FromQColor(chosen);
    return true;
}

bool TQtDesktopServices::ChooseFont(TFontInfo& font) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, ToQFont(font), MainForm());
    if (!ok) return false;
    auto onChange = std::move(font.OnChange);
    font = FromQFont(chosen, font.Color);
    font.OnChange = std::move(onChange);
    if (font.OnChange) font.OnChange();
    return true;
}

bool TQtDesktopServices::OpenURL(const QString& url) {
    const QUrl u = QUrl::fromUserInput(url, QDir::currentPath(), QUrl::AssumeLocalFile);
    return u.isValid() && QDesktopServices::openUrl(u);
}

bool TQtDesktopServices::ShowHelp(const QString& topic) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(HelpPageFile(topic)));
}

} // namespace fw
