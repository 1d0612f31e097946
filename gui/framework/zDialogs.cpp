#include "gui/framework/zDialogs.h"

#include "gui/framework/zServices.h"

#include <QDir>
#include <QFileInfo>

namespace fw {

int ShowDialog(const QString& ids, const QString& captions, const QString& message, int kind) {
    return Services().ShowDialog(ids, captions, message, kind);
}

void ShowInfo(const QString& message) {
    ShowDialog(QStringLiteral("mbOK"), QStringLiteral("+&OK"), message, 1);
}

int ShowError(const QString& message) {
    return ShowDialog(QStringLiteral("mbOK"), QStringLiteral("+&OK"), message, 3);
}

bool AskYesNo(const QString& message) {
    return ShowDialog(QStringLiteral("mbYes,mbNo"), QStringLiteral("+&Yes,&No"), message, 2) == mrYes;
}

int AskYesNoCancel(const QString& message) {
    return ShowDialog(QStringLiteral("mbYes,mbNo,mbCancel"), QStringLiteral("+&Yes,&No,&Cancel"),
                      message, 2);
}

bool ConfirmCreateDirectory(const QString& dir) {
    if (dir.isEmpty() || QFileInfo(dir).isDir()) return true;
    if (!AskYesNo(QStringLiteral("Directory \"%1\" does not exist. Create this directory now?").arg(dir)))
        return false;
    // A folder that could not be made is a failure, not a success.
    return QDir().mkpath(dir) && QFileInfo(dir).isDir();
}

bool ConfirmOverwriteFile(const QString& fileName) {
    if (!QFileInfo::exists(fileName)) return true;
    return AskYesNo(QStringLiteral("File \"%1\" already exists. Overwrite?").arg(fileName));
}

QString FileNotOpenedText(const QString& path) {
    return QStringLiteral("The file \"%1\" could not be opened: no program is set up to open it.").arg(path);
}

int ShellOpen(const QString& dir, const QString& fileName) {
    QString path = fileName;
    if (!dir.isEmpty() && QFileInfo(fileName).isRelative()) path = QDir(dir).filePath(fileName);
    if (Services().OpenURL(path)) return 42;
    ShowError(FileNotOpenedText(path));
    return 2;
}

bool ShowHelpTopic(const QString& topic) {
    if (Services().ShowHelp(topic)) return true;
    ShowError(FileNotOpenedText(HelpPageFile(topic)));
    return false;
}

} // namespace fw
