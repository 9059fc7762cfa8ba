#pragma once

#include "ObjetoRelatorio.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace relatorio {

enum class TipoBanda { Titulo, CabecalhoPagina, CabecalhoGrupo, Dados, RodapeGrupo, Sumario, RodapePagina };

// A band of the design: a strip of the page's width that is printed once, on every page, or once per
// row of its data set.
class BandaRelatorio final
{
public:
    BandaRelatorio(TipoBanda tipo, double altura);
    Q_DISABLE_COPY_MOVE(BandaRelatorio)

    TipoBanda tipo() const { return m_tipo; }
    double altura() const { return m_altura; }

    // Master data: the user name of the data set whose rows it prints (none: printed once).
    QString dados;
    // Group header: the expression whose change starts a new group (e.g. DataClipes."CLIENTE").
    QString condicao;
    // Group header: printed again at the top of a page on which its group goes on.
    bool repete = false;
    // Master data: background of the even lines (invalid: none).
    QColor corLinhaPar;
    // Master data: the fields by which its rows are printed (none: in the data set's order).
    QStringList ordem;
    // Master data: the field whose durations the summary adds up ([TotalDuracao#]).
    QString duracao;

    std::vector<std::unique_ptr<ObjetoRelatorio>> &objetos() { return m_objetos; }
    const std::vector<std::unique_ptr<ObjetoRelatorio>> &objetos() const { return m_objetos; }

private:
    TipoBanda m_tipo;
    double m_altura;
    std::vector<std::unique_ptr<ObjetoRelatorio>> m_objetos;
};

} // namespace relatorio
