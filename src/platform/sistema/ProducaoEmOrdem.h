#pragma once

#include <QByteArray>

#include <cstddef>
#include <functional>
#include <vector>

// Makes the parts of one output on worker threads and hands them to the calling thread in order:
// a long output is formatted on several cores while the caller writes it, with a few parts in
// memory at a time.
//
// Each part is made in one of vagas() places, which the caller can keep state of its own for (part
// p in place p % vagas()). What outlives the output should be allocated when a part is consumed:
// glibc gives each thread that allocates an arena of its own, which then keeps that memory.
class ProducaoEmOrdem final
{
public:
    using Produz = std::function<void(size_t parte, size_t vaga, QByteArray &saida)>;
    using Consome = std::function<bool(size_t parte, size_t vaga, const QByteArray &saida)>;

    // bytesPorParte: the room each place's buffer gets on this thread before the workers start.
    ProducaoEmOrdem(size_t partes, qsizetype bytesPorParte);

    size_t vagas() const { return m_vagas; }

    // Makes parts 0 to partes - 1 (produz gets an empty buffer) and consumes each in order on this
    // thread. Stops at the first consume that returns false, and returns false. An exception from
    // produz stops the rest and is thrown here once every worker has ended.
    bool executa(const Produz &produz, const Consome &consome);

private:
    bool emSequencia(const Produz &produz, const Consome &consome);

    size_t m_partes;
    size_t m_trabalhadores;
    size_t m_vagas;
    std::vector<QByteArray> m_saidas;
};
