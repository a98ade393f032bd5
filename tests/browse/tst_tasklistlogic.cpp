// The task list's texts: schedule descriptions, load-time status, row texts and numbers, load
// order, header sorting and tooltips.

#include "browse/tasklistlogic.h"
#include "schedule/holidaycalendar.h"
#include "schedule/statustext.h"
#include "support/testsupport.h"

#include <QTest>

#include <algorithm>

using namespace velmora;
using namespace Qt::StringLiterals;

namespace {

// Builds a plain enabled reminder with ID 1 and icon 1 whose end date equals its start date.
// TendYN is not set here, so the end date only takes part once withEnd raises the flag.
TaskRecord task(int way, const QString &start, const QString &time = QStringLiteral("08:00"))
{
    TaskRecord t;
    t.ID = 1;
    t.Tname = QStringLiteral("t");
    t.Ticon = 1;
    t.Ttype = TypeReminder.toString();
    t.Tway = way;
    t.Tstartdate = start;
    t.Tenddate = start;
    t.Ttime = time;
    t.TuseYN = 1;
    return t;
}

// Every recurrence row starts on 2010-03-08, so each expected description in describeSchedule_data
// carries that date. space becomes Tspace (the interval, the day of the month or the month) and
// space2 becomes Tspace2 (the weekday mask or the day).
TaskRecord every(int way, qint64 space, const QString &space2 = QString())
{
    TaskRecord t = task(way, QStringLiteral("2010-03-08"));
    t.Tspace = space;
    t.Tspace2 = space2;
    return t;
}

// Sets the flag and the date together. The helpers take the record by value and return the changed
// copy, so they nest, as in withEnd(every(...), ...).
TaskRecord withEnd(TaskRecord t, const QString &end)
{
    t.TendYN = 1;
    t.Tenddate = end;
    return t;
}

// The next due moment as text in "yyyy-MM-dd HH:mm:ss" form; the working-days description and the
// once-only status both read it.
TaskRecord withNext(TaskRecord t, const QString &next)
{
    t.TNextDotime = next;
    return t;
}

// Clears the use flag; loadStatus_data also expects Disabled for a flag of -1, so any value other
// than 1 reads as off.
TaskRecord disabled(TaskRecord t)
{
    t.TuseYN = 0;
    return t;
}

// A daily task that differs from the others only in name, icon and id, for the tests that look at
// order, category and id columns.
TaskRecord named(const QString &name, int icon, TaskId id)
{
    TaskRecord t = task(WayDaily, QStringLiteral("2024-01-01"));
    t.Tname = name;
    t.Ticon = icon;
    t.ID = id;
    return t;
}

// Collects one sub-item of every row. As the tests use them, sub-item 0 is the row number, 1 the
// name, 6 the id and 7 the hidden category.
QStringList column(const QList<ListRowTexts> &rows, int subItem)
{
    QStringList texts;
    for (const ListRowTexts &r : rows)
        texts.append(r.subItem(subItem));
    return texts;
}

// Unpadded numbers "1".."count": what sorting and RenumberRows leave behind, unlike the
// zero-padded numbers loadListRows gives once there are ten or more rows.
QStringList plainNumbers(int count)
{
    QStringList n;
    for (int i = 1; i <= count; ++i)
        n.append(QString::number(i));
    return n;
}

} // namespace

// These types travel through QTest data columns, which need them registered as metatypes.
Q_DECLARE_METATYPE(velmora::TaskRecord)
Q_DECLARE_METATYPE(velmora::ListRowTexts)
Q_DECLARE_METATYPE(velmora::TaskStatus)

class TestTaskListLogic : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void describeSchedule_data();
    void describeSchedule();
    void loadStatus_data();
    void loadStatus();
    void rowTexts();
    void loadOrder();
    void loadNumbers_data();
    void loadNumbers();
    void headerClicks();
    void headerSortOrder_data();
    void headerSortOrder();
    void tooltip_data();
    void tooltip();
    void statMenuItem_data();
    void statMenuItem();
};

