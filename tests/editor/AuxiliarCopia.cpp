// Copies its first argument onto its second with the file size limit of its third (bytes), as a copy
// onto a nearly full disk would run: prints "copiado", or the failure's text, and ends.
#include "CopiaArquivo.h"
#include "Erro.h"

#include <QCoreApplication>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    QCoreApplication aplicacao(argc, argv);
    if (argc < 4)
        return 2;
    const rlim_t limite = std::strtoull(argv[3], nullptr, 10);
    const rlimit r { limite, limite };
    // Past the limit a write fails with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    if (::setrlimit(RLIMIT_FSIZE, &r) != 0)
        return 3;
    CopiaArquivo copia;
    copia.defineOrigem(QString::fromLocal8Bit(argv[1]));
    copia.defineDestino(QString::fromLocal8Bit(argv[2]));
    try {
        copia.copia();
    } catch (const Erro &erro) {
        std::printf("%s\n", erro.mensagem().toUtf8().constData());
        return 1;
    }
    std::printf("copiado\n");
    return 0;
}
