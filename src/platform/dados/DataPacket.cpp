#include "DataPacket.h"

#include "ClientDataSet.h"
#include "CodePage.h"
#include "DataHora.h"
#include "Erro.h"
#include "OrdemEstavel.h"
#include "OrigemPacote.h"
#include "ProducaoEmOrdem.h"
#include "Registro.h"

#include <QDate>
#include <QHash>
#include <QIODevice>
#include <QStringDecoder>

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dados {

namespace {

// Change log entries a part of the packet writer's output holds.
constexpr size_t kTriplosPorParte = 32768;

constexpr qint64 kJulianoEpoca = 2415019; // QDate(1899, 12, 30).toJulianDay()

struct TipoPacote
{
    const char *fieldtype;
    const char *subtype; // nullptr: none
};

TipoPacote tipoDoCampo(FieldType tipo)
{
    switch (tipo) {
    case FieldType::AutoInc:
        return { "i4", "Autoinc" };
    case FieldType::SmallInt:
        return { "i2", nullptr };
    case FieldType::Integer:
        return { "i4", nullptr };
    case FieldType::Float:
        return { "r8", nullptr };
    case FieldType::DateTime:
        return { "dateTime", nullptr };
    case FieldType::WideString:
        return { "string.uni", nullptr };
    case FieldType::String:
        return { "string", nullptr };
    case FieldType::WideMemo:
        return { "bin.hex", "WideText" };
    }
    return { "string", nullptr };
}

// Whether a declared packet type stands for the field's type (the readers of other versions
// write the same types with other subtypes or letter case).
bool tipoCompativel(FieldType tipo, const QString &fieldtype, const QString &subtype)
{
    const QString t = fieldtype.toLower();
    switch (tipo) {
    case FieldType::AutoInc:
    case FieldType::Integer:
        return t == u"i4" || t == u"ui4";
    case FieldType::SmallInt:
        return t == u"i2" || t == u"ui2";
    case FieldType::Float:
        return t == u"r8" || t == u"fixed";
    case FieldType::DateTime:
        return t == u"datetime" || t == u"date" || t == u"sqldatetime";
    case FieldType::WideString:
    case FieldType::String:
        return t == u"string" || t == u"string.uni";
    case FieldType::WideMemo:
        return t == u"bin.hex" && subtype.compare(u"Binary", Qt::CaseInsensitive) != 0;
    }
    return false;
}

// ---- writing ----

// Printable ASCII that an attribute value carries as it is (by byte; false from 0x80 up).
constexpr auto kSimples = [] {
    std::array<bool, 256> t {};
    for (int c = 0x20; c < 0x7f; ++c)
        t[static_cast<size_t>(c)] = c != '&' && c != '<' && c != '>' && c != '"';
    return t;
}();

// Copies n bytes of an element as the direct reader left it, putting back the quotes it replaced
// with zeros.
inline void comAspas(const char *de, char *para, size_t n)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), aspas = _mm_set1_epi8('"');
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(de + i));
        const __m128i z = _mm_cmpeq_epi8(v, zero);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(para + i), _mm_or_si128(v, _mm_and_si128(z, aspas)));
    }
#endif
    for (; i < n; ++i)
        para[i] = de[i] ? de[i] : '"';
}

// Whether the bytes written for an element are the loaded ones (quotes put back).
inline bool mesmoElemento(std::string_view lido, const char *escrito, size_t n)
{
    if (lido.size() != n)
        return false;
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), aspas = _mm_set1_epi8('"');
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(lido.data() + i));
        const __m128i w = _mm_or_si128(v, _mm_and_si128(_mm_cmpeq_epi8(v, zero), aspas));
        const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i *>(escrito + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(w, e)) != 0xffff)
            return false;
    }
#endif
    for (; i < n; ++i)
        if ((lido[i] ? lido[i] : '"') != escrito[i])
            return false;
    return true;
}

// Writes into a byte buffer through a raw pointer; each value first makes room for its worst case.
class Escritor
{
public:
    // With a destination, what is written goes there when despeja or passa is called, the buffer
    // holding only what came since.
    explicit Escritor(QByteArray &saida, QIODevice *destino = nullptr)
        : m_s(saida)
        , m_destino(destino)
    {
        m_usado = m_s.size();
    }
    ~Escritor() { m_s.resize(m_usado); }
    Escritor(const Escritor &) = delete;
    Escritor &operator=(const Escritor &) = delete;

    // Passes the buffer on to the destination; false once a write to the destination failed
    // (nothing more is written then).
    bool despeja()
    {
        if (!m_destino || m_falhou || m_usado == 0)
            return !m_falhou;
        if (m_destino->write(m_s.constData(), m_usado) != m_usado)
            m_falhou = true;
        m_usado = 0;
        return !m_falhou;
    }

    // Bytes made elsewhere: straight to the destination after what is held, or into the buffer.
    bool passa(const QByteArray &b)
    {
        if (!m_destino) {
            bytes(b);
            return true;
        }
        if (!despeja())
            return false;
        if (m_destino->write(b) != b.size())
            m_falhou = true;
        return !m_falhou;
    }

    char *espaco(qsizetype n)
    {
        if (m_usado + n > m_s.size())
            m_s.resize(std::max<qsizetype>(m_s.capacity(), (m_usado + n) * 3 / 2 + 4096));
        return m_s.data() + m_usado;
    }
    void avanca(char *ate) { m_usado = ate - m_s.data(); }
    qsizetype usado() const { return m_usado; }
    const char *em(qsizetype posicao) const { return m_s.constData() + posicao; }

    void texto(const char *t, qsizetype n)
    {
        char *p = espaco(n);
        std::memcpy(p, t, static_cast<size_t>(n));
        avanca(p + n);
    }
    void texto(const char *t) { texto(t, static_cast<qsizetype>(std::strlen(t))); }
    void bytes(const QByteArray &b) { texto(b.constData(), b.size()); }
    // An element as the direct reader left it in the loaded bytes: each value ended by a zero
    // where its closing quote stood.
    void elementoLido(std::string_view lido)
    {
        const auto n = static_cast<qsizetype>(lido.size());
        char *p = espaco(n);
        comAspas(lido.data(), p, lido.size());
        avanca(p + n);
    }
    void caractere(char c)
    {
        char *p = espaco(1);
        *p++ = c;
        avanca(p);
    }
    void inteiro(qint64 n)
    {
        if (n >= 0 && n < 10) { // the change log's kinds and its many zeros
            caractere(static_cast<char>('0' + n));
            return;
        }
        char *p = espaco(24);
        avanca(std::to_chars(p, p + 24, n).ptr);
    }
    void real(double d)
    {
        char *p = espaco(32);
        avanca(std::to_chars(p, p + 32, d).ptr);
    }
    static char *digitos(char *p, int n, int casas)
    {
        for (int i = casas - 1; i >= 0; --i) {
            p[i] = static_cast<char>('0' + n % 10);
            n /= 10;
        }
        return p + casas;
    }
    // yyyymmddThh:nn:sszzz
    void dataHora(double valor)
    {
        double dias = std::floor(valor);
        qint64 ms = std::llround((valor - dias) * 86400000.0);
        if (valor < 0) {
            // Before the epoch the fraction counts forward from the day's start.
            dias = std::trunc(valor);
            ms = std::llround(std::fabs(valor - dias) * 86400000.0);
        }
        if (ms >= 86400000) {
            ms -= 86400000;
            dias += 1;
        }
        int ano = 0, mes = 0, dia = 0;
        QDate::fromJulianDay(kJulianoEpoca + static_cast<qint64>(dias)).getDate(&ano, &mes, &dia);
        const int segs = static_cast<int>(ms / 1000);
        char *p = espaco(24);
        p = digitos(p, std::clamp(ano, 0, 9999), 4);
        p = digitos(p, mes, 2);
        p = digitos(p, dia, 2);
        *p++ = 'T';
        p = digitos(p, segs / 3600, 2);
        *p++ = ':';
        p = digitos(p, segs / 60 % 60, 2);
        *p++ = ':';
        p = digitos(p, segs % 60, 2);
        p = digitos(p, static_cast<int>(ms % 1000), 3);
        avanca(p);
    }
    // An attribute value: markup escaped, everything outside printable ASCII as a reference. 8-bit
    // fields write their code page's byte values, Unicode fields their code points.
    void valorTexto(const QString &t, bool ansi)
    {
        const QChar *q = t.constData();
        const qsizetype n = t.size();
        char *p = espaco(n * 10);
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = q[i].unicode();
            if (c < 0x80 && kSimples[c]) {
                *p++ = static_cast<char>(c);
                continue;
            }
            switch (c) {
            case u'&':
                std::memcpy(p, "&amp;", 5);
                p += 5;
                continue;
            case u'<':
                std::memcpy(p, "&lt;", 4);
                p += 4;
                continue;
            case u'>':
                std::memcpy(p, "&gt;", 4);
                p += 4;
                continue;
            case u'"':
                std::memcpy(p, "&quot;", 6);
                p += 6;
                continue;
            default:
                break;
            }
            uint ponto = c;
            if (ansi) {
                // Windows-1252 agrees with Unicode from 0xA0 up; the rest goes through the converter.
                if (c < 0xa0 || c > 0xff)
                    ponto = static_cast<unsigned char>(CodePage::paraAnsi(QString(q[i])).at(0));
            } else if (QChar::isHighSurrogate(c) && i + 1 < n && q[i + 1].isLowSurrogate()) {
                ponto = QChar::surrogateToUcs4(c, q[i + 1].unicode());
                ++i;
            } else if (c == 0 || QChar::isSurrogate(c)) {
                *p++ = '?'; // XML cannot carry these
                continue;
            }
            *p++ = '&';
            *p++ = '#';
            p = std::to_chars(p, p + 8, ponto).ptr;
            *p++ = ';';
        }
        avanca(p);
    }

