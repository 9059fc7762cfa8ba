/*
 * Checks the duration helper in both directions with tables of cases, text to seconds and seconds
 * to text. Frames count thirty to the second. What is no duration gives an empty result when read
 * and dashes when written.
 */
#include "Duracao.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace relatorio;

// The texts the air log and the playout's rundowns hold, and what is no duration at all.
TEST(Duracao, LeOsFormatosDoLogEDoRoteiro)
{
    struct Caso
    {
        const char *texto;
        std::optional<double> segundos;
        // Whether the text has a part finer than a second; compared only for texts that parse.
        bool quadros;
    };
    // A fourth field counts frames, 0 to 29: 00:00:30:15 is 30 + 15/30 = 30.5. Two fields are
    // minutes and seconds, so 02:30 is 150.
    const Caso casos[] = {
        { "00:00:30", 30, false },
        { "01:02:03", 3723, false },
        { "00:00:30:15", 30.5, true },
        { "00:00:01.25", 1.25, true },
        { "02:30", 150, false },
        { "45", 45, false },
        { "12,5", 12.5, true },
        { " 00:01:00 ", 60, false },
        { "", std::nullopt, false },
        { "trinta", std::nullopt, false },
        { "00:61:00", std::nullopt, false },
        { "00:00:30:30", std::nullopt, true },
        { "00::30", std::nullopt, false },
        { "1:2:3:4:5", std::nullopt, false },
        { "-5", std::nullopt, false },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        const auto s = Duracao::segundos(QString::fromUtf8(c.texto));
        // Fatal, because the lines below dereference both optionals.
        ASSERT_EQ(s.has_value(), c.segundos.has_value());
        if (s) {
            EXPECT_NEAR(*s, *c.segundos, 1e-9);
            EXPECT_EQ(Duracao::temQuadros(QString::fromUtf8(c.texto)), c.quadros);
        }
    }
}

TEST(Duracao, TotalEmHorasMinutosSegundosEQuadros)
{
    struct Caso
    {
        double segundos;
        bool quadros;
        const char *texto;
    };
    // With frames, 59.99 s is 1799.7 frames, which rounds to 1800, a full minute.
    const Caso casos[] = {
        { 0, false, "00:00:00" },
        { 3723, false, "01:02:03" },
        { 30.5, true, "00:00:30:15" },
        // A fraction that rounds to a whole second carries over.
        { 59.99, true, "00:01:00:00" },
        { 59.6, false, "00:01:00" },
        { 59.4, false, "00:00:59" },
        // A week of plays: the hours go on past 24 and 99.
        { 400 * 3600 + 5, false, "400:00:05" },
        { std::numeric_limits<double>::infinity(), false, "--:--:--" },
        { std::nan(""), true, "--:--:--" },
        { -1, false, "--:--:--" },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.segundos);
        EXPECT_EQ(Duracao::texto(c.segundos, c.quadros), QString::fromUtf8(c.texto));
    }
}
