#pragma once

// A file descriptor owned by one scope: closed when the scope ends.
class Descritor final
{
public:
    explicit Descritor(int fd = -1)
        : m_fd(fd)
    { }
    ~Descritor();
    Descritor(const Descritor &) = delete;
    Descritor &operator=(const Descritor &) = delete;

    int fd() const { return m_fd; }
    bool valido() const { return m_fd >= 0; }
    // Closes now; false (errno set) when the close reports a failure, such as a late write error.
    bool fecha();

private:
    int m_fd = -1;
};
