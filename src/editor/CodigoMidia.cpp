/*
 * Turns a typed clip code into its zero-padded form. normaliza first tries the whole text as a
 * number through leInteiro; failing that, it keeps two characters and reads only the next six as a
 * number. comZeros pads in both cases.
 */
#include "CodigoMidia.h"

namespace CodigoMidia {

namespace {

int valorHex(QChar c)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    return -1;
}

bool ehX(QChar c)
{
    return c == QLatin1Char('x') || c == QLatin1Char('X');
}

} // namespace

std::optional<qint32> leInteiro(const QString &texto)
{
    const qsizetype n = texto.size();
    qsizetype i = 0;
    // Only leading blanks are skipped; a trailing one fails in the digit loop, so "12 " is no
    // number.
    while (i < n && texto.at(i) == QLatin1Char(' '))
        ++i;
    bool negativo = false;
    if (i < n && (texto.at(i) == QLatin1Char('-') || texto.at(i) == QLatin1Char('+'))) {
        negativo = texto.at(i) == QLatin1Char('-');
        ++i;
    }
    bool hex = false;
    if (i < n && (texto.at(i) == QLatin1Char('$') || ehX(texto.at(i)))) {
        hex = true;
        ++i;
    } else if (i + 1 < n && texto.at(i) == QLatin1Char('0') && ehX(texto.at(i + 1))) {
        hex = true;
        i += 2;
    }
    if (i >= n)
        return std::nullopt;

    const int base = hex ? 16 : 10;
    // The limit of the magnitude: 32 bits of hexadecimal digits, or what a signed 32-bit number holds.
    const quint64 limite = hex ? 0xFFFFFFFFull : (negativo ? 2147483648ull : 2147483647ull);
    quint64 valor = 0;
    for (; i < n; ++i) {
        const int digito = valorHex(texto.at(i));
        if (digito < 0 || digito >= base)
            return std::nullopt;
        valor = valor * base + static_cast<quint64>(digito);
        // Checking after each digit keeps valor within 32 bits before the next multiplication, so
        // it cannot overflow however long the text is.
        if (valor > limite)
            return std::nullopt;
    }
    const auto bits = static_cast<quint32>(valor);
    // Unsigned negation reaches the lowest value without signed overflow: for "-2147483648" the
    // bits 0x80000000 negate to themselves.
    return static_cast<qint32>(negativo ? 0u - bits : bits);
}

QString comZeros(qint64 valor, int digitos)
{
    const QString numero = QStringLiteral("%1").arg(valor < 0 ? -valor : valor, digitos, 10, QLatin1Char('0'));
    return valor < 0 ? QLatin1Char('-') + numero : numero;
}

// "AB123" gives "AB000123". A leading X can make the whole code hexadecimal: "X12" reads as 18 and
// gives "00000018".
QString normaliza(const QString &codigo)
{
    if (const std::optional<qint32> numero = leInteiro(codigo))
        return comZeros(*numero, 8);
    return codigo.left(2) + comZeros(leInteiro(codigo.mid(2, 6)).value_or(0), 6);
}

} // namespace CodigoMidia
