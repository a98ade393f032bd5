// Next due times: the calculations per way, and a row's schedule read and asked as the scan
// and the enable command ask it, with what a handler does with the row afterwards.

#include "schedule/lunarcalendar.h"
#include "schedule/nextoccurrence.h"
#include "schedule/schedule.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

using namespace velmora;

namespace {

// A row's schedule asked for `now`: lead 1 right after an occurrence was handled, 0 otherwise.
// A row whose schedule cannot be read gives nothing, as its readers then write nothing.
From fromLead(int lead)
{
    return lead >= 1 ? From::NextMinute : From::ThisMinute;
}

NextTime nextDueTime(const TaskRecord &task, int lead, const WallTime &now)
{
    const ScheduleRead s = scheduleOf(task);
    return s ? s->next(now, fromLead(lead), HolidayCalendar::current(), parseDateTime(task.TNextDotime))
             : NextTime::unreadable();
}

Reschedule rescheduleTask(const TaskRecord &task, int lead, const WallTime &now)
{
    const ScheduleRead s = scheduleOf(task);
    return s ? s->reschedule(now, fromLead(lead), HolidayCalendar::current(), parseDateTime(task.TNextDotime))
             : Reschedule {};
}

WallTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return makeWallTime(QDate(y, mo, d), QTime(h, mi, s));
}

QString describe(const NextTime &next)
{
    switch (next.kind) {
    case NextTime::Kind::At:
        return dateTimeText(next.time);
    case NextTime::Kind::None:
        return QStringLiteral("none");
    case NextTime::Kind::Unreadable:
        break;
    }
    return QStringLiteral("unreadable");
}

// The working days of 2026 as its arrangement has them, for the Spring Festival and National Day;
// 2027 is left without an arrangement.
HolidayCalendar arrangement2026()
{
    QList<HolidayDay> days;
    const auto off = [&days](QDate from, QDate to) {
        for (QDate d = from; d <= to; d = d.addDays(1))
            days.append({ QStringLiteral("假日"), d, true });
    };
    const auto makeUp = [&days](QDate d) { days.append({ QStringLiteral("补班"), d, false }); };
    off(QDate(2026, 2, 15), QDate(2026, 2, 23));
    makeUp(QDate(2026, 2, 14));
    makeUp(QDate(2026, 2, 28));
    off(QDate(2026, 10, 1), QDate(2026, 10, 7));
    makeUp(QDate(2026, 9, 20));
    makeUp(QDate(2026, 10, 10));
    HolidayCalendar calendar;
    calendar.setYear(2026, days);
    return calendar;
}

const QString Minutes = UnitMinutes.toString();
const QString Hours = UnitHours.toString();

// One call of a calculation, with the arguments a row would pass.
struct Calc {
    enum Fn { Daily, Weekly, Monthly, Yearly, LunarYearly, Workdays, Repeat };

    Fn fn = Daily;
    int lead = 1;
    QString start;
    qint64 number = 1; // every, day of month or month
    QString text; // day mask or day
    int repeatOn = 0;
    int repeatEvery = 1;
    QString unit = Minutes;
    int power = 0;
    int stopOn = 0;
    QString stopAt = QStringLiteral("00:00");
    QString timeOfDay;

    Calc &repeating(int every, const QString &u)
    {
        repeatOn = 1;
        repeatEvery = every;
        unit = u;
        return *this;
    }
    Calc &until(const QString &stop)
    {
        stopOn = 1;
        stopAt = stop;
        return *this;
    }
    Calc &saved()
    {
        lead = 0;
        return *this;
    }
    Calc &powerTask(int countdownSeconds)
    {
        power = 1;
        repeatOn = countdownSeconds;
        return *this;
    }

    [[nodiscard]] NextTime run(const WallTime &now) const
    {
        ScheduleRule rule;
        rule.start = start;
        rule.number = number;
        rule.detail = text;
        // Monthly and yearly rows pass Ttime, the start's time of day, unless a row says otherwise.
        rule.timeOfDay = timeOfDay.isNull() ? start.mid(11, 5) : timeOfDay;
        // A power task's countdown sits where the repeat switch would be; it never repeats.
        rule.repeat.on = repeatOn != 0 && power != 1;
        rule.repeat.every = repeatEvery;
        rule.repeat.unit = unit;
        rule.repeat.stopOn = stopOn == 1;
        rule.repeat.stopAt = stopAt;
        switch (fn) {
        case Daily:
            return NextDailyTime(rule, lead, now);
        case Weekly:
            return NextWeeklyTime(rule, lead, now);
        case Monthly:
            return NextMonthlyTime(rule, lead, now);
        case Yearly:
            return NextYearlyTime(rule, lead, now);
        case LunarYearly:
            return NextLunarYearlyTime(rule, lead, now);
        case Workdays:
            return NextWorkdayTime(rule, lead, now, arrangement2026());
        case Repeat:
            return NextRepeatTime(rule, lead, now);
        }
        return NextTime::unreadable();
    }
};

Calc daily(const QString &start, qint64 every = 1)
{
    Calc c;
    c.fn = Calc::Daily;
    c.start = start;
    c.number = every;
    return c;
}

Calc weekly(const QString &start, qint64 every, const QString &mask)
{
    Calc c;
    c.fn = Calc::Weekly;
    c.start = start;
    c.number = every;
    c.text = mask;
    return c;
}

Calc monthly(const QString &start, qint64 day)
{
    Calc c;
    c.fn = Calc::Monthly;
    c.start = start;
    c.number = day;
    return c;
}

Calc yearly(const QString &start, qint64 month, const QString &day)
{
    Calc c;
    c.fn = Calc::Yearly;
    c.start = start;
    c.number = month;
    c.text = day;
    return c;
}

Calc lunarYearly(const QString &start, qint64 month, const QString &day)
{
    Calc c = yearly(start, month, day);
    c.fn = Calc::LunarYearly;
    return c;
}

Calc workdays(const QString &start)
{
    Calc c;
    c.fn = Calc::Workdays;
    c.start = start;
    return c;
}

Calc once(const QString &start)
{
    Calc c;
    c.fn = Calc::Repeat;
    c.start = start;
    return c;
}

// A stored row, built up field by field.
struct Row {
    TaskRecord t;

