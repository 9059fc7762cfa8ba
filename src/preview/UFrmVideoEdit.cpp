/*
 * Shows one clip of the data module's Sql_Clips in a small fixed window: an embedded
 * TFrameFileEdit plays its media while two bound boxes edit its type and title. The constructor
 * builds the controls, binds them to the dataset and starts the player, so DM must exist before
 * the window does. A first show or a ChangeFile call opens the clip's file, seeks to the cue-in
 * and leaves it paused; both also set cue_in_atual and cue_out_atual, which live outside the
 * class. Closing saves a pending edit first, and only then shuts the media objects down.
 */
#include "UFrmVideoEdit.h"

#include "Abortado.h"
#include "Controles.h"
#include "FiltroDigitacao.h"
#include "IMFile.h"
#include "LineEditBinder.h"
#include "LookupComboBinder.h"
#include "Tratador.h"
#include "UDataModule.h"
#include "UFrameFileEdit.h"
#include "funcoes.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QShowEvent>
#include <QSlider>
#include <QToolButton>

TFrmVideoEdit *FrmVideoEdit = nullptr;

namespace {

// The heights overlap by one pixel: the panel starts at 369 - 57 = 312, while the frame fills rows
// 0 to 312. The panel is created later, so it is drawn over the frame's last row.
constexpr int kLargura = 415;
constexpr int kAltura = 369;
constexpr int kAlturaFrame = 313;
constexpr int kAlturaPainel = 57;
constexpr int kPassoFrente = 4;
constexpr int kPassoTras = -1;
const QString kTitulo = QStringLiteral("TITULO");
const QString kTipo = QStringLiteral("TIPO");
const QString kArquivo = QStringLiteral("ARQUIVO");
const QString kCueIn = QStringLiteral("CUE_IN");
const QString kCueOut = QStringLiteral("CUE_OUT");
const QString kCodigo = QStringLiteral("CODIGO");
const QString kPrefixoTitulo = QStringLiteral(" Edição de vídeo ");
// These two sequences serve both as the shortcuts of the actions and as the keys that eventFilter
// holds back from the boxes, so a change here keeps the two in step.
const QKeySequence kTeclaFrente(Qt::CTRL | Qt::Key_Right);
const QKeySequence kTeclaTras(Qt::CTRL | Qt::Key_Left);

using ui::comTexto;
using ui::controle;

dados::SqlQuery &clipes()
{
    return DM->Sql_Clips;
}

double doClipe(const QString &campo)
{
    return clipes().fieldByName(campo).asFloat();
}

// Both title clearing and the Edit button may find the record already being edited through the
// bound boxes, so edit() is called just when no edit is open.
void editaSePreciso()
{
    if (!clipes().inEditMode())
        clipes().edit();
}

QAction *acao(QWidget *dono, const char *nome, const QString &texto, const QKeySequence &tecla)
{
    auto *a = new QAction(texto, dono);
    a->setObjectName(QString::fromLatin1(nome));
    a->setShortcut(tecla);
    a->setShortcutContext(Qt::WindowShortcut);
    // The action sits in no menu or toolbar; adding it to the window is what makes its shortcut
    // work, from whichever child has the focus.
    dono->addAction(a);
    return a;
}

} // namespace

