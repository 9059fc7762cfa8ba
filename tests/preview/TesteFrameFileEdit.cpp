/*
 * Tests the preview frame of the clip program: how its buttons, seek bar and poll timer drive a
 * player, and how they store a clip's IN and OUT points and its thumbnail. The first group calls
 * the pure rules; the fixture then builds a database with two clips, a data module and the frame
 * with a real player, in that order, and takes them down in reverse. Clicks work with the player's
 * position, the clip's row and the shared cue_in_atual and cue_out_atual, so several tests set
 * those points first. Results are checked in the database, on disk, in the player and among the
 * recorded messages.
 */
#include "UFrameFileEdit.h"

#include "Ambiente.h"
#include "BancoDeTeste.h"
#include "CoresVcl.h"
#include "DialogosGravador.h"
#include "Estilo.h"
#include "GeradorMidia.h"
#include "GstFilePlayer.h"
#include "GstPreview.h"
#include "IMFile.h"
#include "IMObject.h"
#include "IMPreview.h"
#include "IMProps.h"
#include "Tratador.h"
#include "UDataModule.h"
#include "UFrmSetup.h"
#include "VideoFormats.h"
#include "VideoFrame.h"
#include "VideoSurface.h"
#include "funcoes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using Tipo = ui::DialogosGravador::Tipo;

