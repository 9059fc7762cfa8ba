// Speed of the media layer: thumbnail grab, seek to the shown picture, and playlist loading.
#include "GeradorMidia.h"

#include "GstFilePlayer.h"
#include "GstPreview.h"
#include "IMFile.h"
#include "IMFormat.h"
#include "IMFrame.h"
#include "IMPlaylist.h"
#include "IMPreview.h"
#include "Midia.h"
#include "VideoFormats.h"
#include "VideoRecord.h"
#include "VideoSurface.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

using namespace midia;

namespace {

QTemporaryDir &pasta()
{
    // QTemporaryDir replaces the six X's with characters that make the name unique, and removes
    // the folder with its contents at exit.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/grelhix-bench-XXXXXX"));
    return dir;
}

// A ten-second 1280 x 720 clip with a key frame every two seconds, a colour a second.
const QString &clipe()
{
    static const QString caminho = [] {
        const QString c = QDir(pasta().path()).filePath(QStringLiteral("clipe720.mkv"));
        QList<QColor> cores;
        // One colour per second of clip; the modulo starts the palette again if it has fewer than
        // ten.
        for (int i = 0; i < 10; ++i)
            cores << teste::coresPorSegundo()[i % teste::coresPorSegundo().size()];
        teste::Clipe formato;
        formato.largura = 1280;
        formato.altura = 720;
        // Counted in frames: 50 of them are the two seconds between key frames, at 25 frames a
        // second.
        formato.intervaloChave = 50;
        if (!teste::geraClipe(c, cores, formato))
            qFatal("bench clip not written");
        return c;
    }();
    return caminho;
}

// A file player set to the default output format (1080i) with a preview on a panel, as the
// preview frame sets them up.
struct Reprodutor
{
    std::shared_ptr<IMObject> objeto = createObject(QLatin1String(FilePlayerClassId));
    std::shared_ptr<IMObject> objetoPreview = createObject(QLatin1String(PreviewClassId));
    // Members are initialised in the order they are declared, so objeto has to stay above this
    // line; otherwise the cast would work on an empty pointer.
    std::shared_ptr<IMFile> arquivo = std::dynamic_pointer_cast<IMFile>(objeto);
    QWidget painel;
    // Start of the picture shown last. The -1 stands for none yet and lies outside the window
    // mostraEm accepts even for second 0, which reaches down only to -0.041.
    double ultimaPosicao = -1;

    explicit Reprodutor(int indiceFormato = 1, const QString &midia = clipe())
    {
        VideoRecord registro;
        QString nome;
        auto formato = std::dynamic_pointer_cast<IMFormat>(objeto);
        formato->videoFormatByIndex(OutputFormat, indiceFormato, registro, nome);
        formato->setVideoFormat(OutputFormat, registro);
        painel.resize(401, 241);
        painel.show();
        auto preview = std::dynamic_pointer_cast<IMPreview>(objetoPreview);
        preview->setWindow(&painel);
        preview->enable(Off, On);
        objetoPreview->setSource(objeto);
        QObject::connect(static_cast<GstFilePlayer *>(objeto.get()), &GstFilePlayer::frameShown, &painel,
            [this](const QImage &imagem, double, double posicao) {
                ultimaPosicao = posicao;
                ultimoIndice = teste::indiceDoQuadro(imagem);
            });
        arquivo->open(midia, {});
    }

    // The picture of that frame index is on screen.
    bool mostraQuadro(int indice)
    {
        return teste::esperaAte([&] { return ultimoIndice == indice; }, 10000);
    }

    int ultimoIndice = -1;

