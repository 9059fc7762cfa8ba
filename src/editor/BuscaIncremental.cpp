#include "BuscaIncremental.h"

#include "BibliotecaClipes.h"
#include "DataSet.h"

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
    connect(&lista, &dados::DataSet::dataReset, this, &BuscaIncremental::descarta);
    connect(&lista, &dados::DataSet::rowChanged, this, &BuscaIncremental::descarta);
}

BuscaIncremental::~BuscaIncremental() = default;

void BuscaIncremental::descarta()
{
    // The end of a search's own suspension reports a reset; the rows are those it searched.
    if (!m_buscando)
        m_valido = false;
}

void BuscaIncremental::monta()
{
    dados::DataSet &lista = *m_lista;
    m_textos.clear();
    const int linhas = lista.recordCount();
    m_textos.reserve(static_cast<size_t>(linhas));
    const dados::Field &codigo = lista.fieldByName(QStringLiteral("CODIGO"));
    const dados::Field &titulo = lista.fieldByName(QStringLiteral("TITULO"));
    for (int linha = 0; linha < linhas; ++linha) {
        QString junto = codigo.textOf(lista.valueAt(linha, codigo)) + titulo.textOf(lista.valueAt(linha, titulo));
        m_textos.push_back(BibliotecaClipes::maiusculas(std::move(junto)));
    }
    m_valido = true;
}

bool BuscaIncremental::procura(const QString &texto)
{
    dados::DataSet &lista = *m_lista;
    const QString alvo = BibliotecaClipes::maiusculas(texto);
    // Moving first also ends a pending edit of the list, which is a change of its rows.
    lista.first();
    int achada = -1;
    m_buscando = true;
    {
        const ControlesSuspensos suspensos(lista);
        if (!alvo.isEmpty() && lista.active()) {
            if (!m_valido)
                monta();
            for (size_t linha = 0; linha < m_textos.size(); ++linha) {
                if (m_textos[linha].contains(alvo)) {
                    achada = static_cast<int>(linha);
                    break;
                }
            }
        }
        if (achada > 0)
            lista.setRecNo(achada + 1);
    }
    m_buscando = false;
    return achada >= 0;
}
