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
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

using ui::DialogosGravador;

namespace {

const QString kAvisoBibliotecas = QStringLiteral(
    "bibliotecas não registradas!\n\r O Zelvanto irá tentar efetuar o registro automaticamente\n\r Reinicie o "
    "sistema ou contate o suporte técnico");
const QString kAvisoJaAberto = QStringLiteral("O Zelvanto já está aberto. A cópia   anterior será ativada. ");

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
    EXPECT_NE(QApplication::applicationDisplayName(), QStringLiteral("ZelvANTO"));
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
    EXPECT_EQ(Inicializacao::executa(), 0);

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
    const QString vazia = QDir(teste::pastaTeste()).filePath(QStringLiteral("sem-plugins"));
    QDir().mkpath(vazia);
    for (const char *v : { "GST_PLUGIN_PATH_1_0", "GST_PLUGIN_SYSTEM_PATH_1_0" })
        qputenv(v, vazia.toLocal8Bit());
    qputenv("GST_REGISTRY_1_0", QDir(teste::pastaTeste()).filePath(QStringLiteral("registro.bin")).toLocal8Bit());

    EXPECT_EQ(Inicializacao::executa(), 0);
    EXPECT_EQ(teste::gravador().textos(), QStringList { kAvisoBibliotecas });
    esperaNenhumaJanela();
}

TEST(Inicializacao, OutraCopiaAbertaMostraOAvisoEPedeAtivacao)
{
    ASSERT_TRUE(Inicializacao::midiaDisponivel());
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
    EXPECT_TRUE(pedidos.wait(3000));
    EXPECT_EQ(pedidos.count(), 1);
}

TEST(Inicializacao, PartidaNormalMostraSplashModuloEJanelaPrincipalEAtendeASegunda)
{
    struct Visto
    {
        bool splashVisivel = false;
        bool splashSemBorda = false;
        bool dm = false;
        bool principalVisivel = false;
        bool principalAtivada = false;
        bool segundaEncontrouAPrimeira = false;
        QString titulo;
        bool comEstilo = false;
    } visto;

    // Runs inside the message loop: waits for the main window, looks, and ends the loop.
    std::function<void()> observa = [&visto, &observa] {
        if (!FrmPrincipal || !FrmPrincipal->isVisible()) {
            QTimer::singleShot(20, observa);
            return;
        }
        // The main window's first show has hidden the splash, which lives on.
        visto.splashVisivel = FrmSplash && !FrmSplash->isVisible();
        visto.splashSemBorda = FrmSplash && FrmSplash->windowFlags().testFlag(Qt::FramelessWindowHint)
            && FrmSplash->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        visto.dm = DM != nullptr;
        visto.principalVisivel = true;
        visto.titulo = QApplication::applicationDisplayName();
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
    // The main window's first show connects to the default database in the program folder.
    BancoDeTeste::cria(QDir(teste::pastaPrograma()).filePath(QStringLiteral("kantro.mdb")));
    // Never hangs the suite should the main window not come.
    QTimer::singleShot(20000, [] { QCoreApplication::exit(0); });

    EXPECT_EQ(Inicializacao::executa(), 0);

    EXPECT_TRUE(visto.splashVisivel);
    EXPECT_TRUE(visto.splashSemBorda);
    EXPECT_TRUE(visto.dm);
    EXPECT_TRUE(visto.principalVisivel);
    EXPECT_EQ(visto.titulo, QStringLiteral("ZelvANTO"));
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

TEST(Inicializacao, AtivarRestauraJanelaEscondidaEMantemOEstadoDeUmaVisivel)
{
    QWidget escondida;
    Inicializacao::ativaJanela(&escondida);
    EXPECT_TRUE(escondida.isVisible());

    QWidget minimizada;
    minimizada.showMinimized();
    Inicializacao::ativaJanela(&minimizada);
    EXPECT_TRUE(minimizada.isVisible());
    EXPECT_TRUE(minimizada.windowState().testFlag(Qt::WindowMinimized));
}
