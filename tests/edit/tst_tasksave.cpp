// The editor's save against a real store: what reaches each column, the first due time per
// way, the once-only expiry, modify touching one row only, and a failed write never reported
// as success.

#include "edit/tasksave.h"
#include "support/testsupport.h"

#include <QTest>

#include <memory>

using namespace velmora;
using velmora::test::at;

Q_DECLARE_METATYPE(velmora::EditorInputs)
Q_DECLARE_METATYPE(velmora::EditorMode)

namespace {

// A Wednesday.
const QDate Today(2024, 5, 15);

const QString Expired = QStringLiteral("您设定的任务执行时间相对于系统时间已经过期，请重新设定!");

EditorInputs reminder(int way = WayDaily, QTime time = QTime(8, 0), QDate start = Today)
{
    EditorInputs in;
    in.name = QStringLiteral("晨会");
    in.category = 1;
    in.way = way;
    in.timeOfDay = time;
    in.startDate = start;
    in.endDate = start.addMonths(1);
    in.stopAt = QTime(18, 0);
    in.sound = QStringLiteral("App.Path/Sound/音铃声.WAV");
    return in;
}

EditorInputs withRepeat(EditorInputs in, int every, QStringView unit = UnitMinutes)
{
    in.repeats = true;
    in.repeatEvery = QString::number(every);
    in.repeatUnit = unit.toString();
    return in;
}

EditorInputs withStop(EditorInputs in, QTime stop)
{
    in.stopsRepeating = true;
    in.stopAt = stop;
    return in;
}

// Every column as text, for comparing whole rows.
QStringList columns(const TaskRecord &t)
{
    const auto n = [](qint64 v) { return QString::number(v); };
    return { n(t.ID), t.Tname, n(t.Ticon), t.Ttype, n(t.Tway), t.Ttime, t.Tstartdate, n(t.TendYN), t.Tenddate,
        n(t.Tspace), t.Tspace2, n(t.TreDoYN), n(t.TreDotime), t.TreDotimetag, n(t.TreDoStopYN), t.TreDoStoptime,
        t.Tsound, t.Tfile, t.Tbody, n(t.TuseYN), n(t.TloseDo), t.Taddtime, t.TNextDotime, n(t.TShowstate) };
}

QString column(const TaskRecord &t, const QString &name)
{
    static const QStringList names = { QStringLiteral("ID"), QStringLiteral("Tname"), QStringLiteral("Ticon"),
        QStringLiteral("Ttype"), QStringLiteral("Tway"), QStringLiteral("Ttime"), QStringLiteral("Tstartdate"),
        QStringLiteral("TendYN"), QStringLiteral("Tenddate"), QStringLiteral("Tspace"), QStringLiteral("Tspace2"),
        QStringLiteral("TreDoYN"), QStringLiteral("TreDotime"), QStringLiteral("TreDotimetag"),
        QStringLiteral("TreDoStopYN"), QStringLiteral("TreDoStoptime"), QStringLiteral("Tsound"),
        QStringLiteral("Tfile"), QStringLiteral("Tbody"), QStringLiteral("TuseYN"), QStringLiteral("TloseDo"),
        QStringLiteral("Taddtime"), QStringLiteral("TNextDotime"), QStringLiteral("TShowstate") };
    return columns(t).value(names.indexOf(name));
}

} // namespace

class TestTaskSave : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void addWritesEveryColumn();
    void columnMapping_data();
    void columnMapping();
    void firstDueTime_data();
    void firstDueTime();
    void refusalWritesNothing();
    void modifyRewritesOnlyThatRow();
    void modifyMakesAFinishedOnceOnlyTaskPending();
    void failedWriteIsNotSuccess_data();
    void failedWriteIsNotSuccess();

private:
    [[nodiscard]] qsizetype rowCount();

    std::unique_ptr<test::AppDirFixture> m_app;
    ManualClock m_clock;
    std::unique_ptr<TaskStore> m_store;
};

void TestTaskSave::initTestCase()
{
    m_app = std::make_unique<test::AppDirFixture>();
    m_store = std::make_unique<TaskStore>(m_clock);
    QVERIFY(m_store->open(m_app->databasePath(), test::testPassword()));
}

qsizetype TestTaskSave::rowCount()
{
    const auto rows = m_store->allTasksNewestFirst();
    return rows ? qsizetype(rows->size()) : -1;
}

