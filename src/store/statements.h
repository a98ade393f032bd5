#pragma once

#include "platform/wallclock.h"
#include "store/taskcodes.h"

#include <QString>
#include <QStringView>

// The program's SQL statements. Their texts are fixed, letter case included; only an appended
// id or date-time varies. The Jet functions they use are registered by store::Database.
namespace velmora::sql {

inline constexpr QStringView ClearAllMarks = u"update timedata set TShowstate=0";

inline constexpr QStringView DueTasksFirstScan
    = u"SELECT * FROM timedata where TuseYN=1 and TShowstate=0 and Tspace<>0 and DateDiff('n',Now,TNextDotime)<1 "
      u"and (TendYN=0 or (TendYN=1 and DateDiff('d',Now,Tenddate)>=0)) order by TNextDotime";

inline constexpr QStringView DueTasks
    = u"SELECT * FROM timedata where TuseYN=1 and TShowstate=0 and Tspace<>0 and DateDiff('n',Now,TNextDotime)<1 "
      u"and (TendYN=0 or (TendYN=1 and DateDiff('d',Now,Tenddate)>=0)) and Tway<>5 order by TNextDotime";

inline constexpr QStringView MarkTask = u"update timedata set TShowstate=1 where ID=";

inline constexpr QStringView RescheduleHead = u"update timedata set TShowstate=0,TNextDotime='";
inline constexpr QStringView RescheduleTail = u"' where ID=";

inline constexpr QStringView FinishTask = u"update timedata set Tspace=0 where ID=";

// Puts a task off by ?1 minutes from now and releases its mark; ?2 is its ID.
inline constexpr QStringView Snooze = u"update timedata set TShowstate=0,TNextDotime=DateAdd('n', ?1, Now) where ID=?2";

inline constexpr QStringView TaskById = u"SELECT * FROM timedata where ID=";
inline constexpr QStringView AllTasksNewestFirst = u"SELECT * FROM timedata order by Taddtime DESC";
inline constexpr QStringView AllTasksByIdDesc = u"SELECT * FROM timedata order by ID DESC";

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
