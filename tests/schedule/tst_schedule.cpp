// The typed schedule: reading every way from a row and refusing what cannot be read, writing it
// back into exactly the columns it uses, the way codes and their spelling in SQL, and the
// questions it answers for typed values built by hand.

#include "edit/tasksave.h"
#include "schedule/schedule.h"
#include "schedule/waysql.h"
#include "support/testsupport.h"
#include "sync/taskical.h"

#include <QTest>

using namespace velmora;
using velmora::test::at;

// Registers these types with Qt's meta-type system so QTest data columns and QFETCH can carry them
// by value.
Q_DECLARE_METATYPE(velmora::Schedule)
Q_DECLARE_METATYPE(velmora::ScheduleFault)
Q_DECLARE_METATYPE(velmora::TaskRecord)

namespace {

// Unit columns are compared as text, so the minutes and hours units are kept as QString copies for
// the row helpers and the editor inputs.
const QString Minutes = UnitMinutes.toString();
const QString Hours = UnitHours.toString();
// Both row() and schedule() use this start date, so a row and the Schedule it should read as
// always agree on the start.
const QDate March5(2024, 3, 5); // a Tuesday

// A reminder row of the given way at 09:00 from 5 March 2024, as the editor leaves one that does
// not repeat.
TaskRecord row(int way, qint64 space = 1, const QString &detail = {})
{
    // dailyTask supplies every other column; the lines below override way, time and start so each
    // way can be built from one base. Tspace holds the way's main number and Tspace2 its detail
    // text, e.g. row(WayYearly, 2, "29") is month 2, day 29.
    TaskRecord t = test::dailyTask(QStringLiteral("任务"), QStringLiteral("2024-03-05 09:00:00"));
    t.Tway = way;
    t.Ttime = QStringLiteral("09:00");
    t.Tstartdate = QStringLiteral("2024-03-05");
    t.Tspace = space;
    t.Tspace2 = detail;
    return t;
}

// Turns on the in-day repeat: TreDoYN is the switch, TreDotime the step and TreDotimetag the unit.
// The stop text is stored verbatim, even when it cannot be parsed.
TaskRecord repeating(TaskRecord t, int every, const QString &unit, const QString &stop = {})
{
    t.TreDoYN = 1;
    t.TreDotime = every;
    t.TreDotimetag = unit;
    // Only a null QString means no stop: the stop switch stays 0 and the stop time column keeps
    // whatever the row had. An empty but non-null string would still switch the stop on.
    t.TreDoStopYN = stop.isNull() ? 0 : 1;
    if (!stop.isNull())
        t.TreDoStoptime = stop;
    return t;
}

// Copies the row, applies the lambda to the copy and returns it, so a data row can tweak single
// columns inline without a named variable.
template<typename F> TaskRecord with(TaskRecord t, F change)
{
    change(t);
    return t;
}

// Builds the typed value that row() of the same way should read as: same start, 09:00 by default,
// and every other Schedule member left as default-constructed.
Schedule schedule(Schedule::WayRule way, QTime time = QTime(9, 0))
{
    Schedule s;
    s.way = way;
    s.start = March5;
    s.timeOfDay = time;
    return s;
}

// A stop of std::nullopt means the repeat runs without a stop. A RepeatStop with no time is what
// the reader yields for a stop it could not parse.
Schedule withRepeat(Schedule s, int every, RepeatUnit unit, std::optional<RepeatStop> stop = std::nullopt)
{
    s.repeat = InDayRepeat { every, unit, stop };
    return s;
}

// Every column as text, for comparing whole rows.
QStringList columns(const TaskRecord &t)
{
    // Lists all 25 columns as text in a fixed order, so a failed QCOMPARE of two lists shows which
    // column differs. Integers, qint64 values and the readable flag all go through
    // QString::number.
    const auto n = [](qint64 v) { return QString::number(v); };
    return { n(t.ID), t.Tname, n(t.Ticon), t.Ttype, n(t.Tway), t.Ttime, t.Tstartdate, n(t.TendYN), t.Tenddate,
        n(t.Tspace), t.Tspace2, n(t.TreDoYN), n(t.TreDotime), t.TreDotimetag, n(t.TreDoStopYN), t.TreDoStoptime,
        t.Tsound, t.Tfile, t.Tbody, n(t.TuseYN), n(t.TloseDo), t.Taddtime, t.TNextDotime, n(t.TShowstate),
        n(t.readable) };
}

// Joins times with single spaces using timeText, so an expected list is one string such as "09:00
// 09:30"; an empty list gives "".
QString timesText(const QList<QTime> &times)
{
    QStringList parts;
    for (const QTime &t : times)
        parts.append(timeText(t));
    return parts.join(u' ');
}

// The same for wall times through dateTimeText, giving entries like "2024-03-05 09:00:00"; an
// empty string stands for no occurrences at all.
QString timesText(const QList<WallTime> &times)
{
    QStringList parts;
    for (const WallTime &t : times)
        parts.append(dateTimeText(t));
    return parts.join(u' ');
}

// A form as the editor leaves it: 08:30 from 5 March, with an end date two months on (5 May 2024)
// and a stop at 18:00. The loop in writesRowsBackAsTheyWere_data switches the repeat, end and stop
// on one at a time.
EditorInputs editorInputs(int way)
{
    EditorInputs in;
    in.name = QStringLiteral("晨会");
    in.category = 1;
    in.way = way;
    in.timeOfDay = QTime(8, 30);
    in.startDate = March5;
    in.endDate = March5.addMonths(2);
    in.stopAt = QTime(18, 0);
    return in;
}

} // namespace

