#include "sync/icaltime.h"

namespace velmora::ical {

icaltimetype icalTime(const QDateTime &t, bool withTime)
{
    const QByteArray form = withTime ? QByteArrayLiteral("yyyyMMdd'T'HHmmss") : QByteArrayLiteral("yyyyMMdd");
    return icaltime_from_string(t.toString(QString::fromLatin1(form)).toLatin1().constData());
}

icaltimetype utcTime(const QDateTime &t)
{
    return icaltime_from_timet_with_zone(t.toSecsSinceEpoch(), 0, icaltimezone_get_utc_timezone());
}

bool isFloating(const icaltimetype &t)
{
    return t.is_date || (!icaltime_is_utc(t) && !t.zone);
}

WallTime wallOf(const icaltimetype &t)
{
    return makeWallTime(QDate(t.year, t.month, t.day), t.is_date ? QTime(0, 0) : QTime(t.hour, t.minute, t.second));
}

WallTime localOf(const icaltimetype &t, qint64 shift)
{
    if (isFloating(t))
        return wallOf(t).addSecs(shift);
    const time_t at = icaltime_as_timet_with_zone(t, t.zone ? t.zone : icaltimezone_get_utc_timezone());
    return wallTimeFromLocal(QDateTime::fromSecsSinceEpoch(qint64(at) + shift));
}

WallTime toMinute(const WallTime &t)
{
    return makeWallTime(t.date(), QTime(t.time().hour(), t.time().minute()));
}

} // namespace velmora::ical