    Row(int way, const QString &startDate, const QString &time, const QString &type = TypeReminder.toString())
    {
        t.ID = 7;
        t.Tway = way;
        t.Tstartdate = startDate;
        t.Ttime = time;
        t.Ttype = type;
        t.Tenddate = startDate;
        t.Tspace = 1;
        t.TreDotime = 1;
        t.TreDotimetag = Minutes;
        t.TreDoStoptime = QStringLiteral("00:00");
        t.TNextDotime = startDate + u' ' + time + QStringLiteral(":00");
    }
    Row &space(qint64 n, const QString &second = {})
    {
        t.Tspace = n;
        t.Tspace2 = second;
        return *this;
    }
    Row &repeating(int every, const QString &unit)
    {
        t.TreDoYN = 1;
        t.TreDotime = every;
        t.TreDotimetag = unit;
        return *this;
    }
    Row &until(const QString &stop)
    {
        t.TreDoStopYN = 1;
        t.TreDoStoptime = stop;
        return *this;
    }
    Row &stored(const QString &next)
    {
        t.TNextDotime = next;
        return *this;
    }
};

} // namespace

Q_DECLARE_METATYPE(Calc)
Q_DECLARE_METATYPE(velmora::TaskRecord)

class TestNextOccurrence : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void flaggedWeekday_data();
    void flaggedWeekday();
    void calculation_data();
    void calculation();
    void reschedule_data();
    void reschedule();
    void onceOnlyRunFileDay();
    void validSchedulesKeepTheirPromises();
    void handledRowsNeverRingAgainAtOnce();
};

void TestNextOccurrence::initTestCase()
{
    HolidayCalendar::setCurrent(arrangement2026());
}

void TestNextOccurrence::flaggedWeekday_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<int>("fromDay");
    QTest::addColumn<int>("expected"); // 0: none

    QTest::newRow("the day itself") << "0010000" << 3 << 3;
    QTest::newRow("later in the week") << "1000100" << 2 << 5;
    QTest::newRow("wraps to the first of the week") << "1010000" << 4 << 1;
    QTest::newRow("from Sunday") << "0100001" << 7 << 7;
    QTest::newRow("nothing flagged") << "0000000" << 1 << 0;
    QTest::newRow("short mask reads missing days as unflagged") << "01" << 3 << 2;
}

void TestNextOccurrence::flaggedWeekday()
{
    QFETCH(QString, mask);
    QFETCH(int, fromDay);
    QFETCH(int, expected);
    QCOMPARE(NextFlaggedWeekday(mask, fromDay).value_or(0), expected);
}

