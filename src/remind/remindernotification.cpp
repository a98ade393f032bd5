#include "remind/remindernotification.h"

#include <QCoreApplication>

namespace velmora {

std::optional<DesktopNotification> reminderNotification(const ReminderDisplay &display)
{
    if (display.power)
        return std::nullopt;
    DesktopNotification notification;
    notification.summary = display.name;
    notification.body = display.timeText;
    if (!display.note.isEmpty())
        notification.body += u'\n' + display.note;
    // Marked in the program's one translation context; the snooze's label is the menu item's text.
    notification.actions.append({ AcknowledgeActionKey.toString(), QCoreApplication::translate("velmora", "签收") });
    if (display.snoozeOffered) {
        notification.actions.append(
            { SnoozeActionKey.toString(), QCoreApplication::translate("velmora", "10分钟后提醒") });
    }
    return notification;
}

} // namespace velmora
