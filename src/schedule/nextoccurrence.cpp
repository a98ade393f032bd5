#include "schedule/nextoccurrence.h"

#include "schedule/lunarcalendar.h"
#include "store/tasktype.h"

#include <algorithm>

namespace velmora {

namespace {

// Holidays and weekends never run longer than this; an arrangement without a working day in
// so long is not one to follow, and the search ends rather than running on.
constexpr int MaxDaysToWorkday = 400;

// A repeat loop never needs more than a day's worth of one-minute steps: it starts today at
// the task's time and stops at the first step after now.
constexpr int MaxRepeatSteps = 1440;

// Day shifts beyond this cannot land on a date the store can hold (year 9999); rejecting them
// early keeps the arithmetic of damaged intervals from overflowing.
constexpr qint64 MaxDayShift = 4'000'000;
constexpr int LastStorableYear = 9999;

bool hasElapsed(const WallTime &t, const WallTime &now, int lead)
{
    return MinuteSpan(now, t) < lead;
}

NextTime checked(const WallTime &t)
{
    if (!t.isValid() || t.date().year() > LastStorableYear)
        return NextTime::unreadable();
    return NextTime::at(t);
}

std::optional<WallTime> addDays(const WallTime &t, qint64 days)
{
    if (days > MaxDayShift || days < -MaxDayShift)
        return std::nullopt;
    const WallTime shifted = t.addDays(days);
    if (!shifted.isValid())
        return std::nullopt;
    return shifted;
}

NextTime checked(const std::optional<WallTime> &t)
{
    return t ? checked(*t) : NextTime::unreadable();
}

// The same time of day on another date.
WallTime onDate(QDate date, const WallTime &t)
{
    return makeWallTime(date, t.time());
}

// The repetition within the day, shared by all ways.
class DayRepeat {
public:
    explicit DayRepeat(const DayRepeatRule &rule)
        : m_repeats(rule.on)
        , m_stepSeconds(qint64(rule.every) * (rule.unit == UnitMinutes ? 60 : 3600))
        , m_stopOn(rule.stopOn)
        , m_stopAt(parseTime(rule.stopAt))
    {
    }

    [[nodiscard]] bool repeats() const { return m_repeats; }
    [[nodiscard]] bool usable() const { return !m_repeats || m_stepSeconds > 0; }

    // A stop time that cannot be read counts as reached: repetition ends rather than running
    // on unchecked.
    [[nodiscard]] bool pastStop(const WallTime &t) const
    {
        if (!m_stopOn)
            return false;
        if (!m_stopAt)
            return true;
        return MinuteSpan(makeWallTime(t.date(), *m_stopAt), t) > 0;
    }

    // Steps from `from` (at least once) until a time that has not elapsed.
    [[nodiscard]] std::optional<WallTime> stepPast(WallTime from, const WallTime &now, int lead) const
    {
        if (m_stepSeconds <= 0)
            return std::nullopt;
        for (int i = 0; i < MaxRepeatSteps; ++i) {
            from = from.addSecs(m_stepSeconds);
            if (!from.isValid())
                return std::nullopt;
            if (!hasElapsed(from, now, lead))
                return from;
        }
        return std::nullopt;
    }

    // A later repeat on the day of the used-up base b, or none when the repeats run past the
    // stop time or into the next day: repeats never cross midnight.
    [[nodiscard]] std::optional<WallTime> laterSameDay(const WallTime &b, const WallTime &now, int lead) const
    {
        if (!m_repeats)
            return std::nullopt;
        const auto v = stepPast(b, now, lead);
        if (!v || pastStop(*v) || DaySpan(now, *v) > 0)
            return std::nullopt;
        return v;
    }

private:
    bool m_repeats;
    qint64 m_stepSeconds;
    bool m_stopOn;
    std::optional<QTime> m_stopAt;
};

bool maskIsReadable(QStringView mask)
{
    return mask.size() == 7 && std::all_of(mask.begin(), mask.end(), [](QChar c) { return c == u'0' || c == u'1'; });
}

// Day D of the given month at the given time; a day the month lacks becomes its last day.
WallTime monthOccurrence(int year, int month, int day, QTime time)
{
    const int last = QDate(year, month, 1).daysInMonth();
    return makeWallTime(QDate(year, month, std::min(day, last)), time);
}

struct YearMonth {
    int year;
    int month;

