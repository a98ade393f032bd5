#include "platform/linux/systemclock.h"

#include <QByteArray>
#include <QFile>

#include <cstdlib>
#include <ctime>

namespace velmora {

namespace {

timespec readClock(clockid_t clock)
{
    timespec ts {};
    clock_gettime(clock, &ts);
    return ts;
}

qint64 milliseconds(const timespec &ts)
{
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

} // namespace

WallTime localWallTime(qint64 utcMs)
{
    // Whole seconds towards the past, also before 1970.
    const time_t seconds = time_t(utcMs >= 0 ? utcMs / 1000 : -((-utcMs + 999) / 1000));
    tm local {};
    // localtime_r works with the zone last read and looks at no file: tzset() alone reads one.
    if (!localtime_r(&seconds, &local))
        return wholeSecond(wallTimeFromLocal(QDateTime::fromMSecsSinceEpoch(utcMs, Qt::UTC)));
    // A leap second (zones of the "right/" kind) shows as the second before it.
    return makeWallTime(QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
        QTime(local.tm_hour, local.tm_min, qMin(local.tm_sec, 59)));
}

WallTime SystemClock::now() const
{
    return localWallTime(milliseconds(readClock(CLOCK_REALTIME)));
}

ClockReading SystemClock::read() const
{
    ClockReading reading;
    reading.utcMs = milliseconds(readClock(CLOCK_REALTIME));
    reading.local = localWallTime(reading.utcMs);
    reading.monotonicMs = milliseconds(readClock(CLOCK_MONOTONIC));
    reading.boottimeMs = milliseconds(readClock(CLOCK_BOOTTIME));
    return reading;
}

QString pinLocalZone(const QString &systemZoneFile)
{
    const QByteArray tz = qgetenv("TZ");
    if (!qEnvironmentVariableIsSet("TZ")) {
        // The form Qt reads as "the system's zone" (its zone id then comes from the system).
        qputenv("TZ", ':' + QFile::encodeName(systemZoneFile));
        tzset();
        return systemZoneFile;
    }
    const QByteArray named = tz.startsWith(':') ? tz.mid(1) : tz;
    tzset();
    return named.startsWith('/') ? QFile::decodeName(named) : QString();
}

void reloadLocalZone()
{
    // The C library reads the zone again only when TZ says something else than at its last read,
    // and then skips a file whose inode and modification second are the ones it read: a file
    // written twice within a second would keep the first zone. So TZ first names a rule, no file
    // (the offset of this moment, which other threads then see for as long), and then the file
    // again, read whole. Replacing the value of a variable that is set keeps the environment's
    // list as it is for other threads.
    const QByteArray tz = qgetenv("TZ");
    const QByteArray named = tz.startsWith(':') ? tz.mid(1) : tz;
    if (!named.startsWith('/'))
        return;
    const time_t seconds = time(nullptr);
    tm local {};
    if (!localtime_r(&seconds, &local))
        local.tm_gmtoff = 0;
    // POSIX counts the offset westwards.
    const long west = -local.tm_gmtoff;
    const long size = west < 0 ? -west : west;
    qputenv("TZ",
        QString::asprintf("<LOCAL>%c%ld:%02ld:%02ld", west < 0 ? '-' : '+', size / 3600, size / 60 % 60, size % 60)
            .toLatin1());
    tzset();
    qputenv("TZ", tz);
    tzset();
}

} // namespace velmora
