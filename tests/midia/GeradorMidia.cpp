/*
 * Makes the clips that the media tests play and reads back what their pictures say. Broadcast
 * formats come from the ffmpeg command and stay in a cache folder between runs; clips of plain
 * colours come from a GStreamer pipeline fed frame by frame. The picture itself tells its time, by
 * a frame index in stripes or by one colour per second, so a test can check a seek without
 * trusting the player's clock. Failure is reported as empty text or false, which the caller has to
 * check. The settings of GStreamer's registry and plugins are environment variables, so they only
 * count when set before the library starts.
 */
#include "GeradorMidia.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Every test process starts with a fresh home, where GStreamer would scan all plugins again; one
// registry file for the build's test runs saves that (GStreamer replaces it atomically).
const bool registroCompartilhado = [] {
#ifdef GRELHIX_GST_REGISTRO
    // This runs while the program's static objects are built, before main can start GStreamer. A
    // registry already named in the environment is kept.
    if (qEnvironmentVariableIsEmpty("GST_REGISTRY"))
        qputenv("GST_REGISTRY", GRELHIX_GST_REGISTRO);
#endif
    // The value means nothing; the constant exists so that its initialiser runs.
    return true;
}();

// The caller owns the returned buffer until it pushes it into the pipeline.
GstBuffer *quadroSolido(const QColor &cor, const teste::Clipe &clipe, int indice)
{
    // Widened before multiplying, at four bytes per pixel: 160 by 90 gives 57600 bytes.
    const gsize tamanho = gsize(clipe.largura) * gsize(clipe.altura) * 4;
    GstBuffer *buffer = gst_buffer_new_allocate(nullptr, tamanho, nullptr);
    GstMapInfo mapa;
    gst_buffer_map(buffer, &mapa, GST_MAP_WRITE);
    for (gsize i = 0; i < tamanho; i += 4) {
        // Blue comes first because the caps in geraClipe say BGRx; the two have to change
        // together.
        mapa.data[i] = guint8(cor.blue());
        mapa.data[i + 1] = guint8(cor.green());
        mapa.data[i + 2] = guint8(cor.red());
        mapa.data[i + 3] = 255;
    }
    gst_buffer_unmap(buffer, &mapa);
    // The time is computed from the index, not by adding up durations, so rounding never
    // accumulates: frame 30 at 25 per second starts at 1.2 s.
    GST_BUFFER_PTS(buffer) = gst_util_uint64_scale(guint64(indice), GST_SECOND, guint64(clipe.quadrosPorSegundo));
    GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(1, GST_SECOND, guint64(clipe.quadrosPorSegundo));
    return buffer;
}

// The picture of every clip that midiaDoFormato writes: the frame index in eight vertical stripes.
QString listras(const char *tamanho, double quadrosPorSegundo, double duracao, const char *pixels, const char *ampliado)
{
    // Drawn small and enlarged without smoothing: the stripes stay sharp, and ffmpeg draws fast.
    QString filtro = QStringLiteral("nullsrc=s=%1:r=%2:d=%3,format=%4,geq=lum='if(mod(floor(N/pow(2\\,floor(8*X/W)))"
                                    "\\,2)\\,235\\,16)':cb=128:cr=128")
                         .arg(QLatin1String(tamanho))
                         .arg(quadrosPorSegundo)
                         .arg(duracao)
                         .arg(QLatin1String(pixels));
    // Null keeps the drawn size. The replacement touches this suffix alone, turning "1920x1080"
    // into "scale=1920:1080:flags=neighbor".
    if (ampliado)
        filtro += QStringLiteral(",scale=%1:flags=neighbor")
                      .arg(QLatin1String(ampliado))
                      .replace(QLatin1Char('x'), QLatin1Char(':'));
    return filtro;
}

// The sine source has a single channel, so argumentos makes the further ones that a format needs.
QString tom(double duracao)
{
    return QStringLiteral("sine=f=440:r=48000:d=%1").arg(duracao);
}

