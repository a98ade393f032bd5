#include "schedule/duescan.h"

#include "platform/clock.h"
#include "platform/fileopener.h"
#include "schedule/schedule.h"
#include "schedule/statustext.h"
#include "store/taskstore.h"
#include "store/tasktype.h"
#include "store/tempreminderstore.h"

#include <QScopeGuard>

#include <utility>

namespace velmora {

namespace {

bool applyReschedule(TaskStore &store, const TaskRecord &task, const WallTime &now)
{
    const ScheduleRead schedule = scheduleOf(task);
    // A rule that cannot be read gives nothing to write: the row stays as it is.
    if (!schedule)
        return true;
    const Reschedule decision
        = schedule->reschedule(now, From::NextMinute, HolidayCalendar::current(), parseDateTime(task.TNextDotime));
    bool saved = true;
    if (decision.finish)
        saved = store.finishTask(task.ID) && saved;
    if (decision.next)
        saved = store.reschedule(task.ID, *decision.next) && saved;
    return saved;
}

} // namespace

bool rescheduleAfterOccurrence(TaskStore &store, TaskId id, const WallTime &now)
{
    const TaskRead read = store.readTask(id);
    // A task deleted meanwhile has nothing left to write; one that cannot be read, nothing the
    // answer could be written from.
    if (!read.task)
        return !read.failed;
    return applyReschedule(store, *read.task, now);
}

DueScan::DueScan(
    TaskStore &store, TempReminderStore &temporary, const Clock &clock, FileOpener &files, DueScanView &view)
    : m_store(store)
    , m_temporary(temporary)
    , m_clock(clock)
    , m_files(files)
    , m_view(view)
{
}

void DueScan::tick()
{
    if (m_inTick)
        return;
    m_inTick = true;
    const auto done = qScopeGuard([this] { m_inTick = false; });
    scanTemporaryReminders();
    scanStoredTasks();
}

void DueScan::scanTemporaryReminders()
{
    const WallTime now = m_clock.now();
    // Ids first: opening a window may change the store under our feet.
    QList<TaskId> due;
    for (const TempReminder &reminder : m_temporary.reminders()) {
        if (MinuteSpan(now, reminder.due) < 1 && !reminder.ringing && reminder.status == TempStatus::Pending)
            due.append(reminder.id());
    }
    for (const TaskId id : std::as_const(due)) {
        (void)m_temporary.setRinging(id, true);
        m_view.openReminder(id);
        m_view.setRowStatus(id, TaskStatus::Scheduled);
        m_view.highlightRow(id);
        m_view.lockList();
    }
}

void DueScan::scanStoredTasks()
{
    const bool firstScan = m_firstScanPending;
    m_firstScanPending = false;
    const ClockReading reading = m_clock.read();
    const std::optional<ClockReading> previous = std::exchange(m_previous, reading);
    // Awake since the last scan: every minute in between was lived through, however the wall
    // clock moved, so nothing due in it was missed.
    const bool awake = !firstScan && previous && awakeBetween(*previous, reading);
    const auto rows = m_store.dueTasks(firstScan);
    if (!rows || rows->empty())
        return;
    const WallTime now = reading.local;
    // One transaction for the whole tick: a week of overdue tasks costs one commit.
    bool saved = m_store.beginBatch();
    for (const TaskRecord &task : *rows) {
        // Taken before anything else, so the next tick cannot take it again, even when the
        // mark cannot be written.
        saved = m_store.markTask(task) && saved;
        // A row holding what no task can hold is never acted on; it stays taken, and says so.
        if (!task.readable) {
            m_view.setRowStatus(task.ID, TaskStatus::Unreadable);
            m_view.taskUnreadable(task.ID, task.Tname);
            continue;
        }
        const auto dueAt = parseDateTime(task.TNextDotime);
        const bool onTime
            = !dueAt || MinuteSpan(now, *dueAt) == 0 || (awake && MinuteSpan(previous->local, *dueAt) > 0);

        bool rings = false;
        const TaskType type = taskTypeOf(task.Ttype);
        switch (type) {
        case TaskType::RunFile:
            // A missed run is not made up, except for the tasks that run at every start.
            if (task.Tway == WayAtStartup || onTime)
                m_files.open(task.Tfile);
            break;
        case TaskType::Reminder:
        case TaskType::Restart:
        case TaskType::Shutdown:
        case TaskType::Other: {
            // An at-start-up reminder is due at this start, never a missed occurrence of an earlier
            // one. The power types are left out: the editor refuses them, and one that came in
            // otherwise must not restart the machine at every start.
            const bool power = isPowerType(type);
            rings = (task.Tway == WayAtStartup && !power) || onTime || !(power || task.TloseDo == 0);
            break;
        }
        }

        if (rings) {
            m_view.openReminder(task.ID);
            m_view.highlightRow(task.ID);
            m_view.lockList();
        } else {
            saved = applyReschedule(m_store, task, now) && saved;
        }
        m_view.setRowStatus(task.ID, scanStatus(task, now));
    }
    saved = m_store.commitBatch() && saved;
    if (!saved)
        m_view.storeWriteFailed(StoreWrite::Scan);
}

} // namespace velmora
