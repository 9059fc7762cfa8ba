/*
 * Starts GStreamer, reports which element factories its registry lacks and chooses the audio
 * output for pipelines. initialise() has to succeed before the element lookups and the device
 * probe, since both use GStreamer's registry. requiredElements() merges the player's own list with
 * the format table, and its result can go to missingElements() to be checked against the machine.
 * The start-up result, the tables and the probe's answer are function-local statics, worked out on
 * first use and then kept for the life of the process.
 */
#include "GstRuntime.h"

#include <QDebug>

#include <gst/gst.h>

#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace midia::gst {

bool initialise()
{
    static bool ok = false;
    static std::once_flag once;
    // Threads that arrive during the first call wait here until ok is written. A failed start
    // counts as done too, so later calls return false without another attempt.
    std::call_once(once, [] {
#ifdef __GLIBC__
        // Every pipeline brings streaming threads of its own, and glibc gives each new thread a
        // heap (an arena) of its own: the pictures they free stay scattered over the arenas and
        // the program grows with each media opened. Two arenas keep what is freed reusable.
        mallopt(M_ARENA_MAX, 2);
#endif
        GError *error = nullptr;
        ok = gst_init_check(nullptr, nullptr, &error);
        if (!ok) {
            qWarning() << "GStreamer could not start:" << (error ? error->message : "unknown failure");
            g_clear_error(&error);
            return;
        }
        // Rank NONE keeps automatic element selection, as in uridecodebin, from picking this
        // demuxer. The lookup gives null when the plugin is not installed, and otherwise a
        // reference that is released here.
        if (GstPluginFeature *spinning = gst_registry_lookup_feature(gst_registry_get(), "avdemux_mxf")) {
            gst_plugin_feature_set_rank(spinning, GST_RANK_NONE);
            gst_object_unref(spinning);
        }
    });
    return ok;
}

void releaseFreedMemory()
{
#ifdef __GLIBC__
    // Zero asks for no spare space to be left at the top of the heap.
    malloc_trim(0);
#endif
}

QStringList missingElements(const QStringList &names)
{
    QStringList missing;
    for (const QString &name : names) {
        // The lookup gives a reference of its own, which is dropped at once because only the
        // element's existence matters.
        GstElementFactory *factory = gst_element_factory_find(name.toUtf8().constData());
        if (factory)
            gst_object_unref(factory);
        else
            missing << name;
    }
    return missing;
}

const QStringList &playerElements()
{
    static const QStringList names { QStringLiteral("uridecodebin"), QStringLiteral("videotestsrc"),
        QStringLiteral("appsink"), QStringLiteral("capsfilter"), QStringLiteral("deinterlace"),
        QStringLiteral("videoconvertscale"), QStringLiteral("audioconvert"), QStringLiteral("audioresample"),
        QStringLiteral("level"), QStringLiteral("audiomixer"), QStringLiteral("volume"), QStringLiteral("fakesink"),
        QStringLiteral("autoaudiosink") };
    return names;
}

const QList<MediaFormat> &mediaFormats()
{
    constexpr const char *base = "gstreamer1.0-plugins-base";
    constexpr const char *good = "gstreamer1.0-plugins-good";
    constexpr const char *bad = "gstreamer1.0-plugins-bad";
    constexpr const char *libav = "gstreamer1.0-libav";
    static const QList<MediaFormat> formats {
        { "MXF",
            { { "mxfdemux", bad }, { "mpegvideoparse", bad }, { "avdec_mpeg2video", libav },
                { "avdec_dnxhd", libav } } },
        { "MPEG-TS",
            { { "tsdemux", bad }, { "h264parse", bad }, { "avdec_h264", libav }, { "aacparse", good },
                { "avdec_aac", libav }, { "mpegaudioparse", good }, { "avdec_mp2float", libav } } },
        { "MPEG-PS", { { "mpegpsdemux", bad }, { "mpegvideoparse", bad }, { "avdec_mpeg2video", libav } } },
        { "MP4/MOV",
            { { "qtdemux", good }, { "h264parse", bad }, { "avdec_h264", libav }, { "avdec_prores", libav },
                { "avdec_aac", libav } } },
        { "AVI/DV", { { "avidemux", good }, { "dvdemux", good }, { "avdec_dvvideo", libav } } },
        { "Matroska", { { "matroskademux", good }, { "vp8dec", good }, { "vorbisdec", base } } },
        { "WAV", { { "wavparse", good } } },
        { "MP3", { { "mpegaudioparse", good }, { "mpg123audiodec", good } } },
    };
    return formats;
}

QStringList requiredElements()
{
    // A copy, so that adding to it leaves the shared static list as it is.
    QStringList names = playerElements();
    // Formats share elements: "mpegvideoparse" stands under both MXF and MPEG-PS but is added
    // once, so a machine without it reports it once.
    for (const MediaFormat &format : mediaFormats())
        for (const MediaElement &e : format.elements)
            if (!names.contains(QLatin1String(e.element)))
                names << QLatin1String(e.element);
    return names;
}

namespace {

// autoaudiosink settles for a fake sink of its own when no device opens: that counts as none.
bool choseRealDevice(GstElement *autoSink)
{
    bool real = false;
    GstIterator *it = gst_bin_iterate_elements(GST_BIN(autoSink));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto *child = GST_ELEMENT(g_value_get_object(&item));
        GstElementFactory *factory = gst_element_get_factory(child);
        const char *name = factory ? gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)) : "";
        if (!g_str_has_prefix(name, "fake"))
            real = true;
        // The value holds a reference to the child. It is dropped only after the factory name has
        // been compared, and leaves the value empty for the next step.
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return real;
}

} // namespace

bool hasAudioDevice()
{
    // The answer is fixed by the first call: a device connected later is not noticed until the
    // program restarts.
    static const bool found = [] {
        GstElement *probe = gst_element_factory_make("autoaudiosink", nullptr);
        if (!probe)
            return false;
        // A new element has a floating reference. Sinking it makes this function the owner, so the
        // unref below frees the probe.
        gst_object_ref_sink(probe);
        // autoaudiosink creates its inner sink on the way to READY, so its children can be
        // examined only after this change.
        const bool opened = gst_element_set_state(probe, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
        const bool real = opened && choseRealDevice(probe);
        // An element has to be back in NULL before its last reference goes, also when it failed to
        // open.
        gst_element_set_state(probe, GST_STATE_NULL);
        gst_object_unref(probe);
        if (!real)
            qDebug() << "No audio device: sound is discarded at the pace of the clock";
        return real;
    }();
    return found;
}

QByteArray audioSinkDescription()
{
    // fakesink ignores the clock by default; without sync=true it would take sound as fast as it
    // arrives.
    return hasAudioDevice() ? QByteArrayLiteral("autoaudiosink") : QByteArrayLiteral("fakesink sync=true");
}

} // namespace midia::gst
