#include "AplicacaoGrelhix.h"

#include "Tratador.h"

AplicacaoGrelhix::AplicacaoGrelhix(int &argc, char **argv)
    : QApplication(argc, argv)
{ }

bool AplicacaoGrelhix::notify(QObject *receptor, QEvent *evento)
{
    try {
        return QApplication::notify(receptor, evento);
    } catch (const std::exception &falha) {
        ui::reportaFalha(falha);
    } catch (...) {
        ui::reportaFalhaDesconhecida();
    }
    return false;
}
