#include "GstFilePlayer.h"

#include "GstRuntime.h"
#include "VideoFormats.h"
#include "VideoFrame.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QRegularExpression>
#include <QTimer>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numeric>

namespace midia {

namespace {

// Positions closer than this count as the same (less than a frame at 60 frames a second).
constexpr double Tolerance = 0.01;
// Size of the idle sources while the output format follows the source; they run at 25 frames a
// second unless the format names its rate.
constexpr int IdleWidth = 640;
constexpr int IdleHeight = 360;
// The level meter's reporting interval: 20 times a second.
constexpr guint64 LevelInterval = 50 * GST_MSECOND;
// Seeks again or steps at most this often to land a seek on the picture asked for.
constexpr int MaxLandingAttempts = 8;
constexpr int LandingPatience = 2000;

// The setting must stand between blanks, semicolons, commas or the ends of the text: "a=1; Loop =
// TRUE" matches, "noloop=true" does not.
bool loopRequested(const QString &properties)
{
    static const QRegularExpression loop(
        QStringLiteral("(^|[\\s;,])loop\\s*=\\s*true($|[\\s;,])"), QRegularExpression::CaseInsensitiveOption);
    return loop.match(properties).hasMatch();
}

// Null means that the name is no idle picture, and open then takes it as a file path.
const char *idlePattern(const QString &name)
{
    if (name.compare(QLatin1String("black"), Qt::CaseInsensitive) == 0)
        return "black";
    if (name.compare(QLatin1String("colorbars"), Qt::CaseInsensitive) == 0)
        return "smpte";
    return nullptr;
}

gint64 nanoseconds(double seconds)
{
    return gint64(std::llround(seconds * double(GST_SECOND)));
}

// Width over height of a pixel for a format's picture size and display aspect ratio.
void pixelAspect(const VideoRecord &format, int &num, int &den)
{
    num = 1;
    den = 1;
    if (format.aspectX > 0 && format.aspectY > 0 && format.width > 0 && format.height > 0) {
        // For 720x576 shown at 16:9 this is 9216 over 6480, which the common divisor 144 reduces
        // to 64:45. A format lacking a size or an aspect keeps square pixels.
        num = format.aspectX * format.height;
        den = format.aspectY * format.width;
        const int divisor = gst_util_greatest_common_divisor(num, den);
        num /= divisor;
        den /= divisor;
    }
}

// What the appsink takes: BGRx pictures, at the format's size when it has one. With the format's
// pixel shape fixed, videoscale keeps the picture's shape inside black borders; left open, the
// pixel shape takes up the difference and the picture fills the size (stretched).
GstCaps *outputCaps(const VideoRecord &format)
{
    // Without a size, only the pixel layout is fixed and the source's own size comes through. The
    // caller owns the caps and must unref them.
    GstCaps *caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr);
    if (format.width > 0 && format.height > 0) {
        gst_caps_set_simple(caps, "width", G_TYPE_INT, format.width, "height", G_TYPE_INT, format.height, nullptr);
        if (format.scaling != 0) {
            int num, den;
            pixelAspect(format, num, den);
            gst_caps_set_simple(caps, "pixel-aspect-ratio", GST_TYPE_FRACTION, num, den, nullptr);
        }
    }
    return caps;
}

// Where the pictures are drawn: the area, whether the picture's shape is kept in it, and the
// source's display shape as width over height (0/0 until known).
struct Display
{
    QSize area;
    bool keepAspect = true;
    qint64 sourceNum = 0;
    qint64 sourceDen = 0;
};

// What the appsink takes while the pictures are drawn at a size of their own: the box the picture
// fills in the area, with the pixel shape that gives it the shape drawn, so that the source is
// scaled once, straight to that size. Null when the pictures are the output format's.
GstCaps *displayCaps(const VideoRecord &format, const Display &display)
{
    if (display.area.isEmpty() || format.width <= 0 || format.height <= 0)
        return nullptr;
    // The shape drawn: the output format's, or the source's where the format stretches it.
    const bool shaped = format.aspectX > 0 && format.aspectY > 0;
    qint64 num = shaped ? format.aspectX : format.width;
    qint64 den = shaped ? format.aspectY : format.height;
    if (format.scaling == 0 && display.sourceNum > 0 && display.sourceDen > 0) {
        num = display.sourceNum;
        den = display.sourceDen;
    }
    QSize box = display.area;
    if (display.keepAspect)
        box = QSizeF(double(num) / den, 1)
                  .scaled(QSizeF(display.area), Qt::KeepAspectRatio)
                  .toSize()
                  .expandedTo({ 1, 1 });
    GstCaps *caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width", G_TYPE_INT,
        box.width(), "height", G_TYPE_INT, box.height(), nullptr);
    // Stretched to the whole area: the pixel shape takes up the difference.
    if (display.keepAspect || format.scaling != 0) {
        qint64 parNum = num * box.height();
        qint64 parDen = den * box.width();
        const qint64 divisor = std::gcd(parNum, parDen);
        gst_caps_set_simple(
            caps, "pixel-aspect-ratio", GST_TYPE_FRACTION, int(parNum / divisor), int(parDen / divisor), nullptr);
    }
    return caps;
}

