// Several reminders ringing at once: every one seen (cascaded windows, the oldest in front with the
// keyboard, each saying how many others ring), one list beyond a few that is answered line by line
// or all at once by mouse or by keys, one sound, one notification for the list, and the task list
// locked from the first ringing reminder to the last answer.

#include "platform/desktopnotifier.h"
#include "remind/ui/formringlist.h"
#include "remind/ui/reminderwindows.h"
#include "support/ringwindow.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

using namespace velmora;
using namespace Qt::StringLiterals;
using velmora::test::at;
using velmora::test::flushDeletes;
using velmora::test::isClosed;

namespace {

// What a notification server would show now, by id.
class RecordingNotifier final : public DesktopNotifier {
public:
    std::optional<quint32> notify(const DesktopNotification &notification) override
    {
        shown.insert(++last, notification);
        return last;
    }
    void close(quint32 id) override { shown.remove(id); }
    std::optional<quint32> replace(quint32 id, const DesktopNotification &notification) override
    {
        ++replaced;
        shown.insert(id, notification);
        return id;
    }

    QStringList summaries() const
    {
        QStringList out;
        for (const DesktopNotification &n : shown)
            out.append(n.summary);
        return out;
    }

    QMap<quint32, DesktopNotification> shown;
    quint32 last = 0;
    int replaced = 0;
};

struct Program : test::RingProgram {
    QStringList sounds;
    int players = 0;
    RecordingNotifier notifier;

    using RingProgram::RingProgram;
    ~Program() override { stopRinging(); }

    ReminderContext context() override
    {
        return ReminderContext { store, temporary, clock, power, host,
            [this] { return std::make_unique<test::RecordingSound>(sounds, ++players); }, u"/opt/velmora"_s,
            &notifier };
    }

    // A daily reminder due today at hh:mm, with its own sound.
    TaskId add(const QString &name, int hour, int minute, QStringView type = TypeReminder)
    {
        TaskRecord task = test::ringingTask(type, WayDaily,
            u"2024-03-05 %1:%2:00"_s.arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0')),
            isPowerType(type) ? 60 : 0);
        task.Tname = name;
        task.Ttime = QTime(hour, minute).toString(u"HH:mm");
        task.Tsound = u"App.Path\\Sound\\"_s + name + u".wav"_s;
        return addRinging(task);
    }

    // Rung together, as one look of the scan rings them.
    void ringAll(const QList<TaskId> &ids)
    {
        rings().holdBack();
        for (const TaskId id : ids)
            [&] { QVERIFY(rings().ring(id)); }();
        rings().showHeld();
    }

    QString next(TaskId id) { return store.task(id)->TNextDotime; }
};

QString othersText(const FormRing *window)
{
    const auto *label = window->findChild<QLabel *>(u"RingCount"_s);
    return label->isVisible() ? label->text() : QString();
}

QStringList lineNames(const FormRingList *list)
{
    QStringList names;
    for (int i = 0; i < list->list()->topLevelItemCount(); ++i)
        names.append(list->list()->topLevelItem(i)->text(0));
    return names;
}

// A key as the keyboard gives it: to the open menu, or to whatever has the focus, shortcuts first.
void press(QKeyCombination key)
{
    QWidget *target = QApplication::activePopupWidget();
    if (!target)
        target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyClick(target, key.key(), key.keyboardModifiers());
}

QPushButton *lineButton(FormRingList *list, int line, const QString &name)
{
    QWidget *answers = list->list()->itemWidget(list->list()->topLevelItem(line), 3);
    return answers ? answers->findChild<QPushButton *>(name) : nullptr;
}

} // namespace

class TestRingWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::ignoreRaiseNotes(); }
    void cleanup() { flushDeletes(); }
    void dueTogetherAllAreSeen_data();
    void dueTogetherAllAreSeen();
    void answeringTheOldestHandsOn();
    void beyondAFewOneList();
    void answerOneLine_data();
    void answerOneLine();
    void answerAllLines_data();
    void answerAllLines();
    void listAnswersNothingByItself();
    void tabGoesFromTheLinesToTheButtons();
    void lineAtStartUpCannotBePutOff();
    void powerTasksStayApart();
    void listReadsAsADialog();
};

void TestRingWindows::dueTogetherAllAreSeen_data()
{
    QTest::addColumn<int>("count");

    QTest::newRow("two") << 2;
    QTest::newRow("three") << 3;
}

