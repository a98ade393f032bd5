#include "browse/nextring.h"

#include "schedule/schedule.h"
#include "shell/clocktext.h"
#include "store/taskstore.h"

#include <QCoreApplication>

namespace velmora {

namespace {

NextRing ofKind(NextRing::Kind kind, bool onceEnabled = false)
{
    NextRing ring;
    ring.kind = kind;
    ring.onceEnabled = onceEnabled;
    return ring;
}

} // namespace

NextRing nextRingOf(const TaskRecord &task, const WallTime &now)
{
    const bool enabled = task.TuseYN == 1;
    // The scan never takes a row with an unreadable number.
    if (!task.readable)
        return ofKind(NextRing::Kind::Unknown);
    if (isFinished(task))
        return ofKind(NextRing::Kind::Finished);
    const ScheduleRead schedule = scheduleOf(task);
    if (!schedule) {
        // Its stored due time is all there is to go by: the scan takes it then.
        const auto stored = enabled ? parseDateTime(task.TNextDotime) : std::nullopt;
        NextRing ring = ofKind(stored ? NextRing::Kind::At : NextRing::Kind::Unknown, !enabled);
        ring.time = stored.value_or(WallTime());
        return ring;
    }
    // The due queries never take a row on a day past its end date.
    if (std::holds_alternative<Schedule::AtStartup>(schedule->way)) {
        const bool ended = schedule->isPastEnd(now.date());
        return ofKind(ended ? NextRing::Kind::Finished : NextRing::Kind::AtStartup, !enabled);
    }

    std::optional<WallTime> next = parseDateTime(task.TNextDotime);
    if (!enabled) {
        // What the enable command would store.
        const Reschedule decision = schedule->reschedule(now, From::ThisMinute, HolidayCalendar::current(), next);
        if (decision.finish)
            return ofKind(NextRing::Kind::Finished, true);
        next = decision.next;
    }
    if (!next)
        return ofKind(NextRing::Kind::Unknown, !enabled);
    if (schedule->isPastEnd(next->date()))
        return ofKind(NextRing::Kind::Finished, !enabled);
    NextRing ring = ofKind(NextRing::Kind::At, !enabled);
    ring.time = *next;
    return ring;
}

NextRing nextRingOf(const TempReminder &reminder)
{
    if (reminder.status == TempStatus::Done)
        return ofKind(NextRing::Kind::Finished);
    NextRing ring = ofKind(NextRing::Kind::At);
    ring.time = reminder.due;
    ring.withSeconds = reminder.dueHasSeconds;
    return ring;
}

QString nextRingText(const NextRing &ring)
{
    QString text;
    switch (ring.kind) {
    case NextRing::Kind::At: {
        const QTime time = ring.time.time();
        //: The next ring: date, weekday, time of day, as in 2027年09月15日 星期三 08:00
        text = QCoreApplication::translate("velmora", "%1 %2 %3")
                   .arg(chineseDateText(ring.time.date()), weekdayName(ring.time.date()),
                       ring.withSeconds ? timeTextWithSeconds(time) : timeText(time));
        break;
    }
    case NextRing::Kind::AtStartup:
        text = QCoreApplication::translate("velmora", "软件启动时");
        break;
    case NextRing::Kind::Finished:
        return QCoreApplication::translate("velmora", "已完成，不再提醒");
    case NextRing::Kind::Unknown:
        return QCoreApplication::translate("velmora", "无法确定");
    }
    if (ring.onceEnabled)
        //: A disabled task: when it would ring once enabled
        return QCoreApplication::translate("velmora", "%1（启用后）").arg(text);
    return text;
}

NextRing loadNextRing(TaskStore &store, const TempReminderStore &temporary, TaskId id, const WallTime &now)
{
    if (!isStoredTask(id)) {
        const TempReminder *reminder = temporary.find(id);
        return reminder ? nextRingOf(*reminder) : NextRing {};
    }
    const auto task = store.task(id);
    return task ? nextRingOf(*task, now) : NextRing {};
}

} // namespace velmora
