#pragma once

#include "platform/uitext.h"
#include "remind/reminderresponse.h"
#include "store/taskcodes.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace velmora {

// How many ordinary reminders may ring in windows of their own at once; beyond that they gather
// in one list, where each takes one line instead of a window, a sound and a notification.
inline constexpr int MaxRingWindows = 3;

// The list's caption: every reminder in it was missed (the program was not running, or the
// computer slept), or some of them are simply due now.
inline constexpr QStringView MissedListCaption = u"" QT_TRANSLATE_NOOP("velmora", "错过的提醒");
inline constexpr QStringView DueListCaption = u"" QT_TRANSLATE_NOOP("velmora", "到期的提醒");

// "还有 2 个提醒": how many others ring beside the one a window shows.
[[nodiscard]] QString othersRingingText(int others);

// One ringing item: the task or temporary reminder, as its window shows it.
struct RingItem {
    TaskId id = 0;
    ReminderDisplay display;

    [[nodiscard]] bool power() const { return display.power.has_value(); }
};

enum class RingPlace { Window, List };

// RingBoard: every reminder that rings now, and where each is shown. Items are kept oldest due
// first (items due together in the order they began to ring; an unreadable due time last).
// Restart and shutdown tasks always have a window of their own: their countdown and its cancel
// live there, and nothing in the list can lead to the power action. Ordinary reminders have
// windows of their own while at most MaxRingWindows of them ring; when one more begins, all of
// them move into the list, and every ordinary reminder that begins to ring joins it until the
// list is empty again.
class RingBoard {
public:
    // False when the item rings already; it keeps its place then.
    bool add(RingItem item);
    // The item, taken off the board; none when it was not on it.
    std::optional<RingItem> remove(TaskId id);

    [[nodiscard]] const QList<RingItem> &items() const { return m_items; }
    [[nodiscard]] const RingItem *find(TaskId id) const;
    [[nodiscard]] bool isEmpty() const { return m_items.isEmpty(); }
    [[nodiscard]] int count() const { return int(m_items.size()); }

    [[nodiscard]] bool listOpen() const { return m_listOpen; }
    // Where a ringing item is shown.
    [[nodiscard]] RingPlace place(const RingItem &item) const;
    // The items in windows of their own, and those in the list; oldest first.
    [[nodiscard]] QList<TaskId> inWindows() const;
    [[nodiscard]] QList<TaskId> inList() const;
    // The oldest item: its window, or the list that holds it, is in front with the focus.
    [[nodiscard]] std::optional<TaskId> front() const;
    // The one sound that plays however many ring: that of the oldest item that has one.
    [[nodiscard]] QString soundPath() const;
    // The list's caption: missed when every item in it was late.
    [[nodiscard]] QStringView listCaption() const;

private:
    [[nodiscard]] int ordinaryCount() const;

    QList<RingItem> m_items;
    bool m_listOpen = false;
};

} // namespace velmora