// Each slot with a _data partner runs once per row added by QTest::newRow, fetching that row's
// columns by name.
class TestSchedule : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsEveryWay_data();
    void readsEveryWay();
    void refusesWhatCannotBeRead_data();
    void refusesWhatCannotBeRead();
    void writesRowsBackAsTheyWere_data();
    void writesRowsBackAsTheyWere();
    void writesOnlyWhatItUses_data();
    void writesOnlyWhatItUses();
    void wayCodes();
    void wayNumbersInSql_data();
    void wayNumbersInSql();
    void nextOccurrence_data();
    void nextOccurrence();
    void ringTimesOfDay_data();
    void ringTimesOfDay();
    void occurrences_data();
    void occurrences();
    void finishedMarkOnAnyRow();
};

void TestSchedule::readsEveryWay_data()
{
    QTest::addColumn<TaskRecord>("task");
    QTest::addColumn<Schedule>("expected");

    // For daily rows Tspace is the step in days. Weekly masks run from Monday, one character per
    // day, so "1010000" gives days 1 and 3.
    QTest::newRow("daily every 3 days") << row(WayDaily, 3) << schedule(Schedule::Daily { 3 });
    QTest::newRow("weekly on Monday and Wednesday every 2 weeks")
        << row(WayWeekly, 2, QStringLiteral("1010000")) << schedule(Schedule::Weekly { 2, { 1, 3 } });
    QTest::newRow("weekly without a day")
        << row(WayWeekly, 1, QStringLiteral("0000000")) << schedule(Schedule::Weekly { 1, {} });
    QTest::newRow("monthly on the 31st") << row(WayMonthly, 31) << schedule(Schedule::Monthly { 31 });
    // For yearly rows Tspace is the month and Tspace2 the day. The leading space shows the day
    // text is parsed loosely rather than matched exactly.
    QTest::newRow("yearly on 29 February, the day written loosely")
        << row(WayYearly, 2, QStringLiteral(" 29")) << schedule(Schedule::Yearly { 2, 29 });
    QTest::newRow("lunar 腊月三十") << row(WayLunarYearly, 12, QStringLiteral("30"))
                                    << schedule(Schedule::LunarYearly { 12, 30 });
    QTest::newRow("working days") << row(WayWorkdays) << schedule(Schedule::Workdays {});
    // A once-only row keeps seconds in its time of day: "09:00:30" reads as QTime(9, 0, 30).
    QTest::newRow("once, to the second") << with(row(WayOnce), [](TaskRecord &t) { t.Ttime = u"09:00:30"_qs; })
                                         << schedule(Schedule::Once {}, QTime(9, 0, 30));
    // On a once-only row a count of 0 reads as finished, not as a count.
    QTest::newRow("once, finished") << row(WayOnce, 0) << [] {
        Schedule s = schedule(Schedule::Once {});
        s.finished = true;
        return s;
    }();
    // On a weekly row the finished mark is the same 0 in Tspace, so the rule reads back as
    // Weekly{0, {}} with finished set.
    QTest::newRow("weekly, finished: the count gave way to the mark")
        << row(WayWeekly, 0, QStringLiteral("0000000")) << [] {
               Schedule s = schedule(Schedule::Weekly { 0, {} });
               s.finished = true;
               return s;
           }();

    QTest::newRow("every 30 minutes until 11:00")
        << repeating(row(WayDaily), 30, Minutes, u"11:00"_qs)
        << withRepeat(schedule(Schedule::Daily { 1 }), 30, RepeatUnit::Minutes, RepeatStop { QTime(11, 0) });
    // Switch values beyond 0 and 1 are not refused here: a repeat switch of 2 counts as on, a stop
    // switch of 2 as off, and a unit text other than the minutes unit reads as hours.
    QTest::newRow("a repeat switch of 2 is on, a unit other than minutes is hours, a stop switch of 2 is off") << with(
        repeating(row(WayDaily), 2, u"时"_qs), [](TaskRecord &t) {
            t.TreDoYN = 2;
            t.TreDoStopYN = 2;
        }) << withRepeat(schedule(Schedule::Daily { 1 }), 2, RepeatUnit::Hours);
    // A stop time that will not parse does not fail the read. It becomes an empty RepeatStop,
    // which ringTimesOfDay later treats as already reached.
    QTest::newRow("an unreadable stop time is kept as reached") << repeating(row(WayOnce), 20, Minutes,
        u"zehn"_qs) << withRepeat(schedule(Schedule::Once {}), 20, RepeatUnit::Minutes, RepeatStop {});
    // End dates parse without leading zeros: "2024-4-1" reads as 1 April 2024.
    QTest::newRow("an end date") << with(row(WayDaily),
        [](TaskRecord &t) {
            t.TendYN = 1;
            t.Tenddate = u"2024-4-1"_qs;
        })
                                 << [] {
                                        Schedule s = schedule(Schedule::Daily { 1 });
                                        s.end = EndDate { QDate(2024, 4, 1) };
                                        return s;
                                    }();
    // An unparsable end date likewise becomes an empty EndDate rather than a fault, and
    // occurrences() then yields nothing.
    QTest::newRow("an unreadable end date is kept as passed") << with(row(WayDaily),
        [](TaskRecord &t) {
            t.TendYN = 1;
            t.Tenddate = u"bald"_qs;
        })
                                                              << [] {
                                                                     Schedule s = schedule(Schedule::Daily { 1 });
                                                                     s.end = EndDate {};
                                                                     return s;
                                                                 }();

    // Marks a row as a power task by its type. TreDoYN then holds the countdown (45 here) rather
    // than a repeat switch, so no repeat is read from it.
    const auto power = [](TaskRecord t, QStringView type) {
        t.Ttype = type.toString();
        t.TreDoYN = 45; // the countdown
        return t;
    };
    QTest::newRow("a shutdown task never repeats") << power(row(WayDaily), TypeShutdown) << [] {
        Schedule s = schedule(Schedule::Daily { 1 });
        s.powerTask = true;
        return s;
    }();
    // An empty type is read as a power task, just like the shutdown type.
    QTest::newRow("an empty type counts as a power task") << power(row(WayOnce), u"") << [] {
        Schedule s = schedule(Schedule::Once {});
        s.powerTask = true;
        return s;
    }();
    // At start-up rows drop the repeat columns: even with TreDoYN set, the schedule read from them
    // has no repeat.
    QTest::newRow("an at-start-up task has no repeat")
        << repeating(row(WayAtStartup), 0, Minutes) << schedule(Schedule::AtStartup {});
}

