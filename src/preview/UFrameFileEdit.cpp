/*
 * Shows a clip in a preview panel with transport buttons, a seek bar and buttons that mark the
 * clip's in and out points. The constructor builds and connects the controls; start() then creates
 * the player and its preview, and until it has done so the handlers find null pointers and do
 * little or nothing. A timer polls the player and refreshes the timecode and the bar, while
 * flag_shuttle tells the operator's drag of the bar from the timer's own updates. The file and
 * code come from the current row of the search list, the points from the current record of the
 * clips, so a refresh of the list has to be followed by a search for the same code. cue_in_atual
 * and cue_out_atual hold the points being worked on, which may differ from the stored ones.
 */
#include "UFrameFileEdit.h"

#include "CodigoMidia.h"
#include "Controles.h"
#include "CoresVcl.h"
#include "Dialogos.h"
#include "Erro.h"
#include "IMFile.h"
#include "IMFormat.h"
#include "IMFrame.h"
#include "IMObject.h"
#include "IMPreview.h"
#include "IMProps.h"
#include "Midia.h"
#include "Tratador.h"
#include "UDataModule.h"
#include "UFrmPrincipal.h"
#include "VideoRecord.h"
#include "funcoes.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QDragMoveEvent>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSlider>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace {

// The three bands do not fill the height: 241 + 25 + 41 = 307 of 313 pixels. The control bar is
// placed from the bottom, which leaves 6 pixels free above it.
constexpr int kLargura = 401;
constexpr int kAltura = 313;
constexpr int kAlturaVideo = 241;
constexpr int kAlturaBusca = 25;
constexpr int kAlturaControles = 41;
constexpr int kIntervaloPoll = 33; // about one frame at 30 frames per second
constexpr int kMaximoBarra = 1000;
constexpr int kLarguraMiniatura = 62;
constexpr int kAlturaMiniatura = 35;
const QString kLer = QStringLiteral("ler");
const QString kCodigo = QStringLiteral("CODIGO");
const QString kArquivo = QStringLiteral("ARQUIVO");
const QString kCueIn = QStringLiteral("CUE_IN");
const QString kCueOut = QStringLiteral("CUE_OUT");

using ui::comTexto;
using ui::controle;

// The record whose cue points are read and written. DM must exist before any handler that gets
// here runs.
dados::DataSet &clipes()
{
    return DM->Sql_Clips;
}

dados::DataSet &pesquisa()
{
    return DM->sql_clips_pesquisa;
}

QString daPesquisa(const QString &campo)
{
    return pesquisa().fieldByName(campo).asString();
}

double doClipe(const QString &campo)
{
    return clipes().fieldByName(campo).asFloat();
}

// The search list's grid does not repaint while this is alive.
class ControlesDesligados final
{
public:
    ControlesDesligados() { pesquisa().disableControls(); }
    // Being in the destructor, the call that turns the controls on again also runs when a refresh
    // or a search throws.
    ~ControlesDesligados() { pesquisa().enableControls(); }
    Q_DISABLE_COPY_MOVE(ControlesDesligados)
};

// A timecode or code box: read-only, centred, borderless, white bold Arial on the desktop colour,
// whatever the visual style says.
QLineEdit *caixaTexto(QWidget *pai, const char *nome, const QString &texto, int pixels, int largura)
{
    auto *caixa = comTexto<QLineEdit>(pai, nome, texto, 0, 0, largura, 18);
    caixa->setReadOnly(true);
    caixa->setAlignment(Qt::AlignCenter);
    caixa->setFrame(false);
    caixa->setFocusPolicy(Qt::NoFocus);
    // The optional is dereferenced at once, so the name must be one that textoParaCor knows.
    const QColor fundo = CoresVcl::paraQColor(*CoresVcl::textoParaCor(QStringLiteral("clBackground")));
    // A widget's own sheet outranks the application's, which is what keeps these colours under any
    // style.
    caixa->setStyleSheet(QStringLiteral("QLineEdit { background-color: %1; color: white; border: none; "
                                        "font-family: Arial; font-weight: bold; font-size: %2px; }")
                             .arg(fundo.name())
                             .arg(pixels));
    return caixa;
}

QToolButton *botaoRapido(QWidget *pai, const char *nome, const QString &texto, int x, int y, int largura, int altura)
{
    auto *b = comTexto<QToolButton>(pai, nome, texto, x, y, largura, altura);
    b->setAutoRaise(false);
    return b;
}

