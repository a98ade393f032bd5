#pragma once

#include "remind/ringboard.h"
#include "store/taskcodes.h"

#include <QDialog>
#include <QList>
#include <QStringView>

#include <optional>

class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace velmora {

// FormRingList: the reminders that ring together beyond a few, one line each (name, due time,
// note), oldest first. Each line is acknowledged or put off on its own (its buttons; Return, and
// Alt+S, the menu key or Shift+F10 on the line), or all at once (全部签收, 全部稍后提醒: one snooze
// menu whose choice applies to every line). It stays on top and answers nothing by itself: Esc
// and the window manager's close leave it as it is. RingWindows fills it and answers for it.
class FormRingList final : public QDialog {
    Q_OBJECT

public:
    explicit FormRingList(QWidget *parent = nullptr);
    ~FormRingList() override;

    // The lines, oldest first, under the caption. The line with the focus keeps it while its item
    // stays; when its item goes, the line that takes its place gets it.
    void setItems(const QList<RingItem> &items, QStringView caption);
    [[nodiscard]] QList<TaskId> listedIds() const;
    [[nodiscard]] std::optional<TaskId> currentId() const;
    [[nodiscard]] QTreeWidget *list() const { return m_list; }
    // The snooze menu, for the item or (none) for all.
    void openSnoozeMenu(std::optional<TaskId> id);
    void bringToFront();

Q_SIGNALS:
    void acknowledgeRequested(TaskId id);
    void snoozeRequested(TaskId id, int step);
    void acknowledgeAllRequested();
    void snoozeAllRequested(int step);
    // Closed with lines still in it (the program ends); they stay taken until the next start.
    void closed();

public Q_SLOTS:
    // Esc: nothing.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QTreeWidgetItem *addLine(const RingItem &item, int index);
    [[nodiscard]] QTreeWidgetItem *lineOf(TaskId id) const;
    void growToFit();
    void popUpSnoozeMenu(std::optional<TaskId> id, QPoint at);

    QLabel *m_caption = nullptr;
    QLabel *m_count = nullptr;
    QTreeWidget *m_list = nullptr;
    QPushButton *m_acknowledgeAll = nullptr;
    QPushButton *m_snoozeAll = nullptr;
    QMenu *m_snoozeMenu = nullptr;
    // Whom the open snooze menu answers for: an item, or all of them.
    std::optional<TaskId> m_snoozeTarget;
    bool m_closed = false;
};

} // namespace velmora
