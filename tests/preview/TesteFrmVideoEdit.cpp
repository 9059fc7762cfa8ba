/*
 * Drives the video edit window through the main window's edit button and navigator, then checks
 * widgets, player, global cue values and database rows. The fixture inserts three clips before the
 * main window opens, and the tests place two datasets on a clip, Sql_Clips for the editor and
 * sql_clips_pesquisa for the search list, before asking for the window. The window lives in the
 * global FrmVideoEdit, which a new request replaces and closing clears, so tests that outlive a
 * window hold it in a QPointer. Player moves finish late, so tests that follow a cue-in wait for
 * the position.
 */
#include "UFrmVideoEdit.h"

#include "Ambiente.h"
#include "DBNavigator.h"
#include "GeradorMidia.h"
#include "IMFile.h"
#include "IMObject.h"
#include "JanelaDeTeste.h"
#include "UFrameFileEdit.h"
#include "funcoes.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using B = dados::DBNavigator::Button;

const QString kPrefixo = QStringLiteral(" Edição de vídeo ");

// The main window over three clips: two on the media file made here (cue points 1 to 5, and 2 to
// 1.5, its cue-out before its cue-in) and one whose file is missing.
class JanelaVideoEdit : public JanelaDeTeste
{
protected:
    void SetUp() override
    {
        JanelaDeTeste::SetUp();
        const QString pasta = teste::pastaTeste() + QStringLiteral("/midia");
        QDir().mkpath(pasta);
        m_midia = QDir::toNativeSeparators(teste::clipeEm(pasta));
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a media
        // file.
        ASSERT_FALSE(m_midia.isEmpty());
        insereClipe(QStringLiteral("CH000001"), QStringLiteral("PRIMEIRO"), QStringLiteral("CH"), 1, 5, m_midia);
        insereClipe(QStringLiteral("CH000002"), QStringLiteral("SEGUNDO"), QStringLiteral("CH"), 2, 1.5, m_midia);
        insereClipe(QStringLiteral("CP000003"), QStringLiteral("SEM ARQUIVO"), QStringLiteral("CP"), 0, 3,
            QStringLiteral("/nao/existe.mkv"));
        abreJanela();
        // No clip has a cue point of 7, so a 0, 1 or 5 read later was written after this setup and
        // is not a leftover.
        cue_in_atual = 7;
        cue_out_atual = 7;
    }

    void TearDown() override
    {
        // The window goes before the base class tears down what it uses. After a test that closed
        // it the global is already null, and deleting null does nothing.
        delete FrmVideoEdit;
        JanelaDeTeste::TearDown();
    }

    // Makes the clip the current one of the editor and of the search list.
    void escolhe(const QString &codigo)
    {
        // Both datasets must stand on the clip: the editor shows the row of Sql_Clips, while the
        // search list's row decides whether the window appears. A failed assert leaves only this
        // helper, and the test carries on.
        ASSERT_TRUE(DM->Sql_Clips.locate(QStringLiteral("CODIGO"), codigo));
        ASSERT_TRUE(DM->sql_clips_pesquisa.locate(QStringLiteral("CODIGO"), codigo));
    }

    // Calls the click handler directly and returns the window it left in the global. Another call
    // destroys that window, so a plain pointer from an earlier call must not be used again.
    TFrmVideoEdit *editaVideo()
    {
        janela->BtEditaVideoClick(janela->BtEditaVideo);
        return FrmVideoEdit;
    }

