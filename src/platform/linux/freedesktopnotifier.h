#pragma once

#include "platform/desktopnotifier.h"

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QHash>
#include <QStringList>

namespace velmora {

// Notifications through the desktop's org.freedesktop.Notifications server: critical urgency,
// resident, never expiring, with buttons where the server's capabilities include "actions". The
// capabilities are asked once a server has answered; until then notifications wait, and a session
// without a server drops them (each with closed()) and asks again at the next notification, in
// case one has started since. Every call is asynchronous.
class FreedesktopNotifier final : public DesktopNotifier {
    Q_OBJECT

public:
    // `bus` is where the server is looked for; only tests pass anything but the session bus.
    explicit FreedesktopNotifier(const QDBusConnection &bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);
    // Takes down what is still shown: nobody would answer its buttons after this.
    ~FreedesktopNotifier() override;

    [[nodiscard]] std::optional<quint32> notify(const DesktopNotification &notification) override;
    void close(quint32 id) override;
    // In place, through the server's replaces_id.
    [[nodiscard]] std::optional<quint32> replace(quint32 id, const DesktopNotification &notification) override;

    // Whether the server has answered the notification's Notify with the id it gave it.
    [[nodiscard]] bool shownOnServer(quint32 id) const;

private Q_SLOTS:
    void onActionInvoked(uint serverId, const QString &key);
    void onNotificationClosed(uint serverId, uint reason);

private:
    enum class Server { Unknown, Asking, Known };
    struct Entry {
        DesktopNotification content;
        bool sent = false;
        std::optional<uint> serverId; // once the server has answered Notify
        QStringList offeredKeys; // the actions the server was given
        bool closeWhenShown = false;
        bool resendWhenShown = false; // replaced before the server said which id it gave
    };

    void askCapabilities();
    void capabilitiesAnswered(const QDBusPendingCall &reply);
    void send(quint32 id);
    void sendAnswered(quint32 id, const QDBusPendingCall &reply);
    void closeOnServer(uint serverId);
    [[nodiscard]] std::optional<quint32> idOf(uint serverId) const;

    QDBusConnection m_bus;
    Server m_server = Server::Unknown;
    QStringList m_capabilities;
    quint32 m_lastId = 0;
    QHash<quint32, Entry> m_entries;
};

} // namespace velmora
