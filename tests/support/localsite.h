#pragma once

// A small web site on 127.0.0.1 for the tests of the site fetches: fixed files, well-behaved
// or hostile answers, and a record of what was asked.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace velmora::test {

// A site on 127.0.0.1 that serves fixed files and records what was asked of it. The hostile
// modes never finish: they send as fast as the client takes it, or a byte at a time.
class LocalSite : public QObject {
public:
    enum class Mode {
        Answer, // the file with its length
        AnswerUntilClose, // the file without a length, ended by closing the connection
        LyingLength, // the file's length, then the file followed by endless bytes
        Endless, // chunks without end, as fast as the client reads
        Silent,
        Trickle, // a one-byte chunk every 50 ms, without end
    };

    struct File {
        QByteArray body;
        QByteArray contentType = "text/plain";
        int status = 200;
    };

    LocalSite()
    {
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    // The site folder, named without a trailing slash.
    [[nodiscard]] QUrl base() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/site").arg(m_server.serverPort()));
    }

    QHash<QByteArray, File> files;
    Mode mode = Mode::Answer;
    QList<QByteArray> requested;

private:
    static QByteArray head(const File &file, const QByteArray &framing)
    {
        return "HTTP/1.1 " + QByteArray::number(file.status) + " X\r\nContent-Type: " + file.contentType + "\r\n"
            + framing + "\r\n";
    }

    // Keeps the socket's outgoing buffer topped up, so the site itself holds little memory
    // however long it sends.
    static void sendForever(QTcpSocket *socket, const QByteArray &piece)
    {
        const auto pump = [socket, piece] {
            while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 256 * 1024)
                socket->write(piece);
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, pump);
        pump();
    }

    void serve(QTcpSocket *socket)
    {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            QByteArray &request = m_pending[socket];
            request += socket->readAll();
            if (!request.contains("\r\n\r\n"))
                return;
            const QByteArray path = request.left(request.indexOf("\r\n")).split(' ').value(1);
            m_pending.remove(socket);
            requested.append(path);
            const File file = files.value(path, File { "not here", "text/plain", 404 });
            const QByteArray chunk(16 * 1024, '7');
            switch (mode) {
            case Mode::Silent:
                return;
            case Mode::Trickle: {
                socket->write(head(file, "Transfer-Encoding: chunked\r\n"));
                auto *drip = new QTimer(socket);
                connect(drip, &QTimer::timeout, socket, [socket] { socket->write("1\r\n7\r\n"); });
                drip->start(50);
                return;
            }
            case Mode::Endless:
                socket->write(head(file, "Transfer-Encoding: chunked\r\n"));
                sendForever(socket, QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
                return;
            case Mode::LyingLength:
                socket->write(
                    head(file, "Content-Length: " + QByteArray::number(file.body.size()) + "\r\n") + file.body);
                sendForever(socket, chunk);
                return;
            case Mode::AnswerUntilClose:
                socket->write(head(file, "Connection: close\r\n") + file.body);
                socket->disconnectFromHost();
                return;
            case Mode::Answer:
                socket->write(
                    head(file, "Content-Length: " + QByteArray::number(file.body.size()) + "\r\nConnection: close\r\n")
                    + file.body);
                socket->disconnectFromHost();
                return;
            }
        });
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_pending;
};

// A port that nothing listens on.
inline quint16 closedPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        return 0;
    return probe.serverPort();
}

} // namespace velmora::test