QPushButton *botao(QWidget *pai, const char *nome, const QString &texto, int x, int y)
{
    auto *b = comTexto<QPushButton>(pai, nome, texto, x, y, 40, 23);
    // Inside a dialog an auto-default button would answer the Enter key.
    b->setAutoDefault(false);
    return b;
}

// Speed buttons of one group: one of them stays down at a time.
QButtonGroup *grupo(QObject *dono, std::initializer_list<QToolButton *> botoes)
{
    // The owner frees the group; the group does not own its buttons, which stay children of their
    // panel.
    auto *g = new QButtonGroup(dono);
    g->setExclusive(true);
    for (QToolButton *b : botoes) {
        b->setCheckable(true);
        g->addButton(b);
    }
    return g;
}

} // namespace

// Points out of order or equal give the timecode of zero, never a negative one: 5 and 12 give 7
// seconds, 12 and 5 give 0.
QString textoDuracao(double cueIn, double cueOut)
{
    return FormataTimecode(cueOut > cueIn ? cueOut - cueIn : 0);
}

// The bar value for a position, rounded and held within the limits: 2.5 of 10 seconds on a bar of
// 0 to 1000 gives 250, and 12 of 10 gives 1000.
int posicaoDaBarra(double posicao, double duracao, int minimo, int maximo)
{
    // Written as a negation so that a NaN duration ends here too, along with zero and negative
    // ones, before the division.
    if (!(duracao > 0))
        return minimo;
    const double valor = std::nearbyint(double(maximo - minimo) * posicao / duracao);
    if (!(valor > minimo))
        return minimo;
    // The limit is compared as a double, since converting an out-of-range value to int is
    // undefined.
    return valor < maximo ? int(valor) : maximo;
}

// Turns a fraction of the bar into seconds, less a twentieth of a second: half of a 10-second clip
// gives 4.95. An unknown duration counts as a thousandth of a second.
double alvoDaBusca(double duracao, double fracao)
{
    return (duracao > 0 ? duracao : 0.001) * fracao - 0.05;
}

QString nomeDaMiniatura(const QString &codigo)
{
    // A code comes from the shared database: separators in it would lead out of the folder.
    QString nome = codigo.trimmed();
    // For example "AB/12" gives "AB_12.jpg", and a code of ".." ends as "__.jpg".
    nome.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    if (nome == QLatin1String(".") || nome == QLatin1String(".."))
        nome.fill(QLatin1Char('_'));
    return nome + QStringLiteral(".jpg");
}

// BtnFrameButtonClick saves under this path, so whatever looks for a thumbnail has to build the
// name in the same way.
QString caminhoMiniatura(const QString &arquivo, const QString &codigo)
{
    return TDM::pastaMiniaturas(arquivo) + QDir::separator() + nomeDaMiniatura(codigo);
}

// A text that leInteiro cannot read counts as zero, so a missing or damaged setting does not stop
// the player from starting.
int inteiroOuZero(const QString &texto)
{
    return CodigoMidia::leInteiro(texto).value_or(0);
}

// Format indexes start at 1 here: an unreadable text, "0" or a negative number all give 1.
int indiceDoFormato(const QString &texto)
{
    return std::max(1, inteiroOuZero(texto));
}

TFrameFileEdit::TFrameFileEdit(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("FrameFileEdit"));
    // A widget not yet shown gets its resize event later, so this does not reach
    // posicionaControles before the controls exist.
    resize(kLargura, kAltura);
    setMinimumHeight(kAltura);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QPalette paleta = palette();
    paleta.setColor(QPalette::Window, QColor(0x24, 0x29, 0x30));
    setPalette(paleta);
    // Without this flag a plain child widget does not paint the Window colour set above.
    setAutoFillBackground(true);

    // The controls come first because the next two calls dereference them. The timer starts last,
    // and its first ticks may find no player yet.
    criaControles();
    ligaEventos();
    posicionaControles();
    TimerEdit->start();
}

TFrameFileEdit::~TFrameFileEdit() = default;

