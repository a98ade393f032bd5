#include "edit/taskinputs.h"

#include "platform/wallclock.h"
#include "schedule/schedule.h"
#include "store/tasktype.h"

namespace velmora {

namespace {

// The category list: 0 "选择图标分类", then the six categories.
constexpr int CategoryCount = 7;

// What the task is and does, apart from its schedule.
void readTaskColumns(const TaskRecord &task, EditorInputs &in)
{
    in.name = task.Tname;
    if (task.Ticon >= 0 && task.Ticon < CategoryCount)
        in.category = task.Ticon;
    // The editor offers four types; one it does not know loads as a reminder.
    if (const TaskType type = taskTypeOf(task.Ttype); type == TaskType::RunFile || isPowerType(type))
        in.type = task.Ttype;
    in.enabled = task.TuseYN != 0;
    // Only a reminder rings again for an occurrence missed; the others keep the box off.
    in.remindMissed = taskTypeOf(in.type) == TaskType::Reminder && task.TloseDo != 0;
    in.sound = task.Tsound;
    in.fileToRun = task.Tfile;
    // The note box holds one line.
    QString note = task.Tbody;
    note.remove(u'\r');
    note.remove(u'\n');
    in.note = note == NoNote ? QString() : note;
}

// The values the time, date, end and repeat controls hold whatever the way, as stored.
void readControlColumns(const TaskRecord &task, EditorInputs &in)
{
    if (const auto time = parseTime(task.Ttime))
        in.timeOfDay = *time;
    in.startDate = parseDate(task.Tstartdate).value_or(QDate());
    in.hasEndDate = task.TendYN == 1;
    in.endDate = parseDate(task.Tenddate).value_or(QDate());
    const bool power = isPowerType(taskTypeOf(in.type));
    // A power task's TreDoYN is its countdown; the others keep the default in the hidden box.
    if (power)
        in.countdown = QString::number(task.TreDoYN);
    in.repeats = !power && task.TreDoYN == 1;
    in.repeatEvery = QString::number(task.TreDotime);
    if (repeatUnitOf(task.TreDotimetag) == RepeatUnit::Hours)
        in.repeatUnit = UnitHours.toString();
    in.stopsRepeating = task.TreDoStopYN == 1;
    in.stopAt = parseTime(task.TreDoStoptime).value_or(QTime());
}

// The way and the boxes of its details. The number box means nothing to the once-only, lunar and
// working-day ways, which leave it at 1; beside the start-up way it keeps the stored count.
void readWay(const Schedule::WayRule &way, const TaskRecord &task, EditorInputs &in)
{
    in.way = wayCode(way);
    const auto number = [](qint64 value) { return QString::number(value); };
    std::visit(Overloaded {
                   [&](const Schedule::Daily &d) { in.wayNumber = number(d.every); },
                   [&](const Schedule::Weekly &w) {
                       in.wayNumber = number(w.every);
                       for (int day = 1; day <= 7; ++day)
                           in.weekdays[size_t(day - 1)] = w.days.contains(day);
                   },
                   [&](const Schedule::Monthly &m) { in.wayNumber = number(m.day); },
                   [&](const Schedule::Yearly &y) {
                       in.wayNumber = number(y.month);
                       in.yearlyDay = number(y.day);
                   },
                   [&](const Schedule::LunarYearly &l) {
                       // A finished one keeps no month.
                       if (l.month >= 1)
                           in.lunarMonth = l.month;
                       in.lunarDay = l.day;
                   },
                   [](const Schedule::Workdays &) {},
                   // A finished one (count 0) is pending again once saved.
                   [](const Schedule::Once &) {},
                   [&](const Schedule::AtStartup &) { in.wayNumber = number(task.Tspace); },
               },
        way);
}

} // namespace

EditorInputs inputsFromTask(const TaskRecord &task)
{
    EditorInputs in;
    in.mode = EditorMode::Modify;
    in.editedId = task.ID;
    readTaskColumns(task, in);
    readControlColumns(task, in);
    if (const ScheduleRead schedule = scheduleOf(task)) {
        readWay(schedule->way, task, in);
    } else {
        // The details cannot be read: the way where the row names one, and the count as stored so
        // that it can be corrected.
        if (const auto way = wayOfCode(task.Tway))
            in.way = wayCode(*way);
        if (wayKindOf(in.way) != WayKind::Once)
            in.wayNumber = QString::number(task.Tspace);
    }
    return in;
}

} // namespace velmora
