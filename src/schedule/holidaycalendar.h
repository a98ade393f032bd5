#pragma once

#include <QDate>
#include <QHash>
#include <QString>

#include <optional>

namespace velmora {

// One day of a year's official arrangement: a holiday (off) or a make-up workday.
struct HolidayDay {
    QString name;
    QDate date;
    bool offDay = true;
};

// The official holiday arrangements of the years the program knows. A day is a working day
// when its year's arrangement lists it as a make-up workday, or, not being listed as a holiday,
// it is Monday to Friday; a year without an arrangement is Monday to Friday throughout.
class HolidayCalendar {
public:
    // Replaces the year's arrangement as a whole.
    void setYear(int year, const QList<HolidayDay> &days);
    [[nodiscard]] bool knowsYear(int year) const { return m_years.contains(year); }
    [[nodiscard]] bool isWorkday(QDate date) const;
    // The holiday or make-up workday the arrangement names for the date.
    [[nodiscard]] std::optional<HolidayDay> listed(QDate date) const;

    // The arrangements the program runs with. Read at start-up and replaced after an update,
    // on the main thread; like the time-zone database, every calculation consults the same one.
    [[nodiscard]] static const HolidayCalendar &current();
    static void setCurrent(HolidayCalendar calendar);

private:
    QHash<int, QHash<QDate, HolidayDay>> m_years;
};

} // namespace velmora