QList<double> levelValues(const GstStructure *structure, const char *field)
{
    QList<double> values;
    const GValue *value = gst_structure_get_value(structure, field);
    // A missing field, or one of another type, gives an empty list.
    if (!value || !G_VALUE_HOLDS_BOXED(value))
        return values;
    // The level element reports its channels in a GValueArray, deprecated in GLib but still its format.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    const auto *array = static_cast<const GValueArray *>(g_value_get_boxed(value));
    for (guint i = 0; array && i < array->n_values; ++i)
        values << g_value_get_double(g_value_array_get_nth(const_cast<GValueArray *>(array), i));
    G_GNUC_END_IGNORE_DEPRECATIONS
    return values;
}

GstElement *parseBin(const char *description)
{
    GError *error = nullptr;
    // TRUE gives the bin ghost pads for its unlinked ends, so that it can be linked or used as a
    // sink like a single element.
    GstElement *bin = gst_parse_bin_from_description(description, TRUE, &error);
    if (!bin) {
        qWarning() << "Pipeline part not built:" << description << (error ? error->message : "");
        g_clear_error(&error);
    }
    return bin;
}

} // namespace

// One pipeline with the elements this player steers, and the mailbox through which its streaming
// threads hand the newest picture over. Owned by the player; destroyed only after the pipeline has
// gone to NULL, so no GStreamer thread can reach it any more.
//
// A media file is decoded by uridecodebin, which hands over every stream: the first video stream
// goes to the video end, every audio track to a level meter of its own and then to one mixer, so
// that all tracks are heard and each channel of each track is metered.
struct GstFilePlayer::Pipeline
{
    GstFilePlayer *owner = nullptr;
    quint64 generation = 0;
    bool isFile = false;
    GstElement *pipeline = nullptr;
    GstElement *format = nullptr;
    GstElement *volume = nullptr;
    VideoRecord outputFormat;
    // Where the pictures are drawn; an empty area: they are the output format's size.
    Display display;
    bool drawn = false;
    bool audioOn = false;

    std::mutex mutex;
    std::shared_ptr<VideoFrame> latest;
    // Pictures handed over since the pipeline was made.
    quint64 delivered = 0;
    bool framePending = false;
    GstElement *videoSink = nullptr;
    // The stream time of the first picture: positions count from it.
    std::optional<double> origin;
    // The length of the first picture: the clip's frame grid.
    double frameLength = 0;
    bool hasVideo = false;
    GstElement *mixer = nullptr;
    // The level meter of each audio track, in the order the tracks came, with its last measures.
    struct Track
    {
        GstElement *level = nullptr;
        QList<double> rms;
        QList<double> peak;
    };
    std::vector<Track> tracks;
    // The newest decoded pictures before scaling, newest last, while pictures go to the screen
    // scaled: the scaler's thread holds the next picture while the sink still waits with the one
    // before.
    GstSample *sources[2] = { nullptr, nullptr };

    ~Pipeline()
    {
        if (pipeline)
            gst_element_set_state(pipeline, GST_STATE_NULL);
        for (GstSample *source : sources)
            if (source)
                gst_sample_unref(source);
        if (!pipeline)
            return;
        GstBus *bus = gst_element_get_bus(pipeline);
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
        for (GstElement *element : { format, volume, videoSink })
            if (element)
                gst_object_unref(element);
        gst_object_unref(pipeline);
    }

    // A copy of a member that the streaming threads write.
    template<typename T> T read(const T &member)
    {
        std::lock_guard lock(mutex);
        return member;
    }

    std::shared_ptr<VideoFrame> newest() { return read(latest); }
    quint64 pictures() { return read(delivered); }
    std::optional<double> firstPicture() { return read(origin); }
    double pictureLength() { return read(frameLength); }

    // Runs on a GStreamer thread: the owner is told only once until it has taken the picture.
    void deliver(GstSample *sample)
    {
        GstSample *source = nullptr;
        if (GstBuffer *buffer = sample ? gst_sample_get_buffer(sample) : nullptr) {
            std::lock_guard lock(mutex);
            for (GstSample *candidate : sources)
                if (!source && candidate && GST_BUFFER_PTS(gst_sample_get_buffer(candidate)) == GST_BUFFER_PTS(buffer))
                    source = gst_sample_ref(candidate);
        }
        auto frame = VideoFrame::fromSample(sample, source);
        if (source)
            gst_sample_unref(source);
        if (sample)
            gst_sample_unref(sample);
        if (!frame)
            return;
        bool tell = false;
        {
            std::lock_guard lock(mutex);
            if (!origin && frame->position() >= 0) {
                origin = frame->position();
                frameLength = frame->duration();
            }
            latest = std::move(frame);
            ++delivered;
            tell = !framePending;
            framePending = true;
        }
        if (tell)
            queue([gen = generation](GstFilePlayer *p) { p->onFrame(gen); });
    }

    // Runs f in the player's own thread; Qt discards the call if the player is destroyed first. As
    // f runs after the caller has returned, it must capture by value.
    template<typename F> void queue(F f)
    {
        GstFilePlayer *target = owner;
        QMetaObject::invokeMethod(
            target, [target, f] { f(target); }, Qt::QueuedConnection);
    }

