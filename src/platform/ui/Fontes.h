#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// The Windows faces that the windows name (Verdana, Arial, Arial Narrow, Tahoma, MS Sans Serif)
// stand here for free faces of the same widths, so that texts take the room they were laid out for.
namespace ui {

// Adds the program's font aliases and faces to fontconfig, for this process only. Runs before the
// application object is made, so that Qt's font database is built with them; it also lets the font
// a window gets from the style sheet reach the controls inside it. Returns false when
// fontconfig could not take them (the windows then fall back to the system's faces).
bool preparaFontes();

// The class library's default font, Tahoma of 11 pixels: windows and dialogs that name no font of
// their own are drawn in it.
void aplicaFontePadrao();
QFont fontePadrao();

// The face that a family name is drawn with once the aliases are in place.
QString faceDe(const QString &familia);

// The files of the faces that come with no fontconfig entry of their own (Wine's Tahoma and
// MS Sans Serif), where the system keeps them.
QStringList arquivosDeFaces();

} // namespace ui
