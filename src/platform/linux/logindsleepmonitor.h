#pragma once

#include "platform/sleepmonitor.h"

#include <QDBusConnection>

namespace velmora {

// Suspend and resume as systemd-logind announces them with PrepareForSleep. No inhibitor lock is
// taken: nothing has to be finished before the machine sleeps, only looked at after it wakes.
class LogindSleepMonitor final : public SleepMonitor {
    Q_OBJECT

public:
    // `bus` is where logind is listened to; only tests pass anything but the system bus.
    explicit LogindSleepMonitor(const QDBusConnection &bus = QDBusConnection::systemBus(), QObject *parent = nullptr);

private Q_SLOTS:
    void onPrepareForSleep(bool start);

private:
    QDBusConnection m_bus;
};

} // namespace velmora
