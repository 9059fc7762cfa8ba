// The window's controls at their design bounds, with their captions, hints and first states.

#include "UFrmPrincipal.h"

#include "Controles.h"
#include "DBNavigator.h"
#include "Estilo.h"
#include "FiltroDigitacao.h"
#include "Fontes.h"
#include "LedIndicador.h"
#include "Localidade.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileSystemModel>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

using ui::comTexto;
using ui::controle;

// A speed button: pressing it leaves the focus in the box being typed in.
QToolButton *botaoRapido(QWidget *pai, const char *nome, const QString &texto, int x, int y, int largura, int altura)
{
    auto *b = comTexto<QToolButton>(pai, nome, texto, x, y, largura, altura);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Sets the family and the weight but no size, so a widget given this font keeps the size inherited
// from its parent or the application. The weight counts as set even when negrito is false, so a
// bold parent does not pass its weight on.
QFont fonte(const QString &familia, bool negrito = false)
{
    QFont f(familia);
    f.setBold(negrito);
    return f;
}

} // namespace

// Builds the controls inside one content widget, at bounds that hold for the design size.
// FormResize later scales those bounds in proportion: if the width doubles, a box at x 19 and 531
// wide has its edges 19 and 550 moved to 38 and 1100. Must run before ligaCopia and ligaRoteiro,
// which connect the widgets created here.
void TFrmPrincipal::criaControles()
{
    AreaCliente = new QWidget(this);
    AreaCliente->setObjectName(QStringLiteral("AreaCliente"));
    // The design size comes first because the bounds passed to the controls below are measured
    // against it.
    AreaCliente->resize(LarguraProjeto, AlturaProjeto);
    ui::pinta(AreaCliente, QPalette::Window, QColor(36, 41, 48));
    // From here the main window owns this widget and sets its size; FormResize reads the size from
    // the widget, not from the window.
    setCentralWidget(AreaCliente);

    // Child order is the order in which the resize walk visits the controls.
    criaEditorClipe();
    criaSelecaoRoteiro();
    criaBiblioteca();
    criaComandosRoteiro();
    criaGradeRoteiro();
    criaTitulo();
    criaMenu();
}

void TFrmPrincipal::criaTitulo()
{
    Image2 = controle<QLabel>(AreaCliente, "Image2", 899, 4, 29, 29);
    // The picture stretches with the label when FormResize scales it; its proportions are not kept
    // if width and height change by different ratios.
    Image2->setScaledContents(true);
    Image2->setPixmap(QPixmap(QStringLiteral(":/imagens/marca.png")));

    LabelGrelhix = comTexto<QLabel>(AreaCliente, "LabelGrelhix", QStringLiteral("GRELHIX"), 934, 4, 265, 29);
    QFont letreiro(QStringLiteral("Pirulen Rg"));
    // A size in pixels stays fixed: the resize walk changes bounds, not fonts.
    letreiro.setPixelSize(21);
    LabelGrelhix->setFont(letreiro);
    LabelGrelhix->setStyleSheet(QStringLiteral("color: silver;"));

    // Lies on top of LabelGrelhix, which spans x 934 to 1199 and y 4 to 33. Siblings created later
    // are drawn above earlier ones, so the LED has to be created after the label or the label
    // would cover its place.
    LedPlay = controle<LedIndicador>(AreaCliente, "LedPlay", 1063, 15, 13, 14);
    LedPlay->setCores(QColor(179, 89, 0), QColor(Qt::cyan));
}

