// A schedule written as an RRULE: every way, the day's rings as hour and minute lists, and the
// days some months lack. And an RRULE read as a schedule, or the reason the program cannot follow
// it; what the export writes comes back as it was.

#include "sync/rulemapping.h"

#include <QTest>

using namespace velmora;

// Checks that a Schedule and an RRULE string map onto each other in both directions. writesTheRule
// gives a schedule and its ring times to ruleFormOf, then compares the rule text, the all-day flag
// and the alarm flag. readsTheRule gives a rule, a RuleStart and an optional lunar field to
// scheduleOfRule, then compares either the schedule it reads or its problem text, along with the
// once-only fallback. whatIsWrittenComesBack writes a schedule, adds UNTIL as the export does, and
// reads the result back. The metatype declarations let Schedule and RuleStart serve as QTest data
// columns.
Q_DECLARE_METATYPE(velmora::Schedule)
Q_DECLARE_METATYPE(velmora::RuleStart)

namespace {

// Builds the base schedule for most rows. Its start is fixed on a Tuesday, so rows that need
// another start day move it with startingOn.
Schedule schedule(Schedule::WayRule way, QTime time = QTime(9, 0))
{
    Schedule s;
    s.way = way;
    s.start = QDate(2024, 3, 5);
    s.timeOfDay = time;
    return s;
}

Schedule repeating(Schedule s, int every, RepeatUnit unit, std::optional<QTime> stop)
{
    // The optional QTime is rewrapped because optional<QTime> does not convert to
    // optional<RepeatStop>. A nullopt stop leaves the day's repeats with no RepeatStop.
    s.repeat = InDayRepeat { every, unit, stop ? std::optional<RepeatStop>(RepeatStop { *stop }) : std::nullopt };
    return s;
}

Schedule startingOn(Schedule s, QDate start)
{
    s.start = start;
    return s;
}

Schedule endingOn(Schedule s, QDate last)
{
    s.end = EndDate { last };
    return s;
}

// An event starting at `written` whose first ring is `shift` seconds later.
RuleStart startAt(const WallTime &written, qint64 shift = 0)
{
    // The false marks a timed event; the whole-day row passes true. The ring is DTSTART moved by
    // shift, so with 22:00 and a shift of 2*3600 the first ring falls at 00:00 the next day.
    return RuleStart { written, false, written.addSecs(shift), shift };
}

WallTime at(QDate day, QTime time)
{
    return makeWallTime(day, time);
}

// This is the problem text scheduleOfRule gives for a rule it cannot follow. Rows pass the rule as
// it comes back, which can differ in part order from the input: BYHOUR moves ahead of BYMONTHDAY,
// and BYMONTHDAY ahead of BYMONTH.
QString cannot(const QString &rule)
{
    return u"重复规则 "_qs + rule + u" 在本程序中无法表示"_qs;
}

} // namespace

// Each _data slot fills the named columns that the matching test slot fetches with QFETCH.
class TestRuleMapping : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writesTheRule_data();
    void writesTheRule();
    void readsTheRule_data();
    void readsTheRule();
    void whatIsWrittenComesBack_data();
    void whatIsWrittenComesBack();
};

