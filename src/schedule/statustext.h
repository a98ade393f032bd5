#pragma once

#include "platform/uitext.h"
#include "platform/wallclock.h"
#include "store/taskrecord.h"
#include "store/tempreminderstore.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace velmora {

// A row's status in the task list: the scan, the reminder windows and the list pass this value;
// the list makes its text, colour, caption and sort key from it.
enum class TaskStatus : quint8 { Disabled, Scheduled, Running, Finished, Pending, Done, Unreadable };

inline constexpr std::array<TaskStatus, 7> TaskStatuses { TaskStatus::Disabled, TaskStatus::Scheduled,
    TaskStatus::Running, TaskStatus::Finished, TaskStatus::Pending, TaskStatus::Done, TaskStatus::Unreadable };

// The status texts, as the list has always kept and sorted them; uiText() translates them where
// they are shown.
inline constexpr QStringView StatusDisabled = u"" QT_TRANSLATE_NOOP("velmora", "未启用");
inline constexpr QStringView StatusScheduled = u"" QT_TRANSLATE_NOOP("velmora", "已安排");
inline constexpr QStringView StatusRunning = u"" QT_TRANSLATE_NOOP("velmora", "执行中");
inline constexpr QStringView StatusFinished = u"" QT_TRANSLATE_NOOP("velmora", "已完成");
inline constexpr QStringView StatusPending
    = u"" QT_TRANSLATE_NOOP("velmora", "待执行"); // temporary reminder not yet rung
inline constexpr QStringView StatusDone = u"" QT_TRANSLATE_NOOP("velmora", "已执行"); // temporary reminder acknowledged
// A stored row that holds what no task can hold: the scan skips it.
inline constexpr QStringView StatusUnreadable = u"" QT_TRANSLATE_NOOP("velmora", "无法读取");

[[nodiscard]] constexpr QStringView statusText(TaskStatus status)
{
    switch (status) {
    case TaskStatus::Disabled:
        return StatusDisabled;
    case TaskStatus::Scheduled:
        return StatusScheduled;
    case TaskStatus::Running:
        return StatusRunning;
    case TaskStatus::Finished:
        return StatusFinished;
    case TaskStatus::Pending:
        return StatusPending;
    case TaskStatus::Done:
        return StatusDone;
    case TaskStatus::Unreadable:
        return StatusUnreadable;
    }
    return {};
}

// The status of a temporary reminder.
[[nodiscard]] TaskStatus temporaryStatus(TempStatus status);

// The statuses of the ways that are not once-only, in the scan and in the list alike. A task
// that runs at start-up has no time of day: only calendar days count.
[[nodiscard]] TaskStatus atStartupStatus(const TaskRecord &task, const WallTime &now);
[[nodiscard]] TaskStatus recurringStatus(const TaskRecord &task, const WallTime &now);

// The status a due row gets in the scan, rung or not. The list load has its own rule for
// once-only tasks.
// A date that cannot be read settles the status at the first test that needs it.
[[nodiscard]] TaskStatus scanStatus(const TaskRecord &task, const WallTime &now);

// Row text colour by status. WindowText is the palette's colour; the others are fixed.
enum class StatusColour { Grey, LightBlue, WindowText, Blue };

[[nodiscard]] constexpr StatusColour statusColour(TaskStatus status)
{
    switch (status) {
    case TaskStatus::Disabled:
    case TaskStatus::Unreadable:
        return StatusColour::Grey;
    case TaskStatus::Finished:
    case TaskStatus::Done:
        return StatusColour::LightBlue;
    case TaskStatus::Scheduled:
    case TaskStatus::Pending:
        return StatusColour::WindowText;
    case TaskStatus::Running:
        break;
    }
    return StatusColour::Blue;
}

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;

    friend constexpr bool operator==(const Rgb &, const Rgb &) = default;
};

inline constexpr Rgb GreyRgb { 125, 125, 125 };
inline constexpr Rgb LightBlueRgb { 125, 125, 255 };
inline constexpr Rgb BlueRgb { 0, 0, 255 };

// The fixed colour of a status colour; none for the palette's window text.
[[nodiscard]] constexpr std::optional<Rgb> fixedRgb(StatusColour colour)
{
    switch (colour) {
    case StatusColour::Grey:
        return GreyRgb;
    case StatusColour::LightBlue:
        return LightBlueRgb;
    case StatusColour::Blue:
        return BlueRgb;
    case StatusColour::WindowText:
        break;
    }
    return std::nullopt;
}

// A band painted over a row: the ringing reminder's, or none (the list's own background).
enum class RowHighlight : quint8 { None, Ringing };

inline constexpr Rgb RingingBandRgb { 0, 173, 255 };

[[nodiscard]] constexpr std::optional<Rgb> highlightRgb(RowHighlight highlight)
{
    switch (highlight) {
    case RowHighlight::Ringing:
        return RingingBandRgb;
    case RowHighlight::None:
        break;
    }
    return std::nullopt;
}

} // namespace velmora
