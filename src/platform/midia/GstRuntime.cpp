/*
 * Starts GStreamer, looks up its element factories and picks the audio sink for pipelines.
 * Start-up and the audio probe each run once and keep their result for the life of the process.
 * The lookups and the probe use GStreamer's registry, so initialise must have succeeded before
 * them.
 */
#include "GstRuntime.h"

#include <QDebug>

#include <gst/gst.h>

#include <mutex>

namespace midia::gst {

bool initialise()
{
    static bool ok = false;
    static std::once_flag once;
    // Threads that call at the same time wait here for the first one. A failure is remembered too,
    // and later calls return false without trying again.
    std::call_once(once, [] {
        GError *error = nullptr;
        ok = gst_init_check(nullptr, nullptr, &error);
        if (!ok) {
            qWarning() << "GStreamer could not start:" << (error ? error->message : "unknown failure");
            g_clear_error(&error);
        }
    });
    return ok;
}

QStringList missingElements(const QStringList &names)
{
    QStringList missing;
    for (const QString &name : names) {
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
    static const QStringList names { QStringLiteral("playbin"), QStringLiteral("videotestsrc"),
        QStringLiteral("appsink"), QStringLiteral("capsfilter"), QStringLiteral("videoconvert"),
        QStringLiteral("videoscale"), QStringLiteral("audioconvert"), QStringLiteral("audioresample"),
        QStringLiteral("level"), QStringLiteral("volume"), QStringLiteral("fakesink"),
        QStringLiteral("autoaudiosink") };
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
        // Drops the reference the value holds on this child, so that the next step can fill it
        // again.
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return real;
}

} // namespace

bool hasAudioDevice()
{
    static const bool found = [] {
        GstElement *probe = gst_element_factory_make("autoaudiosink", nullptr);
        if (!probe)
            return false;
        // A new element has a floating reference; sinking it makes it ours, so the unref below
        // frees the probe.
        gst_object_ref_sink(probe);
        // Going to READY makes autoaudiosink choose and open its child sink, which choseRealDevice
        // then inspects. The probe has to be back at NULL before its last reference goes.
        const bool opened = gst_element_set_state(probe, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
        const bool real = opened && choseRealDevice(probe);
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
    // Without sync=true a fakesink takes buffers as fast as they arrive, and sound would no longer
    // pace playing.
    return hasAudioDevice() ? QByteArrayLiteral("autoaudiosink") : QByteArrayLiteral("fakesink sync=true");
}

} // namespace midia::gst
