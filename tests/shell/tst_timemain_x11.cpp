// The main window on a real X server with a real window manager (Xvfb and openbox, started by the
// test): hiding and minimising, the tray's toggle and a second launch always end with the window
// normal, mapped, on top and active, however quickly they follow one another, and the toggle
// hides only a window the user has in front of them. The seconds clock runs only while the window
// can be seen: covered whole, minimised or on another desktop it stops, and it comes back with
// the time of the moment. What the window manager made of the window
// is read from the X server itself (xprop, xwininfo), and each step waits for the window manager
// to have handled every request before it looks.

#include "platform/clock.h"
#include "platform/linux/localsocketchannel.h"
#include "platform/linux/x11windowcover.h"
#include "shell/clocktext.h"
#include "shell/ui/timemain.h"
#include "ui/skin/skinpictures.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <thread>

using namespace velmora;

namespace {

QString run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(5000))
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

QList<quint64> windowIds(const QString &text)
{
    QList<quint64> ids;
    static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (const QRegularExpressionMatch &m : hex.globalMatch(text))
        ids.append(m.captured().toULongLong(nullptr, 16));
    return ids;
}

// What the X server says of a window.
struct XState {
    bool viewable = false;
    // "Normal", "Iconic", or empty when withdrawn (no WM_STATE).
    QString wmState;
    bool active = false;
    bool onTop = false;
    bool skipPager = false;

    [[nodiscard]] bool inFront() const { return viewable && wmState == u"Normal" && active && onTop; }
    [[nodiscard]] QString describe() const
    {
        return QStringLiteral("viewable %1, WM_STATE %2, active %3, on top %4")
            .arg(viewable)
            .arg(wmState.isEmpty() ? QStringLiteral("none") : wmState)
            .arg(active)
            .arg(onTop);
    }
};