namespace {

const QString kSep = QDir::separator();
const QString kZero = QStringLiteral("00:00:00:00");
const QString kErroFrame = QStringLiteral(" Erro ao gravar imagem do frame");
constexpr double kDuracaoClipe = 6.0; // the generated clip: one colour per second, six seconds
constexpr double kQuadro = 0.04; // at 25 frames a second

// The start of the picture that stands at a time of the generated clip.
double inicioDoQuadro(double segundos)
{
    // 2.4331 / 0.04 is 60.8, so the picture is number 60 and starts at 2.40. The small addend
    // keeps a time that is exactly a start from falling to the picture before it when the division
    // comes out a hair low.
    return std::floor(segundos / kQuadro + 1e-6) * kQuadro;
}

// Pure rules of the frame.
TEST(RegrasPreview, DuracaoEntreOsPontos)
{
    EXPECT_EQ(textoDuracao(1, 3.5), FormataTimecode(2.5));
    EXPECT_EQ(textoDuracao(3, 3), kZero);
    EXPECT_EQ(textoDuracao(4, 3), kZero);
}

TEST(RegrasPreview, PosicaoDaBarra)
{
    // The value is posicao / duracao * 1000, with exact halves going to the even number and the
    // result kept within 0 to 1000. A zero duration gives the start of the bar.
    const struct
    {
        const char *caso;
        double posicao, duracao;
        int esperado;
    } casos[] = {
        { "um terço", 2, 6, 333 },
        { "meio exato arredonda ao par abaixo", 1001, 2000, 500 }, // 500.5
        { "meio exato arredonda ao par acima", 1003, 2000, 502 }, // 501.5
        { "além do fim fica no máximo", 7, 6, 1000 },
        { "antes do início fica no mínimo", -1, 6, 0 },
        { "duração zero fica no início", 2, 0, 0 },
    };
    for (const auto &c : casos)
        EXPECT_EQ(posicaoDaBarra(c.posicao, c.duracao, 0, 1000), c.esperado) << c.caso;
}

TEST(RegrasPreview, AlvoDaBusca)
{
    // The target is the duration times the fraction, less 0.05 s: 6 * 0.5 - 0.05 = 2.95. It may be
    // negative at the start of the bar. A duration of zero or less counts as 0.001.
    EXPECT_DOUBLE_EQ(alvoDaBusca(6, 0), -0.05);
    EXPECT_DOUBLE_EQ(alvoDaBusca(6, 0.5), 2.95);
    EXPECT_DOUBLE_EQ(alvoDaBusca(0, 1), 0.001 - 0.05);
    EXPECT_DOUBLE_EQ(alvoDaBusca(-3, 1), 0.001 - 0.05);
}

TEST(RegrasPreview, CaminhoDaMiniatura)
{
    const QString pasta = QStringLiteral("/midia/clipes");
    EXPECT_EQ(caminhoMiniatura(pasta + QStringLiteral("/a.mkv"), QStringLiteral("  00001234 ")),
        QDir::toNativeSeparators(pasta + QStringLiteral("/JPG/00001234.jpg")));
    // A path without a folder part: relative to the current folder.
    EXPECT_EQ(caminhoMiniatura(QStringLiteral("a.mkv"), QStringLiteral("X1")), QStringLiteral("JPG") + kSep + "X1.jpg");
    // Codes from the shared database never lead out of the folder.
    const struct
    {
        const char *codigo;
        const char *nome;
    } casos[] = { { "../../etc/x", ".._.._etc_x.jpg" }, { "/tmp/x", "_tmp_x.jpg" }, { "a\\..\\b", "a_.._b.jpg" },
        { " .. ", "__.jpg" }, { ".", "_.jpg" } };
    // Slashes and backslashes become underscores. Dots inside a longer name stay, since without a
    // separator they climb nowhere, but a name of dots alone has them replaced too: two dots
    // between blanks are trimmed and become two underscores.
    for (const auto &c : casos)
        EXPECT_EQ(caminhoMiniatura(pasta + QStringLiteral("/a.mkv"), QLatin1String(c.codigo)),
            QDir::toNativeSeparators(pasta + QStringLiteral("/JPG/")) + QLatin1String(c.nome))
            << c.codigo;
}

TEST(RegrasPreview, IndiceDoFormatoEEscala)
{
    // Zero, negative values and text that is not a number fall back to 1, the same as a missing
    // setting.
    EXPECT_EQ(indiceDoFormato(QStringLiteral("0")), 1);
    EXPECT_EQ(indiceDoFormato(QStringLiteral("-4")), 1);
    EXPECT_EQ(indiceDoFormato(QStringLiteral("abc")), 1);
    EXPECT_EQ(indiceDoFormato(QStringLiteral("7")), 7);
    EXPECT_EQ(inteiroOuZero(QString()), 0);
    EXPECT_EQ(inteiroOuZero(QStringLiteral("x")), 0);
    EXPECT_EQ(inteiroOuZero(QStringLiteral(" 2")), 2);
}

// The frame over a clip database with two clips whose media exist; the second one ("00000002",
// cue points 1 to 5) is the current clip of the data module and of the
// search list.
class FramePreview : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pasta = teste::pastaTeste() + QStringLiteral("/midia");
        QDir().mkpath(m_pasta);
        m_clipe = teste::clipeEm(m_pasta);
        ASSERT_FALSE(m_clipe.isEmpty());
        // Kept in native form, because the frame's file names are compared with it as text.
        m_clipe = QDir::toNativeSeparators(m_clipe);
        // These two live outside the fixture, so a test would otherwise begin with the points the
        // last one left.
        cue_in_atual = 0;
        cue_out_atual = 0;
    }

    // The order matters: the player and preview are closed while the frame still exists, the frame
    // goes before the data module it works on, and DM is cleared so that it does not point at a
    // destroyed object. Some tests call this between cases and gtest calls it again at the end, so
    // it must work with nothing left to release.
    void TearDown() override
    {
        if (m_frame)
            m_frame->closeObjects();
        m_frame.reset();
        m_dm.reset();
        DM = nullptr;
        m_banco.reset();
    }

    // Called by the tests and not by SetUp, so that kCodigo and stored settings can be changed
    // before the row is written and the frame starts.
    void abre(const QString &sqlExtra = QString(), double cueIn = 1, double cueOut = 5)
    {
        const QString caminho = teste::pastaTeste() + QStringLiteral("/kantro.mdb");
        BancoDeTeste::cria(caminho, sqlExtra);
        m_banco = std::make_unique<BancoDeTeste>(caminho);
        // Both rows name the same media file but have different points, so using the wrong row
        // shows up in the cue values.
        for (const auto &[codigo, in, out] :
            { std::tuple(QStringLiteral("00000001"), 0.0, 6.0), std::tuple(kCodigo, cueIn, cueOut) })
            m_banco->executa(QStringLiteral("insert into clips (CODIGO, TIPO, TITULO, CUE_IN, CUE_OUT, ARQUIVO, DATA, "
                                            "VALIDADE) values ('%1', 'CH', 'T', %2, %3, '%4', '2024-03-05', 0)")
                                 .arg(codigo)
                                 .arg(in)
                                 .arg(out)
                                 .arg(m_clipe));
        m_dm = std::make_unique<TDM>();
        // DM and the current rows of both datasets are in place before start(), after which
        // video_file already holds the clip's path.
        DM = m_dm.get();
        ConectaBanco(*DM, caminho);
        ASSERT_TRUE(DM->Sql_Clips.locate(QStringLiteral("CODIGO"), kCodigo));
        ASSERT_TRUE(DM->sql_clips_pesquisa.locate(QStringLiteral("CODIGO"), kCodigo));
        m_frame = std::make_unique<TFrameFileEdit>();
        m_frame->show();
        m_frame->start();
        ASSERT_TRUE(m_frame->m_pFile && m_frame->m_pObject && m_frame->m_pPreview);
    }

    // Opens the clip paused at a position, as the host does, and waits for its picture.
    void abrePausado(double segundos)
    {
        f().m_pFile->open(f().video_file, QString());
        f().m_pFile->seek(segundos);
        f().m_pFile->pause();
        // The picture arrives after the calls return. For 2.4331 the wait is for a picture at
        // 2.40, the same position from the player, and a known duration, which Recue and the seek
        // bar depend on.
        ASSERT_TRUE(teste::esperaAte([&] {
            const auto quadro = std::dynamic_pointer_cast<midia::VideoFrame>(f().m_pObject->currentFrame());
            return quadro && std::abs(quadro->position() - inicioDoQuadro(segundos)) < 1e-3
                && std::abs(f().m_pFile->position() - inicioDoQuadro(segundos)) < 1e-3
                && f().m_pFile->inOut().duration > 0;
        }));
    }

    // Lets the position poll run a few times.
    void deixaOPollRodar()
    {
        int ticks = 0;
        // Qt runs slots in the order they were connected, so a handler connected earlier by the
        // frame has finished by the time the count goes up. The connection is cut afterwards
        // because the lambda refers to the local ticks.
        auto conexao = QObject::connect(f().TimerEdit, &QTimer::timeout, [&] { ++ticks; });
        ASSERT_TRUE(teste::esperaAte([&] { return ticks >= 3; }));
        QObject::disconnect(conexao);
    }

    // The stored cue points of the current clip.
    double noBanco(const char *campo)
    {
        // Asks the database itself, so a value changed in a dataset but not stored is not taken
        // for saved.
        return m_banco
            ->texto(QStringLiteral("select %1 from clips where CODIGO = '%2'").arg(QLatin1String(campo), kCodigo))
            .toDouble();
    }
    void esperaPontos(double in, double out, const char *caso = "")
    {
        EXPECT_NEAR(noBanco("CUE_IN"), in, 0.01) << caso;
        EXPECT_NEAR(noBanco("CUE_OUT"), out, 0.01) << caso;
    }
    // Fixed to 00000002 and not built from kCodigo: a test whose stored code has blanks around it
    // expects this trimmed name.
    QString miniatura() const { return m_pasta + QStringLiteral("/JPG/00000002.jpg"); }
    QString codigoNaPesquisa() { return DM->sql_clips_pesquisa.fieldByName(QStringLiteral("CODIGO")).asString(); }
    TFrameFileEdit &f() { return *m_frame; }

    // Not a constant: a test may give another code, but before abre(), which writes the row with
    // it and places the datasets on it.
    QString kCodigo = QStringLiteral("00000002");
    QString m_pasta;
    QString m_clipe;
    std::unique_ptr<BancoDeTeste> m_banco;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<TFrameFileEdit> m_frame;
};

