/*
 * Turns a design into finished pages in one pass, moving a millimetre cursor down the open page,
 * which is the last entry of m_paginas. prepara() opens the first page, prints the data rows and
 * the summary, and closes the last page; imprime() places each band and calls novaPagina() when
 * the band does not fit, which in turn prints footer and header through imprime(). While objects
 * draw, their texts are expanded through valorNome() and valorCampo(), which read the current
 * page, line and row, so these must be set before a band is printed.
 */
#include "Preparador.h"

#include "DataSet.h"
#include "Erro.h"
#include "Expressao.h"
#include "Localidade.h"
#include "ModeloRelatorio.h"

namespace relatorio {

namespace {

// Stands for the page count until the last page is known.
const QString kMarcaTotalPaginas = QString(QChar(0xE000));
// Sixteen variables nested in one another are still evaluated; the seventeenth level throws.
constexpr int kProfundidadeMaxima = 16;

} // namespace

Preparador::Preparador(const ModeloRelatorio &modelo, const QHash<QString, QString> &variaveis,
    const QHash<QString, dados::DataSet *> &dados)
    : m_modelo(modelo)
    , m_variaveis(variaveis)
    , m_dados(dados)
    , m_cabecalho(modelo.banda(TipoBanda::CabecalhoPagina))
    , m_rodape(modelo.banda(TipoBanda::RodapePagina))
{ }

// Resolves a name for an expression. The built-in names are tested first, so a template variable
// called DATE would not be reached; an unknown name gives nothing and leaves the outcome to
// Expressao.
std::optional<QString> Preparador::valorNome(const QString &nome)
{
    const QString chave = nome.toUpper();
    if (chave == u"DATE")
        return Localidade::dataCurta(m_agora.date());
    if (chave == u"TIME")
        return Localidade::horaLonga(m_agora.time());
    // The open page is already in m_paginas, so the count is its number, also while the footer
    // prints.
    if (chave == u"PAGE#")
        return QString::number(m_paginas.size());
    if (chave == u"TOTALPAGES#")
        return kMarcaTotalPaginas;
    if (chave == u"LINE#")
        return QString::number(m_linha);
    const auto v = m_variaveis.constFind(chave);
    if (v == m_variaveis.constEnd())
        return std::nullopt;
    // A variable's value is itself an expression; a loop of variables must end.
    if (++m_profundidade > kProfundidadeMaxima)
        throw Erro(QStringLiteral("Variável do relatório definida por ela mesma: %1").arg(nome));
    // avalia() comes back to valorNome() for names inside the value. The depth drops again
    // afterwards, so it measures nesting: two variables side by side in a text do not add up.
    QString valor = avalia(*v);
    --m_profundidade;
    return valor;
}

std::optional<QString> Preparador::valorCampo(const QString &dados, const QString &campo) const
{
    const QString chave = dados.toUpper();
    dados::DataSet *conjunto = m_dados.value(chave);
    if (!conjunto)
        return std::nullopt;
    const dados::Field *f = conjunto->findField(campo);
    if (!f)
        return std::nullopt;
    // While a data band runs, the field is read at the row stored for its set, without moving the
    // set's own position. Other sets, and bands outside the loop, use the field's own display
    // text.
    const auto linha = m_linhaDados.constFind(chave);
    if (linha != m_linhaDados.constEnd())
        return f->displayTextOf(conjunto->valueAt(*linha, *f));
    return (conjunto->active() && !conjunto->isEmpty()) ? f->displayText() : QString();
}

QString Preparador::avalia(const QString &expressao)
{
    // Both callbacks lead back into this object, which lets one variable refer to others and to
    // fields.
    Expressao::Contexto contexto;
    contexto.nome = [this](const QString &n) { return valorNome(n); };
    contexto.campo = [this](const QString &d, const QString &c) { return valorCampo(d, c); };
    return Expressao::avalia(expressao, contexto);
}

QString Preparador::expande(const QString &texto)
{
    Expressao::Contexto contexto;
    contexto.nome = [this](const QString &n) { return valorNome(n); };
    contexto.campo = [this](const QString &d, const QString &c) { return valorCampo(d, c); };
    return Expressao::expande(texto, contexto);
}

// The lowest position a band may reach. With a 297 mm page, a 10 mm bottom margin and an 8 mm
// footer this is 279; without a footer it is 287.
double Preparador::limite() const
{
    const double fundo = m_modelo.tamanhoPagina.height() - m_modelo.margens.bottom();
    return m_rodape ? fundo - m_rodape->altura() : fundo;
}

void Preparador::novaPagina()
{
    // The old page must be closed before the new one is added, since imprime() writes to the last
    // page and PAGE# counts them.
    if (!m_paginas.empty())
        fechaPagina();
    m_paginas.emplace_back(m_modelo.tamanhoPagina, static_cast<int>(m_paginas.size()) + 1);
    m_cursor = m_modelo.margens.top();
    m_paginaVazia = true;
    if (m_paginas.size() == 1)
        if (const BandaRelatorio *titulo = m_modelo.banda(TipoBanda::Titulo))
            imprime(*titulo);
    if (m_cabecalho)
        imprime(*m_cabecalho);
    m_paginaVazia = true;
}

void Preparador::fechaPagina()
{
    if (!m_rodape)
        return;
    // Read while m_rodape is still set, so that the footer starts at the top of the space reserved
    // for it.
    m_cursor = limite();
    const BandaRelatorio *rodape = m_rodape;
    m_rodape = nullptr; // the footer itself never breaks the page
    imprime(*rodape);
    m_rodape = rodape;
}

void Preparador::imprime(const BandaRelatorio &banda, bool sombreada)
{
    const bool cabeRodape = banda.tipo() == TipoBanda::RodapePagina;
    // An empty page takes the band whatever its height, so one taller than the page runs over the
    // limit instead of leaving a blank page behind. The small tolerance absorbs rounding in the
    // summed heights: a 6 mm band at 271 still fits a limit of 277.
    if (!cabeRodape && !m_paginaVazia && m_cursor + banda.altura() > limite() + 1e-9)
        novaPagina();
    PaginaPreparada::Faixa faixa;
    faixa.tipo = banda.tipo();
    const double largura = m_modelo.tamanhoPagina.width() - m_modelo.margens.left() - m_modelo.margens.right();
    faixa.caixa = QRectF(m_modelo.margens.left(), m_cursor, largura, banda.altura());
    // Added before the objects because items are painted in order; later it would cover the texts.
    if (sombreada) {
        ItemDesenhado fundo;
        fundo.tipo = ItemDesenhado::Tipo::Retangulo;
        fundo.caixa = faixa.caixa;
        fundo.fundo = banda.corLinhaPar;
        faixa.itens.push_back(std::move(fundo));
    }
    const Expansor expansor = [this](const QString &texto) { return expande(texto); };
    for (const auto &objeto : banda.objetos())
        objeto->desenha(faixa.caixa.topLeft(), expansor, faixa.itens);
    m_paginas.back().faixas().push_back(std::move(faixa));
    m_cursor += banda.altura();
    if (banda.tipo() != TipoBanda::Titulo && banda.tipo() != TipoBanda::CabecalhoPagina)
        m_paginaVazia = false;
}

// Prints the rows and breaks them into groups wherever the value of the group condition changes.
// For values A, A, B the headers come before rows 0 and 2, and the footers after rows 1 and 2.
void Preparador::imprimeDados(const BandaRelatorio &dadosBanda)
{
    const BandaRelatorio *grupo = m_modelo.banda(TipoBanda::CabecalhoGrupo);
    const BandaRelatorio *rodapeGrupo = m_modelo.banda(TipoBanda::RodapeGrupo);
    dados::DataSet *conjunto = nullptr;
    if (!dadosBanda.dados.isEmpty()) {
        conjunto = m_dados.value(dadosBanda.dados.toUpper());
        if (!conjunto)
            throw Erro(QStringLiteral("Conjunto de dados do relatório não registrado: %1").arg(dadosBanda.dados));
        // A report opens its data set when it is closed and leaves it open.
        if (!conjunto->active())
            conjunto->open();
    }
    const QString chave = dadosBanda.dados.toUpper();
    // Without a data set the band prints once; with an empty one nothing prints, not even a group
    // header or footer.
    const int linhas = conjunto ? conjunto->recordCount() : 1;
    std::optional<QString> grupoAtual;
    for (int linha = 0; linha < linhas; ++linha) {
        // Set before the condition is evaluated, since the condition reads its fields from this
        // row.
        if (conjunto)
            m_linhaDados.insert(chave, linha);
        if (grupo) {
            const QString valor = avalia(grupo->condicao);
            // The optional tells "no group yet" from a group whose value is an empty text.
            if (!grupoAtual || *grupoAtual != valor) {
                if (grupoAtual && rodapeGrupo) {
                    // The change is noticed on the first row of the next group, so the footer
                    // steps back to the last row of the group it closes, and the row is then
                    // restored for the new header.
                    m_linhaDados.insert(chave, linha - 1);
                    imprime(*rodapeGrupo);
                    m_linhaDados.insert(chave, linha);
                }
                // A group header never stands alone at the foot of a page.
                if (!m_paginaVazia && m_cursor + grupo->altura() + dadosBanda.altura() > limite() + 1e-9)
                    novaPagina();
                imprime(*grupo);
                grupoAtual = valor;
            }
        }
        // Counts from 1 over the whole report, not per page, so shading falls on rows 2, 4, 6.
        m_linha = linha + 1;
        imprime(dadosBanda, dadosBanda.corLinhaPar.isValid() && m_linha % 2 == 0);
    }
    if (grupoAtual && rodapeGrupo) {
        m_linhaDados.insert(chave, linhas - 1);
        imprime(*rodapeGrupo);
    }
    // From here on, the summary and the last footer read the set's own position again.
    m_linhaDados.remove(chave);
}

std::vector<PaginaPreparada> Preparador::prepara()
{
    // Taken once so that DATE and TIME are the same on every page.
    m_agora = QDateTime::currentDateTime();
    m_paginas.clear();
    m_linha = 0;
    novaPagina();
    if (const BandaRelatorio *dadosBanda = m_modelo.banda(TipoBanda::Dados))
        imprimeDados(*dadosBanda);
    if (const BandaRelatorio *sumario = m_modelo.banda(TipoBanda::Sumario))
        imprime(*sumario);
    // novaPagina() closes only the page before it, so the last one is closed here, before the
    // total is filled in.
    fechaPagina();
    const QString total = QString::number(m_paginas.size());
    for (PaginaPreparada &pagina : m_paginas)
        for (auto &faixa : pagina.faixas())
            for (ItemDesenhado &item : faixa.itens)
                item.texto.replace(kMarcaTotalPaginas, total);
    // A member is not moved implicitly on return; without std::move the pages would be copied.
    return std::move(m_paginas);
}

} // namespace relatorio
