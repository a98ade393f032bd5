// The reminder window driven at set times: what it shows, its countdown and power action, its
// answers by mouse and by keys, the snooze menu, and what a screen reader is told.

#include "remind/ui/reminderwindows.h"
#include "schedule/statustext.h"
#include "support/ringwindow.h"
#include "ui/skin/skinbehaviours.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

using namespace velmora;
using namespace Qt::StringLiterals;
using velmora::test::at;
using velmora::test::click;
using velmora::test::flushDeletes;
using velmora::test::isClosed;

namespace {

// Reminders that play into `sounds`, from the program's folder.
struct Program : test::RingProgram {
    // This is the log the sound players write into. Each entry starts with the player's number, as
    // in "1 play …" and then "1 stop".
    QStringList sounds;
    // This counts the players made so far. It is pre-incremented in the factory, so the first
    // player is number 1.
    int players = 0;

    using RingProgram::RingProgram;
    // The sound log goes before the base's reminders would stop playing into it.
    ~Program() override { stopRinging(); }

    // Each window gets the fixture's store, temporary list, clock, power, host, a factory for
    // recording sounds, and the program folder. The expected paths show "App.Path\Sound\ring.wav"
    // played as "/opt/velmora/Sound/ring.wav".
    ReminderContext context() override
    {
        return ReminderContext { store, temporary, clock, power, host,
            [this] { return std::make_unique<test::RecordingSound>(sounds, ++players); }, u"/opt/velmora"_s };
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

// Reads the colour the label's text is drawn in, taken from the WindowText role of its palette.
QColor colour(const QWidget *window, const QString &name)
{
    return window->findChild<QLabel *>(name)->palette().color(QPalette::WindowText);
}

QWidget *child(const QWidget *window, const QString &name)
{
    return window->findChild<QWidget *>(name);
}

// A key as the keyboard gives it: to whatever has the focus, shortcuts first.
void press(QKeyCombination key)
{
    // With no focused widget there is nothing to send the key to, so the check stops the helper
    // first.
    QWidget *target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyClick(target, key.key(), key.keyboardModifiers());
}

QString accessibleText(QObject *object, QAccessible::Text which)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(which) : u"<none>"_s;
}

} // namespace

// Each test builds its own Program at a fixed time, opens a window for one ringing task, and
// checks the window, the store, the host's lock and status events, the sound log and the power
// requests.
class TestFormRing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::ignoreRaiseNotes(); }
    // Windows are deleted later, so this flushes them after each test to keep one test's windows
    // out of the next.
    void cleanup() { flushDeletes(); }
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
    void keysAnswer_data();
    void keysAnswer();
    void keysNeverAnswerSilently_data();
    void keysNeverAnswerSilently();
    void tabReachesTheNoteAndTheButtons_data();
    void tabReachesTheNoteAndTheButtons();
    void windowManagerCloseLeavesItRinging();
    void screenReaderHearsAnAlert();
    void dragsByItsTitleStrip();
};

void TestFormRing::opensOnTopAtTheCentreWithItsSound()
{
    // The clock stands ten seconds into the due minute.
    Program p(at(2024, 3, 5, 8, 30, 10));
    const TaskId id = p.addRinging(reminder(TypeReminder, WayDaily, u"2024-03-05 08:30:00"_s));
    QPointer<FormRing> window = p.open(id);
    QVERIFY(window);

    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), u"任务提醒"_s);
    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(window->size(), QSize(351, 209));
    // The window is centred on the screen's available area, not on its full geometry.
    QCOMPARE(window->geometry().center(), window->screen()->availableGeometry().center());
    // A few places from the window's layout, converted from twips.
    QCOMPARE(window->findChild<QWidget *>(u"Image1"_s)->geometry(), QRect(0, 0, 353, 25));
    // The note's room runs down to the buttons, in whole lines.
    const QRect note = window->findChild<QWidget *>(u"Text1_3"_s)->geometry();
    QCOMPARE(note.topLeft(), QPoint(80, 97));
    QCOMPARE(note.width(), 257);
    QVERIFY(note.bottom() < 168);
    // The note must hold at least three lines of the window's font while ending above the buttons
    // at y 168.
    QVERIFY(note.height() >= 3 * window->fontMetrics().height());
    QCOMPARE(window->findChild<QWidget *>(u"CmdPic_2"_s)->geometry(), QRect(120, 168, 78, 23));
    QCOMPARE(window->findChild<QWidget *>(u"CmdPic_3"_s)->geometry(), QRect(232, 168, 78, 23));
    // Alone: nothing counts the others.
    QVERIFY(!child(window, u"RingCount"_s)->isVisible());

    // One player was made and it played once. The App.Path prefix was replaced by the program
    // folder.
    QCOMPARE(p.sounds, QStringList { u"1 play /opt/velmora/Sound/ring.wav"_s });
    // An ordinary reminder waits without ticking; the list is locked once, from the start.
    QVERIFY(!window->findChild<QTimer *>(u"Timer1"_s));
    // Opening the window locks the list once.
    QCOMPARE(p.host.events, QStringList { u"lock"_s });
    QCOMPARE(openReminderWindows().size(), 1);

    // A close with no answer still stops the sound, removes the window from the open list and
    // unlocks.
    window->close();
    QCOMPARE(p.sounds.last(), u"1 stop"_s);
    QCOMPARE(openReminderWindows().size(), 0);
    QCOMPARE(p.host.events.last(), u"unlock"_s);
    // The window deletes itself later, so the QPointer only becomes null once deletes are flushed.
    flushDeletes();
    QVERIFY(!window);
    // Closed without an answer (the program ends): the task stays taken.
    QCOMPARE(p.store.task(id)->TShowstate, 1);
}