TEST_F(FramePreview, ControlesComSeusTextos)
{
    abre();
    EXPECT_EQ(f().size(), QSize(401, 313));
    const struct
    {
        const char *nome;
        QString texto;
    } botoes[] = {
        { "BTGTIn", QStringLiteral("◄◄│") },
        { "btcuein", QStringLiteral("IN") },
        { "btcueout", QStringLiteral("OUT") },
        { "BTGTOut", QStringLiteral("►►│") },
        { "ChkVU", QStringLiteral("VU") },
        { "checkBoxAudio", QStringLiteral("PVW") },
        { "BtPlay", QStringLiteral("►") },
        { "BtPAuse", QStringLiteral("❙❙") },
        { "BTStop", QStringLiteral("■") },
        { "BtRecue", QStringLiteral("☓") },
        { "BtnFrameButton", QStringLiteral("📷") },
    };
    for (const auto &b : botoes) {
        auto *botao = f().findChild<QAbstractButton *>(QLatin1String(b.nome));
        ASSERT_TRUE(botao) << b.nome;
        EXPECT_EQ(botao->text(), b.texto) << b.nome;
        EXPECT_TRUE(botao->isEnabled()) << b.nome;
    }
    EXPECT_FALSE(f().ChkVU->isChecked());
    EXPECT_FALSE(f().checkBoxAudio->isChecked());
    EXPECT_EQ(f().BTGTIn->toolTip(), QStringLiteral("Pula para ponto de entrada"));
    EXPECT_EQ(f().BTGTOut->toolTip(), QStringLiteral("Pula para ponto de saída"));
    EXPECT_EQ(f().trackBarSeek->toolTip(), QStringLiteral("Ctrl+< / Ctrl +> atrasa/ adianta frame/frame "));
    EXPECT_EQ(f().trackBarSeek->maximum(), 1000);
    EXPECT_EQ(f().trackBarSeek->value(), 500);
    EXPECT_EQ(f().LbLPosition->text(), kZero);
    EXPECT_EQ(f().LblDuration->text(), kZero);
    EXPECT_EQ(f().Edcodigo->text(), QStringLiteral("00000000"));
    EXPECT_EQ(f().Label1->text(), QStringLiteral("Cod. Midia"));
    for (QLineEdit *caixa : { f().LbLPosition, f().LblDuration, f().Edcodigo })
        EXPECT_TRUE(caixa->isReadOnly());
    EXPECT_EQ(f().panelPreview->height(), 241);
    EXPECT_EQ(f().TimerEdit->interval(), 33);
    EXPECT_TRUE(f().TimerEdit->isActive());
    // Speed buttons of one group: one down at a time.
    f().BtPlay->click();
    f().BTStop->click();
    EXPECT_TRUE(f().BTStop->isChecked());
    EXPECT_FALSE(f().BtPlay->isChecked());
}

