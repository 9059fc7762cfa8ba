/*
 * Builds a throwaway PKI in a folder by running the openssl command. The constructor must write
 * openssl.cnf first, because the helper that runs the command passes that file on each call; it
 * then creates ca.key and ca.crt. Server certificates are issued later from those two files, so
 * the folder has to stay in place while the object is in use. A failed step is reported as
 * std::runtime_error.
 */
#include "AutoridadeTeste.h"

#include <QFile>
#include <QProcess>

#include <stdexcept>

namespace {

// One section per kind of certificate, picked with -extensions: [autoridade] may sign
// certificates, [servidor] may not and is limited to serverAuth.
const char *const kConfiguracao = R"([req]
distinguished_name = dn
prompt = no
[dn]
CN = Grelhix
[autoridade]
basicConstraints = critical,CA:TRUE
keyUsage = critical,keyCertSign,cRLSign
subjectKeyIdentifier = hash
[servidor]
basicConstraints = critical,CA:FALSE
keyUsage = critical,digitalSignature
extendedKeyUsage = serverAuth
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
)";

} // namespace

AutoridadeTeste::AutoridadeTeste(const QString &pasta)
    : m_pasta(pasta)
{
    QFile cfg(m_pasta + QStringLiteral("/openssl.cnf"));
    if (!cfg.open(QIODevice::WriteOnly) || cfg.write(kConfiguracao) < 0)
        throw std::runtime_error("openssl.cnf");
    // Closing flushes the buffered text, so the openssl process started next reads the whole file.
    cfg.close();
    openssl({ QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
        QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
        QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
        QStringLiteral("/CN=Autoridade de teste"), QStringLiteral("-extensions"), QStringLiteral("autoridade"),
        QStringLiteral("-keyout"), m_pasta + QStringLiteral("/ca.key"), QStringLiteral("-out"), certificado() });
}

AutoridadeTeste::Par AutoridadeTeste::emiteServidor(const QString &nome, const QStringList &nomesAlternativos) const
{
    const Par par { m_pasta + QLatin1Char('/') + nome + QStringLiteral(".crt"),
        m_pasta + QLatin1Char('/') + nome + QStringLiteral(".key") };
    openssl({ QStringLiteral("req"), QStringLiteral("-addext"),
        QStringLiteral("subjectAltName=") + nomesAlternativos.join(QLatin1Char(',')), QStringLiteral("-x509"),
        QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"), QStringLiteral("-days"),
        QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=") + nome, QStringLiteral("-CA"),
        certificado(), QStringLiteral("-CAkey"), m_pasta + QStringLiteral("/ca.key"), QStringLiteral("-extensions"),
        QStringLiteral("servidor"), QStringLiteral("-keyout"), par.chave, QStringLiteral("-out"), par.certificado });
    return par;
}

void AutoridadeTeste::openssl(const QStringList &argumentos) const
{
    QProcess processo;
    processo.setProcessChannelMode(QProcess::MergedChannels);
    processo.start(QStringLiteral("openssl"),
        QStringList(argumentos) << QStringLiteral("-config") << m_pasta + QStringLiteral("/openssl.cnf"));
    // The wait also fails when openssl cannot start or runs past 30 s. The merged channels put its
    // stderr into the exception text.
    if (!processo.waitForFinished(30000) || processo.exitStatus() != QProcess::NormalExit || processo.exitCode() != 0)
        throw std::runtime_error("openssl falhou: " + processo.readAll().toStdString());
}
