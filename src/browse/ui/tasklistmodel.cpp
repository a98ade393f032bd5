#include "browse/ui/tasklistmodel.h"

#include "browse/readablecolour.h"

#include <QBrush>
#include <QColor>

#include <utility>

namespace velmora {

TaskListModel::TaskListModel(QList<QIcon> icons, QObject *parent)
    : QAbstractTableModel(parent)
    , m_icons(std::move(icons))
{
}

int TaskListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TaskListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : TaskListColumnCount;
}

QVariant TaskListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // The list keeps and sorts by the Chinese type and status texts; only the cell shows
        // them translated. Names, times and schedules are shown as they are.
        if (column == StatusColumn)
            return uiText(statusText(m_rows.status(row)));
        if (column == TypeColumn)
            return uiText(m_rows.text(row, column));
        return m_rows.text(row, column);
    case Qt::EditRole:
        return m_rows.text(row, column);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(TaskListColumns[size_t(column)].alignment | Qt::AlignVCenter);
    case Qt::DecorationRole:
        if (const int category = m_rows.category(row);
            column == NumberColumn && category >= 1 && category <= m_icons.size())
            return m_icons[category - 1];
        return {};
    case Qt::ForegroundRole:
        return foreground(row);
    case Qt::AccessibleTextRole:
        if (column == NameColumn)
            return QString(categoryPrefix(m_rows.category(row)) + m_rows.text(row, column));
        return {};
    case Qt::BackgroundRole: {
        const auto band = highlightRgb(m_rows.highlight(row));
        if (!band)
            return {};
        return QBrush(QColor(band->red, band->green, band->blue));
    }
    case TaskIdRole:
        return m_rows.taskId(row);
    default:
        return {};
    }
}

QVariant TaskListModel::foreground(int row) const
{
    Rgb colour = fixedRgb(statusColour(m_rows.status(row))).value_or(m_windowText);
    if (const auto band = highlightRgb(m_rows.highlight(row)))
        colour = readableOn(colour, *band);
    return QBrush(QColor(colour.red, colour.green, colour.blue));
}

QVariant TaskListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= TaskListColumnCount)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return uiText(TaskListColumns[size_t(section)].header);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(TaskListColumns[size_t(section)].alignment | Qt::AlignVCenter);
    default:
        return {};
    }
}

Qt::ItemFlags TaskListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return {};
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

void TaskListModel::load(const QList<TempReminder> &reminders, TaskStore &store, const WallTime &now)
{
    Q_ASSERT(m_rows.size() == 0);
    TaskListRows loaded;
    loaded.load(reminders, store, now);
    if (loaded.size() == 0) {
        m_rows = std::move(loaded);
        return;
    }
    beginInsertRows({}, 0, int(loaded.size() - 1));
    m_rows = std::move(loaded);
    endInsertRows();
}

bool TaskListModel::reload(
    const QList<TempReminder> &reminders, TaskStore &store, const WallTime &now, const std::optional<HeaderSort> &sort)
{
    TaskListRows fresh;
    fresh.load(reminders, store, now);
    if (sort)
        (void)fresh.sort(*sort);
    if (fresh.sameTexts(m_rows))
        return false;
    beginResetModel();
    m_rows = std::move(fresh);
    endResetModel();
    return true;
}

void TaskListModel::setWindowText(const QColor &windowText)
{
    m_windowText = Rgb { windowText.red(), windowText.green(), windowText.blue() };
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, TaskListColumnCount - 1), { Qt::ForegroundRole });
}

void TaskListModel::setStatus(int row, TaskStatus status)
{
    m_rows.setStatus(row, status);
    // The whole row takes the status's colour.
    Q_EMIT dataChanged(index(row, 0), index(row, TaskListColumnCount - 1), { Qt::DisplayRole, Qt::ForegroundRole });
}

void TaskListModel::setHighlight(int row, RowHighlight highlight)
{
    m_rows.setHighlight(row, highlight);
    // The text's shade follows the band.
    Q_EMIT dataChanged(index(row, 0), index(row, TaskListColumnCount - 1), { Qt::BackgroundRole, Qt::ForegroundRole });
}

void TaskListModel::renumber()
{
    m_rows.renumber();
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, NumberColumn), index(rowCount() - 1, NumberColumn), { Qt::DisplayRole });
}

void TaskListModel::removeTaskRow(int row)
{
    beginRemoveRows({}, row, row);
    m_rows.remove(row);
    endRemoveRows();
}

void TaskListModel::sortRows(const HeaderSort &sort)
{
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const std::vector<qsizetype> from = m_rows.sort(sort);
    // Only the view's few remembered indexes (selection, current row, hover) are moved.
    const QModelIndexList before = persistentIndexList();
    if (!before.isEmpty()) {
        std::vector<int> to(from.size());
        for (size_t n = 0; n < from.size(); ++n)
            to[size_t(from[n])] = int(n);
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex &old : before)
            after.append(index(to[size_t(old.row())], old.column()));
        changePersistentIndexList(before, after);
    }
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace velmora
