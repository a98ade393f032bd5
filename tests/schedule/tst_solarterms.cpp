// The solar term table: published almanac dates, 24 terms in order every year, and agreement with
// the lunar table, whose months were numbered by the principal terms.

#include "schedule/lunarcalendar.h"
#include "schedule/solarterms.h"

#include <QTest>

using namespace velmora;

namespace {

SolarTerm termAt(int index)
{
    return static_cast<SolarTerm>(index);
}

} // namespace

class TestSolarTerms : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void publishedDates_data();
    void publishedDates();
    void everyYearHoldsTwentyFourTermsInOrder();
    void principalTermsNumberTheLunarMonths();
    void outsideTheTable();
};

// Days from the Hong Kong Observatory's Gregorian-Lunar Calendar Conversion Tables (whole years, or
// their first months), and single terms whose published moment lies near midnight (China Standard
// Time): 1923 雨水 at 23:59, 2016 小暑 at 00:03, 2021 冬至 at 23:59, 2025 冬至 at 23:02.
void TestSolarTerms::publishedDates_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<SolarTerm>("first");
    QTest::addColumn<QList<int>>("days");

    QTest::newRow("HKO 1923, January-March") << 1923 << SolarTerm::MinorCold << QList<int> { 6, 21, 5, 19, 6 };
    QTest::newRow("HKO 1932, January") << 1932 << SolarTerm::MinorCold << QList<int> { 6, 21 };
    QTest::newRow("HKO 1966, 小寒") << 1966 << SolarTerm::MinorCold << QList<int> { 6 };
    QTest::newRow("HKO 1976") << 1976 << SolarTerm::MinorCold
                              << QList<int> { 6, 21, 5, 19, 5, 20, 4, 20, 5, 21, 5, 21, 7, 23, 7, 23, 7, 23, 8, 23, 7,
                                     22, 7, 22 };
    QTest::newRow("HKO 1978, January-March") << 1978 << SolarTerm::MinorCold << QList<int> { 6, 20, 4, 19, 6 };
    QTest::newRow("HKO 1988, January-March") << 1988 << SolarTerm::MinorCold << QList<int> { 6, 21, 4, 19, 5, 20 };
    QTest::newRow("HKO 2009, January-March") << 2009 << SolarTerm::MinorCold << QList<int> { 5, 20, 4, 18, 5, 20 };
    QTest::newRow("HKO 2014") << 2014 << SolarTerm::MinorCold
                              << QList<int> { 5, 20, 4, 19, 6, 21, 5, 20, 5, 21, 6, 21, 7, 23, 7, 23, 8, 23, 8, 23, 7,
                                     22, 7, 22 };
    QTest::newRow("HKO 2020") << 2020 << SolarTerm::MinorCold
                              << QList<int> { 6, 20, 4, 19, 5, 20, 4, 19, 5, 20, 5, 21, 6, 22, 7, 22, 7, 22, 8, 23, 7,
                                     22, 7, 21 };
    QTest::newRow("1982 大寒") << 1982 << SolarTerm::MajorCold << QList<int> { 20 };
    QTest::newRow("2016 小暑, 00:03") << 2016 << SolarTerm::MinorHeat << QList<int> { 7 };
    QTest::newRow("2021 冬至, 23:59") << 2021 << SolarTerm::WinterSolstice << QList<int> { 21 };
    QTest::newRow("2024 冬至") << 2024 << SolarTerm::WinterSolstice << QList<int> { 21 };
    QTest::newRow("2025 冬至, 23:02") << 2025 << SolarTerm::WinterSolstice << QList<int> { 21 };
    QTest::newRow("2026 冬至") << 2026 << SolarTerm::WinterSolstice << QList<int> { 22 };
    QTest::newRow("2028 冬至") << 2028 << SolarTerm::WinterSolstice << QList<int> { 21 };
    QTest::newRow("2059 大寒") << 2059 << SolarTerm::MajorCold << QList<int> { 20 };
}

void TestSolarTerms::publishedDates()
{
    QFETCH(int, year);
    QFETCH(SolarTerm, first);
    QFETCH(QList<int>, days);
    for (int k = 0; k < days.size(); ++k) {
        const int index = static_cast<int>(first) + k;
        const QDate expected(year, index / 2 + 1, days[k]);
        QCOMPARE(solarTermDate(year, termAt(index)), std::optional<QDate>(expected));
        QCOMPARE(solarTermOn(expected), std::optional<SolarTerm>(termAt(index)));
    }
}

// Day by day: each year has exactly 24 term days, two in each month, in the order of the terms, and
// every term follows the one before (across the new year too) after 14 to 17 days.
void TestSolarTerms::everyYearHoldsTwentyFourTermsInOrder()
{
    std::optional<QDate> previous;
    for (int year = SolarTermFirstYear; year <= SolarTermLastYear; ++year) {
        int next = 0;
        for (QDate day(year, 1, 1); day.year() == year; day = day.addDays(1)) {
            const std::optional<SolarTerm> term = solarTermOn(day);
            if (!term)
                continue;
            QVERIFY2(next < SolarTermCount, qPrintable(day.toString(Qt::ISODate)));
            QCOMPARE(*term, termAt(next));
            QCOMPARE(day.month(), next / 2 + 1);
            QCOMPARE(solarTermDate(year, *term), std::optional<QDate>(day));
            if (previous) {
                const qint64 gap = previous->daysTo(day);
                QVERIFY2(gap >= 14 && gap <= 17, qPrintable(day.toString(Qt::ISODate)));
            }
            previous = day;
            ++next;
        }
        QCOMPARE(next, SolarTermCount);
    }
}

// The lunar table was made from the same sun: 冬至 always falls in 冬月, and a leap month, the first
// month of its year without a principal term, holds none.
void TestSolarTerms::principalTermsNumberTheLunarMonths()
{
    for (int year = SolarTermFirstYear; year <= SolarTermLastYear; ++year) {
        const std::optional<LunarDate> solstice = toLunar(*solarTermDate(year, SolarTerm::WinterSolstice));
        QVERIFY(solstice);
        QCOMPARE(solstice->month, 11);
        QVERIFY(!solstice->leap);

        for (int index = 1; index < SolarTermCount; index += 2) {
            const QDate day = *solarTermDate(year, termAt(index));
            const std::optional<LunarDate> lunar = toLunar(day);
            if (!lunar) // before the lunar table's first new year
                continue;
            QVERIFY2(!lunar->leap, qPrintable(day.toString(Qt::ISODate)));
        }
    }
}

void TestSolarTerms::outsideTheTable()
{
    QCOMPARE(solarTermDate(1900, SolarTerm::WinterSolstice), std::nullopt);
    QCOMPARE(solarTermDate(2101, SolarTerm::MinorCold), std::nullopt);
    QCOMPARE(solarTermOn(QDate(1900, 12, 22)), std::nullopt);
    QCOMPARE(solarTermOn(QDate(2101, 1, 5)), std::nullopt);
    QCOMPARE(solarTermOn(QDate()), std::nullopt);
    QCOMPARE(solarTermDate(2000, static_cast<SolarTerm>(SolarTermCount)), std::nullopt);
}

QTEST_GUILESS_MAIN(TestSolarTerms)
#include "tst_solarterms.moc"