// Under the program's visual style: the timecode and code boxes are white on a dark ground, the
// camera button shows its picture and "OUT" has room in its button.
TEST_F(FramePreview, CaixasLegiveisCameraDesenhadaEOutInteiro)
{
    // Applied before abre() builds the frame, and cleared at the end because the style sheet
    // belongs to the application and would reach the following tests.
    ASSERT_TRUE(ui::aplicaEstilo(QStringLiteral("Charcoal Dark Slate")));
    abre();
    // Counts light pixels, those with a grey above 200, which come from the glyphs or the icon.
    // Text as dark as its ground would give none.
    const auto claros = [](const QImage &imagem) {
        int n = 0;
        for (int y = 0; y < imagem.height(); ++y)
            for (int x = 0; x < imagem.width(); ++x)
                n += qGray(imagem.pixel(x, y)) > 200 ? 1 : 0;
        return n;
    };
    // White text on the desktop colour of the Windows scheme, which is dark.
    const QColor fundo = CoresVcl::paraQColor(*CoresVcl::textoParaCor(QStringLiteral("clBackground")));
    ASSERT_LT(qGray(fundo.rgb()), 128);
    for (QLineEdit *caixa : { f().LbLPosition, f().LblDuration, f().Edcodigo }) {
        const QImage imagem = caixa->grab().toImage();
        EXPECT_EQ(QColor(imagem.pixel(1, 1)), fundo) << caixa->objectName().toStdString();
        EXPECT_GT(claros(imagem), 20) << caixa->objectName().toStdString();
    }
    ASSERT_FALSE(f().BtnFrameButton->icon().isNull());
    EXPECT_GT(claros(f().BtnFrameButton->grab().toImage()), 40);
    for (QPushButton *b : { f().btcuein, f().btcueout }) {
        // Asks the style for the room it leaves inside the button and compares that with the width
        // of the text.
        QStyleOptionButton opcao;
        opcao.initFrom(b);
        opcao.text = b->text();
        const QRect conteudo = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opcao, b);
        EXPECT_GE(conteudo.width(), b->fontMetrics().horizontalAdvance(b->text())) << b->text().toStdString();
    }
    qApp->setStyleSheet(QString());
}

TEST_F(FramePreview, StartLeAFonteOciosaEOArquivoDaPesquisa)
{
    const struct
    {
        const char *caso;
        QString valorSemNome;
        QString esperado;
    } casos[] = {
        { "sem valor", QString(), QStringLiteral("colorbars") },
        { "valor sem nome", QStringLiteral("black"), QStringLiteral("black") },
    };
    // The case without a value has to come first, since a value written by a later case is not
    // removed here.
    for (const auto &c : casos) {
        if (!c.valorSemNome.isNull())
            LeGravaRegistro(QStringLiteral("grava"), QString(), c.valorSemNome);
        abre();
        EXPECT_EQ(f().background, c.esperado) << c.caso;
        EXPECT_EQ(f().video_file, m_clipe) << c.caso;
        // Stop leaves the idle source loaded and stopped; pause is off while stopped.
        f().BTStopClick(f().BTStop);
        EXPECT_EQ(f().m_pFile->fileName(), c.esperado) << c.caso;
        // States are compared as numbers: 1 is stopped, 2 paused, 3 playing.
        EXPECT_EQ(f().pState, 1u) << c.caso;
        EXPECT_FALSE(f().BtPAuse->isEnabled()) << c.caso;
        // Releases the frame, data module and database before the next abre() creates the same
        // file again.
        TearDown();
    }
}

TEST_F(FramePreview, FormatoDeSaidaDasConfiguracoes)
{
    const struct
    {
        const char *caso;
        QString indice;
        int formato;
    } casos[] = { { "ausente vale 1", QString(), 1 }, { "zero vale 1", QStringLiteral("0"), 1 },
        { "índice 9", QStringLiteral("9"), 9 } };
    for (const auto &c : casos) {
        // Has to be stored before abre() starts the frame, so that the player's output format can
        // follow it.
        if (!c.indice.isNull())
            LeGravaRegistro(QStringLiteral("grava"), QStringLiteral("VideoFormatCH1"), c.indice);
        abre();
        abrePausado(1.5);
        auto quadro = std::dynamic_pointer_cast<midia::VideoFrame>(f().m_pObject->currentFrame());
        ASSERT_TRUE(quadro) << c.caso;
        // The stored number is used directly as the index into the list, so the absent and zero
        // cases expect entry 1, not the first entry, 0.
        const auto &r = midia::videoFormats()[size_t(c.formato)].record;
        EXPECT_EQ(quadro->image().size(), QSize(r.width, r.height)) << c.caso;
        TearDown();
    }
}

