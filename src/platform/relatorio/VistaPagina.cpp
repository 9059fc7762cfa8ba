/*
 * Paints one page scaled by zoom and screen resolution, and resizes itself whenever page or zoom
 * changes. It keeps only a pointer to the page, which must outlive its use here or be replaced
 * through definePagina().
 */
#include "VistaPagina.h"

#include "PaginaPreparada.h"

#include <QPainter>

namespace relatorio {

VistaPagina::VistaPagina(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(false);
}

void VistaPagina::definePagina(const PaginaPreparada *pagina)
{
    m_pagina = pagina;
    // The frame was measured on the previous page.
    m_destaque = QRectF();
    resize(sizeHint());
    update();
}

void VistaPagina::defineZoom(double zoom)
{
    m_zoom = zoom;
    resize(sizeHint());
    update();
}

void VistaPagina::defineDestaque(const QRectF &caixa)
{
    m_destaque = caixa;
    update();
}

double VistaPagina::pontosPorMm() const
{
    // An inch has 25.4 mm: at 96 dpi and zoom 1.0 this gives about 3.78 pixels per mm.
    return m_zoom * logicalDpiX() / 25.4;
}

QSize VistaPagina::sizeHint() const
{
    if (!m_pagina)
        return { 1, 1 };
    // The cast cuts the fraction off, and the extra pixel covers it: 210 mm at 96 dpi is 793.7,
    // giving 794.
    return { static_cast<int>(m_pagina->tamanho().width() * pontosPorMm()) + 1,
        static_cast<int>(m_pagina->tamanho().height() * pontosPorMm()) + 1 };
}

void VistaPagina::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.fillRect(rect(), palette().color(QPalette::Dark));
    if (!m_pagina)
        return;
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setRenderHint(QPainter::SmoothPixmapTransform);
    m_pagina->pinta(pintor, pontosPorMm());
    if (!m_destaque.isEmpty()) {
        const double p = pontosPorMm();
        pintor.setPen(QPen(QColor(0, 120, 215), 2));
        pintor.setBrush(Qt::NoBrush);
        pintor.drawRect(
            QRectF(m_destaque.x() * p, m_destaque.y() * p, m_destaque.width() * p, m_destaque.height() * p));
    }
}

} // namespace relatorio