// Intervals above 1 read "每隔N", an interval of 1 drops it. An end date turns the "从…起" opening
// into a date range.
void TestTaskListLogic::describeSchedule_data()
{
    QTest::addColumn<TaskRecord>("task");
    QTest::addColumn<QString>("expected");

    QTest::newRow("daily, every day") << every(WayDaily, 1) << QStringLiteral("从2010年03月08日起,每天");
    QTest::newRow("daily, every 10 days keeps the number")
        << every(WayDaily, 10) << QStringLiteral("从2010年03月08日起,每隔10天");
    QTest::newRow("daily with end date") << withEnd(every(WayDaily, 3), QStringLiteral("2010-12-31"))
                                         << QStringLiteral("2010年03月08日-2010年12月31日,每隔3天");
    // Mask "1010001" flags the first, third and seventh characters, which the text lists as 一,三,日.
    QTest::newRow("weekly, every 2 weeks Mon Wed Sun, with end")
        << withEnd(every(WayWeekly, 2, QStringLiteral("1010001")), QStringLiteral("2010-12-31"))
        << QStringLiteral("2010年03月08日-2010年12月31日,每隔2周的星期一,三,日");
    QTest::newRow("weekly, every week on Sunday only")
        << every(WayWeekly, 1, QStringLiteral("0000001")) << QStringLiteral("从2010年03月08日起,每周的星期日");
    QTest::newRow("weekly, every 11 weeks not shortened")
        << every(WayWeekly, 11, QStringLiteral("0100000")) << QStringLiteral("从2010年03月08日起,每隔11周的星期二");
    // With no day flagged, the text ends at "星期" with nothing after it.
    QTest::newRow("weekly, no day flagged")
        << every(WayWeekly, 1, QStringLiteral("0000000")) << QStringLiteral("从2010年03月08日起,每周的星期");
    // Only a '1' counts as flagged: in "0000_1" the sixth character gives 六, and the underscore
    // flags nothing.
    QTest::newRow("weekly, short mask") << every(WayWeekly, 1, QStringLiteral("0000_1"))
                                        << QStringLiteral("从2010年03月08日起,每周的星期六");
    QTest::newRow("monthly") << every(WayMonthly, 15) << QStringLiteral("从2010年03月08日起,每月15号");
    QTest::newRow("yearly, 8 March") << every(WayYearly, 3, QStringLiteral("8"))
                                     << QStringLiteral("从2010年03月08日起,每年3月8号");
    QTest::newRow("lunar yearly, 八月十五")
        << every(WayLunarYearly, 8, QStringLiteral("15")) << QStringLiteral("从2010年03月08日起,每年农历八月十五");
    QTest::newRow("lunar yearly, 腊月三十 with end") << withEnd(every(WayLunarYearly, 12, QStringLiteral("30")),
        QStringLiteral("2030-12-31")) << QStringLiteral("2010年03月08日-2030年12月31日,每年农历腊月三十");
    // Day 31 is out of range for a lunar day, so the text joins the stored month 8 and day 31 as
    // digits, "831".
    QTest::newRow("lunar yearly, a damaged day is shown as stored")
        << every(WayLunarYearly, 8, QStringLiteral("31")) << QStringLiteral("从2010年03月08日起,每年农历831");
    // The year of TNextDotime decides the note: 2026 has an arrangement in the calendar set up by
    // describeSchedule, so no note follows.
    QTest::newRow("working days, next in a year with an arrangement") << withNext(every(WayWorkdays, 1),
        QStringLiteral("2026-02-24 08:00:00")) << QStringLiteral("从2010年03月08日起,每逢法定工作日");
    // 2027 has no entry in that calendar, so the note names that year.
    QTest::newRow("working days, next in a year without one")
        << withNext(every(WayWorkdays, 1), QStringLiteral("2027-01-04 08:00:00"))
        << QStringLiteral("从2010年03月08日起,每逢法定工作日 (2027年节假日安排未知)");
    // Once-only shows the start date alone; at start-up shows neither date, even with an end date
    // set.
    QTest::newRow("once: start date alone") << every(WayOnce, 1) << QStringLiteral("2010年03月08日");
    QTest::newRow("at start-up") << withEnd(every(WayAtStartup, 1), QStringLiteral("2010-12-31"))
                                 << QStringLiteral("软件启动时");
    // A start date that cannot be read is put into the text exactly as stored.
    QTest::newRow("unreadable start shown as stored")
        << task(WayMonthly, QStringLiteral("someday")) << QStringLiteral("从someday起,每月1号");
}

