#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace velmora {

// The 24 solar terms in the order of the Gregorian year, two a month: 小寒 and 大寒 in January …
// 大雪 and 冬至 in December. The odd ones (大寒, 雨水 … 冬至) are the principal terms, by which the
// lunar months are numbered.
enum class SolarTerm : quint8 {
    MinorCold,
    MajorCold,
    StartOfSpring,
    RainWater,
    AwakeningOfInsects,
    SpringEquinox,
    PureBrightness,
    GrainRain,
    StartOfSummer,
    GrainBuds,
    GrainInEar,
    SummerSolstice,
    MinorHeat,
    MajorHeat,
    StartOfAutumn,
    EndOfHeat,
    WhiteDew,
    AutumnEquinox,
    ColdDew,
    FrostsDescent,
    StartOfWinter,
    MinorSnow,
    MajorSnow,
    WinterSolstice,
};

inline constexpr int SolarTermCount = 24;
// The years the table holds, computed from astronomy in China Standard Time.
inline constexpr int SolarTermFirstYear = 1901;
inline constexpr int SolarTermLastYear = 2100;

// The day `term` falls on in Gregorian year `year`; none outside 1901-2100.
[[nodiscard]] std::optional<QDate> solarTermDate(int year, SolarTerm term);
// The term that falls on `date`, if one does.
[[nodiscard]] std::optional<SolarTerm> solarTermOn(QDate date);
// "小寒" … "冬至", translated.
[[nodiscard]] QString solarTermName(SolarTerm term);

} // namespace velmora
