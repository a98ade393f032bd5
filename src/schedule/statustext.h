#pragma once

#include "platform/uitext.h"
#include "platform/wallclock.h"
#include "store/taskrecord.h"
#include "store/tempreminderstore.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace velmora {

// The task list's status texts. They are what the list keeps, compares and sorts by; uiText()
// translates them where they are shown.
inline constexpr QStringView StatusDisabled = u"" QT_TRANSLATE_NOOP("velmora", "未启用");
inline constexpr QStringView StatusScheduled = u"" QT_TRANSLATE_NOOP("velmora", "已安排");
inline constexpr QStringView StatusRunning = u"" QT_TRANSLATE_NOOP("velmora", "执行中");
inline constexpr QStringView StatusFinished = u"" QT_TRANSLATE_NOOP("velmora", "已完成");
inline constexpr QStringView StatusPending
    = u"" QT_TRANSLATE_NOOP("velmora", "待执行"); // temporary reminder not yet rung
inline constexpr QStringView StatusDone = u"" QT_TRANSLATE_NOOP("velmora", "已执行"); // temporary reminder acknowledged
// A stored row that holds what no task can hold: the scan skips it.
inline constexpr QStringView StatusUnreadable = u"" QT_TRANSLATE_NOOP("velmora", "无法读取");

// The status text of a temporary reminder.
[[nodiscard]] QStringView temporaryStatusText(TempStatus status);

// The statuses of the ways that are not once-only, in the scan and in the list alike. A task
// that runs at start-up has no time of day: only calendar days count.
[[nodiscard]] QStringView atStartupStatus(const TaskRecord &task, const WallTime &now);
[[nodiscard]] QStringView recurringStatus(const TaskRecord &task, const WallTime &now);

// The status a due row gets in the scan, rung or not. The list load has its own rule for
// once-only tasks.
// A date that cannot be read settles the text at the first test that needs it.
[[nodiscard]] QString scanStatusText(const TaskRecord &task, const WallTime &now);

// Row text colour by status. WindowText is the palette's colour; the others are fixed.
enum class StatusColour { Grey, LightBlue, WindowText, Blue };

// Unknown texts (the ringing state included) are blue.
[[nodiscard]] StatusColour statusColour(QStringView statusText);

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

// Row band colours, written as the list painting routine receives them (blue-green-red hex).
inline constexpr QStringView BandRinging = u"&HFFAD00";
inline constexpr QStringView BandClear = u"&HFFFFFF";

// Reads "&HBBGGRR" (one to six hex digits, a trailing "&" allowed); none for anything else.
[[nodiscard]] std::optional<Rgb> parseBgrColourText(QStringView text);

} // namespace velmora
