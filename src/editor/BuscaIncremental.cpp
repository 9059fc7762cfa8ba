#include "BuscaIncremental.h"

#include "BibliotecaClipes.h"
#include "DataSet.h"
#include "SqlQuery.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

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

// Between two rows' texts in the joined text: a match cannot span two rows unless it holds it.
constexpr char kSeparador = 0;
// Rows added to the joined text before it is searched again.
constexpr int kLote = 4096;

// A row's text in the joined text straight from the bytes its CODIGO and TITULO were read as, with
// the separator, into room for espacoDaLinha() bytes; nullptr for what only QString upper-cases.
qsizetype espacoDaLinha(QByteArrayView codigo, QByteArrayView titulo)
{
    return BibliotecaClipes::espacoMaiusculasUtf8(codigo.size() + titulo.size()) + 1;
}

char *maiusculasDaLinha(QByteArrayView codigo, QByteArrayView titulo, char *saida)
{
    saida = BibliotecaClipes::maiusculasUtf8(codigo, saida);
    if (saida)
        saida = BibliotecaClipes::maiusculasUtf8(titulo, saida);
    if (saida)
        *saida++ = kSeparador;
    return saida;
}

// The same text made while the list is read (see SqlQuery::setSearchText).
void textoDaLinha(const QByteArrayView *valores, std::string &saida)
{
    const QByteArrayView codigo = valores[0], titulo = valores[1];
    // Made on the stack and appended: the text grows by its own bytes only.
    char curto[512];
    if (espacoDaLinha(codigo, titulo) <= static_cast<qsizetype>(sizeof curto)) {
        if (const char *fim = maiusculasDaLinha(codigo, titulo, curto)) {
            saida.append(curto, static_cast<size_t>(fim - curto));
            return;
        }
    }
    // What the straight path does not take goes as texto() makes it.
    const QByteArray bytes
        = BibliotecaClipes::maiusculas(QString::fromUtf8(codigo) + QString::fromUtf8(titulo)).toUtf8();
    saida.append(bytes.constData(), static_cast<size_t>(bytes.size()));
    saida.push_back(kSeparador);
}

} // namespace

BuscaIncremental::BuscaIncremental(dados::DataSet &lista, QObject *parent)
    : QObject(parent)
    , m_lista(&lista)
{
    // A value of a row changed in place (an edit) without a new view.
    connect(&lista, &dados::DataSet::rowChanged, this, &BuscaIncremental::descarta);
    // Each read of the list makes the rows' texts while their bytes are fresh: the first search
    // after a read then only searches.
    if (auto *consulta = qobject_cast<dados::SqlQuery *>(&lista)) {
        const auto pedido = std::make_shared<const dados::SqlQuery::PedidoDeBusca>(
            dados::SqlQuery::PedidoDeBusca { { QStringLiteral("CODIGO"), QStringLiteral("TITULO") }, textoDaLinha });
        consulta->setSearchText(pedido);
        // The list may stand its rows on another query's read: that read makes the text then.
        if (dados::SqlQuery *fonte = consulta->rowsSource())
            fonte->setSearchText(pedido);
    }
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
        char *saida = espaco(espacoDaLinha(bytesCodigo, bytesTitulo));
        if ((saida = maiusculasDaLinha(bytesCodigo, bytesTitulo, saida))) {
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
    const QByteArray procurado = alvo.toUtf8();
    if (const auto lido = lista.readSearchText()) {
        const std::vector<qsizetype> &inicios = *lido->inicios;
        for (qsizetype desde = 0;;) {
            const qsizetype achado = lido->texto.indexOf(procurado, desde);
            if (achado < 0)
                return -1;
            const auto lida
                = static_cast<size_t>(std::upper_bound(inicios.begin(), inicios.end(), achado) - inicios.begin()) - 1;
            // The view keeps the read's order: where that row stands in it, when the filter lets it.
            const quint64 id = lido->primeiroId + lida;
            int baixo = 0;
            for (int alto = linhas; baixo < alto;) {
                const int meio = baixo + (alto - baixo) / 2;
                if (lista.bookmarkAt(meio).id < id)
                    baixo = meio + 1;
                else
                    alto = meio;
            }
            if (baixo < linhas && lista.bookmarkAt(baixo).id == id)
                return baixo;
            desde = lida + 1 < inicios.size() ? inicios[lida + 1] : lido->texto.size();
        }
    }
    if (m_versaoVista != lista.viewVersion()) {
        m_fimDoJunto = 0;
        m_inicios.clear();
        m_versaoVista = lista.viewVersion();
    }
    const dados::Field &codigo = lista.fieldByName(QStringLiteral("CODIGO"));
    const dados::Field &titulo = lista.fieldByName(QStringLiteral("TITULO"));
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
