#include "shell/clocktext.h"

#include <array>

namespace velmora {

QString weekdayName(QDate date)
{
    static constexpr std::array<QStringView, 7> names
        = { u"星期一", u"星期二", u"星期三", u"星期四", u"星期五", u"星期六", u"星期日" };
    const int day = date.dayOfWeek();
    return day >= 1 && day <= 7 ? names[size_t(day - 1)].toString() : QString();
}

QString shortDateText(QDate date)
{
    return date.toString(QStringLiteral("yyyy-M-d"));
}

QString longTimeText(QTime time)
{
    return time.toString(QStringLiteral("H:mm:ss"));
}

QString clockCaption(QStringView version, const WallTime &now)
{
    return QStringLiteral("Velmora ") + version + QStringLiteral(" - 今天") + weekdayName(now.date()) + u' '
        + shortDateText(now.date()) + u' ' + longTimeText(now.time());
}

QString trayTip(const WallTime &now)
{
    return QStringLiteral("Velmora:") + shortDateText(now.date()) + u' ' + weekdayName(now.date());
}

} // namespace velmora