void TFrameFileEdit::criaControles()
{
    panelPreview = controle<QFrame>(this, "panelPreview", 0, 0, kLargura, kAlturaVideo);
    // Without accepting drops the panel would get no drag events, and the filter below could not
    // answer them.
    panelPreview->setAcceptDrops(true);
    panelPreview->installEventFilter(this);
    LbLPosition = caixaTexto(panelPreview, "LbLPosition", QStringLiteral("00:00:00:00"), 16, 115);
    LblDuration = caixaTexto(panelPreview, "LblDuration", QStringLiteral("00:00:00:00"), 16, 115);

    PanelSearch = controle<QFrame>(this, "PanelSearch", 0, kAlturaVideo, kLargura, kAlturaBusca);
    BTGTIn = botaoRapido(PanelSearch, "BTGTIn", QStringLiteral("◄◄│"), 0, 1, 40, 23);
    BTGTIn->setToolTip(QStringLiteral("Pula para ponto de entrada"));
    btcuein = botao(PanelSearch, "btcuein", QStringLiteral("IN"), 40, 1);
    trackBarSeek = controle<QSlider>(PanelSearch, "trackBarSeek", 80, 1, kLargura - 160, 23);
    trackBarSeek->setOrientation(Qt::Horizontal);
    trackBarSeek->setRange(0, kMaximoBarra);
    // Set before ligaEventos connects valueChanged, so this starting value runs no handler.
    trackBarSeek->setValue(500);
    trackBarSeek->setTickPosition(QSlider::NoTicks);
    trackBarSeek->setToolTip(QStringLiteral("Ctrl+< / Ctrl +> atrasa/ adianta frame/frame "));
    trackBarSeek->installEventFilter(this);
    btcueout = botao(PanelSearch, "btcueout", QStringLiteral("OUT"), kLargura - 80, 1);
    // The visual style's padding leaves a 40-pixel button too little room for its text.
    for (QPushButton *b : { btcuein, btcueout })
        b->setStyleSheet(QStringLiteral("QPushButton { padding: 0px 1px; }"));
    BTGTOut = botaoRapido(PanelSearch, "BTGTOut", QStringLiteral("►►│"), kLargura - 40, 1, 40, 23);
    BTGTOut->setToolTip(QStringLiteral("Pula para ponto de saída"));

    PanelCTL = controle<QFrame>(this, "PanelCTL", 0, kAltura - kAlturaControles, kLargura, kAlturaControles);
    ChkVU = comTexto<QCheckBox>(PanelCTL, "ChkVU", QStringLiteral("VU"), 4, 2, 46, 17);
    checkBoxAudio = comTexto<QCheckBox>(PanelCTL, "checkBoxAudio", QStringLiteral("PVW"), 4, 21, 46, 17);
    BtPlay = botaoRapido(PanelCTL, "BtPlay", QStringLiteral("►"), 52, 4, 40, 32);
    BtPAuse = botaoRapido(PanelCTL, "BtPAuse", QStringLiteral("❙❙"), 92, 4, 40, 32);
    BTStop = botaoRapido(PanelCTL, "BTStop", QStringLiteral("■"), 132, 4, 40, 32);
    BtRecue = botaoRapido(PanelCTL, "BtRecue", QStringLiteral("☓"), 172, 4, 47, 32);
    BtnFrameButton = botaoRapido(PanelCTL, "BtnFrameButton", QStringLiteral("📷"), 219, 4, 36, 32);
    // No installed font has the camera glyph: the button shows the picture of one.
    BtnFrameButton->setIcon(QIcon(QStringLiteral(":/icones/camera.png")));
    BtnFrameButton->setIconSize(QSize(24, 24));
    BtnFrameButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    Label1 = comTexto<QLabel>(PanelCTL, "Label1", QStringLiteral("Cod. Midia"), 0, 3, 81, 15);
    Edcodigo = caixaTexto(PanelCTL, "Edcodigo", QStringLiteral("00000000"), 15, 81);

    // BtRecue and BtnFrameButton stay out of the group: they act once and do not show a state of
    // the player.
    m_grupoTransporte = grupo(this, { BtPlay, BtPAuse, BTStop });
    m_grupoPontos = grupo(this, { BTGTIn, BTGTOut });

    TimerEdit = new QTimer(this);
    TimerEdit->setObjectName(QStringLiteral("TimerEdit"));
    TimerEdit->setInterval(kIntervaloPoll);
}

