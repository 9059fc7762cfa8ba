/*
 * Repaints when the stored colour value changes. The rectangle is drawn one pixel short each way
 * because the pen would otherwise fall outside the right and bottom edges.
 */
#include "QuadradoCor.h"

#include <QPainter>

QuadradoCor::QuadradoCor(QWidget *parent)
    : QWidget(parent)
{ }

QuadradoCor::~QuadradoCor() = default;

void QuadradoCor::setCor(CoresVcl::TColor cor)
{
    if (cor == m_cor)
        return;
    m_cor = cor;
    update();
}

void QuadradoCor::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setPen(Qt::black);
    const QColor preenchimento = CoresVcl::paraQColor(m_cor);
    if (preenchimento.isValid())
        pintor.setBrush(preenchimento);
    pintor.drawRect(rect().adjusted(0, 0, -1, -1));
}