private:
    QByteArray &m_s;
    QIODevice *m_destino = nullptr;
    qsizetype m_usado = 0;
    bool m_falhou = false;
};

void escreveValor(Escritor &e, const Field &campo, const QVariant &v)
{
    switch (campo.dataType()) {
    case FieldType::AutoInc:
    case FieldType::SmallInt:
    case FieldType::Integer:
        e.inteiro(comoInteiro(v));
        break;
    case FieldType::Float:
        e.real(comoDouble(v));
        break;
    case FieldType::DateTime:
        e.dataHora(comoDouble(v));
        break;
    case FieldType::String:
        e.valorTexto(comoTexto(v), true);
        break;
    case FieldType::WideString:
    case FieldType::WideMemo:
        e.valorTexto(comoTexto(v), false);
        break;
    }
}

struct Saida
{
    const std::vector<QVariant> *valores; // an earlier version; nullptr for the row's current values
    int rowState; // 0: none
    Registro *registro = nullptr; // set for the row's current values
};

struct Triplo
{
    quint64 seq;
    int novo;
    int anterior;
    int tipo;
};

// ---- reading ----

bool leInteiro(const char *s, qint64 &n)
{
    while (*s == ' ')
        ++s;
    const char *fim = s + std::strlen(s);
    if (*s == '+')
        ++s;
    const auto r = std::from_chars(s, fim, n);
    return r.ec == std::errc() && r.ptr == fim;
}

// A plain decimal (-ddd.ddd) of at most 15 digits: the digits as a whole number are exact in a
// double, and so is a power of ten up to 1e22, so one division rounds as from_chars would.
bool leDecimalCurto(const char *s, double &d)
{
    static constexpr double kPotencias[]
        = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15 };
    const bool negativo = *s == '-';
    if (negativo)
        ++s;
    qint64 m = 0;
    int n = 0;
    int casas = -1;
    for (;; ++s) {
        if (*s >= '0' && *s <= '9') {
            m = m * 10 + (*s - '0');
            if (++n > 15)
                return false;
            if (casas >= 0)
                ++casas;
        } else if ((*s == '.' || *s == ',') && casas < 0 && n > 0) {
            casas = 0;
        } else {
            break;
        }
    }
    if (*s || n == 0 || casas == 0)
        return false;
    const double v = static_cast<double>(m) / kPotencias[std::max(casas, 0)];
    d = negativo ? -v : v;
    return true;
}

bool leReal(const char *s, double &d)
{
    while (*s == ' ')
        ++s;
    if (leDecimalCurto(s, d))
        return true;
    const size_t n = std::strlen(s);
    if (n == 0 || n > 64)
        return false;
    char b[72];
    std::memcpy(b, s, n + 1);
    for (size_t i = 0; i < n; ++i)
        if (b[i] == ',')
            b[i] = '.';
    const char *inicio = b[0] == '+' ? b + 1 : b;
    const auto r = std::from_chars(inicio, b + n, d);
    return r.ec == std::errc() && r.ptr == b + n && std::isfinite(d);
}

int digitos(const char *&s, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (*s < '0' || *s > '9')
            return -1;
        v = v * 10 + (*s++ - '0');
    }
    return v;
}

// yyyymmdd, yyyy-mm-dd, then optionally T or blank and hh:nn[:ss[zzz|.zzz]], or hh:nn:sszzz alone.
bool leDataHora(const char *s, double &valor)
{
    const char *p = s;
    int ano = digitos(p, 4);
    if (ano < 0)
        return false;
    if (*p == '-')
        ++p;
    const int mes = digitos(p, 2);
    if (*p == '-')
        ++p;
    const int dia = digitos(p, 2);
    if (mes < 0 || dia < 0)
        return false;
    const QDate d(ano, mes, dia);
    if (!d.isValid())
        return false;
    qint64 ms = 0;
    if (*p == 'T' || *p == ' ') {
        ++p;
        const int h = digitos(p, 2);
        if (h < 0 || *p++ != ':')
            return false;
        const int mi = digitos(p, 2);
        if (mi < 0)
            return false;
        int se = 0, mil = 0;
        if (*p == ':') {
            ++p;
            se = digitos(p, 2);
            if (se < 0)
                return false;
            if (*p == '.')
                ++p;
            if (*p) {
                mil = digitos(p, 3);
                if (mil < 0)
                    return false;
            }
        }
        if (h > 23 || mi > 59 || se > 59)
            return false;
        ms = ((h * 60 + mi) * 60 + se) * 1000LL + mil;
    }
    if (*p)
        return false;
    const double dias = static_cast<double>(d.toJulianDay() - kJulianoEpoca);
    const double fracao = static_cast<double>(ms) / 86400000.0;
    valor = dias >= 0 ? dias + fracao : dias - fracao;
    return true;
}

