/*
 * Lays a report out by running the same code in two modes. prepara opens and sorts the data, adds
 * up the total, then runs percorre to the end, measuring bands and noting in m_inicios the
 * position where each page begins. pagina restores one such position and runs again with m_alvo
 * set, so that imprime also collects what is drawn, and stops when that page closes. Page breaks
 * must fall alike in both modes, so heights and order may not depend on which one is running.
 * prepara comes first, as pagina uses its row order, totals and time.
 */
#include "Preparador.h"

#include "DataSet.h"
#include "Duracao.h"
#include "Erro.h"
#include "Expressao.h"
#include "Localidade.h"
#include "MemoRelatorio.h"
#include "ModeloRelatorio.h"

#include <QCollator>
#include <QCollatorSortKey>

#include <algorithm>
#include <numeric>

namespace relatorio {

namespace {

constexpr int kProfundidadeMaxima = 16;

bool temMemoQueCresce(const BandaRelatorio &banda)
{
    return std::any_of(banda.objetos().begin(), banda.objetos().end(), [](const auto &o) {
        const auto *memo = dynamic_cast<const MemoRelatorio *>(o.get());
        return memo && memo->cresce();
    });
}

} // namespace

// The two hashes are copied but the model is held by reference, and the band pointers point into
// it. A kind the design lacks gives a null pointer, which the layout steps test.
Preparador::Preparador(const ModeloRelatorio &modelo, const QHash<QString, QString> &variaveis,
    const QHash<QString, dados::DataSet *> &dados)
    : m_modelo(modelo)
    , m_variaveis(variaveis)
    , m_dados(dados)
    , m_cabecalho(modelo.banda(TipoBanda::CabecalhoPagina))
    , m_rodape(modelo.banda(TipoBanda::RodapePagina))
    , m_banda(modelo.banda(TipoBanda::Dados))
    , m_grupo(modelo.banda(TipoBanda::CabecalhoGrupo))
    , m_rodapeGrupo(modelo.banda(TipoBanda::RodapeGrupo))
{ }

// Built-in names are tried first, so a variable called PAGE# or DATE would not be reached.
std::optional<QString> Preparador::valorNome(const QString &nome)
{
    const QString chave = nome.toUpper();
    if (chave == u"DATE")
        return Localidade::dataCurta(m_agora.date());
    if (chave == u"TIME")
        return Localidade::horaLonga(m_agora.time());
    if (chave == u"PAGE#")
        return QString::number(m_pagina + 1);
    // While counting, only the pages begun so far are known; the full count appears once pagina
    // draws.
    if (chave == u"TOTALPAGES#")
        return QString::number(std::max(totalPaginas(), m_pagina + 1));
    if (chave == u"LINE#")
        return QString::number(m_linha);
    if (chave == u"TOTALLINHAS#")
        return QString::number(m_linhas);
    if (chave == u"TOTALDURACAO#")
        return m_totalDuracao;
    const auto v = m_variaveis.constFind(chave);
    if (v == m_variaveis.constEnd())
        return std::nullopt;
    // A variable's value is itself an expression; a loop of variables must end.
    if (++m_profundidade > kProfundidadeMaxima) {
        // The throw skips the decrements of the calls around this one, so the depth goes back to
        // zero here. Sixteen nested variables are allowed and the seventeenth fails.
        m_profundidade = 0;
        throw Erro(QStringLiteral("Variável do relatório definida por ela mesma: %1").arg(nome));
    }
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
    // A data set with a row noted by naLinha is read at that row without moving its cursor; one
    // without, as for the title or the summary, shows its current record.
    const auto linha = m_linhaDados.constFind(chave);
    if (linha != m_linhaDados.constEnd()) {
        // Rows taken away since the report was prepared print empty.
        if (*linha >= conjunto->recordCount())
            return QString();
        return f->displayTextOf(conjunto->valueAt(*linha, *f));
    }
    return (conjunto->active() && !conjunto->isEmpty()) ? f->displayText() : QString();
}

// Takes the whole text as one expression, where expande handles the bracketed parts of a text.
// Both may come back here through valorNome when a variable is met.
QString Preparador::avalia(const QString &expressao)
{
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

void Preparador::abreDados()
{
    m_conjunto = nullptr;
    m_chave.clear();
    m_ordem.clear();
    m_linhas = 0;
    if (!m_banda)
        return;
    // A data band that names no data set prints once; without a data band there are no rows.
    m_linhas = 1;
    if (m_banda->dados.isEmpty())
        return;
    m_chave = m_banda->dados.toUpper();
    m_conjunto = m_dados.value(m_chave);
    if (!m_conjunto)
        throw Erro(QStringLiteral("Conjunto de dados do relatório não registrado: %1").arg(m_banda->dados));
    // A report opens its data set when it is closed and leaves it open.
    if (!m_conjunto->active())
        m_conjunto->open();
    m_linhas = m_conjunto->recordCount();
    if (m_banda->ordem.isEmpty())
        return;

    // Rows of equal values stand together (a group header over each value), in the language's order.
    struct Chave
    {
        std::vector<QString> textos;
        std::vector<QCollatorSortKey> ordem;
    };
    QCollator colacao;
    std::vector<Chave> chaves;
    for (const QString &nome : m_banda->ordem) {
        const dados::Field *f = m_conjunto->findField(nome);
        if (!f)
            throw Erro(QStringLiteral("Campo de ordem do relatório não encontrado: %1").arg(nome));
        Chave &c = chaves.emplace_back();
        c.textos.reserve(static_cast<size_t>(m_linhas));
        c.ordem.reserve(static_cast<size_t>(m_linhas));
        for (int i = 0; i < m_linhas; ++i) {
            c.textos.push_back(f->displayTextOf(m_conjunto->valueAt(i, *f)));
            c.ordem.push_back(colacao.sortKey(c.textos.back()));
        }
    }
    m_ordem.resize(static_cast<size_t>(m_linhas));
    std::iota(m_ordem.begin(), m_ordem.end(), 0);
    // Fields are compared in turn, the first difference deciding. Values that collate alike are
    // still told apart by their text, so identical ones stay together. Full ties keep the view's
    // order: B, A, B gives m_ordem 1, 0, 2.
    std::stable_sort(m_ordem.begin(), m_ordem.end(), [&chaves](int a, int b) {
        for (const Chave &c : chaves) {
            const size_t i = static_cast<size_t>(a);
            const size_t j = static_cast<size_t>(b);
            int comparacao = c.ordem[i].compare(c.ordem[j]);
            if (comparacao == 0)
                comparacao = c.textos[i].compare(c.textos[j]);
            if (comparacao != 0)
                return comparacao < 0;
        }
        return false;
    });
}

// Runs after abreDados, whose m_conjunto and m_linhas it needs. It goes by view rows, as the print
// order does not change a sum.
void Preparador::calculaTotais()
{
    m_totalDuracao.clear();
    if (!m_banda || m_banda->duracao.isEmpty() || !m_conjunto)
        return;
    const dados::Field *f = m_conjunto->findField(m_banda->duracao);
    if (!f)
        throw Erro(QStringLiteral("Campo de duração do relatório não encontrado: %1").arg(m_banda->duracao));
    double soma = 0;
    bool quadros = false;
    for (int i = 0; i < m_linhas; ++i) {
        const QString texto = f->displayTextOf(m_conjunto->valueAt(i, *f));
        // Texts that do not read as a duration are left out of the sum.
        if (const auto s = Duracao::segundos(texto)) {
            soma += *s;
            quadros = quadros || Duracao::temQuadros(texto);
        }
    }
    m_totalDuracao = Duracao::texto(soma, quadros);
}

// The lowest point a band may reach: a 297 mm page with a bottom margin of 10 and a footer of 8
// gives 279.
double Preparador::limite() const
{
    const double fundo = m_modelo.tamanhoPagina.height() - m_modelo.margens.bottom();
    return m_rodape ? fundo - m_rodape->altura() : fundo;
}

void Preparador::iniciaPagina()
{
    if (desenhando())
        m_desenhada.emplace(m_modelo.tamanhoPagina, m_pagina + 1);
    m_cursor = m_modelo.margens.top();
    m_paginaVazia = true;
    if (m_pagina == 0)
        if (const BandaRelatorio *titulo = m_modelo.banda(TipoBanda::Titulo))
            imprime(*titulo);
    if (m_cabecalho)
        imprime(*m_cabecalho);
    // Only a break in the middle of a group finds the stage at Dados; at a change of group it is
    // still CabecalhoGrupo, so the old header is not repeated above the new one.
    m_paginaVazia = true;
    // A group that goes on from the page before shows its header again.
    if (m_grupo && m_grupo->repete && m_posicao.grupo && m_posicao.etapa == Etapa::Dados) {
        naLinha(m_posicao.linha);
        m_linha = m_posicao.linha;
        imprime(*m_grupo);
        // While counting, the band that broke the page prints here without a second check. When
        // drawing, that band is checked, so the page must count as empty or a tall one would be
        // put off again and not be drawn.
        m_paginaVazia = true;
    }
}

void Preparador::fechaPagina()
{
    if (m_rodape) {
        m_cursor = limite();
        imprime(*m_rodape);
    }
    // The page being drawn is done.
    if (desenhando())
        m_parar = true;
}

void Preparador::novaPagina()
{
    fechaPagina();
    if (m_parar)
        return;
    // The position still names the band that did not fit, because percorre moves on only after
    // printing; the new page therefore starts with that band.
    ++m_pagina;
    if (m_alvo < 0)
        m_inicios.push_back(m_posicao);
    iniciaPagina();
}

void Preparador::imprime(const BandaRelatorio &banda, bool sombreada)
{
    const Expansor expansor = [this](const QString &texto) { return expande(texto); };
    const double largura = m_modelo.tamanhoPagina.width() - m_modelo.margens.left() - m_modelo.margens.right();
    double altura = banda.altura();
    // While counting, a band's texts are expanded once, so that a fault in their expressions fails
    // the preparation; a band grows with the memos that grow in it.
    if (m_alvo < 0 && !m_conferidas.contains(&banda)) {
        m_conferidas.insert(&banda);
        std::vector<ItemDesenhado> conferidos;
        for (const auto &objeto : banda.objetos())
            objeto->desenha(QPointF(), expansor, conferidos);
    }
    // Measured at each printing, since the expanded text depends on the row. The memo that grows
    // most decides: one going from 5 to 12 mm makes a 6 mm band 13.
    if (temMemoQueCresce(banda)) {
        double crescimento = 0;
        for (const auto &objeto : banda.objetos()) {
            const auto *memo = dynamic_cast<const MemoRelatorio *>(objeto.get());
            if (!memo || !memo->cresce())
                continue;
            std::vector<ItemDesenhado> medido;
            memo->desenha(QPointF(), expansor, medido);
            for (const ItemDesenhado &item : medido)
                crescimento = std::max(crescimento, item.caixa.height() - memo->caixa().height());
        }
        altura += crescimento;
    }
    // The footer itself never breaks the page.
    if (banda.tipo() != TipoBanda::RodapePagina && !m_paginaVazia && m_cursor + altura > limite() + 1e-9) {
        novaPagina();
        if (m_parar)
            return;
    }
    if (desenhando()) {
        PaginaPreparada::Faixa faixa;
        faixa.tipo = banda.tipo();
        faixa.caixa = QRectF(m_modelo.margens.left(), m_cursor, largura, altura);
        // The shading goes into the list ahead of the band's objects and covers the grown height.
        if (sombreada) {
            ItemDesenhado fundo;
            fundo.tipo = ItemDesenhado::Tipo::Retangulo;
            fundo.caixa = faixa.caixa;
            fundo.fundo = banda.corLinhaPar;
            faixa.itens.push_back(std::move(fundo));
        }
        for (const auto &objeto : banda.objetos())
            objeto->desenha(faixa.caixa.topLeft(), expansor, faixa.itens);
        m_desenhada->faixas().push_back(std::move(faixa));
    }
    m_cursor += altura;
    if (banda.tipo() != TipoBanda::Titulo && banda.tipo() != TipoBanda::CabecalhoPagina)
        m_paginaVazia = false;
}

void Preparador::naLinha(int linha)
{
    if (m_conjunto)
        m_linhaDados.insert(m_chave, m_ordem.empty() ? linha : m_ordem[static_cast<size_t>(linha)]);
}

// Runs one stage per turn. A stage is left only after its band has printed, so a page that closes
// first leaves the position on the band still due.
void Preparador::percorre()
{
    Posicao &p = m_posicao;
    while (!m_parar) {
        switch (p.etapa) {
        case Etapa::Linha:
            p.etapa = Etapa::Dados;
            // Without a data band m_linhas is 0, so the stages that use m_banda are not reached.
            if (p.linha >= m_linhas) {
                p.etapa = Etapa::FimDosDados;
            } else if (m_grupo) {
                naLinha(p.linha);
                m_linha = p.linha;
                const QString valor = avalia(m_grupo->condicao);
                if (!p.grupo || *p.grupo != valor)
                    p.etapa = p.grupo && m_rodapeGrupo ? Etapa::RodapeGrupo : Etapa::CabecalhoGrupo;
            }
            break;
        case Etapa::RodapeGrupo:
            naLinha(p.linha - 1);
            m_linha = p.linha;
            imprime(*m_rodapeGrupo);
            if (!m_parar)
                p.etapa = Etapa::CabecalhoGrupo;
            break;
        case Etapa::CabecalhoGrupo: {
            naLinha(p.linha);
            m_linha = p.linha;
            const QString valor = avalia(m_grupo->condicao);
            // A group header never stands alone at the foot of a page.
            if (!m_paginaVazia && m_cursor + m_grupo->altura() + m_banda->altura() > limite() + 1e-9)
                novaPagina();
            if (m_parar)
                break;
            imprime(*m_grupo);
            if (m_parar)
                break;
            p.grupo = valor;
            p.etapa = Etapa::Dados;
            break;
        }
        case Etapa::Dados:
            naLinha(p.linha);
            m_linha = p.linha + 1;
            imprime(*m_banda, m_banda->corLinhaPar.isValid() && m_linha % 2 == 0);
            if (!m_parar) {
                ++p.linha;
                p.etapa = Etapa::Linha;
            }
            break;
        case Etapa::FimDosDados:
            if (m_grupo && p.grupo && m_rodapeGrupo) {
                naLinha(m_linhas - 1);
                m_linha = m_linhas;
                imprime(*m_rodapeGrupo);
            }
            if (!m_parar)
                p.etapa = Etapa::Sumario;
            break;
        case Etapa::Sumario:
            // No row is current any more, so fields in the summary read the data set's own record.
            m_linhaDados.remove(m_chave);
            m_linha = m_linhas;
            if (const BandaRelatorio *sumario = m_modelo.banda(TipoBanda::Sumario))
                imprime(*sumario);
            if (!m_parar)
                p.etapa = Etapa::Fim;
            break;
        case Etapa::Fim:
            fechaPagina();
            // fechaPagina stops the loop only when drawing; this also ends the counting pass.
            m_parar = true;
            break;
        }
    }
}

void Preparador::prepara()
{
    // Taken once, so that pages drawn later show the same date and time.
    m_agora = QDateTime::currentDateTime();
    m_inicios.clear();
    m_alvo = -1;
    m_profundidade = 0;
    m_linhaDados.clear();
    m_conferidas.clear();
    try {
        abreDados();
        calculaTotais();
        m_posicao = Posicao();
        // The first page is noted before anything prints, so even a report without rows has one
        // page.
        m_inicios.push_back(m_posicao);
        m_pagina = 0;
        m_parar = false;
        iniciaPagina();
        percorre();
    } catch (...) {
        // Without page starts totalPaginas is 0, so pagina refuses any index after a failed
        // preparation.
        m_inicios.clear();
        throw;
    }
    m_linhaDados.clear();
}

PaginaPreparada Preparador::pagina(int indice)
{
    if (indice < 0 || indice >= totalPaginas())
        throw Erro(QStringLiteral("O relatório não tem a página %1.").arg(indice + 1));
    m_alvo = indice;
    m_pagina = indice;
    m_posicao = m_inicios[static_cast<size_t>(indice)];
    m_parar = false;
    m_profundidade = 0;
    m_linhaDados.clear();
    m_desenhada.reset();
    try {
        iniciaPagina();
        percorre();
    } catch (...) {
        // Leaves drawing mode but keeps m_inicios, so the report stays prepared after a failed
        // page.
        m_alvo = -1;
        m_desenhada.reset();
        throw;
    }
    m_alvo = -1;
    m_linhaDados.clear();
    PaginaPreparada pagina = std::move(*m_desenhada);
    m_desenhada.reset();
    return pagina;
}

} // namespace relatorio
