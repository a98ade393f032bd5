#pragma once

#include "platform/trayavailability.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>

#include <functional>

namespace velmora {

// The tray as desktops offer it today: a StatusNotifierWatcher on the session bus with a host
// registered. The watcher's coming, going and host changes arrive as signals, so nothing is
// polled. Trays of the older kind (an X11 selection) are asked about through `otherTrays`.
class StatusNotifierWatch final : public TrayAvailability {
    Q_OBJECT

public:
    explicit StatusNotifierWatch(const QDBusConnection &bus = QDBusConnection::sessionBus(),
        std::function<bool()> otherTrays = {}, QObject *parent = nullptr);

    [[nodiscard]] bool available() const override;

private Q_SLOTS:
    void onHostsChanged();

private:
    // Asks the watcher whether a host is registered; `wait` only at construction, where the
    // answer decides how the program starts.
    void ask(bool wait);
    void setHostRegistered(bool registered);

    QDBusConnection m_bus;
    QDBusServiceWatcher m_watcher;
    std::function<bool()> m_otherTrays;
    bool m_hostRegistered = false;
};

} // namespace velmora