QString leTexto(const char *s, bool ansi)
{
    const size_t n = std::strlen(s);
    bool ascii = true;
    for (size_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return QString::fromLatin1(s, static_cast<qsizetype>(n));
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString t = utf8(QByteArrayView(s, static_cast<qsizetype>(n)));
    if (utf8.hasError())
        return CodePage::deAnsi(QByteArray(s, static_cast<qsizetype>(n))); // bytes of a file written in the code page
    if (ansi) {
        // An 8-bit field's references are the code page's byte values.
        for (QChar &c : t)
            if (c.unicode() >= 0x80 && c.unicode() <= 0x9f)
                c = CodePage::deAnsi(QByteArray(1, static_cast<char>(c.unicode()))).at(0);
    }
    return t;
}

// The text of an 8-bit field when every character is ASCII or a two-byte UTF-8 sequence of U+00A0 to
// U+00FF: there Windows-1252 and Unicode agree, one byte a character, so the field keeps the first
// `tamanho` characters. False for anything else (the general path decides).
bool leTextoLatino(const char *s, int tamanho, QString &saida)
{
    const auto *b = reinterpret_cast<const unsigned char *>(s);
    qsizetype n = 0;
    bool ascii = true;
    for (const unsigned char *p = b; *p; ++p, ++n) {
        if (*p < 0x80)
            continue;
        ascii = false;
        if (!((*p == 0xc2 && p[1] >= 0xa0 && p[1] <= 0xbf) || (*p == 0xc3 && p[1] >= 0x80 && p[1] <= 0xbf)))
            return false;
        ++p;
    }
    const qsizetype guarda = tamanho > 0 ? std::min<qsizetype>(n, tamanho) : n;
    if (ascii) {
        saida = QString::fromLatin1(s, guarda);
        return true;
    }
    saida = QString(guarda, Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(saida.data());
    const unsigned char *p = b;
    for (qsizetype i = 0; i < guarda; ++i, ++p)
        if (*p < 0x80) {
            d[i] = *p;
        } else {
            d[i] = static_cast<char16_t>((*p & 0x1f) << 6 | (p[1] & 0x3f));
            ++p;
        }
    return true;
}

[[noreturn]] void invalido(const QString &porque)
{
    throw Erro(QStringLiteral("O arquivo não é um pacote de dados válido: %1").arg(porque));
}

// What the XML parser found wrong, and where.
QString falhaDoXml(const pugi::xml_parse_result &r)
{
    const char *o = "o XML está malformado";
    switch (r.status) {
    case pugi::status_out_of_memory:
        o = "faltou memória para ler o XML";
        break;
    case pugi::status_unrecognized_tag:
    case pugi::status_bad_start_element:
        o = "uma marca do XML está incompleta ou malformada";
        break;
    case pugi::status_bad_pi:
        o = "uma declaração do XML está malformada";
        break;
    case pugi::status_bad_comment:
    case pugi::status_bad_cdata:
    case pugi::status_bad_doctype:
    case pugi::status_bad_pcdata:
        o = "o XML tem um trecho malformado";
        break;
    case pugi::status_bad_attribute:
        o = "um atributo do XML está malformado";
        break;
    case pugi::status_bad_end_element:
    case pugi::status_end_element_mismatch:
        o = "um elemento do XML não foi fechado corretamente (o arquivo pode ter sido cortado)";
        break;
    case pugi::status_no_document_element:
        o = "o arquivo está vazio ou não tem elemento XML";
        break;
    default:
        break;
    }
    return QStringLiteral("%1 (no byte %2)").arg(QString::fromUtf8(o)).arg(r.offset);
}

QVariant leValor(const Field &campo, const char *s)
{
    switch (campo.dataType()) {
    case FieldType::AutoInc:
    case FieldType::SmallInt:
    case FieldType::Integer: {
        qint64 n = 0;
        if (!leInteiro(s, n) || n < -2147483648LL || n > 2147483647LL
            || (campo.dataType() == FieldType::SmallInt && (n < -32768 || n > 32767)))
            invalido(QStringLiteral("valor '%1' do campo %2").arg(QString::fromUtf8(s), campo.fieldName()));
        return QVariant(static_cast<int>(n));
    }
    case FieldType::Float: {
        double d = 0;
        if (!leReal(s, d))
            invalido(QStringLiteral("valor '%1' do campo %2").arg(QString::fromUtf8(s), campo.fieldName()));
        return QVariant(d);
    }
    case FieldType::DateTime: {
        double d = 0;
        if (!leDataHora(s, d))
            invalido(QStringLiteral("valor '%1' do campo %2").arg(QString::fromUtf8(s), campo.fieldName()));
        return QVariant(d);
    }
    case FieldType::String: {
        // An 8-bit field keeps only what its code page has, whatever the file holds.
        QString t;
        if (!leTextoLatino(s, campo.size(), t))
            t = CodePage::ajusta(leTexto(s, true), campo.size());
        return QVariant(std::move(t));
    }
    case FieldType::WideString: {
        QString t = leTexto(s, false);
        if (t.size() > campo.size())
            t.truncate(campo.size());
        return QVariant(t);
    }
    case FieldType::WideMemo:
        return QVariant(leTexto(s, false));
    }
    return {};
}

// Values read for one field. Rows of one day repeat the date, programme, client and type, and the
// days repeat their clips: an equal text in the file shares the value read before, which saves the
// allocation now and the free when the rows go. The texts stay in the parsed document while the
// rows are read. A field whose texts hardly repeat stops being looked up.
class ValoresLidos
{
public:
    explicit ValoresLidos(const Field &campo)
        : m_campo(campo)
        , m_guarda(campo.isTextType())
    { }

    QVariant le(const char *bruto)
    {
        if (m_ultimo && std::strcmp(m_ultimo, bruto) == 0)
            return m_ultimoValor;
        m_ultimo = bruto;
        if (!m_guarda) {
            m_ultimoValor = leValor(m_campo, bruto);
            return m_ultimoValor;
        }
        const std::string_view chave(bruto);
        ++m_procuras;
        if (const auto it = m_lidos.find(chave); it != m_lidos.end()) {
            ++m_achados;
            m_ultimoValor = it->second;
            return m_ultimoValor;
        }
        m_ultimoValor = leValor(m_campo, bruto);
        if (m_procuras >= 512 && m_achados * 8 < m_procuras) {
            m_guarda = false;
            m_lidos = {};
        } else {
            m_lidos.emplace(chave, m_ultimoValor);
        }
        return m_ultimoValor;
    }

private:
    const Field &m_campo;
    bool m_guarda;
    const char *m_ultimo = nullptr;
    QVariant m_ultimoValor;
    std::unordered_map<std::string_view, QVariant> m_lidos;
    size_t m_procuras = 0;
    size_t m_achados = 0;
};

// A ROW as read: where its cells start in the packet's table, the RowState it gave, and what the
// change log says of it.
struct Linha
{
    size_t inicio = 0;
    int rowState = -1;
    int anterior = 0; // the version it replaces, from 1
    int seguinte = 0; // the version that replaces it, from 1
    quint64 seqInsercao = 0;
    quint64 seqApagado = 0;
    quint64 seqSubstituida = 0;
};

// Whether an attribute's name is a field's name as the writer spells it.
inline bool mesmoNome(const char *nome, const QByteArray &campo)
{
    const char *c = campo.constData();
    while (*c && *c == *nome) {
        ++c;
        ++nome;
    }
    return *c == *nome;
}

// Which declared field an attribute of a ROW names: the next field first (the writer's order), then
// any field without case. campos.size() for RowState and attributes of no field.
class Nomes
{
public:
    explicit Nomes(const std::vector<QByteArray> &nomes)
        : m_nomes(nomes)
    { }

    size_t campo(const char *nome, size_t proximo) const
    {
        if (proximo < m_nomes.size() && mesmoNome(nome, m_nomes[proximo]))
            return proximo;
        if (std::strcmp(nome, "RowState") == 0)
            return m_nomes.size();
        for (size_t k = 0; k < m_nomes.size(); ++k)
            if (qstricmp(m_nomes[k].constData(), nome) == 0)
                return k;
        return m_nomes.size();
    }

private:
    std::vector<QByteArray> m_nomes;
};

// The bytes of the last load, parsed in place, and the cells of its rows: numbers as read, texts
// pointing into the bytes (ended and decoded there) until a row is read.
class PacoteLido final : public OrigemPacote
{
public:
    PacoteLido() = default;
    ~PacoteLido() override { esvazia(); }
    PacoteLido(const PacoteLido &) = delete;
    PacoteLido &operator=(const PacoteLido &) = delete;

    // A new load into the memory of the last one.
    void recomeca(QByteArray bytes, std::vector<const Field *> campos, int vagas)
    {
        esvazia();
        // A much smaller packet than the last one lets the memory kept for it go.
        if (bytes.size() < m_bytesAntes / 4) {
            m_tabela.reset();
            m_capacidadeTabela = 0;
            m_linhas = {};
            m_memoria.reset();
            m_capacidade = 0;
            m_bloco = m_fimDoBloco = nullptr;
            m_decodificados.reset();
            m_capacidadeDecodificados = 0;
        }
        m_bytesAntes = bytes.size();
        m_bytes = std::move(bytes);
        m_campos = std::move(campos);
        m_vagas = static_cast<size_t>(vagas);
        m_campoDoSlot.assign(m_vagas, -1);
        m_textos = marcaCampos(m_campos, m_vagas);
        for (size_t c = 0; c < m_campos.size(); ++c) {
            m_lidos.emplace_back(*m_campos[c]);
            m_campoDoSlot[static_cast<size_t>(m_campos[c]->index())] = static_cast<int>(c);
        }
    }
    void esvazia() override
    {
        for (size_t i = 0; i < m_feitos; ++i)
            registro(i)->~Registro();
        m_feitos = 0;
        m_usadas = 0;
        m_linhas.clear();
        m_lidos.clear();
    }
    QByteArray tomaBytes() override { return std::move(m_bytes); }

    QByteArray &bytes() { return m_bytes; }
    // Room for the rows of the load; they are made there one at a time and freed with the load.
    void reservaRegistros(size_t n)
    {
        if (n <= m_capacidade)
            return;
        m_memoria.reset();
        m_memoria = std::make_unique_for_overwrite<std::byte[]>(n * sizeof(Registro));
        m_capacidade = n;
        m_bloco = m_memoria.get();
        m_fimDoBloco = m_memoria.get() + n * sizeof(Registro);
    }
    Registro *novoRegistro()
    {
        Q_ASSERT(m_feitos < m_capacidade);
        auto *r = new (m_memoria.get() + m_feitos * sizeof(Registro)) Registro;
        ++m_feitos;
        r->emBloco = true;
        return r;
    }
    // Room for the texts the direct reader decodes apart from the bytes.
    char *decodificados(size_t n)
    {
        if (n > m_capacidadeDecodificados) {
            m_decodificados.reset();
            m_decodificados = std::make_unique_for_overwrite<char[]>(n);
            m_capacidadeDecodificados = n;
        }
        return m_decodificados.get();
    }
    std::vector<Linha> &linhas() { return m_linhas; }
    // Slots a row's number cells fill: all but the texts.
    std::uint64_t prontos() const { return ~m_textos; }

    // Cells of a row: presence words, one cell per field, then where the row's element stands in the
    // bytes (see trecho()).
    size_t porLinha() const { return m_palavras + m_campos.size() + 1; }
    Celula *celulasParaEscrever(size_t inicio) { return m_tabela.get() + inicio; }
    // Cells for one more row, its presence words emptied (a cell counts only with its bit set); where
    // they start.
    size_t novaLinha()
    {
        const size_t inicio = m_usadas;
        m_usadas += porLinha();
        if (m_usadas > m_capacidadeTabela)
            aumentaTabela(std::max(m_usadas, m_capacidadeTabela * 2 + 4096));
        m_tabela[inicio].bits = 0; // the one word of up to 64 fields
        for (size_t w = 1; w < m_palavras; ++w)
            m_tabela[inicio + w].bits = 0;
        m_tabela[inicio + porLinha() - 1].bits = 0; // no element known
        return inicio;
    }
    // Forgets the cells of the last load.
    void limpaCelulas(size_t previstas)
    {
        m_usadas = 0;
        if (previstas * porLinha() > m_capacidadeTabela)
            aumentaTabela(previstas * porLinha());
    }
    const Celula *celulas(size_t inicio) const { return m_tabela.get() + inicio; }
    // The element [de, ate) of the bytes for the row whose cells are these: its offset in the high
    // bits, its size in the low 24 (0: not known).
    void trecho(Celula *celulas, const char *de, const char *ate) const
    {
        const auto inicio = static_cast<std::uint64_t>(de - m_bytes.constData());
        const auto tamanho = static_cast<std::uint64_t>(ate - de);
        if (inicio < (std::uint64_t(1) << 40) && tamanho < (std::uint64_t(1) << 24))
            celulas[porLinha() - 1].bits = inicio << 24 | tamanho;
    }
    // A row's element as the direct reader left it in the bytes; empty when not known.
    std::string_view elemento(const Registro &registro) const
    {
        const std::uint64_t t = registro.celulas[porLinha() - 1].bits;
        return { m_bytes.constData() + (t >> 24), static_cast<size_t>(t & 0xffffff) };
    }
    static bool tem(const Celula *celulas, size_t campo) { return (celulas[campo / 64].bits >> (campo % 64) & 1) != 0; }
    // The cell of a slot of a pending row; nullptr when the element had no such attribute.
    const Celula *celula(const Registro &registro, size_t slot) const
    {
        const int c = slot < m_campoDoSlot.size() ? m_campoDoSlot[slot] : -1;
        if (c < 0 || !tem(registro.celulas, static_cast<size_t>(c)))
            return nullptr;
        return registro.celulas + m_palavras + static_cast<size_t>(c);
    }

    void leNumeros(const Registro &registro, std::vector<QVariant> &valores) const override
    {
        leNumeros(registro.celulas, valores);
    }
    void decodifica(const Registro &registro, std::vector<QVariant> &valores) const override
    {
        leTextos(registro.celulas, valores);
    }
    void leNumeros(const Celula *celulas, std::vector<QVariant> &valores) const
    {
        leNumerosDasCelulas(celulas, m_campos, m_vagas, valores);
    }
    void leTextos(const Celula *celulas, std::vector<QVariant> &valores) const
    {
        for (size_t c = 0; c < m_campos.size(); ++c)
            if (m_campos[c]->isTextType() && tem(celulas, c))
                valores[static_cast<size_t>(m_campos[c]->index())] = m_lidos[c].le(celulas[m_palavras + c].texto);
    }
    // Every value of a row, for the rows with more than one version.
    std::vector<QVariant> valores(size_t inicio) const
    {
        std::vector<QVariant> v;
        leNumeros(celulas(inicio), v);
        leTextos(celulas(inicio), v);
        return v;
    }

private:
    void aumentaTabela(size_t n)
    {
        auto nova = std::make_unique_for_overwrite<Celula[]>(n);
        if (m_usadas)
            std::memcpy(nova.get(), m_tabela.get(), std::min(m_usadas, m_capacidadeTabela) * sizeof(Celula));
        m_tabela = std::move(nova);
        m_capacidadeTabela = n;
    }
    Registro *registro(size_t i)
    {
        return std::launder(reinterpret_cast<Registro *>(m_memoria.get() + i * sizeof(Registro)));
    }

    QByteArray m_bytes;
    qsizetype m_bytesAntes = 0;
    std::unique_ptr<char[]> m_decodificados;
    size_t m_capacidadeDecodificados = 0;
    std::vector<const Field *> m_campos;
    std::vector<int> m_campoDoSlot;
    size_t m_vagas = 0;
    std::unique_ptr<Celula[]> m_tabela;
    size_t m_capacidadeTabela = 0;
    size_t m_usadas = 0; // cells of the rows read
    std::vector<Linha> m_linhas;
    mutable std::vector<ValoresLidos> m_lidos;
    std::uint64_t m_textos = 0;
    std::unique_ptr<std::byte[]> m_memoria;
    size_t m_capacidade = 0; // rows m_memoria has room for
    size_t m_feitos = 0; // rows made there
};

// Writes a text the file holds as it was read, the way the writer writes the value it reads as,
// when that can be told from the bytes alone: printable ASCII, markup, and the two-byte UTF-8 of
// U+00A0 to U+00FF (one character in Windows-1252 and Unicode alike), within the field's size.
// False, with nothing written, for anything else.
bool escreveTextoLido(Escritor &e, const Field &campo, const char *bruto)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bruto);
    const size_t bytes = std::strlen(bruto);
    size_t caracteres = 0;
    char *p = e.espaco(static_cast<qsizetype>(bytes * 6 + 1));
    for (size_t i = 0; i < bytes; ++i, ++caracteres) {
        const unsigned char c = b[i];
        if (c < 0x80 && kSimples[c]) {
            *p++ = static_cast<char>(c);
            continue;
        }
        const char *entidade = nullptr;
        switch (c) {
        case '&':
            entidade = "&amp;";
            break;
        case '<':
            entidade = "&lt;";
            break;
        case '>':
            entidade = "&gt;";
            break;
        case '"':
            entidade = "&quot;";
            break;
        default:
            break;
        }
        if (entidade) {
            const size_t n = std::strlen(entidade);
            std::memcpy(p, entidade, n);
            p += n;
            continue;
        }
        if (!((c == 0xc2 && b[i + 1] >= 0xa0 && b[i + 1] <= 0xbf)
                || (c == 0xc3 && b[i + 1] >= 0x80 && b[i + 1] <= 0xbf)))
            return false;
        const unsigned ponto = (c & 0x1fu) << 6 | (b[i + 1] & 0x3fu);
        ++i;
        *p++ = '&';
        *p++ = '#';
        p = std::to_chars(p, p + 4, ponto).ptr;
        *p++ = ';';
    }
    switch (campo.dataType()) {
    case FieldType::String:
        if (campo.size() > 0 && caracteres > static_cast<size_t>(campo.size()))
            return false;
        break;
    case FieldType::WideString:
        if (caracteres > static_cast<size_t>(std::max(campo.size(), 0)))
            return false;
        break;
    default:
        break;
    }
    e.avanca(p);
    return true;
}

