#include "Ambiente.h"
#include "InstanciaUnica.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <memory>
#include <vector>

namespace {

class CanalInstancia : public ::testing::Test
{
protected:
    void SetUp() override { m_nome = QDir(teste::pastaTeste()).filePath(QStringLiteral("canal")); }

    // Runs after a failed assertion too, so a helper still waiting for a request does not outlive
    // its test. The wait lets the killed process end before the next test starts.
    void TearDown() override
    {
        if (m_primeira.state() != QProcess::NotRunning) {
            m_primeira.kill();
            m_primeira.waitForFinished(5000);
        }
    }

    // Starts the stand-in for the first copy and waits until it listens.
    void iniciaPrimeiraCopia()
    {
        m_primeira.start(QStringLiteral(GRELHIX_AUXILIAR_INSTANCIA), { m_nome });
        // ASSERT returns from this function alone, which is why it must be void; the calling test
        // body still runs on.
        ASSERT_TRUE(m_primeira.waitForStarted(5000));
        ASSERT_TRUE(m_primeira.waitForReadyRead(5000));
        ASSERT_EQ(m_primeira.readLine().trimmed(), QByteArray("pronto"));
    }

    QString m_nome;
    QProcess m_primeira;
};

} // namespace

TEST_F(CanalInstancia, SegundaPartidaEncontraAPrimeiraEPedeAtivacao)
{
    iniciaPrimeiraCopia();
    EXPECT_TRUE(InstanciaUnica::pedeAtivacao(m_nome));
    ASSERT_TRUE(m_primeira.waitForFinished(5000));
    EXPECT_EQ(m_primeira.exitCode(), 0);
    // The first line, pronto, was already consumed by iniciaPrimeiraCopia, so only the helper's
    // reaction to the request is left to read.
    EXPECT_EQ(m_primeira.readAll().trimmed(), QByteArray("ativada"));
}

TEST_F(CanalInstancia, SemPrimeiraCopiaNinguemResponde)
{
    EXPECT_FALSE(InstanciaUnica::pedeAtivacao(m_nome));
}

TEST_F(CanalInstancia, NomeOcupadoPorCopiaEmExecucaoNaoETomado)
{
    iniciaPrimeiraCopia();
    InstanciaUnica segunda(m_nome);
    EXPECT_FALSE(segunda.escuta());
    EXPECT_FALSE(segunda.escutando());
}

TEST_F(CanalInstancia, CanalDeixadoPorCopiaQueMorreuETomado)
{
    iniciaPrimeiraCopia();
    // On Unix kill sends SIGKILL, which the helper cannot handle, so it has no chance to remove
    // its socket file.
    m_primeira.kill();
    ASSERT_TRUE(m_primeira.waitForFinished(5000));
    ASSERT_TRUE(QFileInfo::exists(m_nome)) << "the killed copy should leave its socket file";
    // The file exists but nobody accepts on it, so a request fails and a new copy may take the
    // name over.
    EXPECT_FALSE(InstanciaUnica::pedeAtivacao(m_nome));
    InstanciaUnica nova(m_nome);
    EXPECT_TRUE(nova.escuta());
}

TEST_F(CanalInstancia, SoOUsuarioAcessaOCanal)
{
    InstanciaUnica canal(m_nome);
    ASSERT_TRUE(canal.escuta());
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(m_nome).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // The mask 077 keeps the group and other bits: 0600 gives 0, while 0660 would give 060 and
    // fail.
    EXPECT_EQ(info.st_mode & 077, 0u);
}

TEST_F(CanalInstancia, MensagemEstranhaNaoAtiva)
{
    InstanciaUnica canal(m_nome);
    ASSERT_TRUE(canal.escuta());
    QSignalSpy pedidos(&canal, &InstanciaUnica::ativacaoPedida);
    QLocalSocket intruso;
    intruso.connectToServer(m_nome);
    ASSERT_TRUE(intruso.waitForConnected(1000));
    intruso.write("apaga\n");
    intruso.waitForBytesWritten(1000);
    EXPECT_FALSE(pedidos.wait(300));
    // The listener lives in this same thread, so the signal is expected only once the wait below
    // runs the event loop. The final count of 1 shows that the strange message added no request of
    // its own.
    EXPECT_TRUE(InstanciaUnica::pedeAtivacao(m_nome));
    EXPECT_TRUE(pedidos.wait(2000));
    EXPECT_EQ(pedidos.count(), 1);
}

