#include "ItemDesenhado.h"

#include <QFont>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace relatorio {

namespace {

// Room a memo leaves between its frame and its text, in millimetres.
constexpr double kFolgaTexto = 0.5;

QRectF emPontos(const QRectF &mm, double pontosPorMm)
{
    return { mm.x() * pontosPorMm, mm.y() * pontosPorMm, mm.width() * pontosPorMm, mm.height() * pontosPorMm };
}

} // namespace

void ItemDesenhado::pinta(QPainter &pintor, double pontosPorMm) const
{
    const QRectF alvo = emPontos(caixa, pontosPorMm);
    switch (tipo) {
    case Tipo::Retangulo:
        pintor.fillRect(alvo, fundo.isValid() ? fundo : cor);
        break;
    case Tipo::Linha: {
        const double pixelsPorPonto = pontosPorMm * 25.4 / 96.0;
        pintor.setPen(QPen(cor, std::max(1.0, espessura * pixelsPorPonto)));
        pintor.drawLine(alvo.topLeft(), alvo.bottomRight());
        break;
    }
    case Tipo::Imagem:
        if (!imagem.isNull())
            pintor.drawImage(alvo, imagem);
        break;
    case Tipo::Texto: {
        if (fundo.isValid())
            pintor.fillRect(alvo, fundo);
        QFont f(fonte);
        f.setBold(negrito);
        const int altura = std::max(1, static_cast<int>(std::lround(tamanho * pontosPorMm * 25.4 / 72.0)));
        f.setPixelSize(altura);
        pintor.setFont(f);
        pintor.setPen(cor);
        const double folga = kFolgaTexto * pontosPorMm;
        pintor.save();
        pintor.setClipRect(alvo);
        // A box of one line's height keeps its text on that line, cut at its edge.
        const int quebra = alvo.height() >= 2.0 * altura ? Qt::TextWordWrap : 0;
        pintor.drawText(alvo.adjusted(folga, 0, -folga, 0), static_cast<int>(alinhamento) | quebra, texto);
        pintor.restore();
        break;
    }
    }
}

} // namespace relatorio
