#include "sync/eventimport.h"

#include "schedule/schedule.h"
#include "sync/icaltime.h"
#include "sync/rulemapping.h"
#include "sync/taskfields.h"

#include <QCoreApplication>

#include <algorithm>

namespace velmora {

using namespace ical;

namespace {

// The baseline sound of a task taken from another program: the first built-in one.
constexpr QStringView DefaultSound = u"App.Path\\Sound\\音铃声.WAV";

TaskRecord baseline()
{
    TaskRecord t;
    t.Ticon = 6;
    t.Ttype = TypeReminder.toString();
    t.Tway = WayOnce;
    t.Tspace = 1;
    t.TreDoYN = 0;
    t.TreDotime = 10;
    t.TreDotimetag = UnitMinutes.toString();
    t.Tsound = DefaultSound.toString();
    t.Tbody = NoNote.toString();
    t.TuseYN = 1;
    t.TloseDo = 1;
    return t;
}

struct AlarmChoice {
    qint64 shift = 0;
    int count = 0;
    bool repeats = false;
    std::optional<QString> problem;
};

AlarmChoice chooseAlarm(icalcomponent *event, const icaltimetype &start, bool recurring)
{
    AlarmChoice choice;
    for (icalcomponent *alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT); alarm;
         alarm = icalcomponent_get_next_component(event, ICAL_VALARM_COMPONENT)) {
        icalproperty *trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
        if (!trigger)
            continue;
        const icaltriggertype value = icalproperty_get_trigger(trigger);
        qint64 shift = 0;
        if (!icaltime_is_null_time(value.time)) {
            if (recurring) {
                choice.problem = QCoreApplication::translate("velmora", "重复事件的提醒是一个固定的时刻");
                return choice;
            }
            shift = localOf(value.time).toSecsSinceEpoch() - localOf(start).toSecsSinceEpoch();
        } else {
            shift = icaldurationtype_as_int(value.duration);
            icalparameter *related = icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER);
            if (related && icalparameter_get_related(related) == ICAL_RELATED_END) {
                const icaltimetype end = icalcomponent_get_dtend(event);
                if (!icaltime_is_null_time(end))
                    shift += wallOf(end).toSecsSinceEpoch() - wallOf(start).toSecsSinceEpoch();
            }
        }
        choice.shift = choice.count == 0 ? shift : std::min(choice.shift, shift);
        ++choice.count;
        choice.repeats = choice.repeats || icalcomponent_get_first_property(alarm, ICAL_REPEAT_PROPERTY);
    }
    return choice;
}

QString minutesText(qint64 seconds)
{
    return QString::number(std::abs(seconds) / 60);
}

// Name, note and the time it was added.
void readTexts(icalcomponent *event, TaskRecord &task)
{
    task.Tname = summaryOf(event);
    if (icalproperty *note = icalcomponent_get_first_property(event, ICAL_DESCRIPTION_PROPERTY))
        task.Tbody = text(icalproperty_get_description(note));
    icalproperty *created = icalcomponent_get_first_property(event, ICAL_CREATED_PROPERTY);
    if (!created)
        created = icalcomponent_get_first_property(event, ICAL_DTSTAMP_PROPERTY);
    if (created) {
        const icaltimetype t = icalproperty_get_value(created) ? icalvalue_get_datetime(icalproperty_get_value(created))
                                                               : icaltime_null_time();
        if (!icaltime_is_null_time(t))
            task.Taddtime = dateTimeText(localOf(t));
    }
}

std::optional<QString> startProblem(icalcomponent *event, const icaltimetype &start)
{
    icalproperty *startProperty = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    if (!startProperty || icaltime_is_null_time(start))
        return QCoreApplication::translate("velmora", "没有开始时间（DTSTART）");
    if (icalproperty_get_first_parameter(startProperty, ICAL_TZID_PARAMETER) && !start.zone)
        return QCoreApplication::translate("velmora", "无法识别的时区 %1")
            .arg(text(icalparameter_get_tzid(icalproperty_get_first_parameter(startProperty, ICAL_TZID_PARAMETER))));
    return std::nullopt;
}

void noteAlarm(const AlarmChoice &alarm, QStringList &adjustments)
{
    if (alarm.count > 1)
        adjustments.append(
            QCoreApplication::translate("velmora", "只保留了最早的一个提醒（共 %1 个）").arg(alarm.count));
    if (alarm.repeats)
        adjustments.append(QCoreApplication::translate("velmora", "提醒的重复（REPEAT）没有保留"));
    if (alarm.shift < 0)
        adjustments.append(
            QCoreApplication::translate("velmora", "在提醒的时间响起：开始前 %1 分钟").arg(minutesText(alarm.shift)));
    else if (alarm.shift > 0)
        adjustments.append(
            QCoreApplication::translate("velmora", "在提醒的时间响起：开始后 %1 分钟").arg(minutesText(alarm.shift)));
}

// Told when a zoned start is another wall-clock time here.
void noteZone(const icaltimetype &start, QStringList &adjustments)
{
    if (isFloating(start) || localOf(start) == wallOf(start))
        return;
    const char *zone = start.zone ? icaltimezone_get_location(const_cast<icaltimezone *>(start.zone)) : nullptr;
    if (!zone && start.zone)
        zone = icaltimezone_get_tzid(const_cast<icaltimezone *>(start.zone));
    adjustments.append(QCoreApplication::translate("velmora", "时间从时区 %1 换算为本机时间")
                           .arg(zone ? text(zone) : QStringLiteral("UTC")));
}

