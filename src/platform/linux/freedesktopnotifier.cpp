#include "platform/linux/freedesktopnotifier.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QVariantMap>

#include <utility>

namespace velmora {

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");

constexpr uchar CriticalUrgency = 2;
// Critical notifications must stay until they are answered or closed.
constexpr int NeverExpires = 0;

QDBusMessage serverCall(const QString &method)
{
    return QDBusMessage::createMethodCall(Service, Path, Interface, method);
}

// Runs `answered` from the event loop once the reply is in, also for a call that failed at once
// (a bus that is gone), of which no watcher would ever report.
template<typename Answered> void whenAnswered(QObject *context, const QDBusPendingCall &pending, Answered answered)
{
    if (pending.isFinished()) {
        QMetaObject::invokeMethod(
            context, [pending, answered] { answered(pending); }, Qt::QueuedConnection);
        return;
    }
    auto *watcher = new QDBusPendingCallWatcher(pending, context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [answered](QDBusPendingCallWatcher *done) {
        done->deleteLater();
        answered(*done);
    });
}

} // namespace

FreedesktopNotifier::FreedesktopNotifier(const QDBusConnection &bus, QObject *parent)
    : DesktopNotifier(parent)
    , m_bus(bus)
{
    if (!m_bus.isConnected())
        return;
    // Naming the service keeps out anyone else on the bus who sends signals of the same names.
    (void)m_bus.connect(
        Service, Path, Interface, QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(uint, QString)));
    (void)m_bus.connect(
        Service, Path, Interface, QStringLiteral("NotificationClosed"), this, SLOT(onNotificationClosed(uint, uint)));
    // Asked now, so that the first reminder is not held up by it.
    askCapabilities();
}

FreedesktopNotifier::~FreedesktopNotifier()
{
    for (const Entry &entry : std::as_const(m_entries)) {
        if (entry.serverId)
            closeOnServer(*entry.serverId);
    }
}

std::optional<quint32> FreedesktopNotifier::notify(const DesktopNotification &notification)
{
    if (!m_bus.isConnected())
        return std::nullopt;
    const quint32 id = ++m_lastId;
    m_entries.insert(id, Entry { notification, false, std::nullopt, {}, false });
    if (m_server == Server::Known)
        send(id);
    else if (m_server == Server::Unknown)
        askCapabilities();
    return id;
}

void FreedesktopNotifier::close(quint32 id)
{
    const auto entry = m_entries.find(id);
    if (entry == m_entries.end())
        return;
    if (entry->serverId) {
        closeOnServer(*entry->serverId);
    } else if (entry->sent) {
        // The server has not said yet which id it gave; close it as soon as it does.
        entry->closeWhenShown = true;
        return;
    }
    m_entries.erase(entry);
}

std::optional<quint32> FreedesktopNotifier::replace(quint32 id, const DesktopNotification &notification)
{
    const auto entry = m_entries.find(id);
    if (entry == m_entries.end() || entry->closeWhenShown)
        return notify(notification);
    entry->content = notification;
    if (entry->serverId)
        send(id);
    else if (entry->sent)
        entry->resendWhenShown = true;
    // Not sent yet: it goes out with the new content.
    return id;
}

void FreedesktopNotifier::askCapabilities()
{
    m_server = Server::Asking;
    whenAnswered(this, m_bus.asyncCall(serverCall(QStringLiteral("GetCapabilities"))),
        [this](const QDBusPendingCall &reply) { capabilitiesAnswered(reply); });
}

void FreedesktopNotifier::capabilitiesAnswered(const QDBusPendingCall &call)
{
    const QDBusPendingReply<QStringList> reply = call;
    QList<quint32> waiting;
    for (auto entry = m_entries.cbegin(); entry != m_entries.cend(); ++entry) {
        if (!entry->sent)
            waiting.append(entry.key());
    }
    if (reply.isError()) {
        // No server (or none that answers): nothing is shown, and nobody is told but the caller.
        m_server = Server::Unknown;
        for (const quint32 id : std::as_const(waiting)) {
            m_entries.remove(id);
            Q_EMIT closed(id);
        }
        return;
    }
    m_capabilities = reply.value();
    m_server = Server::Known;
    for (const quint32 id : std::as_const(waiting))
        send(id);
}

void FreedesktopNotifier::send(quint32 id)
{
    Entry &entry = m_entries[id];
    entry.sent = true;
    entry.offeredKeys.clear();
    QStringList actions;
    if (m_capabilities.contains(u"actions")) {
        for (const NotificationAction &action : std::as_const(entry.content.actions)) {
            actions << action.key << action.label;
            entry.offeredKeys.append(action.key);
        }
    }
    // A server that reads markup would take a "<" or "&" in a note for the start of a tag.
    const QString body
        = m_capabilities.contains(u"body-markup") ? entry.content.body.toHtmlEscaped() : entry.content.body;
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(CriticalUrgency));
    hints.insert(QStringLiteral("resident"), true);
    // The installed desktop entry and icon share the program's id; a server finds either by it.
    const QString desktopEntry = QGuiApplication::desktopFileName();
    if (!desktopEntry.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), desktopEntry);

    QDBusMessage call = serverCall(QStringLiteral("Notify"));
    call << QCoreApplication::applicationName() << entry.serverId.value_or(0) << desktopEntry << entry.content.summary
         << body << actions << hints << NeverExpires;
    whenAnswered(this, m_bus.asyncCall(call), [this, id](const QDBusPendingCall &reply) { sendAnswered(id, reply); });
}

void FreedesktopNotifier::sendAnswered(quint32 id, const QDBusPendingCall &call)
{
    const auto entry = m_entries.find(id);
    if (entry == m_entries.end())
        return;
    const QDBusPendingReply<uint> reply = call;
    if (reply.isError()) {
        // The server went away or refused: ask again before the next notification.
        m_server = Server::Unknown;
        const bool closedByCaller = entry->closeWhenShown;
        m_entries.erase(entry);
        if (!closedByCaller)
            Q_EMIT closed(id);
        return;
    }
    if (entry->closeWhenShown) {
        closeOnServer(reply.value());
        m_entries.erase(entry);
        return;
    }
    entry->serverId = reply.value();
    if (std::exchange(entry->resendWhenShown, false))
        send(id);
}

void FreedesktopNotifier::closeOnServer(uint serverId)
{
    QDBusMessage call = serverCall(QStringLiteral("CloseNotification"));
    call << serverId;
    // Nothing to do with the answer: a notification the server no longer has is closed anyway.
    (void)m_bus.send(call);
}

bool FreedesktopNotifier::shownOnServer(quint32 id) const
{
    const auto entry = m_entries.constFind(id);
    return entry != m_entries.cend() && entry->serverId.has_value();
}

std::optional<quint32> FreedesktopNotifier::idOf(uint serverId) const
{
    for (auto entry = m_entries.cbegin(); entry != m_entries.cend(); ++entry) {
        if (entry->serverId == serverId)
            return entry.key();
    }
    return std::nullopt;
}

void FreedesktopNotifier::onActionInvoked(uint serverId, const QString &key)
{
    const auto id = idOf(serverId);
    if (id && m_entries.value(*id).offeredKeys.contains(key))
        Q_EMIT actionInvoked(*id, key);
}

void FreedesktopNotifier::onNotificationClosed(uint serverId, uint)
{
    if (const auto id = idOf(serverId)) {
        m_entries.remove(*id);
        Q_EMIT closed(*id);
    }
}

} // namespace velmora