void TFrameFileEdit::ligaEventos()
{
    // Connects a button to a handler that takes its sender. The button and the method pointer are
    // captured by value because the lambda outlives this call, and tratado turns an exception into
    // the error box.
    const auto clique = [this](auto *b, void (TFrameFileEdit::*tratador)(QObject *)) {
        connect(b, &QAbstractButton::clicked, this, ui::tratado([this, b, tratador] { (this->*tratador)(b); }));
    };
    clique(BTGTIn, &TFrameFileEdit::BTGTInClick);
    clique(btcuein, &TFrameFileEdit::btcueinClick);
    clique(btcueout, &TFrameFileEdit::btcueoutClick);
    clique(BTGTOut, &TFrameFileEdit::BTGTOutClick);
    clique(BtPlay, &TFrameFileEdit::BtPlayClick);
    clique(BtPAuse, &TFrameFileEdit::BtPAuseClick);
    clique(BTStop, &TFrameFileEdit::BTStopClick);
    clique(BtRecue, &TFrameFileEdit::BtRecueClick);
    clique(BtnFrameButton, &TFrameFileEdit::BtnFrameButtonClick);
    // A check box runs its handler at every change of its state, also when the program sets it.
    connect(ChkVU, &QCheckBox::toggled, this, ui::tratado([this] { ChkVUClick(ChkVU); }));
    connect(checkBoxAudio, &QCheckBox::toggled, this, ui::tratado([this] { checkBoxAudioClick(checkBoxAudio); }));
    // valueChanged also fires when the timer moves the bar; trackBarSeekChange tells the two cases
    // apart.
    connect(trackBarSeek, &QSlider::valueChanged, this, ui::tratado([this] { trackBarSeekChange(trackBarSeek); }));
    connect(TimerEdit, &QTimer::timeout, this, ui::tratado([this] { TimerEditTimer(TimerEdit); }));
}

// Places everything from the current width. At 401 pixels the bar is 241 wide and ends at 321,
// where the OUT button starts, followed by BTGTOut at 361.
void TFrameFileEdit::posicionaControles()
{
    const int w = width();
    panelPreview->setGeometry(0, 0, w, kAlturaVideo);
    PanelSearch->setGeometry(0, kAlturaVideo, w, kAlturaBusca);
    PanelCTL->setGeometry(0, height() - kAlturaControles, w, kAlturaControles);
    const int y = kAlturaVideo - LbLPosition->height() - 2;
    // The two timecodes stand on either side of the middle with 4 pixels between them.
    LbLPosition->move(w / 2 - LbLPosition->width() - 2, y);
    LblDuration->move(w / 2 + 2, y);
    // A frame narrower than the four buttons' 160 pixels would otherwise give a negative width.
    trackBarSeek->setGeometry(80, 1, std::max(0, w - 160), 23);
    btcueout->move(w - 80, 1);
    BTGTOut->move(w - 40, 1);
    Label1->move(w - 85, 3);
    Edcodigo->move(w - 85, 19);
}

void TFrameFileEdit::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    posicionaControles();
}

// Drag and drop events end here, while resizes and the bar's mouse events also go on to their
// widget. The filter runs before the slider, so flag_shuttle is already set when the press itself
// moves the handle.
bool TFrameFileEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == panelPreview) {
        switch (event->type()) {
        case QEvent::Resize:
            // A failure shows its box and the resize still goes on to the panel.
            ui::executaTratado([this] { panelPreviewResize(panelPreview); });
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
            auto *arrasto = static_cast<QDragMoveEvent *>(event);
            bool aceita = false;
            panelPreviewDragOver(
                panelPreview, arrasto->source(), int(arrasto->position().x()), int(arrasto->position().y()), aceita);
            arrasto->setAccepted(aceita);
            return true;
        }
        case QEvent::Drop:
            // Nothing is dropped on the video.
            event->ignore();
            return true;
        default:
            break;
        }
    } else if (watched == trackBarSeek) {
        if (event->type() == QEvent::MouseButtonPress)
            trackBarSeekMouseDown(trackBarSeek);
        else if (event->type() == QEvent::MouseButtonRelease)
            trackBarSeekMouseUp(trackBarSeek);
    }
    return QFrame::eventFilter(watched, event);
}

