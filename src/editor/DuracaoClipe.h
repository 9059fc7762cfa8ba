#pragma once

#include <QString>

#include <optional>

// One tick of the clip duration box: the current clip's duration and, when it differs from the
// duration of the previous tick, the text the box is rewritten with.
struct PassoDuracao
{
    double duracao = 0;
    std::optional<QString> texto;
};

// The duration is cueOut − cueIn; a comparison with a not-a-number value counts as different. The
// text is the largest whole number not greater than the duration, so what the operator typed into
// the box stays until the duration changes.
PassoDuracao passoDuracao(double cueIn, double cueOut, double duracaoAnterior);
