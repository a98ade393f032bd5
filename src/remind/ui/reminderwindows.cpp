#include "remind/ui/reminderwindows.h"

#include <QPointer>
#include <QWidget>

namespace velmora {

namespace {

QList<QWidget *> &openWindows()
{
    static QList<QWidget *> windows;
    return windows;
}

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

const QList<QWidget *> &openReminderWindows()
{
    return openWindows();
}

void addReminderWindow(QWidget *window)
{
    openWindows().append(window);
}

void removeReminderWindow(QWidget *window)
{
    openWindows().removeOne(window);
}

void LowerReminderWindows()
{
    for (QWidget *window : openWindows()) {
        if (window->isVisible()) {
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

void PrompterAboveReminders::inform(PromptIcon icon, const QString &text, const QString &title)
{
    LowerReminderWindows();
    m_boxes.inform(icon, text, title);
    RaiseReminderWindows();
}

PromptAnswer PrompterAboveReminders::ask(PromptIcon icon, const QString &text, const QString &title)
{
    LowerReminderWindows();
    const PromptAnswer answer = m_boxes.ask(icon, text, title);
    RaiseReminderWindows();
    return answer;
}

} // namespace velmora
