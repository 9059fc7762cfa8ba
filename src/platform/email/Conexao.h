#pragma once

#include <QString>

namespace email {

enum class ModoTls {
    Nenhum, // plain SMTP
    Implicito, // TLS from the first byte (smtps)
    Explicito // plain start, STARTTLS required before anything else
};

// How the client reaches the server: the TLS mode, the port and the URL scheme that go with them.
struct Conexao
{
    ModoTls modo = ModoTls::Nenhum;
    int porta = 25;

    QString esquema() const;
    bool operator==(const Conexao &) const = default;
};

// Choosing a TLS mode moves the port that belongs to the other mode: implicit TLS turns 25 into 465,
// explicit TLS turns 465 into 25; every other port stays.
Conexao conexaoPara(ModoTls modo, int porta);

} // namespace email
