// The common message boxes (all shown through the services' message dialog), and the questions
// before creating a missing folder and before overwriting a file.
#pragma once

#include <QString>

namespace fw {

// The message dialog owned by the main window, shown modally; the modal result.
int ShowDialog(const QString& ids, const QString& captions, const QString& message, int kind);

void ShowInfo(const QString& message);
int ShowError(const QString& message);
// True when the answer is Yes (the default button).
bool AskYesNo(const QString& message);
// mrYes, mrNo or mrCancel.
int AskYesNoCancel(const QString& message);

// True when the folder is empty or exists; otherwise asks "Directory "<dir>" does not exist.
// Create this directory now?" and, on Yes, makes it with its missing parents: true only when the
// folder exists afterwards.
bool ConfirmCreateDirectory(const QString& dir);
// True when the file does not exist, else the answer to "File "<name>" already exists. Overwrite?".
bool ConfirmOverwriteFile(const QString& fileName);

// "The file "<path>" could not be opened: no program is set up to open it."
QString FileNotOpenedText(const QString& path);

// Opens the file (in the folder dir when it is relative) with the desktop's program for it;
// above 32 when it was opened, 2 when it could not be, after saying so with the file's path.
int ShellOpen(const QString& dir, const QString& fileName);

// Opens the help page of a topic (an empty topic: the contents); where it cannot be opened, says
// so with the page's path. True when it was opened.
bool ShowHelpTopic(const QString& topic);

} // namespace fw
