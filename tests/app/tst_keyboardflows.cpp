// The main flows by keyboard alone: the whole program runs here on a desktop of its own (Xvfb and
// openbox, so that focus and stacking are the window manager's), and real key presses go through
// the X server to whichever window has the keyboard. Nothing is clicked and no widget is handed a
// key directly. Message boxes are the program's real ones and are answered by keys too.

#include "browse/ui/formlist.h"
#include "browse/ui/taskcommands.h"
#include "edit/ui/formadd.h"
#include "platform/ui/messageboxprompter.h"
#include "remind/reminderresponse.h"
#include "remind/ui/formring.h"
#include "shell/ui/timemain.h"
#include "support/apprun.h"
#include "support/realkeys.h"
#include "support/ringwindow.h"
#include "support/testdesktop.h"
#include "ui/skin/skinpictures.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace velmora;
using velmora::test::at;

namespace {

// The program's message boxes, shown for real and answered by keys once they have the keyboard:
// an OK box by Return, a question by the keys the test expects to answer it with, or by Esc (No)
// when it expects none. Every box is recorded; one that never gets the keyboard is closed and
// recorded as such, so that it cannot hold the test; so is one its keys do not answer.
class KeyAnsweredBoxes final : public QObject, public Prompter {
public:
    struct Box {
        QString text;
        bool question;
    };

    void inform(PromptIcon icon, const QString &text, const QString &title = {}) override
    {
        boxes.append({ text, false });
        answer({ QStringLiteral("Return") }, [&] { m_real.inform(icon, text, title); });
    }

    PromptAnswer ask(PromptIcon icon, const QString &text, const QString &title = {}) override
    {
        boxes.append({ text, true });
        const QStringList keys
            = m_questionKeys.isEmpty() ? QStringList { QStringLiteral("Escape") } : std::exchange(m_questionKeys, {});
        PromptAnswer result = PromptAnswer::No;
        answer(keys, [&] { result = m_real.ask(icon, text, title); });
        return result;
    }

    // The next question is answered with these keys.
    void answerNextQuestionWith(const QStringList &keys) { m_questionKeys = keys; }

    QList<Box> boxes;
    // Boxes that stayed open, and why.
    QStringList unanswered;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate && qobject_cast<QMessageBox *>(watched) && !m_keys.isEmpty()) {
            // Sent while the box runs its own loop; the keys arrive there. xdotool first waits for
            // the X server to give the box the keyboard (Qt may tell of the activation before),
            // then lets go of the keys: the box may have come at the press of the same key (Return
            // in the editor), whose release is still to come, and a second press of a key that is
            // down never arrives.
            const QStringList keys = std::exchange(m_keys, {});
            QStringList arguments { QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                QString::number(static_cast<QWidget *>(watched)->winId()), QStringLiteral("keyup") };
            arguments += keys;
            arguments += QStringList { QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40") } + keys;
            test::startBoundToTest(m_xdotool, QStandardPaths::findExecutable(QStringLiteral("xdotool")), arguments);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void answer(const QStringList &keys, const std::function<void()> &show)
    {
        m_keys = keys;
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, this, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                unanswered.append(box->text()
                    + (m_keys.isEmpty() ? QStringLiteral(" (its keys did not answer it)")
                                        : QStringLiteral(" (it never had the keyboard)")));
                box->reject();
            }
        });
        guard.start(test::DesktopPatienceMs);
        qApp->installEventFilter(this);
        show();
        qApp->removeEventFilter(this);
        // The box went at a key's press: its release is still to come, and a key left down would
        // reach whatever has the keyboard next.
        (void)QTest::qWaitFor([this] { return m_xdotool.state() == QProcess::NotRunning; }, test::DesktopPatienceMs);
        test::stopProcess(m_xdotool);
        m_keys.clear();
    }

    MessageBoxPrompter m_real;
    QStringList m_questionKeys;
    QStringList m_keys;
    QProcess m_xdotool;
};

struct KeyRun : test::AppRun {
    KeyRun()
        : AppRun(at(2024, 3, 5, 21, 59, 59))
    {
        boxes = &answered;
    }
    // The program goes before the boxes it was given.
    ~KeyRun() { app.reset(); }

    void start()
    {
        QCOMPARE(AppRun::start(), VelmoraApp::Start::Running);
        DESKTOP_TRY_VERIFY(app->listPanel() && app->listPanel()->isFilled());
    }

