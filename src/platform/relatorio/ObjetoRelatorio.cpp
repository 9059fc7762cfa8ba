/*
 * Keeps the name and millimetre box; drawing is left to derived classes.
 */
#include "ObjetoRelatorio.h"

namespace relatorio {

ObjetoRelatorio::ObjetoRelatorio(const QString &nome, const QRectF &caixa)
    : m_nome(nome)
    , m_caixa(caixa)
{ }

} // namespace relatorio