// Can be called again: the earlier player is closed before a new one takes its place. When the new
// object is no file player, m_pFile is null and the buttons that depend on it do nothing.
void TFrameFileEdit::start()
{
    if (m_pObject)
        m_pObject->close();
    m_pObject = midia::createObject(QLatin1String(midia::FilePlayerClassId));
    m_pFile = std::dynamic_pointer_cast<midia::IMFile>(m_pObject);
    if (!m_pFile)
        return;
    m_pPreview = std::dynamic_pointer_cast<midia::IMPreview>(midia::createObject(QLatin1String(midia::PreviewClassId)));
    if (!m_pPreview)
        return;
    // The output format is set before the preview is joined to the player.
    SetFormats();
    if (auto props = std::dynamic_pointer_cast<midia::IMProps>(m_pPreview))
        props->set(QStringLiteral("maintain_ar"), QStringLiteral("false"));
    panelPreviewResize(panelPreview);
    // The first switch is the one checkBoxAudioClick changes later; it starts off to agree with
    // the unchecked box.
    m_pPreview->enable(midia::Off, midia::On);
    // A new frame has no name here yet, which addresses the settings key's unnamed value.
    background = LeGravaRegistro(kLer, background, QStringLiteral("colorbars"));
    try {
        video_file = daPesquisa(kArquivo);
    } catch (const std::exception &) {
        return;
    }
    // Joins the two objects: the preview shows what the player puts out from here on.
    if (auto objeto = std::dynamic_pointer_cast<midia::IMObject>(m_pPreview))
        objeto->setSource(m_pObject);
}

void TFrameFileEdit::SetFormats()
{
    auto formato = std::dynamic_pointer_cast<midia::IMFormat>(m_pObject);
    if (!formato)
        return;
    midia::VideoRecord registro;
    const int escala = inteiroOuZero(LeGravaRegistro(kLer, QStringLiteral("Scalling"), QString()));
    // A stored "0" becomes index 1 through indiceDoFormato.
    const int indice = indiceDoFormato(LeGravaRegistro(kLer, QStringLiteral("VideoFormatCH1"), QStringLiteral("0")));
    registro = midia::VideoRecord();
    QString nome;
    formato->videoFormatByIndex(midia::OutputFormat, indice, registro, nome);
    // The scaling goes in after the lookup, because the record was cleared just before it and is
    // handed over for the lookup to fill.
    registro.scaling = escala;
    formato->setVideoFormat(midia::OutputFormat, registro);
}

// Takes a fraction of the clip from 0 to 1, not seconds.
void TFrameFileEdit::SetPos(double dblValue, double dblPreroll)
{
    Q_UNUSED(dblPreroll) // the player has no preroll of its own
    if (m_pFile)
        m_pFile->seek(alvoDaBusca(m_pFile->inOut().duration, dblValue));
}

void TFrameFileEdit::closeObjects()
{
    // The timer stops first, so that no tick polls a player being closed. Dropping m_pFile then
    // makes the transport and marking handlers return at once.
    TimerEdit->stop();
    if (auto objeto = std::dynamic_pointer_cast<midia::IMObject>(m_pPreview))
        objeto->close();
    m_pFile.reset();
    if (m_pObject)
        m_pObject->close();
}

void TFrameFileEdit::mostraDuracao()
{
    LblDuration->setText(textoDuracao(cue_in_atual, cue_out_atual));
}

// Keeps the state in pState for the handlers to share; without a player it is 0.
void TFrameFileEdit::consultaEstado()
{
    pState = 0;
    if (m_pObject)
        pState = m_pObject->state();
}

// A refresh can move the current row, so the code is searched again. The guard lasts until the row
// is found, and the grid does not show the steps between.
void TFrameFileEdit::relocalizaPesquisa(const QString &codigo)
{
    ControlesDesligados desligados;
    pesquisa().refresh();
    pesquisa().locate(QStringLiteral("codigo"), codigo);
}

// Writes both points to the current clip record. The marking handlers call it only after checking
// that the out point is not before the in point.
void TFrameFileEdit::gravaPontos()
{
    clipes().edit();
    clipes().fieldByName(kCueIn).setAsFloat(cue_in_atual);
    clipes().fieldByName(kCueOut).setAsFloat(cue_out_atual);
    clipes().post();
}

void TFrameFileEdit::panelPreviewResize(QObject *)
{
    if (!m_pPreview)
        return;
    // start() comes through here as well, since the panel may have its final size already and send
    // no further resize event.
    m_pPreview->setWindow(panelPreview);
    // The video is painted on a surface inside the panel; the timecodes stay over it.
    LbLPosition->raise();
    LblDuration->raise();
}

void TFrameFileEdit::panelPreviewDragOver(QObject *, QObject *Source, int, int, bool &Accept)
{
    // A drag from another program has a null source, which both casts turn into a refusal.
    Accept = qobject_cast<QListView *>(Source) || qobject_cast<QTableView *>(Source);
}

