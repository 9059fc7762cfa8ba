/*
 * Sends failures to the dialog layer's default error box, with textoDaFalha wording the known
 * ones.
 */
#include "Tratador.h"

#include "Dialogos.h"
#include "Erro.h"

namespace ui {

void reportaFalha(const std::exception &falha)
{
    dialogos().erroPadrao(textoDaFalha(falha));
}

void reportaFalhaDesconhecida()
{
    dialogos().erroPadrao(QStringLiteral("Falha desconhecida."));
}

} // namespace ui
