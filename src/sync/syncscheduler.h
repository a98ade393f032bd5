#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

namespace velmora {

class SyncEngine;
class TaskStore;

// When the running program syncs: at start-up, a little while after the user changed a task
// (edits come in bursts: one sync for the burst), a little while after a sync that left part of
// its work for the next, and every few minutes for the other side's changes. The store tells
// every change, the scan's marks and due times too; only a change that left something to send
// counts. Runs on the UI thread: each look is one query, each sync asynchronous.
class SyncScheduler : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds AfterChange { 10'000 };
    static constexpr std::chrono::milliseconds Every { 5 * 60'000 };

    SyncScheduler(SyncEngine &engine, TaskStore &store, QObject *parent = nullptr);

    // Tests: shorter waits.
    void setIntervals(std::chrono::milliseconds afterChange, std::chrono::milliseconds every);

    // Syncs now when an account is set, and from then on every `Every`.
    void start();
    // The store changed. Safe inside the store's change listener: it only arranges a look later.
    void storeChanged();
    // A sync at once (the settings window's 立即同步, a new account).
    void syncNow();

private:
    void look();

    SyncEngine &m_engine;
    TaskStore &m_store;
    QTimer m_afterChange;
    QTimer m_every;
    bool m_lookArranged = false;
};

} // namespace velmora