void TFrameFileEdit::BTGTInClick(QObject *)
{
    if (!m_pFile)
        return;
    // The target is the stored point, so a mark that was not saved yet is not used.
    m_pFile->pause();
    m_pFile->seek(doClipe(kCueIn));
}

void TFrameFileEdit::BTGTOutClick(QObject *)
{
    if (!m_pFile)
        return;
    m_pFile->pause();
    m_pFile->seek(doClipe(kCueOut));
}

void TFrameFileEdit::btcueinClick(QObject *)
{
    // Without a file player there is no position to mark.
    if (!m_pFile)
        return;
    // Read before the refresh, which may change the current row.
    const QString codigo = daPesquisa(kCodigo);
    // The mark is kept even when it cannot be saved yet. With points 10 and 20, IN at 25 shows a
    // zero duration and stores nothing; OUT at 40 then stores 25 and 40 together.
    cue_in_atual = m_pFile->position();
    mostraDuracao();
    if (cue_out_atual < cue_in_atual)
        return;
    gravaPontos();
    pesquisa().refresh();
    pesquisa().locate(QStringLiteral("codigo"), codigo);
    // The thumbnail follows the in point: it is made from the frame the player holds now.
    BtnFrameButtonClick(BtnFrameButton);
}

void TFrameFileEdit::btcueoutClick(QObject *)
{
    if (!m_pFile)
        return;
    const QString codigo = daPesquisa(kCodigo);
    cue_out_atual = m_pFile->position();
    mostraDuracao();
    if (cue_out_atual < cue_in_atual)
        return;
    {
        // The guard ends before the search below, so the grid already follows the move to the row.
        ControlesDesligados desligados;
        gravaPontos();
        pesquisa().refresh();
    }
    pesquisa().locate(QStringLiteral("codigo"), codigo);
    if (FrmPrincipal && FrmPrincipal->DBGridProgramas)
        FrmPrincipal->DBGridProgramas->viewport()->repaint();
}

void TFrameFileEdit::trackBarSeekChange(QObject *)
{
    // Seeks only while the mouse holds the bar; otherwise each timer update would send the player
    // back to its own position. The cast avoids an integer division: 250 of 1000 gives 0.25.
    if (flag_shuttle)
        SetPos(double(trackBarSeek->value()) / trackBarSeek->maximum(), 0);
}

void TFrameFileEdit::trackBarSeekMouseDown(QObject *)
{
    flag_shuttle = true;
}

void TFrameFileEdit::trackBarSeekMouseUp(QObject *)
{
    flag_shuttle = false;
}

void TFrameFileEdit::ChkVUClick(QObject *)
{
    // The cast of a null preview is null as well, so this one check covers both a missing preview
    // and one without properties.
    auto props = std::dynamic_pointer_cast<midia::IMProps>(m_pPreview);
    if (!props)
        return;
    const QString ligado = ChkVU->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    props->set(QStringLiteral("overlay_rms"), ligado);
    props->set(QStringLiteral("overlay_rms.pos"), QStringLiteral("0.01"));
    props->set(QStringLiteral("overlay_rms.ch"), ligado);
}

void TFrameFileEdit::checkBoxAudioClick(QObject *)
{
    // Unchanged leaves the picture as it is while the sound is switched.
    if (m_pObject && m_pPreview)
        m_pPreview->enable(checkBoxAudio->isChecked() ? midia::On : midia::Off, midia::Unchanged);
}

void TFrameFileEdit::BtPlayClick(QObject *)
{
    const double cueIn = doClipe(kCueIn);
    const double cueOut = doClipe(kCueOut);
    // Stored points out of order are passed over and the ones in use stay. Equal points, such as 0
    // and 0, are taken.
    if (cueOut >= cueIn) {
        cue_in_atual = cueIn;
        cue_out_atual = cueOut;
    }
    mostraDuracao();
    // Without a media file to play nothing starts: the player keeps its state.
    if (m_pFile && QFileInfo(video_file).isFile()) {
        m_pFile->open(QStringLiteral("black"), QString());
        m_pFile->open(video_file, QString());
        // The points and the seek apply to the file just opened, so they come after open, and
        // before play so that playback starts at the in point.
        m_pFile->setInOut(cue_in_atual, cue_out_atual);
        m_pFile->seek(cue_in_atual);
        m_pFile->play();
    }
    BTStop->setEnabled(true);
    // Polled at once, so that the pause button is right without waiting for the next tick.
    consultaEstado();
    BtPAuse->setEnabled(pState != midia::Stopped);
}

