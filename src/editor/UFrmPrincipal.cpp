#include "UFrmPrincipal.h"

#include "Caminhos.h"
#include "DuracaoClipe.h"
#include "EventosAplicacao.h"
#include "LedIndicador.h"
#include "Tratador.h"
#include "funcoes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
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
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPixelSize(13);
    setFont(verdana);
    // Qt paints every window double-buffered.
    QPalette paleta = palette();
    paleta.setColor(QPalette::Window, QColor(36, 41, 48));
    setPalette(paleta);
    setAutoFillBackground(true);

    criaControles();
    resize(LarguraProjeto, AlturaProjeto + MenuPrincipal->sizeHint().height());

    FormCreate(this);
    AreaCliente->installEventFilter(this);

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
    return QMainWindow::eventFilter(alvo, evento);
}

void TFrmPrincipal::closeEvent(QCloseEvent *evento)
{
    evento->ignore();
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
    // The data module plugs in here: CUE_IN and CUE_OUT of its current clip (Sql_Clips), empty
    // fields counting as 0. Until its clip dataset exists there is no current clip, read as 0 and 0.
    return {};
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

void TFrmPrincipal::Clientes1Click(QObject *) { }

void TFrmPrincipal::TipoMidiaClick(QObject *) { }

void TFrmPrincipal::C1Click(QObject *) { }

void TFrmPrincipal::Setup1Click(QObject *) { }

void TFrmPrincipal::R1Click(QObject *) { }

void TFrmPrincipal::Sair1Click(QObject *)
{
    // Ends the message loop; nothing is saved here, the rundown and the settings are saved as they change.
    QCoreApplication::exit(0);
}
