#include "schedule/rowreference.h"

namespace velmora::reference {

namespace {

constexpr int MinutesPerDay = 24 * 60;

bool hasElapsed(const WallTime &t, const WallTime &now, int lead)
{
    return MinuteSpan(now, t) < lead;
}

FirstDue dueAt(const WallTime &t)
{
    return { FirstDue::Kind::At, t };
}

FirstDue dueFrom(const NextTime &next)
{
    return next.isAt() ? dueAt(next.time) : FirstDue {};
}

// Once-only tasks: the start itself while its minute has not passed, else the next repetition
// of the start day, else nothing: a task that can never fire is refused rather than stored.
FirstDue onceOnly(const TaskRecord &row, const WallTime &now)
{
    const FirstDue expired { FirstDue::Kind::Expired, {} };
    const ScheduleRule rule = scheduleRuleOf(row);
    const auto s = parseDateTime(rule.start);
    if (!s)
        return {};
    if (DaySpan(now.date(), s->date()) < 0)
        return expired;
    if (MinuteSpan(now, *s) >= 0)
        return dueAt(*s);
    if (!rule.repeat.on)
        return expired;
    const NextTime t = NextRepeatTime(rule, 0, now);
    if (!t.isAt())
        return {};
    if (rule.repeat.stopOn) {
        // A stop time that cannot be read ends repetition, as it does when the task runs.
        const auto stopAt = parseTime(rule.repeat.stopAt);
        if (!stopAt || MinuteSpan(makeWallTime(s->date(), *stopAt), t.time) > 0)
            return expired;
    }
    return dueAt(t.time);
}

} // namespace

ScheduleRule scheduleRuleOf(const TaskRecord &task)
{
    ScheduleRule rule;
    const bool power = isPowerType(task.Ttype) || task.Ttype.trimmed().isEmpty();
    // The time of day travels with seconds, as the long time form does; a time that cannot be
    // read is passed on as it is and makes the start unreadable.
    const auto time = parseTime(task.Ttime);
    rule.start = task.Tstartdate.trimmed() + u' ' + (time ? timeTextWithSeconds(*time) : task.Ttime);
    rule.number = task.Tspace;
    rule.detail = task.Tspace2;
    rule.timeOfDay = task.Ttime;
    rule.repeat.on = task.TreDoYN != 0 && !power;
    rule.repeat.every = task.TreDotime;
    rule.repeat.unit = task.TreDotimetag;
    rule.repeat.stopOn = task.TreDoStopYN == 1;
    rule.repeat.stopAt = task.TreDoStoptime;
    return rule;
}

NextTime nextDueTime(const TaskRecord &task, int lead, const WallTime &now)
{
    switch (task.Tway) {
    case WayDaily:
        return NextDailyTime(scheduleRuleOf(task), lead, now);
    case WayWeekly:
        return NextWeeklyTime(scheduleRuleOf(task), lead, now);
    case WayMonthly:
        return NextMonthlyTime(scheduleRuleOf(task), lead, now);
    case WayYearly:
        return NextYearlyTime(scheduleRuleOf(task), lead, now);
    case WayLunarYearly:
        return NextLunarYearlyTime(scheduleRuleOf(task), lead, now);
    case WayWorkdays:
        return NextWorkdayTime(scheduleRuleOf(task), lead, now, HolidayCalendar::current());
    case WayOnce:
        return NextRepeatTime(scheduleRuleOf(task), lead, now);
    case WayAtStartup:
        if (const auto stored = parseDateTime(task.TNextDotime))
            return NextTime::at(*stored);
        return NextTime::unreadable();
    default:
        // An unknown way has no schedule to follow; writing back the old time would make the
        // row due again on every tick.
        return NextTime::unreadable();
    }
}

Reschedule rescheduleTask(const TaskRecord &task, int lead, const WallTime &now)
{
    Reschedule decision;
    const NextTime next = nextDueTime(task, lead, now);

    switch (task.Tway) {
    case WayAtStartup:
        decision.next = next.value();
        return decision;
    case WayOnce: {
        if (!next.isAt())
            return decision;
        const bool elapsed = hasElapsed(next.time, now, lead);
        bool finish = false;
        if (task.TreDoStopYN == 1) {
            // Repetition has reached today's stop time. An unreadable stop time ends it too.
            const auto stopAt = parseTime(task.TreDoStoptime);
            finish = !stopAt || MinuteSpan(makeWallTime(now.date(), *stopAt), next.time) >= 0;
        } else {
            // Without a stop the occurrence just handled was the only one; the enable command
            // (lead 0) finishes such a task only once its time has passed.
            finish = lead >= 1;
        }
        // A time that has already elapsed would be due again at once and ring on every tick.
        decision.finish = finish || elapsed;
        decision.next = next.time;
        return decision;
    }
    case WayDaily:
    case WayWeekly:
    case WayMonthly:
    case WayYearly:
    case WayLunarYearly:
    case WayWorkdays:
        if (next.kind == NextTime::Kind::None) {
            decision.finish = true;
            return decision;
        }
        if (next.isAt() && !hasElapsed(next.time, now, lead))
            decision.next = next.time;
        return decision;
    default:
        return decision;
    }
}

FirstDue firstDueTime(const TaskRecord &row, const WallTime &now)
{
    switch (row.Tway) {
    case WayOnce:
        return onceOnly(row, now);
    case WayAtStartup:
        // Due at the next start of the program, however long ago the start lies.
        if (const auto s = parseDateTime(scheduleRuleOf(row).start))
            return dueAt(*s);
        return {};
    default:
        // An occurrence in the current minute still counts.
        return dueFrom(nextDueTime(row, 0, now));
    }
}

std::optional<QList<QTime>> ringTimesOfDay(const TaskRecord &task)
{
    const auto time = parseTime(task.Ttime);
    if (!time)
        return std::nullopt;
    const ScheduleRule rule = scheduleRuleOf(task);
    const DayRepeatRule &repeat = rule.repeat;
    QList<QTime> times { QTime(time->hour(), time->minute()) };
    if (!repeat.on)
        return times;
    const qint64 step = qint64(repeat.every) * (repeat.unit == UnitMinutes ? 1 : 60);
    if (step <= 0)
        return std::nullopt;
    const bool once = task.Tway == WayOnce;
    // A once-only task without a stop is finished by its first ring.
    if (once && !repeat.stopOn)
        return times;
    const auto stopAt = parseTime(repeat.stopAt);
    // A stop time that cannot be read counts as reached.
    if (repeat.stopOn && !stopAt)
        return times;
    const int first = time->hour() * 60 + time->minute();
    const int stop = stopAt ? stopAt->hour() * 60 + stopAt->minute() : MinutesPerDay;
    for (qint64 m = first + step; m < MinutesPerDay; m += step) {
        if (repeat.stopOn && (once ? m >= stop : m > stop))
            break;
        times.append(QTime(int(m / 60), int(m % 60)));
    }
    return times;
}

QList<WallTime> taskOccurrences(const TaskRecord &task, const WallTime &until, int limit)
{
    QList<WallTime> out;
    const auto start = parseDate(task.Tstartdate);
    // A finished once-only task keeps Tspace 0 and is never due again.
    if (!start || task.Tway == WayAtStartup || task.Tspace == 0)
        return out;
    const auto end = task.TendYN == 1 ? parseDate(task.Tenddate) : std::nullopt;
    if (task.TendYN == 1 && !end)
        return out;
    const auto inRange
        = [&](const WallTime &t) { return t <= until && (!end || t.date() <= *end) && out.size() < limit; };

    std::optional<WallTime> t;
    if (task.Tway == WayOnce) {
        // The start itself rings; the calculation proper gives the repeats after it.
        t = parseDateTime(scheduleRuleOf(task).start);
    } else {
        t = nextDueTime(task, 0, makeWallTime(start->addDays(-1), QTime(0, 0))).value();
    }
    while (t && inRange(*t)) {
        out.append(*t);
        const Reschedule next = rescheduleTask(task, 1, *t);
        if (next.finish)
            break;
        t = next.next;
    }
    return out;
}

} // namespace velmora::reference
