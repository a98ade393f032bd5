#pragma once

#include "platform/clock.h"
#include "platform/wallclock.h"
#include "schedule/statustext.h"
#include "store/taskcodes.h"
#include "store/taskstore.h"

#include <QString>

#include <optional>

namespace velmora {

class FileOpener;
class TempReminderStore;

// What the scan asks of the windows. Rows are named by task id; a call for an id that has no
// list row does nothing.
class DueScanView {
public:
    virtual ~DueScanView() = default;
    // Create and show a reminder window for the item.
    virtual void openReminder(TaskId id) = 0;
    // Show the status on the item's list row, in its text and colour.
    virtual void setRowStatus(TaskId id, TaskStatus status) = 0;
    // Paint the item's row band in the ringing colour.
    virtual void highlightRow(TaskId id) = 0;
    // A reminder rings: the task list is locked while any does, and the details window closes.
    virtual void lockList() = 0;
    // Something the scan did could not be saved; it still happened once in this run.
    virtual void storeWriteFailed(StoreWrite what) = 0;
    // A due row holds what no task can hold (see TaskRecord::readable): it is skipped.
    virtual void taskUnreadable(TaskId id, const QString &name)
    {
        (void)id;
        (void)name;
    }
};

// The look for due items (ScanWaker says when): temporary reminders first, then the stored tasks, each
// handled on the spot (ring, open a file, let a missed occurrence go) and rescheduled unless a
// reminder window now owns it. An occurrence is missed only when the program was not running
// through its minute (not started yet, the machine asleep, the clock set past it), never because
// the wall clock jumped while it ran.
class DueScan {
public:
    DueScan(TaskStore &store, TempReminderStore &temporary, const Clock &clock, FileOpener &files, DueScanView &view);

    // Set at start-up: the first scan also takes the tasks that run when the program starts.
    void setFirstScanPending(bool pending) { m_firstScanPending = pending; }
    [[nodiscard]] bool firstScanPending() const { return m_firstScanPending; }

    // One tick. A tick that comes while another is running (a nested event loop) is skipped.
    void tick();

private:
    void scanTemporaryReminders();
    void scanStoredTasks();

    TaskStore &m_store;
    TempReminderStore &m_temporary;
    const Clock &m_clock;
    FileOpener &m_files;
    DueScanView &m_view;
    bool m_firstScanPending = false;
    bool m_inTick = false;
    std::optional<ClockReading> m_previous;
};

// What follows an occurrence that no window holds, and the acknowledgement of a reminder: the
// next due time is stored (releasing the mark), or the once-only task is finished, or, when
// nothing usable comes out, the task stays marked. False when a write failed.
[[nodiscard]] bool rescheduleAfterOccurrence(TaskStore &store, TaskId id, const WallTime &now);

} // namespace velmora
