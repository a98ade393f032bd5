#pragma once

#include "schedule/schedule.h"

#include <QList>
#include <QString>
#include <QTime>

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

// The fewest days the month ever has: 28 for February.
[[nodiscard]] int shortestMonth(int month);

} // namespace velmora
