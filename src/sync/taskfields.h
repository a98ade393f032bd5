#pragma once

#include "store/taskrecord.h"

#include <QByteArray>
#include <QString>

#include <array>

// The task's columns as X-VELMORA-<field> properties: what iCalendar has no property for, or
// says otherwise than the task, travels as the stored value itself.
namespace velmora {

struct Field {
    const char *name; // after X-VELMORA-
    bool text; // a text column, which may be stored empty
    QString (*get)(const TaskRecord &);
    bool (*set)(TaskRecord &, const QString &); // false: the value does not fit the column
};

extern const std::array<Field, 21> Fields;

[[nodiscard]] QByteArray xName(const char *field);

// The fields stored empty, which readers would drop.
inline const QByteArray XEmpty = QByteArrayLiteral("X-VELMORA-EMPTY");
// A lunar task's month and day as "M/D", for readers without RSCALE.
inline const QByteArray XLunar = QByteArrayLiteral("X-VELMORA-LUNAR");

// Every text column as iCalendar carries it; `replaced` tells whether a control character had
// to be shown.
[[nodiscard]] TaskRecord portableTask(TaskRecord task, bool *replaced = nullptr);

} // namespace velmora