void TestTaskSave::addWritesEveryColumn()
{
    EditorInputs in = withStop(withRepeat(reminder(WayWeekly, QTime(20, 5, 33)), 30), QTime(22, 0));
    in.name = QStringLiteral("  周末打扫  ");
    in.category = 3;
    in.wayNumber = QStringLiteral("2");
    in.weekdays = { false, false, false, false, false, true, true };
    in.hasEndDate = true;
    in.endDate = QDate(2024, 8, 1);
    in.sound = QStringLiteral("/home/me/铃声.wav");
    in.fileToRun = QStringLiteral("/home/me/清单.txt");
    in.note = QStringLiteral("扫地\r\n拖地");
    in.enabled = false;
    in.remindMissed = false;
    const WallTime now = at(2024, 5, 15, 9, 30, 12);

    const SaveOutcome outcome = saveTask(*m_store, in, now);
    QVERIFY(outcome.saved);
    QCOMPARE(outcome.message, QStringLiteral("任务添加成功!"));
    QCOMPARE(outcome.icon, PromptIcon::Information);
    QCOMPARE(outcome.next, AfterSave::ShowList);
    QVERIFY(outcome.clearLastSelectedRow);
    QVERIFY(!outcome.refusal);

    const auto row = m_store->task(outcome.id);
    QVERIFY(row);
    const QStringList expected = { QString::number(outcome.id), QStringLiteral("  周末打扫  "), QStringLiteral("3"),
        QStringLiteral("定时提醒"), QStringLiteral("1"), QStringLiteral("20:05"), QStringLiteral("2024-05-15"),
        QStringLiteral("1"), QStringLiteral("2024-08-01"), QStringLiteral("2"), QStringLiteral("0000011"),
        QStringLiteral("1"), QStringLiteral("30"), QStringLiteral("分钟"), QStringLiteral("1"), QStringLiteral("22:00"),
        QStringLiteral("/home/me/铃声.wav"), QStringLiteral("/home/me/清单.txt"), QStringLiteral("扫地\r\n拖地"),
        QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("2024-05-15 09:30:12"),
        // Saturday of the start week.
        QStringLiteral("2024-05-18 20:05:00"), QStringLiteral("0") };
    QCOMPARE(columns(*row), expected);
}

void TestTaskSave::columnMapping_data()
{
    QTest::addColumn<EditorInputs>("inputs");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("expected");

    EditorInputs in = withRepeat(reminder(), 10);
    in.type = TypeRestart.toString();
    in.countdown = QStringLiteral("045");
    QTest::newRow("power: countdown into TreDoYN") << in << QStringLiteral("TreDoYN") << QStringLiteral("45");
    in = reminder();
    in.note.clear();
    QTest::newRow("empty note") << in << QStringLiteral("Tbody") << QStringLiteral("无");
    in = reminder(WayDaily);
    in.wayNumber = QStringLiteral("007");
    QTest::newRow("leading zeros") << in << QStringLiteral("Tspace") << QStringLiteral("7");
    in = reminder(WayYearly);
    in.wayNumber = QStringLiteral("10");
    in.yearlyDay = QStringLiteral("07");
    QTest::newRow("yearly day into Tspace2") << in << QStringLiteral("Tspace2") << QStringLiteral("7");
    in = reminder(WayLunarYearly);
    in.wayNumber = QStringLiteral("3");
    in.lunarMonth = 8;
    in.lunarDay = 15;
    QTest::newRow("lunar month into Tspace") << in << QStringLiteral("Tspace") << QStringLiteral("8");
    QTest::newRow("lunar day into Tspace2") << in << QStringLiteral("Tspace2") << QStringLiteral("15");
    in = reminder(WayWorkdays);
    in.wayNumber = QStringLiteral("9");
    QTest::newRow("working days: Tspace 1") << in << QStringLiteral("Tspace") << QStringLiteral("1");
    QTest::newRow("working days: no Tspace2") << in << QStringLiteral("Tspace2") << QString();
    in = reminder(WayMonthly);
    in.weekdays = { true, true, true, true, true, true, true };
    QTest::newRow("no Tspace2 outside weekly and yearly") << in << QStringLiteral("Tspace2") << QString();
    in = reminder();
    in.endDate = QDate(2030, 1, 2);
    QTest::newRow("end date written when unticked") << in << QStringLiteral("Tenddate") << QStringLiteral("2030-01-02");
    in = reminder();
    in.stopAt = QTime(17, 45);
    QTest::newRow("stop time written when unticked")
        << in << QStringLiteral("TreDoStoptime") << QStringLiteral("17:45");
    in = reminder();
    in.repeatEvery = QStringLiteral("0");
    QTest::newRow("interval unchecked without repetition") << in << QStringLiteral("TreDotime") << QStringLiteral("0");
    in = withRepeat(reminder(), 2, UnitHours);
    QTest::newRow("unit text") << in << QStringLiteral("TreDotimetag") << QStringLiteral("小时");
}

