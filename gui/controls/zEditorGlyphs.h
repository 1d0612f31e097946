// The pictures of the editor's toolbar, drawn at run time: "EDITOROPEN", "EDITORSAVE",
// "EDITORCUT", "EDITORCOPY", "EDITORPASTE", "EDITORUNDO", "EDITORREDO", "EDITORFIND",
// "EDITORFINDREPLACE", "EDITOROPTIONS".
#pragma once

#include <QIcon>
#include <QString>

namespace fw {

// A 16 x 16 picture (sharp on high-density screens); an empty icon for an unknown name.
QIcon EditorGlyph(const QString& name);

} // namespace fw
