#pragma once

#include "platform/wallclock.h"
#include "schedule/holidaycalendar.h"
#include "schedule/nextoccurrence.h"
#include "store/taskcodes.h"
#include "store/taskrecord.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>
#include <QTime>

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <utility>
#include <variant>

namespace velmora {

// One lambda per alternative for std::visit. Give no catch-all (`auto`) overload where a way is
// decided: a way added to Schedule::WayRule then fails to compile until the site handles it.
template<typename... Fs> struct Overloaded : Fs... {
    using Fs::operator()...;
};

// Where a question about the next occurrence starts.
enum class From : quint8 {
    ThisMinute, // an occurrence in the current minute still counts: saving, enabling
    NextMinute, // the current minute is used up: right after an occurrence was handled
};

// The weekdays of a weekly schedule, 1 = Monday … 7 = Sunday. Stored as seven '0'/'1', Monday first.
class WeekdaySet {
public:
    constexpr WeekdaySet() = default;
    constexpr WeekdaySet(std::initializer_list<int> days)
    {
        for (int day : days) {
            if (day >= 1 && day <= 7)
                m_bits = quint8(m_bits | (1 << (day - 1)));
        }
    }

    // Exactly seven '0' or '1'; anything else cannot be read.
    [[nodiscard]] static std::optional<WeekdaySet> fromMask(QStringView mask);
    [[nodiscard]] QString mask() const;

    [[nodiscard]] constexpr bool contains(int day) const { return day >= 1 && day <= 7 && (m_bits >> (day - 1)) & 1; }
    [[nodiscard]] constexpr bool isEmpty() const { return m_bits == 0; }
    friend constexpr bool operator==(WeekdaySet, WeekdaySet) = default;

private:
    quint8 m_bits = 0;
};

enum class RepeatUnit : quint8 { Minutes, Hours };

// The unit a row stores in TreDotimetag; none for a text no version writes.
[[nodiscard]] std::optional<RepeatUnit> repeatUnitOf(QStringView stored);

// The end date. One stored that cannot be read still ends the schedule: every day lies past it,
// as the due queries read it.
struct EndDate {
    std::optional<QDate> last; // the last day that rings; none when unreadable

    [[nodiscard]] bool isPast(QDate day) const { return !last || day > *last; }
    friend bool operator==(const EndDate &, const EndDate &) = default;
};

// The end of a day's repeats: at the stop time or before it for the recurring ways, before it for a
// once-only task.
struct RepeatStop {
    std::optional<QTime> at; // none: the stored time cannot be read and counts as reached at once

    friend bool operator==(const RepeatStop &, const RepeatStop &) = default;
};

// Rings again every `every` minutes or hours after the time of day, never past midnight.
struct InDayRepeat {
    int every = 1; // at least 1
    RepeatUnit unit = RepeatUnit::Minutes;
    std::optional<RepeatStop> stop;

    [[nodiscard]] qint64 stepMinutes() const { return qint64(every) * (unit == RepeatUnit::Minutes ? 1 : 60); }
    friend bool operator==(const InDayRepeat &, const InDayRepeat &) = default;
};

// The largest weekly interval the calculations take: its day shifts must stay within what a stored
// date can reach.
inline constexpr qint64 MaxWeeksBetween = 4'000'000 / 7;

// The ways of recurring, one struct each; Schedule names them (Schedule::Daily …). They stand
// outside it so that its variant sees them complete.
namespace ways {

// The counted ways keep their count in Tspace, where a finished row keeps 0 instead: in a
// finished schedule of those ways the count is 0.

// Every `every` days, counted from the day the last occurrence was handled.
struct Daily {
    static constexpr Way code = WayDaily;
    qint64 every = 1;
    friend bool operator==(const Daily &, const Daily &) = default;
};
// Every `every` weeks (1 to MaxWeeksBetween) on `days`; without a day it never rings.
struct Weekly {
    static constexpr Way code = WayWeekly;
    qint64 every = 1;
    WeekdaySet days;
    friend bool operator==(const Weekly &, const Weekly &) = default;
};
// On day `day` (1-31) of every month, on the month's last day where it has none.
struct Monthly {
    static constexpr Way code = WayMonthly;
    int day = 1;
    friend bool operator==(const Monthly &, const Monthly &) = default;
};
// On `month`/`day` (1-12, 1-31) every year, on the month's last day where it has none (29
// February on the 28th).
struct Yearly {
    static constexpr Way code = WayYearly;
    int month = 1;
    int day = 1;
    friend bool operator==(const Yearly &, const Yearly &) = default;
};
// On the lunar `month`/`day` (1-12, 1-30) of every lunar year, never in a leap month; day 30 of
// a 29-day month on its 29th.
struct LunarYearly {
    static constexpr Way code = WayLunarYearly;
    int month = 1;
    int day = 1;
    friend bool operator==(const LunarYearly &, const LunarYearly &) = default;
};
// Every working day of the holiday arrangements.
struct Workdays {
    static constexpr Way code = WayWorkdays;
    friend bool operator==(const Workdays &, const Workdays &) = default;
};
// At the start, and its repeats on the day it is handled.
struct Once {
    static constexpr Way code = WayOnce;
    friend bool operator==(const Once &, const Once &) = default;
};
// At every start of the program from the start date on; no time of its own and no repeats.
struct AtStartup {
    static constexpr Way code = WayAtStartup;
    friend bool operator==(const AtStartup &, const AtStartup &) = default;
};

} // namespace ways

// A task's rule of recurring, read once from its row (scheduleOf) and written back whole (writeTo).
// Callers ask it; they never decode the rule's columns.
struct Schedule {
    using Daily = ways::Daily;
    using Weekly = ways::Weekly;
    using Monthly = ways::Monthly;
    using Yearly = ways::Yearly;
    using LunarYearly = ways::LunarYearly;
    using Workdays = ways::Workdays;
    using Once = ways::Once;
    using AtStartup = ways::AtStartup;

