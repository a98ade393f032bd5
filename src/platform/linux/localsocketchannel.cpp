#include "platform/linux/localsocketchannel.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

#include <sys/stat.h>
#include <utility>

namespace velmora {

namespace {

constexpr QByteArrayView ShowRequest = "show\n";
constexpr QByteArrayView ShownAnswer = "shown\n";

// A folder of this user that nobody else may enter or change. A link is followed only where the
// session itself names the folder.
bool isPrivateFolder(const QString &path, bool followLink)
{
    struct stat info { };
    const QByteArray native = QFile::encodeName(path);
    const int result = followLink ? ::stat(native.constData(), &info) : ::lstat(native.constData(), &info);
    return result == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

QString runtimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QDir::isAbsolutePath(runtime) && isPrivateFolder(runtime, true) ? runtime : QString();
}

QString fallbackFolder()
{
    return QDir(QDir::tempPath()).filePath(QStringLiteral("velmora-%1").arg(::geteuid()));
}

} // namespace

LocalSocketChannel::LocalSocketChannel(const QString &dataDir, int answerTimeoutMs, QObject *parent)
    : InstanceChannel(parent)
    , m_folder(socketFolder())
    , m_name(serverName(dataDir))
    , m_earlierName(earlierServerName(dataDir))
    , m_answerTimeoutMs(answerTimeoutMs)
{
}

QString LocalSocketChannel::socketFolder()
{
    const QString runtime = runtimeFolder();
    return runtime.isEmpty() ? fallbackFolder() : runtime;
}

QString LocalSocketChannel::serverName(const QString &dataDir)
{
    return QDir(socketFolder()).filePath(QStringLiteral("velmora-%1").arg(folderHash(dataDir)));
}

QString LocalSocketChannel::earlierServerName(const QString &dataDir)
{
    return QDir(QDir::tempPath()).filePath(QStringLiteral("velmora-%1-%2").arg(::getuid()).arg(folderHash(dataDir)));
}

QString LocalSocketChannel::folderHash(const QString &dataDir)
{
    // A socket path has room for about a hundred bytes; the folder's own path may not fit.
    const QString canonical = QFileInfo(dataDir).canonicalFilePath();
    const QByteArray folder
        = (canonical.isEmpty() ? QDir::cleanPath(QDir(dataDir).absolutePath()) : canonical).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(24));
}

bool LocalSocketChannel::listen()
{
    if (m_server)
        return true;
    // Made for this user alone; one that another user made first, or that others may enter, is
    // not used: a socket there could be taken over.
    if (m_folder != runtimeFolder()) {
        (void)::mkdir(QFile::encodeName(m_folder).constData(), 0700);
        if (!isPrivateFolder(m_folder, false))
            return false;
    }
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // Only the holder of the instance lock listens, so a socket left here belongs to a run that
    // ended without removing it; so does one an earlier version left in the temporary folder.
    QLocalServer::removeServer(m_name);
    if (struct stat info {}; ::lstat(QFile::encodeName(m_earlierName).constData(), &info) == 0 && S_ISSOCK(info.st_mode)
        && info.st_uid == ::geteuid())
        (void)QFile::remove(m_earlierName);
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
    // Only a socket in a folder of this user's own can be the running instance.
    if (m_folder != runtimeFolder() && !isPrivateFolder(m_folder, false))
        return false;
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