XState readX(WId window)
{
    const QString id = QStringLiteral("0x%1").arg(quint64(window), 0, 16);
    XState state;
    state.viewable = run(QStringLiteral("xwininfo"), { QStringLiteral("-id"), id }).contains(u"IsViewable");
    const QString wm = run(QStringLiteral("xprop"), { QStringLiteral("-id"), id, QStringLiteral("WM_STATE") });
    static const QRegularExpression wmStateLine(QStringLiteral("window state: (\\w+)"));
    state.wmState = wmStateLine.match(wm).captured(1);
    const QList<quint64> active
        = windowIds(run(QStringLiteral("xprop"), { QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW") }));
    state.active = active.value(0) == window;
    const QList<quint64> stacking = windowIds(
        run(QStringLiteral("xprop"), { QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING") }));
    state.onTop = !stacking.isEmpty() && stacking.last() == window;
    state.skipPager = run(QStringLiteral("xprop"), { QStringLiteral("-id"), id, QStringLiteral("_NET_WM_STATE") })
                          .contains(u"_NET_WM_STATE_SKIP_PAGER");
    return state;
}

// A request of our own to the window manager (a state no one looks at here), followed until it
// shows: by then the window manager has handled every request sent before it, so a late answer
// to an earlier one (an iconify still on its way, say) has landed too.
bool settle(WId window)
{
    const QString id = QStringLiteral("0x%1").arg(quint64(window), 0, 16);
    const auto set = [&](bool on) {
        QProcess::execute(QStringLiteral("wmctrl"),
            { QStringLiteral("-i"), QStringLiteral("-r"), id, QStringLiteral("-b"),
                QStringLiteral("%1,skip_pager").arg(on ? u"add" : u"remove") });
        QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (readX(window).skipPager == on)
                return true;
        }
        return false;
    };
    return set(true) && set(false);
}

} // namespace

class TestTimeMainX11 : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void everyWayBackEndsInFront_data();
    void everyWayBackEndsInFront();
    void toggleHidesOnlyAWindowInFront();
    void hiddenStartComesForward_data();
    void hiddenStartComesForward();
    void secondsOnlyWhileSeen_data();
    void secondsOnlyWhileSeen();

private:
    // The window in front, as X and Qt see it, after the window manager has settled.
    void verifyInFront();
    void verifyHidden();
    // A second launch, from another thread: it waits for this one's answer.
    void relaunch();

    QProcess m_windowManager;
    std::optional<QTemporaryDir> m_dataDir;
    std::optional<ManualClock> m_clock;
    std::unique_ptr<TimeMain> m_main;
    std::unique_ptr<LocalSocketChannel> m_channel;
};

void TestTimeMainX11::initTestCase()
{
    if (QGuiApplication::platformName() != u"xcb")
        QSKIP("needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)");
    for (const char *tool : { "openbox", "xprop", "xwininfo", "wmctrl" }) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool))));
    }
    m_windowManager.start(QStringLiteral("openbox"), { QStringLiteral("--sm-disable") });
    QVERIFY(m_windowManager.waitForStarted());
    // The window manager is up once it names its check window on the root.
    QTRY_VERIFY_WITH_TIMEOUT(
        run(QStringLiteral("xprop"), { QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK") })
            .contains(u"window id"),
        10000);
}

void TestTimeMainX11::cleanupTestCase()
{
    m_windowManager.terminate();
    m_windowManager.waitForFinished(5000);
}

void TestTimeMainX11::init()
{
    m_dataDir.emplace();
    m_clock.emplace(makeWallTime(QDate(2024, 5, 6), QTime(9, 5, 12)));
    m_main = std::make_unique<TimeMain>(*m_clock);
    m_main->setHidingAllowed(true);
    m_channel = std::make_unique<LocalSocketChannel>(m_dataDir->path());
    QVERIFY(m_channel->listen());
    connect(m_channel.get(), &InstanceChannel::showRequested, m_main.get(), &TimeMain::bringForward);
    m_main->show();
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
    verifyInFront();
}

void TestTimeMainX11::cleanup()
{
    m_channel.reset();
    m_main.reset();
}

void TestTimeMainX11::verifyInFront()
{
    const WId window = m_main->winId();
    QTRY_VERIFY2_WITH_TIMEOUT(readX(window).inFront(), qPrintable(readX(window).describe()), 5000);
    QVERIFY(settle(window));
    const XState x = readX(window);
    QVERIFY2(x.inFront(), qPrintable(x.describe()));
    QVERIFY(m_main->isVisible());
    QVERIFY(!m_main->isMinimized());
    // The widgets are active too: the keyboard reaches them.
    QTRY_VERIFY(m_main->isActiveWindow());
}

void TestTimeMainX11::verifyHidden()
{
    const WId window = m_main->winId();
    QTRY_VERIFY2_WITH_TIMEOUT(!readX(window).viewable, qPrintable(readX(window).describe()), 5000);
    QVERIFY(!m_main->isVisible());
}

void TestTimeMainX11::relaunch()
{
    std::atomic<int> answered = -1;
    const QString dir = m_dataDir->path();
    std::thread later([&answered, dir] {
        LocalSocketChannel second(dir);
        answered = second.askToShow() ? 1 : 0;
    });
    QTRY_VERIFY_WITH_TIMEOUT(answered != -1, 5000);
    later.join();
    QCOMPARE(answered.load(), 1);
}

enum class Away { Hidden, Minimised, HiddenWithoutWaiting, MinimisedWithoutWaiting };
enum class Back { Toggle, Relaunch };

void TestTimeMainX11::everyWayBackEndsInFront_data()
{
    QTest::addColumn<Away>("away");
    QTest::addColumn<Back>("back");

    QTest::newRow("hidden, tray") << Away::Hidden << Back::Toggle;
    QTest::newRow("hidden, relaunch") << Away::Hidden << Back::Relaunch;
    QTest::newRow("minimised, tray") << Away::Minimised << Back::Toggle;
    QTest::newRow("minimised, relaunch") << Away::Minimised << Back::Relaunch;
    // Back before the window manager has handled the way away: the race of a quick double click.
    QTest::newRow("hidden and at once back, tray") << Away::HiddenWithoutWaiting << Back::Toggle;
    QTest::newRow("hidden and at once back, relaunch") << Away::HiddenWithoutWaiting << Back::Relaunch;
    QTest::newRow("minimised and at once back, tray") << Away::MinimisedWithoutWaiting << Back::Toggle;
}

void TestTimeMainX11::everyWayBackEndsInFront()
{
    QFETCH(Away, away);
    QFETCH(Back, back);

    // Enough rounds to meet a race that one round in three would show.
    for (int round = 0; round < 8; ++round) {
        switch (away) {
        case Away::Hidden:
        case Away::HiddenWithoutWaiting:
            QTest::mouseClick(m_main->button(MainButton::Hide), Qt::LeftButton);
            break;
        case Away::Minimised:
        case Away::MinimisedWithoutWaiting:
            QTest::mouseClick(m_main->button(MainButton::Minimise), Qt::LeftButton);
            break;
        }
        if (away == Away::Hidden)
            verifyHidden();
        if (away == Away::Minimised)
            QTRY_COMPARE_WITH_TIMEOUT(readX(m_main->winId()).wmState, QStringLiteral("Iconic"), 5000);
        if (back == Back::Toggle)
            m_main->toggle();
        else
            relaunch();
        verifyInFront();
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("round %1").arg(round)));
    }
}

void TestTimeMainX11::toggleHidesOnlyAWindowInFront()
{
    for (int round = 0; round < 4; ++round) {
        // In front: the tray hides it, and brings it back.
        m_main->toggle();
        verifyHidden();
        m_main->toggle();
        verifyInFront();

        // Shown but covered by another window: the tray brings it forward rather than hiding it.
        QWidget cover;
        cover.setWindowTitle(QStringLiteral("cover"));
        cover.setGeometry(m_main->geometry());
        cover.show();
        cover.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&cover));
        QTRY_VERIFY(!m_main->isActiveWindow());
        m_main->toggle();
        verifyInFront();
    }
}