    using WayRule = std::variant<Daily, Weekly, Monthly, Yearly, LunarYearly, Workdays, Once, AtStartup>;

    WayRule way;
    QDate start;
    QTime timeOfDay; // to the second, where a row holds seconds
    std::optional<EndDate> end;
    // Never taken into account for a power task or an at-start-up task.
    std::optional<InDayRepeat> repeat;
    // The due queries never take the row again (Tspace 0).
    bool finished = false;
    // Restart or shutdown, or a type that cannot be read: the row's repeat switch holds the
    // countdown, so the task never repeats within the day.
    bool powerTask = false;

    [[nodiscard]] Way code() const;
    [[nodiscard]] WallTime startTime() const { return makeWallTime(start, timeOfDay); }
    // The repeat the calculations follow: none for a power task or an at-start-up task.
    [[nodiscard]] const InDayRepeat *activeRepeat() const;
    // Whether the due queries keep the day out: past an end date, or any day for an unreadable one.
    [[nodiscard]] bool isPastEnd(QDate day) const { return end && end->isPast(day); }

    // The next occurrence for `now`. An at-start-up task keeps `storedDue`, its row's TNextDotime as
    // read. None: a weekly schedule without a day. Unreadable: no time the store can hold comes out
    // (beyond year 9999 or the lunar table, no working day within a year).
    [[nodiscard]] NextTime next(const WallTime &now, From from, const HolidayCalendar &holidays,
        const std::optional<WallTime> &storedDue) const;
    // What handling an occurrence at `now` does with the row (see Reschedule). Once-only tasks
    // are finished here; an at-start-up task keeps `storedDue`.
    [[nodiscard]] Reschedule reschedule(const WallTime &now, From from, const HolidayCalendar &holidays,
        const std::optional<WallTime> &storedDue) const;

    // The first due time of a task being saved (or taken in) at `now`; an occurrence in the current
    // minute still counts. Expired: a once-only task whose time has passed with no repeat left.
    // Unusable: the schedule gives no time (a weekly one without a day, a date out of reach).
    struct FirstDue {
        enum class Kind { At, Expired, Unusable };

        Kind kind = Kind::Unusable;
        WallTime time;
    };
    [[nodiscard]] FirstDue firstDue(const WallTime &now, const HolidayCalendar &holidays) const;

    // The times it rings, in order, from its start up to `until` and at most `limit`: each
    // occurrence handled on time, the end date applied as the due queries apply it. None for a
    // finished or an at-start-up task.
    [[nodiscard]] QList<WallTime> occurrences(const WallTime &until, int limit, const HolidayCalendar &holidays) const;

    // The times of day it rings on each of its days, to the minute: its time, then its repeats up
    // to the stop time (a once-only task's stop excluded, and without a stop it rings once).
    [[nodiscard]] QList<QTime> ringTimesOfDay() const;

