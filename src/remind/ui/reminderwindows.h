#pragma once

#include "platform/prompter.h"

#include <QString>
#include <QStringView>

namespace velmora {

// Caption by which reminder windows are found.
inline constexpr QStringView ReminderWindowCaption = u"任务提醒";

// Reminder windows stay on top of everything. Around a message box whose answer matters they
// are taken out of the top layer and put back afterwards, so the box is not hidden.
void LowerReminderWindows();
// Puts back exactly the windows of the last lowering that are still open, then forgets them.
void RaiseReminderWindows();
// An OK box that the reminder windows do not cover.
void ShowMessageBelowReminders(Prompter &prompter, PromptIcon icon, const QString &text);

} // namespace velmora
