/*
 * Drives the programmes window through its widgets and checks the result in three places: the
 * boxes on screen, the shared data set and global dias_semana, and the database read back by SQL.
 * The fixture stores three programmes, opens the main window over them and hands each test the
 * programmes window, which the main window owns. Both windows work on the same data set, so its
 * current row, filter and editing state carry over from one to the other. Days are strings of
 * digits, 1 for Sunday to 7 for Saturday. Moving to a row can itself start editing, which is why
 * many tests end a pending edit before the step they check.
 */
#include "JanelaDeTeste.h"

#include "Ambiente.h"
#include "DBNavigator.h"
#include "DialogosGravador.h"
#include "UDataModule.h"
#include "UFrmPrincipal.h"
#include "UfmProgramas.h"
#include "funcoes.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Botao = dados::DBNavigator::Button;

// The programmes window over three programmes, opened without blocking (open(), not exec()).
class JanelaProgramas : public JanelaDeTeste
{
protected:
    void SetUp() override
    {
        // The base goes first because the insert below needs its database; the rows in turn must
        // be there before the main window opens and loads them.
        JanelaDeTeste::SetUp();
        // Days stored as another program may write them: out of order, and one without days, which
        // the main window's weekday filter never shows.
        banco().executa(QStringLiteral("insert into programas (ORDEM, PROGRAMA, MNPGM, DIASEMANA) values "
                                       "(1, 'JORNAL', 'JORNAL', '246'), (2, 'ESPORTE', 'ESPORTE', '71'), "
                                       "(3, 'NOVELA', 'NOVELA', '')"));
        abreJanela();
    }

    void TearDown() override
    {
        // Closes a window that a test left open while its owner still exists; the base TearDown
        // then destroys the main window and this one with it.
        if (FrmProgramas && FrmProgramas->isVisible())
            FrmProgramas->reject();
        JanelaDeTeste::TearDown();
        EXPECT_EQ(FrmProgramas, nullptr); // the main window owned it
    }

    // Creates the window on the first call and shows the same object on later ones, so a reference
    // kept from an earlier call stays good after reject() and a second abre(). It is good until
    // TearDown destroys the main window.
    TFrmProgramas &abre()
    {
        if (!FrmProgramas)
            FrmProgramas = new TFrmProgramas(janela.get());
        FrmProgramas->open();
        // open() returns at once, so the events it queued are handled here, before the test
        // touches the controls.
        QCoreApplication::processEvents();
        return *FrmProgramas;
    }

    static dados::DataSet &programas() { return DM->sql_programas; }

    // Reads the stored value by SQL, past the data set, so an edit that is still pending does not
    // show up here.
    QString doBanco(const QString &coluna, const QString &programa)
    {
        return banco().texto(QStringLiteral("select %1 from programas where PROGRAMA = '%2'").arg(coluna, programa));
    }

    static void vaiPara(const QString &programa)
    {
        // ASSERT_TRUE leaves just this helper, not the test that called it: after a failed locate
        // the test is marked as failed but goes on with the row that was current.
        ASSERT_TRUE(programas().locate(QStringLiteral("PROGRAMA"), programa));
    }

    // Sends the text key by key, so the window reacts to each character as it does to a user;
    // setText() would not emit textEdited. The box is not cleared first.
    static void digita(QLineEdit *caixa, const QString &texto)
    {
        caixa->setFocus();
        QTest::keyClicks(caixa, texto);
    }
};