// The title is marked late once the clock leaves the due minute: 08:30:40 is not late, but 08:31
// is. Power tasks show their countdown in red and offer 放弃执行 instead of 签收关闭. At-start-up tasks
// show 软件启动时 and have no snooze.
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
    // Due at each start, whatever day it stores: never marked late.
    QTest::newRow("at start-up, days later")
        << reminder(TypeReminder, WayAtStartup, due) << at(2024, 3, 7, 7, 0) << u"任务提醒"_s << u"定时提醒"_s
        << u"软件启动时"_s << false << false << u"签收关闭"_s;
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
    // SkinBlue is the colour an ordinary type is drawn in. Power types are drawn in pure red.
    QCOMPARE(colour(window, u"Text1_1"_s), red ? QColor(255, 0, 0) : SkinBlue);
    QCOMPARE(text(window, u"Text1_2"_s), time);
    // The note's two lines joined without a separator.
    QCOMPARE(text(window, u"Text1_3"_s), u"第一行第二行"_s);
    // The snooze label and its picture are shown or hidden together.
    QCOMPARE(window->findChild<QWidget *>(u"CmdLab_2"_s)->isVisible(), snooze);
    QCOMPARE(window->findChild<QWidget *>(u"CmdPic_2"_s)->isVisible(), snooze);
    QCOMPARE(text(window, u"CTxtLab_3"_s), acknowledge);
    // The tooltips name the keys.
    QCOMPARE(child(window, u"CmdLab_3"_s)->toolTip(), acknowledge + u"（Enter）"_s);
    QCOMPARE(child(window, u"CmdLab_2"_s)->toolTip(), u"稍后提醒（Alt+S）"_s);
}

// The label is elided to fit its width with a trailing ellipsis. Its tooltip and accessible name
// keep the full name, so nothing is lost for a mouse or a screen reader.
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

// Temporary reminders have negative ids. -2 is the second one appended, and -7 matches nothing.
void TestFormRing::showsTheTemporaryReminder_data()
{
    QTest::addColumn<TaskId>("id");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("sounds");

    QTest::newRow("found") << TaskId(-2) << QStringList { u"买菜"_s, u"临时提醒"_s, u"2024-03-05 09:00"_s, u"无"_s }
                           << QStringList { u"1 play /opt/velmora/Sound/bird.wav"_s };
    // A missing temporary reminder still opens a window, with a dash in every field and no sound.
    QTest::newRow("gone") << TaskId(-7) << QStringList { u"-"_s, u"-"_s, u"-"_s, u"-"_s } << QStringList {};
}

