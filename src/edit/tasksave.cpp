/*
 * Turns the editor's inputs into a stored task row and writes it. saveTask runs
 * validateEditorInputs first. For a modify it then starts from the stored row and lays the inputs
 * over it with applyEditorInputs, which hands the way-specific columns to writeWayBoxes. It then
 * computes the first due time from the finished row, and only after that inserts or updates. Every
 * failure after the checks goes through notSaved, which keeps the editor open with an error
 * message; an expired due time gets its own exclamation message instead.
 */
#include "edit/tasksave.h"

#include "schedule/schedule.h"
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

// readNumberBox never yields a negative value. A value above INT_MAX gives nullopt instead of
// wrapping, so "3000000000" leaves the caller's stored column as it was.
std::optional<int> smallNumber(QStringView text)
{
    const auto value = readNumberBox(text);
    if (!value || *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*value);
}

// Takes the outcome by value, so fields set earlier, such as clearLastSelectedRow, survive; only
// the message, icon and next step are replaced, the message chosen by mode.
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

// The boxes only some ways have, by the way's alternative: a new way must say what it keeps.
void writeWayBoxes(const EditorInputs &in, TaskRecord &row)
{
    // A code no way has leaves Tspace and Tspace2 as applyEditorInputs left them.
    const auto way = wayOfCode(in.way);
    if (!way)
        return;
    std::visit(Overloaded {
                   [](const Schedule::Daily &) {},
                   [&](const Schedule::Weekly &) {
                       // One character per day in the order of in.weekdays, so Monday and
                       // Wednesday give "1010000".
                       QString mask;
                       for (bool day : in.weekdays)
                           mask += day ? u'1' : u'0';
                       row.Tspace2 = mask;
                   },
                   [](const Schedule::Monthly &) {},
                   [&](const Schedule::Yearly &) {
                       // The number, not the typed digits: "07" is stored as 7.
                       if (const auto day = readNumberBox(in.yearlyDay))
                           row.Tspace2 = QString::number(*day);
                   },
                   [&](const Schedule::LunarYearly &) {
                       // This overrides the Tspace that applyEditorInputs took from the number
                       // box, which is why writeWayBoxes must run after that line.
                       row.Tspace = in.lunarMonth;
                       row.Tspace2 = QString::number(in.lunarDay);
                   },
                   [&](const Schedule::Workdays &) {
                       // The working-day way stores 1 in Tspace and an empty Tspace2, whatever the
                       // number box held.
                       row.Tspace = 1;
                       row.Tspace2.clear();
                   },
                   [](const Schedule::Once &) {},
                   [](const Schedule::AtStartup &) {},
               },
        *way);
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
    // An unreadable box keeps the row's Tspace; this must come before writeWayBoxes so the lunar
    // and working-day values win.
    row.Tspace = readNumberBox(in.wayNumber).value_or(row.Tspace);
    writeWayBoxes(in, row);
    // A power task's TreDoYN holds the countdown seconds; any other type stores the repeat flag
    // there.
    row.TreDoYN = power ? smallNumber(in.countdown).value_or(row.TreDoYN) : flag(in.repeats);
    row.TreDotime = smallNumber(in.repeatEvery).value_or(row.TreDotime);
    row.TreDotimetag = in.repeatUnit;
    row.TreDoStopYN = flag(in.stopsRepeating);
    row.TreDoStoptime = timeText(in.stopAt);
    row.Tsound = in.sound;
    row.Tfile = in.fileToRun;
    // An empty note is stored as NoNote; inputsFromTask maps NoNote back to an empty box.
    row.Tbody = in.note.isEmpty() ? NoNote.toString() : in.note;
    row.TuseYN = flag(in.enabled);
    row.TloseDo = flag(in.remindMissed);
    return row;
}

SaveOutcome saveTask(TaskStore &store, const EditorInputs &in, const WallTime &now)
{
    SaveOutcome outcome;
    // A refused check returns before the store is touched; saved stays false and next keeps its
    // KeepEditor default.
    if (auto failure = validateEditorInputs(in, now.date())) {
        outcome.message = failure->message;
        outcome.icon = failure->icon;
        outcome.refusal = std::move(failure);
        return outcome;
    }
    // Set before any write, so an add that fails later still asks the list to drop its remembered
    // selection.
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

    // The due time is computed from the row with the new inputs applied, against the current
    // holiday calendar.
    const Schedule::FirstDue due = firstDueOf(row, now, HolidayCalendar::current());
    if (due.kind == Schedule::FirstDue::Kind::Expired) {
        outcome.message
            = QCoreApplication::translate("velmora", "您设定的任务执行时间相对于系统时间已经过期，请重新设定!");
        outcome.icon = PromptIcon::Exclamation;
        return outcome;
    }
    // Any kind other than At, after Expired is handled, is treated as a failed save.
    if (due.kind != Schedule::FirstDue::Kind::At)
        return notSaved(outcome, in.mode);
    // TNextDotime is written only here, never by applyEditorInputs.
    row.TNextDotime = dateTimeText(due.time);

    if (in.mode == EditorMode::Add) {
        // Only an add stamps Taddtime; a modify keeps the stored one.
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