TEST_F(JanelaProgramas, MenuCriaAJanelaUmaVezEAMostraModalSemOFiltro)
{
    const QString filtro = programas().filter();
    const int visiveis = programas().recordCount();
    ASSERT_TRUE(programas().filtered());
    // JORNAL (246) and ESPORTE (71) share no day, so the number of visible rows depends on the
    // weekday and is compared with 3, not with a fixed count. It must be below 3, or the three
    // rows expected inside the window would not prove that the filter was lifted.
    ASSERT_LT(visiveis, 3); // NOVELA has no days

    TFrmProgramas *primeira = nullptr;
    for (int vez = 0; vez < 2; ++vez) {
        bool viu = false;
        // Set before the trigger because the checks have to run while the modal window is up. The
        // lambda holds viu by reference, and viu shows afterwards that it ran at all.
        aoAbrirModal([&](QDialog &dialogo) {
            viu = true;
            EXPECT_EQ(&dialogo, FrmProgramas);
            EXPECT_TRUE(dialogo.isModal());
            EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Cadastro de programas"));
            EXPECT_EQ(dialogo.size(), QSize(424, 316));
            EXPECT_FALSE(programas().filtered());
            EXPECT_EQ(programas().recordCount(), 3);
            programas().first();
            EXPECT_EQ(programas().fieldByName(QStringLiteral("PROGRAMA")).asString(), QStringLiteral("JORNAL"));
        });
        janela->C1->trigger();
        EXPECT_TRUE(viu);
        ASSERT_NE(FrmProgramas, nullptr);
        if (vez == 0)
            primeira = FrmProgramas;
        EXPECT_EQ(FrmProgramas, primeira); // kept between showings
        // Closing the window has to give the main window back its filter, both the text and the
        // switch, and with them the same number of rows.
        EXPECT_TRUE(programas().filtered());
        EXPECT_EQ(programas().filter(), filtro);
        EXPECT_EQ(programas().recordCount(), visiveis);
    }
}

TEST_F(JanelaProgramas, TextosDaJanela)
{
    auto &j = abre();
    const struct
    {
        QWidget *controle;
        QString texto;
    } casos[] = {
        { j.ChkDomingo, QStringLiteral("Domingo") },
        { j.ChkSegunda, QStringLiteral("Segunda") },
        { j.ChkTerca, QStringLiteral("Terça") },
        { j.ChkQuarta, QStringLiteral("Quarta") },
        { j.ChkQuinta, QStringLiteral("Quinta") },
        { j.ChkSexta, QStringLiteral("Sexta") },
        { j.ChkSabado, QStringLiteral("Sábado") },
        { j.ChkTodos, QStringLiteral("Todos") },
        { j.BtCima, QStringLiteral("↑") },
        { j.BtBaixo, QStringLiteral("↓") },
    };
    for (const auto &c : casos) {
        // The table mixes check boxes and arrow buttons; QAbstractButton is the base that gives
        // text() for both. The object name in the message tells which one failed.
        const auto *botao = qobject_cast<QAbstractButton *>(c.controle);
        ASSERT_NE(botao, nullptr);
        EXPECT_EQ(botao->text(), c.texto) << c.controle->objectName().toStdString();
    }
    EXPECT_EQ(j.Label1->text(), QStringLiteral("Programa"));
    EXPECT_EQ(j.Label3->text(), QStringLiteral("Mneumônico"));
    EXPECT_EQ(j.GroupBox14->title(), QStringLiteral("Ordem "));
    EXPECT_EQ(j.BtCima->toolTip(), QStringLiteral("Aletra a ordem de exibição do clip"));
    // Edit and Cancel are among the hidden buttons, so a row enters editing through its fields,
    // its day boxes or a move, not through the navigator.
    for (Botao b : { Botao::Prior, Botao::Next, Botao::Insert, Botao::Delete, Botao::Post, Botao::Refresh })
        EXPECT_TRUE(j.DBNavigator1->isButtonVisible(b));
    for (Botao b : { Botao::First, Botao::Last, Botao::Edit, Botao::Cancel })
        EXPECT_FALSE(j.DBNavigator1->isButtonVisible(b));
}