    // Runs on the streaming thread before the scaler: keeps the decoded picture, without a copy.
    static GstPadProbeReturn onDecoded(GstPad *pad, GstPadProbeInfo *info, gpointer data)
    {
        auto *pipe = static_cast<Pipeline *>(data);
        GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        GstSample *old = nullptr;
        {
            std::lock_guard lock(pipe->mutex);
            if (!pipe->drawn) {
                std::swap(old, pipe->sources[0]);
                if (!old)
                    std::swap(old, pipe->sources[1]);
            }
        }
        if (old) {
            gst_sample_unref(old);
            old = nullptr;
        }
        if (!buffer)
            return GST_PAD_PROBE_OK;
        GstCaps *caps = gst_pad_get_current_caps(pad);
        if (!caps)
            return GST_PAD_PROBE_OK;
        GstSample *sample = gst_sample_new(buffer, caps, nullptr, nullptr);
        gst_caps_unref(caps);
        {
            std::lock_guard lock(pipe->mutex);
            if (pipe->drawn) {
                old = pipe->sources[0];
                pipe->sources[0] = pipe->sources[1];
                pipe->sources[1] = sample;
                sample = nullptr;
            }
        }
        for (GstSample *unused : { old, sample })
            if (unused)
                gst_sample_unref(unused);
        return GST_PAD_PROBE_OK;
    }

    static GstFlowReturn onSample(GstAppSink *sink, gpointer data)
    {
        static_cast<Pipeline *>(data)->deliver(gst_app_sink_pull_sample(sink));
        return GST_FLOW_OK;
    }

    // The preroll picture comes while the pipeline is in PAUSED. Without this callback, opening a
    // file or seeking in pause would show nothing until play.
    static GstFlowReturn onPreroll(GstAppSink *sink, gpointer data)
    {
        static_cast<Pipeline *>(data)->deliver(gst_app_sink_pull_preroll(sink));
        return GST_FLOW_OK;
    }

    // A level message of one track: the meter shows every channel of every track, in track order.
    void measured(GstObject *source, const GstStructure *structure)
    {
        QList<double> rms, peak;
        {
            std::lock_guard lock(mutex);
            auto track = std::find_if(
                tracks.begin(), tracks.end(), [&](const Track &t) { return GST_OBJECT(t.level) == source; });
            if (track == tracks.end())
                return;
            track->rms = levelValues(structure, "rms");
            track->peak = levelValues(structure, "peak");
            for (const Track &t : tracks) {
                rms += t.rms;
                peak += t.peak;
            }
        }
        queue([rms, peak](GstFilePlayer *p) { emit p->levelsMeasured(rms, peak); });
    }

