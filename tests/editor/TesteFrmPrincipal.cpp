/*
 * Exercises the main window from the outside: design and menu, proportional scaling, closing, the
 * mouse wheel, typed text and the timer tick. The first fixture opens the window before a test
 * starts; the second leaves that to the test, so that clips can be stored first. Tests act on the
 * window's members, call its handlers or send events, then read the widgets back. State kept
 * between calls lives in globals: largura_anterior and altura_anterior hold the client size the
 * next scaling starts from, and duracao_anterior the duration seen by the previous tick. Tables of
 * expected values drive the repetitive checks, with the row's name in the failure trace.
 */
#include "Ambiente.h"
#include "DialogosGravador.h"
#include "JanelaDeTeste.h"
#include "LedIndicador.h"
#include "UFrmPrincipal.h"
#include "funcoes.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <limits>
#include <map>

namespace {

// The window as the program shows it.
class JanelaPrincipal : public JanelaDeTeste
{
protected:
    void SetUp() override
    {
        // GoogleTest calls just the most derived SetUp, so the base one has to be called here, and
        // before the window is opened.
        JanelaDeTeste::SetUp();
        abreJanela();
    }

    // Resizes the window so that its client area gets the given size.
    void redimensionaCliente(int largura, int altura)
    {
        // What the window has around the client area is measured at this moment and added to the
        // wanted size. It is taken to stay the same at the new width; the check at the end fails
        // if it does not.
        const QSize moldura = janela->size() - janela->AreaCliente->size();
        janela->resize(largura + moldura.width(), altura + moldura.height());
        // Pending layout and resize events are delivered here, so the callers read the bounds
        // after scaling and not before.
        QCoreApplication::processEvents();
        // A fatal assertion in a helper leaves just the helper: the test is marked as failed but
        // its next lines still run.
        ASSERT_EQ(janela->AreaCliente->size(), QSize(largura, altura));
    }

