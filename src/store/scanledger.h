#pragma once

#include "platform/wallclock.h"
#include "store/taskrecord.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <optional>

namespace velmora {

// What the scan holds of the task table in memory for the rest of the run: the rows it took,
// those finished, and the due times the file does not hold (a snooze or a next due time whose
// write failed). It keeps a task from ringing twice, or going silent, when the file refuses
// writes or even reads. Nothing here touches the file: TaskStore reads and writes, and tells the
// ledger what it did.
class ScanLedger {
public:
    // Taken for this run; a release of it in the open batch no longer holds.
    void take(TaskId id);
    // The row as the scan read it, kept while it is taken or due in memory.
    void keepRow(const TaskRecord &row) { m_keptRows.insert(row.ID, row); }
    [[nodiscard]] bool keepsRow(TaskId id) const { return m_keptRows.contains(id); }
    [[nodiscard]] std::optional<TaskRecord> keptRow(TaskId id) const;
    // Free again: at once, or within a batch once it is committed.
    void release(TaskId id, bool inBatch);
    // Finished for the rest of the run.
    void finish(TaskId id);
    // Due at `due` in this run whatever the file says, unless finished.
    void keepDue(TaskId id, const WallTime &due);
    // A next due time written within the open batch: kept in memory should the batch fail.
    void rescheduledInBatch(TaskId id, const WallTime &next) { m_rescheduledInBatch.insert(id, next); }

    // The open batch committed: what it released is free.
    void batchCommitted();
    // The open batch failed to commit: what it released stays taken, and the next due times it
    // wrote are returned, to be kept in memory.
    [[nodiscard]] QHash<TaskId, WallTime> batchFailed();
    void batchRolledBack();

    [[nodiscard]] bool isTaken(TaskId id) const { return m_taken.contains(id); }
    [[nodiscard]] bool isFinished(TaskId id) const { return m_finished.contains(id); }
    // Whether the file's word on the row is stale for this run: taken, due in memory or finished.
    [[nodiscard]] bool overridesFile(TaskId id) const;
    // The tasks due in memory by `now` and not taken.
    [[nodiscard]] QList<TaskId> dueBy(const WallTime &now) const;
    // The earliest due time in memory of a task not taken.
    [[nodiscard]] std::optional<WallTime> earliestDue() const;
    // Shows a due time kept in memory in TNextDotime.
    void show(TaskRecord &task) const;

    // A change the user made reached the file: what the run kept of the row gives way to it.
    void storedByUser(const TaskRecord &task);
    void forget(TaskId id);
    void clear();

private:
    QSet<TaskId> m_taken;
    // Released within the open batch: they become free only once it is committed.
    QSet<TaskId> m_releasedInBatch;
    // Next due times written within the open batch: kept in memory when the batch fails.
    QHash<TaskId, WallTime> m_rescheduledInBatch;
    // Due times of this run that the file does not hold: each such task comes due at its time
    // here, and reads of it show that time.
    QHash<TaskId, WallTime> m_dueInMemory;
    // The rows taken or due in memory, as the scan took them (or as read when a write failed).
    QHash<TaskId, TaskRecord> m_keptRows;
    QSet<TaskId> m_finished;
};

} // namespace velmora