void TestTaskListLogic::describeSchedule()
{
    // A calendar that knows 2026 only, made current before every row; only the working-days rows
    // depend on it.
    HolidayCalendar known;
    known.setYear(2026, { { QStringLiteral("春节"), QDate(2026, 2, 16), true } });
    HolidayCalendar::setCurrent(known);
    QFETCH(TaskRecord, task);
    QFETCH(QString, expected);
    QCOMPARE(DescribeSchedule(task), expected);
}

void TestTaskListLogic::loadStatus_data()
{
    QTest::addColumn<TaskRecord>("task");
    QTest::addColumn<WallTime>("now");
    QTest::addColumn<TaskStatus>("expected");

    const TaskStatus scheduled = TaskStatus::Scheduled;
    const TaskStatus running = TaskStatus::Running;
    const TaskStatus finished = TaskStatus::Finished;
    const TaskStatus off = TaskStatus::Disabled;
    const QString mar5 = QStringLiteral("2024-03-05");
    const QString mar10 = QStringLiteral("2024-03-10");
    const QString bad = QStringLiteral("2024-02-30");
    using test::at;

    // Once-only: scheduled before its start second, finished once its due time has passed.
    const TaskRecord once = withNext(task(WayOnce, mar5), QStringLiteral("2024-03-05 08:00:00"));
    QTest::newRow("once: a second before start") << once << at(2024, 3, 5, 7, 59, 59) << scheduled;
    QTest::newRow("once: at its due second") << once << at(2024, 3, 5, 8) << running;
    QTest::newRow("once: a second after") << once << at(2024, 3, 5, 8, 0, 1) << finished;
    // Past the start second, a once-only task still counts as running while its next due moment
    // lies ahead (08:30 against 08:10).
    QTest::newRow("once: repeating, next still ahead")
        << withNext(once, QStringLiteral("2024-03-05 08:30:00")) << at(2024, 3, 5, 8, 10) << running;
    // With the start date unreadable, the next due moment alone decides: it lies ahead, so the
    // task is running even on 1 March.
    QTest::newRow("once: unreadable start, next ahead")
        << withNext(task(WayOnce, bad), QStringLiteral("2024-03-05 08:00:00")) << at(2024, 3, 1) << running;
    // With the next moment unreadable, the start decides: at or after 08:00 the task reads as
    // finished, before the start day as scheduled.
    QTest::newRow("once: unreadable next") << withNext(once, QStringLiteral("x")) << at(2024, 3, 5, 8) << finished;
    QTest::newRow("once: unreadable next, before start")
        << withNext(once, QStringLiteral("x")) << at(2024, 3, 4) << scheduled;

    // Other ways without end date: running from the start minute on.
    const TaskRecord daily = task(WayDaily, mar5, QStringLiteral("08:00:30"));
    QTest::newRow("daily: minute before start") << daily << at(2024, 3, 5, 7, 59, 59) << scheduled;
    // Without an end date only the minute counts: 08:00:10 already runs although the stored time
    // is 08:00:30.
    QTest::newRow("daily: start minute, seconds before") << daily << at(2024, 3, 5, 8, 0, 10) << running;
    QTest::newRow("weekly: long after start") << task(WayWeekly, mar5) << at(2030, 1, 1) << running;
    // An unreadable start on these ways reads as running.
    QTest::newRow("daily: unreadable start") << task(WayDaily, bad) << at(2024, 3, 5) << running;

    // With an end date: the moments are compared to the second.
    const TaskRecord monthly = withEnd(task(WayMonthly, mar5, QStringLiteral("08:00:30")), mar10);
    // Here the seconds count: 08:00:10 lies before the 08:00:30 start.
    QTest::newRow("ended: seconds before start") << monthly << at(2024, 3, 5, 8, 0, 10) << scheduled;
    QTest::newRow("ended: at start") << monthly << at(2024, 3, 5, 8, 0, 30) << running;
    // The end moment is the end date at the task's time of day, so 10 March 08:00:30 still runs
    // and one second later it has finished.
    QTest::newRow("ended: at end") << monthly << at(2024, 3, 10, 8, 0, 30) << running;
    QTest::newRow("ended: a second after end") << monthly << at(2024, 3, 10, 8, 0, 31) << finished;
    // An unreadable end date reads as finished; an unreadable start beside a readable end reads as
    // scheduled.
    QTest::newRow("ended: unreadable end") << withEnd(task(WayYearly, mar5), bad) << at(2024, 3, 6) << finished;
    QTest::newRow("ended: unreadable start") << withEnd(task(WayYearly, bad), mar10) << at(2024, 3, 6) << scheduled;

    // Start-up tasks count calendar days only.
    const TaskRecord startup = task(WayAtStartup, mar5, QStringLiteral("23:00"));
    QTest::newRow("startup: day before") << startup << at(2024, 3, 4, 23, 59) << scheduled;
    // At 00:00 on the start day a 23:00 start-up task already runs, because only the date is
    // compared.
    QTest::newRow("startup: start day, before its time") << startup << at(2024, 3, 5) << running;
    QTest::newRow("startup: unreadable start") << task(WayAtStartup, bad) << at(2024, 3, 5) << running;
    QTest::newRow("startup: last day") << withEnd(startup, mar10) << at(2024, 3, 10, 23, 59) << running;
    QTest::newRow("startup: day after end") << withEnd(startup, mar10) << at(2024, 3, 11) << finished;
    QTest::newRow("startup: ended, before start") << withEnd(startup, mar10) << at(2024, 3, 4) << scheduled;

    // Disabled wins over every date.
    QTest::newRow("disabled, running") << disabled(task(WayDaily, mar5)) << at(2024, 3, 6) << off;
    QTest::newRow("disabled, finished") << disabled(withEnd(task(WayDaily, mar5), mar5)) << at(2025, 1, 1) << off;
    QTest::newRow("disabled once, scheduled") << disabled(once) << at(2024, 1, 1) << off;
    TaskRecord odd = task(WayDaily, mar5);
    odd.TuseYN = -1;
    QTest::newRow("flag other than 1") << odd << at(2024, 3, 6) << off;

    // A row the scan skips never reads as running, nor as anything it could become.
    TaskRecord unreadable = task(WayDaily, mar5);
    // readable is the flag the scan clears for a row it skips; the status then stays Unreadable
    // even when TuseYN would give Disabled.
    unreadable.readable = false;
    QTest::newRow("unreadable, would be running") << unreadable << at(2024, 3, 6) << TaskStatus::Unreadable;
    QTest::newRow("unreadable and disabled") << disabled(unreadable) << at(2024, 3, 6) << TaskStatus::Unreadable;
}

