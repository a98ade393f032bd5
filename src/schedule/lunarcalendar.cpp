#include "schedule/lunarcalendar.h"

#include "schedule/lunartable.h"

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
    static constexpr char16_t Names[] = u"正二三四五六七八九十冬腊";
    if (month < 1 || month > 12)
        return {};
    return QString(QChar(Names[month - 1])) + u'月';
}

QString lunarDayText(int day)
{
    static constexpr char16_t Digits[] = u"一二三四五六七八九十";
    if (day < 1 || day > 30)
        return {};
    if (day <= 10)
        return QString(u'初') + QChar(Digits[day - 1]);
    if (day == 20)
        return QStringLiteral("二十");
    if (day == 30)
        return QStringLiteral("三十");
    static constexpr char16_t Tens[] = u"十廿";
    return QString(QChar(Tens[day / 10 - 1])) + QChar(Digits[day % 10 - 1]);
}

QString lunarDateText(const LunarDate &date)
{
    const QString month = lunarMonthText(date.month);
    const QString day = lunarDayText(date.day);
    if (month.isEmpty() || day.isEmpty())
        return {};
    return (date.leap ? QStringLiteral("闰") : QString()) + month + day;
}

} // namespace velmora
