#pragma once

#include <QColor>
#include <QWidget>

// A small indicator LED with two palette colours: the low colour while inactive, the high colour
// while active.
class LedIndicador final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LedIndicador)

public:
    explicit LedIndicador(QWidget *parent = nullptr);

    bool ativo() const { return m_ativo; }
    void setAtivo(bool ativo);

    QColor corBaixa() const { return m_corBaixa; }
    QColor corAlta() const { return m_corAlta; }
    void setCores(const QColor &baixa, const QColor &alta);
    // The colour the LED shows now.
    QColor corAtual() const { return m_ativo ? m_corAlta : m_corBaixa; }

    QSize sizeHint() const override { return { 13, 14 }; }

signals:
    void ativoChanged(bool ativo);

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    bool m_ativo = false;
    QColor m_corBaixa { 179, 89, 0 };
    QColor m_corAlta { Qt::cyan };
};