    // The bus is read where a message is posted, mostly on GStreamer's streaming threads.
    static GstBusSyncReply onBusMessage(GstBus *, GstMessage *message, gpointer data)
    {
        auto *pipe = static_cast<Pipeline *>(data);
        const quint64 gen = pipe->generation;
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ERROR: {
            GError *error = nullptr;
            gchar *debug = nullptr;
            gst_message_parse_error(message, &error, &debug);
            qWarning() << "Media error:" << (error ? error->message : "") << (debug ? debug : "");
            // A decoder that reaches the end of the data after a seek without a picture: the
            // pipeline itself still works.
            const bool decoding = error && error->domain == GST_STREAM_ERROR && error->code == GST_STREAM_ERROR_DECODE;
            g_clear_error(&error);
            g_free(debug);
            pipe->queue([gen, decoding](GstFilePlayer *p) { p->onError(gen, decoding); });
            break;
        }
        case GST_MESSAGE_WARNING: {
            GError *error = nullptr;
            gst_message_parse_warning(message, &error, nullptr);
            qDebug() << "Media warning:" << (error ? error->message : "");
            g_clear_error(&error);
            break;
        }
        case GST_MESSAGE_ASYNC_DONE:
            if (GST_MESSAGE_SRC(message) == GST_OBJECT(pipe->pipeline))
                pipe->queue([gen](GstFilePlayer *p) { p->onAsyncDone(gen); });
            break;
        case GST_MESSAGE_EOS:
            pipe->queue([gen](GstFilePlayer *p) { p->onEnd(gen, false); });
            break;
        case GST_MESSAGE_SEGMENT_DONE:
            pipe->queue([gen](GstFilePlayer *p) { p->onEnd(gen, true); });
            break;
        case GST_MESSAGE_ELEMENT:
            if (gst_structure_has_name(gst_message_get_structure(message), "level"))
                pipe->measured(GST_MESSAGE_SRC(message), gst_message_get_structure(message));
            break;
        default:
            break;
        }
        // A handler that drops a message owns it.
        gst_message_unref(message);
        return GST_BUS_DROP;
    }

    // The video end shared by both kinds of pipeline: interlaced pictures made whole (one picture
    // a frame), converted and scaled in one pass to BGRx at the output size or the size drawn on
    // the screen, then appsink.
    GstElement *videoEnd()
    {
        GstElement *bin = parseBin("deinterlace fields=top ! videoconvertscale name=scale ! capsfilter name=format ! "
                                   "appsink name=sink sync=true enable-last-sample=false");
        if (!bin)
            return nullptr;
        GstElement *scale = gst_bin_get_by_name(GST_BIN(bin), "scale");
        GstPad *decoded = gst_element_get_static_pad(scale, "sink");
        gst_pad_add_probe(decoded, GST_PAD_PROBE_TYPE_BUFFER, &Pipeline::onDecoded, this, nullptr);
        gst_pad_add_probe(decoded, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &Pipeline::onSourceCaps, this, nullptr);
        gst_object_unref(decoded);
        gst_object_unref(scale);
        {
            std::lock_guard lock(mutex);
            format = gst_bin_get_by_name(GST_BIN(bin), "format");
        }
        refit();
        GstElement *sink = gst_bin_get_by_name(GST_BIN(bin), "sink");
        GstAppSinkCallbacks callbacks {};
        callbacks.new_preroll = &Pipeline::onPreroll;
        callbacks.new_sample = &Pipeline::onSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
        std::lock_guard lock(mutex);
        videoSink = sink;
        return bin;
    }

    // The parts below are made on a streaming thread while the player may set them: under the lock.
    void applyFormat(const VideoRecord &record, const QSize &area, bool keepAspect)
    {
        {
            std::lock_guard lock(mutex);
            outputFormat = record;
            display.area = area;
            display.keepAspect = keepAspect;
        }
        refit();
    }

    // Sets the appsink's caps to what the output format and the drawing area ask for.
    void refit()
    {
        GstElement *filter = nullptr;
        GstCaps *caps = nullptr;
        {
            std::lock_guard lock(mutex);
            caps = displayCaps(outputFormat, display);
            drawn = caps != nullptr;
            if (!caps)
                caps = outputCaps(outputFormat);
            if (format)
                filter = GST_ELEMENT(gst_object_ref(format));
        }
        if (filter) {
            g_object_set(filter, "caps", caps, nullptr);
            gst_object_unref(filter);
        }
        gst_caps_unref(caps);
    }

    // Runs on the streaming thread before the scaler takes new caps: the source's shape, which a
    // stretching format draws the picture in.
    static GstPadProbeReturn onSourceCaps(GstPad *, GstPadProbeInfo *info, gpointer data)
    {
        GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
        GstCaps *caps = nullptr;
        GstVideoInfo video;
        if (!event || GST_EVENT_TYPE(event) != GST_EVENT_CAPS)
            return GST_PAD_PROBE_OK;
        gst_event_parse_caps(event, &caps);
        if (!caps || !gst_video_info_from_caps(&video, caps) || GST_VIDEO_INFO_HEIGHT(&video) <= 0)
            return GST_PAD_PROBE_OK;
        auto *pipe = static_cast<Pipeline *>(data);
        const qint64 num = qint64(GST_VIDEO_INFO_WIDTH(&video)) * std::max(1, GST_VIDEO_INFO_PAR_N(&video));
        const qint64 den = qint64(GST_VIDEO_INFO_HEIGHT(&video)) * std::max(1, GST_VIDEO_INFO_PAR_D(&video));
        {
            std::lock_guard lock(pipe->mutex);
            if (pipe->display.sourceDen > 0 && num * pipe->display.sourceDen == den * pipe->display.sourceNum)
                return GST_PAD_PROBE_OK;
            pipe->display.sourceNum = num;
            pipe->display.sourceDen = den;
        }
        pipe->refit();
        return GST_PAD_PROBE_OK;
    }

    void setMute(bool mute)
    {
        std::lock_guard lock(mutex);
        audioOn = !mute;
        if (volume)
            g_object_set(volume, "mute", mute ? TRUE : FALSE, nullptr);
    }

    // Adds a part to the running pipeline and links a decoded stream to it.
    bool attach(GstElement *part, GstPad *pad)
    {
        gst_bin_add(GST_BIN(pipeline), part);
        GstPad *sink = gst_element_get_static_pad(part, "sink");
        const bool linked = sink && gst_pad_link(pad, sink) == GST_PAD_LINK_OK;
        if (sink)
            gst_object_unref(sink);
        gst_element_sync_state_with_parent(part);
        return linked;
    }

    // The sound end, made with the first audio track: the mixer of all tracks, the mute switch and
    // the output. The mixer stands in the pipeline itself, where the tracks link to it.
    bool buildAudioEnd()
    {
        const QByteArray description = "audioconvert ! volume name=volume ! " + gst::audioSinkDescription();
        GstElement *end = parseBin(description.constData());
        GstElement *mix = gst_element_factory_make("audiomixer", nullptr);
        if (!end || !mix) {
            for (GstElement *e : { end, mix })
                if (e)
                    gst_object_unref(gst_object_ref_sink(e));
            return false;
        }
        {
            std::lock_guard lock(mutex);
            volume = gst_bin_get_by_name(GST_BIN(end), "volume");
            g_object_set(volume, "mute", audioOn ? FALSE : TRUE, nullptr);
        }
        gst_bin_add_many(GST_BIN(pipeline), mix, end, nullptr);
        const bool linked = gst_element_link(mix, end);
        gst_element_sync_state_with_parent(end);
        gst_element_sync_state_with_parent(mix);
        mixer = mix;
        return linked;
    }

    bool addAudioTrack(GstPad *pad)
    {
        if (!mixer && !buildAudioEnd())
            return false;
        GstElement *track
            = parseBin("audioconvert ! audioresample ! level name=level ! audioconvert ! "
                       "audioresample ! capsfilter caps=\"audio/x-raw,format=F32LE,rate=48000,channels=2\"");
        if (!track)
            return false;
        GstElement *level = gst_bin_get_by_name(GST_BIN(track), "level");
        g_object_set(level, "interval", LevelInterval, "post-messages", TRUE, nullptr);
        {
            std::lock_guard lock(mutex);
            tracks.push_back(Track { level, {}, {} });
        }
        gst_object_unref(level);
        gst_bin_add(GST_BIN(pipeline), track);
        GstPad *out = gst_element_get_static_pad(track, "src");
        GstPad *in = gst_element_request_pad_simple(mixer, "sink_%u");
        const bool linked = out && in && gst_pad_link(out, in) == GST_PAD_LINK_OK;
        if (out)
            gst_object_unref(out);
        if (in)
            gst_object_unref(in);
        gst_element_sync_state_with_parent(track);
        GstPad *sink = gst_element_get_static_pad(track, "sink");
        const bool fed = linked && gst_pad_link(pad, sink) == GST_PAD_LINK_OK;
        gst_object_unref(sink);
        if (!fed)
            qWarning() << "Audio track not linked";
        return fed;
    }

    // Runs on a GStreamer thread as uridecodebin finds each stream.
    static void onPadAdded(GstElement *, GstPad *pad, gpointer data)
    {
        auto *pipe = static_cast<Pipeline *>(data);
        GstCaps *caps = gst_pad_get_current_caps(pad);
        if (!caps)
            caps = gst_pad_query_caps(pad, nullptr);
        const gchar *kind
            = caps && gst_caps_get_size(caps) > 0 ? gst_structure_get_name(gst_caps_get_structure(caps, 0)) : "";
        bool used = false;
        if (g_str_has_prefix(kind, "video/x-raw") && !pipe->hasVideo) {
            pipe->hasVideo = true;
            if (GstElement *video = pipe->videoEnd())
                used = pipe->attach(video, pad);
        } else if (g_str_has_prefix(kind, "audio/x-raw")) {
            used = pipe->addAudioTrack(pad);
        }
        if (caps)
            gst_caps_unref(caps);
        if (!used) {
            // Another video stream, subtitles or data: read and dropped.
            GstElement *drop = gst_element_factory_make("fakesink", nullptr);
            g_object_set(drop, "sync", FALSE, "async", FALSE, nullptr);
            pipe->attach(drop, pad);
        }
    }

    bool buildFile(const QString &path)
    {
        isFile = true;
        pipeline = gst_pipeline_new(nullptr);
        GstElement *decoder = gst_element_factory_make("uridecodebin", nullptr);
        if (!pipeline || !decoder)
            return false;
        gst_object_ref_sink(pipeline);
        gchar *uri = gst_filename_to_uri(QFile::encodeName(path).constData(), nullptr);
        // Only streams that can be decoded: a file with none fails at once instead of waiting.
        g_object_set(decoder, "uri", uri, "expose-all-streams", FALSE, nullptr);
        g_free(uri);
        g_signal_connect(decoder, "pad-added", G_CALLBACK(&Pipeline::onPadAdded), this);
        gst_bin_add(GST_BIN(pipeline), decoder);
        return true;
    }

    bool buildIdle(const char *pattern)
    {
        pipeline = gst_pipeline_new(nullptr);
        gst_object_ref_sink(pipeline);
        GstElement *source = gst_element_factory_make("videotestsrc", nullptr);
        GstElement *shape = gst_element_factory_make("capsfilter", nullptr);
        GstElement *video = videoEnd();
        if (!source || !shape || !video) {
            for (GstElement *e : { source, shape, video })
                if (e)
                    gst_object_unref(gst_object_ref_sink(e));
            return false;
        }
        gst_util_set_object_arg(G_OBJECT(source), "pattern", pattern);
        const bool sized = outputFormat.width > 0 && outputFormat.height > 0;
        int num, den;
        pixelAspect(outputFormat, num, den);
        const bool rated = outputFormat.frameRateNum > 0 && outputFormat.frameRateDen > 0;
        GstCaps *caps = gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT, sized ? outputFormat.width : IdleWidth,
            "height", G_TYPE_INT, sized ? outputFormat.height : IdleHeight, "pixel-aspect-ratio", GST_TYPE_FRACTION,
            num, den, "framerate", GST_TYPE_FRACTION, rated ? outputFormat.frameRateNum : 25,
            rated ? outputFormat.frameRateDen : 1, nullptr);
        g_object_set(shape, "caps", caps, nullptr);
        gst_caps_unref(caps);
        gst_bin_add_many(GST_BIN(pipeline), source, shape, video, nullptr);
        return gst_element_link_many(source, shape, video, nullptr);
    }
};

