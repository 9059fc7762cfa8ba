#pragma once

#include "DataSet.h"
#include "DataSetModel.h"

#include <QList>
#include <QMainWindow>
#include <QString>

class BuscaIncremental;
class CopiaArquivo;
class EventosAplicacao;
class LedIndicador;
class QModelIndex;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QEvent;
class QFileSystemModel;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPoint;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabBar;
class QTabWidget;
class QTableView;
class QTimeEdit;
class QTimer;
class QToolButton;
class QTreeView;

namespace dados {
class DBNavigator;
} // namespace dados

// The main window, in which the operator does the day's work. Its controls sit at their design
// bounds on the client area and are scaled in proportion whenever the window is resized.
class TFrmPrincipal final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFrmPrincipal)

public:
    explicit TFrmPrincipal(QWidget *parent = nullptr);
    ~TFrmPrincipal() override;

    // Design size of the client area.
    static constexpr int LarguraProjeto = 1211;
    static constexpr int AlturaProjeto = 727;

    void FormCreate(QObject *Sender);
    void FormShow(QObject *Sender);
    void FormResize(QObject *Sender);
    void RedimensionaControle(QWidget *controle, qint32 nw, qint32 ow, qint32 nh, qint32 oh);
    void RedimensionaFilhos(QWidget *controle, qint32 nw, qint32 ow, qint32 nh, qint32 oh);
    void ApplicationEvents1Message(QObject *receptor, QEvent *Msg, bool &Handled);
    void TimerAgendaTimer(QObject *Sender);

    void Clientes1Click(QObject *Sender);
    void TipoMidiaClick(QObject *Sender);
    void C1Click(QObject *Sender);
    void Setup1Click(QObject *Sender);
    void R1Click(QObject *Sender);
    void Sair1Click(QObject *Sender);

    // Configuration loading.
    void leconfig();
    void ChKInterrogarClick(QObject *Sender);

    // Clip library.
    void montaFiltro();
    void TabTiposClick(QObject *Sender);
    void SpeedButton4Click(QObject *Sender);
    void EdpesquisaChange(QObject *Sender);
    void EdpesquisaClick(QObject *Sender);
    void EdpesquisaInvokeSearch(QObject *Sender);
    void DBGrid1CellClick(const QModelIndex &celula);
    // Colours of one cell; the dataset's active row is the painted row.
    void DBGrid1DrawColumnCell(dados::DataSetModel::Cell &celula);

    // The client area: the window's controls are placed on it.
    QWidget *AreaCliente = nullptr;

    // Title, top right.
    QLabel *Image2 = nullptr;
    QLabel *LabelGrelhix = nullptr;
    LedIndicador *LedPlay = nullptr;

    // Clip editor.
    QGroupBox *GREditaIngest = nullptr;
    QLabel *LblCodigo = nullptr;
    QLineEdit *DBEditCodigo = nullptr;
    QLabel *LblTipo = nullptr;
    QComboBox *DBLookupTIPO = nullptr;
    QLabel *LblTitulo = nullptr;
    QLineEdit *DBEdit6 = nullptr;
    QLabel *LblCliente = nullptr;
    QComboBox *DBLookupCliente = nullptr;
    QToolButton *btcliente = nullptr;
    QLabel *LblDuracao = nullptr;
    QLineEdit *EdTempo = nullptr;
    QToolButton *BtSet = nullptr;
    QCheckBox *ChKInterrogar = nullptr;
    QLabel *LblArquivo = nullptr;
    QLineEdit *DBEditArquivo = nullptr;
    QToolButton *btarquivo = nullptr;
    QLabel *LblInformacoes = nullptr;
    QPlainTextEdit *DBMemo1 = nullptr;
    dados::DBNavigator *DBNavigator4 = nullptr;
    QToolButton *BtDeletarAusentes = nullptr;
    QToolButton *BtEditaVideo = nullptr;

    // Rundown selection.
    QFrame *Panel1 = nullptr;
    QGroupBox *GBData = nullptr;
    QDateEdit *calendario = nullptr;
    QGroupBox *Gprograma = nullptr;
    QLineEdit *DBEdit3 = nullptr;
    dados::DBNavigator *DBNavigator2 = nullptr;
    QLabel *LblBreak = nullptr;
    QLineEdit *EdBreak = nullptr;
    QCheckBox *CHKFiltraPGM = nullptr;
    QLabel *LBLFiltraPGM = nullptr;
    QLabel *LblBloco = nullptr;
    QLineEdit *EdBloco = nullptr;
    QPushButton *BtAlterar = nullptr;
    QPushButton *BtInsereBloco = nullptr;

    // Library and copy.
    QTabWidget *PageControlSetup = nullptr;
    QWidget *CadastraIngest = nullptr;
    QTabBar *TabTipos = nullptr;
    QLabel *LblPesquisa = nullptr;
    QLineEdit *Edpesquisa = nullptr;
    QAction *AcaoPesquisa = nullptr;
    QToolButton *SpeedButton4 = nullptr;
    QTableView *DBGrid1 = nullptr;
    // The page "export" (its name is a C++ keyword, so the member has a trailing underscore).
    QWidget *export_ = nullptr;
    QFrame *PanelStorage = nullptr;
    QLabel *LblIngest = nullptr;
    QLabel *LblArquivos = nullptr;
    QComboBox *DriveComboBox1 = nullptr;
    QTreeView *DirectoryListBox1 = nullptr;
    QListView *FileListBoxIngest = nullptr;
    QPushButton *BtLocalDefault = nullptr;
    QPushButton *BtDeletarIngest = nullptr;
    QPushButton *BtCopiar = nullptr;
    QListView *ShellListViewIngest = nullptr;
    QPushButton *BtSelecionardestino = nullptr;
    QPushButton *BtDeletarArquivo = nullptr;
    QLabel *LabelDestino = nullptr;
    QProgressBar *ProgressCopy = nullptr;

    // Rundown commands.
    QPushButton *BtDeletar = nullptr;
    QPushButton *BtLimpar = nullptr;
    QPushButton *BtDown = nullptr;
    QPushButton *BtUp = nullptr;
    QLabel *Label14 = nullptr;
    QTimeEdit *TimeInicio = nullptr;
    QPushButton *BtInsereVideo = nullptr;
    QPushButton *BtExportar = nullptr;
    QCheckBox *ChkEnviaEmail = nullptr;

    // Rundown grid and status bar, along the bottom edge.
    QTableView *DBGridProgramas = nullptr;
    QStatusBar *StatusBar = nullptr;

    // Main menu.
    QMenuBar *MenuPrincipal = nullptr;
    QMenu *Cadastros1 = nullptr;
    QAction *Clientes1 = nullptr;
    QAction *TipoMidia = nullptr;
    QAction *C1 = nullptr;
    QAction *Setup1 = nullptr;
    QAction *R1 = nullptr;
    QAction *Sair1 = nullptr;

    QTimer *TimerAgenda = nullptr;
    EventosAplicacao *ApplicationEvents1 = nullptr;

    // Value of the setting "audio_format", read at creation; nothing uses it.
    int audio_format = 0;
    // Read by leconfig; nothing uses them.
    QString audio_map;
    QString audio_remap_mode;