TEST_F(FramePreview, PollMostraAPosicaoEMoveABarra)
{
    abre();
    abrePausado(2.0);
    deixaOPollRodar();
    EXPECT_EQ(f().pState, 2u);
    EXPECT_EQ(f().LbLPosition->text(), QStringLiteral("00:00:02:00"));
    EXPECT_EQ(f().trackBarSeek->value(), 333);
    EXPECT_TRUE(f().btcuein->isEnabled());
    EXPECT_TRUE(f().btcueout->isEnabled());

    // Held by the operator: the bar stays where the hand puts it, and each move seeks.
    f().trackBarSeekMouseDown(f().trackBarSeek);
    // Half the bar is 3 s, less 0.05 is 2.95. That time lies in picture 73, which starts at 2.92,
    // and this is the position reported.
    f().trackBarSeek->setValue(500);
    // The position is the start of the picture shown at that time.
    EXPECT_NEAR(f().m_pFile->position(), inicioDoQuadro(kDuracaoClipe * 0.5 - 0.05), 1e-3);
    f().trackBarSeek->setValue(0);
    // The start of the bar seeks before the media's start, which the player takes as 0.
    EXPECT_NEAR(f().m_pFile->position(), 0, 0.01);
    deixaOPollRodar();
    EXPECT_EQ(f().trackBarSeek->value(), 0);
    f().trackBarSeekMouseUp(f().trackBarSeek);
    EXPECT_FALSE(f().flag_shuttle);

    // While playing the IN and OUT buttons are off.
    f().BtPlayClick(f().BtPlay);
    EXPECT_EQ(f().pState, 3u);
    EXPECT_TRUE(f().BtPAuse->isEnabled());
    deixaOPollRodar();
    EXPECT_FALSE(f().btcuein->isEnabled());
    EXPECT_FALSE(f().btcueout->isEnabled());
    // Pause and resume follow the last queried state.
    f().BtPAuseClick(f().BtPAuse);
    EXPECT_EQ(f().m_pObject->state(), 2u);
}

TEST_F(FramePreview, PausaSemTocarNadaFaz)
{
    abre();
    abrePausado(1.0);
    // pState is forced to 0 and 1 while the player really plays. The button goes by pState and not
    // by the player's state, so the player stays at 3.
    for (const quint32 estado : { 0u, 1u }) {
        f().pState = estado;
        f().m_pFile->play();
        f().BtPAuseClick(f().BtPAuse);
        EXPECT_EQ(f().m_pObject->state(), 3u) << estado;
    }
}

TEST_F(FramePreview, PlayUsaOsPontosDoClipe)
{
    abre();
    // Both preview points are 0 from SetUp, so the 1 and 5 seen afterwards come from the clip's
    // row, and the player is given the same pair.
    f().BtPlayClick(f().BtPlay);
    EXPECT_DOUBLE_EQ(cue_in_atual, 1);
    EXPECT_DOUBLE_EQ(cue_out_atual, 5);
    EXPECT_EQ(f().LblDuration->text(), QStringLiteral("00:00:04:00"));
    EXPECT_EQ(f().m_pFile->fileName(), m_clipe);
    EXPECT_DOUBLE_EQ(f().m_pFile->inOut().in, 1);
    EXPECT_DOUBLE_EQ(f().m_pFile->inOut().out, 5);
}

TEST_F(FramePreview, PlayComSaidaAntesDaEntradaMantemOsPontosDoPreview)
{
    // IN 4 after OUT 2 is not a usable pair, so Play keeps the preview's own 0.5 to 3.
    abre(QString(), 4, 2);
    cue_in_atual = 0.5;
    cue_out_atual = 3;
    f().BtPlayClick(f().BtPlay);
    EXPECT_DOUBLE_EQ(cue_in_atual, 0.5);
    EXPECT_DOUBLE_EQ(cue_out_atual, 3);
    EXPECT_DOUBLE_EQ(f().m_pFile->inOut().in, 0.5);
    EXPECT_DOUBLE_EQ(f().m_pFile->inOut().out, 3);
    // 3 - 0.5 = 2.5 s. The half second reads as 15 in the last field, so that field does not count
    // the clip's pictures, which come 25 to a second.
    EXPECT_EQ(f().LblDuration->text(), QStringLiteral("00:00:02:15"));
}

// Points marked from the picture are the start of the picture shown, not a time inside it.
TEST_F(FramePreview, PontosMarcadosNoInicioDoQuadroMostrado)
{
    abre();
    cue_in_atual = 1;
    abrePausado(2.4331);
    const auto quadro = std::dynamic_pointer_cast<midia::VideoFrame>(f().m_pObject->currentFrame());
    ASSERT_TRUE(quadro);
    EXPECT_NEAR(quadro->position(), 2.40, 1e-6);
    f().btcueoutClick(f().btcueout);
    EXPECT_NEAR(noBanco("CUE_OUT"), 2.40, 1e-6);
    // 1.2399 lies just before picture 31 starts at 1.24, so the position must fall back to picture
    // 30 at 1.20 and not round up.
    f().m_pFile->seek(1.2399);
    ASSERT_TRUE(teste::esperaAte([&] { return std::abs(f().m_pFile->position() - 1.20) < 1e-6; }));
    f().btcueinClick(f().btcuein);
    EXPECT_NEAR(noBanco("CUE_IN"), 1.20, 1e-6);
}

