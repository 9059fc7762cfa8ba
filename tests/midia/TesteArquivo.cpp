/*
 * Exercises the media objects made by createObject, above all the file player, on a clip whose
 * colour tells which second is shown. The fixture writes that clip and makes a player for each
 * test; objeto and arquivo are two views of the same object. Playback goes on asynchronously, so
 * the tests give an order and then wait with teste::esperaAte until position, state or picture
 * show its effect. Positions are mostly compared with a tolerance, and pictures by the colour of
 * chosen pixels.
 */
#include "Ambiente.h"
#include "GeradorMidia.h"

#include "GstRuntime.h"
#include "IMFile.h"
#include "IMFormat.h"
#include "IMFrame.h"
#include "IMObject.h"
#include "IMPlaylist.h"
#include "IMPreview.h"
#include "IMProps.h"
#include "Midia.h"
#include "VideoFormats.h"
#include "VideoFrame.h"
#include "VideoRecord.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace midia;

namespace {

// A file player with a clip of six seconds, one colour a second, made for each test.
class Arquivo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clipe = teste::clipeEm(teste::pastaTeste());
        ASSERT_FALSE(clipe.isEmpty());
        objeto = createObject(QLatin1String(FilePlayerClassId));
        ASSERT_TRUE(objeto);
        arquivo = std::dynamic_pointer_cast<IMFile>(objeto);
        ASSERT_TRUE(arquivo);
    }

    // Opens the clip and waits until its duration is known (the media has its first picture).
    void abreClipe(const QString &propriedades = {})
    {
        arquivo->open(clipe, propriedades);
        ASSERT_TRUE(teste::esperaAte([&] { return arquivo->inOut().duration > 0; }));
    }

    std::shared_ptr<VideoFrame> quadro() const { return std::dynamic_pointer_cast<VideoFrame>(objeto->currentFrame()); }

    // Waits for the picture of that time after a seek.
    bool esperaQuadroEm(double segundos) const
    {
        // At 25 frames a second a frame lasts 0.04 s, and 2.5 s falls between the frames at 2.48
        // and 2.52. The limit of 0.05 accepts either neighbour and is still far from the half
        // second to the next colour.
        return teste::esperaAte([&] {
            auto q = quadro();
            return q && std::abs(q->position() - segundos) < 0.05;
        });
    }

    QColor corDoCentro() const
    {
        auto q = quadro();
        // Without a picture the invalid QColor reads as zero in each channel, which matches none
        // of the clip's colours.
        return q ? q->image().pixelColor(q->image().width() / 2, q->image().height() / 2) : QColor();
    }

    QString clipe;
    std::shared_ptr<IMObject> objeto;
    std::shared_ptr<IMFile> arquivo;
};

} // namespace

TEST(Fabrica, CriaCadaClassePelaIdentificacaoComAsInterfacesDela)
{
    auto arquivo = createObject(QLatin1String(FilePlayerClassId));
    ASSERT_TRUE(arquivo);
    EXPECT_TRUE(std::dynamic_pointer_cast<IMFile>(arquivo));
    EXPECT_TRUE(std::dynamic_pointer_cast<IMFormat>(arquivo));
    EXPECT_FALSE(std::dynamic_pointer_cast<IMPlaylist>(arquivo));

    auto preview = createObject(QString::fromLatin1(PreviewClassId).toLower());
    ASSERT_TRUE(preview);
    EXPECT_TRUE(std::dynamic_pointer_cast<IMPreview>(preview));
    EXPECT_TRUE(std::dynamic_pointer_cast<IMProps>(preview));

    auto playlist = createObject(QLatin1String(PlaylistClassId));
    ASSERT_TRUE(playlist);
    EXPECT_TRUE(std::dynamic_pointer_cast<IMPlaylist>(playlist));
    EXPECT_FALSE(std::dynamic_pointer_cast<IMFile>(playlist));

    EXPECT_FALSE(createObject(QStringLiteral("{00000000-0000-0000-0000-000000000000}")));
    EXPECT_TRUE(disponivel());
}

TEST(Fabrica, ElementoAusenteEApontado)
{
    ASSERT_TRUE(gst::initialise());
    EXPECT_TRUE(gst::missingElements(gst::playerElements()).isEmpty());
    EXPECT_EQ(gst::missingElements({ QStringLiteral("playbin"), QStringLiteral("elemento-que-nao-existe") }),
        QStringList { QStringLiteral("elemento-que-nao-existe") });
}

