#pragma once

#include <QtGlobal>

// Windows' MulDiv: number × numerator / denominator with a 64-bit product, rounded to the nearest
// integer (halves away from zero). A zero denominator, or a result outside 32 bits, gives −1.
qint32 MulDiv(qint32 numero, qint32 numerador, qint32 denominador);
