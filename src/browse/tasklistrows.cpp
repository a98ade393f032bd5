#include "browse/tasklistrows.h"

#include "store/taskstore.h"

#include <utility>

namespace velmora {

namespace {

// One copy of each text that many rows show alike.
QString sharedText(QSet<QString> &texts, QString &&text)
{
    const auto found = texts.constFind(text);
    if (found != texts.cend())
        return *found;
    texts.insert(text);
    return std::move(text);
}

} // namespace

void TaskListRows::load(const QList<TempReminder> &reminders, TaskStore &store, const WallTime &now)
{
    m_rows.clear();
    m_index.clear();
    QSet<QString> shared;
    for (auto it = reminders.crbegin(); it != reminders.crend(); ++it)
        append(tempReminderRow(*it), shared);
    const bool read = store.forEachTaskNewestFirst(
        [this, &shared, &now](const TaskRecord &task) { append(storedTaskRow(task, now), shared); });
    // As with a store that cannot be read at all: the temporary reminders only.
    if (!read)
        m_rows.resize(size_t(reminders.size()));
    m_rows.shrink_to_fit();
    reindex();
    m_numberWidth = rowNumberWidth(size());
}

void TaskListRows::append(ListRowTexts &&texts, QSet<QString> &shared)
{
    TaskListRow row;
    row.taskId = texts.taskId;
    row.category = texts.icon;
    row.name = std::move(texts.name);
    row.type = sharedText(shared, std::move(texts.type));
    row.schedule = std::move(texts.schedule);
    row.time = sharedText(shared, std::move(texts.time));
    row.status = sharedText(shared, std::move(texts.status));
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
    const TaskListRow &r = at(row);
    switch (subItem) {
    case 0:
        return loadRowNumberText(row + 1, m_numberWidth);
    case 1:
        return r.name;
    case 2:
        return r.type;
    case 3:
        return r.schedule;
    case 4:
        return r.time;
    case 5:
        return r.status;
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
    const TaskListRow &r = at(row);
    ListRowTexts texts;
    texts.number = text(row, 0);
    texts.name = r.name;
    texts.type = r.type;
    texts.schedule = r.schedule;
    texts.time = r.time;
    texts.status = r.status;
    texts.id = text(row, 6);
    texts.category = text(row, 7);
    texts.icon = r.category;
    texts.taskId = r.taskId;
    return texts;
}

void TaskListRows::setStatus(qsizetype row, const QString &status)
{
    m_rows[size_t(row)].status = status;
}

void TaskListRows::colourByStatus(qsizetype first, qsizetype last, Rgb windowText)
{
    for (qsizetype r = first; r <= last; ++r) {
        TaskListRow &row = m_rows[size_t(r)];
        row.textColour = fixedRgb(statusColour(row.status)).value_or(windowText);
    }
}

void TaskListRows::setBand(qsizetype row, std::optional<Rgb> band)
{
    m_rows[size_t(row)].band = band;
}

void TaskListRows::remove(qsizetype row)
{
    m_rows.erase(m_rows.begin() + row);
    reindex();
}

std::vector<qsizetype> TaskListRows::sort(const HeaderSort &sort)
{
    QList<QString> keys;
    keys.reserve(size());
    for (qsizetype r = 0; r < size(); ++r)
        keys.append(text(r, sort.subItem));
    std::vector<qsizetype> from = headerSortOrder(keys, sort.order);

    std::vector<TaskListRow> sorted;
    sorted.reserve(m_rows.size());
    for (const qsizetype r : from)
        sorted.push_back(std::move(m_rows[size_t(r)]));
    m_rows = std::move(sorted);
    reindex();
    renumber();
    return from;
}

} // namespace velmora