TEST_F(JanelaProgramas, CaixasDosDiasSeguemALinhaAtual)
{
    auto &j = abre();
    const struct
    {
        const char *programa;
        const char *dias; // dias_semana afterwards, and the ticked boxes
        bool outrosDias; // the days differ from the previous row's
    } casos[] = {
        { "JORNAL", "246", false }, // current when the window opened
        { "ESPORTE", "17", true }, // stored 71
        { "NOVELA", "", true },
        { "JORNAL", "246", true },
    };
    // JORNAL appears twice with different results: at first the boxes already hold 246 and the row
    // stays in Browse, at the end they go from NOVELA's no days to 246 and the row enters Edit.
    // The change of the boxes decides, not the row.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.programa);
        // Ends the editing that the previous move may have started, so the state checked below
        // comes from this move.
        programas().checkBrowseMode();
        vaiPara(QString::fromLatin1(c.programa));
        EXPECT_EQ(j.DBEdit1->text(), QString::fromLatin1(c.programa));
        EXPECT_EQ(dias_semana, QString::fromLatin1(c.dias));
        EXPECT_EQ(j.diasMarcados(), QString::fromLatin1(c.dias));
        // Days that differ from the previous row's put the row into editing.
        EXPECT_EQ(programas().state(), c.outrosDias ? dados::DataSetState::Edit : dados::DataSetState::Browse);
    }
    // The next post writes the boxes' days; the out-of-order days come back in order.
    vaiPara(QStringLiteral("ESPORTE"));
    j.DBNavigator1->click(Botao::Post);
    EXPECT_EQ(doBanco(QStringLiteral("DIASEMANA"), QStringLiteral("ESPORTE")), QStringLiteral("17"));
    EXPECT_EQ(programas().fieldByName(QStringLiteral("AGENDA")).asString(), QStringLiteral("Dom-Sab"));
}

TEST_F(JanelaProgramas, NovoProgramaGuardaNomeMnemonicoDiasEOrdem)
{
    auto &j = abre();
    j.DBNavigator1->click(Botao::Insert);
    EXPECT_EQ(programas().fieldByName(QStringLiteral("ORDEM")).asInteger(), 4); // the three rows + 1
    // The name is typed before the days are ticked, since typing a name resets the boxes to the
    // row's own days.
    digita(j.DBEdit1, QStringLiteral("jornal da noite"));
    EXPECT_EQ(j.DBEdit1->text(), QStringLiteral("JORNAL DA NOITE"));
    // The mnemonic is the name in capitals without spaces, cut to eight characters: JORNAL DA
    // NOITE gives JORNALDANOITE, then JORNALDA.
    EXPECT_EQ(j.DBEdit3->text(), QStringLiteral("JORNALDA"));
    QTest::mouseClick(j.ChkSegunda, Qt::LeftButton);
    QTest::mouseClick(j.ChkSexta, Qt::LeftButton);
    EXPECT_EQ(dias_semana, QStringLiteral("26"));
    j.DBNavigator1->click(Botao::Post);

    const QString nome = QStringLiteral("JORNAL DA NOITE");
    EXPECT_EQ(doBanco(QStringLiteral("MNPGM"), nome), QStringLiteral("JORNALDA"));
    EXPECT_EQ(doBanco(QStringLiteral("DIASEMANA"), nome), QStringLiteral("26"));
    EXPECT_EQ(doBanco(QStringLiteral("ORDEM"), nome), QStringLiteral("4"));
}

