#pragma once

#include "PaginaPreparada.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace dados {
class DataSet;
}

namespace relatorio {

class ModeloRelatorio;

// Lays a design out on pages: the title on the first page, the page header and footer on every
// page, a group header at every change of its condition, one data band per row of its data set
// (a new page when it does not fit above the footer), the group footer and the summary at the end.
//
// prepara() goes through the whole report once and keeps only where each page starts; pagina(n)
// lays that page out again from there. Memory does not grow with the number of pages, and the page
// count is known before any page is drawn ([TotalPages#]).
class Preparador final
{
public:
    // variaveis: names in upper case to expressions; dados: user names in upper case to data sets.
    // The design and the data sets must outlive the preparer.
    Preparador(const ModeloRelatorio &modelo, const QHash<QString, QString> &variaveis,
        const QHash<QString, dados::DataSet *> &dados);

    // Fails with Erro when an expression or a data set fails.
    void prepara();
    int totalPaginas() const { return static_cast<int>(m_inicios.size()); }
    // Page indice (from 0) of a prepared report.
    PaginaPreparada pagina(int indice);

private:
    // What of a row prints next.
    enum class Etapa { Linha, RodapeGrupo, CabecalhoGrupo, Dados, FimDosDados, Sumario, Fim };
    // Where the layout stands: the next band to print.
    struct Posicao
    {
        int linha = 0; // in print order
        Etapa etapa = Etapa::Linha;
        std::optional<QString> grupo; // value of the group being printed
    };

    std::optional<QString> valorNome(const QString &nome);
    std::optional<QString> valorCampo(const QString &dados, const QString &campo) const;
    QString expande(const QString &texto);
    QString avalia(const QString &expressao);

    void abreDados();
    void calculaTotais();
    double limite() const;
    void iniciaPagina();
    void fechaPagina();
    void novaPagina();
    // Prints the band at the cursor, starting a new page first when it does not fit.
    void imprime(const BandaRelatorio &banda, bool sombreada = false);
    // Goes on from the position until the end, or until the page being drawn is closed.
    void percorre();
    void naLinha(int linha);
    bool desenhando() const { return m_alvo == m_pagina; }

    const ModeloRelatorio &m_modelo;
    const QHash<QString, QString> m_variaveis;
    const QHash<QString, dados::DataSet *> m_dados;
    const BandaRelatorio *m_cabecalho = nullptr;
    const BandaRelatorio *m_rodape = nullptr;
    const BandaRelatorio *m_banda = nullptr; // master data
    const BandaRelatorio *m_grupo = nullptr;
    const BandaRelatorio *m_rodapeGrupo = nullptr;
    dados::DataSet *m_conjunto = nullptr;
    QString m_chave; // the master data's user name in upper case

    QDateTime m_agora;
    // Print order: view rows of the master data (empty: the view's own order).
    std::vector<int> m_ordem;
    int m_linhas = 0;
    QString m_totalDuracao;
    // Where every page starts.
    std::vector<Posicao> m_inicios;

    // The pass under way.
    Posicao m_posicao;
    int m_pagina = -1; // from 0
    int m_alvo = -1; // the page being drawn; -1 while counting
    bool m_parar = false;
    std::optional<PaginaPreparada> m_desenhada;
    double m_cursor = 0;
    bool m_paginaVazia = true;
    int m_linha = 0;
    int m_profundidade = 0;
    // Bands whose texts were expanded once while counting.
    QSet<const BandaRelatorio *> m_conferidas;
    // The row each data set stands on while its band prints (view rows, from 0).
    QHash<QString, int> m_linhaDados;
};

} // namespace relatorio
