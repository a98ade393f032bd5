#pragma once

#include "browse/tasklistlogic.h"
#include "platform/wallclock.h"
#include "schedule/statustext.h"
#include "store/taskcodes.h"
#include "store/tempreminderstore.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace velmora {

class TaskStore;

// The rows of the task list in the order shown, kept small for lists of 100 000 tasks, with
// the texts of ListRowTexts and an index from task id to row. The row number, ID, category and
// status texts are made when asked for; the texts that many rows have alike (type, time) are
// kept once and named by number. Rows count from 0 here.
class TaskListRows {
public:
    // Temporary reminders newest first, then the stored tasks newest added first, numbered with
    // leading zeros as loadListRows numbers them. A store that cannot be read leaves the
    // temporary reminders only. Replaces what was there.
    void load(const QList<TempReminder> &reminders, TaskStore &store, const WallTime &now);

    [[nodiscard]] qsizetype size() const { return qsizetype(m_rows.size()); }
    // Sub-item `subItem` (0..7) of a row, as ListRowTexts::subItem gives it.
    [[nodiscard]] QString text(qsizetype row, int subItem) const;
    [[nodiscard]] ListRowTexts texts(qsizetype row) const;
    [[nodiscard]] TaskId taskId(qsizetype row) const { return m_rows[size_t(row)].taskId; }
    [[nodiscard]] int category(qsizetype row) const { return m_rows[size_t(row)].category; }
    [[nodiscard]] TaskStatus status(qsizetype row) const { return m_rows[size_t(row)].status; }
    [[nodiscard]] RowHighlight highlight(qsizetype row) const { return m_rows[size_t(row)].highlight; }
    // The first row showing the task, -1 when none does.
    [[nodiscard]] qsizetype indexOf(TaskId id) const { return m_index.value(id, -1); }

    void setStatus(qsizetype row, TaskStatus status) { m_rows[size_t(row)].status = status; }
    void setHighlight(qsizetype row, RowHighlight highlight) { m_rows[size_t(row)].highlight = highlight; }
    // Row numbers become the plain positions 1 … n.
    void renumber() { m_numberWidth = 0; }
    void remove(qsizetype row);
    // Sorts as sortRows does and renumbers. Returns, for each new position, the old one.
    std::vector<qsizetype> sort(const HeaderSort &sort);

    // The same tasks in the same order with the same texts and statuses (bands and row numbers
    // aside): a list read again that would show nothing new.
    [[nodiscard]] bool sameTexts(const TaskListRows &other) const;

private:
    struct Row {
        TaskId taskId = 0;
        QString name;
        QString schedule;
        int category = 0;
        // Numbers of texts in m_texts.
        quint32 type = 0;
        quint32 time = 0;
        TaskStatus status = TaskStatus::Scheduled;
        RowHighlight highlight = RowHighlight::None;
    };

    [[nodiscard]] quint32 textNumber(const QString &text);
    void append(ListRowTexts &&texts);
    void reindex();

    std::vector<Row> m_rows;
    QHash<TaskId, qsizetype> m_index;
    QList<QString> m_texts;
    QHash<QString, quint32> m_textNumbers;
    // Digits of the row numbers as loaded; 0 once renumbered.
    int m_numberWidth = 0;
};

} // namespace velmora
