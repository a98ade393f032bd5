#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace velmora {

// A day of the Chinese lunar calendar; `year` is the Gregorian year its 正月 begins in.
struct LunarDate {
    int year = 0;
    int month = 0;
    bool leap = false;
    int day = 0;

    friend bool operator==(const LunarDate &, const LunarDate &) = default;
};

// Lunar years 1901-2100, computed from new moons and principal solar terms in China Standard Time.
inline constexpr int LunarFirstYear = 1901;
inline constexpr int LunarLastYear = 2100;

[[nodiscard]] std::optional<LunarDate> toLunar(QDate date);
[[nodiscard]] std::optional<QDate> fromLunar(int year, int month, bool leap, int day);

// 29 or 30; 0 when the year is out of range or has no such month.
[[nodiscard]] int monthLength(int year, int month, bool leap);
// The month the year repeats, 0 for none or out of range.
[[nodiscard]] int leapMonth(int year);

// The yearly lunar occurrence: the ordinary (never the leap) month `month`, day `day` of `lunarYear`;
// day 30 of a 29-day month falls on its 29th, so 腊月三十 is always the eve of the new year.
[[nodiscard]] std::optional<QDate> lunarYearlyDate(int lunarYear, int month, int day);

// "正月", "冬月", "腊月" and "初一" … "三十", in the language shown ("1st month", "30th day"); empty
// outside 1-12 and 1-30. For showing only: tasks keep the month and day as numbers.
[[nodiscard]] QString lunarMonthText(int month);
[[nodiscard]] QString lunarDayText(int day);
// "闰六月初一", "腊月三十" ("leap 6th month, 1st day"), in the language shown.
[[nodiscard]] QString lunarDateText(const LunarDate &date);

} // namespace velmora
