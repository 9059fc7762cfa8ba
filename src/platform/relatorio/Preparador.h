#pragma once

#include "PaginaPreparada.h"

#include <QDateTime>
#include <QHash>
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
class Preparador final
{
public:
    // variaveis: names in upper case to expressions; dados: user names in upper case to data sets.
    Preparador(const ModeloRelatorio &modelo, const QHash<QString, QString> &variaveis,
        const QHash<QString, dados::DataSet *> &dados);

    std::vector<PaginaPreparada> prepara();

private:
    std::optional<QString> valorNome(const QString &nome);
    std::optional<QString> valorCampo(const QString &dados, const QString &campo) const;
    QString expande(const QString &texto);
    QString avalia(const QString &expressao);

    double limite() const;
    void novaPagina();
    void fechaPagina();
    // Prints the band at the cursor, starting a new page first when it does not fit.
    void imprime(const BandaRelatorio &banda, bool sombreada = false);
    void imprimeDados(const BandaRelatorio &dadosBanda);

    const ModeloRelatorio &m_modelo;
    const QHash<QString, QString> &m_variaveis;
    const QHash<QString, dados::DataSet *> &m_dados;
    const BandaRelatorio *m_cabecalho = nullptr;
    const BandaRelatorio *m_rodape = nullptr;

    std::vector<PaginaPreparada> m_paginas;
    double m_cursor = 0;
    bool m_paginaVazia = true;
    int m_linha = 0;
    int m_profundidade = 0;
    QDateTime m_agora;
    // The row each data set stands on while its band prints (view rows, from 0).
    QHash<QString, int> m_linhaDados;
};

} // namespace relatorio