// ffmpeg's arguments after the inputs for each format; the inputs are the stripes (0) and a mono tone (1).
QStringList argumentos(const QString &nome, bool hd)
{
    // Once one stream is mapped by hand ffmpeg picks none by itself, so picture and sound are both
    // named.
    const QStringList estereo { QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"),
        QStringLiteral("1:a"), QStringLiteral("-ac"), QStringLiteral("2") };
    const QStringList taxaXdcam { QStringLiteral("-b:v"), QLatin1String(hd ? "50M" : "5M") };
    // A labelled filter output can be mapped only once, so the tone is split into eight copies.
    // Each becomes a track of its own, which gives the 8 channels stated in formatosTeste.
    if (nome == QLatin1String("xdcam.mxf")) {
        // XDCAM HD422 in its parts: interlaced MPEG-2 4:2:2, eight mono 24-bit PCM tracks.
        QStringList a { QStringLiteral("-filter_complex"),
            QStringLiteral("[1:a]asplit=8[a0][a1][a2][a3][a4][a5][a6][a7]"), QStringLiteral("-map"),
            QStringLiteral("0:v") };
        for (int i = 0; i < 8; ++i)
            a << QStringLiteral("-map") << QStringLiteral("[a%1]").arg(i);
        return a << QStringList { QStringLiteral("-c:v"), QStringLiteral("mpeg2video"), QStringLiteral("-pix_fmt"),
            QStringLiteral("yuv422p"), taxaXdcam[0], taxaXdcam[1], QStringLiteral("-g"), QStringLiteral("12"),
            QStringLiteral("-flags"), QStringLiteral("+ilme+ildct"), QStringLiteral("-top"), QStringLiteral("1"),
            QStringLiteral("-c:a"), QStringLiteral("pcm_s24le"), QStringLiteral("-f"), QStringLiteral("mxf") };
    }
    // With no mapping ffmpeg takes the one picture and the one tone as they are, so the sound
    // stays mono, as the table says. The DNxHR profile accepts the small picture size, which the
    // older DNxHD profiles do not.
    if (nome == QLatin1String("dnxhd.mxf"))
        return { QStringLiteral("-c:v"), QStringLiteral("dnxhd"), QStringLiteral("-profile:v"),
            QStringLiteral("dnxhr_lb"), QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), QStringLiteral("-f"),
            QStringLiteral("mxf") };
    if (nome == QLatin1String("prores.mov"))
        return estereo
            + QStringList { QStringLiteral("-c:v"), QStringLiteral("prores_ks"), QStringLiteral("-profile:v"),
                  QStringLiteral("0"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv422p10le"),
                  QStringLiteral("-c:a"), QStringLiteral("pcm_s16le") };
    // At 25 frames per second, 50 frames put a key frame every two seconds.
    if (nome == QLatin1String("h264aac.ts"))
        return estereo
            + QStringList { QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                  QStringLiteral("ultrafast"), QStringLiteral("-g"), QLatin1String(hd ? "50" : "12"),
                  QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-f"), QStringLiteral("mpegts") };
    if (nome == QLatin1String("mpeg2.mpg"))
        return estereo
            + QStringList { QStringLiteral("-c:v"), QStringLiteral("mpeg2video"), QStringLiteral("-b:v"),
                  QStringLiteral("2M"), QStringLiteral("-g"), QStringLiteral("12"), QStringLiteral("-c:a"),
                  QStringLiteral("mp2"), QStringLiteral("-f"), QStringLiteral("vob") };
    if (nome == QLatin1String("dv.avi"))
        return estereo
            + QStringList { QStringLiteral("-c:v"), QStringLiteral("dvvideo"), QStringLiteral("-c:a"),
                  QStringLiteral("pcm_s16le"), QStringLiteral("-f"), QStringLiteral("avi") };
    // Key frames 50 apart and B-frames make a seek decode a long way, through pictures stored out
    // of display order. The faststart flag moves the index ahead of the data, so the test that
    // cuts off the end of this file can still open it.
    if (nome == QLatin1String("longgop.mp4"))
        return estereo
            + QStringList { QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                  QStringLiteral("ultrafast"), QStringLiteral("-g"), QStringLiteral("50"), QStringLiteral("-bf"),
                  QStringLiteral("2"), QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-movflags"),
                  QStringLiteral("+faststart") };
    // Reached only by a name without a recipe. A row added to formatosTeste needs a branch above,
    // or ffmpeg would choose codecs from the extension.
    return {};
}

// The stripes are drawn with the chroma layout that the format stores, 4:2:2 or 4:2:0.
const char *pixelsDe(const QString &nome)
{
    if (nome == QLatin1String("xdcam.mxf") || nome == QLatin1String("dnxhd.mxf") || nome == QLatin1String("prores.mov"))
        return "yuv422p";
    return "yuv420p";
}

QString pastaDeMidia()
{
#ifdef GRELHIX_MIDIA_CACHE
    return QStringLiteral(GRELHIX_MIDIA_CACHE);
#else
    return QDir::temp().filePath(QStringLiteral("grelhix-midia-teste"));
#endif
}

} // namespace

