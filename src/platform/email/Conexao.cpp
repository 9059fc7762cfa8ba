/*
 * Picks smtps for implicit TLS and smtp for the other modes, and trades port 25 for 465 or back.
 */
#include "Conexao.h"

namespace email {

QString Conexao::esquema() const
{
    return modo == ModoTls::Implicito ? QStringLiteral("smtps") : QStringLiteral("smtp");
}

Conexao conexaoPara(ModoTls modo, int porta)
{
    if (modo == ModoTls::Implicito && porta == 25)
        porta = 465;
    else if (modo == ModoTls::Explicito && porta == 465)
        porta = 25;
    return { modo, porta };
}

} // namespace email
