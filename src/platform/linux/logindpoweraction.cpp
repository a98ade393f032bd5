#include "platform/linux/logindpoweraction.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>

namespace velmora {

void LogindPowerAction::request(PowerKind kind)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
        QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
        kind == PowerKind::Shutdown ? QStringLiteral("PowerOff") : QStringLiteral("Reboot"));
    call << true; // interactive
    (void)QDBusConnection::systemBus().asyncCall(call);
}

std::unique_ptr<PowerAction> makePowerAction()
{
    if (powerActionIsDryRun())
        return std::make_unique<DryRunPowerAction>();
    return std::make_unique<LogindPowerAction>();
}

} // namespace velmora
