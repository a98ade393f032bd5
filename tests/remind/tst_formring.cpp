// The reminder window driven at set times: what it shows, its countdown and power action, its
// answers, the snooze menu, and several windows at once.

#include "schedule/statustext.h"
#include "shell/ui/skin/skinbehaviours.h"
#include "support/ringwindow.h"

#include <QAccessible>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>

using namespace velmora;
using namespace Qt::StringLiterals;
using velmora::test::at;
using velmora::test::click;
using velmora::test::flushDeletes;
using velmora::test::isClosed;

namespace {

// Every player writes to one log, numbered in the order the windows made them.
class RecordingSound final : public SoundOutput {
public:
    RecordingSound(QStringList &log, int number)
        : m_log(log)
        , m_number(number)
    {
    }
    void play(const QString &path, Repeat repeat) override
    {
        m_log.append(u"%1 %2 "_s.arg(m_number).arg(repeat == Repeat::Loop ? u"play"_s : u"once"_s) + path);
    }
    void stop() override { m_log.append(u"%1 stop"_s.arg(m_number)); }

private:
    QStringList &m_log;
    int m_number;
};

// Windows that play their sounds into `sounds`, from the program's folder.
struct Program : test::RingProgram {
    QStringList sounds;
    int players = 0;

    using RingProgram::RingProgram;

    ReminderContext context() override
    {
        return ReminderContext { store, temporary, clock, power, host,
            [this] { return std::make_unique<RecordingSound>(sounds, ++players); }, u"/opt/velmora"_s };
    }
};

TaskRecord reminder(QStringView type, int way, const QString &next, int countdown = 0)
{
    TaskRecord t = test::ringingTask(type, way, next, countdown);
    t.Tsound = u"App.Path\\Sound\\ring.wav"_s;
    return t;
}

QString text(const QWidget *window, const QString &name)
{
    if (const auto *note = window->findChild<QPlainTextEdit *>(name))
        return note->toPlainText();
    const auto *label = window->findChild<QLabel *>(name);
    return label ? label->text() : u"<none>"_s;
}

QColor colour(const QWidget *window, const QString &name)
{
    return window->findChild<QLabel *>(name)->palette().color(QPalette::WindowText);
}

} // namespace

class TestFormRing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::ignoreRaiseNotes(); }
    void opensOnTopAtTheCentreWithItsSound();
    void showsTheStoredTask_data();
    void showsTheStoredTask();
    void longNameEndsInAnEllipsis();
    void showsTheTemporaryReminder_data();
    void showsTheTemporaryReminder();
    void unreadableStoredTaskShowsNothing();
    void countdownEndsInThePowerAction_data();
    void countdownEndsInThePowerAction();
    void cancelPowerActionAcknowledges();
    void acknowledgeTemporaryReminder();
    void snoozeMenuItemsInOrder();
    void snoozeStoredTaskFromTheMenu();
    void snoozeTemporaryReminderFromTheMenu();
    void twoWindowsEachWithTheirOwnTimerAndSound();
    void dragsByItsTitleStrip();
    void snapshot();
};

void TestFormRing::opensOnTopAtTheCentreWithItsSound()
{
    Program p(at(2024, 3, 5, 8, 30, 10));
    const TaskId id = p.addRinging(reminder(TypeReminder, WayDaily, u"2024-03-05 08:30:00"_s));
    QPointer<FormRing> window = FormRing::open(p.context(), id);
    QVERIFY(window);

    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), u"任务提醒"_s);
    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(window->size(), QSize(351, 209));
    QCOMPARE(window->geometry().center(), window->screen()->availableGeometry().center());
    // A few places from the window's layout, converted from twips.
    QCOMPARE(window->findChild<QWidget *>(u"Image1"_s)->geometry(), QRect(0, 0, 353, 25));
    // The note's room runs down to the buttons, in whole lines.
    const QRect note = window->findChild<QWidget *>(u"Text1_3"_s)->geometry();
    QCOMPARE(note.topLeft(), QPoint(80, 97));
    QCOMPARE(note.width(), 257);
    QVERIFY(note.bottom() < 168);
    QVERIFY(note.height() >= 3 * window->fontMetrics().height());
    QCOMPARE(window->findChild<QWidget *>(u"CmdPic_2"_s)->geometry(), QRect(120, 168, 78, 23));
    QCOMPARE(window->findChild<QWidget *>(u"CmdPic_3"_s)->geometry(), QRect(232, 168, 78, 23));

    QCOMPARE(p.sounds, QStringList { u"1 play /opt/velmora/Sound/ring.wav"_s });
    const auto *timer = window->findChild<QTimer *>(u"Timer1"_s);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 1000);
    QCOMPARE(FormRing::openCount(), 1);

    window->close();
    QCOMPARE(p.sounds.last(), u"1 stop"_s);
    QCOMPARE(FormRing::openCount(), 0);
    flushDeletes();
    QVERIFY(!window);
}