// ---- reading the packet's parts ----

size_t linhasPrevistas(qsizetype bytes)
{
    return static_cast<size_t>(bytes / 200 + 16);
}

// What METADATA says: the fields' names as the file spells them, the next ID and the change log.
struct Cabecalho
{
    std::vector<QByteArray> nomes;
    qint64 autoInc = 1;
    std::vector<qint64> numeros; // CHANGE_LOG, three numbers an entry
};

Cabecalho leCabecalho(const pugi::xml_node raiz, const std::vector<const Field *> &campos)
{
    const pugi::xml_node meta = raiz.child("METADATA");
    const pugi::xml_node camposXml = meta.child("FIELDS");
    if (!raiz || !meta || !camposXml)
        invalido(QStringLiteral("faltam DATAPACKET, METADATA ou FIELDS"));

    Cabecalho c;
    size_t n = 0;
    for (pugi::xml_node f = camposXml.child("FIELD"); f; f = f.next_sibling("FIELD"), ++n) {
        const QString nome = QString::fromUtf8(f.attribute("attrname").value());
        const QString tipo = QString::fromUtf8(f.attribute("fieldtype").value());
        QString sub = QString::fromUtf8(f.attribute("SUBTYPE").value());
        if (sub.isEmpty())
            sub = QString::fromUtf8(f.attribute("subtype").value());
        if (n >= campos.size() || campos[n]->fieldName().compare(nome, Qt::CaseInsensitive) != 0
            || !tipoCompativel(campos[n]->dataType(), tipo, sub))
            throw Erro(QStringLiteral("O pacote de dados declara outros campos (%1 %2)").arg(nome, tipo));
        c.nomes.push_back(nome.toUtf8());
    }
    if (n != campos.size())
        throw Erro(
            QStringLiteral("O pacote de dados declara outros campos (%1 em vez de %2)").arg(n).arg(campos.size()));

    const pugi::xml_node params = meta.child("PARAMS");
    if (const pugi::xml_attribute a = params.attribute("AUTOINCVALUE"); a && !leInteiro(a.value(), c.autoInc))
        invalido(QStringLiteral("AUTOINCVALUE"));
    const char *p = params.attribute("CHANGE_LOG").value();
    const char *fimLog = p + std::strlen(p);
    while (*p) {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
            ++p;
        if (!*p)
            break;
        // Up to 18 digits cannot overflow: read here; anything else as from_chars reads it.
        qint64 v = 0;
        const char *q = p;
        while (*q >= '0' && *q <= '9' && q - p < 18)
            v = v * 10 + (*q++ - '0');
        if (q == p || (*q >= '0' && *q <= '9')) {
            const auto r = std::from_chars(p, fimLog, v);
            if (r.ec != std::errc())
                invalido(QStringLiteral("CHANGE_LOG"));
            q = r.ptr;
        }
        c.numeros.push_back(v);
        p = q;
    }
    if (c.numeros.size() % 3)
        invalido(QStringLiteral("CHANGE_LOG"));
    return c;
}

