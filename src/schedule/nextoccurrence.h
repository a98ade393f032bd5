#pragma once

#include "platform/wallclock.h"
#include "schedule/holidaycalendar.h"
#include "store/taskrecord.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace velmora {

// Outcome of a next-occurrence calculation. None: the schedule has no further occurrence
// (a weekly mask without a flagged day). Unreadable: a value the calculation needs cannot be
// used (a date or time that does not parse, an interval below one, a malformed mask, a day or
// month out of range); the caller then writes nothing.
struct NextTime {
    enum class Kind { At, None, Unreadable };

    Kind kind = Kind::Unreadable;
    WallTime time;

    [[nodiscard]] static NextTime at(const WallTime &t) { return { Kind::At, t }; }
    [[nodiscard]] static NextTime none() { return { Kind::None, {} }; }
    [[nodiscard]] static NextTime unreadable() { return { Kind::Unreadable, {} }; }

    [[nodiscard]] bool isAt() const { return kind == Kind::At; }
    [[nodiscard]] std::optional<WallTime> value() const
    {
        return isAt() ? std::optional<WallTime>(time) : std::nullopt;
    }
};

// Weekdays count 1 = Monday … 7 = Sunday; position i of the mask belongs to weekday i.
// The first flagged weekday on or after fromDay in the same week, else the first of the week.
[[nodiscard]] std::optional<int> NextFlaggedWeekday(QStringView dayMask, int fromDay);

// The repetition within the day. Power tasks keep their countdown where a row keeps the repeat
// switch, so `on` is false for them whatever the row says.
struct DayRepeatRule {
    bool on = false;
    int every = 1;
    QString unit = UnitMinutes.toString(); // UnitMinutes; anything else means hours
    bool stopOn = false;
    QString stopAt; // HH:MM; a stop time that cannot be read counts as reached
};

// The calculations' form of a schedule, made only by Schedule from its typed values.
// `start` is "YYYY-MM-DD HH:MM[:SS]".
struct ScheduleRule {
    QString start;
    qint64 number = 1; // every N days or weeks, the day of the month, or the (lunar) month of the year
    QString detail; // the weekday mask (weekly) or the (lunar) day of the month (yearly ways)
    QString timeOfDay; // HH:MM (monthly and yearly)
    DayRepeatRule repeat;
};

// The calculations never read a clock: `now` is an argument. `lead` is 0 for the save and the
// enable command (an occurrence in the current minute still counts) and 1 right after an
// occurrence fired (the current minute is used up).
[[nodiscard]] NextTime NextDailyTime(const ScheduleRule &rule, int lead, const WallTime &now);
[[nodiscard]] NextTime NextWeeklyTime(const ScheduleRule &rule, int lead, const WallTime &now);
[[nodiscard]] NextTime NextMonthlyTime(const ScheduleRule &rule, int lead, const WallTime &now);
[[nodiscard]] NextTime NextYearlyTime(const ScheduleRule &rule, int lead, const WallTime &now);
// Like the yearly way with the month and day read in the lunar calendar: the ordinary month's
// day of each lunar year (lunarYearlyDate). Beyond the lunar table nothing can be computed.
[[nodiscard]] NextTime NextLunarYearlyTime(const ScheduleRule &rule, int lead, const WallTime &now);
// Like the daily way every day, on the working days of `holidays` only.
[[nodiscard]] NextTime NextWorkdayTime(
    const ScheduleRule &rule, int lead, const WallTime &now, const HolidayCalendar &holidays);

// Once-only tasks. Without repetition the start is returned as it is, elapsed or not; with
// repetition the result is always at least one step after the start. The stop time is the
// caller's business (Schedule::reschedule).
[[nodiscard]] NextTime NextRepeatTime(const ScheduleRule &rule, int lead, const WallTime &now);

// What a handler of an occurrence does with the row. `next` set: store it and release the
// mark. `finish` set: the once-only task, or a schedule without occurrences, is done (finished).
// Both may be set: a finished once-only task still gets its computed time written. Neither:
// nothing usable came out and the row is left as it is (marked, when the scan marked it).
struct Reschedule {
    bool finish = false;
    std::optional<WallTime> next;
};

} // namespace velmora
