#pragma once

#include "platform/wallclock.h"
#include "store/taskcodes.h"

#include <QString>
#include <QStringView>

// The program's SQL statements. Their texts are fixed, letter case included; only an appended
// id or date-time varies. The Jet functions they use are registered by store::Database.
namespace velmora::sql {

// Only the marked rows are written: a start-up after a clean exit writes nothing.
inline constexpr QStringView ClearAllMarks = u"update timedata set TShowstate=0 where TShowstate<>0";

// The due queries by every row's own reading of its due time, whatever form it is written in.
inline constexpr QStringView DueTasksFirstScan
    = u"SELECT * FROM timedata where TuseYN=1 and TShowstate=0 and Tspace<>0 and DateDiff('n',Now,TNextDotime)<1 "
      u"and (TendYN=0 or (TendYN=1 and DateDiff('d',Now,Tenddate)>=0)) order by TNextDotime";

inline constexpr QStringView DueTasks
    = u"SELECT * FROM timedata where TuseYN=1 and TShowstate=0 and Tspace<>0 and DateDiff('n',Now,TNextDotime)<1 "
      u"and (TendYN=0 or (TendYN=1 and DateDiff('d',Now,Tenddate)>=0)) and Tway<>5 order by TNextDotime";

// The same queries for when every readable due time is in the stored form, so that text order is
// time order. ?1 is the start of the next minute in that form: TNextDotime<?1 takes the rows
// DateDiff counts as due, and the texts no reader accepts that sort low (an empty one), which
// DateDiff still turns away. The later scans read just that range of the due index.
inline constexpr QStringView DueTasksFirstScanBefore
    = u"SELECT * FROM timedata where TNextDotime<?1 and TuseYN=1 and TShowstate=0 and Tspace<>0 "
      u"and DateDiff('n',Now,TNextDotime)<1 and (TendYN=0 or (TendYN=1 and DateDiff('d',Now,Tenddate)>=0)) "
      u"order by TNextDotime";

inline constexpr QStringView DueTasksBefore
    = u"SELECT * FROM timedata where TNextDotime<?1 and TuseYN=1 and TShowstate=0 and Tspace<>0 "
      u"and DateDiff('n',Now,TNextDotime)<1 and (TendYN=0 or (TendYN=1 and DateDiff('d',Now,Tenddate)>=0)) "
      u"and Tway<>5 order by TNextDotime";

// The earliest due time a later scan could ever take, whatever the time: the filters of DueTasks
// with the end date judged today. In the order of the due index the first readable one is the
// earliest, as long as every readable due time is in the stored form.
inline constexpr QStringView EarliestDue
    = u"SELECT TNextDotime FROM timedata INDEXED BY timedata_waiting where TuseYN=1 and TShowstate=0 "
      u"and Tspace<>0 and Tway<>5 and (TendYN=0 or (TendYN=1 and DateDiff('d',Now,Tenddate)>=0)) "
      u"and DateDiff('n',Now,TNextDotime) IS NOT NULL ORDER BY TNextDotime LIMIT 1";

// Due times not in the stored form: the readable ones among them are rewritten in it.
inline constexpr QStringView DueTimesNotInStoredForm
    = u"SELECT ID, TNextDotime FROM timedata WHERE TNextDotime NOT GLOB "
      u"'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'";
// ?1 the due time in the stored form, ?2 the ID, ?3 the text read: a row changed since is left.
inline constexpr QStringView RewriteDueTime = u"UPDATE timedata SET TNextDotime=?1 WHERE ID=?2 AND TNextDotime=?3";

inline constexpr QStringView MarkTask = u"update timedata set TShowstate=1 where ID=";

inline constexpr QStringView RescheduleHead = u"update timedata set TShowstate=0,TNextDotime='";
inline constexpr QStringView RescheduleTail = u"' where ID=";

inline constexpr QStringView FinishTask = u"update timedata set Tspace=0 where ID=";

// Puts a task off by ?1 minutes from now and releases its mark; ?2 is its ID.
inline constexpr QStringView Snooze = u"update timedata set TShowstate=0,TNextDotime=DateAdd('n', ?1, Now) where ID=?2";

inline constexpr QStringView TaskById = u"SELECT * FROM timedata where ID=";
// Tasks added in the same second in the order they were added; the order of timedata_added.
inline constexpr QStringView AllTasksNewestFirst = u"SELECT * FROM timedata order by Taddtime DESC, ID";
inline constexpr QStringView AllTasksByIdDesc = u"SELECT * FROM timedata order by ID DESC";
// Enabled, unmarked working-day tasks: their next times follow the holiday arrangements.
inline constexpr QStringView WaitingWorkdayTasks
    = u"SELECT * FROM timedata where Tway=7 and TuseYN=1 and Tspace<>0 and TShowstate=0";

// Ids are appended as their decimal text, date-times in the stored text form.
[[nodiscard]] inline QString withId(QStringView head, TaskId id)
{
    return head.toString() + QString::number(id);
}

[[nodiscard]] inline QString reschedule(const WallTime &next, TaskId id)
{
    return RescheduleHead.toString() + dateTimeText(next) + RescheduleTail + QString::number(id);
}

} // namespace velmora::sql
