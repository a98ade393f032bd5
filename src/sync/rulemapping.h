#pragma once

#include "platform/wallclock.h"
#include "schedule/schedule.h"

#include <QList>
#include <QString>
#include <QTime>

#include <optional>

namespace velmora {

// How a schedule is written in an event: its RRULE (RFC 5545, RFC 7529 for the lunar way) and
// whether the event is a whole day and carries an alarm.
struct RuleForm {
    QString rule; // without UNTIL; empty for none
    bool allDay = false;
    bool alarm = true;
};

// `times` are the schedule's rings of a day (Schedule::ringTimesOfDay). They go as BYHOUR and
// BYMINUTE where those lists give exactly them; a day clamped to a month's end is written
// without them, as libical would apply BYSETPOS to each day.
[[nodiscard]] RuleForm ruleFormOf(const Schedule &schedule, const QList<QTime> &times);

// Where an event starts, as its rule is read against it.
struct RuleStart {
    WallTime written; // DTSTART's own digits, to the second; midnight for a date
    bool allDay = false; // DTSTART is a date
    WallTime ring; // the first ring: DTSTART in local time, moved by the alarm, to the minute
    qint64 alarmShift = 0; // seconds from an occurrence to its ring
};

// A schedule read from an event's rule, or why the program cannot follow the rule (a text for
// the user). Read back from what ruleFormOf wrote (with UNTIL), it is the schedule written; the
// in-day repeat of a once-only task comes back as a daily rule, its way and end being the
// fields the export writes apart.
struct RuleReading {
    std::optional<Schedule> schedule;
    QString problem;
    bool ownFieldProblem = false; // the program's own field beside the rule cannot be read
    // The schedule of the way the rule could not give: a once-only one at the ring, with the
    // day's repeats where they were read. A caller that takes the way from elsewhere starts from it.
    Schedule fallback;
};

// `rule` is an RRULE value; `lunar` the program's own "M/D" written beside a lunar rule for
// readers without RSCALE, which, when there, decides the way.
[[nodiscard]] RuleReading scheduleOfRule(
    const QString &rule, const RuleStart &start, const std::optional<QString> &lunar = std::nullopt);

// The fewest days the month ever has: 28 for February.
[[nodiscard]] int shortestMonth(int month);

} // namespace velmora
