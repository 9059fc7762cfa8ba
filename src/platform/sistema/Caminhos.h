#pragma once

#include <QString>

// Where the program lives and how its paths are spelled on this platform.
namespace Caminhos {

// The folder of the executable, without a trailing separator. Tests point it at a folder of their own.
QString pastaPrograma();
void definePastaPrograma(const QString &pasta);

} // namespace Caminhos
