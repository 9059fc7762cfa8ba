#pragma once

#include "VideoRecord.h"

#include <QString>

#include <vector>

namespace midia {

// One output video format of the fixed list.
struct VideoFormat
{
    QString name;
    VideoRecord record;
};

// The output video formats a file player offers, by index. Index 0 is the source's own format
// (width and height 0: pictures keep the size of the media); the others are the broadcast formats
// of a station of the 59.94 Hz and 50 Hz worlds. A player takes the picture size and pixel shape
// from the format; media keep their own frame rate, the idle sources take the format's.
const std::vector<VideoFormat> &videoFormats();

} // namespace midia
