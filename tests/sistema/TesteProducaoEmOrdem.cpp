// Parts made on worker threads and handed over in order, on real threads.
#include "ProducaoEmOrdem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Parts finish out of order: every third part takes longer than the two after it.
void demora(size_t parte)
{
    if (parte % 3 == 0)
        std::this_thread::sleep_for(std::chrono::microseconds(300));
}

QByteArray textoDaParte(size_t parte)
{
    return QByteArray::number(static_cast<qulonglong>(parte)) + ';';
}

} // namespace

TEST(ProducaoEmOrdem, PartesChegamEmOrdemEmQualquerQuantidade)
{
    for (const size_t partes : { size_t(0), size_t(1), size_t(2), size_t(7), size_t(200) }) {
        SCOPED_TRACE(partes);
        ProducaoEmOrdem producao(partes, 64);
        ASSERT_GE(producao.vagas(), 1u);
        std::vector<std::atomic<int>> feitas(partes);
        QByteArray junto, esperado;
        std::vector<size_t> ordem;
        const bool ok = producao.executa(
            [&](size_t parte, size_t vaga, QByteArray &saida) {
                EXPECT_TRUE(saida.isEmpty());
                EXPECT_EQ(vaga, parte % producao.vagas());
                demora(parte);
                saida = textoDaParte(parte);
                ++feitas[parte];
            },
            [&](size_t parte, size_t, const QByteArray &saida) {
                ordem.push_back(parte);
                junto += saida;
                return true;
            });
        EXPECT_TRUE(ok);
        for (size_t p = 0; p < partes; ++p) {
            esperado += textoDaParte(p);
            EXPECT_EQ(feitas[p], 1) << "part " << p;
        }
        EXPECT_EQ(junto, esperado);
        EXPECT_EQ(ordem.size(), partes);
    }
}

// A failed consume (a write that failed) ends the run: nothing after it is consumed.
TEST(ProducaoEmOrdem, ConsumoQueFalhaParaORestante)
{
    ProducaoEmOrdem producao(100, 16);
    std::vector<size_t> consumidas;
    const bool ok = producao.executa([](size_t parte, size_t, QByteArray &saida) { saida = textoDaParte(parte); },
        [&](size_t parte, size_t, const QByteArray &) {
            consumidas.push_back(parte);
            return parte < 9;
        });
    EXPECT_FALSE(ok);
    ASSERT_EQ(consumidas.size(), 10u);
    for (size_t p = 0; p < consumidas.size(); ++p)
        EXPECT_EQ(consumidas[p], p);
}

// A part that throws: the parts before it are consumed, the exception reaches the caller after the
// workers have ended, and nothing after it is consumed.
TEST(ProducaoEmOrdem, ExcecaoDeUmaParteChegaAQuemChamou)
{
    ProducaoEmOrdem producao(60, 16);
    std::vector<size_t> consumidas;
    try {
        producao.executa(
            [](size_t parte, size_t, QByteArray &saida) {
                demora(parte);
                if (parte == 30)
                    throw std::runtime_error("parte 30");
                saida = textoDaParte(parte);
            },
            [&](size_t parte, size_t, const QByteArray &) {
                consumidas.push_back(parte);
                return true;
            });
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "parte 30");
    }
    ASSERT_LE(consumidas.size(), 30u);
    for (size_t p = 0; p < consumidas.size(); ++p)
        EXPECT_EQ(consumidas[p], p);
}

// What a part leaves in its place's state is there when that part is consumed, and no place is
// made again before its part was consumed.
TEST(ProducaoEmOrdem, EstadoDaVagaValeAteOConsumo)
{
    ProducaoEmOrdem producao(300, 16);
    std::vector<size_t> donoDaVaga(producao.vagas(), size_t(-1));
    size_t erradas = 0;
    producao.executa(
        [&](size_t parte, size_t vaga, QByteArray &saida) {
            demora(parte);
            donoDaVaga[vaga] = parte;
            saida = textoDaParte(parte);
        },
        [&](size_t parte, size_t vaga, const QByteArray &saida) {
            if (donoDaVaga[vaga] != parte || saida != textoDaParte(parte))
                ++erradas;
            return true;
        });
    EXPECT_EQ(erradas, 0u);
}
