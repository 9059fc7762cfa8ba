/*
 * Turns an errno value into a full sentence for the operator, with codes that come to the same
 * thing for them sharing one text. It keeps no state and does not read errno, so the caller has to
 * save the number before another call overwrites it.
 */
#include "DescricaoErro.h"

#include <cerrno>

QString descricaoErro(int codigo)
{
    switch (codigo) {
    case ENOSPC:
        return QStringLiteral("Não há espaço no dispositivo");
    case EDQUOT:
        return QStringLiteral("A cota de disco foi excedida");
    case EFBIG:
        return QStringLiteral("O arquivo é grande demais para o destino");
    case EACCES:
    case EPERM:
        return QStringLiteral("Permissão negada");
    case ENOENT:
        return QStringLiteral("O arquivo ou a pasta não existe");
    case ENOTDIR:
        return QStringLiteral("Uma parte do caminho não é uma pasta");
    case EISDIR:
        return QStringLiteral("O caminho é uma pasta");
    case EROFS:
        return QStringLiteral("O dispositivo é somente leitura");
    case EIO:
        return QStringLiteral("Erro de entrada e saída no dispositivo");
    case ENAMETOOLONG:
        return QStringLiteral("O nome do arquivo é longo demais");
    case ELOOP:
        return QStringLiteral("Há links simbólicos demais no caminho");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Há arquivos abertos demais");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("O arquivo está em uso");
    case ENOMEM:
        return QStringLiteral("Memória insuficiente");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("O dispositivo não está disponível");
    // A stale handle, a lost connection, a host that is down and a timeout all reach the operator
    // as one fact: the network folder cannot be used.
    case ESTALE:
    case ENOTCONN:
    case EHOSTDOWN:
    case ETIMEDOUT:
        return QStringLiteral("A pasta de rede não está acessível");
    case EEXIST:
        return QStringLiteral("O arquivo já existe");
    // The number stays visible for codes without a text: EINVAL, 22 on Linux, gives "Erro do
    // sistema número 22". Zero lands here too.
    default:
        return QStringLiteral("Erro do sistema número %1").arg(codigo);
    }
}
