#pragma once

#include <QByteArray>
#include <QString>

// The program's visual styles: Qt style sheets carried among its resources under ":/estilos/".
namespace ui {

// Applies the named style to the whole application. A style that is missing or that does not
// parse shows its error box through the dialog layer, leaves the default look and returns false.
bool aplicaEstilo(const QString &nome);
// Applies a style sheet text under the given name, with the same checks.
bool aplicaFolhaDeEstilo(const QString &nome, const QString &folha);

} // namespace ui
