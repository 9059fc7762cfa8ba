#include "Ambiente.h"
#include "GeradorMidia.h"

#include "GstFilePlayer.h"
#include "GstRuntime.h"
#include "IMFile.h"
#include "IMObject.h"
#include "Midia.h"
#include "VideoFrame.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>

using namespace midia;

namespace {

// A file player on the clip of one format, whose pictures tell their frame index.
class Formato : public ::testing::TestWithParam<teste::FormatoTeste>
{
protected:
    void SetUp() override
    {
        clipe = teste::midiaDoFormato(QLatin1String(GetParam().nome));
        ASSERT_FALSE(clipe.isEmpty()) << "ffmpeg did not write " << GetParam().nome;
        objeto = createObject(QLatin1String(FilePlayerClassId));
        ASSERT_TRUE(objeto);
        arquivo = std::dynamic_pointer_cast<IMFile>(objeto);
        arquivo->open(clipe, {});
        ASSERT_TRUE(teste::esperaAte([&] { return quadro() != nullptr && arquivo->inOut().duration > 0; }, 10000));
    }

    std::shared_ptr<VideoFrame> quadro() const { return std::dynamic_pointer_cast<VideoFrame>(objeto->currentFrame()); }
    int indice() const
    {
        auto q = quadro();
        return q ? teste::indiceDoQuadro(q->image()) : -1;
    }
    double quadroEmSegundos(int i) const { return i / GetParam().quadrosPorSegundo; }

    QString clipe;
    std::shared_ptr<IMObject> objeto;
    std::shared_ptr<IMFile> arquivo;
};

} // namespace

TEST_P(Formato, AbreComADuracaoEOPrimeiroQuadro)
{
    EXPECT_NEAR(arquivo->inOut().duration, GetParam().duracao, 0.1);
    EXPECT_EQ(indice(), 0);
    EXPECT_DOUBLE_EQ(arquivo->position(), 0);
}

// Each seek lands on the picture of the time asked for, and the position is that picture's start,
// counted from the clip's first picture; forwards and backwards, near the end as well.
TEST_P(Formato, BuscaMostraOQuadroPedidoEAPosicaoDele)
{
    const int ultimo = int(GetParam().duracao * GetParam().quadrosPorSegundo) - 1;
    for (int alvo : { 13, ultimo - 3, 7, 31 % ultimo, 1 }) {
        // A third of a frame into the picture: its own, not the next.
        arquivo->seek(quadroEmSegundos(alvo) + 0.3 / GetParam().quadrosPorSegundo);
        teste::esperaAte(
            [&] { return indice() == alvo && std::abs(arquivo->position() - quadroEmSegundos(alvo)) < 1e-3; }, 5000);
        EXPECT_EQ(indice(), alvo);
        EXPECT_NEAR(arquivo->position(), quadroEmSegundos(alvo), 1e-3)
            << "frame " << alvo << " raw " << quadro()->position();
    }
}

TEST_P(Formato, TocaEntreEntradaESaidaMantidas)
{
    const double entrada = quadroEmSegundos(10);
    const double saida = quadroEmSegundos(20);
    arquivo->setInOut(entrada, saida);
    auto *tocador = dynamic_cast<GstFilePlayer *>(objeto.get());
    int primeiro = -1;
    QObject::connect(tocador, &GstFilePlayer::frameShown, tocador, [&](const QImage &imagem) {
        if (primeiro < 0)
            primeiro = teste::indiceDoQuadro(imagem);
    });
    arquivo->play();
    ASSERT_TRUE(teste::esperaAte([&] { return objeto->state() == Paused; }, 8000));
    EXPECT_GE(primeiro, 10);
    EXPECT_EQ(indice(), 19);
    EXPECT_NEAR(arquivo->position(), quadroEmSegundos(19), 1e-3);
    const FileInOut pontos = arquivo->inOut();
    EXPECT_DOUBLE_EQ(pontos.in, entrada);
    EXPECT_DOUBLE_EQ(pontos.out, saida);
}

// One bar per channel of every track: XDCAM's eight mono tracks give eight.
TEST_P(Formato, MedeCadaCanalDeCadaFaixa)
{
    auto *tocador = dynamic_cast<GstFilePlayer *>(objeto.get());
    ASSERT_TRUE(tocador);
    QList<double> niveis;
    QObject::connect(tocador, &GstFilePlayer::levelsMeasured, tocador,
        [&](const QList<double> &rms, const QList<double> &) { niveis = rms; });
    arquivo->play();
    ASSERT_TRUE(teste::esperaAte(
        [&] {
            return niveis.size() == GetParam().canais
                && std::all_of(niveis.cbegin(), niveis.cend(), [](double db) { return db > -40; });
        },
        5000))
        << "channels metered: " << niveis.size();
}

