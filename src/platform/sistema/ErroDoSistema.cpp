/*
 * Explains failed file operations as lower-case clauses that can follow other words in a message.
 * motivo maps a code to its text, while motivoDaGravacao first looks at the folder, the target and
 * the disk, then uses the code, and last tests permissions. It sees the state after the failure,
 * which may have changed since the write was tried.
 */
#include "ErroDoSistema.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>

namespace ErroDoSistema {

QString motivo(int codigo)
{
    switch (codigo) {
    case ENOSPC:
        return QStringLiteral("não há espaço livre no disco");
    case EDQUOT:
        return QStringLiteral("a cota de disco do usuário acabou");
    case EROFS:
        return QStringLiteral("o disco ou a pasta só permite leitura");
    case EACCES:
    case EPERM:
        return QStringLiteral("o usuário não tem permissão de gravação na pasta ou no arquivo");
    case ENOENT:
        return QStringLiteral("a pasta não existe");
    case ENOTDIR:
        return QStringLiteral("o caminho da pasta não é uma pasta");
    case EISDIR:
        return QStringLiteral("já existe uma pasta com esse nome");
    case EIO:
        return QStringLiteral("erro de leitura ou gravação no disco");
    case EFBIG:
        return QStringLiteral("o arquivo passou do tamanho que o disco aceita");
    case ENOMEM:
        return QStringLiteral("não há memória suficiente");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("o arquivo está em uso por outro programa");
    case ENAMETOOLONG:
        return QStringLiteral("o caminho é longo demais");
    case ELOOP:
        return QStringLiteral("há links simbólicos demais no caminho");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("há arquivos abertos demais");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("o dispositivo não está disponível");
    case ESTALE:
    case ENOTCONN:
    case EHOSTDOWN:
    case ETIMEDOUT:
        return QStringLiteral("a pasta de rede não está acessível");
    case EEXIST:
        return QStringLiteral("o arquivo já existe");
    default:
        return QStringLiteral("o sistema recusou a operação (código %1)").arg(codigo);
    }
}

QString motivoDaGravacao(const QString &arquivo, qint64 bytes, int codigo)
{
    const QFileInfo info(arquivo);
    const QString pasta = info.absolutePath();
    const QFileInfo infoPasta(pasta);
    // The order matters: a missing folder has to be ruled out before isDir, which is also false
    // for a path that does not exist.
    if (!infoPasta.exists())
        return motivo(ENOENT);
    if (!infoPasta.isDir())
        return motivo(ENOTDIR);
    if (info.isDir())
        return motivo(EISDIR);
    const QStorageInfo disco(pasta);
    if (disco.isValid() && disco.isReadOnly())
        return motivo(EROFS);
    // This comes before the code, so a lack of room is reported even when codigo names something
    // else. With 4 MiB available and bytes at 10 MiB the answer is ENOSPC; with bytes at 0 this
    // test cannot match. A negative figure means the free space is unknown.
    if (disco.isValid() && disco.bytesAvailable() >= 0 && disco.bytesAvailable() < bytes)
        return motivo(ENOSPC);
    if (codigo != 0)
        return motivo(codigo);
    // Reached when no code is known. A target that does not exist yet needs a writable folder; an
    // existing one must be writable as well.
    if (!infoPasta.isWritable() || (info.exists() && !info.isWritable()))
        return motivo(EACCES);
    return QStringLiteral("o sistema recusou a gravação");
}

} // namespace ErroDoSistema
