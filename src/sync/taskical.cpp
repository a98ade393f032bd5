#include "sync/taskical.h"

#include "platform/uitext.h"
#include "schedule/schedule.h"
#include "sync/icalhandle.h"
#include "sync/icaltime.h"
#include "sync/rulemapping.h"

#include <QCoreApplication>
#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <limits>

namespace velmora {

namespace {

using namespace ical;

constexpr const char *ProductId = "-//Velmora//Velmora tasks//ZH";
// How far an event of another program is followed to see that the task rings with it: long
// enough for every leap-year and time-zone pattern to show, bounded for minute-wise rules.
constexpr int CheckYears = 8;
constexpr int CheckOccurrences = 1000;
// COUNT is turned into an end date by counting the occurrences; beyond this it is not.
constexpr int MaxCountExpansion = 100'000;
// The holiday arrangements are written out for this many years after the first ring.
constexpr int HolidayYearsAhead = 30;
// The baseline sound of a task taken from another program: the first built-in one.
constexpr QStringView DefaultSound = u"App.Path\\Sound\\音铃声.WAV";

// ---- Fields that iCalendar has no property for -----------------------------------------

struct Field {
    const char *name; // after X-VELMORA-
    bool text; // a text column, which may be stored empty
    QString (*get)(const TaskRecord &);
    bool (*set)(TaskRecord &, const QString &);
};

template<typename T> bool readNumber(const QString &value, T &into)
{
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    if (!ok || n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max())
        return false;
    into = T(n);
    return true;
}

#define VELMORA_TEXT_FIELD(NAME, MEMBER)                                                                               \
    Field                                                                                                              \
    {                                                                                                                  \
        NAME, true, [](const TaskRecord &t) { return t.MEMBER; }, [](TaskRecord &t, const QString &v) {                \
            t.MEMBER = v;                                                                                              \
            return true;                                                                                               \
        }                                                                                                              \
    }
#define VELMORA_NUMBER_FIELD(NAME, MEMBER)                                                                             \
    Field                                                                                                              \
    {                                                                                                                  \
        NAME, false, [](const TaskRecord &t) { return QString::number(t.MEMBER); },                                    \
            [](TaskRecord &t, const QString &v) { return readNumber(v, t.MEMBER); }                                    \
    }

const std::array<Field, 21> Fields { {
    VELMORA_TEXT_FIELD("NAME", Tname),
    VELMORA_NUMBER_FIELD("CATEGORY", Ticon),
    VELMORA_TEXT_FIELD("TYPE", Ttype),
    VELMORA_NUMBER_FIELD("WAY", Tway),
    VELMORA_TEXT_FIELD("TIME", Ttime),
    VELMORA_TEXT_FIELD("START-DATE", Tstartdate),
    VELMORA_NUMBER_FIELD("HAS-END", TendYN),
    VELMORA_TEXT_FIELD("END-DATE", Tenddate),
    VELMORA_NUMBER_FIELD("NUMBER", Tspace),
    VELMORA_TEXT_FIELD("DETAIL", Tspace2),
    VELMORA_NUMBER_FIELD("REPEAT", TreDoYN),
    VELMORA_NUMBER_FIELD("REPEAT-EVERY", TreDotime),
    VELMORA_TEXT_FIELD("REPEAT-UNIT", TreDotimetag),
    VELMORA_NUMBER_FIELD("REPEAT-STOPS", TreDoStopYN),
    VELMORA_TEXT_FIELD("REPEAT-STOP-AT", TreDoStoptime),
    VELMORA_TEXT_FIELD("SOUND", Tsound),
    VELMORA_TEXT_FIELD("FILE", Tfile),
    VELMORA_TEXT_FIELD("NOTE", Tbody),
    VELMORA_NUMBER_FIELD("ENABLED", TuseYN),
    VELMORA_NUMBER_FIELD("MISSED", TloseDo),
    VELMORA_TEXT_FIELD("ADDED", Taddtime),
} };

#undef VELMORA_TEXT_FIELD
#undef VELMORA_NUMBER_FIELD

QByteArray xName(const char *field)
{
    return QByteArrayLiteral("X-VELMORA-") + field;
}

const QByteArray XEmpty = QByteArrayLiteral("X-VELMORA-EMPTY");
const QByteArray XLunar = QByteArrayLiteral("X-VELMORA-LUNAR");

// ---- Control characters ----------------------------------------------------------------

// A content line holds no control character but HTAB (RFC 5545 3.1), and a text's line break
// travels as "\n": libical drops a CR and writes the others raw, so such a value would come
// back otherwise, or not at all from a stricter reader.
bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

bool hasControl(QStringView text)
{
    return std::any_of(text.begin(), text.end(), isControl);
}

struct PortableText {
    QString text;
    bool replaced = false; // a control character other than a line break or a tab was shown
};

bool isEdgeSpace(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Spaces and tabs at either end taken off: libical drops them from every value it reads.
QString withoutEdgeSpaces(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && isEdgeSpace(text.at(end - 1)))
        --end;
    qsizetype start = 0;
    while (start < end && isEdgeSpace(text.at(start)))
        ++start;
    return start == 0 && end == text.size() ? text : text.sliced(start, end - start);
}

// The text as iCalendar can carry it: tabs and line feeds kept, a CR LF or a lone CR made a line
// feed, every other control character replaced by its visible picture (U+2400 block), spaces and
// tabs at its ends taken off, so that what is exported comes back exactly and no character is
// lost without trace.
PortableText portableText(const QString &text)
{
    if (!hasControl(text))
        return { withoutEdgeSpaces(text), false };
    PortableText out;
    out.text.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\r') {
            if (i + 1 == text.size() || text.at(i + 1) != u'\n')
                out.text += u'\n';
        } else if (c == u'\t' || c == u'\n' || !isControl(QChar(c))) {
            out.text += QChar(c);
        } else {
            out.text += QChar(c == 0x7f ? char16_t(0x2421) : char16_t(0x2400 + c));
            out.replaced = true;
        }
    }
    out.text = withoutEdgeSpaces(out.text);
    return out;
}