void TestFormRing::showsTheStoredTask_data()
{
    QTest::addColumn<TaskRecord>("task");
    QTest::addColumn<WallTime>("now");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("red");
    QTest::addColumn<bool>("snooze");
    QTest::addColumn<QString>("acknowledge");

    const QString due = u"2024-03-05 08:30:00"_s;
    const TaskRecord daily = reminder(TypeReminder, WayDaily, due);
    QTest::newRow("in its minute") << daily << at(2024, 3, 5, 8, 30, 40) << u"任务提醒"_s << u"定时提醒"_s << due
                                   << false << true << u"签收关闭"_s;
    QTest::newRow("late") << daily << at(2024, 3, 5, 8, 31) << u"(暂未签收)任务提醒"_s << u"定时提醒"_s << due << false
                          << true << u"签收关闭"_s;
    QTest::newRow("restart") << reminder(TypeRestart, WayDaily, due, 45) << at(2024, 3, 5, 8, 30) << u"任务提醒"_s
                             << u"重启计算机，倒计时：45 秒"_s << due << true << true << u"放弃执行"_s;
    QTest::newRow("shutdown") << reminder(TypeShutdown, WayOnce, due, 60) << at(2024, 3, 5, 8, 30) << u"任务提醒"_s
                              << u"关闭计算机，倒计时：60 秒"_s << due << true << true << u"放弃执行"_s;
    QTest::newRow("at start-up") << reminder(TypeReminder, WayAtStartup, due) << at(2024, 3, 5, 8, 30) << u"任务提醒"_s
                                 << u"定时提醒"_s << u"软件启动时"_s << false << false << u"签收关闭"_s;
}

void TestFormRing::showsTheStoredTask()
{
    QFETCH(TaskRecord, task);
    QFETCH(WallTime, now);
    QFETCH(QString, title);
    QFETCH(QString, type);
    QFETCH(QString, time);
    QFETCH(bool, red);
    QFETCH(bool, snooze);
    QFETCH(QString, acknowledge);

    Program p(now);
    FormRing *window = p.open(p.addRinging(task));
    QVERIFY(window);
    QCOMPARE(text(window, u"IdLab"_s), title);
    QCOMPARE(window->windowTitle(), u"任务提醒"_s);
    QCOMPARE(text(window, u"Text1_0"_s), u"交周报"_s);
    QCOMPARE(text(window, u"Text1_1"_s), type);
    QCOMPARE(colour(window, u"Text1_1"_s), red ? QColor(255, 0, 0) : SkinBlue);
    QCOMPARE(text(window, u"Text1_2"_s), time);
    // The note's two lines joined without a separator.
    QCOMPARE(text(window, u"Text1_3"_s), u"第一行第二行"_s);
    QCOMPARE(window->findChild<QWidget *>(u"CmdLab_2"_s)->isVisible(), snooze);
    QCOMPARE(window->findChild<QWidget *>(u"CmdPic_2"_s)->isVisible(), snooze);
    QCOMPARE(text(window, u"CTxtLab_3"_s), acknowledge);
    window->close();
}

void TestFormRing::longNameEndsInAnEllipsis()
{
    Program p(at(2024, 3, 5, 9, 0));
    TaskRecord task = reminder(TypeReminder, WayDaily, u"2024-03-05 09:00:00"_s);
    task.Tname = u"Call the landlord about the boiler repai"_s;
    FormRing *window = p.open(p.addRinging(task));
    QVERIFY(window);
    const auto *name = window->findChild<QLabel *>(u"Text1_0"_s);
    QVERIFY(name->text().endsWith(u'…'));
    QVERIFY(name->fontMetrics().horizontalAdvance(name->text()) <= name->width());
    QCOMPARE(name->toolTip(), task.Tname);
    QCOMPARE(QAccessible::queryAccessibleInterface(const_cast<QLabel *>(name))->text(QAccessible::Name), task.Tname);
    window->close();
}

