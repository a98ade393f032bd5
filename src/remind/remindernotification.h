#pragma once

#include "platform/desktopnotifier.h"
#include "remind/reminderresponse.h"

#include <QStringView>

#include <optional>

namespace velmora {

// The keys of the notification's buttons, as the notifier reports them back.
inline constexpr QStringView AcknowledgeActionKey = u"acknowledge";
inline constexpr QStringView SnoozeActionKey = u"snooze-10";
// The notification's snooze is the menu's "10分钟后提醒".
inline constexpr int NotificationSnoozeStep = 1;
static_assert(SnoozeChoices[NotificationSnoozeStep].minutes == 10);

// The desktop notification that rings beside a reminder window: the name as its summary, the due
// time and the note as its body, and the window's answers as buttons (the snooze only where the
// window offers it). None for restart and shutdown tasks: their countdown and its cancel stay in
// the window, and nothing in a notification may lead to the power action.
[[nodiscard]] std::optional<DesktopNotification> reminderNotification(const ReminderDisplay &display);

} // namespace velmora
