// The desktop's own services: the system's message dialog, Qt's file, folder, colour and font
// dialogs, and the desktop's browser for addresses and help pages.
#pragma once

#include "gui/framework/zServices.h"

namespace fw {

class TQtDesktopServices : public TDesktopServices {
public:
    int ShowDialog(const QString& ids, const QString& captions, const QString& message,
                   int kind) override;
    bool OpenFileDialog(TFileDialogRequest& request) override;
    bool SaveFileDialog(TFileDialogRequest& request) override;
    bool BrowseForFolder(const QString& title, const QString& root, QString& folder) override;
    bool ChooseColor(TColor& color) override;
    bool ChooseFont(TFontInfo& font) override;
    bool OpenURL(const QString& url) override;
    bool ShowHelp(const QString& topic) override;
};

// A filter of the system's form ("Text|*.txt|All|*.*") as Qt's name filter list.
QString QtNameFilters(const QString& filter);

} // namespace fw
