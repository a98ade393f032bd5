#include "store/tempreminderstore.h"

#include "schedule/statustext.h"

namespace velmora {

namespace {

// The note is shown on one line everywhere; an empty note reads "无" like a stored task's.
QString singleLineNote(const QString &note)
{
    QString text = note;
    text.remove(u'\r');
    text.remove(u'\n');
    if (text.isEmpty())
        return QStringLiteral("无");
    return text;
}

void writeUserFields(TempReminder &r, const TempReminderInput &input)
{
    r.name = input.name;
    r.dateText = chineseDateText(input.date);
    r.timeText = timeText(input.time);
    r.note = singleLineNote(input.note);
    r.sound = input.sound;
    r.dueText = dateText(input.date) + u' ' + timeText(input.time);
}

} // namespace

QString chineseDateText(QDate date)
{
    return date.toString(QStringLiteral("yyyy年MM月dd日"));
}

TaskId TempReminderStore::append(const TempReminderInput &input, const WallTime &now)
{
    TempReminder r;
    r.number = m_counter + 1;
    r.type = TypeTemporary.toString();
    r.status = StatusPending.toString();
    r.added = now;
    r.ringState = RingStateIdle.toString();
    writeUserFields(r, input);
    m_reminders.append(r);
    m_counter = r.number;
    return r.id();
}

qsizetype TempReminderStore::indexOf(TaskId id) const
{
    if (id >= 0)
        return -1;
    for (qsizetype i = 0; i < m_reminders.size(); ++i) {
        if (m_reminders[i].id() == id)
            return i;
    }
    return -1;
}

const TempReminder *TempReminderStore::find(TaskId id) const
{
    const qsizetype i = indexOf(id);
    return i < 0 ? nullptr : &m_reminders[i];
}

bool TempReminderStore::modify(TaskId id, const TempReminderInput &input)
{
    const qsizetype i = indexOf(id);
    if (i < 0)
        return false;
    TempReminder &r = m_reminders[i];
    writeUserFields(r, input);
    r.status = StatusPending.toString();
    return true;
}

bool TempReminderStore::setStatus(TaskId id, QStringView status)
{
    const qsizetype i = indexOf(id);
    if (i < 0)
        return false;
    m_reminders[i].status = status.toString();
    return true;
}

bool TempReminderStore::setDue(TaskId id, const WallTime &due)
{
    const qsizetype i = indexOf(id);
    if (i < 0)
        return false;
    m_reminders[i].dueText = dateTimeText(due);
    return true;
}

bool TempReminderStore::setRingState(TaskId id, QStringView ringState)
{
    const qsizetype i = indexOf(id);
    if (i < 0)
        return false;
    m_reminders[i].ringState = ringState.toString();
    return true;
}

bool TempReminderStore::remove(TaskId id)
{
    const qsizetype i = indexOf(id);
    if (i < 0)
        return false;
    m_reminders.removeAt(i);
    return true;
}

} // namespace velmora
