// The reports window over a real clip database, opened from the main window's menu as the
// operator opens it, with real media and playlist files made at test time.

#include "Ambiente.h"
#include "DBNavigator.h"
#include "DialogosGravador.h"
#include "Field.h"
#include "GrupoRadio.h"
#include "JanelaDeTeste.h"
#include "ListaArquivos.h"
#include "TextoCitado.h"
#include "UfrmRelatorio.h"
#include "funcoes.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

using Registro = ui::DialogosGravador::Registro;
using Tipo = ui::DialogosGravador::Tipo;

// Read once at program start, so each offset in these tests counts from the same date. The
// window's default period runs from 30 days before it to 30 days after.
const QDate hoje = QDate::currentDate();

// Quoted day-first text, as the expected filters write their dates: 5 March 2024 becomes
// '05/03/2024'. The summary's SQL uses month-first dates instead, so this helper doesn't fit
// there.
QString dataFiltro(const QDate &d)
{
    return TextoCitado::citado(d.toString(QStringLiteral("dd/MM/yyyy")));
}

// The values of one field over the rows a dataset shows, in order.
QStringList coluna(dados::DataSet &d, const QString &campo)
{
    // Rows are read by index, with no cursor calls here, and every value comes back as text, so a
    // numeric ID is compared with "2", not 2. With no rows the field is never looked up and the
    // result is an empty list.
    QStringList valores;
    for (int i = 0; i < d.recordCount(); ++i)
        valores << d.valueAt(i, d.fieldByName(campo)).toString();
    return valores;
}

// The lines of a list in display order, so a comparison also checks how the window sorted them.
QStringList itens(const QListWidget *lista)
{
    QStringList t;
    for (int i = 0; i < lista->count(); ++i)
        t << lista->item(i)->text();
    return t;
}

// The same for a combo box. It reads the drop-down entries, not the text typed in the edit field.
QStringList itens(const QComboBox *caixa)
{
    QStringList t;
    for (int i = 0; i < caixa->count(); ++i)
        t << caixa->itemText(i);
    return t;
}

// Shared ground for the window's tests. A test puts its rows and files in place first and calls
// abre() afterwards, because the lists, the log tab and the inventory are read as the window
// shows. From then on it works through f, changes the controls and compares datasets, labels and
// recorded dialogs.
class FrmRelatorioTeste : public JanelaDeTeste
{
protected:
    void SetUp() override
    {
        // The base class sets up first; the two folders then go below the test folder it works
        // with.
        JanelaDeTeste::SetUp();
        pastaPlaylists = QDir(teste::pastaTeste()).filePath(QStringLiteral("PLAYLISTS"));
        pastaMidia = QDir(teste::pastaTeste()).filePath(QStringLiteral("midia"));
        // A fatal failure inside SetUp makes GoogleTest skip the test body, so no test runs
        // without its playlist and media folders.
        ASSERT_TRUE(QDir().mkpath(pastaPlaylists));
        ASSERT_TRUE(QDir().mkpath(pastaMidia));
    }

    void TearDown() override
    {
        // Closing the window just hides it, so it has to be deleted here, before the base class
        // takes down the main window that is its parent. If a test stopped before the menu made
        // one, deleting null does nothing.
        delete FrmRelatorio;
        JanelaDeTeste::TearDown();
    }

    // The main window, then "Relatórios"; the shared state points at the test's folders.
    void abre()
    {
        // The main window opens before the shared variables are set, so the values below are the
        // ones in force when the reports window shows.
        abreJanela();
        dir_playlist = pastaPlaylists;
        email_cc = QStringLiteral("copia@exemplo.com.br");
        // Left empty on purpose: the showing then has to fill in the default station name, which
        // the first test checks.
        nome_exibidora.clear();
        // Forgets whatever was recorded while the main window opened, so the tests count dialogs
        // from the reports window onwards.
        teste::gravador().limpa();
        menu();
    }

    // Finds the menu action by its object name and triggers it, then lets pending events run so
    // the show handler's work is finished. May be called again after fecha() or while the window
    // is visible; f is set anew each time. A failed ASSERT here leaves this helper but not the
    // test that called it.
    void menu()
    {
        janela->findChild<QAction *>(QStringLiteral("R1"))->trigger();
        QCoreApplication::processEvents();
        ASSERT_TRUE(FrmRelatorio);
        f = FrmRelatorio;
    }

    // Closes through the window's own close path and drains the event queue, so a deferred
    // deletion posted to it would have a chance to show up in f.
    void fecha()
    {
        f->close();
        QCoreApplication::processEvents();
    }

    // Adds one aired row with a fixed length of 30 seconds. The channel goes in USUARIO, the
    // column that the channel filter compares. The ID isn't given, so the database numbers rows in
    // insertion order, and the tests that name IDs depend on that order.
    void insereLog(const QString &programa, const QString &titulo, const QString &horario, const QString &cliente,
        const QString &usuario)
    {
        // Each value passes through the quoting helper; without it the apostrophe in D'ÁVILA would
        // end the SQL literal early. The five-argument arg() fills its places in one pass, so a
        // "%1" inside a value would stay as it is.
        const auto t = [](const QString &s) { return TextoCitado::citado(s); };
        banco().executa(
            QStringLiteral("insert into log (PROGRAMA, TITULO, DURACAO, EXIBIDO, HORARIO, CLIENTE, USUARIO) "
                           "values (%1, %2, '00:00:30', 'SIM', %3, %4, %5)")
                .arg(t(programa), t(titulo), t(horario), t(cliente), t(usuario)));
    }

    // The window's client list comes from this table, not from the names in the log, so a client
    // must be added here before a test can choose it.
    void insereCliente(const QString &nome)
    {
        banco().executa(QStringLiteral("insert into clientes (CLIENTE) values (%1)").arg(TextoCitado::citado(nome)));
    }

    // An air log over two months around today, two channels, three clients.
    void logPadrao()
    {
        // Not in alphabetical order, so the sorted list that the first test expects can't be an
        // accident of insertion.
        for (const char *c : { "PADARIA", "D'ÁVILA", "AUTO PEÇAS" })
            insereCliente(QString::fromUtf8(c));
        // ID 1, forty days back: older than the default start, so the filters over the default
        // period leave it out.
        insereLog(QStringLiteral("00000010"), QStringLiteral("PÃO"), teste::textoBanco(hoje.addDays(-40)),
            QStringLiteral("PADARIA"), QStringLiteral("1"));
        // ID 2 sits exactly on the default start at 00:00 and is kept, which shows that the lower
        // limit is inclusive.
        insereLog(QStringLiteral("00000010"), QStringLiteral("PÃO"), teste::textoBanco(hoje.addDays(-30)),
            QStringLiteral("PADARIA"), QStringLiteral("1"));
        // IDs 3 and 4 are today's rows and the two on channel 2; they differ in client and code,
        // so a filter on either one separates them.
        insereLog(QStringLiteral("00000010"), QStringLiteral("PÃO"), teste::textoBanco(hoje, QTime(8, 0)),
            QStringLiteral("PADARIA"), QStringLiteral("2"));
        insereLog(QStringLiteral("00000020"), QStringLiteral("CARRO"), teste::textoBanco(hoje, QTime(9, 0)),
            QStringLiteral("AUTO PEÇAS"), QStringLiteral("2"));
        // ID 5 has the client with an apostrophe, on channel 1, well inside the period.
        insereLog(QStringLiteral("00000030"), QStringLiteral("OBRA"), teste::textoBanco(hoje.addDays(5)),
            QStringLiteral("D'ÁVILA"), QStringLiteral("1"));
        // ID 6 falls on day +31 at 00:00, one day past the default end. It is kept because a
        // filter moves the end to +31 first and then compares with <=.
        insereLog(QStringLiteral("00000020"), QStringLiteral("CARRO"), teste::textoBanco(hoje.addDays(31)),
            QStringLiteral("AUTO PEÇAS"), QStringLiteral("1"));
        // ID 7 is on that same day at 10:00, after the midnight limit, so it takes a second
        // filter, with the end at +32, to bring it in.
        insereLog(QStringLiteral("00000020"), QStringLiteral("CARRO"),
            teste::textoBanco(hoje.addDays(31), QTime(10, 0)), QStringLiteral("AUTO PEÇAS"), QStringLiteral("1"));
    }

