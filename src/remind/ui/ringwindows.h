#pragma once

#include "platform/soundoutput.h"
#include "remind/ringboard.h"
#include "store/taskcodes.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

namespace velmora {

class Clock;
class DesktopNotifier;
class FormRing;
class FormRingList;
class PowerAction;
class ReminderHost;
class TaskStore;
class TempReminderStore;
struct ReminderAnswer;

// What the reminders work with. The referenced objects outlive RingWindows.
struct ReminderContext {
    TaskStore &store;
    TempReminderStore &temporary;
    const Clock &clock;
    PowerAction &power;
    ReminderHost &host;
    SoundOutputFactory sounds; // may be empty: no sound
    // The shipped files' folder: what "App.Path" in a stored sound stands for.
    QString resourceDir;
    // May be null: reminders ring in their windows only.
    DesktopNotifier *notifier = nullptr;
};

// RingWindows: every ringing reminder on screen, as the RingBoard places it. A reminder window
// each while few ring, cascaded so that none covers another, the oldest in front with the
// keyboard; beyond a few, one list. One sound plays however many ring; a notification rings
// beside each window, and one beside the list. The task list is locked from the first ringing
// reminder to the last answer. Every answer, from a window, the list or a notification, goes
// through acknowledgeReminder / snoozeReminder and so writes what a reminder's own window writes.
class RingWindows final : public QObject {
    Q_OBJECT

public:
    explicit RingWindows(ReminderContext context, QObject *parent = nullptr);
    // Its windows go without a word to the host: the program ends.
    ~RingWindows() override;

    // Begins to ring the item. False when a stored task cannot be read: nothing rings then.
    bool ring(TaskId id);
    // Between these, rung items wait to be shown until the last one is in (one scan that finds
    // forty missed reminders shows one list, never three windows first).
    void holdBack();
    void showHeld();

    [[nodiscard]] const RingBoard &board() const { return m_board; }
    [[nodiscard]] FormRing *window(TaskId id) const;
    [[nodiscard]] FormRingList *list() const;

    // The answers, for one item or for all in the list.
    void acknowledge(TaskId id);
    void snooze(TaskId id, int step);
    void acknowledgeAll();
    void snoozeAll(int step);

private:
    void countdownFinished(TaskId id);
    // The item is answered: off the board, out of its window, into the list's row.
    void answered(TaskId id, const ReminderAnswer &answer);
    // A window closed without an answer (the program ends): the item stays taken until the next
    // start, as a reminder's window has always left it.
    void dropUnanswered(const QList<TaskId> &ids);
    void notificationAnswered(quint32 notification, const QString &key);
    void notificationGone(quint32 notification);
    [[nodiscard]] std::optional<TaskId> notifiedItem(quint32 notification) const;

    // Brings the screen in line with the board.
    void settle();
    void settleWindows();
    void settleList();
    void settleSound();
    void settleNotifications();
    void settleFront();
    FormRing *openWindow(const RingItem &item);
    void placeWindow(FormRing *window);
    void releaseWindow(TaskId id);
    void releaseList();

    ReminderContext m_context;
    RingBoard m_board;
    QHash<TaskId, QPointer<FormRing>> m_windows;
    QPointer<FormRingList> m_list;
    std::unique_ptr<SoundOutput> m_sound;
    QString m_soundPath;
    // Beside each window; none once dismissed (it does not come back).
    QHash<TaskId, std::optional<quint32>> m_notifications;
    std::optional<quint32> m_listNotification;
    QString m_listNotificationText;
    // How many the list's notification last counted: a dismissed one comes back when more join.
    int m_listNotificationCount = 0;
    int m_held = 0;
    bool m_locked = false;
};

} // namespace velmora
