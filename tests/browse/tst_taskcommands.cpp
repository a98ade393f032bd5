// The task menu's commands on the selected list row: stop and enable, delete with its two
// questions, modify, and nothing at all without a selection.

#include "app/velmoraapp.h"
#include "browse/ui/formlist.h"
#include "browse/ui/taskcommands.h"
#include "shell/ui/timemain.h"
#include "support/apprun.h"
#include "ui/skin/skinpictures.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

using namespace velmora;
using velmora::test::at;

namespace {

// Every test starts with the clock at 2024-03-05 12:00:30. The add, prompter, clock and app
// members used below come from AppRun.
struct Run : test::AppRun {
    Run()
        : AppRun(at(2024, 3, 5, 12, 0, 30))
    {
    }

    void start()
    {
        [&] { QCOMPARE(AppRun::start(), VelmoraApp::Start::Running); }();
    }

    FormList *list() const { return app->listPanel(); }
    TaskCommands &commands() const { return *app->commands(); }

    // As the user does it: a click on the row, which the list also remembers.
    void select(TaskId id)
    {
        // rowOf counts from 1 and returns 0 for an id with no row, so row - 1 is the model index
        // and the check rejects missing ids.
        const int row = list()->rowOf(id);
        QVERIFY(row > 0);
        QTreeView *tree = list()->list();
        // The tree scrolls first so that the row's rectangle lies inside the viewport; otherwise
        // the click could miss it.
        tree->scrollTo(tree->model()->index(row - 1, 0));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, list()->rowRect(row).center());
        QCOMPARE(list()->selectedTaskId(), std::optional<TaskId>(id));
    }
};

TaskRecord daily(const QString &name)
{
    // Every task made here has the same stored due time of 1 March at 08:00, which is before the
    // clock's date.
    return test::dailyTask(name, QStringLiteral("2024-03-01 08:00:00"));
}

} // namespace

class TestTaskCommands : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void stopThenEnable();
    void enablingFinishesExpiredOnceOnlyTask();
    void deleteAsksAndRemoves_data();
    void deleteAsksAndRemoves();
    void deleteTemporaryReminder();
    void nothingSelectedDoesNothing();
    void modifyOpensTheRightEditor();
};

void TestTaskCommands::cleanup()
{
    // Every top-level window is closed after each test, so windows left by one app run do not
    // reach the next test.
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
}

void TestTaskCommands::stopThenEnable()
{
    Run run;
    const TaskId id = run.add(daily(QStringLiteral("晨会")));
    run.start();
    run.select(id);
    // popUp sets the action texts for the selected row. The menu is hidden at once and Lstat is
    // then called directly.
    run.commands().popUp(QPoint(0, 0));
    QCOMPARE(run.commands().action(u"Lstat")->text(), QStringLiteral("停止任务(&C)"));
    run.commands().menu()->hide();
    run.commands().Lstat();
    // Stopping clears TuseYN but leaves the stale due time of 1 March as it was.
    QCOMPARE(run.app->store().task(id)->TuseYN, 0);
    QCOMPARE(run.app->store().task(id)->TNextDotime, QStringLiteral("2024-03-01 08:00:00"));
    // The list was rebuilt and shows the new state; the selection survives the rebuild.
    QCOMPARE(run.list()->rowText(run.list()->rowOf(id), 5), QStringLiteral("未启用"));
    QCOMPARE(run.list()->selectedTaskId(), std::optional<TaskId>(id));

    run.commands().popUp(QPoint(0, 0));
    QCOMPARE(run.commands().action(u"Lstat")->text(), QStringLiteral("启用任务(&O)"));
    run.commands().menu()->hide();
    run.commands().Lstat();
    const TaskRecord enabled = *run.app->store().task(id);
    // Enabling recounts from the clock: 12:00:30 on 5 March is past 08:00, so the due time becomes
    // 6 March at 08:00.
    QCOMPARE(enabled.TuseYN, 1);
    // Counted from today, not from the stale due time.
    QCOMPARE(enabled.TNextDotime, QStringLiteral("2024-03-06 08:00:00"));
}

// A once-only task dated 5 March at 09:00 is already past at noon. Enabling sets TuseYN to 1 and
// Tspace to 0, the Tspace value that tst_nextring reads as finished.
void TestTaskCommands::enablingFinishesExpiredOnceOnlyTask()
{
    Run run;
    TaskRecord once = daily(QStringLiteral("一次"));
    once.Tway = WayOnce;
    once.Tstartdate = QStringLiteral("2024-03-05");
    once.Ttime = QStringLiteral("09:00");
    once.TuseYN = 0;
    const TaskId id = run.add(once);
    run.start();
    run.select(id);
    run.commands().popUp(QPoint(0, 0));
    run.commands().menu()->hide();
    run.commands().Lstat();
    QCOMPARE(run.app->store().task(id)->TuseYN, 1);
    QCOMPARE(run.app->store().task(id)->Tspace, 0);
}

