#pragma once

#include <QString>

// What a failed file operation means, in the operator's words.
namespace ErroDoSistema {

// The reason for an errno value ("não há espaço livre no disco"); a number the program does not
// know is given as such.
QString motivo(int codigo);

// Why writing a file into a folder failed, found after the fact: the folder missing or not a folder,
// the disk full or read-only, no permission; else the reason of codigo (an errno value, 0 when none
// is known).
QString motivoDaGravacao(const QString &arquivo, qint64 bytes, int codigo);

} // namespace ErroDoSistema
