#pragma once

#include "browse/tasklistlogic.h"
#include "schedule/statustext.h"
#include "store/taskcodes.h"

#include <QColor>
#include <QHash>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QTimer>
#include <QWidget>

#include <optional>

class QBrush;
class QKeyEvent;
class QFrame;
class QLabel;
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
// windows and the commands update its rows in place afterwards, and any other change to the
// stores (an import, a sync, another program's commit) reads them again, keeping the selection,
// the sort and the bands. Rows are 1-based everywhere, as the row numbers the user sees.
//
// On a row, Return or Enter asks for the details, Delete for the deletion and the menu key or
// Shift+F10 for the task menu, as a double click, the menu's item and a right click do.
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

    // Shows the status on the task's row: its text, and the colour of the whole row.
    void setRowStatus(TaskId id, TaskStatus status);
    // Paints the row's band; None takes it away. Bands stay with their tasks until painted
    // over, whatever reloads and sorts move them. Rows outside the list are skipped.
    void PaintRowBand(int row, RowHighlight highlight);
    // The band of a ringing reminder; given before the rows are read, it waits for them.
    void highlightRow(TaskId id);
    void clearHighlight(TaskId id);
    // Row texts become the plain positions 1 … n, top to bottom.
    void RenumberRows();
    // Removes the first row showing the task and renumbers; false when no row shows it.
    bool removeRow(TaskId id);

    [[nodiscard]] std::optional<TaskId> selectedTaskId() const;
    [[nodiscard]] std::optional<TaskStatus> selectedStatus() const;
    // The stop/enable menu item for the selected row.
    [[nodiscard]] QString statCaptionForSelection() const;
    [[nodiscard]] bool statEnabledForSelection() const;

    // While a reminder rings the list takes no input; a line in place of the caption (and the
    // list's description, for screen readers) says why.
    void setLocked(bool locked);
    [[nodiscard]] bool isLocked() const { return m_locked; }

    // The stores changed: the rows are read again once the changes have settled (many in a row
    // cost one reading), and not before the panel is next seen.
    void scheduleReload();
    // Reads the stores again at once (a list not yet filled is filled instead).
    void reload();

    // Frame1: disabled while a reminder window is open, which makes the list ignore the mouse.
    [[nodiscard]] QFrame *frame() const { return m_frame; }
    [[nodiscard]] QTreeView *list() const { return m_list; }

    // What row `row` shows, for the tests and the window gallery: sub-items 0 … 5 as the columns
    // show them, 6 the task id and 7 the category number.
    [[nodiscard]] QString rowText(int row, int column) const;
    [[nodiscard]] QBrush rowBackground(int row) const;
    // Where the row is drawn in the list's viewport, across the shown columns.
    [[nodiscard]] QRect rowRect(int row) const;
    // Selects the row and makes it current, as a click or the arrow keys do.
    void selectRow(int row);

Q_SIGNALS:
    // A right button was released on a non-empty list; the selection memory is already up to date.
    void contextMenuRequested(QPoint globalPos);
    // A double click whose press landed on a row, or Return on a selected row.
    void detailsRequested();
    // Delete on a selected row.
    void deleteRequested();
    // The rows have been read from the stores.
    void filled();
    // The rows were read again and showed something new.
    void reloaded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Reads the stores; does nothing once done.
    void fill();
    // The columns that hold a fixed set of texts (type, time, status) and the row numbers are
    // widened to their longest text in the language shown; the schedule gives up the room.
    void fitColumns();
    void applyBands();
    [[nodiscard]] bool listKey(QKeyEvent *event);
    // Where the keyboard's task menu opens: below the selected row.
    [[nodiscard]] QPoint menuPosition() const;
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
    QLabel *m_caption = nullptr;
    QLabel *m_lockNote = nullptr;
    bool m_filled = false;
    bool m_fillQueued = false;
    // Before the first header click; that click then sorts ascending.
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder;
    // The last header click's order, which a reload keeps.
    std::optional<HeaderSort> m_sort;
    bool m_pressedOnRow = false;
    bool m_locked = false;
    bool m_listHadFocus = false;
    // The tasks whose rows have a band, so that it stays with them across reloads.
    QSet<TaskId> m_bands;
    QTimer m_reloadTimer;
    bool m_reloadWhenShown = false;
    // The tooltip's task and text: the next ring is read from the store once per row pointed at.
    std::optional<TaskId> m_tipTask;
    QString m_tipText;
};

} // namespace velmora