GstFilePlayer::GstFilePlayer()
{
    // The first entry of the table applies until setVideoFormat chooses another.
    m_format = videoFormats().at(0).record;
}

GstFilePlayer::~GstFilePlayer()
{
    teardown();
}

void GstFilePlayer::teardown()
{
    const bool hadPipeline = m_pipe != nullptr;
    m_pipe.reset();
    // A closed 1080 pipeline leaves tens of megabytes of freed pictures behind.
    if (hadPipeline)
        gst::releaseFreedMemory();
    m_prerolled = false;
    m_atEnd = false;
    m_pendingSeek.reset();
    m_heldPosition.reset();
    m_landing.reset();
    m_appliedStop = -1;
    m_duration = 0;
    m_converted = {};
}

bool GstFilePlayer::current(quint64 generation) const
{
    return m_pipe && m_pipe->generation == generation;
}

void GstFilePlayer::setSource(const std::shared_ptr<IMObject> &)
{
    qDebug() << "A file player takes no source";
}

void GstFilePlayer::close()
{
    teardown();
    m_fileName.clear();
    m_state = Stopped;
    m_in = m_out = 0;
    m_loop = false;
    // Receivers are told with a null image and position -1, and only if a picture had been shown.
    if (m_shown) {
        m_shown.reset();
        emit frameShown(QImage(), 1, -1);
    }
}

