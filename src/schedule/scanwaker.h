#pragma once

#include "platform/clock.h"
#include "platform/wallclock.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

namespace velmora {

class TaskStore;
class TempReminderStore;

// The longest the program sleeps: to the next quarter of an hour on the wall clock. Zones change
// their offset only on such a boundary, so no sleep ever spans a daylight-saving jump, and the
// wall clock moves exactly as fast as real time within it.
inline constexpr int LongestSleepMinutes = 15;

// How long to sleep from `now` until the scan must look again: the start of the minute in which
// `nextDue` falls due, or the next quarter of an hour, whichever comes first. 0 when `nextDue`
// is already due. Milliseconds of real time, landing just after the wall clock's second turns.
[[nodiscard]] qint64 msUntilNextLook(const ClockReading &now, const std::optional<WallTime> &nextDue);

// The one timer of the scan. Nothing comes due between two due times unless something changes,
// so instead of looking every second the program sleeps until the next due time among the stored
// tasks and the temporary reminders (see msUntilNextLook), and looks again at once when the tasks
// change (through the stores, or in the store's file by another program), when the machine
// resumes or when the clock is set.
class ScanWaker : public QObject {
    Q_OBJECT

public:
    ScanWaker(TaskStore &store, const TempReminderStore &temporary, const Clock &clock, QObject *parent = nullptr);

    // Commits other programs make to this file are noticed as they land.
    void watchFile(const QString &path);

    // Looks at once, then sleeps until the next moment.
    void start();
    void stop();

    // Something changed that may bring a due time closer: work out the sleep again once the
    // current event is done (several changes in a row cost one look).
    void changed();
    // Look at once: the machine resumed, or the clock was set.
    void lookSoon();

    // How long the current sleep lasts, in milliseconds, as planned; -1 when not sleeping.
    [[nodiscard]] qint64 plannedSleepMs() const { return m_timer.isActive() ? m_plannedMs : -1; }

Q_SIGNALS:
    // The scan must look now.
    void lookNow();

private:
    void look();
    void plan();
    void onFileChanged(const QString &path);

    TaskStore &m_store;
    const TempReminderStore &m_temporary;
    const Clock &m_clock;
    QTimer m_timer;
    QFileSystemWatcher m_watcher;
    QString m_watched;
    qint64 m_plannedMs = -1;
    bool m_replanQueued = false;
    bool m_running = false;
    bool m_lookPending = false;
    bool m_planning = false;
    // A change since the last look. Without one, a due time the last look left alone (a task
    // taken in this run whose mark could not be written) is not looked at again before the
    // next minute: the program never spins on it.
    bool m_changedSinceLook = true;
    std::optional<WallTime> m_lastLookMinute;
};

} // namespace velmora