    // For 2.5 seconds a picture starting after 2.459 and no later than 2.501 is accepted: one
    // 0.04-second frame plus a millisecond of rounding either way. Returns false if the wait runs
    // out first.
    bool mostraEm(double segundos)
    {
        // The picture shown for a time is the one that covers it: it starts at most a frame before.
        return teste::esperaAte(
            [&] { return ultimaPosicao <= segundos + 0.001 && ultimaPosicao > segundos - 0.041; }, 10000);
    }
};

// The players the benchmarks keep between their runs; let go before the application ends, as
// their widgets and GStreamer's threads must not outlive it.
std::map<int, std::unique_ptr<Reprodutor>> &reprodutores()
{
    static std::map<int, std::unique_ptr<Reprodutor>> todos;
    return todos;
}

// The camera button's work on the shown picture, each iteration: the 62 x 35 copy and its JPEG file.
void mediMiniaturas(benchmark::State &state, Reprodutor &r)
{
    const QString destino = QDir(pasta().path()).filePath(QStringLiteral("00001234.jpg"));
    VideoRecord miniatura;
    miniatura.width = 62;
    miniatura.height = 35;
    for (auto _ : state) {
        auto quadro = r.objeto->currentFrame();
        auto pequeno = quadro ? quadro->convert(miniatura) : nullptr;
        if (!pequeno || !pequeno->saveToFile(destino)) {
            state.SkipWithError("no thumbnail written");
            return;
        }
    }
}

void BM_MiniaturaJpeg(benchmark::State &state)
{
    Reprodutor r;
    r.arquivo->seek(2.5);
    if (!r.mostraEm(2.5)) {
        state.SkipWithError("no picture");
        return;
    }
    mediMiniaturas(state, r);
}
BENCHMARK(BM_MiniaturaJpeg)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(50)->ReportAggregatesOnly(true);

void BM_BuscaAteQuadroMostrado(benchmark::State &state)
{
    // One player per output format: 1 is the preview frame's default (1080i), 0 the source's own size.
    auto &atual = reprodutores()[int(state.range(0))];
    const bool novo = !atual;
    if (novo)
        atual = std::make_unique<Reprodutor>(int(state.range(0)));
    Reprodutor &r = *atual;
    static int passo = 0;
    if (novo && !r.mostraEm(0)) {
        state.SkipWithError("no first picture");
        return;
    }
    for (auto _ : state) {
        // Positions all over the clip, most of them far from a key frame.
        const double alvo = std::fmod(0.37 + 2.93 * ++passo, 9.5);
        QElapsedTimer relogio;
        relogio.start();
        r.arquivo->seek(alvo);
        if (!r.mostraEm(alvo)) {
            state.SkipWithError("seek not shown");
            return;
        }
        state.SetIterationTime(double(relogio.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_BuscaAteQuadroMostrado)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(50)
    ->ReportAggregatesOnly(true);

// The station's formats at broadcast size (1080; DV at 576), six seconds each.
const char *const kFormatos[]
    = { "xdcam.mxf", "dnxhd.mxf", "prores.mov", "h264aac.ts", "mpeg2.mpg", "dv.avi", "longgop.mp4" };

Reprodutor *reprodutorDoFormato(benchmark::State &state)
{
    const int chave = 100 + int(state.range(0));
    auto &atual = reprodutores()[chave];
    if (!atual) {
        const QString midia = teste::midiaDoFormato(QLatin1String(kFormatos[state.range(0)]), true);
        if (midia.isEmpty())
            return nullptr;
        atual = std::make_unique<Reprodutor>(1, midia);
        if (!atual->mostraQuadro(0))
            return nullptr;
    }
    state.SetLabel(kFormatos[state.range(0)]);
    return atual.get();
}

// From the seek to the moment the picture of the frame asked for is on screen, as the seek bar
// and the clip edit window's steps ask: frames all over the clip, most far from a key frame.
void BM_BuscaPorFormato(benchmark::State &state)
{
    Reprodutor *r = reprodutorDoFormato(state);
    if (!r) {
        state.SkipWithError("clip not written or not shown");
        return;
    }
    const int quadros = std::string(kFormatos[state.range(0)]) == "dv.avi" ? 25 : 150;
    static int passo = 0;
    for (auto _ : state) {
        const int alvo = 3 + (37 * ++passo) % (quadros - 6);
        QElapsedTimer relogio;
        relogio.start();
        r->arquivo->seek((alvo + 0.3) / 25.0);
        if (!r->mostraQuadro(alvo)) {
            state.SkipWithError("seek not shown");
            return;
        }
        state.SetIterationTime(double(relogio.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_BuscaPorFormato)
    ->DenseRange(0, 6)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(30)
    ->ReportAggregatesOnly(true);

void BM_MiniaturaPorFormato(benchmark::State &state)
{
    Reprodutor *r = reprodutorDoFormato(state);
    if (!r) {
        state.SkipWithError("clip not written or not shown");
        return;
    }
    mediMiniaturas(state, *r);
}
BENCHMARK(BM_MiniaturaPorFormato)
    ->DenseRange(0, 6)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(30)
    ->ReportAggregatesOnly(true);

double segundosDeProcessador()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The XDCAM clip (1080i50, MPEG-2 at 50 Mbit/s, eight tracks) playing in the preview at the
// default output format: processor time over wall time, in cores ("nucleos").
void BM_Tocar1080i50(benchmark::State &state)
{
    const QString midia = teste::midiaDoFormato(QStringLiteral("xdcam.mxf"), true);
    Reprodutor r(1, midia);
    if (midia.isEmpty() || !r.mostraQuadro(0)) {
        state.SkipWithError("clip not shown");
        return;
    }
    std::vector<double> nucleos;
    for (auto _ : state) {
        r.arquivo->seek(0);
        r.mostraQuadro(0);
        r.arquivo->play();
        teste::esperaAte([] { return false; }, 300);
        const double cpu = segundosDeProcessador();
        QElapsedTimer relogio;
        relogio.start();
        teste::esperaAte([] { return false; }, 4000);
        nucleos.push_back((segundosDeProcessador() - cpu) / (double(relogio.nsecsElapsed()) / 1e9));
        r.arquivo->pause();
    }
    std::sort(nucleos.begin(), nucleos.end());
    state.counters["nucleos_mediana"] = nucleos[nucleos.size() / 2];
    state.counters["nucleos_max"] = nucleos.back();
}
BENCHMARK(BM_Tocar1080i50)->Unit(benchmark::kMillisecond)->Iterations(5);

double memoriaResidenteMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> campos = statm.readAll().split(' ');
    return campos.size() > 1 ? campos[1].toDouble() * 4096 / (1024.0 * 1024.0) : 0;
}

// What each clip edit window does with the media layer, 50 times: a file player and a preview on
// a panel, the XDCAM clip opened at 1080, shown, played a moment and sought, then all closed. The
// resident memory after the last cycle against after the first.
void BM_CicloDeEdicaoMemoria(benchmark::State &state)
{
    const QString midia = teste::midiaDoFormato(QStringLiteral("xdcam.mxf"), true);
    if (midia.isEmpty()) {
        state.SkipWithError("clip not written");
        return;
    }
    // The program holds one clip edit window at a time: the players of the benchmarks before go.
    reprodutores().clear();
    double depoisDoPrimeiro = 0;
    int ciclo = 0;
    for (auto _ : state) {
        {
            Reprodutor r(1, midia);
            if (!r.mostraQuadro(0)) {
                state.SkipWithError("clip not shown");
                return;
            }
            r.arquivo->play();
            teste::esperaAte([] { return false; }, 200);
            r.arquivo->seek(2.0);
            r.mostraQuadro(50);
            r.objetoPreview->close();
            r.objeto->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (++ciclo == 1)
            depoisDoPrimeiro = memoriaResidenteMb();
    }
    state.counters["rss_primeiro_MB"] = depoisDoPrimeiro;
    state.counters["rss_ultimo_MB"] = memoriaResidenteMb();
    state.counters["crescimento_MB"] = memoriaResidenteMb() - depoisDoPrimeiro;
}
BENCHMARK(BM_CicloDeEdicaoMemoria)->Unit(benchmark::kMillisecond)->Iterations(50);

const QString &playlistGrande()
{
    static const QString caminho = [] {
        const QString c = QDir(pasta().path()).filePath(QStringLiteral("grande.xml"));
        QFile f(c);
        f.open(QIODevice::WriteOnly);
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<playlist>\n");
        // Row 15 becomes code 00000015, in 0.5, out 30.5 and BREAK 1. Markers that occur twice,
        // such as %1 in the path and in the code, are filled in together.
        for (int i = 0; i < 5000; ++i)
            f.write(
                QStringLiteral("  <item arquivo=\"/home/playout/storage/%1.mkv\" in=\"%2\" out=\"%3\" "
                               "idclip=\"%4\" evento=\"BREAK %5\" idtipo=\"CH\" codigo=\"%1\" "
                               "titulo=\"CLIPE NÚMERO %4 DO ROTEIRO\" duracao=\"00:00:30\" infoclip=\"VERSÃO %5\"/>\n")
                    .arg(i, 8, 10, QLatin1Char('0'))
                    .arg(i % 7 * 0.5)
                    .arg(30 + i % 7 * 0.5)
                    .arg(i)
                    .arg(i / 10)
                    .toUtf8());
        f.write("</playlist>\n");
        // On return f goes out of scope, which flushes and closes the file before a caller can
        // read it.
        return c;
    }();
    return caminho;
}

void BM_PlaylistSoPugixml(benchmark::State &state)
{
    const QByteArray caminho = QFile::encodeName(playlistGrande());
    for (auto _ : state) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_file(caminho.constData()));
    }
}
BENCHMARK(BM_PlaylistSoPugixml)->Unit(benchmark::kMillisecond);

// What the reports window does: a new playlist object, the load, the count and total.
void BM_PlaylistCarrega(benchmark::State &state)
{
    const QString caminho = playlistGrande();
    for (auto _ : state) {
        // A new object per iteration, so that the load starts from an empty list and the count
        // below covers one file only.
        auto objeto = createObject(QLatin1String(PlaylistClassId));
        auto playlist = std::dynamic_pointer_cast<IMPlaylist>(objeto);
        int indice = 0;
        playlist->add(nullptr, caminho, QStringLiteral("'Playlist'"), indice);
        const PlaylistTotals totais = playlist->totals();
        // Must agree with the number of items playlistGrande writes.
        if (totais.count != 5000)
            state.SkipWithError("playlist not read");
        benchmark::DoNotOptimize(totais);
    }
}
BENCHMARK(BM_PlaylistCarrega)->Unit(benchmark::kMillisecond);

// Both side by side in each iteration, so that the machine's load and the allocator's state weigh
// on them alike: the counter "razao" is the load's time over the bare parse's.
void BM_PlaylistRazao(benchmark::State &state)
{
    const QString caminho = playlistGrande();
    const QByteArray nativo = QFile::encodeName(caminho);
    std::vector<double> razoes;
    for (auto _ : state) {
        QElapsedTimer relogio;
        relogio.start();
        {
            // The inner block destroys the document before the clock is read, so freeing it counts
            // as part of the parse. The playlist below is measured the same way.
            pugi::xml_document doc;
            benchmark::DoNotOptimize(doc.load_file(nativo.constData()));
        }
        const qint64 parse = relogio.nsecsElapsed();
        relogio.restart();
        {
            auto playlist = std::dynamic_pointer_cast<IMPlaylist>(createObject(QLatin1String(PlaylistClassId)));
            int indice = 0;
            playlist->add(nullptr, caminho, QStringLiteral("'Playlist'"), indice);
            benchmark::DoNotOptimize(playlist->totals());
        }
        // A load of 30 ms beside a parse of 20 ms gives 1.5.
        razoes.push_back(double(relogio.nsecsElapsed()) / double(parse));
    }
    // The median needs sorted values and is less swayed by a few disturbed iterations than a mean.
    // With 200 iterations, index 100 is the upper of the two middle values.
    std::sort(razoes.begin(), razoes.end());
    state.counters["razao_mediana"] = razoes[razoes.size() / 2];
}
BENCHMARK(BM_PlaylistRazao)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacao(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    reprodutores().clear();
    return 0;
}