TEST_F(FramePreview, InGravaOsPontosEAMiniatura)
{
    abre();
    cue_in_atual = 1;
    cue_out_atual = 5;
    abrePausado(2.0);
    // 2 lies before the OUT of 5, so the pair is stored and a thumbnail written.
    f().btcueinClick(f().btcuein);
    esperaPontos(2, 5);
    EXPECT_EQ(f().LblDuration->text(), QStringLiteral("00:00:03:00"));
    // The search list stands on the clip again.
    EXPECT_EQ(codigoNaPesquisa(), kCodigo);
    // The thumbnail under the trimmed code, beside the media, at 62 x 35.
    QImage imagem(miniatura());
    ASSERT_FALSE(imagem.isNull());
    EXPECT_EQ(imagem.size(), QSize(62, 35));
    EXPECT_TRUE(teste::corParecida(imagem.pixelColor(30, 17), teste::coresPorSegundo()[2]));
    EXPECT_TRUE(teste::gravador().textos().isEmpty());
}

TEST_F(FramePreview, InDepoisDaSaidaNaoGravaEOutDepoisGravaOsDois)
{
    abre();
    f().BtPlayClick(f().BtPlay); // cue points 1 to 5 from the clip
    f().m_pFile->pause();
    f().m_pFile->seek(5.5);
    ASSERT_TRUE(teste::esperaAte([&] { return std::abs(f().m_pFile->position() - 5.5) < 0.01; }));
    f().btcueinClick(f().btcuein);
    // IN at 5.5 is past OUT at 5: the preview's point moves, but the row keeps 1 and 5 and no
    // thumbnail is made.
    EXPECT_DOUBLE_EQ(cue_in_atual, 5.5);
    EXPECT_EQ(f().LblDuration->text(), kZero);
    esperaPontos(1, 5);
    EXPECT_FALSE(QFile::exists(miniatura()));

    f().m_pFile->seek(5.8);
    ASSERT_TRUE(teste::esperaAte([&] { return std::abs(f().m_pFile->position() - 5.8) < 0.01; }));
    f().btcueoutClick(f().btcueout);
    // OUT at 5.8 makes the pair valid again, so this click also stores the IN that was held back.
    esperaPontos(5.5, 5.8);
    EXPECT_EQ(codigoNaPesquisa(), kCodigo);
    EXPECT_FALSE(DM->sql_clips_pesquisa.controlsDisabled());
    // OUT takes no thumbnail.
    EXPECT_FALSE(QFile::exists(miniatura()));
}

TEST_F(FramePreview, PontoIgualAoOutroGravaComDuracaoZero)
{
    const struct
    {
        const char *caso;
        bool entrada;
    } casos[] = { { "IN na saída", true }, { "OUT na entrada", false } };
    for (const auto &c : casos) {
        abre();
        abrePausado(3.0);
        // The other point exactly where the player stands.
        const double aqui = f().m_pFile->position();
        // Uses the position read from the player and not 3.0, so both points are the same double
        // and the equal case is really met. Equal points are stored, unlike an IN past OUT.
        cue_in_atual = c.entrada ? 0 : aqui;
        cue_out_atual = c.entrada ? aqui : 5;
        if (c.entrada)
            f().btcueinClick(f().btcuein);
        else
            f().btcueoutClick(f().btcueout);
        esperaPontos(3, 3, c.caso);
        EXPECT_EQ(f().LblDuration->text(), kZero) << c.caso;
        TearDown();
    }
}

TEST_F(FramePreview, GravacaoRecusadaReabilitaAPesquisa)
{
    // The trigger stops updates but not inserts, so abre() can still fill the table and the
    // refusal falls on the click.
    abre(QStringLiteral("create trigger recusa before update on clips begin select raise(abort, 'recusado'); end;"));
    abrePausado(2.0);
    cue_in_atual = 1;
    cue_out_atual = 0;
    // Runs the click under the program's error handling, so the failure ends as a message that
    // gravador() records.
    ui::executaTratado([&] { f().btcueoutClick(f().btcueout); });
    EXPECT_EQ(teste::gravador().textos(), QStringList { QStringLiteral("Não foi possível cadastrar o clip!") });
    EXPECT_FALSE(DM->sql_clips_pesquisa.controlsDisabled());
    // The preview's point has moved although the row has not: a refused store does not roll it
    // back.
    EXPECT_NEAR(cue_out_atual, 2.0, 0.01);
    esperaPontos(1, 5);

    // IN: no thumbnail follows the refused store.
    teste::gravador().limpa();
    cue_out_atual = 5;
    ui::executaTratado([&] { f().btcueinClick(f().btcuein); });
    EXPECT_EQ(teste::gravador().textos(), QStringList { QStringLiteral("Não foi possível cadastrar o clip!") });
    EXPECT_FALSE(QFile::exists(miniatura()));
}

TEST_F(FramePreview, CameraSemQuadroApagaAMiniaturaAntiga)
{
    abre();
    QDir().mkpath(m_pasta + QStringLiteral("/JPG"));
    QFile antiga(miniatura());
    ASSERT_TRUE(antiga.open(QIODevice::WriteOnly));
    antiga.write("velha");
    antiga.close();
    // Nothing is open: no picture.
    f().BtnFrameButtonClick(f().BtnFrameButton);
    // A picture of an earlier moment must not stay as the thumbnail when there is none to take,
    // and this is not reported as an error.
    EXPECT_FALSE(QFile::exists(miniatura()));
    EXPECT_TRUE(teste::gravador().textos().isEmpty());
    EXPECT_EQ(codigoNaPesquisa(), kCodigo);
}

