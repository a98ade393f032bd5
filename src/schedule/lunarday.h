#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace velmora {

// The festivals of the lunar calendar the main window names. 清明 comes as a solar term.
enum class LunarFestival : quint8 {
    SpringFestival, // 正月初一
    LanternFestival, // 正月十五
    DragonBoatFestival, // 五月初五
    Qixi, // 七月初七
    MidAutumnFestival, // 八月十五
    DoubleNinthFestival, // 九月初九
    LabaFestival, // 腊月初八
    NewYearsEve, // the last day of 腊月
};

// The festival on `date`; a leap month holds none. None outside the lunar table's years.
[[nodiscard]] std::optional<LunarFestival> lunarFestivalOn(QDate date);
// "春节" … "除夕", translated.
[[nodiscard]] QString lunarFestivalName(LunarFestival festival);

// The day as the main window shows it: "农历冬月廿六", and on a festival or a solar term its name
// after it, the festival first: "农历正月十五　元宵节　雨水". In English the names go on a line of
// their own. Empty where the lunar table has no date.
[[nodiscard]] QString lunarDayCaption(QDate date);

} // namespace velmora
