#pragma once

#include "platform/desktopnotifier.h"
#include "remind/reminderresponse.h"

#include <QStringList>
#include <QStringView>

namespace velmora {

// The keys of the notification's buttons, as the notifier reports them back. "default" is the
// freedesktop key of a click on the notification itself: it brings its window forward.
inline constexpr QStringView AcknowledgeActionKey = u"acknowledge";
inline constexpr QStringView SnoozeActionKey = u"snooze-10";
inline constexpr QStringView ShowActionKey = u"default";
// The notification's snooze is the menu's "10分钟后提醒".
inline constexpr int NotificationSnoozeStep = 1;
static_assert(SnoozeChoices[NotificationSnoozeStep].minutes == 10);
// How many names the notification of the list shows before it only counts.
inline constexpr int ListNotificationNames = 3;

// The desktop notification that rings beside a reminder window: the name as its summary, the due
// time and the note as its body, and the window's answers as buttons (the snooze only where the
// window offers it). A restart or shutdown task is only announced, with its countdown as it
// began: its cancel stays in the window, and nothing in a notification may lead to the power
// action. It reaches the user where a window cannot stay on top of the others (Wayland).
[[nodiscard]] DesktopNotification reminderNotification(const ReminderDisplay &display);

// The one notification beside the list: its caption, how many reminders wait and the first
// names (oldest first). Clicking it brings the list forward; the answers are in the list.
[[nodiscard]] DesktopNotification ringListNotification(QStringView caption, const QStringList &names);

} // namespace velmora