    [[nodiscard]] YearMonth next() const
    {
        return month == 12 ? YearMonth { year + 1, 1 } : YearMonth { year, month + 1 };
    }
};

std::optional<int> readWholeNumber(QStringView text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The weekly "advance from b": the next flagged day later in b's week, otherwise the first
// flagged day of the week `every` weeks after b's week, so that the spacing stays `every` weeks.
std::optional<WallTime> weeklyAdvance(const WallTime &b, qint64 every, QStringView mask)
{
    const int w = b.date().dayOfWeek();
    for (int g = w + 1; g <= 7; ++g) {
        if (mask[g - 1] == u'1')
            return addDays(b, g - w);
    }
    const int f = *NextFlaggedWeekday(mask, 1);
    return addDays(b, 7 * every - w + f);
}

// From weekday w to the flagged weekday f: later this week when f is not before w, otherwise
// in the week `every` weeks on.
qint64 daysToFlagged(int w, int f, qint64 every)
{
    return w <= f ? f - w : 7 * every - w + f;
}

// The tail shared by the recurring ways once today's base occurrence b is known: b itself
// while it has not elapsed, else a later repeat of the same day, else the way's following
// occurrence.
NextTime fromBase(
    const WallTime &b, const DayRepeat &repeat, const WallTime &now, int lead, const std::optional<WallTime> &following)
{
    if (!hasElapsed(b, now, lead))
        return checked(b);
    if (const auto v = repeat.laterSameDay(b, now, lead))
        return checked(*v);
    return checked(following);
}

std::optional<QDate> workdayOnOrAfter(QDate day, const HolidayCalendar &holidays)
{
    for (int i = 0; i < MaxDaysToWorkday && day.isValid(); ++i, day = day.addDays(1)) {
        if (holidays.isWorkday(day))
            return day;
    }
    return std::nullopt;
}

} // namespace

std::optional<int> NextFlaggedWeekday(QStringView dayMask, int fromDay)
{
    const auto flagged = [dayMask](int day) { return day <= dayMask.size() && dayMask[day - 1] == u'1'; };
    for (int i = std::max(fromDay, 1); i <= 7; ++i) {
        if (flagged(i))
            return i;
    }
    for (int i = 1; i <= 7; ++i) {
        if (flagged(i))
            return i;
    }
    return std::nullopt;
}

NextTime NextDailyTime(const ScheduleRule &rule, int lead, const WallTime &now)
{
    const auto s = parseDateTime(rule.start);
    const qint64 every = rule.number;
    const DayRepeat repeat(rule.repeat);
    if (!s || every < 1 || !repeat.usable())
        return NextTime::unreadable();
    if (!hasElapsed(*s, now, lead))
        return checked(*s);
    // Counted from today, not from the start: a task handled late keeps its spacing from now.
    const WallTime b = onDate(now.date(), *s);
    return fromBase(b, repeat, now, lead, addDays(b, every));
}

NextTime NextWeeklyTime(const ScheduleRule &rule, int lead, const WallTime &now)
{
    const auto s = parseDateTime(rule.start);
    const qint64 every = rule.number;
    const QStringView dayMask = rule.detail;
    const DayRepeat repeat(rule.repeat);
    if (!s || every < 1 || every > MaxDayShift / 7 || !repeat.usable() || !maskIsReadable(dayMask))
        return NextTime::unreadable();
    if (!NextFlaggedWeekday(dayMask, 1))
        return NextTime::none();

    if (DaySpan(now, *s) > 0) {
        const int w = s->date().dayOfWeek();
        return checked(addDays(*s, daysToFlagged(w, *NextFlaggedWeekday(dayMask, w), every)));
    }
    const int w = now.date().dayOfWeek();
    const auto b = addDays(onDate(now.date(), *s), daysToFlagged(w, *NextFlaggedWeekday(dayMask, w), every));
    if (!b)
        return NextTime::unreadable();
    return fromBase(*b, repeat, now, lead, weeklyAdvance(*b, every, dayMask));
}

NextTime NextMonthlyTime(const ScheduleRule &rule, int lead, const WallTime &now)
{
    const auto s = parseDateTime(rule.start);
    const auto time = parseTime(rule.timeOfDay);
    const qint64 dayOfMonth = rule.number;
    const DayRepeat repeat(rule.repeat);
    if (!s || !time || dayOfMonth < 1 || dayOfMonth > 31 || !repeat.usable())
        return NextTime::unreadable();
    const int d = int(dayOfMonth);
    const auto occurrence = [d, &time](YearMonth ym) { return monthOccurrence(ym.year, ym.month, d, *time); };

    YearMonth first { s->date().year(), s->date().month() };
    if (s->date().day() > d)
        first = first.next();
    if (const WallTime v = occurrence(first); DaySpan(now, v) > 0)
        return checked(v);

    const YearMonth current { now.date().year(), now.date().month() };
    // Composed afresh rather than added to b, so a day-31 task comes back on the 31st after a
    // short month instead of staying on the 30th.
    const WallTime following = occurrence(current.next());
    const WallTime b = occurrence(current);
    if (DaySpan(now, b) < 0)
        return checked(following);
    return fromBase(b, repeat, now, lead, following);
}

NextTime NextYearlyTime(const ScheduleRule &rule, int lead, const WallTime &now)
{
    const auto s = parseDateTime(rule.start);
    const auto time = parseTime(rule.timeOfDay);
    const qint64 month = rule.number;
    const auto d = readWholeNumber(rule.detail);
    const DayRepeat repeat(rule.repeat);
    if (!s || !time || !d || *d < 1 || *d > 31 || month < 1 || month > 12 || !repeat.usable())
        return NextTime::unreadable();
    const int m = int(month);
    const auto occurrence = [m, d, &time](int year) { return monthOccurrence(year, m, *d, *time); };

    const QDate sd = s->date();
    const bool startAfterOccurrence = sd.month() > m || (sd.month() == m && sd.day() > *d);
    if (const WallTime v = occurrence(sd.year() + (startAfterOccurrence ? 1 : 0)); DaySpan(now, v) > 0)
        return checked(v);

    // Composed afresh for next year, so 29 February comes back as the 29th in a leap year.
    const WallTime following = occurrence(now.date().year() + 1);
    const WallTime b = occurrence(now.date().year());
    if (DaySpan(now, b) < 0)
        return checked(following);
    return fromBase(b, repeat, now, lead, following);
}

NextTime NextLunarYearlyTime(const ScheduleRule &rule, int lead, const WallTime &now)
{
    const auto s = parseDateTime(rule.start);
    const auto time = parseTime(rule.timeOfDay);
    const qint64 month = rule.number;
    const auto d = readWholeNumber(rule.detail);
    const DayRepeat repeat(rule.repeat);
    if (!s || !time || !d || *d < 1 || *d > 30 || month < 1 || month > 12 || !repeat.usable())
        return NextTime::unreadable();
    const auto occurrence = [m = int(month), d, &time](int lunarYear) -> std::optional<WallTime> {
        if (const auto date = lunarYearlyDate(lunarYear, m, *d))
            return makeWallTime(*date, *time);
        return std::nullopt;
    };

    // Each lunar year's occurrence lies inside that year, so the years keep their order.
    const auto startYear = toLunar(s->date());
    if (!startYear)
        return NextTime::unreadable();
    auto first = occurrence(startYear->year);
    if (first && DaySpan(*s, *first) < 0)
        first = occurrence(startYear->year + 1);
    if (!first)
        return NextTime::unreadable();
    if (DaySpan(now, *first) > 0)
        return checked(*first);

    const auto thisYear = toLunar(now.date());
    if (!thisYear)
        return NextTime::unreadable();
    const auto following = occurrence(thisYear->year + 1);
    const auto b = occurrence(thisYear->year);
    if (!b || DaySpan(now, *b) < 0)
        return checked(following);
    return fromBase(*b, repeat, now, lead, following);
}

NextTime NextWorkdayTime(const ScheduleRule &rule, int lead, const WallTime &now, const HolidayCalendar &holidays)
{
    const auto s = parseDateTime(rule.start);
    const DayRepeat repeat(rule.repeat);
    if (!s || !repeat.usable())
        return NextTime::unreadable();
    const auto workdayAt = [&](QDate from) -> std::optional<WallTime> {
        if (const auto day = workdayOnOrAfter(from, holidays))
            return onDate(*day, *s);
        return std::nullopt;
    };

    if (DaySpan(now, *s) > 0)
        return checked(workdayAt(s->date()));
    const WallTime today = onDate(now.date(), *s);
    if (!holidays.isWorkday(now.date()))
        return checked(workdayAt(now.date().addDays(1)));
    return fromBase(today, repeat, now, lead, workdayAt(now.date().addDays(1)));
}

NextTime NextRepeatTime(const ScheduleRule &rule, int lead, const WallTime &now)
{
    const auto s = parseDateTime(rule.start);
    // The stop time is left to the caller here.
    DayRepeatRule withoutStop = rule.repeat;
    withoutStop.stopOn = false;
    const DayRepeat repeat(withoutStop);
    if (!s || !repeat.usable())
        return NextTime::unreadable();
    if (!repeat.repeats())
        return checked(*s);
    const WallTime t = hasElapsed(*s, now, lead) ? onDate(now.date(), *s) : *s;
    return checked(repeat.stepPast(t, now, lead));
}

} // namespace velmora
