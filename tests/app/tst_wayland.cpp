// The program itself on Wayland, under a weston the test starts: the main window and a reminder
// window map (weston's own scene graph lists them), Qt says nothing on standard error from start
// to end (a second launch bringing the window forward included), and a press on the title strip moves the window
// through the compositor, the only way a Wayland window can move. Skipped, with the reason, where weston cannot run.

#include "store/inifile.h"
#include "support/dbusmock.h"
#include "support/testsupport.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

using namespace velmora;
using namespace Qt::StringLiterals;

namespace {

// Every message that goes through Qt's handler (Qt's own warnings, qWarning) starts with this.
constexpr QStringView QtMessageMark = u"QTMSG";

// A weston of the test's own, on a private runtime folder, with its debug protocol for the scene
// graph.
class Weston {
public:
    ~Weston() { test::stopProcess(m_process); }

    // The reason it cannot run, or an empty string once it listens.
    QString start(const QStringList &backend)
    {
        for (const char *tool : { "weston", "weston-debug" }) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                return QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool));
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
        m_process.setProcessEnvironment(env);
        // Into a file: a pipe nobody reads would fill and stop weston.
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setStandardOutputFile(m_runtime.filePath(u"weston.log"_s));
        // No panel: a stray click must not start its terminal.
        const QString config = m_runtime.filePath(u"weston.ini"_s);
        test::writeFile(config, "[shell]\npanel-position=none\n");
        test::startBoundToTest(m_process, u"weston"_s,
            QStringList { u"--debug"_s, u"--config="_s + config, u"--socket=velmora-test"_s, u"--idle-time=0"_s }
                + backend);
        QDeadlineTimer deadline(10000);
        while (!QFileInfo::exists(m_runtime.filePath(u"velmora-test"_s))) {
            if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
                return u"weston did not start: "_s
                    + QString::fromLocal8Bit(test::readFile(m_runtime.filePath(u"weston.log"_s)));
            m_process.waitForFinished(50);
        }
        return {};
    }

    // For a client of this weston.
    void addTo(QProcessEnvironment &env) const
    {
        env.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
        env.insert(u"WAYLAND_DISPLAY"_s, u"velmora-test"_s);
    }

    [[nodiscard]] QString sceneGraph() const
    {
        QProcess debug;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        addTo(env);
        debug.setProcessEnvironment(env);
        debug.start(u"weston-debug"_s, { u"scene-graph"_s });
        debug.waitForFinished(3000);
        if (debug.state() != QProcess::NotRunning)
            debug.kill();
        return QString::fromUtf8(debug.readAllStandardOutput());
    }

    // Where the compositor shows the top-level window with this title; none while it is not mapped.
    [[nodiscard]] std::optional<QPoint> windowAt(const QString &title) const
    {
        const QRegularExpression view(u"top-level window '"_s + QRegularExpression::escape(title)
            + u"'[^\\n]*\\n\\s*position: \\((-?\\d+), (-?\\d+)\\)"_s);
        const QRegularExpressionMatch m = view.match(sceneGraph());
        if (!m.hasMatch())
            return std::nullopt;
        return QPoint(m.captured(1).toInt(), m.captured(2).toInt());
    }

private:
    QTemporaryDir m_runtime;
    QProcess m_process;
};

// The program with its data folder, on a bus of the test's own (nothing reaches this machine's
// session or logind), on weston.
class Program {
public:
    QString start(const Weston &weston, const test::PrivateBus &bus, const QString &dataDir)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &name : { u"DISPLAY"_s, u"VELMORA_LANG"_s, u"QT_QPA_PLATFORM"_s })
            env.remove(name);
        weston.addTo(env);
        env.insert(u"QT_QPA_PLATFORM"_s, u"wayland"_s);
        env.insert(u"QT_MESSAGE_PATTERN"_s, QtMessageMark + u" %{type} %{category}: %{message}"_s);
        env.insert(u"VELMORA_HOME"_s, dataDir);
        env.insert(u"XDG_CONFIG_HOME"_s, dataDir + u"/config"_s);
        env.insert(u"VELMORA_POWER_ACTION"_s, u"dry-run"_s);
        env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, bus.address());
        env.insert(u"DBUS_SYSTEM_BUS_ADDRESS"_s, bus.address());
        m_process.setProcessEnvironment(env);
        test::startBoundToTest(m_process, QStringLiteral(VELMORA_BINARY), {});
        return m_process.waitForStarted() ? QString() : m_process.errorString();
    }

    // Ends it as a session's end does; its standard error.
    QString stop()
    {
        ::kill(pid_t(m_process.processId()), SIGTERM);
        m_process.waitForFinished(20000);
        return QString::fromUtf8(m_process.readAllStandardError());
    }

    QProcess m_process;
};

// A data folder as an earlier run left it, with a daily reminder missed long ago that rings
// (late) at start.
void prepareData(const QString &dataDir, bool withReminder)
{
    QVERIFY(QDir().mkpath(dataDir + u"/Pro_mdbs"_s));
    QVERIFY(WriteSetting(FirstRunSection, FirstRunKey, u"1"_s, dataDir));
    if (!withReminder)
        return;
    const ManualClock clock;
    QVERIFY(
        TaskStore::createEmpty(QDir(dataDir).filePath(DatabaseRelativePath.toString()), test::testPassword(), clock));
    TaskStore store(clock);
    QCOMPARE(store.openAtStartup(dataDir, test::testPassword()), StoreOpening::Opened);
    QVERIFY(store.insertTask(test::dailyTask(u"喝水"_s, u"2024-01-01 08:00:00"_s)));
}

} // namespace