void TestRingWindows::dueTogetherAllAreSeen()
{
    QFETCH(int, count);

    Program p(at(2024, 3, 5, 8, 30, 10));
    QList<TaskId> ids;
    for (int i = 0; i < count; ++i)
        ids.append(p.add(u"提醒%1"_s.arg(i), 8, 30));
    p.ringAll(ids);

    // A window each, on the screen, none covering another.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QList<QRect> places;
    for (const TaskId id : std::as_const(ids)) {
        FormRing *window = p.rings().window(id);
        QVERIFY(window && window->isVisible());
        QVERIFY(screen.contains(window->frameGeometry()));
        for (const QRect &other : std::as_const(places))
            QVERIFY(!window->frameGeometry().intersects(other));
        places.append(window->frameGeometry());
        QCOMPARE(othersText(window), u"还有 %1 个提醒"_s.arg(count - 1));
        QVERIFY(window->accessibleDescription().endsWith(u"还有 %1 个提醒"_s.arg(count - 1)));
    }
    // The oldest (due together: the first to ring) in front with the keyboard.
    QTRY_COMPARE(QApplication::activeWindow(), p.rings().window(ids[0]));
    QCOMPARE(QApplication::focusWidget()->objectName(), u"CmdLab_3"_s);
    // One sound, one notification each, the list locked once.
    QCOMPARE(p.sounds, QStringList { u"1 play /opt/velmora/Sound/提醒0.wav"_s });
    QCOMPARE(p.notifier.shown.size(), count);
    QCOMPARE(p.host.events, QStringList { u"lock"_s });
}

void TestRingWindows::answeringTheOldestHandsOn()
{
    Program p(at(2024, 3, 5, 9, 0, 10));
    const TaskId later = p.add(u"bell"_s, 8, 50);
    const TaskId older = p.add(u"bird"_s, 8, 40);
    // The newer rang first; the older one still comes in front when it joins.
    QVERIFY(p.open(later));
    QVERIFY(p.open(older));
    QTRY_COMPARE(QApplication::activeWindow(), p.rings().window(older));
    QCOMPARE(
        p.sounds, (QStringList { u"1 play /opt/velmora/Sound/bell.wav"_s, u"1 play /opt/velmora/Sound/bird.wav"_s }));

    // Return answers the one in front; the other comes forward, with its sound.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!p.rings().window(older));
    QCOMPARE(p.next(older), u"2024-03-06 08:40:00"_s);
    QCOMPARE(p.sounds.last(), u"1 play /opt/velmora/Sound/bell.wav"_s);
    QTRY_COMPARE(QApplication::activeWindow(), p.rings().window(later));
    QCOMPARE(othersText(p.rings().window(later)), QString());
    QCOMPARE(p.notifier.summaries(), QStringList { u"bell"_s });

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(p.rings().board().isEmpty());
    QCOMPARE(p.sounds.last(), u"1 stop"_s);
    QCOMPARE(p.players, 1);
    QVERIFY(p.notifier.shown.isEmpty());
    // Locked from the first to the last, never in between.
    QCOMPARE(p.host.events.filter(u"lock"_s), (QStringList { u"lock"_s, u"unlock"_s }));
}

void TestRingWindows::beyondAFewOneList()
{
    Program p(at(2024, 3, 5, 9, 0, 10));
    const QList<TaskId> first { p.add(u"a"_s, 8, 0), p.add(u"b"_s, 8, 10), p.add(u"c"_s, 8, 20) };
    for (const TaskId id : first)
        QVERIFY(p.open(id));
    QCOMPARE(openReminderWindows().size(), 3);

    // One more: the windows give way to one list, oldest first.
    const TaskId fourth = p.add(u"d"_s, 8, 5);
    QVERIFY(p.rings().ring(fourth));
    QCOMPARE(openReminderWindows().size(), 1);
    FormRingList *list = p.rings().list();
    QVERIFY(list && list->isVisible());
    QCOMPARE(lineNames(list), (QStringList { u"a"_s, u"d"_s, u"b"_s, u"c"_s }));
    QCOMPARE(list->windowTitle(), u"错过的提醒"_s);
    QCOMPARE(list->findChild<QLabel *>(u"ListCount"_s)->text(), u"共 4 个提醒"_s);
    QTRY_COMPARE(QApplication::activeWindow(), list);
    // Its notification stands for all of them.
    QCOMPARE(p.notifier.summaries(), QStringList { u"错过的提醒"_s });
    QCOMPARE(p.notifier.shown.first().body, u"4 个提醒等待签收：a、d、b……"_s);

    // The next one joins it, due now: the caption says so.
    p.clock.advanceSeconds(50);
    const TaskId fifth = p.add(u"e"_s, 9, 1);
    QVERIFY(p.rings().ring(fifth));
    QCOMPARE(lineNames(list), (QStringList { u"a"_s, u"d"_s, u"b"_s, u"c"_s, u"e"_s }));
    QCOMPARE(list->windowTitle(), u"到期的提醒"_s);
    QCOMPARE(p.notifier.shown.first().body, u"5 个提醒等待签收：a、d、b……"_s);
    QCOMPARE(p.notifier.replaced, 1);
    QCOMPARE(p.sounds, QStringList { u"1 play /opt/velmora/Sound/a.wav"_s });
    QCOMPARE(p.host.events, QStringList { u"lock"_s });

    // Emptied, it closes; the next reminder has a window again.
    p.rings().acknowledgeAll();
    QVERIFY(isClosed(QPointer<FormRingList>(list)));
    QVERIFY(p.notifier.shown.isEmpty());
    QCOMPARE(p.host.events.last(), u"unlock"_s);
    QVERIFY(p.open(p.add(u"f"_s, 9, 1)));
}

