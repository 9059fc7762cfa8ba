#pragma once

#include "ItemDesenhado.h"

#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

namespace relatorio {

// Expands the bracket expressions of a text for the row being printed.
using Expansor = std::function<QString(const QString &texto)>;

// An object of a report's design, placed in its band in millimetres. Found by name with
// Relatorio::objeto.
class ObjetoRelatorio
{
public:
    ObjetoRelatorio(const QString &nome, const QRectF &caixa);
    virtual ~ObjetoRelatorio() = default;
    Q_DISABLE_COPY_MOVE(ObjetoRelatorio)

    const QString &nome() const { return m_nome; }
    const QRectF &caixa() const { return m_caixa; }
    void defineCaixa(const QRectF &caixa) { m_caixa = caixa; }

    // Appends what the object draws with its band's top left corner at origem.
    virtual void desenha(const QPointF &origem, const Expansor &expande, std::vector<ItemDesenhado> &saida) const = 0;

private:
    QString m_nome;
    QRectF m_caixa;
};

} // namespace relatorio
