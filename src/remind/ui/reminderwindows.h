#pragma once

#include "platform/prompter.h"

#include <QList>
#include <QString>

class QWidget;

namespace velmora {

// Every reminder window that is open (each reminder's own and the list of reminders), oldest
// first. A window joins when it is made and leaves when it closes, before it is deleted.
[[nodiscard]] const QList<QWidget *> &openReminderWindows();
void addReminderWindow(QWidget *window);
void removeReminderWindow(QWidget *window);

// Reminder windows stay on top of everything. Around a message box they are taken out of the
// top layer and put back afterwards, so that the box is never hidden under one.
void LowerReminderWindows();
// Puts back exactly the windows of the last lowering that are still open, then forgets them.
void RaiseReminderWindows();

// Every message box and question of the program goes through this: the reminder windows step
// down while it is open and come back on top after.
class PrompterAboveReminders final : public Prompter {
public:
    explicit PrompterAboveReminders(Prompter &boxes)
        : m_boxes(boxes)
    {
    }

    void inform(PromptIcon icon, const QString &text, const QString &title = {}) override;
    [[nodiscard]] PromptAnswer ask(PromptIcon icon, const QString &text, const QString &title = {}) override;

private:
    Prompter &m_boxes;
};

} // namespace velmora
