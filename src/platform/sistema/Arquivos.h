#pragma once

#include <QString>

#include <optional>

namespace Arquivos {

// The size of a regular file opened for reading "without sharing": nothing when the file is missing,
// cannot be opened for reading, is not a regular file, or is open for writing by any process
// (this one included). Linux has no share modes, so the last is found by walking /proc/*/fd, which
// shows every process of the same user (every process for root); writers of other users go unseen.
std::optional<quint64> tamanhoSemCompartilhar(const QString &caminho);

// Whether a process that this user can see holds the file (device and inode) open for writing.
bool abertoParaEscrita(quint64 dispositivo, quint64 inode);

} // namespace Arquivos