void TFrmPrincipal::criaEditorClipe()
{
    GREditaIngest = controle<QGroupBox>(AreaCliente, "GREditaIngest", 19, 5, 531, 262);
    QWidget *g = GREditaIngest;

    LblCodigo = comTexto<QLabel>(g, "LblCodigo", QStringLiteral("Cód. midia"), 8, 14, 110, 16);
    DBEditCodigo = controle<QLineEdit>(g, "DBEditCodigo", 8, 31, 110, 23);
    FiltroDigitacao::aplica(DBEditCodigo, FiltroDigitacao::Regra::CaixaAlta);
    LblTipo = comTexto<QLabel>(g, "LblTipo", QStringLiteral("Tipo"), 126, 14, 80, 16);
    DBLookupTIPO = controle<QComboBox>(g, "DBLookupTIPO", 126, 31, 80, 23);
    LblTitulo = comTexto<QLabel>(g, "LblTitulo", QStringLiteral("Título"), 214, 14, 305, 16);
    DBEdit6 = controle<QLineEdit>(g, "DBEdit6", 214, 31, 305, 23);
    FiltroDigitacao::aplica(DBEdit6, FiltroDigitacao::Regra::CaixaAlta);

    LblCliente = comTexto<QLabel>(g, "LblCliente", QStringLiteral("Cliente"), 8, 58, 226, 16);
    DBLookupCliente = controle<QComboBox>(g, "DBLookupCliente", 8, 75, 226, 23);
    btcliente = botaoRapido(g, "btcliente", QStringLiteral("Cliente"), 238, 75, 62, 23);
    LblDuracao = comTexto<QLabel>(g, "LblDuracao", QStringLiteral("Duração"), 308, 58, 64, 16);
    EdTempo = controle<QLineEdit>(g, "EdTempo", 308, 75, 64, 23);
    FiltroDigitacao::aplica(EdTempo, FiltroDigitacao::Regra::SoDigitos);
    BtSet = botaoRapido(g, "BtSet", QStringLiteral("Set"), 376, 75, 40, 23);
    ChKInterrogar = comTexto<QCheckBox>(g, "ChKInterrogar", QStringLiteral("Interrogar"), 424, 78, 95, 18);

    LblArquivo = comTexto<QLabel>(g, "LblArquivo", QStringLiteral("Arquivo"), 8, 102, 420, 16);
    DBEditArquivo = controle<QLineEdit>(g, "DBEditArquivo", 8, 119, 430, 23);
    FiltroDigitacao::aplica(DBEditArquivo, FiltroDigitacao::Regra::CaixaAlta);
    btarquivo = botaoRapido(g, "btarquivo", QStringLiteral("arquivo"), 442, 119, 77, 23);

    LblInformacoes = comTexto<QLabel>(g, "LblInformacoes", QStringLiteral("Informações"), 8, 146, 200, 16);
    DBMemo1 = controle<QPlainTextEdit>(g, "DBMemo1", 8, 163, 511, 58);

    DBNavigator4 = controle<dados::DBNavigator>(g, "DBNavigator4", 8, 227, 240, 28);
    DBNavigator4->setToolTip(QStringLiteral("Navega pelos clipes cadastrados"));
    DBNavigator4->setVisibleButtons(
        { dados::DBNavigator::Button::Prior, dados::DBNavigator::Button::Next, dados::DBNavigator::Button::Insert,
            dados::DBNavigator::Button::Delete, dados::DBNavigator::Button::Post, dados::DBNavigator::Button::Cancel });
    DBNavigator4->setConfirmDelete(false);
    BtDeletarAusentes = botaoRapido(g, "BtDeletarAusentes", QStringLiteral("Limpar"), 300, 227, 80, 28);
    BtEditaVideo = botaoRapido(g, "BtEditaVideo", QStringLiteral("Editar vídeo"), 388, 227, 131, 28);
    BtEditaVideo->setEnabled(false);
}