void TestFormRing::showsTheTemporaryReminder()
{
    QFETCH(TaskId, id);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, sounds);

    // The list gets two entries, -1 and -2. The second one has its own sound.
    Program p(at(2024, 3, 5, 9, 5));
    (void)p.temporary.append({ u"其他"_s, QDate(2024, 3, 5), QTime(8, 0), QString(), QString() }, p.clock.now());
    (void)p.temporary.append(
        { u"买菜"_s, QDate(2024, 3, 5), QTime(9, 0), QString(), u"App.Path/Sound/bird.wav"_s }, p.clock.now());

    FormRing *window = p.open(id);
    QVERIFY(window);
    // The four fields are the name, type, time and note. An empty note is shown as 无.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(text(window, u"Text1_"_s + QString::number(i)), fields[i]);
    // Late or not, a temporary reminder's title is never marked; both buttons are offered.
    QCOMPARE(text(window, u"IdLab"_s), u"任务提醒"_s);
    QVERIFY(window->findChild<QWidget *>(u"CmdLab_2"_s)->isVisible());
    QCOMPARE(text(window, u"CTxtLab_3"_s), u"签收关闭"_s);
    QCOMPARE(p.sounds, sounds);
}

// An unknown stored id makes open return null and has no side effects: no window, no board entry,
// no sound and no host lock.
void TestFormRing::unreadableStoredTaskShowsNothing()
{
    Program p(at(2024, 3, 5, 9, 5));
    QVERIFY(!p.open(42));
    QVERIFY(openReminderWindows().isEmpty());
    QVERIFY(p.rings().board().isEmpty());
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

    // The countdown of 3 starts five seconds after the due time.
    Program p(at(2024, 3, 5, 8, 30, 5));
    const TaskId id = p.addRinging(reminder(type, WayDaily, u"2024-03-05 08:30:00"_s, 3));
    QPointer<FormRing> window = p.open(id);
    QVERIFY(window);
    // The timer fires once a second. The test calls tick directly instead of waiting for it, and
    // advances the clock alongside.
    QCOMPARE(window->findChild<QTimer *>(u"Timer1"_s)->interval(), 1000);

    QStringList shown { text(window, u"Text1_1"_s) };
    for (int second = 0; second < 2; ++second) {
        p.clock.advanceSeconds(1);
        window->tick();
        shown.append(text(window, u"Text1_1"_s));
    }
    // Three seconds are shown as 3, 2 and 1. The power action is not requested until the tick that
    // follows 1.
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
    // A daily task is acknowledged before the power action, so it moves to the same time on the
    // next day.
    QCOMPARE(row.TNextDotime, u"2024-03-06 08:30:00"_s);
    QCOMPARE(row.TShowstate, 0);
    QCOMPARE(
        p.host.events, (QStringList { u"lock"_s, u"status %1 执行中"_s.arg(id), u"clear %1"_s.arg(id), u"unlock"_s }));
    QCOMPARE(p.sounds.last(), u"1 stop"_s);
}

// Two ticks take the count of 12 down to 10 with no clock change, so each tick counts one second.
void TestFormRing::cancelPowerActionAcknowledges()
{
    Program p(at(2024, 3, 5, 8, 30, 5));
    const TaskId id = p.addRinging(reminder(TypeShutdown, WayDaily, u"2024-03-05 08:30:00"_s, 12));
    QPointer<FormRing> window = p.open(id);
    for (int second = 0; second < 2; ++second)
        window->tick();
    QCOMPARE(text(window, u"Text1_1"_s), u"关闭计算机，倒计时：10 秒"_s);

    // 放弃执行 acknowledges the task like 签收关闭 does. It reschedules the task and never requests the
    // power action.
    click(window, u"CmdLab_3"_s);

    QVERIFY(isClosed(window));
    QVERIFY(p.power.requests.isEmpty());
    const TaskRecord row = *p.store.task(id);
    QCOMPARE(row.TNextDotime, u"2024-03-06 08:30:00"_s);
    QCOMPARE(row.TShowstate, 0);
    QCOMPARE(
        p.host.events, (QStringList { u"lock"_s, u"status %1 执行中"_s.arg(id), u"clear %1"_s.arg(id), u"unlock"_s }));
    // Its timer went with it: nothing may count on.
    flushDeletes();
    QVERIFY(!window);
}

// Three entries give ids -1 to -3. -3 is marked ringing first, as the board would mark it before
// opening.
void TestFormRing::acknowledgeTemporaryReminder()
{
    Program p(at(2024, 3, 5, 9, 0, 20));
    for (int i = 0; i < 3; ++i)
        (void)p.temporary.append({ u"提醒"_s, QDate(2024, 3, 5), QTime(9, 0), QString(), QString() }, p.clock.now());
    QVERIFY(p.temporary.setRinging(-3, true));
    QPointer<FormRing> window = p.open(-3);

    click(window, u"CmdLab_3"_s);

    QVERIFY(isClosed(window));
    // Acknowledging marks the reminder Done and clears its ringing flag, and the host is told 已执行.
    QCOMPARE(p.temporary.find(-3)->status, TempStatus::Done);
    QVERIFY(!p.temporary.find(-3)->ringing);
    QCOMPARE(p.host.events, (QStringList { u"lock"_s, u"status -3 已执行"_s, u"clear -3"_s, u"unlock"_s }));
}

