#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QWidget;

// The program's visual styles: Qt style sheets carried among its resources under ":/estilos/".
namespace ui {

// Applies the named style to the whole application. A style that is missing or that does not
// parse shows its error box through the dialog layer, leaves the default look and returns false.
bool aplicaEstilo(const QString &nome);
// Applies a style sheet text under the given name, with the same checks.
bool aplicaFolhaDeEstilo(const QString &nome, const QString &folha);

// A rule of the program's style for one control of its window ("#Window #Control", then the
// part, such as "::tab" or " QHeaderView::section"). The rules join the application's sheet, where
// they outrank the style's own; the control and its window must have their object names.
void regra(QWidget *controle, const QString &propriedades, const QString &parte = QString());
// The rules made so far join the application's sheet now, rather than at the next window shown.
void aplicaRegras();

// The font of a window, of a size in pixels, for every control of it that names none of its own:
// with a style sheet in force, a window's font reaches its controls only through the sheet.
void fonteDaJanela(QWidget *janela, const QFont &fonte);

// A colour that a window gives one of its controls, by palette role (Window, Base or Button for
// the background; WindowText, Text or ButtonText for the text): it goes into the control's palette
// and into a rule of the style, so that the style gives way to it. On a header view it colours
// the header's sections.
void pinta(QWidget *controle, QPalette::ColorRole papel, const QColor &cor);

// Gives a control a style sheet of its own (one that changes as the program runs) without losing
// its font, which a control with its own sheet would otherwise take from the application. Only
// for controls without children that show text.
void folhaPropria(QWidget *controle, const QString &folha);

} // namespace ui
