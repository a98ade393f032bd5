#include "platform/wallclock.h"

#include <QCoreApplication>

#include <array>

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

// Splits at each separator as QStringView::split does, without allocating a list: every stored
// date and time goes through here when the list is filled. More than N parts count as N + 1.
template<size_t N> qsizetype splitParts(QStringView text, QChar separator, std::array<QStringView, N> &parts)
{
    qsizetype count = 0;
    qsizetype from = 0;
    for (;;) {
        if (count == qsizetype(N))
            return count + 1;
        const qsizetype at = text.indexOf(separator, from);
        parts[size_t(count++)] = at < 0 ? text.sliced(from) : text.sliced(from, at - from);
        if (at < 0)
            return count;
        from = at + 1;
    }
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
    //: The date format of the windows (QDate::toString), as in 2024年03月05日
    return date.toString(QCoreApplication::translate("velmora", "yyyy年MM月dd日"));
}

std::optional<QDate> parseDate(QStringView text)
{
    text = text.trimmed();
    const QChar sep = text.contains(u'/') ? u'/' : u'-';
    std::array<QStringView, 3> parts;
    if (splitParts(text, sep, parts) != 3)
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
    std::array<QStringView, 3> parts;
    const qsizetype count = splitParts(text, u':', parts);
    if (count != 2 && count != 3)
        return std::nullopt;
    const auto h = readNumber(parts[0], 2);
    const auto m = readNumber(parts[1], 2);
    const auto s = count == 3 ? readNumber(parts[2], 2) : std::optional<int>(0);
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
