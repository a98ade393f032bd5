#pragma once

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
};

// Task type texts (column Ttype), in the order the editor offers them.
inline constexpr QStringView TypeReminder = u"定时提醒";
inline constexpr QStringView TypeRunFile = u"运行文件";
inline constexpr QStringView TypeRestart = u"重启计算机";
inline constexpr QStringView TypeShutdown = u"关闭计算机";

// Restart and shutdown tasks keep their countdown seconds in TreDoYN and never repeat.
[[nodiscard]] inline bool isPowerType(QStringView type)
{
    return type == TypeRestart || type == TypeShutdown;
}

// Repetition unit "minutes" (column TreDotimetag); any other value means hours.
inline constexpr QStringView UnitMinutes = u"分钟";
inline constexpr QStringView UnitHours = u"小时";

// Task ids form one signed space: > 0 a stored task, -N temporary reminder number N.
using TaskId = qint64;
[[nodiscard]] inline bool isStoredTask(TaskId id)
{
    return id > 0;
}

} // namespace velmora
