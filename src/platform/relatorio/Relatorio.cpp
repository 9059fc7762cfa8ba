/*
 * Keeps one loaded template and turns it into pages on request. carrega() fills the template and
 * its variables, prepara() combines them with the registered data sets in a Preparador, and
 * totalPaginas() and pagina() then answer from that object. Loading drops the earlier pages and
 * variables, but registered data sets and filters stay for the next template.
 */
#include "Relatorio.h"

#include "Erro.h"
#include "FiltroExportacao.h"
#include "JanelaPrevia.h"
#include "ModeloRelatorio.h"
#include "Preparador.h"

#include <QFileInfo>

#include <algorithm>

namespace relatorio {

namespace {

Relatorio::Apresentador &apresentadorInstalado()
{
    // Empty until one is installed, and shared by every report in the process.
    static Relatorio::Apresentador apresentador;
    return apresentador;
}

} // namespace

Relatorio::Relatorio() = default;
Relatorio::~Relatorio() = default;

bool Relatorio::carrega(const QString &arquivo)
{
    m_preparador.reset();
    m_modelo.reset();
    m_arquivo.clear();
    m_variaveis.clear();
    m_ordemVariaveis.clear();
    m_preparador.reset();
    if (!QFileInfo(arquivo).isFile())
        return false;
    // m_arquivo is set only after this returns, so an exception here leaves it empty.
    m_modelo = ModeloRelatorio::le(arquivo);
    m_arquivo = arquivo;
    for (const auto &[nome, expressao] : m_modelo->variaveis)
        defineVariavel(nome, expressao);
    return true;
}

void Relatorio::defineVariavel(const QString &nome, const QString &expressao)
{
    const QString chave = nome.toUpper();
    // Defining "Titulo" and then "TITULO" keeps one entry, listed as "Titulo", with the second
    // expression.
    if (!m_variaveis.contains(chave))
        m_ordemVariaveis << nome;
    m_variaveis.insert(chave, expressao);
}

std::optional<QString> Relatorio::variavel(const QString &nome) const
{
    const auto v = m_variaveis.constFind(nome.toUpper());
    if (v == m_variaveis.constEnd())
        return std::nullopt;
    return *v;
}

ObjetoRelatorio *Relatorio::objeto(const QString &nome) const
{
    return m_modelo ? m_modelo->objeto(nome) : nullptr;
}

void Relatorio::registraDados(const QString &nomeUsuario, dados::DataSet *dados)
{
    // A name registered again, in any case, replaces the earlier pointer.
    m_dados.insert(nomeUsuario.toUpper(), dados);
}

void Relatorio::registraFiltro(FiltroExportacao *filtro)
{
    if (std::find(m_filtros.begin(), m_filtros.end(), filtro) == m_filtros.end())
        m_filtros.push_back(filtro);
}

void Relatorio::prepara()
{
    m_preparador.reset();
    if (!m_modelo)
        return;
    // Stored only once its preparation succeeds: after an exception totalPaginas() gives 0 and
    // pagina() throws.
    auto preparador = std::make_unique<Preparador>(*m_modelo, m_variaveis, m_dados);
    preparador->prepara();
    m_preparador = std::move(preparador);
}

int Relatorio::totalPaginas() const
{
    return m_preparador ? m_preparador->totalPaginas() : 0;
}

PaginaPreparada Relatorio::pagina(int indice) const
{
    if (!m_preparador)
        throw Erro(QStringLiteral("O relatório não foi preparado."));
    return m_preparador->pagina(indice);
}

void Relatorio::mostra(QWidget *pai)
{
    prepara();
    if (apresentadorInstalado()) {
        apresentadorInstalado()(*this, pai);
        return;
    }
    JanelaPrevia janela(*this, pai);
    janela.exec();
}

bool Relatorio::exporta(FiltroExportacao &filtro)
{
    // Unlike mostra(), this does not call prepara() first.
    return filtro.exporta(*this);
}

Relatorio::Apresentador Relatorio::defineApresentador(Apresentador apresentador)
{
    // Returns the previous presenter so that the caller can reinstall it; an empty one brings back
    // the preview window.
    return std::exchange(apresentadorInstalado(), std::move(apresentador));
}

} // namespace relatorio
