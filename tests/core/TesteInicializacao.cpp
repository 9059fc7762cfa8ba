#include "Ambiente.h"
#include "BancoDeTeste.h"
#include "DialogosGravador.h"
#include "GeradorMidia.h"
#include "Inicializacao.h"
#include "InstanciaUnica.h"
#include "UDataModule.h"
#include "UFrmPrincipal.h"
#include "UfrmSplash.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

#include <sys/stat.h>

#include <gtest/gtest.h>

using ui::DialogosGravador;

namespace {

// Compared character by character, so the line breaks and spacing are part of the expectation.
const QString kAvisoBibliotecas = QStringLiteral(
    "bibliotecas não registradas!\n\r O Zelvanto irá tentar efetuar o registro automaticamente\n\r Reinicie o "
    "sistema ou contate o suporte técnico");
const QString kAvisoJaAberto = QStringLiteral("O Zelvanto já está aberto. A cópia   anterior será ativada. ");

// Polls every 20 ms until the file exists or the time is up, and looks once more at the end. It is
// needed because the script may still be running when executa returns.
bool esperaArquivo(const QString &caminho, int ms)
{
    QElapsedTimer relogio;
    relogio.start();
    while (!QFileInfo::exists(caminho) && relogio.elapsed() < ms)
        QThread::msleep(20);
    return QFileInfo::exists(caminho);
}

// Nothing of the program's own was created.
void esperaNenhumaJanela()
{
    EXPECT_EQ(FrmSplash, nullptr);
    EXPECT_EQ(DM, nullptr);
    EXPECT_EQ(FrmPrincipal, nullptr);
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_NE(ui::tituloAplicacao(), QStringLiteral("ZelvANTO"));
    EXPECT_EQ(QApplication::applicationDisplayName(), QCoreApplication::applicationName());
}

// Sees the start-up's windows as they are shown: whether the splash came on screen, and whether it
// was still there when the main window began its first show.
class OlhaJanelas final : public QObject
{
public:
    bool splashMostrado = false;
    bool principalMostrada = false;
    bool splashNaTelaQuandoAPrincipalApareceu = false;

protected:
    bool eventFilter(QObject *alvo, QEvent *evento) override
    {
        if (evento->type() != QEvent::Show)
            return false;
        if (qobject_cast<TFrmSplash *>(alvo))
            splashMostrado = true;
        if (qobject_cast<TFrmPrincipal *>(alvo) && !principalMostrada) {
            principalMostrada = true;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (qobject_cast<TFrmSplash *>(w) && w->isVisible())
                    splashNaTelaQuandoAPrincipalApareceu = true;
        }
        return false;
    }
};

// GStreamer of this process without any plugin: playbin cannot be made.
void gstreamerSemPlugins()
{
    const QString vazia = QDir(teste::pastaTeste()).filePath(QStringLiteral("sem-plugins"));
    QDir().mkpath(vazia);
    for (const char *v : { "GST_PLUGIN_PATH_1_0", "GST_PLUGIN_SYSTEM_PATH_1_0" })
        qputenv(v, vazia.toLocal8Bit());
    qputenv("GST_REGISTRY_1_0", QDir(teste::pastaTeste()).filePath(QStringLiteral("registro.bin")).toLocal8Bit());
}

} // namespace

