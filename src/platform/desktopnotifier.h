#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace velmora {

// A button of a notification: `key` comes back in actionInvoked(), `label` is what the user reads.
struct NotificationAction {
    QString key;
    QString label;
};

struct DesktopNotification {
    QString summary;
    QString body; // plain text, lines apart by '\n'
    // Offered only where the notification server shows buttons.
    QList<NotificationAction> actions;
};

// The desktop's notification server (platform seam). Every notification is a reminder waiting for
// an answer: it is shown as urgent and stays until it is closed. No call ever waits for the server,
// and a desktop without one shows nothing and reports no error.
class DesktopNotifier : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Shows the notification; the id names it in close() and in the signals. None when it
    // certainly cannot be shown (no session bus).
    [[nodiscard]] virtual std::optional<quint32> notify(const DesktopNotification &notification) = 0;
    // Takes the notification off the screen. Its signals stop at once; closed() is not emitted.
    virtual void close(quint32 id) = 0;
    // Shows new content in the place of notification `id`: the id stays where the server can
    // update it in place. Otherwise (or once it is gone) a new one, as notify() would.
    [[nodiscard]] virtual std::optional<quint32> replace(quint32 id, const DesktopNotification &notification)
    {
        close(id);
        return notify(notification);
    }

Q_SIGNALS:
    // One of the notification's own actions was chosen; a key it did not offer is never reported.
    void actionInvoked(quint32 id, const QString &key);
    // The notification is gone without close() (dismissed, expired, or the server could not show
    // it); nothing more comes for its id.
    void closed(quint32 id);
};

} // namespace velmora
