#include "platform/linux/statusnotifierwatch.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace velmora {

namespace {

const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString WatcherInterface = QStringLiteral("org.kde.StatusNotifierWatcher");
// A session bus that does not answer at start-up must not hold the window back for long.
constexpr int StartupAnswerMs = 1000;

} // namespace

StatusNotifierWatch::StatusNotifierWatch(const QDBusConnection &bus, std::function<bool()> otherTrays, QObject *parent)
    : TrayAvailability(parent)
    , m_bus(bus)
    , m_watcher(WatcherService, bus, QDBusServiceWatcher::WatchForOwnerChange)
    , m_otherTrays(std::move(otherTrays))
{
    connect(&m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
        [this](const QString &, const QString &, const QString &newOwner) {
            if (newOwner.isEmpty())
                setHostRegistered(false);
            else
                ask(false);
        });
    for (const char *signal : { "StatusNotifierHostRegistered", "StatusNotifierHostUnregistered" })
        m_bus.connect(
            WatcherService, WatcherPath, WatcherInterface, QString::fromLatin1(signal), this, SLOT(onHostsChanged()));
    if (m_bus.isConnected() && m_bus.interface()->isServiceRegistered(WatcherService))
        ask(true);
}

bool StatusNotifierWatch::available() const
{
    return m_hostRegistered || (m_otherTrays && m_otherTrays());
}

void StatusNotifierWatch::onHostsChanged()
{
    ask(false);
}

void StatusNotifierWatch::ask(bool wait)
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        WatcherService, WatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << WatcherInterface << QStringLiteral("IsStatusNotifierHostRegistered");
    if (wait) {
        const QDBusMessage reply = m_bus.call(get, QDBus::Block, StartupAnswerMs);
        const bool registered = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
            && reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
        setHostRegistered(registered);
        return;
    }
    auto *pending = new QDBusPendingCallWatcher(m_bus.asyncCall(get), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        setHostRegistered(!reply.isError() && reply.value().variant().toBool());
    });
}

void StatusNotifierWatch::setHostRegistered(bool registered)
{
    if (registered == m_hostRegistered)
        return;
    m_hostRegistered = registered;
    Q_EMIT changed();
}

} // namespace velmora
