#pragma once

#include "browse/tasklistrows.h"
#include "platform/uitext.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <QStringView>

#include <array>

namespace velmora {

// Columns of the task list; each shows the sub-item of the same number.
enum TaskListColumn : int {
    NumberColumn = 0,
    NameColumn = 1,
    TypeColumn = 2,
    ScheduleColumn = 3,
    TimeColumn = 4,
    StatusColumn = 5,
    IdColumn = 6,
    CategoryColumn = 7,
    TaskListColumnCount = 8,
};

struct TaskListColumnLayout {
    QStringView header;
    int widthTwips;
    Qt::Alignment alignment;
};

// The last two columns only carry data and are not shown, so their headers need no translation.
inline constexpr std::array<TaskListColumnLayout, TaskListColumnCount> TaskListColumns { {
    { u"" QT_TRANSLATE_NOOP("velmora", "图序"), 620, Qt::AlignLeft },
    { u"" QT_TRANSLATE_NOOP("velmora", "任务名称"), 1755, Qt::AlignLeft },
    { u"" QT_TRANSLATE_NOOP("velmora", "任务类型"), 1180, Qt::AlignLeft },
    { u"" QT_TRANSLATE_NOOP("velmora", "执行方式"), 2950, Qt::AlignLeft },
    { u"" QT_TRANSLATE_NOOP("velmora", "时间"), 750, Qt::AlignHCenter },
    { u"" QT_TRANSLATE_NOOP("velmora", "状态"), 800, Qt::AlignHCenter },
    { u"ID", 0, Qt::AlignLeft },
    { u"任务图标", 0, Qt::AlignLeft },
} };

// The task list's rows for its view: texts, the category icon in the first column, text
// colours from the status, the painted bands, and each row's task id under TaskIdRole. Everything
// a cell shows is worked out when the view asks, so loading and sorting cost what the rows cost.
class TaskListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int TaskIdRole = Qt::UserRole;

    // `icons`: the category icons, index = category - 1.
    explicit TaskListModel(QList<QIcon> icons, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Reads the stores into the model, which must be empty.
    void load(const QList<TempReminder> &reminders, TaskStore &store, const WallTime &now);
    [[nodiscard]] const TaskListRows &rows() const { return m_rows; }

    void setStatus(int row, const QString &status);
    // Rows first … last (within the model) take the colours of their statuses; `windowText`
    // is the colour of a status without one of its own.
    void colourByStatus(int first, int last, const QColor &windowText);
    void setBand(int row, std::optional<Rgb> band);
    void renumber();
    void removeTaskRow(int row);
    // Reorders the rows; selection and current row stay with their tasks.
    void sortRows(const HeaderSort &sort);

private:
    TaskListRows m_rows;
    QList<QIcon> m_icons;
};

} // namespace velmora