void TestTaskSave::columnMapping()
{
    QFETCH(EditorInputs, inputs);
    QFETCH(QString, column);
    QFETCH(QString, expected);

    const SaveOutcome outcome = saveTask(*m_store, inputs, at(2024, 5, 15, 7, 0));
    QVERIFY2(outcome.saved, qPrintable(outcome.message));
    const auto row = m_store->task(outcome.id);
    QVERIFY(row);
    QCOMPARE(::column(*row, column), expected);
}

void TestTaskSave::firstDueTime_data()
{
    QTest::addColumn<EditorInputs>("inputs");
    QTest::addColumn<WallTime>("now");
    // Empty: refused as expired.
    QTest::addColumn<QString>("due");

    QTest::newRow("daily, saved within its minute")
        << reminder() << at(2024, 5, 15, 8, 0, 40) << QStringLiteral("2024-05-15 08:00:00");
    QTest::newRow("daily, saved a minute late")
        << reminder() << at(2024, 5, 15, 8, 1) << QStringLiteral("2024-05-16 08:00:00");
    QTest::newRow("daily, start in the future") << reminder(WayDaily, QTime(8, 0), QDate(2024, 6, 1))
                                                << at(2024, 5, 15, 9, 0) << QStringLiteral("2024-06-01 08:00:00");
    QTest::newRow("daily repeat, later the same day")
        << withRepeat(reminder(), 30) << at(2024, 5, 15, 9, 10) << QStringLiteral("2024-05-15 09:30:00");
    EditorInputs in = withRepeat(reminder(), 10);
    in.type = TypeShutdown.toString();
    in.countdown = QStringLiteral("30");
    QTest::newRow("power task never repeats") << in << at(2024, 5, 15, 8, 5) << QStringLiteral("2024-05-16 08:00:00");

    in = reminder(WayWeekly);
    in.weekdays = { true, false, false, false, true, false, false };
    QTest::newRow("weekly Monday and Friday, from a Wednesday")
        << in << at(2024, 5, 15, 9, 0) << QStringLiteral("2024-05-17 08:00:00");
    in = reminder(WayMonthly, QTime(8, 0), QDate(2024, 6, 1));
    in.wayNumber = QStringLiteral("31");
    QTest::newRow("monthly 31st in June") << in << at(2024, 6, 10, 9, 0) << QStringLiteral("2024-06-30 08:00:00");
    in = reminder(WayYearly);
    in.wayNumber = QStringLiteral("2");
    in.yearlyDay = QStringLiteral("31");
    QTest::newRow("yearly 2 月 31 日") << in << at(2024, 5, 15, 9, 0) << QStringLiteral("2025-02-28 08:00:00");
    in = reminder(WayLunarYearly, QTime(8, 0), QDate(2024, 5, 15));
    in.lunarMonth = 8;
    in.lunarDay = 15;
    QTest::newRow("lunar 八月十五") << in << at(2024, 5, 15, 9, 0) << QStringLiteral("2024-09-17 08:00:00");
    // 2024-05-18 is a Saturday; no arrangement is loaded here.
    QTest::newRow("working days from a Saturday") << reminder(WayWorkdays, QTime(8, 0), QDate(2024, 5, 18))
                                                  << at(2024, 5, 15, 9, 0) << QStringLiteral("2024-05-20 08:00:00");
    QTest::newRow("at start-up keeps a past start") << reminder(WayAtStartup, QTime(7, 30), Today.addDays(-1))
                                                    << at(2024, 5, 15, 9, 0) << QStringLiteral("2024-05-14 07:30:00");

    QTest::newRow("once, in the current minute")
        << reminder(WayOnce, QTime(10, 10)) << at(2024, 5, 15, 10, 10, 59) << QStringLiteral("2024-05-15 10:10:00");
    QTest::newRow("once, tomorrow") << reminder(WayOnce, QTime(6, 0), Today.addDays(1)) << at(2024, 5, 15, 10, 0)
                                    << QStringLiteral("2024-05-16 06:00:00");
    QTest::newRow("once, earlier today") << reminder(WayOnce, QTime(9, 0)) << at(2024, 5, 15, 10, 10) << QString();
    QTest::newRow("once, yesterday, even repeating")
        << withRepeat(reminder(WayOnce, QTime(23, 0), Today.addDays(-1)), 30) << at(2024, 5, 15, 0, 10) << QString();
    QTest::newRow("once, repeating past its start") << withRepeat(reminder(WayOnce, QTime(9, 0)), 30)
                                                    << at(2024, 5, 15, 10, 10) << QStringLiteral("2024-05-15 10:30:00");
    QTest::newRow("once, next repeat after the stop") << withStop(withRepeat(reminder(WayOnce, QTime(9, 0)), 30),
        QTime(10, 0)) << at(2024, 5, 15, 10, 10) << QString();
    QTest::newRow("once, next repeat at the stop") << withStop(withRepeat(reminder(WayOnce, QTime(9, 0)), 30),
        QTime(10, 30)) << at(2024, 5, 15, 10, 10) << QStringLiteral("2024-05-15 10:30:00");
    in = withRepeat(reminder(WayOnce, QTime(9, 0)), 30);
    in.type = TypeRestart.toString();
    QTest::newRow("once, power task past its start") << in << at(2024, 5, 15, 10, 10) << QString();
}

