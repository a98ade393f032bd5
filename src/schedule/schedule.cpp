/*
 * Converts task rows to typed schedules and back, and works out when each schedule is due.
 * scheduleOf reads a TaskRecord's columns into a Schedule, or into a ScheduleFault whose column
 * faultColumn names; writeTo writes a Schedule back, with readWay and writeWay handling the
 * way-specific Tspace and Tspace2. Schedule::next dispatches on the way variant to the
 * calculations of nextoccurrence.h through ruleOf, which passes the way's values in their stored
 * form. reschedule turns that result into what a handler does after an occurrence, firstDue gives
 * the time set on save or enable, and occurrences chains reschedule to list coming times. Tspace 0
 * is the finished mark that all of these share.
 */
#include "schedule/schedule.h"

#include "schedule/waysql.h"
#include "store/statements.h"
#include "store/tasktype.h"

#include <algorithm>

namespace velmora {

// The way numbers the due queries spell out are those of the ways they mean.
static_assert(waysql::comparesWayWith(sql::DueTasksFirstScan, wayCodeOf<Schedule::AtStartup>));
static_assert(waysql::comparesWayWith(sql::DueTasks, wayCodeOf<Schedule::AtStartup>));
static_assert(waysql::comparesWayWith(sql::DueTasksFirstScanBefore, wayCodeOf<Schedule::AtStartup>));
static_assert(waysql::comparesWayWith(sql::DueTasksBefore, wayCodeOf<Schedule::AtStartup>));
static_assert(waysql::comparesWayWith(sql::EarliestDue, wayCodeOf<Schedule::AtStartup>));
// The workday query and index compare the way column with the Workdays code rather than the
// AtStartup code.
static_assert(waysql::comparesWayWith(sql::WaitingWorkdayTasks, wayCodeOf<Schedule::Workdays>));
static_assert(waysql::comparesWayWith(sql::CreateDueIndex, wayCodeOf<Schedule::AtStartup>));
static_assert(waysql::comparesWayWith(sql::CreateWorkdayIndex, wayCodeOf<Schedule::Workdays>));

namespace {

constexpr int MinutesPerDay = 24 * 60;

// Matches the `lead` argument of the calculations: ThisMinute counts the current minute,
// NextMinute treats it as used up.
int leadOf(From from)
{
    return from == From::ThisMinute ? 0 : 1;
}

// True when t lies fewer than lead minutes ahead of now. With NextMinute, a t in now's own minute
// gives a span of 0, and 0 < 1 makes it elapsed; with ThisMinute, 0 < 0 is false and it is still
// due.
bool hasElapsed(const WallTime &t, const WallTime &now, From from)
{
    return MinuteSpan(now, t) < leadOf(from);
}

// A time of day as rows store it: seconds only where there are some.
QString storedTime(QTime time)
{
    return time.second() != 0 ? timeTextWithSeconds(time) : timeText(time);
}

template<typename W> bool holds(const Schedule &s)
{
    return std::holds_alternative<W>(s.way);
}

// The unit as TreDotimetag keeps it; repeatUnitOf reads it back.
QString storedUnit(RepeatUnit unit)
{
    return (unit == RepeatUnit::Minutes ? UnitMinutes : UnitHours).toString();
}

// The count the row keeps in Tspace for the counted ways: 0 once finished.
qint64 counted(const Schedule &s, qint64 count)
{
    return s.finished ? 0 : count;
}

// Surrounding whitespace is ignored, so " 12 " reads as 12; empty or non-numeric text gives
// nullopt.
std::optional<int> readWholeNumber(QStringView text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The way's own values from Tspace and Tspace2; a fault when they cannot be read. Tspace 0 is
// the finished mark, which takes the count's place in the counted ways.
std::optional<ScheduleFault> readWay(Schedule::WayRule &way, const TaskRecord &t)
{
    const qint64 count = t.Tspace;
    // Accepts 0, the finished mark, or 1 through high. For monthly (31), the values 0 and 1 to 31
    // pass, while -1 and 32 give a Count fault.
    const auto inRange = [count](qint64 high) { return count == 0 || (count >= 1 && count <= high); };
    const auto day = readWholeNumber(t.Tspace2);
    return std::visit(Overloaded {
                          [&](Schedule::Daily &d) -> std::optional<ScheduleFault> {
                              // The daily count has no upper bound here; only negatives are
                              // refused, and 0 stands for finished.
                              if (count < 0)
                                  return ScheduleFault::Count;
                              d.every = count;
                              return std::nullopt;
                          },
                          [&](Schedule::Weekly &w) -> std::optional<ScheduleFault> {
                              const auto days = WeekdaySet::fromMask(t.Tspace2);
                              // The mask is parsed first, but a bad count is reported before a bad
                              // mask.
                              if (!inRange(MaxWeeksBetween))
                                  return ScheduleFault::Count;
                              if (!days)
                                  return ScheduleFault::Detail;
                              w.every = count;
                              w.days = *days;
                              return std::nullopt;
                          },
                          [&](Schedule::Monthly &m) -> std::optional<ScheduleFault> {
                              if (!inRange(31))
                                  return ScheduleFault::Count;
                              m.day = int(count);
                              return std::nullopt;
                          },
                          [&](Schedule::Yearly &y) -> std::optional<ScheduleFault> {
                              if (!inRange(12))
                                  return ScheduleFault::Count;
                              // The day is checked against 31 only, not against the month's
                              // length; the yearly calculation reports a day that does not exist
                              // in its month as Unreadable.
                              if (!day || *day < 1 || *day > 31)
                                  return ScheduleFault::Detail;
                              y.month = int(count);
                              y.day = *day;
                              return std::nullopt;
                          },
                          [&](Schedule::LunarYearly &l) -> std::optional<ScheduleFault> {
                              if (!inRange(12))
                                  return ScheduleFault::Count;
                              if (!day || *day < 1 || *day > 30)
                                  return ScheduleFault::Detail;
                              l.month = int(count);
                              l.day = *day;
                              return std::nullopt;
                          },
                          [](Schedule::Workdays &) -> std::optional<ScheduleFault> { return std::nullopt; },
                          [](Schedule::Once &) -> std::optional<ScheduleFault> { return std::nullopt; },
                          [](Schedule::AtStartup &) -> std::optional<ScheduleFault> { return std::nullopt; },
                      },
        way);
}

// Tspace and Tspace2 as the way keeps them.
void writeWay(const Schedule &s, TaskRecord &t)
{
    // Once-only and at-start-up tasks keep whatever count the row had, 0 aside.
    const auto markOnly = [&s, &t] { t.Tspace = s.finished ? 0 : t.Tspace != 0 ? t.Tspace : 1; };
    // For once-only and at-start-up tasks, an unfinished task must never be written with 0, which
    // would read back as finished. A row with Tspace 5 keeps 5, and a row with 0 gets 1.
    std::visit(Overloaded {
                   [&](const Schedule::Daily &d) { t.Tspace = counted(s, d.every); },
                   [&](const Schedule::Weekly &w) {
                       t.Tspace = counted(s, w.every);
                       t.Tspace2 = w.days.mask();
                   },
                   [&](const Schedule::Monthly &m) { t.Tspace = counted(s, m.day); },
                   [&](const Schedule::Yearly &y) {
                       t.Tspace = counted(s, y.month);
                       t.Tspace2 = QString::number(y.day);
                   },
                   [&](const Schedule::LunarYearly &l) {
                       t.Tspace = counted(s, l.month);
                       t.Tspace2 = QString::number(l.day);
                   },
                   [&](const Schedule::Workdays &) {
                       // A live workday task always stores 1, and its detail column is emptied.
                       t.Tspace = s.finished ? 0 : 1;
                       t.Tspace2.clear();
                   },
                   [&](const Schedule::Once &) { markOnly(); },
                   [&](const Schedule::AtStartup &) { markOnly(); },
               },
        s.way);
}

// The schedule as the calculations of nextoccurrence.h take it.
ScheduleRule ruleOf(const Schedule &s)
{
    // Rebuilt on every call to next, so it always reflects the schedule's current values.
    ScheduleRule rule;
    rule.start = dateTimeText(s.startTime());
    rule.timeOfDay = timeTextWithSeconds(s.timeOfDay);
    // The way's count and detail as the row keeps them, which is how the calculations read them.
    TaskRecord row;
    // A fresh scratch row receives the way's columns, so number and detail are exactly what
    // writeTo would store, finished mark included.
    writeWay(s, row);
    rule.number = row.Tspace;
    rule.detail = row.Tspace2;
    // activeRepeat is null for power tasks and at-start-up tasks, so their rule keeps repeat.on
    // false.
    if (const InDayRepeat *repeat = s.activeRepeat()) {
        rule.repeat.on = true;
        rule.repeat.every = repeat->every;
        rule.repeat.unit = storedUnit(repeat->unit);
        rule.repeat.stopOn = repeat->stop.has_value();
        // An unreadable stop stays unreadable: it counts as reached.
        rule.repeat.stopAt = repeat->stop && repeat->stop->at ? timeTextWithSeconds(*repeat->stop->at) : QString();
    }
    return rule;
}

} // namespace

// Exactly seven characters, each '0' or '1', are accepted; bit i is set for a '1' at position i.
// "1010000" sets bits 0 and 2, while "101000" or "1x10000" give nullopt. "0000000" is accepted as
// an empty set, which the weekly calculation answers with None.
std::optional<WeekdaySet> WeekdaySet::fromMask(QStringView mask)
{
    if (mask.size() != 7)
        return std::nullopt;
    WeekdaySet set;
    for (int i = 0; i < 7; ++i) {
        if (mask[i] == u'1')
            set.m_bits = quint8(set.m_bits | (1 << i));
        else if (mask[i] != u'0')
            return std::nullopt;
    }
    return set;
}

// Always seven characters, one per day from 1 to 7.
QString WeekdaySet::mask() const
{
    QString text;
    for (int day = 1; day <= 7; ++day)
        text += contains(day) ? u'1' : u'0';
    return text;
}

std::optional<Schedule::WayRule> wayOfCode(int code)
{
    return [code]<std::size_t... I>(std::index_sequence<I...>)
    {
        std::optional<Schedule::WayRule> way;
        ((WayCodes[I] == code ? (void)way.emplace(std::in_place_index<I>) : void()), ...);
        return way;
    }
    (std::make_index_sequence<WayCodes.size()>());
}

// The comparison is exact, without trimming; scheduleOf reads an unknown unit as hours.
std::optional<RepeatUnit> repeatUnitOf(QStringView stored)
{
    if (stored == UnitMinutes)
        return RepeatUnit::Minutes;
    if (stored == UnitHours)
        return RepeatUnit::Hours;
    return std::nullopt;
}

// Six ways are Recurring; Once and AtStartup each have a kind of their own.
std::optional<WayKind> wayKindOf(int code)
{
    const auto way = wayOfCode(code);
    if (!way)
        return std::nullopt;
    return std::visit(Overloaded {
                          [](const Schedule::Daily &) { return WayKind::Recurring; },
                          [](const Schedule::Weekly &) { return WayKind::Recurring; },
                          [](const Schedule::Monthly &) { return WayKind::Recurring; },
                          [](const Schedule::Yearly &) { return WayKind::Recurring; },
                          [](const Schedule::LunarYearly &) { return WayKind::Recurring; },
                          [](const Schedule::Workdays &) { return WayKind::Recurring; },
                          [](const Schedule::Once &) { return WayKind::Once; },
                          [](const Schedule::AtStartup &) { return WayKind::AtStartup; },
                      },
        *way);
}

Way Schedule::code() const
{
    return wayCode(way);
}

// Points into this schedule's own repeat, so the pointer is valid only while the Schedule lives.
// Power tasks and at-start-up tasks never repeat, whatever the row holds.
const InDayRepeat *Schedule::activeRepeat() const
{
    if (!repeat || powerTask || holds<AtStartup>(*this))
        return nullptr;
    return &*repeat;
}

NextTime Schedule::next(
    const WallTime &now, From from, const HolidayCalendar &holidays, const std::optional<WallTime> &storedDue) const
{
    // At-start-up tasks have no calculation: their time is the stored due time, and without one
    // the result is Unreadable.
    const int lead = leadOf(from);
    return std::visit(
        Overloaded {
            [&](const Daily &) { return NextDailyTime(ruleOf(*this), lead, now); },
            [&](const Weekly &) { return NextWeeklyTime(ruleOf(*this), lead, now); },
            [&](const Monthly &) { return NextMonthlyTime(ruleOf(*this), lead, now); },
            [&](const Yearly &) { return NextYearlyTime(ruleOf(*this), lead, now); },
            [&](const LunarYearly &) { return NextLunarYearlyTime(ruleOf(*this), lead, now); },
            [&](const Workdays &) { return NextWorkdayTime(ruleOf(*this), lead, now, holidays); },
            [&](const Once &) { return NextRepeatTime(ruleOf(*this), lead, now); },
            [&](const AtStartup &) { return storedDue ? NextTime::at(*storedDue) : NextTime::unreadable(); },
        },
        way);
}

Reschedule Schedule::reschedule(
    const WallTime &now, From from, const HolidayCalendar &holidays, const std::optional<WallTime> &storedDue) const
{
    const NextTime n = next(now, from, holidays, storedDue);
    // None finishes the task. A time still ahead of the lead becomes the next due time. An elapsed
    // time or an Unreadable result sets neither field, so the row is left as it is.
    const auto recurring = [&] {
        Reschedule decision;
        if (n.kind == NextTime::Kind::None)
            decision.finish = true;
        else if (n.isAt() && !hasElapsed(n.time, now, from))
            decision.next = n.time;
        return decision;
    };
    return std::visit(Overloaded {
                          [&](const Daily &) { return recurring(); },
                          [&](const Weekly &) { return recurring(); },
                          [&](const Monthly &) { return recurring(); },
                          [&](const Yearly &) { return recurring(); },
                          [&](const LunarYearly &) { return recurring(); },
                          [&](const Workdays &) { return recurring(); },
                          [&](const Once &) {
                              Reschedule decision;
                              // None or Unreadable for a once-only task leaves the row untouched.
                              if (!n.isAt())
                                  return decision;
                              const InDayRepeat *repeat = activeRepeat();
                              bool finish = false;
                              if (repeat && repeat->stop) {
                                  // The repeats have reached today's stop time; an unreadable one
                                  // ends them too.
                                  const auto &at = repeat->stop->at;
                                  // The stop is taken on the date of `now`. With a stop of 18:00,
                                  // a computed 18:00 gives a span of 0 and finishes the task, yet
                                  // that time is still written below.
                                  finish = !at || MinuteSpan(makeWallTime(now.date(), *at), n.time) >= 0;
                              } else {
                                  // Without a stop the occurrence just handled was the only one.
                                  finish = from == From::NextMinute;
                              }
                              // A time already elapsed would be due again at once, on every tick.
                              decision.finish = finish || hasElapsed(n.time, now, from);
                              decision.next = n.time;
                              return decision;
                          },
                          [&](const AtStartup &) {
                              // An at-start-up task never finishes here; it keeps its stored due
                              // time, or gets none.
                              Reschedule decision;
                              decision.next = n.value();
                              return decision;
                          },
                      },
        way);
}

Schedule::FirstDue Schedule::firstDue(const WallTime &now, const HolidayCalendar &holidays) const
{
    const auto at = [](const WallTime &t) { return FirstDue { FirstDue::Kind::At, t }; };
    // A default FirstDue is the answer when nothing usable came out of the calculation.
    const FirstDue expired { FirstDue::Kind::Expired, {} };
    const auto recurring = [&] {
        const NextTime n = next(now, From::ThisMinute, holidays, std::nullopt);
        return n.isAt() ? at(n.time) : FirstDue {};
    };
    return std::visit(Overloaded {
                          [&](const Daily &) { return recurring(); },
                          [&](const Weekly &) { return recurring(); },
                          [&](const Monthly &) { return recurring(); },
                          [&](const Yearly &) { return recurring(); },
                          [&](const LunarYearly &) { return recurring(); },
                          [&](const Workdays &) { return recurring(); },
                          [&](const Once &) {
                              // The start while its minute has not passed, else the next repeat of
                              // the start day, else nothing: a task that can never ring is refused.
                              const WallTime s = startTime();
                              // A start date before today is expired whatever the time of day.
                              if (DaySpan(now.date(), start) < 0)
                                  return expired;
                              if (MinuteSpan(now, s) >= 0)
                                  return at(s);
                              const InDayRepeat *repeat = activeRepeat();
                              if (!repeat)
                                  return expired;
                              // Lead 0, so a repeat that falls in the current minute still counts.
                              const NextTime n = NextRepeatTime(ruleOf(*this), 0, now);
                              if (!n.isAt())
                                  return FirstDue {};
                              if (repeat->stop) {
                                  const auto &stopAt = repeat->stop->at;
                                  // The stop is taken on the start date. Example: start 09:00,
                                  // every 2 hours, stop 12:00, now 12:30: n is 13:00, which lies
                                  // past 12:00, so the task is expired.
                                  if (!stopAt || MinuteSpan(makeWallTime(start, *stopAt), n.time) > 0)
                                      return expired;
                              }
                              return at(n.time);
                          },
                          // Due at the next start of the program, however long ago the start lies.
                          [&](const AtStartup &) { return at(startTime()); },
                      },
        way);
}

QList<WallTime> Schedule::occurrences(const WallTime &until, int limit, const HolidayCalendar &holidays) const
{
    QList<WallTime> out;
    // A finished task, an at-start-up task, or an end date that could not be read yields no times.
    if (finished || holds<AtStartup>(*this) || (end && !end->last))
        return out;
    // Each candidate must be no later than `until`, not past the end date, and within `limit`.
    const auto inRange = [&](const WallTime &t) { return t <= until && !isPastEnd(t.date()) && out.size() < limit; };

    // The start itself rings for a once-only task; the others ring from their first occurrence.
    std::optional<WallTime> t = holds<Once>(*this)
        ? std::optional<WallTime>(startTime())
        : next(makeWallTime(start.addDays(-1), QTime(0, 0)), From::ThisMinute, holidays, std::nullopt).value();
    while (t && inRange(*t)) {
        out.append(*t);
        // Each found time is handled as the scan handles a fired occurrence, with the minute used
        // up, so the chain advances. finish stops the list even when next is also set, and an
        // empty next ends the loop.
        const Reschedule handled = reschedule(*t, From::NextMinute, holidays, std::nullopt);
        if (handled.finish)
            break;
        t = handled.next;
    }
    return out;
}

QList<QTime> Schedule::ringTimesOfDay() const
{
    // Seconds of the time of day are dropped.
    QList<QTime> times { QTime(timeOfDay.hour(), timeOfDay.minute()) };
    const InDayRepeat *repeat = activeRepeat();
    if (!repeat)
        return times;
    const bool once = holds<Once>(*this);
    // A once-only task without a stop is finished by its first ring; an unreadable stop counts
    // as reached.
    if ((once && !repeat->stop) || (repeat->stop && !repeat->stop->at))
        return times;
    // Minutes since midnight. Example: 08:00 every 90 minutes, stop 12:00, recurring: 09:30 and
    // 11:00 are added, then 12:30 passes the stop, giving 08:00, 09:30, 11:00. A once-only task
    // also stops at a time equal to the stop.
    const int first = timeOfDay.hour() * 60 + timeOfDay.minute();
    const std::optional<int> stop
        = repeat->stop ? std::optional<int>(repeat->stop->at->hour() * 60 + repeat->stop->at->minute()) : std::nullopt;
    // The loop never crosses midnight; repeats continue only within the start's day.
    for (qint64 m = first + repeat->stepMinutes(); m < MinutesPerDay; m += repeat->stepMinutes()) {
        if (stop && (once ? m >= *stop : m > *stop))
            break;
        times.append(QTime(int(m / 60), int(m % 60)));
    }
    return times;
}

QStringView faultColumn(ScheduleFault fault)
{
    switch (fault) {
    case ScheduleFault::RowNumbers:
        // Row numbers that cannot be read concern no single column.
        return u"";
    case ScheduleFault::Way:
        return u"Tway";
    case ScheduleFault::StartDate:
        return u"Tstartdate";
    case ScheduleFault::TimeOfDay:
        return u"Ttime";
    case ScheduleFault::Count:
        return u"Tspace";
    case ScheduleFault::Detail:
        return u"Tspace2";
    case ScheduleFault::EndSwitch:
        return u"TendYN";
    case ScheduleFault::RepeatStep:
        return u"TreDotime";
    }
    return u"";
}

ScheduleRead scheduleOf(const TaskRecord &t)
{
    // A number that overflowed its field reads as 0, which would pass for a value.
    if (!t.readable)
        return ScheduleFault::RowNumbers;
    auto way = wayOfCode(t.Tway);
    if (!way)
        return ScheduleFault::Way;
    const auto start = parseDate(t.Tstartdate);
    if (!start)
        return ScheduleFault::StartDate;
    const auto time = parseTime(t.Ttime);
    if (!time)
        return ScheduleFault::TimeOfDay;
    if (const auto fault = readWay(*way, t))
        return *fault;

    Schedule s;
    s.way = std::move(*way);
    s.start = *start;
    s.timeOfDay = *time;
    s.finished = isFinished(t);
    // An empty task type counts as a power task.
    s.powerTask = isPowerType(taskTypeOf(t.Ttype)) || t.Ttype.trimmed().isEmpty();
    if (t.TendYN == 1)
        s.end = EndDate { parseDate(t.Tenddate) };
    else if (t.TendYN != 0)
        return ScheduleFault::EndSwitch;
    // TreDoYN is a power task's countdown; an at-start-up task never repeats.
    if (t.TreDoYN != 0 && !s.powerTask && !holds<Schedule::AtStartup>(s)) {
        if (t.TreDotime < 1)
            return ScheduleFault::RepeatStep;
        InDayRepeat repeat;
        repeat.every = t.TreDotime;
        // An unknown unit falls back to hours rather than being a fault.
        repeat.unit = repeatUnitOf(t.TreDotimetag).value_or(RepeatUnit::Hours);
        if (t.TreDoStopYN == 1)
            repeat.stop = RepeatStop { parseTime(t.TreDoStoptime) };
        s.repeat = repeat;
    }
    return s;
}

Schedule::FirstDue firstDueOf(const TaskRecord &task, const WallTime &now, const HolidayCalendar &holidays)
{
    const ScheduleRead schedule = scheduleOf(task);
    // A row that cannot be read gives the default FirstDue.
    return schedule ? schedule->firstDue(now, holidays) : Schedule::FirstDue {};
}

// Reads the same finished mark that readWay accepts as 0 and that writeWay writes for a finished
// schedule.
bool isFinished(const TaskRecord &task)
{
    return task.Tspace == 0;
}

void markFinished(TaskRecord &task)
{
    task.Tspace = 0;
}

void writeTo(const Schedule &s, TaskRecord &t)
{
    t.Tway = s.code();
    t.Ttime = storedTime(s.timeOfDay);
    t.Tstartdate = dateText(s.start);
    t.TendYN = s.end ? 1 : 0;
    // Tenddate is left as the row had it when there is no end or its date could not be read.
    if (s.end && s.end->last)
        t.Tenddate = dateText(*s.end->last);
    writeWay(s, t);
    // For power tasks TreDoYN is the countdown, so none of the repeat columns are touched; the
    // same holds for at-start-up tasks.
    if (s.powerTask || holds<Schedule::AtStartup>(s))
        return;
    t.TreDoYN = s.repeat ? 1 : 0;
    if (!s.repeat)
        return;
    t.TreDotime = s.repeat->every;
    t.TreDotimetag = storedUnit(s.repeat->unit);
    t.TreDoStopYN = s.repeat->stop ? 1 : 0;
    // A stop that could not be read leaves TreDoStoptime unchanged while TreDoStopYN stays 1.
    if (s.repeat->stop && s.repeat->stop->at)
        t.TreDoStoptime = storedTime(*s.repeat->stop->at);
}

} // namespace velmora