class TestWayland : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void windowsMapWithoutWarnings();
    void titleStripMovesTheWindow();
};

void TestWayland::windowsMapWithoutWarnings()
{
    Weston weston;
    if (const QString why = weston.start({ u"--backend=headless-backend.so"_s }); !why.isEmpty())
        QSKIP(qPrintable(why));
    test::PrivateBus bus;
    if (const QString why = bus.start(); !why.isEmpty())
        QSKIP(qPrintable(why));
    QTemporaryDir data;
    prepareData(data.path(), true);
    if (QTest::currentTestFailed())
        return;

    Program program;
    QCOMPARE(program.start(weston, bus, data.path()), QString());
    QTRY_VERIFY_WITH_TIMEOUT(weston.windowAt(u"Velmora"_s).has_value(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(weston.windowAt(u"任务提醒"_s).has_value(), 20000);
    // A second launch brings the running one's window forward, and ends.
    Program second;
    QCOMPARE(second.start(weston, bus, data.path()), QString());
    QVERIFY(second.m_process.waitForFinished(20000));
    QCOMPARE(second.m_process.exitCode(), 0);
    QVERIFY(weston.windowAt(u"Velmora"_s).has_value());
    const QString errors = program.stop();
    QCOMPARE(program.m_process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.m_process.exitCode(), 0);
    QVERIFY2(!errors.contains(QtMessageMark), qPrintable(errors));
    const QString secondErrors = QString::fromUtf8(second.m_process.readAllStandardError());
    QVERIFY2(!secondErrors.contains(QtMessageMark), qPrintable(secondErrors));
}

void TestWayland::titleStripMovesTheWindow()
{
    // Weston on X: its seat takes the X pointer, which xdotool moves as a hand would.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X server for weston's pointer (run under xvfb-run)");
    for (const char *tool : { "xdotool", "xwininfo" }) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool))));
    }
    Weston weston;
    if (const QString why
        = weston.start({ u"--backend=x11-backend.so"_s, u"--use-pixman"_s, u"--width=1024"_s, u"--height=700"_s });
        !why.isEmpty())
        QSKIP(qPrintable(why));
    test::PrivateBus bus;
    if (const QString why = bus.start(); !why.isEmpty())
        QSKIP(qPrintable(why));
    QTemporaryDir data;
    prepareData(data.path(), false);
    if (QTest::currentTestFailed())
        return;

    Program program;
    QCOMPARE(program.start(weston, bus, data.path()), QString());
    std::optional<QPoint> before;
    QTRY_VERIFY_WITH_TIMEOUT((before = weston.windowAt(u"Velmora"_s)).has_value(), 20000);
    // Until weston's fade-in at start is over, its veil over the whole output takes the pointer.
    QTRY_VERIFY_WITH_TIMEOUT(!weston.sceneGraph().contains(u"[no description available]"), 20000);
    // Weston's output is its X window; an output point is a point in that window.
    QProcess tree;
    tree.start(u"xwininfo"_s, { u"-root"_s, u"-tree"_s });
    QVERIFY(tree.waitForFinished(5000));
    const QRegularExpressionMatch output
        = QRegularExpression(u"(0x[0-9a-f]+) \"Weston Compositor"_s).match(QString::fromUtf8(tree.readAll()));
    QVERIFY(output.hasMatch());
    const QString xWindow = output.captured(1);
    const auto button = [](const QString &action) { return QProcess::execute(u"xdotool"_s, { action, u"1"_s }) == 0; };
    const auto moveTo = [&xWindow](QPoint p) {
        return QProcess::execute(u"xdotool"_s,
                   { u"mousemove"_s, u"--window"_s, xWindow, QString::number(p.x()), QString::number(p.y()) })
            == 0;
    };

    // Pressed in the title strip, away from the small buttons, then dragged by (60, 40) in steps.
    const QPoint press = *before + QPoint(200, 10);
    // Into weston's window from outside it: weston follows an X pointer from the moment it enters.
    QVERIFY(QProcess::execute(u"xdotool"_s, { u"mousemove"_s, u"1250"_s, u"780"_s }) == 0);
    QVERIFY(moveTo(press));
    // The press only once weston has the pointer there: the program's cursor shows at that point.
    const QRegularExpression cursor(
        u"role wl_pointer-cursor, PID %1,[^\\n]*\\n\\s*position: \\((-?\\d+), (-?\\d+)\\)"_s.arg(
            program.m_process.processId()));
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QRegularExpressionMatch m = cursor.match(weston.sceneGraph());
            return m.hasMatch()
                && (QPoint(m.captured(1).toInt(), m.captured(2).toInt()) - press).manhattanLength() <= 64;
        }(),
        10000);
    QVERIFY(button(u"mousedown"_s));
    for (int step = 1; step <= 20; ++step)
        QVERIFY(moveTo(press + QPoint(3 * step, 2 * step)));
    QVERIFY(button(u"mouseup"_s));

    // The window followed the pointer, by no more than the pointer went.
    std::optional<QPoint> after;
    QTRY_VERIFY_WITH_TIMEOUT((after = weston.windowAt(u"Velmora"_s)) && *after != *before, 10000);
    const QPoint moved = *after - *before;
    QVERIFY2(moved.x() > 0 && moved.x() <= 60 && moved.y() > 0 && moved.y() <= 40,
        qPrintable(u"moved by %1, %2"_s.arg(moved.x()).arg(moved.y())));
    const QString errors = program.stop();
    QVERIFY2(!errors.contains(QtMessageMark), qPrintable(errors));
}

QTEST_GUILESS_MAIN(TestWayland)
#include "tst_wayland.moc"
