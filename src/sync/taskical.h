#pragma once

#include "platform/wallclock.h"
#include "schedule/holidaycalendar.h"
#include "store/taskrecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// Tasks as iCalendar (RFC 5545) events and back. One stored task is one VEVENT:
//
//   UID            the task's own, kept by the caller
//   SUMMARY        Tname                DESCRIPTION   Tbody (none for "无")
//   DTSTART        the first time the task rings: Tstartdate at Ttime, moved forward to the
//                  first day the rule gives so that the rule and DTSTART agree; floating local
//                  time, or the system zone with its VTIMEZONE when asked. At-startup tasks:
//                  the start date alone (an all-day event)
//   RRULE          the way of recurring:
//                  daily N          FREQ=DAILY;INTERVAL=N
//                  weekly mask, N   FREQ=WEEKLY;INTERVAL=N;BYDAY=… (mask position 1 = MO)
//                  monthly D        FREQ=MONTHLY;BYMONTHDAY=D; for D 29-31, which a short month
//                                   lacks, BYMONTHDAY=28,…,D;BYSETPOS=-1: the month's last day
//                                   up to D, as the task rings
//                  yearly M/D       FREQ=YEARLY;BYMONTH=M;BYMONTHDAY=D (D beyond the month's
//                                   shortest length clamped the same way: 29 February)
//                  lunar M/D        RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=M;BYMONTHDAY=D (RFC 7529;
//                                   SKIP=BACKWARD for day 30, which rings on the 29th of a short
//                                   month) and X-VELMORA-LUNAR:M/D for readers without RSCALE
//                  working days     FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR, the holidays of the years the
//                                   arrangements know as EXDATE and their make-up days as RDATE
//                  once             no rule
//                  at start-up      FREQ=DAILY over the days it is active, no alarm
//                  end date         UNTIL (end of that day)
//                  repeats in a day BYHOUR/BYMINUTE when the day's ring times are every hour of
//                                   a list at every minute of a list, except beside a clamped day
//                                   (libical 3.0.16 applies BYSETPOS to each day once times are
//                                   listed). Otherwise the rule names only the first ring of the
//                                   day.
//   VALARM         ACTION:DISPLAY at the start; none for a disabled task
//   CREATED        Taddtime
//
// Whatever the properties above cannot say exactly is written as X-VELMORA-<field> (NAME,
// CATEGORY, TYPE, WAY, TIME, START-DATE, HAS-END, END-DATE, NUMBER, DETAIL, REPEAT,
// REPEAT-EVERY, REPEAT-UNIT, REPEAT-STOPS, REPEAT-STOP-AT, SOUND, FILE, NOTE, ENABLED, MISSED,
// ADDED) holding the stored value as it is, and X-VELMORA-EMPTY lists the fields stored empty
// (iCalendar readers drop empty values). Reading an event back gives the stored task exactly;
// ID, TNextDotime and TShowstate are the store's own and never travel.
namespace velmora {

struct UidTask {
    QString uid;
    TaskRecord task;
};

struct IcalExportOptions {
    QDateTime stamp; // DTSTAMP: the moment of the export
    bool systemZone = false; // DTSTART in the system's zone with its VTIMEZONE, else floating
    const HolidayCalendar *holidays = nullptr; // the arrangements; null: HolidayCalendar::current()
};

// A task or event left out, or taken in with a change, and why (a text for the user).
struct IcalNote {
    QString uid;
    QString name;
    QString reason;
};

// A task's name as a line of a summary shows it: line breaks and tabs as spaces, other control
// characters as their visible pictures, so that one note stays one line.
[[nodiscard]] QString noteName(const QString &name);

struct IcalExport {
    QByteArray data;
    QList<IcalNote> skipped; // rows too damaged to describe
};

// One VCALENDAR (VERSION 2.0, our PRODID) with a VEVENT per task.
[[nodiscard]] IcalExport exportCalendar(const QList<UidTask> &tasks, const IcalExportOptions &options);
// The task's VEVENT alone, for a caller that assembles calendars itself.
[[nodiscard]] IcalExport exportEvent(const UidTask &task, const IcalExportOptions &options);

// Reading a calendar. Events this program wrote come back exactly. Events of other programs
// become tasks when their rule maps exactly; a rule that maps only nearly (COUNT, exception
// dates that remove nothing, a time zone, an alarm before the start) is taken when the task
// rings exactly when the event's alarm would over the next years, and listed as adjusted;
// anything else is skipped with its reason. Lunar rules are taken by their meaning, not by
// that expansion: libical's Chinese calendar (ICU) puts some months a day off the official one.
// An event without an alarm rings at its start.
struct IcalImport {
    bool readable = false;
    QString errorString;
    QList<UidTask> tasks; // adjusted ones included
    QList<IcalNote> adjusted;
    QList<IcalNote> skipped;

    // "导入 N 个任务，其中 M 个有调整；跳过 K 个。" and a line per adjusted or skipped event.
    [[nodiscard]] QString summaryText() const;
};

[[nodiscard]] IcalImport importCalendar(const QByteArray &data);

} // namespace velmora