void TestFormRing::showsTheTemporaryReminder_data()
{
    QTest::addColumn<TaskId>("id");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("sounds");

    QTest::newRow("found") << TaskId(-2) << QStringList { u"买菜"_s, u"临时提醒"_s, u"2024-03-05 09:00"_s, u"无"_s }
                           << QStringList { u"1 play /opt/velmora/Sound/bird.wav"_s };
    QTest::newRow("gone") << TaskId(-7) << QStringList { u"-"_s, u"-"_s, u"-"_s, u"-"_s } << QStringList {};
}

void TestFormRing::showsTheTemporaryReminder()
{
    QFETCH(TaskId, id);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, sounds);

    Program p(at(2024, 3, 5, 9, 5));
    (void)p.temporary.append({ u"其他"_s, QDate(2024, 3, 5), QTime(8, 0), QString(), QString() }, p.clock.now());
    (void)p.temporary.append(
        { u"买菜"_s, QDate(2024, 3, 5), QTime(9, 0), QString(), u"App.Path/Sound/bird.wav"_s }, p.clock.now());

    FormRing *window = p.open(id);
    QVERIFY(window);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(text(window, u"Text1_"_s + QString::number(i)), fields[i]);
    // Late or not, a temporary reminder's title is never marked; both buttons are offered.
    QCOMPARE(text(window, u"IdLab"_s), u"任务提醒"_s);
    QVERIFY(window->findChild<QWidget *>(u"CmdLab_2"_s)->isVisible());
    QCOMPARE(text(window, u"CTxtLab_3"_s), u"签收关闭"_s);
    QCOMPARE(p.sounds, sounds);
    window->close();
}

void TestFormRing::unreadableStoredTaskShowsNothing()
{
    Program p(at(2024, 3, 5, 9, 5));
    QVERIFY(!FormRing::open(p.context(), 42));
    QCOMPARE(FormRing::openCount(), 0);
    QVERIFY(p.sounds.isEmpty());
    QVERIFY(p.host.events.isEmpty());
}

void TestFormRing::countdownEndsInThePowerAction_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<PowerKind>("kind");

    QTest::newRow("shutdown") << TypeShutdown.toString() << PowerKind::Shutdown;
    QTest::newRow("restart") << TypeRestart.toString() << PowerKind::Restart;
}

void TestFormRing::countdownEndsInThePowerAction()
{
    QFETCH(QString, type);
    QFETCH(PowerKind, kind);

    Program p(at(2024, 3, 5, 8, 30, 5));
    const TaskId id = p.addRinging(reminder(type, WayDaily, u"2024-03-05 08:30:00"_s, 3));
    QPointer<FormRing> window = p.open(id);
    QVERIFY(window);

    QStringList shown { text(window, u"Text1_1"_s) };
    for (int second = 0; second < 2; ++second) {
        p.clock.advanceSeconds(1);
        window->tick();
        shown.append(text(window, u"Text1_1"_s));
    }
    QCOMPARE(
        shown, (QStringList { type + u"，倒计时：3 秒"_s, type + u"，倒计时：2 秒"_s, type + u"，倒计时：1 秒"_s }));
    QVERIFY(p.power.requests.isEmpty());
    QVERIFY(window->isVisible());

    p.clock.advanceSeconds(1);
    window->tick();
    QCOMPARE(p.power.requests, QList<PowerKind> { kind });
    QVERIFY(isClosed(window));
    // Acknowledged before the power action: rescheduled to the next day, released, band cleared.
    const TaskRecord row = *p.store.task(id);
    QCOMPARE(row.TNextDotime, u"2024-03-06 08:30:00"_s);
    QCOMPARE(row.TShowstate, 0);
    QCOMPARE(p.host.events, (QStringList { u"lock"_s, u"lock"_s, u"lock"_s, u"clear %1"_s.arg(id), u"unlock"_s }));
    QCOMPARE(p.sounds.last(), u"1 stop"_s);
}

void TestFormRing::cancelPowerActionAcknowledges()
{
    Program p(at(2024, 3, 5, 8, 30, 5));
    const TaskId id = p.addRinging(reminder(TypeShutdown, WayDaily, u"2024-03-05 08:30:00"_s, 12));
    QPointer<FormRing> window = p.open(id);
    for (int second = 0; second < 2; ++second)
        window->tick();
    QCOMPARE(text(window, u"Text1_1"_s), u"关闭计算机，倒计时：10 秒"_s);

    click(window, u"CmdLab_3"_s);

    QVERIFY(isClosed(window));
    QVERIFY(p.power.requests.isEmpty());
    const TaskRecord row = *p.store.task(id);
    QCOMPARE(row.TNextDotime, u"2024-03-06 08:30:00"_s);
    QCOMPARE(row.TShowstate, 0);
    QCOMPARE(p.host.events, (QStringList { u"lock"_s, u"lock"_s, u"clear %1"_s.arg(id), u"unlock"_s }));
}