    // A daily task of `type` due at 22:00 rings at the next scan; its window is `ring`.
    void openRing(TaskId &id, QPointer<FormRing> &ring, QStringView type = TypeReminder)
    {
        TaskRecord t = test::dailyTask(QStringLiteral("Drink water"), QStringLiteral("2024-03-05 22:00:00"));
        t.Ttime = QStringLiteral("22:00");
        t.Tbody = QStringLiteral("A glass");
        t.Ttype = type.toString();
        // A power task's countdown, in seconds.
        if (isPowerType(type))
            t.TreDoYN = 30;
        id = add(t);
        start();
        if (QTest::currentTestFailed())
            return;
        clock.advanceSeconds(1);
        app->scan().tick();
        QCOMPARE(rings().size(), 1);
        ring = rings().constFirst();
        // Time is the test's: a countdown runs out only when the test says so. (Only a power
        // task's window has a timer.)
        if (auto *countdown = ring->findChild<QTimer *>(QStringLiteral("Timer1")))
            countdown->stop();
        // A reminder reaches the user without a click: the window manager gives it the keyboard.
        DESKTOP_TRY_VERIFY(ring->isActiveWindow());
    }

    [[nodiscard]] TaskRecord stored(TaskId id) { return app->store().task(id).value_or(TaskRecord {}); }

    KeyAnsweredBoxes answered;
};

QString focusName()
{
    const QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QString();
}

// Presses keys on the keyboard; false, with the reason told, when they could not be pressed.
bool press(const QStringList &keys)
{
    const QString error = test::pressKeys(keys);
    if (!error.isEmpty())
        qWarning("%s", qPrintable(error));
    return error.isEmpty();
}

// A widget the user can see in its window: shown, and not parked outside the window's area.
bool inSight(const QWidget *widget)
{
    const QWidget *window = widget->window();
    return widget->isVisible() && window->rect().contains(widget->mapTo(window, widget->rect().center()));
}

} // namespace

class TestKeyboardFlows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void addTaskWithKeysOnly();
    void tabReachesTheMainWindowsControls();
    void returnAcknowledgesTheReminder_data();
    void returnAcknowledgesTheReminder();
    void snoozeByKeys_data();
    void snoozeByKeys();
    void escapeLeavesTheReminderUnanswered();
    void deleteTheSelectedRowByKeys();
};

void TestKeyboardFlows::initTestCase()
{
    const test::DesktopState desktop = test::testDesktopState();
    if (!desktop.missing.isEmpty())
        QSKIP(qPrintable(desktop.missing));
    QVERIFY2(desktop.error.isEmpty(), qPrintable(desktop.error));
    if (const QString missing = test::xdotoolMissing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
}

void TestKeyboardFlows::cleanup()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestKeyboardFlows::addTaskWithKeysOnly()
{
    KeyRun run;
    run.start();
    if (QTest::currentTestFailed())
        return;
    TimeMain *main = run.app->mainWindow();
    DESKTOP_TRY_VERIFY(main->isActiveWindow());

    QVERIFY(press({ QStringLiteral("ctrl+n") }));
    DESKTOP_TRY_COMPARE(main->currentPanelKind(), Panel::Editor);
    const auto *editor = qobject_cast<FormAdd *>(main->currentPanel());
    QVERIFY(editor);
    // The editor opens ready for the name.
    DESKTOP_TRY_COMPARE(focusName(), QStringLiteral("Text1"));
    const QString name = QStringLiteral("Water the plants");
    const QString typed = test::typeText(name);
    QVERIFY2(typed.isEmpty(), qPrintable(typed));
    const auto *nameField = editor->findChild<QLineEdit *>(QStringLiteral("Text1"));
    DESKTOP_TRY_COMPARE(nameField->text(), name);

    // In reading order the category comes next; the program wants one.
    QVERIFY(press({ QStringLiteral("Tab") }));
    DESKTOP_TRY_COMPARE(focusName(), QStringLiteral("ComboIcon"));
    QVERIFY(press({ QStringLiteral("Down") }));
    const auto *category = editor->findChild<QComboBox *>(QStringLiteral("ComboIcon"));
    DESKTOP_TRY_COMPARE(category->currentIndex(), 1);

    // Return in a closed combo box confirms; the saved message is answered by Return too.
    QVERIFY(press({ QStringLiteral("Return") }));
    const auto storedId = [&] {
        for (const TaskRecord &task : run.app->store().allTasksNewestFirst().value_or(std::vector<TaskRecord> {})) {
            if (task.Tname == name)
                return task.ID;
        }
        return TaskId(0);
    };
    DESKTOP_TRY_VERIFY(storedId() != 0);
    const TaskId id = storedId();
    QCOMPARE(run.stored(id).Ticon, 1);
    DESKTOP_TRY_COMPARE(main->currentPanelKind(), Panel::List);
    DESKTOP_TRY_VERIFY(run.app->listPanel() && run.app->listPanel()->rowOf(id) > 0);
    QVERIFY2(run.answered.unanswered.isEmpty(), qPrintable(run.answered.unanswered.join(u'\n')));
    for (const KeyAnsweredBoxes::Box &box : std::as_const(run.answered.boxes))
        QVERIFY2(!box.question, qPrintable(box.text));
}

void TestKeyboardFlows::tabReachesTheMainWindowsControls()
{
    KeyRun run;
    run.start();
    if (QTest::currentTestFailed())
        return;
    TimeMain *main = run.app->mainWindow();
    DESKTOP_TRY_VERIFY(main->isActiveWindow());

    // Round the focus chain once: every stop is something the user sees.
    test::KeyReleases releases;
    QList<QWidget *> stops;
    QStringList problems;
    for (int step = 0; step < 40; ++step) {
        const int before = releases.count();
        QVERIFY(press({ QStringLiteral("Tab") }));
        DESKTOP_TRY_VERIFY(releases.count() > before);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        if (!stops.isEmpty() && focus == stops.constFirst())
            break;
        if (!stops.isEmpty() && focus == stops.constLast()) {
            problems.append(QStringLiteral("Tab stays at %1").arg(focus->objectName()));
            break;
        }
        stops.append(focus);
        if (!inSight(focus))
            problems.append(QStringLiteral("Tab stops at %1, which cannot be seen").arg(focus->objectName()));
    }
    for (const MainButton button : { MainButton::List, MainButton::Add, MainButton::Minimise, MainButton::Hide }) {
        if (!stops.contains(main->button(button)))
            problems.append(QStringLiteral("Tab never reaches %1").arg(main->button(button)->text()));
    }
    if (!stops.contains(run.app->listPanel()->list()))
        problems.append(QStringLiteral("Tab never reaches the task list"));
    for (const QString &problem : problems)
        qWarning("%s", qPrintable(problem));
    QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("%1 problems, listed above").arg(problems.size())));
}

