#pragma once

#include <QString>

#include <memory>

namespace midia {

struct VideoRecord;

// One video picture.
class IMFrame
{
public:
    virtual ~IMFrame() = default;

    // A copy at the record's width and height (0 keeps the picture's own), fitted by its scaling.
    virtual std::shared_ptr<IMFrame> convert(const VideoRecord &record) const = 0;
    // Saves the picture as a JPEG file; false when it could not be written.
    virtual bool saveToFile(const QString &path) const = 0;
};

} // namespace midia
