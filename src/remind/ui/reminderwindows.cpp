#include "remind/ui/reminderwindows.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace velmora {

namespace {

QList<QPointer<QWidget>> &lowered()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

void setOnTop(QWidget *window, bool onTop)
{
    if (window->testAttribute(Qt::WA_WState_Hidden) && !window->isVisible()) {
        window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        return;
    }
    // Changing the flag re-creates the native window; keep it where it was.
    const QRect geometry = window->geometry();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    window->setGeometry(geometry);
    window->show();
}

} // namespace

void LowerReminderWindows()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowTitle() == ReminderWindowCaption) {
            setOnTop(window, false);
            lowered().append(window);
        }
    }
}

void RaiseReminderWindows()
{
    for (const QPointer<QWidget> &window : std::as_const(lowered())) {
        if (window)
            setOnTop(window, true);
    }
    lowered().clear();
}

void ShowMessageBelowReminders(Prompter &prompter, PromptIcon icon, const QString &text)
{
    LowerReminderWindows();
    prompter.inform(icon, text);
    RaiseReminderWindows();
}

} // namespace velmora
