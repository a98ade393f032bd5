#include "platform/wallclock.h"

#include <QList>

namespace velmora {

namespace {

qint64 wholeSeconds(const WallTime &t)
{
    return t.toSecsSinceEpoch();
}

// Reads an unsigned decimal of 1..maxDigits digits; nullopt on anything else.
std::optional<int> readNumber(QStringView part, int maxDigits)
{
    if (part.isEmpty() || part.size() > maxDigits)
        return std::nullopt;
    int value = 0;
    for (QChar c : part) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

WallTime makeWallTime(QDate date, QTime time)
{
    return QDateTime(date, time, Qt::UTC);
}

WallTime wallTimeFromLocal(const QDateTime &local)
{
    const QDateTime l = local.toLocalTime();
    return makeWallTime(l.date(), l.time());
}

QString dateText(QDate date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString timeText(QTime time)
{
    return time.toString(QStringLiteral("HH:mm"));
}

QString timeTextWithSeconds(QTime time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}

QString dateTimeText(const WallTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString chineseDateText(QDate date)
{
    return date.toString(QStringLiteral("yyyy年MM月dd日"));
}

std::optional<QDate> parseDate(QStringView text)
{
    text = text.trimmed();
    const QChar sep = text.contains(u'/') ? u'/' : u'-';
    const auto parts = text.split(sep);
    if (parts.size() != 3)
        return std::nullopt;
    const auto y = readNumber(parts[0], 4);
    const auto m = readNumber(parts[1], 2);
    const auto d = readNumber(parts[2], 2);
    if (!y || !m || !d || parts[0].size() != 4)
        return std::nullopt;
    const QDate date(*y, *m, *d);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QTime> parseTime(QStringView text)
{
    text = text.trimmed();
    const auto parts = text.split(u':');
    if (parts.size() != 2 && parts.size() != 3)
        return std::nullopt;
    const auto h = readNumber(parts[0], 2);
    const auto m = readNumber(parts[1], 2);
    const auto s = parts.size() == 3 ? readNumber(parts[2], 2) : std::optional<int>(0);
    if (!h || !m || !s || parts[1].size() != 2)
        return std::nullopt;
    const QTime time(*h, *m, *s);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

std::optional<WallTime> parseDateTime(QStringView text)
{
    text = text.trimmed();
    qsizetype cut = text.indexOf(u' ');
    if (cut < 0)
        cut = text.indexOf(u'T');
    const auto date = parseDate(cut < 0 ? text : text.first(cut));
    if (!date)
        return std::nullopt;
    if (cut < 0)
        return makeWallTime(*date, QTime(0, 0));
    const auto time = parseTime(text.sliced(cut + 1));
    if (!time)
        return std::nullopt;
    return makeWallTime(*date, *time);
}

qint64 MinuteSpan(const WallTime &a, const WallTime &b)
{
    const auto floorMinute = [](qint64 s) { return s >= 0 ? s / 60 : -((-s + 59) / 60); };
    return floorMinute(wholeSeconds(b)) - floorMinute(wholeSeconds(a));
}

qint64 HourSpan(const WallTime &a, const WallTime &b)
{
    const auto floorHour = [](qint64 s) { return s >= 0 ? s / 3600 : -((-s + 3599) / 3600); };
    return floorHour(wholeSeconds(b)) - floorHour(wholeSeconds(a));
}

qint64 DaySpan(const WallTime &a, const WallTime &b)
{
    return a.date().daysTo(b.date());
}

qint64 DaySpan(QDate a, QDate b)
{
    return a.daysTo(b);
}

qint64 SecondSpan(const WallTime &a, const WallTime &b)
{
    return wholeSeconds(b) - wholeSeconds(a);
}

} // namespace velmora