void TestSchedule::readsEveryWay()
{
    QFETCH(TaskRecord, task);
    QFETCH(Schedule, expected);

    // The ScheduleRead is true on success and dereferences to the Schedule. Both its way code and
    // the whole value must match.
    const ScheduleRead read = scheduleOf(task);
    QVERIFY(read);
    QCOMPARE(read->code(), Way(task.Tway));
    QVERIFY(*read == expected);
}

void TestSchedule::refusesWhatCannotBeRead_data()
{
    QTest::addColumn<TaskRecord>("task");
    QTest::addColumn<ScheduleFault>("fault");

    // Clearing readable alone makes an otherwise good daily row fail, with RowNumbers as the
    // fault.
    QTest::newRow("a number too large for its field")
        << with(row(WayDaily), [](TaskRecord &t) { t.readable = false; }) << ScheduleFault::RowNumbers;
    QTest::newRow("way 8") << row(8) << ScheduleFault::Way;
    QTest::newRow("way -1") << row(-1) << ScheduleFault::Way;
    // Dates and times must be real ones: 30 February and 24:00 are refused rather than rolled
    // over.
    QTest::newRow("30 February") << with(row(WayOnce), [](TaskRecord &t) { t.Tstartdate = u"2024-02-30"_qs; })
                                 << ScheduleFault::StartDate;
    QTest::newRow("24:00") << with(row(WayOnce), [](TaskRecord &t) { t.Ttime = u"24:00"_qs; })
                           << ScheduleFault::TimeOfDay;
    // A missing time of day is a fault even for a daily row.
    QTest::newRow("no time of day") << with(row(WayDaily), [](TaskRecord &t) { t.Ttime.clear(); })
                                    << ScheduleFault::TimeOfDay;
    QTest::newRow("every -1 days") << row(WayDaily, -1) << ScheduleFault::Count;
    // The weekly step is capped at MaxWeeksBetween; one more is refused as Count.
    QTest::newRow("weeks beyond a stored date")
        << row(WayWeekly, MaxWeeksBetween + 1, QStringLiteral("1000000")) << ScheduleFault::Count;
    // Masks that are not seven characters of 0 or 1 fail as Detail, while out-of-range numbers in
    // Tspace fail as Count.
    QTest::newRow("a six-day mask") << row(WayWeekly, 1, QStringLiteral("100000")) << ScheduleFault::Detail;
    QTest::newRow("a mask with a letter") << row(WayWeekly, 1, QStringLiteral("10000x0")) << ScheduleFault::Detail;
    QTest::newRow("the 32nd of the month") << row(WayMonthly, 32) << ScheduleFault::Count;
    QTest::newRow("month 13") << row(WayYearly, 13, QStringLiteral("1")) << ScheduleFault::Count;
    QTest::newRow("a yearly day that is no number") << row(WayYearly, 3, QStringLiteral("x")) << ScheduleFault::Detail;
    QTest::newRow("lunar day 31") << row(WayLunarYearly, 8, QStringLiteral("31")) << ScheduleFault::Detail;
    // The end switch is stricter than the repeat switch: 2 here is refused, where a repeat switch
    // of 2 reads as on.
    QTest::newRow("an end switch of 2") << with(row(WayDaily), [](TaskRecord &t) { t.TendYN = 2; })
                                        << ScheduleFault::EndSwitch;
    QTest::newRow("repeating every 0 minutes") << repeating(row(WayOnce), 0, Minutes) << ScheduleFault::RepeatStep;
}

