#include "schedule/statustext.h"

namespace velmora {

namespace {

std::optional<WallTime> dateAt(const std::optional<QDate> &date, const std::optional<QTime> &time)
{
    if (!date || !time)
        return std::nullopt;
    return makeWallTime(*date, *time);
}

QStringView onceOnlyStatus(const std::optional<WallTime> &start, const WallTime &now)
{
    // Unreadable: nothing will ever be due again, so the task reads as done.
    if (!start || SecondSpan(*start, now) >= 0)
        return StatusFinished;
    return StatusScheduled;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

QStringView atStartupStatus(const TaskRecord &task, const WallTime &now)
{
    const auto startDate = parseDate(task.Tstartdate);
    const QDate today = now.date();
    if (task.TendYN == 0)
        return !startDate || DaySpan(*startDate, today) >= 0 ? StatusRunning : StatusScheduled;
    const auto endDate = parseDate(task.Tenddate);
    if (!endDate || DaySpan(*endDate, today) > 0)
        return StatusFinished;
    if (!startDate || DaySpan(*startDate, today) < 0)
        return StatusScheduled;
    return StatusRunning;
}

QStringView recurringStatus(const TaskRecord &task, const WallTime &now)
{
    const auto start = dateAt(parseDate(task.Tstartdate), parseTime(task.Ttime));
    if (task.TendYN == 0)
        return !start || MinuteSpan(*start, now) >= 0 ? StatusRunning : StatusScheduled;
    const auto end = dateAt(parseDate(task.Tenddate), parseTime(task.Ttime));
    if (!end || SecondSpan(*end, now) > 0)
        return StatusFinished;
    if (!start || SecondSpan(*start, now) < 0)
        return StatusScheduled;
    return StatusRunning;
}

QStringView temporaryStatusText(TempStatus status)
{
    return status == TempStatus::Done ? StatusDone : StatusPending;
}

QString scanStatusText(const TaskRecord &task, const WallTime &now)
{
    switch (task.Tway) {
    case WayOnce:
        return onceOnlyStatus(dateAt(parseDate(task.Tstartdate), parseTime(task.Ttime)), now).toString();
    case WayAtStartup:
        return atStartupStatus(task, now).toString();
    default:
        return recurringStatus(task, now).toString();
    }
}

StatusColour statusColour(QStringView statusText)
{
    if (statusText == StatusDisabled || statusText == StatusUnreadable)
        return StatusColour::Grey;
    if (statusText == StatusFinished || statusText == StatusDone)
        return StatusColour::LightBlue;
    if (statusText == StatusScheduled || statusText == StatusPending)
        return StatusColour::WindowText;
    return StatusColour::Blue;
}

std::optional<Rgb> parseBgrColourText(QStringView text)
{
    if (!text.startsWith(u"&H", Qt::CaseInsensitive))
        return std::nullopt;
    QStringView digits = text.sliced(2);
    if (digits.endsWith(u'&'))
        digits.chop(1);
    if (digits.isEmpty() || digits.size() > 6)
        return std::nullopt;
    int value = 0;
    for (QChar c : digits) {
        const int d = hexDigit(c);
        if (d < 0)
            return std::nullopt;
        value = value * 16 + d;
    }
    return Rgb { value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF };
}

} // namespace velmora