// The snooze menu holds eight fixed delays, from 5 minutes to 5 hours, and both their object names
// and their captions are checked in order.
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
    // Only the opening lock was recorded, so dismissing the menu sent nothing to the host.
    QCOMPARE(p.host.events, QStringList { u"lock"_s });
}

// The snooze counts from now, not from the due time: 09:00:30 plus 20 minutes gives 09:20:30.
void TestFormRing::snoozeStoredTaskFromTheMenu()
{
    Program p(at(2024, 3, 5, 9, 0, 30));
    // A shutdown task: the snooze also ends its countdown without the power action.
    const TaskId id = p.addRinging(reminder(TypeShutdown, WayDaily, u"2024-03-05 09:00:00"_s, 30));
    QPointer<FormRing> window = p.open(id);
    // One tick starts the countdown, so the snooze has a running countdown to end.
    window->tick();

    window->findChild<QAction *>(u"Lwait20"_s)->trigger();

    QVERIFY(isClosed(window));
    const TaskRecord row = *p.store.task(id);
    QCOMPARE(row.TNextDotime, u"2024-03-05 09:20:30"_s);
    QCOMPARE(row.TShowstate, 0);
    QCOMPARE(
        p.host.events, (QStringList { u"lock"_s, u"status %1 执行中"_s.arg(id), u"clear %1"_s.arg(id), u"unlock"_s }));
    QCOMPARE(p.sounds.last(), u"1 stop"_s);
    flushDeletes();
    QVERIFY(!window);
    // The window is already deleted here, so no power request could still come from its timer.
    QVERIFY(p.power.requests.isEmpty());
}

// A temporary reminder snoozed for an hour from 09:00:30 becomes due at 10:00:30 and goes back to
// Pending.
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
    // Its row reads as the list would read it again: still to ring.
    QCOMPARE(p.host.events, (QStringList { u"lock"_s, u"status -2 待执行"_s, u"clear -2"_s, u"unlock"_s }));
}

// Acknowledging gives the next day's 09:00:00. The first menu item is 5 minutes (09:05:30), one
// Down is 10 minutes, two Downs are 20 minutes. Up from the first item wraps around to 5 hours,
// which gives 14:00:30.
void TestFormRing::keysAnswer_data()
{
    QTest::addColumn<QString>("focus"); // empty: where the window puts it
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::addColumn<QString>("next"); // the task's next due time afterwards

    const QString tomorrow = u"2024-03-06 09:00:00"_s;
    QTest::newRow("Return") << QString() << QList<QKeyCombination> { Qt::Key_Return } << tomorrow;
    QTest::newRow("Enter on the keypad") << QString() << QList<QKeyCombination> { Qt::KeypadModifier | Qt::Key_Enter }
                                         << tomorrow;
    QTest::newRow("Space on 签收关闭") << QString() << QList<QKeyCombination> { Qt::Key_Space } << tomorrow;
    QTest::newRow("Return in the note") << u"Text1_3"_s << QList<QKeyCombination> { Qt::Key_Return } << tomorrow;
    // The snooze menu opens on its first command; the arrows move, Return chooses.
    QTest::newRow("Alt+S, Return") << QString() << QList<QKeyCombination> { Qt::ALT | Qt::Key_S, Qt::Key_Return }
                                   << u"2024-03-05 09:05:30"_s;
    QTest::newRow("menu key, Down, Return")
        << QString() << QList<QKeyCombination> { Qt::Key_Menu, Qt::Key_Down, Qt::Key_Return }
        << u"2024-03-05 09:10:30"_s;
    QTest::newRow("Shift+F10 in the note, Down, Down, Return")
        << u"Text1_3"_s
        << QList<QKeyCombination> { Qt::SHIFT | Qt::Key_F10, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return }
        << u"2024-03-05 09:20:30"_s;
    QTest::newRow("Return on 稍后提醒 opens the menu")
        << u"CmdLab_2"_s << QList<QKeyCombination> { Qt::Key_Return, Qt::Key_Up, Qt::Key_Return }
        << u"2024-03-05 14:00:30"_s;
}

