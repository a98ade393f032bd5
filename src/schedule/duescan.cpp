#include "schedule/duescan.h"

#include "platform/clock.h"
#include "platform/fileopener.h"
#include "schedule/nextoccurrence.h"
#include "schedule/statustext.h"
#include "store/taskstore.h"
#include "store/tempreminderstore.h"

#include <QScopeGuard>

namespace velmora {

namespace {

void applyReschedule(TaskStore &store, const TaskRecord &task, const WallTime &now)
{
    const Reschedule decision = rescheduleTask(task, 1, now);
    if (decision.finish)
        (void)store.finishTask(task.ID);
    if (decision.next)
        (void)store.reschedule(task.ID, *decision.next);
}

} // namespace

void rescheduleAfterOccurrence(TaskStore &store, TaskId id, const WallTime &now)
{
    if (const auto task = store.task(id))
        applyReschedule(store, *task, now);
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
        m_view.setRowStatus(id, StatusScheduled.toString());
        m_view.highlightRow(id);
        m_view.lockList();
    }
}

void DueScan::scanStoredTasks()
{
    const bool firstScan = m_firstScanPending;
    m_firstScanPending = false;
    const auto rows = m_store.dueTasks(firstScan);
    if (!rows)
        return;
    const WallTime now = m_clock.now();
    for (const TaskRecord &task : *rows) {
        // Marked before anything else, so the next tick cannot take it again.
        (void)m_store.markTask(task.ID);
        const auto dueAt = parseDateTime(task.TNextDotime);
        const qint64 late = dueAt ? MinuteSpan(now, *dueAt) : 0;

        bool rings = false;
        if (task.Ttype == TypeRunFile) {
            // A missed run is not made up, except for the tasks that run at every start.
            if (task.Tway == WayAtStartup || late == 0)
                m_files.open(task.Tfile);
        } else {
            const bool missed = late < 0;
            rings = !(missed && (isPowerType(task.Ttype) || task.TloseDo == 0));
        }

        if (rings) {
            m_view.openReminder(task.ID);
            m_view.highlightRow(task.ID);
            m_view.lockList();
        } else {
            applyReschedule(m_store, task, now);
        }
        m_view.setRowStatus(task.ID, scanStatusText(task, now));
    }
}

} // namespace velmora
