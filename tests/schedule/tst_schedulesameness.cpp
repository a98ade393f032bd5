// The typed schedule against the row functions it replaces (nextDueTime, rescheduleTask,
// firstDueTime, taskOccurrences, ringTimesOfDay): random rows of every way, intact and
// damaged, at random moments and at the edges of their occurrences, must get the same answers.
// Where the two readings differ on purpose, the row the old functions are given is the one
// that states the difference. The seed is printed with a failing case; VELMORA_SEED repeats a run.

#include "schedule/rowreference.h"
#include "schedule/schedule.h"

#include <QRandomGenerator>
#include <QTest>

#include <limits>

using namespace velmora;
using reference::FirstDue;

namespace {

const QString Minutes = UnitMinutes.toString();
const QString Hours = UnitHours.toString();
constexpr int MinutesPerDay = 24 * 60;

class Dice {
public:
    explicit Dice(quint32 seed)
        : m_rng(seed)
    {
    }

    int between(int low, int high) { return int(m_rng.bounded(qint64(low), qint64(high) + 1)); }
    bool chance(int percent) { return between(1, 100) <= percent; }
    template<typename T> T pick(std::initializer_list<T> values)
    {
        return *(values.begin() + between(0, int(values.size()) - 1));
    }
    QString pickText(std::initializer_list<QStringView> values) { return pick(values).toString(); }

    QDate day()
    {
        if (chance(4)) // around the first lunar new year of the table
            return QDate(1901, 1, 1).addDays(between(0, 120));
        if (chance(3)) // around its last
            return QDate(2100, 12, 1).addDays(between(0, 120));
        if (chance(2))
            return QDate(9999, 12, between(1, 31));
        if (chance(8))
            return QDate(pick({ 2024, 2028, 2032 }), 2, 29);
        const int year = between(2020, 2031);
        const int month = between(1, 12);
        const int last = QDate(year, month, 1).daysInMonth();
        return QDate(year, month, chance(35) ? last : chance(10) ? 1 : between(1, last));
    }

    QTime time()
    {
        if (chance(15))
            return pick({ QTime(0, 0), QTime(23, 59), QTime(23, 59, 59), QTime(0, 0, 30), QTime(12, 0) });
        return QTime(between(0, 23), between(0, 59), chance(20) ? between(1, 59) : 0);
    }

