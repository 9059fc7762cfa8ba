/*
 * Sets a band's type and height, which stay fixed after construction.
 */
#include "BandaRelatorio.h"

namespace relatorio {

BandaRelatorio::BandaRelatorio(TipoBanda tipo, double altura)
    : m_tipo(tipo)
    , m_altura(altura)
{ }

} // namespace relatorio
