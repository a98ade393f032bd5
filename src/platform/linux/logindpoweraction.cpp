#include "platform/linux/logindpoweraction.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>

namespace velmora {

namespace {

// logind answers only once polkit has: the user may still be typing a password when D-Bus's
// default 25 s run out, and a refusal reported then would be wrong.
constexpr int ReplyTimeoutMs = 5 * 60 * 1000;

} // namespace

LogindPowerAction::LogindPowerAction(const QDBusConnection &bus, QObject *parent)
    : PowerAction(parent)
    , m_bus(bus)
{
}

void LogindPowerAction::request(PowerKind kind)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
        QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
        kind == PowerKind::Shutdown ? QStringLiteral("PowerOff") : QStringLiteral("Reboot"));
    call << true; // interactive
    const QDBusPendingCall pending = m_bus.asyncCall(call, ReplyTimeoutMs);
    // A bus that is not connected fails at once, and no watcher would ever report that. Either way
    // the answer comes from the event loop, so refused() never fires inside request().
    if (pending.isFinished()) {
        QMetaObject::invokeMethod(
            this, [this, kind, pending] { answer(kind, pending); }, Qt::QueuedConnection);
        return;
    }
    auto *watcher = new QDBusPendingCallWatcher(pending, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, kind](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        answer(kind, *finished);
    });
}

void LogindPowerAction::answer(PowerKind kind, const QDBusPendingCall &reply)
{
    if (!reply.isError())
        return;
    const QDBusError error = reply.error();
    Q_EMIT refused(kind, error.message().isEmpty() ? error.name() : error.message());
}

std::unique_ptr<PowerAction> makePowerAction()
{
    if (powerActionIsDryRun())
        return std::make_unique<DryRunPowerAction>();
    return std::make_unique<LogindPowerAction>();
}

} // namespace velmora
