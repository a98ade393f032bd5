#pragma once

#include "platform/poweraction.h"
#include "platform/uitext.h"
#include "platform/wallclock.h"
#include "schedule/statustext.h"
#include "store/taskcodes.h"
#include "store/taskstore.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <utility>

namespace velmora {

class ReminderHost;
class TaskStore;
class TempReminderStore;
struct TempReminder;

// The title of every reminder window.
inline constexpr QStringView ReminderWindowCaption = u"" QT_TRANSLATE_NOOP("velmora", "任务提醒");
inline constexpr QStringView LateTitleMark = u"" QT_TRANSLATE_NOOP("velmora", "(暂未签收)");
inline constexpr QStringView AtStartupTimeText = u"" QT_TRANSLATE_NOOP("velmora", "软件启动时");
inline constexpr QStringView AcknowledgeCaption = u"" QT_TRANSLATE_NOOP("velmora", "签收关闭");
inline constexpr QStringView CancelPowerCaption = u"" QT_TRANSLATE_NOOP("velmora", "放弃执行");
inline constexpr QStringView SnoozeCaption = u"" QT_TRANSLATE_NOOP("velmora", "稍后提醒");

// What a reminder window shows, read once when it opens, translated.
struct ReminderDisplay {
    QString title; // the window's title line; the window caption itself never changes
    QString name = QStringLiteral("-");
    QString typeText = QStringLiteral("-"); // type, or the countdown text of a power task
    QString timeText = QStringLiteral("-");
    QString note = QStringLiteral("-");
    bool typeInRed = false;
    bool snoozeOffered = true;
    QString acknowledgeCaption = uiText(AcknowledgeCaption);
    // Restart and shutdown tasks: what to do when the countdown runs out, and its length.
    std::optional<PowerKind> power;
    QString powerTypeText; // the stored type; countdownText() translates it
    int countdownSeconds = 0;
    QString soundPath; // resolved; empty plays nothing
    // When it fell due (none when the stored time cannot be read), and whether that was in an
    // earlier minute than the one it began to ring in: several ringing at once go oldest first.
    std::optional<WallTime> due;
    bool late = false;
};

// Reads the item named by id. A stored task that cannot be read gives none (the window is then
// not shown); a temporary reminder that is not found shows "-" everywhere and plays nothing.
[[nodiscard]] std::optional<ReminderDisplay> loadReminderDisplay(
    TaskStore &store, const TempReminderStore &temporary, TaskId id, const WallTime &now, const QString &resourceDir);

// The due time of a temporary reminder as its window shows it: to the minute as entered, to the
// second after a snooze.
[[nodiscard]] QString temporaryDueText(const TempReminder &reminder);

// The type field of a counting power task, translated: 关闭计算机，倒计时：60 秒
[[nodiscard]] QString countdownText(QStringView type, int seconds);

// The restart and shutdown countdown, one tick a second.
class PowerCountdown {
public:
    PowerCountdown(QString type, int seconds)
        : m_type(std::move(type))
        , m_remaining(seconds)
    {
    }

    // True at the one tick that runs the count out (at the first tick for a count of 1 or
    // less); the power action belongs to that tick.
    bool tick();

    [[nodiscard]] int remaining() const { return m_remaining; }
    [[nodiscard]] bool fired() const { return m_fired; }
    [[nodiscard]] QString text() const { return countdownText(m_type, m_remaining); }

private:
    QString m_type;
    int m_remaining;
    bool m_fired = false;
};

// What the task list must show after an answer to a reminder.
struct ReminderAnswer {
    // What the list would show for the item if it were read again now.
    std::optional<TaskStatus> rowStatus;
    bool clearHighlight = true;
    // Set when the answer could not be written to the store.
    std::optional<StoreWrite> unsaved;
};

void applyReminderAnswer(ReminderHost &host, TaskId id, const ReminderAnswer &answer);

// "签收关闭": a stored task gets its next due time and loses its mark (or is finished), exactly
// as after an occurrence no window holds; a temporary reminder is done and rings no more.
[[nodiscard]] ReminderAnswer acknowledgeReminder(
    TaskStore &store, TempReminderStore &temporary, TaskId id, const WallTime &now);

// The snooze menu's commands, in menu order; the index is the step the task store takes.
struct SnoozeChoice {
    QStringView objectName;
    QStringView caption;
    int minutes;
};

inline constexpr QStringView SnoozeMenuName = u"Lwait";
inline constexpr std::array<SnoozeChoice, 8> SnoozeChoices = { {
    { u"Lwait5", u"" QT_TRANSLATE_NOOP("velmora", "5分钟后提醒"), 5 },
    { u"Lwait10", u"" QT_TRANSLATE_NOOP("velmora", "10分钟后提醒"), 10 },
    { u"Lwait20", u"" QT_TRANSLATE_NOOP("velmora", "20分钟后提醒"), 20 },
    { u"Lwait30", u"" QT_TRANSLATE_NOOP("velmora", "30分钟后提醒"), 30 },
    { u"Lwait1h", u"" QT_TRANSLATE_NOOP("velmora", "1小时后提醒"), 60 },
    { u"Lwait2h", u"" QT_TRANSLATE_NOOP("velmora", "2小时后提醒"), 120 },
    { u"Lwait3h", u"" QT_TRANSLATE_NOOP("velmora", "3小时后提醒"), 180 },
    { u"Lwait5h", u"" QT_TRANSLATE_NOOP("velmora", "5小时后提醒"), 300 },
} };

// Puts the item off by SnoozeChoices[step] from now. A stored task is released and due again at
// the new time with its schedule untouched; a temporary reminder gets the new due time and stops
// ringing, still pending. A step outside the menu changes nothing.
[[nodiscard]] ReminderAnswer snoozeReminder(
    TaskStore &store, TempReminderStore &temporary, TaskId id, int step, const WallTime &now);

} // namespace velmora