TEST_F(JanelaProgramas, MnemonicoSegueONomeDigitado)
{
    // Covers a name shorter than eight, one of exactly eight, and one of spaces alone, which
    // leaves an empty mnemonic. "A B C D E F G H I" shows that spaces go before the cut: cutting
    // first would leave ABCD instead of ABCDEFGH.
    const struct
    {
        const char *nome;
        const char *mnemonico;
    } casos[] = {
        { "CURTO", "CURTO" },
        { "OITOLETR", "OITOLETR" },
        { "A B C D E F G H I", "ABCDEFGH" },
        { "   ", "" },
    };
    auto &j = abre();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        j.DBNavigator1->click(Botao::Insert);
        digita(j.DBEdit3, QStringLiteral("MANUAL")); // replaced by the name's mnemonic
        digita(j.DBEdit1, QString::fromLatin1(c.nome));
        EXPECT_EQ(j.DBEdit3->text(), QString::fromLatin1(c.mnemonico));
        j.DBNavigator1->click(Botao::Post);
        EXPECT_EQ(programas().fieldByName(QStringLiteral("MNPGM")).asString(), QString::fromLatin1(c.mnemonico));
    }
    // Browsing changes no mnemonic.
    programas().checkBrowseMode();
    vaiPara(QStringLiteral("JORNAL"));
    EXPECT_EQ(j.DBEdit3->text(), QStringLiteral("JORNAL"));
}

TEST_F(JanelaProgramas, DiasMarcadosAntesDoNomeSePerdem)
{
    auto &j = abre();
    // Ticked before typing: the name sets the boxes back to the new row's (no) days.
    j.DBNavigator1->click(Botao::Insert);
    // setChecked() emits toggled but not clicked, so the window has to follow the state of the box
    // and not the mouse.
    j.ChkSegunda->setChecked(true);
    digita(j.DBEdit1, QStringLiteral("ANTES"));
    EXPECT_FALSE(j.ChkSegunda->isChecked());
    j.DBNavigator1->click(Botao::Post);
    EXPECT_EQ(doBanco(QStringLiteral("DIASEMANA"), QStringLiteral("ANTES")), QString());

    // Ticked after typing: kept.
    j.DBNavigator1->click(Botao::Insert);
    digita(j.DBEdit1, QStringLiteral("DEPOIS"));
    j.ChkSegunda->setChecked(true);
    j.DBNavigator1->click(Botao::Post);
    EXPECT_EQ(doBanco(QStringLiteral("DIASEMANA"), QStringLiteral("DEPOIS")), QStringLiteral("2"));

    // On an existing row typing puts the boxes back on the stored days.
    programas().checkBrowseMode();
    vaiPara(QStringLiteral("JORNAL"));
    j.ChkDomingo->setChecked(true);
    // Sunday was added to the stored 246. The check comes before the typing, to show that there
    // was a change for the name to undo.
    EXPECT_EQ(dias_semana, QStringLiteral("1246"));
    digita(j.DBEdit1, QStringLiteral("X"));
    EXPECT_FALSE(j.ChkDomingo->isChecked());
    EXPECT_EQ(dias_semana, QStringLiteral("246"));
}

// A day ticked or cleared on a programme that is there is a change of it: the move to another row,
// or the closing of the window, stores it.
TEST_F(JanelaProgramas, DiaMarcadoNumProgramaExistenteEGravadoAoMoverOuFechar)
{
    // Each case changes one day of 246 and then leaves the row its own way: with Sunday ticked it
    // becomes 1246, with Monday cleared 46.
    const struct
    {
        const char *caso;
        bool marca; // tick Sunday, or clear Monday
        std::function<void(TFrmProgramas &)> saida;
        const char *dias;
    } casos[] = {
        { "marcado e proximo", true, [](TFrmProgramas &j) { j.DBNavigator1->button(Botao::Next)->click(); }, "1246" },
        { "desmarcado e clique na grade", false,
            [](TFrmProgramas &j) {
                // Moves the grid's current cell to the third row, as a click there would, without
                // working out mouse coordinates.
                j.DBGrid1->selectionModel()->setCurrentIndex(
                    j.DBGrid1->model()->index(2, 0), QItemSelectionModel::ClearAndSelect);
            },
            "46" },
        { "marcado e fechar", true, [](TFrmProgramas &j) { j.reject(); }, "1246" },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // The previous case stored other days, so JORNAL is put back on 246 directly in the
        // database; the refresh below makes the data set read it.
        banco().executa(QStringLiteral("update programas set DIASEMANA = '246' where PROGRAMA = 'JORNAL'"));
        auto &j = abre();
        programas().refresh();
        vaiPara(QStringLiteral("JORNAL"));
        // Arriving at JORNAL may already have put it into editing. That is ended here, so the
        // click alone has to make the change that gets stored.
        programas().checkBrowseMode();
        QTest::mouseClick(c.marca ? j.ChkDomingo : j.ChkSegunda, Qt::LeftButton);
        c.saida(j);
        // An empty list means that no message was recorded while the row was left and stored.
        EXPECT_EQ(teste::gravador().textos(), QStringList());
        EXPECT_EQ(doBanco(QStringLiteral("DIASEMANA"), QStringLiteral("JORNAL")), QString::fromLatin1(c.dias));
        if (j.isVisible())
            j.reject();
    }
}