    QString doClipe(const char *campo) { return DM->Sql_Clips.fieldByName(QLatin1String(campo)).asString(); }
    // The side is put in front of the window name to form the key, so "top" reads topFrmVideoEdit.
    static QString posicaoGravada(const char *lado)
    {
        return LeGravaRegistro(QStringLiteral("ler"), QLatin1String(lado) + QStringLiteral("FrmVideoEdit"), QString());
    }
    // Closes the window as the operator does and lets its deferred destruction run.
    static void fecha(QPointer<TFrmVideoEdit> &j)
    {
        ASSERT_TRUE(j);
        j->close();
        // A deferred deletion normally waits for the event loop, which the test does not run here,
        // so those events are delivered by hand. The caller's QPointer then turns null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Kept with native separators because the tests compare it as text with the window title and
    // the player's file name.
    QString m_midia;
};

TEST_F(JanelaVideoEdit, JanelaComSeusControles)
{
    escolhe(QStringLiteral("CH000001"));
    TFrmVideoEdit *j = editaVideo();
    ASSERT_TRUE(j);
    EXPECT_EQ(j->size(), QSize(415, 369));
    // Equal minimum and maximum sizes mean the operator cannot resize the window.
    EXPECT_EQ(j->minimumSize(), j->maximumSize());
    EXPECT_FALSE(j->windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_EQ(j->FrameFileEdit1->geometry(), QRect(0, 0, 415, 313));
    EXPECT_EQ(j->PanelClip->height(), 57);
    // QRect::bottom() is top + height - 1, so 368 is the last row of a window 369 high. The panel
    // therefore starts at row 312, sharing that row with the frame, which covers 0 to 312.
    EXPECT_EQ(j->PanelClip->geometry().bottom(), 368);
    EXPECT_EQ(j->Label5->text(), QStringLiteral("Tipo"));
    EXPECT_EQ(j->Label3->text(), QStringLiteral("Título"));
    EXPECT_EQ(j->BtEdit->text(), QStringLiteral("Edit"));
    EXPECT_EQ(j->BtEdit->size(), QSize(67, 39));
    EXPECT_EQ(j->DBLookupTIPO->width(), 88);
    EXPECT_EQ(j->DBEdit3->width(), 216);
    EXPECT_LT(j->DBLookupTIPO->x(), j->DBEdit3->x());
    EXPECT_LT(j->DBEdit3->geometry().right(), j->BtEdit->x());
    EXPECT_EQ(j->Forward->text(), QStringLiteral("Forward"));
    EXPECT_EQ(j->Forward->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Right));
    EXPECT_EQ(j->Rewind->text(), QStringLiteral("Rewind"));
    EXPECT_EQ(j->Rewind->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Left));
    // The bound boxes show the editor's clip.
    EXPECT_EQ(j->DBEdit3->text(), QStringLiteral("PRIMEIRO"));
    EXPECT_EQ(j->DBLookupTIPO->currentText(), QStringLiteral("CH"));
    // The creation prepared the preview.
    EXPECT_TRUE(j->FrameFileEdit1->m_pFile);
}

// Shown only when the search list's current row has its file; hidden windows still exist.
TEST_F(JanelaVideoEdit, MostradaSoQuandoOArquivoDaPesquisaExiste)
{
    const struct
    {
        const char *caso;
        QString codigo;
        bool mostrada;
    } casos[] = {
        { "arquivo existe", QStringLiteral("CH000001"), true },
        { "arquivo ausente", QStringLiteral("CP000003"), false },
    };
    for (const auto &c : casos) {
        escolhe(c.codigo);
        TFrmVideoEdit *j = editaVideo();
        ASSERT_TRUE(j) << c.caso;
        EXPECT_EQ(j->isVisible(), c.mostrada) << c.caso;
        EXPECT_FALSE(j->isModal()) << c.caso;
        if (c.mostrada) {
            // Shown: the editor's clip, paused at its cue-in.
            EXPECT_EQ(j->FrameFileEdit1->video_file, m_midia);
            EXPECT_EQ(j->windowTitle(), kPrefixo + m_midia);
            EXPECT_EQ(cue_in_atual, 1);
            EXPECT_EQ(cue_out_atual, 5);
            // Cue-out 5 minus cue-in 1 gives four seconds.
            EXPECT_EQ(j->FrameFileEdit1->LblDuration->text(), QStringLiteral("00:00:04:00"));
            EXPECT_EQ(j->FrameFileEdit1->m_pFile->fileName(), m_midia);
            EXPECT_TRUE(teste::esperaAte([&] { return std::abs(j->FrameFileEdit1->m_pFile->position() - 1) < 0.05; }));
        } else {
            EXPECT_EQ(j->windowTitle(), QStringLiteral("Edição de video")) << c.caso;
            // The previous pass left 1 and 5 here and this clip's own cue-out is 3, so zeros show
            // that the values were reset rather than kept or loaded.
            EXPECT_EQ(cue_in_atual, 0) << c.caso;
            EXPECT_EQ(cue_out_atual, 0) << c.caso;
        }
    }
}

TEST_F(JanelaVideoEdit, RecriadaACadaVezSemOsPassosDeFechar)
{
    escolhe(QStringLiteral("CH000001"));
    QPointer<TFrmVideoEdit> primeira = editaVideo();
    ASSERT_TRUE(primeira);
    primeira->move(120, 80);
    QPointer<TFrmVideoEdit> segunda = editaVideo();
    // Null already, with no deferred deletions delivered by the test: the old window is gone by
    // the time the handler returns.
    EXPECT_FALSE(primeira);
    ASSERT_TRUE(segunda);
    EXPECT_EQ(FrmVideoEdit, segunda.data());
    EXPECT_TRUE(segunda->isVisible());
    // The replaced window did not store its position.
    EXPECT_TRUE(posicaoGravada("top").isEmpty());
    EXPECT_TRUE(posicaoGravada("left").isEmpty());
}

