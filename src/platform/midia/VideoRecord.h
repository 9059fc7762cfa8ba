#pragma once

#include <cstddef>
#include <cstdint>

namespace midia {

// The 48-byte video properties record that output formats and frame conversions are described by.
// Callers zero it and fill the fields they need; a width or height of 0 means "as the source".
struct VideoRecord
{
    std::int32_t formatIndex = 0; // index in the list of output formats (0: the source's own)
    std::int32_t interlaced = 0; // 1: interlaced, top field first
    std::int32_t width = 0; // pixels
    std::int32_t height = 0; // pixels
    std::int32_t frameRateNum = 0; // frames per second as a fraction; 0/0 when it follows the source
    std::int32_t frameRateDen = 0;
    std::int32_t aspectX = 0; // display aspect ratio of the picture (16:9, 4:3); 0 when square pixels
    std::int32_t aspectY = 0;
    std::int32_t reserved1 = 0;
    std::int32_t reserved2 = 0;
    // How a picture of another shape is fitted: 0 stretches it to fill the size, any other value
    // keeps its aspect ratio inside black borders.
    std::int32_t scaling = 0;
    std::int32_t reserved3 = 0;
};

static_assert(sizeof(VideoRecord) == 48);
static_assert(offsetof(VideoRecord, width) == 8);
static_assert(offsetof(VideoRecord, height) == 12);
static_assert(offsetof(VideoRecord, scaling) == 40);

} // namespace midia
