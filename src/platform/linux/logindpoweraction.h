#pragma once

#include "platform/poweraction.h"

#include <QDBusConnection>
#include <QDBusPendingCall>

#include <memory>

namespace velmora {

// Restart and shutdown through systemd-logind. The call is interactive, so that polkit may ask the
// user instead of refusing outright, and asynchronous: the request returns at once, and an error
// reply (polkit said no, no logind, no bus, no answer) comes back later as refused().
class LogindPowerAction final : public PowerAction {
    Q_OBJECT

public:
    // `bus` is where logind is looked for; only tests pass anything but the system bus.
    explicit LogindPowerAction(const QDBusConnection &bus = QDBusConnection::systemBus(), QObject *parent = nullptr);

    void request(PowerKind kind) override;

private:
    void answer(PowerKind kind, const QDBusPendingCall &reply);

    QDBusConnection m_bus;
};

// The dry run when powerActionIsDryRun(), else logind on the system bus.
[[nodiscard]] std::unique_ptr<PowerAction> makePowerAction();

} // namespace velmora
