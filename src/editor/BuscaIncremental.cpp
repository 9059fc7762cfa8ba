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
    // Made for the rows in order, as far as a search goes.
    const dados::DataSet &lista = *m_lista;
    const dados::Field &codigo = lista.fieldByName(QStringLiteral("CODIGO"));
    const dados::Field &titulo = lista.fieldByName(QStringLiteral("TITULO"));
    while (static_cast<int>(m_textos.size()) <= linha) {
        const int n = static_cast<int>(m_textos.size());
        QString junto = codigo.textOf(lista.valueAt(n, codigo)) + titulo.textOf(lista.valueAt(n, titulo));
        m_textos.push_back(BibliotecaClipes::maiusculas(std::move(junto)));
    }
    return m_textos[static_cast<size_t>(linha)];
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
            if (!m_valido || m_versao != lista.viewVersion()) {
                m_textos.clear();
                m_versao = lista.viewVersion();
                m_valido = true;
            }
            const int linhas = lista.recordCount();
            for (int linha = 0; linha < linhas; ++linha) {
                if (this->texto(linha).contains(alvo)) {
                    achada = linha;
                    break;
                }
            }
        }
        if (achada > 0)
            lista.setRecNo(achada + 1);
    }
    return achada >= 0;
}
