/*
 * Paints a filled ellipse in the colour that corAtual picks, with a darker outline. Setters only
 * ask for a repaint, and ativoChanged is emitted just when the state really changes, not on a
 * repeated value.
 */
#include "LedIndicador.h"

#include <QPainter>

LedIndicador::LedIndicador(QWidget *parent)
    : QWidget(parent)
{ }

void LedIndicador::setAtivo(bool ativo)
{
    if (m_ativo == ativo)
        return;
    m_ativo = ativo;
    update();
    emit ativoChanged(m_ativo);
}

void LedIndicador::setCores(const QColor &baixa, const QColor &alta)
{
    m_corBaixa = baixa;
    m_corAlta = alta;
    update();
}

void LedIndicador::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    pintor.setPen(QPen(corAtual().darker(160), 1));
    pintor.setBrush(corAtual());
    pintor.drawEllipse(area);
}