// Up to nine digits after an optional minus sign, as leInteiro reads them.
inline bool inteiroCurto(const char *s, int &n)
{
    const bool negativo = *s == '-';
    if (negativo)
        ++s;
    int v = 0;
    int i = 0;
    for (; s[i] >= '0' && s[i] <= '9'; ++i) {
        if (i == 9)
            return false;
        v = v * 10 + (s[i] - '0');
    }
    if (i == 0 || s[i])
        return false;
    n = negativo ? -v : v;
    return true;
}

// Turns the ROW elements, one attribute at a time, into cells: numbers read at once, texts left
// where the packet holds them (ended and decoded there).
class LeituraDeLinhas
{
public:
    LeituraDeLinhas(PacoteLido &pacote, const std::vector<const Field *> &campos, size_t previstas)
        : m_pacote(pacote)
        , m_campos(campos)
        , m_palavras(pacote.palavras())
    {
        pacote.linhas().clear();
        pacote.linhas().reserve(previstas);
        pacote.limpaCelulas(previstas);
        for (const Field *f : campos)
            m_tipos.push_back(f->isTextType() ? FieldType::String : f->dataType());
    }

    void novaLinha()
    {
        const size_t inicio = m_pacote.novaLinha();
        m_pacote.linhas().push_back({ inicio });
        m_atual = m_pacote.celulasParaEscrever(inicio);
    }
    // Where the current row's element stands in the bytes.
    void trecho(const char *de, const char *ate) { m_pacote.trecho(m_atual, de, ate); }
    void rowState(const char *valor)
    {
        qint64 s = 0;
        if (int n = 0; inteiroCurto(valor, n))
            s = n;
        else if (!leInteiro(valor, s))
            invalido(QStringLiteral("RowState"));
        m_pacote.linhas().back().rowState = static_cast<int>(s & 0xff);
    }
    void atributo(size_t c, const char *bruto)
    {
        m_atual[c / 64].bits |= std::uint64_t(1) << (c % 64);
        Celula &destino = m_atual[m_palavras + c];
        switch (m_tipos[c]) {
        case FieldType::AutoInc:
        case FieldType::Integer:
            if (int n = 0; inteiroCurto(bruto, n))
                destino.inteiro = n;
            else
                destino.inteiro = comoInteiro(leValor(*m_campos[c], bruto));
            return;
        case FieldType::SmallInt:
            destino.inteiro = comoInteiro(leValor(*m_campos[c], bruto));
            return;
        case FieldType::Float:
            if (double d = 0; leDecimalCurto(bruto, d))
                destino.real = d;
            else
                destino.real = comoDouble(leValor(*m_campos[c], bruto));
            return;
        case FieldType::DateTime:
            // The rows of a day repeat their date.
            if (!m_ultimaData || std::strcmp(m_ultimaData, bruto) != 0) {
                m_ultimaDataLida = comoDouble(leValor(*m_campos[c], bruto));
                m_ultimaData = bruto;
            }
            destino.real = m_ultimaDataLida;
            return;
        default:
            destino.texto = bruto;
            return;
        }
    }

private:
    PacoteLido &m_pacote;
    const std::vector<const Field *> &m_campos;
    size_t m_palavras;
    std::vector<FieldType> m_tipos; // texts all as String
    Celula *m_atual = nullptr;
    const char *m_ultimaData = nullptr;
    double m_ultimaDataLida = 0;
};

// Reads ROWDATA straight from the bytes when every row has exactly the shape the writer gives it:
// `<ROW`, an optional RowState first, then ` NAME="value"` in field order, `/>`, nothing between
// rows; values of printable ASCII with the writer's five escapes. Anything else (other spacing, line
// ends, attributes out of order or unknown, other references) is left to the general reader, which
// reads such rows the same way pugixml parses them. Values are ended in place; a value with
// references is decoded into a buffer of the packet, so the bytes can be put back as they were.
class LeitorDireto
{
public:
    LeitorDireto(char *inicio, char *fim, const std::vector<QByteArray> &prefixos, char *decodificados)
        : m_inicio(inicio)
        , m_fim(fim)
        , m_prefixos(prefixos)
        , m_decodificados(decodificados)
        , m_escrito(inicio)
    {
#if defined(__SSE2__)
        // Each name of up to 16 bytes compared in one step (the closing tags after m_fim leave room
        // to read 16 bytes from before it).
        for (const QByteArray &prefixo : prefixos) {
            Molde &m = m_moldes.emplace_back();
            if (prefixo.size() > 16)
                continue;
            char b[16] = {};
            std::memcpy(b, prefixo.constData(), static_cast<size_t>(prefixo.size()));
            m.bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b));
            m.mascara = static_cast<int>((1u << prefixo.size()) - 1);
        }
#endif
    }

    // With leitura == nullptr only checks the shape. False on a shape it does not take.
    bool percorre(LeituraDeLinhas *leitura)
    {
        static constexpr char kEstado[] = " RowState=\"";
        constexpr size_t kTamEstado = sizeof(kEstado) - 1;
        m_escrito = m_inicio;
        char *p = m_inicio;
        char *saida = m_decodificados;
        while (p < m_fim) {
            if (m_fim - p < 6 || std::memcmp(p, "<ROW", 4) != 0)
                return false;
            const char *elemento = p;
            p += 4;
            if (leitura)
                leitura->novaLinha();
            size_t proximo = 0;
            bool primeiro = true;
            for (;;) {
                if (*p == '/') {
                    if (p[1] != '>')
                        return false;
                    p += 2;
                    if (leitura)
                        leitura->trecho(elemento, p);
                    break;
                }
                if (*p != ' ')
                    return false;
                size_t campo = m_prefixos.size(); // RowState
                if (primeiro && static_cast<size_t>(m_fim - p) > kTamEstado
                    && std::memcmp(p, kEstado, kTamEstado) == 0) {
                    p += kTamEstado;
                } else {
                    campo = proximo;
                    while (campo < m_prefixos.size() && !comeca(p, campo))
                        ++campo;
                    if (campo == m_prefixos.size())
                        return false;
                    p += m_prefixos[campo].size();
                    proximo = campo + 1;
                }
                primeiro = false;
                char *valor = p;
                p = corrida(p);
                if (*p == '&') {
                    // Decoded apart: the general reader must find the bytes untouched.
                    char *d = saida;
                    if (leitura) {
                        d = copia(d, valor, p);
                        valor = saida;
                    }
                    for (;;) {
                        char *q = corrida(p);
                        if (leitura)
                            d = copia(d, p, q);
                        p = q;
                        if (*p != '&')
                            break;
                        if (!referencia(p, leitura ? &d : nullptr))
                            return false;
                    }
                    if (*p != '"')
                        return false;
                    if (leitura) {
                        *d++ = '\0';
                        saida = d;
                    }
                } else if (*p != '"') {
                    return false;
                } else if (leitura) {
                    *p = '\0';
                    m_escrito = p + 1;
                }
                ++p;
                if (leitura) {
                    if (campo == m_prefixos.size())
                        leitura->rowState(valor);
                    else
                        leitura->atributo(campo, valor);
                }
            }
        }
        return p == m_fim;
    }
    // Puts back the quotes a reading ended values with.
    void restaura()
    {
        std::replace(m_inicio, m_escrito, '\0', '"');
        m_escrito = m_inicio;
    }

private:
    bool comeca(const char *p, size_t campo) const
    {
#if defined(__SSE2__)
        // A name that matches ends before m_fim: it holds no '<'.
        if (const int m = m_moldes[campo].mascara) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            return (_mm_movemask_epi8(_mm_cmpeq_epi8(v, m_moldes[campo].bytes)) & m) == m;
        }
