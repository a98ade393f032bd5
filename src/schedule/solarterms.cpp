#include "schedule/solarterms.h"

#include "platform/uitext.h"
#include "schedule/solartermtable.h"

#include <array>

namespace velmora {

std::optional<QDate> solarTermDate(int year, SolarTerm term)
{
    const int index = static_cast<int>(term);
    if (year < SolarTermFirstYear || year > SolarTermLastYear || index < 0 || index >= SolarTermCount)
        return std::nullopt;
    const quint64 word = SolarTermTable[static_cast<size_t>(year - SolarTermFirstYear)];
    const int day = SolarTermFirstDay[static_cast<size_t>(index)] + static_cast<int>((word >> (2 * index)) & 3);
    return QDate(year, index / 2 + 1, day);
}

std::optional<SolarTerm> solarTermOn(QDate date)
{
    if (!date.isValid())
        return std::nullopt;
    // Only the month's two terms can fall on the date.
    for (int index = 2 * (date.month() - 1); index < 2 * date.month(); ++index) {
        const auto term = static_cast<SolarTerm>(index);
        if (solarTermDate(date.year(), term) == date)
            return term;
    }
    return std::nullopt;
}

QString solarTermName(SolarTerm term)
{
    static constexpr std::array<QStringView, SolarTermCount> names = {
        u"" QT_TRANSLATE_NOOP("velmora", "小寒"),
        u"" QT_TRANSLATE_NOOP("velmora", "大寒"),
        u"" QT_TRANSLATE_NOOP("velmora", "立春"),
        u"" QT_TRANSLATE_NOOP("velmora", "雨水"),
        u"" QT_TRANSLATE_NOOP("velmora", "惊蛰"),
        u"" QT_TRANSLATE_NOOP("velmora", "春分"),
        u"" QT_TRANSLATE_NOOP("velmora", "清明"),
        u"" QT_TRANSLATE_NOOP("velmora", "谷雨"),
        u"" QT_TRANSLATE_NOOP("velmora", "立夏"),
        u"" QT_TRANSLATE_NOOP("velmora", "小满"),
        u"" QT_TRANSLATE_NOOP("velmora", "芒种"),
        u"" QT_TRANSLATE_NOOP("velmora", "夏至"),
        u"" QT_TRANSLATE_NOOP("velmora", "小暑"),
        u"" QT_TRANSLATE_NOOP("velmora", "大暑"),
        u"" QT_TRANSLATE_NOOP("velmora", "立秋"),
        u"" QT_TRANSLATE_NOOP("velmora", "处暑"),
        u"" QT_TRANSLATE_NOOP("velmora", "白露"),
        u"" QT_TRANSLATE_NOOP("velmora", "秋分"),
        u"" QT_TRANSLATE_NOOP("velmora", "寒露"),
        u"" QT_TRANSLATE_NOOP("velmora", "霜降"),
        u"" QT_TRANSLATE_NOOP("velmora", "立冬"),
        u"" QT_TRANSLATE_NOOP("velmora", "小雪"),
        u"" QT_TRANSLATE_NOOP("velmora", "大雪"),
        u"" QT_TRANSLATE_NOOP("velmora", "冬至"),
    };
    const auto index = static_cast<size_t>(term);
    return index < names.size() ? uiText(names[index]) : QString();
}

} // namespace velmora
