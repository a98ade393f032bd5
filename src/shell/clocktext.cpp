#include "shell/clocktext.h"

#include "platform/uitext.h"
#include "schedule/lunarday.h"

#include <array>

namespace velmora {

QString weekdayName(QDate date)
{
    static constexpr std::array<QStringView, 7> names = {
        u"" QT_TRANSLATE_NOOP("velmora", "星期一"),
        u"" QT_TRANSLATE_NOOP("velmora", "星期二"),
        u"" QT_TRANSLATE_NOOP("velmora", "星期三"),
        u"" QT_TRANSLATE_NOOP("velmora", "星期四"),
        u"" QT_TRANSLATE_NOOP("velmora", "星期五"),
        u"" QT_TRANSLATE_NOOP("velmora", "星期六"),
        u"" QT_TRANSLATE_NOOP("velmora", "星期日"),
    };
    const int day = date.dayOfWeek();
    return day >= 1 && day <= 7 ? uiText(names[size_t(day - 1)]) : QString();
}

QString shortDateText(QDate date)
{
    return date.toString(QStringLiteral("yyyy-M-d"));
}

QString longTimeText(QTime time)
{
    return time.toString(QStringLiteral("H:mm:ss"));
}

QString clockCaptionOfDay(QStringView version, QDate date)
{
    //: The main window's caption: version, weekday, date, time
    return QCoreApplication::translate("velmora", "Velmora %1 - 今天%2 %3 %4")
        .arg(version.toString(), weekdayName(date), shortDateText(date));
}

QString clockCaption(QStringView version, const WallTime &now)
{
    return clockCaptionOfDay(version, now.date()).arg(longTimeText(now.time()));
}

QString trayTip(const WallTime &now)
{
    //: The tray icon's tip: date, weekday
    QString tip = QCoreApplication::translate("velmora", "Velmora:%1 %2")
                      .arg(shortDateText(now.date()), weekdayName(now.date()));
    if (const QString lunar = lunarDayCaption(now.date()); !lunar.isEmpty())
        tip += u'\n' + lunar;
    return tip;
}

} // namespace velmora