void TestKeyboardFlows::returnAcknowledgesTheReminder_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("key");

    QTest::newRow("reminder, Return") << TypeReminder.toString() << "Return";
    QTest::newRow("reminder, keypad Enter") << TypeReminder.toString() << "KP_Enter";
    // There the same key is 放弃执行: the computer stays on.
    QTest::newRow("shutdown countdown, Return") << TypeShutdown.toString() << "Return";
}

void TestKeyboardFlows::returnAcknowledgesTheReminder()
{
    QFETCH(QString, type);
    QFETCH(QString, key);
    KeyRun run;
    TaskId id = 0;
    QPointer<FormRing> ring;
    run.openRing(id, ring, type);
    if (QTest::currentTestFailed())
        return;
    // The answer a quick Return gives is the harmless one.
    const auto *acknowledge = ring->findChild<QWidget *>(QStringLiteral("CmdLab_%1").arg(FormRing::AcknowledgeButton));
    DESKTOP_TRY_COMPARE(QApplication::focusWidget(), acknowledge);

    QVERIFY(press({ key }));
    DESKTOP_TRY_VERIFY(test::isClosed(ring));
    // What 签收关闭 writes: the next day's time, the mark taken off.
    QCOMPARE(run.stored(id).TNextDotime, QStringLiteral("2024-03-06 22:00:00"));
    QCOMPARE(run.stored(id).TShowstate, 0);
    QVERIFY(run.power.requests.isEmpty());
}

void TestKeyboardFlows::snoozeByKeys_data()
{
    QTest::addColumn<QString>("menuKey");

    QTest::newRow("Alt+S") << "alt+s";
    QTest::newRow("menu key") << "Menu";
    QTest::newRow("Shift+F10") << "shift+F10";
}

void TestKeyboardFlows::snoozeByKeys()
{
    QFETCH(QString, menuKey);
    KeyRun run;
    TaskId id = 0;
    QPointer<FormRing> ring;
    run.openRing(id, ring);
    if (QTest::currentTestFailed())
        return;
    const TaskRecord ringing = run.stored(id);
    auto *menu = ring->findChild<QMenu *>(SnoozeMenuName.toString());
    QVERIFY(menu);

    QVERIFY(press({ menuKey }));
    DESKTOP_TRY_VERIFY(menu->isVisible());
    // Esc closes the menu only: the reminder still waits for its answer.
    QVERIFY(press({ QStringLiteral("Escape") }));
    DESKTOP_TRY_VERIFY(!menu->isVisible());
    QVERIFY(ring && ring->isVisible());
    QCOMPARE(run.stored(id).TNextDotime, ringing.TNextDotime);
    QCOMPARE(run.stored(id).TShowstate, ringing.TShowstate);

    // The arrow keys walk to "10分钟后提醒", Return takes it.
    QVERIFY(press({ menuKey }));
    DESKTOP_TRY_VERIFY(menu->isVisible());
    const auto active = [menu] { return menu->activeAction() ? menu->activeAction()->objectName() : QString(); };
    for (int step = 0; step < 4 && active() != u"Lwait10"; ++step) {
        const QAction *before = menu->activeAction();
        QVERIFY(press({ QStringLiteral("Down") }));
        DESKTOP_TRY_VERIFY(menu->activeAction() != before);
    }
    QCOMPARE(active(), QStringLiteral("Lwait10"));
    QVERIFY(press({ QStringLiteral("Return") }));
    DESKTOP_TRY_VERIFY(test::isClosed(ring));
    QCOMPARE(run.stored(id).TNextDotime, QStringLiteral("2024-03-05 22:10:00"));
    QCOMPARE(run.stored(id).TShowstate, 0);
}