    QString mask()
    {
        QString m;
        for (int i = 0; i < 7; ++i)
            m.append(chance(35) ? u'1' : u'0');
        return m;
    }

private:
    QRandomGenerator m_rng;
};

QString storedTimeText(QTime t)
{
    return t.second() != 0 ? timeTextWithSeconds(t) : timeText(t);
}

// A row as a store may hold it; `storedForms` is false where a value is readable but not written
// as the program writes it, so that writing the schedule back changes its text.
struct Drawn {
    TaskRecord row;
    bool storedForms = true;
};

Drawn drawRow(Dice &dice)
{
    Drawn d;
    TaskRecord &t = d.row;
    const auto loose = [&d] { d.storedForms = false; };
    t.ID = 1;
    t.Tway = dice.chance(4) ? dice.pick({ -1, 8, 9, 255 }) : dice.between(0, 7);
    t.Ttype = dice.chance(15) ? dice.pick({ TypeRestart, TypeShutdown }).toString()
        : dice.chance(6)      ? dice.pickText({ u"", u"  ", u"未知" })
                              : dice.pick({ TypeReminder, TypeRunFile }).toString();
    const bool power = isPowerType(t.Ttype) || t.Ttype.trimmed().isEmpty();
    const bool readsRepeat = !power && t.Tway != WayAtStartup;

    const QDate start = dice.day();
    t.Tstartdate = dateText(start);
    if (dice.chance(4)) {
        t.Tstartdate = QStringLiteral("%1/%2/%3").arg(start.year()).arg(start.month()).arg(start.day());
        loose();
    } else if (dice.chance(4)) {
        t.Tstartdate = dice.pickText({ u"", u"2023-02-29", u"2024-13-01", u"yesterday" });
    }
    const QTime time = dice.time();
    t.Ttime = storedTimeText(time);
    if (dice.chance(4) && time.hour() < 10) {
        t.Ttime = QStringLiteral("%1:%2").arg(time.hour()).arg(time.minute(), 2, 10, QLatin1Char('0'));
        loose();
    } else if (dice.chance(3) && time.second() == 0) {
        t.Ttime = timeTextWithSeconds(time);
        loose();
    } else if (dice.chance(5)) {
        t.Ttime = dice.pickText({ u"", u" ", u"24:00", u"12:60", u"noon" });
    }

    t.TendYN = dice.chance(3) ? dice.pick({ 2, -1 }) : dice.chance(38) ? 1 : 0;
    t.Tenddate = dateText(start.addDays(dice.between(-20, 900)));
    if (dice.chance(5)) {
        t.Tenddate = dice.pickText({ u"", u"2023-02-29", u"never" });
    } else if (dice.chance(3)) {
        t.Tenddate.replace(u'-', u'/');
        if (t.TendYN == 1)
            loose();
    }

    switch (t.Tway) {
    case WayDaily:
        t.Tspace = dice.chance(50) ? 1
            : dice.chance(80)      ? dice.between(2, 400)
                                   : dice.pick<qint64>({ 0, -1, 1'000'000, 4'000'001, Q_INT64_C(1'000'000'000'000) });
        break;
    case WayWeekly:
        t.Tspace = dice.chance(50) ? 1
            : dice.chance(80)      ? dice.between(2, 52)
                                   : dice.pick<qint64>({ 0, -1, MaxWeeksBetween, MaxWeeksBetween + 1, 1'000'000'000 });
        break;
    case WayMonthly:
        t.Tspace = dice.chance(5) ? dice.pick<qint64>({ 0, 32, -1 })
            : dice.chance(40)     ? dice.between(28, 31)
                                  : dice.between(1, 31);
        break;
    case WayYearly:
    case WayLunarYearly:
        t.Tspace = dice.chance(5) ? dice.pick<qint64>({ 0, 13, -1 }) : dice.between(1, 12);
        break;
    case WayWorkdays:
        t.Tspace = dice.chance(90) ? 1 : dice.chance(50) ? 0 : dice.pick<qint64>({ 2, -3 });
        if (t.Tspace != 0 && t.Tspace != 1)
            loose();
        break;
    default:
        t.Tspace = dice.chance(85) ? 1 : dice.pick<qint64>({ 0, 3, -2, 365 });
        break;
    }

    switch (t.Tway) {
    case WayWeekly:
        t.Tspace2 = dice.chance(4) ? dice.pickText({ u"101", u"10101010", u"10100x0", u"", u" 101010" }) : dice.mask();
        break;
    case WayYearly:
    case WayLunarYearly: {
        const int high = t.Tway == WayYearly ? 31 : 30;
        const int day = dice.chance(40) ? dice.between(high - 2, high) : dice.between(1, high);
        t.Tspace2 = QString::number(day);
        if (dice.chance(4)) {
            t.Tspace2 = dice.pick({ u' ' + t.Tspace2, u'0' + t.Tspace2, u'+' + t.Tspace2 });
            loose();
        } else if (dice.chance(5)) {
            t.Tspace2 = dice.pickText({ u"", u"x", u"0", u"31", u"32", u"-3" });
        }
        break;
    }
    case WayWorkdays:
        if (dice.chance(10)) {
            t.Tspace2 = QStringLiteral("0101010");
            loose();
        }
        break;
    default:
        // What an earlier way left behind.
        t.Tspace2 = dice.pickText({ u"", u"", u"1010100", u"15" });
        break;
    }

    t.TreDoYN = power && dice.chance(80) ? dice.between(10, 120)
        : dice.chance(5)                 ? dice.pick({ 2, -1 })
                                         : dice.between(0, 1);
    if (readsRepeat && t.TreDoYN != 0 && t.TreDoYN != 1)
        loose();
    const bool repeatRead = readsRepeat && t.TreDoYN != 0;
    t.TreDotime = dice.chance(40) ? dice.between(1, 5)
        : dice.chance(85)         ? dice.between(1, 180)
                                  : dice.pick({ 0, -1, 720, 1440, 100000, std::numeric_limits<int>::max() });
    t.TreDotimetag = dice.chance(5) ? dice.pickText({ u"", u"秒" }) : dice.chance(52) ? Minutes : Hours;
    if (repeatRead && t.TreDotimetag != Minutes && t.TreDotimetag != Hours)
        loose();
    t.TreDoStopYN = dice.chance(4) ? 2 : dice.between(0, 1);
    if (repeatRead && t.TreDoStopYN == 2)
        loose();
    QTime stop(dice.between(0, 23), dice.between(0, 59), dice.chance(3) ? dice.between(1, 59) : 0);
    // Half the stops on a repeat of the day, where inclusive and exclusive differ.
    const qint64 stepMinutes = qint64(t.TreDotime) * (t.TreDotimetag == Minutes ? 1 : 60);
    if (dice.chance(50) && stepMinutes > 0 && stepMinutes < MinutesPerDay) {
        const qint64 onGrid = time.hour() * 60 + time.minute() + stepMinutes * dice.between(0, 6);
        if (onGrid < MinutesPerDay)
            stop = QTime(int(onGrid / 60), int(onGrid % 60));
    }
    t.TreDoStoptime = dice.chance(7) ? dice.pickText({ u"", u"25:00", u"noon" }) : storedTimeText(stop);

    t.TNextDotime = dice.chance(10) ? dice.pickText({ u"", u"soon", u"2024-02-30 08:00:00" })
                                    : dateTimeText(makeWallTime(start.addDays(dice.between(-3, 60)), dice.time()));
    return d;
}

// Moments around a row: anywhere near its start, on its start to the second, and at, just after and
// a minute after a time the old functions give.
QList<WallTime> momentsFor(Dice &dice, const TaskRecord &t)
{
    const QDate start = parseDate(t.Tstartdate).value_or(QDate(2024, 3, 5));
    const QTime time = parseTime(t.Ttime).value_or(QTime(8, 0));
    const auto near = [&] { return makeWallTime(start.addDays(dice.between(-20, 800)), dice.time()); };
    QList<WallTime> moments { near(), near(),
        makeWallTime(start, time).addSecs(dice.pick<qint64>({ -61, -60, -1, 0, 30, 59, 60, 61, 3600 })) };
    const NextTime next = reference::nextDueTime(t, dice.between(0, 1), moments.first());
    if (next.isAt())
        moments.append(next.time.addSecs(dice.pick<qint64>({ 0, 30, 59, 60 })));
    // A repeat of some day, the stop's own minute among them.
    const qint64 step = qint64(t.TreDotime) * (t.TreDotimetag == Minutes ? 60 : 3600);
    if (step > 0 && step < 86400) {
        const WallTime day = makeWallTime(start.addDays(dice.chance(50) ? 0 : dice.between(-2, 400)), time);
        moments.append(day.addSecs(step * dice.between(1, 8) + dice.pick<qint64>({ 0, 30 })));
    }
    return moments;
}

QString text(const NextTime &n)
{
    switch (n.kind) {
    case NextTime::Kind::At:
        return dateTimeText(n.time);
    case NextTime::Kind::None:
        return QStringLiteral("none");
    case NextTime::Kind::Unreadable:
        break;
    }
    return QStringLiteral("unreadable");
}

QString text(const Reschedule &r)
{
    return (r.finish ? QStringLiteral("finish ") : QStringLiteral("keep "))
        + (r.next ? dateTimeText(*r.next) : QStringLiteral("-"));
}

QString text(const FirstDue &f)
{
    switch (f.kind) {
    case FirstDue::Kind::At:
        return dateTimeText(f.time);
    case FirstDue::Kind::Expired:
        return QStringLiteral("expired");
    case FirstDue::Kind::Unusable:
        break;
    }
    return QStringLiteral("unusable");
}

QString text(const Schedule::FirstDue &f)
{
    switch (f.kind) {
    case Schedule::FirstDue::Kind::At:
        return dateTimeText(f.time);
    case Schedule::FirstDue::Kind::Expired:
        return QStringLiteral("expired");
    case Schedule::FirstDue::Kind::Unusable:
        break;
    }
    return QStringLiteral("unusable");
}

template<typename T> QString text(const QList<T> &list)
{
    QStringList parts;
    for (const T &v : list) {
        if constexpr (std::is_same_v<T, QTime>)
            parts.append(timeText(v));
        else
            parts.append(dateTimeText(v));
    }
    return parts.join(u' ');
}

QString text(const std::optional<QList<QTime>> &times)
{
    return times ? text(*times) : QStringLiteral("null");
}

QString describe(const TaskRecord &t)
{
    return QStringLiteral("way %1 type '%2' start '%3' '%4' end %5 '%6' space %7 '%8' repeat %9 %10 '%11' "
                          "stop %12 '%13' stored '%14'")
        .arg(t.Tway)
        .arg(t.Ttype, t.Tstartdate, t.Ttime)
        .arg(t.TendYN)
        .arg(t.Tenddate)
        .arg(t.Tspace)
        .arg(t.Tspace2)
        .arg(t.TreDoYN)
        .arg(t.TreDotime)
        .arg(t.TreDotimetag)
        .arg(t.TreDoStopYN)
        .arg(t.TreDoStoptime, t.TNextDotime);
}

// The old functions read the day in each row with the program's calendar.
struct Calendars {
    QString name;
    HolidayCalendar calendar;
};

QList<Calendars> calendars(Dice &dice)
{
    QList<Calendars> out;
    out.append({ QStringLiteral("no arrangement"), {} });

    // Weekdays off and weekends worked at random, as arrangements move days about.
    HolidayCalendar arranged;
    for (int year = 2020; year <= 2032; ++year) {
        QList<HolidayDay> days;
        for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1)) {
            const bool weekend = d.dayOfWeek() > 5;
            if (!weekend && dice.chance(7))
                days.append({ QStringLiteral("假日"), d, true });
            else if (weekend && dice.chance(5))
                days.append({ QStringLiteral("补班"), d, false });
        }
        arranged.setYear(year, days);
    }
    out.append({ QStringLiteral("random arrangements"), arranged });

    // Two whole years off: the search for a working day gives up.
    HolidayCalendar idle;
    for (int year : { 2026, 2027 }) {
        QList<HolidayDay> days;
        for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1))
            days.append({ QStringLiteral("假日"), d, true });
        idle.setYear(year, days);
    }
    out.append({ QStringLiteral("two years off"), idle });
    return out;
}

