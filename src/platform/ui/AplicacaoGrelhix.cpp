#include "AplicacaoGrelhix.h"

#include "Abortado.h"
#include "Tratador.h"

AplicacaoGrelhix::AplicacaoGrelhix(int &argc, char **argv)
    : QApplication(argc, argv)
{ }

bool AplicacaoGrelhix::notify(QObject *receptor, QEvent *evento)
{
    try {
        return QApplication::notify(receptor, evento);
    } catch (const Abortado &) {
        // A silent abort ends the event's handling without a box.
    } catch (const std::exception &falha) {
        ui::reportaFalha(falha);
    } catch (...) {
        ui::reportaFalhaDesconhecida();
    }
    return false;
}