void TestTaskSave::firstDueTime()
{
    QFETCH(EditorInputs, inputs);
    QFETCH(WallTime, now);
    QFETCH(QString, due);

    const qsizetype before = rowCount();
    const SaveOutcome outcome = saveTask(*m_store, inputs, now);
    if (due.isEmpty()) {
        QVERIFY(!outcome.saved);
        QCOMPARE(outcome.message, Expired);
        QCOMPARE(outcome.icon, PromptIcon::Exclamation);
        QCOMPARE(outcome.next, AfterSave::KeepEditor);
        QCOMPARE(rowCount(), before);
        return;
    }
    QVERIFY2(outcome.saved, qPrintable(outcome.message));
    const auto row = m_store->task(outcome.id);
    QVERIFY(row);
    QCOMPARE(row->TNextDotime, due);
}

void TestTaskSave::refusalWritesNothing()
{
    EditorInputs in = reminder();
    in.type = TypeRunFile.toString();
    in.fileToRun = QStringLiteral("C:\\tools\\run.exe");
    const qsizetype before = rowCount();

    const SaveOutcome outcome = saveTask(*m_store, in, at(2024, 5, 15, 7, 0));
    QVERIFY(!outcome.saved);
    QVERIFY(outcome.refusal);
    QCOMPARE(outcome.refusal->check, EditorCheck::RunFile);
    QVERIFY(outcome.refusal->browseRunFile);
    QCOMPARE(outcome.message, outcome.refusal->message);
    QCOMPARE(outcome.icon, PromptIcon::Exclamation);
    QCOMPARE(outcome.next, AfterSave::KeepEditor);
    QVERIFY(!outcome.clearLastSelectedRow);
    QCOMPARE(rowCount(), before);
}