TEST_F(FramePreview, CameraGravaSobOCodigoSemBrancos)
{
    // The row and the lookups keep the blanks, but the thumbnail's name is trimmed, so miniatura()
    // still finds it.
    kCodigo = QStringLiteral(" 00000002 ");
    abre();
    abrePausado(4.2);
    ASSERT_FALSE(QDir(m_pasta + QStringLiteral("/JPG")).exists());
    f().BtnFrameButtonClick(f().BtnFrameButton);
    QImage imagem(miniatura());
    ASSERT_FALSE(imagem.isNull());
    EXPECT_EQ(imagem.size(), QSize(62, 35));
    EXPECT_TRUE(teste::corParecida(imagem.pixelColor(30, 17), teste::coresPorSegundo()[4]))
        << imagem.pixelColor(30, 17).name().toStdString();
    // The search list's FRAME looks for the code as stored, with its blanks, and finds none.
    ASSERT_TRUE(DM->sql_clips_pesquisa.locate(QStringLiteral("CODIGO"), kCodigo));
    EXPECT_EQ(DM->sql_clips_pesquisa.fieldByName(QStringLiteral("FRAME")).asString(), QStringLiteral("NO-CUE"));
}

TEST_F(FramePreview, CameraQueNaoGravaAvisaEAindaRelocaliza)
{
    abre();
    abrePausado(1.0);
    // A file where the folder should be: the folder cannot be made.
    QFile bloqueio(m_pasta + QStringLiteral("/JPG"));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    // The failure gives one message and must not cut the click short: the list is still placed on
    // the clip and its controls are left enabled.
    f().BtnFrameButtonClick(f().BtnFrameButton);
    EXPECT_EQ(teste::gravador().textos(), QStringList { kErroFrame });
    EXPECT_EQ(codigoNaPesquisa(), kCodigo);
    EXPECT_FALSE(DM->sql_clips_pesquisa.controlsDisabled());
}

