#include "VideoFrame.h"

#include "VideoRecord.h"

#include <QDebug>
#include <QSaveFile>

#include <gst/gst.h>
#include <gst/video/video.h>

namespace midia {

namespace {

// The mapping lives as long as the last QImage that shows its pixels.
void unmapFrame(void *data)
{
    auto *mapped = static_cast<GstVideoFrame *>(data);
    gst_video_frame_unmap(mapped);
    delete mapped;
}

// Runs a conversion of GStreamer's (a small pipeline of its own) and waits for it: at most a few
// milliseconds for one picture.
GstSample *convertSample(GstSample *sample, GstCaps *caps)
{
    GError *error = nullptr;
    GstSample *converted = gst_video_convert_sample(sample, caps, 5 * GST_SECOND, &error);
    gst_caps_unref(caps);
    if (!converted) {
        qWarning() << "Picture conversion failed:" << (error ? error->message : "unknown failure");
        g_clear_error(&error);
    }
    return converted;
}

} // namespace

std::shared_ptr<VideoFrame> VideoFrame::fromSample(GstSample *sample, GstSample *source)
{
    GstCaps *caps = sample ? gst_sample_get_caps(sample) : nullptr;
    GstBuffer *buffer = sample ? gst_sample_get_buffer(sample) : nullptr;
    GstVideoInfo info;
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps)
        || GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_BGRx)
        return nullptr;
    auto *mapped = new GstVideoFrame;
    if (!gst_video_frame_map(mapped, &info, buffer, GST_MAP_READ)) {
        delete mapped;
        return nullptr;
    }
    // BGRx in memory is 0xffRRGGBB read as a native 32-bit word on little-endian machines.
    QImage image(static_cast<const uchar *>(GST_VIDEO_FRAME_PLANE_DATA(mapped, 0)), GST_VIDEO_INFO_WIDTH(&info),
        GST_VIDEO_INFO_HEIGHT(&info), GST_VIDEO_FRAME_PLANE_STRIDE(mapped, 0), QImage::Format_RGB32, unmapFrame,
        mapped);
    const double pixelAspect
        = GST_VIDEO_INFO_PAR_D(&info) > 0 ? double(GST_VIDEO_INFO_PAR_N(&info)) / GST_VIDEO_INFO_PAR_D(&info) : 1.0;
    double position = -1;
    const GstSegment *segment = gst_sample_get_segment(sample);
    if (segment && segment->format == GST_FORMAT_TIME && GST_BUFFER_PTS_IS_VALID(buffer)) {
        // After an accurate seek the picture shown may start before the segment: its own start still counts.
        guint64 streamTime = 0;
        const int sign = gst_segment_to_stream_time_full(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer), &streamTime);
        if (sign != 0)
            position = sign * double(streamTime) / GST_SECOND;
        // The decoder cuts a picture that starts before the segment down to the segment's start:
        // its nominal length back from its end is where it starts.
        if (GST_BUFFER_DURATION_IS_VALID(buffer) && GST_VIDEO_INFO_FPS_N(&info) > 0
            && GST_BUFFER_PTS(buffer) == segment->start) {
            const guint64 nominal
                = gst_util_uint64_scale(GST_SECOND, GST_VIDEO_INFO_FPS_D(&info), GST_VIDEO_INFO_FPS_N(&info));
            if (GST_BUFFER_DURATION(buffer) + GST_USECOND < nominal)
                position -= double(nominal - GST_BUFFER_DURATION(buffer)) / GST_SECOND;
        }
    }
    auto frame = std::shared_ptr<VideoFrame>(new VideoFrame(sample, std::move(image), pixelAspect, position));
    if (GST_VIDEO_INFO_FPS_N(&info) > 0)
        frame->m_duration = double(GST_VIDEO_INFO_FPS_D(&info)) / GST_VIDEO_INFO_FPS_N(&info);
    else if (GST_BUFFER_DURATION_IS_VALID(buffer))
        frame->m_duration = double(GST_BUFFER_DURATION(buffer)) / GST_SECOND;
    if (source)
        frame->m_source = gst_sample_ref(source);
    return frame;
}

// A sample of its own: appsink reuses the samples it hands out as long as nobody else holds them.
VideoFrame::VideoFrame(GstSample *sample, QImage image, double pixelAspect, double position)
    : m_sample(gst_sample_new(
        gst_sample_get_buffer(sample), gst_sample_get_caps(sample), gst_sample_get_segment(sample), nullptr))
    , m_image(std::move(image))
    , m_pixelAspect(pixelAspect)
    , m_position(position)
{ }

VideoFrame::~VideoFrame()
{
    m_image = QImage();
    gst_sample_unref(m_sample);
    if (m_source)
        gst_sample_unref(m_source);
}

std::shared_ptr<VideoFrame> VideoFrame::converted(GstCaps *caps) const
{
    GstSample *sample = convertSample(origin(), caps);
    if (!sample)
        return nullptr;
    auto frame = fromSample(sample);
    gst_sample_unref(sample);
    if (frame) {
        frame->m_position = m_position;
        frame->m_duration = m_duration;
    }
    return frame;
}

std::shared_ptr<IMFrame> VideoFrame::convert(const VideoRecord &record) const
{
    if (record.width < 0 || record.height < 0) {
        qWarning() << "Picture conversion to" << record.width << "x" << record.height << "refused";
        return nullptr;
    }
    GstVideoInfo info;
    if (!gst_video_info_from_caps(&info, gst_sample_get_caps(origin())))
        return nullptr;
    GstCaps *caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width", G_TYPE_INT,
        record.width > 0 ? record.width : GST_VIDEO_INFO_WIDTH(&info), "height", G_TYPE_INT,
        record.height > 0 ? record.height : GST_VIDEO_INFO_HEIGHT(&info), nullptr);
    // Square pixels force the picture's shape to be kept with borders; left open, the pixel shape
    // takes up the difference and the picture fills the size.
    if (record.scaling != 0)
        gst_caps_set_simple(caps, "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr);
    return converted(caps);
}

bool VideoFrame::saveToFile(const QString &path) const
{
    GstSample *jpeg = convertSample(origin(), gst_caps_new_empty_simple("image/jpeg"));
    if (!jpeg)
        return false;
    bool saved = false;
    GstMapInfo map;
    GstBuffer *buffer = gst_sample_get_buffer(jpeg);
    if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        QSaveFile file(path);
        saved = file.open(QIODevice::WriteOnly)
            && file.write(reinterpret_cast<const char *>(map.data), qint64(map.size)) == qint64(map.size)
            && file.commit();
        if (!saved)
            qWarning() << "Picture not saved to" << path << ":" << file.errorString();
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(jpeg);
    return saved;
}

} // namespace midia
