#include "sync/taskoccurrences.h"

#include "schedule/nextoccurrence.h"

namespace velmora {

namespace {

constexpr int MinutesPerDay = 24 * 60;

} // namespace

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

} // namespace velmora