void TestSchedule::refusesWhatCannotBeRead()
{
    QFETCH(TaskRecord, task);
    QFETCH(ScheduleFault, fault);

    const ScheduleRead read = scheduleOf(task);
    // On failure the read is false, and fault() names what stopped it.
    QVERIFY(!read);
    QCOMPARE(read.fault(), fault);
}

void TestSchedule::writesRowsBackAsTheyWere_data()
{
    QTest::addColumn<TaskRecord>("task");

    // As the editor writes them.
    for (int way = WayDaily; way <= WayWorkdays; ++way) {
        EditorInputs in = editorInputs(way);
        // Each way gets a number that is valid for it: 31 as the monthly day, 2 as the yearly
        // month, 3 otherwise.
        in.wayNumber = way == WayMonthly ? QStringLiteral("31") : way == WayYearly ? QStringLiteral("2") : u"3"_qs;
        in.yearlyDay = QStringLiteral("29");
        in.lunarMonth = 12;
        in.lunarDay = 30;
        in.weekdays = { false, true, false, false, true, false, true };
        const QByteArray name = "editor, way " + QByteArray::number(way);
        // applyEditorInputs starts from an empty record each time, so every row is a full save of
        // the form.
        QTest::newRow(name.constData()) << applyEditorInputs({}, in);
        in.repeats = true;
        in.repeatEvery = QStringLiteral("2");
        in.repeatUnit = Hours;
        in.hasEndDate = true;
        QTest::newRow(QByteArray(name + ", hourly, with an end").constData()) << applyEditorInputs({}, in);
        in.stopsRepeating = true;
        QTest::newRow(QByteArray(name + ", hourly until 18:00").constData()) << applyEditorInputs({}, in);
        in.type = TypeRestart.toString();
        in.countdown = QStringLiteral("90");
        QTest::newRow(QByteArray(name + ", restart").constData()) << applyEditorInputs({}, in);
    }

    // As calendar files bring them in.
    const QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//test//EN\r\n"
                           "BEGIN:VEVENT\r\nUID:a\r\nSUMMARY:a\r\nDTSTART:20240305T090000\r\n"
                           "RRULE:FREQ=DAILY;INTERVAL=2;UNTIL=20240601T235959\r\nEND:VEVENT\r\n"
                           "BEGIN:VEVENT\r\nUID:b\r\nSUMMARY:b\r\nDTSTART:20240305T090000\r\n"
                           "RRULE:FREQ=WEEKLY;BYDAY=TU,FR\r\nEND:VEVENT\r\n"
                           "BEGIN:VEVENT\r\nUID:c\r\nSUMMARY:c\r\nDTSTART:20240305T090000\r\n"
                           "RRULE:FREQ=MONTHLY;BYMONTHDAY=5;BYHOUR=9,10,11;BYMINUTE=0\r\nEND:VEVENT\r\n"
                           "BEGIN:VEVENT\r\nUID:d\r\nSUMMARY:d\r\nDTSTART:20240305T090000\r\n"
                           "RRULE:FREQ=YEARLY;BYMONTH=3;BYMONTHDAY=5\r\nEND:VEVENT\r\n"
                           "BEGIN:VEVENT\r\nUID:e\r\nSUMMARY:e\r\nDTSTART:20240305T090000\r\nEND:VEVENT\r\n"
                           "END:VCALENDAR\r\n";
    // The calendar text holds five events: daily with an interval and an end, weekly on two days,
    // monthly at three hours, yearly, and one without a rule. Rows the importer produces must
    // survive the round trip too.
    const IcalImport imported = importCalendar(ics);
    QVERIFY(imported.readable);
    QCOMPARE(imported.tasks.size(), 5);
    for (const UidTask &event : imported.tasks)
        QTest::newRow(qPrintable(u"calendar file, event " + event.uid)) << event.task;

    // As the other tests keep them.
    for (int way = WayDaily; way <= WayWorkdays; ++way) {
        // Detail is chosen so that each way reads: a one-day mask for weekly, day 15 for yearly
        // and lunar rows, and none otherwise.
        const QString detail = way == WayWeekly         ? u"1000000"_qs
            : way == WayYearly || way == WayLunarYearly ? u"15"_qs
                                                        : QString();
        QTest::newRow(qPrintable(u"test fixture, way " + QString::number(way))) << row(way, 1, detail);
    }
    QTest::newRow("once, finished") << row(WayOnce, 0);
    // The schedule has no use for this count, yet writing back must leave the 365 as it is.
    QTest::newRow("at start-up keeps its odd count") << row(WayAtStartup, 365);
    // Unreadable stop and end texts must come back verbatim, since the read only keeps the fact
    // that they failed.
    QTest::newRow("once with an unreadable stop") << repeating(row(WayOnce), 20, Minutes, u"zehn"_qs);
    QTest::newRow("daily with an unreadable end date") << with(row(WayDaily), [](TaskRecord &t) {
        t.TendYN = 1;
        t.Tenddate = u"bald"_qs;
    });
    // Seconds in both the time of day and the stop time must be written back unchanged.
    QTest::newRow("a time with seconds, a stop with seconds")
        << with(repeating(row(WayDaily), 7, Minutes, u"17:45:30"_qs), [](TaskRecord &t) { t.Ttime = u"06:05:09"_qs; });
}