void TestFormRing::keysAnswer()
{
    QFETCH(QString, focus);
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(QString, next);

    Program p(at(2024, 3, 5, 9, 0, 30));
    TaskRecord task = reminder(TypeReminder, WayDaily, u"2024-03-05 09:00:00"_s);
    task.Ttime = u"09:00"_s;
    const TaskId id = p.addRinging(task);
    QPointer<FormRing> window = p.open(id);
    // Focus checks only mean something once the window is really active.
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The window gives the keyboard to its answer.
    QCOMPARE(QApplication::focusWidget(), child(window, u"CmdLab_3"_s));
    if (!focus.isEmpty())
        child(window, focus)->setFocus(Qt::TabFocusReason);

    for (qsizetype i = 0; i < keys.size(); ++i) {
        // While a popup is open, keys are sent straight to it, because it holds the keyboard
        // rather than the focus widget.
        if (QWidget *menu = QApplication::activePopupWidget())
            QTest::keyClick(menu, keys[i].key(), keys[i].keyboardModifiers());
        else
            press(keys[i]);
        // A key on a button clicks it a moment later, as a pressed button shows itself.
        if (i + 1 < keys.size())
            QTRY_VERIFY(QApplication::activePopupWidget());
    }

    // The answer can come a moment after the last key, so this waits for the window to close.
    QTRY_VERIFY(isClosed(window));
    QCOMPARE(p.store.task(id)->TNextDotime, next);
    QCOMPARE(p.store.task(id)->TShowstate, 0);
}

// Escape only closes the menu, and pressing it again does not close the window. Letters do
// nothing.
void TestFormRing::keysNeverAnswerSilently_data()
{
    QTest::addColumn<QList<QKeyCombination>>("keys");

    QTest::newRow("Esc") << QList<QKeyCombination> { Qt::Key_Escape };
    QTest::newRow("Esc in the snooze menu") << QList<QKeyCombination> { Qt::ALT | Qt::Key_S, Qt::Key_Escape };
    QTest::newRow("Esc, Esc") << QList<QKeyCombination> { Qt::Key_Menu, Qt::Key_Escape, Qt::Key_Escape };
    QTest::newRow("letters") << QList<QKeyCombination> { Qt::Key_A, Qt::Key_X };
}

void TestFormRing::keysNeverAnswerSilently()
{
    QFETCH(QList<QKeyCombination>, keys);

    Program p(at(2024, 3, 5, 9, 0, 30));
    const TaskId id = p.addRinging(reminder(TypeReminder, WayDaily, u"2024-03-05 09:00:00"_s));
    QPointer<FormRing> window = p.open(id);
    QVERIFY(QTest::qWaitForWindowActive(window));
    for (const QKeyCombination key : std::as_const(keys)) {
        if (QWidget *menu = QApplication::activePopupWidget())
            QTest::keyClick(menu, key.key(), key.keyboardModifiers());
        else
            press(key);
    }
    // Any click queued by a key is delivered before the window and the store are checked.
    QCoreApplication::processEvents();
    QVERIFY(window && window->isVisible());
    QVERIFY(!QApplication::activePopupWidget());
    // TShowstate stays 1, so the task is still taken and unanswered.
    QCOMPARE(p.store.task(id)->TShowstate, 1);
    QCOMPARE(p.host.events, QStringList { u"lock"_s });
}

// Tab moves from the focused answer through the note and the buttons. For an at-start-up task the
// hidden snooze button is left out of the order.
void TestFormRing::tabReachesTheNoteAndTheButtons_data()
{
    QTest::addColumn<int>("way");
    QTest::addColumn<QStringList>("order");

    QTest::newRow("daily") << int(WayDaily) << QStringList { u"Text1_3"_s, u"CmdLab_2"_s, u"CmdLab_3"_s };
    // The hidden snooze button is never reached.
    QTest::newRow("at start-up") << int(WayAtStartup) << QStringList { u"Text1_3"_s, u"CmdLab_3"_s };
}