// A code that climbs folders writes its thumbnail inside "JPG", and nowhere else.
TEST_F(FramePreview, CameraComCodigoQueSobePastasGravaSoEmJPG)
{
    kCodigo = QStringLiteral("../../fora");
    abre();
    abrePausado(1.0);
    f().BtnFrameButtonClick(f().BtnFrameButton);
    EXPECT_TRUE(teste::gravador().textos().isEmpty());
    QStringList gravadas;
    // Hidden files are included because the expected name starts with a dot. The search covers the
    // whole test folder, so a thumbnail written outside JPG would appear in the list.
    QDirIterator it(
        teste::pastaTeste(), { QStringLiteral("*.jpg") }, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        gravadas << it.next();
    EXPECT_EQ(gravadas, QStringList { m_pasta + QStringLiteral("/JPG/.._.._fora.jpg") });
}

// A thumbnail that cannot be written is reported, and the search list is still relocated.
TEST_F(FramePreview, MiniaturaQueNaoSeGravaAvisa)
{
    // With .jpg added this is longer than the 255 characters common file systems allow, so the
    // write fails though nothing blocks the folder.
    kCodigo = QString(300, QLatin1Char('A'));
    abre();
    abrePausado(1.0);
    f().BtnFrameButtonClick(f().BtnFrameButton);
    EXPECT_EQ(teste::gravador().textos(), QStringList { kErroFrame });
    EXPECT_EQ(codigoNaPesquisa(), kCodigo);
    EXPECT_FALSE(DM->sql_clips_pesquisa.controlsDisabled());
}

// Without media open (none yet, a file that is missing, a file that is not media) there is no
// duration: Recue leaves the clip's points and the preview's as they are.
TEST_F(FramePreview, RecueSemMidiaNaoMudaOsPontos)
{
    abre();
    const QString lixo = teste::escreveArquivo(m_pasta + QStringLiteral("/lixo.mkv"), QByteArray(4096, 'x'));
    for (const QString &arquivo : { QString(), m_pasta + QStringLiteral("/nao-existe.mkv"), lixo }) {
        if (!arquivo.isEmpty()) {
            f().m_pFile->open(arquivo, QString());
            // The condition never holds, so this waits out its limit and gives the failed open
            // time to take effect.
            teste::esperaAte([] { return false; }, 300);
        }
        cue_in_atual = 1;
        cue_out_atual = 5;
        f().BtRecueClick(f().BtRecue);
        EXPECT_EQ(cue_in_atual, 1) << arquivo.toStdString();
        EXPECT_EQ(cue_out_atual, 5);
        // The dataset's row is checked as well as the preview's points, since Recue changes both
        // when there is a duration.
        EXPECT_EQ(DM->Sql_Clips.fieldByName(QStringLiteral("CUE_IN")).asFloat(), 1);
        EXPECT_EQ(DM->Sql_Clips.fieldByName(QStringLiteral("CUE_OUT")).asFloat(), 5);
    }
}

// Play with a clip whose file is missing starts nothing: no black picture reported as playing.
TEST_F(FramePreview, PlaySemMidiaNaoMudaOEstado)
{
    abre();
    f().video_file = m_pasta + QStringLiteral("/nao-existe.mkv");
    f().BtPlayClick(f().BtPlay);
    EXPECT_EQ(f().m_pObject->state(), midia::Stopped);
    EXPECT_EQ(f().pState, midia::Stopped);
    EXPECT_TRUE(f().m_pFile->fileName().isEmpty());
    EXPECT_FALSE(f().BtPAuse->isEnabled());
}

TEST_F(FramePreview, RecueVoltaAoArquivoInteiro)
{
    abre();
    abrePausado(1.0);
    f().BtRecueClick(f().BtRecue);
    EXPECT_DOUBLE_EQ(cue_in_atual, 0);
    EXPECT_NEAR(cue_out_atual, kDuracaoClipe, 0.05);
    // The file's real length may differ slightly from 6 s, so the stored OUT is compared with the
    // value Recue set and not with the constant.
    esperaPontos(0, cue_out_atual);
    EXPECT_DOUBLE_EQ(f().m_pFile->inOut().out, cue_out_atual);
    EXPECT_EQ(f().LblDuration->text(), FormataTimecode(cue_out_atual));
}

TEST_F(FramePreview, IrParaEntradaESaidaUsaOClipe)
{
    abre();
    abrePausado(2.0);
    // With the preview's points at 0, positions 1 and 5 can come from the clip's row alone. The
    // jumps leave the player paused.
    cue_in_atual = 0;
    cue_out_atual = 0;
    f().BTGTInClick(f().BTGTIn);
    EXPECT_NEAR(f().m_pFile->position(), 1, 0.01);
    f().BTGTOutClick(f().BTGTOut);
    EXPECT_NEAR(f().m_pFile->position(), 5, 0.01);
    EXPECT_EQ(f().m_pObject->state(), 2u);
}

TEST_F(FramePreview, VuEAudioDoPreview)
{
    abre();
    f().ChkVU->setChecked(true);
    f().checkBoxAudio->setChecked(true);
    auto props = std::dynamic_pointer_cast<midia::IMProps>(f().m_pPreview);
    ASSERT_TRUE(props);
    EXPECT_EQ(props->get(QStringLiteral("overlay_rms")), QStringLiteral("1"));
    EXPECT_EQ(props->get(QStringLiteral("overlay_rms.pos")), QStringLiteral("0.01"));
    EXPECT_EQ(props->get(QStringLiteral("overlay_rms.ch")), QStringLiteral("1"));
    EXPECT_EQ(props->get(QStringLiteral("maintain_ar")), QStringLiteral("false"));
    // Playing, the tone is heard and the meter over the video shows it, one bar per channel.
    auto *tocador = dynamic_cast<midia::GstFilePlayer *>(f().m_pObject.get());
    auto *previa = dynamic_cast<midia::GstPreview *>(f().m_pPreview.get());
    ASSERT_TRUE(tocador && previa && previa->surface());
    f().BtPlayClick(f().BtPlay);
    EXPECT_TRUE(tocador->audioOn());
    // Levels arrive while playing, so they are waited for; -20 is a loose floor for a tone of
    // about -9 dB RMS.
    ASSERT_TRUE(teste::esperaAte([&] {
        const QList<double> niveis = previa->surface()->levels();
        return niveis.size() == 2 && niveis[0] > -20 && niveis[1] > -20;
    }));
    EXPECT_TRUE(previa->surface()->meterOn());
    f().checkBoxAudio->setChecked(false);
    EXPECT_FALSE(tocador->audioOn());
    f().ChkVU->setChecked(false);
    EXPECT_EQ(props->get(QStringLiteral("overlay_rms")), QStringLiteral("0"));
    EXPECT_EQ(props->get(QStringLiteral("overlay_rms.ch")), QStringLiteral("0"));
    EXPECT_FALSE(previa->surface()->meterOn());
}

TEST(FramePreviewArrasto, AceitaSoListasEGrades)
{
    // Neither a database nor start() is needed, since the answer depends on the kind of the
    // dragged source.
    TFrameFileEdit frame;
    QTableView grade;
    QListWidget lista;
    QLineEdit caixa;
    const struct
    {
        const char *caso;
        QObject *fonte;
        bool aceita;
    } casos[] = { { "grade", &grade, true }, { "lista", &lista, true }, { "caixa de texto", &caixa, false },
        { "de fora do programa", nullptr, false } };
    for (const auto &c : casos) {
        // Starts as the opposite of the expected answer, so a handler that leaves it untouched
        // fails.
        bool aceita = !c.aceita;
        frame.panelPreviewDragOver(frame.panelPreview, c.fonte, 10, 10, aceita);
        EXPECT_EQ(aceita, c.aceita) << c.caso;
    }
}

} // namespace