quint32 GstFilePlayer::state() const
{
    return m_state;
}

std::shared_ptr<VideoFrame> GstFilePlayer::shownFrame() const
{
    if (m_pipe)
        if (auto frame = m_pipe->newest())
            return frame;
    return m_shown;
}

std::shared_ptr<IMFrame> GstFilePlayer::currentFrame() const
{
    auto frame = shownFrame();
    if (!frame || !frame->hasSource())
        return frame;
    // A picture scaled for the screen: converted from its source to the output format when asked.
    if (m_converted.first != frame)
        m_converted = { frame, frame->converted(outputCaps(m_format)) };
    return m_converted.second ? m_converted.second : frame;
}

void GstFilePlayer::setDisplayArea(const QSize &area, bool keepAspect)
{
    m_displayArea = area;
    m_keepAspect = keepAspect;
    if (m_pipe)
        m_pipe->applyFormat(m_format, m_displayArea, m_keepAspect);
}

void GstFilePlayer::open(const QString &name, const QString &properties)
{
    if (name.isEmpty()) {
        close();
        m_loop = loopRequested(properties);
        return;
    }
    auto pipe = std::make_unique<Pipeline>();
    pipe->owner = this;
    pipe->generation = m_generation + 1;
    pipe->outputFormat = m_format;
    pipe->display.area = m_displayArea;
    pipe->display.keepAspect = m_keepAspect;
    pipe->audioOn = m_audioOn;
    bool built = false;
    if (const char *pattern = idlePattern(name))
        built = pipe->buildIdle(pattern);
    else if (!QFileInfo(name).isFile())
        qWarning() << "Media file not found:" << name;
    else
        built = pipe->buildFile(name);
    if (built) {
        GstBus *bus = gst_element_get_bus(pipe->pipeline);
        gst_bus_set_sync_handler(bus, &Pipeline::onBusMessage, pipe.get(), nullptr);
        gst_object_unref(bus);
        built = gst_element_set_state(pipe->pipeline, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE;
    }
    if (!built) {
        qWarning() << "Media not opened:" << name;
        return;
    }
    teardown();
    m_pipe = std::move(pipe);
    m_generation = m_pipe->generation;
    m_fileName = name;
    m_loop = loopRequested(properties);
    m_in = m_out = 0;
    m_state = Stopped;
}

void GstFilePlayer::setInOut(double in, double out)
{
    m_in = std::max(0.0, in);
    m_out = out;
    // Takes effect at once while playing; otherwise at the next play.
    if (m_prerolled && m_state == Playing) {
        const double now = position();
        // The seek is needed even when the position stays, because the stop is part of a seek.
        // With in 2 and out 5, a position of 7 goes back to 2, while 3 stays 3 and gets the new
        // stop.
        issueSeek(hasSpan() && (now < m_in || now >= m_out - Tolerance) ? m_in : now);
    }
}

FileInOut GstFilePlayer::inOut() const
{
    return FileInOut { m_in, m_out, duration() };
}

double GstFilePlayer::duration() const
{
    // The length is asked for only after the first picture and then kept until teardown. An
    // unknown length gives 0 and is asked for again at the next call.
    if (m_duration <= 0 && m_pipe && m_pipe->isFile && m_prerolled) {
        gint64 length = 0;
        if (gst_element_query_duration(m_pipe->pipeline, GST_FORMAT_TIME, &length) && length > 0)
            m_duration = double(length) / GST_SECOND;
    }
    return m_duration;
}

void GstFilePlayer::seek(double position)
{
    if (!m_pipe) {
        qDebug() << "Seek with nothing open";
        return;
    }
    position = std::max(0.0, position);
    if (!m_prerolled) {
        // Before the first picture only the latest request is kept; onAsyncDone carries it out,
        // and position already reports it.
        m_pendingSeek = position;
        m_heldPosition = position;
        return;
    }
    // While playing, a seek at or past the out point ends playing there, as reaching it does.
    if (m_state == Playing && hasSpan() && position >= m_out - Tolerance) {
        if (m_loop) {
            issueSeek(m_in);
            return;
        }
        // The order matters, because issueSeek clears m_atEnd when the seek is accepted.
        issueSeek(position);
        m_state = Paused;
        m_atEnd = true;
        applyState();
        return;
    }
    issueSeek(position);
}

double GstFilePlayer::origin() const
{
    return m_pipe ? m_pipe->firstPicture().value_or(0) : 0;
}

bool GstFilePlayer::seekStream(GstSeekFlags flags, double start, double stop)
{
    const double zero = origin();
    return gst_element_seek(m_pipe->pipeline, 1.0, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, nanoseconds(zero + start),
        GST_SEEK_TYPE_SET, stop >= 0 ? nanoseconds(zero + stop) : gint64(GST_CLOCK_TIME_NONE));
}

void GstFilePlayer::issueSeek(double target)
{
    target = std::max(0.0, target);
    // To the start of the picture that stands at that time, so that no picture is cut at the segment.
    if (const double length = m_pipe->pictureLength(); length > 0)
        target = std::floor(target / length + 1e-6) * length;
    const double stop = hasSpan() && target < m_out - Tolerance ? m_out : -1;
    // Accurate: the picture shown is the one of that time, not of the key frame before it. When
    // looping, a segment seek: the demuxer posts SEGMENT_DONE instead of EOS once it has read up to
    // the stop, and the next round, asked for then, follows without a gap. Without a loop, EOS comes
    // when the sinks have played the last picture, and playing pauses there.
    auto flags = GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    if (m_loop)
        flags = GstSeekFlags(flags | GST_SEEK_FLAG_SEGMENT);
    if (!seekStream(flags, target, stop)) {
        qDebug() << "Seek to" << target << "refused";
        return;
    }
    m_appliedStop = stop;
    m_heldPosition = target;
    m_atEnd = false;
    m_landing = Landing { target, m_pipe->pictures(), 0 };
    // Playing waits, paused, until the seek shows its picture.
    applyState();
    // A seek whose landing never completes still lets the position show the picture.
    QTimer::singleShot(LandingPatience, this, [this, generation = m_generation, seeks = ++m_seeks] {
        if (current(generation) && seeks == m_seeks && m_landing) {
            m_landing.reset();
            m_heldPosition.reset();
            applyState();
        }
    });
}

// Some demuxers (MPEG program streams above all) land a seek before or after the time asked for,
// or past the data. The picture shown tells: one landed late, or not at all inside the clip, is
// sought again from further back (as far as the stream's own zero), one landed early is stepped
// forward frame by frame. Whatever is shown after the last attempt is the position.
bool GstFilePlayer::mendLanding()
{
    if (!m_landing)
        return false;
    Landing &landing = *m_landing;
    GstElement *sink = m_pipe->read(m_pipe->videoSink);
    auto frame = m_pipe->newest();
    if (!sink || !frame || frame->position() < 0 || landing.attempts >= MaxLandingAttempts)
        return false;
    const double length = frame->duration() > 0 ? frame->duration() : 0.04;
    const double last = duration() - length;
    const double wanted = last > 0 ? std::min(landing.target, last) : landing.target;
    const bool newPicture = m_pipe->pictures() != landing.picturesBefore;
    const double shown = frame->position() - origin();
    if (std::abs(shown - wanted) <= length / 2)
        return false;
    if (!newPicture && (last <= 0 || landing.target > last + length / 2))
        return false;
    ++landing.attempts;
    landing.picturesBefore = m_pipe->pictures();
    if (!newPicture || shown > wanted) {
        const double overshoot = newPicture ? shown - wanted : 0;
        const double earlier = std::max(-origin(), wanted - overshoot - 0.5 * landing.attempts);
        return seekStream(GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT | GST_SEEK_FLAG_SNAP_BEFORE),
            earlier, m_appliedStop);
    }
    // A gap in the timestamps would make a long step overshoot: the last frames go one at a time.
    const auto frames = std::llround((wanted - shown) / length);
    return frames > 0
        && gst_element_send_event(
            sink, gst_event_new_step(GST_FORMAT_BUFFERS, guint64(std::max(1LL, frames - 1)), 1.0, TRUE, FALSE));
}