void TestTaskListLogic::loadStatus()
{
    QFETCH(TaskRecord, task);
    QFETCH(WallTime, now);
    QFETCH(TaskStatus, expected);
    QCOMPARE(LoadStatus(task, now), expected);
}

// One stored row and one temporary row checked field by field: the id and category become text,
// and icon keeps the number.
void TestTaskListLogic::rowTexts()
{
    const WallTime now = test::at(2024, 3, 6);

    TaskRecord stored = task(WayMonthly, QStringLiteral("2024-03-05"), QStringLiteral("07:45"));
    stored.ID = 42;
    stored.Ticon = 3;
    stored.Tname = QStringLiteral("交房租");
    stored.Tspace = 5;
    const ListRowTexts s = storedTaskRow(stored, now);
    QCOMPARE(s.name, QStringLiteral("交房租"));
    QCOMPARE(s.type, QStringLiteral("定时提醒"));
    QCOMPARE(s.schedule, QStringLiteral("从2024年03月05日起,每月5号"));
    QCOMPARE(s.time, QStringLiteral("07:45"));
    QCOMPARE(s.status, TaskStatus::Running);
    QCOMPARE(s.id, QStringLiteral("42"));
    QCOMPARE(s.category, QStringLiteral("3"));
    QCOMPARE(s.icon, 3);

    // Changing the way alone turns the schedule into the start-up text and the time into "--:--".
    stored.Tway = WayAtStartup;
    const ListRowTexts st = storedTaskRow(stored, now);
    QCOMPARE(st.schedule, QStringLiteral("软件启动时"));
    QCOMPARE(st.time, QStringLiteral("--:--"));

    // Each append takes the next negative id, so the third reminder is found as -3.
    TempReminderStore store;
    for (int i = 0; i < 3; ++i)
        store.append({ QStringLiteral("临时提醒任务 %1").arg(i + 1), QDate(2024, 3, 5), QTime(9, 7), {}, {} }, now);
    // setStatus returns false when no reminder has that id.
    QVERIFY(store.setStatus(-3, TempStatus::Done));
    const ListRowTexts t = tempReminderRow(*store.find(-3));
    QCOMPARE(t.name, QStringLiteral("临时提醒任务 3"));
    QCOMPARE(t.type, QStringLiteral("临时提醒"));
    QCOMPARE(t.schedule, QStringLiteral("2024年03月05日"));
    QCOMPARE(t.time, QStringLiteral("09:07"));
    QCOMPARE(t.status, TaskStatus::Done);
    QCOMPARE(t.id, QStringLiteral("-3"));
    QCOMPARE(t.category, QStringLiteral("7"));
    QCOMPARE(t.icon, 7);
}

