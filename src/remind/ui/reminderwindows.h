#pragma once

#include "platform/prompter.h"

#include <QList>
#include <QString>

namespace velmora {

class FormRing;

// Every reminder window that is open, oldest first. A window joins when it is made and leaves
// when it closes, before it is deleted.
[[nodiscard]] const QList<FormRing *> &openReminderWindows();
void addReminderWindow(FormRing *window);
void removeReminderWindow(FormRing *window);

// Reminder windows stay on top of everything. Around a message box whose answer matters they
// are taken out of the top layer and put back afterwards, so the box is not hidden.
void LowerReminderWindows();
// Puts back exactly the windows of the last lowering that are still open, then forgets them.
void RaiseReminderWindows();
// An OK box that the reminder windows do not cover.
void ShowMessageBelowReminders(Prompter &prompter, PromptIcon icon, const QString &text);

} // namespace velmora
