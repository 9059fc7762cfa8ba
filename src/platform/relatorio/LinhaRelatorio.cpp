/*
 * Turns the object into a single Linha item, its box moved from band to page coordinates; the
 * Expansor goes unused, as there is no text to expand.
 */
#include "LinhaRelatorio.h"

namespace relatorio {

LinhaRelatorio::LinhaRelatorio(const QString &nome, const QRectF &caixa, double espessura, const QColor &cor)
    : ObjetoRelatorio(nome, caixa)
    , m_espessura(espessura)
    , m_cor(cor)
{ }

void LinhaRelatorio::desenha(const QPointF &origem, const Expansor &, std::vector<ItemDesenhado> &saida) const
{
    ItemDesenhado item;
    item.tipo = ItemDesenhado::Tipo::Linha;
    item.caixa = caixa().translated(origem);
    item.espessura = m_espessura;
    item.cor = m_cor;
    saida.push_back(std::move(item));
}

} // namespace relatorio