// "+" and then a move, or the post, with nothing typed: no programme without a name is stored.
TEST_F(JanelaProgramas, NovoProgramaSemNadaDigitadoNaoEGravado)
{
    auto &j = abre();
    // One string with the ID, name and order of the rows: a row added, removed, renamed or
    // renumbered makes it differ from the copy taken here.
    const QString antes = banco().texto(QStringLiteral("select group_concat(ID || PROGRAMA || ORDEM) from programas"));
    const struct
    {
        const char *caso;
        std::function<void()> saida;
    } casos[] = {
        { "anterior", [&j] { j.DBNavigator1->button(Botao::Prior)->click(); } },
        { "proximo", [&j] { j.DBNavigator1->button(Botao::Next)->click(); } },
        { "clique na grade",
            [&j] {
                j.DBGrid1->selectionModel()->setCurrentIndex(
                    j.DBGrid1->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
            } },
        { "gravar", [&j] { j.DBNavigator1->button(Botao::Post)->click(); } },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // Starts from the middle of the three rows, so that both the previous and the next button
        // have a row to go to.
        programas().setRecNo(2);
        j.DBNavigator1->button(Botao::Insert)->click();
        // Without this check a case could pass because the insertion had never begun.
        ASSERT_EQ(programas().state(), dados::DataSetState::Insert);
        c.saida();
        // The row shown then may be in editing (its days differ from the new row's): not inserting.
        EXPECT_NE(programas().state(), dados::DataSetState::Insert);
        EXPECT_EQ(programas().recordCount(), 3);
        EXPECT_EQ(banco().texto(QStringLiteral("select group_concat(ID || PROGRAMA || ORDEM) from programas")), antes);
        EXPECT_EQ(teste::gravador().textos(), QStringList());
    }
}

// With the database disconnected the window shows no rows and answers the day boxes that follow
// the (missing) row without any box.
TEST_F(JanelaProgramas, SemConexaoAbreSemCaixasDeErro)
{
    auto &j = abre();
    vaiPara(QStringLiteral("JORNAL"));
    // The boxes must hold days before the connection is cut; otherwise finding them empty
    // afterwards would prove nothing.
    ASSERT_EQ(j.diasMarcados(), QStringLiteral("246"));
    j.reject();
    // No edit may be pending when the connection goes, as there would be no database to store it
    // in.
    programas().checkBrowseMode();
    DM->FDConnection1.setConnected(false);
    // Drops what was recorded so far, so the check below covers just the opening without a
    // connection.
    teste::gravador().limpa();
    abre();
    EXPECT_EQ(teste::gravador().textos(), QStringList());
    EXPECT_EQ(j.diasMarcados(), QString());
    EXPECT_EQ(j.DBGrid1->model()->rowCount(), 0);
}

TEST_F(JanelaProgramas, TodosMarcaOsSeteDias)
{
    auto &j = abre();
    vaiPara(QStringLiteral("NOVELA"));
    QTest::mouseClick(j.ChkTodos, Qt::LeftButton);
    EXPECT_EQ(j.diasMarcados(), QStringLiteral("1234567"));
    EXPECT_TRUE(j.ChkTodos->isChecked());
    EXPECT_EQ(dias_semana, QStringLiteral("1234567"));
    j.DBNavigator1->click(Botao::Post);
    EXPECT_EQ(doBanco(QStringLiteral("DIASEMANA"), QStringLiteral("NOVELA")), QStringLiteral("1234567"));

    QTest::mouseClick(j.ChkQuarta, Qt::LeftButton);
    EXPECT_FALSE(j.ChkTodos->isChecked());
    EXPECT_EQ(dias_semana, QStringLiteral("123567"));
    // Unticking "Todos" changes no day.
    QTest::mouseClick(j.ChkTodos, Qt::LeftButton);
    QTest::mouseClick(j.ChkTodos, Qt::LeftButton);
    EXPECT_EQ(dias_semana, QStringLiteral("1234567"));
}

TEST_F(JanelaProgramas, SetasTrocamAOrdemDeDuasLinhas)
{
    auto &j = abre();
    // Lists the rows by ID, so the programmes keep their places in the string and a swap shows in
    // the numbers alone.
    const auto ordens = [this] {
        return banco().texto(QStringLiteral("select group_concat(PROGRAMA || '=' || ORDEM, ',') from "
                                            "(select * from programas order by ID)"));
    };
    const QString inicial = QStringLiteral("JORNAL=1,ESPORTE=2,NOVELA=3");

    programas().first();
    j.BtCima->click(); // first row: nothing
    programas().last();
    j.BtBaixo->click(); // last row: nothing
    EXPECT_EQ(ordens(), inicial);

    vaiPara(QStringLiteral("JORNAL"));
    j.BtBaixo->click();
    // The two neighbours exchanged their numbers, 1 and 2, and NOVELA kept 3. The data set follows
    // the new order at once: ESPORTE comes first below.
    EXPECT_EQ(ordens(), QStringLiteral("JORNAL=2,ESPORTE=1,NOVELA=3"));
    programas().first();
    EXPECT_EQ(programas().fieldByName(QStringLiteral("PROGRAMA")).asString(), QStringLiteral("ESPORTE"));
    // Each row kept its own days, ESPORTE's written back in order.
    EXPECT_EQ(doBanco(QStringLiteral("DIASEMANA"), QStringLiteral("ESPORTE")), QStringLiteral("17"));
    EXPECT_EQ(doBanco(QStringLiteral("DIASEMANA"), QStringLiteral("JORNAL")), QStringLiteral("246"));

    vaiPara(QStringLiteral("JORNAL"));
    j.BtCima->click();
    // Up undoes down: the same two rows exchange their numbers again and the starting order
    // returns.
    EXPECT_EQ(ordens(), inicial);
}

TEST_F(JanelaProgramas, ExcluirNaoPedeConfirmacaoEDeixaUmaLacuna)
{
    auto &j = abre();
    vaiPara(QStringLiteral("ESPORTE"));
    // The move from JORNAL changed the day boxes and so put ESPORTE into editing; the deletion
    // starts from a row at rest.
    programas().checkBrowseMode();
    j.DBNavigator1->click(Botao::Delete);
    // The rows that remain keep their numbers, 1 and 3; NOVELA is not moved up to 2.
    EXPECT_EQ(banco().texto(QStringLiteral("select group_concat(ORDEM, ',') from programas")), QStringLiteral("1,3"));
}

} // namespace