// A UID must come back exactly, or the next import or sync takes the task for another one.
constexpr QStringView UidControlReason = u"" QT_TRANSLATE_NOOP("velmora", "UID 中有控制字符，无法原样保留");
constexpr QStringView UidSpaceReason = u"" QT_TRANSLATE_NOOP("velmora", "UID 以空格开头或结尾，无法原样保留");

// Why a UID would not come back exactly from a calendar; empty when it would.
QString uidProblem(QStringView uid)
{
    if (hasControl(uid))
        return uiText(UidControlReason);
    // libical drops the spaces around a value it reads, and reads an unknown escape such as
    // "\l" as a space, so " x" is written and comes back as "x".
    if (uid.startsWith(u' ') || uid.endsWith(u' '))
        return uiText(UidSpaceReason);
    return {};
}

// Every text column as iCalendar carries it; `replaced` tells whether a control character had
// to be shown.
TaskRecord portableTask(TaskRecord task, bool *replaced = nullptr)
{
    for (const Field &field : Fields) {
        if (!field.text)
            continue;
        PortableText value = portableText(field.get(task));
        if (value.replaced && replaced)
            *replaced = true;
        (void)field.set(task, value.text);
    }
    return task;
}

bool isOwnEvent(icalcomponent *event)
{
    bool own = false;
    forEachProperty(event, ICAL_X_PROPERTY,
        [&own](icalproperty *p) { own = own || qstrnicmp(icalproperty_get_x_name(p), "X-VELMORA-", 10) == 0; });
    return own;
}

// ---- The rule of a task -----------------------------------------------------------------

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

// What a task's event is made of; nullopt for a row too damaged to describe.
struct Outline {
    Schedule schedule;
    QList<QTime> times; // the day's rings
    WallTime first;
    RuleForm form;
};

constexpr QStringView UndescribableReason = u"" QT_TRANSLATE_NOOP("velmora", "任务的日期、时间或日程无法读取");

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

// ---- Reading an event: what its standard properties say ----------------------------------

struct Reading {
    TaskRecord task;
    std::optional<QString> problem; // why an event of another program cannot become the task
    QStringList adjustments;
    qint64 alarmShift = 0; // seconds from an occurrence to its ring
    WallTime ringStart;
    std::optional<QString> ownFieldProblem; // a field of this program's that cannot be read
};

