/*
 * Decides whether a script may be run for the user, and starts one in the background. The two
 * steps do not call each other: the path to run is the one scriptConfiavel returns, because that
 * is the one it checked.
 */
#include "Processos.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Owned by the user or root, and writable by neither group nor others.
bool soDoUsuarioOuRoot(const QString &caminho, bool pasta)
{
    struct stat info
    {
    };
    // lstat does not follow a link, so a link fails the type test. By mode, 0755 passes and 0775
    // is refused for its group write bit.
    if (::lstat(QFile::encodeName(caminho).constData(), &info) != 0)
        return false;
    const bool tipoCerto = pasta ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode);
    return tipoCerto && (info.st_uid == ::geteuid() || info.st_uid == 0) && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

namespace Processos {

std::optional<QString> scriptConfiavel(const QString &caminho)
{
    // Links resolved: what is checked is what runs.
    const QString real = QFileInfo(caminho).canonicalFilePath();
    // The path is empty when the file does not exist. The folder counts too, since whoever can
    // write to it can replace the file.
    if (real.isEmpty() || !soDoUsuarioOuRoot(real, false) || !soDoUsuarioOuRoot(QFileInfo(real).path(), true))
        return std::nullopt;
    return real;
}

bool executaScriptOculto(const QString &caminho)
{
    QProcess processo;
    processo.setProgram(QStringLiteral("/bin/sh"));
    processo.setArguments({ caminho });
    processo.setStandardInputFile(QProcess::nullDevice());
    processo.setStandardOutputFile(QProcess::nullDevice());
    processo.setStandardErrorFile(QProcess::nullDevice());
    // True says that the shell started, not that the script succeeded.
    return processo.startDetached();
}

} // namespace Processos