TEST_F(Arquivo, AbreComDuracaoECaminho)
{
    EXPECT_EQ(objeto->state(), Stopped);
    abreClipe();
    EXPECT_EQ(arquivo->fileName(), clipe);
    EXPECT_NEAR(arquivo->inOut().duration, 6.0, 0.1);
    EXPECT_EQ(objeto->state(), Stopped);
    ASSERT_TRUE(teste::esperaAte([&] { return quadro() != nullptr; }));
    EXPECT_TRUE(teste::corParecida(corDoCentro(), teste::coresPorSegundo()[0]));
}

TEST_F(Arquivo, EstadosDeTocarPausarEParar)
{
    abreClipe();
    arquivo->play();
    EXPECT_EQ(objeto->state(), Playing);
    ASSERT_TRUE(teste::esperaAte([&] { return arquivo->position() > 0.3; }));

    arquivo->pause();
    EXPECT_EQ(objeto->state(), Paused);
    const double parado = arquivo->position();
    // A condition that stays false turns esperaAte into a plain wait of 300 ms with the event loop
    // running. A player still moving would be about 0.3 s further on, well outside the 0.05
    // allowed.
    teste::esperaAte([] { return false; }, 300);
    EXPECT_NEAR(arquivo->position(), parado, 0.05);

    arquivo->play();
    EXPECT_EQ(objeto->state(), Playing);
    ASSERT_TRUE(teste::esperaAte([&] { return arquivo->position() > parado + 0.2; }));

    arquivo->stop();
    EXPECT_EQ(objeto->state(), Stopped);
}

TEST_F(Arquivo, TocarAntesDaPrimeiraImagemComecaNoPontoPedido)
{
    // What the clip edit window does: open, seek, play, all before the media has prerolled.
    arquivo->open(clipe, {});
    arquivo->setInOut(2.0, 3.0);
    arquivo->seek(2.0);
    EXPECT_DOUBLE_EQ(arquivo->position(), 2.0);
    arquivo->play();
    // The test requests no pause, so Paused has to come from reaching the out point at 3.0. The
    // picture must still be that of second 2.
    ASSERT_TRUE(teste::esperaAte([&] { return objeto->state() == Paused; }));
    EXPECT_NEAR(arquivo->position(), 3.0, 0.1);
    EXPECT_TRUE(teste::corParecida(corDoCentro(), teste::coresPorSegundo()[2]));
}

TEST_F(Arquivo, TocarParaNoPontoDeSaida)
{
    abreClipe();
    arquivo->setInOut(1.0, 2.0);
    EXPECT_DOUBLE_EQ(arquivo->inOut().in, 1.0);
    EXPECT_DOUBLE_EQ(arquivo->inOut().out, 2.0);
    arquivo->seek(1.0);
    arquivo->play();
    ASSERT_TRUE(teste::esperaAte([&] { return objeto->state() != Playing; }));
    EXPECT_EQ(objeto->state(), Paused);
    EXPECT_NEAR(arquivo->position(), 2.0, 0.1);
    // The last picture is one of the span, not of the second after it.
    EXPECT_TRUE(teste::corParecida(corDoCentro(), teste::coresPorSegundo()[1]));

    // Playing again at the out point starts over at the in point.
    arquivo->play();
    // The position stood near 2.0, so a value under 1.9 shows the jump back. The check after it
    // makes sure that the jump did not go before the in point at 1.0.
    ASSERT_TRUE(teste::esperaAte([&] { return arquivo->position() < 1.9; }));
    EXPECT_GE(arquivo->position(), 0.95);
}

TEST_F(Arquivo, ComLoopRecomecaNoPontoDeEntrada)
{
    abreClipe(QStringLiteral("loop=true"));
    arquivo->setInOut(3.0, 3.6);
    arquivo->seek(3.0);
    arquivo->play();
    // Past 3.4 and then under 3.2 means that the player went from the out point at 3.6 back to
    // 3.0. The last wait sees it pass 3.4 again, so it really plays the second round.
    ASSERT_TRUE(teste::esperaAte([&] { return arquivo->position() > 3.4; }));
    ASSERT_TRUE(teste::esperaAte([&] { return arquivo->position() < 3.2; }));
    EXPECT_GE(arquivo->position(), 2.95);
    EXPECT_EQ(objeto->state(), Playing);
    ASSERT_TRUE(teste::esperaAte([&] { return arquivo->position() > 3.4; }));
}

TEST_F(Arquivo, SemLoopOFimDoArquivoPausaNele)
{
    abreClipe();
    // No out point is set, so the end of the file takes its place, 0.4 s after this position.
    arquivo->seek(5.6);
    arquivo->play();
    ASSERT_TRUE(teste::esperaAte([&] { return objeto->state() == Paused; }));
    EXPECT_NEAR(arquivo->position(), 6.0, 0.1);
}