// Temporary reminders come first, the newest (most negative id) first, then stored tasks in the
// order given; the numbers run on across both sources.
void TestTaskListLogic::loadOrder()
{
    const WallTime now = test::at(2024, 3, 6);
    TempReminderStore store;
    for (const char16_t *name : { u"r1", u"r2", u"r3" })
        store.append({ QString::fromUtf16(name), QDate(2024, 3, 7), QTime(9, 0), {}, {} }, now);
    // -2 is removed, so only -3 and -1 remain.
    QVERIFY(store.remove(-2));
    const std::vector<TaskRecord> stored { named(QStringLiteral("newest"), 2, 9),
        named(QStringLiteral("older"), 1, 4) };

    const QList<ListRowTexts> rows = loadListRows(store.reminders(), stored, now);
    QCOMPARE(column(rows, 1), (QStringList { u"r3"_s, u"r1"_s, u"newest"_s, u"older"_s }));
    QCOMPARE(column(rows, 6), (QStringList { u"-3"_s, u"-1"_s, u"9"_s, u"4"_s }));
    QCOMPARE(column(rows, 0), (QStringList { u"1"_s, u"2"_s, u"3"_s, u"4"_s }));

    // Both sources empty give no rows at all.
    QVERIFY(loadListRows({}, {}, now).isEmpty());
    // Without a readable store the temporary reminders are still listed.
    QCOMPARE(column(loadListRows(store.reminders(), {}, now), 6), (QStringList { u"-3"_s, u"-1"_s }));
}

// Row numbers are padded to the width of the row count: 10 rows give "01", 100 give "001", 9 give
// "1".
void TestTaskListLogic::loadNumbers_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");

    QTest::newRow("9 rows") << 9 << QStringLiteral("1") << QStringLiteral("9");
    QTest::newRow("10 rows") << 10 << QStringLiteral("01") << QStringLiteral("10");
    QTest::newRow("12 rows") << 12 << QStringLiteral("01") << QStringLiteral("12");
    QTest::newRow("100 rows") << 100 << QStringLiteral("001") << QStringLiteral("100");
}

