#!/usr/bin/python3
"""Compute the lunar years 1901-2100 from astronomy and write src/schedule/lunartable.cpp.

Run by hand with Debian's python3 and python3-ephem:
    /usr/bin/python3 tools/lunar/make_lunar_table.py > src/schedule/lunartable.cpp

Past months follow the almanacs as they were published, where those began a month a day away from
today's computation (PublishedMonthStarts); every other month follows the rules below.

Rules: new moons and principal solar terms (zhongqi, the sun's apparent longitude a multiple of 30
degrees) dated in China Standard Time (UTC+8); the month holding the winter solstice is month 11; a
year from one winter-solstice month to the next with 13 months has a leap month, the first month
without a principal term, numbered like the month before it.
"""

import datetime
import math

import ephem

FirstYear = 1901
LastYear = 2100
CstOffset = 8 * ephem.hour

# Months the almanacs of their time began one day away from the computation here. Before 1929 the
# almanacs dated the new moon in Beijing local time (UTC+7:46), which moves new moons a few minutes
# after midnight (1914, 1916, 1920) to the day before; 1933 and 1978 have new moons minutes after
# midnight, and 1954 and 1956 months that the almanac began a day after an evening new moon. Those
# dates are what people were given then (and what birthdays were recorded by), so they stand.
PublishedMonthStarts = [
    datetime.date(1914, 11, 17),
    datetime.date(1916, 2, 3),
    datetime.date(1920, 11, 10),
    datetime.date(1933, 7, 22),
    datetime.date(1954, 11, 26),
    datetime.date(1956, 12, 3),
    datetime.date(1978, 9, 2),
]


def as_published(start):
    for published in PublishedMonthStarts:
        if abs((start - published).days) == 1:
            return published
    return start


def cst_date(t):
    return ephem.Date(t + CstOffset).datetime().date()


def sun_longitude(t):
    d = ephem.Date(t)
    sun = ephem.Sun()
    sun.compute(d)
    return float(ephem.Ecliptic(ephem.Equatorial(sun.g_ra, sun.g_dec, epoch=d), epoch=d).lon)


def solar_term(year, degrees):
    """Moment the sun reaches `degrees` of apparent longitude in the given Gregorian year."""
    # Longitude 0 falls near 20 March; the sun moves about 0.9856 degrees a day.
    t = float(ephem.Date(datetime.datetime(year, 3, 20))) + (degrees % 360) / 0.9856
    for _ in range(50):
        diff = math.degrees(math.radians(degrees) - sun_longitude(t))
        diff = (diff + 180) % 360 - 180
        t += diff / 0.9856
        if abs(diff) < 1e-7:
            break
    return t


def winter_solstice(year):
    return solar_term(year, 270)


def principal_term_dates(first_year, last_year):
    dates = []
    for year in range(first_year, last_year + 1):
        for k in range(12):
            dates.append(cst_date(solar_term(year, 30 * k)))
    return sorted(dates)


def new_moon_dates(start, end):
    dates = []
    t = ephem.Date(start)
    while t < end:
        t = ephem.next_new_moon(t)
        dates.append(cst_date(t))
        t = ephem.Date(t + 1)
    return dates


def months():
    """(start date, month number, leap) of every month from the sui before FirstYear to after LastYear."""
    terms = principal_term_dates(FirstYear - 2, LastYear + 2)
    moons = new_moon_dates(winter_solstice(FirstYear - 2) - 60, winter_solstice(LastYear + 1) + 60)
    moons = [as_published(m) for m in moons]
    result = []
    for year in range(FirstYear - 2, LastYear + 1):
        solstice1 = cst_date(winter_solstice(year))
        solstice2 = cst_date(winter_solstice(year + 1))
        start = max(i for i, m in enumerate(moons) if m <= solstice1)
        end = max(i for i, m in enumerate(moons) if m <= solstice2)
        count = end - start
        assert count in (12, 13), (year, count)
        number = 11
        leap_done = count == 12
        for i in range(start, end):
            has_term = any(moons[i] <= d < moons[i + 1] for d in terms)
            if i > start and not leap_done and not has_term:
                result.append((moons[i], number, True))
                leap_done = True
                continue
            if i > start:
                number = number % 12 + 1
            result.append((moons[i], number, False))
        assert leap_done, year
    result.append((moons[end], 11, False))
    return result


def years():
    all_months = months()
    table = {}
    for i, (start, number, leap) in enumerate(all_months):
        if number != 1 or leap or not FirstYear <= start.year <= LastYear:
            continue
        j = i + 1
        while not (all_months[j][1] == 1 and not all_months[j][2]):
            j += 1
        lengths = [(all_months[k + 1][0] - all_months[k][0]).days for k in range(i, j)]
        leap_month = next((all_months[k][1] for k in range(i, j) if all_months[k][2]), 0)
        assert all(n in (29, 30) for n in lengths), (start, lengths)
        assert len(lengths) == (13 if leap_month else 12)
        table[start.year] = (start, lengths, leap_month)
    return table


def main():
    table = years()
    print("// Generated by tools/lunar/make_lunar_table.py; do not edit. To regenerate:")
    print("//     /usr/bin/python3 tools/lunar/make_lunar_table.py > src/schedule/lunartable.cpp")
    print("// One word per lunar year %d-%d, computed from new moons and principal solar terms" % (FirstYear, LastYear))
    print("// dated in China Standard Time, seven past months as their almanacs were published. Bits 0-12:")
    print("// the months in order (leap month included), set for 30 days; bits 13-16 the leap month (0 =")
    print("// none); bits 17-22 the new year's day counted from 1 January of the same Gregorian year.")
    print()
    print('#include "schedule/lunartable.h"')
    print()
    print("namespace velmora {")
    print()
    print("// clang-format off")
    print("const std::array<quint32, LunarTableYears> LunarTable = {")
    words = []
    for year in range(FirstYear, LastYear + 1):
        start, lengths, leap_month = table[year]
        bits = sum(1 << k for k, n in enumerate(lengths) if n == 30)
        offset = (start - datetime.date(year, 1, 1)).days
        words.append("0x%06x" % (bits | leap_month << 13 | offset << 17))
    for k in range(0, len(words), 8):
        print("    " + ", ".join(words[k:k + 8]) + ",")
    print("};")
    print("// clang-format on")
    print()
    print("} // namespace velmora")


if __name__ == "__main__":
    main()
