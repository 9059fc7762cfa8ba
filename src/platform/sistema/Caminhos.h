#pragma once

#include <QString>

// Where the program lives and how its paths are spelled on this platform.
namespace Caminhos {

// The folder of the executable, without a trailing separator. Tests point it at a folder of their own.
QString pastaPrograma();
void definePastaPrograma(const QString &pasta);

// The "drive" of a path: the drive letter or \\server\share on Windows; on Linux the user's home
// folder, whatever the path. Nothing else in the program spells a drive.
QString unidade(const QString &caminho);

// A path text written with "\" as its separator (the way the program's texts spell paths), in the
// platform's separator.
QString nativo(const QString &caminho);
// Joins two pieces with exactly one platform separator between them; "\" inside the pieces counts
// as a separator.
QString junta(const QString &base, const QString &resto);
// The path with (or without) one trailing platform separator. A bare root keeps its separator.
QString comBarraFinal(const QString &caminho);
QString semBarraFinal(const QString &caminho);

} // namespace Caminhos