void TestNextOccurrence::calculation_data()
{
    QTest::addColumn<Calc>("calc");
    QTest::addColumn<WallTime>("now");
    QTest::addColumn<QString>("expected");

    // 2024-03-04 is a Monday.
    const QString since2024 = QStringLiteral("2024-01-01 08:00:00");

    // Daily.
    QTest::newRow("daily 08:00 handled 08:00:20 moves to tomorrow")
        << daily(since2024) << at(2024, 3, 5, 8, 0, 20) << "2024-03-06 08:00:00";
    QTest::newRow("daily 08:00 saved 08:00:40 on the start day is due now")
        << daily(QStringLiteral("2024-03-05 08:00")).saved() << at(2024, 3, 5, 8, 0, 40) << "2024-03-05 08:00:00";
    QTest::newRow("daily 08:00 saved 08:01 waits for tomorrow")
        << daily(QStringLiteral("2024-03-05 08:00")).saved() << at(2024, 3, 5, 8, 1) << "2024-03-06 08:00:00";
    QTest::newRow("daily before its time today")
        << daily(since2024) << at(2024, 3, 5, 7, 59, 59) << "2024-03-05 08:00:00";
    QTest::newRow("daily future start is the first occurrence")
        << daily(QStringLiteral("2024-04-01 08:00:00"), 3) << at(2024, 3, 5, 9) << "2024-04-01 08:00:00";
    QTest::newRow("every 3 days handled 4 days late counts from today")
        << daily(QStringLiteral("2024-03-01 08:00:00"), 3) << at(2024, 3, 9, 10) << "2024-03-12 08:00:00";
    QTest::newRow("midnight task handled in its minute")
        << daily(QStringLiteral("2024-01-01 00:00:00")) << at(2024, 3, 5, 0, 0, 10) << "2024-03-06 00:00:00";
    QTest::newRow("handled at 23:59 on the last day of February")
        << daily(since2024) << at(2024, 2, 29, 23, 59, 59) << "2024-03-01 08:00:00";

    const Calc halfHourly
        = daily(QStringLiteral("2024-01-01 09:00:00")).repeating(30, Minutes).until(QStringLiteral("11:00"));
    QTest::newRow("repeat: handled 09:00 gives 09:30") << halfHourly << at(2024, 3, 5, 9) << "2024-03-05 09:30:00";
    QTest::newRow("repeat: landing on the stop time is kept")
        << halfHourly << at(2024, 3, 5, 10, 30) << "2024-03-05 11:00:00";
    QTest::newRow("repeat: past the stop goes to tomorrow")
        << halfHourly << at(2024, 3, 5, 11) << "2024-03-06 09:00:00";
    QTest::newRow("repeat: stop a minute before the repeat")
        << Calc(halfHourly).until(QStringLiteral("10:59")) << at(2024, 3, 5, 10, 30) << "2024-03-06 09:00:00";
    QTest::newRow("repeat: before the first time of the day")
        << halfHourly << at(2024, 3, 5, 6) << "2024-03-05 09:00:00";
    QTest::newRow("repeat without stop never crosses midnight")
        << daily(QStringLiteral("2024-01-01 20:00:00")).repeating(2, Hours) << at(2024, 3, 5, 22)
        << "2024-03-06 20:00:00";
    QTest::newRow("one-minute repeats from midnight handled at 23:59")
        << daily(QStringLiteral("2024-01-01 00:00:00")).repeating(1, Minutes) << at(2024, 3, 5, 23, 59, 30)
        << "2024-03-06 00:00:00";
    QTest::newRow("any unit but minutes means hours")
        << daily(QStringLiteral("2024-01-01 09:00:00")).repeating(1, QStringLiteral("?")) << at(2024, 3, 5, 9)
        << "2024-03-05 10:00:00";
    QTest::newRow("power task never repeats even with its countdown set")
        << daily(QStringLiteral("2024-01-01 09:00:00")).powerTask(45) << at(2024, 3, 5, 9) << "2024-03-06 09:00:00";
    QTest::newRow("unreadable stop time ends the repetition")
        << daily(QStringLiteral("2024-01-01 09:00:00")).repeating(30, Minutes).until(QStringLiteral("late"))
        << at(2024, 3, 5, 9) << "2024-03-06 09:00:00";
    QTest::newRow("daily: unreadable start")
        << daily(QStringLiteral("2024-02-30 09:00")) << at(2024, 3, 5) << "unreadable";
    QTest::newRow("daily: every 0 days") << daily(since2024, 0) << at(2024, 3, 5, 9) << "unreadable";
    QTest::newRow("daily: repeat every 0 minutes")
        << daily(since2024).repeating(0, Minutes) << at(2024, 3, 5, 9) << "unreadable";
    QTest::newRow("daily: negative repeat interval")
        << daily(since2024).repeating(-5, Hours) << at(2024, 3, 5, 9) << "unreadable";

    // Weekly.
    const QString tenOClock = QStringLiteral("2024-01-01 10:00:00");
    QTest::newRow("Mon+Wed handled Monday gives Wednesday")
        << weekly(tenOClock, 1, QStringLiteral("1010000")) << at(2024, 3, 4, 10) << "2024-03-06 10:00:00";
    QTest::newRow("Mon+Wed handled Wednesday gives next Monday")
        << weekly(tenOClock, 1, QStringLiteral("1010000")) << at(2024, 3, 6, 10) << "2024-03-11 10:00:00";
    const Calc wednesdays = weekly(tenOClock, 1, QStringLiteral("0010000")).repeating(30, Minutes).saved();
    QTest::newRow("Wednesday saved on Tuesday") << wednesdays << at(2024, 3, 5, 15) << "2024-03-06 10:00:00";
    QTest::newRow("Wednesday saved on Saturday") << wednesdays << at(2024, 3, 9, 12) << "2024-03-13 10:00:00";
    QTest::newRow("only flagged day is today, handled after its time: 7 days")
        << weekly(tenOClock, 1, QStringLiteral("0100000")) << at(2024, 3, 5, 10, 5) << "2024-03-12 10:00:00";
    QTest::newRow("weekly repeat later the same day")
        << weekly(tenOClock, 1, QStringLiteral("0100000")).repeating(30, Minutes).until(QStringLiteral("11:00"))
        << at(2024, 3, 5, 10) << "2024-03-05 10:30:00";
    QTest::newRow("weekly repeats past the stop advance a week")
        << weekly(tenOClock, 1, QStringLiteral("0100000")).repeating(30, Minutes).until(QStringLiteral("11:00"))
        << at(2024, 3, 5, 11) << "2024-03-12 10:00:00";
    QTest::newRow("future start on Thursday, Mon+Fri: that Friday") << weekly(QStringLiteral("2024-04-04 10:00:00"), 1,
        QStringLiteral("1000100")) << at(2024, 3, 5) << "2024-04-05 10:00:00";
    QTest::newRow("future start on Saturday, every 2 weeks: Monday of week +2")
        << weekly(QStringLiteral("2024-04-06 10:00:00"), 2, QStringLiteral("1010000")) << at(2024, 3, 5)
        << "2024-04-15 10:00:00";
    QTest::newRow("Monday only every 2 weeks saved on Saturday: Monday of week +2")
        << weekly(tenOClock, 2, QStringLiteral("1000000")).saved() << at(2024, 3, 9, 12) << "2024-03-18 10:00:00";
    QTest::newRow("Monday only every 2 weeks: 14 days")
        << weekly(tenOClock, 2, QStringLiteral("1000000")) << at(2024, 3, 4, 10) << "2024-03-18 10:00:00";
    QTest::newRow("Mon+Wed every 2 weeks handled Monday: Wednesday")
        << weekly(tenOClock, 2, QStringLiteral("1010000")) << at(2024, 3, 4, 10) << "2024-03-06 10:00:00";
    QTest::newRow("Mon+Wed every 2 weeks handled Wednesday: Monday two weeks on")
        << weekly(tenOClock, 2, QStringLiteral("1010000")) << at(2024, 3, 6, 10) << "2024-03-18 10:00:00";
    QTest::newRow("Sunday only every 3 weeks: 21 days")
        << weekly(tenOClock, 3, QStringLiteral("0000001")) << at(2024, 3, 10, 10) << "2024-03-31 10:00:00";
    QTest::newRow("weekly: no flagged day")
        << weekly(tenOClock, 1, QStringLiteral("0000000")) << at(2024, 3, 4) << "none";
    QTest::newRow("weekly: mask too short")
        << weekly(tenOClock, 1, QStringLiteral("101")) << at(2024, 3, 4) << "unreadable";
    QTest::newRow("weekly: mask with other characters")
        << weekly(tenOClock, 1, QStringLiteral("10100x0")) << at(2024, 3, 4) << "unreadable";
    QTest::newRow("weekly: every 0 weeks")
        << weekly(tenOClock, 0, QStringLiteral("1000000")) << at(2024, 3, 4) << "unreadable";

    // Monthly.
    QTest::newRow("day 15, start 20 Jan, computed 10 Jan")
        << monthly(QStringLiteral("2024-01-20 09:00:00"), 15) << at(2024, 1, 10) << "2024-02-15 09:00:00";
    const Calc fifth = monthly(QStringLiteral("2024-02-01 09:00:00"), 5);
    QTest::newRow("day 5 handled 5 April 09:00") << fifth << at(2024, 4, 5, 9) << "2024-05-05 09:00:00";
    QTest::newRow("day 5 handled late on 7 April") << fifth << at(2024, 4, 7, 12) << "2024-05-05 09:00:00";
    QTest::newRow("day 5 saved in its minute")
        << Calc(fifth).saved() << at(2024, 4, 5, 9, 0, 30) << "2024-04-05 09:00:00";
    QTest::newRow("day 15 in December goes to January")
        << monthly(QStringLiteral("2024-01-01 09:00:00"), 15) << at(2024, 12, 15, 9) << "2025-01-15 09:00:00";
    QTest::newRow("day 5 repeating hourly until 12:00, handled 10:00") << Calc(fifth).repeating(1, Hours).until(
        QStringLiteral("12:00")) << at(2024, 4, 5, 10) << "2024-04-05 11:00:00";
    QTest::newRow("day 5 repeating hourly until 12:00, handled 12:00") << Calc(fifth).repeating(1, Hours).until(
        QStringLiteral("12:00")) << at(2024, 4, 5, 12) << "2024-05-05 09:00:00";
    const Calc thirtyFirst = monthly(QStringLiteral("2023-01-01 09:00:00"), 31);
    QTest::newRow("day 31 after January in a leap year") << thirtyFirst << at(2024, 1, 31, 9) << "2024-02-29 09:00:00";
    QTest::newRow("day 31 after January") << thirtyFirst << at(2023, 1, 31, 9) << "2023-02-28 09:00:00";
    QTest::newRow("day 31 due on 30 April") << Calc(thirtyFirst).saved() << at(2024, 4, 20) << "2024-04-30 09:00:00";
    QTest::newRow("day 31 handled on 30 April comes back on 31 May")
        << thirtyFirst << at(2024, 4, 30, 9) << "2024-05-31 09:00:00";
    QTest::newRow("day 31 handled on 29 February comes back on 31 March")
        << thirtyFirst << at(2024, 2, 29, 9) << "2024-03-31 09:00:00";
    QTest::newRow("day 30 future start in February")
        << monthly(QStringLiteral("2023-02-10 09:00:00"), 30) << at(2023, 1, 5) << "2023-02-28 09:00:00";
    QTest::newRow("monthly: day 0") << monthly(QStringLiteral("2024-01-01 09:00:00"), 0) << at(2024, 3, 5)
                                    << "unreadable";
    QTest::newRow("monthly: day 32") << monthly(QStringLiteral("2024-01-01 09:00:00"), 32) << at(2024, 3, 5)
                                     << "unreadable";
    Calc noTime = fifth;
    noTime.timeOfDay = QStringLiteral("9h");
    QTest::newRow("monthly: unreadable time of day") << noTime << at(2024, 3, 5) << "unreadable";

    // Yearly.
    QTest::newRow("1 October, start 2 November: next year") << yearly(QStringLiteral("2024-11-02 08:00:00"), 10,
        QStringLiteral("1")) << at(2024, 10, 20) << "2025-10-01 08:00:00";
    const Calc fifthMarch = yearly(QStringLiteral("2020-01-01 08:00:00"), 3, QStringLiteral(" 5 "));
    QTest::newRow("5 March later this year") << fifthMarch << at(2024, 1, 10) << "2024-03-05 08:00:00";
    QTest::newRow("5 March handled on the day") << fifthMarch << at(2024, 3, 5, 8) << "2025-03-05 08:00:00";
    QTest::newRow("5 March behind us") << fifthMarch << at(2024, 6, 1) << "2025-03-05 08:00:00";
    const Calc leapDay = yearly(QStringLiteral("2020-01-01 08:00:00"), 2, QStringLiteral("29"));
    QTest::newRow("29 February handled in a leap year") << leapDay << at(2024, 2, 29, 8) << "2025-02-28 08:00:00";
    QTest::newRow("29 February in a common year is the 28th") << leapDay << at(2025, 2, 28, 8) << "2026-02-28 08:00:00";
    QTest::newRow("29 February comes back in the next leap year")
        << leapDay << at(2027, 2, 28, 8) << "2028-02-29 08:00:00";
    QTest::newRow("31 April is its last day") << yearly(QStringLiteral("2020-01-01 08:00:00"), 4, QStringLiteral("31"))
                                              << at(2024, 1, 1) << "2024-04-30 08:00:00";
    QTest::newRow("yearly: month 13") << yearly(QStringLiteral("2020-01-01 08:00:00"), 13, QStringLiteral("1"))
                                      << at(2024, 1, 1) << "unreadable";
    QTest::newRow("yearly: day not a number")
        << yearly(QStringLiteral("2020-01-01 08:00:00"), 3, QStringLiteral("x")) << at(2024, 1, 1) << "unreadable";

    // Lunar yearly. Lunar 2023 and 2029 end in a 30-day 腊月, 2024 to 2028 in a 29-day one.
    const Calc newYearsEve = lunarYearly(QStringLiteral("2023-01-01 20:00:00"), 12, QStringLiteral("30"));
    QTest::newRow("腊月三十 in a 30-day 腊月") << newYearsEve << at(2024, 1, 10) << "2024-02-09 20:00:00";
    QTest::newRow("腊月三十 in a 29-day 腊月 is its 29th")
        << newYearsEve << at(2024, 2, 9, 20) << "2025-01-28 20:00:00";
    QTest::newRow("八月三十 in a 29-day 八月") << lunarYearly(QStringLiteral("2025-01-01 20:00:00"), 8,
        QStringLiteral("30")) << at(2026, 1, 1) << "2026-10-09 20:00:00";
    const Calc birthday = lunarYearly(QStringLiteral("2025-01-01 07:00:00"), 6, QStringLiteral("10"));
    QTest::newRow("六月初十 in 2025 falls in 六月, not in 闰六月")
        << birthday << at(2025, 6, 1) << "2025-07-04 07:00:00";
    QTest::newRow("after 六月初十 2025 the 闰六月 is passed over")
        << birthday << at(2025, 7, 4, 7) << "2026-07-23 07:00:00";
    const QString midAutumnTen = QStringLiteral("10:00:00");
    QTest::newRow("start in the lunar year before its occurrence")
        << lunarYearly(QStringLiteral("2025-09-01 ") + midAutumnTen, 8, QStringLiteral("15")).saved() << at(2025, 9, 1)
        << "2025-10-06 10:00:00";
    QTest::newRow("start after the lunar year's occurrence: the next lunar year")
        << lunarYearly(QStringLiteral("2025-10-07 ") + midAutumnTen, 8, QStringLiteral("15")).saved() << at(2025, 9, 1)
        << "2026-09-25 10:00:00";
    QTest::newRow("start in January, still the lunar year before: its 八月十五 is passed")
        << lunarYearly(QStringLiteral("2026-01-10 ") + midAutumnTen, 8, QStringLiteral("15")).saved() << at(2026, 1, 10)
        << "2026-09-25 10:00:00";
    const Calc midAutumn = lunarYearly(QStringLiteral("2020-01-01 09:00:00"), 8, QStringLiteral("15"))
                               .repeating(30, Minutes)
                               .until(QStringLiteral("10:00"));
    QTest::newRow("lunar: today while its time is ahead") << midAutumn << at(2026, 9, 25, 8) << "2026-09-25 09:00:00";
    QTest::newRow("lunar: repeat later the same day") << midAutumn << at(2026, 9, 25, 9) << "2026-09-25 09:30:00";
    QTest::newRow("lunar: past the stop goes to next lunar year")
        << midAutumn << at(2026, 9, 25, 10) << "2027-09-15 09:00:00";
    QTest::newRow("lunar power task never repeats")
        << lunarYearly(QStringLiteral("2020-01-01 09:00:00"), 8, QStringLiteral("15")).powerTask(30)
        << at(2026, 9, 25, 9) << "2027-09-15 09:00:00";
    QTest::newRow("lunar: month 13") << lunarYearly(QStringLiteral("2020-01-01 08:00:00"), 13, QStringLiteral("1"))
                                     << at(2024, 1, 1) << "unreadable";
    QTest::newRow("lunar: day 31") << lunarYearly(QStringLiteral("2020-01-01 08:00:00"), 1, QStringLiteral("31"))
                                   << at(2024, 1, 1) << "unreadable";
    QTest::newRow("lunar: beyond the table")
        << lunarYearly(QStringLiteral("2020-01-01 08:00:00"), 1, QStringLiteral("1")) << at(2101, 3, 1) << "unreadable";

    // Official working days, 08:30; 2026-02-14 and 2026-10-10 are make-up Saturdays.
    const Calc clockIn = workdays(QStringLiteral("2026-01-01 08:30:00"));
    QTest::newRow("Friday before the make-up Saturday") << clockIn << at(2026, 2, 13, 8, 30) << "2026-02-14 08:30:00";
    QTest::newRow("make-up Saturday to the end of the Spring Festival")
        << clockIn << at(2026, 2, 14, 8, 30) << "2026-02-24 08:30:00";
    QTest::newRow("inside the Spring Festival") << clockIn << at(2026, 2, 21, 10) << "2026-02-24 08:30:00";
    QTest::newRow("before National Day to the day after it")
        << clockIn << at(2026, 9, 30, 8, 30) << "2026-10-08 08:30:00";
    QTest::newRow("Friday after National Day to the make-up Saturday")
        << clockIn << at(2026, 10, 9, 9) << "2026-10-10 08:30:00";
    QTest::newRow("an ordinary Saturday is off") << clockIn << at(2026, 3, 6, 9) << "2026-03-09 08:30:00";
    QTest::newRow("into a year without an arrangement: Friday 1 January")
        << clockIn << at(2026, 12, 31, 9) << "2027-01-01 08:30:00";
    QTest::newRow("a year without an arrangement: Monday to Friday")
        << clockIn << at(2027, 3, 5, 9) << "2027-03-08 08:30:00";
    QTest::newRow("future start inside the holiday: the first working day")
        << workdays(QStringLiteral("2026-02-16 08:30:00")).saved() << at(2026, 2, 1) << "2026-02-24 08:30:00";
    QTest::newRow("saved in the minute of a working day: due now")
        << Calc(clockIn).saved() << at(2026, 2, 14, 8, 30, 40) << "2026-02-14 08:30:00";
    const Calc clockInReminder
        = workdays(QStringLiteral("2026-01-01 08:30:00")).repeating(15, Minutes).until(QStringLiteral("09:00"));
    QTest::newRow("working day: repeat later the same day")
        << clockInReminder << at(2026, 2, 14, 8, 45) << "2026-02-14 09:00:00";
    QTest::newRow("working day: past the stop goes to the next working day")
        << clockInReminder << at(2026, 2, 14, 9) << "2026-02-24 08:30:00";
    QTest::newRow("no repeats on a day off") << clockInReminder << at(2026, 3, 1, 8, 40) << "2026-03-02 08:30:00";
    QTest::newRow("working days: unreadable start")
        << workdays(QStringLiteral("2026-02-30 08:30")) << at(2026, 3, 1) << "unreadable";

    // Once-only.
    const Calc twentyMinutes = once(QStringLiteral("2024-03-05 09:00:00")).repeating(20, Minutes);
    QTest::newRow("once every 20 minutes handled 09:00") << twentyMinutes << at(2024, 3, 5, 9) << "2024-03-05 09:20:00";
    QTest::newRow("once repeating, start days ago: from today's time")
        << once(QStringLiteral("2024-03-01 09:00:00")).repeating(20, Minutes) << at(2024, 3, 5, 9, 50)
        << "2024-03-05 10:00:00";
    QTest::newRow("once repeating may run past midnight")
        << once(QStringLiteral("2024-03-05 23:50:00")).repeating(20, Minutes) << at(2024, 3, 5, 23, 50)
        << "2024-03-06 00:10:00";
    QTest::newRow("once repeating always steps, even from a future start")
        << Calc(twentyMinutes).saved() << at(2024, 3, 5, 8) << "2024-03-05 09:20:00";
    QTest::newRow("once without repetition returns a past start")
        << once(QStringLiteral("2024-03-05 09:00:00")) << at(2024, 3, 7) << "2024-03-05 09:00:00";
    QTest::newRow("once power task returns its start")
        << once(QStringLiteral("2024-03-05 09:00:00")).powerTask(30) << at(2024, 3, 5, 9) << "2024-03-05 09:00:00";
    QTest::newRow("once: repeat every 0")
        << once(QStringLiteral("2024-03-05 09:00:00")).repeating(0, Minutes) << at(2024, 3, 5, 9) << "unreadable";
    QTest::newRow("once: unreadable start") << once(QStringLiteral("soon")) << at(2024, 3, 5, 9) << "unreadable";
}