namespace teste {

// Built on the first call, so it is ready whichever source file asks first, and the returned
// reference stays good while the program runs.
const QList<FormatoTeste> &formatosTeste()
{
    // The columns are name, seconds, frames per second, audio channels and interlacing. The
    // duration both sets the length written and is what the tests expect back.
    static const QList<FormatoTeste> formatos {
        { "xdcam.mxf", 2, 25, 8, true },
        { "dnxhd.mxf", 2, 25, 1, false },
        { "prores.mov", 2, 25, 2, false },
        { "h264aac.ts", 6, 25, 2, false },
        { "mpeg2.mpg", 2, 25, 2, false },
        { "dv.avi", 1, 25, 2, true },
        { "longgop.mp4", 3, 25, 2, false },
    };
    return formatos;
}

namespace {

// Runs ffmpeg with those arguments into the cache under that name, once per recipe.
QString gravaComFfmpeg(QStringList args, const QString &nome)
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        return {};
    // Each prepend goes to the front, so the command starts with "-v error -y".
    args.prepend(QStringLiteral("-y"));
    args.prepend(QStringLiteral("error"));
    args.prepend(QStringLiteral("-v"));
    // The file's name carries its recipe, so a changed recipe makes a new file.
    const QByteArray receita = QCryptographicHash::hash(args.join(QLatin1Char(' ')).toUtf8(), QCryptographicHash::Md5);
    QDir pasta(pastaDeMidia());
    pasta.mkpath(QStringLiteral("."));
    // The hash covers the arguments before the output path is added, so the process number in that
    // path does not change the name. It does not cover the ffmpeg program: after an upgrade, the
    // old clips stay until the folder is cleared.
    const QString caminho = pasta.filePath(QString::fromLatin1(receita.toHex().left(8)) + QLatin1Char('-') + nome);
    if (QFileInfo::exists(caminho))
        return caminho;
    // Written aside and renamed, so that test programs running at once never read half a file.
    const QString parcial = pasta.filePath(
        QStringLiteral("parte-%1-").arg(QCoreApplication::applicationPid()) + QFileInfo(caminho).fileName());
    QProcess processo;
    // The output path comes last and still ends in the format's name, because ffmpeg chooses the
    // container by extension where the recipe has no "-f", as for prores.mov and longgop.mp4.
    processo.start(ffmpeg, args << parcial);
    if (!processo.waitForFinished(60000) || processo.exitCode() != 0) {
        qWarning() << "ffmpeg:" << processo.readAllStandardError();
        QFile::remove(parcial);
        return {};
    }
    // QFile::rename does not replace an existing file. If another test program finished first, the
    // rename fails and its clip serves as well, so the result depends on the file being there, not
    // on the rename.
    QFile::rename(parcial, caminho);
    return QFileInfo::exists(caminho) ? caminho : QString();
}

} // namespace

QString midiaDoFormato(const QString &nome, bool alta)
{
    const auto &formatos = formatosTeste();
    const auto f = std::find_if(
        formatos.begin(), formatos.end(), [&](const FormatoTeste &t) { return nome == QLatin1String(t.nome); });
    if (f == formatos.end())
        return {};
    const bool dv = nome == QLatin1String("dv.avi");
    // Six seconds at 25 frames per second are 150 frames, within the 256 that eight stripes can
    // number; a clip beyond that would repeat its indices.
    const double duracao = alta ? 6 : f->duracao;
    // The DV encoder takes only standard-definition sizes, so DV is drawn at 720x576 and never
    // enlarged.
    const char *ampliado = alta && !dv ? "1920x1080" : nullptr;
    // The order of the inputs is fixed: argumentos refers to the picture as 0 and to the tone as
    // 1.
    QStringList args { QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
        listras(dv ? "720x576" : "320x180", f->quadrosPorSegundo, duracao, pixelsDe(nome), ampliado),
        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), tom(duracao) };
    return gravaComFfmpeg(args + argumentos(nome, alta), nome);
}

QString midiaEntrelacada()
{
    return gravaComFfmpeg(
        { QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("nullsrc=s=320x180:r=25:d=1,format=yuv422p,"
                           "geq=lum='if(mod(Y\\,2)\\,16\\,235)':cb=128:cr=128"),
            QStringLiteral("-c:v"), QStringLiteral("mpeg2video"), QStringLiteral("-b:v"), QStringLiteral("5M"),
            QStringLiteral("-flags"), QStringLiteral("+ilme+ildct"), QStringLiteral("-top"), QStringLiteral("1"),
            QStringLiteral("-f"), QStringLiteral("mxf") },
        QStringLiteral("linhas.mxf"));
}