TaskRecord baseline()
{
    TaskRecord t;
    t.Ticon = 6;
    t.Ttype = TypeReminder.toString();
    t.Tway = WayOnce;
    t.Tspace = 1;
    t.TreDoYN = 0;
    t.TreDotime = 10;
    t.TreDotimetag = UnitMinutes.toString();
    t.Tsound = DefaultSound.toString();
    t.Tbody = NoNote.toString();
    t.TuseYN = 1;
    t.TloseDo = 1;
    return t;
}

QString summaryOf(icalcomponent *event)
{
    icalproperty *p = icalcomponent_get_first_property(event, ICAL_SUMMARY_PROPERTY);
    return p ? text(icalproperty_get_summary(p)) : QString();
}

QString ruleText(const icalrecurrencetype &rule)
{
    return text(icalrecurrencetype_as_string(const_cast<icalrecurrencetype *>(&rule)));
}

struct AlarmChoice {
    qint64 shift = 0;
    int count = 0;
    bool repeats = false;
    std::optional<QString> problem;
};

AlarmChoice chooseAlarm(icalcomponent *event, const icaltimetype &start, bool recurring)
{
    AlarmChoice choice;
    for (icalcomponent *alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT); alarm;
         alarm = icalcomponent_get_next_component(event, ICAL_VALARM_COMPONENT)) {
        icalproperty *trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
        if (!trigger)
            continue;
        const icaltriggertype value = icalproperty_get_trigger(trigger);
        qint64 shift = 0;
        if (!icaltime_is_null_time(value.time)) {
            if (recurring) {
                choice.problem = QCoreApplication::translate("velmora", "重复事件的提醒是一个固定的时刻");
                return choice;
            }
            shift = localOf(value.time).toSecsSinceEpoch() - localOf(start).toSecsSinceEpoch();
        } else {
            shift = icaldurationtype_as_int(value.duration);
            icalparameter *related = icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER);
            if (related && icalparameter_get_related(related) == ICAL_RELATED_END) {
                const icaltimetype end = icalcomponent_get_dtend(event);
                if (!icaltime_is_null_time(end))
                    shift += wallOf(end).toSecsSinceEpoch() - wallOf(start).toSecsSinceEpoch();
            }
        }
        choice.shift = choice.count == 0 ? shift : std::min(choice.shift, shift);
        ++choice.count;
        choice.repeats = choice.repeats || icalcomponent_get_first_property(alarm, ICAL_REPEAT_PROPERTY);
    }
    return choice;
}

QString minutesText(qint64 seconds)
{
    return QString::number(std::abs(seconds) / 60);
}