TEST(Inicializacao, SemPlaybinRodaORegistroMostraOAvisoETermina)
{
    // GStreamer without any plugin: playbin cannot be made.
    const QString vazia = QDir(teste::pastaTeste()).filePath(QStringLiteral("sem-plugins"));
    QDir().mkpath(vazia);
    for (const char *v :
        { "GST_PLUGIN_PATH", "GST_PLUGIN_PATH_1_0", "GST_PLUGIN_SYSTEM_PATH", "GST_PLUGIN_SYSTEM_PATH_1_0" })
        qputenv(v, vazia.toLocal8Bit());
    const QByteArray registro = QDir(teste::pastaTeste()).filePath(QStringLiteral("registro.bin")).toLocal8Bit();
    qputenv("GST_REGISTRY", registro);
    qputenv("GST_REGISTRY_1_0", registro);

    // ../Lib/registra.sh beside the program folder leaves a mark when it runs.
    const QString lib = QDir(teste::pastaTeste()).filePath(QStringLiteral("Lib"));
    QDir().mkpath(lib);
    QFile script(QDir(lib).filePath(QStringLiteral("registra.sh")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("touch \"$(dirname \"$0\")/executado\"\n");
    script.close();

    EXPECT_FALSE(Inicializacao::midiaDisponivel());
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_EQ(Inicializacao::executa(), 0);
    // The notice comes a second after the script was started.
    EXPECT_GE(relogio.elapsed(), 950);

    ASSERT_EQ(teste::gravador().registros().size(), 1);
    const auto &aviso = teste::gravador().registros()[0];
    EXPECT_EQ(aviso.tipo, DialogosGravador::Tipo::Mensagem);
    EXPECT_EQ(aviso.texto, kAvisoBibliotecas);
    EXPECT_TRUE(esperaArquivo(QDir(lib).filePath(QStringLiteral("executado")), 5000));
    esperaNenhumaJanela();
}

// A machine without one demuxer of the station's formats (MXF here) takes the same path, and the
// real registration script names the missing element and the Debian package that holds it.
TEST(Inicializacao, SemUmDemuxadorOAvisoVemEORegistroApontaOPacote)
{
    teste::semPlugin(QStringLiteral("libgstmxf.so"), teste::pastaTeste());
    const QString cache = QDir(teste::pastaTeste()).filePath(QStringLiteral("cache"));
    qputenv("XDG_CACHE_HOME", cache.toLocal8Bit());
    const QString lib = QDir(teste::pastaTeste()).filePath(QStringLiteral("Lib"));
    QDir().mkpath(lib);
    ASSERT_TRUE(QFile::copy(QDir(teste::pastaFontes()).filePath(QStringLiteral("resources/Lib/registra.sh")),
        QDir(lib).filePath(QStringLiteral("registra.sh"))));

    EXPECT_FALSE(Inicializacao::midiaDisponivel());
    EXPECT_EQ(Inicializacao::executa(), 0);
    EXPECT_EQ(teste::gravador().textos(), QStringList { kAvisoBibliotecas });
    esperaNenhumaJanela();

    const QString relatorio = QDir(cache).filePath(QStringLiteral("Ravelmont/registra.log"));
    QString texto;
    ASSERT_TRUE(teste::esperaAte(
        [&] {
            QFile f(relatorio);
            texto = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
            return texto.contains(QStringLiteral("Instale"));
        },
        30000));
    EXPECT_TRUE(texto.contains(
        QStringLiteral("FALTA: elemento GStreamer mxfdemux (MXF), do pacote Debian gstreamer1.0-plugins-bad")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("ok: qtdemux")));
    EXPECT_TRUE(texto.contains(QStringLiteral("apt-get install gstreamer1.0-plugins-bad \n")));
}

TEST(Inicializacao, SemORegistroOAvisoVemDoMesmoJeito)
{
    gstreamerSemPlugins();

    EXPECT_EQ(Inicializacao::executa(), 0);
    EXPECT_EQ(teste::gravador().textos(), QStringList { kAvisoBibliotecas });
    esperaNenhumaJanela();
}

TEST(Inicializacao, OutraCopiaAbertaMostraOAvisoEPedeAtivacao)
{
    ASSERT_TRUE(Inicializacao::midiaDisponivel());
    // Plays the copy that is already running: it listens on the channel, so executa finds it and
    // gives way.
    InstanciaUnica primeira;
    ASSERT_TRUE(primeira.escuta());
    QSignalSpy pedidos(&primeira, &InstanciaUnica::ativacaoPedida);

    EXPECT_EQ(Inicializacao::executa(), 0);

    ASSERT_EQ(teste::gravador().registros().size(), 1);
    const auto &aviso = teste::gravador().registros()[0];
    EXPECT_EQ(aviso.tipo, DialogosGravador::Tipo::DialogoMensagem);
    EXPECT_EQ(aviso.tipoDialogo, ui::TipoDialogo::Confirmacao);
    EXPECT_EQ(aviso.botoes, ui::Botoes::Ok);
    EXPECT_EQ(aviso.texto, kAvisoJaAberto);
    esperaNenhumaJanela();
    // The request reaches primeira through the event loop, which wait() runs for up to 3000 ms.
    EXPECT_TRUE(pedidos.wait(3000));
    EXPECT_EQ(pedidos.count(), 1);
}

TEST(Inicializacao, PartidaNormalMostraSplashModuloEJanelaPrincipalEAtendeASegunda)
{
    struct Visto
    {
        bool splashEscondido = false;
        bool splashSemBorda = false;
        bool dm = false;
        bool principalVisivel = false;
        bool principalAtivada = false;
        bool segundaEncontrouAPrimeira = false;
        QString titulo;
        QString displayName;
        bool comEstilo = false;
    } visto;

    // Runs inside the message loop: waits for the main window, looks, and ends the loop.
    std::function<void()> observa = [&visto, &observa] {
        if (!FrmPrincipal || !FrmPrincipal->isVisible()) {
            QTimer::singleShot(20, observa);
            return;
        }
        // The main window's first show has hidden the splash, which lives on.
        visto.splashEscondido = FrmSplash && !FrmSplash->isVisible();
        visto.splashSemBorda = FrmSplash && FrmSplash->windowFlags().testFlag(Qt::FramelessWindowHint)
            && FrmSplash->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        visto.dm = DM != nullptr;
        visto.principalVisivel = true;
        visto.titulo = ui::tituloAplicacao();
        // The window system shows each title as the window sets it, with nothing after it.
        visto.displayName = QApplication::applicationDisplayName();
        visto.comEstilo = !qApp->styleSheet().isEmpty();
        // A second start while this one runs: the hidden main window comes back.
        FrmPrincipal->hide();
        visto.segundaEncontrouAPrimeira = InstanciaUnica::pedeAtivacao();
        QTimer::singleShot(200, [&visto] {
            visto.principalAtivada = FrmPrincipal && FrmPrincipal->isVisible();
            QCoreApplication::exit(0);
        });
    };
    QTimer::singleShot(0, observa);
    // When the splash and the main window are first shown, counted from the start.
    QElapsedTimer relogio;
    struct Mostras final : QObject
    {
        explicit Mostras(const QElapsedTimer &r)
            : relogio(r)
        { }
        bool eventFilter(QObject *objeto, QEvent *evento) override
        {
            if (evento->type() == QEvent::Show && objeto->objectName() == QLatin1String("FrmSplash") && splash < 0)
                splash = relogio.elapsed();
            if (evento->type() == QEvent::Show && objeto->objectName() == QLatin1String("FrmPrincipal")
                && principal < 0)
                principal = relogio.elapsed();
            return false;
        }
        const QElapsedTimer &relogio;
        qint64 splash = -1;
        qint64 principal = -1;
    } mostras(relogio);
    qApp->installEventFilter(&mostras);
    relogio.start();
    // The main window's first show connects to the default database in the program folder.
    BancoDeTeste::cria(QDir(teste::pastaPrograma()).filePath(QStringLiteral("kantro.mdb")));
    // Never hangs the suite should the main window not come.
    QTimer::singleShot(20000, [] { QCoreApplication::exit(0); });

    OlhaJanelas olha;
    qApp->installEventFilter(&olha);

    EXPECT_EQ(Inicializacao::executa(), 0);

    qApp->removeEventFilter(&olha);
    qApp->removeEventFilter(&mostras);
    // The splash was shown, after the second's pause, before the main window, and was still on
    // screen when the main window first showed.
    EXPECT_TRUE(olha.splashMostrado);
    EXPECT_TRUE(olha.splashNaTelaQuandoAPrincipalApareceu);
    EXPECT_GE(mostras.splash, 950);
    EXPECT_GT(mostras.principal, mostras.splash);
    EXPECT_TRUE(visto.splashEscondido);
    EXPECT_TRUE(visto.splashSemBorda);
    EXPECT_TRUE(visto.dm);
    EXPECT_TRUE(visto.principalVisivel);
    EXPECT_EQ(visto.titulo, QStringLiteral("ZelvANTO"));
    EXPECT_EQ(visto.displayName, QCoreApplication::applicationName());
    EXPECT_TRUE(visto.comEstilo);
    EXPECT_TRUE(visto.segundaEncontrouAPrimeira);
    EXPECT_TRUE(visto.principalAtivada);
    EXPECT_TRUE(teste::gravador().registros().isEmpty()) << teste::gravador().textos().join('|').toStdString();
    // Everything the start-up made is gone once it returns, and the channel with it.
    EXPECT_EQ(FrmSplash, nullptr);
    EXPECT_EQ(DM, nullptr);
    EXPECT_EQ(FrmPrincipal, nullptr);
    EXPECT_FALSE(InstanciaUnica::pedeAtivacao());
}

TEST(Inicializacao, AtivarRestauraJanelaEscondidaOuMinimizadaEMantemOEstadoDeUmaVisivel)
{
    QWidget escondida;
    Inicializacao::ativaJanela(&escondida);
    EXPECT_TRUE(escondida.isVisible());
    EXPECT_FALSE(escondida.isMinimized());

    QWidget minimizada;
    minimizada.showMinimized();
    Inicializacao::ativaJanela(&minimizada);
    EXPECT_TRUE(minimizada.isVisible());
    EXPECT_FALSE(minimizada.windowState().testFlag(Qt::WindowMinimized));

    // Restored from the taskbar, a maximised window comes back maximised.
    QWidget maximizada;
    maximizada.setWindowState(Qt::WindowMaximized | Qt::WindowMinimized);
    maximizada.show();
    Inicializacao::ativaJanela(&maximizada);
    EXPECT_FALSE(maximizada.windowState().testFlag(Qt::WindowMinimized));
    EXPECT_TRUE(maximizada.windowState().testFlag(Qt::WindowMaximized));

    QWidget visivel;
    visivel.show();
    Inicializacao::ativaJanela(&visivel);
    EXPECT_EQ(visivel.windowState() & ~Qt::WindowActive, Qt::WindowNoState);
}

namespace {

// The recorder that also notes, at the moment the notice is shown, whether the first copy has
// already been asked to come forward.
class DialogosQueOlhamAPrimeira final : public DialogosGravador
{
public:
    explicit DialogosQueOlhamAPrimeira(QProcess &primeira)
        : m_primeira(primeira)
    { }
    ui::Resposta dialogoMensagem(const QString &texto, ui::TipoDialogo tipo, ui::Botoes botoes) override
    {
        // Time enough for a request already sent to be answered.
        m_primeira.waitForReadyRead(500);
        m_ativadaAntesDoAviso = m_primeira.canReadLine();
        return DialogosGravador::dialogoMensagem(texto, tipo, botoes);
    }
    bool ativadaAntesDoAviso() const { return m_ativadaAntesDoAviso; }

private:
    QProcess &m_primeira;
    bool m_ativadaAntesDoAviso = true;
};

} // namespace

// The second start shows its notice first; only then does the first copy come forward.
TEST(Inicializacao, SegundaPartidaAvisaAntesDeAtivarAPrimeira)
{
    ASSERT_TRUE(Inicializacao::midiaDisponivel());
    QProcess primeira;
    primeira.start(QStringLiteral(GRELHIX_AUXILIAR_INSTANCIA), { InstanciaUnica::nomePadrao() });
    ASSERT_TRUE(primeira.waitForStarted(5000));
    ASSERT_TRUE(primeira.waitForReadyRead(5000));
    ASSERT_EQ(primeira.readLine().trimmed(), QByteArray("pronto"));
    auto proprio = std::make_unique<DialogosQueOlhamAPrimeira>(primeira);
    DialogosQueOlhamAPrimeira *dialogos = proprio.get();
    auto anterior = ui::instalaDialogos(std::move(proprio));

    EXPECT_EQ(Inicializacao::executa(), 0);

    EXPECT_EQ(dialogos->textos(), QStringList { kAvisoJaAberto });
    EXPECT_FALSE(dialogos->ativadaAntesDoAviso());
    ui::instalaDialogos(std::move(anterior));
    ASSERT_TRUE(primeira.waitForFinished(5000));
    EXPECT_EQ(primeira.readAll().trimmed(), QByteArray("ativada"));
    esperaNenhumaJanela();
}

// A registration script that another account could have written or replaced is not run; the notice
// comes all the same.
TEST(Inicializacao, ScriptDeRegistroPlantadoNaoERodado)
{
    gstreamerSemPlugins();
    const QString lib = QDir(teste::pastaTeste()).filePath(QStringLiteral("Lib"));
    QDir().mkpath(lib);
    const QString script = teste::escreveArquivo(
        QDir(lib).filePath(QStringLiteral("registra.sh")), "touch \"$(dirname \"$0\")/executado\"\n");
    const QString marca = QDir(lib).filePath(QStringLiteral("executado"));
    const struct
    {
        const char *nome;
        mode_t modoScript;
        mode_t modoPasta;
    } casos[] = { { "script 0666", 0666, 0755 }, { "pasta 0777", 0644, 0777 } };

    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_EQ(::chmod(QFile::encodeName(script).constData(), c.modoScript), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(lib).constData(), c.modoPasta), 0);
        teste::gravador().limpa();

        EXPECT_EQ(Inicializacao::executa(), 0);

        EXPECT_EQ(teste::gravador().textos(), QStringList { kAvisoBibliotecas });
        // A script started would have left its mark during the second's pause.
        QThread::msleep(300);
        EXPECT_FALSE(QFileInfo::exists(marca));
    }
    ::chmod(QFile::encodeName(lib).constData(), 0755);
    esperaNenhumaJanela();
}
