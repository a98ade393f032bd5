#include "sync/eventexport.h"

#include "platform/uitext.h"
#include "sync/eventimport.h"
#include "sync/icaltime.h"
#include "sync/portabletext.h"
#include "sync/taskfields.h"

#include <QStringList>
#include <QTimeZone>

namespace velmora {

using namespace ical;

namespace {

constexpr const char *ProductId = "-//Velmora//Velmora tasks//ZH";
// The holiday arrangements are written out for this many years after the first ring.
constexpr int HolidayYearsAhead = 30;

icalproperty *newRdate(icaltimetype t)
{
    icaldatetimeperiodtype value {};
    value.time = t;
    value.period = icalperiodtype_null_period();
    return icalproperty_new_rdate(value);
}

// The first time the task rings, on or after its start; the start itself for the ways that
// ring there or at no time of their own.
std::optional<WallTime> firstRing(const Schedule &schedule, const HolidayCalendar &holidays)
{
    const auto fromStart = [&] {
        const WallTime dayBefore = makeWallTime(schedule.start.addDays(-1), QTime(0, 0));
        return schedule.next(dayBefore, From::ThisMinute, holidays, std::nullopt).value();
    };
    const auto atStart = [&] { return std::optional<WallTime>(schedule.startTime()); };
    return std::visit(Overloaded {
                          [&](const Schedule::Daily &) { return fromStart(); },
                          [&](const Schedule::Weekly &) { return fromStart(); },
                          [&](const Schedule::Monthly &) { return fromStart(); },
                          [&](const Schedule::Yearly &) { return fromStart(); },
                          [&](const Schedule::LunarYearly &) { return fromStart(); },
                          [&](const Schedule::Workdays &) { return fromStart(); },
                          [&](const Schedule::Once &) { return atStart(); },
                          [&](const Schedule::AtStartup &) { return atStart(); },
                      },
        schedule.way);
}

} // namespace

std::optional<Outline> outlineOf(const TaskRecord &task, const HolidayCalendar &holidays)
{
    const ScheduleRead schedule = scheduleOf(task);
    if (!schedule)
        return std::nullopt;
    const QList<QTime> times = schedule->ringTimesOfDay();
    // A weekly schedule without a day never rings.
    const auto first = firstRing(*schedule, holidays);
    if (!first)
        return std::nullopt;
    return Outline { *schedule, times, *first, ruleFormOf(*schedule, times) };
}

EventWriter::EventWriter(const IcalExportOptions &options)
    : m_options(options)
    , m_holidays(options.holidays ? *options.holidays : HolidayCalendar::current())
{
    if (options.systemZone)
        m_zone = icaltimezone_get_builtin_timezone(QTimeZone::systemTimeZoneId().constData());
}

// A date-time as the event writes it: floating, or in the zone with its TZID.
Property EventWriter::timed(icalproperty *(*make)(icaltimetype), const WallTime &t) const
{
    icaltimetype v = icalTime(t, true);
    if (!m_zone)
        return Property(make(v));
    v = icaltime_set_timezone(&v, m_zone);
    Property p(make(v));
    if (!icalproperty_get_first_parameter(p.get(), ICAL_TZID_PARAMETER))
        icalproperty_add_parameter(p.get(), icalparameter_new_tzid(icaltimezone_get_tzid(m_zone)));
    return p;
}

QString EventWriter::untilText(QDate end, bool allDay) const
{
    if (allDay)
        return end.toString(u"yyyyMMdd");
    const WallTime last = makeWallTime(end, QTime(23, 59, 59));
    if (!m_zone)
        return last.toString(u"yyyyMMdd'T'HHmmss");
    // With a zone UNTIL is written in UTC.
    const QDateTime inZone(end, QTime(23, 59, 59), QTimeZone(QTimeZone::systemTimeZoneId()));
    return inZone.toUTC().toString(u"yyyyMMdd'T'HHmmss'Z'");
}

// The holidays of the known years as exception dates and their make-up days as extra
// dates, so that other programs ring on the same working days.
void EventWriter::writeArrangement(
    icalcomponent *event, const Schedule &schedule, const WallTime &first, const QList<QTime> &times) const
{
    const auto end = schedule.end ? schedule.end->last : std::nullopt;
    for (int year = first.date().year(); year <= first.date().year() + HolidayYearsAhead; ++year) {
        if (!m_holidays.knowsYear(year))
            continue;
        for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1)) {
            if (d < first.date() || (end && d > *end))
                continue;
            const auto listed = m_holidays.listed(d);
            if (!listed)
                continue;
            const bool weekday = d.dayOfWeek() <= 5;
            if (listed->offDay != weekday)
                continue;
            for (const QTime &t : times) {
                if (weekday) {
                    adopt(event, timed(icalproperty_new_exdate, makeWallTime(d, t)));
                } else {
                    adopt(event, timed(newRdate, makeWallTime(d, t)));
                }
            }
        }
    }
}

