#pragma once

#include "store/taskcodes.h"

#include <QStringView>

namespace velmora {

// A task's type, decoded from the text its row keeps (column Ttype), which stays as it is. Other
// is a text that names none of them: a damaged row, or a task brought in from elsewhere. The
// program treats it as a reminder, except where a rule says otherwise.
enum class TaskType : quint8 { Reminder, RunFile, Restart, Shutdown, Other };

[[nodiscard]] inline TaskType taskTypeOf(QStringView stored)
{
    if (stored == TypeReminder)
        return TaskType::Reminder;
    if (stored == TypeRunFile)
        return TaskType::RunFile;
    if (stored == TypeRestart)
        return TaskType::Restart;
    if (stored == TypeShutdown)
        return TaskType::Shutdown;
    return TaskType::Other;
}

// Restart and shutdown tasks keep their countdown seconds in TreDoYN and never repeat.
[[nodiscard]] constexpr bool isPowerType(TaskType type)
{
    switch (type) {
    case TaskType::Restart:
    case TaskType::Shutdown:
        return true;
    case TaskType::Reminder:
    case TaskType::RunFile:
    case TaskType::Other:
        break;
    }
    return false;
}

} // namespace velmora
