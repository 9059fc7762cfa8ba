/*
 * Converts colours between the class library's text, its 32-bit number and QColor. One table of
 * identifiers serves both text directions: reading tries the names first and falls back to a
 * number, and writing uses a name if the value has one, else hexadecimal digits. For painting,
 * values marked as system colours are looked up in the application's palette instead of being
 * split into bytes. No state is kept between calls.
 */
#include "CoresVcl.h"

#include <QApplication>
#include <QPalette>

#include <array>

namespace CoresVcl {

namespace {

struct Identificador
{
    const char *nome;
    quint32 valor;
};

// The class library's colour identifiers, in its own order (the first name of a value wins when
// a colour is written back as text).
constexpr quint32 kSistema = 0xFF000000u;
constexpr std::array<Identificador, 52> kIdentificadores { {
    { "clBlack", 0x000000 },
    { "clMaroon", 0x000080 },
    { "clGreen", 0x008000 },
    { "clOlive", 0x008080 },
    { "clNavy", 0x800000 },
    { "clPurple", 0x800080 },
    { "clTeal", 0x808000 },
    { "clGray", 0x808080 },
    { "clSilver", 0xC0C0C0 },
    { "clRed", 0x0000FF },
    { "clLime", 0x00FF00 },
    { "clYellow", 0x00FFFF },
    { "clBlue", 0xFF0000 },
    { "clFuchsia", 0xFF00FF },
    { "clAqua", 0xFFFF00 },
    { "clWhite", 0xFFFFFF },
    { "clMoneyGreen", 0xC0DCC0 },
    { "clSkyBlue", 0xF0CAA6 },
    { "clCream", 0xF0FBFF },
    { "clMedGray", 0xA4A0A0 },
    { "clActiveBorder", kSistema | 10 },
    { "clActiveCaption", kSistema | 2 },
    { "clAppWorkSpace", kSistema | 12 },
    { "clBackground", kSistema | 1 },
    { "clBtnFace", kSistema | 15 },
    { "clBtnHighlight", kSistema | 20 },
    { "clBtnShadow", kSistema | 16 },
    { "clBtnText", kSistema | 18 },
    { "clCaptionText", kSistema | 9 },
    { "clDefault", 0x20000000 },
    { "clGradientActiveCaption", kSistema | 27 },
    { "clGradientInactiveCaption", kSistema | 28 },
    { "clGrayText", kSistema | 17 },
    { "clHighlight", kSistema | 13 },
    { "clHighlightText", kSistema | 14 },
    { "clHotLight", kSistema | 26 },
    { "clInactiveBorder", kSistema | 11 },
    { "clInactiveCaption", kSistema | 3 },
    { "clInactiveCaptionText", kSistema | 19 },
    { "clInfoBk", kSistema | 24 },
    { "clInfoText", kSistema | 23 },
    { "clMenu", kSistema | 4 },
    { "clMenuBar", kSistema | 30 },
    { "clMenuHighlight", kSistema | 29 },
    { "clMenuText", kSistema | 7 },
    { "clNone", 0x1FFFFFFF },
    { "clScrollBar", kSistema | 0 },
    { "cl3DDkShadow", kSistema | 21 },
    { "cl3DLight", kSistema | 22 },
    { "clWindow", kSistema | 5 },
    { "clWindowFrame", kSistema | 6 },
    { "clWindowText", kSistema | 8 },
} };

// Blanks around the number are dropped; "$" or "0x" selects hexadecimal, anything else decimal.
// Parsing in 64 bits lets the range check below see values that do not fit 32 bits instead of
// having them wrap.
std::optional<TColor> numero(const QString &texto)
{
    const QString t = texto.trimmed();
    bool ok = false;
    qint64 valor = 0;
    if (t.startsWith(QLatin1Char('$')))
        valor = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        valor = t.mid(2).toLongLong(&ok, 16);
    else
        valor = t.toLongLong(&ok, 10);
    if (!ok || valor < -2147483648LL || valor > 0xFFFFFFFFLL)
        return std::nullopt;
    // Signed and unsigned spellings of the same bits meet here: "-16777201" and "$FF00000F" both
    // become clBtnFace.
    return static_cast<TColor>(static_cast<quint32>(valor));
}

// Takes the index held in the low byte of a system colour. The palette is read at each call, so a
// changed palette shows at the next lookup. Several indices share one role, so different
// identifiers can paint alike.
QColor corDoSistema(int indice)
{
    const QPalette paleta = QApplication::palette();
    switch (indice) {
    case 1:
        // The desktop colour, which no palette role stands for: black in the Windows scheme.
        return QColor(0, 0, 0);
    case 5:
    case 24:
        return paleta.color(QPalette::Base);
    case 7:
    case 8:
    case 9:
    case 18:
    case 23:
        return paleta.color(QPalette::Text);
    case 13:
    case 29:
        return paleta.color(QPalette::Highlight);
    case 14:
        return paleta.color(QPalette::HighlightedText);
    case 16:
    case 21:
        return paleta.color(QPalette::Dark);
    case 17:
    case 19:
        return paleta.color(QPalette::PlaceholderText);
    case 20:
    case 22:
        return paleta.color(QPalette::Light);
    // Indices without a case of their own, such as 15 (clBtnFace), take the window background.
    default:
        return paleta.color(QPalette::Window);
    }
}

} // namespace

std::optional<TColor> textoParaCor(const QString &texto)
{
    for (const auto &id : kIdentificadores) {
        if (texto.compare(QLatin1String(id.nome), Qt::CaseInsensitive) == 0)
            return static_cast<TColor>(id.valor);
    }
    return numero(texto);
}

QString corParaTexto(TColor cor)
{
    const auto valor = static_cast<quint32>(cor);
    for (const auto &id : kIdentificadores) {
        if (id.valor == valor)
            return QLatin1String(id.nome);
    }
    // The width of eight keeps the leading zeros: 0x123456 is written "$00123456", which numero
    // reads back as the same value.
    return QStringLiteral("$%1").arg(valor, 8, 16, QLatin1Char('0')).toUpper();
}

QColor paraQColor(TColor cor)
{
    const auto valor = static_cast<quint32>(cor);
    // clNone and clDefault must be caught before the byte split below, which would turn 0x1FFFFFFF
    // into white and 0x20000000 into black.
    if (valor == 0x1FFFFFFFu || valor == 0x20000000u)
        return {};
    if ((valor & 0xFF000000u) == kSistema)
        return corDoSistema(static_cast<int>(valor & 0xFFu));
    // Red sits in the low byte: 0xF0CAA6 gives red 166, green 202 and blue 240. A top byte other
    // than 0xFF is ignored.
    return QColor(
        static_cast<int>(valor & 0xFF), static_cast<int>((valor >> 8) & 0xFF), static_cast<int>((valor >> 16) & 0xFF));
}

// The top byte stays zero, so alpha is lost and a system colour resolved by paraQColor comes back
// as a plain number. An invalid QColor has zero components and becomes clBlack.
TColor deQColor(const QColor &cor)
{
    return static_cast<TColor>(static_cast<quint32>(cor.red()) | (static_cast<quint32>(cor.green()) << 8)
        | (static_cast<quint32>(cor.blue()) << 16));
}

} // namespace CoresVcl
