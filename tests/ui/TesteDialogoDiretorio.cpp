/*
 * Checks the folder dialog, first by itself and then through the real Qt dialog layer. The tests
 * reach the widgets by object name, so renaming EdNome, CbUnidades or ArvorePastas in the dialog
 * breaks them. The last test swaps the recording dialogs for the real ones and answers the modal
 * windows from timers, because the call under test does not return until they are closed.
 */
#include "Ambiente.h"
#include "DialogoDiretorio.h"
#include "DialogosGravador.h"
#include "DialogosQt.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

using ui::DialogoDiretorio;

TEST(DialogoDiretorio, AbreNaPastaInicialComArvoreUnidadesENome)
{
    const QString inicial = teste::pastaPrograma();
    DialogoDiretorio dialogo(inicial, false, 0);
    auto *nome = dialogo.findChild<QLineEdit *>(QStringLiteral("EdNome"));
    auto *unidades = dialogo.findChild<QComboBox *>(QStringLiteral("CbUnidades"));
    ASSERT_NE(nome, nullptr);
    ASSERT_NE(unidades, nullptr);
    ASSERT_NE(dialogo.findChild<QTreeView *>(QStringLiteral("ArvorePastas")), nullptr);
    EXPECT_EQ(nome->text(), inicial);
    // The home folder must be the first entry of the drive list.
    EXPECT_EQ(unidades->itemText(0), teste::pastaHome());
    EXPECT_EQ(dialogo.pastaEscolhida(), inicial);
    auto *botoes = dialogo.findChild<QDialogButtonBox *>();
    ASSERT_NE(botoes, nullptr);
    EXPECT_EQ(botoes->button(QDialogButtonBox::Help), nullptr);
}

TEST(DialogoDiretorio, NomeDigitadoEOEscolhido)
{
    DialogoDiretorio dialogo(teste::pastaPrograma(), false, 0);
    dialogo.findChild<QLineEdit *>(QStringLiteral("EdNome"))->setText(QStringLiteral("  /srv/novo\\sub  "));
    // The spaces around the name are dropped and the backslash becomes a slash. The folder does
    // not have to exist for the dialog to return it.
    EXPECT_EQ(dialogo.pastaEscolhida(), QStringLiteral("/srv/novo/sub"));
}

TEST(DialogoDiretorio, BotaoAjudaSoQuandoPedidoEPedeAAjudaDoContexto)
{
    DialogoDiretorio dialogo(teste::pastaPrograma(), true, 1000);
    QPushButton *ajuda = dialogo.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Help);
    ASSERT_NE(ajuda, nullptr);
    ajuda->click();
    // The help request ends in a recorded error box whose text carries the context number given to
    // the constructor.
    ASSERT_EQ(teste::gravador().registros().size(), 1);
    EXPECT_EQ(teste::gravador().registros()[0].tipo, ui::DialogosGravador::Tipo::ErroPadrao);
    EXPECT_TRUE(teste::gravador().registros()[0].texto.contains(QLatin1String("1000")));
}

TEST(DialogoDiretorio, PeloDialogoQtUmaPastaNovaDigitadaECriadaDepoisDaConfirmacao)
{
    // The real dialog layer, answered by the test as an operator would.
    auto gravador = ui::instalaDialogos(std::make_unique<ui::DialogosQt>());
    const QString alvo = QDir(teste::pastaTeste()).filePath(QStringLiteral("nova/pasta"));
    int passos = 0;
    // Held in a std::function so that it can schedule itself again. It captures locals by
    // reference, so it must not fire after the test has returned.
    std::function<void()> responde = [&] {
        QWidget *modal = QApplication::activeModalWidget();
        // The timer may fire before a modal window is up; it then tries again without counting a
        // step.
        if (!modal) {
            QTimer::singleShot(10, responde);
            return;
        }
        if (auto *dialogo = qobject_cast<DialogoDiretorio *>(modal)) {
            dialogo->findChild<QLineEdit *>(QStringLiteral("EdNome"))->setText(alvo);
            dialogo->accept();
        } else if (auto *caixa = modal->findChild<QDialogButtonBox *>()) {
            // The confirmation that the folder is to be made.
            caixa->button(QDialogButtonBox::Yes)->click();
        }
        // The first step answers the folder dialog and the second the confirmation; after that no
        // timer is left pending.
        if (++passos < 2)
            QTimer::singleShot(10, responde);
    };
    // Has to be scheduled before the call below, which blocks in its own event loop.
    QTimer::singleShot(0, responde);
    const auto escolhida = ui::dialogos().selecionaDiretorio(teste::pastaTeste());
    // The recorder goes back before any ASSERT, since a failed one would leave the test with the
    // real dialogs still installed.
    ui::instalaDialogos(std::move(gravador));
    ASSERT_TRUE(escolhida.has_value());
    EXPECT_EQ(*escolhida, alvo);
    EXPECT_TRUE(QFileInfo(alvo).isDir());
    EXPECT_EQ(passos, 2);
}
