#include "InstanciaUnica.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace {
const QByteArray kPedido = QByteArrayLiteral("ativa\n");
constexpr int kEsperaMs = 1000;
// What a connection may stay without sending the request.
constexpr int kPrazoPedidoMs = 2000;

QString nomeUsuario()
{
#ifdef Q_OS_UNIX
    if (const passwd *pw = ::getpwuid(::geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(::geteuid());
#else
    return QStringLiteral("usuario");
#endif
}
} // namespace

InstanciaUnica::InstanciaUnica(const QString &nome, QObject *parent)
    : QObject(parent)
    , m_nome(nome)
    , m_servidor(new QLocalServer(this))
{
    // Only this user may connect: no other account can reach the channel.
    m_servidor->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_servidor, &QLocalServer::newConnection, this, &InstanciaUnica::atendeConexao);
}

InstanciaUnica::~InstanciaUnica() = default;

QString InstanciaUnica::nomePadrao()
{
    const QString nome = QStringLiteral("TFrmPrincipal-") + nomeUsuario();
#ifdef Q_OS_UNIX
    // The runtime folder belongs to the user alone (mode 0700), so no other account can put a
    // socket of this name in the way.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)).filePath(nome);
#else
    return nome;
#endif
}

InstanciaUnica::Presenca InstanciaUnica::procura(const QString &nome)
{
    QLocalSocket socket;
    socket.connectToServer(nome);
    if (socket.waitForConnected(kEsperaMs)) {
        socket.abort();
        return Presenca::Responde;
    }
    // Only a name that nobody listens under is free; a timeout or a full queue is a copy at work.
    const QLocalSocket::LocalSocketError erro = socket.error();
    return erro == QLocalSocket::ConnectionRefusedError || erro == QLocalSocket::ServerNotFoundError
        ? Presenca::Nenhuma
        : Presenca::Ocupada;
}

bool InstanciaUnica::pedeAtivacao(const QString &nome)
{
    QLocalSocket socket;
    socket.connectToServer(nome);
    if (!socket.waitForConnected(kEsperaMs))
        return false;
    socket.write(kPedido);
    socket.waitForBytesWritten(kEsperaMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kEsperaMs);
    return true;
}

bool InstanciaUnica::escuta()
{
    if (m_servidor->isListening())
        return true;
    // A copy that answers, or is too busy to, keeps its channel. Asked first, because with its access
    // options a local server binds under a temporary name and renames it into place, so listen()
    // alone would take the name from a running copy.
    if (procura(m_nome) != Presenca::Nenhuma)
        return false;
    // Whatever is left under the name belongs to a copy that ended without closing it.
    QLocalServer::removeServer(m_nome);
    return m_servidor->listen(m_nome);
}

bool InstanciaUnica::escutando() const
{
    return m_servidor->isListening();
}

void InstanciaUnica::atendeConexao()
{
    while (QLocalSocket *socket = m_servidor->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A neighbour that connects and says nothing does not hold a descriptor for long.
        QTimer::singleShot(kPrazoPedidoMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        auto atende = [this, socket] {
            // Only the one request is understood; anything else is dropped with the connection.
            if (socket->bytesAvailable() < kPedido.size())
                return;
            const bool pedido = socket->read(kPedido.size()) == kPedido;
            socket->disconnectFromServer();
            if (pedido)
                emit ativacaoPedida();
        };
        connect(socket, &QLocalSocket::readyRead, this, atende);
        atende();
    }
}
