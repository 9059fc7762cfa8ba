#pragma once

#include <QString>

#include <optional>

namespace Processos {

// Starts a script of the platform's kind (a shell script here) detached and without a window or
// terminal, and does not wait for it. The script's path is one argument: nothing in it is parsed
// by a shell. False when the interpreter could not be started.
bool executaScriptOculto(const QString &caminho);

// The script's real path when it may be run on the user's behalf: a regular file that, like its
// folder, belongs to the user or to root and that neither group nor others may write. Anything else
// may have been planted by another account, and is not run.
std::optional<QString> scriptConfiavel(const QString &caminho);

} // namespace Processos
