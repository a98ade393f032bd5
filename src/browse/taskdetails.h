#pragma once

#include "platform/uitext.h"
#include "platform/wallclock.h"
#include "store/taskcodes.h"
#include "store/taskrecord.h"
#include "store/tempreminderstore.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace velmora {

class TaskStore;

// Captions of the details window's rows that change with the task's type.
inline constexpr QStringView DetailsRepeatCaption = u"" QT_TRANSLATE_NOOP("velmora", "重复任务:");
inline constexpr QStringView DetailsCountdownCaption = u"" QT_TRANSLATE_NOOP("velmora", "倒 计 时:");
inline constexpr QStringView DetailsNoteCaption = u"" QT_TRANSLATE_NOOP("velmora", "任务备注:");
inline constexpr QStringView DetailsFileCaption = u"" QT_TRANSLATE_NOOP("velmora", "文件路径:");
inline constexpr QStringView DetailsNextRingCaption = u"" QT_TRANSLATE_NOOP("velmora", "下次提醒:");

// A field that could not be filled.
inline constexpr QStringView DetailsUnfilled = u"-";

// What the details window shows for one task: the read-only fields (Text1(0) … Text1(7): name,
// type and time added, schedule, time of day, repetition or countdown, end date, note or file
// path, and when it rings next), the two captions that depend on the type, all as shown, and the
// state of the enable (0) and stop (1) buttons, which share one place.
struct TaskDetails {
    static constexpr int FieldCount = 8;
    static constexpr int NoteField = 6;
    static constexpr int NextRingField = 7;

    std::array<QString, FieldCount> fields;
    QString repeatCaption = uiText(DetailsRepeatCaption); // Label1(3)
    QString noteCaption = uiText(DetailsNoteCaption); // Label1(6)
    bool enableShown = false;
    bool stopShown = true;
    // Temporary reminders cannot be stopped or enabled: both buttons are inactive and the
    // stop caption is grey.
    bool stateButtonsEnabled = true;
    bool stopGreyed = false;
};

// Every field at "-" (the note with a line break after it), as before anything is filled.
[[nodiscard]] TaskDetails unfilledTaskDetails();

// `now` decides when a disabled task would ring once enabled.
[[nodiscard]] TaskDetails storedTaskDetails(const TaskRecord &task, const WallTime &now);
[[nodiscard]] TaskDetails temporaryReminderDetails(const TempReminder &reminder);

// The details of the task an id names: a stored task for ids above 0, a temporary reminder
// otherwise. An id that names nothing leaves the fields at "-"; a temporary id keeps its state
// buttons inactive even then.
[[nodiscard]] TaskDetails loadTaskDetails(
    TaskStore &store, const TempReminderStore &temporary, TaskId id, const WallTime &now);

} // namespace velmora
