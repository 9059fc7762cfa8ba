#include "CopiaArquivo.h"

#include "Descritor.h"
#include "Erro.h"
#include "ErroDoSistema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

// The new file that becomes the destination by a rename; removed unless it got there.
class ArquivoNovo final
{
public:
    explicit ArquivoNovo(const QString &pasta)
        : m_caminho(QFile::encodeName(QDir(pasta).filePath(QStringLiteral(".grelhix-copia-XXXXXX"))))
        , m_descritor(::mkostemp(m_caminho.data(), O_CLOEXEC))
        , m_criado(m_descritor.valido())
    { }
    ~ArquivoNovo()
    {
        m_descritor.fecha();
        if (m_criado && !m_entregue)
            ::unlink(m_caminho.constData());
    }
    ArquivoNovo(const ArquivoNovo &) = delete;
    ArquivoNovo &operator=(const ArquivoNovo &) = delete;

    int fd() const { return m_descritor.fd(); }
    bool criado() const { return m_descritor.valido(); }
    bool fecha() { return m_descritor.fecha(); }
    // Renames the file over the destination: a link of that name is replaced, not followed.
    bool entrega(const QByteArray &destino)
    {
        if (::rename(m_caminho.constData(), destino.constData()) != 0)
            return false;
        m_entregue = true;
        return true;
    }

private:
    QByteArray m_caminho;
    Descritor m_descritor;
    bool m_criado;
    bool m_entregue = false;
};

// The permissions a file created here would get: what the process's mask leaves of rw for all.
mode_t modoDeArquivoNovo()
{
    const mode_t mascara = ::umask(0);
    ::umask(mascara);
    return 0666 & ~mascara;
}

// Whether the error means the kernel cannot copy between these two files itself, so that the
// copy goes on through a buffer.
bool semCopiaNoNucleo(int codigo)
{
    return codigo == EXDEV || codigo == EINVAL || codigo == ENOSYS || codigo == EOPNOTSUPP || codigo == EBADF;
}

struct FalhaBloco
{
    bool leitura;
    int codigo;
};

// Copies the bytes from posicao up to one block (fewer only at the end of the source) and gives
// how many. Holes of a sparse source stay holes: a block that lies wholly in one is not written.
class Blocos final
{
public:
    Blocos(int origem, int destino, const struct stat &info)
        : m_origem(origem)
        , m_destino(destino)
        , m_tamanho(info.st_size)
        // As cp tells a sparse file: fewer blocks allocated than the size needs.
        , m_esparso(S_ISREG(info.st_mode) && info.st_blocks * 512 < info.st_size)
    { }

    qint64 copia(qint64 posicao)
    {
        if (m_esparso) {
            const off_t dados = ::lseek(m_origem, posicao, SEEK_DATA);
            const qint64 fimDoBloco = posicao + CopiaArquivo::TamanhoBloco;
            if ((dados < 0 && errno == ENXIO) || (dados >= 0 && dados >= fimDoBloco)) {
                m_buraco = true;
                return std::min<qint64>(CopiaArquivo::TamanhoBloco, std::max<qint64>(0, m_tamanho - posicao));
            }
        }
        qint64 feitos = 0;
        while (feitos < CopiaArquivo::TamanhoBloco) {
            const qint64 n = m_pelNucleo ? noNucleo(posicao + feitos, CopiaArquivo::TamanhoBloco - feitos)
                                         : porBuffer(posicao + feitos, CopiaArquivo::TamanhoBloco - feitos);
            if (n == 0)
                break;
            feitos += n;
        }
        return feitos;
    }

    // A hole at the end is not written: the size is set at the end instead.
    bool fixaTamanho(qint64 tamanho) const { return !m_buraco || ::ftruncate(m_destino, tamanho) == 0; }

private:
    qint64 noNucleo(qint64 posicao, qint64 quantos)
    {
        loff_t de = posicao;
        loff_t para = posicao;
        for (;;) {
            const ssize_t n = ::copy_file_range(m_origem, &de, m_destino, &para, quantos, 0);
            // Some file systems answer 0 before the end instead of refusing: read what is there.
            if (n == 0 && posicao < m_tamanho) {
                m_pelNucleo = false;
                return porBuffer(posicao, quantos);
            }
            if (n >= 0)
                return n;
            if (errno == EINTR)
                continue;
            if (semCopiaNoNucleo(errno)) {
                m_pelNucleo = false;
                return porBuffer(posicao, quantos);
            }
            // The kernel does not say which side failed; a full or limited destination is by far
            // the likelier.
            throw FalhaBloco { false, errno };
        }
    }

