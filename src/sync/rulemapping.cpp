#include "sync/rulemapping.h"

#include "sync/icaltime.h"

#include <QCoreApplication>
#include <QDate>
#include <QScopeGuard>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <array>

namespace velmora {

namespace {

constexpr std::array<const char *, 7> WeekdayCodes { "MO", "TU", "WE", "TH", "FR", "SA", "SU" };

bool fitsHourMinuteLists(const QList<QTime> &times, QList<int> *hours, QList<int> *minutes)
{
    QSet<int> h;
    QSet<int> m;
    for (const QTime &t : times) {
        h.insert(t.hour());
        m.insert(t.minute());
    }
    *hours = h.values();
    *minutes = m.values();
    std::sort(hours->begin(), hours->end());
    std::sort(minutes->begin(), minutes->end());
    return qsizetype(hours->size()) * minutes->size() == times.size();
}

QString numberList(const QList<int> &values)
{
    QStringList parts;
    for (int v : values)
        parts.append(QString::number(v));
    return parts.join(u',');
}

// The days of the month from 28 up to d, of which the rule takes the last there is.
QString clampedDays(int d)
{
    QList<int> days;
    for (int i = 28; i <= d; ++i)
        days.append(i);
    return u";BYMONTHDAY=" + numberList(days) + u";BYSETPOS=-1";
}

QString weekdayCodes(WeekdaySet days)
{
    QStringList codes;
    for (int day = 1; day <= 7; ++day) {
        if (days.contains(day))
            codes.append(QString::fromLatin1(WeekdayCodes[size_t(day - 1)]));
    }
    return codes.join(u',');
}

// ---- Reading ------------------------------------------------------------------------------

constexpr int MinutesPerDay = 24 * 60;

QList<int> listOf(const short *values, int size)
{
    QList<int> out;
    for (int i = 0; i < size && values[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
        out.append(values[i]);
    return out;
}

QString ruleText(const icalrecurrencetype &rule)
{
    return ical::text(icalrecurrencetype_as_string(const_cast<icalrecurrencetype *>(&rule)));
}

QString cannotText(const icalrecurrencetype &rule)
{
    return QCoreApplication::translate("velmora", "重复规则 %1 在本程序中无法表示").arg(ruleText(rule));
}

// The parts of a rule the ways are read from.
struct RuleParts {
    const icalrecurrencetype &rule;
    QDate start; // DTSTART's date as written
    qsizetype ringsPerDay;
    QList<int> byDay;
    QList<int> byMonthDay;
    QList<int> byMonth;
    QList<int> bySetPos;
    QString rscale;
    int interval;

    RuleParts(const icalrecurrencetype &r, QDate s, qsizetype rings)
        : rule(r)
        , start(s)
        , ringsPerDay(rings)
        , byDay(listOf(r.by_day, ICAL_BY_DAY_SIZE))
        , byMonthDay(listOf(r.by_month_day, ICAL_BY_MONTHDAY_SIZE))
        , byMonth(listOf(r.by_month, ICAL_BY_MONTH_SIZE))
        , bySetPos(listOf(r.by_set_pos, ICAL_BY_SETPOS_SIZE))
        , rscale(ical::text(r.rscale).toUpper())
        , interval(std::max<int>(r.interval, 1))
    {
    }

    // The clamped form: the last of the days 28 … D there are, one ring a day.
    [[nodiscard]] std::optional<int> clampedDay() const
    {
        if (byMonthDay.size() < 2 || byMonthDay.first() != 28 || byMonthDay.last() > 31)
            return std::nullopt;
        for (qsizetype i = 1; i < byMonthDay.size(); ++i) {
            if (byMonthDay[i] != byMonthDay[i - 1] + 1)
                return std::nullopt;
        }
        if (bySetPos != QList<int> { -1 } || ringsPerDay != 1)
            return std::nullopt;
        return byMonthDay.last();
    }

    // A plain day of the month the rule skips in months without it; the task would not.
    [[nodiscard]] std::optional<int> plainDay(int shortest, QString &why) const
    {
        if (!bySetPos.isEmpty() || byMonthDay.size() > 1)
            return std::nullopt;
        const int d = byMonthDay.isEmpty() ? start.day() : byMonthDay.first();
        if (d < 1)
            return std::nullopt;
        if (d > shortest) {
            why = QCoreApplication::translate(
                "velmora", "按月的第 %1 日重复会跳过没有这一天的月份，本程序则在这些月份的最后一天提醒")
                      .arg(d);
            return std::nullopt;
        }
        return d;
    }

    [[nodiscard]] std::optional<int> monthDay(int shortest, QString &why) const
    {
        return bySetPos.isEmpty() ? plainDay(shortest, why) : clampedDay();
    }
};

using WayReading = std::optional<Schedule::WayRule>;

WayReading dailyWay(const RuleParts &p, WeekdaySet days)
{
    if (!p.byMonthDay.isEmpty() || !p.byMonth.isEmpty() || !p.bySetPos.isEmpty() || !p.rscale.isEmpty())
        return std::nullopt;
    if (p.byDay.isEmpty())
        return Schedule::Daily { p.interval };
    // Every day of the listed weekdays is a weekly task, every week.
    if (p.interval != 1)
        return std::nullopt;
    return Schedule::Weekly { 1, days };
}

WayReading weeklyWay(const RuleParts &p, WeekdaySet days)
{
    if (!p.byMonthDay.isEmpty() || !p.byMonth.isEmpty() || !p.bySetPos.isEmpty() || !p.rscale.isEmpty())
        return std::nullopt;
    if (p.byDay.isEmpty())
        days = WeekdaySet { p.start.dayOfWeek() };
    return Schedule::Weekly { p.interval, days };
}

WayReading monthlyWay(const RuleParts &p, QString &why)
{
    if (p.interval != 1 || !p.byDay.isEmpty() || !p.byMonth.isEmpty() || !p.rscale.isEmpty())
        return std::nullopt;
    const auto d = p.monthDay(28, why);
    return d ? WayReading(Schedule::Monthly { *d }) : std::nullopt;
}

WayReading yearlyWay(const RuleParts &p, QString &why)
{
    if (p.interval != 1 || !p.byDay.isEmpty() || p.byMonth.size() > 1)
        return std::nullopt;
    const int month = p.byMonth.isEmpty() ? p.start.month() : icalrecurrencetype_month_month(short(p.byMonth.first()));
    if (p.rscale == u"CHINESE") {
        // The month and day are lunar; libical reads DTSTART in the Gregorian calendar, so
        // only the written ones count.
        if (p.byMonth.isEmpty() || p.byMonthDay.size() != 1 || !p.bySetPos.isEmpty() || month < 1 || month > 12)
            return std::nullopt;
        const int day = p.byMonthDay.first();
        if (day < 1 || day > 30)
            return std::nullopt;
        if (day == 30 && p.rule.skip != ICAL_SKIP_BACKWARD) {
            why = QCoreApplication::translate(
                "velmora", "农历三十的规则会跳过只有二十九天的月份，本程序则在二十九日提醒");
            return std::nullopt;
        }
        return Schedule::LunarYearly { month, day };
    }
    if (month < 1 || month > 12)
        return std::nullopt;
    const auto d = p.monthDay(shortestMonth(month), why);
    return d ? WayReading(Schedule::Yearly { month, *d }) : std::nullopt;
}

// The way a rule gives, or none (and why, where `why` is changed) when none fits.
WayReading wayOf(const icalrecurrencetype &r, QDate start, qsizetype ringsPerDay, QString &why)
{
    const RuleParts p(r, start, ringsPerDay);
    if (!listOf(r.by_year_day, ICAL_BY_YEARDAY_SIZE).isEmpty() || !listOf(r.by_week_no, ICAL_BY_WEEKNO_SIZE).isEmpty())
        return std::nullopt;
    if (!p.rscale.isEmpty() && p.rscale != u"GREGORIAN" && p.rscale != u"CHINESE")
        return std::nullopt;
    for (int month : p.byMonth) {
        if (icalrecurrencetype_month_is_leap(short(month)))
            return std::nullopt;
    }
    QString mask(7, u'0');
    for (int day : p.byDay) {
        if (icalrecurrencetype_day_position(short(day)) != 0)
            return std::nullopt;
        // libical counts Sunday 1 … Saturday 7; the mask starts on Monday.
        mask[(icalrecurrencetype_day_day_of_week(short(day)) + 5) % 7] = u'1';
    }
    const WeekdaySet days = WeekdaySet::fromMask(mask).value_or(WeekdaySet {});
    switch (r.freq) {
    case ICAL_DAILY_RECURRENCE:
        return dailyWay(p, days);
    case ICAL_WEEKLY_RECURRENCE:
        return weeklyWay(p, days);
    case ICAL_MONTHLY_RECURRENCE:
        return monthlyWay(p, why);
    case ICAL_YEARLY_RECURRENCE:
        return yearlyWay(p, why);
    default:
        return std::nullopt;
    }
}

// The program's own "M/D" of a lunar task; month 0 is a finished one.
std::optional<Schedule::LunarYearly> lunarField(const QString &value)
{
    const QStringList parts = value.split(u'/');
    if (parts.size() != 2)
        return std::nullopt;
    bool monthOk = false;
    bool dayOk = false;
    const qlonglong month = parts[0].toLongLong(&monthOk);
    const int day = parts[1].trimmed().toInt(&dayOk);
    if (!monthOk || !dayOk || month < 0 || month > 12 || day < 1 || day > 30)
        return std::nullopt;
    return Schedule::LunarYearly { int(month), day };
}

// The rings of a day as the task's repetition: evenly spaced from the first. None: no repeat;
// nullopt when the steps differ.
std::optional<std::optional<InDayRepeat>> repeatOf(const QList<int> &minutesOfDay)
{
    if (minutesOfDay.size() < 2)
        return std::optional<InDayRepeat>();
    const int step = minutesOfDay[1] - minutesOfDay[0];
    for (qsizetype i = 1; i < minutesOfDay.size(); ++i) {
        if (minutesOfDay[i] - minutesOfDay[i - 1] != step)
            return std::nullopt;
    }
    InDayRepeat repeat;
    const bool hours = step % 60 == 0;
    repeat.every = hours ? step / 60 : step;
    repeat.unit = hours ? RepeatUnit::Hours : RepeatUnit::Minutes;
    const int last = minutesOfDay.last();
    // Without a stop the repeats run to midnight; a stop is needed only where they would go on.
    if (last + step < MinutesPerDay)
        repeat.stop = RepeatStop { QTime(last / 60, last % 60) };
    return std::optional<InDayRepeat>(repeat);
}

// The day's rings the rule writes, as minutes of the day: every listed hour at every listed
// minute, DTSTART's where none is listed. None when a second or the first of them is not
// DTSTART's.
std::optional<QList<int>> writtenRings(const icalrecurrencetype &rule, const RuleStart &start)
{
    QList<int> hours = listOf(rule.by_hour, ICAL_BY_HOUR_SIZE);
    QList<int> minutes = listOf(rule.by_minute, ICAL_BY_MINUTE_SIZE);
    const QList<int> seconds = listOf(rule.by_second, ICAL_BY_SECOND_SIZE);
    const QTime at = start.written.time();
    if (hours.isEmpty())
        hours = { at.hour() };
    if (minutes.isEmpty())
        minutes = { at.minute() };
    QList<int> written;
    for (int h : std::as_const(hours)) {
        for (int m : std::as_const(minutes))
            written.append(h * 60 + m);
    }
    std::sort(written.begin(), written.end());
    written.erase(std::unique(written.begin(), written.end()), written.end());
    if (seconds.size() > 1 || (seconds.size() == 1 && seconds.first() != at.second())
        || (!start.allDay && written.first() != at.hour() * 60 + at.minute()))
        return std::nullopt;
    return written;
}

// The written rings moved as the start was (time zone, alarm), counted in the ring's day.
std::optional<QList<int>> ringMinutes(const QList<int> &written, const RuleStart &start)
{
    const qint64 shiftMinutes = SecondSpan(ical::toMinute(start.written), start.ring) / 60;
    const qint64 dayShift = DaySpan(start.written.date(), start.ring.date());
    QList<int> out;
    for (int m : written) {
        const qint64 r = m + shiftMinutes - dayShift * MinutesPerDay;
        if (r < 0 || r >= MinutesPerDay)
            return std::nullopt;
        out.append(int(r));
    }
    return out;
}

// The last day whose first ring the rule's UNTIL still reaches.
std::optional<EndDate> endOf(const icalrecurrencetype &rule, const RuleStart &start)
{
    if (icaltime_is_null_time(rule.until))
        return std::nullopt;
    const WallTime until = ical::localOf(rule.until, start.alarmShift);
    const bool dayReached = rule.until.is_date || until.time() >= start.ring.time();
    return EndDate { dayReached ? until.date() : until.date().addDays(-1) };
}

} // namespace

RuleReading scheduleOfRule(const QString &ruleValue, const RuleStart &start, const std::optional<QString> &lunar)
{
    RuleReading out;
    Schedule &s = out.fallback;
    s.way = Schedule::Once {};
    s.start = start.ring.date();
    s.timeOfDay = start.ring.time();
    icalrecurrencetype rule = icalrecurrencetype_from_string(ruleValue.toUtf8().constData());
    // A parsed rule owns its copy of the RSCALE name; a property's rule does not.
    const auto freeScale = qScopeGuard([&rule] { icalmemory_free_buffer(rule.rscale); });
    const QString cannot = cannotText(rule);
    out.problem = cannot;
    const auto written = writtenRings(rule, start);
    const auto rings = written ? ringMinutes(*written, start) : std::nullopt;
    const auto repeat = rings ? repeatOf(start.allDay ? QList<int> {} : *rings) : std::nullopt;
    if (!repeat)
        return out;
    s.repeat = *repeat;

    Schedule read = s;
    if (lunar) {
        const auto way = lunarField(*lunar);
        if (!way) {
            out.problem
                = QCoreApplication::translate("velmora", "本程序的字段 %1 无法读取").arg(QStringLiteral("LUNAR"));
            out.ownFieldProblem = true;
            return out;
        }
        read.way = *way;
        read.finished = way->month == 0;
    } else {
        QString why = cannot;
        auto way = wayOf(rule, start.written.date(), start.allDay ? 1 : written->size(), why);
        if (!way) {
            out.problem = why;
            return out;
        }
        read.way = std::move(*way);
    }
    read.end = endOf(rule, start);
    out.schedule = std::move(read);
    out.problem.clear();
    return out;
}

int shortestMonth(int month)
{
    return month == 2 ? 28 : QDate(2001, month, 1).daysInMonth();
}

RuleForm ruleFormOf(const Schedule &schedule, const QList<QTime> &times)
{
    QList<int> hours;
    QList<int> minutes;
    const bool lists = times.size() > 1 && fitsHourMinuteLists(times, &hours, &minutes);
    const QString byTime
        = lists ? QString(u";BYHOUR=" + numberList(hours) + u";BYMINUTE=" + numberList(minutes)) : QString();
    const auto interval
        = [](qint64 every) { return every > 1 ? QString(u";INTERVAL=" + QString::number(every)) : QString(); };
    // A day some months lack: the last of 28 … D, one ring a day.
    const auto monthDay = [&](int d, int shortest) {
        return d > shortest ? clampedDays(d) : QString(u";BYMONTHDAY=" + QString::number(d) + byTime);
    };
    const auto rule = [](QString text) { return RuleForm { std::move(text) }; };
    return std::visit(
        Overloaded {
            [&](const Schedule::Daily &d) { return rule(u"FREQ=DAILY" + interval(d.every) + byTime); },
            [&](const Schedule::Weekly &w) {
                return rule(u"FREQ=WEEKLY" + interval(w.every) + u";BYDAY=" + weekdayCodes(w.days) + byTime);
            },
            [&](const Schedule::Monthly &m) { return rule(u"FREQ=MONTHLY" + monthDay(m.day, 28)); },
            [&](const Schedule::Yearly &y) {
                return rule(
                    u"FREQ=YEARLY;BYMONTH=" + QString::number(y.month) + monthDay(y.day, shortestMonth(y.month)));
            },
            [&](const Schedule::LunarYearly &l) {
                // RFC 7529: day 30 of a 29-day month falls back to its 29th, as the task does.
                return rule(u"RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=" + QString::number(l.month) + u";BYMONTHDAY="
                    + QString::number(l.day) + (l.day == 30 ? QStringLiteral(";SKIP=BACKWARD") : QString()) + byTime);
            },
            [&](const Schedule::Workdays &) { return rule(u"FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR" + byTime); },
            // The repeats of its one day, when they fit the lists.
            [&](const Schedule::Once &) { return rule(lists ? QString(u"FREQ=DAILY" + byTime) : QString()); },
            [](const Schedule::AtStartup &) {
                return RuleForm { QStringLiteral("FREQ=DAILY"), true, false };
            },
        },
        schedule.way);
}

} // namespace velmora
