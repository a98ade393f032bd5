#include "schedule/lunarcalendar.h"

#include "platform/uitext.h"
#include "schedule/lunartable.h"

#include <QCoreApplication>

#include <array>

namespace velmora {

namespace {

struct YearInfo {
    QDate newYear;
    quint32 thirtyDayMonths = 0; // bit k: the k-th month in order, leap month included
    int leap = 0;
    int monthCount = 12;
};

std::optional<YearInfo> yearInfo(int year)
{
    if (year < LunarFirstYear || year > LunarLastYear)
        return std::nullopt;
    const quint32 word = LunarTable[static_cast<size_t>(year - LunarTableFirstYear)];
    YearInfo info;
    info.thirtyDayMonths = word & 0x1fff;
    info.leap = static_cast<int>((word >> 13) & 0xf);
    info.monthCount = info.leap ? 13 : 12;
    info.newYear = QDate(year, 1, 1).addDays((word >> 17) & 0x3f);
    return info;
}

int lengthAt(const YearInfo &info, int index)
{
    return (info.thirtyDayMonths >> index) & 1 ? 30 : 29;
}

// Position of a month in the year's order, or -1 when the year has no such month.
int monthIndex(const YearInfo &info, int month, bool leap)
{
    if (month < 1 || month > 12 || (leap && info.leap != month))
        return -1;
    if (info.leap == 0 || month < info.leap || (month == info.leap && !leap))
        return month - 1;
    return month;
}

} // namespace

std::optional<LunarDate> toLunar(QDate date)
{
    if (!date.isValid())
        return std::nullopt;
    int year = date.year();
    std::optional<YearInfo> info = yearInfo(year);
    if (!info || date < info->newYear) {
        info = yearInfo(--year);
        if (!info)
            return std::nullopt;
    }
    qint64 offset = info->newYear.daysTo(date);
    for (int index = 0; index < info->monthCount; ++index) {
        const int length = lengthAt(*info, index);
        if (offset < length) {
            const bool leap = info->leap && index == info->leap;
            const int month = info->leap && index >= info->leap ? index : index + 1;
            return LunarDate { year, month, leap, static_cast<int>(offset) + 1 };
        }
        offset -= length;
    }
    return std::nullopt; // after the last year of the table
}

std::optional<QDate> fromLunar(int year, int month, bool leap, int day)
{
    const std::optional<YearInfo> info = yearInfo(year);
    if (!info)
        return std::nullopt;
    const int index = monthIndex(*info, month, leap);
    if (index < 0 || day < 1 || day > lengthAt(*info, index))
        return std::nullopt;
    qint64 offset = day - 1;
    for (int k = 0; k < index; ++k)
        offset += lengthAt(*info, k);
    return info->newYear.addDays(offset);
}

int monthLength(int year, int month, bool leap)
{
    const std::optional<YearInfo> info = yearInfo(year);
    if (!info)
        return 0;
    const int index = monthIndex(*info, month, leap);
    return index < 0 ? 0 : lengthAt(*info, index);
}

int leapMonth(int year)
{
    const std::optional<YearInfo> info = yearInfo(year);
    return info ? info->leap : 0;
}

std::optional<QDate> lunarYearlyDate(int lunarYear, int month, int day)
{
    if (day < 1 || day > 30)
        return std::nullopt;
    const int length = monthLength(lunarYear, month, false);
    if (length == 0)
        return std::nullopt;
    return fromLunar(lunarYear, month, false, std::min(day, length));
}

QString lunarMonthText(int month)
{
    static constexpr std::array<QStringView, 12> Names = {
        u"" QT_TRANSLATE_NOOP("velmora", "正月"),
        u"" QT_TRANSLATE_NOOP("velmora", "二月"),
        u"" QT_TRANSLATE_NOOP("velmora", "三月"),
        u"" QT_TRANSLATE_NOOP("velmora", "四月"),
        u"" QT_TRANSLATE_NOOP("velmora", "五月"),
        u"" QT_TRANSLATE_NOOP("velmora", "六月"),
        u"" QT_TRANSLATE_NOOP("velmora", "七月"),
        u"" QT_TRANSLATE_NOOP("velmora", "八月"),
        u"" QT_TRANSLATE_NOOP("velmora", "九月"),
        u"" QT_TRANSLATE_NOOP("velmora", "十月"),
        u"" QT_TRANSLATE_NOOP("velmora", "冬月"),
        u"" QT_TRANSLATE_NOOP("velmora", "腊月"),
    };
    if (month < 1 || month > 12)
        return {};
    return uiText(Names[size_t(month - 1)]);
}

QString lunarDayText(int day)
{
    static constexpr std::array<QStringView, 30> Names = {
        u"" QT_TRANSLATE_NOOP("velmora", "初一"),
        u"" QT_TRANSLATE_NOOP("velmora", "初二"),
        u"" QT_TRANSLATE_NOOP("velmora", "初三"),
        u"" QT_TRANSLATE_NOOP("velmora", "初四"),
        u"" QT_TRANSLATE_NOOP("velmora", "初五"),
        u"" QT_TRANSLATE_NOOP("velmora", "初六"),
        u"" QT_TRANSLATE_NOOP("velmora", "初七"),
        u"" QT_TRANSLATE_NOOP("velmora", "初八"),
        u"" QT_TRANSLATE_NOOP("velmora", "初九"),
        u"" QT_TRANSLATE_NOOP("velmora", "初十"),
        u"" QT_TRANSLATE_NOOP("velmora", "十一"),
        u"" QT_TRANSLATE_NOOP("velmora", "十二"),
        u"" QT_TRANSLATE_NOOP("velmora", "十三"),
        u"" QT_TRANSLATE_NOOP("velmora", "十四"),
        u"" QT_TRANSLATE_NOOP("velmora", "十五"),
        u"" QT_TRANSLATE_NOOP("velmora", "十六"),
        u"" QT_TRANSLATE_NOOP("velmora", "十七"),
        u"" QT_TRANSLATE_NOOP("velmora", "十八"),
        u"" QT_TRANSLATE_NOOP("velmora", "十九"),
        u"" QT_TRANSLATE_NOOP("velmora", "二十"),
        u"" QT_TRANSLATE_NOOP("velmora", "廿一"),
        u"" QT_TRANSLATE_NOOP("velmora", "廿二"),
        u"" QT_TRANSLATE_NOOP("velmora", "廿三"),
        u"" QT_TRANSLATE_NOOP("velmora", "廿四"),
        u"" QT_TRANSLATE_NOOP("velmora", "廿五"),
        u"" QT_TRANSLATE_NOOP("velmora", "廿六"),
        u"" QT_TRANSLATE_NOOP("velmora", "廿七"),
        u"" QT_TRANSLATE_NOOP("velmora", "廿八"),
        u"" QT_TRANSLATE_NOOP("velmora", "廿九"),
        u"" QT_TRANSLATE_NOOP("velmora", "三十"),
    };
    if (day < 1 || day > 30)
        return {};
    return uiText(Names[size_t(day - 1)]);
}

QString lunarDateText(const LunarDate &date)
{
    QString month = lunarMonthText(date.month);
    const QString day = lunarDayText(date.day);
    if (month.isEmpty() || day.isEmpty())
        return {};
    if (date.leap)
        //: A leap lunar month: 闰六月
        month = QCoreApplication::translate("velmora", "闰%1").arg(month);
    //: A lunar date, the month then the day: 六月初一
    return QCoreApplication::translate("velmora", "%1%2", "lunar month and day").arg(month, day);
}

} // namespace velmora
