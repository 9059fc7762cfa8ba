/*
 * Writes short clips of known colours with a tone, and helps tests to wait and to compare colours.
 * geraClipe builds a GStreamer pipeline from text, pushes the frames that quadroSolido paints and
 * waits until the file is finished or has failed. esperaAte keeps the event loop running while a
 * test waits for a condition.
 */
#include "GeradorMidia.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QThread>

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <cstdlib>

namespace {

// Every test process starts with a fresh home, where GStreamer would scan all plugins again; one
// registry file for the build's test runs saves that (GStreamer replaces it atomically).
const bool registroCompartilhado = [] {
#ifdef GRELHIX_GST_REGISTRO
    // A registry already named in the environment wins. GStreamer reads the variable while it
    // initialises, so it has to be set before gst_init_check.
    if (qEnvironmentVariableIsEmpty("GST_REGISTRY"))
        qputenv("GST_REGISTRY", GRELHIX_GST_REGISTRO);
#endif
    return true;
}();

GstBuffer *quadroSolido(const QColor &cor, const teste::Clipe &clipe, int indice)
{
    const gsize tamanho = gsize(clipe.largura) * gsize(clipe.altura) * 4;
    GstBuffer *buffer = gst_buffer_new_allocate(nullptr, tamanho, nullptr);
    GstMapInfo mapa;
    gst_buffer_map(buffer, &mapa, GST_MAP_WRITE);
    for (gsize i = 0; i < tamanho; i += 4) {
        mapa.data[i] = guint8(cor.blue());
        mapa.data[i + 1] = guint8(cor.green());
        mapa.data[i + 2] = guint8(cor.red());
        mapa.data[i + 3] = 255;
    }
    gst_buffer_unmap(buffer, &mapa);
    // Frame 30 at 25 frames a second starts at 30 / 25 = 1.2 s and lasts 40 ms.
    GST_BUFFER_PTS(buffer) = gst_util_uint64_scale(guint64(indice), GST_SECOND, guint64(clipe.quadrosPorSegundo));
    GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(1, GST_SECOND, guint64(clipe.quadrosPorSegundo));
    return buffer;
}

} // namespace

namespace teste {

const QList<QColor> &coresPorSegundo()
{
    // Any two of these differ by at least 170 in some channel, well over the default tolerance of
    // corParecida, so a picture matches one second at most.
    static const QList<QColor> cores { QColor(220, 30, 30), QColor(30, 200, 30), QColor(30, 30, 220),
        QColor(230, 230, 230), QColor(220, 200, 20), QColor(200, 30, 200) };
    return cores;
}

bool geraClipe(const QString &caminho, const QList<QColor> &cores, const Clipe &clipe)
{
    (void)registroCompartilhado;
    if (!gst_init_check(nullptr, nullptr, nullptr))
        return false;
    QString descricao = QStringLiteral("appsrc name=video format=time caps=video/x-raw,format=BGRx,width=%1,height=%2,"
                                       "framerate=%3/1 ! videoconvert ! vp8enc deadline=1 cpu-used=8 "
                                       "keyframe-max-dist=%4 ! queue ! matroskamux name=mux ! filesink location=\"%5\"")
                            .arg(clipe.largura)
                            .arg(clipe.altura)
                            .arg(clipe.quadrosPorSegundo)
                            .arg(clipe.intervaloChave)
                            .arg(caminho);
    // 441 samples at 44100 Hz are 10 ms, so 100 buffers fill a second: six colours ask for 600
    // buffers, as long as the picture.
    if (clipe.comAudio)
        descricao += QStringLiteral(" audiotestsrc wave=sine freq=440 volume=0.5 samplesperbuffer=441 num-buffers=%1 ! "
                                    "audio/x-raw,rate=44100,channels=2 ! audioconvert ! vorbisenc ! queue ! mux.")
                         .arg(cores.size() * 100);
    GError *erro = nullptr;
    GstElement *pipeline = gst_parse_launch(descricao.toUtf8().constData(), &erro);
    if (!pipeline) {
        qWarning() << "Clip pipeline:" << (erro ? erro->message : "");
        g_clear_error(&erro);
        return false;
    }
    GstElement *video = gst_bin_get_by_name(GST_BIN(pipeline), "video");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    int indice = 0;
    // indice runs on across the colours, which keeps the timestamps rising over the whole clip.
    // Each push hands the buffer over to appsrc, so it is not released here.
    for (const QColor &cor : cores)
        for (int q = 0; q < clipe.quadrosPorSegundo; ++q, ++indice)
            gst_app_src_push_buffer(GST_APP_SRC(video), quadroSolido(cor, clipe, indice));
    // Without the end of stream the muxer would not finish the file, and the wait below would run
    // into its 60 seconds.
    gst_app_src_end_of_stream(GST_APP_SRC(video));
    gst_object_unref(video);
    GstBus *bus = gst_element_get_bus(pipeline);
    GstMessage *fim
        = gst_bus_timed_pop_filtered(bus, 60 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ok = fim && GST_MESSAGE_TYPE(fim) == GST_MESSAGE_EOS;
    if (fim)
        gst_message_unref(fim);
    gst_object_unref(bus);
    // An element must be back in the null state before its last reference goes.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ok && QFile::exists(caminho);
}

QString clipeEm(const QString &pasta)
{
    const QString caminho = QDir(pasta).filePath(QStringLiteral("clipe.mkv"));
    return geraClipe(caminho) ? caminho : QString();
}

bool corParecida(QColor a, QColor b, int tolerancia)
{
    return std::abs(a.red() - b.red()) <= tolerancia && std::abs(a.green() - b.green()) <= tolerancia
        && std::abs(a.blue() - b.blue()) <= tolerancia;
}

bool esperaAte(const std::function<bool()> &condicao, int milissegundos)
{
    QDeadlineTimer prazo(milissegundos);
    // The condition is tested before the time, so it runs at least once even with a limit of 0.
    // Events are processed here because a condition may wait for something the loop delivers.
    while (!condicao()) {
        if (prazo.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return true;
}

} // namespace teste