#endif
        const QByteArray &prefixo = m_prefixos[campo];
        const qsizetype n = prefixo.size();
        if (m_fim - p <= n)
            return false;
        const char *c = prefixo.constData();
        qsizetype i = 0;
        for (; i + 8 <= n; i += 8) {
            std::uint64_t a, b;
            std::memcpy(&a, p + i, 8);
            std::memcpy(&b, c + i, 8);
            if (a != b)
                return false;
        }
        for (; i < n; ++i)
            if (p[i] != c[i])
                return false;
        return true;
    }
    // Copies [de, ate) to d, 16 bytes at a time: up to 15 bytes past the end are written too (the
    // buffer of decoded texts has that room; a later copy or the ending zero writes over them) and
    // read (the closing tags after m_fim give that room). Returns d's new end.
    static char *copia(char *d, const char *de, const char *ate)
    {
#if defined(__SSE2__)
        for (const char *q = de; q < ate; q += 16, d += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(d), _mm_loadu_si128(reinterpret_cast<const __m128i *>(q)));
        return d - ((16 - (ate - de) % 16) % 16);
#else
        std::memcpy(d, de, static_cast<size_t>(ate - de));
        return d + (ate - de);
#endif
    }
    // The end of a run of bytes kept as they are. Stops at m_fim at the latest ('<' of the closing
    // tags), so reading 16 bytes from before it stays within the packet.
    static char *corrida(char *p)
    {
#if defined(__SSE2__)
        const __m128i espaco = _mm_set1_epi8(0x20), del = _mm_set1_epi8(0x7f), aspas = _mm_set1_epi8('"'),
                      e = _mm_set1_epi8('&'), menor = _mm_set1_epi8('<'), maior = _mm_set1_epi8('>');
        for (;;) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            // Signed compare: bytes from 0x80 up count as below the blank.
            const __m128i fora = _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(v, espaco), _mm_cmpeq_epi8(v, del)),
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, aspas), _mm_cmpeq_epi8(v, e)),
                    _mm_or_si128(_mm_cmpeq_epi8(v, menor), _mm_cmpeq_epi8(v, maior))));
            if (const int m = _mm_movemask_epi8(fora))
                return p + __builtin_ctz(static_cast<unsigned>(m));
            p += 16;
        }
#else
        while (kSimples[static_cast<unsigned char>(*p)])
            ++p;
        return p;
#endif
    }
    // One of &amp; &lt; &gt; &quot; or a decimal reference to a character XML carries, written as
    // UTF-8 the way pugixml writes it.
    bool referencia(char *&p, char **d) const
    {
        static constexpr std::pair<const char *, char> kNomes[]
            = { { "&amp;", '&' }, { "&lt;", '<' }, { "&gt;", '>' }, { "&quot;", '"' } };
        for (const auto &[nome, c] : kNomes) {
            const size_t n = std::strlen(nome);
            if (static_cast<size_t>(m_fim - p) > n && std::memcmp(p, nome, n) == 0) {
                if (d)
                    *(*d)++ = c;
                p += n;
                return true;
            }
        }
        if (p[1] != '#' || p[2] < '1' || p[2] > '9')
            return false;
        const char *q = p + 2;
        std::uint32_t ponto = 0;
        for (int i = 0; *q >= '0' && *q <= '9'; ++q, ++i) {
            if (i == 7)
                return false;
            ponto = ponto * 10 + static_cast<std::uint32_t>(*q - '0');
        }
        if (*q != ';' || ponto > 0x10ffff || (ponto >= 0xd800 && ponto <= 0xdfff))
            return false;
        p = const_cast<char *>(q) + 1;
        if (!d)
            return true;
        char *&o = *d;
        if (ponto < 0x80) {
            *o++ = static_cast<char>(ponto);
        } else if (ponto < 0x800) {
            *o++ = static_cast<char>(0xc0 | ponto >> 6);
            *o++ = static_cast<char>(0x80 | (ponto & 0x3f));
        } else if (ponto < 0x10000) {
            *o++ = static_cast<char>(0xe0 | ponto >> 12);
            *o++ = static_cast<char>(0x80 | (ponto >> 6 & 0x3f));
            *o++ = static_cast<char>(0x80 | (ponto & 0x3f));
        } else {
            *o++ = static_cast<char>(0xf0 | ponto >> 18);
            *o++ = static_cast<char>(0x80 | (ponto >> 12 & 0x3f));
            *o++ = static_cast<char>(0x80 | (ponto >> 6 & 0x3f));
            *o++ = static_cast<char>(0x80 | (ponto & 0x3f));
        }
        return true;
    }

    char *m_inicio;
    char *m_fim;
    const std::vector<QByteArray> &m_prefixos;
#if defined(__SSE2__)
    struct Molde
    {
        __m128i bytes;
        int mascara = 0; // one bit per byte of the name; 0 for longer names
    };
    std::vector<Molde> m_moldes;
#endif
    char *m_decodificados;
    char *m_escrito; // the reading ended values before this
};

// A field name the direct reader matches byte for byte (no escapes, never taken for RowState).
bool nomeSimples(const char *nome)
{
    if (!*nome || qstricmp(nome, "RowState") == 0)
        return false;
    for (; *nome; ++nome)
        if (!std::isalnum(static_cast<unsigned char>(*nome)) && *nome != '_')
            return false;
    return true;
}

// The direct reader over a packet in the writer's layout: METADATA is parsed by pugixml on a copy of
// everything before the rows, ROWDATA is read by LeitorDireto. False, with the packet's bytes as
// they came, for any other layout. An error is raised only when the general reader raises the same:
// the file must then be one that pugixml parses whole.
bool leDireto(PacoteLido &pacote, const std::vector<const Field *> &campos, Cabecalho &cabecalho)
{
    static constexpr std::string_view kAbre = "<ROWDATA>";
    static constexpr std::string_view kFecha = "</ROWDATA></DATAPACKET>";
    QByteArray &bytes = pacote.bytes();
    const std::string_view todo(bytes.constData(), static_cast<size_t>(bytes.size()));
    if (!todo.ends_with(kFecha))
        return false;
    const size_t abre = todo.find(kAbre);
    const size_t inicio = abre + kAbre.size();
    const size_t fim = todo.size() - kFecha.size();
    if (abre == std::string_view::npos || inicio > fim || todo.substr(0, inicio).find('\0') != std::string_view::npos)
        return false;

    std::string cabeca(todo.substr(0, inicio));
    cabeca += kFecha;
    pugi::xml_document doc;
    if (!doc.load_buffer_inplace(cabeca.data(), cabeca.size(), pugi::parse_default, pugi::encoding_utf8))
        return false;
    const pugi::xml_node raiz = doc.child("DATAPACKET");
    if (!raiz || raiz != doc.last_child() || raiz.child("ROWDATA") != raiz.last_child()
        || raiz.last_child().first_child())
        return false;
    std::vector<QByteArray> prefixos;
    for (pugi::xml_node f = raiz.child("METADATA").child("FIELDS").child("FIELD"); f; f = f.next_sibling("FIELD")) {
        const char *nome = f.attribute("attrname").value();
        if (!nomeSimples(nome))
            return false;
        prefixos.push_back(" " + QByteArray(nome) + "=\"");
    }

    char *dados = bytes.data(); // detaches a shared packet before any pointer into it is kept
    LeitorDireto leitor(dados + inicio, dados + fim, prefixos, pacote.decodificados(fim - inicio + 17));
    try {
        cabecalho = leCabecalho(raiz, campos);
        LeituraDeLinhas leitura(pacote, campos, linhasPrevistas(bytes.size()));
        if (!leitor.percorre(&leitura)) {
            leitor.restaura();
            return false;
        }
    } catch (const Erro &) {
        // The general reader raises it too when the whole file parses.
        leitor.restaura();
        if (!leitor.percorre(nullptr))
            return false;
        throw;
    }
    return true;
}

// Every packet pugixml parses: the document in place, the rows walked in it.
void leGeral(PacoteLido &pacote, const std::vector<const Field *> &campos, Cabecalho &cabecalho)
{
    pugi::xml_document doc;
    // Parsed in place: the bytes are copied only when the caller still shares them. The texts of the
    // rows stay there, decoded and ended in place, after the document goes.
    const pugi::xml_parse_result ok = doc.load_buffer_inplace(
        pacote.bytes().data(), static_cast<size_t>(pacote.bytes().size()), pugi::parse_default, pugi::encoding_utf8);
    if (!ok)
        invalido(falhaDoXml(ok));
    const pugi::xml_node raiz = doc.child("DATAPACKET");
    cabecalho = leCabecalho(raiz, campos);
    const Nomes nomesLidos(cabecalho.nomes);
    LeituraDeLinhas leitura(pacote, campos, linhasPrevistas(pacote.bytes().size()));
    for (pugi::xml_node row = raiz.child("ROWDATA").child("ROW"); row; row = row.next_sibling("ROW")) {
        leitura.novaLinha();
        size_t proximo = 0;
        for (pugi::xml_attribute a = row.first_attribute(); a; a = a.next_attribute()) {
            const char *nome = a.name();
            const size_t c = nomesLidos.campo(nome, proximo);
            if (c == campos.size()) {
                if (std::strcmp(nome, "RowState") == 0)
                    leitura.rowState(a.value());
                continue; // RowState, or an attribute of no declared field
            }
            proximo = c + 1;
            leitura.atributo(c, a.value());
        }
    }
}

} // namespace