// The row the old functions are to be given for the typed schedule of `t`: the same row but where
// the typed reading differs from theirs on purpose.
TaskRecord oldReadingOf(TaskRecord t, const Schedule &s)
{
    // The stop switch ends the repeats; without repeats it says nothing. rescheduleTask reads it
    // for every once-only row, and a start still ahead then ends the task or not by today's stop time.
    if (std::holds_alternative<Schedule::Once>(s.way) && !s.activeRepeat())
        t.TreDoStopYN = 0;
    // An at-start-up task never repeats; ringTimesOfDay reads its repeat columns all the same.
    if (std::holds_alternative<Schedule::AtStartup>(s.way))
        t.TreDoYN = 0;
    return t;
}

// One drawn row with what it is asked about.
struct Case {
    TaskRecord row;
    QList<WallTime> moments;
    WallTime until;
    int limit = 1;
    const HolidayCalendar *holidays = nullptr;
};

// The questions compared.
enum Part : int {
    NextAndReschedule = 1,
    FirstDueTime = 2,
    Occurrences = 4,
    RingTimes = 8,
    AllParts = 15,
};

} // namespace

class TestScheduleSameness : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void sameAnswersAsTheRowFunctions();
    void writingBackKeepsTheRow();

private:
    // The typed answers of `s` against the old functions' answers for `row`, on the parts asked.
    void compare(const Schedule &s, const TaskRecord &row, const Case &c, int parts);
    // A row the typed reading refuses: the old functions find nothing in it either, except where
    // they have always read it leniently, and there they read what the typed schedule reads of
    // the row made plain.
    void compareRefused(const Case &c);

    quint32 m_seed = 20'260'229;
    QByteArray m_case;
    int m_compared = 0;
    int m_refused = 0;
};

