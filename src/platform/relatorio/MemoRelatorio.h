#pragma once

#include "ObjetoRelatorio.h"

#include <QColor>

namespace relatorio {

// A text object: its text may hold bracket expressions ([TITULO], [Data_Log."CLIENTE"], [Page#]).
class MemoRelatorio final : public ObjetoRelatorio
{
public:
    MemoRelatorio(const QString &nome, const QRectF &caixa, const QString &texto);

    const QString &texto() const { return m_texto; }
    // Font, colours and alignment of the drawn text (texto and caixa are ignored).
    ItemDesenhado &estilo() { return m_estilo; }
    const ItemDesenhado &estilo() const { return m_estilo; }
    // A memo that grows: its text wraps and the box (with its band) grows down to hold every line.
    bool cresce() const { return m_cresce; }
    void defineCresce(bool cresce) { m_cresce = cresce; }

    void desenha(const QPointF &origem, const Expansor &expande, std::vector<ItemDesenhado> &saida) const override;

private:
    QString m_texto;
    ItemDesenhado m_estilo;
    bool m_cresce = false;
};

} // namespace relatorio