TEST_F(JanelaProgramas, LinhasDeOrdemIgualTrocamValoresIguais)
{
    // JORNAL now has the same number as ESPORTE, so the exchange writes 2 over 2: nothing moves,
    // and JORNAL stays first.
    banco().executa(QStringLiteral("update programas set ORDEM = 2 where PROGRAMA = 'JORNAL'"));
    auto &j = abre();
    // The update went straight to the database after the main window had loaded the rows, so the
    // data set has to read them again.
    programas().refresh();
    programas().first();
    ASSERT_EQ(programas().fieldByName(QStringLiteral("PROGRAMA")).asString(), QStringLiteral("JORNAL"));
    j.BtBaixo->click();
    programas().first();
    EXPECT_EQ(programas().fieldByName(QStringLiteral("PROGRAMA")).asString(), QStringLiteral("JORNAL"));
    EXPECT_EQ(banco().texto(QStringLiteral("select group_concat(ORDEM, ',') from programas")), QStringLiteral("2,2,3"));
}

TEST_F(JanelaProgramas, FechadaNaoSegueAsLinhasEAoAbrirMostraALinhaAtual)
{
    auto &j = abre();
    j.reject();
    programas().checkBrowseMode();
    ASSERT_TRUE(programas().filtered());
    // The main window moves through its programmes: the hidden window leaves them alone.
    const QString dias = dias_semana;
    // The filter stays switched on but its text is empty, so the walk below crosses rows with
    // different days: 246, 71 and none. With the window open such moves would put rows into
    // editing.
    programas().setFilter(QString()); // every row, whatever the weekday
    ASSERT_EQ(programas().recordCount(), 3);
    programas().first();
    while (!programas().eof()) {
        EXPECT_EQ(programas().state(), dados::DataSetState::Browse);
        programas().next();
    }
    EXPECT_EQ(dias_semana, dias);

    // Another program changes the first programme's days meanwhile; opening shows them.
    banco().executa(QStringLiteral("update programas set DIASEMANA = '53' where PROGRAMA = 'JORNAL'"));
    programas().refresh();
    // The refresh alone must not reach the hidden window; its days change when it is opened again.
    EXPECT_EQ(dias_semana, dias);
    abre();
    ASSERT_EQ(programas().fieldByName(QStringLiteral("PROGRAMA")).asString(), QStringLiteral("JORNAL"));
    // Stored as 53 and shown as 35, because the digits are put in day order.
    EXPECT_EQ(dias_semana, QStringLiteral("35"));
    EXPECT_EQ(j.diasMarcados(), QStringLiteral("35"));
}

