/*
 * Paints one page item on any device and measures wrapped text. Positions are kept in millimetres
 * and multiplied by the device's pixels per millimetre at the last moment, so the same item keeps
 * its proportions at each resolution. Painting and measuring share the font scaling and the line
 * breaking, so that a height obtained from alturaNecessaria agrees closely with the lines pinta
 * later lays out.
 */
#include "ItemDesenhado.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QTextLayout>

#include <cmath>
#include <vector>

namespace relatorio {

namespace {

// Room a memo leaves between its frame and its text, in millimetres.
constexpr double kFolgaTexto = 0.5;
// The scale at which a text's wrapped height is measured: that of the PDF export.
constexpr double kPontosPorMmMedida = 300 / 25.4;

QRectF emPontos(const QRectF &mm, double pontosPorMm)
{
    return { mm.x() * pontosPorMm, mm.y() * pontosPorMm, mm.width() * pontosPorMm, mm.height() * pontosPorMm };
}

// Points become device pixels: 10 pt at 96 dpi gives 13.3, rounded to 13, and at 300 dpi 41.7,
// rounded to 42. The floor of 1 is there because Qt accepts only pixel sizes above zero, which a
// tiny zoom could otherwise reach.
QFont fonteEm(const ItemDesenhado &item, double pontosPorMm)
{
    QFont f(item.fonte);
    f.setBold(item.negrito);
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(item.tamanho * pontosPorMm * 25.4 / 72.0))));
    return f;
}

// The text broken into lines of that width; ate: lines further down than that are not laid out
// (cortado tells that text was left over).
struct Linhas
{
    std::vector<QTextLine> linhas;
    double altura = 0;
    bool cortado = false;
};

// Stacks lines from y = 0 until the next one would pass the limit. The lines returned refer to the
// layout's data, so the layout must outlive them.
Linhas quebraEmLinhas(QTextLayout &layout, double largura, double ate)
{
    QTextOption opcao;
    opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opcao);
    Linhas resultado;
    layout.beginLayout();
    for (QTextLine linha = layout.createLine(); linha.isValid(); linha = layout.createLine()) {
        linha.setLineWidth(largura);
        // The first line is kept even when it is taller than the limit, so a very low box still
        // shows some text. With 15-pixel lines and a limit of 40, two lines fit and the third sets
        // cortado.
        if (!resultado.linhas.empty() && resultado.altura + linha.height() > ate) {
            resultado.cortado = true;
            break;
        }
        linha.setPosition(QPointF(0, resultado.altura));
        resultado.altura += linha.height();
        resultado.linhas.push_back(linha);
    }
    layout.endLayout();
    return resultado;
}

Qt::Alignment horizontal(Qt::Alignment a)
{
    return a & Qt::AlignHorizontal_Mask;
}

void pintaTexto(QPainter &pintor, const ItemDesenhado &item, const QRectF &alvo, double pontosPorMm)
{
    const QFont f = fonteEm(item, pontosPorMm);
    pintor.setFont(f);
    pintor.setPen(item.cor);
    const double folga = kFolgaTexto * pontosPorMm;
    // The margin is taken only from the sides; alturaNecessaria subtracts the same two margins
    // from the width.
    const QRectF area = alvo.adjusted(folga, 0, -folga, 0);
    // Metrics are taken for the painter's device, so the widths used for the ellipsis match what
    // is drawn there.
    const QFontMetricsF metricas(f, pintor.device());
    pintor.save();
    pintor.setClipRect(alvo);
    // A box of one line's height keeps its text on that line.
    if (!item.quebra && alvo.height() < 2.0 * metricas.lineSpacing()) {
        // Anything under two line spacings counts as a one-line box, unless the item asks to wrap.
        const QString texto = metricas.elidedText(item.texto, Qt::ElideRight, area.width());
        pintor.drawText(area, static_cast<int>(item.alinhamento), texto);
        pintor.restore();
        return;
    }
    QTextLayout layout(item.texto, f, pintor.device());
    const Linhas l = quebraEmLinhas(layout, area.width(), area.height());
    double topo = area.top();
    // The block of lines is shifted as a whole. When it is taller than the area the shift stays at
    // zero, so the text starts at the top and the clip cuts its end.
    if (item.alinhamento & Qt::AlignVCenter)
        topo += std::max(0.0, (area.height() - l.altura) / 2);
    else if (item.alinhamento & Qt::AlignBottom)
        topo += std::max(0.0, area.height() - l.altura);
    for (size_t i = 0; i < l.linhas.size(); ++i) {
        const QTextLine &linha = l.linhas[i];
        const QRectF faixa(area.left(), topo + linha.y(), area.width(), linha.height());
        QString texto = item.texto.mid(linha.textStart(), linha.textLength());
        // The last kept line is rebuilt from its start to the end of the whole text, so that it is
        // too long for the width and elidedText has something to shorten.
        if (l.cortado && i + 1 == l.linhas.size())
            texto = metricas.elidedText(item.texto.mid(linha.textStart()), Qt::ElideRight, area.width());
        // Trimming drops the space left at a wrap point, which would push right-aligned or centred
        // lines off their place. Vertical alignment is already in topo, so only the horizontal
        // part of the item's flags is passed on.
        pintor.drawText(faixa, static_cast<int>(horizontal(item.alinhamento) | Qt::AlignVCenter), texto.trimmed());
    }
    pintor.restore();
}

} // namespace

void ItemDesenhado::pinta(QPainter &pintor, double pontosPorMm) const
{
    const QRectF alvo = emPontos(caixa, pontosPorMm);
    switch (tipo) {
    case Tipo::Retangulo:
        // A rectangle is a filled area without outline; the text colour fills it when no
        // background is set.
        pintor.fillRect(alvo, fundo.isValid() ? fundo : cor);
        break;
    case Tipo::Linha: {
        // Thickness counts in 96 dpi pixels: 1 becomes 3.125 device pixels at 300 dpi. The minimum
        // of one pixel keeps thin lines visible at small zooms.
        const double pixelsPorPonto = pontosPorMm * 25.4 / 96.0;
        pintor.setPen(QPen(cor, std::max(1.0, espessura * pixelsPorPonto)));
        pintor.drawLine(alvo.topLeft(), alvo.bottomRight());
        break;
    }
    case Tipo::Imagem:
        if (!imagem.isNull())
            pintor.drawImage(alvo, imagem);
        break;
    case Tipo::Texto:
        if (fundo.isValid())
            pintor.fillRect(alvo, fundo);
        pintaTexto(pintor, *this, alvo, pontosPorMm);
        break;
    }
}

double ItemDesenhado::alturaNecessaria() const
{
    QTextLayout layout(texto, fonteEm(*this, kPontosPorMmMedida));
    const double largura = (caixa.width() - 2 * kFolgaTexto) * kPontosPorMmMedida;
    // The huge limit means that no line is cut, and the minimum width of one pixel covers a box
    // narrower than its margins.
    const Linhas l = quebraEmLinhas(layout, std::max(1.0, largura), 1e12);
    // A little room, so that a device whose glyphs come out slightly wider still has the lines.
    const double linha = QFontMetricsF(fonteEm(*this, kPontosPorMmMedida)).lineSpacing();
    return (l.altura + 0.2 * linha) / kPontosPorMmMedida;
}

} // namespace relatorio