    // Makes the client current without filtering; the caller clicks BtFiltrar afterwards. The
    // match must be unique, and the check comes before first(), which needs a non-empty list.
    void escolheCliente(const QString &nome)
    {
        const auto achados = f->listaClientes->findItems(nome, Qt::MatchExactly);
        ASSERT_EQ(achados.size(), 1) << qPrintable(nome);
        f->listaClientes->setCurrentItem(achados.first());
    }

    // Choosing a code from the box's list, as the operator does (which filters at once).
    void escolheCodigo(const QString &codigo)
    {
        const int i = f->ComboClipe->findText(codigo);
        ASSERT_GT(i, 0) << qPrintable(codigo);
        // Qt emits activated() when the user picks an entry, not when code sets the index, so the
        // signal is sent by hand. Tests that want the code set without an immediate filter call
        // setCurrentIndex() alone.
        f->ComboClipe->setCurrentIndex(i);
        emit f->ComboClipe->activated(i);
    }

    // The texts of the standard error boxes recorded so far. Confirmations and message dialogs
    // have another type and are left out, so a test can expect this to be empty even after a
    // question was asked.
    QStringList errosPadrao() const
    {
        QStringList t;
        for (const Registro &r : teste::gravador().registros())
            if (r.tipo == Tipo::ErroPadrao)
                t << r.texto;
        return t;
    }

    // Returns a path in the media folder. With cria false nothing is written, which gives the path
    // of an absent file. The content is just a few bytes, since these tests look at whether a file
    // exists and never play it.
    QString midia(const QString &nome, bool cria = true)
    {
        const QString caminho = QDir(pastaMidia).filePath(nome);
        if (cria)
            teste::escreveArquivo(caminho, "midia");
        return caminho;
    }

    QString pastaPlaylists;
    QString pastaMidia;
    // Becomes null by itself when the window is destroyed; that is how a test can tell closing
    // from deleting.
    QPointer<TFrmRelatorio> f;
};

// Pins the state right after opening: tabs, lists, period, buttons and the values taken from the
// shared variables. The other tests start from this state, so a changed default here will probably
// move their expected numbers too.
TEST_F(FrmRelatorioTeste, PrimeiraExibicaoMostraListasPeriodoEBotoesIniciais)
{
    logPadrao();
    abre();

    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->isModal());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Emissão de relatórios"));
    EXPECT_EQ(f->size(), QSize(695, 501));
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet1);
    QStringList abas;
    for (int i = 0; i < f->PageControl1->count(); ++i)
        abas << f->PageControl1->tabText(i);
    EXPECT_EQ(abas,
        (QStringList { QStringLiteral("Comprovante de exibição"), QStringLiteral("Inventário de clipes"),
            QStringLiteral("Log de exibição"), QStringLiteral("Espelho do roteiro") }));

    EXPECT_EQ(itens(f->listaClientes),
        (QStringList { QStringLiteral("TODOS"), QStringLiteral("AUTO PEÇAS"), QStringLiteral("D'ÁVILA"),
            QStringLiteral("PADARIA") }));
    EXPECT_EQ(f->listaClientes->currentRow(), 0);
    // Each code of the log appears once: 00000010 has three rows but one entry.
    EXPECT_EQ(itens(f->ComboClipe),
        (QStringList { QStringLiteral("TODOS"), QStringLiteral("00000010"), QStringLiteral("00000020"),
            QStringLiteral("00000030") }));
    EXPECT_EQ(f->ComboClipe->currentIndex(), 0);
    EXPECT_EQ(f->RGCanal->itemIndex(), 0);
    // The channel captions equal their indexes, so setItemIndex(2) in later tests means channel 2.
    EXPECT_EQ(f->RGCanal->items(), (QStringList { QStringLiteral("Todos"), QStringLiteral("1"), QStringLiteral("2") }));
    EXPECT_EQ(f->inicio->date(), hoje.addDays(-30));
    EXPECT_EQ(f->fim->date(), hoje.addDays(30));
    // The code list is read, but the grid waits for the first filter.
    EXPECT_FALSE(f->sql_relatorio.active());
    EXPECT_EQ(f->sql_relatorio.sqlText().trimmed(), QStringLiteral("select * from log order by ID"));

    // One line per button: the caption and whether it is enabled before any filter or playlist.
    // The two reports of the first tab wait for a filter, and the three rundown buttons wait for a
    // file to be chosen or loaded.
    struct Estado
    {
        QPushButton *botao;
        const char *texto;
        bool habilitado;
    };
    const Estado estados[] = {
        { f->btImprimir, "Sintético", false },
        { f->btsumario, "Sumário", false },
        { f->BtEmailSint, "Email sintético", true },
        { f->BtEmailSum, "Email sumário", true },
        { f->BtPrimtInventario, "Imprimir", true },
        { f->BtEmailInventario, "Email inventário de clipes", true },
        { f->BtImpLog, "Imprime Log", true },
        { f->BtEmailLog, "Email log de exibição", true },
        { f->BtSelecionaPlaylist, "Seleciona playlist", false },
        { f->BtImprimePlayList, "Imprimir espelho do roteiro", false },
        { f->BtEnviaEmailPlaylist, "Email espelho do roteiro", false },
    };
    for (const Estado &e : estados) {
        EXPECT_EQ(e.botao->text(), QString::fromUtf8(e.texto));
        EXPECT_EQ(e.botao->isEnabled(), e.habilitado) << e.texto;
    }

    // abre() cleared the name, so this value was filled in by the showing.
    EXPECT_EQ(nome_exibidora, QStringLiteral("PLAYOUT GRELHIX"));
    EXPECT_EQ(f->EdCopiaEmail->text(), QStringLiteral("copia@exemplo.com.br"));
    EXPECT_EQ(f->PlayListBox->directory(), QDir(pastaPlaylists).path());
    EXPECT_EQ(f->LblRegistros->text(), QStringLiteral("Registros"));
    // The log tab isn't bound to the period: all seven rows are there, including the ones at -40
    // and +31 days.
    EXPECT_EQ(DM->sql_log.recordCount(), 7);
    EXPECT_TRUE(errosPadrao().isEmpty()) << qPrintable(errosPadrao().join('\n'));
}

