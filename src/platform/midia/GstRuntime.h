#pragma once

#include <QList>
#include <QStringList>

// Start-up of GStreamer and the checks and choices every media object shares.
namespace midia::gst {

// Initialises GStreamer once per process; false (and a warning) when it cannot start. libav's MXF
// demuxer is kept out: where the native one is missing it takes MXF files and spins on them.
bool initialise();
// Gives the memory that a pipeline just let go back to the system, where the C library allows.
void releaseFreedMemory();
// The element factories of names that this machine lacks.
QStringList missingElements(const QStringList &names);
// Every element a file player builds its pipelines from.
const QStringList &playerElements();

// What a kind of media file needs to be played: its demuxer, parsers and decoders, and the Debian
// package of each.
struct MediaElement
{
    const char *element;
    const char *package;
};
struct MediaFormat
{
    const char *name;
    QList<MediaElement> elements;
};
// The formats a station's files come in: MXF, MPEG-TS, MPEG-PS, MP4/MOV, AVI/DV, Matroska, WAV, MP3.
const QList<MediaFormat> &mediaFormats();
// The player's own elements and those of every format; what a usable media layer has.
QStringList requiredElements();
// The audio output, as a pipeline description: the machine's audio device, or, where there is none
// (a server, a test run), a sink that discards the sound at the pace of the clock so that playing
// keeps its timing.
QByteArray audioSinkDescription();
// Whether this machine has an audio device (probed once per process).
bool hasAudioDevice();

} // namespace midia::gst