// A neighbour fills the channel's queue while the first copy is too busy to take connections: a
// second start counts it as running, neither takes the name nor removes the socket, and once the
// first copy runs again it answers.
TEST_F(CanalInstancia, FilaCheiaNaoDivideAInstancia)
{
    iniciaPrimeiraCopia();
    const QByteArray caminho = QFile::encodeName(m_nome);
    struct stat antes
    {
    };
    ASSERT_EQ(::stat(caminho.constData(), &antes), 0);
    ASSERT_EQ(::kill(static_cast<pid_t>(m_primeira.processId()), SIGSTOP), 0);

    sockaddr_un endereco {};
    endereco.sun_family = AF_UNIX;
    ASSERT_LT(static_cast<size_t>(caminho.size()), sizeof endereco.sun_path);
    std::memcpy(endereco.sun_path, caminho.constData(), static_cast<size_t>(caminho.size()));
    std::vector<int> fila;
    bool cheia = false;
    for (int i = 0; i < 4096 && !cheia; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&endereco), sizeof endereco) == 0) {
            fila.push_back(fd);
        } else {
            cheia = errno == EAGAIN;
            ::close(fd);
            ASSERT_TRUE(cheia) << std::strerror(errno);
        }
    }
    ASSERT_TRUE(cheia);

    EXPECT_EQ(InstanciaUnica::procura(m_nome), InstanciaUnica::Presenca::Ocupada);
    InstanciaUnica segunda(m_nome);
    EXPECT_FALSE(segunda.escuta());
    EXPECT_FALSE(segunda.escutando());
    struct stat depois
    {
    };
    ASSERT_EQ(::stat(caminho.constData(), &depois), 0);
    EXPECT_EQ(depois.st_ino, antes.st_ino);

    for (const int fd : fila)
        ::close(fd);
    ASSERT_EQ(::kill(static_cast<pid_t>(m_primeira.processId()), SIGCONT), 0);
    EXPECT_TRUE(InstanciaUnica::pedeAtivacao(m_nome));
    ASSERT_TRUE(m_primeira.waitForFinished(5000));
    EXPECT_EQ(m_primeira.readAll().trimmed(), QByteArray("ativada"));
}

// Connections that send nothing are dropped after two seconds, so a neighbour cannot hold the first
// copy's descriptors; a request sent within that time is still heard.
TEST_F(CanalInstancia, ConexoesCaladasSaoCortadas)
{
    InstanciaUnica canal(m_nome);
    ASSERT_TRUE(canal.escuta());
    QSignalSpy pedidos(&canal, &InstanciaUnica::ativacaoPedida);
    std::vector<std::unique_ptr<QLocalSocket>> calados;
    for (int i = 0; i < 20; ++i) {
        calados.push_back(std::make_unique<QLocalSocket>());
        calados.back()->connectToServer(m_nome);
        ASSERT_TRUE(calados.back()->waitForConnected(1000));
    }
    QLocalSocket lento;
    lento.connectToServer(m_nome);
    ASSERT_TRUE(lento.waitForConnected(1000));
    const auto cortados = [&calados] {
        return std::all_of(
            calados.begin(), calados.end(), [](const auto &s) { return s->state() == QLocalSocket::UnconnectedState; });
    };

    QTest::qWait(1000);
    EXPECT_FALSE(cortados());
    lento.write("ativa\n");
    EXPECT_TRUE(pedidos.wait(1000));

    EXPECT_TRUE(QTest::qWaitFor(cortados, 3000));
    EXPECT_EQ(pedidos.count(), 1);
    EXPECT_EQ(InstanciaUnica::procura(m_nome), InstanciaUnica::Presenca::Responde);
}

TEST(CanalInstanciaPadrao, NomeVemDeTFrmPrincipalEDoUsuarioNaPastaDoUsuario)
{
    const QFileInfo nome(InstanciaUnica::nomePadrao());
    EXPECT_TRUE(nome.fileName().startsWith(QStringLiteral("TFrmPrincipal-")));
    EXPECT_GT(nome.fileName().size(), QStringLiteral("TFrmPrincipal-").size());
    struct stat pasta
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(nome.absolutePath()).constData(), &pasta), 0);
    EXPECT_EQ(pasta.st_uid, ::geteuid());
    EXPECT_EQ(pasta.st_mode & 077, 0u);
}