// The default name fills an empty one and must not replace a configured one. abre() clears the
// name, so the test sets it after a first showing and shows the window again.
TEST_F(FrmRelatorioTeste, NomeDaExibidoraConfiguradoFica)
{
    abre();
    fecha();
    nome_exibidora = QStringLiteral("TV ESTRELA");
    menu();
    EXPECT_EQ(nome_exibidora, QStringLiteral("TV ESTRELA"));
}

TEST_F(FrmRelatorioTeste, MenuCriaUmaInstanciaQueFecharSoEsconde)
{
    abre();
    // A plain pointer kept for comparing identity: the later showings must give this same address.
    TFrmRelatorio *primeira = f;
    // Moves away from the initial state on tab, start date and filter, so that the second showing
    // has something to put back.
    f->PageControl1->setCurrentWidget(f->TabSheet3);
    f->inicio->setDate(QDate(2020, 1, 1));
    f->BtFiltrar->click();
    fecha();
    ASSERT_TRUE(f) << "closing destroyed the window";
    EXPECT_FALSE(f->isVisible());

    // The second "Relatórios" shows the same window, whose show handler runs anew.
    menu();
    EXPECT_EQ(FrmRelatorio, primeira);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet1);
    EXPECT_EQ(f->inicio->date(), hoje.addDays(-30));
    EXPECT_EQ(f->fim->date(), hoje.addDays(30));
    // "Sintético" stays enabled from the filter before the closing.
    EXPECT_TRUE(f->btImprimir->isEnabled());
    // Counts the windows under the main window; a second instance made by the menu would be found
    // here even if the global pointed to the first.
    EXPECT_EQ(janela->findChildren<TFrmRelatorio *>().size(), 1);

    // A click while it is shown brings up the same one.
    menu();
    EXPECT_EQ(FrmRelatorio, primeira);
}

// Filter texts for the combinations of client, code and channel, and the rows they keep.
TEST_F(FrmRelatorioTeste, FiltroPorClienteCodigoPeriodoECanal)
{
    logPadrao();
    abre();
    // The end expected is day +31, not the +30 on screen, because the filter advances the date
    // before it writes the text. The spaces are part of the comparison: the text is checked
    // character by character.
    const QDate ini = hoje.addDays(-30);
    const QString periodo = QStringLiteral("  horario >=") + dataFiltro(ini) + QStringLiteral(" and horario <=")
        + dataFiltro(hoje.addDays(31));

    // One combination of choices with the exact filter text and the IDs that should remain. The
    // name goes to SCOPED_TRACE, so a failure says which case it was.
    struct Caso
    {
        const char *nome;
        QString cliente; // empty: TODOS
        QString codigo; // empty: TODOS
        // Index in the channel group. 0 adds no condition; 1 or 2 appends the usuario test at the
        // end of the text.
        int canal;
        QString filtro;
        QStringList ids;
    };
    // For AUTO PEÇAS the log has IDs 4, 6 and 7, and 7 is past midnight of the last day, which
    // leaves 4 and 6. Code 00000010 has 1, 2 and 3, and 1 is too old. Channel 1 has 1, 2, 5, 6 and
    // 7, of which 2, 5 and 6 lie in the period. The apostrophe of D'ÁVILA must come out doubled in
    // the text.
    const Caso casos[] = {
        { "nada escolhido", {}, {}, 0, periodo, { "2", "3", "4", "5", "6" } },
        { "cliente", QStringLiteral("AUTO PEÇAS"), {}, 0, QStringLiteral(" cliente= 'AUTO PEÇAS' and  ") + periodo,
            { "4", "6" } },
        { "cliente com apóstrofo", QStringLiteral("D'ÁVILA"), {}, 0,
            QStringLiteral(" cliente= 'D''ÁVILA' and  ") + periodo, { "5" } },
        { "código", {}, QStringLiteral("00000010"), 0, QStringLiteral(" programa='00000010' and  ") + periodo,
            { "2", "3" } },
        { "cliente e código", QStringLiteral("PADARIA"), QStringLiteral("00000010"), 0,
            QStringLiteral(" cliente= 'PADARIA'  and  programa='00000010' and  ") + periodo, { "2", "3" } },
        { "canal 1", {}, {}, 1, periodo + QStringLiteral(" and usuario ='1'"), { "2", "5", "6" } },
        { "cliente, código e canal 2", QStringLiteral("PADARIA"), QStringLiteral("00000010"), 2,
            QStringLiteral(" cliente= 'PADARIA'  and  programa='00000010' and  ") + periodo
                + QStringLiteral(" and usuario ='2'"),
            { "3" } },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Every filter moves the end on; each case starts from the same period.
        f->fim->setDate(hoje.addDays(30));
        {
            // Changing the channel filters by itself, which would advance the end once more and
            // reset the lists. The blocker keeps the signal back, and its short scope lets signals
            // through again before the next step.
            const QSignalBlocker semFiltro(f->RGCanal);
            f->RGCanal->setItemIndex(c.canal);
        }
        escolheCliente(c.cliente.isEmpty() ? QStringLiteral("TODOS") : c.cliente);
        f->ComboClipe->setCurrentIndex(c.codigo.isEmpty() ? 0 : f->ComboClipe->findText(c.codigo));
        f->BtFiltrar->click();
        EXPECT_EQ(f->sql_relatorio.filter(), c.filtro);
        EXPECT_TRUE(f->sql_relatorio.filtered());
        EXPECT_EQ(coluna(f->sql_relatorio, QStringLiteral("ID")), c.ids);
        // Exactly one day on: setting the client, the code and the blocked channel didn't filter
        // on their own.
        EXPECT_EQ(f->fim->date(), hoje.addDays(31));
    }
    EXPECT_TRUE(errosPadrao().isEmpty()) << qPrintable(errosPadrao().join('\n'));
}

// The end goes from +30 to +31 and then +32, one step per click. The row of day +31 at 10:00 tells
// the two apart: it is later than '+31' at midnight and earlier than '+32'.
TEST_F(FrmRelatorioTeste, CadaFiltroAvancaOFimUmDia)
{
    logPadrao();
    abre();
    f->BtFiltrar->click();
    EXPECT_EQ(f->fim->date(), hoje.addDays(31));
    // Up to the advanced end at 00:00: the row at 10:00 of that day waits for the next filter.
    EXPECT_EQ(coluna(f->sql_relatorio, QStringLiteral("ID")), (QStringList { "2", "3", "4", "5", "6" }));
    f->BtFiltrar->click();
    EXPECT_EQ(f->fim->date(), hoje.addDays(32));
    EXPECT_EQ(coluna(f->sql_relatorio, QStringLiteral("ID")), (QStringList { "2", "3", "4", "5", "6", "7" }));
    EXPECT_TRUE(f->btImprimir->isEnabled());
    EXPECT_TRUE(f->btsumario->isEnabled());
}