void TestSchedule::writesRowsBackAsTheyWere()
{
    QFETCH(TaskRecord, task);

    // Round trip: read the row, write the schedule over a copy of the same row, and require all 25
    // columns to match, so for these rows writeTo loses nothing.
    const ScheduleRead read = scheduleOf(task);
    QVERIFY(read);
    TaskRecord written = task;
    writeTo(*read, written);
    QCOMPARE(columns(written), columns(task));
}

void TestSchedule::writesOnlyWhatItUses_data()
{
    QTest::addColumn<Schedule>("schedule");
    QTest::addColumn<TaskRecord>("before");
    QTest::addColumn<TaskRecord>("expected");

    // Writing a schedule over an existing row touches only the columns the new schedule uses, so
    // leftovers of the old way can stay.
    const TaskRecord weekly = row(WayWeekly, 2, QStringLiteral("0100100"));
    QTest::newRow("daily over a weekly row keeps the mask")
        << schedule(Schedule::Daily { 5 }) << weekly << row(WayDaily, 5, QStringLiteral("0100100"));
    // Working days, unlike daily, clear the detail and set the count to 1.
    QTest::newRow("working days over a weekly row clear it")
        << schedule(Schedule::Workdays {}) << weekly << row(WayWorkdays, 1, QString());

    // For a power task TreDoYN holds the countdown, so a repeat given in the schedule is not
    // written and the row comes back unchanged.
    TaskRecord shutdown = row(WayDaily);
    shutdown.Ttype = TypeShutdown.toString();
    shutdown.TreDoYN = 60;
    Schedule powerWithRepeat = withRepeat(schedule(Schedule::Daily { 1 }), 5, RepeatUnit::Minutes);
    powerWithRepeat.powerTask = true;
    QTest::newRow("a power task keeps its countdown, whatever repeat it is given")
        << powerWithRepeat << shutdown << shutdown;

    const TaskRecord hourly = repeating(row(WayDaily), 2, Hours, u"18:00"_qs);
    // Turning the repeat off clears only the switch; step, unit and stop time are kept.
    QTest::newRow("no repeat keeps the repeat's columns")
        << schedule(Schedule::Daily { 1 }) << hourly << with(hourly, [](TaskRecord &t) { t.TreDoYN = 0; });
    // A repeat without a stop clears the stop switch but leaves the old stop text in place.
    QTest::newRow("a repeat without a stop keeps the stop time")
        << withRepeat(schedule(Schedule::Daily { 1 }), 15, RepeatUnit::Minutes) << hourly
        << with(repeating(row(WayDaily), 15, Minutes), [](TaskRecord &t) { t.TreDoStoptime = u"18:00"_qs; });

    Schedule finishedOnce = schedule(Schedule::Once {});
    finishedOnce.finished = true;
    // Finishing writes 0 into the count. A pending task keeps its count, and a finished one made
    // pending again gets 1.
    QTest::newRow("finishing a once-only task") << finishedOnce << row(WayOnce, 5) << row(WayOnce, 0);
    QTest::newRow("a pending once-only task keeps its count")
        << schedule(Schedule::Once {}) << row(WayOnce, 5) << row(WayOnce, 5);
    QTest::newRow("a finished once-only task made pending again")
        << schedule(Schedule::Once {}) << row(WayOnce, 0) << row(WayOnce, 1);
    Schedule finishedMonthly = schedule(Schedule::Monthly { 15 });
    finishedMonthly.finished = true;
    // Monthly rows use the same 0 as the finished mark, so the day 15 is overwritten.
    QTest::newRow("a finished monthly task keeps the mark, not its day")
        << finishedMonthly << row(WayMonthly, 15) << row(WayMonthly, 0);
}