TFrmVideoEdit::TFrmVideoEdit(QWidget *owner)
    : QWidget(owner,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmVideoEdit"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Edição de video"));
    setFixedSize(kLargura, kAltura);
    QFont fonte(QStringLiteral("Tahoma"));
    fonte.setPixelSize(11);
    setFont(fonte);

    FrameFileEdit1 = new TFrameFileEdit(this);
    FrameFileEdit1->setObjectName(QStringLiteral("FrameFileEdit1"));
    FrameFileEdit1->setGeometry(0, 0, kLargura, kAlturaFrame);

    PanelClip = controle<QFrame>(this, "PanelClip", 0, kAltura - kAlturaPainel, kLargura, kAlturaPainel);
    PanelClip->setFrameShape(QFrame::StyledPanel);
    Label5 = comTexto<QLabel>(PanelClip, "Label5", QStringLiteral("Tipo"), 8, 4, 88, 14);
    DBLookupTIPO = controle<QComboBox>(PanelClip, "DBLookupTIPO", 8, 20, 88, 23);
    DBLookupTIPO->setFrame(false);
    DBLookupTIPO->setStyleSheet(QStringLiteral("QComboBox { background-color: #1A1A1A; color: silver; }"));
    Label3 = comTexto<QLabel>(PanelClip, "Label3", QStringLiteral("Título"), 104, 4, 216, 14);
    DBEdit3 = controle<QLineEdit>(PanelClip, "DBEdit3", 104, 20, 216, 23);
    FiltroDigitacao::aplica(DBEdit3, FiltroDigitacao::Regra::CaixaAlta);
    BtEdit = comTexto<QToolButton>(PanelClip, "BtEdit", QStringLiteral("Edit"), 334, 9, 67, 39);
    // Without a focus policy a click on Edit leaves the keyboard focus in the box where the user
    // was typing.
    BtEdit->setFocusPolicy(Qt::NoFocus);

    new dados::LookupComboBinder(DBLookupTIPO, &DM->Sql_Clips, kTipo, &DM->sql_tipos, kTipo, kTipo, this);
    new dados::LineEditBinder(DBEdit3, &DM->Sql_Clips, kTitulo, dados::CharCase::Upper, this);

    Forward = acao(this, "Forward", QStringLiteral("Forward"), kTeclaFrente);
    Rewind = acao(this, "Rewind", QStringLiteral("Rewind"), kTeclaTras);
    connect(Forward, &QAction::triggered, this, ui::tratado([this] { ForwardExecute(Forward); }));
    connect(Rewind, &QAction::triggered, this, ui::tratado([this] { RewindExecute(Rewind); }));
    connect(BtEdit, &QToolButton::clicked, this, ui::tratado([this] { BtEditClick(BtEdit); }));
    DBEdit3->installEventFilter(this);
    DBLookupTIPO->installEventFilter(this);

    // Comes last because it starts the embedded player, which needs the frame, and because the
    // actions and filters above are then already in place.
    FormCreate(this);
}

TFrmVideoEdit::~TFrmVideoEdit()
{
    // Closing with WA_DeleteOnClose destroys the window later, from the event loop. By then a new
    // window may be registered in FrmVideoEdit, and that pointer must survive.
    if (FrmVideoEdit == this)
        FrmVideoEdit = nullptr;
}

void TFrmVideoEdit::FormCreate(QObject *)
{
    FrameFileEdit1->start();
}

void TFrmVideoEdit::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A restore from the task bar is not a new show.
    if (!event->spontaneous())
        ui::executaTratado([this] { FormShow(this); });
}

void TFrmVideoEdit::acompanhaOClipe()
{
    const QString codigo = clipes().fieldByName(kCodigo).asString();
    dados::DataSet &pesquisa = DM->sql_clips_pesquisa;
    if (pesquisa.active() && pesquisa.fieldByName(kCodigo).asString() != codigo)
        pesquisa.locate(QStringLiteral("codigo"), codigo);
}

void TFrmVideoEdit::FormShow(QObject *)
{
    acompanhaOClipe();
    FrameFileEdit1->video_file = clipes().fieldByName(kArquivo).asString();
    // start() ends silently on failure and can leave no player. The window then still shows its
    // title, cue points and duration, just without a picture.
    if (midia::IMFile *arquivo = FrameFileEdit1->m_pFile.get()) {
        arquivo->open(FrameFileEdit1->video_file, QString());
        arquivo->seek(doClipe(kCueIn));
        arquivo->stop();
        arquivo->pause();
    }
    RestauraPosicaoForm(this);
    cue_in_atual = doClipe(kCueIn);
    cue_out_atual = doClipe(kCueOut);
    FrameFileEdit1->LblDuration->setText(textoDuracao(cue_in_atual, cue_out_atual));
    mostraTitulo();
}

