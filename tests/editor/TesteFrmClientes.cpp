// The clients window over a real clip database, opened as the main window opens it.

#include "Ambiente.h"
#include "DBNavigator.h"
#include "DataSetModel.h"
#include "DialogosGravador.h"
#include "Field.h"
#include "JanelaDeTeste.h"
#include "TextoCitado.h"
#include "UFrmClientes.h"
#include "funcoes.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

using Botao = dados::DBNavigator::Button;

// Passed as the fallback when reading the setting, so a test can tell a missing default from a
// stored one, even an empty one.
const QString kNaoDefinido = QStringLiteral("<não definido>");

QString clientePadrao()
{
    return LeGravaRegistro(QStringLiteral("ler"), QStringLiteral("cliente_padrao"), kNaoDefinido);
}

// For tests that start with a stored default, this has to run before abre, because the window
// decides its tick as it opens.
void gravaClientePadrao(const QString &nome)
{
    LeGravaRegistro(QStringLiteral("escrever"), QStringLiteral("cliente_padrao"), nome);
}

// Runs what the event loop has pending, deferred deletions included.
void processa()
{
    // processEvents does not deliver deferred deletions requested outside a running event loop, so
    // they are sent explicitly. The order matters: pending events run first, and deletions they
    // request are then carried out by the second call.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class FrmClientesTeste : public JanelaDeTeste
{
protected:
    // A test that closed the window leaves the global null, and deleting null does nothing. One
    // still open is destroyed here, before the base class does its own cleanup.
    void TearDown() override
    {
        delete FrmClientes;
        JanelaDeTeste::TearDown();
    }

    // The main window over a database with these clients, and the clients window shown beside it
    // (not modal, so the test can work on it).
    void abre(const QStringList &clientes)
    {
        // The clients are inserted before the main window opens, so its dataset finds them when it
        // loads. The recorder is emptied after that, so the tests see only the dialogs caused by
        // the clients window.
        for (const QString &c : clientes)
            banco().executa(QStringLiteral("insert into clientes (CLIENTE) values (%1)").arg(TextoCitado::citado(c)));
        abreJanela();
        ASSERT_TRUE(DM->sql_clientes.active());
        teste::gravador().limpa();
        criaClientes();
    }

    // show() returns at once, where exec() would block the test until the window closed. Kept
    // apart from abre so that a test can open a second window over the same database.
    void criaClientes()
    {
        FrmClientes = new TFrmClientes(janela.get());
        FrmClientes->show();
        QCoreApplication::processEvents();
    }

    // Asks the database rather than the dataset, so an edit that was not saved does not appear.
    // Names are fetched one per query, by offset in name order; with an empty table the loop does
    // not run and the list is empty.
    QStringList clientesNoBanco()
    {
        QStringList nomes;
        const int n = banco().texto(QStringLiteral("select count(*) from clientes")).toInt();
        for (int i = 0; i < n; ++i)
            nomes << banco().texto(
                QStringLiteral("select CLIENTE from clientes order by CLIENTE limit 1 offset %1").arg(i));
        return nomes;
    }

    // A clip without a client gives an empty text, which the tests compare with QString().
    QString clienteDoClipe(int id)
    {
        return banco().texto(QStringLiteral("select CLIENTE from clips where ID = %1").arg(id));
    }

    // Dereferences the global on each call, so it must not be used once the window has closed and
    // the global is null. Tests that look at a closed window keep a QPointer taken beforehand.
    TFrmClientes &f() { return *FrmClientes; }
};

TEST_F(FrmClientesTeste, ControlesETextos)
{
    abre({ QStringLiteral("ACME") });
    EXPECT_EQ(f().windowTitle(), QStringLiteral("Cadastro de clientes"));
    EXPECT_EQ(f().size(), QSize(278, 244));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    EXPECT_EQ(f().minimumSize(), f().maximumSize());
    EXPECT_EQ(f().palette().color(QPalette::Window), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(f().font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(f().Tag, 0);
    EXPECT_EQ(f().Label1->text(), QStringLiteral("Cliente"));
    EXPECT_EQ(f().Chk_Cliente->text(), QStringLiteral("Cliente padrão"));
    EXPECT_EQ(f().BitBtn1->text(), QStringLiteral("Selecionar"));
    EXPECT_EQ(f().BitBtn2->text(), QStringLiteral("Cancelar"));
    EXPECT_EQ(f().DBEdit1->text(), QStringLiteral("ACME"));

    // Expected visibility for each navigator button. Edit is hidden because typing in DBEdit1
    // already puts the dataset into edit state; First, Last and Refresh are hidden too.
    const struct
    {
        Botao botao;
        bool visivel;
    } botoes[] = { { Botao::First, false }, { Botao::Prior, true }, { Botao::Next, true }, { Botao::Last, false },
        { Botao::Insert, true }, { Botao::Delete, true }, { Botao::Edit, false }, { Botao::Post, true },
        { Botao::Cancel, true }, { Botao::Refresh, false } };
    for (const auto &b : botoes)
        EXPECT_EQ(f().DBNavigator1->isButtonVisible(b.botao), b.visivel) << static_cast<int>(b.botao);
    EXPECT_EQ(f().DBNavigator1->dataSet(), DM->DsClientes);
    EXPECT_TRUE(f().DBNavigator1->confirmDelete());

    auto *modelo = qobject_cast<dados::DataSetModel *>(f().DBGrid1->model());
    ASSERT_NE(modelo, nullptr);
    EXPECT_EQ(modelo->dataSet(), DM->DsClientes);
    ASSERT_EQ(modelo->columnCount(), 1);
    EXPECT_EQ(modelo->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Cliente"));
    EXPECT_EQ(f().DBGrid1->columnWidth(0), 258);
    // The grid is for choosing a row only: it opens no cell editor and is skipped by the Tab key,
    // so names are changed in DBEdit1.
    EXPECT_EQ(f().DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(f().DBGrid1->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(f().DBGrid1->palette().color(QPalette::Base), QColor(0xC0, 0xC0, 0xC0));
}

TEST_F(FrmClientesTeste, MenuCriaUmaJanelaNovaACadaAberturaEEsvaziaAReferencia)
{
    abreJanela();
    QList<QPointer<QDialog>> abertas;
    for (int vez = 0; vez < 2; ++vez) {
        bool modal = false;
        // The callback has to be installed before trigger(), which returns only after the modal
        // window has closed. It records a QPointer, which turns null by itself when the window is
        // destroyed.
        aoAbrirModal([&](QDialog &dialogo) {
            abertas << QPointer<QDialog>(&dialogo);
            modal = &dialogo == FrmClientes && dialogo.isModal() && FrmClientes->Tag == 0;
        });
        janela->Clientes1->trigger();
        EXPECT_TRUE(modal) << vez;
        EXPECT_EQ(FrmClientes, nullptr) << vez;
        // On return from trigger() the global is already null, but the window object may still
        // await its deferred deletion; processa carries that out before the QPointer is checked.
        processa();
        ASSERT_EQ(abertas.size(), vez + 1);
        // The closed window is gone: it no longer follows the datasets.
        EXPECT_TRUE(abertas.last().isNull()) << vez;
    }
    // An existing window is reused.
    auto *existente = new TFrmClientes(janela.get());
    // With the global already set, the menu shows that same object instead of creating another,
    // and still clears the global when it closes.
    FrmClientes = existente;
    bool mesma = false;
    aoAbrirModal([&](QDialog &dialogo) { mesma = &dialogo == existente; });
    janela->Clientes1->trigger();
    EXPECT_TRUE(mesma);
    EXPECT_EQ(FrmClientes, nullptr);
}

// The tick when the window opens, and what that leaves in the settings.
struct CasoTique
{
    const char *nome;
    QStringList clientes; // the first one is current
    QString padrao; // the stored default; kNaoDefinido for none
    bool marcado;
    // Differs from padrao in one case only: no stored default and a current client that matches
    // the built-in one, where opening the window is enough to write the setting.
    QString padraoDepois;
};

// GoogleTest finds this overload through the namespace of CasoTique and uses it to describe the
// parameter; otherwise it would dump the bytes of the struct.
void PrintTo(const CasoTique &c, std::ostream *saida)
{
    *saida << c.nome;
}

// The base fixture already derives from the GoogleTest Test class, so only the parameter interface
// is added; TestWithParam would bring in a second Test base.
class TiqueAoAbrir : public FrmClientesTeste, public ::testing::WithParamInterface<CasoTique>
{
};

TEST_P(TiqueAoAbrir, SegueOClienteAtual)
{
    const CasoTique &c = GetParam();
    // With kNaoDefinido nothing is written, so the key is really absent and the window has to fall
    // back on its built-in default.
    if (c.padrao != kNaoDefinido)
        gravaClientePadrao(c.padrao);
    abre(c.clientes);
    EXPECT_EQ(f().Chk_Cliente->isChecked(), c.marcado);
    EXPECT_EQ(clientePadrao(), c.padraoDepois);
}

// The lambda turns nome into the suffix of the test name, so each nome must be unique and made of
// letters and digits only. The cases also fix that the comparison respects case: "acme" does not
// tick ACME.
INSTANTIATE_TEST_SUITE_P(Clientes, TiqueAoAbrir,
    ::testing::Values(CasoTique { "PadraoGuardado", { "ACME", "ZETA" }, "ACME", true, "ACME" },
        CasoTique { "OutroPadrao", { "ACME", "ZETA" }, "ZETA", false, "ZETA" },
        CasoTique { "CaixaDaLetraConta", { "ACME" }, "acme", false, "acme" },
        // Without a stored default, RAVELMONT is the default, and the tick stores it.
        CasoTique { "SemPadraoRavelmont", { "RAVELMONT" }, kNaoDefinido, true, "RAVELMONT" },
        CasoTique { "SemPadraoOutroCliente", { "ACME" }, kNaoDefinido, false, kNaoDefinido },
        CasoTique { "SemClientes", {}, kNaoDefinido, false, kNaoDefinido }),
    [](const ::testing::TestParamInfo<CasoTique> &i) { return std::string(i.param.nome); });

TEST_F(FrmClientesTeste, IrAoClienteRavelmontSemPadraoGuardaOPadrao)
{
    abre({ QStringLiteral("ACME"), QStringLiteral("RAVELMONT") });
    EXPECT_FALSE(f().Chk_Cliente->isChecked());
    // Moving to the record is enough: no one clicks the tick, yet it is set and the default is
    // stored. The way back clears the tick without clearing the setting, so only a tick being set
    // writes it.
    f().DBNavigator1->button(Botao::Next)->click();
    EXPECT_EQ(f().DBEdit1->text(), QStringLiteral("RAVELMONT"));
    EXPECT_TRUE(f().Chk_Cliente->isChecked());
    EXPECT_EQ(clientePadrao(), QStringLiteral("RAVELMONT"));
    // Back to a client that is not the default: the tick goes, the default stays.
    f().DBNavigator1->button(Botao::Prior)->click();
    EXPECT_FALSE(f().Chk_Cliente->isChecked());
    EXPECT_EQ(clientePadrao(), QStringLiteral("RAVELMONT"));
}

TEST_F(FrmClientesTeste, MarcarETirarOTique)
{
    gravaClientePadrao(QStringLiteral("ACME"));
    abre({ QStringLiteral("ACME"), QStringLiteral("ZETA") });
    ASSERT_TRUE(f().Chk_Cliente->isChecked());
    // Removing the tick keeps the default.
    f().Chk_Cliente->click();
    EXPECT_FALSE(f().Chk_Cliente->isChecked());
    EXPECT_EQ(clientePadrao(), QStringLiteral("ACME"));
    // Ticking another client makes it the default, and new clips get it.
    DM->sql_clientes.next();
    // The move to ZETA recalculates the tick against the stored ACME and leaves it off. The click
    // that follows therefore turns it on, and that is what stores ZETA.
    EXPECT_FALSE(f().Chk_Cliente->isChecked());
    f().Chk_Cliente->click();
    EXPECT_EQ(clientePadrao(), QStringLiteral("ZETA"));
    // Appending fills the new clip's client from the stored default at once; cancel then discards
    // the clip.
    DM->Sql_Clips.append();
    EXPECT_EQ(DM->Sql_Clips.fieldByName(QStringLiteral("CLIENTE")).asString(), QStringLiteral("ZETA"));
    DM->Sql_Clips.cancel();
}

TEST_F(FrmClientesTeste, DigitarEditandoDeixaOTiqueEViraCaixaAlta)
{
    gravaClientePadrao(QStringLiteral("ACME"));
    abre({ QStringLiteral("ACME") });
    ASSERT_TRUE(f().Chk_Cliente->isChecked());
    f().DBEdit1->setFocus();
    // Moves the cursor to the end without selecting, so the typed letters are added to ACME; with
    // the text selected they would replace it.
    f().DBEdit1->end(false);
    QTest::keyClicks(f().DBEdit1, QStringLiteral("xy"));
    EXPECT_EQ(f().DBEdit1->text(), QStringLiteral("ACMEXY"));
    EXPECT_EQ(DM->sql_clientes.state(), dados::DataSetState::Edit);
    // While the record is being edited the tick does not follow the text: ACMEXY is not the
    // default, yet the tick of ACME stays.
    EXPECT_TRUE(f().Chk_Cliente->isChecked());

    // A new client typed while inserting: the tick stays as it was too.
    f().DBNavigator1->button(Botao::Cancel)->click();
    f().DBNavigator1->button(Botao::Insert)->click();
    EXPECT_EQ(DM->sql_clientes.state(), dados::DataSetState::Insert);
    // Insert moves the focus to the name field, so the user can type at once.
    EXPECT_EQ(f().focusWidget(), f().DBEdit1);
    QTest::keyClicks(f().DBEdit1, QStringLiteral("beta"));
    EXPECT_EQ(f().DBEdit1->text(), QStringLiteral("BETA"));
    EXPECT_TRUE(f().Chk_Cliente->isChecked());
    f().DBNavigator1->button(Botao::Post)->click();
    // ACME is unchanged because the earlier edit to ACMEXY was cancelled. Saving also ends the
    // insert state, and the tick is then worked out again for BETA.
    EXPECT_EQ(clientesNoBanco(), QStringList({ QStringLiteral("ACME"), QStringLiteral("BETA") }));
    // Stored, the new client is current and is not the default.
    EXPECT_FALSE(f().Chk_Cliente->isChecked());
    EXPECT_EQ(clientePadrao(), QStringLiteral("ACME"));
}

// A client without a name is not stored: a new one left empty is dropped (by the save or by a
// move), and emptying a client's name keeps the name it has.
TEST_F(FrmClientesTeste, ClienteSemNomeNaoEGravado)
{
    abre({ QStringLiteral("ACME"), QStringLiteral("ZETA") });
    // Uses real key events, so the dataset sees the change as it would from a user. Selecting
    // everything first lets one Backspace empty the field whatever its length.
    const auto apagaTudo = [this] {
        f().DBEdit1->setFocus();
        f().DBEdit1->selectAll();
        QTest::keyClick(f().DBEdit1, Qt::Key_Backspace);
    };
    const struct
    {
        const char *caso;
        bool novo;
        bool digitaEApaga;
        // The button that ends the edit. Next and Prior leave the record without an explicit save,
        // so they cover the save that a move brings about.
        Botao saida;
    } casos[] = {
        { "novo e gravar", true, false, Botao::Post },
        { "novo digitado e apagado e gravar", true, true, Botao::Post },
        { "novo digitado e apagado e proximo", true, true, Botao::Next },
        { "nome apagado e gravar", false, true, Botao::Post },
        { "nome apagado e anterior", false, true, Botao::Prior },
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // Every case starts on ZETA, the last client, whatever record the previous case ended on;
        // for the cases that erase a name, ZETA is the one that must survive.
        DM->sql_clientes.last();
        if (c.novo) {
            f().DBNavigator1->button(Botao::Insert)->click();
            if (c.digitaEApaga)
                QTest::keyClicks(f().DBEdit1, QStringLiteral("x"));
        }
        if (c.digitaEApaga)
            apagaTudo();
        f().DBNavigator1->button(c.saida)->click();
        // Either way out has to leave the dataset browsing, with both clients intact and no
        // message shown: the nameless record is dropped silently.
        EXPECT_EQ(DM->sql_clientes.state(), dados::DataSetState::Browse);
        EXPECT_EQ(clientesNoBanco(), QStringList({ QStringLiteral("ACME"), QStringLiteral("ZETA") }));
        EXPECT_EQ(teste::gravador().textos(), QStringList());
    }
}

TEST_F(FrmClientesTeste, ExcluirPerguntaAntes)
{
    abre({ QStringLiteral("ACME"), QStringLiteral("ZETA") });
    // The focus is taken away first, so finding it on DBEdit1 at the end shows that the delete
    // button put it there.
    f().DBEdit1->clearFocus();
    const struct
    {
        ui::Resposta resposta;
        // The clients left after each answer. Cancel comes first because it changes nothing, so
        // the Ok case still starts with both clients; it deletes ACME, the current one, and ZETA
        // becomes current.
        QStringList ficam;
    } casos[] = {
        { ui::Resposta::Cancelar, { QStringLiteral("ACME"), QStringLiteral("ZETA") } },
        { ui::Resposta::Ok, { QStringLiteral("ZETA") } },
    };
    for (const auto &c : casos) {
        teste::gravador().limpa();
        teste::gravador().enfileiraResposta(c.resposta);
        f().DBNavigator1->button(Botao::Delete)->click();
        ASSERT_EQ(teste::gravador().registros().size(), 1);
        const auto &r = teste::gravador().registros().first();
        EXPECT_EQ(r.tipo, ui::DialogosGravador::Tipo::DialogoMensagem);
        EXPECT_EQ(r.texto, QStringLiteral("Excluir registro?"));
        EXPECT_EQ(r.botoes, ui::Botoes::OkCancelar);
        EXPECT_EQ(clientesNoBanco(), c.ficam);
    }
    EXPECT_EQ(f().DBEdit1->text(), QStringLiteral("ZETA"));
    EXPECT_EQ(f().focusWidget(), f().DBEdit1);
}

TEST_F(FrmClientesTeste, ErroDoBancoAoGravarClienteVaiParaACaixaDeErroEAJanelaFica)
{
    abre({ QStringLiteral("ACME") });
    // The trigger makes the database refuse each new client. It is created after abre, which
    // inserts ACME itself and would otherwise be refused too.
    banco().executa(QStringLiteral("create trigger recusa before insert on clientes begin "
                                   "select raise(abort, 'cliente recusado'); end"));
    f().DBNavigator1->button(Botao::Insert)->click();
    QTest::keyClicks(f().DBEdit1, QStringLiteral("novo"));
    f().DBNavigator1->button(Botao::Post)->click();
    ASSERT_FALSE(teste::gravador().registros().isEmpty());
    EXPECT_EQ(teste::gravador().registros().last().tipo, ui::DialogosGravador::Tipo::ErroPadrao);
    EXPECT_TRUE(f().isVisible());
    EXPECT_EQ(FrmClientes, &f());
    EXPECT_EQ(clientesNoBanco(), QStringList({ QStringLiteral("ACME") }));
}

TEST_F(FrmClientesTeste, SelecionarNoCatalogoFechaSemTocarNoClipe)
{
    const int id = insereClipe(QStringLiteral("00000001"), QStringLiteral("UM"));
    abre({ QStringLiteral("ACME") });
    // Closing clears the global but only schedules the destruction, so through this pointer the
    // result and visibility can still be read until processa runs.
    QPointer<TFrmClientes> janelaClientes = FrmClientes;
    f().BitBtn1->click();
    EXPECT_EQ(janelaClientes->result(), QDialog::Accepted);
    EXPECT_FALSE(janelaClientes->isVisible());
    EXPECT_EQ(FrmClientes, nullptr);
    EXPECT_EQ(DM->Sql_Clips.state(), dados::DataSetState::Browse);
    // Tag is 0 here, so Selecionar only closes the window: the clip keeps its empty client
    // although ACME was current.
    EXPECT_EQ(clienteDoClipe(id), QString());
    processa();
    EXPECT_TRUE(janelaClientes.isNull());
}

TEST_F(FrmClientesTeste, SelecionarNoModoDeSelecaoDaOClienteAoClipe)
{
    const int id = insereClipe(QStringLiteral("00000001"), QStringLiteral("UM"));
    abre({ QStringLiteral("ACME"), QStringLiteral("ZETA") });
    ASSERT_EQ(DM->Sql_Clips.state(), dados::DataSetState::Browse);
    DM->sql_clientes.next();
    // A Tag of 1 makes Selecionar write the current client to the current clip. The window puts
    // the clip into edit state and saves it by itself, since the dataset is browsing both before
    // and after, and sets Tag back to 0.
    f().Tag = 1;
    QPointer<TFrmClientes> janelaClientes = FrmClientes;
    f().BitBtn1->click();
    EXPECT_EQ(janelaClientes->result(), QDialog::Accepted);
    EXPECT_EQ(janelaClientes->Tag, 0);
    EXPECT_EQ(FrmClientes, nullptr);
    EXPECT_EQ(DM->Sql_Clips.state(), dados::DataSetState::Browse);
    EXPECT_EQ(clienteDoClipe(id), QStringLiteral("ZETA"));
    EXPECT_EQ(janela->DBLookupCliente->currentText(), QStringLiteral("ZETA"));
}

TEST_F(FrmClientesTeste, SelecionarSemClipesCriaUmClipeNovo)
{
    abre({ QStringLiteral("ACME") });
    ASSERT_TRUE(DM->Sql_Clips.isEmpty());
    // With no clip to edit, selection mode adds one and saves it with the chosen client, so the
    // table goes from zero rows to one.
    f().Tag = 1;
    f().BitBtn1->click();
    EXPECT_EQ(FrmClientes, nullptr);
    ASSERT_EQ(banco().texto(QStringLiteral("select count(*) from clips")), QStringLiteral("1"));
    EXPECT_EQ(banco().texto(QStringLiteral("select CLIENTE from clips")), QStringLiteral("ACME"));
}

TEST_F(FrmClientesTeste, ClipeQueNaoGravaAvisaEAJanelaFechaMesmoAssim)
{
    const int id = insereClipe(QStringLiteral("00000001"), QStringLiteral("UM"));
    abre({ QStringLiteral("ACME") });
    // Only updates of clips are refused, and the trigger is created after the clip has been
    // inserted, so what fails is the saving of the chosen client.
    banco().executa(QStringLiteral("create trigger recusa before update on clips begin "
                                   "select raise(abort, 'clipe recusado'); end"));
    f().Tag = 1;
    QPointer<TFrmClientes> janelaClientes = FrmClientes;
    f().BitBtn1->click();
    // The exact list shows that the failure gives this one message and no other text. The window
    // still closes as accepted, and the clip's edit is abandoned: the dataset is browsing and the
    // stored client is still empty.
    EXPECT_EQ(teste::gravador().textos(), QStringList({ QStringLiteral("Não foi possível cadastrar o clip!") }));
    EXPECT_EQ(janelaClientes->result(), QDialog::Accepted);
    EXPECT_FALSE(janelaClientes->isVisible());
    EXPECT_EQ(FrmClientes, nullptr);
    EXPECT_EQ(DM->Sql_Clips.state(), dados::DataSetState::Browse);
    EXPECT_EQ(clienteDoClipe(id), QString());
}

TEST_F(FrmClientesTeste, CancelarEEscapeFecham)
{
    abre({});
    for (const bool escape : { false, true }) {
        // The first pass uses the window opened by abre. Closing it cleared the global, so the
        // second pass needs a new one.
        if (!FrmClientes)
            criaClientes();
        QPointer<TFrmClientes> janelaClientes = FrmClientes;
        if (escape)
            QTest::keyClick(&f(), Qt::Key_Escape);
        else
            f().BitBtn2->click();
        EXPECT_EQ(janelaClientes->result(), QDialog::Rejected) << escape;
        EXPECT_FALSE(janelaClientes->isVisible()) << escape;
        EXPECT_EQ(FrmClientes, nullptr) << escape;
        processa();
        EXPECT_TRUE(janelaClientes.isNull()) << escape;
    }
}

} // namespace

TEST_F(FrmClientesTeste, BotaoClienteDoEditorAbreEmModoDeSelecaoEDaOClienteAoClipe)
{
    const int id = insereClipe(QStringLiteral("00000001"), QStringLiteral("UM"));
    // The clients are inserted here rather than through abre, because abre would also create the
    // clients window, and this test needs the editor's button to do that.
    for (const QString &c : { QStringLiteral("ACME"), QStringLiteral("ZETA") })
        banco().executa(QStringLiteral("insert into clientes (CLIENTE) values (%1)").arg(TextoCitado::citado(c)));
    abreJanela();
    bool selecao = false;
    // Runs inside the modal loop started by the button: it checks that the window opened with Tag
    // 1, moves from the first client to ZETA and accepts. Clicking BitBtn1 is what ends the loop
    // and lets click() below return.
    aoAbrirModal([&](QDialog &dialogo) {
        selecao = &dialogo == FrmClientes && dialogo.isModal() && FrmClientes->Tag == 1;
        DM->sql_clientes.locate(QStringLiteral("CLIENTE"), QStringLiteral("ZETA"));
        FrmClientes->BitBtn1->click();
    });
    janela->btcliente->click();
    EXPECT_TRUE(selecao);
    EXPECT_EQ(FrmClientes, nullptr);
    EXPECT_EQ(clienteDoClipe(id), QStringLiteral("ZETA"));
}
