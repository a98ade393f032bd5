#include "sync/syncscheduler.h"

#include "store/taskstore.h"
#include "sync/syncengine.h"

namespace velmora {

SyncScheduler::SyncScheduler(SyncEngine &engine, TaskStore &store, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_store(store)
{
    // Children by name, so that a test can see whether they would wake the program.
    m_afterChange.setParent(this);
    m_afterChange.setObjectName(QStringLiteral("afterChange"));
    m_every.setParent(this);
    m_every.setObjectName(QStringLiteral("every"));
    m_afterChange.setSingleShot(true);
    m_afterChange.setInterval(AfterChange);
    m_every.setInterval(Every);
    connect(&m_afterChange, &QTimer::timeout, this, &SyncScheduler::syncNow);
    connect(&m_every, &QTimer::timeout, this, &SyncScheduler::syncNow);
    // The run's own bookkeeping is no edit; whatever the user changed meanwhile is seen at its end.
    // After a failure the regular sync tries again, not every few seconds. A run that got somewhere
    // and left the rest for the next one is followed by that one soon; one that got nowhere (a
    // server too slow for the run's time) waits for the regular sync.
    connect(&m_engine, &SyncEngine::finished, this, [this](const SyncReport &report) {
        if (!report.ok)
            return;
        if (report.rest != SyncRest::None && report.received + report.uploaded > 0 && m_every.isActive())
            m_afterChange.start();
        storeChanged();
    });
}

void SyncScheduler::setIntervals(std::chrono::milliseconds afterChange, std::chrono::milliseconds every)
{
    m_afterChange.setInterval(afterChange);
    m_every.setInterval(every);
}

void SyncScheduler::start()
{
    // Without an account nothing is ever due: no timer wakes an idle program for it.
    if (!m_engine.configured()) {
        m_every.stop();
        m_afterChange.stop();
        return;
    }
    m_every.start();
    syncNow();
}

void SyncScheduler::storeChanged()
{
    if (m_lookArranged)
        return;
    m_lookArranged = true;
    QTimer::singleShot(0, this, &SyncScheduler::look);
}

void SyncScheduler::look()
{
    m_lookArranged = false;
    // Already counting down: the burst's later edits go with the first one's sync.
    if (!m_engine.configured() || !m_every.isActive() || m_afterChange.isActive() || m_engine.isRunning())
        return;
    if (m_store.journal().hasPendingChanges().value_or(false))
        m_afterChange.start();
}

void SyncScheduler::syncNow()
{
    m_afterChange.stop();
    if (m_engine.configured())
        m_engine.start();
}

} // namespace velmora
