/*
 * Builds the desktop notifications that ring beside reminders: one per reminder window, made from
 * its ReminderDisplay, and one for the gathered list, made from its caption and names. Every text
 * is translated in the "velmora" context, and each button carries a key from the header so that
 * the answer the notifier reports back can be matched to it.
 */
#include "remind/remindernotification.h"

#include <QCoreApplication>

namespace velmora {

namespace {

NotificationAction showAction()
{
    return { ShowActionKey.toString(), QCoreApplication::translate("velmora", "显示") };
}

} // namespace

DesktopNotification reminderNotification(const ReminderDisplay &display)
{
    DesktopNotification notification;
    notification.summary = display.name;
    notification.body = display.timeText;
    // A power task gets only the countdown line and the show button, and returns before the note
    // or any answer button is added, so no button of the notification leads to the power action.
    if (display.power) {
        notification.body += u'\n'
            + QCoreApplication::translate(
                "velmora", "%n 秒后%1。要放弃执行，请到提醒窗口。", nullptr, display.countdownSeconds)
                  .arg(uiText(display.powerTypeText));
        notification.actions.append(showAction());
        return notification;
    }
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

DesktopNotification ringListNotification(QStringView caption, const QStringList &names)
{
    DesktopNotification notification;
    notification.summary = uiText(caption);
    //: Between the names of reminders in a line of them
    const QString separator = QCoreApplication::translate("velmora", "、");
    // mid() copes with fewer names than the limit; with five names the first three are joined, an
    // ellipsis follows, and the count still says five.
    QString shown = names.mid(0, ListNotificationNames).join(separator);
    if (names.size() > ListNotificationNames)
        shown += QCoreApplication::translate("velmora", "……");
    notification.body
        = QCoreApplication::translate("velmora", "%n 个提醒等待签收：%1", nullptr, int(names.size())).arg(shown);
    notification.actions.append(showAction());
    return notification;
}

} // namespace velmora
