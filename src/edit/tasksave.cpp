#include "edit/tasksave.h"

#include "schedule/nextoccurrence.h"
#include "store/taskstore.h"
#include "store/tasktype.h"

#include <QCoreApplication>

#include <limits>

namespace velmora {

namespace {

int flag(bool on)
{
    return on ? 1 : 0;
}

std::optional<int> smallNumber(QStringView text)
{
    const auto value = readNumberBox(text);
    if (!value || *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*value);
}

FirstDue dueAt(const WallTime &t)
{
    return { FirstDue::Kind::At, t };
}

FirstDue dueFrom(const NextTime &next)
{
    return next.isAt() ? dueAt(next.time) : FirstDue {};
}

// Once-only tasks: the start itself while its minute has not passed, else the next repetition
// of the start day, else nothing: a task that can never fire is refused rather than stored.
FirstDue onceOnly(const TaskRecord &row, const WallTime &now)
{
    const FirstDue expired { FirstDue::Kind::Expired, {} };
    const ScheduleRule rule = scheduleRuleOf(row);
    const auto s = parseDateTime(rule.start);
    if (!s)
        return {};
    if (DaySpan(now.date(), s->date()) < 0)
        return expired;
    if (MinuteSpan(now, *s) >= 0)
        return dueAt(*s);
    if (!rule.repeat.on)
        return expired;
    const NextTime t = NextRepeatTime(rule, 0, now);
    if (!t.isAt())
        return {};
    if (rule.repeat.stopOn) {
        // A stop time that cannot be read ends repetition, as it does when the task runs.
        const auto stopAt = parseTime(rule.repeat.stopAt);
        if (!stopAt || MinuteSpan(makeWallTime(s->date(), *stopAt), t.time) > 0)
            return expired;
    }
    return dueAt(t.time);
}

SaveOutcome notSaved(SaveOutcome outcome, EditorMode mode)
{
    outcome.saved = false;
    outcome.message = mode == EditorMode::Add
        ? QCoreApplication::translate("velmora", "任务添加失败，任务没有保存，请稍后再试!")
        : QCoreApplication::translate("velmora", "任务修改失败，任务没有保存，请稍后再试!");
    outcome.icon = PromptIcon::Error;
    outcome.next = AfterSave::KeepEditor;
    return outcome;
}

} // namespace

TaskRecord applyEditorInputs(TaskRecord row, const EditorInputs &in)
{
    const bool power = isPowerType(taskTypeOf(in.type));

    row.Tname = in.name;
    row.Ticon = in.category;
    row.Ttype = in.type;
    row.Tway = in.way;
    row.Ttime = timeText(in.timeOfDay);
    row.Tstartdate = dateText(in.startDate);
    row.TendYN = flag(in.hasEndDate);
    row.Tenddate = dateText(in.endDate);
    row.Tspace = readNumberBox(in.wayNumber).value_or(row.Tspace);
    if (in.way == WayWeekly) {
        QString mask;
        for (bool day : in.weekdays)
            mask += day ? u'1' : u'0';
        row.Tspace2 = mask;
    } else if (in.way == WayYearly) {
        // The number, not the typed digits: "07" is stored as 7.
        if (const auto day = readNumberBox(in.yearlyDay))
            row.Tspace2 = QString::number(*day);
    } else if (in.way == WayLunarYearly) {
        row.Tspace = in.lunarMonth;
        row.Tspace2 = QString::number(in.lunarDay);
    } else if (in.way == WayWorkdays) {
        row.Tspace = 1;
        row.Tspace2.clear();
    }
    row.TreDoYN = power ? smallNumber(in.countdown).value_or(row.TreDoYN) : flag(in.repeats);
    row.TreDotime = smallNumber(in.repeatEvery).value_or(row.TreDotime);
    row.TreDotimetag = in.repeatUnit;
    row.TreDoStopYN = flag(in.stopsRepeating);
    row.TreDoStoptime = timeText(in.stopAt);
    row.Tsound = in.sound;
    row.Tfile = in.fileToRun;
    row.Tbody = in.note.isEmpty() ? NoNote.toString() : in.note;
    row.TuseYN = flag(in.enabled);
    row.TloseDo = flag(in.remindMissed);
    return row;
}

FirstDue firstDueTime(const TaskRecord &row, const WallTime &now)
{
    switch (row.Tway) {
    case WayOnce:
        return onceOnly(row, now);
    case WayAtStartup:
        // Due at the next start of the program, however long ago the start lies.
        if (const auto s = parseDateTime(scheduleRuleOf(row).start))
            return dueAt(*s);
        return {};
    default:
        // An occurrence in the current minute still counts.
        return dueFrom(nextDueTime(row, 0, now));
    }
}

SaveOutcome saveTask(TaskStore &store, const EditorInputs &in, const WallTime &now)
{
    SaveOutcome outcome;
    if (auto failure = validateEditorInputs(in, now.date())) {
        outcome.message = failure->message;
        outcome.icon = failure->icon;
        outcome.refusal = std::move(failure);
        return outcome;
    }
    outcome.clearLastSelectedRow = in.mode == EditorMode::Add;

    TaskRecord row;
    if (in.mode == EditorMode::Modify) {
        // Start from the stored row so that the columns the editor does not own keep their
        // values. A row deleted meanwhile is not recreated.
        const auto stored = isStoredTask(in.editedId) ? store.task(in.editedId) : std::nullopt;
        if (!stored)
            return notSaved(outcome, in.mode);
        row = *stored;
    }
    row = applyEditorInputs(std::move(row), in);

    const FirstDue due = firstDueTime(row, now);
    if (due.kind == FirstDue::Kind::Expired) {
        outcome.message
            = QCoreApplication::translate("velmora", "您设定的任务执行时间相对于系统时间已经过期，请重新设定!");
        outcome.icon = PromptIcon::Exclamation;
        return outcome;
    }
    if (due.kind != FirstDue::Kind::At)
        return notSaved(outcome, in.mode);
    row.TNextDotime = dateTimeText(due.time);

    if (in.mode == EditorMode::Add) {
        row.Taddtime = dateTimeText(now);
        const auto id = store.insertTask(row);
        if (!id)
            return notSaved(outcome, in.mode);
        outcome.id = *id;
    } else {
        if (!store.updateTask(row))
            return notSaved(outcome, in.mode);
        outcome.id = row.ID;
    }

    outcome.saved = true;
    outcome.message = in.mode == EditorMode::Add ? QCoreApplication::translate("velmora", "任务添加成功!")
                                                 : QCoreApplication::translate("velmora", "任务修改成功!");
    outcome.icon = PromptIcon::Information;
    outcome.next = AfterSave::ShowList;
    return outcome;
}

} // namespace velmora
