/*
 * Compares dados::emOrdemEstavel with std::stable_sort on hand-made, nearly sorted and random
 * keys. Each key is paired with its input position before sorting, and the comparator looks at the
 * key alone, so two equal keys that changed places show up as a difference in position.
 */
#include "OrdemEstavel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace {

// (key, position in the input): equal keys must keep their input order.
using Entrada = std::pair<int, int>;

std::vector<Entrada> numeradas(const std::vector<int> &chaves)
{
    std::vector<Entrada> v;
    for (size_t i = 0; i < chaves.size(); ++i)
        v.emplace_back(chaves[i], static_cast<int>(i));
    return v;
}

TEST(OrdemEstavel, MesmaOrdemQueStableSort)
{
    // The fixed seed gives the same keys on every run, so a failure can be repeated.
    std::mt19937 aleatorio(7);
    std::vector<std::pair<const char *, std::vector<int>>> casos = {
        { "vazio", {} },
        { "um", { 5 } },
        { "em ordem", { 1, 2, 2, 3, 9 } },
        { "um tardio no meio", { 1, 2, 3, 100, 4, 5, 6 } },
        { "um cedo no fim", { 2, 3, 4, 5, 1 } },
        { "primeiro maior que todos", { 50, 1, 2, 3, 4 } },
        { "ao contrario", { 5, 4, 3, 2, 1 } },
        { "chaves repetidas fora de ordem", { 3, 3, 1, 3, 1, 2, 3, 1 } },
        { "repetidas de um lado e de outro do tardio", { 1, 2, 2, 7, 2, 2, 7, 3 } },
    };
    std::vector<int> quase(2000);
    // The keys run 0, 0, 0, 1, 1, 1 up to 666. Up to 20 of them are then overwritten with values
    // from 0 to 799, which leaves a few elements far too early or too late.
    for (size_t i = 0; i < quase.size(); ++i)
        quase[i] = static_cast<int>(i / 3);
    for (int k = 0; k < 20; ++k)
        quase[aleatorio() % quase.size()] = static_cast<int>(aleatorio() % 800);
    casos.emplace_back("quase em ordem, com repetidas", quase);
    std::vector<int> sorteadas(500);
    for (int &c : sorteadas)
        c = static_cast<int>(aleatorio() % 40);
    casos.emplace_back("sorteadas", sorteadas);

    const auto porChave = [](const Entrada &a, const Entrada &b) { return a.first < b.first; };
    for (const auto &[nome, chaves] : casos) {
        std::vector<Entrada> esperado = numeradas(chaves), obtido = esperado;
        std::stable_sort(esperado.begin(), esperado.end(), porChave);
        dados::emOrdemEstavel(obtido, porChave);
        EXPECT_EQ(obtido, esperado) << nome;
    }
}

} // namespace
