/*
 * Builds the splash window with no logo file, with a good one and with a broken one in the program
 * folder, then compares its image, size, labels and recorded dialogs. The logo must be in place
 * before the TFrmSplash is constructed, since the constructor chooses the image. The last tests
 * cover hiding by a click and the transparency key.
 */
#include "Ambiente.h"
#include "Caminhos.h"
#include "DialogosGravador.h"
#include "UfrmSplash.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {
QString caminhoLogo()
{
    return QDir(teste::pastaPrograma()).filePath(QStringLiteral("logo.bmp"));
}
} // namespace

TEST(Splash, SemLogoMostraAImagemEmbutida)
{
    TFrmSplash splash;
    ASSERT_NE(splash.SplashImage->pixmap().toImage().isNull(), true);
    EXPECT_EQ(splash.SplashImage->pixmap().size(), QSize(632, 394));
    // The window is 8 pixels larger than its image both ways: 632 x 394 gives 640 x 402.
    EXPECT_EQ(splash.size(), QSize(632 + 8, 394 + 8));
    EXPECT_EQ(splash.LblVersao->text(), QStringLiteral("release  Vs. 10.1.12.16"));
    EXPECT_EQ(splash.lblModelo->text(), QStringLiteral("GRELHIX"));
    EXPECT_EQ(splash.LblVersao->pos(), QPoint(305, 324));
    EXPECT_EQ(splash.lblModelo->pos(), QPoint(144, 176));
    EXPECT_EQ(splash.LblVersao->font().pixelSize(), 13);
    EXPECT_EQ(splash.lblModelo->font().pixelSize(), 24);
    EXPECT_EQ(splash.windowTitle(), QStringLiteral("KANTRO"));
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // A missing logo is a normal case and opens no dialog.
    EXPECT_TRUE(teste::gravador().registros().isEmpty());
}

TEST(Splash, LogoBmpDaPastaDoProgramaSubstituiAEmbutida)
{
    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(QColor(10, 200, 30));
    ASSERT_TRUE(logo.save(caminhoLogo(), "BMP"));
    TFrmSplash splash;
    const QImage mostrada = splash.SplashImage->pixmap().toImage();
    EXPECT_EQ(mostrada.size(), QSize(200, 100));
    // A pixel from the middle proves that the file's own picture is shown, not just one of its
    // size.
    EXPECT_EQ(QColor(mostrada.pixel(50, 50)), QColor(10, 200, 30));
    EXPECT_EQ(splash.size(), QSize(208, 108));
    EXPECT_EQ(splash.LblVersao->text(), QStringLiteral("release  Vs. 10.1.12.16"));
}

TEST(Splash, LogoIlegivelVaiParaACaixaDeErroEOSplashSegue)
{
    QFile logo(caminhoLogo());
    ASSERT_TRUE(logo.open(QIODevice::WriteOnly));
    logo.write("isto não é um bitmap");
    logo.close();
    TFrmSplash splash;
    ASSERT_EQ(teste::gravador().registros().size(), 1);
    EXPECT_EQ(teste::gravador().registros()[0].tipo, ui::DialogosGravador::Tipo::ErroPadrao);
    // The label keeps "Versão" because the failed load stops the start-up work before the release
    // text is set, while the embedded image stays.
    EXPECT_EQ(splash.LblVersao->text(), QStringLiteral("Versão"));
    EXPECT_EQ(splash.SplashImage->pixmap().size(), QSize(632, 394));
    splash.show();
    EXPECT_TRUE(splash.isVisible());
}

TEST(Splash, CliqueNaImagemEscondeEMantemAJanela)
{
    TFrmSplash splash;
    FrmSplash = &splash;
    splash.show();
    ASSERT_TRUE(splash.isVisible());
    // The click goes to the image label, which covers the window, and not to the window itself.
    QTest::mouseClick(splash.SplashImage, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_FALSE(splash.isVisible());
    // The click hides the window without deleting it or clearing the global pointer, so other code
    // can still use FrmSplash.
    EXPECT_EQ(FrmSplash, &splash);
}

TEST(Splash, PretoEAChaveDeTransparencia)
{
    QImage imagem(3, 1, QImage::Format_RGB32);
    imagem.setPixel(0, 0, qRgb(0, 0, 0));
    // One step of red away from black must stay opaque: the key is an exact match with no
    // tolerance.
    imagem.setPixel(1, 0, qRgb(1, 0, 0));
    imagem.setPixel(2, 0, qRgb(255, 255, 255));
    const QImage chave = aplicaChaveTransparente(imagem);
    EXPECT_EQ(qAlpha(chave.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(chave.pixel(1, 0)), 255);
    EXPECT_EQ(qAlpha(chave.pixel(2, 0)), 255);
}
