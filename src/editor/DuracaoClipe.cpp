#include "DuracaoClipe.h"

#include <cmath>

PassoDuracao passoDuracao(double cueIn, double cueOut, double duracaoAnterior)
{
    PassoDuracao passo;
    passo.duracao = cueOut - cueIn;
    if (!(passo.duracao == duracaoAnterior)) {
        // Adding 0 turns a floor of −0 into 0, so the box never shows "-0".
        passo.texto = QString::number(std::floor(passo.duracao) + 0.0, 'f', 0);
    }
    return passo;
}
