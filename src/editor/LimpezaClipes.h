#pragma once

#include <QString>

// Rules of the clip editor's "Limpar" (the removal of clips whose media file is missing), apart
// from the window.
namespace LimpezaClipes {

// The storage folder the clips' files are expected in: the one the settings name, or the folder in
// use when they name none (a named folder that is missing was replaced by a default one in use).
QString pastaDoStorage(const QString &configurada, const QString &emUso);

// The folder exists and what it holds can be read.
bool pastaLegivel(const QString &pasta);

// Why nothing was deleted: the storage folder is missing or unreadable.
QString avisoPastaIlegivel(const QString &pasta);

// The question before the clips go, with how many they are.
QString perguntaExclusao(int clipes);

} // namespace LimpezaClipes
