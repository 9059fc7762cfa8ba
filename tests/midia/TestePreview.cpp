/*
 * Tests how a preview shows a file player's pictures on a widget, and the geometry and level meter
 * arithmetic of the surface that paints them. The fixture joins a player to a preview placed on a
 * panel; pictures arrive asynchronously on a VideoSurface that is a child of the panel, and the
 * tests wait for the expected one before reading pixels. Panel pixels come from a grab, so they
 * show what was painted, bars and meter included. The last two tests call static functions of
 * VideoSurface directly, without media or a panel.
 */
#include "Ambiente.h"
#include "GeradorMidia.h"

#include "GstFilePlayer.h"
#include "GstPreview.h"
#include "IMFile.h"
#include "IMFormat.h"
#include "IMPreview.h"
#include "IMProps.h"
#include "Midia.h"
#include "VideoFrame.h"
#include "VideoSurface.h"

#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <utility>

using namespace midia;

namespace {

// A preview showing a file player on a panel of its own, as the preview frame hosts it.
class Preview : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clipe = teste::clipeEm(teste::pastaTeste());
        ASSERT_FALSE(clipe.isEmpty());
        objetoArquivo = createObject(QLatin1String(FilePlayerClassId));
        objetoPreview = createObject(QLatin1String(PreviewClassId));
        ASSERT_TRUE(objetoArquivo && objetoPreview);
        arquivo = std::dynamic_pointer_cast<IMFile>(objetoArquivo);
        preview = std::dynamic_pointer_cast<IMPreview>(objetoPreview);
        props = std::dynamic_pointer_cast<IMProps>(objetoPreview);
        painel.resize(320, 180);
        painel.show();
        preview->setWindow(&painel);
        objetoPreview->setSource(objetoArquivo);
    }

    // The cast is unchecked and relies on PreviewClassId creating a GstPreview. The result is null
    // once the window is taken away or the preview is closed.
    VideoSurface *superficie() const { return static_cast<GstPreview *>(objetoPreview.get())->surface(); }

    // segundos must lie within the colour list, since its whole part picks the expected colour:
    // 1.5 expects entry 1. Callers pass half seconds to stay clear of the change from one colour
    // to the next.
    void abreNoSegundo(double segundos)
    {
        arquivo->open(clipe, {});
        arquivo->seek(segundos);
        // Waits on the surface's own picture, which arrives after seek() has returned. A failed
        // ASSERT here leaves this helper but not the calling test.
        ASSERT_TRUE(teste::esperaAte([&] {
            auto *s = superficie();
            return s && !s->frame().isNull()
                && teste::corParecida(s->frame().pixelColor(5, 5), teste::coresPorSegundo()[int(segundos)]);
        }));
    }

    QColor corNoPainel(int x, int y) { return painel.grab().toImage().pixelColor(x, y); }

    QString clipe;
    std::shared_ptr<IMObject> objetoArquivo;
    std::shared_ptr<IMObject> objetoPreview;
    std::shared_ptr<IMFile> arquivo;
    std::shared_ptr<IMPreview> preview;
    std::shared_ptr<IMProps> props;
    QWidget painel;
};

} // namespace

TEST_F(Preview, MostraOVideoNoPainelESegueOTamanhoDele)
{
    ASSERT_TRUE(superficie());
    EXPECT_EQ(superficie()->parentWidget(), &painel);
    EXPECT_EQ(superficie()->geometry(), painel.rect());
    abreNoSegundo(1.5);
    EXPECT_TRUE(teste::corParecida(corNoPainel(160, 90), teste::coresPorSegundo()[1]));
    EXPECT_EQ(objetoPreview->state(), objetoArquivo->state());

    painel.resize(400, 300);
    EXPECT_EQ(superficie()->geometry(), QRect(0, 0, 400, 300));
    // Shown again in the same panel (as a resize handler does): the same surface, fitted.
    auto *antes = superficie();
    preview->setWindow(&painel);
    EXPECT_EQ(superficie(), antes);

    QWidget outro;
    outro.resize(100, 50);
    preview->setWindow(&outro);
    ASSERT_TRUE(superficie());
    EXPECT_EQ(superficie()->parentWidget(), &outro);
    EXPECT_TRUE(painel.findChildren<VideoSurface *>().isEmpty());
    // Taken off before outro leaves scope; a null window removes the surface.
    preview->setWindow(nullptr);
    EXPECT_FALSE(superficie());
}

