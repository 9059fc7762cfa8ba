#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;
class QPaintDevice;

namespace relatorio {

// One thing drawn on a prepared page, in millimetres from the page's top left corner. The same item
// is painted on the preview, a printer and a PDF, and read back by the text exports.
struct ItemDesenhado
{
    enum class Tipo { Texto, Linha, Retangulo, Imagem };

    Tipo tipo = Tipo::Texto;
    // For a line: from the top left to the bottom right corner.
    QRectF caixa;
    QString texto;
    QString fonte = QStringLiteral("Arial");
    double tamanho = 10; // points
    bool negrito = false;
    QColor cor = Qt::black;
    QColor fundo; // invalid: transparent
    Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignTop;
    // A text wraps over lines even in a box of one line's height (a memo that grows with its text).
    bool quebra = false;
    double espessura = 1; // of a line, in pixels at 96 dpi
    QImage imagem;

    // pontosPorMm: device pixels per millimetre at the wanted zoom. A text that does not fit its box
    // ends in an ellipsis at a whole character; one that wraps keeps the lines that fit, the last of
    // them ending in the ellipsis.
    void pinta(QPainter &pintor, double pontosPorMm) const;
    // The height (mm) the text needs at the box's width when it wraps.
    double alturaNecessaria() const;
};

} // namespace relatorio
