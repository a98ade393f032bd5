#pragma once

#include "platform/uitext.h"

#include <QString>
#include <QStringView>

namespace velmora {

// Ways of recurring (column Tway).
enum Way : int {
    WayDaily = 0,
    WayWeekly = 1,
    WayMonthly = 2,
    WayYearly = 3,
    WayOnce = 4,
    WayAtStartup = 5,
    // Yearly on a lunar date: Tspace the lunar month, Tspace2 the lunar day.
    WayLunarYearly = 6,
    // Every official working day (the holiday arrangements' make-up workdays included).
    WayWorkdays = 7,
};

// Task type texts (column Ttype), in the order the editor offers them. Stored and compared in
// Chinese; uiText() translates them where they are shown.
inline constexpr QStringView TypeReminder = u"" QT_TRANSLATE_NOOP("velmora", "定时提醒");
inline constexpr QStringView TypeRunFile = u"" QT_TRANSLATE_NOOP("velmora", "运行文件");
inline constexpr QStringView TypeRestart = u"" QT_TRANSLATE_NOOP("velmora", "重启计算机");
inline constexpr QStringView TypeShutdown = u"" QT_TRANSLATE_NOOP("velmora", "关闭计算机");

// Restart and shutdown tasks keep their countdown seconds in TreDoYN and never repeat.
[[nodiscard]] inline bool isPowerType(QStringView type)
{
    return type == TypeRestart || type == TypeShutdown;
}

// Repetition unit "minutes" (column TreDotimetag); any other value means hours.
inline constexpr QStringView UnitMinutes = u"" QT_TRANSLATE_NOOP("velmora", "分钟");
inline constexpr QStringView UnitHours = u"" QT_TRANSLATE_NOOP("velmora", "小时");

// The note kept for a task without one (column Tbody, and a temporary reminder's note).
inline constexpr QStringView NoNote = u"" QT_TRANSLATE_NOOP("velmora", "无");

// A kept note as shown: the marker for none is translated, a note the user wrote is not.
[[nodiscard]] inline QString shownNote(const QString &note)
{
    return note == NoNote ? uiText(NoNote) : note;
}

// Task ids form one signed space: > 0 a stored task, -N temporary reminder number N.
using TaskId = qint64;
[[nodiscard]] inline bool isStoredTask(TaskId id)
{
    return id > 0;
}

} // namespace velmora