void TestSchedule::writesOnlyWhatItUses()
{
    QFETCH(Schedule, schedule);
    QFETCH(TaskRecord, before);
    QFETCH(TaskRecord, expected);

    TaskRecord written = before;
    writeTo(schedule, written);
    QCOMPARE(columns(written), columns(expected));
}

void TestSchedule::wayCodes()
{
    // Walks from -1 to one past the last code so both edges are tried: only codes inside WayCodes
    // map to a way, and each maps back to itself.
    for (int code = -1; code <= int(WayCodes.size()); ++code) {
        const auto way = wayOfCode(code);
        QCOMPARE(way.has_value(), code >= 0 && code < int(WayCodes.size()));
        if (way)
            QCOMPARE(int(wayCode(*way)), code);
    }
    // wayCode also works on default-built rules that carry no data.
    QCOMPARE(wayCode(Schedule::AtStartup {}), WayAtStartup);
    QCOMPARE(wayCode(Schedule::LunarYearly {}), WayLunarYearly);
}

void TestSchedule::wayNumbersInSql_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("matches");

    // comparesWayWith holds only when every = or <>/!= comparison on the Tway column, in any case
    // and spacing, is against the given number. For example, "Tway=5 or Tway=7" fails.
    QTest::newRow("equal") << u"select * from t where Tway=5"_qs << 5 << true;
    QTest::newRow("not equal, spaced, any case") << u"where tWAY <> 5 and TuseYN=1"_qs << 5 << true;
    QTest::newRow("every comparison") << u"Tway=5 or (Tway!=5 and x)"_qs << 5 << true;
    QTest::newRow("another way") << u"where Tway=7"_qs << 5 << false;
    QTest::newRow("a longer number") << u"where Tway=57"_qs << 5 << false;
    QTest::newRow("one of two") << u"Tway=5 or Tway=7"_qs << 5 << false;
    QTest::newRow("no comparison at all") << u"select Tway, Ttime from t order by Tway"_qs << 5 << false;
    // A bound parameter is skipped, so only the <>5 comparison is checked.
    QTest::newRow("a bound way is no number") << u"Tway=?1 and Tway<>5"_qs << 5 << true;
    // A comparison it cannot check, such as < or IN, makes the answer false.
    QTest::newRow("a comparison it cannot check") << u"Tway<5"_qs << 5 << false;
    QTest::newRow("a list") << u"Tway IN (5)"_qs << 5 << false;
    // Only the whole column name counts: XTway is another column, so its 7 is ignored.
    QTest::newRow("another column") << u"XTway=7 and Tway=5"_qs << 5 << true;
}

void TestSchedule::wayNumbersInSql()
{
    QFETCH(QString, sql);
    QFETCH(int, code);
    QFETCH(bool, matches);
    QCOMPARE(waysql::comparesWayWith(sql, code), matches);
}

