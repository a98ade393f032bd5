// The scan's status for a due row, the texts and row colours of the statuses, and the band colour.

#include "schedule/statustext.h"

#include <QTest>

#include <algorithm>

using namespace velmora;
using namespace Qt::StringLiterals;

namespace {

WallTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return makeWallTime(QDate(y, mo, d), QTime(h, mi, s));
}

TaskRecord row(int way, int endYN, const QString &start, const QString &end, const QString &time)
{
    TaskRecord t;
    t.Tway = way;
    t.TendYN = endYN;
    t.Tstartdate = start;
    t.Tenddate = end;
    t.Ttime = time;
    return t;
}

} // namespace

Q_DECLARE_METATYPE(velmora::TaskRecord)
Q_DECLARE_METATYPE(velmora::TaskStatus)

class TestStatusText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scanStatus_data();
    void scanStatus();
    void textsAndColours_data();
    void textsAndColours();
    void ringingBandIsAzure();
};

// Each row pairs a task, a moment and the expected status, and most rows sit on a boundary: a
// second or a minute either side of the start, or the last day of the range. The string bad names
// 30 February, which QDate cannot read, so the rows that use it cover unreadable dates.
void TestStatusText::scanStatus_data()
{
    QTest::addColumn<TaskRecord>("task");
    QTest::addColumn<WallTime>("now");
    QTest::addColumn<TaskStatus>("expected");

    const TaskStatus running = TaskStatus::Running;
    const TaskStatus scheduled = TaskStatus::Scheduled;
    const TaskStatus finished = TaskStatus::Finished;
    const QString mar5 = QStringLiteral("2024-03-05");
    const QString mar10 = QStringLiteral("2024-03-10");
    const QString eight = QStringLiteral("08:00");
    const QString bad = QStringLiteral("2024-02-30");

    // Once-only: finished from the start second on.
    QTest::newRow("once: at its start second") << row(WayOnce, 0, mar5, mar5, eight) << at(2024, 3, 5, 8) << finished;
    // The end flag makes no difference for a once-only row. At 7:59:59 the row is still Scheduled,
    // while 8:00:00 in the row above already counts as Finished.
    QTest::newRow("once: a second before")
        << row(WayOnce, 1, mar5, mar5, eight) << at(2024, 3, 5, 7, 59, 59) << scheduled;
    // An unreadable start date or time on a once-only row gives Finished, even on 1 March, which
    // is before any readable start could fall.
    QTest::newRow("once: unreadable start") << row(WayOnce, 0, bad, mar5, eight) << at(2024, 3, 5, 8) << finished;
    QTest::newRow("once: unreadable time")
        << row(WayOnce, 0, mar5, mar5, QStringLiteral("8h")) << at(2024, 3, 1) << finished;

    // At start-up: by calendar days only.
    QTest::newRow("startup: start day reached")
        << row(WayAtStartup, 0, mar5, mar5, QStringLiteral("23:59")) << at(2024, 3, 5, 0, 1) << running;
    // At start-up rows compare calendar days only. At 00:01 on 5 March the row above is Running
    // although its time is 23:59, and at 23:59 on 4 March this row is still Scheduled.
    QTest::newRow("startup: start day ahead")
        << row(WayAtStartup, 0, mar5, mar5, eight) << at(2024, 3, 4, 23, 59) << scheduled;
    // Without an end, an unreadable start counts as Running. With an end, an unreadable start
    // gives Scheduled and an unreadable end gives Finished.
    QTest::newRow("startup: unreadable start, no end")
        << row(WayAtStartup, 0, bad, mar5, eight) << at(2024, 3, 1) << running;
    // With an end, the whole end day still counts as running: 23:59 on 10 March is Running, and
    // midnight on 11 March is Finished.
    QTest::newRow("startup: last day still running")
        << row(WayAtStartup, 1, mar5, mar10, eight) << at(2024, 3, 10, 23, 59) << running;
    QTest::newRow("startup: day after the end")
        << row(WayAtStartup, 1, mar5, mar10, eight) << at(2024, 3, 11) << finished;
    QTest::newRow("startup: before the start with an end")
        << row(WayAtStartup, 1, mar5, mar10, eight) << at(2024, 3, 4) << scheduled;
    QTest::newRow("startup: unreadable end") << row(WayAtStartup, 1, mar5, bad, eight) << at(2024, 3, 6) << finished;
    QTest::newRow("startup: unreadable start with an end")
        << row(WayAtStartup, 1, bad, mar10, eight) << at(2024, 3, 6) << scheduled;

    // Recurring ways without an end: by minutes from the start.
    QTest::newRow("daily: in the start minute")
        << row(WayDaily, 0, mar5, mar5, eight) << at(2024, 3, 5, 8, 0, 59) << running;
    // Recurring rows without an end compare whole minutes. 8:00:59 in the row above is Running,
    // and 7:59:59 falls in the minute before the start, so it is Scheduled.
    QTest::newRow("weekly: a minute before the start")
        << row(WayWeekly, 0, mar5, mar5, eight) << at(2024, 3, 5, 7, 59, 59) << scheduled;
    // An unreadable start with no end gives Running, the same as for the start-up way.
    QTest::newRow("monthly: unreadable start, no end")
        << row(WayMonthly, 0, bad, mar5, eight) << at(2024, 3, 1) << running;

    // Recurring ways with an end: by seconds, the end first.
    QTest::newRow("yearly: at the end second")
        << row(WayYearly, 1, mar5, mar10, eight) << at(2024, 3, 10, 8) << running;
    // Recurring rows with an end compare seconds and check the end first. 8:00:00 on 10 March in
    // the row above is still Running, and 8:00:01 is Finished.
    QTest::newRow("daily: a second after the end")
        << row(WayDaily, 1, mar5, mar10, eight) << at(2024, 3, 10, 8, 0, 1) << finished;
    QTest::newRow("daily: a second before the start with an end")
        << row(WayDaily, 1, mar5, mar10, eight) << at(2024, 3, 5, 7, 59, 59) << scheduled;
    // With an end, an unreadable end date gives Finished, an unreadable start date gives
    // Scheduled, and an empty time gives Finished.
    QTest::newRow("daily: unreadable end") << row(WayDaily, 1, mar5, bad, eight) << at(2024, 3, 6) << finished;
    QTest::newRow("daily: unreadable start with an end")
        << row(WayDaily, 1, bad, mar10, eight) << at(2024, 3, 6) << scheduled;
    QTest::newRow("daily: unreadable time with an end")
        << row(WayDaily, 1, mar5, mar10, QString()) << at(2024, 3, 6) << finished;
    // Any nonzero end flag counts as having an end, so flag 2 on 11 March gives Finished, as flag
    // 1 would.
    QTest::newRow("end flag other than 1 counts as set")
        << row(WayDaily, 2, mar5, mar10, eight) << at(2024, 3, 11) << finished;
}