    qint64 porBuffer(qint64 posicao, qint64 quantos)
    {
        if (m_buffer.empty())
            m_buffer.resize(CopiaArquivo::TamanhoBloco);
        ssize_t lidos = 0;
        do
            lidos = ::pread(m_origem, m_buffer.data(), static_cast<size_t>(quantos), posicao);
        while (lidos < 0 && errno == EINTR);
        if (lidos < 0)
            throw FalhaBloco { true, errno };
        for (ssize_t escritos = 0; escritos < lidos;) {
            const ssize_t n = ::pwrite(
                m_destino, m_buffer.data() + escritos, static_cast<size_t>(lidos - escritos), posicao + escritos);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                throw FalhaBloco { false, n < 0 ? errno : ENOSPC };
            escritos += n;
        }
        return lidos;
    }

    int m_origem;
    int m_destino;
    qint64 m_tamanho;
    bool m_esparso;
    bool m_buraco = false;
    bool m_pelNucleo = true;
    std::vector<char> m_buffer;
};

} // namespace

CopiaArquivo::CopiaArquivo(QObject *parent)
    : QObject(parent)
{ }

void CopiaArquivo::copia()
{
    // Cleared at the start, so a cancela called before copia has no effect on it.
    m_cancelado = false;
    m_emAndamento = true;
    try {
        executa();
    } catch (...) {
        // The flag falls before the signal, so a slot of depoisDeCopiar already sees emAndamento
        // as false.
        m_emAndamento = false;
        emit depoisDeCopiar();
        throw;
    }
    m_emAndamento = false;
    emit depoisDeCopiar();
}

void CopiaArquivo::executa()
{
    const auto falha = [](const char *modelo, const QString &arquivo, int codigo) {
        QString motivo = ErroDoSistema::motivo(codigo);
        motivo[0] = motivo[0].toUpper();
        return Erro(QString::fromUtf8(modelo).arg(arquivo, motivo));
    };
    const char *const naoCriado = "Não foi possível criar o arquivo \"%1\". %2.";
    const char *const naoGravado = "Erro de gravação no arquivo \"%1\". %2.";

    if (QFileInfo(m_origem).isFile())
        emit antesDeAbrir();

    const QByteArray caminhoOrigem = QFile::encodeName(m_origem);
    const QByteArray caminhoDestino = QFile::encodeName(m_destino);
    Descritor origem(::open(caminhoOrigem.constData(), O_RDONLY | O_CLOEXEC));
    if (!origem.valido())
        throw falha("Não foi possível abrir o arquivo \"%1\". %2.", m_origem, errno);
    struct stat info
    {
    };
    if (::fstat(origem.fd(), &info) != 0)
        throw falha("Não foi possível abrir o arquivo \"%1\". %2.", m_origem, errno);
    if (S_ISDIR(info.st_mode))
        throw falha("Não foi possível abrir o arquivo \"%1\". %2.", m_origem, EISDIR);
    // The destination's own name (a link there is replaced, so it is not followed) must not be the
    // source: the rename would take the source's name away.
    struct stat existente
    {
    };
    if (::lstat(caminhoDestino.constData(), &existente) == 0 && existente.st_dev == info.st_dev
        && existente.st_ino == info.st_ino)
        throw Erro(QStringLiteral("Não foi possível criar o arquivo \"%1\". A origem e o destino são o mesmo arquivo.")
                       .arg(m_destino));

    ArquivoNovo novo(QFileInfo(m_destino).absolutePath());
    if (!novo.criado())
        throw falha(naoCriado, m_destino, errno);
    if (::fchmod(novo.fd(), modoDeArquivoNovo()) != 0)
        throw falha(naoCriado, m_destino, errno);

    Blocos blocos(origem.fd(), novo.fd(), info);
    qint64 copiados = 0;
    try {
        for (;;) {
            QCoreApplication::processEvents();
            const qint64 lidos = blocos.copia(copiados);
            copiados += lidos;
            emit progresso(copiados);
            if (lidos < TamanhoBloco || m_cancelado)
                break;
        }
    } catch (const FalhaBloco &f) {
        if (f.leitura)
            throw falha("Erro de leitura no arquivo \"%1\". %2.", m_origem, f.codigo);
        throw falha(naoGravado, m_destino, f.codigo);
    }

    if (!blocos.fixaTamanho(copiados))
        throw falha(naoGravado, m_destino, errno);
    if (m_copiaDataHora) {
        const struct timespec tempos[2] = { { 0, UTIME_NOW }, info.st_mtim };
        ::futimens(novo.fd(), tempos);
    }
    if (!novo.fecha())
        throw falha(naoGravado, m_destino, errno);
    if (!novo.entrega(caminhoDestino))
        throw falha(naoCriado, m_destino, errno);
}