void TestKeyboardFlows::escapeLeavesTheReminderUnanswered()
{
    KeyRun run;
    TaskId id = 0;
    QPointer<FormRing> ring;
    run.openRing(id, ring);
    if (QTest::currentTestFailed())
        return;
    const TaskRecord ringing = run.stored(id);

    test::KeyReleases releases;
    QVERIFY(press({ QStringLiteral("Escape") }));
    // Once its release has come, the press has been handled.
    DESKTOP_TRY_VERIFY(releases.keys().contains(Qt::Key_Escape));
    QCOMPARE(releases.windows().at(releases.keys().indexOf(Qt::Key_Escape)), QPointer<QWidget>(ring.data()));
    QCoreApplication::processEvents();
    QVERIFY(ring && ring->isVisible());
    QCOMPARE(run.stored(id).TNextDotime, ringing.TNextDotime);
    QCOMPARE(run.stored(id).TShowstate, ringing.TShowstate);
}

void TestKeyboardFlows::deleteTheSelectedRowByKeys()
{
    KeyRun run;
    TaskRecord first = test::dailyTask(QStringLiteral("Alpha"), QStringLiteral("2024-03-06 08:00:00"));
    first.Taddtime = QStringLiteral("2024-01-01 07:00:00");
    TaskRecord second = test::dailyTask(QStringLiteral("Bravo"), QStringLiteral("2024-03-06 08:00:00"));
    second.Taddtime = QStringLiteral("2024-01-02 07:00:00");
    const TaskId a = run.add(first);
    const TaskId b = run.add(second);
    run.start();
    if (QTest::currentTestFailed())
        return;
    TimeMain *main = run.app->mainWindow();
    DESKTOP_TRY_VERIFY(main->isActiveWindow());
    FormList *list = run.app->listPanel();

    test::KeyReleases releases;
    const auto pressAndWait = [&](const QString &key) {
        const int before = releases.count();
        return press({ key }) && QTest::qWaitFor([&] { return releases.count() > before; }, test::DesktopPatienceMs);
    };
    for (int step = 0; step < 20 && QApplication::focusWidget() != list->list(); ++step)
        QVERIFY(pressAndWait(QStringLiteral("Tab")));
    QCOMPARE(QApplication::focusWidget(), list->list());
    // The second row, reached by the arrow keys.
    const TaskId doomed = list->rowOf(a) == 2 ? a : b;
    const TaskId kept = doomed == a ? b : a;
    for (int step = 0; step < 3 && list->selectedTaskId() != doomed; ++step)
        QVERIFY(pressAndWait(QStringLiteral("Down")));
    QCOMPARE(list->selectedTaskId(), std::optional<TaskId>(doomed));

    // Delete asks first; "y" answers Yes (&Yes) in the box itself.
    run.answered.answerNextQuestionWith({ QStringLiteral("y") });
    QVERIFY(press({ QStringLiteral("Delete") }));
    DESKTOP_TRY_VERIFY(!run.app->store().task(doomed));
    QCOMPARE(run.answered.boxes.size(), 1);
    QCOMPARE(run.answered.boxes[0].text, uiText(DeleteTaskQuestion));
    QVERIFY2(run.answered.unanswered.isEmpty(), qPrintable(run.answered.unanswered.join(u'\n')));
    QVERIFY(run.app->store().task(kept));
    // The list shows the change (it may have been made anew).
    DESKTOP_TRY_VERIFY(run.app->listPanel() && run.app->listPanel()->rowOf(doomed) == 0);
    QVERIFY(run.app->listPanel()->rowOf(kept) > 0);
}

int main(int argc, char **argv)
{
    return velmora::test::runOnTestDesktop<TestKeyboardFlows>(argc, argv, {});
}

#include "tst_keyboardflows.moc"