void TFrmPrincipal::criaSelecaoRoteiro()
{
    Panel1 = controle<QFrame>(AreaCliente, "Panel1", 19, 288, 531, 101);
    Panel1->setFrameShape(QFrame::StyledPanel);
    QWidget *p = Panel1;

    GBData = controle<QGroupBox>(p, "GBData", 4, 2, 122, 52);
    GBData->setTitle(QStringLiteral("Data"));
    // Positions are relative to the direct parent at each level: 8,21 in GBData, itself at 4,2 in
    // Panel1, itself at 19,288, puts the date box at 31,311 in the client area. Moving a container
    // therefore moves what it holds.
    calendario = controle<QDateEdit>(GBData, "calendario", 8, 21, 106, 24);
    calendario->setCalendarPopup(true);
    calendario->setDisplayFormat(Localidade::formatoDataCurta());

    Gprograma = controle<QGroupBox>(p, "Gprograma", 130, 2, 258, 52);
    Gprograma->setTitle(QStringLiteral("Programa"));
    DBEdit3 = controle<QLineEdit>(Gprograma, "DBEdit3", 8, 21, 180, 24);
    // The text comes from the current row of sql_programas, bound in ligaRoteiro. The programme is
    // changed by moving that row, for instance with DBNavigator2, not by typing here.
    DBEdit3->setReadOnly(true);
    DBEdit3->setToolTip(QStringLiteral("Duplo clique  para incluir programa"));
    DBNavigator2 = controle<dados::DBNavigator>(Gprograma, "DBNavigator2", 194, 20, 58, 26);
    DBNavigator2->setVisibleButtons({ dados::DBNavigator::Button::Prior, dados::DBNavigator::Button::Next });
    DBNavigator2->setHints({ QString(), QStringLiteral("Programa anterior"), QStringLiteral("Próximo programa") });

    LblBreak = comTexto<QLabel>(p, "LblBreak", QStringLiteral("BL"), 396, 6, 40, 16);
    // The initial 1 is set before ligaRoteiro connects textChanged, so it does not run
    // EdBreakChange and EdBloco starts empty. DBNavigator2Click handles a number that is already 1
    // for the same reason: setting equal text emits no signal.
    EdBreak = comTexto<QLineEdit>(p, "EdBreak", QStringLiteral("1"), 396, 24, 40, 24);
    FiltroDigitacao::aplica(EdBreak, FiltroDigitacao::Regra::SoDigitos);
    CHKFiltraPGM = controle<QCheckBox>(p, "CHKFiltraPGM", 444, 27, 18, 18);
    LBLFiltraPGM = comTexto<QLabel>(p, "LBLFiltraPGM", QStringLiteral("Filtra PGM"), 463, 27, 67, 18);

    LblBloco = comTexto<QLabel>(p, "LblBloco", QStringLiteral("Título do Break/Bloco"), 4, 56, 330, 16);
    EdBloco = controle<QLineEdit>(p, "EdBloco", 4, 73, 330, 24);
    FiltroDigitacao::aplica(EdBloco, FiltroDigitacao::Regra::CaixaAlta);
    BtAlterar = comTexto<QPushButton>(p, "BtAlterar", QStringLiteral("Alterar"), 340, 71, 88, 27);
    // BtAlterarClick overwrites the rundown's current row with break data whatever that row holds,
    // so the button starts disabled. DBGridProgramasCellClick enables it after a click on a break
    // row and disables it again after a click on another row.
    BtAlterar->setEnabled(false);
    BtInsereBloco = comTexto<QPushButton>(p, "BtInsereBloco", QStringLiteral("+Break"), 434, 71, 92, 27);
    // Enabled later by the title box: EdBlocoChange allows the insertion when no row of the
    // current view bears the title, and EdBlocoClick when the title is not empty.
    BtInsereBloco->setEnabled(false);
}

