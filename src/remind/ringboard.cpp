/*
 * Keeps the ringing items sorted by due time and decides for each one whether it shows in a window
 * of its own or in the shared list. add() and remove() keep the order and the list-open flag;
 * every query method works out windows, list, front item, sound and caption from those two pieces
 * of state on each call. Power items are left out of every decision about the list.
 */
#include "remind/ringboard.h"

#include <QCoreApplication>

#include <algorithm>

namespace velmora {

namespace {

// Strictly older: an item due at the same time as another goes after it.
bool dueBefore(const RingItem &a, const RingItem &b)
{
    // When either due time is missing, a comes first only if it has one and b does not; two
    // missing give false, so unreadable items sort last and keep the order they arrived in.
    if (!a.display.due || !b.display.due)
        return a.display.due.has_value() && !b.display.due.has_value();
    return *a.display.due < *b.display.due;
}

} // namespace

QString othersRingingText(int others)
{
    return QCoreApplication::translate("velmora", "还有 %n 个提醒", nullptr, others);
}

bool RingBoard::add(RingItem item)
{
    if (find(item.id))
        return false;
    // upper_bound with a strict comparison puts the new item after every item it is not older
    // than, so items with equal due times keep the order they began to ring in.
    const auto at = std::upper_bound(m_items.begin(), m_items.end(), item,
        [](const RingItem &added, const RingItem &present) { return dueBefore(added, present); });
    const bool ordinary = !item.power();
    m_items.insert(at, std::move(item));
    // The flag is only opened here and only closed in remove(): with three ordinary windows, a
    // fourth ordinary item opens the list and all four move there; a power item never opens it.
    if (ordinary && ordinaryCount() > MaxRingWindows)
        m_listOpen = true;
    return true;
}

std::optional<RingItem> RingBoard::remove(TaskId id)
{
    const auto at = std::find_if(m_items.begin(), m_items.end(), [id](const RingItem &item) { return item.id == id; });
    if (at == m_items.end())
        return std::nullopt;
    RingItem item = std::move(*at);
    m_items.erase(at);
    // The list stays while it holds anything, so that its lines do not jump into windows.
    if (ordinaryCount() == 0)
        m_listOpen = false;
    return item;
}

const RingItem *RingBoard::find(TaskId id) const
{
    for (const RingItem &item : m_items) {
        if (item.id == id)
            return &item;
    }
    return nullptr;
}

RingPlace RingBoard::place(const RingItem &item) const
{
    return m_listOpen && !item.power() ? RingPlace::List : RingPlace::Window;
}

QList<TaskId> RingBoard::inWindows() const
{
    QList<TaskId> ids;
    for (const RingItem &item : m_items) {
        if (place(item) == RingPlace::Window)
            ids.append(item.id);
    }
    return ids;
}

QList<TaskId> RingBoard::inList() const
{
    QList<TaskId> ids;
    for (const RingItem &item : m_items) {
        if (place(item) == RingPlace::List)
            ids.append(item.id);
    }
    return ids;
}

std::optional<TaskId> RingBoard::front() const
{
    if (m_items.isEmpty())
        return std::nullopt;
    return m_items.first().id;
}

QString RingBoard::soundPath() const
{
    // An item without a sound (its owner chose none) does not silence the others.
    for (const RingItem &item : m_items) {
        if (!item.display.soundPath.isEmpty())
            return item.display.soundPath;
    }
    return {};
}

QStringView RingBoard::listCaption() const
{
    for (const RingItem &item : m_items) {
        if (place(item) == RingPlace::List && !item.display.late)
            return DueListCaption;
    }
    return MissedListCaption;
}

int RingBoard::ordinaryCount() const
{
    return int(std::count_if(m_items.cbegin(), m_items.cend(), [](const RingItem &item) { return !item.power(); }));
}

} // namespace velmora