// What the event's standard properties say, the X-VELMORA- ones left aside.
Reading readEvent(icalcomponent *event)
{
    Reading out;
    TaskRecord &task = out.task;
    task = baseline();
    task.Tname = summaryOf(event);
    if (icalproperty *note = icalcomponent_get_first_property(event, ICAL_DESCRIPTION_PROPERTY))
        task.Tbody = text(icalproperty_get_description(note));
    icalproperty *created = icalcomponent_get_first_property(event, ICAL_CREATED_PROPERTY);
    if (!created)
        created = icalcomponent_get_first_property(event, ICAL_DTSTAMP_PROPERTY);
    if (created) {
        const icaltimetype t = icalproperty_get_value(created) ? icalvalue_get_datetime(icalproperty_get_value(created))
                                                               : icaltime_null_time();
        if (!icaltime_is_null_time(t))
            task.Taddtime = dateTimeText(localOf(t));
    }

    icalproperty *startProperty = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    const icaltimetype start = icalcomponent_get_dtstart(event);
    if (!startProperty || icaltime_is_null_time(start)) {
        out.problem = QCoreApplication::translate("velmora", "没有开始时间（DTSTART）");
        return out;
    }
    if (icalproperty_get_first_parameter(startProperty, ICAL_TZID_PARAMETER) && !start.zone) {
        out.problem = QCoreApplication::translate("velmora", "无法识别的时区 %1")
                          .arg(text(icalparameter_get_tzid(
                              icalproperty_get_first_parameter(startProperty, ICAL_TZID_PARAMETER))));
        return out;
    }

    const int rules = countProperties(event, ICAL_RRULE_PROPERTY);
    const AlarmChoice alarm = chooseAlarm(event, start, rules > 0);
    if (alarm.problem) {
        out.problem = alarm.problem;
        return out;
    }
    out.alarmShift = alarm.shift;
    if (alarm.count > 1)
        out.adjustments.append(
            QCoreApplication::translate("velmora", "只保留了最早的一个提醒（共 %1 个）").arg(alarm.count));
    if (alarm.repeats)
        out.adjustments.append(QCoreApplication::translate("velmora", "提醒的重复（REPEAT）没有保留"));
    if (alarm.shift < 0)
        out.adjustments.append(
            QCoreApplication::translate("velmora", "在提醒的时间响起：开始前 %1 分钟").arg(minutesText(alarm.shift)));
    else if (alarm.shift > 0)
        out.adjustments.append(
            QCoreApplication::translate("velmora", "在提醒的时间响起：开始后 %1 分钟").arg(minutesText(alarm.shift)));
    if (!isFloating(start)) {
        const WallTime asWritten = wallOf(start);
        if (localOf(start) != asWritten) {
            const char *zone = start.zone ? icaltimezone_get_location(const_cast<icaltimezone *>(start.zone)) : nullptr;
            if (!zone && start.zone)
                zone = icaltimezone_get_tzid(const_cast<icaltimezone *>(start.zone));
            out.adjustments.append(QCoreApplication::translate("velmora", "时间从时区 %1 换算为本机时间")
                                       .arg(zone ? text(zone) : QStringLiteral("UTC")));
        }
    }

    out.ringStart = toMinute(localOf(start, alarm.shift));
    Schedule once;
    once.way = Schedule::Once {};
    once.start = out.ringStart.date();
    once.timeOfDay = out.ringStart.time();
    writeTo(once, task);

    if (rules == 0)
        return out;
    if (rules > 1) {
        out.problem = QCoreApplication::translate("velmora", "有不止一条重复规则（RRULE）");
        return out;
    }
    const icalrecurrencetype rule
        = icalproperty_get_rrule(icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY));
    const RuleReading read = scheduleOfRule(ruleText(rule),
        RuleStart { wallOf(start), bool(start.is_date), out.ringStart, alarm.shift }, xValue(event, XLunar));
    writeTo(read.schedule ? *read.schedule : read.fallback, task);
    if (!read.schedule) {
        out.problem = read.problem;
        if (read.ownFieldProblem)
            out.ownFieldProblem = read.problem;
    }
    return out;
}

// COUNT becomes the date of the last occurrence.
void readCount(icalcomponent *event, Reading &reading)
{
    icalproperty *p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
    if (!p || reading.problem)
        return;
    const icalrecurrencetype rule = icalproperty_get_rrule(p);
    if (rule.count <= 0)
        return;
    const icaltimetype start = icalcomponent_get_dtstart(event);
    RecurIterator it = iterate(rule, start);
    icaltimetype last = icaltime_null_time();
    int n = 0;
    for (icaltimetype t = it ? icalrecur_iterator_next(it.get()) : icaltime_null_time();
         !icaltime_is_null_time(t) && n < MaxCountExpansion; t = icalrecur_iterator_next(it.get()), ++n)
        last = t;
    if (icaltime_is_null_time(last) || n >= MaxCountExpansion) {
        reading.problem = QCoreApplication::translate("velmora", "重复规则 %1 在本程序中无法表示").arg(ruleText(rule));
        return;
    }
    const WallTime end = localOf(last, reading.alarmShift);
    reading.task.TendYN = 1;
    reading.task.Tenddate = dateText(end.date());
    reading.adjustments.append(QCoreApplication::translate("velmora", "重复次数（COUNT=%1）换成了结束日期 %2")
                                   .arg(rule.count)
                                   .arg(reading.task.Tenddate));
}

// ---- Checking that a task rings with an event ----------------------------------------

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

// Empty when the task rings exactly with the event's alarms over the years checked; else why.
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

// A lunar rule maps by RFC 7529's meaning alone: libical's expansion goes through ICU, whose
// Chinese calendar puts some new moons on another day than the official one (the eves of the
// Spring Festivals of 2027 and 2030), so it cannot be the measure. What the mapping cannot
// follow is refused here instead.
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

// ---- Writing ----------------------------------------------------------------------------

icalproperty *newRdate(icaltimetype t)
{
    icaldatetimeperiodtype value {};
    value.time = t;
    value.period = icalperiodtype_null_period();
    return icalproperty_new_rdate(value);
}

struct Writer {
    const IcalExportOptions &options;
    const HolidayCalendar &holidays;
    icaltimezone *zone = nullptr;