double GstFilePlayer::position() const
{
    if (!m_pipe)
        return 0;
    if (m_heldPosition)
        return *m_heldPosition;
    // The picture on screen is the position, counted from the clip's first picture.
    if (auto frame = m_pipe->newest(); frame && frame->position() >= 0)
        return std::max(0.0, frame->position() - origin());
    gint64 now = 0;
    if (gst_element_query_position(m_pipe->pipeline, GST_FORMAT_TIME, &now) && now >= 0)
        return std::max(0.0, double(now) / GST_SECOND - origin());
    return 0;
}

void GstFilePlayer::play()
{
    if (!m_pipe) {
        qDebug() << "Play with nothing open";
        return;
    }
    if (m_prerolled) {
        const double now = position();
        const double wantedStop = hasSpan() ? m_out : -1;
        // At the end or outside the span, playing starts over from the in point, or from 0 without
        // a span.
        if (m_atEnd || (hasSpan() && (now < m_in - Tolerance || now >= m_out - Tolerance)))
            issueSeek(hasSpan() ? m_in : 0);
        else if (std::abs(m_appliedStop - wantedStop) > Tolerance / 2)
            issueSeek(now);
    }
    m_state = Playing;
    applyState();
}

void GstFilePlayer::pause()
{
    if (!m_pipe)
        return;
    m_state = Paused;
    applyState();
}

