#pragma once

#include "platform/wallclock.h"
#include "store/taskcodes.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>
#include <QTime>

#include <optional>

namespace velmora {

// Type text of every temporary reminder, and its ring states.
inline constexpr QStringView TypeTemporary = u"临时提醒";
inline constexpr QStringView RingStateRinging = u"正在提醒";
inline constexpr QStringView RingStateIdle = u"不在提醒";

// One temporary reminder. The texts are kept in the form the list, the details window and the
// reminder window show them, so that every reader sees the same thing.
struct TempReminder {
    int number = 0; // N; named -N everywhere outside the store
    QString name;
    QString type; // always TypeTemporary
    QString dateText; // yyyy年MM月dd日
    QString timeText; // HH:MM
    QString status; // StatusPending or StatusDone
    QString note; // single line, "无" when empty
    QString sound; // path, not checked
    WallTime added;
    QString dueText; // YYYY-MM-DD HH:MM, with seconds after a snooze
    QString ringState; // RingStateIdle or RingStateRinging

    [[nodiscard]] TaskId id() const { return -TaskId(number); }
    // None when the text cannot be read (the reminder then never falls due).
    [[nodiscard]] std::optional<WallTime> due() const { return parseDateTime(dueText); }
    [[nodiscard]] bool isRinging() const { return ringState == RingStateRinging; }
};

// What the user enters for a temporary reminder; the due time is the date at the time.
struct TempReminderInput {
    QString name;
    QDate date;
    QTime time;
    QString note;
    QString sound;
};

// The date as the reminder rows show it: 2024年03月05日.
[[nodiscard]] QString chineseDateText(QDate date);

// The temporary reminders of this run, in the order they were added. They live in memory only
// and end with the run.
class TempReminderStore {
public:
    // Numbers are never reused within a run, so a stale id can never name a newer reminder.
    // Returns the new reminder's id, -N.
    TaskId append(const TempReminderInput &input, const WallTime &now);

    // The reminder named by a temporary id (-N). Positive ids are stored tasks and are never
    // found here. The pointer stays valid until the store is next changed.
    [[nodiscard]] const TempReminder *find(TaskId id) const;

    // Rewrites the user's fields and makes the reminder pending again, so that an acknowledged
    // reminder rings at its new time. The time added and the ring state stay.
    bool modify(TaskId id, const TempReminderInput &input);

    bool setStatus(TaskId id, QStringView status);
    // A snooze writes the due time with seconds.
    bool setDue(TaskId id, const WallTime &due);
    bool setRingState(TaskId id, QStringView ringState);
    bool remove(TaskId id);

    [[nodiscard]] const QList<TempReminder> &reminders() const { return m_reminders; }
    [[nodiscard]] qsizetype count() const { return m_reminders.size(); }
    // How many reminders were ever added in this run (TempReminderCounter).
    [[nodiscard]] int counter() const { return m_counter; }

private:
    [[nodiscard]] qsizetype indexOf(TaskId id) const;

    QList<TempReminder> m_reminders;
    int m_counter = 0;
};

} // namespace velmora