void TestRuleMapping::writesTheRule_data()
{
    QTest::addColumn<Schedule>("schedule");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<bool>("allDay");

    // Repeats hourly from the 09:00 default up to 11:00. That gives rings at 9, 10 and 11, which
    // are written as BYHOUR=9,10,11;BYMINUTE=0.
    const auto hourly = [](Schedule s) { return repeating(s, 1, RepeatUnit::Hours, QTime(11, 0)); };
    QTest::newRow("daily") << schedule(Schedule::Daily { 1 }) << u"FREQ=DAILY"_qs << false;
    QTest::newRow("every 3 days, hourly to 11:00")
        << hourly(schedule(Schedule::Daily { 3 })) << u"FREQ=DAILY;INTERVAL=3;BYHOUR=9,10,11;BYMINUTE=0"_qs << false;
    // Every 50 minutes from 09:00 gives 09:00, 09:50 and 10:40. BYHOUR=9,10 crossed with
    // BYMINUTE=0,40,50 would add 09:40, 10:00 and 10:50, so only the first ring is written.
    QTest::newRow("rings that no hour and minute lists give")
        << repeating(schedule(Schedule::Daily { 1 }), 50, RepeatUnit::Minutes, QTime(10, 40)) << u"FREQ=DAILY"_qs
        << false;
    // Weekday numbers run from 1 for Monday to 7 for Sunday. An interval of 1 writes no INTERVAL
    // part, as the daily row shows.
    QTest::newRow("every 2 weeks, Monday and Sunday")
        << schedule(Schedule::Weekly { 2, WeekdaySet { 1, 7 } }) << u"FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,SU"_qs << false;
    QTest::newRow("monthly on the 28th, hourly") << hourly(schedule(Schedule::Monthly { 28 }))
                                                 << u"FREQ=MONTHLY;BYMONTHDAY=28;BYHOUR=9,10,11;BYMINUTE=0"_qs << false;
    // Day 31 is written as the last of days 28 to 31, so short months ring on their last day. The
    // hourly lists are dropped here, and readsTheRule refuses this form when it carries BYHOUR.
    QTest::newRow("monthly on the 31st: the last day there is, without the rings' lists")
        << hourly(schedule(Schedule::Monthly { 31 })) << u"FREQ=MONTHLY;BYMONTHDAY=28,29,30,31;BYSETPOS=-1"_qs << false;
    QTest::newRow("yearly on 30 April") << schedule(Schedule::Yearly { 4, 30 })
                                        << u"FREQ=YEARLY;BYMONTH=4;BYMONTHDAY=30"_qs << false;
    // February 29 becomes the last of days 28 and 29, so in common years the ring falls on the
    // 28th.
    QTest::newRow("yearly on 29 February")
        << schedule(Schedule::Yearly { 2, 29 }) << u"FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=28,29;BYSETPOS=-1"_qs << false;
    QTest::newRow("lunar 八月十五") << schedule(Schedule::LunarYearly { 8, 15 })
                                    << u"RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=8;BYMONTHDAY=15"_qs << false;
    // SKIP=BACKWARD moves the ring to the 29th in lunar months without a 30th. Without it, reading
    // refuses the rule with its own message.
    QTest::newRow("lunar 腊月三十 falls back to the 29th")
        << schedule(Schedule::LunarYearly { 12, 30 })
        << u"RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=12;BYMONTHDAY=30;SKIP=BACKWARD"_qs << false;
    QTest::newRow("working days") << schedule(Schedule::Workdays {}) << u"FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR"_qs << false;
    // A once-only schedule writes no rule at all. Its alarm stays on because it is not all-day.
    QTest::newRow("once: no rule") << schedule(Schedule::Once {}) << QString() << false;
    // For a once-only task the 11:00 stop is not counted as a ring, so only 9 and 10 are listed.
    // The UNTIL the export adds keeps the rule to that single day.
    QTest::newRow("once with its day's repeats")
        << hourly(schedule(Schedule::Once {})) << u"FREQ=DAILY;BYHOUR=9,10;BYMINUTE=0"_qs << false;
    // Start-up schedules become whole-day daily events, which the alarm check below expects to
    // have no alarm.
    QTest::newRow("at start-up: every day, a whole day")
        << schedule(Schedule::AtStartup {}) << u"FREQ=DAILY"_qs << true;
}

void TestRuleMapping::writesTheRule()
{
    QFETCH(Schedule, schedule);
    QFETCH(QString, rule);
    QFETCH(bool, allDay);

    // The ring times come from the schedule itself, so the BYHOUR and BYMINUTE lists follow its
    // repeat settings.
    const RuleForm form = ruleFormOf(schedule, schedule.ringTimesOfDay());
    QCOMPARE(form.rule, rule);
    QCOMPARE(form.allDay, allDay);
    // Nothing rings for an event that stands for the program's start.
    QCOMPARE(form.alarm, !allDay);
}