    explicit Writer(const IcalExportOptions &o)
        : options(o)
        , holidays(o.holidays ? *o.holidays : HolidayCalendar::current())
    {
        if (o.systemZone)
            zone = icaltimezone_get_builtin_timezone(QTimeZone::systemTimeZoneId().constData());
    }

    // A date-time as the event writes it: floating, or in the zone with its TZID.
    Property timed(icalproperty *(*make)(icaltimetype), const WallTime &t) const
    {
        icaltimetype v = icalTime(t, true);
        if (!zone)
            return Property(make(v));
        v = icaltime_set_timezone(&v, zone);
        Property p(make(v));
        if (!icalproperty_get_first_parameter(p.get(), ICAL_TZID_PARAMETER))
            icalproperty_add_parameter(p.get(), icalparameter_new_tzid(icaltimezone_get_tzid(zone)));
        return p;
    }

    QString untilText(QDate end, bool allDay) const
    {
        if (allDay)
            return end.toString(u"yyyyMMdd");
        const WallTime last = makeWallTime(end, QTime(23, 59, 59));
        if (!zone)
            return last.toString(u"yyyyMMdd'T'HHmmss");
        // With a zone UNTIL is written in UTC.
        const QDateTime inZone(end, QTime(23, 59, 59), QTimeZone(QTimeZone::systemTimeZoneId()));
        return inZone.toUTC().toString(u"yyyyMMdd'T'HHmmss'Z'");
    }