void Registro::decodifica() const
{
    const OrigemPacote *o = origem;
    if (m_valores.empty())
        o->leNumeros(*this, m_valores);
    origem = nullptr;
    o->decodifica(*this, m_valores);
}

QByteArray DataPacket::write(const ClientDataSet &ds)
{
    QByteArray saida;
    write(ds, saida);
    return saida;
}

void DataPacket::write(const ClientDataSet &ds, QByteArray &saida)
{
    saida.resize(0); // keeps the buffer of an earlier save
    saida.reserve(static_cast<qsizetype>(4096 + ds.store().size() * (ds.dataFields().size() * 24 + 24)));
    escreve(ds, saida, nullptr);
}

bool DataPacket::write(const ClientDataSet &ds, QIODevice &destino)
{
    // Holds only the declarations and the text between the parts, which go to the device as made.
    QByteArray bloco;
    return escreve(ds, bloco, &destino);
}

bool DataPacket::escreve(const ClientDataSet &ds, QByteArray &saida, QIODevice *destino)
{
    const auto campos = ds.dataFields();
    const auto &linhas = ds.store();
    {
        Escritor e(saida, destino);
        e.texto("<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>");
        std::vector<QByteArray> prefixos;
        for (const Field *f : campos) {
            const TipoPacote t = tipoDoCampo(f->dataType());
            e.texto("<FIELD attrname=\"");
            e.valorTexto(f->fieldName(), false);
            e.texto("\" fieldtype=\"");
            e.texto(t.fieldtype);
            e.texto("\"");
            if (f->dataType() == FieldType::AutoInc)
                e.texto(" readonly=\"true\"");
            if (t.subtype) {
                e.texto(" SUBTYPE=\"");
                e.texto(t.subtype);
                e.texto("\"");
            }
            if (f->dataType() == FieldType::String || f->dataType() == FieldType::WideString) {
                e.texto(" WIDTH=\"");
                e.inteiro(f->dataType() == FieldType::WideString ? f->size() * 2 : f->size());
                e.texto("\"");
            }
            e.texto("/>");
            QByteArray nome;
            {
                Escritor en(nome);
                en.valorTexto(f->fieldName(), false);
            }
            prefixos.push_back(" " + nome + "=\"");
        }
        e.texto("</FIELDS>");

        // Row numbers: each row's first version stands in store order; later versions follow. The
        // first versions are taken from the store again as they are written: nothing of the size of
        // the store is kept for them.
        const auto primeira = [](const Registro &r) -> Saida {
            const bool temHistorico = !r.historico.empty();
            int estado = 0;
            if (r.estado == Registro::Estado::Inserido)
                estado = 4;
            else if (temHistorico)
                estado = 1;
            if (r.apagado && !temHistorico)
                estado = 2;
            return { temHistorico ? &r.historico[0].valores : nullptr, estado,
                temHistorico ? nullptr : const_cast<Registro *>(&r) };
        };
        // A store the program filled holds one entry a row (its insert); another pass over the rows
        // to count them costs more than the rare growth past that.
        std::vector<Triplo> triplos;
        triplos.reserve(linhas.size());
        struct Pendente
        {
            const Registro *r;
            size_t versao; // index into historico, or historico.size() for the live values
        };
        std::vector<std::pair<quint64, Pendente>> tardios;
        // Row numbers of the versions of rows with a history (few).
        QHash<QPair<const Registro *, size_t>, int> numeroVersao;
        int raizes = 0;
        for (const RegistroPtr &p : linhas) {
            const Registro &r = *p;
            if (r.descartado)
                continue;
            const int numero = ++raizes;
            const bool temHistorico = !r.historico.empty();
            if (r.estado == Registro::Estado::Inserido)
                triplos.push_back({ r.seqInsercao, numero, 0, 4 });
            if (temHistorico)
                numeroVersao.insert({ &r, 0 }, numero);
            for (size_t k = 1; k <= r.historico.size(); ++k)
                tardios.push_back({ r.historico[k - 1].seq, { &r, k } });
            if (r.apagado && !temHistorico)
                triplos.push_back({ r.seqApagado, numero, numero, 2 });
        }
        // Both lists mostly come in sequence order already.
        const auto porSeq = [](const auto &a, const auto &b) { return a.first < b.first; };
        if (!std::is_sorted(tardios.begin(), tardios.end(), porSeq))
            std::stable_sort(tardios.begin(), tardios.end(), porSeq);
        std::vector<Saida> depois;
        depois.reserve(tardios.size());
        for (const auto &[seq, p] : tardios) {
            const bool viva = p.versao == p.r->historico.size();
            int estado = 8;
            if (viva && p.r->apagado)
                estado = 2;
            depois.push_back({ viva ? nullptr : &p.r->historico[p.versao].valores, estado,
                viva ? const_cast<Registro *>(p.r) : nullptr });
            const int numero = raizes + static_cast<int>(depois.size());
            numeroVersao.insert({ p.r, p.versao }, numero);
            triplos.push_back({ seq, numero, numeroVersao.value({ p.r, p.versao - 1 }), 8 });
            if (viva && p.r->apagado)
                triplos.push_back({ p.r->seqApagado, numero, numero, 2 });
        }
        emOrdemEstavel(triplos, [](const Triplo &a, const Triplo &b) { return a.seq < b.seq; });

        e.texto("<PARAMS");
        if (!triplos.empty()) {
            e.texto(" CHANGE_LOG=\"");
            // A store the program filled has an entry a row: the numbers are written in parts too.
            const size_t partesLog = (triplos.size() + kTriplosPorParte - 1) / kTriplosPorParte;
            ProducaoEmOrdem log(partesLog, static_cast<qsizetype>(kTriplosPorParte * 36));
            const auto produzLog = [&](size_t parte, size_t, QByteArray &saida) {
                Escritor w(saida);
                const size_t fim = std::min(triplos.size(), (parte + 1) * kTriplosPorParte);
                for (size_t i = parte * kTriplosPorParte; i < fim; ++i) {
                    if (i)
                        w.caractere(' ');
                    w.inteiro(triplos[i].novo);
                    w.caractere(' ');
                    w.inteiro(triplos[i].anterior);
                    w.caractere(' ');
                    w.inteiro(triplos[i].tipo);
                }
            };
            if (!log.executa(produzLog, [&](size_t, size_t, const QByteArray &parte) { return e.passa(parte); }))
                return false;
            e.texto("\"");
        }
        e.texto(" AUTOINCVALUE=\"");
        e.inteiro(ds.m_autoInc);
        e.texto("\"/></METADATA><ROWDATA>");
        auto atributos = [&](Escritor &w, const std::vector<QVariant> &valores) {
            for (size_t c = 0; c < campos.size(); ++c) {
                const QVariant &v = valores[static_cast<size_t>(campos[c]->index())];
                if (!v.isValid())
                    continue;
                w.bytes(prefixos[c]);
                escreveValor(w, *campos[c], v);
                w.caractere('"');
            }
        };
        // A row still in its packet writes its cells, without reading its values in.
        auto atributosPendentes = [&](Escritor &w, const Registro &r) {
            const auto &origem = static_cast<const PacoteLido &>(*r.origem);
            for (size_t c = 0; c < campos.size(); ++c) {
                const Field &campo = *campos[c];
                const Celula *v = origem.celula(r, static_cast<size_t>(campo.index()));
                if (!v)
                    continue;
                w.bytes(prefixos[c]);
                switch (campo.dataType()) {
                case FieldType::AutoInc:
                case FieldType::SmallInt:
                case FieldType::Integer:
                    w.inteiro(v->inteiro);
                    break;
                case FieldType::Float:
                    w.real(v->real);
                    break;
                case FieldType::DateTime:
                    w.dataHora(v->real);
                    break;
                default:
                    if (!escreveTextoLido(w, campo, v->texto))
                        escreveValor(w, campo, leValor(campo, v->texto));
                    break;
                }
                w.caractere('"');
            }
        };
        auto elemento = [&](Escritor &w, const Saida &s) {
            w.texto("<ROW", 4);
            if (s.rowState) {
                w.texto(" RowState=\"", 11);
                w.inteiro(s.rowState);
                w.caractere('"');
            }
            if (s.valores)
                atributos(w, *s.valores);
            else if (s.registro->pendente())
                atributosPendentes(w, *s.registro);
            else
                atributos(w, s.registro->valores());
            w.texto("/>", 2);
        };
        // The element written for a row whose writer's cache is to be set when its part is
        // consumed, on this thread (see ProducaoEmOrdem).
        struct Cache
        {
            Registro *r;
            qsizetype inicio;
            qsizetype tamanho;
            bool comoLido;
            std::uint8_t estado;
        };
        // Writes the row's element into w.
        auto escreve = [&](Escritor &w, const Saida &s, std::vector<Cache> &caches) {
            if (!s.registro) {
                elemento(w, s);
                return;
            }
            // A row still in its packet whose element the writer writes as it was read is copied
            // from the loaded bytes. Any other row keeps the element written for it in a buffer of
            // its own size. Both hold for the row state they were written with.
            const Registro &r = *s.registro;
            const bool mesmoEstado = r.pacoteEstado == s.rowState;
            const auto *lido = r.pendente() ? static_cast<const PacoteLido *>(r.origem) : nullptr;
            if (lido && r.comoLido && mesmoEstado) {
                w.elementoLido(lido->elemento(r));
            } else if (!r.pacote.isEmpty() && mesmoEstado) {
                w.bytes(r.pacote);
            } else {
                const qsizetype inicio = w.usado();
                elemento(w, s);
                const qsizetype n = w.usado() - inicio;
                const bool comoLido = lido && mesmoElemento(lido->elemento(r), w.em(inicio), static_cast<size_t>(n));
                caches.push_back({ s.registro, inicio, n, comoLido, static_cast<std::uint8_t>(s.rowState) });
            }
        };
        // The rows in parts of kLinhasPorParte, the store's first and then the later versions, made
        // on several threads and written here in order.
        const size_t partesDaLoja = (linhas.size() + kLinhasPorParte - 1) / kLinhasPorParte;
        const size_t partes = partesDaLoja + (depois.size() + kLinhasPorParte - 1) / kLinhasPorParte;
        ProducaoEmOrdem producao(partes, static_cast<qsizetype>(kLinhasPorParte * (campos.size() * 24 + 24)));
        std::vector<std::vector<Cache>> caches(producao.vagas());
        for (auto &c : caches)
            c.reserve(kLinhasPorParte);
        const auto produz = [&](size_t parte, size_t vaga, QByteArray &saida) {
            Escritor w(saida);
            caches[vaga].clear();
            if (parte < partesDaLoja) {
                const size_t fim = std::min(linhas.size(), (parte + 1) * kLinhasPorParte);
                for (size_t i = parte * kLinhasPorParte; i < fim; ++i)
                    if (!linhas[i]->descartado)
                        escreve(w, primeira(*linhas[i]), caches[vaga]);
            } else {
                const size_t inicio = (parte - partesDaLoja) * kLinhasPorParte;
                const size_t fim = std::min(depois.size(), inicio + kLinhasPorParte);
                for (size_t i = inicio; i < fim; ++i)
                    escreve(w, depois[i], caches[vaga]);
            }
        };
        const auto consome = [&](size_t, size_t vaga, const QByteArray &parte) {
            for (const Cache &c : caches[vaga]) {
                c.r->comoLido = c.comoLido;
                c.r->pacote = c.comoLido ? QByteArray() : QByteArray(parte.constData() + c.inicio, c.tamanho);
                c.r->pacoteEstado = c.estado;
            }
            return e.passa(parte);
        };
        if (!producao.executa(produz, consome))
            return false;
        e.texto("</ROWDATA></DATAPACKET>");
        return e.despeja();
    }
}

