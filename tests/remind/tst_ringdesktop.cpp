// Reminders on a real X desktop of the test's own (Xvfb, the openbox window manager, the AT-SPI bus
// on a private session bus): two due together stand side by side with the oldest focused, and are
// answered and put off with keys typed through the X server alone; a screen reader (pyatspi) finds
// the reminder as an alert that names the task, and the list as a dialog whose lines it can read.
// Skips itself where any of these is missing.

#include "remind/ui/formringlist.h"
#include "support/dbusmock.h"
#include "support/ringwindow.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace velmora;
using namespace velmora::test;
using namespace Qt::StringLiterals;

namespace {

// Walks the accessible tree of the application with the given process id and prints it as JSON:
// role, name, description, the names it is labelled by, its actions, its children.
constexpr char DumpScript[] = R"py(
import json, sys
import pyatspi

def node(acc, depth):
    d = {"role": acc.getRoleName(), "name": acc.name or "", "description": acc.description or ""}
    labels = []
    for relation in acc.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            labels += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    d["labelledBy"] = labels
    try:
        action = acc.queryAction()
        d["actions"] = [action.getName(i) for i in range(action.nActions)]
    except NotImplementedError:
        d["actions"] = []
    d["children"] = [node(acc.getChildAtIndex(i), depth + 1) for i in range(min(acc.childCount, 60))] if depth < 8 else []
    return d

pid = int(sys.argv[1])
for app in pyatspi.Registry.getDesktop(0):
    if app is not None and app.get_process_id() == pid:
        print(json.dumps([node(window, 0) for window in app]))
        sys.exit(0)
sys.exit(3)
)py";

// The test's own X server, window manager and accessibility bus.
class Desktop {
public:
    ~Desktop()
    {
        stopProcess(m_launcher);
        stopProcess(m_wm);
        stopProcess(m_xvfb);
    }

    // Empty once everything runs; otherwise why not. Sets the environment the application and
    // the screen reader find it by.
    QString start()
    {
        for (const QString &program : { u"Xvfb"_s, u"openbox"_s, u"xdotool"_s, u"xprop"_s, u"dbus-daemon"_s }) {
            if (QStandardPaths::findExecutable(program).isEmpty())
                return program + u" is not installed"_s;
        }
        if (!QFileInfo(Launcher).isExecutable())
            return u"at-spi2-core is not installed"_s;
        if (QProcess::execute(debianPython(), { u"-c"_s, u"import pyatspi"_s }) != 0)
            return u"python3-pyatspi is not installed for /usr/bin/python3"_s;
        if (!m_runtime.isValid())
            return u"no temporary folder"_s;

        startBoundToTest(m_xvfb, u"Xvfb"_s,
            { u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1280x800x24"_s, u"-nolisten"_s, u"tcp"_s });
        while (!m_xvfb.canReadLine()) {
            if (!m_xvfb.waitForReadyRead(10000))
                return u"Xvfb did not start: "_s + QString::fromLocal8Bit(m_xvfb.readAllStandardError());
        }
        const QByteArray display = ':' + m_xvfb.readLine().trimmed();
        qputenv("DISPLAY", display);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));

        startBoundToTest(m_wm, u"openbox"_s, { u"--sm-disable"_s });
        if (!waitFor([] { return xprop(u"_NET_SUPPORTING_WM_CHECK"_s).contains(u"window id"); }))
            return u"openbox did not start"_s;

        if (const QString error = m_bus.start(); !error.isEmpty())
            return error;
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.address().toUtf8());
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/velmora-test-system-bus");
        startBoundToTest(m_launcher, Launcher, { u"--launch-immediately"_s });
        const QDBusConnection bus = QDBusConnection::connectToBus(m_bus.address(), u"velmora-desktop-check"_s);
        const bool launched = waitFor([&] { return bus.interface()->isServiceRegistered(u"org.a11y.Bus"_s).value(); });
        QDBusConnection::disconnectFromBus(u"velmora-desktop-check"_s);
        if (!launched)
            return u"at-spi-bus-launcher did not start"_s;
        return {};
    }

