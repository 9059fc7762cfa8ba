/*
 * Runs produz on several threads and consome on the calling thread, in part order, through a ring
 * of reused buffers. Workers take part numbers from a shared counter and wait when the ring is
 * full; the caller waits for the place of the next part, consumes it and frees it. The counters
 * and flags in Estado are guarded by its mutex, while a buffer belongs to whoever is making or
 * consuming its part. produz must therefore bear being called from several threads at once.
 * Without enough parts or cores, everything runs in sequence on the caller.
 */
#include "ProducaoEmOrdem.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

constexpr size_t kMaximoDeTrabalhadores = 4;

size_t trabalhadoresPara(size_t partes)
{
    const unsigned nucleos = std::thread::hardware_concurrency();
    // One core is left to the caller, and an unknown core count (0) gives no workers. 100 parts on
    // 8 cores give min(100, 4, 7) = 4 workers; on 2 cores the result is 1, which is turned into 0
    // because a lone worker is not used.
    const size_t t = std::min<size_t>({ partes, kMaximoDeTrabalhadores, nucleos > 1 ? nucleos - 1 : 0 });
    return t < 2 ? 0 : t;
}

struct Estado
{
    std::mutex mutex;
    std::condition_variable paraTrabalhadores;
    std::condition_variable paraQuemConsome;
    std::vector<char> prontas; // per place: its part is made
    size_t proxima = 0; // next part to be made
    size_t consumidas = 0;
    bool parar = false;
    std::exception_ptr falha;
};

} // namespace

ProducaoEmOrdem::ProducaoEmOrdem(size_t partes, qsizetype bytesPorParte)
    : m_partes(partes)
    , m_trabalhadores(trabalhadoresPara(partes))
    , m_vagas(m_trabalhadores ? m_trabalhadores * 2 : 1)
    , m_saidas(m_vagas)
{
    for (QByteArray &s : m_saidas)
        s.reserve(bytesPorParte);
}

bool ProducaoEmOrdem::emSequencia(const Produz &produz, const Consome &consome)
{
    QByteArray &saida = m_saidas[0];
    for (size_t p = 0; p < m_partes; ++p) {
        // resize(0) empties the buffer but keeps the reserved room for the next part.
        saida.resize(0);
        produz(p, 0, saida);
        if (!consome(p, 0, saida))
            return false;
    }
    return true;
}

bool ProducaoEmOrdem::executa(const Produz &produz, const Consome &consome)
{
    if (!m_trabalhadores)
        return emSequencia(produz, consome);

    Estado e;
    e.prontas.assign(m_vagas, 0);
    const auto trabalha = [&] {
        for (;;) {
            size_t parte = 0;
            {
                std::unique_lock trava(e.mutex);
                // A part starts once its place is free.
                e.paraTrabalhadores.wait(
                    trava, [&] { return e.parar || e.proxima >= m_partes || e.proxima < e.consumidas + m_vagas; });
                if (e.parar || e.proxima >= m_partes)
                    return;
                // With 8 places and 3 parts consumed, parts up to 10 may start. Part 11 would
                // share place 3 with part 3, which is not consumed yet.
                parte = e.proxima++;
            }
            const size_t vaga = parte % m_vagas;
            try {
                m_saidas[vaga].resize(0);
                produz(parte, vaga, m_saidas[vaga]);
            } catch (...) {
                std::lock_guard trava(e.mutex);
                // The first failure is kept; later ones are dropped. An exception must not leave
                // the thread function, or the program would end.
                if (!e.falha)
                    e.falha = std::current_exception();
                e.parar = true;
                e.paraTrabalhadores.notify_all();
                e.paraQuemConsome.notify_all();
                return;
            }
            std::lock_guard trava(e.mutex);
            e.prontas[vaga] = 1;
            e.paraQuemConsome.notify_all();
        }
    };

    std::vector<std::thread> threads;
    const auto termina = [&] {
        {
            std::lock_guard trava(e.mutex);
            // Set under the lock, so a worker cannot miss it between testing its condition and
            // going to sleep.
            e.parar = true;
        }
        e.paraTrabalhadores.notify_all();
        for (std::thread &t : threads)
            t.join();
    };
    try {
        for (size_t i = 0; i < m_trabalhadores; ++i)
            threads.emplace_back(trabalha);
    } catch (const std::system_error &) {
        // No thread to spare: the parts are made here, from the first.
        termina();
        // Nothing has been consumed yet, so the order holds, but produz may run again for parts
        // the started threads had already made.
        return emSequencia(produz, consome);
    }

    bool ok = true;
    try {
        for (size_t p = 0; p < m_partes && ok; ++p) {
            const size_t vaga = p % m_vagas;
            {
                std::unique_lock trava(e.mutex);
                // After a failure, parts already made are still consumed in order, up to the first
                // place that is not ready.
                e.paraQuemConsome.wait(trava, [&] { return e.prontas[vaga] || e.falha; });
                if (!e.prontas[vaga])
                    break; // a worker failed; its exception is thrown below
            }
            // Called without the lock, so workers go on meanwhile. The place stays taken until
            // consumidas grows below.
            ok = consome(p, vaga, m_saidas[vaga]);
            std::lock_guard trava(e.mutex);
            e.prontas[vaga] = 0;
            ++e.consumidas;
            e.paraTrabalhadores.notify_one(); // one place more: one part more can start
        }
    } catch (...) {
        // The threads must be joined before they and Estado go out of scope: destroying a joinable
        // std::thread ends the program.
        termina();
        throw;
    }
    termina();
    // Read without the lock, as every worker has been joined. A worker's exception takes
    // precedence over a false from consome.
    if (e.falha)
        std::rethrow_exception(e.falha);
    return ok;
}
