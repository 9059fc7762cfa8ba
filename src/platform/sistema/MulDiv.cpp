/*
 * Multiplies and divides in 64 bits, then rounds by comparing twice the remainder with the
 * divisor.
 */
#include "MulDiv.h"

#include <limits>

qint32 MulDiv(qint32 numero, qint32 numerador, qint32 denominador)
{
    if (denominador == 0)
        return -1;
    const qint64 produto = static_cast<qint64>(numero) * numerador;
    const qint64 divisor = denominador;
    // The division drops the fraction, so rounding moves away from zero: -7 × 1 / 2 gives -3,
    // remainder -1, then -4.
    qint64 quociente = produto / divisor;
    const qint64 resto = produto % divisor;
    // Twice the remainder fits: |resto| < |divisor| <= 2^31.
    if (2 * (resto < 0 ? -resto : resto) >= (divisor < 0 ? -divisor : divisor))
        quociente += ((produto < 0) != (divisor < 0)) ? -1 : 1;
    if (quociente > std::numeric_limits<qint32>::max() || quociente < std::numeric_limits<qint32>::min())
        return -1;
    return static_cast<qint32>(quociente);
}
