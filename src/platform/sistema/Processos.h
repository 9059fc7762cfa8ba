#pragma once

#include <QString>

namespace Processos {

// Starts a script of the platform's kind (a shell script here) detached and without a window or
// terminal, and does not wait for it. The script's path is one argument: nothing in it is parsed
// by a shell. False when the interpreter could not be started.
bool executaScriptOculto(const QString &caminho);

} // namespace Processos
