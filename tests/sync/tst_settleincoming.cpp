// A task brought in from a calendar file or another calendar is made due at its next occurrence
// from now, or comes in finished when its schedule is over.

#include "platform/clock.h"
#include "support/testsupport.h"
#include "sync/settleincoming.h"

#include <QTest>

using namespace velmora;
using velmora::test::at;
using velmora::test::dailyTask;
using namespace Qt::StringLiterals;

// Checks how settleIncoming fixes a task record brought in from elsewhere, with the clock at 09:00
// on the day of now. Each row sets the way, start date, time, Tspace and Taddtime, then compares
// the returned Arrival and the fields it rewrites. A Due task gets TNextDotime at its next
// occurrence from now. An Ended one gets Tspace 0 and TNextDotime now.
Q_DECLARE_METATYPE(Arrival)

class TestSettleIncoming : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void settle_data();
    void settle();
};

void TestSettleIncoming::settle_data()
{
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("startDate");
    QTest::addColumn<QString>("time");
    QTest::addColumn<qint64>("space");
    QTest::addColumn<QString>("added");
    QTest::addColumn<Arrival>("arrival");
    QTest::addColumn<QString>("next");
    QTest::addColumn<qint64>("spaceAfter");
    QTest::addColumn<QString>("addedAfter");

    // This string equals the time passed to settleIncoming below, so rows that expect "now"
    // compare against it.
    const QString now = u"2026-12-16 09:00:00"_s;
    const QString old = u"2024-01-01 07:00:00"_s;
    // Never at once for a start long past: at the next occurrence.
    QTest::newRow("daily, started long ago") << int(WayDaily) << u"2024-01-01"_s << u"08:00"_s << qint64(1) << old
                                             << Arrival::Due << u"2026-12-17 08:00:00"_s << qint64(1) << old;
    QTest::newRow("once, still ahead") << int(WayOnce) << u"2026-12-20"_s << u"08:00"_s << qint64(1) << old
                                       << Arrival::Due << u"2026-12-20 08:00:00"_s << qint64(1) << old;
    // A start in the current minute, 09:00 against now at 09:00, still counts as ahead and is due
    // at once.
    QTest::newRow("once, in the current minute")
        << int(WayOnce) << u"2026-12-16"_s << u"09:00"_s << qint64(1) << old << Arrival::Due << now << qint64(1) << old;
    // Over: finished rather than lost, and said so only when it was not finished already.
    QTest::newRow("once, gone") << int(WayOnce) << u"2026-12-10"_s << u"08:00"_s << qint64(1) << old << Arrival::Ended
                                << now << qint64(0) << old;
    // A task that arrives with Tspace already 0 reports Due, not Ended, and keeps its fields.
    QTest::newRow("once, gone, finished there")
        << int(WayOnce) << u"2026-12-10"_s << u"08:00"_s << qint64(0) << old << Arrival::Due << now << qint64(0) << old;
    // A time that cannot be read ends the task in the same way as a past one.
    QTest::newRow("time unreadable") << int(WayOnce) << u"2026-12-20"_s << u"8 o'clock"_s << qint64(1) << old
                                     << Arrival::Ended << now << qint64(0) << old;
    // An empty Taddtime is filled with now; a set one is kept as it is.
    QTest::newRow("no added time") << int(WayDaily) << u"2024-01-01"_s << u"08:00"_s << qint64(1) << QString()
                                   << Arrival::Due << u"2026-12-17 08:00:00"_s << qint64(1) << now;
}

void TestSettleIncoming::settle()
{
    QFETCH(int, way);
    QFETCH(QString, startDate);
    QFETCH(QString, time);
    QFETCH(qint64, space);
    QFETCH(QString, added);
    QFETCH(Arrival, arrival);
    QFETCH(QString, next);
    QFETCH(qint64, spaceAfter);
    QFETCH(QString, addedAfter);

    // dailyTask supplies the remaining fields, and the row's values overwrite the ones under test.
    TaskRecord task = dailyTask(u"t"_s, u"2020-01-01 00:00:00"_s);
    task.Tway = way;
    task.Tstartdate = startDate;
    task.Ttime = time;
    task.Tspace = space;
    task.Taddtime = added;
    QCOMPARE(settleIncoming(task, at(2026, 12, 16, 9, 0)), arrival);
    QCOMPARE(task.TNextDotime, next);
    QCOMPARE(task.Tspace, spaceAfter);
    QCOMPARE(task.Taddtime, addedAfter);
}

QTEST_GUILESS_MAIN(TestSettleIncoming)

#include "tst_settleincoming.moc"