TEST_F(JanelaVideoEdit, SegueONavegadorMesmoEscondida)
{
    // The first clip gives a visible window and the second a hidden one; both must follow the
    // navigator alike.
    for (const QString &codigo : { QStringLiteral("CH000001"), QStringLiteral("CP000003") }) {
        escolhe(codigo);
        TFrmVideoEdit *j = editaVideo();
        ASSERT_TRUE(j);
        // Only the editor's dataset goes back to the first clip, so that Next lands on CH000002 in
        // both passes.
        ASSERT_TRUE(DM->Sql_Clips.locate(QStringLiteral("CODIGO"), QStringLiteral("CH000001")));
        janela->DBNavigator4->click(B::Next);
        ASSERT_EQ(doClipe("CODIGO"), QStringLiteral("CH000002"));
        EXPECT_EQ(j->FrameFileEdit1->video_file, m_midia) << codigo.toStdString();
        EXPECT_EQ(j->windowTitle(), kPrefixo + m_midia);
        EXPECT_EQ(cue_in_atual, 2);
        EXPECT_EQ(cue_out_atual, 1.5);
        // The clip's own span, negative here.
        EXPECT_EQ(j->FrameFileEdit1->LblDuration->text(), FormataTimecode(-0.5));
        EXPECT_EQ(j->FrameFileEdit1->Edcodigo->text(), DM->sql_clips_pesquisa.fieldByName("CODIGO").asString());
        EXPECT_EQ(j->FrameFileEdit1->m_pFile->fileName(), m_midia);
        EXPECT_TRUE(teste::esperaAte([&] { return std::abs(j->FrameFileEdit1->m_pFile->position() - 2) < 0.05; }));
        EXPECT_EQ(j->DBEdit3->text(), QStringLiteral("SEGUNDO"));
    }
}

TEST_F(JanelaVideoEdit, FecharGuardaAPosicaoLimpaAVariavelEAProximaARestaura)
{
    escolhe(QStringLiteral("CH000001"));
    QPointer<TFrmVideoEdit> j = editaVideo();
    ASSERT_TRUE(j);
    j->move(210, 140);
    fecha(j);
    EXPECT_FALSE(j);
    EXPECT_EQ(FrmVideoEdit, nullptr);
    // "top" holds y and "left" holds x of the position moved to above.
    EXPECT_EQ(posicaoGravada("top"), QStringLiteral("140"));
    EXPECT_EQ(posicaoGravada("left"), QStringLiteral("210"));
    // With the window gone the navigator calls nothing.
    janela->DBNavigator4->click(B::Next);
    EXPECT_EQ(FrmVideoEdit, nullptr);

    // Next moved the editor off this clip, so it is chosen again; its file exists and the window
    // will be shown.
    escolhe(QStringLiteral("CH000001"));
    QPointer<TFrmVideoEdit> outra = editaVideo();
    ASSERT_TRUE(outra);
    EXPECT_EQ(outra->pos(), QPoint(210, 140));
}

TEST_F(JanelaVideoEdit, CliqueNoTituloEsvaziaEFecharGrava)
{
    escolhe(QStringLiteral("CH000001"));
    QPointer<TFrmVideoEdit> j = editaVideo();
    ASSERT_TRUE(j);
    ASSERT_EQ(DM->Sql_Clips.state(), dados::DataSetState::Browse);
    // A click in the title box starts an edit and empties the field, and closing the window then
    // posts that edit.
    QTest::mouseClick(j->DBEdit3, Qt::LeftButton);
    EXPECT_EQ(DM->Sql_Clips.state(), dados::DataSetState::Edit);
    EXPECT_EQ(doClipe("TITULO"), QString());
    EXPECT_EQ(j->DBEdit3->text(), QString());
    fecha(j);
    EXPECT_EQ(banco().texto(QStringLiteral("select TITULO from clips where CODIGO = 'CH000001'")), QString());
    EXPECT_EQ(DM->Sql_Clips.state(), dados::DataSetState::Browse);
}

TEST_F(JanelaVideoEdit, EditGravaOClipe)
{
    escolhe(QStringLiteral("CH000001"));
    TFrmVideoEdit *j = editaVideo();
    ASSERT_TRUE(j);
    // Keys are sent without a mouse click, which would have emptied the title. They are added
    // after PRIMEIRO and stored in capitals, giving PRIMEIRONOVO.
    QTest::keyClicks(j->DBEdit3, QStringLiteral("novo"));
    j->BtEdit->click();
    EXPECT_EQ(DM->Sql_Clips.state(), dados::DataSetState::Browse);
    EXPECT_EQ(banco().texto(QStringLiteral("select TITULO from clips where CODIGO = 'CH000001'")),
        QStringLiteral("PRIMEIRONOVO"));
}