void TestTimeMainX11::hiddenStartComesForward_data()
{
    QTest::addColumn<Back>("back");

    QTest::newRow("tray") << Back::Toggle;
    QTest::newRow("relaunch") << Back::Relaunch;
}

void TestTimeMainX11::hiddenStartComesForward()
{
    QFETCH(Back, back);

    for (int round = 0; round < 6; ++round) {
        // As the autostart's "/a" leaves it: never shown, marked minimised.
        m_main = std::make_unique<TimeMain>(*m_clock);
        m_main->setHidingAllowed(true);
        m_main->setWindowState(Qt::WindowMinimized);
        m_main->setMarkedShown(false);
        connect(m_channel.get(), &InstanceChannel::showRequested, m_main.get(), &TimeMain::bringForward);
        if (back == Back::Toggle)
            m_main->toggle();
        else
            relaunch();
        verifyInFront();
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("round %1").arg(round)));
    }
}

enum class Unseen { Covered, OtherDesktop, DesktopSwitched, Minimised, PartlyCovered };

void TestTimeMainX11::secondsOnlyWhileSeen_data()
{
    QTest::addColumn<Unseen>("unseen");

    QTest::newRow("covered by another window") << Unseen::Covered;
    QTest::newRow("moved to another desktop") << Unseen::OtherDesktop;
    QTest::newRow("another desktop shown") << Unseen::DesktopSwitched;
    QTest::newRow("minimised") << Unseen::Minimised;
    // Still seen in part: the clock goes on.
    QTest::newRow("partly covered") << Unseen::PartlyCovered;
}

void TestTimeMainX11::secondsOnlyWhileSeen()
{
    QFETCH(Unseen, unseen);
    X11WindowCover cover;
    m_main->setWindowCover(&cover);
    m_main->startTimers();
    const QString id = QStringLiteral("0x%1").arg(quint64(m_main->winId()), 0, 16);
    const auto wmctrl
        = [](const QStringList &arguments) { QCOMPARE(QProcess::execute(QStringLiteral("wmctrl"), arguments), 0); };
    wmctrl({ QStringLiteral("-n"), QStringLiteral("2") });
    // The ticks, counted: each is the clock's timer running out.
    auto *timer = m_main->findChild<QTimer *>(QStringLiteral("Timer0"));
    QVERIFY(timer);
    QSignalSpy ticks(timer, &QTimer::timeout);
    QTRY_VERIFY(ticks.size() >= 2);
    QVERIFY(m_main->secondsShown());

    QWidget other;
    other.setWindowTitle(QStringLiteral("other"));
    switch (unseen) {
    case Unseen::Covered:
    case Unseen::PartlyCovered: {
        const QRect whole = m_main->frameGeometry().adjusted(-20, -20, 20, 20);
        other.setGeometry(unseen == Unseen::Covered ? whole : whole.adjusted(0, whole.height() / 2, 0, 0));
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        break;
    }
    case Unseen::OtherDesktop:
        wmctrl({ QStringLiteral("-i"), QStringLiteral("-r"), id, QStringLiteral("-t"), QStringLiteral("1") });
        break;
    case Unseen::DesktopSwitched:
        wmctrl({ QStringLiteral("-s"), QStringLiteral("1") });
        break;
    case Unseen::Minimised:
        QTest::mouseClick(m_main->button(MainButton::Minimise), Qt::LeftButton);
        break;
    }
    if (unseen == Unseen::PartlyCovered) {
        QVERIFY(settle(m_main->winId()));
        const qsizetype before = ticks.size();
        QTRY_VERIFY(ticks.size() >= before + 2);
        return;
    }
    // Stopped: no tick can come any more.
    QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 5000);
    QVERIFY(!m_main->secondsShown());

    // Minutes later it is seen again, and at once shows the time of the moment.
    m_clock->advanceMinutes(3);
    switch (unseen) {
    case Unseen::Covered:
    case Unseen::PartlyCovered:
        other.close();
        break;
    case Unseen::OtherDesktop:
        wmctrl({ QStringLiteral("-i"), QStringLiteral("-r"), id, QStringLiteral("-t"), QStringLiteral("0") });
        break;
    case Unseen::DesktopSwitched:
        wmctrl({ QStringLiteral("-s"), QStringLiteral("0") });
        break;
    case Unseen::Minimised:
        m_main->toggle();
        break;
    }
    QTRY_VERIFY_WITH_TIMEOUT(m_main->secondsShown(), 5000);
    QCOMPARE(m_main->clockCaptionText(), clockCaption(QString(), m_clock->now()));
    const qsizetype before = ticks.size();
    QTRY_VERIFY(ticks.size() >= before + 2);
}

QTEST_MAIN(TestTimeMainX11)
#include "tst_timemain_x11.moc"
