#pragma once

#include "Conexao.h"
#include "MensagemEmail.h"

#include <QString>

namespace email {

// Sends one message over SMTP with libcurl and holds no connection between sends. TLS is 1.2 at
// least, and the server's certificate chain and host name are always checked against the system's
// trusted roots. Nothing of the exchange is logged, so the password never reaches any output.
class ClienteSmtp final
{
public:
    struct Conta
    {
        QString host;
        Conexao conexao;
        bool autentica = false;
        QString usuario;
        QString senha;
    };

    explicit ClienteSmtp(Conta conta);

    // Connects, secures, logs in, sends and disconnects. Any failure throws Erro with the reason
    // (never with the password).
    void envia(const MensagemEmail &mensagem) const;

    // Trusts the authority in this PEM file besides the system's roots, for every later send. Only the
    // tests set it, for the authority they make; an empty path trusts the system's roots alone.
    static void defineAutoridadeExtra(const QString &arquivoPem);

private:
    Conta m_conta;
};

} // namespace email