void GstFilePlayer::stop()
{
    if (!m_pipe)
        return;
    // The pipeline treats this just like pause: the position is kept and nothing is rewound.
    m_state = Stopped;
    applyState();
}

// Stopped and paused both hold the pipeline in PAUSED, so that the picture stays and seeks show theirs.
void GstFilePlayer::applyState()
{
    if (!m_pipe || !m_prerolled)
        return;
    const bool play = m_state == Playing && !m_landing;
    if (gst_element_set_state(m_pipe->pipeline, play ? GST_STATE_PLAYING : GST_STATE_PAUSED)
        == GST_STATE_CHANGE_FAILURE)
        qDebug() << "State change refused";
}

void GstFilePlayer::onAsyncDone(quint64 generation)
{
    if (!current(generation))
        return;
    if (m_prerolled) {
        if (mendLanding())
            return;
        const bool landed = m_landing.has_value();
        m_landing.reset();
        m_heldPosition.reset();
        if (landed)
            applyState();
        return;
    }
    m_heldPosition.reset();
    // The first picture is there: carry out what was asked for meanwhile.
    m_prerolled = true;
    double target = m_pendingSeek.value_or(m_in);
    if (m_state == Playing && hasSpan() && (target < m_in || target >= m_out - Tolerance))
        target = m_in;
    if (m_pendingSeek || hasSpan() || target > 0)
        issueSeek(target);
    m_pendingSeek.reset();
    applyState();
}

void GstFilePlayer::onEnd(quint64 generation, bool segmentDone)
{
    if (!current(generation) || m_state != Playing)
        return;
    if (!m_loop) {
        if (segmentDone)
            return;
        m_state = Paused;
        m_atEnd = true;
        applyState();
        return;
    }
    const double start = hasSpan() ? m_in : 0;
    if (!segmentDone) {
        issueSeek(start);
        return;
    }
    // Without a flush the next round follows the last picture of this one seamlessly.
    const double stop = hasSpan() ? m_out : -1;
    const auto flags = GstSeekFlags(GST_SEEK_FLAG_ACCURATE | GST_SEEK_FLAG_SEGMENT);
    if (!seekStream(flags, start, stop))
        issueSeek(start);
    else
        m_appliedStop = stop;
}

void GstFilePlayer::onError(quint64 generation, bool decoding)
{
    if (!current(generation))
        return;
    // A seek that landed past the data: it is mended, or the picture shown is sought again.
    if (decoding && m_prerolled && m_landing && !m_landing->recovery) {
        if (mendLanding())
            return;
        if (auto frame = m_pipe->newest(); frame && frame->position() >= 0) {
            issueSeek(frame->position() - origin());
            m_landing->recovery = true;
            return;
        }
    }
    teardown();
    m_state = Stopped;
}

void GstFilePlayer::onFrame(quint64 generation)
{
    if (!current(generation))
        return;
    std::shared_ptr<VideoFrame> frame;
    {
        std::lock_guard lock(m_pipe->mutex);
        frame = m_pipe->latest;
        // Cleared under the same lock that reads the picture, so one arriving just afterwards is
        // sure to queue a new call.
        m_pipe->framePending = false;
    }
    if (!frame)
        return;
    m_shown = frame;
    emit frameShown(frame->image(), frame->pixelAspect(), frame->position());
}

void GstFilePlayer::videoFormatByIndex(int kind, int index, VideoRecord &record, QString &name) const
{
    const auto &formats = videoFormats();
    // With a wrong kind or index, record and name keep what the caller had in them.
    if (kind != OutputFormat || index < 0 || index >= int(formats.size())) {
        qDebug() << "No video format" << index << "of kind" << kind;
        return;
    }
    record = formats[std::size_t(index)].record;
    name = formats[std::size_t(index)].name;
}

void GstFilePlayer::setVideoFormat(int kind, const VideoRecord &record)
{
    if (kind != OutputFormat || record.width < 0 || record.height < 0 || (record.width > 0) != (record.height > 0)) {
        qDebug() << "Video format refused:" << kind << record.width << "x" << record.height;
        return;
    }
    m_format = record;
    if (m_pipe)
        m_pipe->applyFormat(m_format, m_displayArea, m_keepAspect);
}

void GstFilePlayer::setAudioOn(bool on)
{
    m_audioOn = on;
    if (m_pipe)
        m_pipe->setMute(!on);
}

} // namespace midia
