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
    if (!time.isValid())
        return {};
    // "H:mm:ss" written out by hand: the shown window makes one every second, and the locale's
    // formatter costs more than the rest of the caption.
    const auto digit = [](int value) { return QChar(char16_t(u'0' + value)); };
    QString text;
    text.reserve(8);
    if (time.hour() >= 10)
        text += digit(time.hour() / 10);
    text += digit(time.hour() % 10);
    text += u':';
    text += digit(time.minute() / 10);
    text += digit(time.minute() % 10);
    text += u':';
    text += digit(time.second() / 10);
    text += digit(time.second() % 10);
    return text;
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