// Both ways of giving a code filter without the button. The end date serves as a counter of the
// filters run, one day for each.
TEST_F(FrmRelatorioTeste, EscolherOuDigitarCodigoFiltraNaHora)
{
    logPadrao();
    abre();
    escolheCodigo(QStringLiteral("00000030"));
    EXPECT_EQ(f->fim->date(), hoje.addDays(31));
    EXPECT_EQ(coluna(f->sql_relatorio, QStringLiteral("ID")), QStringList { "5" });

    // Typing filters at every change; the text counts only once it is a listed code.
    QLineEdit *edicao = f->ComboClipe->lineEdit();
    edicao->clear();
    QTest::keyClicks(edicao, QStringLiteral("0000002"));
    // One filter came from the choice and seven from the keys typed; clearing the text added none.
    // The seven characters aren't a complete code, so the filter has no programa condition.
    EXPECT_EQ(f->fim->date(), hoje.addDays(31 + 7));
    EXPECT_FALSE(f->sql_relatorio.filter().contains(QStringLiteral("programa")));
    // The eighth character completes 00000020, a listed code, and from this change on the
    // condition appears. The 23 characters compared reach just past the code into " and".
    QTest::keyClicks(edicao, QStringLiteral("0"));
    EXPECT_EQ(f->sql_relatorio.filter().left(23), QStringLiteral(" programa='00000020' an"));
}

TEST_F(FrmRelatorioTeste, CanalDoisDepoisDeFiltroPorClienteVoltaListasAoInicio)
{
    logPadrao();
    abre();
    escolheCliente(QStringLiteral("AUTO PEÇAS"));
    f->BtFiltrar->click();
    ASSERT_EQ(coluna(f->sql_relatorio, QStringLiteral("ID")), (QStringList { "4", "6" }));

    // No button is clicked here. The first filter took the end to +31 and this change takes it to
    // +32.
    f->RGCanal->setItemIndex(2);
    EXPECT_EQ(f->listaClientes->currentRow(), 0);
    EXPECT_EQ(itens(f->listaClientes).size(), 4);
    // Only the codes of the rows that the previous filter kept.
    EXPECT_EQ(itens(f->ComboClipe), (QStringList { QStringLiteral("TODOS"), QStringLiteral("00000020") }));
    EXPECT_EQ(f->ComboClipe->currentIndex(), 0);
    // The text starts directly at the period, which shows that no client or code condition was
    // left, and it ends with the channel.
    const QString filtro = f->sql_relatorio.filter();
    EXPECT_TRUE(filtro.startsWith(QStringLiteral("  horario >="))) << qPrintable(filtro);
    EXPECT_TRUE(filtro.endsWith(QStringLiteral(" and usuario ='2'"))) << qPrintable(filtro);
    EXPECT_EQ(coluna(f->sql_relatorio, QStringLiteral("ID")), (QStringList { "3", "4" }));
    EXPECT_EQ(f->fim->date(), hoje.addDays(32));
}

// The summary is made by the same click that filters the grid, but it takes nothing except the
// period from the screen. A client and a channel are chosen first to show that they don't reach
// it.
TEST_F(FrmRelatorioTeste, SumarioContaPorPeriodoApenasComOSqlDeSempre)
{
    logPadrao();
    abre();
    escolheCliente(QStringLiteral("PADARIA"));
    {
        const QSignalBlocker semFiltro(f->RGCanal);
        f->RGCanal->setItemIndex(1);
    }
    f->BtFiltrar->click();

    // Month first, between # signs, unlike the day-first dates of the grid's filter.
    const auto mdy = [](const QDate &d) { return d.toString(QStringLiteral("MM/dd/yyyy")); };
    EXPECT_EQ(f->sql_sumario.sqlText(),
        QStringLiteral("select count(*)as qtd , cliente, titulo  from log WHERE horario BETWEEN(#")
            + mdy(hoje.addDays(-30)) + QStringLiteral("#) AND (#") + mdy(hoje.addDays(31))
            + QStringLiteral("#)group by cliente , titulo  order by count(*)  desc "));
    // Every client of the period, whatever the client and channel chosen; most played first.
    ASSERT_EQ(f->sql_sumario.recordCount(), 3);
    // Ordered by count, so the first row has 2. Two clients tie at 2 and the SQL doesn't say which
    // comes first, hence the pairs are sorted before they are compared.
    EXPECT_EQ(coluna(f->sql_sumario, QStringLiteral("qtd")).first(), QStringLiteral("2"));
    QStringList pares;
    for (int i = 0; i < 3; ++i)
        pares << f->sql_sumario.valueAt(i, f->sql_sumario.fieldByName(QStringLiteral("cliente"))).toString() + "/"
                + f->sql_sumario.valueAt(i, f->sql_sumario.fieldByName(QStringLiteral("qtd"))).toString();
    pares.sort();
    // In the period, AUTO PEÇAS has IDs 4 and 6, D'ÁVILA has 5 and PADARIA has 2 and 3.
    EXPECT_EQ(pares,
        (QStringList { QStringLiteral("AUTO PEÇAS/2"), QStringLiteral("D'ÁVILA/1"), QStringLiteral("PADARIA/2") }));
    EXPECT_TRUE(f->btsumario->isEnabled());
}

// The latest row is at day +31, so a period from +100 matches nothing. An empty result is still a
// finished filter: the summary is open with no rows and both report buttons are enabled.
TEST_F(FrmRelatorioTeste, PeriodoSemExibicoesDaGradeESumarioVaziosComBotoesHabilitados)
{
    logPadrao();
    abre();
    f->inicio->setDate(hoje.addDays(100));
    f->fim->setDate(hoje.addDays(110));
    f->BtFiltrar->click();
    EXPECT_EQ(f->sql_relatorio.recordCount(), 0);
    EXPECT_EQ(f->DBGrid1->model()->rowCount(), 0);
    EXPECT_TRUE(f->sql_sumario.active());
    EXPECT_EQ(f->sql_sumario.recordCount(), 0);
    EXPECT_TRUE(f->btImprimir->isEnabled());
    EXPECT_TRUE(f->btsumario->isEnabled());
}

TEST_F(FrmRelatorioTeste, FalhaDoBancoChegaACaixaDeErro)
{
    logPadrao();
    abre();
    // Dropped after opening, since the showing itself reads the log. The filter is then the first
    // step to fail.
    banco().executa(QStringLiteral("drop table log"));
    f->BtFiltrar->click();
    EXPECT_EQ(errosPadrao().size(), 1);
    // What came before the failing step stays done.
    EXPECT_EQ(f->fim->date(), hoje.addDays(31));
    // The buttons are enabled late in the filter, after the failing step, so they are still in
    // their initial state.
    EXPECT_FALSE(f->btImprimir->isEnabled());
}

