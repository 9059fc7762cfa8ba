#pragma once

#include <QString>

#include <functional>
#include <optional>

// A folder in which nothing can be created, renamed or removed while the object lives: mode 0555
// for a normal user, the immutable attribute for root (whom the mode does not stop).
class PastaProtegida final
{
public:
    explicit PastaProtegida(const QString &pasta);
    ~PastaProtegida();
    PastaProtegida(const PastaProtegida &) = delete;
    PastaProtegida &operator=(const PastaProtegida &) = delete;

    // Whether a file really cannot be created in the folder now.
    bool protegida() const;

    // Runs f in a child process in which pasta is a new file system of bytes bytes (so a write beyond
    // them finds the disk full), or, with somenteLeitura, a read-only one; gives back what f returned.
    // Nothing when this machine lets no such file system be made.
    static std::optional<QString> emDiscoProprio(
        const QString &pasta, qint64 bytes, bool somenteLeitura, const std::function<QString()> &f);

private:
    QString m_pasta;
    bool m_imutavel = false;
    bool m_modo = false;
};
