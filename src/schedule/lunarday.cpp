#include "schedule/lunarday.h"

#include "platform/uitext.h"
#include "schedule/lunarcalendar.h"
#include "schedule/solarterms.h"

#include <array>

namespace velmora {

std::optional<LunarFestival> lunarFestivalOn(QDate date)
{
    const std::optional<LunarDate> lunar = toLunar(date);
    if (!lunar || lunar->leap)
        return std::nullopt;
    static constexpr struct {
        int month;
        int day;
        LunarFestival festival;
    } fixed[] = {
        { 1, 1, LunarFestival::SpringFestival },
        { 1, 15, LunarFestival::LanternFestival },
        { 5, 5, LunarFestival::DragonBoatFestival },
        { 7, 7, LunarFestival::Qixi },
        { 8, 15, LunarFestival::MidAutumnFestival },
        { 9, 9, LunarFestival::DoubleNinthFestival },
        { 12, 8, LunarFestival::LabaFestival },
    };
    for (const auto &f : fixed) {
        if (lunar->month == f.month && lunar->day == f.day)
            return f.festival;
    }
    // The eve is 腊月's last day, the 29th or the 30th; no year of the table repeats 腊月.
    if (lunar->month == 12 && lunar->day == monthLength(lunar->year, 12, false))
        return LunarFestival::NewYearsEve;
    return std::nullopt;
}

QString lunarFestivalName(LunarFestival festival)
{
    static constexpr std::array<QStringView, 8> names = {
        u"" QT_TRANSLATE_NOOP("velmora", "春节"),
        u"" QT_TRANSLATE_NOOP("velmora", "元宵节"),
        u"" QT_TRANSLATE_NOOP("velmora", "端午节"),
        u"" QT_TRANSLATE_NOOP("velmora", "七夕"),
        u"" QT_TRANSLATE_NOOP("velmora", "中秋节"),
        u"" QT_TRANSLATE_NOOP("velmora", "重阳节"),
        u"" QT_TRANSLATE_NOOP("velmora", "腊八节"),
        u"" QT_TRANSLATE_NOOP("velmora", "除夕"),
    };
    const auto index = static_cast<size_t>(festival);
    return index < names.size() ? uiText(names[index]) : QString();
}

QString lunarDayCaption(QDate date)
{
    const std::optional<LunarDate> lunar = toLunar(date);
    if (!lunar)
        return {};
    //: The lunar date beside the main window's clock picture, e.g. 农历冬月廿六
    const QString day = QCoreApplication::translate("velmora", "农历%1").arg(lunarDateText(*lunar));
    QString names;
    const auto appendName = [&names](const QString &name) {
        //: A festival's or solar term's name after the lunar date, an ideographic space between
        names = names.isEmpty() ? name : QCoreApplication::translate("velmora", "%1　%2").arg(names, name);
    };
    if (const std::optional<LunarFestival> festival = lunarFestivalOn(date))
        appendName(lunarFestivalName(*festival));
    if (const std::optional<SolarTerm> term = solarTermOn(date))
        appendName(solarTermName(*term));
    if (names.isEmpty())
        return day;
    //: The lunar date, then the day's festival and solar term. Longer languages may break the line
    //: here (the caption has room for two lines).
    return QCoreApplication::translate("velmora", "%1　%2", "the lunar date, then the day's names").arg(day, names);
}

} // namespace velmora