// Has to run before GStreamer starts in this process. The variables are not restored, so what runs
// later in the process sees the reduced set too.
void semPlugin(const QString &arquivo, const QString &pastaTeste)
{
#ifdef GRELHIX_GST_PLUGINS
    const QDir sistema(QStringLiteral(GRELHIX_GST_PLUGINS));
#else
    const QDir sistema(QStringLiteral("/usr/lib/x86_64-linux-gnu/gstreamer-1.0"));
#endif
    const QString pasta = QDir(pastaTeste).filePath(QStringLiteral("plugins-sem-") + arquivo);
    QDir().mkpath(pasta);
    // The name must match the file exactly; a misspelt one leaves the whole set linked.
    for (const QString &nome : sistema.entryList({ QStringLiteral("*.so") }, QDir::Files))
        if (nome != arquivo)
            QFile::link(sistema.filePath(nome), QDir(pasta).filePath(nome));
    // GStreamer looks at the names ending in _1_0 first, so a value inherited there would win if
    // only the short names were set.
    for (const char *v :
        { "GST_PLUGIN_PATH", "GST_PLUGIN_PATH_1_0", "GST_PLUGIN_SYSTEM_PATH", "GST_PLUGIN_SYSTEM_PATH_1_0" })
        qputenv(v, pasta.toLocal8Bit());
    // A separate registry keeps the list cached for the full set of plugins out of this process,
    // and the reduced list out of the shared file.
    const QByteArray registro = QDir(pastaTeste).filePath(QStringLiteral("registro-reduzido.bin")).toLocal8Bit();
    qputenv("GST_REGISTRY", registro);
    qputenv("GST_REGISTRY_1_0", registro);
}

int indiceDoQuadro(const QImage &imagem)
{
    if (imagem.isNull())
        return -1;
    int indice = 0;
    for (int bit = 0; bit < 8; ++bit) {
        // The middle of each stripe, away from edges blurred by the codec: at a width of 320 the
        // columns are 20, 60 and so on up to 300.
        const int x = (2 * bit + 1) * imagem.width() / 16;
        const int luz = qGray(imagem.pixel(x, imagem.height() / 2));
        // Above 160 the bit is set, up to 90 it is clear, and anything between makes the picture
        // unreadable. Frame 13 is 1 + 4 + 8, so stripes 0, 2 and 3 are white.
        if (luz > 160)
            indice |= 1 << bit;
        else if (luz > 90)
            return -1;
    }
    return indice;
}

const QList<QColor> &coresPorSegundo()
{
    // Any two of these differ by at least 170 in some channel, far beyond the default tolerance of
    // corParecida, so one second is not taken for another.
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
    // A buffer of 441 samples at 44100 Hz lasts 10 ms, so 100 buffers per colour make the tone as
    // long as the picture: 600 for the six default colours. The closing "mux." links this branch
    // to the muxer named above.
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
    // This returns a reference of its own, released below once the last frame is in.
    GstElement *video = gst_bin_get_by_name(GST_BIN(pipeline), "video");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    int indice = 0;
    // The index runs on across colours, so the timestamps keep rising. Pushing hands the buffer
    // over to appsrc, so it is not released here.
    for (const QColor &cor : cores)
        for (int q = 0; q < clipe.quadrosPorSegundo; ++q, ++indice)
            gst_app_src_push_buffer(GST_APP_SRC(video), quadroSolido(cor, clipe, indice));
    // Without the end of stream the muxer would not finish the file, and the wait below would last
    // its full minute.
    gst_app_src_end_of_stream(GST_APP_SRC(video));
    gst_object_unref(video);
    GstBus *bus = gst_element_get_bus(pipeline);
    // Null after 60 seconds without either message, which counts as failure.
    GstMessage *fim
        = gst_bus_timed_pop_filtered(bus, 60 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ok = fim && GST_MESSAGE_TYPE(fim) == GST_MESSAGE_EOS;
    if (fim)
        gst_message_unref(fim);
    gst_object_unref(bus);
    // GStreamer requires the null state before the last reference goes; it also closes the file
    // before its existence is checked.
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
    // The limit itself still counts as alike: with 48, a red of 220 matches 172 but not 171.
    return std::abs(a.red() - b.red()) <= tolerancia && std::abs(a.green() - b.green()) <= tolerancia
        && std::abs(a.blue() - b.blue()) <= tolerancia;
}

bool esperaAte(const std::function<bool()> &condicao, int milissegundos)
{
    QDeadlineTimer prazo(milissegundos);
    // The condition is tested before the deadline, so one that already holds succeeds even with no
    // time allowed. It runs again on each turn and should be cheap.
    while (!condicao()) {
        if (prazo.hasExpired())
            return false;
        // Signals queued by the player's threads reach their receivers here; without this the
        // condition might never change.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The pause keeps the wait itself from using up a core, which the test that measures
        // processor time during such a wait relies on.
        QThread::msleep(2);
    }
    return true;
}

} // namespace teste
