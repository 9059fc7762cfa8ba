#pragma once

#include <QString>

namespace midia {

// In and out points and the duration of the media, in seconds.
struct FileInOut
{
    double in = 0;
    double out = 0;
    double duration = 0;
};

// A file player: a media file, or an idle source, played between in and out points.
class IMFile
{
public:
    virtual ~IMFile() = default;

    // Opens a file path, the idle source "black" or "colorbars", or nothing (an empty name). The
    // property text "loop=true" makes playing start again at the in point when it reaches the out point.
    virtual void open(const QString &name, const QString &properties) = 0;
    virtual QString fileName() const = 0;
    // Limits playing to the span between the two points; an out point not after the in point
    // means "to the end".
    virtual void setInOut(double in, double out) = 0;
    virtual FileInOut inOut() const = 0;
    virtual void seek(double position) = 0;
    virtual double position() const = 0;
    // Plays, or resumes after a pause.
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
};

} // namespace midia