TEST_F(Preview, ProporcaoMantidaOuEsticada)
{
    struct Caso
    {
        const char *maintainAr;
        bool bordas;
    };
    // A panel wider than the 16:9 clip: keeping the shape leaves black at the sides.
    painel.resize(400, 100);
    abreNoSegundo(0.5);
    // Both "true" and "1" keep the shape, and get() returns the text as it was set. At 100 high
    // the picture is about 178 wide, leaving some 111 on either side, so x = 10 falls in a bar and
    // x = 200 in the picture.
    for (const Caso &caso : { Caso { "true", true }, Caso { "false", false }, Caso { "1", true } }) {
        SCOPED_TRACE(caso.maintainAr);
        props->set(QStringLiteral("maintain_ar"), QString::fromLatin1(caso.maintainAr));
        EXPECT_EQ(props->get(QStringLiteral("maintain_ar")), QString::fromLatin1(caso.maintainAr));
        EXPECT_TRUE(teste::corParecida(corNoPainel(200, 50), teste::coresPorSegundo()[0]));
        EXPECT_EQ(teste::corParecida(corNoPainel(10, 50), Qt::black), caso.bordas);
    }
}

TEST_F(Preview, VideoLigadoDesligadoOuComoEsta)
{
    abreNoSegundo(3.5);
    const QColor cor = teste::coresPorSegundo()[3];
    struct Passo
    {
        int video;
        bool mostra;
    };
    // Unchanged is tried after Off and after On, so it is seen to keep either state. In another
    // order a step that wrongly switched the video could go unnoticed.
    for (const Passo &passo :
        { Passo { Off, false }, Passo { Unchanged, false }, Passo { On, true }, Passo { Unchanged, true } }) {
        SCOPED_TRACE(passo.video);
        preview->enable(Unchanged, passo.video);
        EXPECT_EQ(teste::corParecida(corNoPainel(160, 90), cor), passo.mostra);
    }
}

TEST_F(Preview, NiveisDeAudioChegamComOTomEOMedidorAparece)
{
    preview->enable(On, Unchanged);
    props->set(QStringLiteral("overlay_rms"), QStringLiteral("1"));
    props->set(QStringLiteral("overlay_rms.pos"), QStringLiteral("0.01"));
    props->set(QStringLiteral("overlay_rms.ch"), QStringLiteral("1"));
    // Half scale is about -6 dB at the peak, and a sine's RMS lies about 3 dB under its peak,
    // which gives the -9 dB waited for below.
    QList<double> rms;
    auto *player = static_cast<GstFilePlayer *>(objetoArquivo.get());
    QObject::connect(player, &GstFilePlayer::levelsMeasured, &painel,
        [&](const QList<double> &r, const QList<double> &) { rms = r; });
    arquivo->open(clipe, {});
    arquivo->play();
    // A sine at half scale: about -9 dB RMS on each of the two channels.
    ASSERT_TRUE(teste::esperaAte([&] { return rms.size() == 2 && rms[0] > -12 && rms[0] < -6; }));
    EXPECT_NEAR(rms[1], rms[0], 1.0);
    arquivo->pause();
    // The bars stand at the left edge over the red of the first second, yellow at that level.
    ASSERT_TRUE(teste::esperaAte([&] { return teste::corParecida(corNoPainel(6, 150), Qt::yellow, 60); }));

    props->set(QStringLiteral("overlay_rms"), QStringLiteral("0"));
    // The player is paused, so the bars must vanish by a repaint, without a new picture arriving.
    EXPECT_FALSE(teste::corParecida(corNoPainel(6, 150), Qt::yellow, 60));
}

TEST_F(Preview, FecharTiraASuperficieESoltaOArquivo)
{
    abreNoSegundo(0.5);
    // Closing detaches the preview from the player: its frame and state read as with no source,
    // while the player keeps its current frame.
    objetoPreview->close();
    EXPECT_FALSE(superficie());
    EXPECT_FALSE(objetoPreview->currentFrame());
    EXPECT_EQ(objetoPreview->state(), Stopped);
    // The player goes on without it.
    EXPECT_TRUE(objetoArquivo->currentFrame());
}

