// A year's holiday file, as shipped or fetched by the update: the checks refuse a file whole,
// and a file they take gives a calendar that says exactly what the file lists.

#include "fuzzcheck.h"
#include "schedule/holidayfiles.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytes(data, size);
    // The year the file is asked for is the one it claims, so that accepted files are reached;
    // the checks never see that choice.
    const int year = QJsonDocument::fromJson(bytes).object().value(u"year").toInt(2026);
    const HolidayFileResult result = parseHolidayFile(bytes, year);
    if (!result.ok()) {
        fuzz::require(result.days.isEmpty(), "a refused file still gives days", result.error);
        return 0;
    }
    fuzz::require(!result.days.isEmpty(), "an accepted file without days");
    HolidayCalendar calendar;
    calendar.setYear(year, result.days);
    fuzz::require(calendar.knowsYear(year), "the calendar does not know the file's year");
    QSet<QDate> dates;
    for (const HolidayDay &day : result.days) {
        fuzz::require(
            day.date.isValid() && day.date.year() == year, "a day outside the year", day.date.toString(Qt::ISODate));
        fuzz::require(!day.name.trimmed().isEmpty(), "a day without a name");
        fuzz::require(!dates.contains(day.date), "a day listed twice", day.date.toString(Qt::ISODate));
        dates.insert(day.date);
        const auto listed = calendar.listed(day.date);
        fuzz::require(listed && listed->name == day.name && listed->offDay == day.offDay,
            "the calendar does not list the day as the file does", day.date.toString(Qt::ISODate));
        fuzz::require(calendar.isWorkday(day.date) != day.offDay, "a holiday that is a working day",
            day.date.toString(Qt::ISODate));
    }
    return 0;
}