void TestSchedule::nextOccurrence_data()
{
    QTest::addColumn<Schedule>("schedule");
    QTest::addColumn<WallTime>("now");
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("next"); // a time, "none" or "unreadable"
    QTest::addColumn<QString>("handled"); // what rescheduling does: "finish"/"keep" and the time

    // From travels through the data as an int and is cast back in nextOccurrence.
    const int thisMinute = int(From::ThisMinute);
    const int nextMinute = int(From::NextMinute);
    // At start-up returns the stored time untouched, whatever now is.
    QTest::newRow("at start-up keeps the stored time")
        << schedule(Schedule::AtStartup {}) << at(2024, 6, 1) << nextMinute << "2024-03-01 07:00:00"
        << "keep 2024-03-01 07:00:00";
    QTest::newRow("once, handled: finished")
        << schedule(Schedule::Once {}) << at(2024, 3, 5, 9) << nextMinute << "2024-03-05 09:00:00"
        << "finish 2024-03-05 09:00:00";
    // Handled at 09:20, the next ring is 09:40 and the task is kept. Handled at 09:40, the next
    // step lands on the 10:00 stop, which once-only tasks exclude, so it finishes while still
    // reporting 10:00.
    QTest::newRow("once every 20 minutes until 10:00, handled at 09:20")
        << withRepeat(schedule(Schedule::Once {}), 20, RepeatUnit::Minutes, RepeatStop { QTime(10, 0) })
        << at(2024, 3, 5, 9, 20) << nextMinute << "2024-03-05 09:40:00"
        << "keep 2024-03-05 09:40:00";
    QTest::newRow("once every 20 minutes until 10:00, handled at 09:40: the stop is excluded")
        << withRepeat(schedule(Schedule::Once {}), 20, RepeatUnit::Minutes, RepeatStop { QTime(10, 0) })
        << at(2024, 3, 5, 9, 40) << nextMinute << "2024-03-05 10:00:00"
        << "finish 2024-03-05 10:00:00";
    // A weekly rule with no days has no next time and reschedules as finished.
    QTest::newRow("weekly without a day: finished")
        << schedule(Schedule::Weekly { 1, {} }) << at(2024, 3, 5) << nextMinute << "none"
        << "finish -";
    // The power task's repeat is ignored: handled at its 09:00 time, it next runs the following
    // day.
    QTest::newRow("a power task handled at its time: tomorrow") <<
        [] {
            Schedule s = withRepeat(schedule(Schedule::Daily { 1 }), 5, RepeatUnit::Minutes);
            s.powerTask = true;
            return s;
        }() << at(2024, 3, 5, 9) << nextMinute << "2024-03-06 09:00:00"
                                                                << "keep 2024-03-06 09:00:00";
    // ThisMinute keeps the current minute in play, so at 09:00:40 the 09:00 occurrence is still
    // due.
    QTest::newRow("daily, enabled in its minute: still due")
        << schedule(Schedule::Daily { 1 }) << at(2024, 3, 5, 9, 0, 40) << thisMinute << "2024-03-05 09:00:00"
        << "keep 2024-03-05 09:00:00";
    // A lunar date beyond the table gives an unreadable next time, and rescheduling keeps the task
    // without a time.
    QTest::newRow("lunar beyond the table")
        << schedule(Schedule::LunarYearly { 1, 1 }) << at(2101, 6, 1) << nextMinute << "unreadable"
        << "keep -";
}

void TestSchedule::nextOccurrence()
{
    QFETCH(Schedule, schedule);
    QFETCH(WallTime, now);
    QFETCH(int, from);
    QFETCH(QString, next);
    QFETCH(QString, handled);

    const HolidayCalendar noArrangement;
    const std::optional<WallTime> stored = at(2024, 3, 1, 7);
    // next() and reschedule() get the same now, From, empty holiday calendar and stored time. The
    // first is shown as a time, "none" or "unreadable"; the second as finish/keep plus a time or
    // "-".
    const NextTime n = schedule.next(now, From(from), noArrangement, stored);
    QCOMPARE(n.isAt() ? dateTimeText(n.time) : n.kind == NextTime::Kind::None ? u"none"_qs : u"unreadable"_qs, next);
    const Reschedule r = schedule.reschedule(now, From(from), noArrangement, stored);
    QCOMPARE((r.finish ? u"finish "_qs : u"keep "_qs) + (r.next ? dateTimeText(*r.next) : u"-"_qs), handled);
}

