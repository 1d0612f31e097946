// Text at the edge between the system's core text and Qt (QString).
#pragma once

#include <QString>
#include <string>

namespace fw {

// A core text (Windows-1252 bytes; a character that Windows-1252 lacks, as in a file name from the
// system, kept as its UTF-8 bytes behind a mark, see SystemToCoreText) as a Qt string.
QString QStr(const std::string& ansi);
// A Qt string as core text: what Windows-1252 has becomes its byte, what it lacks keeps its marked
// UTF-8 bytes, so that a path chosen in a file dialog names the same file on its way back.
std::string AnsiStr(const QString& text);

} // namespace fw
