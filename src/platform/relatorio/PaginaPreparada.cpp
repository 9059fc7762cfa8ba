/*
 * Walks a laid-out page band by band and item by item, either to gather its texts or to paint it,
 * so both follow the order in which the bands were printed.
 */
#include "PaginaPreparada.h"

#include <QPainter>

namespace relatorio {

PaginaPreparada::PaginaPreparada(const QSizeF &tamanho, int numero)
    : m_tamanho(tamanho)
    , m_numero(numero)
{ }

QStringList PaginaPreparada::textos() const
{
    QStringList textos;
    for (const Faixa &faixa : m_faixas)
        for (const ItemDesenhado &item : faixa.itens)
            if (item.tipo == ItemDesenhado::Tipo::Texto)
                textos << item.texto;
    return textos;
}

void PaginaPreparada::pinta(QPainter &pintor, double pontosPorMm) const
{
    // The white sheet goes first because the items are painted over it.
    pintor.fillRect(QRectF(0, 0, m_tamanho.width() * pontosPorMm, m_tamanho.height() * pontosPorMm), Qt::white);
    for (const Faixa &faixa : m_faixas)
        for (const ItemDesenhado &item : faixa.itens)
            item.pinta(pintor, pontosPorMm);
}

} // namespace relatorio