// UID, stamps, texts and DTSTART.
void EventWriter::writeDescription(
    icalcomponent *e, const UidTask &item, const TaskRecord &task, const Outline &outline) const
{
    adopt(e, Property(icalproperty_new_uid(item.uid.toUtf8().constData())));
    adopt(e, Property(icalproperty_new_dtstamp(utcTime(m_options.stamp))));
    if (const auto added = parseDateTime(task.Taddtime))
        adopt(e, Property(icalproperty_new_created(utcTime(QDateTime(added->date(), added->time())))));
    // Readers drop empty values; X-VELMORA-EMPTY keeps them.
    if (!task.Tname.isEmpty())
        adopt(e, Property(icalproperty_new_summary(task.Tname.toUtf8().constData())));
    if (task.Tbody != NoNote && !task.Tbody.isEmpty())
        adopt(e, Property(icalproperty_new_description(task.Tbody.toUtf8().constData())));
    if (outline.form.allDay)
        adopt(e, Property(icalproperty_new_dtstart(icalTime(outline.first, false))));
    else
        adopt(e, timed(icalproperty_new_dtstart, outline.first));
}

// The RRULE with its end, and what the rule alone cannot say of the way; false when libical
// refuses the rule.
bool EventWriter::writeRule(icalcomponent *e, const Outline &outline) const
{
    const Schedule &schedule = outline.schedule;
    const RuleForm &form = outline.form;
    if (!form.rule.isEmpty()) {
        QString rule = form.rule;
        // A once-only task's repeats belong to its day alone.
        const auto end = std::holds_alternative<Schedule::Once>(schedule.way)
            ? std::optional<QDate>(outline.first.date())
            : schedule.end ? schedule.end->last
                           : std::nullopt;
        if (end)
            rule += u";UNTIL=" + untilText(*end, form.allDay);
        Property p(icalproperty_new_from_string((QStringLiteral("RRULE:") + rule).toUtf8().constData()));
        if (!p)
            return false;
        adopt(e, std::move(p));
    }
    if (std::holds_alternative<Schedule::Workdays>(schedule.way))
        writeArrangement(e, schedule, outline.first, outline.times);
    if (const auto *lunar = std::get_if<Schedule::LunarYearly>(&schedule.way))
        addX(e, XLunar.constData(), QString::number(lunar->month) + u'/' + QString::number(lunar->day));
    return true;
}

// What a reader of the properties written so far would take differently goes as X-VELMORA-,
// read from the text as an importer will see it; false when the text cannot be read back.
bool EventWriter::writeOwnFields(icalcomponent *e, const TaskRecord &task) const
{
    const Component written = parse(serialize(e));
    if (!written)
        return false;
    const TaskRecord read = readEvent(written.get()).task;
    QStringList empty;
    for (const Field &field : Fields) {
        const QString value = field.get(task);
        // The time a task was added depends on the reader's zone when read from CREATED.
        const bool always = qstrcmp(field.name, "ADDED") == 0;
        if (value == field.get(read) && !always)
            continue;
        if (value.isEmpty())
            empty.append(QString::fromLatin1(field.name));
        else
            addX(e, xName(field.name).constData(), value);
    }
    if (!empty.isEmpty())
        addX(e, XEmpty.constData(), empty.join(u','));
    return true;
}

Component EventWriter::event(const UidTask &item, QString &why) const
{
    why = uidProblem(item.uid);
    if (!why.isEmpty())
        return {};
    // Written as it will be read back, so that the X-VELMORA- fields are compared with what an
    // importer gets.
    const TaskRecord task = portableTask(item.task);
    why = uiText(UndescribableReason);
    const auto outline = outlineOf(task, m_holidays);
    if (!outline)
        return {};

    Component event(icalcomponent_new(ICAL_VEVENT_COMPONENT));
    writeDescription(event.get(), item, task, *outline);
    if (!writeRule(event.get(), *outline))
        return {};
    if (outline->form.alarm && task.TuseYN == 1) {
        Component alarm(icalcomponent_new(ICAL_VALARM_COMPONENT));
        adopt(alarm.get(), Property(icalproperty_new_action(ICAL_ACTION_DISPLAY)));
        adopt(alarm.get(), Property(icalproperty_new_trigger(icaltriggertype_from_int(0))));
        const QString shown = task.Tname.isEmpty() ? QStringLiteral("Velmora") : task.Tname;
        adopt(alarm.get(), Property(icalproperty_new_description(shown.toUtf8().constData())));
        adopt(event.get(), std::move(alarm));
    }
    if (!writeOwnFields(event.get(), task))
        return {};
    return event;
}

Component EventWriter::calendar() const
{
    Component cal(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    adopt(cal.get(), Property(icalproperty_new_version("2.0")));
    adopt(cal.get(), Property(icalproperty_new_prodid(ProductId)));
    if (m_zone)
        adopt(cal.get(), Component(icalcomponent_new_clone(icaltimezone_get_component(m_zone))));
    return cal;
}

} // namespace velmora
