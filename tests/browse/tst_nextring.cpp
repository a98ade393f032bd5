// When a task rings next, as the details window and the list's tooltip tell it: the stored due
// time of a pending task, the time enabling would give a disabled one (every way, lunar and
// working days included), the start-up way, and the tasks that will not ring again.

#include "browse/nextring.h"
#include "schedule/holidaycalendar.h"
#include "store/taskstore.h"
#include "support/testsupport.h"

#include <QTest>

#include <functional>

using namespace velmora;
using namespace Qt::StringLiterals;
using velmora::test::at;

namespace {

using Change = std::function<void(TaskRecord &)>;

// Daily at 08:00 from 2024-03-01, enabled, due 2024-03-06 08:00.
TaskRecord task(int way, const Change &change = {})
{
    // The due text passed to the helper is what the pending rows expect back. The way and the
    // start date are then set here, so each row differs only in what its change does.
    TaskRecord t = test::dailyTask(u"任务"_s, u"2024-03-06 08:00:00"_s);
    t.Tway = way;
    t.Tstartdate = u"2024-03-01"_s;
    // The change runs last, so it can override the way, the start date or anything the helper set.
    if (change)
        change(t);
    return t;
}

Change disabled(const Change &change = {})
{
    // The inner change is captured by value, so the lambda outlives the caller's temporary. It
    // runs after TuseYN is cleared, so it could set TuseYN again.
    return [change](TaskRecord &t) {
        t.TuseYN = 0;
        if (change)
            change(t);
    };
}

} // namespace

// This is needed before TaskRecord can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(velmora::TaskRecord)

class TestNextRing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void storedTask_data();
    void storedTask();
    void temporaryReminder_data();
    void temporaryReminder();
    void loadedById();
};

void TestNextRing::initTestCase()
{
    // 2024-03-06, a Wednesday, is a holiday: the working-day way must skip it.
    HolidayCalendar holidays;
    holidays.setYear(2024, { { u"假日"_s, QDate(2024, 3, 6), true } });
    // The calendar is installed for the whole process, and nextRingOf reads it when it counts
    // working days, so it must be set before any row runs.
    HolidayCalendar::setCurrent(holidays);
}

void TestNextRing::cleanupTestCase()
{
    // Putting back an empty calendar means that later test cases in the same process see no
    // holidays.
    HolidayCalendar::setCurrent({});
}

void TestNextRing::storedTask_data()
{
    QTest::addColumn<TaskRecord>("task");
    QTest::addColumn<WallTime>("now");
    QTest::addColumn<QString>("expected");

    // Tuesday 5 March at 12:00 is after that day's 08:00 slot, so a daily task enabled now next
    // rings on Wednesday 6 March at 08:00.
    const WallTime tuesdayNoon = at(2024, 3, 5, 12);
    QTest::newRow("pending: its stored due time") << task(WayDaily) << tuesdayNoon << u"2024年03月06日 星期三 08:00"_s;
    // A pending task shows TNextDotime as stored, with no new scan. The 2027 date comes back even
    // though now is in 2024.
    QTest::newRow("pending lunar: the day the scan worked out")
        << task(WayLunarYearly, [](TaskRecord &t) { t.TNextDotime = u"2027-09-15 08:00:00"_s; }) << tuesdayNoon
        << u"2027年09月15日 星期三 08:00"_s;

    // Disabled: when enabling it now would have it ring.
    QTest::newRow("disabled daily") << task(WayDaily, disabled()) << tuesdayNoon
                                    << u"2024年03月06日 星期三 08:00（启用后）"_s;
    // With the Tspace2 pattern that the row calls Mondays, the first Monday after Tuesday 5 March
    // is 11 March.
    QTest::newRow("disabled weekly, Mondays")
        << task(WayWeekly, disabled([](TaskRecord &t) { t.Tspace2 = u"1000000"_s; })) << tuesdayNoon
        << u"2024年03月11日 星期一 08:00（启用后）"_s;
    // Tspace 15 gives the 15th. 15 March is still ahead of 5 March, so it falls in the same month.
    QTest::newRow("disabled monthly, the 15th") << task(WayMonthly, disabled([](TaskRecord &t) { t.Tspace = 15; }))
                                                << tuesdayNoon << u"2024年03月15日 星期五 08:00（启用后）"_s;
    // Tspace 10 with Tspace2 "1" gives 1 October, which is later in the same year, so the year
    // stays 2024.
    QTest::newRow("disabled yearly, 1 October") << task(WayYearly, disabled([](TaskRecord &t) {
        t.Tspace = 10;
        t.Tspace2 = u"1"_s;
    })) << tuesdayNoon << u"2024年10月01日 星期二 08:00（启用后）"_s;
    // Now is moved to 10 January 2027, which is before that year's 15 September, so the computed
    // date lands in 2027.
    QTest::newRow("disabled lunar yearly: 八月十五 of 2027 is 15 September") << task(
        WayLunarYearly, disabled([](TaskRecord &t) {
            t.Tspace = 8;
            t.Tspace2 = u"15"_s;
        })) << at(2027, 1, 10, 9) << u"2027年09月15日 星期三 08:00（启用后）"_s;
    // Thursday 7 March is expected because Wednesday 6 March, the next day, is the holiday
    // installed in initTestCase.
    QTest::newRow("disabled working days: past the holiday")
        << task(WayWorkdays, disabled()) << tuesdayNoon << u"2024年03月07日 星期四 08:00（启用后）"_s;
    // The start is moved to 1 April at 09:30, which is after now, so the text gets the enabling
    // suffix. The next row keeps 1 March at 08:00, which is past, and reads as finished even
    // though the task is disabled.
    QTest::newRow("disabled once, still ahead") << task(WayOnce, disabled([](TaskRecord &t) {
        t.Tstartdate = u"2024-04-01"_s;
        t.Ttime = u"09:30"_s;
    })) << tuesdayNoon << u"2024年04月01日 星期一 09:30（启用后）"_s;
    QTest::newRow("disabled once, its time gone") << task(WayOnce, disabled()) << tuesdayNoon << u"已完成，不再提醒"_s;

    // A start-up task has no clock time, so the text is fixed. Disabling adds the suffix, and an
    // end date of 4 March, before now, makes it finished.
    QTest::newRow("at start-up") << task(WayAtStartup) << tuesdayNoon << u"软件启动时"_s;
    QTest::newRow("at start-up, disabled")
        << task(WayAtStartup, disabled()) << tuesdayNoon << u"软件启动时（启用后）"_s;
    QTest::newRow("at start-up, past its end date") << task(WayAtStartup, [](TaskRecord &t) {
        t.TendYN = 1;
        t.Tenddate = u"2024-03-04"_s;
    }) << tuesdayNoon << u"已完成，不再提醒"_s;

    // What the due queries never take again.
    QTest::newRow("once, finished") << task(WayOnce, [](TaskRecord &t) { t.Tspace = 0; }) << tuesdayNoon
                                    << u"已完成，不再提醒"_s;
    // The end date of 5 March is before the stored due day of 6 March, so the task reads as
    // finished.
    QTest::newRow("due after its end date") << task(WayDaily, [](TaskRecord &t) {
        t.TendYN = 1;
        t.Tenddate = u"2024-03-05"_s;
    }) << tuesdayNoon << u"已完成，不再提醒"_s;
    // An end date equal to the due day still shows the due time, so the end date counts as
    // inclusive.
    QTest::newRow("due on its end date") << task(WayDaily, [](TaskRecord &t) {
        t.TendYN = 1;
        t.Tenddate = u"2024-03-06"_s;
    }) << tuesdayNoon << u"2024年03月06日 星期三 08:00"_s;
    // A due text that does not parse gives the unknown text instead of a date.
    QTest::newRow("unreadable due time") << task(WayDaily, [](TaskRecord &t) { t.TNextDotime = u"soon"_s; })
                                         << tuesdayNoon << u"无法确定"_s;
}