private:
    static inline const QString Launcher = u"/usr/libexec/at-spi-bus-launcher"_s;

    static QString xprop(const QString &property)
    {
        QProcess p;
        p.start(u"xprop"_s, { u"-root"_s, property });
        p.waitForFinished(5000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    template<typename Ready> static bool waitFor(Ready ready)
    {
        QElapsedTimer timer;
        timer.start();
        while (!ready()) {
            if (timer.elapsed() > 10000)
                return false;
            QThread::msleep(50);
        }
        return true;
    }

    QTemporaryDir m_runtime;
    QProcess m_xvfb;
    QProcess m_wm;
    QProcess m_launcher;
    PrivateBus m_bus;
};

QString s_missing;

struct Program : RingProgram {
    using RingProgram::RingProgram;

    ReminderContext context() override { return ReminderContext { store, temporary, clock, power, host, {}, {} }; }

    TaskId add(const QString &name, int minute)
    {
        TaskRecord task
            = ringingTask(TypeReminder, WayDaily, u"2024-03-05 09:%1:00"_s.arg(minute, 2, 10, QLatin1Char('0')));
        task.Tname = name;
        task.Ttime = u"09:%1"_s.arg(minute, 2, 10, QLatin1Char('0'));
        return addRinging(task);
    }
};

// Keys typed on the X server's keyboard, to whichever window the window manager gave the focus.
void type(const QStringList &keys)
{
    QProcess xdotool;
    xdotool.start(u"xdotool"_s, QStringList { u"key"_s, u"--delay"_s, u"80"_s } + keys);
    // The program answers X while the keys arrive.
    QTRY_VERIFY_WITH_TIMEOUT(xdotool.state() == QProcess::NotRunning, 10000);
    QCOMPARE(xdotool.exitCode(), 0);
}

// The accessible tree of this program as a screen reader reads it.
QJsonArray readTree()
{
    QProcess python;
    python.start(debianPython(), { u"-c"_s, QString::fromUtf8(DumpScript), QString::number(qApp->applicationPid()) });
    // The program must answer the reader's questions meanwhile: no blocking wait.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(python.state() == QProcess::NotRunning, 60000); }();
    const QByteArray out = python.readAllStandardOutput();
    [&] { QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData()); }();
    return QJsonDocument::fromJson(out).array();
}

// Every node under `nodes`, depth first.
void collect(const QJsonArray &nodes, QList<QJsonObject> &into)
{
    for (const QJsonValue &value : nodes) {
        const QJsonObject node = value.toObject();
        into.append(node);
        collect(node.value(u"children"_s).toArray(), into);
    }
}

QList<QJsonObject> withRole(const QJsonArray &nodes, const QString &role)
{
    QList<QJsonObject> all;
    collect(nodes, all);
    QList<QJsonObject> found;
    for (const QJsonObject &node : std::as_const(all)) {
        if (node.value(u"role"_s).toString() == role)
            found.append(node);
    }
    return found;
}

QStringList names(const QList<QJsonObject> &nodes)
{
    QStringList out;
    for (const QJsonObject &node : nodes)
        out.append(node.value(u"name"_s).toString());
    return out;
}

} // namespace

class TestRingDesktop : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup() { flushDeletes(); }
    void answeredByKeysAlone();
    void screenReaderReadsThem();
};

void TestRingDesktop::initTestCase()
{
    if (!s_missing.isEmpty())
        QSKIP(qPrintable(s_missing));
}

void TestRingDesktop::answeredByKeysAlone()
{
    Program p(at(2024, 3, 5, 9, 30, 10));
    const TaskId older = p.add(u"晨会"_s, 0);
    const TaskId newer = p.add(u"打卡"_s, 10);
    p.rings().holdBack();
    QVERIFY(p.rings().ring(newer));
    QVERIFY(p.rings().ring(older));
    p.rings().showHeld();

    FormRing *first = p.rings().window(older);
    FormRing *second = p.rings().window(newer);
    QVERIFY(QTest::qWaitForWindowExposed(first));
    QVERIFY(QTest::qWaitForWindowExposed(second));
    QVERIFY(!first->frameGeometry().intersects(second->frameGeometry()));
    // The window manager gave the keyboard to the oldest.
    QTRY_COMPARE(QApplication::activeWindow(), first);

    type({ u"Return"_s });
    QTRY_VERIFY(!p.rings().window(older));
    QCOMPARE(p.store.task(older)->TNextDotime, u"2024-03-06 09:00:00"_s);
    QTRY_COMPARE(QApplication::activeWindow(), second);

    // The snooze menu by its key; its second command.
    type({ u"alt+s"_s });
    QTRY_VERIFY(QApplication::activePopupWidget());
    type({ u"Down"_s, u"Return"_s });
    QTRY_VERIFY(p.rings().board().isEmpty());
    QCOMPARE(p.store.task(newer)->TNextDotime, u"2024-03-05 09:40:10"_s);
}

