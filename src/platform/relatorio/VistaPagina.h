#pragma once

#include <QRectF>
#include <QWidget>

namespace relatorio {

class PaginaPreparada;

// Shows one prepared page at a zoom; a found text is framed.
class VistaPagina final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VistaPagina)

public:
    explicit VistaPagina(QWidget *parent = nullptr);

    void definePagina(const PaginaPreparada *pagina);
    const PaginaPreparada *pagina() const { return m_pagina; }
    // 1.0 is 100 %.
    void defineZoom(double zoom);
    double zoom() const { return m_zoom; }
    // The area of the page (mm) to frame; an empty one frames nothing.
    void defineDestaque(const QRectF &caixa);
    double pontosPorMm() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    const PaginaPreparada *m_pagina = nullptr;
    double m_zoom = 1.0;
    QRectF m_destaque;
};

} // namespace relatorio
