#include "platform/linux/localsocketchannel.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

#include <utility>

namespace velmora {

namespace {

constexpr QByteArrayView ShowRequest = "show\n";
constexpr QByteArrayView ShownAnswer = "shown\n";

} // namespace

LocalSocketChannel::LocalSocketChannel(const QString &dataDir, int answerTimeoutMs, QObject *parent)
    : InstanceChannel(parent)
    , m_name(serverName(dataDir))
    , m_answerTimeoutMs(answerTimeoutMs)
{
}

QString LocalSocketChannel::serverName(const QString &dataDir)
{
    // A socket path has room for about a hundred bytes; the folder's own path may not fit.
    const QString canonical = QFileInfo(dataDir).canonicalFilePath();
    const QByteArray folder
        = (canonical.isEmpty() ? QDir::cleanPath(QDir(dataDir).absolutePath()) : canonical).toUtf8();
    const QByteArray hash = QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(24);
    return QStringLiteral("velmora-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash));
}

bool LocalSocketChannel::listen()
{
    if (m_server)
        return true;
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // Only the holder of the instance lock listens, so a socket left here belongs to a run that
    // ended without removing it.
    QLocalServer::removeServer(m_name);
    if (!server->listen(m_name)) {
        delete server;
        return false;
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &LocalSocketChannel::answer);
    return true;
}

void LocalSocketChannel::stopListening()
{
    if (!m_server)
        return;
    // Closing the server removes its socket from the file system.
    m_server->close();
    delete std::exchange(m_server, nullptr);
}

void LocalSocketChannel::answer()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                // Nothing this short needs more; a peer that sends more is not ours.
                if (socket->bytesAvailable() > 64)
                    socket->abort();
                return;
            }
            if (socket->readLine(64) == ShowRequest) {
                Q_EMIT showRequested();
                socket->write(ShownAnswer.data(), ShownAnswer.size());
                socket->flush();
            }
            socket->disconnectFromServer();
        });
    }
}

bool LocalSocketChannel::askToShow()
{
    const QDeadlineTimer deadline(m_answerTimeoutMs);
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    socket.write(ShowRequest.data(), ShowRequest.size());
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            return false;
    }
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    return socket.readLine(64) == ShownAnswer;
}

} // namespace velmora