// The player scales each picture once, from the source straight to the size it is drawn at, while
// the current frame stays at the output format's size (1920x1080 here) and shows the same picture.
TEST_F(Preview, QuadroChegaNoTamanhoDoPainelEOAtualNoDoFormato)
{
    struct Caso
    {
        QSize painel;
        const char *maintainAr;
        // The box drawn for a 16:9 source and for a 4:3 one: the output format stretches the
        // source to its size, so a kept shape is the source's.
        QSize desenhado169;
        QSize desenhado43;
    };
    // The kept sizes follow from the smaller scale. In 400 x 300 a 16:9 picture is 400 x 225 and a
    // 4:3 one fills the panel; in 500 x 100 the widths are 100 * 16 / 9 = 177.8 and 100 * 4 / 3 =
    // 133.3, rounded to 178 and 133.
    const Caso casos[] = {
        { QSize(320, 180), "true", QSize(320, 180), QSize(240, 180) },
        // Wider and taller panels: the source's box inside them, or all of it stretched.
        { QSize(400, 300), "true", QSize(400, 225), QSize(400, 300) },
        { QSize(500, 100), "true", QSize(178, 100), QSize(133, 100) },
        { QSize(400, 300), "false", QSize(400, 300), QSize(400, 300) },
    };
    VideoRecord formato;
    QString nomeDoFormato;
    auto ajuste = std::dynamic_pointer_cast<IMFormat>(objetoArquivo);
    ajuste->videoFormatByIndex(OutputFormat, 1, formato, nomeDoFormato);
    ajuste->setVideoFormat(OutputFormat, formato);
    // SD DV, scaled up to 1080 and down again before, and a 1080 source.
    for (const auto &[nome, alta] : { std::pair { "dv.avi", false }, std::pair { "xdcam.mxf", true } }) {
        const bool quatroPorTres = !alta;
        const QString midia = teste::midiaDoFormato(QLatin1String(nome), alta);
        ASSERT_FALSE(midia.isEmpty()) << nome;
        arquivo->open(midia, {});
        // Goes up by 2 for each case, so a picture left from the previous case has another index
        // and cannot end the wait.
        int quadro = 3;
        for (const Caso &caso : casos) {
            SCOPED_TRACE(QStringLiteral("%1 %2x%3 %4")
                             .arg(QLatin1String(nome))
                             .arg(caso.painel.width())
                             .arg(caso.painel.height())
                             .arg(QLatin1String(caso.maintainAr))
                             .toStdString());
            const QSize desenhado = quatroPorTres ? caso.desenhado43 : caso.desenhado169;
            painel.resize(caso.painel);
            props->set(QStringLiteral("maintain_ar"), QString::fromLatin1(caso.maintainAr));
            // Seeks to the middle of a picture's time so that rounding cannot land on a neighbour:
            // for quadro 3 it is 3.5 / 25 = 0.14 s, inside 0.12 to 0.16. The frame's position is
            // then the start, 0.12.
            arquivo->seek((quadro + 0.5) / 25);
            ASSERT_TRUE(teste::esperaAte([&] {
                const QImage mostrado = superficie()->frame();
                return mostrado.size() == desenhado && teste::indiceDoQuadro(mostrado) == quadro;
            })) << superficie()->frame().width()
                << "x" << superficie()->frame().height();
            const auto atual = std::dynamic_pointer_cast<VideoFrame>(objetoArquivo->currentFrame());
            ASSERT_TRUE(atual);
            EXPECT_EQ(atual->image().size(), QSize(1920, 1080));
            EXPECT_EQ(teste::indiceDoQuadro(atual->image()), quadro);
            EXPECT_NEAR(atual->position(), quadro / 25.0, 0.001);
            // Painted as delivered, centred: the first stripe's middle is where the panel shows it.
            const int esquerda = (caso.painel.width() - desenhado.width()) / 2;
            // A sixteenth of the width is the middle of the first of eight equal stripes. In the
            // 500 x 100 panel the 178 wide box starts at (500 - 178) / 2 = 161, so x = 11 is read
            // at panel x 172.
            const int x = desenhado.width() / 16;
            const int y = desenhado.height() / 2;
            EXPECT_TRUE(
                teste::corParecida(corNoPainel(esquerda + x, (caso.painel.height() - desenhado.height()) / 2 + y),
                    superficie()->frame().pixelColor(x, y), 8));
            quadro += 2;
        }
    }
    // Without a preview the player's pictures are at the output format's size again.
    objetoPreview->setSource(nullptr);
    // The seek brings a picture made after the source was removed; 1.5 / 25 is the middle of
    // picture 1.
    arquivo->seek(1.5 / 25);
    ASSERT_TRUE(teste::esperaAte([&] {
        const auto atual = static_cast<GstFilePlayer *>(objetoArquivo.get())->shownFrame();
        return atual && teste::indiceDoQuadro(atual->image()) == 1;
    }));
    EXPECT_EQ(static_cast<GstFilePlayer *>(objetoArquivo.get())->shownFrame()->image().size(), QSize(1920, 1080));
}

