#include "remind/reminderresponse.h"

#include "browse/tasklistlogic.h"
#include "remind/reminderhost.h"
#include "remind/soundpath.h"
#include "schedule/duescan.h"
#include "schedule/statustext.h"
#include "store/taskstore.h"
#include "store/tasktype.h"
#include "store/tempreminderstore.h"

namespace velmora {

namespace {

std::optional<PowerKind> powerKindOf(QStringView storedType)
{
    switch (taskTypeOf(storedType)) {
    case TaskType::Shutdown:
        return PowerKind::Shutdown;
    case TaskType::Restart:
        return PowerKind::Restart;
    case TaskType::Reminder:
    case TaskType::RunFile:
    case TaskType::Other:
        break;
    }
    return std::nullopt;
}

QString singleLine(QString text)
{
    // Notes are shown joined into one run of text, whichever line ends they were saved with.
    text.remove(u'\r');
    text.remove(u'\n');
    return text;
}

// The status the list shows for a stored task once it reads the row again: the scan's status,
// written when the item began to ring, may no longer hold after the answer (a once-only task
// put off is still to come).
std::optional<TaskStatus> reloadedStatus(TaskStore &store, TaskId id, const WallTime &now)
{
    const auto task = store.task(id);
    if (!task)
        return std::nullopt;
    return LoadStatus(*task, now);
}

} // namespace

std::optional<ReminderDisplay> loadReminderDisplay(
    TaskStore &store, const TempReminderStore &temporary, TaskId id, const WallTime &now, const QString &resourceDir)
{
    ReminderDisplay display;
    display.title = uiText(ReminderWindowCaption);

    if (isStoredTask(id)) {
        const auto task = store.task(id);
        if (!task)
            return std::nullopt;
        display.name = task->Tname;
        display.typeText = uiText(task->Ttype);
        if (const auto kind = powerKindOf(task->Ttype)) {
            display.power = kind;
            display.powerTypeText = task->Ttype;
            display.countdownSeconds = task->TreDoYN;
            display.typeText = countdownText(task->Ttype, task->TreDoYN);
            display.typeInRed = true;
            display.acknowledgeCaption = uiText(CancelPowerCaption);
        }
        const auto due = parseDateTime(task->TNextDotime);
        display.due = due;
        // A task of the start-up way is due at each start, whatever time it stores: never late.
        display.late = task->Tway != WayAtStartup && due && MinuteSpan(now, *due) < 0;
        if (task->Tway == WayAtStartup) {
            display.timeText = uiText(AtStartupTimeText);
            // Nothing to put off: such a task only rings when the program starts.
            display.snoozeOffered = false;
        } else {
            display.timeText = due ? dateTimeText(*due) : task->TNextDotime;
        }
        display.note = shownNote(singleLine(task->Tbody));
        if (display.late)
            display.title = uiText(LateTitleMark) + display.title;
        display.soundPath = resolveSoundPath(task->Tsound, resourceDir);
        return display;
    }

    if (const TempReminder *reminder = temporary.find(id)) {
        display.name = reminder->name;
        display.typeText = uiText(TypeTemporary);
        display.timeText = temporaryDueText(*reminder);
        display.note = shownNote(reminder->note);
        display.soundPath = resolveSoundPath(reminder->sound, resourceDir);
        display.due = reminder->due;
        // Ordered and listed as late, but its title is never marked.
        display.late = MinuteSpan(now, reminder->due) < 0;
    }
    return display;
}

QString temporaryDueText(const TempReminder &reminder)
{
    if (reminder.dueHasSeconds)
        return dateTimeText(reminder.due);
    return dateText(reminder.due.date()) + u' ' + timeText(reminder.due.time());
}

QString countdownText(QStringView type, int seconds)
{
    return QCoreApplication::translate("velmora", "%1，倒计时：%2 秒").arg(uiText(type), QString::number(seconds));
}

bool PowerCountdown::tick()
{
    if (m_fired)
        return false;
    --m_remaining;
    if (m_remaining > 0)
        return false;
    m_remaining = 0;
    m_fired = true;
    return true;
}

void applyReminderAnswer(ReminderHost &host, TaskId id, const ReminderAnswer &answer)
{
    if (answer.rowStatus)
        host.setRowStatus(id, *answer.rowStatus);
    if (answer.clearHighlight)
        host.clearHighlight(id);
    if (answer.unsaved)
        host.storeWriteFailed(*answer.unsaved);
}

ReminderAnswer acknowledgeReminder(TaskStore &store, TempReminderStore &temporary, TaskId id, const WallTime &now)
{
    ReminderAnswer answer;
    if (isStoredTask(id)) {
        if (!rescheduleAfterOccurrence(store, id, now))
            answer.unsaved = StoreWrite::Answer;
        answer.rowStatus = reloadedStatus(store, id, now);
    } else {
        (void)temporary.setStatus(id, TempStatus::Done);
        (void)temporary.setRinging(id, false);
        answer.rowStatus = TaskStatus::Done;
    }
    return answer;
}

ReminderAnswer snoozeReminder(TaskStore &store, TempReminderStore &temporary, TaskId id, int step, const WallTime &now)
{
    if (step < 0 || step >= int(SnoozeChoices.size()))
        return ReminderAnswer { std::nullopt, false, std::nullopt };
    ReminderAnswer answer;
    if (isStoredTask(id)) {
        // The store keeps a snooze it could not write, so it still rings again in this run.
        if (!store.snooze(id, SnoozeChoices[step].minutes))
            answer.unsaved = StoreWrite::Snooze;
        answer.rowStatus = reloadedStatus(store, id, now);
    } else {
        // Still pending, so the scan rings it again at the new time.
        (void)temporary.setDue(id, now.addSecs(qint64(SnoozeChoices[step].minutes) * 60));
        (void)temporary.setRinging(id, false);
        if (const TempReminder *reminder = temporary.find(id))
            answer.rowStatus = temporaryStatus(reminder->status);
    }
    return answer;
}

} // namespace velmora
