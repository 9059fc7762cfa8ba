/*
 * Sets the given reason between the parentheses of a fixed user message, which Erro then carries.
 */
#include "BancoOcupado.h"

namespace dados {

BancoOcupado::BancoOcupado(const QString &motivo)
    : Erro(QStringLiteral("O banco de dados está ocupado por outro programa (%1). Nada foi gravado: a alteração "
                          "continua na tela e pode ser gravada quando o banco estiver livre.")
               .arg(motivo))
{ }

} // namespace dados
