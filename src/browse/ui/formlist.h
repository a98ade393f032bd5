#pragma once

#include "browse/tasklistlogic.h"
#include "store/taskcodes.h"

#include <QColor>
#include <QPoint>
#include <QString>
#include <QStringView>
#include <QWidget>

#include <optional>

class QBrush;
class QFrame;
class QModelIndex;
class QRect;
class QTreeView;

namespace velmora {

class Clock;
class TaskStore;
class TempReminderStore;
class TaskListModel;
struct ListMemory;

// The task list panel (FormList): every temporary reminder of this run and every stored task,
// one row each, rebuilt from the stores when the panel is made. The scan, the reminder
// windows and the commands update its rows in place afterwards. Rows are 1-based everywhere,
// as the row numbers the user sees.
class FormList : public QWidget {
    Q_OBJECT

public:
    // When the rows are read from the stores. Later lets the window show first: the list is
    // filled once its empty rows have been painted, or as soon as anything asks about or
    // changes its rows, whichever comes first.
    enum class Fill { Now, Later };

    FormList(TaskStore &store, const TempReminderStore &temporary, const Clock &clock, ListMemory &memory,
        QWidget *parent = nullptr, Fill fill = Fill::Now);

    [[nodiscard]] bool isFilled() const { return m_filled; }

    // The first row showing the task, 0 when none does.
    [[nodiscard]] int rowOf(TaskId id) const;
    [[nodiscard]] int rowCount() const;

    // Writes a row's status text and recolours the row.
    void setRowStatus(TaskId id, const QString &status);
    // Text colour of rows first … last by their status texts; rows outside the list are skipped.
    void ColourRowsByStatus(int first, int last);
    // Paints the row's band in a "&HBBGGRR" colour; white takes the band away. Bands stay with
    // their rows until painted over.
    void PaintRowBand(int row, QStringView colourText);
    void highlightRow(TaskId id);
    void clearHighlight(TaskId id);
    // Row texts become the plain positions 1 … n, top to bottom.
    void RenumberRows();
    // Removes the first row showing the task and renumbers; false when no row shows it.
    bool removeRow(TaskId id);

    [[nodiscard]] std::optional<TaskId> selectedTaskId() const;
    [[nodiscard]] QString selectedStatus() const;
    // The stop/enable menu item for the selected row.
    [[nodiscard]] QString statCaptionForSelection() const;
    [[nodiscard]] bool statEnabledForSelection() const;

    // Frame1: disabled while a reminder window is open, which makes the list ignore the mouse.
    [[nodiscard]] QFrame *frame() const { return m_frame; }
    [[nodiscard]] QTreeView *list() const { return m_list; }

    // What row `row` shows, for the tests and the window gallery.
    [[nodiscard]] QString rowText(int row, int column) const;
    [[nodiscard]] QBrush rowBackground(int row) const;
    // Where the row is drawn in the list's viewport, across the shown columns.
    [[nodiscard]] QRect rowRect(int row) const;
    // Selects the row and makes it current, as a click does (without the list memory).
    void selectRow(int row);

Q_SIGNALS:
    // A right button was released on a non-empty list; the selection memory is already up to date.
    void contextMenuRequested(QPoint globalPos);
    // A double click whose press landed on a row.
    void detailsRequested();
    // The rows have been read from the stores.
    void filled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Reads the stores; does nothing once done.
    void fill();
    // Queries fill first too, so that nobody ever sees the rows of a list still waiting.
    void ensureFilled() const;
    void sortByHeader(int section);
    void updateToolTip(QPoint viewportPos);
    [[nodiscard]] QModelIndex rowIndex(int row, int column = 0) const;
    // 1-based; 0 when nothing is selected.
    [[nodiscard]] int selectedRow() const;

    TaskStore &m_store;
    const TempReminderStore &m_temporary;
    const Clock &m_clock;
    ListMemory &m_memory;
    QFrame *m_frame = nullptr;
    QTreeView *m_list = nullptr;
    TaskListModel *m_model = nullptr;
    bool m_filled = false;
    bool m_fillQueued = false;
    QColor m_fillTextColour;
    // Before the first header click; that click then sorts ascending.
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder;
    bool m_pressedOnRow = false;
};

} // namespace velmora
