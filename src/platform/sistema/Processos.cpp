/*
 * Hands a script's path to /bin/sh, so the file must be readable but need not be executable; how
 * the script ends is not reported.
 */
#include "Processos.h"

#include <QProcess>

namespace Processos {

bool executaScriptOculto(const QString &caminho)
{
    QProcess processo;
    processo.setProgram(QStringLiteral("/bin/sh"));
    processo.setArguments({ caminho });
    processo.setStandardInputFile(QProcess::nullDevice());
    processo.setStandardOutputFile(QProcess::nullDevice());
    processo.setStandardErrorFile(QProcess::nullDevice());
    return processo.startDetached();
}

} // namespace Processos