void TestRingDesktop::screenReaderReadsThem()
{
    Program p(at(2024, 3, 5, 9, 30, 10));
    const TaskId one = p.add(u"交周报"_s, 30);
    FormRing *window = p.open(one);
    QVERIFY(QTest::qWaitForWindowExposed(window));

    QJsonArray tree = readTree();
    const QList<QJsonObject> alerts = withRole(tree, u"alert"_s);
    QCOMPARE(alerts.size(), 1);
    const QJsonObject alert = alerts.constFirst();
    QCOMPARE(alert.value(u"name"_s).toString(), u"任务提醒"_s);
    QVERIFY(alert.value(u"description"_s).toString().startsWith(u"任务名称: 交周报\n任务类型: 定时提醒\n"_s));
    QVERIFY(alert.value(u"description"_s).toString().endsWith(u"任务备注: 第一行第二行"_s));
    const QJsonArray inAlert { alert };
    QList<QJsonObject> buttons = withRole(inAlert, u"push button"_s);
    QCOMPARE(names(buttons), (QStringList { u"稍后提醒"_s, u"签收关闭"_s }));
    for (const QJsonObject &button : std::as_const(buttons))
        QVERIFY(button.value(u"actions"_s).toArray().contains(u"Press"_s));
    // The note is labelled by its caption; the picture says nothing.
    bool noteLabelled = false;
    for (const QJsonObject &text : withRole(inAlert, u"text"_s))
        noteLabelled = noteLabelled || text.value(u"labelledBy"_s).toArray().contains(u"任务备注:"_s);
    QVERIFY(noteLabelled);
    for (const QJsonObject &picture : withRole(inAlert, u"image"_s))
        QVERIFY(picture.value(u"name"_s).toString().isEmpty());
    p.rings().acknowledge(one);

    QList<TaskId> ids;
    for (int i = 0; i < 4; ++i)
        ids.append(p.add(u"提醒%1"_s.arg(i + 1), i));
    p.rings().holdBack();
    for (const TaskId id : std::as_const(ids))
        QVERIFY(p.rings().ring(id));
    p.rings().showHeld();
    QVERIFY(QTest::qWaitForWindowExposed(p.rings().list()));

    tree = readTree();
    const QList<QJsonObject> dialogs = withRole(tree, u"dialog"_s);
    QCOMPARE(dialogs.size(), 1);
    QCOMPARE(dialogs.constFirst().value(u"name"_s).toString(), u"错过的提醒"_s);
    const QJsonArray inDialog { dialogs.constFirst() };
    const QStringList cells = names(withRole(inDialog, u"table cell"_s));
    for (const QString &line : { u"提醒1"_s, u"2024-03-05 09:00:00"_s, u"第一行第二行"_s, u"提醒4"_s })
        QVERIFY2(cells.contains(line), qPrintable(cells.join(u", ")));
    const QStringList buttonNames = names(withRole(inDialog, u"push button"_s));
    QVERIFY2(buttonNames.contains(u"全部签收"_s) && buttonNames.contains(u"全部稍后提醒"_s),
        qPrintable(buttonNames.join(u", ")));
}

int main(int argc, char **argv)
{
    // Before the application connects: its display, its session bus and the accessibility bus.
    Desktop desktop;
    s_missing = desktop.start();
    if (s_missing.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    }
    QApplication app(argc, argv);
    TestRingDesktop test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ringdesktop.moc"