void TFrmPrincipal::criaBiblioteca()
{
    PageControlSetup = controle<QTabWidget>(AreaCliente, "PageControlSetup", 556, 34, 648, 292);

    // Created without a parent because addTab takes ownership. The tab widget's own stack then
    // places the page, so RedimensionaControle scales the controls on it but leaves the page's
    // bounds alone.
    CadastraIngest = new QWidget;
    CadastraIngest->setObjectName(QStringLiteral("CadastraIngest"));
    PageControlSetup->addTab(CadastraIngest, QStringLiteral("Biblioteca de vídeos"));
    QWidget *p = CadastraIngest;

    TabTipos = controle<QTabBar>(p, "TabTipos", 0, 0, 640, 33);
    TabTipos->setExpanding(false);
    TabTipos->setDrawBase(false);
    ui::pinta(TabTipos, QPalette::Window, QColor(0x1B, 0x1E, 0x27));
    // Selected and unselected tabs are silver, the full height of the tab set.
    ui::regra(TabTipos,
        QStringLiteral("background-color: silver; color: black; height: 31px; padding: 0px 6px; "
                       "border: 1px solid #1B1E27;"),
        QStringLiteral("::tab"));

    LblPesquisa = comTexto<QLabel>(p, "LblPesquisa", QStringLiteral("Pesquisa"), 4, 41, 64, 18);
    Edpesquisa = controle<QLineEdit>(p, "Edpesquisa", 70, 38, 400, 24);
    FiltroDigitacao::aplica(Edpesquisa, FiltroDigitacao::Regra::CaixaAlta);
    // The edit box creates and owns this action and draws its icon inside its own trailing end, so
    // it needs no bounds and follows the box when that is scaled.
    AcaoPesquisa
        = Edpesquisa->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    AcaoPesquisa->setObjectName(QStringLiteral("AcaoPesquisa"));
    SpeedButton4 = botaoRapido(p, "SpeedButton4", QStringLiteral("Todos"), 478, 38, 72, 24);

    DBGrid1 = controle<QTableView>(p, "DBGrid1", 0, 66, 640, 198);
    DBGrid1->setToolTip(QStringLiteral("Duplo clique para incluir no playlist"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grids were laid out for the class library's default font; the titles are Arial of its size.
    DBGrid1->setFont(ui::fontePadrao());
    QFont titulos(QStringLiteral("Arial"));
    titulos.setPixelSize(ui::fontePadrao().pixelSize());
    DBGrid1->horizontalHeader()->setFont(titulos);
    DBGrid1->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { color: silver; }"));
    DBGrid1->horizontalHeader()->setSectionsMovable(false);
    DBGrid1->verticalHeader()->setVisible(false);

    criaExportacao();
    PageControlSetup->setCurrentWidget(CadastraIngest);
}

void TFrmPrincipal::criaExportacao()
{
    // The trailing underscore is needed because export is a C++ keyword; the object name, being a
    // string, can do without it.
    export_ = new QWidget;
    export_->setObjectName(QStringLiteral("export"));
    PageControlSetup->addTab(export_, QStringLiteral("Exportação"));

    // The panel fills the page: the page's layout places it after every resize.
    auto *folha = new QVBoxLayout(export_);
    folha->setContentsMargins(0, 0, 0, 0);
    PanelStorage = new QFrame;
    // The name matters to resizing: for an unnamed widget RedimensionaControle scales the children
    // and returns before realinhaFilhos, so ProgressCopy would no longer be set against the
    // panel's bottom edge.
    PanelStorage->setObjectName(QStringLiteral("PanelStorage"));
    folha->addWidget(PanelStorage);
    // The size the bounds below assume, until the layout gives the panel its real one: the
    // progress bar at y 248, 17 high, ends exactly at 265.
    PanelStorage->resize(640, 265);
    QWidget *p = PanelStorage;

    LblIngest = comTexto<QLabel>(p, "LblIngest", QStringLiteral("Ingest:"), 4, 2, 200, 16);
    DriveComboBox1 = controle<QComboBox>(p, "DriveComboBox1", 4, 19, 200, 23);
    DirectoryListBox1 = controle<QTreeView>(p, "DirectoryListBox1", 4, 46, 200, 168);
    m_modeloPastas = new QFileSystemModel(this);
    // Folders only, so the tree's current entry can be passed on as the folder that
    // FileListBoxIngest shows.
    m_modeloPastas->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    DirectoryListBox1->setModel(m_modeloPastas);
    DirectoryListBox1->setHeaderHidden(true);
    // Column 0 is the name and stays; size, type and date are hidden. The loop has to follow
    // setModel, since the view has no columns before it.
    for (int coluna = 1; coluna < m_modeloPastas->columnCount(); ++coluna)
        DirectoryListBox1->hideColumn(coluna);

    LblArquivos = comTexto<QLabel>(p, "LblArquivos", QStringLiteral("Arquivos"), 210, 2, 190, 16);
    FileListBoxIngest = controle<QListView>(p, "FileListBoxIngest", 210, 19, 190, 195);
    FileListBoxIngest->setFont(fonte(QStringLiteral("Arial Narrow")));
    // The window owns the model, because a view does not take ownership of the one it is given.
    // releLista swaps in a new model to read the folder again, so use the member and do not keep a
    // copy of this pointer.
    m_modeloArquivosIngest = new QFileSystemModel(this);
    // releLista copies this filter to each replacement model, so setting it once is enough.
    m_modeloArquivosIngest->setFilter(QDir::Files);
    FileListBoxIngest->setModel(m_modeloArquivosIngest);
    // A double click in this list starts the export, so it must not open an editor on the file
    // name as well.
    FileListBoxIngest->setEditTriggers(QAbstractItemView::NoEditTriggers);

    BtLocalDefault = comTexto<QPushButton>(p, "BtLocalDefault", QStringLiteral("Local default"), 4, 218, 110, 25);
    BtDeletarIngest = comTexto<QPushButton>(p, "BtDeletarIngest", QStringLiteral("Deletar"), 210, 218, 84, 25);
    BtCopiar = comTexto<QPushButton>(p, "BtCopiar", QStringLiteral("Exportar  >>"), 298, 218, 102, 25);

    LabelDestino = comTexto<QLabel>(p, "LabelDestino", QStringLiteral("Destino Cópia"), 408, 2, 228, 16);
    LabelDestino->setFont(fonte(QStringLiteral("Arial"), true));
    // The folder shown here is the destination itself: BtCopiarClick reads it back from the list
    // through pastaMostrada. LabelDestino merely displays the path, and changing its text does not
    // redirect a copy.
    ShellListViewIngest = controle<QListView>(p, "ShellListViewIngest", 408, 19, 228, 195);
    ShellListViewIngest->setFont(fonte(QStringLiteral("Arial Narrow")));
    m_modeloDestino = new QFileSystemModel(this);
    m_modeloDestino->setFilter(QDir::Files);
    ShellListViewIngest->setModel(m_modeloDestino);
    ShellListViewIngest->setEditTriggers(QAbstractItemView::NoEditTriggers);
    BtSelecionardestino
        = comTexto<QPushButton>(p, "BtSelecionardestino", QStringLiteral("Selecionar destino"), 408, 218, 140, 25);
    BtDeletarArquivo = comTexto<QPushButton>(p, "BtDeletarArquivo", QStringLiteral("Deletar"), 552, 218, 84, 25);

    ProgressCopy = controle<QProgressBar>(p, "ProgressCopy", 0, 248, 640, 17);
    // A starting range; VrCopyFileBeforeOpen replaces the maximum with the file's size divided by
    // UnidadeProgresso at each copy.
    ProgressCopy->setRange(0, 1000000000);
    ProgressCopy->setValue(0);
    ProgressCopy->setTextVisible(false);
    ProgressCopy->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:1, "
                                               "y2:0, stop:0 #00005B, stop:1 #0000FF); }"));
    ProgressCopy->hide();
    // Registered although hidden: realinhaFilhos skips the bar until BtCopiarClick shows it, and
    // from the next resize on sets it against the panel's bottom at full width. Until then it is
    // scaled like an ordinary control.
    alinhaEmbaixo(ProgressCopy);
}