INSTANTIATE_TEST_SUITE_P(Midia, Formato, ::testing::ValuesIn(teste::formatosTeste()),
    [](const ::testing::TestParamInfo<teste::FormatoTeste> &info) {
        QString nome = QLatin1String(info.param.nome);
        return nome.replace(QLatin1Char('.'), QLatin1Char('_')).toStdString();
    });

// Without the native MXF demuxer nothing installed plays an MXF file: opening one fails at once
// and leaves the processor idle, instead of libav's demuxer taking it and spinning.
TEST(FormatoSemDemuxador, MxfSemDemuxadorFalhaLogoSemOcuparOProcessador)
{
    const QString clipe = teste::midiaDoFormato(QStringLiteral("xdcam.mxf"));
    ASSERT_FALSE(clipe.isEmpty());
    teste::semPlugin(QStringLiteral("libgstmxf.so"), teste::pastaTeste());
    ASSERT_TRUE(gst::initialise());
    EXPECT_EQ(gst::missingElements(gst::requiredElements()), QStringList { QStringLiteral("mxfdemux") });
    EXPECT_FALSE(disponivel());

    GstFilePlayer tocador;
    const auto cpu = [] {
        rusage uso {};
        getrusage(RUSAGE_SELF, &uso);
        return double(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) + (uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
    };
    const double antes = cpu();
    tocador.open(clipe, {});
    tocador.play();
    // Two seconds of the event loop: a spinning demuxer burns them on a core.
    teste::esperaAte([] { return false; }, 2000);
    EXPECT_LT(cpu() - antes, 0.5);
    EXPECT_EQ(tocador.state(), Stopped);
    EXPECT_EQ(tocador.currentFrame(), nullptr);
    EXPECT_DOUBLE_EQ(tocador.inOut().duration, 0);
}

// An MP4 whose data ends before its header says: a seek past the data cannot be satisfied, and
// the position then tells where the picture on screen really is, not the time asked for.
TEST(FormatoTruncado, BuscaAlemDosDadosMostraOndeEstaAImagem)
{
    const QString inteiro = teste::midiaDoFormato(QStringLiteral("longgop.mp4"));
    ASSERT_FALSE(inteiro.isEmpty());
    QFile origem(inteiro);
    ASSERT_TRUE(origem.open(QIODevice::ReadOnly));
    const QByteArray bytes = origem.readAll();
    // Seven tenths of the three seconds: the data ends near 2.1 s.
    const QString truncado = teste::escreveArquivo(
        QDir(teste::pastaTeste()).filePath(QStringLiteral("truncado.mp4")), bytes.left(bytes.size() * 7 / 10));

    auto objeto = createObject(QLatin1String(FilePlayerClassId));
    auto arquivo = std::dynamic_pointer_cast<IMFile>(objeto);
    arquivo->open(truncado, {});
    const auto quadro = [&] { return std::dynamic_pointer_cast<VideoFrame>(objeto->currentFrame()); };
    ASSERT_TRUE(teste::esperaAte([&] { return quadro() && arquivo->inOut().duration > 2.5; }));
    for (double alvo : { 2.5, 2.9 }) {
        arquivo->seek(alvo);
        // Settled: the position is the shown picture's, whose index the picture itself tells.
        const auto assentou = [&] {
            const int i = quadro() ? teste::indiceDoQuadro(quadro()->image()) : -1;
            return i >= 0 && std::abs(arquivo->position() - i / 25.0) < 1e-3;
        };
        EXPECT_TRUE(teste::esperaAte(assentou, 5000)) << "seek " << alvo << ", position " << arquivo->position();
        EXPECT_LT(arquivo->position(), alvo);
    }
}

// Interlaced pictures are made whole: a clip whose two fields differ shows no line-by-line combing.
TEST(FormatoEntrelacado, QuadroSemPentes)
{
    const QString clipe = teste::midiaEntrelacada();
    ASSERT_FALSE(clipe.isEmpty());
    auto objeto = createObject(QLatin1String(FilePlayerClassId));
    std::dynamic_pointer_cast<IMFile>(objeto)->open(clipe, {});
    std::shared_ptr<VideoFrame> quadro;
    ASSERT_TRUE(teste::esperaAte(
        [&] { return (quadro = std::dynamic_pointer_cast<VideoFrame>(objeto->currentFrame())) != nullptr; }));
    const QImage imagem = quadro->image();
    ASSERT_EQ(imagem.height(), 180);
    int maior = 0;
    for (int y = 40; y < 140; ++y)
        maior = std::max(maior, std::abs(qGray(imagem.pixel(160, y)) - qGray(imagem.pixel(160, y + 1))));
    EXPECT_LT(maior, 40);
}
