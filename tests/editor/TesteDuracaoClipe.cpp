/*
 * Checks passoDuracao, which takes two cue points and the previous duration and returns the new
 * duration, with a text only when that duration has changed. A table covers the rounding and the
 * comparison; a NaN duration has its own test, because EXPECT_EQ on two NaN values fails.
 */
#include "DuracaoClipe.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct CasoDuracao
{
    const char *caso;
    double cueIn;
    double cueOut;
    double anterior;
    std::optional<const char *> texto;
};

// The text is the duration rounded down, not cut towards zero: 2.5 - 5 is -2.5 and gives "-3". An
// empty texto means that no rewriting is expected.
const CasoDuracao casosDuracao[] = {
    { "fração descartada", 0, 12.7, 0, "12" },
    { "negativa arredonda para baixo", 5, 2.5, 0, "-3" },
    { "meio negativo vira -1", 0, -0.5, 0, "-1" },
    { "mesma duração não reescreve", 0, 12.7, 12.7, std::nullopt },
    { "pontos vazios contam como zero", 0, 0, 0, std::nullopt },
    { "zero depois de outra duração", 0, 0, 30, "0" },
    { "zero negativo aparece como 0", 0, -0.0, 1, "0" },
    { "anterior não numérico conta como diferente", 0, 7, NaN, "7" },
    { "duração inteira", 10, 40, 12.7, "30" },
};

} // namespace

TEST(PassoDuracao, ReescreveSoQuandoADuracaoMuda)
{
    for (const CasoDuracao &c : casosDuracao) {
        SCOPED_TRACE(c.caso);
        const PassoDuracao passo = passoDuracao(c.cueIn, c.cueOut, c.anterior);
        EXPECT_EQ(passo.duracao, c.cueOut - c.cueIn);
        ASSERT_EQ(passo.texto.has_value(), c.texto.has_value());
        if (c.texto) {
            EXPECT_EQ(*passo.texto, QString::fromUtf8(*c.texto));
        }
    }
}

TEST(PassoDuracao, DuracaoNaoNumericaReescreveACadaPasso)
{
    const PassoDuracao primeiro = passoDuracao(NaN, 10, 0);
    ASSERT_TRUE(primeiro.texto.has_value());
    // The first result goes back in as the previous duration. NaN differs from itself, so this
    // still counts as a change.
    EXPECT_TRUE(passoDuracao(NaN, 10, primeiro.duracao).texto.has_value());
}
