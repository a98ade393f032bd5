/*
 * Builds the details panel's field texts for a task id. The three cases are a stored task's
 * record, a temporary reminder, or an unfilled placeholder when nothing has that id.
 * loadTaskDetails chooses the case with isStoredTask and a lookup in the matching store. Each
 * builder fills the fields array by position and sets which state buttons show. The next-ring
 * field comes from nextRingOf, so it agrees with when the scan would take the task.
 */
#include "browse/taskdetails.h"

#include "browse/nextring.h"
#include "browse/tasklistlogic.h"
#include "platform/wallclock.h"
#include "schedule/schedule.h"
#include "schedule/statustext.h"
#include "store/taskstore.h"
#include "store/tasktype.h"

namespace velmora {

namespace {

// The temporary reminder's placeholder: unlike the plain one, its state buttons are disabled and
// the stop button is greyed.
TaskDetails temporaryUnfilled()
{
    TaskDetails details = unfilledTaskDetails();
    details.stateButtonsEnabled = false;
    details.stopGreyed = true;
    return details;
}

QString noneText()
{
    return QCoreApplication::translate("velmora", "无");
}

// For a power task, TreDoYN is the countdown in seconds rather than a yes/no, so 30 gives "30
// 秒后执行". At-startup tasks show no repetition.
QString repetitionText(const TaskRecord &task)
{
    if (isPowerType(taskTypeOf(task.Ttype)))
        return QCoreApplication::translate("velmora", "%1 秒后执行").arg(task.TreDoYN);
    if (task.TreDoYN == 0 || wayKindOf(task.Tway) == WayKind::AtStartup)
        return noneText();
    // The stored interval is cut to an int so that %n can choose the plural form.
    const int every = int(task.TreDotime);
    if (const auto unit = repeatUnitOf(task.TreDotimetag)) {
        switch (*unit) {
        case RepeatUnit::Minutes:
            return QCoreApplication::translate("velmora", "每 %n 分钟", nullptr, every);
        case RepeatUnit::Hours:
            return QCoreApplication::translate("velmora", "每 %n 小时", nullptr, every);
        }
    }
    // A unit the editor never writes is shown as the row holds it.
    //: Repetition within the day, as in 每 30 分钟
    return QCoreApplication::translate("velmora", "每 %1 %2")
        .arg(QString::number(task.TreDotime), uiText(task.TreDotimetag));
}

// An end date that does not parse is shown as raw text rather than dropped.
QString endDateText(const TaskRecord &task)
{
    if (task.TendYN == 0)
        return noneText();
    const auto end = parseDate(task.Tenddate);
    return end ? chineseDateText(*end) : task.Tenddate;
}

// The note field shows the note on one line. Notes typed here carry bare line feeds, older
// ones CR LF pairs; both go.
QString singleLine(QString text)
{
    // Line breaks are removed, not replaced by spaces, so the note's lines run together.
    text.remove(QStringLiteral("\r\n"));
    text.remove(u'\n');
    text.remove(u'\r');
    return text;
}

} // namespace

TaskDetails unfilledTaskDetails()
{
    TaskDetails details;
    details.fields.fill(DetailsUnfilled.toString());
    // Only the note field carries a trailing line feed after the placeholder text.
    details.fields[TaskDetails::NoteField] = DetailsUnfilled + u'\n';
    return details;
}

TaskDetails storedTaskDetails(const TaskRecord &task, const WallTime &now)
{
    TaskDetails details;
    auto &f = details.fields;
    // Fields go by position: 0 name, 1 type and time added, 2 schedule, 3 time of day, 4
    // repetition, 5 end date, 6 note or file.
    f[0] = task.Tname;
    f[1] = QCoreApplication::translate("velmora", "%1 (安排时间:%2)").arg(uiText(task.Ttype), task.Taddtime);
    f[2] = DescribeSchedule(task);
    f[3] = wayKindOf(task.Tway) == WayKind::AtStartup ? QCoreApplication::translate("velmora", "软件启动时")
                                                      : QCoreApplication::translate("velmora", "%1分").arg(task.Ttime);
    f[4] = repetitionText(task);
    const TaskType type = taskTypeOf(task.Ttype);
    if (isPowerType(type))
        details.repeatCaption = uiText(DetailsCountdownCaption);
    f[5] = endDateText(task);
    if (type == TaskType::RunFile) {
        details.noteCaption = uiText(DetailsFileCaption);
        f[6] = task.Tfile;
    } else {
        f[6] = shownNote(singleLine(task.Tbody));
    }
    f[TaskDetails::NextRingField] = nextRingText(nextRingOf(task, now));
    // An unreadable row overrides the next-ring text set above, but replaces the schedule text
    // only when that is empty.
    if (!task.readable) {
        // Its schedule says nothing the scan can use: it is never taken.
        if (f[2].isEmpty())
            f[2] = uiText(StatusUnreadable);
        f[TaskDetails::NextRingField] = QCoreApplication::translate("velmora", "无法读取，已跳过");
    }
    // Exactly one of the two buttons shows: enable for a disabled task (TuseYN 0), stop for any
    // other value.
    details.enableShown = task.TuseYN == 0;
    details.stopShown = !details.enableShown;
    return details;
}

TaskDetails temporaryReminderDetails(const TempReminder &reminder)
{
    TaskDetails details = temporaryUnfilled();
    auto &f = details.fields;
    f[0] = reminder.name;
    // No space before the parenthesis here, unlike a stored task.
    f[1] = QCoreApplication::translate("velmora", "%1(安排时间:%2)")
               .arg(uiText(TypeTemporary), dateTimeText(reminder.added));
    f[2] = chineseDateText(reminder.date);
    f[3] = QCoreApplication::translate("velmora", "%1分").arg(timeText(reminder.time));
    f[4] = noneText();
    f[5] = noneText();
    f[6] = shownNote(reminder.note);
    f[TaskDetails::NextRingField] = nextRingText(nextRingOf(reminder));
    return details;
}

TaskDetails loadTaskDetails(TaskStore &store, const TempReminderStore &temporary, TaskId id, const WallTime &now)
{
    if (!isStoredTask(id)) {
        const TempReminder *reminder = temporary.find(id);
        // A missing temporary reminder gets the temporary placeholder, and a missing stored task
        // gets the plain one.
        return reminder ? temporaryReminderDetails(*reminder) : temporaryUnfilled();
    }
    const auto task = store.task(id);
    return task ? storedTaskDetails(*task, now) : unfilledTaskDetails();
}

} // namespace velmora
