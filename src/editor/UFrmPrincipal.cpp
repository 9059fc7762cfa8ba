#include "UFrmPrincipal.h"

#include "BuscaIncremental.h"
#include "Caminhos.h"
#include "DBNavigator.h"
#include "DelegadoGrade.h"
#include "DuracaoClipe.h"
#include "Estilo.h"
#include "EventosAplicacao.h"
#include "LedIndicador.h"
#include "LineEditBinder.h"
#include "LookupComboBinder.h"
#include "PlainTextEditBinder.h"
#include "Tratador.h"
#include "UDataModule.h"
#include "UFrmClientes.h"
#include "UfmProgramas.h"
#include "UfrmRelatorio.h"
#include "UfrmTipo.h"
#include "funcoes.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

TFrmPrincipal *FrmPrincipal = nullptr;

QString dir_programa;
QString caminho_banco;
QString dir_playlist;
QString smtp_host;
QString smtp_user;
QString smtp_password;
QString smtp_port;
QString nome_origem;
QString email_origem;
QString email_destino;
QString email_cc;
QString email_bcc;
qint64 indice_playlist = 0;
qint32 largura_anterior = 0;
qint32 altura_anterior = 0;

TFrmPrincipal::TFrmPrincipal(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmPrincipal"));
    // No close button, and the window manager offers no close (Alt+F4 included): "Sair" ends the
    // program.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinMaxButtonsHint);
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPixelSize(13);
    ui::fonteDaJanela(this, verdana);
    // Qt paints every window double-buffered.
    ui::pinta(this, QPalette::Window, QColor(36, 41, 48));

    criaControles();
    ligaDados();
    ligaRoteiro();
    ligaClipe();
    ligaCopia();
    resize(LarguraProjeto, AlturaProjeto + MenuPrincipal->sizeHint().height());

    FormCreate(this);
    AreaCliente->installEventFilter(this);
    Edpesquisa->installEventFilter(this);
    qApp->installEventFilter(this);

    TimerAgenda = new QTimer(this);
    TimerAgenda->setObjectName(QStringLiteral("TimerAgenda"));
    TimerAgenda->setInterval(800);
    connect(TimerAgenda, &QTimer::timeout, this, ui::tratado([this] { TimerAgendaTimer(TimerAgenda); }));
    TimerAgenda->start();

    ApplicationEvents1 = new EventosAplicacao(this);
    ApplicationEvents1->setObjectName(QStringLiteral("ApplicationEvents1"));
    ApplicationEvents1->setOnMessage([this](QObject *receptor, QEvent *evento, bool &Handled) {
        ApplicationEvents1Message(receptor, evento, Handled);
    });
}

TFrmPrincipal::~TFrmPrincipal()
{
    if (FrmPrincipal == this)
        FrmPrincipal = nullptr;
}

void TFrmPrincipal::FormCreate(QObject *)
{
    // First, before anything can resize the window: a resize that follows scales by a ratio of 1.
    largura_anterior = AreaCliente->width();
    altura_anterior = AreaCliente->height();
    // The floating-point exceptions need no masking here: the C and C++ run-time of this platform
    // starts with all six masked, so faults give the IEEE special values.
    audio_format = LeGravaRegistro(QStringLiteral("ler"), QStringLiteral("audio_format"), QString()).toInt();
    setWindowTitle(QStringLiteral("GRELHIX    - release  Vs. 10.1.12.16"));
    dir_programa = Caminhos::pastaPrograma() + QDir::separator();
}

bool TFrmPrincipal::eventFilter(QObject *alvo, QEvent *evento)
{
    if (alvo == AreaCliente && evento->type() == QEvent::Resize)
        FormResize(this);
    else if (alvo == Edpesquisa && evento->type() == QEvent::MouseButtonRelease)
        ui::executaTratado([this] { EdpesquisaClick(Edpesquisa); });
    else if (alvo == DBEditCodigo || alvo == DBEdit6)
        return filtroClipe(alvo, evento);
    else if (alvo == qApp && evento->type() == QEvent::Quit) {
        // The application ends (a request of the platform's session, or of the program): it asks
        // every window to close, and this one agrees until the request is over.
        m_encerrando = true;
        QTimer::singleShot(0, this, [this] { m_encerrando = false; });
    }
    return QMainWindow::eventFilter(alvo, evento);
}

