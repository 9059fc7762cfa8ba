#include "BuscaIncremental.h"

#include "BibliotecaClipes.h"
#include "DataSet.h"

#include <algorithm>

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
constexpr QChar kSeparador = QChar(0);
// Rows added to the joined text before it is searched again.
constexpr int kLote = 4096;

} // namespace

int BuscaIncremental::linhaNoJunto(qsizetype posicao) const
{
    return static_cast<int>(std::upper_bound(m_inicios.begin(), m_inicios.end(), posicao) - m_inicios.begin()) - 1;
}

int BuscaIncremental::procuraNaVista(const QString &alvo)
{
    const dados::DataSet &lista = *m_lista;
    const int linhas = lista.recordCount();
    if (alvo.contains(kSeparador)) {
        for (int linha = 0; linha < linhas; ++linha)
            if (texto(linha).contains(alvo))
                return linha;
        return -1;
    }
    if (m_versaoVista != lista.viewVersion()) {
        m_junto.clear();
        m_inicios.clear();
        m_versaoVista = lista.viewVersion();
    }
    qsizetype desde = 0;
    for (;;) {
        const qsizetype achado = QStringView(m_junto).indexOf(alvo, desde);
        if (achado >= 0)
            return linhaNoJunto(achado);
        const int feitas = static_cast<int>(m_inicios.size());
        if (feitas >= linhas)
            return -1;
        // A match that starts before the new rows lies in the rows searched already.
        desde = m_junto.size();
        for (int linha = feitas; linha < std::min(linhas, feitas + kLote); ++linha) {
            m_inicios.push_back(m_junto.size());
            m_junto += texto(linha);
            m_junto += kSeparador;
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
                m_junto.clear();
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
