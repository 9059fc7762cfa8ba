/*
 * Shows a frameless start-up picture, centred on the primary screen, whose black pixels are
 * see-through, and closes it on a left click. The constructor puts up the built-in picture, lets
 * FormCreate replace it with "logo.bmp" from the program folder, and only then sizes and places
 * the window. While visible, the window also filters the events of the whole application, so that
 * modal windows opening meanwhile can be raised above it.
 */
#include "UfrmSplash.h"

#include "Caminhos.h"
#include "Erro.h"
#include "Tratador.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

TFrmSplash *FrmSplash = nullptr;

namespace {
constexpr int kMargem = 4;
const QColor kCreme(255, 251, 240);
} // namespace

// Only exact black is the key: a pixel of 0,0,0 becomes fully transparent whatever its alpha,
// while 1,0,0 stays as it is. A null image has no rows and comes back null.
QImage aplicaChaveTransparente(const QImage &imagem)
{
    // This format stores each pixel as one 32-bit QRgb, which the cast of the scan lines below
    // relies on.
    QImage resultado = imagem.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < resultado.height(); ++y) {
        auto *linha = reinterpret_cast<QRgb *>(resultado.scanLine(y));
        for (int x = 0; x < resultado.width(); ++x)
            if ((linha[x] & 0x00FFFFFFu) == 0)
                linha[x] = 0;
    }
    return resultado;
}

TFrmSplash::TFrmSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , SplashImage(new QLabel(this))
    , LblVersao(new QLabel(QStringLiteral("Versão"), this))
    , lblModelo(new QLabel(QStringLiteral("GRELHIX"), this))
{
    setObjectName(QStringLiteral("FrmSplash"));
    setWindowTitle(QStringLiteral("KANTRO"));
    // Black is the colour key: only the picture and the labels are seen.
    setAttribute(Qt::WA_TranslucentBackground);
    // The visual style paints the border only; the client area keeps the window's own colours.
    setStyleSheet(QStringLiteral("#FrmSplash, #FrmSplash QLabel { background: transparent; border: none; }"));

    SplashImage->setObjectName(QStringLiteral("SplashImage"));
    SplashImage->setAlignment(Qt::AlignCenter);
    // A QLabel has no click signal, so its mouse events are caught in eventFilter.
    SplashImage->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargem, kMargem, kMargem, kMargem);
    layout->addWidget(SplashImage, 0, Qt::AlignCenter);

    LblVersao->setObjectName(QStringLiteral("LblVersao"));
    LblVersao->setAlignment(Qt::AlignCenter);
    QFont fonteVersao(QStringLiteral("Arial"));
    fonteVersao.setPixelSize(13);
    LblVersao->setFont(fonteVersao);
    LblVersao->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(kCreme.name()));
    // The two labels are outside the layout and sit at fixed window positions over the picture.
    LblVersao->move(305, 324);

    lblModelo->setObjectName(QStringLiteral("lblModelo"));
    QFont fonteModelo(QStringLiteral("Pirulen Rg"));
    fonteModelo.setPixelSize(24);
    lblModelo->setFont(fonteModelo);
    lblModelo->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    lblModelo->move(144, 176);

    // Comes before FormCreate, so the built-in picture remains when there is no "logo.bmp" or it
    // cannot be read.
    mostraImagem(QImage(QStringLiteral(":/imagens/splash.png")));
    ui::executaTratado([this] { FormCreate(this); });

    // The sizes depend on the text and picture set by FormCreate, so this follows it; the labels
    // are then raised above the picture.
    LblVersao->adjustSize();
    lblModelo->adjustSize();
    LblVersao->raise();
    lblModelo->raise();
    adjustSize();
    // Needs the final size from adjustSize(). On a 1920 by 1080 screen at the origin, a 400 by 300
    // window goes to 959-199, 539-149, that is 760, 390.
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        move(tela->geometry().center() - rect().center());
}

TFrmSplash::~TFrmSplash()
{
    if (FrmSplash == this)
        FrmSplash = nullptr;
}

void TFrmSplash::mostraImagem(const QImage &imagem)
{
    SplashImage->setPixmap(QPixmap::fromImage(aplicaChaveTransparente(imagem)));
    // The layout takes its size from this label, so a picture of another size also changes the
    // window's size.
    SplashImage->setFixedSize(imagem.size());
}

void TFrmSplash::FormCreate(QObject *)
{
    const QString logo = Caminhos::junta(Caminhos::pastaPrograma(), QStringLiteral("logo.bmp"));
    if (QFileInfo::exists(logo)) {
        const QImage imagem(logo);
        // Throwing skips the version text below, so the label then keeps the text given in the
        // constructor.
        if (imagem.isNull())
            throw Erro(QStringLiteral("Imagem bitmap inválida: %1").arg(logo));
        mostraImagem(imagem);
    }
    LblVersao->setText(QStringLiteral("release  Vs. 10.1.12.16"));
}

void TFrmSplash::SplashImageClick(QObject *)
{
    close();
}

void TFrmSplash::showEvent(QShowEvent *evento)
{
    // While the splash is up, the windows that open meanwhile must come above it.
    qApp->installEventFilter(this);
    QWidget::showEvent(evento);
}

void TFrmSplash::hideEvent(QHideEvent *evento)
{
    // Pairs with showEvent: once hidden, the splash no longer sees the events of other objects.
    qApp->removeEventFilter(this);
    QWidget::hideEvent(evento);
}

// Serves both the application and the picture label. The application's filter runs first, and
// returning true there stops the event, so one click is not handled twice.
bool TFrmSplash::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::Show && objeto != this) {
        // A modal window (a message box, the settings window) shown during the start-up would open
        // beneath the splash, which stays on top, and could not be reached: it stays on top as well,
        // and being the later one it lies above the splash.
        auto *janela = qobject_cast<QWidget *>(objeto);
        // The flag is set on the native window because QWidget::setWindowFlags would hide the
        // widget that is just being shown. Objects that are not widgets give null in the cast and
        // are passed over.
        if (janela && janela->isWindow() && janela->isModal() && janela->windowHandle())
            janela->windowHandle()->setFlags(janela->windowHandle()->flags() | Qt::WindowStaysOnTopHint);
    }
    if (objeto == SplashImage && evento->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(evento)->button() == Qt::LeftButton) {
        ui::executaTratado([this] { SplashImageClick(SplashImage); });
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}