void TestTaskCommands::deleteAsksAndRemoves_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TestTaskCommands::deleteAsksAndRemoves()
{
    QFETCH(bool, yes);
    Run run;
    QList<TaskId> ids;
    for (int i = 0; i < 5; ++i)
        ids.append(run.add(daily(QStringLiteral("t%1").arg(i))));
    run.start();
    run.select(ids[2]);
    // The answer is queued before Ldel, and the prompter records each box it shows, so its text,
    // title and icon can be checked afterwards.
    run.prompter.answers = { yes ? PromptAnswer::Yes : PromptAnswer::No };
    run.commands().Ldel();
    QCOMPARE(run.prompter.boxes.size(), 1);
    QCOMPARE(run.prompter.boxes[0].text, QStringLiteral("确实要删除该任务吗？单击“是”将立即删除，否则请单击“否”！"));
    QCOMPARE(run.prompter.boxes[0].title, QStringLiteral("重要提示"));
    QCOMPARE(run.prompter.boxes[0].icon, PromptIcon::Question);
    QCOMPARE(run.app->store().task(ids[2]).has_value(), !yes);
    // After the rebuild, column 0 numbers the rows 1 to n with no gap where the middle row was.
    QCOMPARE(run.list()->rowCount(), yes ? 4 : 5);
    for (int r = 1; r <= run.list()->rowCount(); ++r)
        QCOMPARE(run.list()->rowText(r, 0).toInt(), r);
}

void TestTaskCommands::deleteTemporaryReminder()
{
    Run run;
    run.start();
    const TaskId temp = run.app->temporaryReminders().append(
        { QStringLiteral("临时提醒任务 1"), QDate(2024, 3, 5), QTime(13, 0), QString(), QString() }, run.clock.now());
    run.app->mainWindow()->ShowPanel(Panel::List);
    run.select(temp);
    run.prompter.answers = { PromptAnswer::Yes };
    run.commands().Ldel();
    // A temporary reminder's delete box has a different title from a stored task's.
    QCOMPARE(run.prompter.boxes[0].title, QStringLiteral("温馨提示"));
    QVERIFY(!run.app->temporaryReminders().find(temp));
    // rowOf returns 0 once the reminder's row is gone.
    QCOMPARE(run.list()->rowOf(temp), 0);
}

void TestTaskCommands::nothingSelectedDoesNothing()
{
    Run run;
    const TaskId id = run.add(daily(QStringLiteral("t")));
    run.start();
    // Both the selection and the current index are cleared, so no row counts as selected.
    run.list()->list()->clearSelection();
    run.list()->list()->setCurrentIndex({});
    run.commands().popUp(QPoint(0, 0));
    for (const char *name : { "Linfo", "Ledit", "Lstat", "Ldel" })
        QVERIFY2(!run.commands().action(QString::fromLatin1(name))->isEnabled(), name);
    QVERIFY(run.commands().action(u"Ladd")->isEnabled());
    run.commands().menu()->hide();
    // Called directly with no selection, the commands show no box, change no task and open no
    // details window.
    run.commands().Ldel();
    run.commands().Lstat();
    run.commands().Linfo();
    QVERIFY(run.prompter.boxes.isEmpty());
    QCOMPARE(run.app->store().task(id)->TuseYN, 1);
    QVERIFY(!run.commands().detailsWindow());
}

void TestTaskCommands::modifyOpensTheRightEditor()
{
    Run run;
    const TaskId id = run.add(daily(QStringLiteral("t")));
    run.start();
    const TaskId temp = run.app->temporaryReminders().append(
        { QStringLiteral("临时"), QDate(2024, 3, 5), QTime(13, 0), QString(), QString() }, run.clock.now());
    run.app->mainWindow()->ShowPanel(Panel::List);

    // The spy is attached before the edit. For a temporary reminder, Ledit emits this signal with
    // the reminder's id.
    QSignalSpy temporary(&run.commands(), &TaskCommands::temporaryReminderRequested);
    run.select(temp);
    run.commands().Ledit();
    QCOMPARE(temporary.size(), 1);
    QCOMPARE(temporary[0][0].value<std::optional<TaskId>>(), std::optional<TaskId>(temp));

    run.select(id);
    run.commands().Ledit();
    // A stored task instead switches the main window to the editor panel in modify mode, with the
    // Add button showing the modify picture.
    TimeMain *main = run.app->mainWindow();
    QCOMPARE(main->currentPanelKind(), Panel::Editor);
    QVERIFY(main->modifying());
    QCOMPARE(main->button(MainButton::Add)->picture(), SkinPicture::ModifyTabSelected);
    QCOMPARE(run.commands().selectedTaskId(), std::optional<TaskId>(id));
}

QTEST_MAIN(TestTaskCommands)
#include "tst_taskcommands.moc"
