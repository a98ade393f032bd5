// The scan's status text for a due row, the row colours by status and the band colour texts.

#include "schedule/statustext.h"

#include <QTest>

using namespace velmora;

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

class TestStatusText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scanStatus_data();
    void scanStatus();
    void colours_data();
    void colours();
    void bandColourText_data();
    void bandColourText();
};

void TestStatusText::scanStatus_data()
{
    QTest::addColumn<TaskRecord>("task");
    QTest::addColumn<WallTime>("now");
    QTest::addColumn<QString>("expected");

    const QString running = StatusRunning.toString();
    const QString scheduled = StatusScheduled.toString();
    const QString finished = StatusFinished.toString();
    const QString mar5 = QStringLiteral("2024-03-05");
    const QString mar10 = QStringLiteral("2024-03-10");
    const QString eight = QStringLiteral("08:00");
    const QString bad = QStringLiteral("2024-02-30");

    // Once-only: finished from the start second on.
    QTest::newRow("once: at its start second") << row(WayOnce, 0, mar5, mar5, eight) << at(2024, 3, 5, 8) << finished;
    QTest::newRow("once: a second before")
        << row(WayOnce, 1, mar5, mar5, eight) << at(2024, 3, 5, 7, 59, 59) << scheduled;
    QTest::newRow("once: unreadable start") << row(WayOnce, 0, bad, mar5, eight) << at(2024, 3, 5, 8) << finished;
    QTest::newRow("once: unreadable time")
        << row(WayOnce, 0, mar5, mar5, QStringLiteral("8h")) << at(2024, 3, 1) << finished;

    // At start-up: by calendar days only.
    QTest::newRow("startup: start day reached")
        << row(WayAtStartup, 0, mar5, mar5, QStringLiteral("23:59")) << at(2024, 3, 5, 0, 1) << running;
    QTest::newRow("startup: start day ahead")
        << row(WayAtStartup, 0, mar5, mar5, eight) << at(2024, 3, 4, 23, 59) << scheduled;
    QTest::newRow("startup: unreadable start, no end")
        << row(WayAtStartup, 0, bad, mar5, eight) << at(2024, 3, 1) << running;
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
    QTest::newRow("weekly: a minute before the start")
        << row(WayWeekly, 0, mar5, mar5, eight) << at(2024, 3, 5, 7, 59, 59) << scheduled;
    QTest::newRow("monthly: unreadable start, no end")
        << row(WayMonthly, 0, bad, mar5, eight) << at(2024, 3, 1) << running;

    // Recurring ways with an end: by seconds, the end first.
    QTest::newRow("yearly: at the end second")
        << row(WayYearly, 1, mar5, mar10, eight) << at(2024, 3, 10, 8) << running;
    QTest::newRow("daily: a second after the end")
        << row(WayDaily, 1, mar5, mar10, eight) << at(2024, 3, 10, 8, 0, 1) << finished;
    QTest::newRow("daily: a second before the start with an end")
        << row(WayDaily, 1, mar5, mar10, eight) << at(2024, 3, 5, 7, 59, 59) << scheduled;
    QTest::newRow("daily: unreadable end") << row(WayDaily, 1, mar5, bad, eight) << at(2024, 3, 6) << finished;
    QTest::newRow("daily: unreadable start with an end")
        << row(WayDaily, 1, bad, mar10, eight) << at(2024, 3, 6) << scheduled;
    QTest::newRow("daily: unreadable time with an end")
        << row(WayDaily, 1, mar5, mar10, QString()) << at(2024, 3, 6) << finished;
    QTest::newRow("end flag other than 1 counts as set")
        << row(WayDaily, 2, mar5, mar10, eight) << at(2024, 3, 11) << finished;
}

void TestStatusText::scanStatus()
{
    QFETCH(TaskRecord, task);
    QFETCH(WallTime, now);
    QFETCH(QString, expected);
    QCOMPARE(scanStatusText(task, now), expected);
}

void TestStatusText::colours_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("colour");
    QTest::addColumn<QString>("rgb"); // "r,g,b", or empty for the palette's window text

    QTest::newRow("not enabled") << StatusDisabled.toString() << int(StatusColour::Grey) << "125,125,125";
    QTest::newRow("unreadable") << StatusUnreadable.toString() << int(StatusColour::Grey) << "125,125,125";
    QTest::newRow("finished") << StatusFinished.toString() << int(StatusColour::LightBlue) << "125,125,255";
    QTest::newRow("temporary done") << StatusDone.toString() << int(StatusColour::LightBlue) << "125,125,255";
    QTest::newRow("scheduled") << StatusScheduled.toString() << int(StatusColour::WindowText) << "";
    QTest::newRow("temporary pending") << StatusPending.toString() << int(StatusColour::WindowText) << "";
    QTest::newRow("running") << StatusRunning.toString() << int(StatusColour::Blue) << "0,0,255";
    QTest::newRow("ringing state is no status: blue")
        << QStringLiteral("正在提醒") << int(StatusColour::Blue) << "0,0,255";
    QTest::newRow("empty text: blue") << QString() << int(StatusColour::Blue) << "0,0,255";
}

void TestStatusText::colours()
{
    QFETCH(QString, status);
    QFETCH(int, colour);
    QFETCH(QString, rgb);

    const StatusColour c = statusColour(status);
    QCOMPARE(int(c), colour);
    const auto fixed = fixedRgb(c);
    QCOMPARE(fixed ? QStringLiteral("%1,%2,%3").arg(fixed->red).arg(fixed->green).arg(fixed->blue) : QString(), rgb);
}

void TestStatusText::bandColourText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rgb"); // "r,g,b", or empty when refused

    QTest::newRow("ringing band is azure") << BandRinging.toString() << "0,173,255";
    QTest::newRow("clear band is white") << BandClear.toString() << "255,255,255";
    QTest::newRow("grey in stored form") << QStringLiteral("&H7D7D7D") << "125,125,125";
    QTest::newRow("light blue: blue is the high byte") << QStringLiteral("&HFF7D7D") << "125,125,255";
    QTest::newRow("short form is red") << QStringLiteral("&hff") << "255,0,0";
    QTest::newRow("trailing long marker") << QStringLiteral("&HFFAD00&") << "0,173,255";
    QTest::newRow("no prefix") << QStringLiteral("FFAD00") << "";
    QTest::newRow("no digits") << QStringLiteral("&H") << "";
    QTest::newRow("seven digits") << QStringLiteral("&H1FFAD00") << "";
    QTest::newRow("not hex") << QStringLiteral("&HFFAG00") << "";
}

void TestStatusText::bandColourText()
{
    QFETCH(QString, text);
    QFETCH(QString, rgb);
    const auto parsed = parseBgrColourText(text);
    QCOMPARE(
        parsed ? QStringLiteral("%1,%2,%3").arg(parsed->red).arg(parsed->green).arg(parsed->blue) : QString(), rgb);
}

QTEST_GUILESS_MAIN(TestStatusText)
#include "tst_statustext.moc"