TEST(PreviewSemFonte, RecusaFonteQueNaoEArquivo)
{
    auto preview = createObject(QLatin1String(PreviewClassId));
    auto playlist = createObject(QLatin1String(PlaylistClassId));
    // A playlist is not a file, so the preview must stay as it is without a source.
    preview->setSource(playlist);
    EXPECT_FALSE(preview->currentFrame());
    EXPECT_EQ(preview->state(), Stopped);
}

TEST(SuperficieVideo, RetanguloDaImagem)
{
    struct Caso
    {
        const char *nome;
        QSizeF area;
        QSize imagem;
        double aspectoPixel;
        bool mantem;
        QRectF esperado;
    };
    // With 160 x 90 in 400 x 100 the scale is 100 / 90, so the width is 177.78 and the left bar
    // (400 - 177.78) / 2 = 111.11. In 160 x 160 the bars are (160 - 90) / 2 = 35 high. A pixel
    // aspect of 2 makes 100 x 100 count as 200 x 100. An empty picture gives the whole area.
    const Caso casos[] = {
        { "esticada", { 400, 100 }, { 160, 90 }, 1, false, { 0, 0, 400, 100 } },
        { "faixas nos lados", { 400, 100 }, { 160, 90 }, 1, true, { 111.1111, 0, 177.7778, 100 } },
        { "faixas em cima e embaixo", { 160, 160 }, { 160, 90 }, 1, true, { 0, 35, 160, 90 } },
        { "pixel largo", { 200, 100 }, { 100, 100 }, 2, true, { 0, 0, 200, 100 } },
        { "sem imagem", { 200, 100 }, { 0, 0 }, 1, true, { 0, 0, 200, 100 } },
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QRectF r = VideoSurface::pictureRect(caso.area, caso.imagem, caso.aspectoPixel, caso.mantem);
        EXPECT_NEAR(r.x(), caso.esperado.x(), 0.01);
        EXPECT_NEAR(r.y(), caso.esperado.y(), 0.01);
        EXPECT_NEAR(r.width(), caso.esperado.width(), 0.01);
        EXPECT_NEAR(r.height(), caso.esperado.height(), 0.01);
    }
}

TEST(SuperficieVideo, MedidorDeNivel)
{
    // The scale is linear in dB from -60 to 0 and clamped outside it: (-30 + 60) / 60 = 0.5, while
    // -90 gives 0 and 3 gives 1.
    EXPECT_DOUBLE_EQ(VideoSurface::meterFraction(-90), 0);
    EXPECT_DOUBLE_EQ(VideoSurface::meterFraction(-60), 0);
    EXPECT_DOUBLE_EQ(VideoSurface::meterFraction(-30), 0.5);
    EXPECT_DOUBLE_EQ(VideoSurface::meterFraction(0), 1);
    EXPECT_DOUBLE_EQ(VideoSurface::meterFraction(3), 1);
    // With true there is a bar per channel; with false a single bar takes the loudest, here -10.
    // No levels give no bars.
    EXPECT_EQ(VideoSurface::meterBars({ -20, -10 }, true), (QList<double> { -20, -10 }));
    EXPECT_EQ(VideoSurface::meterBars({ -20, -10, -30 }, false), (QList<double> { -10 }));
    EXPECT_TRUE(VideoSurface::meterBars({}, false).isEmpty());
}