void TestRuleMapping::readsTheRule_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<RuleStart>("start");
    QTest::addColumn<std::optional<QString>>("lunar");
    QTest::addColumn<Schedule>("expected"); // when no problem
    // An empty problem means the rule was read.
    QTest::addColumn<QString>("problem");

    // This is the DTSTART day of most rows. Being a Wednesday, weekday 3, it is what a weekly rule
    // without BYDAY takes.
    const QDate wednesday(2024, 3, 6);
    const WallTime nine = at(wednesday, QTime(9, 0));
    const auto on
        = [&](Schedule::WayRule way, QTime time = QTime(9, 0)) { return startingOn(schedule(way, time), wednesday); };
    const std::optional<QString> none;
    // This placeholder is never compared: it fills the expected column of rows that must fail,
    // whose schedule is empty.
    const Schedule unused;

    QTest::newRow("every 2 days") << u"FREQ=DAILY;INTERVAL=2"_qs << startAt(nine) << none << on(Schedule::Daily { 2 })
                                  << QString();
    // A daily rule limited to weekdays reads as weekly, every 1 week, on Monday and Friday.
    QTest::newRow("daily on listed weekdays: weekly")
        << u"FREQ=DAILY;BYDAY=MO,FR"_qs << startAt(nine) << none << on(Schedule::Weekly { 1, { 1, 5 } }) << QString();
    // With INTERVAL=2 the listed weekdays cannot be read as a weekly schedule, so the rule is
    // refused.
    QTest::newRow("every 2 days on listed weekdays") << u"FREQ=DAILY;INTERVAL=2;BYDAY=MO"_qs << startAt(nine) << none
                                                     << unused << cannot(u"FREQ=DAILY;INTERVAL=2;BYDAY=MO"_qs);
    QTest::newRow("weekly without days: DTSTART's")
        << u"FREQ=WEEKLY;INTERVAL=3"_qs << startAt(nine) << none << on(Schedule::Weekly { 3, { 3 } }) << QString();
    QTest::newRow("the first Monday of the month")
        << u"FREQ=MONTHLY;BYDAY=1MO"_qs << startAt(nine) << none << unused << cannot(u"FREQ=MONTHLY;BYDAY=1MO"_qs);
    // A plain monthly rule from the 31st skips months without one, while the program rings on
    // their last day. This mismatch gets its own message rather than cannot().
    QTest::newRow("monthly on DTSTART's 31st skips months")
        << u"FREQ=MONTHLY"_qs << startAt(at(QDate(2024, 1, 31), QTime(9, 0))) << none << unused
        << u"按月的第 31 日重复会跳过没有这一天的月份，本程序则在这些月份的最后一天提醒"_qs;
    QTest::newRow("the clamped 31st with several rings a day")
        << u"FREQ=MONTHLY;BYMONTHDAY=28,29,30,31;BYSETPOS=-1;BYHOUR=9,10"_qs << startAt(nine) << none << unused
        << cannot(u"FREQ=MONTHLY;BYHOUR=9,10;BYMONTHDAY=28,29,30,31;BYSETPOS=-1"_qs);
    // The same mismatch applies to February 29: the message is the monthly one, with day 29.
    QTest::newRow("yearly on DTSTART's 29 February skips years")
        << u"FREQ=YEARLY"_qs << startAt(at(QDate(2024, 2, 29), QTime(9, 0))) << none << unused
        << u"按月的第 29 日重复会跳过没有这一天的月份，本程序则在这些月份的最后一天提醒"_qs;
    // Yearly schedules hold only a month and a day, and no interval is read for them.
    QTest::newRow("every 2 years") << u"FREQ=YEARLY;INTERVAL=2"_qs << startAt(nine) << none << unused
                                   << cannot(u"FREQ=YEARLY;INTERVAL=2"_qs);
    // This is the rule from the lunar 30th row without SKIP=BACKWARD, and it is refused.
    QTest::newRow("lunar 30th skipped in short months")
        << u"RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=12;BYMONTHDAY=30"_qs << startAt(nine) << none << unused
        << u"农历三十的规则会跳过只有二十九天的月份，本程序则在二十九日提醒"_qs;
    // Leap months, written 5L, are refused, as is month 13 below.
    QTest::newRow("lunar leap month") << u"RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=5L;BYMONTHDAY=1"_qs << startAt(nine)
                                      << none << unused
                                      << cannot(u"RSCALE=CHINESE;FREQ=YEARLY;BYMONTHDAY=1;BYMONTH=5L"_qs);
    QTest::newRow("lunar month 13") << u"RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=13;BYMONTHDAY=1"_qs << startAt(nine) << none
                                    << unused << cannot(u"RSCALE=CHINESE;FREQ=YEARLY;BYMONTHDAY=1;BYMONTH=13"_qs);
    QTest::newRow("another calendar") << u"RSCALE=HEBREW;FREQ=YEARLY;BYMONTH=1;BYMONTHDAY=1"_qs << startAt(nine) << none
                                      << unused << cannot(u"RSCALE=HEBREW;FREQ=YEARLY;BYMONTHDAY=1;BYMONTH=1"_qs);
    QTest::newRow("by week number") << u"FREQ=YEARLY;BYWEEKNO=10"_qs << startAt(nine) << none << unused
                                    << cannot(u"FREQ=YEARLY;BYWEEKNO=10"_qs);

    // The day's rings.
    QTest::newRow("hourly to 11:00") << u"FREQ=DAILY;BYHOUR=9,10,11"_qs << startAt(nine) << none
                                     << repeating(on(Schedule::Daily { 1 }), 1, RepeatUnit::Hours, QTime(11, 0))
                                     << QString();
    // The rings are 23:00, 23:20 and 23:40. The next step would land at midnight, so the stop is
    // left empty rather than set to 23:40.
    QTest::newRow("every 20 minutes to midnight: no stop")
        << u"FREQ=DAILY;BYHOUR=23;BYMINUTE=0,20,40"_qs << startAt(at(wednesday, QTime(23, 0))) << none
        << repeating(on(Schedule::Daily { 1 }, QTime(23, 0)), 20, RepeatUnit::Minutes, std::nullopt) << QString();
    // The gaps of 1 and 2 hours fit no single repeat step.
    QTest::newRow("uneven rings") << u"FREQ=DAILY;BYHOUR=9,10,12"_qs << startAt(nine) << none << unused
                                  << cannot(u"FREQ=DAILY;BYHOUR=9,10,12"_qs);
    // The ring at 8 lies before DTSTART's 9:00, which the schedule's first ring must be.
    QTest::newRow("a ring before DTSTART's")
        << u"FREQ=DAILY;BYHOUR=8,9"_qs << startAt(nine) << none << unused << cannot(u"FREQ=DAILY;BYHOUR=8,9"_qs);
    QTest::newRow("another second") << u"FREQ=DAILY;BYSECOND=30"_qs << startAt(nine) << none << unused
                                    << cannot(u"FREQ=DAILY;BYSECOND=30"_qs);
    // A shift of 2 hours moves 22:00 and 23:00 to 00:00 and 01:00 on Thursday. The schedule starts
    // that day at midnight and repeats hourly to 01:00.
    QTest::newRow("rings moved by the alarm into the next day")
        << u"FREQ=DAILY;BYHOUR=22,23"_qs << startAt(at(wednesday, QTime(22, 0)), 2 * 3600) << none
        << repeating(startingOn(schedule(Schedule::Daily { 1 }, QTime(0, 0)), wednesday.addDays(1)), 1,
               RepeatUnit::Hours, QTime(1, 0))
        << QString();
    // A shift of 90 minutes gives 23:30 on one day and 00:30 on the next, which one day's repeats
    // cannot hold.
    QTest::newRow("rings the alarm moves across midnight")
        << u"FREQ=DAILY;BYHOUR=22,23"_qs << startAt(at(wednesday, QTime(22, 0)), 90 * 60) << none << unused
        << cannot(u"FREQ=DAILY;BYHOUR=22,23"_qs);
    // In a whole-day event DTSTART and the ring are both midnight. It reads as a plain daily
    // schedule at 00:00.
    QTest::newRow("a whole day rings once")
        << u"FREQ=DAILY"_qs << RuleStart { at(wednesday, QTime(0, 0)), true, at(wednesday, QTime(0, 0)), 0 } << none
        << on(Schedule::Daily { 1 }, QTime(0, 0)) << QString();

    // The end: the last day whose first ring UNTIL reaches.
    QTest::newRow("until before the day's ring") << u"FREQ=DAILY;UNTIL=20240310T080000"_qs << startAt(nine) << none
                                                 << endingOn(on(Schedule::Daily { 1 }), QDate(2024, 3, 9)) << QString();
    // UNTIL moves by the same -30 minutes as the ring, to 08:30 on the 10th. That still reaches
    // the 08:30 ring, so the 10th is the last day.
    QTest::newRow("until moved by the alarm as the ring is")
        << u"FREQ=DAILY;UNTIL=20240310T090000"_qs << startAt(nine, -30 * 60) << none
        << endingOn(on(Schedule::Daily { 1 }, QTime(8, 30)), QDate(2024, 3, 10)) << QString();
    // A date-only UNTIL includes that day; the 20th is a Wednesday, the weekly day.
    QTest::newRow("until a date") << u"FREQ=WEEKLY;UNTIL=20240320"_qs << startAt(nine) << none
                                  << endingOn(on(Schedule::Weekly { 1, { 3 } }), QDate(2024, 3, 20)) << QString();

    // The program's own lunar field decides the way.
    QTest::newRow("lunar field") << u"RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=8;BYMONTHDAY=15"_qs << startAt(nine)
                                 << std::optional<QString>(u"8/15"_qs) << on(Schedule::LunarYearly { 8, 15 })
                                 << QString();
    // The lunar field overrides the rule's BYMONTH. A field of 0/15 gives month 0 and a finished
    // schedule, while 13/15 is refused as unreadable.
    Schedule finishedLunar = on(Schedule::LunarYearly { 0, 15 });
    finishedLunar.finished = true;
    QTest::newRow("lunar field of a finished task")
        << u"RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=8;BYMONTHDAY=15"_qs << startAt(nine)
        << std::optional<QString>(u"0/15"_qs) << finishedLunar << QString();
    QTest::newRow("lunar field out of range")
        << u"RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=8;BYMONTHDAY=15"_qs << startAt(nine)
        << std::optional<QString>(u"13/15"_qs) << unused << u"本程序的字段 LUNAR 无法读取"_qs;
}