void TFrmPrincipal::criaComandosRoteiro()
{
    QWidget *j = AreaCliente;
    BtDeletar = comTexto<QPushButton>(j, "BtDeletar", QStringLiteral("Deletar"), 560, 356, 70, 30);
    BtLimpar = comTexto<QPushButton>(j, "BtLimpar", QStringLiteral("Limpar"), 636, 356, 65, 30);
    QFont seta = font();
    seta.setBold(true);
    seta.setPixelSize(20);
    BtDown = comTexto<QPushButton>(j, "BtDown", QStringLiteral("↓"), 707, 356, 60, 30);
    BtDown->setFont(seta);
    BtUp = comTexto<QPushButton>(j, "BtUp", QStringLiteral("↑"), 773, 356, 60, 30);
    BtUp->setFont(seta);
    Label14 = comTexto<QLabel>(j, "Label14", QStringLiteral("Início"), 845, 360, 36, 22);
    // Starts at midnight, the default of QTimeEdit. Once connected, a change runs
    // TimeInicioChange, which recalculates the start times with this value as the start of the row
    // whose ORDEM is 1.
    TimeInicio = controle<QTimeEdit>(j, "TimeInicio", 882, 357, 80, 27);
    TimeInicio->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    BtInsereVideo = comTexto<QPushButton>(j, "BtInsereVideo", QStringLiteral("Insere Vídeo"), 968, 356, 110, 30);
    BtExportar = comTexto<QPushButton>(j, "BtExportar", QStringLiteral("Exporta roteiro"), 1084, 356, 120, 30);
    ChkEnviaEmail = comTexto<QCheckBox>(j, "ChkEnviaEmail", QStringLiteral("Envia por Email"), 1084, 334, 120, 20);
}

void TFrmPrincipal::criaGradeRoteiro()
{
    DBGridProgramas = controle<QTableView>(AreaCliente, "DBGridProgramas", 0, 397, 1211, 311);
    DBGridProgramas->setFont(ui::fontePadrao());
    DBGridProgramas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridProgramas->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One whole row at a time, because the arrows, dragging and BtDeletar act on the dataset's
    // current row alone; a wider selection would mark rows those commands leave untouched.
    DBGridProgramas->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridProgramas->setTabKeyNavigation(true);
    DBGridProgramas->setShowGrid(true);
    DBGridProgramas->horizontalHeader()->setSectionsClickable(true);
    // Interactive sections accept widths set by code as well as by the user; stretched or
    // content-sized ones would ignore the widths given in ligaRoteiro.
    DBGridProgramas->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    ui::pinta(DBGridProgramas, QPalette::Base, QColor(128, 128, 128)); // clGray
    alinhaEmbaixo(DBGridProgramas);

    // An ordinary child of the client area, not the one QMainWindow::statusBar() would create, so
    // it lies within the height FormResize measures and is scaled with the other controls.
    StatusBar = controle<QStatusBar>(AreaCliente, "StatusBar", 0, 708, 1211, 19);
    StatusBar->setSizeGripEnabled(false);
    // The order of registration does not decide which control is lowest: realinhaFilhos sorts by
    // y, so this bar at 708 takes the bottom edge and the grid at 397 sits on it. At the design
    // bounds the grid ends at 397 + 311 = 708, where the bar begins.
    alinhaEmbaixo(StatusBar);
}
