#include "CodePage.h"

#include <QList>

#include <iconv.h>

#include <cerrno>

namespace {

// One converter each way, opened on first use; everything runs on the user-interface thread.
class Conversor
{
public:
    Conversor(const char *para, const char *de)
        : m_cd(iconv_open(para, de))
    { }
    ~Conversor()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Conversor(const Conversor &) = delete;
    Conversor &operator=(const Conversor &) = delete;

    iconv_t cd() const { return m_cd; }

private:
    iconv_t m_cd;
};

// An iconv handle keeps state between calls: each thread has its own (the packet writer formats
// parts of a file on several).
iconv_t paraCp1252()
{
    thread_local const Conversor c("WINDOWS-1252", "UTF-32LE");
    return c.cd();
}

iconv_t deCp1252()
{
    thread_local const Conversor c("UTF-32LE", "WINDOWS-1252");
    return c.cd();
}

// Windows-1252 agrees with Unicode below 0x80 and from 0xA0 to 0xFF: only the other characters
// need the converter.
bool mesmoCodigo(char16_t c)
{
    return c < 0x80 || (c >= 0xa0 && c <= 0xff);
}

bool ascii(const QString &texto)
{
    for (QChar c : texto)
        if (!mesmoCodigo(c.unicode()))
            return false;
    return true;
}

} // namespace

namespace CodePage {

QByteArray paraAnsi(const QString &texto)
{
    if (ascii(texto))
        return texto.toLatin1(); // every character has the same code in both
    QByteArray saida;
    saida.reserve(texto.size());
    const QList<uint> pontos = texto.toUcs4();
    for (uint ponto : pontos) {
        char32_t entrada = ponto;
        char *pe = reinterpret_cast<char *>(&entrada);
        size_t restaE = sizeof entrada;
        char byte = 0;
        char *ps = &byte;
        size_t restaS = 1;
        iconv(paraCp1252(), nullptr, nullptr, nullptr, nullptr);
        if (iconv(paraCp1252(), &pe, &restaE, &ps, &restaS) == static_cast<size_t>(-1) || restaS != 0)
            byte = '?';
        saida.append(byte);
    }
    return saida;
}

QString deAnsi(const QByteArray &bytes)
{
    bool soAscii = true;
    for (char b : bytes)
        if (!mesmoCodigo(static_cast<unsigned char>(b))) {
            soAscii = false;
            break;
        }
    if (soAscii)
        return QString::fromLatin1(bytes);
    QString saida;
    saida.reserve(bytes.size());
    for (char b : bytes) {
        char *pe = &b;
        size_t restaE = 1;
        char32_t ponto = 0;
        char *ps = reinterpret_cast<char *>(&ponto);
        size_t restaS = sizeof ponto;
        iconv(deCp1252(), nullptr, nullptr, nullptr, nullptr);
        // The five bytes Windows-1252 leaves undefined read as the control characters of the same value.
        if (iconv(deCp1252(), &pe, &restaE, &ps, &restaS) == static_cast<size_t>(-1))
            ponto = static_cast<unsigned char>(b);
        saida.append(QString::fromUcs4(&ponto, 1));
    }
    return saida;
}

QString ajusta(const QString &texto, int tamanho)
{
    if (ascii(texto))
        return tamanho > 0 && texto.size() > tamanho ? texto.left(tamanho) : texto;
    QByteArray bytes = paraAnsi(texto);
    if (tamanho > 0 && bytes.size() > tamanho)
        bytes.truncate(tamanho);
    return deAnsi(bytes);
}

} // namespace CodePage
