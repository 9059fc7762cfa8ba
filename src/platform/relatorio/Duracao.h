#pragma once

#include <QString>

#include <optional>

// Durations as the air log and the playout's rundowns write them, for the reports' totals.
namespace relatorio::Duracao {

// Seconds of "HH:MM:SS", "HH:MM:SS:FF" (frames at 30 per second), "HH:MM:SS.fff", "MM:SS" or a
// plain number of seconds; nothing for any other text (an empty one too).
std::optional<double> segundos(const QString &texto);

// A total as "HH:MM:SS" (hours beyond 99 take more digits), with ":FF" frames at 30 per second when
// comQuadros.
QString texto(double segundos, bool comQuadros);

// Whether the text gives frames or a fraction of a second.
bool temQuadros(const QString &texto);

} // namespace relatorio::Duracao
