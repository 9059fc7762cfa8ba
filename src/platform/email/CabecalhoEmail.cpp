#include "CabecalhoEmail.h"

namespace email {

namespace {

// Bytes of UTF-8 in one encoded word: 45 bytes give 60 base64 characters, so the word
// "=?UTF-8?B?...?=" stays within the 75 characters RFC 2047 allows.
constexpr qsizetype kBytesPorPalavra = 45;

bool controle(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

QByteArray palavraCodificada(const QByteArray &utf8)
{
    return QByteArrayLiteral("=?UTF-8?B?") + utf8.toBase64() + QByteArrayLiteral("?=");
}

} // namespace

QString semControles(const QString &texto)
{
    QString limpo = texto;
    for (QChar &c : limpo)
        if (controle(c))
            c = QLatin1Char(' ');
    return limpo;
}

bool soAsciiImprimivel(const QString &texto)
{
    for (QChar c : texto)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

QByteArray codificaTextoCabecalho(const QString &texto)
{
    const QString limpo = semControles(texto);
    if (soAsciiImprimivel(limpo))
        return limpo.toLatin1();

    // Whole characters per word: a UTF-8 sequence (or a surrogate pair) is never split.
    QByteArray resultado;
    QByteArray atual;
    for (qsizetype i = 0; i < limpo.size(); ++i) {
        qsizetype n = 1;
        if (limpo.at(i).isHighSurrogate() && i + 1 < limpo.size() && limpo.at(i + 1).isLowSurrogate())
            n = 2;
        const QByteArray caractere = limpo.mid(i, n).toUtf8();
        i += n - 1;
        if (atual.size() + caractere.size() > kBytesPorPalavra) {
            if (!resultado.isEmpty())
                resultado += "\r\n ";
            resultado += palavraCodificada(atual);
            atual.clear();
        }
        atual += caractere;
    }
    if (!atual.isEmpty()) {
        if (!resultado.isEmpty())
            resultado += "\r\n ";
        resultado += palavraCodificada(atual);
    }
    return resultado;
}

} // namespace email