void TFrmPrincipal::closeEvent(QCloseEvent *evento)
{
    if (m_encerrando)
        evento->accept();
    else
        evento->ignore();
}

void TFrmPrincipal::ligaDados()
{
    using dados::CharCase;
    new dados::LineEditBinder(DBEditCodigo, &DM->Sql_Clips, QStringLiteral("CODIGO"), CharCase::Upper);
    new dados::LookupComboBinder(DBLookupTIPO, &DM->Sql_Clips, QStringLiteral("TIPO"), &DM->sql_tipos,
        QStringLiteral("TIPO"), QStringLiteral("TIPO"));
    new dados::LineEditBinder(DBEdit6, &DM->Sql_Clips, QStringLiteral("TITULO"), CharCase::Upper);
    new dados::LookupComboBinder(DBLookupCliente, &DM->Sql_Clips, QStringLiteral("CLIENTE"), &DM->sql_clientes,
        QStringLiteral("CLIENTE"), QStringLiteral("CLIENTE"));
    new dados::LineEditBinder(DBEditArquivo, &DM->Sql_Clips, QStringLiteral("ARQUIVO"), CharCase::Upper);
    new dados::PlainTextEditBinder(DBMemo1, &DM->Sql_Clips, QStringLiteral("DETALHE"));
    DBNavigator4->setDataSet(&DM->Sql_Clips);
    DBNavigator2->setDataSet(&DM->sql_programas);

    connect(ChKInterrogar, &QCheckBox::toggled, this, ui::tratado([this] { ChKInterrogarClick(ChKInterrogar); }));

    m_modeloBiblioteca = new dados::DataSetModel(&DM->sql_clips_pesquisa, this);
    m_modeloBiblioteca->setColumns({
        { QStringLiteral("CODIGO"), QStringLiteral("Cód. midia"), 73 },
        { QStringLiteral("TIPO"), QStringLiteral("Tipo"), 32 },
        { QStringLiteral("FORMATO"), QStringLiteral("Padrão"), 44 },
        { QStringLiteral("TITULO"), QStringLiteral("Título"), 194 },
        { QStringLiteral("DURACAO"), QStringLiteral("Duração"), 61 },
        { QStringLiteral("ARQUIVO"), QStringLiteral("Arquivo"), 200 },
    });
    m_modeloBiblioteca->setPaintHook([this](dados::DataSetModel::Cell &celula) { DBGrid1DrawColumnCell(celula); });
    DBGrid1->setItemDelegate(new ui::DelegadoGrade(DBGrid1));
    m_modeloBiblioteca->attach(DBGrid1);
    m_buscaIncremental = new BuscaIncremental(DM->sql_clips_pesquisa, this);
    connect(DBGrid1, &QTableView::clicked, this,
        ui::tratado([this](const QModelIndex &celula) { DBGrid1CellClick(celula); }));
    connect(TabTipos, &QTabBar::currentChanged, this, ui::tratado([this] { TabTiposClick(TabTipos); }));
    connect(SpeedButton4, &QToolButton::clicked, this, ui::tratado([this] { SpeedButton4Click(SpeedButton4); }));
    connect(Edpesquisa, &QLineEdit::textChanged, this, ui::tratado([this] { EdpesquisaChange(Edpesquisa); }));
    connect(Edpesquisa, &QLineEdit::returnPressed, this, ui::tratado([this] { EdpesquisaInvokeSearch(Edpesquisa); }));
    connect(AcaoPesquisa, &QAction::triggered, this, ui::tratado([this] { EdpesquisaInvokeSearch(Edpesquisa); }));
}

