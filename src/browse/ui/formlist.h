#pragma once

#include "browse/tasklistlogic.h"
#include "store/taskcodes.h"

#include <QIcon>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringView>
#include <QWidget>

#include <optional>

class QFrame;
class QTreeWidget;
class QTreeWidgetItem;

namespace velmora {

class Clock;
class TaskStore;
class TempReminderStore;
struct ListMemory;

// The task list panel (FormList): every temporary reminder of this run and every stored task,
// one row each, rebuilt from the stores when the panel is made. The scan, the reminder
// windows and the commands update its rows in place afterwards. Rows are 1-based everywhere,
// as the row numbers the user sees.
class FormList : public QWidget {
    Q_OBJECT

public:
    FormList(TaskStore &store, const TempReminderStore &temporary, const Clock &clock, ListMemory &memory,
        QWidget *parent = nullptr);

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
    [[nodiscard]] QTreeWidget *list() const { return m_list; }

Q_SIGNALS:
    // A right button was released on a non-empty list; the selection memory is already up to date.
    void contextMenuRequested(QPoint globalPos);
    // A double click whose press landed on a row.
    void detailsRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void load();
    void addRow(const ListRowTexts &row);
    void sortByHeader(int section);
    void updateToolTip(QPoint viewportPos);
    [[nodiscard]] QTreeWidgetItem *rowItem(int row) const;
    [[nodiscard]] QTreeWidgetItem *selectedItem() const;
    [[nodiscard]] QList<ListRowTexts> rowTexts() const;

    TaskStore &m_store;
    const TempReminderStore &m_temporary;
    const Clock &m_clock;
    ListMemory &m_memory;
    QFrame *m_frame = nullptr;
    QTreeWidget *m_list = nullptr;
    // The seven category icons (index = category - 1), drawn once per panel.
    QList<QIcon> m_icons;
    // Before the first header click; that click then sorts ascending.
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder;
    bool m_pressedOnRow = false;
};

} // namespace velmora
