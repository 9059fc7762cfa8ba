/*
 * Makes a folder refuse changes for the length of a test, or runs code against a folder that is a
 * small file system of its own. The constructor records which of its two methods took effect, and
 * the destructor undoes just that one. The constructor reports no failure, so protegida() tells a
 * test whether the protection works.
 */
#include "PastaProtegida.h"

#include "ProcessoFilho.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool marcaImutavel(const QString &pasta, bool imutavel)
{
    const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        // Changes one bit of the flags just read, so the folder's other attributes survive.
        flags = imutavel ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

bool escreveArquivoDoProcesso(const char *caminho, const QByteArray &texto)
{
    const int fd = ::open(caminho, O_WRONLY);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, texto.constData(), static_cast<size_t>(texto.size())) == texto.size();
    ::close(fd);
    return ok;
}

// In the child: a mount namespace of its own (and a user namespace when not root), so that the new
// file system is seen by this process alone.
bool namespaceProprio()
{
    if (::geteuid() == 0)
        return ::unshare(CLONE_NEWNS) == 0;
    // The ids are read before unshare, because inside the new user namespace they stay unmapped
    // until the maps are written.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return false;
    // The kernel lets an unprivileged process write gid_map only after setgroups is denied. For
    // uid 1000 the map is "0 1000 1": root inside, the same user outside.
    escreveArquivoDoProcesso("/proc/self/setgroups", "deny");
    return escreveArquivoDoProcesso("/proc/self/uid_map", QByteArray::number(uid).prepend("0 ") + " 1")
        && escreveArquivoDoProcesso("/proc/self/gid_map", QByteArray::number(gid).prepend("0 ") + " 1");
}

} // namespace

PastaProtegida::PastaProtegida(const QString &pasta)
    : m_pasta(pasta)
{
    if (::geteuid() == 0)
        m_imutavel = marcaImutavel(pasta, true);
    else
        m_modo = ::chmod(QFile::encodeName(pasta).constData(), 0555) == 0;
}

PastaProtegida::~PastaProtegida()
{
    if (m_imutavel)
        marcaImutavel(m_pasta, false);
    if (m_modo)
        ::chmod(QFile::encodeName(m_pasta).constData(), 0755);
}

bool PastaProtegida::protegida() const
{
    // Tries a real write instead of trusting the flags, and removes the file if it was created.
    QFile teste(QDir(m_pasta).filePath(QStringLiteral(".prova_de_gravacao")));
    if (teste.open(QIODevice::WriteOnly)) {
        teste.remove();
        return false;
    }
    return true;
}

std::optional<QString> PastaProtegida::emDiscoProprio(
    const QString &pasta, qint64 bytes, bool somenteLeitura, const std::function<QString()> &f)
{
    return ProcessoFilho::executa([&] {
        const QByteArray alvo = QFile::encodeName(pasta);
        const QByteArray opcoes = "size=" + QByteArray::number(bytes);
        // Making the mounts private must come before the tmpfs, or it could spread to the parent's
        // namespace.
        if (!namespaceProprio() || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("grelhix", alvo.constData(), "tmpfs", 0, opcoes.constData()) != 0
            || (somenteLeitura
                && ::mount(nullptr, alvo.constData(), nullptr, MS_REMOUNT | MS_RDONLY, opcoes.constData()) != 0))
            ::_exit(ProcessoFilho::kSemAmbiente);
        return f();
    });
}
