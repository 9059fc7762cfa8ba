#include "BibliotecaClipes.h"

#include "TextoCitado.h"

#include <QFileInfo>

#include <array>
#include <cstdint>
#include <cstring>

namespace BibliotecaClipes {

QString sqlTodos()
{
    return QStringLiteral("select * from clips order by codigo");
}

QString sqlPesquisa(const QString &texto)
{
    // The wildcards go on before quoting, so the whole pattern is one literal.
    const QString p = TextoCitado::citado(QLatin1Char('%') + texto + QLatin1Char('%'));
    return QStringLiteral("select * from clips where codigo like") + p + QStringLiteral(" or titulo like") + p
        + QStringLiteral(" or arquivo like") + p + QStringLiteral(" or tipo like") + p
        + QStringLiteral(" or cliente like") + p + QStringLiteral(" or detalhe like") + p
        + QStringLiteral(" order by codigo");
}

QString filtroTipo(const QString &tipo)
{
    return QStringLiteral("tipo=") + TextoCitado::citado(tipo);
}

QString maiusculas(QString texto)
{
    // The locale of the program (pt_BR) has no casing rules of its own beyond Unicode's.
    return std::move(texto).toUpper();
}

namespace {

// The upper case of each character of two UTF-8 bytes (U+0080 to U+07FF), from maiusculas() itself.
struct Maiuscula
{
    char bytes[8];
    qint8 tamanho; // -1: longer than the room a two-byte character leaves
};
constexpr char32_t kPrimeiroDeDoisBytes = 0x80;
constexpr char32_t kPrimeiroDeTresBytes = 0x800;

const std::array<Maiuscula, kPrimeiroDeTresBytes - kPrimeiroDeDoisBytes> &maiusculasDeDoisBytes()
{
    static const auto tabela = [] {
        std::array<Maiuscula, kPrimeiroDeTresBytes - kPrimeiroDeDoisBytes> t {};
        for (char32_t c = kPrimeiroDeDoisBytes; c < kPrimeiroDeTresBytes; ++c) {
            const QByteArray m = maiusculas(QString(QChar(static_cast<char16_t>(c)))).toUtf8();
            Maiuscula &e = t[c - kPrimeiroDeDoisBytes];
            e.tamanho = static_cast<qint8>(m.size() <= 6 ? m.size() : -1);
            if (e.tamanho > 0)
                std::memcpy(e.bytes, m.constData(), static_cast<size_t>(m.size()));
        }
        return t;
    }();
    return tabela;
}

} // namespace

char *maiusculasUtf8(QByteArrayView utf8, char *saida)
{
    const auto &tabela = maiusculasDeDoisBytes();
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *const fim = p + utf8.size();
    constexpr std::uint64_t kAltos = 0x8080808080808080u;
    constexpr std::uint64_t kUns = 0x0101010101010101u;
    while (p < fim) {
        // Eight ASCII bytes at a time: each one from 'a' to 'z' loses the bit 0x20. No byte
        // carries into the next, as each is below 0x80.
        if (fim - p >= 8) {
            std::uint64_t oito;
            std::memcpy(&oito, p, 8);
            if (!(oito & kAltos)) {
                const std::uint64_t desdeA = oito + (0x80 - 'a') * kUns;
                const std::uint64_t depoisDeZ = oito + (0x80 - 'z' - 1) * kUns;
                oito ^= (desdeA & ~depoisDeZ & kAltos) >> 2;
                std::memcpy(saida, &oito, 8);
                saida += 8;
                p += 8;
                continue;
            }
        }
        const unsigned char b = *p;
        if (b < 0x80) {
            *saida++ = static_cast<char>(b - (static_cast<unsigned char>(b - 'a') < 26 ? 'a' - 'A' : 0));
            ++p;
            continue;
        }
        // A lead byte below 0xC2 is a continuation or an overlong form.
        if (b < 0xC2 || b > 0xDF || fim - p < 2 || (p[1] & 0xC0) != 0x80)
            return nullptr;
        const Maiuscula &m = tabela[(char32_t(b & 0x1F) << 6 | (p[1] & 0x3F)) - kPrimeiroDeDoisBytes];
        if (m.tamanho < 0)
            return nullptr;
        // Each character gives at most three times its bytes: the whole entry fits.
        std::memcpy(saida, m.bytes, sizeof(m.bytes));
        saida += m.tamanho;
        p += 2;
    }
    return saida;
}

bool arquivoFaltando(const QString &codigo, const QString &tipo, const QString &arquivo)
{
    if (codigo.isEmpty() || tipo == QLatin1String("ST"))
        return false;
    // A folder or an empty path also counts as missing.
    return !QFileInfo(arquivo).isFile();
}

Cores coresLinha(int recNo, bool selecionada, bool faltaArquivo)
{
    // Record 1 gets the darker background, record 2 the lighter; a selected row whose file is
    // missing ends yellow on red.
    Cores c { QColor(Qt::white), recNo % 2 != 0 ? QColor(0x14, 0x17, 0x1B) : QColor(0x24, 0x29, 0x30) };
    if (selecionada)
        c = { QColor(Qt::white), QColor(0x00, 0x00, 0x80) };
    if (faltaArquivo)
        c = { QColor(Qt::yellow), QColor(Qt::red) };
    return c;
}

Cores coresPesquisa(bool achou)
{
    if (achou)
        return { QColor(Qt::black), QColor(0xA6, 0xCA, 0xF0) };
    return { QColor(Qt::yellow), QColor(Qt::black) };
}

} // namespace BibliotecaClipes