TEST_F(JanelaProgramas, GradeEditaOrdemENomeMasNaoAAgenda)
{
    auto &j = abre();
    QAbstractItemModel *modelo = j.DBGrid1->model();
    ASSERT_EQ(modelo->columnCount(), 3);
    EXPECT_EQ(modelo->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ORD"));
    EXPECT_EQ(modelo->headerData(2, Qt::Horizontal).toString(), QStringLiteral("AGENDA"));
    EXPECT_EQ(modelo->data(modelo->index(1, 2)).toString(), QStringLiteral("Dom-Sab"));
    // AGENDA is the text made from the days, here Dom-Sab for 1 and 7. It is changed through the
    // day boxes, not in the grid.
    EXPECT_FALSE(modelo->flags(modelo->index(1, 2)) & Qt::ItemIsEditable);
    // The grid takes the focus by mouse click; the Tab key passes it by.
    EXPECT_EQ(j.DBGrid1->focusPolicy(), Qt::ClickFocus);

    // Writing to the second row of the grid also makes it the current record: the window opened on
    // JORNAL, and the name box now shows ESPORTE.
    ASSERT_TRUE(modelo->setData(modelo->index(1, 0), QStringLiteral("7")));
    EXPECT_EQ(j.DBEdit1->text(), QStringLiteral("ESPORTE"));
    j.DBNavigator1->click(Botao::Post);
    EXPECT_EQ(doBanco(QStringLiteral("ORDEM"), QStringLiteral("ESPORTE")), QStringLiteral("7"));
    // The post stores the day boxes together with the new order, so the stored 71 becomes 17
    // although no day was touched.
    EXPECT_EQ(doBanco(QStringLiteral("DIASEMANA"), QStringLiteral("ESPORTE")), QStringLiteral("17"));
}
