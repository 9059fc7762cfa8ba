#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>

// The test SMTP server (servidor_smtp.py over aiosmtpd) on 127.0.0.1, on a free port of its own, for
// one test. Messages it receives are read back as the e-mail parser of Python saw them.
class ServidorSmtpTeste final
{
public:
    enum class Modo { Implicito, StartTls, Simples };

    struct Opcoes
    {
        Opcoes(Modo m = Modo::Simples)
            : modo(m)
        { }

        Modo modo;
        QString certificado;
        QString chave;
        // With a user, AUTH accepts that account alone and mail needs it.
        QString usuario;
        QString senha;
    };

    ServidorSmtpTeste(const QString &pasta, const Opcoes &opcoes);
    ~ServidorSmtpTeste();
    Q_DISABLE_COPY_MOVE(ServidorSmtpTeste)

    int porta() const { return m_porta; }
    // Every message received so far, in order of arrival.
    QList<QJsonObject> mensagens() const;

private:
    QString m_pasta;
    QProcess m_processo;
    int m_porta = 0;
};

// A port of 127.0.0.1 where nothing listens.
int portaSemServidor();

// Helpers to read a received message.
QString cabecalho(const QJsonObject &mensagem, const QString &nome);
QStringList nomesDosCabecalhos(const QJsonObject &mensagem);
QStringList destinatarios(const QJsonObject &mensagem);
QList<QJsonObject> partes(const QJsonObject &mensagem);
// Checks that the part is an attachment in base64 of that name holding exactly those bytes.
void esperaAnexo(const QJsonObject &parte, const QString &nome, const QByteArray &dados);