void TestRuleMapping::readsTheRule()
{
    QFETCH(QString, rule);
    QFETCH(RuleStart, start);
    QFETCH(std::optional<QString>, lunar);
    QFETCH(Schedule, expected);
    QFETCH(QString, problem);

    // The fallback is filled even when the rule is read, and both checks below cover every row.
    const RuleReading read = scheduleOfRule(rule, start, lunar);
    QCOMPARE(read.problem, problem);
    // A schedule is returned exactly when no problem is reported.
    QCOMPARE(read.schedule.has_value(), problem.isEmpty());
    if (read.schedule)
        QCOMPARE(*read.schedule, expected);
    // A rule not followed leaves a once-only task at the first ring.
    QCOMPARE(read.fallback.way.index(), Schedule::WayRule(Schedule::Once {}).index());
    // The fallback rings at start.ring, which is DTSTART moved by the shift, not at DTSTART
    // itself.
    QCOMPARE(read.fallback.startTime(), start.ring);
}

void TestRuleMapping::whatIsWrittenComesBack_data()
{
    QTest::addColumn<Schedule>("written"); // starting on its first ring, as DTSTART does
    // This is the schedule expected back, which differs from written only where a row says so.
    QTest::addColumn<Schedule>("read");

    const auto from = [](Schedule::WayRule way, QDate start) { return startingOn(schedule(way), start); };
    const auto hourly = [](Schedule s) { return repeating(s, 1, RepeatUnit::Hours, QTime(11, 0)); };
    const QDate tuesday(2024, 3, 5);
    // Most rows expect the written schedule back unchanged.
    const auto same = [](const Schedule &s) { return std::pair { s, s }; };
    const auto row = [](const char *name, std::pair<Schedule, Schedule> rows) {
        QTest::newRow(name) << rows.first << rows.second;
    };
    // Working days come back as a weekly rule from Monday to Friday, because the rule carries no
    // working-days marker.
    const Schedule mondayToFriday = from(Schedule::Weekly { 1, { 1, 2, 3, 4, 5 } }, tuesday);
    row("daily", same(from(Schedule::Daily { 1 }, tuesday)));
    // Here UNTIL=20240630T235959 is added below, and it reads back as an end on 30 June.
    row("every 3 days to an end, hourly",
        same(endingOn(hourly(from(Schedule::Daily { 3 }, tuesday)), QDate(2024, 6, 30))));
    row("every 15 minutes, no stop",
        same(repeating(from(Schedule::Daily { 1 }, tuesday), 15, RepeatUnit::Minutes, std::nullopt)));
    // The export writes rings that no lists give apart; the rule names the first.
    row("every 45 minutes",
        { repeating(from(Schedule::Daily { 1 }, tuesday), 45, RepeatUnit::Minutes, std::nullopt),
            from(Schedule::Daily { 1 }, tuesday) });
    row("every 2 weeks, Tuesday and Sunday", same(from(Schedule::Weekly { 2, { 2, 7 } }, tuesday)));
    row("monthly on the 15th, hourly", same(hourly(from(Schedule::Monthly { 15 }, QDate(2024, 3, 15)))));
    row("monthly on the 31st", same(from(Schedule::Monthly { 31 }, QDate(2024, 3, 31))));
    row("yearly on 8 March", same(from(Schedule::Yearly { 3, 8 }, QDate(2024, 3, 8))));
    row("yearly on 29 February", same(from(Schedule::Yearly { 2, 29 }, QDate(2024, 2, 29))));
    // The start is 30 April, the day that 31 April falls back to, since the written row starts on
    // its first ring.
    row("yearly on 31 April", same(from(Schedule::Yearly { 4, 31 }, QDate(2024, 4, 30))));
    row("lunar 八月十五", same(from(Schedule::LunarYearly { 8, 15 }, QDate(2024, 9, 17))));
    row("lunar 腊月三十, hourly", same(hourly(from(Schedule::LunarYearly { 12, 30 }, QDate(2025, 1, 28)))));
    // The export writes the way of these apart; the rule says the rest.
    row("working days", { from(Schedule::Workdays {}, tuesday), mondayToFriday });
    // Its stop is not a ring of its own.
    row("once with its day's repeats",
        { hourly(from(Schedule::Once {}, tuesday)),
            endingOn(repeating(from(Schedule::Daily { 1 }, tuesday), 1, RepeatUnit::Hours, QTime(10, 0)), tuesday) });
    // A start-up task is written as a whole-day daily event, so it comes back as daily at 00:00
    // with no way of telling it apart.
    QTest::newRow("at start-up") << from(Schedule::AtStartup {}, tuesday)
                                 << startingOn(schedule(Schedule::Daily { 1 }, QTime(0, 0)), tuesday);
}