TEST_F(Arquivo, ImagemNaPosicaoEDaCorDaqueleSegundo)
{
    abreClipe();
    // Backwards too, so that each seek really has to find its picture.
    for (double segundos : { 4.5, 0.5, 2.5, 5.5, 1.5, 3.5 }) {
        SCOPED_TRACE(segundos);
        arquivo->seek(segundos);
        ASSERT_TRUE(esperaQuadroEm(segundos));
        EXPECT_NEAR(arquivo->position(), segundos, 0.05);
        // int cuts 4.5 to 4, the index of the colour for that second. The half seconds keep each
        // target as far as possible from a change of colour.
        EXPECT_TRUE(teste::corParecida(corDoCentro(), teste::coresPorSegundo()[int(segundos)]));
    }
}

TEST_F(Arquivo, BuscaEmPausaDuranteOTocarContinuaDaNovaPosicao)
{
    abreClipe();
    arquivo->play();
    ASSERT_TRUE(teste::esperaAte([&] { return arquivo->position() > 0.2; }));
    arquivo->seek(4.0);
    // 4.2 lies past the target, so a player that halts at 4.0 after the seek would time out here.
    ASSERT_TRUE(teste::esperaAte([&] { return arquivo->position() > 4.2; }));
    EXPECT_EQ(objeto->state(), Playing);
    EXPECT_TRUE(teste::corParecida(corDoCentro(), teste::coresPorSegundo()[4]));
}

TEST_F(Arquivo, FontesOciosas)
{
    struct Caso
    {
        const char *nome;
        QColor esquerda;
        QColor direita;
    };
    // SMPTE bars run from white (75 % or full) at the left to blue at the right.
    const Caso casos[]
        = { { "black", Qt::black, Qt::black }, { "colorbars", QColor(224, 224, 224), QColor(0, 0, 224) } };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        arquivo->open(QString::fromLatin1(caso.nome), QStringLiteral("loop=true"));
        EXPECT_EQ(arquivo->fileName(), QString::fromLatin1(caso.nome));
        ASSERT_TRUE(teste::esperaAte([&] {
            auto q = quadro();
            // There are seven bars, each about 14 % of the width. One twentieth of the width lies
            // in the first bar and nineteen twentieths in the last. The expected 224 is within 48
            // of both 191, which is the 75 % level, and 255, so either passes.
            return q && teste::corParecida(q->image().pixelColor(q->image().width() / 20, 10), caso.esquerda);
        }));
        auto q = quadro();
        ASSERT_TRUE(q);
        EXPECT_TRUE(teste::corParecida(q->image().pixelColor(q->image().width() * 19 / 20, 10), caso.direita));
        arquivo->play();
        EXPECT_EQ(objeto->state(), Playing);
        arquivo->stop();
        EXPECT_EQ(objeto->state(), Stopped);
    }
}

TEST_F(Arquivo, NomeVazioFechaAMidia)
{
    abreClipe();
    ASSERT_TRUE(teste::esperaAte([&] { return quadro() != nullptr; }));
    arquivo->open(QString(), QStringLiteral("loop=true"));
    EXPECT_EQ(arquivo->fileName(), QString());
    EXPECT_EQ(objeto->state(), Stopped);
    EXPECT_EQ(arquivo->inOut().duration, 0);
    EXPECT_FALSE(objeto->currentFrame());
    // Nothing open: the player answers and does nothing.
    arquivo->play();
    arquivo->seek(1);
    EXPECT_EQ(objeto->state(), Stopped);
    EXPECT_EQ(arquivo->position(), 0);
}

TEST_F(Arquivo, ArquivoAusenteNaoMudaNada)
{
    abreClipe();
    // The player is first put at 2.5 and paused, away from the state of a new one, so a failed
    // open that reset something would show in the checks below.
    arquivo->seek(2.5);
    ASSERT_TRUE(esperaQuadroEm(2.5));
    arquivo->pause();
    arquivo->open(QDir(teste::pastaTeste()).filePath(QStringLiteral("nao-existe.mkv")), {});
    EXPECT_EQ(arquivo->fileName(), clipe);
    EXPECT_EQ(objeto->state(), Paused);
    EXPECT_NEAR(arquivo->position(), 2.5, 0.05);
    EXPECT_NEAR(arquivo->inOut().duration, 6.0, 0.1);
}

