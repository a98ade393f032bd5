#include "browse/taskdetails.h"

#include "browse/tasklistlogic.h"
#include "platform/wallclock.h"
#include "store/taskstore.h"

namespace velmora {

namespace {

TaskDetails temporaryUnfilled()
{
    TaskDetails details = unfilledTaskDetails();
    details.stateButtonsEnabled = false;
    details.stopGreyed = true;
    return details;
}

QString repetitionText(const TaskRecord &task)
{
    if (isPowerType(task.Ttype))
        return QString::number(task.TreDoYN) + u" 秒后执行";
    if (task.TreDoYN == 0 || task.Tway == WayAtStartup)
        return QStringLiteral("无");
    return u"每 " + QString::number(task.TreDotime) + u' ' + task.TreDotimetag;
}

QString endDateText(const TaskRecord &task)
{
    if (task.TendYN == 0)
        return QStringLiteral("无");
    const auto end = parseDate(task.Tenddate);
    return end ? chineseDateText(*end) : task.Tenddate;
}

// The note field shows the note on one line. Notes typed here carry bare line feeds, older
// ones CR LF pairs; both go.
QString singleLine(QString text)
{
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
    details.fields[6] = DetailsUnfilled + u'\n';
    return details;
}

TaskDetails storedTaskDetails(const TaskRecord &task)
{
    TaskDetails details;
    auto &f = details.fields;
    f[0] = task.Tname;
    f[1] = task.Ttype + u" (安排时间:" + task.Taddtime + u')';
    f[2] = DescribeSchedule(task);
    f[3] = task.Tway == WayAtStartup ? QStringLiteral("软件启动时") : QString(task.Ttime + u"分");
    f[4] = repetitionText(task);
    if (isPowerType(task.Ttype))
        details.repeatCaption = DetailsCountdownCaption.toString();
    f[5] = endDateText(task);
    if (task.Ttype == TypeRunFile) {
        details.noteCaption = DetailsFileCaption.toString();
        f[6] = task.Tfile;
    } else {
        f[6] = singleLine(task.Tbody);
    }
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
    f[1] = TypeTemporary + u"(安排时间:" + dateTimeText(reminder.added) + u')';
    f[2] = chineseDateText(reminder.date);
    f[3] = timeText(reminder.time) + u"分";
    f[4] = QStringLiteral("无");
    f[5] = QStringLiteral("无");
    f[6] = reminder.note;
    return details;
}

TaskDetails loadTaskDetails(TaskStore &store, const TempReminderStore &temporary, TaskId id)
{
    if (!isStoredTask(id)) {
        const TempReminder *reminder = temporary.find(id);
        return reminder ? temporaryReminderDetails(*reminder) : temporaryUnfilled();
    }
    const auto task = store.task(id);
    return task ? storedTaskDetails(*task) : unfilledTaskDetails();
}

} // namespace velmora