void TFrmPrincipal::ApplicationEvents1Message(QObject *receptor, QEvent *Msg, bool &Handled)
{
    if (Msg->type() != QEvent::Wheel)
        return;
    // The wheel reaches the window first and then the control under the mouse: the control is the
    // one that gets the key.
    auto *controle = qobject_cast<QWidget *>(receptor);
    if (!controle)
        return;
    const QPoint giro = static_cast<QWheelEvent *>(Msg)->angleDelta();
    // A tilt of the wheel to the side is not the vertical wheel.
    if (giro.y() == 0 && giro.x() != 0)
        return;
    // Each wheel step becomes one key press, without a release; the wheel event itself goes no
    // further, so neither the control nor its parents scroll.
    Msg->accept();
    Handled = true;
    QKeyEvent tecla(QEvent::KeyPress, giro.y() > 0 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(controle, &tecla);
}

TFrmPrincipal::CuePontos TFrmPrincipal::cuePontosClipAtual() const
{
    // Empty cue points, and those of a closed clip list, count as 0.
    const dados::SqlQuery &clipes = DM->Sql_Clips;
    if (!clipes.active())
        return {};
    return { clipes.fieldByName(QStringLiteral("CUE_IN")).asFloat(),
        clipes.fieldByName(QStringLiteral("CUE_OUT")).asFloat() };
}

void TFrmPrincipal::TimerAgendaTimer(QObject *)
{
    LedPlay->setAtivo(!LedPlay->ativo());
    const CuePontos cue = cuePontosClipAtual();
    const PassoDuracao passo = passoDuracao(cue.cueIn, cue.cueOut, duracao_anterior);
    duracao_atual = passo.duracao;
    if (passo.texto)
        EdTempo->setText(*passo.texto);
    duracao_anterior = duracao_atual;
}

void TFrmPrincipal::criaMenu()
{
    MenuPrincipal = new QMenuBar(this);
    MenuPrincipal->setObjectName(QStringLiteral("MenuPrincipal"));
    setMenuBar(MenuPrincipal);

    const auto item = [this](QWidget *onde, const char *nome, const QString &texto,
                          void (TFrmPrincipal::*tratador)(QObject *)) {
        auto *acao = new QAction(texto, this);
        acao->setObjectName(QString::fromLatin1(nome));
        onde->addAction(acao);
        connect(acao, &QAction::triggered, this, ui::tratado([this, tratador, acao] { (this->*tratador)(acao); }));
        return acao;
    };
    Cadastros1 = new QMenu(QStringLiteral("Cadastros"), MenuPrincipal);
    Cadastros1->setObjectName(QStringLiteral("Cadastros1"));
    MenuPrincipal->addMenu(Cadastros1);
    Clientes1 = item(Cadastros1, "Clientes1", QStringLiteral("Clientes"), &TFrmPrincipal::Clientes1Click);
    TipoMidia = item(Cadastros1, "TipoMidia", QStringLiteral("Tipos de mídia"), &TFrmPrincipal::TipoMidiaClick);
    C1 = item(Cadastros1, "C1", QStringLiteral("Cadastro de programas"), &TFrmPrincipal::C1Click);
    Setup1 = item(MenuPrincipal, "Setup1", QStringLiteral("Setup"), &TFrmPrincipal::Setup1Click);
    R1 = item(MenuPrincipal, "R1", QStringLiteral("Relatórios"), &TFrmPrincipal::R1Click);
    Sair1 = item(MenuPrincipal, "Sair1", QStringLiteral("Sair"), &TFrmPrincipal::Sair1Click);
}

void TFrmPrincipal::Clientes1Click(QObject *)
{
    // The window empties the reference when it closes, so every opening makes a new one.
    if (!FrmClientes)
        FrmClientes = new TFrmClientes(this);
    FrmClientes->exec();
}

void TFrmPrincipal::TipoMidiaClick(QObject *)
{
    // The window clears FrmTipo when it closes, so each opening creates a new one.
    if (!FrmTipo)
        FrmTipo = new TFrmTipo(this);
    FrmTipo->exec();
}

void TFrmPrincipal::C1Click(QObject *)
{
    // Created once and kept: the window remembers the days of the last programme it showed.
    if (!FrmProgramas)
        FrmProgramas = new TFrmProgramas(this);
    FrmProgramas->exec();
}

void TFrmPrincipal::Setup1Click(QObject *)
{
    // The settings take effect at once, whatever the window's result.
    abreSetup();
    leconfig();
}

void TFrmPrincipal::R1Click(QObject *)
{
    // Created once and kept: closing only hides it, and each showing reads its data anew.
    if (!FrmRelatorio)
        FrmRelatorio = new TFrmRelatorio(this);
    FrmRelatorio->show();
    FrmRelatorio->raise();
}

void TFrmPrincipal::Sair1Click(QObject *)
{
    // Ends the message loop; nothing is saved here, the rundown and the settings are saved as they change.
    QCoreApplication::exit(0);
}