void TestTaskSave::modifyRewritesOnlyThatRow()
{
    QVERIFY(m_store->insertTask(test::dailyTask(QStringLiteral("前"), QStringLiteral("2024-05-15 08:00:00"))));
    TaskRecord weekly = test::dailyTask(QStringLiteral("改"), QStringLiteral("2024-05-13 08:00:00"));
    weekly.Tway = WayWeekly;
    weekly.Tspace2 = QStringLiteral("0100000");
    weekly.Taddtime = QStringLiteral("2023-12-30 21:15:00");
    const auto id = m_store->insertTask(weekly);
    QVERIFY(id);
    QVERIFY(m_store->insertTask(test::dailyTask(QStringLiteral("后"), QStringLiteral("2024-05-16 08:00:00"))));
    QVERIFY(m_store->markTask(*id));
    const auto before = m_store->allTasksNewestFirst();
    QVERIFY(before);

    EditorInputs in = reminder(WayMonthly, QTime(9, 15));
    in.mode = EditorMode::Modify;
    in.editedId = *id;
    in.name = QStringLiteral("改后");
    in.wayNumber = QStringLiteral("20");
    const SaveOutcome outcome = saveTask(*m_store, in, at(2024, 5, 15, 10, 0));
    QVERIFY2(outcome.saved, qPrintable(outcome.message));
    QCOMPARE(outcome.message, QStringLiteral("任务修改成功!"));
    QCOMPARE(outcome.icon, PromptIcon::Information);
    QCOMPARE(outcome.next, AfterSave::ShowList);
    QCOMPARE(outcome.id, *id);
    QVERIFY(!outcome.clearLastSelectedRow);

    const auto after = m_store->allTasksNewestFirst();
    QVERIFY(after);
    QCOMPARE(after->size(), before->size());
    for (size_t i = 0; i < after->size(); ++i) {
        const TaskRecord &was = (*before)[i];
        const TaskRecord &is = (*after)[i];
        QCOMPARE(is.ID, was.ID);
        if (is.ID != *id) {
            QCOMPARE(columns(is), columns(was));
            continue;
        }
        QCOMPARE(is.Tname, QStringLiteral("改后"));
        QCOMPARE(is.Tway, int(WayMonthly));
        QCOMPARE(is.Tspace, qint64(20));
        QCOMPARE(is.TNextDotime, QStringLiteral("2024-05-20 09:15:00"));
        QCOMPARE(is.Taddtime, QStringLiteral("2023-12-30 21:15:00"));
        QCOMPARE(is.TShowstate, 1);
        // The monthly way has no use for Tspace2; the old mask stays.
        QCOMPARE(is.Tspace2, QStringLiteral("0100000"));
    }

    in.way = WayYearly;
    in.wayNumber = QStringLiteral("12");
    in.yearlyDay = QStringLiteral("25");
    QVERIFY(saveTask(*m_store, in, at(2024, 5, 15, 10, 0)).saved);
    const auto yearly = m_store->task(*id);
    QVERIFY(yearly);
    QCOMPARE(yearly->Tspace2, QStringLiteral("25"));
    QCOMPARE(yearly->TNextDotime, QStringLiteral("2024-12-25 09:15:00"));
}

void TestTaskSave::modifyMakesAFinishedOnceOnlyTaskPending()
{
    TaskRecord once = test::dailyTask(QStringLiteral("一次"), QStringLiteral("2024-05-01 08:00:00"));
    once.Tway = WayOnce;
    once.Tspace = 0;
    const auto id = m_store->insertTask(once);
    QVERIFY(id);

    EditorInputs in = reminder(WayOnce, QTime(18, 0));
    in.mode = EditorMode::Modify;
    in.editedId = *id;
    QVERIFY(saveTask(*m_store, in, at(2024, 5, 15, 10, 0)).saved);
    const auto row = m_store->task(*id);
    QVERIFY(row);
    QCOMPARE(row->Tspace, qint64(1));
    QCOMPARE(row->TNextDotime, QStringLiteral("2024-05-15 18:00:00"));
}

void TestTaskSave::failedWriteIsNotSuccess_data()
{
    QTest::addColumn<bool>("closedStore");
    QTest::addColumn<EditorMode>("mode");
    QTest::addColumn<QString>("message");

    const QString addFailed = QStringLiteral("任务添加失败，任务没有保存，请稍后再试!");
    const QString modifyFailed = QStringLiteral("任务修改失败，任务没有保存，请稍后再试!");
    QTest::newRow("add, store closed") << true << EditorMode::Add << addFailed;
    QTest::newRow("modify, store closed") << true << EditorMode::Modify << modifyFailed;
    QTest::newRow("modify, row deleted meanwhile") << false << EditorMode::Modify << modifyFailed;
}

void TestTaskSave::failedWriteIsNotSuccess()
{
    QFETCH(bool, closedStore);
    QFETCH(EditorMode, mode);
    QFETCH(QString, message);

    const auto id = m_store->insertTask(test::dailyTask(QStringLiteral("将删"), QStringLiteral("2024-05-15 08:00:00")));
    QVERIFY(id);
    EditorInputs in = reminder();
    in.mode = mode;
    in.editedId = *id;

    TaskStore closed(m_clock);
    QVERIFY(closed.open(m_app->databasePath(), test::testPassword()));
    closed.close();
    if (!closedStore)
        QVERIFY(m_store->deleteTask(*id));
    const qsizetype before = rowCount();

    const SaveOutcome outcome = saveTask(closedStore ? closed : *m_store, in, at(2024, 5, 15, 7, 0));
    QVERIFY(!outcome.saved);
    QCOMPARE(outcome.message, message);
    QCOMPARE(outcome.icon, PromptIcon::Error);
    QCOMPARE(outcome.next, AfterSave::KeepEditor);
    QVERIFY(!outcome.refusal);
    // A deleted row is not brought back.
    QCOMPARE(rowCount(), before);
}

QTEST_GUILESS_MAIN(TestTaskSave)
#include "tst_tasksave.moc"