    friend bool operator==(const Schedule &, const Schedule &) = default;
};

// ---- Way codes: the stored Tway of each alternative -----------------------------------------

namespace detail {

template<std::size_t... I> constexpr std::array<Way, sizeof...(I)> wayCodesOf(std::index_sequence<I...>)
{
    return { std::variant_alternative_t<I, Schedule::WayRule>::code... };
}

} // namespace detail

// Indexed like Schedule::WayRule.
inline constexpr auto WayCodes = detail::wayCodesOf(std::make_index_sequence<std::variant_size_v<Schedule::WayRule>>());

namespace detail {

constexpr bool isWayTable()
{
    // Every code from 0 on, once: a stored number names one way or none.
    std::array<int, WayCodes.size()> seen {};
    for (const Way code : WayCodes) {
        if (code < 0 || std::size_t(code) >= WayCodes.size() || seen[std::size_t(code)]++ > 0)
            return false;
    }
    // And every way of taskcodes.h has its alternative.
    for (const Way code :
        { WayDaily, WayWeekly, WayMonthly, WayYearly, WayOnce, WayAtStartup, WayLunarYearly, WayWorkdays }) {
        if (std::size_t(code) >= WayCodes.size())
            return false;
    }
    return true;
}

} // namespace detail

static_assert(detail::isWayTable(), "each way of taskcodes.h is one alternative of Schedule::WayRule");

template<typename W> inline constexpr Way wayCodeOf = W::code;

[[nodiscard]] constexpr Way wayCode(const Schedule::WayRule &way)
{
    return WayCodes[way.index()];
}

// The alternative a stored Tway names, with its default values; none for a number no way has.
[[nodiscard]] std::optional<Schedule::WayRule> wayOfCode(int code);

// How a way's occurrences follow one another, for what depends on that alone (the status a
// row shows): again and again, once, or at each start of the program.
enum class WayKind : quint8 { Recurring, Once, AtStartup };

// The kind of the way a stored Tway names; none for a number no way has.
[[nodiscard]] std::optional<WayKind> wayKindOf(int code);

// ---- Reading and writing a row -------------------------------------------------------------

// What keeps a row's schedule from being read; each is one column.
enum class ScheduleFault : quint8 {
    RowNumbers, // a number column held more than its field can (TaskRecord::readable)
    Way, // Tway: no such way
    StartDate, // Tstartdate
    TimeOfDay, // Ttime
    Count, // Tspace: the interval, day or month out of range
    Detail, // Tspace2: the weekday mask or the day of the month
    EndSwitch, // TendYN: neither 0 nor 1
    RepeatStep, // TreDotime: below 1 while the task repeats
};

// The column a fault lies in ("Tway"); "" for RowNumbers, which does not say.
[[nodiscard]] QStringView faultColumn(ScheduleFault fault);

// A schedule or the reason there is none.
class ScheduleRead {
public:
    ScheduleRead(Schedule schedule)
        : m_value(std::move(schedule))
    {
    }
    ScheduleRead(ScheduleFault fault)
        : m_value(fault)
    {
    }

    [[nodiscard]] explicit operator bool() const { return std::holds_alternative<Schedule>(m_value); }
    [[nodiscard]] const Schedule &operator*() const { return std::get<Schedule>(m_value); }
    [[nodiscard]] const Schedule *operator->() const { return &std::get<Schedule>(m_value); }
    // Only for a row that cannot be read.
    [[nodiscard]] ScheduleFault fault() const { return std::get<ScheduleFault>(m_value); }

private:
    std::variant<Schedule, ScheduleFault> m_value;
};

// The row's schedule. Values the readers have always taken keep their reading: a repeat switch
// other than 0 is on, a stop switch other than 1 is off, a unit other than minutes means hours,
// an unreadable end date or stop time counts as reached, an empty task type as a power task.
[[nodiscard]] ScheduleRead scheduleOf(const TaskRecord &task);

// The first due time of a row being saved or taken in at `now`, as Schedule::firstDue gives it;
// Unusable for a row whose schedule cannot be read.
[[nodiscard]] Schedule::FirstDue firstDueOf(
    const TaskRecord &task, const WallTime &now, const HolidayCalendar &holidays);

// The finished mark alone, for a row whose schedule need not be readable: a taken-in task whose
// schedule is over is stored finished rather than lost.
[[nodiscard]] bool isFinished(const TaskRecord &task);
void markFinished(TaskRecord &task);

// Writes the rule columns the schedule uses, in the stored forms: Tway, Ttime, Tstartdate,
// TendYN, Tenddate, Tspace, Tspace2, TreDoYN, TreDotime, TreDotimetag, TreDoStopYN and
// TreDoStoptime. A column the schedule does not use is left as `task` has it: Tspace2 beside a
// way without a detail, Tspace beside once-only and at-start-up tasks while they are not
// finished, the repeat's columns while it does not repeat (its step, unit and stop), the whole
// repeat of a power task (TreDoYN is its countdown) and of an at-start-up task, an unreadable
// end date or stop time. A working-day task keeps Tspace 1 and no Tspace2, as the editor writes it.
void writeTo(const Schedule &schedule, TaskRecord &task);

} // namespace velmora