#define SAME(typed, old)                                                                                               \
    do {                                                                                                               \
        const QString typedText = (typed);                                                                             \
        const QString oldText = (old);                                                                                 \
        if (typedText != oldText)                                                                                      \
            QFAIL(qPrintable(QStringLiteral("%1: typed '%2', old '%3'; seed %4; %5")                                   \
                                 .arg(QString::fromLatin1(#typed), typedText, oldText)                                 \
                                 .arg(m_seed)                                                                          \
                                 .arg(QString::fromUtf8(m_case))));                                                    \
    } while (false)

void TestScheduleSameness::initTestCase()
{
    bool ok = false;
    const uint seed = qEnvironmentVariable("VELMORA_SEED").toUInt(&ok);
    if (ok)
        m_seed = seed;
    qInfo("seed %u (VELMORA_SEED repeats a run)", m_seed);
}

void TestScheduleSameness::cleanupTestCase()
{
    HolidayCalendar::setCurrent({});
}

void TestScheduleSameness::compare(const Schedule &s, const TaskRecord &row, const Case &c, int parts)
{
    const HolidayCalendar &holidays = *c.holidays;
    const std::optional<WallTime> stored = parseDateTime(row.TNextDotime);
    for (const WallTime &now : c.moments) {
        m_case = (describe(row) + u" now " + dateTimeText(now)).toUtf8();
        if (parts & NextAndReschedule) {
            for (const From from : { From::ThisMinute, From::NextMinute }) {
                const int lead = from == From::ThisMinute ? 0 : 1;
                SAME(text(s.next(now, from, holidays, stored)), text(reference::nextDueTime(row, lead, now)));
                SAME(text(s.reschedule(now, from, holidays, stored)), text(reference::rescheduleTask(row, lead, now)));
            }
        }
        if (parts & FirstDueTime)
            SAME(text(s.firstDue(now, holidays)), text(reference::firstDueTime(row, now)));
    }
    m_case = (describe(row) + u" until " + dateTimeText(c.until) + u" limit " + QString::number(c.limit)).toUtf8();
    if (parts & Occurrences)
        SAME(text(s.occurrences(c.until, c.limit, holidays)), text(reference::taskOccurrences(row, c.until, c.limit)));
    if (parts & RingTimes)
        SAME(text(s.ringTimesOfDay()), text(reference::ringTimesOfDay(row)));
}

void TestScheduleSameness::compareRefused(const Case &c)
{
    const TaskRecord &row = c.row;
    const bool atStartup = row.Tway == WayAtStartup;
    // An empty time of day leaves a bare date as the start text, which reads as midnight where
    // the way takes no time of its own; the monthly and yearly ways and the ring times refuse it.
    const bool blankTime = row.Ttime.trimmed().isEmpty();
    const bool bareDate
        = row.Tway == WayDaily || row.Tway == WayWeekly || row.Tway == WayWorkdays || row.Tway == WayOnce;
    TaskRecord plain = row;
    if (blankTime)
        plain.Ttime = QStringLiteral("00:00");
    // TendYN is read only where the end date is applied, and there anything but 1 is no end. The
    // due queries take a row only with 0 or 1, so such a row never rings.
    if (plain.TendYN != 0 && plain.TendYN != 1)
        plain.TendYN = 0;
    const ScheduleRead forNext = scheduleOf(plain);
    // The save and the occurrence list take a once-only task's start before its repeat, so a
    // repeat step below 1 reads as none there, except that the save of a start earlier today
    // fails instead of expiring.
    const bool brokenOnceStep = row.Tway == WayOnce && !forNext && forNext.fault() == ScheduleFault::RepeatStep;
    if (brokenOnceStep)
        plain.TreDoYN = 0;
    const ScheduleRead forSave = scheduleOf(plain);

    int compared = 0;
    if (forNext && !atStartup && (!blankTime || bareDate)) {
        compared |= NextAndReschedule;
        compare(*forNext, oldReadingOf(row, *forNext), c, NextAndReschedule | (blankTime ? 0 : RingTimes));
    }
    if (forSave && (!blankTime || bareDate || atStartup)) {
        compared |= FirstDueTime | Occurrences;
        if (brokenOnceStep) {
            for (const WallTime &now : c.moments) {
                m_case = (describe(row) + u" now " + dateTimeText(now)).toUtf8();
                const Schedule::FirstDue due = forSave->firstDue(now, *c.holidays);
                const bool earlierToday = due.kind == Schedule::FirstDue::Kind::Expired && now.date() == forSave->start;
                SAME(earlierToday ? u"unusable"_qs : text(due), text(reference::firstDueTime(row, now)));
            }
            compare(*forSave, oldReadingOf(row, *forSave), c, Occurrences);
        } else {
            compare(*forSave, oldReadingOf(row, *forSave), c, FirstDueTime | Occurrences);
        }
    }

    for (const WallTime &now : c.moments) {
        m_case = (describe(row) + u" now " + dateTimeText(now)).toUtf8();
        // An at-start-up row is due on its stored time whatever else it holds.
        if (!(compared & NextAndReschedule) && !atStartup) {
            for (const int lead : { 0, 1 }) {
                SAME(u"unreadable"_qs, text(reference::nextDueTime(row, lead, now)));
                SAME(u"keep -"_qs, text(reference::rescheduleTask(row, lead, now)));
            }
        }
        if (!(compared & FirstDueTime))
            SAME(u"unusable"_qs, text(reference::firstDueTime(row, now)));
    }
    m_case = describe(row).toUtf8();
    if (!(compared & Occurrences))
        SAME(QString(), text(reference::taskOccurrences(row, c.until, c.limit)));
}

void TestScheduleSameness::sameAnswersAsTheRowFunctions()
{
    Dice dice(m_seed);
    const QList<Calendars> all = calendars(dice);
    constexpr int RowsPerCalendar = 1500;
    for (const Calendars &c : all) {
        HolidayCalendar::setCurrent(c.calendar);
        for (int i = 0; i < RowsPerCalendar; ++i) {
            const TaskRecord row = drawRow(dice).row;
            Case one { row, momentsFor(dice, row), {}, dice.between(1, 40), &c.calendar };
            const QDate start = parseDate(row.Tstartdate).value_or(QDate(2024, 3, 5));
            one.until = makeWallTime(start.addDays(dice.between(0, 900)), dice.time());
            if (const ScheduleRead read = scheduleOf(row)) {
                compare(*read, oldReadingOf(row, *read), one, AllParts);
                ++m_compared;
            } else {
                compareRefused(one);
                ++m_refused;
            }
            if (QTest::currentTestFailed())
                return;
        }
    }
    qInfo("%d rows compared, %d refused rows checked", m_compared, m_refused);
}

void TestScheduleSameness::writingBackKeepsTheRow()
{
    Dice dice(m_seed + 1);
    for (int i = 0; i < 5000; ++i) {
        const Drawn drawn = drawRow(dice);
        const ScheduleRead read = scheduleOf(drawn.row);
        if (!read)
            continue;
        TaskRecord written = drawn.row;
        writeTo(*read, written);
        m_case = describe(drawn.row).toUtf8();
        // The same schedule always; the same text wherever the row held the stored forms.
        const ScheduleRead again = scheduleOf(written);
        QVERIFY2(again && *again == *read, m_case.constData());
        if (drawn.storedForms)
            SAME(describe(written), describe(drawn.row));
    }
}

QTEST_GUILESS_MAIN(TestScheduleSameness)
#include "tst_schedulesameness.moc"
