#include "schedule/statustext.h"

#include "schedule/schedule.h"

namespace velmora {

namespace {

std::optional<WallTime> dateAt(const std::optional<QDate> &date, const std::optional<QTime> &time)
{
    if (!date || !time)
        return std::nullopt;
    return makeWallTime(*date, *time);
}

TaskStatus onceOnlyStatus(const std::optional<WallTime> &start, const WallTime &now)
{
    // Unreadable: nothing will ever be due again, so the task reads as done.
    if (!start || SecondSpan(*start, now) >= 0)
        return TaskStatus::Finished;
    return TaskStatus::Scheduled;
}

} // namespace

TaskStatus atStartupStatus(const TaskRecord &task, const WallTime &now)
{
    const auto startDate = parseDate(task.Tstartdate);
    const QDate today = now.date();
    if (task.TendYN == 0)
        return !startDate || DaySpan(*startDate, today) >= 0 ? TaskStatus::Running : TaskStatus::Scheduled;
    const auto endDate = parseDate(task.Tenddate);
    if (!endDate || DaySpan(*endDate, today) > 0)
        return TaskStatus::Finished;
    if (!startDate || DaySpan(*startDate, today) < 0)
        return TaskStatus::Scheduled;
    return TaskStatus::Running;
}

TaskStatus recurringStatus(const TaskRecord &task, const WallTime &now)
{
    const auto start = dateAt(parseDate(task.Tstartdate), parseTime(task.Ttime));
    if (task.TendYN == 0)
        return !start || MinuteSpan(*start, now) >= 0 ? TaskStatus::Running : TaskStatus::Scheduled;
    const auto end = dateAt(parseDate(task.Tenddate), parseTime(task.Ttime));
    if (!end || SecondSpan(*end, now) > 0)
        return TaskStatus::Finished;
    if (!start || SecondSpan(*start, now) < 0)
        return TaskStatus::Scheduled;
    return TaskStatus::Running;
}

TaskStatus temporaryStatus(TempStatus status)
{
    switch (status) {
    case TempStatus::Pending:
        break;
    case TempStatus::Done:
        return TaskStatus::Done;
    }
    return TaskStatus::Pending;
}

TaskStatus scanStatus(const TaskRecord &task, const WallTime &now)
{
    switch (wayKindOf(task.Tway).value_or(WayKind::Recurring)) {
    case WayKind::Once:
        return onceOnlyStatus(dateAt(parseDate(task.Tstartdate), parseTime(task.Ttime)), now);
    case WayKind::AtStartup:
        return atStartupStatus(task, now);
    case WayKind::Recurring:
        return recurringStatus(task, now);
    }
    return recurringStatus(task, now);
}

} // namespace velmora