void TestFormRing::acknowledgeTemporaryReminder()
{
    Program p(at(2024, 3, 5, 9, 0, 20));
    for (int i = 0; i < 3; ++i)
        (void)p.temporary.append({ u"提醒"_s, QDate(2024, 3, 5), QTime(9, 0), QString(), QString() }, p.clock.now());
    QVERIFY(p.temporary.setRinging(-3, true));
    QPointer<FormRing> window = p.open(-3);

    click(window, u"CmdLab_3"_s);

    QVERIFY(isClosed(window));
    QCOMPARE(p.temporary.find(-3)->status, TempStatus::Done);
    QVERIFY(!p.temporary.find(-3)->ringing);
    QCOMPARE(p.host.events, (QStringList { u"status -3 已执行"_s, u"clear -3"_s, u"unlock"_s }));
}

void TestFormRing::snoozeMenuItemsInOrder()
{
    Program p(at(2024, 3, 5, 9, 0, 30));
    FormRing *window = p.open(p.addRinging(reminder(TypeReminder, WayDaily, u"2024-03-05 09:00:00"_s)));
    auto *menu = window->findChild<QMenu *>(u"Lwait"_s);
    QVERIFY(menu);
    QCOMPARE(menu->title(), u"稍后提醒"_s);

    QStringList names;
    QStringList captions;
    for (const QAction *action : menu->actions()) {
        names.append(action->objectName());
        captions.append(action->text());
    }
    QCOMPARE(names,
        (QStringList { u"Lwait5"_s, u"Lwait10"_s, u"Lwait20"_s, u"Lwait30"_s, u"Lwait1h"_s, u"Lwait2h"_s, u"Lwait3h"_s,
            u"Lwait5h"_s }));
    QCOMPARE(captions,
        (QStringList { u"5分钟后提醒"_s, u"10分钟后提醒"_s, u"20分钟后提醒"_s, u"30分钟后提醒"_s, u"1小时后提醒"_s,
            u"2小时后提醒"_s, u"3小时后提醒"_s, u"5小时后提醒"_s }));

    // The button only opens the menu; dismissing it leaves everything as it was.
    click(window, u"CmdLab_2"_s);
    QVERIFY(menu->isVisible());
    menu->hide();
    QVERIFY(window->isVisible());
    QVERIFY(p.host.events.isEmpty());
    window->close();
}

void TestFormRing::snoozeStoredTaskFromTheMenu()
{
    Program p(at(2024, 3, 5, 9, 0, 30));
    // A shutdown task: the snooze also ends its countdown without the power action.
    const TaskId id = p.addRinging(reminder(TypeShutdown, WayDaily, u"2024-03-05 09:00:00"_s, 30));
    QPointer<FormRing> window = p.open(id);
    window->tick();

    window->findChild<QAction *>(u"Lwait20"_s)->trigger();

    QVERIFY(isClosed(window));
    const TaskRecord row = *p.store.task(id);
    QCOMPARE(row.TNextDotime, u"2024-03-05 09:20:30"_s);
    QCOMPARE(row.TShowstate, 0);
    QCOMPARE(p.host.events, (QStringList { u"lock"_s, u"unlock"_s, u"clear %1"_s.arg(id) }));
    QCOMPARE(p.sounds.last(), u"1 stop"_s);
    flushDeletes();
    QVERIFY(!window);
    QVERIFY(p.power.requests.isEmpty());
}

void TestFormRing::snoozeTemporaryReminderFromTheMenu()
{
    Program p(at(2024, 3, 5, 9, 0, 30));
    (void)p.temporary.append({ u"一"_s, QDate(2024, 3, 5), QTime(9, 0), QString(), QString() }, p.clock.now());
    (void)p.temporary.append({ u"二"_s, QDate(2024, 3, 5), QTime(9, 0), QString(), QString() }, p.clock.now());
    QVERIFY(p.temporary.setRinging(-2, true));
    QPointer<FormRing> window = p.open(-2);

    window->findChild<QAction *>(u"Lwait1h"_s)->trigger();

    QVERIFY(isClosed(window));
    const TempReminder *row = p.temporary.find(-2);
    QCOMPARE(row->due, at(2024, 3, 5, 10, 0, 30));
    QVERIFY(!row->ringing);
    QCOMPARE(row->status, TempStatus::Pending);
    QCOMPARE(p.host.events, (QStringList { u"unlock"_s, u"clear -2"_s }));
}

