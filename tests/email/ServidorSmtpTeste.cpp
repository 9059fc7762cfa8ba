/*
 * Runs the Python SMTP server as a child process and reads back what it received. The constructor
 * blocks until the child prints its port, so a constructed object is ready for clients; the
 * destructor ends the child. Messages travel through JSON files in the server's folder, and the
 * free functions below pick fields out of those objects. A missing field reads as an empty value
 * instead of an error.
 */
#include "ServidorSmtpTeste.h"

#include "Ambiente.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <stdexcept>

ServidorSmtpTeste::ServidorSmtpTeste(const QString &pasta, const Opcoes &opcoes)
    : m_pasta(pasta)
{
    QDir().mkpath(m_pasta);
    // Indexed by the numeric value of Modo, so the order must match the enum: StartTls is 1 and
    // gives "starttls".
    static const char *const kModos[] = { "implicito", "starttls", "simples" };
    QStringList argumentos { teste::pastaFontes() + QStringLiteral("/tests/email/servidor_smtp.py"),
        QStringLiteral("--modo"), QString::fromLatin1(kModos[static_cast<int>(opcoes.modo)]), QStringLiteral("--pasta"),
        m_pasta };
    if (opcoes.modo != Modo::Simples)
        argumentos << QStringLiteral("--certificado") << opcoes.certificado << QStringLiteral("--chave")
                   << opcoes.chave;
    if (!opcoes.usuario.isEmpty())
        argumentos << QStringLiteral("--usuario") << opcoes.usuario << QStringLiteral("--senha") << opcoes.senha;
    m_processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Debian's interpreter: python3-aiosmtpd is installed for it.
    m_processo.start(QStringLiteral("/usr/bin/python3"), argumentos);
    // Output can arrive in pieces, so this waits until a whole line is buffered. It gives up when
    // 20 s pass without new output or the child ends.
    while (!m_processo.canReadLine())
        if (!m_processo.waitForReadyRead(20000))
            throw std::runtime_error("o servidor SMTP de teste não iniciou");
    const QByteArray linha = m_processo.readLine().trimmed();
    if (!linha.startsWith("PORTA "))
        throw std::runtime_error("resposta inesperada do servidor SMTP de teste: " + linha.toStdString());
    // Skips the six characters of "PORTA ": the line "PORTA 40123" gives 40123.
    m_porta = linha.mid(6).toInt();
}

ServidorSmtpTeste::~ServidorSmtpTeste()
{
    // Closes the child's stdin and gives it 3 s to exit by itself. After kill, the second wait
    // reaps the process before QProcess is destroyed.
    m_processo.closeWriteChannel();
    if (!m_processo.waitForFinished(3000)) {
        m_processo.kill();
        m_processo.waitForFinished(3000);
    }
}

QList<QJsonObject> ServidorSmtpTeste::mensagens() const
{
    QList<QJsonObject> lista;
    const QDir pasta(m_pasta);
    // Sorting by file name is what gives the order of the list, so the names have to sort in order
    // of arrival. The folder is read again on each call.
    for (const QString &nome : pasta.entryList({ QStringLiteral("*.json") }, QDir::Files, QDir::Name)) {
        QFile arquivo(pasta.filePath(nome));
        if (arquivo.open(QIODevice::ReadOnly))
            lista << QJsonDocument::fromJson(arquivo.readAll()).object();
    }
    return lista;
}

int portaSemServidor()
{
    // Listening without a port number makes the system pick a free one. Closing the socket then
    // leaves that port without a listener, though nothing reserves it afterwards.
    QTcpServer servidor;
    if (!servidor.listen(QHostAddress::LocalHost))
        throw std::runtime_error("sem porta livre");
    const int porta = servidor.serverPort();
    servidor.close();
    return porta;
}

QString cabecalho(const QJsonObject &mensagem, const QString &nome)
{
    // Headers are [name, value] pairs. The first pair whose name matches, ignoring case, wins; an
    // absent header gives a null string, which compares equal to an empty one.
    for (const QJsonValue &par : mensagem.value(QStringLiteral("cabecalhos")).toArray())
        if (par.toArray().at(0).toString().compare(nome, Qt::CaseInsensitive) == 0)
            return par.toArray().at(1).toString();
    return QString();
}

QStringList nomesDosCabecalhos(const QJsonObject &mensagem)
{
    QStringList nomes;
    for (const QJsonValue &par : mensagem.value(QStringLiteral("cabecalhos")).toArray())
        nomes << par.toArray().at(0).toString();
    return nomes;
}

QStringList destinatarios(const QJsonObject &mensagem)
{
    QStringList lista;
    for (const QJsonValue &v : mensagem.value(QStringLiteral("destinatarios")).toArray())
        lista << v.toString();
    return lista;
}

QList<QJsonObject> partes(const QJsonObject &mensagem)
{
    QList<QJsonObject> lista;
    for (const QJsonValue &v : mensagem.value(QStringLiteral("partes")).toArray())
        lista << v.toObject();
    return lista;
}

void esperaAnexo(const QJsonObject &parte, const QString &nome, const QByteArray &dados)
{
    EXPECT_EQ(parte.value(QStringLiteral("disposicao")).toString(), QStringLiteral("attachment"));
    EXPECT_EQ(parte.value(QStringLiteral("codificacao")).toString(), QStringLiteral("base64"));
    EXPECT_EQ(parte.value(QStringLiteral("arquivo")).toString(), nome);
    // Decodes before comparing, so line breaks inside the base64 text do not matter: fromBase64
    // skips characters outside the alphabet.
    EXPECT_EQ(QByteArray::fromBase64(parte.value(QStringLiteral("dados")).toString().toLatin1()), dados);
}
