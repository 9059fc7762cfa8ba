/*
 * Forks, runs the function in the child and carries its text back through a pipe as UTF-8.
 */
#include "ProcessoFilho.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

std::optional<QString> ProcessoFilho::executa(const std::function<QString()> &f)
{
    int canal[2];
    if (::pipe(canal) != 0)
        return std::nullopt;
    // Otherwise the child would inherit unwritten stdio text and could print it a second time.
    std::fflush(nullptr);
    const pid_t filho = ::fork();
    if (filho < 0)
        return std::nullopt;
    if (filho == 0) {
        ::close(canal[0]);
        const QByteArray resposta = f().toUtf8();
        const bool ok
            = ::write(canal[1], resposta.constData(), static_cast<size_t>(resposta.size())) == resposta.size();
        ::_exit(ok ? 0 : 1);
    }
    ::close(canal[1]);
    // Reads to the end before waiting, because a child with a reply larger than the pipe's buffer
    // would block until someone reads it.
    QByteArray resposta;
    char bloco[4096];
    for (ssize_t n; (n = ::read(canal[0], bloco, sizeof bloco)) > 0;)
        resposta.append(bloco, n);
    ::close(canal[0]);
    int estado = 0;
    ::waitpid(filho, &estado, 0);
    if (WIFSIGNALED(estado))
        return QStringLiteral("o processo filho terminou com o sinal %1").arg(WTERMSIG(estado));
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) == kSemAmbiente)
        return std::nullopt;
    return QString::fromUtf8(resposta);
}
