#pragma once

#include "ObjetoRelatorio.h"

#include <QColor>

namespace relatorio {

// A rule from the box's top left to its bottom right corner (a box of no height is a horizontal rule).
class LinhaRelatorio final : public ObjetoRelatorio
{
public:
    LinhaRelatorio(const QString &nome, const QRectF &caixa, double espessura, const QColor &cor);

    double espessura() const { return m_espessura; }

    void desenha(const QPointF &origem, const Expansor &expande, std::vector<ItemDesenhado> &saida) const override;

private:
    double m_espessura = 1;
    QColor m_cor;
};

} // namespace relatorio
