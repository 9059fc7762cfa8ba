/*
 * Gives a test its own authority, registered with the SMTP client, and servers that use its
 * certificate by default. The authority is registered through a static call, so TearDown has to
 * clear it or it would outlast the test.
 */
#include "FixtureEmail.h"

#include "Ambiente.h"
#include "ClienteSmtp.h"

#include <QDir>

void FixtureEmail::SetUp()
{
    const QString pasta = teste::pastaTeste() + QStringLiteral("/pki");
    QDir().mkpath(pasta);
    m_autoridade = std::make_unique<AutoridadeTeste>(pasta);
    m_certificado = m_autoridade->emiteServidor(
        QStringLiteral("local"), { QStringLiteral("IP:127.0.0.1"), QStringLiteral("DNS:localhost") });
    email::ClienteSmtp::defineAutoridadeExtra(m_autoridade->certificado());
}

void FixtureEmail::TearDown()
{
    m_servidores.clear();
    email::ClienteSmtp::defineAutoridadeExtra(QString());
}

ServidorSmtpTeste &FixtureEmail::inicia(ServidorSmtpTeste::Opcoes opcoes)
{
    if (opcoes.certificado.isEmpty()) {
        opcoes.certificado = m_certificado.certificado;
        opcoes.chave = m_certificado.chave;
    }
    // The current count numbers the folder (caixa0, then caixa1), so servers of one test do not
    // mix messages. The returned reference survives later calls, since the vector holds pointers.
    const QString pasta = teste::pastaTeste() + QStringLiteral("/caixa%1").arg(m_servidores.size());
    m_servidores.push_back(std::make_unique<ServidorSmtpTeste>(pasta, opcoes));
    return *m_servidores.back();
}
