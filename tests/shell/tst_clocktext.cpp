// The clock caption and the tray tip, whose second line is the lunar day.

#include "shell/clocktext.h"
#include "support/testsupport.h"

#include <QTest>

using namespace velmora;
using velmora::test::at;

class TestClockText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void texts_data();
    void texts();
};

void TestClockText::texts_data()
{
    QTest::addColumn<WallTime>("now");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tip");

    // The caption gives name, version, weekday and the date and time, with no leading zero on
    // month, day or hour but two digits for minutes and seconds. The tip gives the date and
    // weekday, then the lunar day on a second line.
    QTest::newRow("Monday morning") << at(2024, 5, 6, 9, 5, 12) << "Velmora 1.02 - 今天星期一 2024-5-6 9:05:12"
                                    << "Velmora:2024-5-6 星期一\n农历三月廿八";
    QTest::newRow("Sunday, two-digit parts")
        << at(2024, 12, 29, 23, 59, 59) << "Velmora 1.02 - 今天星期日 2024-12-29 23:59:59"
        << "Velmora:2024-12-29 星期日\n农历冬月廿九";
    QTest::newRow("midnight: a one-digit hour")
        << at(2024, 1, 1, 0, 0, 0) << "Velmora 1.02 - 今天星期一 2024-1-1 0:00:00"
        << "Velmora:2024-1-1 星期一\n农历冬月二十";
    // A date past the lunar table drops the second line of the tip and keeps the caption
    // unchanged.
    QTest::newRow("after the lunar table: one line")
        << at(2101, 6, 1, 8, 0, 0) << "Velmora 1.02 - 今天星期三 2101-6-1 8:00:00"
        << "Velmora:2101-6-1 星期三";
}

void TestClockText::texts()
{
    QFETCH(WallTime, now);
    QFETCH(QString, caption);
    QFETCH(QString, tip);
    QCOMPARE(clockCaption(u"1.02", now), caption);
    QCOMPARE(trayTip(now), tip);
}

QTEST_GUILESS_MAIN(TestClockText)
#include "tst_clocktext.moc"
