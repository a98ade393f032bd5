// A schedule written as an RRULE: every way, the day's rings as hour and minute lists, and the
// days some months lack.

#include "sync/rulemapping.h"

#include <QTest>

using namespace velmora;

Q_DECLARE_METATYPE(velmora::Schedule)

namespace {

Schedule schedule(Schedule::WayRule way, QTime time = QTime(9, 0))
{
    Schedule s;
    s.way = way;
    s.start = QDate(2024, 3, 5);
    s.timeOfDay = time;
    return s;
}

Schedule repeating(Schedule s, int every, RepeatUnit unit, QTime stop)
{
    s.repeat = InDayRepeat { every, unit, RepeatStop { stop } };
    return s;
}

} // namespace

class TestRuleMapping : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writesTheRule_data();
    void writesTheRule();
};

void TestRuleMapping::writesTheRule_data()
{
    QTest::addColumn<Schedule>("schedule");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<bool>("allDay");

    const auto hourly = [](Schedule s) { return repeating(s, 1, RepeatUnit::Hours, QTime(11, 0)); };
    QTest::newRow("daily") << schedule(Schedule::Daily { 1 }) << u"FREQ=DAILY"_qs << false;
    QTest::newRow("every 3 days, hourly to 11:00")
        << hourly(schedule(Schedule::Daily { 3 })) << u"FREQ=DAILY;INTERVAL=3;BYHOUR=9,10,11;BYMINUTE=0"_qs << false;
    QTest::newRow("rings that no hour and minute lists give")
        << repeating(schedule(Schedule::Daily { 1 }), 50, RepeatUnit::Minutes, QTime(10, 40)) << u"FREQ=DAILY"_qs
        << false;
    QTest::newRow("every 2 weeks, Monday and Sunday")
        << schedule(Schedule::Weekly { 2, WeekdaySet { 1, 7 } }) << u"FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,SU"_qs << false;
    QTest::newRow("monthly on the 28th, hourly") << hourly(schedule(Schedule::Monthly { 28 }))
                                                 << u"FREQ=MONTHLY;BYMONTHDAY=28;BYHOUR=9,10,11;BYMINUTE=0"_qs << false;
    QTest::newRow("monthly on the 31st: the last day there is, without the rings' lists")
        << hourly(schedule(Schedule::Monthly { 31 })) << u"FREQ=MONTHLY;BYMONTHDAY=28,29,30,31;BYSETPOS=-1"_qs << false;
    QTest::newRow("yearly on 30 April") << schedule(Schedule::Yearly { 4, 30 })
                                        << u"FREQ=YEARLY;BYMONTH=4;BYMONTHDAY=30"_qs << false;
    QTest::newRow("yearly on 29 February")
        << schedule(Schedule::Yearly { 2, 29 }) << u"FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=28,29;BYSETPOS=-1"_qs << false;
    QTest::newRow("lunar 八月十五") << schedule(Schedule::LunarYearly { 8, 15 })
                                    << u"RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=8;BYMONTHDAY=15"_qs << false;
    QTest::newRow("lunar 腊月三十 falls back to the 29th")
        << schedule(Schedule::LunarYearly { 12, 30 })
        << u"RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=12;BYMONTHDAY=30;SKIP=BACKWARD"_qs << false;
    QTest::newRow("working days") << schedule(Schedule::Workdays {}) << u"FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR"_qs << false;
    QTest::newRow("once: no rule") << schedule(Schedule::Once {}) << QString() << false;
    QTest::newRow("once with its day's repeats")
        << hourly(schedule(Schedule::Once {})) << u"FREQ=DAILY;BYHOUR=9,10;BYMINUTE=0"_qs << false;
    QTest::newRow("at start-up: every day, a whole day")
        << schedule(Schedule::AtStartup {}) << u"FREQ=DAILY"_qs << true;
}

void TestRuleMapping::writesTheRule()
{
    QFETCH(Schedule, schedule);
    QFETCH(QString, rule);
    QFETCH(bool, allDay);

    const RuleForm form = ruleFormOf(schedule, schedule.ringTimesOfDay());
    QCOMPARE(form.rule, rule);
    QCOMPARE(form.allDay, allDay);
    // Nothing rings for an event that stands for the program's start.
    QCOMPARE(form.alarm, !allDay);
}

QTEST_GUILESS_MAIN(TestRuleMapping)
#include "tst_rulemapping.moc"