void TFrmVideoEdit::ChangeFile(const QString &arquivo, double cue_in)
{
    // The navigator leaves the search list on its first row: it follows the clip shown here, so
    // that the cue points and the thumbnail the frame writes belong to that clip.
    acompanhaOClipe();
    FrameFileEdit1->Edcodigo->setText(DM->sql_clips_pesquisa.fieldByName(kCodigo).asString());
    FrameFileEdit1->video_file = arquivo;
    if (midia::IMFile *player = FrameFileEdit1->m_pFile.get()) {
        const QString emLaco = QStringLiteral("loop=true");
        player->stop();
        player->open(QString(), emLaco);
        player->open(FrameFileEdit1->video_file, emLaco);
        player->seek(cue_in);
        player->stop();
        player->pause();
    }
    // The argument sets the seek point and cue_in_atual, while the duration below comes from the
    // clip's own fields: CUE_IN 5 and CUE_OUT 12 show a span of 7 seconds whatever cue_in was
    // passed.
    cue_in_atual = cue_in;
    cue_out_atual = doClipe(kCueOut);
    // The clip's own span, negative when its cue-out lies before its cue-in.
    FrameFileEdit1->LblDuration->setText(FormataTimecode(doClipe(kCueOut) - doClipe(kCueIn)));
    mostraTitulo();
}

void TFrmVideoEdit::mostraTitulo()
{
    setWindowTitle(kPrefixoTitulo + FrameFileEdit1->video_file);
}

void TFrmVideoEdit::passo(int delta)
{
    QSlider *barra = FrameFileEdit1->trackBarSeek;
    // setValue emits its change signal before it returns, so the flag covers exactly the seek
    // caused by this step. From 10, Forward goes to 14 and Rewind to 9.
    FrameFileEdit1->flag_shuttle = true;
    // The bar clamps the new position to its range; only a change seeks.
    barra->setValue(barra->value() + delta);
    FrameFileEdit1->flag_shuttle = false;
}

void TFrmVideoEdit::ForwardExecute(QObject *)
{
    passo(kPassoFrente);
}

void TFrmVideoEdit::RewindExecute(QObject *)
{
    passo(kPassoTras);
}

void TFrmVideoEdit::DBEdit3Click(QObject *)
{
    editaSePreciso();
    clipes().fieldByName(kTitulo).setAsString(QString());
}

void TFrmVideoEdit::BtEditClick(QObject *)
{
    editaSePreciso();
    clipes().post();
}

bool TFrmVideoEdit::eventFilter(QObject *watched, QEvent *event)
{
    // The boxes would take Ctrl+arrows as moves of their own; the window's steps win, in every box.
    if (event->type() == QEvent::ShortcutOverride) {
        // A box claims a key by accepting this event. Returning true keeps the event from the box,
        // so it stays unclaimed and goes on to the window's shortcut.
        const auto *tecla = static_cast<QKeyEvent *>(event);
        const QKeySequence sequencia(tecla->keyCombination());
        if (sequencia == kTeclaFrente || sequencia == kTeclaTras)
            return true;
    }
    // The release is still passed on afterwards, so the box finishes its normal click handling
    // once the title has been blanked.
    if (watched == DBEdit3 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        ui::executaTratado([this] { DBEdit3Click(DBEdit3); });
    return QWidget::eventFilter(watched, event);
}

void TFrmVideoEdit::closeEvent(QCloseEvent *event)
{
    // The save runs before anything is torn down, so a refused close leaves the player and the
    // window working. Errors other than Abortado also keep the window open, but travel on to the
    // caller because nobody has reported them yet.
    if (clipes().inEditMode()) {
        try {
            clipes().post();
        } catch (const Abortado &) {
            // The failed save has shown its message and dropped the edit: the window stays open.
            event->ignore();
            return;
        } catch (...) {
            event->ignore();
            throw;
        }
    }
    SalvaPosicaoForm(this);
    FrameFileEdit1->closeObjects();
    // Cleared now and not just in the destructor, since deletion comes later and code that tests
    // FrmVideoEdit must not reach a window whose media objects are closed.
    FrmVideoEdit = nullptr;
    event->accept();
}
