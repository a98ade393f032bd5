// The lunar calendar table: day by day against Debian's python3-lunardate, both ways of conversion, the
// yearly lunar occurrence and the texts shown.

#include "schedule/lunarcalendar.h"

#include <QProcess>
#include <QTest>

using namespace velmora;

namespace {

const QString Python = QStringLiteral("/usr/bin/python3");
const QDate FirstDay(1901, 2, 19);
const QDate LastCompared(2099, 12, 31);

} // namespace

class TestLunarCalendar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void agreesWithLunardate();
    void roundTrip();
    void yearlyDate_data();
    void yearlyDate();
    void dateText_data();
    void dateText();
};

// python3-lunardate keeps the almanacs as published. The table agrees on every day: the seven past
// months whose almanacs began a day away from today's astronomy are taken as published, and in 2057
// and 2060, where almanacs disagree, the astronomy computed here (China Standard Time) is what
// lunardate has too.
void TestLunarCalendar::agreesWithLunardate()
{
    // One line per day, "year month leap day", from a real lunardate run by Debian's python.
    const QString script
        = QStringLiteral("import datetime, sys\n"
                         "from lunardate import LunarDate\n"
                         "d = datetime.date(%1, %2, %3)\n"
                         "end = datetime.date(%4, %5, %6)\n"
                         "out = []\n"
                         "while d <= end:\n"
                         "    r = LunarDate.fromSolarDate(d.year, d.month, d.day)\n"
                         "    out.append('%d %d %d %d' % (r.year, r.month, int(r.isLeapMonth), r.day))\n"
                         "    d += datetime.timedelta(days=1)\n"
                         "sys.stdout.write('\\n'.join(out) + '\\n')\n")
              .arg(FirstDay.year())
              .arg(FirstDay.month())
              .arg(FirstDay.day())
              .arg(LastCompared.year())
              .arg(LastCompared.month())
              .arg(LastCompared.day());
    QProcess probe;
    probe.start(Python, { QStringLiteral("-c"), QStringLiteral("import lunardate") });
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        QSKIP("/usr/bin/python3 cannot import lunardate (Debian package python3-lunardate)");

    QProcess python;
    python.start(Python, { QStringLiteral("-c"), script });
    QVERIFY(python.waitForFinished(300000));
    QCOMPARE(python.exitCode(), 0);
    const QList<QByteArray> lines = python.readAllStandardOutput().split('\n');

    int compared = 0;
    QDate day = FirstDay;
    for (const QByteArray &line : lines) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> f = line.split(' ');
        QCOMPARE(f.size(), 4);
        const LunarDate expected { f[0].toInt(), f[1].toInt(), f[2] == "1", f[3].toInt() };
        const std::optional<LunarDate> actual = toLunar(day);
        QVERIFY2(actual, qPrintable(day.toString(Qt::ISODate)));
        if (*actual != expected) {
            QFAIL(qPrintable(QStringLiteral("%1: table %2-%3%4-%5, lunardate %6")
                                 .arg(day.toString(Qt::ISODate))
                                 .arg(actual->year)
                                 .arg(actual->leap ? u"闰" : u"")
                                 .arg(actual->month)
                                 .arg(actual->day)
                                 .arg(QString::fromLatin1(line))));
        }
        ++compared;
        day = day.addDays(1);
    }
    QCOMPARE(day, LastCompared.addDays(1));
    QCOMPARE(compared, FirstDay.daysTo(LastCompared) + 1);
}