// Ctrl+arrows step the seek bar from any box of the window, the title box too.
TEST_F(JanelaVideoEdit, AtalhosPassamABarra)
{
    escolhe(QStringLiteral("CH000001"));
    TFrmVideoEdit *j = editaVideo();
    ASSERT_TRUE(j);
    // The offscreen platform leaves the main window active.
    QApplication::setActiveWindow(j);
    ASSERT_EQ(QApplication::activeWindow(), j);
    // A line edit has its own use for Ctrl+arrows, moving by word, so focus here checks that the
    // window's shortcuts win over it.
    j->DBEdit3->setFocus();
    QSlider *barra = j->FrameFileEdit1->trackBarSeek;
    midia::IMFile &player = *j->FrameFileEdit1->m_pFile;
    // The steps differ by direction: forward takes 998 to 1000, back takes 500 to 499. At either
    // end the bar stays where it is.
    const struct
    {
        const char *caso;
        int inicio;
        Qt::Key tecla;
        int fim;
    } casos[] = {
        { "frente perto do fim", 998, Qt::Key_Right, 1000 },
        { "frente no fim", 1000, Qt::Key_Right, 1000 },
        { "trás", 500, Qt::Key_Left, 499 },
        { "trás no início", 0, Qt::Key_Left, 0 },
    };
    for (const auto &c : casos) {
        barra->setValue(c.inicio);
        // Comes after the bar is set, because a change of the bar seeks too. The player then
        // starts from a known 3 seconds.
        player.seek(3);
        QTest::keyClick(j->DBEdit3, c.tecla, Qt::ControlModifier);
        EXPECT_EQ(barra->value(), c.fim) << c.caso;
        // Only a change of the bar seeks.
        const double esperado = c.inicio == c.fim ? 3 : alvoDaBusca(player.inOut().duration, c.fim / 1000.0);
        EXPECT_NEAR(player.position(), std::max(0.0, esperado), 0.05) << c.caso;
        EXPECT_FALSE(j->FrameFileEdit1->flag_shuttle) << c.caso;
    }
}

} // namespace

// After the navigator moves, the search list stands on the clip on screen: its thumbnail and its
// cue points are written to that clip, none to the first row the list was reopened at.
TEST_F(JanelaVideoEdit, NavegadorLevaAPesquisaEGravaNoClipeMostrado)
{
    escolhe(QStringLiteral("CH000001"));
    TFrmVideoEdit *j = editaVideo();
    ASSERT_TRUE(j);
    janela->DBNavigator4->click(B::Next);
    ASSERT_EQ(doClipe("CODIGO"), QStringLiteral("CH000002"));
    EXPECT_EQ(DM->sql_clips_pesquisa.fieldByName("CODIGO").asString(), QStringLiteral("CH000002"));
    EXPECT_EQ(j->FrameFileEdit1->Edcodigo->text(), QStringLiteral("CH000002"));
    TFrameFileEdit &quadro = *j->FrameFileEdit1;
    // The thumbnail is taken from the frame on screen, so a frame must exist and the player must
    // have reached this clip's cue-in of 2 first.
    ASSERT_TRUE(teste::esperaAte(
        [&] { return quadro.m_pObject->currentFrame() && std::abs(quadro.m_pFile->position() - 2) < 0.05; }));
    quadro.BtnFrameButtonClick(quadro.BtnFrameButton);
    const QDir jpg(QFileInfo(m_midia).absolutePath() + QStringLiteral("/JPG"));
    // Comparing the whole folder listing also proves that no picture was written under another
    // clip's code.
    EXPECT_EQ(jpg.entryList(QDir::Files), QStringList { QStringLiteral("CH000002.jpg") });
    quadro.btcueoutClick(quadro.btcueout);
    EXPECT_EQ(DM->sql_clips_pesquisa.fieldByName("CODIGO").asString(), QStringLiteral("CH000002"));
    // Returns to the first clip to show that its cue points are still the 1 and 5 it was inserted
    // with.
    ASSERT_TRUE(DM->Sql_Clips.locate(QStringLiteral("CODIGO"), QStringLiteral("CH000001")));
    EXPECT_EQ(DM->Sql_Clips.fieldByName("CUE_IN").asFloat(), 1);
    EXPECT_EQ(DM->Sql_Clips.fieldByName("CUE_OUT").asFloat(), 5);
}
