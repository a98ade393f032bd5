#include "schedule/scanwaker.h"

#include "store/taskstore.h"
#include "store/tempreminderstore.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace velmora {

namespace {

WallTime minuteStart(const WallTime &t)
{
    return makeWallTime(t.date(), QTime(t.time().hour(), t.time().minute()));
}

WallTime nextQuarter(const WallTime &now)
{
    const WallTime minute = minuteStart(now);
    const int past = minute.time().minute() % LongestSleepMinutes;
    return minute.addSecs(qint64(LongestSleepMinutes - past) * 60);
}

// Past the turn of the second, so that the clock read on waking shows the new second.
constexpr qint64 AfterTurnMs = 2;

} // namespace

qint64 msUntilNextLook(const ClockReading &now, const std::optional<WallTime> &nextDue)
{
    WallTime target = nextQuarter(now.local);
    if (nextDue) {
        const WallTime dueMinute = minuteStart(*nextDue);
        if (dueMinute <= now.local)
            return 0;
        target = std::min(target, dueMinute);
    }
    const qint64 intoSecond = ((now.utcMs % 1000) + 1000) % 1000;
    return std::max<qint64>(0, now.local.secsTo(target) * 1000 - intoSecond + AfterTurnMs);
}

ScanWaker::ScanWaker(TaskStore &store, const TempReminderStore &temporary, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_temporary(temporary)
    , m_clock(clock)
{
    m_timer.setParent(this);
    m_watcher.setParent(this);
    m_timer.setObjectName(QStringLiteral("Timer1"));
    m_timer.setSingleShot(true);
    // A due minute must be seen within its first second; a coarse timer may slip by 5 %.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ScanWaker::look);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &ScanWaker::onFileChanged);
}

void ScanWaker::watchFile(const QString &path)
{
    if (!m_watched.isEmpty())
        (void)m_watcher.removePath(m_watched);
    m_watched = path;
    (void)m_watcher.addPath(path);
}

void ScanWaker::onFileChanged(const QString &path)
{
    // A file replaced by another (a restore, an editor's save) is no longer watched.
    if (!m_watcher.files().contains(path) && QFileInfo::exists(path))
        (void)m_watcher.addPath(path);
    changed();
}

void ScanWaker::start()
{
    m_running = true;
    lookSoon();
}

void ScanWaker::stop()
{
    m_running = false;
    m_timer.stop();
}

void ScanWaker::changed()
{
    // What the stores do while asked for their next due time (noticing another program's
    // commit, say) is already in their answer.
    if (m_planning)
        return;
    m_changedSinceLook = true;
    if (m_replanQueued || !m_running)
        return;
    m_replanQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_replanQueued = false;
            if (m_running)
                plan();
        },
        Qt::QueuedConnection);
}

void ScanWaker::lookSoon()
{
    m_changedSinceLook = true;
    if (!m_running)
        return;
    m_lookPending = true;
    m_plannedMs = 0;
    m_timer.start(0);
}

void ScanWaker::look()
{
    m_lookPending = false;
    m_changedSinceLook = false;
    m_lastLookMinute = minuteStart(m_clock.now());
    Q_EMIT lookNow();
    if (m_running)
        plan();
}

void ScanWaker::plan()
{
    // A look already asked for comes first; it plans afterwards.
    if (m_lookPending)
        return;
    m_planning = true;
    std::optional<WallTime> next = m_store.nextDueTime();
    if (const auto temporary = m_temporary.nextDueTime(); temporary && (!next || *temporary < *next))
        next = temporary;
    m_planning = false;
    const ClockReading now = m_clock.read();
    // Already due, yet nothing changed since the last look in this minute: that look left it
    // alone, and so would another. Look again when the next minute begins.
    if (next && minuteStart(*next) <= now.local && !m_changedSinceLook && m_lastLookMinute == minuteStart(now.local))
        next = minuteStart(now.local).addSecs(60);
    m_plannedMs = msUntilNextLook(now, next);
    m_lookPending = m_plannedMs == 0;
    m_timer.start(int(std::min<qint64>(m_plannedMs, std::numeric_limits<int>::max())));
}

} // namespace velmora
