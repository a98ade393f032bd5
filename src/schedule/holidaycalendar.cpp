#include "schedule/holidaycalendar.h"

namespace velmora {

namespace {

HolidayCalendar &currentCalendar()
{
    static HolidayCalendar calendar;
    return calendar;
}

} // namespace

void HolidayCalendar::setYear(int year, const QList<HolidayDay> &days)
{
    QHash<QDate, HolidayDay> byDate;
    byDate.reserve(days.size());
    for (const HolidayDay &day : days)
        byDate.insert(day.date, day);
    m_years.insert(year, std::move(byDate));
}

bool HolidayCalendar::isWorkday(QDate date) const
{
    if (const auto day = listed(date))
        return !day->offDay;
    return date.dayOfWeek() <= 5;
}

std::optional<HolidayDay> HolidayCalendar::listed(QDate date) const
{
    const auto year = m_years.constFind(date.year());
    if (year == m_years.cend())
        return std::nullopt;
    const auto day = year->constFind(date);
    if (day == year->cend())
        return std::nullopt;
    return *day;
}

const HolidayCalendar &HolidayCalendar::current()
{
    return currentCalendar();
}

void HolidayCalendar::setCurrent(HolidayCalendar calendar)
{
    currentCalendar() = std::move(calendar);
}

} // namespace velmora
