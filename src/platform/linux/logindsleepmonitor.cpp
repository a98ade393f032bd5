#include "platform/linux/logindsleepmonitor.h"

#include <QDBusError>
#include <QtGlobal>

namespace velmora {

LogindSleepMonitor::LogindSleepMonitor(const QDBusConnection &bus, QObject *parent)
    : SleepMonitor(parent)
    , m_bus(bus)
{
    // Naming the service keeps out anyone else on the bus who sends a signal of the same name.
    const bool subscribed = m_bus.connect(QStringLiteral("org.freedesktop.login1"),
        QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
        QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool)));
    // Without it the scan still catches up on its next tick, only later.
    if (!subscribed)
        qWarning("sleep monitor: cannot listen to logind: %s", qUtf8Printable(m_bus.lastError().message()));
}

void LogindSleepMonitor::onPrepareForSleep(bool start)
{
    if (start)
        Q_EMIT aboutToSleep();
    else
        Q_EMIT resumed();
}

} // namespace velmora