void TFrameFileEdit::BtPAuseClick(QObject *)
{
    if (!m_pFile)
        return;
    // Goes by the last polled state, normally at most one timer interval old. In other states the
    // button does nothing.
    if (pState == midia::Playing)
        m_pFile->pause();
    else if (pState == midia::Paused)
        m_pFile->play();
}

void TFrameFileEdit::BTStopClick(QObject *)
{
    if (m_pFile) {
        m_pFile->stop();
        // The background takes the clip's place in the player and is left stopped; BtPlayClick
        // opens the clip's file again.
        m_pFile->open(background, QStringLiteral("loop=true"));
        m_pFile->play();
        m_pFile->stop();
    }
    consultaEstado();
    BtPAuse->setEnabled(pState != midia::Stopped);
}

void TFrameFileEdit::BtRecueClick(QObject *)
{
    // Without a file player the duration is unknown: the clip keeps its points.
    if (!m_pFile)
        return;
    const double duracao = m_pFile->inOut().duration;
    // Nothing open (a file that failed, or before its first picture): the clip keeps its points.
    if (!(duracao > 0))
        return;
    // Opens the points to the whole file: a 30-second clip marked from 5 to 20 goes back to 0 and
    // 30, in the fields, in the record and in the player.
    cue_in_atual = 0;
    cue_out_atual = duracao;
    clipes().edit();
    clipes().fieldByName(kCueIn).setAsFloat(0);
    clipes().fieldByName(kCueOut).setAsFloat(duracao);
    clipes().post();
    // The file stays open, so the player has to be told of the new limits too.
    m_pFile->setInOut(0, duracao);
    mostraDuracao();
}

void TFrameFileEdit::BtnFrameButtonClick(QObject *)
{
    if (!m_pObject)
        return;
    // Declared outside the try block because the search after it needs the code, also when the
    // image failed.
    QString codigo;
    try {
        const QString arquivo = daPesquisa(kArquivo);
        codigo = daPesquisa(kCodigo).trimmed();
        const QString pasta = TDM::pastaMiniaturas(arquivo);
        if (!QFileInfo(pasta).isDir() && !QDir().mkpath(pasta))
            throw Erro(QStringLiteral("Pasta não criada: ") + pasta);
        // An older thumbnail is removed first, so a new one does not depend on overwriting it.
        const QString caminho = caminhoMiniatura(arquivo, codigo);
        if (QFileInfo::exists(caminho) && !QFile::remove(caminho))
            throw Erro(QStringLiteral("Arquivo não apagado: ") + caminho);
        // With no current frame nothing is written and no message appears.
        if (const auto quadro = m_pObject->currentFrame()) {
            // Only the size is filled in, asking convert for a small picture of 62 by 35, close to
            // 16:9.
            midia::VideoRecord registro;
            registro.width = kLarguraMiniatura;
            registro.height = kAlturaMiniatura;
            const auto miniatura = quadro->convert(registro);
            if (!miniatura || !miniatura->saveToFile(caminho))
                throw Erro(QStringLiteral("Imagem não gravada: ") + caminho);
        }
    } catch (const std::exception &) {
        // The failures above end in this one message and go no further, so the list is still put
        // back on its row.
        ui::dialogos().mostraMensagem(QStringLiteral(" Erro ao gravar imagem do frame"));
    }
    relocalizaPesquisa(codigo);
}

void TFrameFileEdit::TimerEditTimer(QObject *)
{
    consultaEstado();
    // Below Paused the timecode, the bar and the marking buttons stay as they were last set.
    if (pState < midia::Paused)
        return;
    // Points can be marked only while paused, when the position stands still.
    btcuein->setEnabled(pState == midia::Paused);
    btcueout->setEnabled(pState == midia::Paused);
    const double posicao = m_pFile ? m_pFile->position() : 0;
    const double duracao = m_pFile ? m_pFile->inOut().duration : 0;
    LbLPosition->setText(FormataTimecode(posicao));
    // During a drag the bar belongs to the operator. Otherwise setValue runs trackBarSeekChange,
    // which ignores it because flag_shuttle is off.
    if (!flag_shuttle)
        trackBarSeek->setValue(posicaoDaBarra(posicao, duracao, trackBarSeek->minimum(), trackBarSeek->maximum()));
}
