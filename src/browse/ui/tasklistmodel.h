#pragma once

#include "browse/tasklistrows.h"
#include "platform/uitext.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <QStringView>

#include <array>
#include <optional>

namespace velmora {

// Columns of the task list; each shows the sub-item of the same number. The id and the category
// (sub-items 6 and 7) are no columns: a screen reader would read them out as cells. They travel
// as item data (TaskIdRole, the icon and the name's spoken text).
enum TaskListColumn : int {
    NumberColumn = 0,
    NameColumn = 1,
    TypeColumn = 2,
    ScheduleColumn = 3,
    TimeColumn = 4,
    StatusColumn = 5,
    TaskListColumnCount = 6,
};

struct TaskListColumnLayout {
    QStringView header;
    int widthTwips;
    Qt::Alignment alignment;
};

inline constexpr std::array<TaskListColumnLayout, TaskListColumnCount> TaskListColumns { {
    { u"" QT_TRANSLATE_NOOP("velmora", "图序"), 620, Qt::AlignLeft },
    { u"" QT_TRANSLATE_NOOP("velmora", "任务名称"), 1755, Qt::AlignLeft },
    { u"" QT_TRANSLATE_NOOP("velmora", "任务类型"), 1180, Qt::AlignLeft },
    { u"" QT_TRANSLATE_NOOP("velmora", "执行方式"), 2950, Qt::AlignLeft },
    { u"" QT_TRANSLATE_NOOP("velmora", "时间"), 750, Qt::AlignHCenter },
    { u"" QT_TRANSLATE_NOOP("velmora", "状态"), 800, Qt::AlignHCenter },
} };

// The task list's rows for its view: texts, the category icon in the first column, text
// colours from the status, the painted bands, and each row's task id under TaskIdRole. Everything
// a cell shows is worked out when the view asks, so loading and sorting cost what the rows cost:
// the status's text and colour and the band's colour are made here, from the row's values.
// On a band the text keeps its status colour in a shade that reads there; a screen reader hears
// the category with the name, as the icon shows it.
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
    // Reads the stores again, sorted as given. Only a list that shows something new replaces the
    // rows (a reset: colours and bands are to be given again); returns whether it did.
    bool reload(const QList<TempReminder> &reminders, TaskStore &store, const WallTime &now,
        const std::optional<HeaderSort> &sort);
    [[nodiscard]] const TaskListRows &rows() const { return m_rows; }

    // The text colour of a status without one of its own.
    void setWindowText(const QColor &windowText);
    void setStatus(int row, TaskStatus status);
    void setHighlight(int row, RowHighlight highlight);
    void renumber();
    void removeTaskRow(int row);
    // Reorders the rows; selection and current row stay with their tasks.
    void sortRows(const HeaderSort &sort);

private:
    [[nodiscard]] QVariant foreground(int row) const;

    TaskListRows m_rows;
    QList<QIcon> m_icons;
    Rgb m_windowText;
};

} // namespace velmora