void TestNextOccurrence::calculation()
{
    QFETCH(Calc, calc);
    QFETCH(WallTime, now);
    QFETCH(QString, expected);
    QCOMPARE(describe(calc.run(now)), expected);
}

void TestNextOccurrence::reschedule_data()
{
    QTest::addColumn<TaskRecord>("task");
    QTest::addColumn<int>("lead");
    QTest::addColumn<WallTime>("now");
    QTest::addColumn<bool>("finish");
    QTest::addColumn<QString>("next"); // empty: nothing written

    const QString day = QStringLiteral("2024-03-05");
    const QString nine = QStringLiteral("09:00");

    QTest::newRow("daily reminder moves to tomorrow")
        << Row(WayDaily, day, QStringLiteral("08:00")).t << 1 << at(2024, 3, 5, 8) << false << "2024-03-06 08:00:00";
    QTest::newRow("shutdown missed by a minute is rescheduled")
        << Row(WayDaily, day, QStringLiteral("08:00"), TypeShutdown.toString()).t << 1 << at(2024, 3, 5, 8, 1) << false
        << "2024-03-06 08:00:00";
    QTest::newRow("empty type counts as a power task: no repetition")
        << Row(WayDaily, day, nine, QString()).repeating(30, Minutes).t << 1 << at(2024, 3, 5, 9) << false
        << "2024-03-06 09:00:00";
    QTest::newRow("reminder type repeats") << Row(WayDaily, day, nine).repeating(30, Minutes).t << 1
                                           << at(2024, 3, 5, 9) << false << "2024-03-05 09:30:00";
    QTest::newRow("enable in the current minute keeps it due")
        << Row(WayDaily, day, nine).t << 0 << at(2024, 3, 5, 9, 0, 30) << false << "2024-03-05 09:00:00";
    QTest::newRow("weekly without a flagged day is finished")
        << Row(WayWeekly, day, nine).space(1, QStringLiteral("0000000")).t << 1 << at(2024, 3, 5, 9) << true << "";
    QTest::newRow("weekly with a malformed mask stays marked")
        << Row(WayWeekly, day, nine).space(1, QStringLiteral("1x")).t << 1 << at(2024, 3, 5, 9) << false << "";
    QTest::newRow("monthly with day 0 stays marked")
        << Row(WayMonthly, day, nine).space(0).t << 1 << at(2024, 3, 5, 9) << false << "";
    QTest::newRow("yearly row reads its day from the second column")
        << Row(WayYearly, day, nine).space(3, QStringLiteral("5")).t << 1 << at(2024, 3, 5, 9) << false
        << "2025-03-05 09:00:00";
    QTest::newRow("lunar yearly row reads its month and day from the two columns")
        << Row(WayLunarYearly, day, nine).space(8, QStringLiteral("15")).t << 1 << at(2026, 9, 25, 9) << false
        << "2027-09-15 09:00:00";
    QTest::newRow("working-day row follows the program's arrangement")
        << Row(WayWorkdays, day, nine).t << 1 << at(2026, 2, 14, 9) << false << "2026-02-24 09:00:00";
    QTest::newRow("lunar yearly with day 31 stays marked")
        << Row(WayLunarYearly, day, nine).space(8, QStringLiteral("31")).t << 1 << at(2026, 9, 25, 9) << false << "";
    QTest::newRow("unreadable start date stays marked")
        << Row(WayDaily, QStringLiteral("2024-13-01"), nine).t << 1 << at(2024, 3, 5, 9) << false << "";
    QTest::newRow("unreadable time stays marked")
        << Row(WayDaily, day, QStringLiteral("9 Uhr")).t << 1 << at(2024, 3, 5, 9) << false << "";
    QTest::newRow("at start-up keeps its stored time, even a past one")
        << Row(WayAtStartup, day, nine).t << 1 << at(2024, 6, 1) << false << "2024-03-05 09:00:00";
    QTest::newRow("at start-up with an unreadable stored time stays marked")
        << Row(WayAtStartup, day, nine).stored(QStringLiteral("?")).t << 1 << at(2024, 6, 1) << false << "";
    QTest::newRow("unknown way stays marked") << Row(9, day, nine).t << 1 << at(2024, 3, 5, 9) << false << "";

    // Once-only.
    QTest::newRow("once without repetition is finished when acknowledged")
        << Row(WayOnce, day, nine).t << 1 << at(2024, 3, 5, 9, 0, 40) << true << "2024-03-05 09:00:00";
    QTest::newRow("once repeating without stop is finished after its first occurrence")
        << Row(WayOnce, day, nine).repeating(20, Minutes).t << 1 << at(2024, 3, 5, 9) << true << "2024-03-05 09:20:00";
    QTest::newRow("once repeating with an unreadable stop is finished")
        << Row(WayOnce, day, nine).repeating(20, Minutes).until(QStringLiteral("zehn")).t << 1 << at(2024, 3, 5, 9)
        << true << "2024-03-05 09:20:00";
    QTest::newRow("once with a stop but no repetition: its time has passed")
        << Row(WayOnce, day, nine).until(QStringLiteral("23:00")).t << 1 << at(2024, 3, 5, 9) << true
        << "2024-03-05 09:00:00";
    QTest::newRow("enabling a once-only task before its time keeps it")
        << Row(WayOnce, day, nine).t << 0 << at(2024, 3, 5, 8) << false << "2024-03-05 09:00:00";
    QTest::newRow("enabling a once-only task in its minute keeps it due")
        << Row(WayOnce, day, nine).t << 0 << at(2024, 3, 5, 9, 0, 50) << false << "2024-03-05 09:00:00";
    QTest::newRow("enabling a once-only task whose time has passed finishes it")
        << Row(WayOnce, day, nine).t << 0 << at(2024, 3, 5, 9, 1) << true << "2024-03-05 09:00:00";
    QTest::newRow("once with an unreadable start stays marked")
        << Row(WayOnce, QStringLiteral("05.03.2024"), nine).t << 1 << at(2024, 3, 5, 9) << false << "";
}

