#pragma once

#include <QByteArray>
#include <QColor>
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

// A colour that a window gives one of its controls, by palette role (Window, Base or Button for
// the background; WindowText, Text or ButtonText for the text): it goes into the control's palette
// and into its own style sheet, so that the program's style gives way to it. On a header view it
// colours the header's sections. The control must have its object name.
void pinta(QWidget *controle, QPalette::ColorRole papel, const QColor &cor);

} // namespace ui