    // The holidays of the known years as exception dates and their make-up days as extra
    // dates, so that other programs ring on the same working days.
    void writeArrangement(
        icalcomponent *event, const Schedule &schedule, const WallTime &first, const QList<QTime> &times) const
    {
        const auto end = schedule.end ? schedule.end->last : std::nullopt;
        for (int year = first.date().year(); year <= first.date().year() + HolidayYearsAhead; ++year) {
            if (!holidays.knowsYear(year))
                continue;
            for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1)) {
                if (d < first.date() || (end && d > *end))
                    continue;
                const auto listed = holidays.listed(d);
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

    Component event(const UidTask &item, QString &why) const
    {
        why = uidProblem(item.uid);
        if (!why.isEmpty())
            return {};
        // Written as it will be read back, so that the X-VELMORA- fields below are compared with
        // what an importer gets.
        const TaskRecord task = portableTask(item.task);
        why = uiText(UndescribableReason);
        const auto outline = outlineOf(task, holidays);
        if (!outline)
            return {};
        const auto &times = outline->times;
        const auto &first = outline->first;
        const auto &form = outline->form;
        const Schedule &schedule = outline->schedule;

        Component event(icalcomponent_new(ICAL_VEVENT_COMPONENT));
        icalcomponent *e = event.get();
        adopt(e, Property(icalproperty_new_uid(item.uid.toUtf8().constData())));
        adopt(e, Property(icalproperty_new_dtstamp(utcTime(options.stamp))));
        if (const auto added = parseDateTime(task.Taddtime))
            adopt(e, Property(icalproperty_new_created(utcTime(QDateTime(added->date(), added->time())))));
        // Readers drop empty values; X-VELMORA-EMPTY keeps them.
        if (!task.Tname.isEmpty())
            adopt(e, Property(icalproperty_new_summary(task.Tname.toUtf8().constData())));
        if (task.Tbody != NoNote && !task.Tbody.isEmpty())
            adopt(e, Property(icalproperty_new_description(task.Tbody.toUtf8().constData())));
        if (form.allDay)
            adopt(e, Property(icalproperty_new_dtstart(icalTime(first, false))));
        else
            adopt(e, timed(icalproperty_new_dtstart, first));

        if (!form.rule.isEmpty()) {
            QString rule = form.rule;
            // A once-only task's repeats belong to its day alone.
            const auto end = std::holds_alternative<Schedule::Once>(schedule.way) ? std::optional<QDate>(first.date())
                : schedule.end                                                    ? schedule.end->last
                                                                                  : std::nullopt;
            if (end)
                rule += u";UNTIL=" + untilText(*end, form.allDay);
            Property p(icalproperty_new_from_string((QStringLiteral("RRULE:") + rule).toUtf8().constData()));
            if (!p)
                return {};
            adopt(e, std::move(p));
        }
        if (std::holds_alternative<Schedule::Workdays>(schedule.way))
            writeArrangement(e, schedule, first, times);
        if (const auto *lunar = std::get_if<Schedule::LunarYearly>(&schedule.way))
            addX(e, XLunar.constData(), QString::number(lunar->month) + u'/' + QString::number(lunar->day));

        if (form.alarm && task.TuseYN == 1) {
            Component alarm(icalcomponent_new(ICAL_VALARM_COMPONENT));
            adopt(alarm.get(), Property(icalproperty_new_action(ICAL_ACTION_DISPLAY)));
            adopt(alarm.get(), Property(icalproperty_new_trigger(icaltriggertype_from_int(0))));
            const QString shown = task.Tname.isEmpty() ? QStringLiteral("Velmora") : task.Tname;
            adopt(alarm.get(), Property(icalproperty_new_description(shown.toUtf8().constData())));
            adopt(e, std::move(alarm));
        }

        // What a reader of the properties above would take differently goes as X-VELMORA-.
        // Read from the text, as an importer will see it.
        const Component written = parse(serialize(e));
        if (!written)
            return {};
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
        return event;
    }

    Component calendar() const
    {
        Component cal(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
        adopt(cal.get(), Property(icalproperty_new_version("2.0")));
        adopt(cal.get(), Property(icalproperty_new_prodid(ProductId)));
        if (zone)
            adopt(cal.get(), Component(icalcomponent_new_clone(icaltimezone_get_component(zone))));
        return cal;
    }
};

// ---- Reading a calendar ---------------------------------------------------------------

// The task an event of this program describes: the properties read as for any event, then
// its X-VELMORA- fields over them.
std::optional<TaskRecord> ownTask(icalcomponent *event, QString &why)
{
    const Reading reading = readEvent(event);
    if (reading.ownFieldProblem) {
        why = *reading.ownFieldProblem;
        return std::nullopt;
    }
    TaskRecord task = reading.task;
    const QStringList empty = xValue(event, XEmpty).value_or(QString()).split(u',', Qt::SkipEmptyParts);
    for (const Field &field : Fields) {
        const QString name = QString::fromLatin1(field.name);
        if (const auto value = xValue(event, xName(field.name))) {
            if (!field.set(task, *value)) {
                why = QCoreApplication::translate("velmora", "本程序的字段 %1 无法读取").arg(name);
                return std::nullopt;
            }
        } else if (empty.contains(name, Qt::CaseInsensitive) && field.text) {
            (void)field.set(task, QString());
        }
    }
    return task;
}

QString uidOf(icalcomponent *component)
{
    icalproperty *p = icalcomponent_get_first_property(component, ICAL_UID_PROPERTY);
    return p ? text(icalproperty_get_uid(p)) : QString();
}

void readCalendar(icalcomponent *cal, IcalImport &out)
{
    // A single changed occurrence moves one ring of its series; the series cannot keep it.
    QSet<QString> changedSeries;
    for (icalcomponent *c = icalcomponent_get_first_component(cal, ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(cal, ICAL_VEVENT_COMPONENT)) {
        if (icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY))
            changedSeries.insert(uidOf(c));
    }
    const QString changed
        = QCoreApplication::translate("velmora", "重复事件中有单独改动过的一次（RECURRENCE-ID），无法原样保留");

    for (icalcomponent *c = icalcomponent_get_first_component(cal, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(cal, ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind kind = icalcomponent_isa(c);
        if (kind == ICAL_VTIMEZONE_COMPONENT)
            continue;
        const IcalNote note { uidOf(c), noteName(summaryOf(c)), {} };
        const auto skip = [&](const QString &reason) { out.skipped.append({ note.uid, note.name, reason }); };
        if (kind != ICAL_VEVENT_COMPONENT) {
            skip(QCoreApplication::translate("velmora", "不是日程事件（%1），只导入 VEVENT")
                     .arg(text(icalcomponent_kind_to_string(kind))));
            continue;
        }
        if (const QString why = uidProblem(note.uid); !why.isEmpty()) {
            skip(why);
            continue;
        }
        // A task's texts as they will be exported; a replaced control character is told. A task
        // the program cannot reckon with (fields no task can hold, a date beyond the calendars it
        // knows) would be a row that never rings and cannot be exported again.
        const auto take = [&](const TaskRecord &task, QStringList adjustments) {
            bool replaced = false;
            const TaskRecord portable = portableTask(task, &replaced);
            if (!outlineOf(portable, HolidayCalendar::current())) {
                skip(uiText(UndescribableReason));
                return;
            }
            out.tasks.append({ note.uid, portable });
            if (replaced)
                adjustments.append(QCoreApplication::translate("velmora", "文字中的控制字符换成了可见的符号"));
            if (!adjustments.isEmpty())
                out.adjusted.append(
                    { note.uid, note.name, adjustments.join(QCoreApplication::translate("velmora", "；")) });
        };
        if (changedSeries.contains(note.uid)) {
            // The series is reported once, by its main event.
            if (!icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY))
                skip(changed);
            continue;
        }
        if (icalproperty *status = icalcomponent_get_first_property(c, ICAL_STATUS_PROPERTY);
            status && icalproperty_get_status(status) == ICAL_STATUS_CANCELLED) {
            skip(QCoreApplication::translate("velmora", "事件已取消"));
            continue;
        }

        if (isOwnEvent(c)) {
            QString why;
            if (const auto task = ownTask(c, why))
                take(*task, {});
            else
                skip(why);
            continue;
        }

        if (countProperties(c, ICAL_RDATE_PROPERTY) > 0) {
            skip(QCoreApplication::translate("velmora", "有附加的日期（RDATE）"));
            continue;
        }
        if (countProperties(c, ICAL_EXRULE_PROPERTY) > 0) {
            skip(QCoreApplication::translate("velmora", "有排除规则（EXRULE）"));
            continue;
        }
        Reading reading = readEvent(c);
        if (!reading.problem && reading.task.Tway == WayLunarYearly)
            reading.problem = lunarProblem(c, reading);
        else
            readCount(c, reading);
        if (!reading.problem && reading.task.Tway != WayLunarYearly)
            reading.problem = compareRings(c, reading);
        if (reading.problem) {
            skip(*reading.problem);
            continue;
        }
        take(reading.task, reading.adjustments);
    }
}

} // namespace

QString noteName(const QString &name)
{
    QString line = portableText(name).text;
    line.replace(u'\n', u' ').replace(u'\t', u' ');
    return line;
}

IcalExport exportEvent(const UidTask &task, const IcalExportOptions &options)
{
    IcalExport out;
    const Writer writer(options);
    QString why;
    if (Component event = writer.event(task, why))
        out.data = serialize(event.get());
    else
        out.skipped.append({ task.uid, noteName(task.task.Tname), why });
    return out;
}

IcalExport exportCalendar(const QList<UidTask> &tasks, const IcalExportOptions &options)
{
    IcalExport out;
    const Writer writer(options);
    Component cal = writer.calendar();
    for (const UidTask &task : tasks) {
        QString why;
        if (Component event = writer.event(task, why))
            adopt(cal.get(), std::move(event));
        else
            out.skipped.append({ task.uid, noteName(task.task.Tname), why });
    }
    out.data = serialize(cal.get());
    return out;
}

IcalImport importCalendar(const QByteArray &data)
{
    IcalImport out;
    Component root = parse(data);
    if (!root) {
        out.errorString = QCoreApplication::translate("velmora", "不是 iCalendar 文件");
        return out;
    }
    if (icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT) {
        readCalendar(root.get(), out);
    } else {
        // Several calendars in one file come wrapped in one root.
        bool any = false;
        for (icalcomponent *c = icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT); c;
             c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT)) {
            readCalendar(c, out);
            any = true;
        }
        if (!any) {
            out.errorString = QCoreApplication::translate("velmora", "不是 iCalendar 文件");
            return out;
        }
    }
    out.readable = true;
    return out;
}

QString IcalImport::summaryText() const
{
    QStringList lines;
    lines.append(QCoreApplication::translate("velmora", "导入 %1 个任务，其中 %2 个有调整；跳过 %3 个。")
                     .arg(tasks.size())
                     .arg(adjusted.size())
                     .arg(skipped.size()));
    for (const IcalNote &n : adjusted)
        lines.append(QCoreApplication::translate("velmora", "调整：%1 — %2").arg(n.name, n.reason));
    for (const IcalNote &n : skipped)
        lines.append(QCoreApplication::translate("velmora", "跳过：%1 — %2").arg(n.name, n.reason));
    return lines.join(u'\n');
}

} // namespace velmora