void TestRingWindows::answerOneLine_data()
{
    QTest::addColumn<QList<QKeyCombination>>("keys"); // none: the line's buttons
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("next");

    const QString tomorrow = u"2024-03-06 08:10:00"_s;
    QTest::newRow("Return on the line") << QList<QKeyCombination> { Qt::Key_Return } << QString() << tomorrow;
    QTest::newRow("Enter on the keypad") << QList<QKeyCombination> { Qt::KeypadModifier | Qt::Key_Enter } << QString()
                                         << tomorrow;
    QTest::newRow("its 签收 button") << QList<QKeyCombination> {} << u"LineAcknowledge"_s << tomorrow;
    QTest::newRow("Alt+S, Return") << QList<QKeyCombination> { Qt::ALT | Qt::Key_S, Qt::Key_Return } << QString()
                                   << u"2024-03-05 09:05:10"_s;
    QTest::newRow("menu key, Down, Return") << QList<QKeyCombination> { Qt::Key_Menu, Qt::Key_Down, Qt::Key_Return }
                                            << QString() << u"2024-03-05 09:10:10"_s;
    QTest::newRow("Shift+F10, Up, Return") << QList<QKeyCombination> { Qt::SHIFT | Qt::Key_F10, Qt::Key_Up,
        Qt::Key_Return } << QString() << u"2024-03-05 14:00:10"_s;
    QTest::newRow("its 稍后提醒 button, Down, Return")
        << QList<QKeyCombination> { Qt::Key_Down, Qt::Key_Return } << u"LineSnooze"_s << u"2024-03-05 09:10:10"_s;
}

void TestRingWindows::answerOneLine()
{
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(QString, button);
    QFETCH(QString, next);

    Program p(at(2024, 3, 5, 9, 0, 10));
    QList<TaskId> ids;
    for (int i = 0; i < 5; ++i)
        ids.append(p.add(QString(QChar(u'a' + i)), 8, i * 10));
    p.ringAll(ids);
    FormRingList *list = p.rings().list();
    QVERIFY(QTest::qWaitForWindowActive(list));
    // The keyboard starts on the oldest line; Down goes to the next.
    QCOMPARE(QApplication::focusWidget(), list->list());
    QCOMPARE(list->currentId(), ids[0]);
    QTest::keyClick(list->list(), Qt::Key_Down);

    if (!button.isEmpty())
        lineButton(list, 1, button)->click();
    for (const QKeyCombination key : std::as_const(keys))
        press(key);

    QTRY_COMPARE(list->listedIds().size(), 4);
    QCOMPARE(p.next(ids[1]), next);
    QCOMPARE(p.store.task(ids[1])->TShowstate, 0);
    for (const TaskId other : { ids[0], ids[2], ids[3], ids[4] })
        QCOMPARE(p.store.task(other)->TShowstate, 1);
    // The line that took its place has the keyboard; the next Return answers it.
    QCOMPARE(list->currentId(), ids[2]);
    QCOMPARE(QApplication::focusWidget(), list->list());
}

