#include "VideoFormats.h"

namespace midia {

namespace {

VideoFormat format(const char *name, int index, int width, int height, int rateNum, int rateDen, bool interlaced,
    int aspectX, int aspectY)
{
    VideoFormat f;
    f.name = QString::fromLatin1(name);
    f.record.formatIndex = index;
    f.record.width = width;
    f.record.height = height;
    f.record.frameRateNum = rateNum;
    f.record.frameRateDen = rateDen;
    f.record.interlaced = interlaced ? 1 : 0;
    f.record.aspectX = aspectX;
    f.record.aspectY = aspectY;
    return f;
}

} // namespace

const std::vector<VideoFormat> &videoFormats()
{
    // Index 1 is what a player is set to when no format has been chosen in the settings: the HD
    // format of the 59.94 Hz broadcast standards (SBTVD, ATSC).
    static const std::vector<VideoFormat> list {
        format("Source", 0, 0, 0, 0, 0, false, 0, 0),
        format("HD 1080i 29.97", 1, 1920, 1080, 30000, 1001, true, 16, 9),
        format("HD 1080i 25", 2, 1920, 1080, 25, 1, true, 16, 9),
        format("HD 1080p 29.97", 3, 1920, 1080, 30000, 1001, false, 16, 9),
        format("HD 720p 59.94", 4, 1280, 720, 60000, 1001, false, 16, 9),
        format("HD 720p 50", 5, 1280, 720, 50, 1, false, 16, 9),
        format("SD 480i 29.97 16:9", 6, 720, 480, 30000, 1001, true, 16, 9),
        format("SD 480i 29.97 4:3", 7, 720, 480, 30000, 1001, true, 4, 3),
        format("SD 576i 25 16:9", 8, 720, 576, 25, 1, true, 16, 9),
        format("SD 576i 25 4:3", 9, 720, 576, 25, 1, true, 4, 3),
    };
    return list;
}

} // namespace midia
