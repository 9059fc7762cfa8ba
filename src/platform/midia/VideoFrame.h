#pragma once

#include "IMFrame.h"

#include <QImage>

#include <memory>

typedef struct _GstSample GstSample;
typedef struct _GstCaps GstCaps;

namespace midia {

// A video picture as GStreamer delivered it (raw BGRx), seen by Qt as a QImage without a copy. A
// picture scaled for the screen keeps the decoded picture it was made from, so that conversions
// and saved pictures start from the source's own pixels.
class VideoFrame final : public IMFrame
{
public:
    // Takes its own reference of the samples; none when the sample holds no BGRx picture.
    static std::shared_ptr<VideoFrame> fromSample(GstSample *sample, GstSample *source = nullptr);
    ~VideoFrame() override;
    VideoFrame(const VideoFrame &) = delete;
    VideoFrame &operator=(const VideoFrame &) = delete;

    QImage image() const { return m_image; }
    // Width of a pixel over its height.
    double pixelAspect() const { return m_pixelAspect; }
    // Where the picture stands in the media, in seconds; negative when unknown.
    double position() const { return m_position; }
    // How long the picture stands, in seconds; 0 when unknown.
    double duration() const { return m_duration; }

    // Whether the decoded picture it was made from is kept.
    bool hasSource() const { return m_source != nullptr; }
    // The picture converted to raw video caps (taken over), from the source's pixels when kept.
    std::shared_ptr<VideoFrame> converted(GstCaps *caps) const;

    std::shared_ptr<IMFrame> convert(const VideoRecord &record) const override;
    bool saveToFile(const QString &path) const override;

private:
    VideoFrame(GstSample *sample, QImage image, double pixelAspect, double position);

    GstSample *origin() const { return m_source ? m_source : m_sample; }

    GstSample *m_sample = nullptr;
    GstSample *m_source = nullptr;
    QImage m_image;
    double m_pixelAspect = 1;
    double m_position = -1;
    double m_duration = 0;
};

} // namespace midia
