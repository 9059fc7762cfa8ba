#include "BuscaIncremental.h"

#include "BibliotecaClipes.h"
#include "DataSet.h"

#include <algorithm>
#include <cstring>

namespace {

// The controls bound to a dataset are not updated while it is searched, and come back however the
// search ends.
class ControlesSuspensos final
{
public:
    explicit ControlesSuspensos(dados::DataSet &conjunto)
        : m_conjunto(conjunto)
    {
        m_conjunto.disableControls();
    }
    ~ControlesSuspensos() { m_conjunto.enableControls(); }
    ControlesSuspensos(const ControlesSuspensos &) = delete;
    ControlesSuspensos &operator=(const ControlesSuspensos &) = delete;

private:
    dados::DataSet &m_conjunto;
};

} // namespace

BuscaIncremental::BuscaIncremental(dados::DataSet &lista, QObject *parent)
    : QObject(parent)
    , m_lista(&lista)
{
    // A value of a row changed in place (an edit) without a new view.
    connect(&lista, &dados::DataSet::rowChanged, this, &BuscaIncremental::descarta);
}

BuscaIncremental::~BuscaIncremental() = default;

void BuscaIncremental::descarta()
{
    m_valido = false;
}

const QString &BuscaIncremental::texto(int linha)
{
    const dados::DataSet &lista = *m_lista;
    const quint64 id = lista.bookmarkAt(linha).id;
    if (m_textos.empty())
        m_base = id;
    if (id < m_base) {
        // A row before the first one kept: the kept ones move up.
        const auto antes = static_cast<size_t>(m_base - id);
        m_textos.insert(m_textos.begin(), antes, QString());
        m_feitos.insert(m_feitos.begin(), antes, false);
        m_base = id;
    }
    const auto i = static_cast<size_t>(id - m_base);
    if (i >= m_textos.size()) {
        m_textos.resize(i + 1);
        m_feitos.resize(i + 1, false);
    }
    if (!m_feitos[i]) {
        const dados::Field &codigo = lista.fieldByName(QStringLiteral("CODIGO"));
        const dados::Field &titulo = lista.fieldByName(QStringLiteral("TITULO"));
        m_textos[i] = BibliotecaClipes::maiusculas(
            codigo.textOf(lista.valueAt(linha, codigo)) + titulo.textOf(lista.valueAt(linha, titulo)));
        m_feitos[i] = true;
    }
    return m_textos[i];
}

namespace {

// Between two rows' texts in the joined text: a match cannot span two rows unless it holds it.
constexpr char kSeparador = 0;
// Rows added to the joined text before it is searched again.
constexpr int kLote = 4096;

} // namespace

int BuscaIncremental::linhaNoJunto(qsizetype posicao) const
{
    return static_cast<int>(std::upper_bound(m_inicios.begin(), m_inicios.end(), posicao) - m_inicios.begin()) - 1;
}

char *BuscaIncremental::espaco(qsizetype bytes)
{
    const auto preciso = static_cast<size_t>(m_fimDoJunto + bytes);
    if (preciso > m_junto.size())
        m_junto.resize(std::max(preciso, 2 * m_junto.size()));
    return m_junto.data() + m_fimDoJunto;
}

void BuscaIncremental::juntaLinha(int linha, const dados::Field &codigo, const dados::Field &titulo)
{
    const dados::DataSet &lista = *m_lista;
    QByteArrayView bytesCodigo, bytesTitulo;
    // Most rows are upper-cased straight from the bytes they were read as.
    if (lista.utf8At(linha, codigo, bytesCodigo) && lista.utf8At(linha, titulo, bytesTitulo)) {
        char *saida = espaco(BibliotecaClipes::espacoMaiusculasUtf8(bytesCodigo.size() + bytesTitulo.size()) + 1);
        saida = BibliotecaClipes::maiusculasUtf8(bytesCodigo, saida);
        if (saida)
            saida = BibliotecaClipes::maiusculasUtf8(bytesTitulo, saida);
        if (saida) {
            *saida++ = kSeparador;
            m_fimDoJunto = saida - m_junto.data();
            return;
        }
    }
    const QByteArray bytes = texto(linha).toUtf8();
    char *saida = espaco(bytes.size() + 1);
    std::memcpy(saida, bytes.constData(), static_cast<size_t>(bytes.size()));
    saida[bytes.size()] = kSeparador;
    m_fimDoJunto += bytes.size() + 1;
}

int BuscaIncremental::procuraNaVista(const QString &alvo)
{
    const dados::DataSet &lista = *m_lista;
    const int linhas = lista.recordCount();
    // The joined text is UTF-8, where a text that is not well-formed UTF-16 has no match.
    if (alvo.contains(QChar::Null) || !QStringView(alvo).isValidUtf16()) {
        for (int linha = 0; linha < linhas; ++linha)
            if (texto(linha).contains(alvo))
                return linha;
        return -1;
    }
    if (m_versaoVista != lista.viewVersion()) {
        m_fimDoJunto = 0;
        m_inicios.clear();
        m_versaoVista = lista.viewVersion();
    }
    const dados::Field &codigo = lista.fieldByName(QStringLiteral("CODIGO"));
    const dados::Field &titulo = lista.fieldByName(QStringLiteral("TITULO"));
    const QByteArray procurado = alvo.toUtf8();
    qsizetype desde = 0;
    for (;;) {
        const qsizetype achado = QByteArrayView(m_junto.data(), m_fimDoJunto).indexOf(procurado, desde);
        if (achado >= 0)
            return linhaNoJunto(achado);
        const int feitas = static_cast<int>(m_inicios.size());
        if (feitas >= linhas)
            return -1;
        // A match that starts before the new rows lies in the rows searched already.
        desde = m_fimDoJunto;
        for (int linha = feitas; linha < std::min(linhas, feitas + kLote); ++linha) {
            m_inicios.push_back(m_fimDoJunto);
            juntaLinha(linha, codigo, titulo);
        }
    }
}

bool BuscaIncremental::procura(const QString &texto)
{
    dados::DataSet &lista = *m_lista;
    const QString alvo = BibliotecaClipes::maiusculas(texto);
    // Moving first also ends a pending edit of the list, which is a change of its rows.
    lista.first();
    int achada = -1;
    {
        const ControlesSuspensos suspensos(lista);
        if (!alvo.isEmpty() && lista.active()) {
            if (!m_valido || m_versaoLinhas != lista.rowsVersion()) {
                m_textos.clear();
                m_feitos.clear();
                m_fimDoJunto = 0;
                m_inicios.clear();
                m_versaoVista = 0;
                m_versaoLinhas = lista.rowsVersion();
                m_valido = true;
            }
            achada = procuraNaVista(alvo);
        }
        if (achada > 0)
            lista.setRecNo(achada + 1);
    }
    return achada >= 0;
}
