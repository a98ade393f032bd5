#pragma once

// A CalDAV server of its own for each test that needs one: Radicale on 127.0.0.1 with its
// storage in a temporary folder and one user in an htpasswd file, stopped when the fixture goes.

#include "sync/caldavclient.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <optional>

namespace velmora::test {

class Radicale {
public:
    static constexpr QStringView User = u"alice";
    static constexpr QStringView Password = u"KW_CopperKettle7";

    // Started at once; ok() says whether it answers.
    Radicale()
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost))
            return;
        m_port = probe.serverPort();
        probe.close();
        // Plain passwords: the file lives in a private temporary folder and the server listens
        // on this machine only; a hashed scheme would need an extra package for nothing.
        if (!writeText(u"users", User.toString() + u':' + Password.toString() + u'\n'))
            return;
        const QString config
            = QStringLiteral("[server]\nhosts = 127.0.0.1:%1\n"
                             "[auth]\ntype = htpasswd\nhtpasswd_filename = %2\n"
                             "htpasswd_encryption = plain\ndelay = 0\n"
                             "[rights]\ntype = owner_only\n"
                             "[storage]\nfilesystem_folder = %3\n"
                             "[web]\ntype = none\n"
                             "[logging]\nlevel = error\nmask_passwords = True\n")
                  .arg(m_port)
                  .arg(m_dir.filePath(QStringLiteral("users")), m_dir.filePath(QStringLiteral("store")));
        if (!writeText(u"config", config))
            return;
        start();
    }
    ~Radicale() { stop(); }
    Radicale(const Radicale &) = delete;
    Radicale &operator=(const Radicale &) = delete;

    [[nodiscard]] bool ok() const { return m_process.state() == QProcess::Running && m_answers; }
    [[nodiscard]] QString errorOutput() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }

    // The address of a calendar (existing or not) of the user.
    [[nodiscard]] QUrl calendarUrl(const QString &name = QStringLiteral("tasks")) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/%2/%3/").arg(m_port).arg(User, name));
    }
    [[nodiscard]] quint16 port() const { return m_port; }
    // The folder that holds the calendar's resources, one .ics file each: a test may write a
    // resource there that the server would refuse (two with one UID).
    [[nodiscard]] QString calendarFolder(const QString &name = QStringLiteral("tasks")) const
    {
        return m_dir.filePath(QStringLiteral("store/collection-root/%1/%2").arg(User, name));
    }

    // Starts the server again on the same port and storage, after stop().
    bool start()
    {
        m_answers = false;
        m_process.setProgram(QStringLiteral("/usr/bin/python3"));
        m_process.setArguments({ QStringLiteral("-m"), QStringLiteral("radicale"), QStringLiteral("--config"),
            m_dir.filePath(QStringLiteral("config")) });
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return false;
        const QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (socket.waitForConnected(200)) {
                m_answers = true;
                return true;
            }
            QTest::qWait(50);
        }
        return false;
    }

    // Ends the server as a service stop would; what it stored stays.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
        m_answers = false;
    }

private:
    bool writeText(QStringView name, const QString &text)
    {
        QFile file(m_dir.filePath(name.toString()));
        return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    bool m_answers = false;
};

// A server that lies, in front of a Radicale: tests/sync/lyingcaldav.py, which hands every request
// on and bends the answers as told (new ETags for the same items, no sync-collection, slow or
// huge answers), and logs every request. `script` is that file's path.
class LyingCalDav {
public:
    LyingCalDav(const Radicale &server, const QString &script)
        : m_server(server)
    {
        m_process.setProgram(QStringLiteral("/usr/bin/python3"));
        m_process.setArguments({ script, QStringLiteral("http://127.0.0.1:%1/").arg(server.port()),
            m_dir.filePath(QStringLiteral("control")), m_dir.filePath(QStringLiteral("log")) });
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return;
        const QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired() && !m_process.canReadLine() && m_process.state() == QProcess::Running)
            m_process.waitForReadyRead(100);
        m_port = quint16(m_process.readLine().trimmed().toUInt());
    }
    ~LyingCalDav()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    LyingCalDav(const LyingCalDav &) = delete;
    LyingCalDav &operator=(const LyingCalDav &) = delete;

    [[nodiscard]] bool ok() const { return m_port != 0 && m_process.state() == QProcess::Running; }
    [[nodiscard]] QString errorOutput() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }

    // The calendar as seen through the liar.
    [[nodiscard]] QUrl calendarUrl(const QString &name = QStringLiteral("tasks")) const
    {
        QUrl url = m_server.calendarUrl(name);
        url.setPort(m_port);
        return url;
    }

    // How it lies from the next request on: the words of lyingcaldav.py, a line each.
    bool behave(const QStringList &words)
    {
        QFile file(m_dir.filePath(QStringLiteral("control")));
        const QByteArray text = words.join(u'\n').toUtf8() + '\n';
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
    }

    // The requests so far, a line each: the method, the REPORT's kind and the hrefs asked for.
    [[nodiscard]] QList<QByteArray> requests() const
    {
        QFile file(m_dir.filePath(QStringLiteral("log")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QList<QByteArray> lines = file.readAll().split('\n');
        lines.removeAll(QByteArray());
        return lines;
    }
    // The hrefs the multigets so far asked for, repeats included.
    [[nodiscard]] QList<QByteArray> fetchedHrefs() const
    {
        QList<QByteArray> hrefs;
        for (const QByteArray &line : requests()) {
            const QList<QByteArray> words = line.split(' ');
            if (words.value(1) == "calendar-multiget")
                hrefs += words.mid(2);
        }
        return hrefs;
    }

private:
    const Radicale &m_server;
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

// The server's items as it lists them to the test user, href to ETag; nothing when it does not
// answer.
inline std::optional<QHash<QString, QString>> listedEtags(const Radicale &server)
{
    CalDavClient client(server.calendarUrl(), Radicale::User.toString(), Radicale::Password.toString());
    std::optional<CalDavEtagList> list;
    client.listEtags([&](const CalDavEtagList &r) { list = r; });
    if (!QTest::qWaitFor([&] { return list.has_value(); }, 30000) || !list->ok())
        return std::nullopt;
    QHash<QString, QString> etags;
    for (const CalDavEtag &e : list->resources)
        etags.insert(e.href, e.etag);
    return etags;
}

// How many items the server holds; -1 when it does not answer.
inline int serverResources(const Radicale &server)
{
    const auto etags = listedEtags(server);
    return etags ? int(etags->size()) : -1;
}

} // namespace velmora::test
