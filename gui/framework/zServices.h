// Everything a window asks of the desktop goes through one services object: message boxes, file,
// folder, colour and font dialogs, opening an address, and help. The desktop's own services are
// used unless another object is installed (tests install a scripted one).
#pragma once

#include "gui/framework/zGraphicUtils.h"

#include <QString>

namespace fw {

// Modal results of the message dialog and the form bases.
enum TModalResult {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
    mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10
};

// What a file dialog starts with; FileName receives the chosen file.
struct TFileDialogRequest {
    QString Title;
    QString Filter;     // "Description (*.ext)|*.ext|All files (*.*)|*.*"
    QString DefaultExt; // without the dot
    QString InitialDir;
    QString FileName;
};

class TDesktopServices {
public:
    virtual ~TDesktopServices() = default;
    // The message dialog: the identity list, the caption list ("+" marks the default button), the
    // message and the icon kind (0 and 1 information, 2 question, 3 error); the modal result.
    virtual int ShowDialog(const QString& ids, const QString& captions, const QString& message,
                           int kind) = 0;
    virtual bool OpenFileDialog(TFileDialogRequest& request) = 0;
    virtual bool SaveFileDialog(TFileDialogRequest& request) = 0;
    // The folder dialog, starting at folder; only a confirmed choice changes it.
    virtual bool BrowseForFolder(const QString& title, const QString& root, QString& folder) = 0;
    virtual bool ChooseColor(TColor& color) = 0;
    virtual bool ChooseFont(TFontInfo& font) = 0;
    // Opens an address (web page, mail address, local file) in the desktop's program for it.
    virtual bool OpenURL(const QString& url) = 0;
    // Opens the help page of a topic; an empty topic opens the contents page.
    virtual bool ShowHelp(const QString& topic) = 0;
};

// The services in use.
TDesktopServices& Services();
// Installs services (not owned); nullptr restores the desktop's own.
void SetServices(TDesktopServices* services);

// The help page of a topic: "help/<topic in lower case>.html" beside the program, or
// "help/index.html" when there is no page of that name.
QString HelpPageFile(const QString& topic);

} // namespace fw