void TestNextOccurrence::reschedule()
{
    QFETCH(TaskRecord, task);
    QFETCH(int, lead);
    QFETCH(WallTime, now);
    QFETCH(bool, finish);
    QFETCH(QString, next);

    const Reschedule r = rescheduleTask(task, lead, now);
    QCOMPARE(r.finish, finish);
    QCOMPARE(r.next ? dateTimeText(*r.next) : QString(), next);
}

// The run-file day of a once-only task from 09:00 every 20 minutes until 10:00, driven the way
// the scan drives it: each handled occurrence writes the time the next one is due.
void TestNextOccurrence::onceOnlyRunFileDay()
{
    TaskRecord task = Row(WayOnce, QStringLiteral("2024-03-05"), QStringLiteral("09:00"), TypeRunFile.toString())
                          .repeating(20, Minutes)
                          .until(QStringLiteral("10:00"))
                          .t;
    QStringList ran;
    WallTime due = at(2024, 3, 5, 9);
    for (int guard = 0; guard < 10 && task.Tspace != 0; ++guard) {
        ran.append(timeText(due.time()));
        const Reschedule r = rescheduleTask(task, 1, due.addSecs(5));
        QVERIFY(r.next);
        if (r.finish)
            task.Tspace = 0;
        due = *r.next;
    }
    QCOMPARE(ran, QStringList({ QStringLiteral("09:00"), QStringLiteral("09:20"), QStringLiteral("09:40") }));
    QCOMPARE(task.Tspace, qint64(0));
}

