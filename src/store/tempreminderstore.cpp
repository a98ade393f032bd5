/*
 * Keeps this run's temporary reminders in a list and gives them ids -1, -2, and so on, from a
 * counter that only grows. Every change calls the change listener first. Append and remove call it
 * directly; every other mutator goes through at(), which also looks up the id. writeUserFields
 * turns what the user entered into the stored fields, and nextDueTime scans the list for the
 * earliest pending reminder that is not already ringing.
 */
#include "store/tempreminderstore.h"

#include <algorithm>

namespace velmora {

namespace {

// The note is shown on one line everywhere; an empty note reads "无" like a stored task's.
QString singleLineNote(const QString &note)
{
    // Carriage returns and line feeds are dropped, not replaced, so "a\nb" becomes "ab".
    QString text = note;
    text.remove(u'\r');
    text.remove(u'\n');
    if (text.isEmpty())
        return NoNote.toString();
    return text;
}

void writeUserFields(TempReminder &r, const TempReminderInput &input)
{
    r.name = input.name;
    r.date = input.date;
    // Seconds and milliseconds are cut off, so 9:30:45 becomes 9:30. The due time follows from the
    // date and this time, and clearing dueHasSeconds undoes any earlier snooze.
    r.time = QTime(input.time.hour(), input.time.minute());
    r.note = singleLineNote(input.note);
    r.sound = input.sound;
    r.due = makeWallTime(r.date, r.time);
    r.dueHasSeconds = false;
}

} // namespace

TaskId TempReminderStore::append(const TempReminderInput &input, const WallTime &now)
{
    TempReminder r;
    // With a counter of 3 the new reminder is number 4, id -4. The counter moves only once the
    // list holds the reminder.
    r.number = m_counter + 1;
    r.added = now;
    writeUserFields(r, input);
    changing();
    m_reminders.append(r);
    m_counter = r.number;
    return r.id();
}

qsizetype TempReminderStore::indexOf(TaskId id) const
{
    // Zero and positive ids never match, since every id here is -number and number starts at 1.
    if (id >= 0)
        return -1;
    const auto it
        = std::find_if(m_reminders.cbegin(), m_reminders.cend(), [id](const TempReminder &r) { return r.id() == id; });
    return it == m_reminders.cend() ? -1 : it - m_reminders.cbegin();
}

TempReminder *TempReminderStore::at(TaskId id)
{
    // Every change but adding and removing goes through here.
    changing();
    const qsizetype i = indexOf(id);
    return i < 0 ? nullptr : &m_reminders[i];
}

void TempReminderStore::changing() const
{
    if (m_changed)
        m_changed();
}

std::optional<WallTime> TempReminderStore::nextDueTime() const
{
    std::optional<WallTime> next;
    for (const TempReminder &r : m_reminders) {
        if (r.status == TempStatus::Pending && !r.ringing && (!next || r.due < *next))
            next = r.due;
    }
    return next;
}

const TempReminder *TempReminderStore::find(TaskId id) const
{
    const qsizetype i = indexOf(id);
    return i < 0 ? nullptr : &m_reminders[i];
}

bool TempReminderStore::modify(TaskId id, const TempReminderInput &input)
{
    TempReminder *r = at(id);
    if (!r)
        return false;
    writeUserFields(*r, input);
    r->status = TempStatus::Pending;
    return true;
}

bool TempReminderStore::setStatus(TaskId id, TempStatus status)
{
    TempReminder *r = at(id);
    if (r)
        r->status = status;
    return r != nullptr;
}

bool TempReminderStore::setDue(TaskId id, const WallTime &due)
{
    TempReminder *r = at(id);
    if (r) {
        r->due = due;
        r->dueHasSeconds = true;
    }
    return r != nullptr;
}

bool TempReminderStore::setRinging(TaskId id, bool ringing)
{
    TempReminder *r = at(id);
    if (r)
        r->ringing = ringing;
    return r != nullptr;
}

bool TempReminderStore::remove(TaskId id)
{
    const qsizetype i = indexOf(id);
    if (i < 0)
        return false;
    changing();
    m_reminders.removeAt(i);
    return true;
}

} // namespace velmora