void TestRingWindows::answerAllLines_data()
{
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::addColumn<QString>("next"); // of the 08:00 task

    QTest::newRow("全部签收: Alt+A") << QList<QKeyCombination> { Qt::ALT | Qt::Key_A } << u"2024-03-06 08:00:00"_s;
    QTest::newRow("全部稍后提醒: Alt+L, Down, Return")
        << QList<QKeyCombination> { Qt::ALT | Qt::Key_L, Qt::Key_Down, Qt::Key_Return } << u"2024-03-05 09:10:10"_s;
}

void TestRingWindows::answerAllLines()
{
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(QString, next);

    Program p(at(2024, 3, 5, 9, 0, 10));
    QList<TaskId> ids;
    for (int i = 0; i < 6; ++i)
        ids.append(p.add(QString(QChar(u'a' + i)), 8, 0));
    p.ringAll(ids);
    QPointer<FormRingList> list = p.rings().list();
    QVERIFY(QTest::qWaitForWindowActive(list));

    // Two actions at most for all of them: a button, or a button and a choice.
    for (qsizetype i = 0; i < keys.size(); ++i) {
        press(keys[i]);
        // A button pressed by its key clicks a moment later, as it shows itself pressed.
        if (i + 1 < keys.size())
            QTRY_VERIFY(QApplication::activePopupWidget());
    }

    QTRY_VERIFY(isClosed(list));
    for (const TaskId id : std::as_const(ids)) {
        QCOMPARE(p.next(id), next);
        QCOMPARE(p.store.task(id)->TShowstate, 0);
    }
    QVERIFY(p.rings().board().isEmpty());
    QCOMPARE(p.host.events.filter(u"lock"_s), (QStringList { u"lock"_s, u"unlock"_s }));
    QCOMPARE(p.sounds.last(), u"1 stop"_s);
}

void TestRingWindows::listAnswersNothingByItself()
{
    Program p(at(2024, 3, 5, 9, 0, 10));
    QList<TaskId> ids;
    for (int i = 0; i < 4; ++i)
        ids.append(p.add(QString(QChar(u'a' + i)), 8, 0));
    p.ringAll(ids);
    QPointer<FormRingList> list = p.rings().list();
    QVERIFY(QTest::qWaitForWindowActive(list));

    press(Qt::Key_Escape);
    press(Qt::ALT | Qt::Key_S);
    QVERIFY(QApplication::activePopupWidget());
    // Esc closes the menu only.
    press(Qt::Key_Escape);
    QVERIFY(!QApplication::activePopupWidget());
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    QCoreApplication::sendEvent(list->windowHandle(), &close);
    QCoreApplication::processEvents();

    QVERIFY(list && list->isVisible());
    QCOMPARE(list->listedIds(), ids);
    for (const TaskId id : std::as_const(ids))
        QCOMPARE(p.store.task(id)->TShowstate, 1);
    QCOMPARE(p.host.events, QStringList { u"lock"_s });
}

void TestRingWindows::tabGoesFromTheLinesToTheButtons()
{
    Program p(at(2024, 3, 5, 9, 0, 10));
    QList<TaskId> ids;
    for (int i = 0; i < 4; ++i)
        ids.append(p.add(QString(QChar(u'a' + i)), 8, 0));
    p.ringAll(ids);
    QVERIFY(QTest::qWaitForWindowActive(p.rings().list()));
    QStringList reached { QApplication::focusWidget()->objectName() };
    for (int i = 0; i < 3; ++i) {
        press(Qt::Key_Tab);
        reached.append(QApplication::focusWidget()->objectName());
    }
    // The lines' own buttons are for the pointer; the keys act on the line.
    QCOMPARE(reached, (QStringList { u"ringList"_s, u"AcknowledgeAll"_s, u"SnoozeAll"_s, u"ringList"_s }));
    QCOMPARE(p.rings().list()->list()->toolTip(), u"Enter：签收选中的提醒；Alt+S、Menu 或 Shift+F10：稍后提醒"_s);
}