// Names the random case only when a check on it fails; `context` is the test's own describer.
#define CHECK(statement)                                                                                               \
    do {                                                                                                               \
        if (!(statement))                                                                                              \
            QFAIL(QByteArray(QByteArray(#statement "; ") + context()).constData());                                    \
    } while (false)

namespace {

// Random values across years, with month ends, leap days and the edges of the day favoured.
class Dice {
public:
    explicit Dice(quint32 seed)
        : m_rng(seed)
    {
    }

    int between(int low, int high) { return int(m_rng.bounded(low, high + 1)); }
    bool chance(int percent) { return between(1, 100) <= percent; }
    template<typename T> T pick(std::initializer_list<T> values)
    {
        return *(values.begin() + between(0, int(values.size()) - 1));
    }

    QDate date()
    {
        const int year = between(1999, 2031);
        const int month = between(1, 12);
        const int last = QDate(year, month, 1).daysInMonth();
        const int day = chance(30) ? last : chance(10) ? 1 : between(1, last);
        return QDate(year, month, day);
    }

    QTime time()
    {
        if (chance(15))
            return pick({ QTime(0, 0), QTime(23, 59, 59), QTime(23, 59), QTime(0, 0, 30) });
        return QTime(between(0, 23), between(0, 59), chance(50) ? 0 : between(0, 59));
    }

    QString mask()
    {
        QString m;
        for (int i = 0; i < 7; ++i)
            m.append(chance(35) ? u'1' : u'0');
        if (!m.contains(u'1'))
            m[between(0, 6)] = u'1';
        return m;
    }

private:
    QRandomGenerator m_rng;
};

// A valid row of any recurring or once-only way, its start near `now`.
TaskRecord randomValidRow(Dice &dice, const WallTime &now)
{
    TaskRecord t;
    t.ID = 1;
    t.Tway = dice.chance(25) ? dice.pick({ WayLunarYearly, WayWorkdays }) : dice.between(WayDaily, WayOnce);
    t.Ttype = dice.pick({ TypeReminder, TypeRunFile, TypeRestart, TypeShutdown }).toString();
    const QDate start = dice.chance(20) ? now.date() : now.date().addDays(dice.between(-800, 400));
    // Half the starts share now's time of day so that the lead decides.
    const QTime time = dice.chance(50) ? QTime(now.time().hour(), now.time().minute()) : dice.time();
    t.Tstartdate = dateText(start);
    t.Ttime = timeText(time);
    switch (t.Tway) {
    case WayDaily:
        t.Tspace = dice.chance(50) ? 1 : dice.between(1, 365);
        break;
    case WayWeekly:
        t.Tspace = dice.chance(50) ? 1 : dice.between(1, 52);
        t.Tspace2 = dice.mask();
        break;
    case WayMonthly:
        t.Tspace = dice.chance(40) ? dice.between(28, 31) : dice.between(1, 31);
        break;
    case WayYearly:
        t.Tspace = dice.between(1, 12);
        t.Tspace2 = QString::number(dice.chance(40) ? dice.between(28, 31) : dice.between(1, 31));
        break;
    case WayLunarYearly:
        t.Tspace = dice.between(1, 12);
        t.Tspace2 = QString::number(dice.chance(40) ? dice.between(29, 30) : dice.between(1, 30));
        break;
    default:
        t.Tspace = 1;
        break;
    }
    t.TreDoYN = isPowerType(t.Ttype) ? dice.between(30, 60) : dice.between(0, 1);
    t.TreDotime = dice.chance(30) ? 1 : dice.between(1, 99);
    t.TreDotimetag = dice.chance(60) ? Minutes : Hours;
    t.TreDoStopYN = dice.between(0, 1);
    t.TreDoStoptime = timeText(QTime(dice.between(0, 23), dice.between(0, 59)));
    t.TNextDotime = dateTimeText(makeWallTime(start, time));
    return t;
}

// Damages some fields of a row the way a broken store or an old version could.
void damage(Dice &dice, TaskRecord &t)
{
    if (dice.chance(25))
        t.Tstartdate
            = dice.pick<QStringView>({ u"", u"2023-02-29", u"2024-13-01", u"yesterday", u"2024-03-05 08:00:00" })
                  .toString();
    if (dice.chance(20))
        t.Ttime = dice.pick<QStringView>({ u"", u"24:00", u"8", u"08:00:00", u"08h00" }).toString();
    if (dice.chance(25))
        t.Tspace = dice.pick<qint64>({ 0, -1, -365, 32, 13, 400, 100000, Q_INT64_C(9000000000000000000) });
    if (dice.chance(25))
        t.Tspace2
            = dice.pick<QStringView>({ u"", u"0000000", u"101", u"10100x0", u"x", u"-3", u"0", u"32", u"1111111" })
                  .toString();
    if (dice.chance(25))
        t.TreDotime = dice.pick({ 0, -1, -99, 1440, 2147483647 });
    if (dice.chance(15))
        t.TreDotimetag = dice.pick<QStringView>({ u"", u"min", u"分" }).toString();
    if (dice.chance(15))
        t.TreDoYN = dice.pick({ -1, 2, 99 });
    if (dice.chance(15))
        t.TreDoStopYN = dice.pick({ -1, 2 });
    if (dice.chance(20))
        t.TreDoStoptime = dice.pick<QStringView>({ u"", u"25:00", u"noon", u"10" }).toString();
    if (dice.chance(15))
        t.Ttype = dice.pick<QStringView>({ u"", u"未知" }).toString();
    if (dice.chance(10))
        t.Tway = dice.pick({ -1, 5, 6, 255 });
    if (dice.chance(15))
        t.TNextDotime = dice.pick<QStringView>({ u"", u"never", u"2024-02-30 08:00:00" }).toString();
}

WallTime randomNow(Dice &dice)
{
    return makeWallTime(dice.date(), dice.time());
}

} // namespace

void TestNextOccurrence::validSchedulesKeepTheirPromises()
{
    Dice dice(20240229);
    qint64 slowest = 0;
    QElapsedTimer timer;
    for (int i = 0; i < 4000; ++i) {
        const WallTime now = randomNow(dice);
        const TaskRecord t = randomValidRow(dice, now);
        const int lead = dice.between(0, 1);
        const auto context = [&] {
            return (QStringLiteral("way %1 start %2 %3 space %4/%5 repeat %6 %7%8 stop %9 %10 lead %11 now %12")
                        .arg(t.Tway)
                        .arg(t.Tstartdate, t.Ttime)
                        .arg(t.Tspace)
                        .arg(t.Tspace2)
                        .arg(t.TreDoYN)
                        .arg(t.TreDotime)
                        .arg(t.TreDotimetag)
                        .arg(t.TreDoStopYN)
                        .arg(t.TreDoStoptime)
                        .arg(lead)
                        .arg(dateTimeText(now)))
                .toUtf8();
        };

        timer.start();
        const NextTime next = nextDueTime(t, lead, now);
        slowest = std::max(slowest, timer.nsecsElapsed());

        CHECK(next.isAt());
        const WallTime r = next.time;
        const QDate startDate = *parseDate(t.Tstartdate);
        const QTime timeOfDay = *parseTime(t.Ttime);
        const bool repeats = t.TreDoYN != 0 && !isPowerType(t.Ttype);

        if (t.Tway == WayOnce) {
            if (repeats)
                CHECK(MinuteSpan(now, r) >= lead);
            else
                CHECK(r == makeWallTime(startDate, timeOfDay));
            continue;
        }

        CHECK(MinuteSpan(now, r) >= lead);
        CHECK(r.date() >= startDate);
        const QDate from = std::max(startDate, now.date());
        const qint64 horizon = t.Tway == WayDaily ? t.Tspace
            : t.Tway == WayWeekly                 ? 7 * t.Tspace
            : t.Tway == WayMonthly                ? 62
            : t.Tway == WayWorkdays               ? 12
                                                  : 385;
        CHECK(DaySpan(from, r.date()) <= horizon);

        if (t.Tway == WayWeekly)
            CHECK(t.Tspace2[r.date().dayOfWeek() - 1] == u'1');
        if (t.Tway == WayMonthly)
            CHECK(r.date().day() == std::min<int>(t.Tspace, r.date().daysInMonth()));
        if (t.Tway == WayYearly) {
            CHECK(r.date().month() == t.Tspace);
            CHECK(r.date().day() == std::min(t.Tspace2.toInt(), r.date().daysInMonth()));
        }
        if (t.Tway == WayLunarYearly) {
            const LunarDate l = *toLunar(r.date());
            CHECK(!l.leap && l.month == t.Tspace);
            CHECK(l.day == std::min(t.Tspace2.toInt(), monthLength(l.year, l.month, false)));
        }
        if (t.Tway == WayWorkdays)
            CHECK(HolidayCalendar::current().isWorkday(r.date()));

        // Either the occurrence's own time, or a repeat on the grid of that day that keeps to
        // the stop time.
        if (r.time() != timeOfDay) {
            CHECK(repeats);
            CHECK(r.date() == now.date());
            const qint64 step = qint64(t.TreDotime) * (t.TreDotimetag == Minutes ? 60 : 3600);
            CHECK(SecondSpan(makeWallTime(r.date(), timeOfDay), r) % step == 0);
            if (t.TreDoStopYN == 1)
                CHECK(MinuteSpan(makeWallTime(r.date(), *parseTime(t.TreDoStoptime)), r) <= 0);
        }
    }
    QVERIFY2(slowest < 50'000'000, qPrintable(QStringLiteral("slowest call %1 ns").arg(slowest)));
}

void TestNextOccurrence::handledRowsNeverRingAgainAtOnce()
{
    Dice dice(1440);
    qint64 slowest = 0;
    QElapsedTimer timer;
    for (int i = 0; i < 6000; ++i) {
        const WallTime now = randomNow(dice);
        TaskRecord t = randomValidRow(dice, now);
        if (dice.chance(70))
            damage(dice, t);
        const auto context = [&] {
            return (QStringLiteral("way %1 type %2 start '%3' '%4' space %5/'%6' repeat %7 %8 '%9' "
                                   "stop %10 '%11' stored '%12' now %13")
                        .arg(t.Tway)
                        .arg(t.Ttype, t.Tstartdate, t.Ttime)
                        .arg(t.Tspace)
                        .arg(t.Tspace2)
                        .arg(t.TreDoYN)
                        .arg(t.TreDotime)
                        .arg(t.TreDotimetag)
                        .arg(t.TreDoStopYN)
                        .arg(t.TreDoStoptime, t.TNextDotime, dateTimeText(now)))
                .toUtf8();
        };

        timer.start();
        const Reschedule r = rescheduleTask(t, 1, now);
        slowest = std::max(slowest, timer.nsecsElapsed());

        if (r.next)
            CHECK(r.next->isValid() && r.next->date().year() <= 9999);
        if (t.Tway == WayAtStartup) {
            // Its stored time stays; a row whose schedule cannot be read is left as it is.
            CHECK(!r.finish);
            CHECK(r.next == (scheduleOf(t) ? parseDateTime(t.TNextDotime) : std::nullopt));
            continue;
        }
        CHECK(r.finish || !r.next || MinuteSpan(now, *r.next) >= 1);
    }
    QVERIFY2(slowest < 50'000'000, qPrintable(QStringLiteral("slowest call %1 ns").arg(slowest)));
}

QTEST_GUILESS_MAIN(TestNextOccurrence)
#include "tst_nextoccurrence.moc"