void TestTaskListLogic::loadNumbers()
{
    QFETCH(int, total);
    QFETCH(QString, first);
    QFETCH(QString, last);

    // Split between both sources so that the numbering runs on across them.
    TempReminderStore store;
    // A third of the rows are temporary: for 10, reminders -1 to -3, then stored tasks with ids 4
    // to 10.
    const int temps = total / 3;
    for (int i = 0; i < temps; ++i)
        store.append({ QStringLiteral("r"), QDate(2024, 3, 7), QTime(9, 0), {}, {} }, test::at(2024, 3, 6));
    std::vector<TaskRecord> stored;
    for (int i = temps; i < total; ++i)
        stored.push_back(named(QStringLiteral("s"), 1, i + 1));

    const QList<ListRowTexts> rows = loadListRows(store.reminders(), stored, test::at(2024, 3, 6));
    QCOMPARE(rows.size(), total);
    QCOMPARE(rows.first().number, first);
    QCOMPARE(rows.last().number, last);
    // Whatever the padding, each number reads back as its one-based position.
    for (qsizetype i = 0; i < rows.size(); ++i)
        QCOMPARE(rows[i].number.toInt(), int(i + 1));
}

void TestTaskListLogic::headerClicks()
{
    // 12 rows; categories and names chosen so that every sort gives a different order.
    std::vector<TaskRecord> stored;
    // Each category appears twice, so the category sort has ties to keep in order.
    const QList<int> icons { 3, 1, 6, 2, 5, 4, 1, 2, 3, 6, 5, 4 };
    // The letter is a + (i*5) % 12; 5 and 12 share no factor, so the twelve names use a to l once
    // each.
    for (int i = 0; i < icons.size(); ++i)
        stored.push_back(named(QStringLiteral("n%1").arg(char16_t(u'a' + (i * 5) % 12)), icons[i], i + 1));
    QList<ListRowTexts> rows = loadListRows({}, stored, test::at(2024, 3, 6));
    QCOMPARE(rows.first().number, QStringLiteral("01"));

    // The row-number header sorts by the hidden category; the first click flips the initial
    // ascending order.
    HeaderSort sort = headerClickSort(1, Qt::AscendingOrder);
    QCOMPARE(sort.subItem, 7);
    QCOMPARE(sort.order, Qt::DescendingOrder);
    sortRows(rows, sort);
    // Splitting on an empty separator with empty parts skipped yields the single digits, one per
    // row.
    QCOMPARE(column(rows, 7), QString(u"665544332211"_s).split(QString(), Qt::SkipEmptyParts));
    QCOMPARE(column(rows, 0), plainNumbers(12));
    // Equal categories keep their load order.
    QCOMPARE(rows[0].id, QStringLiteral("3"));
    QCOMPARE(rows[1].id, QStringLiteral("10"));

    // A click on another column still flips the order.
    sort = headerClickSort(2, sort.order);
    QCOMPARE(sort.subItem, 1);
    QCOMPARE(sort.order, Qt::AscendingOrder);
    sortRows(rows, sort);
    QStringList names = column(rows, 1);
    QVERIFY(std::is_sorted(names.cbegin(), names.cend()));
    QCOMPARE(column(rows, 0), plainNumbers(12));

    sort = headerClickSort(2, sort.order);
    QCOMPARE(sort.order, Qt::DescendingOrder);
    sortRows(rows, sort);
    names = column(rows, 1);
    QVERIFY(std::is_sorted(names.crbegin(), names.crend()));
    QCOMPARE(column(rows, 0), plainNumbers(12));

    // Removing a row in the middle leaves the numbers without a gap.
    rows.removeAt(5);
    RenumberRows(rows);
    QCOMPARE(column(rows, 0), plainNumbers(11));
}

// Each expected list gives, for every position after sorting, the index of the key that lands
// there.
void TestTaskListLogic::headerSortOrder_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QList<qsizetype>>("expected");

    const QStringList mixedCase { u"b"_s, u"A"_s, u"a"_s, u"B"_s, u"ä"_s };
    // Case is ignored: A and a tie and keep their input order (1 before 2), as do b and B (0
    // before 3); ä sorts after b.
    QTest::newRow("case ignored, ties keep their order")
        << mixedCase << Qt::AscendingOrder << QList<qsizetype> { 1, 2, 0, 3, 4 };
    // Descending does not reverse the ties: b still precedes B and A precedes a.
    QTest::newRow("descending, ties still keep their order")
        << mixedCase << Qt::DescendingOrder << QList<qsizetype> { 4, 0, 3, 1, 2 };
    // Numbers are texts here: the category 12 comes before 3.
    QTest::newRow("numbers as texts") << QStringList { u"3"_s, u"12"_s, u"-1"_s } << Qt::AscendingOrder
                                      << QList<qsizetype> { 2, 1, 0 };
}