// The presence column for the different kinds of path, the cutting of long fields and the three
// choices of the presence group, then a second showing after a file is gone.
TEST_F(FrmRelatorioTeste, InventarioMarcaPresencaDeCadaArquivo)
{
    const QString existe = midia(QStringLiteral("existe.mkv"));
    const QString ausente = midia(QStringLiteral("ausente.mkv"), false);
    const QString link = QDir(pastaMidia).filePath(QStringLiteral("link.mkv"));
    const QString quebrado = QDir(pastaMidia).filePath(QStringLiteral("quebrado.mkv"));
    // On Unix these are symbolic links, and a link can be made to a target that doesn't exist. The
    // first must count as present and the second as missing, so presence follows the link to its
    // target.
    ASSERT_TRUE(QFile::link(existe, link));
    ASSERT_TRUE(QFile::link(ausente, quebrado));
    // Inserted from the highest number down, so the ascending order expected below shows that the
    // inventory sorts by code.
    insereClipe(QStringLiteral("00000005"), QStringLiteral("EXISTE"), QStringLiteral("CH"), 0, 30, existe);
    insereClipe(QStringLiteral("00000004"), QStringLiteral("AUSENTE"), QStringLiteral("CH"), 0, 30, ausente);
    insereClipe(QStringLiteral("00000003"), QStringLiteral("SEM ARQUIVO"), QStringLiteral("CH"), 0, 30, QString());
    insereClipe(QStringLiteral("00000002"), QStringLiteral("LINK"), QStringLiteral("CH"), 0, 30, link);
    insereClipe(QStringLiteral("00000001"), QStringLiteral("QUEBRADO"), QStringLiteral("CH"), 0, 30, quebrado);
    // Wider than the inventory's fields, and a character the code page lacks.
    insereClipe(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"), QStringLiteral("TÍTULO → ÚNICO"), QStringLiteral("VH"), 0,
        30, existe);
    abre();

    dados::DataSet &inv = f->sql_clipes;
    // The 25 letters of the last code are cut to 20.
    EXPECT_EQ(coluna(inv, QStringLiteral("CODIGO")),
        (QStringList { "00000001", "00000002", "00000003", "00000004", "00000005", "ABCDEFGHIJKLMNOPQRST" }));
    // In code order: broken link, good link, empty path, absent file, existing file, and the long
    // code, which points to the existing file too.
    EXPECT_EQ(coluna(inv, QStringLiteral("PRESENTE")), (QStringList { "NÃO", "SIM", "NÃO", "NÃO", "SIM", "SIM" }));
    // The long code sorts last, so last() is its title. The arrow becomes "?" while the accented
    // letters stay.
    EXPECT_EQ(coluna(inv, QStringLiteral("TITULO")).last(), QStringLiteral("TÍTULO ? ÚNICO"));
    // The path field holds 120 characters. The test folder's path can be longer than that, so the
    // expected value is cut the same way.
    EXPECT_EQ(coluna(inv, QStringLiteral("ARQUIVO")).at(1), link.left(120));

    struct Caso
    {
        int item;
        QString rotulo;
        int linhas;
    };
    // Three present and three absent give the same label and row count, so these cases can't tell
    // choices 1 and 2 apart; the check of PRESENTE after the loop does.
    const Caso casos[] = { { 1, QStringLiteral("Registros: # 3"), 3 }, { 2, QStringLiteral("Registros: # 3"), 3 },
        { 0, QStringLiteral("Registros: # 6"), 6 } };
    for (const Caso &c : casos) {
        f->RgVideoPresent->setItemIndex(c.item);
        EXPECT_EQ(f->LblRegistros->text(), c.rotulo);
        EXPECT_EQ(f->DBGrid2->model()->rowCount(), c.linhas);
    }
    f->RgVideoPresent->setItemIndex(2);
    EXPECT_EQ(coluna(inv, QStringLiteral("PRESENTE")), (QStringList { "NÃO", "NÃO", "NÃO" }));

    // A file deleted while the window is hidden is missing at the next showing; "Ausentes" stays.
    fecha();
    ASSERT_TRUE(QFile::remove(existe));
    menu();
    // With the "existe" file gone, codes 00000005 and the long one lose their file and the link of
    // 00000002 loses its target. All six are now absent, so "Ausentes" shows every row.
    EXPECT_EQ(coluna(inv, QStringLiteral("CODIGO")),
        (QStringList { "00000001", "00000002", "00000003", "00000004", "00000005", "ABCDEFGHIJKLMNOPQRST" }));
    EXPECT_EQ(f->RgVideoPresent->itemIndex(), 2);
    EXPECT_EQ(inv.recordCount(), 6);
}

// The label must be rewritten with zero even when there is nothing to count.
TEST_F(FrmRelatorioTeste, InventarioVazioMostraZeroPresentes)
{
    abre();
    EXPECT_EQ(f->sql_clipes.recordCount(), 0);
    f->RgVideoPresent->setItemIndex(1);
    EXPECT_EQ(f->LblRegistros->text(), QStringLiteral("Registros: # 0"));
}

// The same button three times: answered No, answered Yes, and Yes again on an empty log. The
// question comes each time, and rows go just after a Yes.
TEST_F(FrmRelatorioTeste, LimparOLogPerguntaEApagaSoComSim)
{
    logPadrao();
    abre();
    f->BtFiltrar->click();
    // Taken before deleting, to compare with the first tab later: it keeps its own copy of the
    // rows and doesn't follow the log tab.
    const int linhasAba1 = f->sql_relatorio.recordCount();
    ASSERT_GT(linhasAba1, 0);

    const QString pergunta = QStringLiteral("Este procedimento irá deletar todo o histórico de exibiçao,\r\n"
                                            "impedindo emissão de relatórios passados. Confirma a exclusão?");
    // The answer is queued before the click because the dialog takes it while the click is being
    // handled.
    teste::gravador().enfileiraResposta(ui::Resposta::Nao);
    f->SpeedButton3->click();
    ASSERT_EQ(teste::gravador().registros().size(), 1);
    // A copy, since the next click adds more records to the recorder.
    const Registro r = teste::gravador().registros().first();
    EXPECT_EQ(r.texto, pergunta);
    EXPECT_EQ(r.tipo, Tipo::DialogoMensagem);
    EXPECT_EQ(r.tipoDialogo, ui::TipoDialogo::Confirmacao);
    EXPECT_EQ(r.botoes, ui::Botoes::SimNao);
    EXPECT_EQ(banco().texto(QStringLiteral("select count(*) from log")), QStringLiteral("7"));

    teste::gravador().enfileiraResposta(ui::Resposta::Sim);
    f->SpeedButton3->click();
    EXPECT_EQ(banco().texto(QStringLiteral("select count(*) from log")), QStringLiteral("0"));
    EXPECT_EQ(DM->sql_log.recordCount(), 0);
    EXPECT_EQ(f->DBGrid3->model()->rowCount(), 0);
    // Tab 1 keeps its rows until the next filter.
    EXPECT_EQ(f->sql_relatorio.recordCount(), linhasAba1);
    f->BtFiltrar->click();
    EXPECT_EQ(f->sql_relatorio.recordCount(), 0);

    // On an empty log it asks all the same and deletes nothing.
    teste::gravador().limpa();
    teste::gravador().enfileiraResposta(ui::Resposta::Sim);
    f->SpeedButton3->click();
    EXPECT_EQ(teste::gravador().textos(), QStringList { pergunta });
    EXPECT_TRUE(errosPadrao().isEmpty());
}

