#pragma once

#include "browse/tasklistlogic.h"
#include "platform/wallclock.h"
#include "schedule/statustext.h"
#include "store/taskcodes.h"
#include "store/tempreminderstore.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace velmora {

class TaskStore;

// One row of the task list as the list keeps it, for lists of 100 000 tasks. The row number,
// ID and category texts are made when asked for; the texts that many rows have alike (type,
// time, status) are one shared copy.
struct TaskListRow {
    TaskId taskId = 0;
    int category = 0;
    // The text colour the row was last given; none before the first colouring.
    std::optional<Rgb> textColour;
    // The band painted over the row; none shows the list's own background.
    std::optional<Rgb> band;
    QString name;
    QString type;
    QString schedule;
    QString time;
    QString status;
};

// The rows of the task list in the order shown, with the texts of ListRowTexts, and an index
// from task id to row. Rows count from 0 here.
class TaskListRows {
public:
    // Temporary reminders newest first, then the stored tasks newest added first, numbered with
    // leading zeros as loadListRows numbers them. A store that cannot be read leaves the
    // temporary reminders only. Replaces what was there.
    void load(const QList<TempReminder> &reminders, TaskStore &store, const WallTime &now);

    [[nodiscard]] qsizetype size() const { return qsizetype(m_rows.size()); }
    [[nodiscard]] const TaskListRow &at(qsizetype row) const { return m_rows[size_t(row)]; }
    // Sub-item `subItem` (0..7) of a row, as ListRowTexts::subItem gives it.
    [[nodiscard]] QString text(qsizetype row, int subItem) const;
    [[nodiscard]] ListRowTexts texts(qsizetype row) const;
    // The first row showing the task, -1 when none does.
    [[nodiscard]] qsizetype indexOf(TaskId id) const { return m_index.value(id, -1); }

    void setStatus(qsizetype row, const QString &status);
    // Rows first … last take the colour of their status, or `windowText` for a status without
    // one of its own.
    void colourByStatus(qsizetype first, qsizetype last, Rgb windowText);
    void setBand(qsizetype row, std::optional<Rgb> band);
    // Row numbers become the plain positions 1 … n.
    void renumber() { m_numberWidth = 0; }
    void remove(qsizetype row);
    // Sorts as sortRows does and renumbers. Returns, for each new position, the old one.
    std::vector<qsizetype> sort(const HeaderSort &sort);

private:
    void append(ListRowTexts &&texts, QSet<QString> &shared);
    void reindex();

    std::vector<TaskListRow> m_rows;
    QHash<TaskId, qsizetype> m_index;
    // Digits of the row numbers as loaded; 0 once renumbered.
    int m_numberWidth = 0;
};

} // namespace velmora