bool DataPacket::read(ClientDataSet &ds, QByteArray packet, LeitorPacote leitor)
{
    const auto campos = ds.dataFields();
    // The packet object of the last load is used again, with the memory it kept.
    if (!ds.m_origem)
        ds.m_origem = std::make_unique<PacoteLido>();
    auto &pacote = static_cast<PacoteLido &>(*ds.m_origem);
    pacote.recomeca(std::move(packet), campos, ds.fieldCount());
    Cabecalho cabecalho;
    const bool direto = leitor == LeitorPacote::Qualquer && leDireto(pacote, campos, cabecalho);
    if (!direto)
        leGeral(pacote, campos, cabecalho);
    const std::vector<qint64> &numeros = cabecalho.numeros;
    const qint64 autoInc = cabecalho.autoInc;
    std::vector<Linha> &linhas = pacote.linhas();

    // The change log: which version replaced which, which rows were inserted or deleted.
    const size_t total = linhas.size();
    auto indice = [&](qint64 numero) -> Linha & {
        if (numero < 1 || numero > static_cast<qint64>(total))
            invalido(QStringLiteral("CHANGE_LOG aponta a linha %1").arg(numero));
        return linhas[static_cast<size_t>(numero - 1)];
    };
    bool versoes = false;
    for (size_t t = 0; t < numeros.size(); t += 3) {
        const quint64 seq = t / 3 + 1;
        const int tipo = static_cast<int>(numeros[t + 2]);
        Linha &a = indice(numeros[t]);
        if (tipo & 8) {
            Linha &b = indice(numeros[t + 1]);
            if (numeros[t + 1] >= numeros[t] || b.seguinte || a.anterior)
                invalido(QStringLiteral("CHANGE_LOG com versões fora de ordem"));
            a.anterior = static_cast<int>(numeros[t + 1]);
            b.seguinte = static_cast<int>(numeros[t]);
            b.seqSubstituida = seq;
            versoes = true;
        }
        if (tipo & 4)
            a.seqInsercao = seq;
        if (tipo & 2)
            a.seqApagado = seq;
    }
    // Rows written without a change log still say what they are.
    size_t raizes = 0;
    for (Linha &l : linhas) {
        raizes += l.anterior == 0;
        if (l.rowState < 0)
            continue;
        if ((l.rowState & 2) && !l.seqApagado)
            l.seqApagado = numeros.size() / 3 + 1;
        if ((l.rowState & 4) && !l.seqInsercao && !l.anterior)
            l.seqInsercao = numeros.size() / 3 + 1;
    }

    // Rows of one version stay in the packet's cells; the versions of the others are read whole.
    std::vector<std::vector<QVariant>> valoresDasVersoes(versoes ? total : 0);
    for (size_t i = 0; i < valoresDasVersoes.size(); ++i)
        if (linhas[i].anterior || linhas[i].seguinte)
            valoresDasVersoes[i] = pacote.valores(linhas[i].inicio);

    // The rows stand in the packet's memory; the store's vector is the one of the last load.
    pacote.reservaRegistros(raizes);
    quint64 id = ds.takeRowIds(raizes);
    std::vector<RegistroPtr> store = std::move(ds.store());
    store.clear();
    store.reserve(raizes);
    std::vector<size_t> autoIncs;
    for (const Field *f : campos)
        if (f->dataType() == FieldType::AutoInc)
            autoIncs.push_back(static_cast<size_t>(f->index()));
    qint64 maiorId = 0;
    for (size_t i = 0; i < total; ++i) {
        const Linha &raiz = linhas[i];
        if (raiz.anterior)
            continue; // a later version: part of its first version's row
        RegistroPtr r(pacote.novoRegistro());
        r->id = r->seq = id++;
        size_t v = i;
        const bool inserido = raiz.seqInsercao != 0;
        if (!raiz.seguinte) {
            r->origem = &pacote;
            r->celulas = pacote.celulas(raiz.inicio);
            r->prontos = pacote.prontos();
        } else {
            std::vector<QVariant> valores = std::move(valoresDasVersoes[i]);
            while (linhas[v].seguinte) {
                r->historico.push_back(Versao { valores, linhas[v].seqSubstituida,
                    static_cast<std::uint8_t>(r->historico.empty() ? (inserido ? 4 : 1) : 8) });
                const size_t w = static_cast<size_t>(linhas[v].seguinte - 1);
                // A field a later version leaves out keeps its value.
                const Celula *celulas = pacote.celulas(linhas[w].inicio);
                for (size_t c = 0; c < campos.size(); ++c) {
                    const size_t s = static_cast<size_t>(campos[c]->index());
                    if (PacoteLido::tem(celulas, c))
                        valores[s] = valoresDasVersoes[w][s];
                }
                v = w;
            }
            valores.resize(static_cast<size_t>(ds.fieldCount()));
            r->valoresLidos() = std::move(valores);
        }
        r->estado = inserido ? Registro::Estado::Inserido
                             : (r->historico.empty() ? Registro::Estado::Inalterado : Registro::Estado::Modificado);
        r->seqInsercao = raiz.seqInsercao;
        if (linhas[v].seqApagado) {
            r->apagado = true;
            r->seqApagado = linhas[v].seqApagado;
        }
        for (const size_t slot : autoIncs) {
            qint64 n = 0;
            bool nulo = false;
            if (!r->inteiroLido(slot, n, nulo))
                n = comoInteiro(r->valor(slot));
            maiorId = std::max<qint64>(maiorId, nulo ? 0 : n);
        }
        store.push_back(std::move(r));
    }

    ds.adoptStore(std::move(store));
    // The reader's lines served the change log only: the rows keep their cells, not their lines.
    std::vector<Linha>().swap(linhas);
    for (auto &r : ds.store())
        ds.calculate(*r);
    // The next value never falls back to one already given.
    ds.m_autoInc = static_cast<qint32>(std::clamp<qint64>(std::max<qint64>(autoInc, maiorId + 1), 1, 2147483647));
    ds.m_changeSeq = numeros.size() / 3 + 1;
    return direto;
}

} // namespace dados
