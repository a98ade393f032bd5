/*
 * Keeps the task list compactly. load clears everything, appends the reminders in reverse order,
 * then the stored tasks streamed from the store. Type and time texts go into one table as numbers,
 * then the id index and row-number width are rebuilt. text rebuilds each sub-item from a Row when
 * asked. remove and sort rebuild the index after changing m_rows, so indexOf follows the shown
 * order, and sort also drops the number padding. Only load clears the text table.
 */
#include "browse/tasklistrows.h"

#include "store/taskstore.h"

#include <utility>

namespace velmora {

void TaskListRows::load(const QList<TempReminder> &reminders, TaskStore &store, const WallTime &now)
{
    m_rows.clear();
    m_texts.clear();
    m_textNumbers.clear();
    ListDateTexts dates;
    for (auto it = reminders.crbegin(); it != reminders.crend(); ++it)
        append(tempReminderRow(*it));
    // Tasks are streamed, not gathered into a vector, and one ListDateTexts serves every task of
    // the load.
    const bool read = store.forEachTaskNewestFirst(
        [this, &dates, &now](const TaskRecord &task) { append(storedTaskTexts(task, now, dates)); });
    // As with a store that cannot be read at all: the temporary reminders only.
    if (!read)
        m_rows.resize(size_t(reminders.size()));
    reindex();
    // Taken after any truncation, so the padding matches the rows kept.
    m_numberWidth = rowNumberWidth(size());
}

quint32 TaskListRows::textNumber(const QString &text)
{
    // Equal texts share one number; numbers are positions in m_texts, given 0, 1, 2 … in the order
    // first seen.
    const auto found = m_textNumbers.constFind(text);
    if (found != m_textNumbers.cend())
        return *found;
    const auto number = quint32(m_texts.size());
    m_texts.append(text);
    m_textNumbers.insert(text, number);
    return number;
}

void TaskListRows::append(ListRowTexts &&texts)
{
    // The id and category texts are not kept; text() rebuilds them from taskId and category.
    Row row;
    row.taskId = texts.taskId;
    row.name = std::move(texts.name);
    row.schedule = std::move(texts.schedule);
    row.category = texts.icon;
    row.type = textNumber(texts.type);
    row.time = textNumber(texts.time);
    row.status = texts.status;
    m_rows.push_back(std::move(row));
}

void TaskListRows::reindex()
{
    m_index.clear();
    m_index.reserve(size());
    // From the bottom up, so that the first row showing a task is the one kept.
    for (qsizetype r = size() - 1; r >= 0; --r)
        m_index.insert(m_rows[size_t(r)].taskId, r);
}

QString TaskListRows::text(qsizetype row, int subItem) const
{
    const Row &r = m_rows[size_t(row)];
    switch (subItem) {
    case 0:
        // Padded to the load width until renumber sets it to 0; after that, the plain position.
        return loadRowNumberText(row + 1, m_numberWidth);
    case 1:
        return r.name;
    case 2:
        return m_texts[r.type];
    case 3:
        return r.schedule;
    case 4:
        return m_texts[r.time];
    case 5:
        return statusText(r.status).toString();
    case 6:
        return QString::number(r.taskId);
    case 7:
        return QString::number(r.category);
    default:
        return {};
    }
}

ListRowTexts TaskListRows::texts(qsizetype row) const
{
    ListRowTexts texts;
    texts.number = text(row, 0);
    texts.name = text(row, 1);
    texts.type = text(row, 2);
    texts.schedule = text(row, 3);
    texts.time = text(row, 4);
    texts.status = status(row);
    texts.id = text(row, 6);
    texts.category = text(row, 7);
    texts.icon = category(row);
    texts.taskId = taskId(row);
    return texts;
}

void TaskListRows::remove(qsizetype row)
{
    // The row must be in range. Later rows shift up, so the whole index is rebuilt rather than
    // patched.
    m_rows.erase(m_rows.begin() + row);
    reindex();
}

std::vector<qsizetype> TaskListRows::sort(const HeaderSort &sort)
{
    QList<QString> keys;
    keys.reserve(size());
    // Keys are the texts as shown, so column 0 sorts by the row-number texts.
    for (qsizetype r = 0; r < size(); ++r)
        keys.append(text(r, sort.subItem));
    std::vector<qsizetype> from = headerSortOrder(keys, sort.order);

    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    for (const qsizetype r : from)
        sorted.push_back(std::move(m_rows[size_t(r)]));
    m_rows = std::move(sorted);
    reindex();
    renumber();
    // For each new position the old one, so a caller can reorder its own per-row data to match.
    return from;
}

bool TaskListRows::sameTexts(const TaskListRows &other) const
{
    if (m_rows.size() != other.m_rows.size())
        return false;
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const Row &a = m_rows[r];
        const Row &b = other.m_rows[r];
        // Types and times compare as texts, because two lists may have numbered the same text
        // differently.
        if (a.taskId != b.taskId || a.category != b.category || a.name != b.name || a.schedule != b.schedule
            || m_texts[a.type] != other.m_texts[b.type] || m_texts[a.time] != other.m_texts[b.time]
            || a.status != b.status)
            return false;
    }
    return true;
}

} // namespace velmora