// The navigator's Delete acts without a question, unlike the button that empties the log. Just
// First, Last and Delete are offered.
TEST_F(FrmRelatorioTeste, NavegadorDoLogApagaSemConfirmar)
{
    using Botao = dados::DBNavigator::Button;
    logPadrao();
    abre();
    for (Botao b : { Botao::First, Botao::Last, Botao::Delete })
        EXPECT_TRUE(f->DBNavigator1->isButtonVisible(b));
    for (Botao b :
        { Botao::Prior, Botao::Next, Botao::Insert, Botao::Edit, Botao::Post, Botao::Cancel, Botao::Refresh })
        EXPECT_FALSE(f->DBNavigator1->isButtonVisible(b));
    f->DBNavigator1->button(Botao::First)->click();
    // The ID must be read before deleting: afterwards the current row is a different one.
    const QString id = DM->sql_log.fieldByName(QStringLiteral("ID")).asString();
    f->DBNavigator1->button(Botao::Delete)->click();
    EXPECT_TRUE(teste::gravador().registros().isEmpty());
    // Two counts are needed: the first shows that the chosen row went, the second that the other
    // six stayed.
    EXPECT_EQ(banco().texto(QStringLiteral("select count(*) from log where ID = ") + id), QStringLiteral("0"));
    EXPECT_EQ(banco().texto(QStringLiteral("select count(*) from log")), QStringLiteral("6"));
}

// A showing that fails halfway. The steps of abre() are repeated here because that helper would
// set the folder to one that exists.
TEST_F(FrmRelatorioTeste, PastaDePlaylistsAusenteFalhaComCaixaDeErro)
{
    // With one clip in the database, an empty inventory below means that it wasn't read, not that
    // there was nothing to read.
    insereClipe(QStringLiteral("00000001"), QStringLiteral("UM"));
    abreJanela();
    dir_playlist = QDir(teste::pastaTeste()).filePath(QStringLiteral("nao-existe"));
    email_cc = QStringLiteral("copia@exemplo.com.br");
    nome_exibidora.clear();
    teste::gravador().limpa();
    menu();
    EXPECT_EQ(errosPadrao().size(), 1);
    // The steps before stand; the copy box and the inventory wait for a showing that gets there.
    EXPECT_EQ(nome_exibidora, QStringLiteral("PLAYOUT GRELHIX"));
    EXPECT_EQ(itens(f->listaClientes), QStringList { QStringLiteral("TODOS") });
    EXPECT_EQ(f->EdCopiaEmail->text(), QString());
    EXPECT_EQ(f->sql_clipes.recordCount(), 0);
}

// The rundown preview tab over playlist files written in the playout's format.
class EspelhoTeste : public FrmRelatorioTeste
{
protected:
    // One line of a playlist file. in and out are seconds, and the total shown by the window comes
    // from out minus in; duracao is display text and may disagree with them.
    struct Item
    {
        QString arquivo;
        double in;
        double out;
        QString idclip;
        QString codigo;
        QString titulo;
        QString duracao;
    };

    // Writes the items as an XML playlist in the watched folder and returns what the file writer
    // returns. Event, type and infoclip are fixed, since no test varies them.
    QString playlist(const QString &nome, const QList<Item> &lista)
    {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<playlist>\n";
        // Escapes &, <, > and the double quote, which would otherwise break the attribute.
        // "CHAMADA & NOVELA" is written as "CHAMADA &amp; NOVELA" and must be read back with the
        // plain sign.
        const auto attr = [](const QString &s) { return s.toHtmlEscaped().toUtf8(); };
        // QByteArray::number() keeps six significant digits by default. 3600.5 comes through
        // whole, but 12345.67 would be written as 12345.7, so keep test times short.
        for (const Item &i : lista)
            xml += "  <item arquivo=\"" + attr(i.arquivo) + "\" in=\"" + QByteArray::number(i.in) + "\" out=\""
                + QByteArray::number(i.out) + "\" idclip=\"" + attr(i.idclip) + "\" evento=\"BREAK 1\" idtipo=\"CH\" "
                + "codigo=\"" + attr(i.codigo) + "\" titulo=\"" + attr(i.titulo) + "\" duracao=\"" + attr(i.duracao)
                + "\" infoclip=\"\"/>\n";
        xml += "</playlist>\n";
        return teste::escreveArquivo(QDir(pastaPlaylists).filePath(nome), xml);
    }

    // A click on the file's line of the list, as the operator clicks.
    void clica(const QString &nome)
    {
        // The tab comes to the front first, so that the click meets a list that is on screen.
        f->PageControl1->setCurrentWidget(f->PreviewPL);
        const auto achados = f->PlayListBox->findItems(nome, Qt::MatchExactly);
        ASSERT_EQ(achados.size(), 1) << qPrintable(nome);
        // The item's rectangle is in viewport coordinates, which is why the click goes to the
        // viewport and not to the list itself.
        const QRect r = f->PlayListBox->visualItemRect(achados.first());
        QTest::mouseClick(f->PlayListBox->viewport(), Qt::LeftButton, {}, r.center());
    }

    // Choosing a file and loading it are two steps: the click just enables the button. If the
    // button stays disabled, the ASSERT ends this helper and the test goes on with nothing loaded.
    void carrega(const QString &nome)
    {
        clica(nome);
        ASSERT_TRUE(f->BtSelecionaPlaylist->isEnabled());
        f->BtSelecionaPlaylist->click();
    }

    // Three items whose middle file is named but never created. Their lengths are 30, 17.5 - 2.5 =
    // 15 and 10 seconds, 55 in all, the total that the tests expect.
    QList<Item> tresItens()
    {
        return { { midia(QStringLiteral("a.mkv")), 0, 30, QStringLiteral("11"), QStringLiteral("00000011"),
                     QStringLiteral("PADARIA ESTRELA"), QStringLiteral("00:00:30") },
            { midia(QStringLiteral("b.mkv"), false), 2.5, 17.5, QStringLiteral("12"), QStringLiteral("00000012"),
                QStringLiteral("CHAMADA & NOVELA"), QStringLiteral("00:00:15") },
            { midia(QStringLiteral("c.mkv")), 0, 10, QStringLiteral("13"), QStringLiteral("00000013"),
                QStringLiteral("VINHETA"), QStringLiteral("00:00:10") } };
    }
};

