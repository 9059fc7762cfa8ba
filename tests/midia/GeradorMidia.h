#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <ostream>

// Media made at test time with GStreamer's own sources, in a container the Debian plugins both
// write and read: Matroska with VP8 video and a Vorbis tone.
namespace teste {

struct Clipe
{
    int largura = 160;
    int altura = 90;
    int quadrosPorSegundo = 25;
    // Frames between key frames: short, so that accurate seeks decode little.
    int intervaloChave = 12;
    bool comAudio = true;
};

// The colour of each second of the clips that geraClipe writes by default.
const QList<QColor> &coresPorSegundo();
// Writes a clip whose picture is cores[k] during second k, with a 440 Hz tone at half scale when
// asked; false when GStreamer could not write it.
bool geraClipe(const QString &caminho, const QList<QColor> &cores = coresPorSegundo(), const Clipe &clipe = {});
// The default clip written as "clipe.mkv" into a folder; its path, or empty text when not written.
QString clipeEm(const QString &pasta);
// Whether two colours are alike after lossy coding.
bool corParecida(QColor a, QColor b, int tolerancia = 48);
// The broadcast and common formats a station's servers hold, written by Debian's ffmpeg with the
// frame index drawn as eight vertical stripes (bit k of the index is stripe k, white when set).
struct FormatoTeste
{
    const char *nome;
    double duracao;
    double quadrosPorSegundo;
    // Audio channels a meter shows: one per channel of every track.
    int canais;
    bool entrelacado;
};
const QList<FormatoTeste> &formatosTeste();
// A format's name in test output.
inline void PrintTo(const FormatoTeste &formato, std::ostream *saida)
{
    *saida << formato.nome;
}
// The clip of a format, made once and kept for every later run of this build; empty text when
// ffmpeg could not write it. Small and short for the tests; at the broadcast size (1080, SD for
// DV), six seconds long and with a two-second GOP for H.264 when high.
QString midiaDoFormato(const QString &nome, bool alta = false);
// An interlaced MPEG-2 MXF clip whose top field is white and bottom field black: woven together
// its lines alternate, made whole they do not.
QString midiaEntrelacada();
// The frame index that a picture of those clips shows; -1 when the stripes do not read as bits.
int indiceDoQuadro(const QImage &imagem);

// Points this process's GStreamer, before it starts, at the machine's plugins without one plugin
// file (e.g. "libgstmxf.so"), with a registry of its own, both in a folder of the test: a machine
// that lacks that plugin.
void semPlugin(const QString &arquivo, const QString &pastaTeste);

// Runs the event loop until the condition holds or the time is up; whether it held.
bool esperaAte(const std::function<bool()> &condicao, int milissegundos = 15000);

} // namespace teste
