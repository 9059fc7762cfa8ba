#pragma once

#include <QString>

#include <functional>
#include <optional>

// Runs a function in a forked child process, for what a test must not do to itself (cap its
// memory, mount a file system): the text the function returns comes back through a pipe.
class ProcessoFilho final
{
public:
    // The child ends with _exit(kSemAmbiente) when the machine lacks what it needs; then nothing is
    // returned. A child killed by a signal returns the text saying so.
    static constexpr int kSemAmbiente = 77;
    static std::optional<QString> executa(const std::function<QString()> &f);
};