// The way, repeats and end of the one rule there may be; a once-only task without it.
void readRule(icalcomponent *event, const icaltimetype &start, Reading &out)
{
    Schedule once;
    once.way = Schedule::Once {};
    once.start = out.ringStart.date();
    once.timeOfDay = out.ringStart.time();
    writeTo(once, out.task);

    const int rules = countProperties(event, ICAL_RRULE_PROPERTY);
    if (rules == 0)
        return;
    if (rules > 1) {
        out.problem = QCoreApplication::translate("velmora", "有不止一条重复规则（RRULE）");
        return;
    }
    const icalrecurrencetype rule
        = icalproperty_get_rrule(icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY));
    const RuleReading read = scheduleOfRule(ruleText(rule),
        RuleStart { wallOf(start), bool(start.is_date), out.ringStart, out.alarmShift }, xValue(event, XLunar));
    writeTo(read.schedule ? *read.schedule : read.fallback, out.task);
    if (!read.schedule) {
        out.problem = read.problem;
        if (read.ownFieldProblem)
            out.ownFieldProblem = read.problem;
    }
}

} // namespace

Reading readEvent(icalcomponent *event)
{
    Reading out;
    out.task = baseline();
    readTexts(event, out.task);
    const icaltimetype start = icalcomponent_get_dtstart(event);
    out.problem = startProblem(event, start);
    if (out.problem)
        return out;
    const AlarmChoice alarm = chooseAlarm(event, start, countProperties(event, ICAL_RRULE_PROPERTY) > 0);
    if (alarm.problem) {
        out.problem = alarm.problem;
        return out;
    }
    out.alarmShift = alarm.shift;
    noteAlarm(alarm, out.adjustments);
    noteZone(start, out.adjustments);
    out.ringStart = toMinute(localOf(start, alarm.shift));
    readRule(event, start, out);
    return out;
}

// COUNT becomes the date of the last occurrence.
void readCount(icalcomponent *event, Reading &reading)
{
    icalproperty *p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
    if (!p || reading.problem)
        return;
    const icalrecurrencetype rule = icalproperty_get_rrule(p);
    if (rule.count <= 0)
        return;
    const icaltimetype start = icalcomponent_get_dtstart(event);
    RecurIterator it = iterate(rule, start);
    icaltimetype last = icaltime_null_time();
    int n = 0;
    for (icaltimetype t = it ? icalrecur_iterator_next(it.get()) : icaltime_null_time();
         !icaltime_is_null_time(t) && n < MaxCountExpansion; t = icalrecur_iterator_next(it.get()), ++n)
        last = t;
    if (icaltime_is_null_time(last) || n >= MaxCountExpansion) {
        reading.problem = QCoreApplication::translate("velmora", "重复规则 %1 在本程序中无法表示").arg(ruleText(rule));
        return;
    }
    const WallTime end = localOf(last, reading.alarmShift);
    reading.task.TendYN = 1;
    reading.task.Tenddate = dateText(end.date());
    reading.adjustments.append(QCoreApplication::translate("velmora", "重复次数（COUNT=%1）换成了结束日期 %2")
                                   .arg(rule.count)
                                   .arg(reading.task.Tenddate));
}

bool isOwnEvent(icalcomponent *event)
{
    bool own = false;
    forEachProperty(event, ICAL_X_PROPERTY,
        [&own](icalproperty *p) { own = own || qstrnicmp(icalproperty_get_x_name(p), "X-VELMORA-", 10) == 0; });
    return own;
}

// The task an event of this program describes: the properties read as for any event, then
// its X-VELMORA- fields over them.
std::optional<TaskRecord> ownTask(icalcomponent *event, QString &why)
{
    const Reading reading = readEvent(event);
    if (reading.ownFieldProblem) {
        why = *reading.ownFieldProblem;
        return std::nullopt;
    }
    TaskRecord task = reading.task;
    const QStringList empty = xValue(event, XEmpty).value_or(QString()).split(u',', Qt::SkipEmptyParts);
    for (const Field &field : Fields) {
        const QString name = QString::fromLatin1(field.name);
        if (const auto value = xValue(event, xName(field.name))) {
            if (!field.set(task, *value)) {
                why = QCoreApplication::translate("velmora", "本程序的字段 %1 无法读取").arg(name);
                return std::nullopt;
            }
        } else if (empty.contains(name, Qt::CaseInsensitive) && field.text) {
            (void)field.set(task, QString());
        }
    }
    return task;
}

QString uidOf(icalcomponent *component)
{
    icalproperty *p = icalcomponent_get_first_property(component, ICAL_UID_PROPERTY);
    return p ? text(icalproperty_get_uid(p)) : QString();
}

QString summaryOf(icalcomponent *event)
{
    icalproperty *p = icalcomponent_get_first_property(event, ICAL_SUMMARY_PROPERTY);
    return p ? text(icalproperty_get_summary(p)) : QString();
}

QString ruleText(const icalrecurrencetype &rule)
{
    return text(icalrecurrencetype_as_string(const_cast<icalrecurrencetype *>(&rule)));
}

} // namespace velmora
