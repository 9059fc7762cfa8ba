/*
 * Draws one text item from the stored style, with its brackets expanded for the current row.
 */
#include "MemoRelatorio.h"

#include <algorithm>

namespace relatorio {

MemoRelatorio::MemoRelatorio(const QString &nome, const QRectF &caixa, const QString &texto)
    : ObjetoRelatorio(nome, caixa)
    , m_texto(texto)
{ }

void MemoRelatorio::desenha(const QPointF &origem, const Expansor &expande, std::vector<ItemDesenhado> &saida) const
{
    ItemDesenhado item = m_estilo;
    item.tipo = ItemDesenhado::Tipo::Texto;
    item.caixa = caixa().translated(origem);
    item.texto = expande(m_texto);
    if (m_cresce) {
        item.quebra = true;
        // The box only grows, and is measured once texto and quebra are set: 5 mm needing 12
        // becomes 12, needing 3 stays 5.
        item.caixa.setHeight(std::max(item.caixa.height(), item.alturaNecessaria()));
    }
    saida.push_back(std::move(item));
}

} // namespace relatorio