    // The bounds of every control of the program that the scaling moves itself.
    std::map<QString, QRect> limites() const
    {
        // Keyed by object name, so that two snapshots can be compared as a whole or control by
        // control. If two controls shared a name, the one found later would replace the earlier
        // one.
        std::map<QString, QRect> todos;
        for (QWidget *w : janela->AreaCliente->findChildren<QWidget *>()) {
            const QString nome = w->objectName();
            // Unnamed widgets and Qt's internal children with the qt_ prefix are not controls of
            // the program. Windows are left out because their geometry is not relative to a parent
            // inside the client area.
            if (nome.isEmpty() || nome.startsWith(QLatin1String("qt_")) || w->isWindow())
                continue;
            const QWidget *pai = w->parentWidget();
            // A widget managed by its parent's layout gets its place from that layout and not from
            // the scaling ratios, so exact multiples could not be expected of it. indexOf gives -1
            // for a widget the layout does not hold.
            if (pai->layout() && pai->layout()->indexOf(w) >= 0)
                continue;
            // The geometry is relative to the direct parent. A nested control therefore shows its
            // own scaling without the parent's offset added to it.
            todos[nome] = w->geometry();
        }
        return todos;
    }
};

// Gives the visible text whatever the kind of control: button text, label text, group title or
// line edit content. Other kinds give an empty string, which is why grids, panels and the memo are
// listed below with an empty caption.
QString legenda(const QWidget *w)
{
    if (const auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    if (const auto *r = qobject_cast<const QLabel *>(w))
        return r->text();
    if (const auto *g = qobject_cast<const QGroupBox *>(w))
        return g->title();
    if (const auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text();
    return {};
}

// One expected control, found by name anywhere below the window and then checked against the name
// of its direct parent.
struct ControleEsperado
{
    const char *nome;
    const char *pai;
    QRect limites; // empty: bounds are not fixed by the design
    const char *legenda; // nullptr: set by the program
    // Compared with isEnabled(), which is also false when a parent is disabled, so a disabled
    // panel would fail the rows of its children too.
    bool habilitado;
    // Compared even when empty: an empty string demands that the control has no hint.
    const char *dica;
};

// Bounds appear just for controls placed directly on AreaCliente, and they fit together: the grid
// starts at 397 and is 311 high, ending at 708 where the status bar begins, and 708 + 19 gives the
// client height of 727. Captions and hints are read as UTF-8, names as Latin-1. A new control on
// the window needs a row here to be covered.
const ControleEsperado controlesEsperados[] = {
    { "Image2", "AreaCliente", { 899, 4, 29, 29 }, "", true, "" },
    { "LabelGrelhix", "AreaCliente", {}, "GRELHIX", true, "" },
    { "LedPlay", "AreaCliente", { 1063, 15, 13, 14 }, "", true, "" },
    { "GREditaIngest", "AreaCliente", { 19, 5, 531, 262 }, "", true, "" },
    { "LblCodigo", "GREditaIngest", {}, "Cód. midia", true, "" },
    { "DBEditCodigo", "GREditaIngest", {}, "", true, "" },
    { "LblTipo", "GREditaIngest", {}, "Tipo", true, "" },
    { "DBLookupTIPO", "GREditaIngest", {}, "", true, "" },
    { "LblTitulo", "GREditaIngest", {}, "Título", true, "" },
    { "DBEdit6", "GREditaIngest", {}, "", true, "" },
    { "LblCliente", "GREditaIngest", {}, "Cliente", true, "" },
    { "DBLookupCliente", "GREditaIngest", {}, "", true, "" },
    { "LblArquivo", "GREditaIngest", {}, "Arquivo", true, "" },
    { "DBEditArquivo", "GREditaIngest", {}, "", true, "" },
    { "LblInformacoes", "GREditaIngest", {}, "Informações", true, "" },
    { "DBMemo1", "GREditaIngest", {}, "", true, "" },
    { "DBNavigator4", "GREditaIngest", {}, "", true, "Navega pelos clipes cadastrados" },
    { "btcliente", "GREditaIngest", {}, "Cliente", true, "" },
    { "btarquivo", "GREditaIngest", {}, "arquivo", true, "" },
    { "BtDeletarAusentes", "GREditaIngest", {}, "Limpar", true, "" },
    { "BtEditaVideo", "GREditaIngest", {}, "Editar vídeo", false, "" },
    { "BtSet", "GREditaIngest", {}, "Set", true, "" },
    { "LblDuracao", "GREditaIngest", {}, "Duração", true, "" },
    { "EdTempo", "GREditaIngest", {}, "", true, "" },
    { "ChKInterrogar", "GREditaIngest", {}, "Interrogar", true, "" },
    { "Panel1", "AreaCliente", { 19, 288, 531, 101 }, "", true, "" },
    { "GBData", "Panel1", {}, "Data", true, "" },
    { "calendario", "GBData", {}, "", true, "" },
    { "Gprograma", "Panel1", {}, "Programa", true, "" },
    { "DBEdit3", "Gprograma", {}, "", true, "Duplo clique  para incluir programa" },
    { "DBNavigator2", "Gprograma", {}, "", true, "" },
    { "LblBreak", "Panel1", {}, "BL", true, "" },
    { "EdBreak", "Panel1", {}, "1", true, "" },
    { "CHKFiltraPGM", "Panel1", {}, "", true, "" },
    { "LBLFiltraPGM", "Panel1", {}, "Filtra PGM", true, "" },
    { "LblBloco", "Panel1", {}, "Título do Break/Bloco", true, "" },
    { "EdBloco", "Panel1", {}, "", true, "" },
    { "BtAlterar", "Panel1", {}, "Alterar", false, "" },
    { "BtInsereBloco", "Panel1", {}, "+Break", false, "" },
    { "PageControlSetup", "AreaCliente", { 556, 34, 648, 292 }, "", true, "" },
    { "TabTipos", "CadastraIngest", {}, "", true, "" },
    { "LblPesquisa", "CadastraIngest", {}, "Pesquisa", true, "" },
    { "Edpesquisa", "CadastraIngest", {}, "", true, "" },
    { "SpeedButton4", "CadastraIngest", {}, "Todos", true, "" },
    { "DBGrid1", "CadastraIngest", {}, "", true, "Duplo clique para incluir no playlist" },
    { "PanelStorage", "export", {}, "", true, "" },
    { "LblIngest", "PanelStorage", {}, "Ingest:", true, "" },
    { "LblArquivos", "PanelStorage", {}, "Arquivos", true, "" },
    { "DriveComboBox1", "PanelStorage", {}, "", true, "" },
    { "DirectoryListBox1", "PanelStorage", {}, "", true, "" },
    { "FileListBoxIngest", "PanelStorage", {}, "", true, "" },
    { "BtLocalDefault", "PanelStorage", {}, "Local default", true, "" },
    { "BtDeletarIngest", "PanelStorage", {}, "Deletar", true, "" },
    { "BtCopiar", "PanelStorage", {}, "Exportar  >>", true, "" },
    { "ShellListViewIngest", "PanelStorage", {}, "", true, "" },
    { "BtSelecionardestino", "PanelStorage", {}, "Selecionar destino", true, "" },
    { "BtDeletarArquivo", "PanelStorage", {}, "Deletar", true, "" },
    // Its design caption gives way to the destination folder at the first show.
    { "LabelDestino", "PanelStorage", {}, nullptr, true, "" },
    { "ProgressCopy", "PanelStorage", {}, "", true, "" },
    { "BtDeletar", "AreaCliente", { 560, 356, 70, 30 }, "Deletar", true, "" },
    { "BtLimpar", "AreaCliente", { 636, 356, 65, 30 }, "Limpar", true, "" },
    { "BtDown", "AreaCliente", { 707, 356, 60, 30 }, "↓", true, "" },
    { "BtUp", "AreaCliente", { 773, 356, 60, 30 }, "↑", true, "" },
    { "Label14", "AreaCliente", { 845, 360, 36, 22 }, "Início", true, "" },
    { "TimeInicio", "AreaCliente", {}, "", true, "" },
    { "BtInsereVideo", "AreaCliente", { 968, 356, 110, 30 }, "Insere Vídeo", true, "" },
    { "BtExportar", "AreaCliente", { 1084, 356, 120, 30 }, "Exporta roteiro", true, "" },
    { "ChkEnviaEmail", "AreaCliente", { 1084, 334, 120, 20 }, "Envia por Email", true, "" },
    { "DBGridProgramas", "AreaCliente", { 0, 397, 1211, 311 }, "", true, "" },
    { "StatusBar", "AreaCliente", { 0, 708, 1211, 19 }, "", true, "" },
};

} // namespace

// The window must open at its design size with the two size globals already equal to it, because
// the first resize takes its ratios from them.
TEST_F(JanelaPrincipal, AbreNoTamanhoDeProjetoComFundoFonteETitulo)
{
    EXPECT_EQ(janela->AreaCliente->size(), QSize(1211, 727));
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("GRELHIX    - release  Vs. 10.1.12.16"));
    EXPECT_EQ(janela->palette().color(QPalette::Window), QColor(36, 41, 48));
    EXPECT_EQ(janela->font().family(), QStringLiteral("Verdana"));
    // pixelSize() gives -1 for a font whose size was set in points, so this also demands a size
    // set in pixels.
    EXPECT_EQ(janela->font().pixelSize(), 13);
    // The program folder carries its trailing separator, so a file name can be appended to it
    // directly.
    EXPECT_EQ(dir_programa, teste::pastaPrograma() + QDir::separator());
    EXPECT_EQ(largura_anterior, 1211);
    EXPECT_EQ(altura_anterior, 727);
}

// Walks the table row by row. A missing control or parent ends the test at once, since the lines
// after it use the pointer; a wrong property is recorded and the walk goes on, so one run lists
// the differences of many controls.
TEST_F(JanelaPrincipal, CadaControleComNomeLugarLegendaEstadoEDica)
{
    for (const ControleEsperado &c : controlesEsperados) {
        SCOPED_TRACE(c.nome);
        auto *w = janela->findChild<QWidget *>(QString::fromLatin1(c.nome));
        ASSERT_NE(w, nullptr);
        ASSERT_NE(w->parentWidget(), nullptr);
        EXPECT_EQ(w->parentWidget()->objectName(), QString::fromLatin1(c.pai));
        if (!c.limites.isEmpty()) {
            EXPECT_EQ(w->geometry(), c.limites);
        }
        if (c.legenda) {
            EXPECT_EQ(legenda(w), QString::fromUtf8(c.legenda));
        }
        EXPECT_EQ(w->isEnabled(), c.habilitado);
        EXPECT_EQ(w->toolTip(), QString::fromUtf8(c.dica));
    }
    // The members carry the controls' names.
    EXPECT_EQ(janela->DBGridProgramas->objectName(), QStringLiteral("DBGridProgramas"));
    // The member has a trailing underscore because export is a C++ keyword; the object name keeps
    // the plain word.
    EXPECT_EQ(janela->export_->objectName(), QStringLiteral("export"));
    EXPECT_EQ(janela->StatusBar->height(), 19);
    // isHidden() is true for a widget hidden itself. isVisible() would prove nothing here, because
    // the bar lies on the export page, which is not the current one when the window opens.
    EXPECT_TRUE(janela->ProgressCopy->isHidden());
    // The range fits a 32-bit int, whose limit is 2147483647, so a larger maximum has little room
    // left.
    EXPECT_EQ(janela->ProgressCopy->maximum(), 1000000000);
    EXPECT_EQ(janela->TimeInicio->displayFormat(), QStringLiteral("HH:mm:ss"));
    EXPECT_EQ(janela->LedPlay->corBaixa(), QColor(179, 89, 0));
    EXPECT_EQ(janela->LedPlay->corAlta(), QColor(Qt::cyan));
}

// Caption and page object are checked for the same index, so swapped pages fail even when the
// captions stand in the right order. The library page must be the one shown at the start.
TEST_F(JanelaPrincipal, PaginasDaBibliotecaEDaExportacao)
{
    ASSERT_EQ(janela->PageControlSetup->count(), 2);
    EXPECT_EQ(janela->PageControlSetup->tabText(0), QStringLiteral("Biblioteca de vídeos"));
    EXPECT_EQ(janela->PageControlSetup->widget(0)->objectName(), QStringLiteral("CadastraIngest"));
    EXPECT_EQ(janela->PageControlSetup->tabText(1), QStringLiteral("Exportação"));
    EXPECT_EQ(janela->PageControlSetup->widget(1)->objectName(), QStringLiteral("export"));
    EXPECT_EQ(janela->PageControlSetup->currentWidget(), janela->CadastraIngest);
}

// The texts are compared as complete lists: an entry that is added, missing or moved fails as well
// as one with another caption.
TEST_F(JanelaPrincipal, MenuComTodosOsItens)
{
    const QList<QAction *> barra = janela->MenuPrincipal->actions();
    QStringList textos;
    for (QAction *a : barra)
        textos << a->text();
    EXPECT_EQ(textos,
        (QStringList { QStringLiteral("Cadastros"), QStringLiteral("Setup"), QStringLiteral("Relatórios"),
            QStringLiteral("Sair") }));
    ASSERT_EQ(barra[0]->menu(), janela->Cadastros1);
    QStringList cadastros;
    // Name and text are joined as name=text so that one list comparison covers both, together with
    // the order.
    for (QAction *a : janela->Cadastros1->actions())
        cadastros << a->objectName() + QLatin1Char('=') + a->text();
    EXPECT_EQ(cadastros,
        (QStringList { QStringLiteral("Clientes1=Clientes"), QStringLiteral("TipoMidia=Tipos de mídia"),
            QStringLiteral("C1=Cadastro de programas") }));
    EXPECT_EQ(barra[1]->objectName(), QStringLiteral("Setup1"));
    EXPECT_EQ(barra[2]->objectName(), QStringLiteral("R1"));
    EXPECT_EQ(barra[3]->objectName(), QStringLiteral("Sair1"));
}

namespace {

// Runs the message loop; the code it ends with, or 1 when it had not ended after 5 s.
int executaLaco()
{
    // The guard turns a loop that does not end into exit code 1 instead of a test run that hangs.
    // It is a local object, so it is gone on return and cannot end a later loop.
    QTimer guarda;
    QObject::connect(&guarda, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guarda.start(5000);
    return QCoreApplication::exec();
}

} // namespace

// With the database disconnected (a reconnection that failed), each catalogue window of the menu
// opens without answering the closed datasets with boxes, also after it followed a row before.
TEST_F(JanelaPrincipal, CadastrosSemConexaoAbremSemCaixasDeErro)
{
    banco().executa(QStringLiteral("insert into programas (ORDEM, PROGRAMA, MNPGM, DIASEMANA) values "
                                   "(1, 'JORNAL', 'JORNAL', '1234567')"));
    // The row was written with plain SQL and not through this dataset, which has to read it again
    // before a window can show it.
    DM->sql_programas.refresh();
    const struct
    {
        const char *janela;
        QAction *menu;
    } casos[] = {
        { "programas", janela->C1 },
        { "clientes", janela->Clientes1 },
        { "tipos", janela->TipoMidia },
    };
    // Once while connected: the windows that are kept show the row's values.
    for (const auto &c : casos) {
        aoAbrirModal([](QDialog &) {});
        c.menu->trigger();
    }
    // From here on the datasets are closed, while windows kept from the first round still hold the
    // values of a row.
    DM->FDConnection1.setConnected(false);
    for (const auto &c : casos) {
        SCOPED_TRACE(c.janela);
        // Cleared for each window, so that a box raised by one is not counted against the next.
        teste::gravador().limpa();
        bool abriu = false;
        aoAbrirModal([&abriu](QDialog &) { abriu = true; });
        c.menu->trigger();
        // Without this check the empty list of messages would also be met by a window that did not
        // open at all.
        EXPECT_TRUE(abriu);
        EXPECT_EQ(teste::gravador().textos(), QStringList());
    }
}

// exit() does nothing while no loop is running, so the menu action is queued and fires once exec()
// has started. The result 0 comes from the action; the guard would have given 1.
TEST_F(JanelaPrincipal, SairTerminaOLacoDeMensagens)
{
    QTimer::singleShot(0, janela.get(), [this] { janela->Sair1->trigger(); });
    EXPECT_EQ(executaLaco(), 0);
}

// close() gives false when the close event is ignored. The window must refuse the request and stay
// visible as well.
TEST_F(JanelaPrincipal, PedidoDeFecharEIgnorado)
{
    EXPECT_FALSE(janela->close());
    EXPECT_TRUE(janela->isVisible());
}

// Because the windows are asked first, a refusal by the main window would keep the loop running
// until the guard ended it with 1. Result 0 therefore means that the window agreed, an exception
// that must not outlast the quit.
TEST_F(JanelaPrincipal, FimDaAplicacaoFechaAJanela)
{
    // The platform's session ending (or the program) asks the application to quit: the windows
    // are asked to close, and the main window agrees.
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    EXPECT_EQ(executaLaco(), 0);
    EXPECT_FALSE(janela->isVisible());
    // Afterwards a close request is refused again.
    janela->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(janela->close());
}

// 2422 is exactly twice 1211, so the horizontal values double without any rounding, and the height
// ratio 727/727 leaves the vertical ones as they were. For example, BtDeletar goes from x 560,
// width 70 to x 1120, width 140.
TEST_F(JanelaPrincipal, LarguraDobradaDobraOsLimitesHorizontais)
{
    const auto antes = limites();
    // Guards against an empty or short snapshot, with which the loop below would pass without
    // checking much.
    ASSERT_GT(antes.size(), 60u);
    redimensionaCliente(2422, 727);
    const auto depois = limites();
    for (const auto &[nome, g] : antes) {
        SCOPED_TRACE(nome.toStdString());
        // at() throws when a control is no longer in the second snapshot, and GoogleTest reports
        // that as a failure.
        const QRect novo = depois.at(nome);
        EXPECT_EQ(novo.x(), 2 * g.x());
        EXPECT_EQ(novo.width(), 2 * g.width());
        EXPECT_EQ(novo.y(), g.y());
        EXPECT_EQ(novo.height(), g.height());
    }
    // After scaling, the globals hold the new size, which is the base of the next ratio.
    EXPECT_EQ(largura_anterior, 2422);
    EXPECT_EQ(altura_anterior, 727);
}

// Qt sends no resize event for an unchanged size, so the handler is also called by hand. The
// ratios are then 1211/1211 and 727/727, and no control may move by even a pixel.
TEST_F(JanelaPrincipal, MesmoTamanhoNaoMudaNada)
{
    const auto antes = limites();
    redimensionaCliente(1211, 727);
    janela->FormResize(janela.get());
    EXPECT_EQ(limites(), antes);
}

// A size of zero must not be taken over as the previous size: the controls would shrink to nothing
// and the next ratio would divide by zero. With 1211 and 727 kept, the restored area gives ratios
// of 1 and the same bounds.
TEST_F(JanelaPrincipal, AreaReduzidaANadaEDepoisRestauradaVoltaAoMesmoDesenho)
{
    const auto antes = limites();
    janela->AreaCliente->resize(0, 0);
    EXPECT_EQ(largura_anterior, 1211);
    EXPECT_EQ(altura_anterior, 727);
    janela->AreaCliente->resize(1211, 727);
    EXPECT_EQ(limites(), antes);
}

TEST_F(JanelaPrincipal, GradeERodapeFicamColadosNaBordaDeBaixo)
{
    redimensionaCliente(1000, 600);
    // bottom() is y + height - 1, so the last pixel row of a 600 high area is 599. The same
    // convention explains the + 1 where the grid must touch the status bar.
    EXPECT_EQ(janela->StatusBar->geometry().bottom(), 599);
    EXPECT_EQ(janela->StatusBar->width(), 1000);
    EXPECT_EQ(janela->DBGridProgramas->geometry().bottom() + 1, janela->StatusBar->y());
    EXPECT_EQ(janela->DBGridProgramas->width(), 1000);
}

TEST_F(JanelaPrincipal, RazaoDeTresMeiosArredondaMeiosParaLongeDoZero)
{
    // A container with one control inside: the inner one is scaled too, by the same ratios.
    QWidget caixa(janela->AreaCliente);
    caixa.setObjectName(QStringLiteral("caixa"));
    caixa.setGeometry(10, 10, 100, 50);
    QWidget dentro(&caixa);
    dentro.setObjectName(QStringLiteral("dentro"));
    dentro.setGeometry(1, 3, 21, 10);
    // Ratios are 3/2 across and 1/1 down. The edges are scaled and the width is what lies between
    // them: the outer box goes from 10..110 to 15..165, width 150. The inner one gets 33 - 2 = 31,
    // whereas scaling its width alone, 21 × 3/2 = 31.5, would round to 32.
    janela->RedimensionaControle(&caixa, 3, 2, 1, 1);
    EXPECT_EQ(caixa.geometry(), QRect(15, 10, 150, 50));
    // left 1 × 3/2 = 1.5 → 2; right 22 × 3/2 = 33
    EXPECT_EQ(dentro.geometry(), QRect(2, 3, 31, 10));
}

namespace {

// Five rows numbered 0 to 4 in the first column, with the second left empty. setModel does not
// take ownership, so the model is given a parent, dono, that deletes it; the model in turn owns
// its items.
QStandardItemModel *modeloDeCincoLinhas(QObject *dono)
{
    auto *modelo = new QStandardItemModel(5, 2, dono);
    for (int linha = 0; linha < 5; ++linha)
        modelo->setItem(linha, 0, new QStandardItem(QString::number(linha)));
    return modelo;
}

// The wheel as the platform reports it: it reaches the window, then the control under the mouse
// and, while nobody takes it, that control's parents.
void giraRoda(QTableView *grade, QPoint giro)
{
    QWidget *janela = grade->window();
    // A point inside the viewport, converted to window coordinates because the platform reports a
    // wheel event to a window and not to a control.
    const QPoint ponto = grade->viewport()->mapTo(janela, QPoint(10, 10));
    QWindowSystemInterface::handleWheelEvent(
        janela->windowHandle(), ponto, janela->mapToGlobal(ponto), QPoint(), giro, Qt::NoModifier);
    // Delivers the queued event now, so the caller can read the current row as soon as this
    // returns.
    QWindowSystemInterface::flushWindowSystemEvents();
}

struct GiroDaRoda
{
    const char *caso;
    QPoint giro;
    int linhaDepois; // from row 2
};

// Qt counts the turn in eighths of a degree and a usual notch is 120. The sign of the vertical
// part chooses the direction and its size does not matter: 60 moves one row just as 120 does. A
// purely horizontal turn moves nothing.
const GiroDaRoda girosDaRoda[] = {
    { "afastando do usuario sobe uma linha", { 0, 120 }, 1 },
    { "em direcao ao usuario desce uma linha", { 0, -120 }, 3 },
    { "meio passo ainda e uma linha", { 0, 60 }, 1 },
    { "inclinacao para o lado nao e a roda", { 120, 0 }, 2 },
};

} // namespace

TEST_F(JanelaPrincipal, RodaDoMouseViraUmaSetaNaGrade)
{
    QTableView *grade = janela->DBGridProgramas;
    grade->setModel(modeloDeCincoLinhas(grade));
    for (const GiroDaRoda &g : girosDaRoda) {
        SCOPED_TRACE(g.caso);
        // Back to the middle row for each case, so there is room in both directions and one case
        // does not start where the last ended.
        grade->setCurrentIndex(grade->model()->index(2, 0));
        giraRoda(grade, g.giro);
        EXPECT_EQ(grade->currentIndex().row(), g.linhaDepois);
    }
    // A wheel event without a turn counts as turned toward the user. (The platform layer never
    // reports one alone, so it is sent to the control directly.)
    grade->setCurrentIndex(grade->model()->index(2, 0));
    QWheelEvent nulo(QPointF(10, 10), grade->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(grade->viewport(), &nulo);
    EXPECT_EQ(grade->currentIndex().row(), 3);
}

// Runs the same turns in a dialog started by exec() and by open(), as the rule must hold in a
// nested message loop and also without one.
TEST_F(JanelaPrincipal, RodaDoMouseViraSetaTambemNumaJanelaModal)
{
    for (const bool porExec : { true, false }) {
        SCOPED_TRACE(porExec ? "exec" : "open");
        QDialog dialogo(janela.get());
        auto *grade = new QTableView(&dialogo);
        (new QVBoxLayout(&dialogo))->addWidget(grade);
        grade->setModel(modeloDeCincoLinhas(grade));
        QList<int> linhas;
        const auto gira = [&] {
            // From row 2 one turn up gives 1; two turns down from there give 3. These are the two
            // values recorded.
            grade->setCurrentIndex(grade->model()->index(2, 0));
            giraRoda(grade, { 0, 120 });
            linhas << grade->currentIndex().row();
            giraRoda(grade, { 0, -120 });
            giraRoda(grade, { 0, -120 });
            linhas << grade->currentIndex().row();
            // Ends the loop of exec(), which would otherwise not return to the test.
            dialogo.accept();
        };
        if (porExec) {
            // exec() blocks, so the turns are queued beforehand and run inside its loop. open()
            // returns at once, and there they are made directly.
            QTimer::singleShot(0, &dialogo, gira);
            dialogo.exec();
        } else {
            dialogo.open();
            ASSERT_TRUE(dialogo.isModal());
            gira();
        }
        EXPECT_EQ(linhas, (QList<int> { 1, 3 }));
    }
}

namespace {

// Sends key presses straight to the box, so it needs no focus. For letters the key code follows
// the upper-case character: ç becomes Ç, U+00C7, which is also the value of Qt::Key_Ccedilla.
// Other characters get Key_unknown, but the event still carries their text, and that is what the
// box inserts.
void digita(QWidget *caixa, const QString &texto)
{
    for (const QChar c : texto) {
        const int tecla = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A')
            : c.isDigit()              ? Qt::Key_0 + (c.unicode() - '0')
                                       : Qt::Key_unknown;
        QKeyEvent evento(QEvent::KeyPress, tecla, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(caixa, &evento);
    }
}

// The box must be one of two kinds: a plain text edit, tried first, or else a line edit.
QString textoDe(QWidget *caixa)
{
    if (auto *memo = qobject_cast<QPlainTextEdit *>(caixa))
        return memo->toPlainText();
    return qobject_cast<QLineEdit *>(caixa)->text();
}

struct RegraDeCaixa
{
    const char *nome;
    const char *digitado;
    const char *esperado;
};

// Typed text and what must remain of it. Upper-case boxes convert letters, accented ones too, and
// leave digits and punctuation. The digit boxes drop the rest: 1a2-3 leaves 123. EdBreak starts
// with its design text 1, so x2 gives 12. The memo takes the text unchanged.
const RegraDeCaixa regrasDeCaixa[] = {
    { "DBEditCodigo", "ab1ç", "AB1Ç" },
    { "DBEdit6", "jornal a", "JORNAL A" },
    { "DBEditArquivo", "c:/x.mp4", "C:/X.MP4" },
    { "EdBloco", "break", "BREAK" },
    { "Edpesquisa", "abc", "ABC" },
    { "EdTempo", "1a2-3", "123" },
    { "EdBreak", "x2", "12" },
    { "DBMemo1", "Livre Texto", "Livre Texto" },
};

} // namespace

TEST_F(JanelaPrincipal, CaixasDeMaiusculasEDeDigitos)
{
    for (const RegraDeCaixa &r : regrasDeCaixa) {
        SCOPED_TRACE(r.nome);
        auto *caixa = janela->findChild<QWidget *>(QString::fromLatin1(r.nome));
        ASSERT_NE(caixa, nullptr);
        digita(caixa, QString::fromUtf8(r.digitado));
        EXPECT_EQ(textoDe(caixa), QString::fromUtf8(r.esperado));
    }
    // What the program sets is kept as it is.
    janela->DBEditArquivo->setText(QStringLiteral("/media/clip.mp4"));
    EXPECT_EQ(janela->DBEditArquivo->text(), QStringLiteral("/media/clip.mp4"));
}

// Ticks are made by calling the handler. No message loop runs in between, so the real timer cannot
// add one. Two ticks bring the LED back to its first state, and with no clip the duration stays
// the same, which leaves the typed 45 alone.
TEST_F(JanelaPrincipal, RelogioPiscaOLedEMantemODigitadoEnquantoADuracaoNaoMuda)
{
    ASSERT_TRUE(janela->TimerAgenda->isActive());
    EXPECT_EQ(janela->TimerAgenda->interval(), 800);
    const bool aceso = janela->LedPlay->ativo();
    digita(janela->EdTempo, QStringLiteral("45"));
    janela->TimerAgendaTimer(janela->TimerAgenda);
    EXPECT_NE(janela->LedPlay->ativo(), aceso);
    EXPECT_EQ(janela->EdTempo->text(), QStringLiteral("45"));
    janela->TimerAgendaTimer(janela->TimerAgenda);
    EXPECT_EQ(janela->LedPlay->ativo(), aceso);
    EXPECT_EQ(janela->EdTempo->text(), QStringLiteral("45"));

    // A duration unlike the previous tick's (not a number compares unequal) rewrites the box.
    duracao_anterior = std::numeric_limits<double>::quiet_NaN();
    janela->TimerAgendaTimer(janela->TimerAgenda);
    EXPECT_EQ(janela->EdTempo->text(), QStringLiteral("0"));
    // The tick also stores the duration it saw, so the next one finds it unchanged and does not
    // touch the box.
    EXPECT_EQ(duracao_anterior, 0.0);
}

namespace {

// Does not open the window in SetUp, so that a test can store its clips before the datasets are
// opened.
class RelogioDaJanela : public JanelaDeTeste
{
};

} // namespace

TEST_F(RelogioDaJanela, CaixaDeSegundosSegueADuracaoDoClipeAtual)
{
    insereClipe(QStringLiteral("A1"), QStringLiteral("DOZE E SETE"), QStringLiteral("CH"), 0, 12.7);
    insereClipe(QStringLiteral("A2"), QStringLiteral("NEGATIVO"), QStringLiteral("CH"), 5, 2.5);
    const int vazio = insereClipe(QStringLiteral("A3"), QStringLiteral("SEM CUE IN"), QStringLiteral("CH"), 0, 7.2);
    // A missing CUE_IN counts as zero, so 7.2 is still shown as 7.
    banco().executa(QStringLiteral("update clips set CUE_IN = NULL where ID = %1").arg(vazio));
    insereClipe(QStringLiteral("A4"), QStringLiteral("MESMA DURACAO"), QStringLiteral("CH"), 0, 12.7);
    abreJanela();
    dados::DataSet &clipes = DM->Sql_Clips;
    ASSERT_TRUE(clipes.active());

    const auto tique = [this] { janela->TimerAgendaTimer(janela->TimerAgenda); };
    tique();
    EXPECT_EQ(janela->EdTempo->text(), QStringLiteral("12"));
    // Typed over while the clip stays current: the next tick sees the same duration and must keep
    // it.
    janela->EdTempo->setText(QStringLiteral("45"));
    tique();
    EXPECT_EQ(janela->EdTempo->text(), QStringLiteral("45"));
    clipes.next();
    tique();
    EXPECT_EQ(janela->EdTempo->text(), QStringLiteral("-3"));
    clipes.next();
    tique();
    EXPECT_EQ(janela->EdTempo->text(), QStringLiteral("7"));
    clipes.next();
    tique();
    EXPECT_EQ(janela->EdTempo->text(), QStringLiteral("12"));
    // Another clip of the same duration leaves what was typed.
    janela->EdTempo->setText(QStringLiteral("99"));
    clipes.first();
    tique();
    EXPECT_EQ(janela->EdTempo->text(), QStringLiteral("99"));
}

// Measures the columns of both grids before, during and after a wider window. Repeated scaling
// must neither leave empty room beside the columns nor let their widths drift once the first size
// is back.
TEST_F(JanelaPrincipal, CadaRedimensionamentoReajustaAsDuasGrades)
{
    const auto soma = [](QTableView *grade) {
        int total = 0;
        for (int c = 0; c < grade->model()->columnCount(); ++c)
            total += grade->horizontalHeader()->sectionSize(c);
        return total;
    };
    for (QTableView *grade : { janela->DBGrid1, janela->DBGridProgramas }) {
        const int colunas = grade->model()->columnCount();
        const int somaAntes = soma(grade);
        const int areaAntes = grade->viewport()->width();
        // Integer arithmetic gives 1816 here, about 605 pixels more than the design width.
        redimensionaCliente(1211 * 3 / 2, 727);
        // The columns took the room the grid gained (each rounding loses less than a pixel per column).
        EXPECT_GT(grade->viewport()->width(), areaAntes + 100) << grade->objectName().toStdString();
        EXPECT_NEAR(soma(grade) - somaAntes, grade->viewport()->width() - areaAntes, colunas)
            << grade->objectName().toStdString();
        redimensionaCliente(1211, 727);
        EXPECT_NEAR(soma(grade), somaAntes, colunas) << grade->objectName().toStdString();
    }
}