void TestFormRing::tabReachesTheNoteAndTheButtons()
{
    QFETCH(int, way);
    QFETCH(QStringList, order);

    Program p(at(2024, 3, 5, 9, 0, 30));
    TaskRecord task = reminder(TypeReminder, way, u"2024-03-05 09:00:00"_s);
    // Long enough to need scrolling: Tab still leaves it.
    task.Tbody = u"很长的备注"_s.repeated(60);
    QPointer<FormRing> window = p.open(p.addRinging(task));
    QVERIFY(QTest::qWaitForWindowActive(window));
    // From the answer, round through the note and back.
    QStringList reached;
    for (int i = 0; i < order.size(); ++i) {
        press(Qt::Key_Tab);
        reached.append(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(reached, order);
    QCOMPARE(text(window, u"Text1_3"_s), task.Tbody);
}

void TestFormRing::windowManagerCloseLeavesItRinging()
{
    Program p(at(2024, 3, 5, 9, 0, 30));
    const TaskId id = p.addRinging(reminder(TypeReminder, WayDaily, u"2024-03-05 09:00:00"_s));
    QPointer<FormRing> window = p.open(id);
    // Alt+F4 and the like come from the window system to the window's handle.
    QCloseEvent close;
    // Marking the event spontaneous makes it look like the window system's close, unlike the
    // program's own close(), which the first test shows does close the window.
    QSpontaneKeyEvent::setSpontaneous(&close);
    // The event goes to the QWindow handle, where the window system's events arrive, not to the
    // widget.
    QCoreApplication::sendEvent(window->windowHandle(), &close);
    QVERIFY(window && window->isVisible());
    // The window stays on the board and open, and the host gets no events beyond the first lock.
    QVERIFY(p.rings().board().find(id));
    QCOMPARE(p.store.task(id)->TShowstate, 1);
    QCOMPARE(p.host.events, QStringList { u"lock"_s });
}

void TestFormRing::screenReaderHearsAnAlert()
{
    // At 08:31:10 the 08:30 task is late, so the alert's name carries the late mark.
    Program p(at(2024, 3, 5, 8, 31, 10));
    const TaskId id = p.addRinging(reminder(TypeReminder, WayDaily, u"2024-03-05 08:30:00"_s));
    FormRing *window = p.open(id);

    QAccessibleInterface *alert = QAccessible::queryAccessibleInterface(window);
    QVERIFY(alert);
    QCOMPARE(alert->role(), QAccessible::AlertMessage);
    QCOMPARE(alert->text(QAccessible::Name), u"(暂未签收)任务提醒"_s);
    // The description joins each caption and its value with ": " and puts one field on each line.
    QCOMPARE(alert->text(QAccessible::Description),
        u"任务名称: 交周报\n任务类型: 定时提醒\n执行时间: 2024-03-05 08:30:00\n任务备注: 第一行第二行"_s);

    // Each field is labelled by its caption.
    for (int i = 0; i < 4; ++i) {
        QWidget *field = child(window, u"Text1_"_s + QString::number(i));
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(field);
        const auto labels = face->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        // Each Text1_ field is labelled by exactly one Label1_ with the same index.
        QCOMPARE(labels.constFirst().first->object(), child(window, u"Label1_"_s + QString::number(i)));
    }
    // The picture is decoration: nothing to read.
    QVERIFY(accessibleText(child(window, u"Image2"_s), QAccessible::Name).isEmpty());
    // Both answers are buttons to press.
    for (const auto &[name, caption] :
        { std::pair { u"CmdLab_2"_s, u"稍后提醒"_s }, { u"CmdLab_3"_s, u"签收关闭"_s } }) {
        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(child(window, name));
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->text(QAccessible::Name), caption);
        // Both answers expose a press action, so a screen reader can activate them.
        QVERIFY(button->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
}

void TestFormRing::dragsByItsTitleStrip()
{
    Program p(at(2024, 3, 5, 8, 30, 10));
    FormRing *window = p.open(p.addRinging(reminder(TypeReminder, WayDaily, u"2024-03-05 08:30:00"_s)));
    // The window's starting position, which the drag is measured against.
    const QPoint start = window->pos();

    // Through the window, so that the events find their widget as the pointer's would.
    QWindow *handle = window->windowHandle();
    // Pressed on the title text, which the strip lies over; the first move stays put.
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(20, 10));
    // A small first move leaves the window where it was.
    QTest::mouseMove(handle, QPoint(24, 12));
    QCOMPARE(window->pos(), start);
    QTest::mouseMove(handle, QPoint(50, 40));
    // The move to (50, 40) is (30, 30) from the press at (20, 10), and the window moves by exactly
    // that amount.
    QCOMPARE(window->pos(), start + QPoint(30, 30));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(20, 10));
}

QTEST_MAIN(TestFormRing)
#include "tst_formring.moc"
