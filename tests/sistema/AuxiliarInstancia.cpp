// A stand-in for the first copy of the program: it listens on the channel named by its argument,
// says "pronto" once listening and "ativada" when a second start asks for it, then ends.
#include "InstanciaUnica.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication aplicacao(argc, argv);
    if (argc < 2)
        return 2;
    InstanciaUnica canal(QString::fromLocal8Bit(argv[1]));
    if (!canal.escuta()) {
        std::printf("ocupado\n");
        return 3;
    }
    QObject::connect(&canal, &InstanciaUnica::ativacaoPedida, &aplicacao, [] {
        std::printf("ativada\n");
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    // Never outlives a test that forgot it.
    QTimer::singleShot(20000, &aplicacao, [] { QCoreApplication::exit(4); });
    std::printf("pronto\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
