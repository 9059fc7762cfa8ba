#pragma once

#include <QStringList>

// Start-up of GStreamer and the checks and choices every media object shares.
namespace midia::gst {

// Initialises GStreamer once per process; false (and a warning) when it cannot start.
bool initialise();
// The element factories of names that this machine lacks.
QStringList missingElements(const QStringList &names);
// Every element a file player builds its pipelines from.
const QStringList &playerElements();
// The audio output, as a pipeline description: the machine's audio device, or, where there is none
// (a server, a test run), a sink that discards the sound at the pace of the clock so that playing
// keeps its timing.
QByteArray audioSinkDescription();
// Whether this machine has an audio device (probed once per process).
bool hasAudioDevice();

} // namespace midia::gst
