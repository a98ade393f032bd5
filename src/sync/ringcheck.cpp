#include "sync/ringcheck.h"

#include "schedule/holidaycalendar.h"
#include "schedule/schedule.h"
#include "sync/icaltime.h"

#include <QCoreApplication>
#include <QSet>

namespace velmora {

using namespace ical;

namespace {

// How far an event of another program is followed to see that the task rings with it: long
// enough for every leap-year and time-zone pattern to show, bounded for minute-wise rules.
constexpr int CheckYears = 8;
constexpr int CheckOccurrences = 1000;

QList<WallTime> eventRings(icalcomponent *event, const WallTime &until, qint64 shift, const QSet<WallTime> &excluded)
{
    QList<WallTime> out;
    const icaltimetype start = icalcomponent_get_dtstart(event);
    icalproperty *rp = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
    const auto take = [&](const icaltimetype &t) {
        if (excluded.contains(localOf(t)))
            return true;
        const WallTime ring = toMinute(localOf(t, shift));
        if (ring > until)
            return false;
        out.append(ring);
        return out.size() < CheckOccurrences;
    };
    if (!rp) {
        take(start);
        return out;
    }
    RecurIterator it = iterate(icalproperty_get_rrule(rp), start);
    if (!it)
        return out;
    int guard = 0;
    for (icaltimetype t = icalrecur_iterator_next(it.get()); !icaltime_is_null_time(t) && ++guard < MaxCountExpansion;
         t = icalrecur_iterator_next(it.get())) {
        if (!take(t))
            break;
    }
    return out;
}

QSet<WallTime> exceptionDates(icalcomponent *event)
{
    QSet<WallTime> out;
    forEachProperty(event, ICAL_EXDATE_PROPERTY, [&out](icalproperty *p) {
        icaltimetype t = icalproperty_get_exdate(p);
        // A zoned EXDATE names its zone in its own TZID; libical resolves it with the event's.
        if (icalparameter *tzid = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER)) {
            icalcomponent *top = icalcomponent_get_parent(icalproperty_get_parent(p));
            icaltimezone *zone = top ? icalcomponent_get_timezone(top, icalparameter_get_tzid(tzid)) : nullptr;
            if (!zone)
                zone = icaltimezone_get_builtin_timezone_from_tzid(icalparameter_get_tzid(tzid));
            t = icaltime_set_timezone(&t, zone);
        }
        out.insert(localOf(t));
    });
    return out;
}

} // namespace

std::optional<QString> compareRings(icalcomponent *event, Reading &reading)
{
    const WallTime horizon = reading.ringStart.addYears(CheckYears);
    const QSet<WallTime> excluded = exceptionDates(event);
    const QList<WallTime> plain = eventRings(event, horizon, reading.alarmShift, {});
    const QList<WallTime> rings = excluded.isEmpty() ? plain : eventRings(event, horizon, reading.alarmShift, excluded);
    if (!excluded.isEmpty()) {
        if (rings != plain)
            return QCoreApplication::translate("velmora", "例外日期（EXDATE）去掉的提醒在本程序中无法去掉");
        reading.adjustments.append(
            QCoreApplication::translate("velmora", "略去了不在任何一次提醒上的例外日期（EXDATE）"));
    }
    const WallTime until = rings.size() >= CheckOccurrences ? rings.last() : horizon;
    const ScheduleRead schedule = scheduleOf(reading.task);
    const QList<WallTime> own
        = schedule ? schedule->occurrences(until, CheckOccurrences + 1, HolidayCalendar::current()) : QList<WallTime>();
    if (own == rings)
        return std::nullopt;
    qsizetype i = 0;
    while (i < own.size() && i < rings.size() && own[i] == rings[i])
        ++i;
    const WallTime differing = i < rings.size() ? rings[i] : own[i];
    return QCoreApplication::translate("velmora", "在本程序中的提醒时间会与原日程不同（首个不同：%1）")
        .arg(dateTimeText(differing));
}

std::optional<QString> lunarProblem(icalcomponent *event, const Reading &reading)
{
    const icalrecurrencetype rule
        = icalproperty_get_rrule(icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY));
    const QString cannot = QCoreApplication::translate("velmora", "重复规则 %1 在本程序中无法表示").arg(ruleText(rule));
    if (rule.count > 0 || countProperties(event, ICAL_EXDATE_PROPERTY) > 0)
        return cannot;
    // An alarm or a zone that moves the ring to another day moves it off the lunar date.
    if (reading.ringStart.date() != wallOf(icalcomponent_get_dtstart(event)).date())
        return cannot;
    return std::nullopt;
}

} // namespace velmora
