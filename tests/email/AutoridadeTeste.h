#pragma once

#include <QString>
#include <QStringList>

// A certificate authority made for one test with the openssl command, and server certificates
// signed by it. Everything lives in the given folder.
class AutoridadeTeste final
{
public:
    explicit AutoridadeTeste(const QString &pasta);

    QString certificado() const { return m_pasta + QStringLiteral("/ca.crt"); }

    struct Par
    {
        QString certificado;
        QString chave;
    };
    // A server certificate for the names given as subjectAltName entries ("IP:127.0.0.1", "DNS:x").
    Par emiteServidor(const QString &nome, const QStringList &nomesAlternativos) const;

private:
    void openssl(const QStringList &argumentos) const;

    QString m_pasta;
};
