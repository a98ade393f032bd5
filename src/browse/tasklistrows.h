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
// the texts of ListRowTexts and an index from task id to row. The row number, ID and category
// texts are made when asked for; the texts that many rows have alike (type, time, status) are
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
    [[nodiscard]] const QString &status(qsizetype row) const { return m_texts[m_rows[size_t(row)].status]; }
    // The text colour the row was last given; none before the first colouring.
    [[nodiscard]] std::optional<Rgb> textColour(qsizetype row) const { return unpack(m_rows[size_t(row)].textColour); }
    // The band painted over the row; none shows the list's own background.
    [[nodiscard]] std::optional<Rgb> band(qsizetype row) const { return unpack(m_rows[size_t(row)].band); }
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

    // The same tasks in the same order with the same texts (colours, bands and row numbers
    // aside): a list read again that would show nothing new.
    [[nodiscard]] bool sameTexts(const TaskListRows &other) const;

private:
    // A colour as 0x01RRGGBB; 0 for none.
    using PackedRgb = quint32;

    struct Row {
        TaskId taskId = 0;
        QString name;
        QString schedule;
        int category = 0;
        // Numbers of texts in m_texts.
        quint32 type = 0;
        quint32 time = 0;
        quint32 status = 0;
        PackedRgb textColour = 0;
        PackedRgb band = 0;
    };

    [[nodiscard]] static PackedRgb pack(std::optional<Rgb> colour);
    [[nodiscard]] static std::optional<Rgb> unpack(PackedRgb colour);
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
