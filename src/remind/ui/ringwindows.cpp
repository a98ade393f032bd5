#include "remind/ui/ringwindows.h"

#include "platform/clock.h"
#include "platform/desktopnotifier.h"
#include "platform/poweraction.h"
#include "remind/reminderhost.h"
#include "remind/remindernotification.h"
#include "remind/reminderresponse.h"
#include "remind/ringplaces.h"
#include "remind/ui/formring.h"
#include "remind/ui/formringlist.h"

#include <QGuiApplication>
#include <QScreen>

#include <utility>

namespace velmora {

namespace {

QRect screenArea()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

RingWindows::RingWindows(ReminderContext context, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context))
{
    if (DesktopNotifier *notifier = m_context.notifier) {
        connect(notifier, &DesktopNotifier::actionInvoked, this, &RingWindows::notificationAnswered);
        connect(notifier, &DesktopNotifier::closed, this, &RingWindows::notificationGone);
    }
}

RingWindows::~RingWindows()
{
    for (const QPointer<FormRing> &window : std::as_const(m_windows)) {
        if (window) {
            window->disconnect(this);
            delete window;
        }
    }
    if (m_list) {
        m_list->disconnect(this);
        delete m_list;
    }
    if (m_sound)
        m_sound->stop();
    if (DesktopNotifier *notifier = m_context.notifier) {
        for (const std::optional<quint32> &notification : std::as_const(m_notifications)) {
            if (notification)
                notifier->close(*notification);
        }
        if (m_listNotification)
            notifier->close(*m_listNotification);
    }
}

bool RingWindows::ring(TaskId id)
{
    if (m_board.find(id))
        return true;
    auto display
        = loadReminderDisplay(m_context.store, m_context.temporary, id, m_context.clock.now(), m_context.resourceDir);
    if (!display)
        return false;
    (void)m_board.add(RingItem { id, std::move(*display) });
    settle();
    return true;
}

void RingWindows::holdBack()
{
    ++m_held;
}

void RingWindows::showHeld()
{
    if (m_held > 0 && --m_held == 0)
        settle();
}

FormRing *RingWindows::window(TaskId id) const
{
    return m_windows.value(id);
}

FormRingList *RingWindows::list() const
{
    return m_list;
}

void RingWindows::acknowledge(TaskId id)
{
    if (!m_board.find(id))
        return;
    answered(id, acknowledgeReminder(m_context.store, m_context.temporary, id, m_context.clock.now()));
    settle();
}

void RingWindows::snooze(TaskId id, int step)
{
    const RingItem *item = m_board.find(id);
    // A task that rings at start-up only has nothing to put off.
    if (!item || !item->display.snoozeOffered || step < 0 || step >= int(SnoozeChoices.size()))
        return;
    answered(id, snoozeReminder(m_context.store, m_context.temporary, id, step, m_context.clock.now()));
    settle();
}

void RingWindows::acknowledgeAll()
{
    // The list's items only: a restart or shutdown task is never answered along with others.
    for (const TaskId id : m_board.inList())
        answered(id, acknowledgeReminder(m_context.store, m_context.temporary, id, m_context.clock.now()));
    settle();
}

void RingWindows::snoozeAll(int step)
{
    if (step < 0 || step >= int(SnoozeChoices.size()))
        return;
    for (const TaskId id : m_board.inList()) {
        if (m_board.find(id)->display.snoozeOffered)
            answered(id, snoozeReminder(m_context.store, m_context.temporary, id, step, m_context.clock.now()));
    }
    settle();
}

void RingWindows::countdownFinished(TaskId id)
{
    const RingItem *item = m_board.find(id);
    if (!item || !item->display.power)
        return;
    const PowerKind kind = *item->display.power;
    // Rescheduled first: the system may end this program before anything else runs.
    answered(id, acknowledgeReminder(m_context.store, m_context.temporary, id, m_context.clock.now()));
    m_context.power.request(kind);
    settle();
}

void RingWindows::answered(TaskId id, const ReminderAnswer &answer)
{
    (void)m_board.remove(id);
    releaseWindow(id);
    applyReminderAnswer(m_context.host, id, answer);
}

void RingWindows::dropUnanswered(const QList<TaskId> &ids)
{
    for (const TaskId id : ids) {
        (void)m_board.remove(id);
        m_windows.remove(id);
    }
    settle();
}

void RingWindows::notificationAnswered(quint32 notification, const QString &key)
{
    if (m_listNotification == notification) {
        if (key == ShowActionKey && m_list)
            m_list->bringToFront();
        return;
    }
    const std::optional<TaskId> id = notifiedItem(notification);
    if (!id)
        return;
    if (key == AcknowledgeActionKey)
        acknowledge(*id);
    else if (key == SnoozeActionKey)
        snooze(*id, NotificationSnoozeStep);
    else if (key == ShowActionKey && window(*id))
        window(*id)->bringToFront();
}

void RingWindows::notificationGone(quint32 notification)
{
    // Dismissed: the window still waits for its answer, and no other notification takes its place.
    if (m_listNotification == notification) {
        m_listNotification.reset();
        return;
    }
    if (const std::optional<TaskId> id = notifiedItem(notification))
        m_notifications.insert(*id, std::nullopt);
}

std::optional<TaskId> RingWindows::notifiedItem(quint32 notification) const
{
    for (auto it = m_notifications.cbegin(); it != m_notifications.cend(); ++it) {
        if (it.value() == notification)
            return it.key();
    }
    return std::nullopt;
}

void RingWindows::settle()
{
    if (m_held > 0)
        return;
    // Into the list first, and the list in place, so that new windows find the room left.
    for (const RingItem &item : m_board.items()) {
        if (m_board.place(item) == RingPlace::List && m_windows.contains(item.id))
            releaseWindow(item.id);
    }
    settleList();
    settleWindows();
    settleSound();
    settleNotifications();
    settleFront();
    const bool ringing = !m_board.isEmpty();
    if (ringing != m_locked) {
        m_locked = ringing;
        m_context.host.setListLocked(ringing);
    }
}

void RingWindows::settleWindows()
{
    const std::optional<TaskId> front = m_board.front();
    for (const RingItem &item : m_board.items()) {
        if (m_board.place(item) != RingPlace::Window || m_windows.contains(item.id))
            continue;
        FormRing *window = openWindow(item);
        placeWindow(window);
        // Only the oldest takes the keyboard; a newer one comes up behind it.
        window->setAttribute(Qt::WA_ShowWithoutActivating, item.id != front);
        window->show();
    }
    const int others = m_board.count() - 1;
    for (const QPointer<FormRing> &window : std::as_const(m_windows)) {
        if (window)
            window->setOthersRinging(others);
    }
}

FormRing *RingWindows::openWindow(const RingItem &item)
{
    auto *window = new FormRing(item.id, item.display);
    m_windows.insert(item.id, window);
    connect(window, &FormRing::acknowledgeRequested, this, &RingWindows::acknowledge);
    connect(window, &FormRing::snoozeRequested, this, &RingWindows::snooze);
    connect(window, &FormRing::countdownFinished, this, &RingWindows::countdownFinished);
    connect(window, &FormRing::closed, this, [this](TaskId id) { dropUnanswered({ id }); });
    return window;
}

void RingWindows::placeWindow(FormRing *window)
{
    const QRect area = screenArea();
    QList<QRect> taken;
    QList<FormRing *> shown;
    for (const RingItem &item : m_board.items()) {
        FormRing *other = m_windows.value(item.id);
        if (other && other != window && other->isVisible()) {
            taken.append(other->frameGeometry());
            shown.append(other);
        }
    }
    if (m_list && m_list->isVisible())
        taken.append(m_list->frameGeometry());
    if (taken.isEmpty()) {
        window->move(centredRingPlace(window->size(), area));
        return;
    }
    if (const auto free = freeRingPlace(window->size(), area, taken)) {
        window->move(*free);
        return;
    }
    // No room beside them: the reminders are laid out afresh, oldest first, where they fit.
    if (!m_list) {
        shown.append(window);
        if (const auto places = tiledRingPlaces(window->size(), area, int(shown.size()))) {
            for (int i = 0; i < shown.size(); ++i)
                shown[i]->move(places->at(i));
            return;
        }
    }
    window->move(cascadedRingPlace(window->size(), area, taken.constLast().topLeft()));
}

void RingWindows::releaseWindow(TaskId id)
{
    const QPointer<FormRing> window = m_windows.take(id);
    if (!window)
        return;
    window->disconnect(this);
    window->close();
}

void RingWindows::settleList()
{
    QList<RingItem> listed;
    for (const RingItem &item : m_board.items()) {
        if (m_board.place(item) == RingPlace::List)
            listed.append(item);
    }
    if (listed.isEmpty()) {
        releaseList();
        return;
    }
    if (m_list) {
        m_list->setItems(listed, m_board.listCaption());
        return;
    }
    m_list = new FormRingList;
    connect(m_list, &FormRingList::acknowledgeRequested, this, &RingWindows::acknowledge);
    connect(m_list, &FormRingList::snoozeRequested, this, &RingWindows::snooze);
    connect(m_list, &FormRingList::acknowledgeAllRequested, this, &RingWindows::acknowledgeAll);
    connect(m_list, &FormRingList::snoozeAllRequested, this, &RingWindows::snoozeAll);
    connect(m_list, &FormRingList::closed, this, [this] {
        m_list->disconnect(this);
        m_list = nullptr;
        dropUnanswered(m_board.inList());
    });
    m_list->setItems(listed, m_board.listCaption());
    // Beside the restart and shutdown windows that ring already, where there is room.
    QList<QRect> taken;
    for (const QPointer<FormRing> &window : std::as_const(m_windows)) {
        if (window && window->isVisible())
            taken.append(window->frameGeometry());
    }
    const QRect area = screenArea();
    m_list->move(freeRingPlace(m_list->size(), area, taken).value_or(centredRingPlace(m_list->size(), area)));
    m_list->setAttribute(Qt::WA_ShowWithoutActivating, m_board.front() != listed.constFirst().id);
    m_list->show();
}

void RingWindows::releaseList()
{
    if (!m_list)
        return;
    m_list->disconnect(this);
    m_list->close();
    m_list = nullptr;
}

void RingWindows::settleSound()
{
    const QString path = m_board.soundPath();
    if (path == m_soundPath)
        return;
    m_soundPath = path;
    if (!m_sound && !path.isEmpty() && m_context.sounds)
        m_sound = m_context.sounds();
    if (!m_sound)
        return;
    if (path.isEmpty())
        m_sound->stop();
    else
        m_sound->play(path, SoundOutput::Repeat::Loop);
}

void RingWindows::settleNotifications()
{
    DesktopNotifier *notifier = m_context.notifier;
    if (!notifier)
        return;
    // One beside each window...
    const QList<TaskId> inWindows = m_board.inWindows();
    for (auto it = m_notifications.begin(); it != m_notifications.end();) {
        if (inWindows.contains(it.key())) {
            ++it;
            continue;
        }
        if (it.value())
            notifier->close(*it.value());
        it = m_notifications.erase(it);
    }
    for (const TaskId id : inWindows) {
        if (!m_notifications.contains(id))
            m_notifications.insert(id, notifier->notify(reminderNotification(m_board.find(id)->display)));
    }

    // ...and one for the whole list, kept up to date.
    QStringList names;
    for (const TaskId id : m_board.inList())
        names.append(m_board.find(id)->display.name);
    const bool more = names.size() > m_listNotificationCount;
    m_listNotificationCount = int(names.size());
    if (names.isEmpty()) {
        if (m_listNotification)
            notifier->close(*std::exchange(m_listNotification, std::nullopt));
        m_listNotificationText.clear();
        return;
    }
    const DesktopNotification content = ringListNotification(m_board.listCaption(), names);
    const QString text = content.summary + u'\n' + content.body;
    if (m_listNotification && text != m_listNotificationText)
        m_listNotification = notifier->replace(*m_listNotification, content);
    else if (!m_listNotification && more)
        m_listNotification = notifier->notify(content);
    m_listNotificationText = text;
}

void RingWindows::settleFront()
{
    const std::optional<TaskId> front = m_board.front();
    if (!front)
        return;
    // Newest first, so that the oldest ends on top.
    const QList<RingItem> &items = m_board.items();
    for (auto item = items.crbegin(); item != items.crend(); ++item) {
        if (FormRing *window = m_windows.value(item->id); window && item->id != *front)
            window->raise();
    }
    if (FormRing *window = m_windows.value(*front))
        window->bringToFront();
    else if (m_list)
        m_list->bringToFront();
}

} // namespace velmora