protected:
    bool eventFilter(QObject *alvo, QEvent *evento) override;
    void showEvent(QShowEvent *evento) override;
    // Only "Sair" ends the program: the window manager's close button cannot be greyed everywhere,
    // so its request is refused.
    void closeEvent(QCloseEvent *evento) override;

private:
    void criaControles();
    void criaTitulo();
    void criaEditorClipe();
    void criaSelecaoRoteiro();
    void criaBiblioteca();
    void criaExportacao();
    void criaComandosRoteiro();
    void criaGradeRoteiro();
    void criaMenu();
    // Binds the data-aware controls to the data module's datasets.
    void ligaDados();
    void mostraPasta(QListView *lista, const QString &pasta);
    void abreSetup();
    // A control aligned to its parent's bottom edge: after every scaling the parent places it again.
    void alinhaEmbaixo(QWidget *controle);
    void realinhaFilhos(QWidget *pai);
    void ajustaGrades();

    // The cue points of the data module's current clip.
    struct CuePontos
    {
        double cueIn = 0;
        double cueOut = 0;
    };
    CuePontos cuePontosClipAtual() const;

    QList<QWidget *> m_alinhadosEmbaixo;
    bool m_mostrada = false;
    // While the application asks its windows to close on its way out, this window lets itself close.
    bool m_encerrando = false;
    dados::DataSetModel *m_modeloBiblioteca = nullptr;
    BuscaIncremental *m_buscaIncremental = nullptr;
    // The local storage folder as the settings name it, before a missing one is replaced.
    QString m_storageConfigurado;
    QFileSystemModel *m_modeloPastas = nullptr;
    QFileSystemModel *m_modeloArquivosIngest = nullptr;
    QFileSystemModel *m_modeloDestino = nullptr;

    // Rundown (roteiro): the day's rundown, its start times and ordering, and its export.