void TestTaskListLogic::headerSortOrder()
{
    QFETCH(QStringList, keys);
    QFETCH(Qt::SortOrder, order);
    QFETCH(QList<qsizetype>, expected);
    // The result is a permutation over the keys' indices, not the keys themselves.
    const std::vector<qsizetype> from = velmora::headerSortOrder(keys, order);
    QCOMPARE(QList<qsizetype>(from.cbegin(), from.cend()), expected);
}

// The tooltip is the category's prefix, the name, then the schedule, the time of day and the type.
void TestTaskListLogic::tooltip_data()
{
    QTest::addColumn<ListRowTexts>("row");
    QTest::addColumn<QString>("expected");

    const WallTime now = test::at(2024, 3, 6);
    // Icon 1 from task() is the category behind the first prefix.
    TaskRecord meeting = every(WayWeekly, 1, QStringLiteral("1000000"));
    meeting.Tname = QStringLiteral("周会");
    meeting.Ttime = QStringLiteral("09:30");
    QTest::newRow("weekly meeting") << storedTaskRow(meeting, now)
                                    << QStringLiteral("工作安排：周会。从2010年03月08日起,每周的星期一09:30定时提醒");

    // No time is shown for a start-up task, so the schedule runs straight into the type.
    TaskRecord startup = every(WayAtStartup, 1);
    startup.Tname = QStringLiteral("备份");
    startup.Ticon = 6;
    startup.Ttype = TypeRunFile.toString();
    QTest::newRow("start-up task has no placeholder time")
        << storedTaskRow(startup, now) << QStringLiteral("其他安排：备份。软件启动时运行文件");

    // A temporary reminder's category, 7, gives its own prefix.
    TempReminder temp;
    temp.number = 2;
    temp.name = QStringLiteral("喝水");
    temp.date = QDate(2024, 3, 5);
    temp.time = QTime(9, 7);
    QTest::newRow("temporary") << tempReminderRow(temp)
                               << QStringLiteral("临时安排：喝水。2024年03月05日09:07临时提醒");

    // Category 8 has no prefix, so the tooltip begins at the name.
    ListRowTexts odd = storedTaskRow(meeting, now);
    odd.category = QStringLiteral("8");
    QTest::newRow("unknown category, no prefix")
        << odd << QStringLiteral("周会。从2010年03月08日起,每周的星期一09:30定时提醒");
}

void TestTaskListLogic::tooltip()
{
    QFETCH(ListRowTexts, row);
    QFETCH(QString, expected);
    QCOMPARE(rowTooltip(row), expected);
}

// The caption follows the status (enable for Disabled, stop otherwise), while availability follows
// the id: 12 is offered, but -3 and 0 are not.
void TestTaskListLogic::statMenuItem_data()
{
    QTest::addColumn<TaskStatus>("status");
    QTest::addColumn<TaskId>("id");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("available");

    QTest::newRow("disabled stored task") << TaskStatus::Disabled << TaskId(12) << u"启用任务(&O)"_s << true;
    QTest::newRow("running stored task") << TaskStatus::Running << TaskId(12) << u"停止任务(&C)"_s << true;
    QTest::newRow("temporary reminder") << TaskStatus::Pending << TaskId(-3) << u"停止任务(&C)"_s << false;
    QTest::newRow("id 0") << TaskStatus::Scheduled << TaskId(0) << u"停止任务(&C)"_s << false;
}

void TestTaskListLogic::statMenuItem()
{
    QFETCH(TaskStatus, status);
    QFETCH(TaskId, id);
    QFETCH(QString, caption);
    QFETCH(bool, available);
    QCOMPARE(statCaptionFor(status).toString(), caption);
    QCOMPARE(statAvailableFor(id), available);
}

QTEST_GUILESS_MAIN(TestTaskListLogic)
#include "tst_tasklistlogic.moc"
