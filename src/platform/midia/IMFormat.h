#pragma once

#include <QString>

namespace midia {

struct VideoRecord;

// The kind of format that IMFormat works on: the object's video output.
inline constexpr int OutputFormat = 1;

// Output video formats of a player.
class IMFormat
{
public:
    virtual ~IMFormat() = default;

    // The format at that index of the list of output formats; an index outside it leaves both
    // out values as they are.
    virtual void videoFormatByIndex(int kind, int index, VideoRecord &record, QString &name) const = 0;
    virtual void setVideoFormat(int kind, const VideoRecord &record) = 0;
};

} // namespace midia