// A whole load seen from the window: the list of files, the columns, the total and the presence
// filter, with one absent file in the middle.
TEST_F(EspelhoTeste, PlaylistComSegundoArquivoAusente)
{
    playlist(QStringLiteral("manha.xml"), tresItens());
    teste::escreveArquivo(QDir(pastaPlaylists).filePath(QStringLiteral("notas.txt")), "fora da máscara");
    abre();
    // The text file is in the same folder and doesn't match the mask, so it isn't listed.
    EXPECT_EQ(itens(f->PlayListBox), QStringList { QStringLiteral("manha.xml") });
    carrega(QStringLiteral("manha.xml"));

    EXPECT_EQ(coluna(f->TbPlayList, QStringLiteral("ID")), (QStringList { "11", "12", "13" }));
    EXPECT_EQ(coluna(f->TbPlayList, QStringLiteral("Codigo")), (QStringList { "00000011", "00000012", "00000013" }));
    EXPECT_EQ(coluna(f->TbPlayList, QStringLiteral("Titulo")).at(1), QStringLiteral("CHAMADA & NOVELA"));
    EXPECT_EQ(coluna(f->TbPlayList, QStringLiteral("Duracao")), (QStringList { "00:00:30", "00:00:15", "00:00:10" }));
    EXPECT_EQ(coluna(f->TbPlayList, QStringLiteral("Presente")), (QStringList { "SIM", "NÃO", "SIM" }));
    EXPECT_EQ(f->PlayList_Duration, FormataTimecode(55));
    EXPECT_TRUE(f->BtImprimePlayList->isEnabled());
    EXPECT_TRUE(f->BtEnviaEmailPlaylist->isEnabled());
    EXPECT_FALSE(f->m_objPlaylistPreview) << "the playlist object is held after the load";
    EXPECT_EQ(f->PlayListBox->fileName(), QDir(pastaPlaylists).filePath(QStringLiteral("manha.xml")));

    struct Caso
    {
        int item;
        QStringList presentes;
    };
    // Ends on choice 0, which shows that the filter hides rows without dropping them: all three
    // come back in file order.
    const Caso casos[] = { { 1, { "SIM", "SIM" } }, { 2, { "NÃO" } }, { 0, { "SIM", "NÃO", "SIM" } } };
    for (const Caso &c : casos) {
        f->RGPresentVideos->setItemIndex(c.item);
        EXPECT_EQ(coluna(f->TbPlayList, QStringLiteral("Presente")), c.presentes);
        EXPECT_EQ(f->DBGrid4->model()->rowCount(), c.presentes.size());
    }
    EXPECT_TRUE(errosPadrao().isEmpty()) << qPrintable(errosPadrao().join('\n'));
}

// The buttons are decided at load time by the rows that the current presence choice leaves
// visible, not by the rows in the file.
TEST_F(EspelhoTeste, AusentesComTudoPresenteNaoMostraLinhasEDesabilitaBotoes)
{
    QList<Item> lista = tresItens();
    // Takes out the item whose file is absent.
    lista.removeAt(1);
    playlist(QStringLiteral("todos.xml"), lista);
    playlist(QStringLiteral("tres.xml"), tresItens());
    abre();
    carrega(QStringLiteral("tres.xml"));
    ASSERT_TRUE(f->BtImprimePlayList->isEnabled());

    f->RGPresentVideos->setItemIndex(2);
    // The choice alone leaves the buttons as they were.
    EXPECT_TRUE(f->BtImprimePlayList->isEnabled());
    carrega(QStringLiteral("todos.xml"));
    EXPECT_EQ(f->TbPlayList.recordCount(), 0);
    // Looks behind the filter for a moment: the two items were loaded and are merely hidden. The
    // filter is put back before the buttons are checked.
    f->TbPlayList.setFiltered(false);
    EXPECT_EQ(f->TbPlayList.recordCount(), 2);
    f->TbPlayList.setFiltered(true);
    EXPECT_FALSE(f->BtImprimePlayList->isEnabled());
    EXPECT_FALSE(f->BtEnviaEmailPlaylist->isEnabled());
}

// Rows and total must start afresh at each load; adding up would give four rows and a longer
// total.
TEST_F(EspelhoTeste, SegundaPlaylistSubstituiLinhasEDuracao)
{
    playlist(QStringLiteral("a.xml"), tresItens());
    playlist(QStringLiteral("b.xml"),
        { { midia(QStringLiteral("d.mkv")), 0, 3600.5, QStringLiteral("21"), QStringLiteral("00000021"),
            QStringLiteral("FILME"), QStringLiteral("01:00:00") } });
    abre();
    carrega(QStringLiteral("a.xml"));
    ASSERT_EQ(f->TbPlayList.recordCount(), 3);
    carrega(QStringLiteral("b.xml"));
    EXPECT_EQ(coluna(f->TbPlayList, QStringLiteral("ID")), QStringList { "21" });
    EXPECT_EQ(f->PlayList_Duration, FormataTimecode(3600.5));
    // Half a second shows as 15 in the last pair, so the timecode counts 30 frames to the second.
    // The item's own text, 01:00:00, has no part in it.
    EXPECT_EQ(f->PlayList_Duration, QStringLiteral("01:00:00:15"));
}

// Each text is longer than its column and is cut without an error: ID at 20 characters, Codigo at
// 10, Titulo at 100 and Duracao at 15. The arrow turns into a single "?", so it takes one place of
// the 20.
TEST_F(EspelhoTeste, CamposLongosSaoCortados)
{
    playlist(QStringLiteral("longo.xml"),
        { {
            midia(QStringLiteral("a.mkv")),
            0,
            1,
            QStringLiteral("ID-→-0123456789ABCDEFGHIJ"),
            QStringLiteral("CODIGO-LONGO-DEMAIS"),
            QString(101, QLatin1Char('T')),
            QStringLiteral("00:00:01:00 (um segundo)"),
        } });
    abre();
    carrega(QStringLiteral("longo.xml"));
    EXPECT_EQ(coluna(f->TbPlayList, QStringLiteral("ID")), QStringList { QStringLiteral("ID-?-0123456789ABCDE") });
    EXPECT_EQ(coluna(f->TbPlayList, QStringLiteral("Codigo")), QStringList { QStringLiteral("CODIGO-LON") });
    EXPECT_EQ(coluna(f->TbPlayList, QStringLiteral("Titulo")), QStringList { QString(100, QLatin1Char('T')) });
    EXPECT_EQ(coluna(f->TbPlayList, QStringLiteral("Duracao")), QStringList { QStringLiteral("00:00:01:00 (um") });
}

TEST_F(EspelhoTeste, SelecionaPlaylistSoComArquivoExistenteEscolhido)
{
    playlist(QStringLiteral("a.xml"), tresItens());
    playlist(QStringLiteral("b.xml"), tresItens());
    abre();

    // A click below the last line selects nothing.
    f->PageControl1->setCurrentWidget(f->PreviewPL);
    // Three pixels above the bottom of the list, far below its two lines.
    QTest::mouseClick(
        f->PlayListBox->viewport(), Qt::LeftButton, {}, QPoint(5, f->PlayListBox->viewport()->height() - 3));
    EXPECT_FALSE(f->BtSelecionaPlaylist->isEnabled());

    clica(QStringLiteral("a.xml"));
    EXPECT_TRUE(f->BtSelecionaPlaylist->isEnabled());

    // A file deleted since the list was read.
    ASSERT_TRUE(QFile::remove(QDir(pastaPlaylists).filePath(QStringLiteral("b.xml"))));
    // The line is still listed, because the list was read earlier; the click checks the disk
    // again. The button was enabled by a.xml, so it has to be switched off here.
    clica(QStringLiteral("b.xml"));
    EXPECT_FALSE(f->BtSelecionaPlaylist->isEnabled());

    // A double click acts as a click and loads nothing.
    const auto achados = f->PlayListBox->findItems(QStringLiteral("a.xml"), Qt::MatchExactly);
    const QPoint ponto = f->PlayListBox->visualItemRect(achados.first()).center();
    // The button is disabled at this point, so finding it enabled afterwards is the effect of the
    // double click.
    QTest::mouseDClick(f->PlayListBox->viewport(), Qt::LeftButton, {}, ponto);
    EXPECT_TRUE(f->BtSelecionaPlaylist->isEnabled());
    EXPECT_EQ(f->TbPlayList.recordCount(), 0);
    EXPECT_TRUE(errosPadrao().isEmpty());
}

