#pragma once

#include "platform/wallclock.h"
#include "store/taskcodes.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>
#include <QTime>

#include <functional>
#include <optional>

namespace velmora {

// Type text of every temporary reminder.
inline constexpr QStringView TypeTemporary = u"" QT_TRANSLATE_NOOP("velmora", "临时提醒");

enum class TempStatus { Pending, Done };

// One temporary reminder, as data; the list, the details window and the reminder window turn
// it into their texts.
struct TempReminder {
    int number = 0; // N; named -N everywhere outside the store
    QString name;
    // The date and time as entered; a snooze moves the due time, not these.
    QDate date;
    QTime time;
    TempStatus status = TempStatus::Pending;
    QString note; // single line, "无" when empty
    QString sound; // path, not checked
    WallTime added;
    WallTime due;
    // A snooze sets the due time to the second, and it is shown so.
    bool dueHasSeconds = false;
    // A reminder window holds it.
    bool ringing = false;

    [[nodiscard]] TaskId id() const { return -TaskId(number); }
};

// What the user enters for a temporary reminder; the due time is the date at the time.
struct TempReminderInput {
    QString name;
    QDate date;
    QTime time;
    QString note;
    QString sound;
};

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

    bool setStatus(TaskId id, TempStatus status);
    // A snooze: the new due time, to the second.
    bool setDue(TaskId id, const WallTime &due);
    bool setRinging(TaskId id, bool ringing);
    bool remove(TaskId id);

    [[nodiscard]] const QList<TempReminder> &reminders() const { return m_reminders; }
    // When the earliest reminder still waiting to ring falls due; nullopt when none waits.
    [[nodiscard]] std::optional<WallTime> nextDueTime() const;
    // Told at every change, before it is made: the listener may only arrange to look later.
    void setChangeListener(std::function<void()> listener) { m_changed = std::move(listener); }
    [[nodiscard]] qsizetype count() const { return m_reminders.size(); }
    // How many reminders were ever added in this run (TempReminderCounter).
    [[nodiscard]] int counter() const { return m_counter; }

private:
    [[nodiscard]] qsizetype indexOf(TaskId id) const;
    [[nodiscard]] TempReminder *at(TaskId id);

    void changing() const;

    QList<TempReminder> m_reminders;
    int m_counter = 0;
    std::function<void()> m_changed;
};

} // namespace velmora
