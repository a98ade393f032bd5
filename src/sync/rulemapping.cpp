#include "sync/rulemapping.h"

#include <QDate>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <array>

namespace velmora {

namespace {

constexpr std::array<const char *, 7> WeekdayCodes { "MO", "TU", "WE", "TH", "FR", "SA", "SU" };

bool fitsHourMinuteLists(const QList<QTime> &times, QList<int> *hours, QList<int> *minutes)
{
    QSet<int> h;
    QSet<int> m;
    for (const QTime &t : times) {
        h.insert(t.hour());
        m.insert(t.minute());
    }
    *hours = h.values();
    *minutes = m.values();
    std::sort(hours->begin(), hours->end());
    std::sort(minutes->begin(), minutes->end());
    return qsizetype(hours->size()) * minutes->size() == times.size();
}

QString numberList(const QList<int> &values)
{
    QStringList parts;
    for (int v : values)
        parts.append(QString::number(v));
    return parts.join(u',');
}

// The days of the month from 28 up to d, of which the rule takes the last there is.
QString clampedDays(int d)
{
    QList<int> days;
    for (int i = 28; i <= d; ++i)
        days.append(i);
    return u";BYMONTHDAY=" + numberList(days) + u";BYSETPOS=-1";
}

QString weekdayCodes(WeekdaySet days)
{
    QStringList codes;
    for (int day = 1; day <= 7; ++day) {
        if (days.contains(day))
            codes.append(QString::fromLatin1(WeekdayCodes[size_t(day - 1)]));
    }
    return codes.join(u',');
}

} // namespace

int shortestMonth(int month)
{
    return month == 2 ? 28 : QDate(2001, month, 1).daysInMonth();
}

RuleForm ruleFormOf(const Schedule &schedule, const QList<QTime> &times)
{
    QList<int> hours;
    QList<int> minutes;
    const bool lists = times.size() > 1 && fitsHourMinuteLists(times, &hours, &minutes);
    const QString byTime
        = lists ? QString(u";BYHOUR=" + numberList(hours) + u";BYMINUTE=" + numberList(minutes)) : QString();
    const auto interval
        = [](qint64 every) { return every > 1 ? QString(u";INTERVAL=" + QString::number(every)) : QString(); };
    // A day some months lack: the last of 28 … D, one ring a day.
    const auto monthDay = [&](int d, int shortest) {
        return d > shortest ? clampedDays(d) : QString(u";BYMONTHDAY=" + QString::number(d) + byTime);
    };
    const auto rule = [](QString text) { return RuleForm { std::move(text) }; };
    return std::visit(
        Overloaded {
            [&](const Schedule::Daily &d) { return rule(u"FREQ=DAILY" + interval(d.every) + byTime); },
            [&](const Schedule::Weekly &w) {
                return rule(u"FREQ=WEEKLY" + interval(w.every) + u";BYDAY=" + weekdayCodes(w.days) + byTime);
            },
            [&](const Schedule::Monthly &m) { return rule(u"FREQ=MONTHLY" + monthDay(m.day, 28)); },
            [&](const Schedule::Yearly &y) {
                return rule(
                    u"FREQ=YEARLY;BYMONTH=" + QString::number(y.month) + monthDay(y.day, shortestMonth(y.month)));
            },
            [&](const Schedule::LunarYearly &l) {
                // RFC 7529: day 30 of a 29-day month falls back to its 29th, as the task does.
                return rule(u"RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=" + QString::number(l.month) + u";BYMONTHDAY="
                    + QString::number(l.day) + (l.day == 30 ? QStringLiteral(";SKIP=BACKWARD") : QString()) + byTime);
            },
            [&](const Schedule::Workdays &) { return rule(u"FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR" + byTime); },
            // The repeats of its one day, when they fit the lists.
            [&](const Schedule::Once &) { return rule(lists ? QString(u"FREQ=DAILY" + byTime) : QString()); },
            [](const Schedule::AtStartup &) {
                return RuleForm { QStringLiteral("FREQ=DAILY"), true, false };
            },
        },
        schedule.way);
}

} // namespace velmora