void TestSchedule::ringTimesOfDay_data()
{
    QTest::addColumn<Schedule>("schedule");
    QTest::addColumn<QString>("times");

    const RepeatStop eleven { QTime(11, 0) };
    QTest::newRow("no repeat") << schedule(Schedule::Daily { 1 }) << "09:00";
    // Daily repeats include the stop; once-only repeats exclude it, and without a stop ring only
    // once.
    QTest::newRow("daily until 11:00, the stop included") << withRepeat(schedule(Schedule::Daily { 1 }), 30,
        RepeatUnit::Minutes, eleven) << "09:00 09:30 10:00 10:30 11:00";
    QTest::newRow("once until 11:00, the stop excluded")
        << withRepeat(schedule(Schedule::Once {}), 30, RepeatUnit::Minutes, eleven) << "09:00 09:30 10:00 10:30";
    QTest::newRow("once without a stop rings once")
        << withRepeat(schedule(Schedule::Once {}), 30, RepeatUnit::Minutes) << "09:00";
    // Hour steps end before midnight: from 17:30 every 3 hours gives 20:30 and 23:30, and 02:30 is
    // left out.
    QTest::newRow("hours to midnight, no further") << withRepeat(schedule(Schedule::Weekly { 1, { 2 } }, QTime(17, 30)),
        3, RepeatUnit::Hours) << "17:30 20:30 23:30";
    QTest::newRow("an unreadable stop: the time alone")
        << withRepeat(schedule(Schedule::Daily { 1 }), 30, RepeatUnit::Minutes, RepeatStop {}) << "09:00";
    // Seconds are dropped: a 09:00:40 time rings at 09:00, 10:00 and 11:00.
    QTest::newRow("seconds are not part of a ring time") << withRepeat(schedule(Schedule::Daily { 1 }, QTime(9, 0, 40)),
        1, RepeatUnit::Hours, eleven) << "09:00 10:00 11:00";
    Schedule atStartup = withRepeat(schedule(Schedule::AtStartup {}), 30, RepeatUnit::Minutes);
    QTest::newRow("an at-start-up task has no repeats to ring") << atStartup << "09:00";
}

void TestSchedule::ringTimesOfDay()
{
    QFETCH(Schedule, schedule);
    QFETCH(QString, times);
    QCOMPARE(timesText(schedule.ringTimesOfDay()), times);
}

void TestSchedule::occurrences_data()
{
    QTest::addColumn<Schedule>("schedule");
    QTest::addColumn<QString>("times");

    // The 31st falls back to the last day of shorter months, giving 30 April. Every list stops
    // before 1 June 2024, the first argument of occurrences().
    Schedule monthly = schedule(Schedule::Monthly { 31 });
    QTest::newRow("the 31st, on the last day of short months")
        << monthly << "2024-03-31 09:00:00 2024-04-30 09:00:00 2024-05-31 09:00:00";
    // The end date itself is included, so 30 April is the last occurrence.
    monthly.end = EndDate { QDate(2024, 4, 30) };
    QTest::newRow("up to the end date, included") << monthly << "2024-03-31 09:00:00 2024-04-30 09:00:00";
    // EndDate{} is an unreadable end and yields nothing; reset() then removes the end before
    // finished is set.
    monthly.end = EndDate {};
    QTest::newRow("an unreadable end date: none") << monthly << "";
    monthly.end.reset();
    monthly.finished = true;
    QTest::newRow("finished: none") << monthly << "";
    // Once-only repeats list each ring up to, but not including, the 10:00 stop.
    QTest::newRow("once every 20 minutes until 10:00")
        << withRepeat(schedule(Schedule::Once {}), 20, RepeatUnit::Minutes, RepeatStop { QTime(10, 0) })
        << "2024-03-05 09:00:00 2024-03-05 09:20:00 2024-03-05 09:40:00";
    QTest::newRow("at start-up: none of its own") << schedule(Schedule::AtStartup {}) << "";
}

void TestSchedule::occurrences()
{
    QFETCH(Schedule, schedule);
    QFETCH(QString, times);
    QCOMPARE(timesText(schedule.occurrences(at(2024, 6, 1), 10, HolidayCalendar())), times);
}

// Import and sync store a task whose schedule is over, or cannot be read, as finished rather than
// losing it; the mark must then read back as finished and keep the row out of the due queries.
void TestSchedule::finishedMarkOnAnyRow()
{
    // A yearly row with detail "x" cannot be read, so firstDueOf reports it Unusable. markFinished
    // must still mark it, and isFinished must see that mark.
    TaskRecord unreadable = row(WayYearly, 3, QStringLiteral("x"));
    const WallTime now = at(2024, 3, 5, 8);
    QCOMPARE(firstDueOf(unreadable, now, HolidayCalendar()).kind, Schedule::FirstDue::Kind::Unusable);
    QVERIFY(!isFinished(unreadable));
    markFinished(unreadable);
    QVERIFY(isFinished(unreadable));

    // A readable monthly row is first due on the 15th at 09:00. After markFinished it reads back
    // as finished and lists no occurrences, even up to 2025.
    TaskRecord monthly = row(WayMonthly, 15);
    QCOMPARE(firstDueOf(monthly, now, HolidayCalendar()).time, at(2024, 3, 15, 9));
    markFinished(monthly);
    const ScheduleRead read = scheduleOf(monthly);
    QVERIFY(read && read->finished);
    QVERIFY(read->occurrences(at(2025, 1, 1), 10, HolidayCalendar()).isEmpty());
}

QTEST_GUILESS_MAIN(TestSchedule)
#include "tst_schedule.moc"