// Closing the window closes the preview dataset, and the next showing opens it again without rows.
TEST_F(EspelhoTeste, GradeVaziaDepoisDeFecharEMostrar)
{
    playlist(QStringLiteral("a.xml"), tresItens());
    abre();
    carrega(QStringLiteral("a.xml"));
    ASSERT_EQ(f->DBGrid4->model()->rowCount(), 3);
    fecha();
    EXPECT_FALSE(f->TbPlayList.active());
    menu();
    EXPECT_TRUE(f->TbPlayList.active());
    EXPECT_EQ(f->TbPlayList.recordCount(), 0);
    EXPECT_EQ(f->DBGrid4->model()->rowCount(), 0);
    // The buttons keep the state of the last load, and the duration its total.
    EXPECT_TRUE(f->BtImprimePlayList->isEnabled());
    EXPECT_EQ(f->PlayList_Duration, FormataTimecode(55));
    EXPECT_EQ(f->EdCopiaEmail->text(), QStringLiteral("copia@exemplo.com.br"));
}

// A file that cannot be read as a playlist tells the operator which file and why; the grid is
// empty, printing is off, and the next file loads alone.
TEST_F(EspelhoTeste, PlaylistIlegivelDizQualArquivoEPorque)
{
    // A file that can't be used as a playlist, with a piece of the reason that the message must
    // contain.
    struct Caso
    {
        const char *nome;
        QByteArray conteudo;
        const char *motivo;
    };
    // An empty file, plain text, XML that stops inside a tag, and well-formed XML with another
    // root element. The last one parses, so its message names the root instead of calling the XML
    // invalid.
    const Caso casos[] = {
        { "vazio.xml", QByteArray(), "não é um XML válido" },
        { "texto.xml", "ROTEIRO|15/09/2024\r\n00000010|1|CH|", "não é um XML válido" },
        { "cortado.xml", "<?xml version=\"1.0\"?><playlist><item arquivo=\"a.mkv\"", "não é um XML válido" },
        { "outro.xml", "<?xml version=\"1.0\"?><roteiro><item/></roteiro>", "elemento raiz <roteiro>" },
    };
    for (const Caso &c : casos)
        teste::escreveArquivo(QDir(pastaPlaylists).filePath(QString::fromUtf8(c.nome)), c.conteudo);
    playlist(QStringLiteral("bom.xml"), tresItens());
    abre();
    // A good playlist first: with rows in the grid and the buttons on, each failing load has
    // something to clear.
    carrega(QStringLiteral("bom.xml"));
    ASSERT_EQ(f->TbPlayList.recordCount(), 3);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        teste::gravador().limpa();
        // The file exists, so it can be chosen like any other; the failure comes when it is
        // loaded.
        carrega(QString::fromUtf8(c.nome));
        const auto &r = teste::gravador().registros();
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r[0].tipo, Tipo::DialogoMensagem);
        EXPECT_EQ(r[0].tipoDialogo, ui::TipoDialogo::Erro);
        const QString caminho = QDir(pastaPlaylists).filePath(QString::fromUtf8(c.nome));
        EXPECT_TRUE(r[0].texto.startsWith(QStringLiteral("Não foi possível ler o roteiro ") + caminho + u':'))
            << qPrintable(r[0].texto);
        EXPECT_TRUE(r[0].texto.contains(QString::fromUtf8(c.motivo))) << qPrintable(r[0].texto);
        EXPECT_EQ(f->TbPlayList.recordCount(), 0);
        EXPECT_FALSE(f->BtImprimePlayList->isEnabled());
        EXPECT_FALSE(f->BtEnviaEmailPlaylist->isEnabled());
        EXPECT_FALSE(f->m_objPlaylistPreview);
    }
    teste::gravador().limpa();
    // After four failures the good file gives just its three items and no message, so nothing is
    // left over from them.
    carrega(QStringLiteral("bom.xml"));
    EXPECT_EQ(coluna(f->TbPlayList, QStringLiteral("ID")), (QStringList { "11", "12", "13" }));
    EXPECT_TRUE(teste::gravador().registros().isEmpty());
}

// "Limpar o log" deletes the rows the log tab holds, all in one go: a row the playout writes after
// the tab was read stays and shows; one that another program deleted meanwhile is told, and every
// other row is deleted all the same.
TEST_F(FrmRelatorioTeste, LimparOLogApagaAsLinhasLidasEMostraAsNovas)
{
    logPadrao();
    abre();
    // The tab has read these seven rows by now. The next insert goes straight to the database, so
    // the dataset doesn't know about it.
    ASSERT_EQ(DM->sql_log.recordCount(), 7);
    insereLog(QStringLiteral("00000099"), QStringLiteral("NOVO"), teste::textoBanco(hoje, QTime(23, 0)),
        QStringLiteral("PADARIA"), QStringLiteral("1"));
    teste::gravador().enfileiraResposta(ui::Resposta::Sim);
    f->SpeedButton3->click();
    // The concatenated codes name the single survivor, where a count of 1 wouldn't say which row
    // it was.
    EXPECT_EQ(banco().texto(QStringLiteral("select group_concat(PROGRAMA) from log")), QStringLiteral("00000099"));
    EXPECT_EQ(coluna(DM->sql_log, QStringLiteral("PROGRAMA")), QStringList { QStringLiteral("00000099") });
    EXPECT_EQ(f->DBGrid3->model()->rowCount(), 1);
    EXPECT_TRUE(errosPadrao().isEmpty());

    // Codes 00000100 to 00000102. With the row that survived, the table has four.
    for (int i = 0; i < 3; ++i)
        insereLog(QStringLiteral("0000010%1").arg(i), QStringLiteral("MAIS"), teste::textoBanco(hoje),
            QStringLiteral("PADARIA"), QStringLiteral("1"));
    // Reopening makes the tab read the new rows; otherwise they would stay out of the deletion
    // like the one above.
    DM->sql_log.close();
    DM->sql_log.open();
    ASSERT_EQ(DM->sql_log.recordCount(), 4);
    // Removes a row that the tab still holds, as another program would. Deleting it again finds
    // nothing, which is what raises the error.
    banco().executa(QStringLiteral("delete from log where PROGRAMA = '00000101'"));
    teste::gravador().limpa();
    teste::gravador().enfileiraResposta(ui::Resposta::Sim);
    f->SpeedButton3->click();
    // One error for the one missing row, and the zero counts below show that it didn't stop the
    // deletion of the other three.
    ASSERT_EQ(errosPadrao().size(), 1);
    EXPECT_TRUE(errosPadrao()[0].contains(QStringLiteral("excluído por outro usuário")))
        << qPrintable(errosPadrao()[0]);
    EXPECT_EQ(banco().texto(QStringLiteral("select count(*) from log")), QStringLiteral("0"));
    EXPECT_EQ(DM->sql_log.recordCount(), 0);
}

} // namespace
