/*
 * Finds out through /proc whether a file is being written before reporting its size. The file is
 * opened and identified by device and inode, then the descriptors of each visible process are
 * compared with that pair, and a match counts only when its access mode allows writing. Whatever
 * cannot be opened or examined during the search is passed over as not writing.
 */
#include "Arquivos.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool ehNumero(const char *nome)
{
    // An empty name would otherwise pass the loop as a number.
    if (!*nome)
        return false;
    for (const char *c = nome; *c; ++c)
        if (*c < '0' || *c > '9')
            return false;
    return true;
}

// The access mode of one descriptor, from the "flags:" line (octal) of /proc/<pid>/fdinfo/<fd>.
bool descritorEscreve(const std::string &pid, const char *fd)
{
    const std::string caminho = "/proc/" + pid + "/fdinfo/" + fd;
    FILE *info = std::fopen(caminho.c_str(), "re");
    if (!info)
        return false;
    char linha[256];
    bool escreve = false;
    while (std::fgets(linha, sizeof linha, info)) {
        if (std::strncmp(linha, "flags:", 6) == 0) {
            // The access mode is a two-bit value, not separate flags, hence the mask: octal
            // 0100001 leaves 1, O_WRONLY. Both O_WRONLY and O_RDWR count as writing.
            const unsigned long flags = std::strtoul(linha + 6, nullptr, 8);
            escreve = (flags & O_ACCMODE) != O_RDONLY;
            break;
        }
    }
    std::fclose(info);
    return escreve;
}

} // namespace

namespace Arquivos {

bool abertoParaEscrita(quint64 dispositivo, quint64 inode)
{
    DIR *processos = ::opendir("/proc");
    if (!processos)
        return false;
    bool achou = false;
    while (!achou) {
        const dirent *p = ::readdir(processos);
        if (!p)
            break;
        // Only numeric entries of /proc are processes.
        if (!ehNumero(p->d_name))
            continue;
        const std::string pid = p->d_name;
        const std::string pastaFd = "/proc/" + pid + "/fd";
        DIR *descritores = ::opendir(pastaFd.c_str());
        if (!descritores)
            continue; // another user's process, or one that has just ended
        while (const dirent *d = ::readdir(descritores)) {
            if (!ehNumero(d->d_name))
                continue;
            struct stat alvo
            {
            };
            // Flags of 0 make fstatat follow the link, so this describes the open file and not the
            // link in /proc.
            if (::fstatat(::dirfd(descritores), d->d_name, &alvo, 0) != 0)
                continue;
            // The identity is compared first, so that fdinfo is read only for descriptors of this
            // very file.
            if (static_cast<quint64>(alvo.st_dev) == dispositivo && static_cast<quint64>(alvo.st_ino) == inode
                && descritorEscreve(pid, d->d_name)) {
                achou = true;
                break;
            }
        }
        ::closedir(descritores);
    }
    ::closedir(processos);
    return achou;
}

std::optional<quint64> tamanhoSemCompartilhar(const QString &caminho)
{
    const QByteArray nome = QFile::encodeName(caminho);
    if (nome.isEmpty())
        return std::nullopt;
    // Opened read-only, so the search does not take this descriptor for a writer.
    const int fd = ::open(nome.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info
    {
    };
    std::optional<quint64> tamanho;
    // The descriptor is queried instead of the path, so type, identity and size belong to the same
    // file even if the name is replaced meanwhile.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)
        && !abertoParaEscrita(static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino)))
        tamanho = static_cast<quint64>(info.st_size);
    ::close(fd);
    return tamanho;
}

} // namespace Arquivos
