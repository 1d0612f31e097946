// The pictures of the main window's toolbar, drawn at run time, 30 x 30 pixels: "NEWPROJECT",
// "OPENPROJECT", "SAVEPROJECT", "ADDREMOVETABLES", "REFRESH", "CHECKSETTINGS", "GENERATETESTDATA",
// "HELP".
#pragma once

#include <QIcon>
#include <QString>

namespace fw {

// The picture (sharp on high-density screens too); an empty icon for an unknown name.
QIcon ToolbarPicture(const QString& name);

} // namespace fw
