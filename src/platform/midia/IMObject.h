#pragma once

#include <QtGlobal>

#include <memory>

namespace midia {

class IMFrame;

// States an object reports.
enum MediaState : quint32 { Stopped = 1, Paused = 2, Playing = 3 };

// What every media object answers: its source, closing, its state and the picture it shows.
class IMObject
{
public:
    virtual ~IMObject() = default;

    // Takes another object as the source of what this one shows (a preview takes a file player).
    virtual void setSource(const std::shared_ptr<IMObject> &source) = 0;
    // Releases what the object holds: pipelines, windows, items.
    virtual void close() = 0;
    virtual quint32 state() const = 0;
    // The picture shown now, or none.
    virtual std::shared_ptr<IMFrame> currentFrame() const = 0;
};

} // namespace midia
