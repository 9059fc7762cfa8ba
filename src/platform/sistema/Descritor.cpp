/*
 * Closes the owned descriptor at most once, by fecha or the destructor.
 */
#include "Descritor.h"

#include <unistd.h>

Descritor::~Descritor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool Descritor::fecha()
{
    if (m_fd < 0)
        return true;
    const int fd = m_fd;
    // Forgotten before the close, so the destructor does not close the number again, even when
    // this close fails.
    m_fd = -1;
    return ::close(fd) == 0;
}