void TestRingWindows::lineAtStartUpCannotBePutOff()
{
    Program p(at(2024, 3, 5, 9, 0, 10));
    QList<TaskId> ids;
    for (int i = 0; i < 3; ++i)
        ids.append(p.add(QString(QChar(u'a' + i)), 8, 10));
    TaskRecord atStartup = test::ringingTask(TypeReminder, WayAtStartup, u"2024-03-01 08:00:00"_s);
    const TaskId startup = p.addRinging(atStartup);
    p.ringAll(QList<TaskId> { startup } + ids);
    FormRingList *list = p.rings().list();
    QVERIFY(QTest::qWaitForWindowActive(list));
    QCOMPARE(list->currentId(), startup);
    QVERIFY(!lineButton(list, 0, u"LineSnooze"_s)->isEnabled());
    press(Qt::ALT | Qt::Key_S);
    QVERIFY(!QApplication::activePopupWidget());

    // Putting off all of them leaves it to be acknowledged.
    p.rings().snoozeAll(0);
    QCOMPARE(list->listedIds(), QList<TaskId> { startup });
    QCOMPARE(p.store.task(startup)->TShowstate, 1);
    press(Qt::Key_Return);
    QVERIFY(p.rings().board().isEmpty());
    QCOMPARE(p.store.task(startup)->TShowstate, 0);
}

void TestRingWindows::powerTasksStayApart()
{
    Program p(at(2024, 3, 5, 9, 0, 10));
    QList<TaskId> ids;
    for (int i = 0; i < 4; ++i)
        ids.append(p.add(QString(QChar(u'a' + i)), 8, 0));
    const TaskId shutdown = p.add(u"关机"_s, 7, 0, TypeShutdown);
    p.ringAll(ids + QList<TaskId> { shutdown });

    // Its own window, beside the list and not covered by it, counting the list's four.
    FormRing *window = p.rings().window(shutdown);
    QVERIFY(window && window->isVisible());
    QVERIFY(!p.rings().list()->listedIds().contains(shutdown));
    QVERIFY(!window->frameGeometry().intersects(p.rings().list()->frameGeometry()));
    QCOMPARE(othersText(window), u"还有 4 个提醒"_s);

    // All of the list, and never the power task with it.
    p.rings().acknowledgeAll();
    QVERIFY(p.power.requests.isEmpty());
    QCOMPARE(p.store.task(shutdown)->TShowstate, 1);
    QCOMPARE(p.host.events.filter(u"lock"_s), QStringList { u"lock"_s });
    QCOMPARE(othersText(window), QString());
    // Still counting, and its sound still plays.
    QCOMPARE(p.sounds.last(), u"1 play /opt/velmora/Sound/关机.wav"_s);
    window->findChild<QTimer *>(u"Timer1"_s)->stop();
    for (int second = 0; second < 60; ++second)
        window->tick();
    QCOMPARE(p.power.requests, QList<PowerKind> { PowerKind::Shutdown });
    QCOMPARE(p.host.events.filter(u"lock"_s), (QStringList { u"lock"_s, u"unlock"_s }));
}

void TestRingWindows::listReadsAsADialog()
{
    Program p(at(2024, 3, 5, 9, 0, 10));
    QList<TaskId> ids;
    for (int i = 0; i < 4; ++i)
        ids.append(p.add(QString(QChar(u'a' + i)), 8, 0));
    p.ringAll(ids);
    FormRingList *list = p.rings().list();

    QAccessibleInterface *dialog = QAccessible::queryAccessibleInterface(list);
    QCOMPARE(dialog->role(), QAccessible::Dialog);
    QCOMPARE(dialog->text(QAccessible::Name), u"错过的提醒"_s);
    QCOMPARE(dialog->text(QAccessible::Description), u"共 4 个提醒"_s);

    // Each line reads its name, due time and note.
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(list->list());
    QVERIFY(table->tableInterface());
    QCOMPARE(table->tableInterface()->rowCount(), 4);
    QStringList firstLine;
    for (int column = 0; column < 3; ++column)
        firstLine.append(table->tableInterface()->cellAt(0, column)->text(QAccessible::Name));
    QCOMPARE(firstLine, (QStringList { u"a"_s, u"2024-03-05 08:00:00"_s, u"第一行第二行"_s }));
    QCOMPARE(table->tableInterface()->cellAt(0, 3)->text(QAccessible::Name), u"Enter 签收，Alt+S 稍后提醒"_s);

    // Its buttons are named, without the accelerator's mark.
    QStringList buttons;
    for (const char *name : { "AcknowledgeAll", "SnoozeAll" })
        buttons.append(QAccessible::queryAccessibleInterface(list->findChild<QPushButton *>(QLatin1String(name)))
                           ->text(QAccessible::Name));
    QCOMPARE(buttons, (QStringList { u"全部签收"_s, u"全部稍后提醒"_s }));
    QCOMPARE(lineButton(list, 0, u"LineAcknowledge"_s)->accessibleName(), u"签收 a"_s);
}

QTEST_MAIN(TestRingWindows)
#include "tst_ringwindows.moc"
