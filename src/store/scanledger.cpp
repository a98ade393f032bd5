/*
 * Holds in memory what the task scan knows beyond the file for the rest of the run. A row the scan
 * takes is marked taken and kept. A release either frees it at once or waits in m_releasedInBatch
 * until batchCommitted. A failed batch hands back its rescheduled times for keepDue to hold. The
 * readers (overridesFile, dueBy, earliestDue, show) let those sets outrank what the file says.
 */
#include "store/scanledger.h"

#include <utility>

namespace velmora {

void ScanLedger::take(TaskId id)
{
    m_taken.insert(id);
    // Taken again within the open batch: an earlier release of it there must not free it at
    // commit.
    m_releasedInBatch.remove(id);
}

std::optional<TaskRecord> ScanLedger::keptRow(TaskId id) const
{
    if (const auto kept = m_keptRows.constFind(id); kept != m_keptRows.cend())
        return *kept;
    return std::nullopt;
}

void ScanLedger::release(TaskId id, bool inBatch)
{
    m_dueInMemory.remove(id);
    if (inBatch) {
        // The task stays taken, and its row stays kept, until batchCommitted frees it.
        m_releasedInBatch.insert(id);
        return;
    }
    m_taken.remove(id);
    m_keptRows.remove(id);
}

void ScanLedger::finish(TaskId id)
{
    m_finished.insert(id);
    m_dueInMemory.remove(id);
}

void ScanLedger::keepDue(TaskId id, const WallTime &due)
{
    // Finished in this run: it stays taken rather than coming due again.
    if (m_finished.contains(id))
        return;
    m_dueInMemory.insert(id, due);
    // No longer taken, so dueBy and earliestDue see it; its kept row stays for keptRow and show.
    m_taken.remove(id);
    m_releasedInBatch.remove(id);
}

void ScanLedger::batchCommitted()
{
    m_rescheduledInBatch.clear();
    for (const TaskId id : std::exchange(m_releasedInBatch, {})) {
        m_taken.remove(id);
        // A released task that is also due in memory still needs its kept row.
        if (!m_dueInMemory.contains(id))
            m_keptRows.remove(id);
    }
}

QHash<TaskId, WallTime> ScanLedger::batchFailed()
{
    // Releases of the failed batch are dropped, so those tasks stay taken.
    m_releasedInBatch.clear();
    return std::exchange(m_rescheduledInBatch, {});
}

void ScanLedger::batchRolledBack()
{
    m_releasedInBatch.clear();
    m_rescheduledInBatch.clear();
}

bool ScanLedger::overridesFile(TaskId id) const
{
    return m_taken.contains(id) || m_dueInMemory.contains(id) || m_finished.contains(id);
}

QList<TaskId> ScanLedger::dueBy(const WallTime &now) const
{
    QList<TaskId> due;
    for (auto it = m_dueInMemory.cbegin(); it != m_dueInMemory.cend(); ++it) {
        // Taken tasks are skipped here: the run already has them in hand.
        if (MinuteSpan(now, it.value()) < 1 && !m_taken.contains(it.key()))
            due.append(it.key());
    }
    return due;
}

std::optional<WallTime> ScanLedger::earliestDue() const
{
    std::optional<WallTime> next;
    for (auto it = m_dueInMemory.cbegin(); it != m_dueInMemory.cend(); ++it) {
        if (!m_taken.contains(it.key()) && (!next || it.value() < *next))
            next = it.value();
    }
    return next;
}

void ScanLedger::show(TaskRecord &task) const
{
    if (const auto due = m_dueInMemory.constFind(task.ID); due != m_dueInMemory.cend())
        task.TNextDotime = dateTimeText(*due);
}

void ScanLedger::storedByUser(const TaskRecord &task)
{
    forget(task.ID);
    if (const auto kept = m_keptRows.find(task.ID); kept != m_keptRows.end()) {
        // The kept copy takes every field of the user's change except Taddtime, which keeps the
        // value the scan read.
        const QString added = kept->Taddtime;
        *kept = task;
        kept->Taddtime = added;
    }
}

void ScanLedger::forget(TaskId id)
{
    m_dueInMemory.remove(id);
    m_finished.remove(id);
    // A taken row stays kept: the run still holds that task.
    if (!m_taken.contains(id))
        m_keptRows.remove(id);
}

void ScanLedger::clear()
{
    m_taken.clear();
    m_dueInMemory.clear();
    m_keptRows.clear();
    m_finished.clear();
}

} // namespace velmora