void TestStatusText::scanStatus()
{
    QFETCH(TaskRecord, task);
    QFETCH(WallTime, now);
    QFETCH(TaskStatus, expected);
    // The call is qualified with velmora:: because inside the class the test slot of the same name
    // hides the free function.
    QCOMPARE(velmora::scanStatus(task, now), expected);
}

// Each status maps to a fixed caption and a StatusColour. Grey, LightBlue and Blue have fixed
// values, written "r,g,b" in the rgb column. WindowText has no fixed value, so its rgb is the
// empty string.
void TestStatusText::textsAndColours_data()
{
    QTest::addColumn<TaskStatus>("status");
    QTest::addColumn<QString>("text"); // as the list has always kept and sorted it
    QTest::addColumn<int>("colour");
    QTest::addColumn<QString>("rgb"); // "r,g,b", or empty for the palette's window text

    QTest::newRow("not enabled") << TaskStatus::Disabled << u"未启用"_s << int(StatusColour::Grey) << "125,125,125";
    QTest::newRow("unreadable") << TaskStatus::Unreadable << u"无法读取"_s << int(StatusColour::Grey) << "125,125,125";
    QTest::newRow("finished") << TaskStatus::Finished << u"已完成"_s << int(StatusColour::LightBlue) << "125,125,255";
    QTest::newRow("temporary done") << TaskStatus::Done << u"已执行"_s << int(StatusColour::LightBlue) << "125,125,255";
    QTest::newRow("scheduled") << TaskStatus::Scheduled << u"已安排"_s << int(StatusColour::WindowText) << "";
    QTest::newRow("temporary pending") << TaskStatus::Pending << u"待执行"_s << int(StatusColour::WindowText) << "";
    QTest::newRow("running") << TaskStatus::Running << u"执行中"_s << int(StatusColour::Blue) << "0,0,255";
}

void TestStatusText::textsAndColours()
{
    QFETCH(TaskStatus, status);
    QFETCH(QString, text);
    QFETCH(int, colour);
    QFETCH(QString, rgb);

    QCOMPARE(statusText(status).toString(), text);
    const StatusColour c = statusColour(status);
    QCOMPARE(int(c), colour);
    const auto fixed = fixedRgb(c);
    // fixedRgb returns an optional, and an empty one becomes an empty QString so that the
    // WindowText rows compare equal to "".
    QCOMPARE(fixed ? QStringLiteral("%1,%2,%3").arg(fixed->red).arg(fixed->green).arg(fixed->blue) : QString(), rgb);
    // Every status is listed once, for the column that must fit them all.
    QCOMPARE(std::count(TaskStatuses.cbegin(), TaskStatuses.cend(), status), 1);
}

void TestStatusText::ringingBandIsAzure()
{
    // The ringing band has the fixed colour 0,173,255. RowHighlight::None has no colour, so
    // highlightRgb returns an empty optional.
    QCOMPARE(highlightRgb(RowHighlight::Ringing), std::optional<Rgb>(Rgb { 0, 173, 255 }));
    QVERIFY(!highlightRgb(RowHighlight::None));
}

QTEST_GUILESS_MAIN(TestStatusText)
#include "tst_statustext.moc"
