#pragma once

#include "BandaRelatorio.h"
#include "ItemDesenhado.h"

#include <QSizeF>
#include <QStringList>

#include <vector>

class QPainter;

namespace relatorio {

// One page laid out by Relatorio::prepara: the bands printed on it, each with what it draws.
class PaginaPreparada final
{
public:
    struct Faixa
    {
        TipoBanda tipo = TipoBanda::Dados;
        QRectF caixa; // mm on the page
        std::vector<ItemDesenhado> itens;
    };

    PaginaPreparada(const QSizeF &tamanho, int numero);

    QSizeF tamanho() const { return m_tamanho; }
    int numero() const { return m_numero; }
    std::vector<Faixa> &faixas() { return m_faixas; }
    const std::vector<Faixa> &faixas() const { return m_faixas; }

    // Texts of the page in the order they are drawn.
    QStringList textos() const;
    // Paints on a white page at the painter's origin; pontosPorMm gives the zoom.
    void pinta(QPainter &pintor, double pontosPorMm) const;

private:
    QSizeF m_tamanho;
    int m_numero = 1;
    std::vector<Faixa> m_faixas;
};

} // namespace relatorio
