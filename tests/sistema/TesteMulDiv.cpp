/*
 * Checks MulDiv, which multiplies two 32-bit numbers and divides by a third, against a table with
 * one row for each rounding or limit case.
 */
#include "MulDiv.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr qint32 Max = std::numeric_limits<qint32>::max();

struct CasoMulDiv
{
    const char *caso;
    qint32 numero;
    qint32 numerador;
    qint32 denominador;
    qint32 resultado;
};

// Halves go away from zero: 5 * 1 / 2 is 2.5 and gives 3. Max * Max needs a 64-bit product before
// the division brings it back into range. A result of -1 stands for failure.
const CasoMulDiv casosMulDiv[] = {
    { "razão 3/2 leva 1 a 2", 1, 3, 2, 2 },
    { "meio negativo para longe do zero", -1, 3, 2, -2 },
    { "2,5 vai a 3, não ao par", 5, 1, 2, 3 },
    { "-2,5 vai a -3", -5, 1, 2, -3 },
    { "um terço arredonda para 0", 1, 1, 3, 0 },
    { "dois terços arredondam para 1", 2, 1, 3, 1 },
    { "dobro exato", 1211, 2422, 1211, 2422 },
    { "razão 1 não muda", 397, 727, 727, 397 },
    { "denominador negativo", 3, 1, -2, -2 },
    { "produto de 64 bits", Max, Max, Max, Max },
    { "divisor zero", 10, 3, 0, -1 },
    { "resultado fora de 32 bits", Max, 2, 1, -1 },
};

} // namespace

TEST(MulDiv, ArredondaComoOWindows)
{
    for (const CasoMulDiv &c : casosMulDiv) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(MulDiv(c.numero, c.numerador, c.denominador), c.resultado);
    }
}