void TestNextRing::storedTask()
{
    QFETCH(TaskRecord, task);
    QFETCH(WallTime, now);
    QFETCH(QString, expected);
    // nextRingOf builds the result and nextRingText renders it; only the rendered text is
    // compared.
    QCOMPARE(nextRingText(nextRingOf(task, now)), expected);
}

void TestNextRing::temporaryReminder_data()
{
    QTest::addColumn<bool>("done");
    QTest::addColumn<bool>("snoozed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("pending") << false << false << u"2024年03月05日 星期二 15:00"_s;
    QTest::newRow("snoozed, to the second") << false << true << u"2024年03月05日 星期二 15:05:30"_s;
    QTest::newRow("acknowledged") << true << false << u"已完成，不再提醒"_s;
}

void TestNextRing::temporaryReminder()
{
    QFETCH(bool, done);
    QFETCH(bool, snoozed);
    QFETCH(QString, expected);
    TempReminder r;
    r.number = 1;
    r.date = QDate(2024, 3, 5);
    r.time = QTime(15, 0);
    // When snoozed, the shown moment comes from due (15:05:30), not from date and time (15:00).
    r.due = snoozed ? at(2024, 3, 5, 15, 5, 30) : at(2024, 3, 5, 15, 0);
    // With dueHasSeconds set, the seconds are printed, as the snoozed row's :30 shows.
    r.dueHasSeconds = snoozed;
    // Done gives the finished text whatever the due time is.
    r.status = done ? TempStatus::Done : TempStatus::Pending;
    QCOMPARE(nextRingText(nextRingOf(r)), expected);
}

void TestNextRing::loadedById()
{
    test::AppDirFixture dir;
    ManualClock clock(at(2024, 3, 5, 12));
    TaskStore store(clock);
    // The store is opened in the fixture's fresh directory, and this must succeed before
    // insertTask can store anything.
    QCOMPARE(store.openAtStartup(dir.path(), test::testPassword()), StoreOpening::Opened);
    const TaskId stored
        = store.insertTask(task(WayMonthly, disabled([](TaskRecord &t) { t.Tspace = 15; }))).value_or(0);
    QVERIFY(stored > 0);
    TempReminderStore temporary;
    // Temporary reminders get their ids from their own store, so loadNextRing has to route each id
    // to the right store.
    const TaskId temp = temporary.append({ u"取快递"_s, QDate(2024, 3, 5), QTime(17, 0), {}, {} }, clock.now());

    QCOMPARE(
        nextRingText(loadNextRing(store, temporary, stored, clock.now())), u"2024年03月15日 星期五 08:00（启用后）"_s);
    QCOMPARE(nextRingText(loadNextRing(store, temporary, temp, clock.now())), u"2024年03月05日 星期二 17:00"_s);
    // Ids next to the real ones, which neither store holds, give Kind::Unknown instead of another
    // record's ring.
    QCOMPARE(loadNextRing(store, temporary, stored + 1, clock.now()).kind, NextRing::Kind::Unknown);
    QCOMPARE(loadNextRing(store, temporary, temp - 1, clock.now()).kind, NextRing::Kind::Unknown);
}

QTEST_GUILESS_MAIN(TestNextRing)
#include "tst_nextring.moc"