TEST_F(Arquivo, ArquivoQueNaoEMidiaTerminaParadoSemImagem)
{
    const QString lixo = QDir(teste::pastaTeste()).filePath(QStringLiteral("lixo.mkv"));
    QFile f(lixo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // This file exists, so the refusal cannot come from a missing path. Its content is no media,
    // and that shows up after open has returned.
    f.write(QByteArray(4096, 'x'));
    f.close();
    arquivo->open(lixo, {});
    arquivo->play();
    // The failure arrives from GStreamer later: the player then stands stopped with nothing to show.
    ASSERT_TRUE(teste::esperaAte([&] { return objeto->state() == Stopped; }));
    // With the duration back at 0, the wait in abreClipe below can be met by the newly opened clip
    // alone.
    EXPECT_EQ(arquivo->inOut().duration, 0);
    EXPECT_FALSE(objeto->currentFrame());
    // It still opens the next media.
    abreClipe();
}

TEST_F(Arquivo, FormatosDeSaidaPorIndice)
{
    auto formato = std::dynamic_pointer_cast<IMFormat>(objeto);
    ASSERT_TRUE(formato);
    VideoRecord registro;
    QString nome;
    formato->videoFormatByIndex(OutputFormat, 0, registro, nome);
    EXPECT_EQ(registro.width, 0);
    EXPECT_EQ(registro.height, 0);
    EXPECT_FALSE(nome.isEmpty());
    formato->videoFormatByIndex(OutputFormat, 1, registro, nome);
    EXPECT_EQ(registro.width, 1920);
    EXPECT_EQ(registro.height, 1080);
    // Byte places of the 48-byte record, as callers that fill it by offset see them.
    const auto *bytes = reinterpret_cast<const unsigned char *>(&registro);
    std::int32_t largura = 0;
    // memcpy reads the four bytes at offset 8 without assuming alignment. Moving width within
    // VideoRecord would break callers that rely on this place.
    std::memcpy(&largura, bytes + 8, 4);
    EXPECT_EQ(largura, 1920);

    const VideoRecord antes = registro;
    const QString nomeAntes = nome;
    // -1 is one before the first index and size() one past the last. Both must leave record and
    // name as the call with index 1 filled them.
    for (int fora : { -1, int(videoFormats().size()) }) {
        formato->videoFormatByIndex(OutputFormat, fora, registro, nome);
        EXPECT_EQ(std::memcmp(&registro, &antes, sizeof registro), 0);
        EXPECT_EQ(nome, nomeAntes);
    }
}

TEST_F(Arquivo, FormatoDeSaidaDaOTamanhoDasImagens)
{
    auto formato = std::dynamic_pointer_cast<IMFormat>(objeto);
    VideoRecord registro;
    QString nome;
    // 720 x 576 at 4:3: the 16:9 clip fits inside borders when scaling is asked for.
    formato->videoFormatByIndex(OutputFormat, 9, registro, nome);
    ASSERT_EQ(registro.width, 720);
    registro.scaling = 1;
    formato->setVideoFormat(OutputFormat, registro);
    abreClipe();
    ASSERT_TRUE(teste::esperaAte([&] { return quadro() != nullptr; }));
    auto q = quadro();
    EXPECT_EQ(q->image().size(), QSize(720, 576));
    // A 16:9 picture across the full width of a 4:3 frame takes three quarters of its height: 576
    // * 3 / 4 = 432 rows, leaving 72 above and 72 below. Row 5 is thus in the black border and row
    // 288 in the middle of the picture.
    EXPECT_TRUE(teste::corParecida(q->image().pixelColor(360, 5), Qt::black));
    EXPECT_TRUE(teste::corParecida(q->image().pixelColor(360, 288), teste::coresPorSegundo()[0]));

    // Without scaling the picture fills the format.
    registro.scaling = 0;
    formato->setVideoFormat(OutputFormat, registro);
    // The seek brings a fresh picture, made with the format just changed; at 1.5 s it has the
    // colour of index 1.
    arquivo->seek(1.5);
    ASSERT_TRUE(esperaQuadroEm(1.5));
    q = quadro();
    EXPECT_EQ(q->image().size(), QSize(720, 576));
    EXPECT_TRUE(teste::corParecida(q->image().pixelColor(360, 5), teste::coresPorSegundo()[1]));

    // The idle sources take the format's size too; a malformed record changes nothing.
    VideoRecord torto;
    torto.width = 100;
    formato->setVideoFormat(OutputFormat, torto);
    arquivo->open(QStringLiteral("colorbars"), {});
    ASSERT_TRUE(teste::esperaAte([&] {
        auto f = quadro();
        return f && teste::corParecida(f->image().pixelColor(20, 20), QColor(224, 224, 224));
    }));
    // Still 720 x 576: the record with just the width filled in did not replace the format set
    // before.
    EXPECT_EQ(quadro()->image().size(), QSize(720, 576));
}