public:
    void calendarioChange(QObject *Sender);
    void CHKFiltraPGMClick(QObject *Sender);
    // After the programme navigator has moved the programme list.
    void DBNavigator2Click(QObject *Sender);
    void EdBreakClick(QObject *Sender);
    void EdBreakChange(QObject *Sender);
    void EdBlocoClick(QObject *Sender);
    void EdBlocoChange(QObject *Sender);
    void BtInsereBlocoClick(QObject *Sender);
    void BtAlterarClick(QObject *Sender);
    void BtInsereVideoClick(QObject *Sender);
    void BtDeletarClick(QObject *Sender);
    void BtLimparClick(QObject *Sender);
    void TimeInicioChange(QObject *Sender);
    // INICIO of every row of the rundown view.
    void CalculaInicio();
    // DURACAO of the view's last break row: the total of the clip rows after it.
    void calculaBlocoDuration();
    // On the row that the click made current.
    void DBGridProgramasCellClick(QObject *Sender);
    // Colours of one cell; the dataset's active row is the painted row.
    void DBGridProgramasDrawColumnCell(dados::DataSetModel::Cell &celula);
    void DBGridProgramasKeyPress(QObject *Sender, QChar &Key);
    // Drag and drop of one rundown row onto another; points are in the grid's coordinates.
    void DBGridProgramasMouseMove(QObject *Sender, Qt::MouseButtons Shift, int X, int Y);
    void DBGridProgramasStartDrag(QObject *Sender);
    void DBGridProgramasDragOver(QObject *Sender, QObject *Source, int X, int Y, bool &Accept);
    // Target is the control that accepted the drop, nullptr when none did or the drag was cancelled.
    void DBGridProgramasEndDrag(QObject *Sender, QObject *Target, int X, int Y);
    void BtUpClick(QObject *Sender);
    void BtDownClick(QObject *Sender);
    // Swaps the row numbered origem with the row numbered destino.
    void TrocaOrdem(qint32 origem, qint32 destino);
    void BtExportarClick(QObject *Sender);

private:
    // Binds the rundown's controls and grid; called once when the window is created.
    void ligaRoteiro();
    bool filtroRoteiro(QObject *alvo, QEvent *evento);
    // Break row (+Break, Alterar) and clip row (Insere Vídeo) values into the row being edited.
    void preencheBreak();
    void preencheClipe();
    void iniciaArrasto();
    void terminaArrasto(bool cancelado, const QPoint &global);
    QTableView *gradeSob(const QPoint &global) const;
    // The rows of the view from the one at 0-based position inicio to the end, by ID.
    QList<int> idsDesde(int inicio) const;

    dados::DataSetModel *m_modeloRoteiro = nullptr;
    QObject *m_filtroRoteiro = nullptr;
    bool m_botaoNaGrade = false;
    bool m_arrastando = false;

    // Clip editor: the clip of the data module, its code, title, file and length, and the cleanup.
public:
    void DBEditCodigoExit(QObject *Sender);
    void DBEdit6Click(QObject *Sender);
    void DBEditArquivoChange(QObject *Sender);
    void BtSetClick(QObject *Sender);
    void btarquivoClick(QObject *Sender);
    void btclienteClick(QObject *Sender);
    void BtDeletarAusentesClick(QObject *Sender);
    // After the clip navigator's button has done its action.
    void DBNavigator4Click(QObject *Sender);
    void BtEditaVideoClick(QObject *Sender);

private:
    // Binds the editor's buttons and boxes; called once when the window is created.
    void ligaClipe();
    bool filtroClipe(QObject *alvo, QEvent *evento);

    // Media file copy tab ("Exportação"): local storage files copied to the export storage folder.
public:
    void BtCopiarClick(QObject *Sender);
    void FileListBoxIngestClick(QObject *Sender);
    void BtDeletarIngestClick(QObject *Sender);
    void BtDeletarArquivoClick(QObject *Sender);
    void BtLocalDefaultClick(QObject *Sender);
    void BtSelecionardestinoClick(QObject *Sender);
    void VrCopyFileBeforeOpen(QObject *Sender);
    void VrCopyFileProgress(QObject *Sender, qint64 Bytes);
    void VrCopyFileAfterCopy(QObject *Sender);

    // Progress unit of the copy's bar: one thousand blocks of 1,024 bytes.
    static constexpr quint32 UnidadeProgresso = 1024000;

    CopiaArquivo *VrCopyFile = nullptr;
    // The storage list's mark: 1 when the entry last clicked names an existing file, else 0.
    qint32 FileListBoxIngestTag = 0;

private:
    // Binds the tab's controls and the copy; called once when the window is created.
    void ligaCopia();
    // Full path of the selected entry of a file list in the folder it shows; empty when none is.
    QString entradaSelecionada(const QListView *lista) const;
    QString pastaMostrada(const QListView *lista) const;
    // Reads the list's folder again, into a fresh model.
    void releLista(QListView *lista);
    // A change of the storage list's current entry marks it, as its click does.
    void ligaSelecaoIngest();
    // The folder tree moves to the folder, and the storage file list with it.
    void mostraPastaArvore(const QString &pasta);
};

extern TFrmPrincipal *FrmPrincipal;

// Shared state kept in the main window's unit.
extern QString dir_programa;
extern QString caminho_banco;
extern QString dir_playlist;
extern QString smtp_host;
extern QString smtp_user;
extern QString smtp_password;
extern QString smtp_port;
extern QString nome_origem;
extern QString email_origem;
extern QString email_destino;
extern QString email_cc;
extern QString email_bcc;
extern qint64 indice_playlist;
// The client size to which the controls were last scaled.
extern qint32 largura_anterior;
extern qint32 altura_anterior;
