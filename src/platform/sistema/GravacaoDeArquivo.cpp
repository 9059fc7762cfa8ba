#include "GravacaoDeArquivo.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <future>
#include <mutex>
#include <system_error>

namespace {

// Past this many bytes not yet handed to the disk, their writeback is started.
constexpr qint64 kLoteDeEnvio = 4 << 20;

std::mutex mutexLiberacao;
// The close of the last replaced file; its destructor waits for it at exit.
std::future<void> liberacao;

void esperaLiberacaoAnterior()
{
    std::lock_guard trava(mutexLiberacao);
    if (liberacao.valid())
        liberacao.wait();
}

} // namespace

GravacaoDeArquivo::GravacaoDeArquivo(const QString &nome)
    : QSaveFile(nome)
{ }

qint64 GravacaoDeArquivo::writeData(const char *data, qint64 len)
{
    const qint64 n = QSaveFile::writeData(data, len);
    if (n <= 0)
        return n;
    m_escritos += n;
#if defined(Q_OS_LINUX)
    // Only a hint to the kernel: a failure to start the writeback shows in the sync of the commit.
    if (m_escritos - m_enviados >= kLoteDeEnvio && flush()) {
        ::sync_file_range(handle(), m_enviados, m_escritos - m_enviados, SYNC_FILE_RANGE_WRITE);
        m_enviados = m_escritos;
    }
#endif
    return n;
}

bool GravacaoDeArquivo::commit()
{
    esperaLiberacaoAnterior();
    // O_NONBLOCK: the file replaced could be a FIFO, which must not hold the save.
    const int antigo = ::open(QFile::encodeName(fileName()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const bool ok = QSaveFile::commit();
    if (antigo < 0)
        return ok;
    if (!ok) {
        ::close(antigo);
        return ok;
    }
    std::lock_guard trava(mutexLiberacao);
    try {
        liberacao = std::async(std::launch::async, [antigo] { ::close(antigo); });
    } catch (const std::system_error &) {
        ::close(antigo); // no thread to spare: freed here
    }
    return ok;
}