void TestFormRing::twoWindowsEachWithTheirOwnTimerAndSound()
{
    Program p(at(2024, 3, 5, 8, 30, 2));
    const TaskId first = p.addRinging(reminder(TypeShutdown, WayDaily, u"2024-03-05 08:30:00"_s, 2));
    const TaskId second = p.addRinging(reminder(TypeRestart, WayDaily, u"2024-03-05 08:30:00"_s, 5));
    QPointer<FormRing> a = p.open(first);
    QPointer<FormRing> b = p.open(second);
    QCOMPARE(a->pos(), b->pos());
    QCOMPARE(FormRing::openCount(), 2);
    QCOMPARE(
        p.sounds, (QStringList { u"1 play /opt/velmora/Sound/ring.wav"_s, u"2 play /opt/velmora/Sound/ring.wav"_s }));

    // Each window's timer drives only its own countdown.
    auto *timerA = a->findChild<QTimer *>(u"Timer1"_s);
    auto *timerB = b->findChild<QTimer *>(u"Timer1"_s);
    QVERIFY(timerA != timerB);
    QMetaObject::invokeMethod(timerA, "timeout");
    QCOMPARE(text(a, u"Text1_1"_s), u"关闭计算机，倒计时：1 秒"_s);
    QCOMPARE(text(b, u"Text1_1"_s), u"重启计算机，倒计时：5 秒"_s);
    QMetaObject::invokeMethod(timerB, "timeout");
    QMetaObject::invokeMethod(timerA, "timeout");

    QCOMPARE(p.power.requests, QList<PowerKind> { PowerKind::Shutdown });
    QVERIFY(isClosed(a));
    QVERIFY(b->isVisible());
    QCOMPARE(text(b, u"Text1_1"_s), u"重启计算机，倒计时：4 秒"_s);
    QCOMPARE(p.sounds.mid(2), QStringList { u"1 stop"_s });
    QCOMPARE(FormRing::openCount(), 1);
    // The closing window unlocks the list; the other one locks it again at its next tick.
    QCOMPARE(p.host.events.mid(2), (QStringList { u"lock"_s, u"clear %1"_s.arg(first), u"unlock"_s }));
    QMetaObject::invokeMethod(timerB, "timeout");
    QCOMPARE(p.host.events.last(), u"lock"_s);
    QCOMPARE(p.store.task(second)->TShowstate, 1);
    b->close();
}

void TestFormRing::dragsByItsTitleStrip()
{
    Program p(at(2024, 3, 5, 8, 30, 10));
    FormRing *window = p.open(p.addRinging(reminder(TypeReminder, WayDaily, u"2024-03-05 08:30:00"_s)));
    const QPoint start = window->pos();

    // Through the window, so that the events find their widget as the pointer's would.
    QWindow *handle = window->windowHandle();
    // Pressed on the title text, which the strip lies over; the first move stays put.
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(20, 10));
    QTest::mouseMove(handle, QPoint(24, 12));
    QCOMPARE(window->pos(), start);
    QTest::mouseMove(handle, QPoint(50, 40));
    QCOMPARE(window->pos(), start + QPoint(30, 30));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(20, 10));
    window->close();
}

void TestFormRing::snapshot()
{
    const QString dir = qEnvironmentVariable("VELMORA_SNAPSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("set VELMORA_SNAPSHOT_DIR to write pictures of the window");

    Program p(at(2024, 3, 5, 8, 31, 5));
    TaskRecord late = reminder(TypeReminder, WayDaily, u"2024-03-05 08:30:00"_s);
    late.Tname = u"交周报 (Weekly report, typography)"_s;
    late.Tbody = u"把本周的工作进展整理成周报，\r\n下班前发给部门经理，并抄送项目组全体成员。"_s;
    FormRing *window = p.open(p.addRinging(late));
    QVERIFY(window->grab().save(dir + u"/formring-reminder.png"_s));
    window->close();

    FormRing *power = p.open(p.addRinging(reminder(TypeShutdown, WayDaily, u"2024-03-05 08:31:00"_s, 60)));
    power->tick();
    QTest::mousePress(power->findChild<QWidget *>(u"CmdLab_3"_s), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(power->grab().save(dir + u"/formring-shutdown.png"_s));
    power->close();
}

QTEST_MAIN(TestFormRing)
#include "tst_formring.moc"
