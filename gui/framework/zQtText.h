// Text at the edge between the system (Windows-1252 bytes) and Qt (QString).
#pragma once

#include <QString>
#include <string>

namespace fw {

// A Windows-1252 text as a Qt string.
QString QStr(const std::string& ansi);
// A Qt string as Windows-1252 text (characters it cannot hold become "?").
std::string AnsiStr(const QString& text);

} // namespace fw