void TestLunarCalendar::roundTrip()
{
    QVERIFY(!toLunar(FirstDay.addDays(-1)));
    QCOMPARE(toLunar(FirstDay), (LunarDate { 1901, 1, false, 1 }));

    std::optional<LunarDate> previous;
    QDate day = FirstDay;
    for (;; day = day.addDays(1)) {
        const std::optional<LunarDate> lunar = toLunar(day);
        if (!lunar)
            break;
        QCOMPARE(fromLunar(lunar->year, lunar->month, lunar->leap, lunar->day), day);
        if (previous && lunar->day != previous->day + 1) {
            // A month ends on its 29th or 30th, as long as the table says, and the next one starts.
            QCOMPARE(lunar->day, 1);
            QCOMPARE(previous->day, monthLength(previous->year, previous->month, previous->leap));
        }
        previous = lunar;
    }
    QCOMPARE(previous->year, LunarLastYear);
    QCOMPARE(previous->month, 12);
    QVERIFY(day.year() == LunarLastYear + 1);

    for (int year = LunarFirstYear; year <= LunarLastYear; ++year) {
        const int leap = leapMonth(year);
        for (int month = 1; month <= 12; ++month)
            QCOMPARE(monthLength(year, month, true) != 0, month == leap);
    }
    QVERIFY(!fromLunar(2025, 6, false, 31));
    QVERIFY(!fromLunar(2025, 5, true, 1));
    QVERIFY(!fromLunar(LunarFirstYear - 1, 1, false, 1));
    QVERIFY(!fromLunar(LunarLastYear + 1, 1, false, 1));
}

void TestLunarCalendar::yearlyDate_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QDate>("expected");

    QTest::newRow("八月十五 2024") << 2024 << 8 << 15 << QDate(2024, 9, 17);
    QTest::newRow("正月初一 2025") << 2025 << 1 << 1 << QDate(2025, 1, 29);
    // 腊月 2024 has 29 days: its 三十 is the 29th, the eve of 2025's 正月初一.
    QTest::newRow("腊月三十, 29-day 腊月") << 2024 << 12 << 30 << QDate(2025, 1, 28);
    QTest::newRow("腊月三十, 30-day 腊月") << 2023 << 12 << 30 << QDate(2024, 2, 9);
    // 2025 repeats 六月: month 6 is always the ordinary one, never 闰六月 (2025-07-25).
    QTest::newRow("六月初一 2025, leap year") << 2025 << 6 << 1 << QDate(2025, 6, 25);
    QTest::newRow("七月初一 2025 after the leap") << 2025 << 7 << 1 << QDate(2025, 8, 23);
    QTest::newRow("first year") << 1901 << 1 << 1 << QDate(1901, 2, 19);
    QTest::newRow("year before the table") << 1900 << 1 << 1 << QDate();
    QTest::newRow("year after the table") << 2101 << 1 << 1 << QDate();
    QTest::newRow("month 0") << 2025 << 0 << 1 << QDate();
    QTest::newRow("month 13") << 2025 << 13 << 1 << QDate();
    QTest::newRow("day 0") << 2025 << 1 << 0 << QDate();
    QTest::newRow("day 31") << 2025 << 1 << 31 << QDate();
}

void TestLunarCalendar::yearlyDate()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(QDate, expected);

    const std::optional<QDate> date = lunarYearlyDate(year, month, day);
    QCOMPARE(date.value_or(QDate()), expected);
    if (month == 12 && day == 30)
        QCOMPARE(toLunar(date->addDays(1)), (LunarDate { year + 1, 1, false, 1 }));
}

void TestLunarCalendar::dateText_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");

    QTest::newRow("正月初一") << QDate(2025, 1, 29) << QStringLiteral("正月初一");
    QTest::newRow("腊月三十") << QDate(2024, 2, 9) << QStringLiteral("腊月三十");
    QTest::newRow("闰六月初一") << QDate(2025, 7, 25) << QStringLiteral("闰六月初一");
    QTest::newRow("八月十五") << QDate(2024, 9, 17) << QStringLiteral("八月十五");
    QTest::newRow("冬月二十") << QDate(2026, 1, 8) << QStringLiteral("冬月二十");
    QTest::newRow("冬月廿六") << QDate(2027, 1, 3) << QStringLiteral("冬月廿六");
    QTest::newRow("初十") << QDate(2025, 2, 7) << QStringLiteral("正月初十");
}

void TestLunarCalendar::dateText()
{
    QFETCH(QDate, date);
    QFETCH(QString, text);

    const std::optional<LunarDate> lunar = toLunar(date);
    QVERIFY(lunar);
    QCOMPARE(lunarDateText(*lunar), text);
}

QTEST_GUILESS_MAIN(TestLunarCalendar)
#include "tst_lunarcalendar.moc"