void TestRuleMapping::whatIsWrittenComesBack()
{
    QFETCH(Schedule, written);
    QFETCH(Schedule, read);

    const RuleForm form = ruleFormOf(written, written.ringTimesOfDay());
    QString rule = form.rule;
    // The end as the export adds it: a once-only task's repeats end with its day.
    const bool once = std::holds_alternative<Schedule::Once>(written.way);
    // A once-only task ends on its start day; other schedules end on their own end date, if they
    // have one. Timed rules use 23:59:59 so that every ring of the last day falls before UNTIL;
    // for example an end of 2024-06-30 becomes 20240630T235959.
    if (const auto end = once ? std::optional<QDate>(written.start) : written.end ? written.end->last : std::nullopt)
        rule += u";UNTIL=" + end->toString(form.allDay ? u"yyyyMMdd"_qs : u"yyyyMMdd'T'235959"_qs);
    std::optional<QString> lunar;
    // The lunar field is written as month/day, for example 8/15, which readsTheRule's lunar rows
    // also use.
    if (const auto *l = std::get_if<Schedule::LunarYearly>(&written.way))
        lunar = QString::number(l->month) + u'/' + QString::number(l->day);
    // A whole-day DTSTART is midnight of the start day; otherwise it is the schedule's first ring.
    const WallTime start = form.allDay ? makeWallTime(written.start, QTime(0, 0)) : written.startTime();

    // The shift is zero, so the ring equals DTSTART, as it does for a rule this program exported.
    const RuleReading back = scheduleOfRule(rule, RuleStart { start, form.allDay, start, 0 }, lunar);
    QVERIFY2(back.schedule, qPrintable(back.problem));
    QCOMPARE(*back.schedule, read);
}

QTEST_GUILESS_MAIN(TestRuleMapping)
#include "tst_rulemapping.moc"
