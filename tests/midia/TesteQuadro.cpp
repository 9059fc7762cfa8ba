/*
 * Tests a still picture taken from a player: converting it to another size, with or without
 * keeping its shape, and saving it to disk. The fixture opens the generated clip, seeks and waits
 * until the player's current frame is the one wanted, then keeps that frame for the test.
 * convert() returns a new frame or null, and saveToFile() reports failure by its result.
 */
#include "Ambiente.h"
#include "GeradorMidia.h"

#include "IMFile.h"
#include "IMFrame.h"
#include "IMObject.h"
#include "Midia.h"
#include "VideoFrame.h"
#include "VideoRecord.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

using namespace midia;

namespace {

// The picture of the clip at 2.5 s (blue), as the camera button takes it.
class Quadro : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString clipe = teste::clipeEm(teste::pastaTeste());
        ASSERT_FALSE(clipe.isEmpty());
        objeto = createObject(QLatin1String(FilePlayerClassId));
        auto arquivo = std::dynamic_pointer_cast<IMFile>(objeto);
        arquivo->open(clipe, {});
        arquivo->seek(2.5);
        ASSERT_TRUE(teste::esperaAte([&] {
            auto q = std::dynamic_pointer_cast<VideoFrame>(objeto->currentFrame());
            // Picture starts are 0.04 s apart, so the one shown at 2.5 begins at 2.48, within the
            // 0.05 allowed.
            return q && std::abs(q->position() - 2.5) < 0.05;
        }));
        quadro = objeto->currentFrame();
    }

    // An escala of 0 stretches to the size asked for; 1 keeps the shape and leaves the rest black.
    static VideoRecord registro(int largura, int altura, int escala = 0)
    {
        VideoRecord r;
        r.width = largura;
        r.height = altura;
        r.scaling = escala;
        return r;
    }

    static QImage imagem(const std::shared_ptr<IMFrame> &q)
    {
        auto v = std::dynamic_pointer_cast<VideoFrame>(q);
        return v ? v->image() : QImage();
    }

    std::shared_ptr<IMObject> objeto;
    std::shared_ptr<IMFrame> quadro;
};

} // namespace

TEST_F(Quadro, MiniaturaJpegDe62Por35)
{
    auto miniatura = quadro->convert(registro(62, 35));
    ASSERT_TRUE(miniatura);
    EXPECT_EQ(imagem(miniatura).size(), QSize(62, 35));
    const QString caminho = QDir(teste::pastaTeste()).filePath(QStringLiteral("00001234.jpg"));
    miniatura->saveToFile(caminho);
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    // The first three bytes are checked against the JPEG signature, so the format is proved by
    // content and not by the suffix.
    EXPECT_TRUE(arquivo.read(3).startsWith("\xff\xd8\xff"));
    const QImage lida(caminho);
    EXPECT_EQ(lida.size(), QSize(62, 35));
    EXPECT_TRUE(teste::corParecida(lida.pixelColor(31, 17), teste::coresPorSegundo()[2]));
}

TEST_F(Quadro, ConversaoEsticaOuMantemAProporcao)
{
    struct Caso
    {
        const char *nome;
        VideoRecord alvo;
        QSize tamanho;
        bool faixaPreta;
    };
    // A 16:9 picture kept in 62 x 62 is about 35 high, which leaves some 13 black rows above it,
    // so row 1 is black. A size of 0 x 0 means the picture's own, 160 x 90.
    const Caso casos[] = {
        { "esticada", registro(62, 62), { 62, 62 }, false },
        { "com bordas", registro(62, 62, 1), { 62, 62 }, true },
        { "tamanho proprio", registro(0, 0), { 160, 90 }, false },
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QImage copia = imagem(quadro->convert(caso.alvo));
        ASSERT_EQ(copia.size(), caso.tamanho);
        EXPECT_TRUE(
            teste::corParecida(copia.pixelColor(copia.width() / 2, copia.height() / 2), teste::coresPorSegundo()[2]));
        EXPECT_EQ(teste::corParecida(copia.pixelColor(copia.width() / 2, 1), Qt::black), caso.faixaPreta);
    }
    EXPECT_FALSE(quadro->convert(registro(-1, 35)));
}

// A picture that cannot be written says so, and leaves nothing behind: a missing folder, and a
// name longer than the file system takes (refused even to the superuser).
TEST_F(Quadro, GravarEmPastaInexistenteNaoCriaNada)
{
    for (const QString &nome : { QStringLiteral("falta/JPG/x.jpg"), QString(300, QLatin1Char('x')) + ".jpg" }) {
        const QString caminho = QDir(teste::pastaTeste()).filePath(nome);
        EXPECT_FALSE(quadro->saveToFile(caminho)) << nome.left(20).toStdString();
        EXPECT_FALSE(QFile::exists(caminho));
    }
    // Looks for a partly written file under another name too. The save after it succeeds in the
    // same folder, so the refusals were due to the paths asked for.
    EXPECT_EQ(QDir(teste::pastaTeste()).entryList({ QStringLiteral("*x*") }, QDir::Files), QStringList {});
    EXPECT_TRUE(quadro->saveToFile(QDir(teste::pastaTeste()).filePath(QStringLiteral("x.jpg"))));
}

TEST(QuadroSemMidia, ArquivoSemNadaAbertoNaoTemImagem)
{
    auto objeto = createObject(QLatin1String(FilePlayerClassId));
    EXPECT_FALSE(objeto->currentFrame());
}
